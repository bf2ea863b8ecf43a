// TMarker: the program's one set of highlight markers (the marker words, the colour of new markers
// and the switches of the automatic marker), its place in the settings file and the colour a marker
// added from the Markers bar gets. Copying the set into an editor control is Windows-only (MarkerAssign.h).
#pragma once

#include "base/String.h"
#include "engine/language/WordList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TMemIniFile;
struct TMarkerEntry;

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

// The set's words as the buttons of a Markers bar, and the words replaced by such buttons (flags no
// marker word carries dropped, colours outside 0 to 7 made 0).
std::vector<TMarkerEntry> MarkerEntries(const TMarker& markers);
void SetMarkerWords(TMarker& markers, std::span<const TMarkerEntry> entries);

// Marker lines, as the marker dialog exchanges them with the clipboard and with files: per word
// "on" or "off", the text, the title, the colour 1 to 8 and the flag letters, separated by TAB; a
// field holding a TAB, a double quote or a line break is quoted with its quotes doubled; lines end
// with CR LF.
String MarkerLines(std::span<const TWord* const> words);
// The words of such lines: only lines of exactly five fields; the flags those of the letters (flags
// no marker carries never arise), disabled when the first field is "off", a colour that is no number
// 1 and one outside 1 to 8 the nearest of them.
std::vector<std::unique_ptr<TWord>> ParseMarkerLines(StringView text);
