// TCoolBandWidths: the remembered and saved widths of the window's cool-bar bands.
#include "app/window/CoolBandWidths.h"

#include "app/window/WindowParts.h"
#include "framework/CoolBar.h"
#include "ui/controls/CoolBarEx.h"

// Holds band widths in two maps keyed by the band's address: FRemembered lasts, while FSaved is a
// snapshot that SaveVisible takes and RestoreVisible puts back.
void TCoolBandWidths::RememberVisible()
{
    TCoolBarEx& coolBar = *FParts.CoolBar;
    for (int i = 0; i < coolBar.BandCount(); ++i)
        if (TCoolBand& band = coolBar.Bands(i); band.Visible())
            FRemembered[&band] = band.Width();
}

std::optional<int> TCoolBandWidths::Remembered(const TCoolBand& band) const
{
    const auto remembered = FRemembered.find(&band);
    return remembered != FRemembered.end() ? std::optional<int>(remembered->second) : std::nullopt;
}

void TCoolBandWidths::SaveVisible()
{
    TCoolBarEx& coolBar = *FParts.CoolBar;
    // Starting empty keeps a band hidden since an earlier snapshot from getting a stale width
    // back.
    FSaved.clear();
    for (int i = 0; i < coolBar.BandCount(); ++i)
        if (TCoolBand& band = coolBar.Bands(i); band.Visible())
            FSaved[&band] = band.Width();
}

void TCoolBandWidths::RestoreVisible()
{
    TCoolBarEx& coolBar = *FParts.CoolBar;
    for (int i = 0; i < coolBar.BandCount(); ++i) {
        TCoolBand& band = coolBar.Bands(i);
        // A band shown only after the snapshot has no entry and keeps its present width.
        if (auto saved = FSaved.find(&band); saved != FSaved.end() && band.Visible())
            band.SetWidth(saved->second);
    }
}

void TCoolBandWidths::Forget(const TCoolBand& band)
{
    // An entry left behind could match a later band created at the same address.
    FRemembered.erase(&band);
    FSaved.erase(&band);
}
