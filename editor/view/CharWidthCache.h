// TCharWidthCache: the advance of every UTF-16 position in the view font, measured once per font,
// with the rules that give a cluster its whole width at its first position and 0 after it.
#pragma once

#include "base/String.h"

#include <array>
#include <cstdint>
#include <unordered_map>

#undef GetCharWidth // <windows.h>'s macro; see engine/text/TextMeasurer.h

// Measures a run of code units in the measuring font: its advance in pixels.
class IRunMeasurer {
public:
    virtual ~IRunMeasurer() = default;
    virtual int32_t MeasureRun(const char16_t* text, int32_t count) = 0;
};

// What the widths depend on besides the font; taken at every reset.
struct TCharWidthSettings {
    int32_t ColumnWidth = 8;       // pixels of one half-width column
    int32_t CharSpacing = 0;       // extra pixels per half-width character (twice for a wide one)
    int32_t CharacterMinWidth = 0; // smallest measured advance, at most ColumnWidth
    bool ShowControlCharNames = true;
    bool Vertical = false;
    bool HorzInVert = false;
    bool IncludeAlphaChars = false;
    bool UseLegacyTabWidth = false;
};

class TCharWidthCache {
public:
    // Measures nothing until the first Reset.
    explicit TCharWidthCache(IRunMeasurer& measurer);
    TCharWidthCache(const TCharWidthCache&) = delete;
    TCharWidthCache& operator=(const TCharWidthCache&) = delete;

    // Forgets every width and takes the settings of the new measuring font.
    void Reset(const TCharWidthSettings& settings);
    // Pixels of the code unit at p; the units from lineStart (nullptr: unknown) to p and after p up
    // to the terminating zero may be read. offset is p's index in the store's buffer, or -1.
    int32_t GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t offset);
    // The widths of count units from p as GetCharWidth gives them one by one (offsets from offset on,
    // or all -1), tabs 0. A unit with no rule of its own beside another such unit takes its measured
    // width straight from the table: wrapping a large text measures mostly such units.
    void GetCharWidths(const char16_t* lineStart, const char16_t* p, int32_t count, int32_t offset, int32_t* widths);
    // Classifies and measures the units present[u] marks; then PlainWidth reads what they got without
    // changing anything (so from any thread until the next other call).
    void PreparePlainWidths(const bool* present);
    // A unit with no width rule of its own: its width in the table; -1 for any other or unknown unit.
    int32_t PlainWidth(char16_t u) const noexcept { return FPlain[u] == 1 ? FCharWidths[u] : -1; }
    // PlainWidth of every unit measured already, -1 for the others; filled as units are measured.
    const int16_t* PlainWidthTable() const noexcept { return FPlainWidths; }
    // Regional-indicator widths depend on their neighbours: forgotten before every re-wrap.
    void ClearOffsetWidths() { FOffsetWidths.clear(); }

    int32_t ColumnWidth() const noexcept { return FMeasureColumnWidth; }
    int32_t TabUnitWidth() const noexcept { return FTabUnitWidth; }
    const TCharWidthSettings& Settings() const noexcept { return FSettings; }

private:
    using SequenceEntry = std::array<int16_t, 2>; // joined width with spacing; 1 when joining changes it

    int32_t BaseWidth(const char16_t* p, char32_t cp, int units);
    int32_t Spacing(char32_t cp) const noexcept;
    const SequenceEntry& MeasureSequence(const String& joined, const String& split, char32_t cp);
    int32_t RegionalIndicatorWidth(const char16_t* lineStart, const char16_t* p, int32_t offset, int32_t width);
    int32_t Measure(const String& text) { return FMeasurer.MeasureRun(text.data(), static_cast<int32_t>(text.size())); }
    // Whether no width rule looks at the unit c, nor at its neighbours because of it (ZWJ before an
    // emoji aside): not a control shown by name, an upright character, a surrogate, a mark, a joiner,
    // a selector, an emoji presentation character or a tone letter.
    bool IsPlain(char16_t c);
    // Copies the unit's width into FPlainWidths once it is both measured and known plain.
    void NotePlainWidth(char16_t c) noexcept
    {
        if (FPlain[c] == 1 && FCharWidths[c] >= 0)
            FPlainWidths[c] = FCharWidths[c];
    }

    IRunMeasurer& FMeasurer;
    TCharWidthSettings FSettings;
    int32_t FMeasureColumnWidth = 8;
    int32_t FTabUnitWidth = 2;
    std::unordered_map<char32_t, int16_t> FWideCharWidths;
    std::unordered_map<String, int16_t> FClusterWidths;
    std::unordered_map<String, SequenceEntry> FSequenceWidths;
    std::unordered_map<int32_t, int16_t> FOffsetWidths;
    int16_t FCharWidths[65536]; // -1 = not measured yet
    uint8_t FPlain[65536];      // IsPlain: 0 = not known yet, 1 = plain, 2 = not
    int16_t FPlainWidths[65536]; // FCharWidths of the units known plain, -1 for every other unit
};
