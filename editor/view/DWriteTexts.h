// The texts the DirectWrite context reads from the settings: fallback-font entries with their
// Unicode ranges and scale, and OpenType feature lines. Portable, so the options code can use them too.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

// One range of a fallback entry, in code points.
struct TDwriteUnicodeRange {
    uint32_t First = 0;
    uint32_t Last = 0;
    friend bool operator==(const TDwriteUnicodeRange&, const TDwriteUnicodeRange&) = default;
};

// Reads the ranges text of a fallback entry (the part after "|"): comma-separated items "U+XXXX",
// "U+XXXX-YYYY" (either case of "u+", the second bound may repeat it, spaces around "-" allowed) and
// one "NN%" for the scale (1 when absent). An item with one bad bound is the other bound alone; an item
// with two is skipped; anything else is ignored.
void ParseUnicodeRanges(StringView text, std::vector<TDwriteUnicodeRange>& ranges, float& scale);

// A fallback entry: a family name, optionally followed by "|" and a ranges text. The entry is cut at its
// last "|", so a family name may itself hold one. No ranges means every code point.
struct TFallbackEntry {
    String Family;
    std::vector<TDwriteUnicodeRange> Ranges;
    float Scale = 1.0f;
};
TFallbackEntry ParseFallbackEntry(StringView entry);

// An OpenType feature as DirectWrite takes it: the tag with its first letter in the lowest byte.
struct TFontFeature {
    uint32_t Tag = 0;
    uint32_t Parameter = 0;
    friend bool operator==(const TFontFeature&, const TFontFeature&) = default;
};
// The tag of four characters, from the low byte of each.
uint32_t FontFeatureTag(StringView name) noexcept;

// The features of every run: "liga", "clig" and "calt" at 1 with ligatures on (else 0), then the lines
// "tag" or "tag=value" (value 1 when missing or not a number). Only four-character tags count; a line
// for one of the three ligature tags changes its value, any other tag is appended, twice if given twice.
std::vector<TFontFeature> MakeFontFeatures(bool ligatures, const std::vector<String>& lines);
