// What a regular expression lets a search skip: the literals one of which every match contains, and
// whether a match stays inside one line, so that the engine need only run on the lines that hold one.
#pragma once

#include "base/String.h"

#include <utility>
#include <vector>

// Sets of UTF-16 units as inclusive ranges.
using TUnitRanges = std::vector<std::pair<char16_t, char16_t>>;
bool InUnitRanges(const TUnitRanges& ranges, char16_t c) noexcept;

struct TRegExLiterals {
    // Every match contains one of these (UTF-16 units, as the pattern spells them). Empty when the
    // pattern gives no such literal or a match may cross a line (see AnalyseRegExPattern).
    std::vector<std::u16string> Literals;
    // When known: every match is a text of Prefix units followed by one of the literals (and more),
    // and begins with a unit of First. A match that holds a literal at p then begins where the run of
    // Prefix units that ends at p begins, or later.
    bool PrefixKnown = false;
    TUnitRanges Prefix;
    bool FirstKnown = false;
    TUnitRanges First;
    // No literals, but every match begins with a unit of First, a few ranges of units outside ASCII
    // (a run of hiragana, of kanji), and stays inside one line: a search need only try the places
    // that hold such a unit.
    bool ScanFirst = false;
};

// The literals of a pattern compiled with the options our engines use (the libraries' default syntax,
// "." not matching a line feed, "$" at each line end) and the given case. Literals are given only
// when all of the following hold, else the result is empty and the search runs as before:
//  - nothing in the pattern can consume or look ahead at a line feed (no "\n", "\s", "[^x]", ...),
//    so that a match attempt reads no further than the line feed after its start;
//  - the pattern holds nothing whose meaning depends on where the search began or that the
//    analysis does not know (\G, \K, back references, calls, inline options, conditions, ...);
//  - under ignore case, the literal's characters have no case (digits, punctuation, kana, kanji):
//    case folding may match other characters, even several, for a letter.
TRegExLiterals AnalyseRegExPattern(StringView pattern, bool ignoreCase);

// The first index i in [from, to) where text[i] lies in ranges, or -1.
int FindUnitInRanges(const char16_t* text, int from, int to, const TUnitRanges& ranges) noexcept;
// The first index i in [from, to - literal length] where the literal lies in text, or -1.
int FindLiteralUnits(const char16_t* text, int from, int to, const std::u16string& literal) noexcept;
// The first line feed in [from, to), or -1.
int FindLineFeed(const char16_t* text, int from, int to) noexcept;
// The last line feed in [from, to), or -1.
int FindLastLineFeed(const char16_t* text, int from, int to) noexcept;
