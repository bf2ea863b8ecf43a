// TMarker: the program's one set of highlight markers (the marker words, the colour of new markers
// and the switches of the automatic marker), its place in the settings file and the colour a marker
// added from the Markers bar gets. Copying the set into an editor control is Windows-only (MarkerAssign.h).
#pragma once

#include "base/String.h"
#include "engine/language/WordList.h"

#include <cstdint>
#include <span>

class TMemIniFile;

// The flags a marker word may carry; others read from a file or a pasted line are dropped.
inline constexpr TWordFlags MarkerWordFlags =
    WordFlag::WholeWord | WordFlag::MatchCase | WordFlag::RegEx | WordFlag::Enabled | WordFlag::Titled;

class TMarker {
public:
    TMarker() = default;
    TMarker(const TMarker&) = delete;
    TMarker& operator=(const TMarker&) = delete;

    TWordList WordList;
    int32_t DefaultColor = 0; // 0 the least-used colour of the bar, 1 to 8 that marker colour
    bool AutoMarker = false;
    bool RetrieveWord = false;
    bool WholeWord = false;
    bool MatchCase = false;
    bool AlphaNumeric = false;

    // A deep copy: new words with the source's text, kind, flags and title, then the options.
    void Assign(const TMarker& source);

    // Reads the section "Markers", or the older "Marker" when there is none; neither leaves the set
    // as it is. wrapAround takes "WrapAround" when a section was read.
    void LoadFromIni(const TMemIniFile& ini, bool& wrapAround);
    // Writes the section "Markers" (the words as a binary value in the marker layout).
    void SaveToIni(TMemIniFile& ini, bool wrapAround) const;

    // The colour index 0 to 7 of a marker added from a bar whose buttons carry these kinds.
    int32_t NewMarkerColor(std::span<const int32_t> buttonKinds) const noexcept;
};

// The colour index 0 to 7 the fewest of these kinds carry (kinds outside 0 to 7 are not counted), the
// lowest among equals.
int32_t LeastUsedMarkerColor(std::span<const int32_t> kinds) noexcept;
