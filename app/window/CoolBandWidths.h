// TCoolBandWidths: the widths the editor window's cool-bar bands keep. Each band remembers its width
// (from the settings and when the user resizes it; a plug-in band's too) for when it shows again;
// around showing or hiding a bar the other visible bands keep the widths they had.
#pragma once

#include <map>
#include <optional>

class TCoolBand;
struct TWindowParts;

class TCoolBandWidths {
public:
    explicit TCoolBandWidths(const TWindowParts& parts) : FParts(parts) {}
    TCoolBandWidths(const TCoolBandWidths&) = delete;
    TCoolBandWidths& operator=(const TCoolBandWidths&) = delete;

    void Remember(const TCoolBand& band, int width) { FRemembered[&band] = width; }
    // Every visible band's width as it is now (the user moved or resized bands).
    void RememberVisible();
    std::optional<int> Remembered(const TCoolBand& band) const;
    // Around showing or hiding a bar: the visible bands' widths, and back.
    void SaveVisible();
    void RestoreVisible();
    // A band that goes is forgotten first.
    void Forget(const TCoolBand& band);

private:
    const TWindowParts& FParts;
    std::map<const TCoolBand*, int> FRemembered;
    std::map<const TCoolBand*, int> FSaved;
};
