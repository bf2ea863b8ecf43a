// TFuzzyOptions: which folding steps the fuzzy search applies, and how close an approximate match must be.
#pragma once

#include <cstdint>

namespace FuzzyFlag {
constexpr int32_t IgnoreCombining = 0x0001; // voiced and semi-voiced sound marks
constexpr int32_t IgnoreWidth = 0x0002;     // full-width and half-width forms
constexpr int32_t IgnoreKanaType = 0x0004;  // hiragana and katakana
constexpr int32_t IgnoreKanaSize = 0x0008;  // small and large kana
constexpr int32_t IgnoreVS = 0x0010;        // ideographic variation selectors
constexpr int32_t IgnoreEmoji = 0x0020;     // emoji modifiers and joined sequences
constexpr int32_t IgnoreSpace = 0x0040;     // white space
constexpr int32_t IgnoreCRLF = 0x0080;      // line breaks
constexpr int32_t MatchSimilar = 0x4000;    // approximate matches within an edit budget
} // namespace FuzzyFlag

struct TFuzzyOptions {
    int32_t Flags = 0;
    int32_t Percent = 0;         // required similarity in per cent
    int32_t MaxEditDistance = 0; // upper bound on the edits of an approximate match

    void SetDefault() noexcept { *this = {0x403F, 66, 3}; }
    bool NotEqual(const TFuzzyOptions& other) const noexcept
    {
        return Flags != other.Flags || Percent != other.Percent || MaxEditDistance != other.MaxEditDistance;
    }
    bool operator==(const TFuzzyOptions& other) const noexcept { return !NotEqual(other); }
};
