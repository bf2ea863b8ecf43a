// One highlight word (a mode keyword or a marker word) with its options, and the option letters.
#pragma once

#include "CustomOnigRegEx.h"
#include "MatchCollection.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

using TWordFlags = uint8_t;

// The bits of TWordFlags.
struct WordFlag {
    static constexpr TWordFlags WholeWord = 0x01; // only at word boundaries
    static constexpr TWordFlags RightSide = 0x02; // highlight from the word to the end of the line
    static constexpr TWordFlags MatchCase = 0x04;
    static constexpr TWordFlags InsideTag = 0x08; // only inside a markup tag
    static constexpr TWordFlags RegEx = 0x10;     // the text is a regular expression
    static constexpr TWordFlags Enabled = 0x20;   // the marker is active
    static constexpr TWordFlags RightAll = 0x40;  // highlight to the end of the whole right side
    static constexpr TWordFlags Titled = 0x80;    // the marker shows its title
};

// Letters of the set bits: mode form "WACTRB", marker form "WCRT" (T is Titled there).
String WordFlagsToStr(TWordFlags flags, bool markerForm);
// Each letter counts where it occurs, case-sensitively; the marker form always adds Enabled.
TWordFlags StrToWordFlags(StringView s, bool markerForm);

class TWord final : public TWordEntry {
public:
    // Empty strings, Kind and Flags 0: to be filled by LoadFromStream.
    static std::unique_ptr<TWord> CreateEmpty();
    // Compiles the text when it is a regular expression (engine chosen by FindOnig).
    TWord(const String& text, int32_t kind, TWordFlags flags, const String& title = String());
    ~TWord() override;
    TWord(const TWord&) = delete;
    TWord& operator=(const TWord&) = delete;

    const String& Text() const noexcept { return FText; }
    // Re-derives Length and UpperText; recompiles a regular expression (an empty text keeps the engine).
    void SetText(const String& text);
    int32_t Length() const noexcept { return FLength; }
    // The text upper-cased as CharUpperBuffW does it, or the text itself with MatchCase.
    const String& UpperText() const noexcept { return FUpperText; }
    // The keyword group of a mode word; the colour 0..7 of a marker word.
    int32_t Kind() const noexcept { return FKind; }
    void SetKind(int32_t kind) noexcept { FKind = kind; }
    TWordFlags Flags() const noexcept { return FFlags; }
    // Re-derives UpperText; compiles when RegEx is set and the text is not empty.
    void SetFlags(TWordFlags flags);
    const String& Title() const noexcept { return FTitle; }
    void SetTitle(const String& title) { FTitle = title; }
    // The engine of a regular-expression word; null until the word first had RegEx with a text.
    TCustomOnigRegEx* RegEx() const noexcept { return FRegEx.get(); }

    // The length to highlight at p, or 0. p is the text itself for MatchCase words and an upper-cased
    // copy otherwise; remaining counts the units from p to the end of the range.
    int32_t MatchAt(const char16_t* p, bool hasPrev, int32_t remaining) const noexcept;
    // Matches of a regular-expression word in text[startIndex, rangeEnd) (text readable to textEnd);
    // positions 0-based in text.
    TMatchCollection FindMatches(const char16_t* text, int32_t startIndex, int32_t textEnd, int32_t rangeEnd) const;
    // True when the last FindMatches ended because a search stopped (its step limit) rather than
    // because no match was left.
    bool MatchesStopped() const;

    // One word in the mode layout or the marker layout; reading never fails and compiles nothing.
    void LoadFromStream(std::istream& stream, bool markerLayout);
    void SaveToStream(std::ostream& stream, bool markerLayout) const;

private:
    TWord() = default;
    void Derive();
    void CompileRegEx();

    String FText;
    int32_t FLength = 0;
    String FUpperText;
    int32_t FKind = 0;
    TWordFlags FFlags = 0;
    String FTitle;
    std::unique_ptr<TCustomOnigRegEx> FRegEx;
};

// Word characters for WholeWord: ASCII letters, digits and '_' only.
inline bool IsWholeWordChar(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Inline: the keyword pass calls it for every candidate word at every position.
inline int32_t TWord::MatchAt(const char16_t* p, bool hasPrev, int32_t remaining) const noexcept
{
    if (remaining < FLength || FLength < 1)
        return 0;
    // From the last unit back: words sharing a first character mostly differ further on.
    for (int32_t i = FLength - 1; i >= 0; --i)
        if (p[i] != FUpperText[i])
            return 0;
    if (FFlags & WordFlag::WholeWord) {
        if (hasPrev && IsWholeWordChar(p[-1]) && IsWholeWordChar(p[0]))
            return 0;
        // The unit after the range is not looked at: the range's end counts as a boundary.
        if (remaining > FLength && IsWholeWordChar(p[FLength - 1]) && IsWholeWordChar(p[FLength]))
            return 0;
    }
    return (FFlags & (WordFlag::RightSide | WordFlag::RightAll)) ? remaining : FLength;
}
