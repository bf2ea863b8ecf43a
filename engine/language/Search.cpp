// TSearch: settings, the Boyer-Moore skip tables and the exact search; the shared instance.
#include "Search.h"

#include "FuzzyFolding.h"
#include "SearchFold.h"

#include "base/TextServices.h"

#include <algorithm>
#include <chrono>
#include <span>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>

uint32_t GetTickCount32() noexcept
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

// CharToUpper of every unit, copied once so that the search loop folds with one inline lookup.
const char16_t* UpperTable()
{
    static const auto table = [] {
        auto t = std::make_unique<char16_t[]>(0x10000);
        for (uint32_t u = 0; u < 0x10000; ++u)
            t[u] = CharToUpper(static_cast<char16_t>(u));
        return t;
    }();
    return table.get();
}

// Every unit, ordered by its CharToUpper (and by itself among equals): the units that fold to one
// unit lie side by side, found by a binary search instead of a pass over all of them.
std::span<const char16_t> UnitsByUpper()
{
    static const auto units = [] {
        const char16_t* upper = UpperTable();
        auto t = std::make_unique<char16_t[]>(0x10000);
        for (uint32_t u = 0; u < 0x10000; ++u)
            t[u] = static_cast<char16_t>(u);
        std::stable_sort(t.get(), t.get() + 0x10000, [upper](char16_t a, char16_t b) { return upper[a] < upper[b]; });
        return t;
    }();
    return {units.get(), 0x10000};
}

} // namespace

// The skip and folding tables (1.25 MB) are made at the first search that needs them: the first editor
// makes the shared search object, and most starts search nothing.
TSearch::TSearch() { Rebuild(); }

TSearch::~TSearch() = default;

void TSearch::SetPattern(const String& s)
{
    if (s == FPattern)
        return;
    FPattern = s;
    Rebuild();
}

void TSearch::SetMatchCase(bool b)
{
    if (b == FMatchCase)
        return;
    FMatchCase = b;
    FFoldDirty = true;
    Rebuild();
}

void TSearch::SetWholeWord(bool b)
{
    if (b == FWholeWord)
        return;
    FWholeWord = b;
    Rebuild();
}

void TSearch::SetFuzzyOptions(const TFuzzyOptions& options)
{
    if (!options.NotEqual(FFuzzyOptions))
        return;
    FFuzzyOptions = options;
    const int32_t f = options.Flags;
    FIgnoreCombining = f & FuzzyFlag::IgnoreCombining;
    FIgnoreWidth = f & FuzzyFlag::IgnoreWidth;
    FIgnoreKanaType = f & FuzzyFlag::IgnoreKanaType;
    FIgnoreKanaSize = f & FuzzyFlag::IgnoreKanaSize;
    FIgnoreVS = f & FuzzyFlag::IgnoreVS;
    FIgnoreEmoji = f & FuzzyFlag::IgnoreEmoji;
    FIgnoreSpace = f & FuzzyFlag::IgnoreSpace;
    FIgnoreCRLF = f & FuzzyFlag::IgnoreCRLF;
    FFoldDirty = true;
    Rebuild();
}

// Derives the working pattern; the skip tables wait for the next Find, the folded pattern until it
// is asked for.
void TSearch::Rebuild()
{
    FWorkPattern = FPattern;
    if (!FMatchCase && !FWorkPattern.empty())
        CharUpperBuff(FWorkPattern.data(), FWorkPattern.size());
    FTablesDirty = true;
    FFoldedStale = true;
}

const TSearch& TSearch::Folded() const
{
    if (!FFoldedStale)
        return *this;
    FFoldedPattern.clear();
    const char16_t* p = FWorkPattern.c_str();
    const int n = static_cast<int>(FWorkPattern.size());
    for (int at = 0; at < n;) {
        const FoldRead r = ReadFoldedSlow(p, at);
        if (r.emit)
            FFoldedPattern.push_back(r.cp);
        at += r.consumed;
    }
    FFoldedLength = static_cast<int>(FFoldedPattern.size());
    // In double precision and truncated, so that 80 % of five code points (just under 1) allows none.
    const double budget = std::trunc(FFoldedLength * (1.0 - FFuzzyOptions.Percent / 100.0));
    FAllowedErrors = static_cast<int>(std::min<double>(budget, FFuzzyOptions.MaxEditDistance));
    FFoldedStale = false;
    ++FFoldedBuilds;
    return *this;
}

void TSearch::BuildTables()
{
    if (!FForwardSkip) {
        FForwardSkip.reset(new int32_t[0x10000]());
        FBackwardSkip.reset(new int32_t[0x10000]());
    }
    // Only the previous pattern's entries are reset: clearing 2 x 256 KB per search would cost more
    // than the search of a short text. The tables are made from the working pattern itself, which
    // may be a whole document's text searched for (its selection): no copy of it is kept.
    for (char16_t u : FTableUnits)
        FForwardSkip[u] = FBackwardSkip[u] = 0;
    FTableUnits.clear();
    const String& pattern = FWorkPattern;
    const int m = static_cast<int>(pattern.size());
    // One pass: the forward table keeps a unit's last occurrence (-i for the i-th unit), the backward
    // one its first (-(m - i + 1)), taken when the unit is first met.
    for (int i = 1; i <= m; ++i) {
        const char16_t u = pattern[static_cast<size_t>(i - 1)];
        if (FForwardSkip[u] == 0) {
            FTableUnits.push_back(u);
            FBackwardSkip[u] = -(m - i + 1);
        }
        FForwardSkip[u] = -i;
    }
    // The units each end of the pattern matches: itself, or every unit that folds to it.
    const auto endUnits = [&](char16_t wanted, char16_t* units) {
        if (FMatchCase || m == 0) {
            units[0] = wanted;
            return 1;
        }
        const char16_t* upper = UpperTable();
        const auto folding =
            std::ranges::equal_range(UnitsByUpper(), wanted, {}, [upper](char16_t u) { return upper[u]; });
        if (folding.size() > EndUnitsMax)
            return 0;
        std::ranges::copy(folding, units);
        return static_cast<int>(folding.size());
    };
    FFirstUnitCount = m ? endUnits(pattern[0], FFirstUnits) : 0;
    FLastUnitCount = m ? endUnits(pattern[static_cast<size_t>(m - 1)], FLastUnits) : 0;
    FTablesDirty = false;
}

bool TSearch::WholeWordRejected(const char16_t* text, int textLength, int a, int startPos, bool forward) const noexcept
{
    using Fuzzy::IsWordChar;
    const int m = PatternLength();
    const bool beforeIsWord = forward ? (a > startPos && IsWordChar(text[a - 1])) : (a > 0 && IsWordChar(text[a - 1]));
    if (beforeIsWord && IsWordChar(text[a]))
        return true;
    // text[textLength] is the NUL after the text.
    const char16_t after = a + m <= textLength ? text[a + m] : 0;
    if (IsWordChar(text[a + m - 1]) && IsWordChar(after))
        return true;
    return after == 0xDB40 || (after >= 0xDD00 && after <= 0xDDEF); // a variation selector follows
}

int TSearch::Find(const char16_t* text, int textLength, int startPos, int limit, bool forward)
{
    const int m = PatternLength();
    if (textLength <= 0 || m <= 0)
        return 0;
    if (FTablesDirty)
        BuildTables();
    const char16_t* pat = FWorkPattern.data(); // the tables' pattern once built
    const int32_t* skip;
    const bool fold = !FMatchCase;
    const char16_t* upper = UpperTable();
    auto unit = [&](int i) -> char16_t { return fold ? upper[text[i]] : text[i]; };

    if (forward && FFirstUnitCount > 0 && FLastUnitCount > 0)
        return FindForwardByEnds(text, textLength, startPos, std::min(limit, textLength));
    if (forward) {
        skip = FForwardSkip.get();
        const int end = std::min(limit, textLength);
        int a = std::max(startPos, 0);
        while (a + m <= end) {
            int i = m - 1;
            char16_t u = unit(a + i);
            while (u == pat[i]) {
                if (i == 0)
                    break;
                --i;
                u = unit(a + i);
            }
            if (i == 0 && u == pat[0]) {
                if (!FWholeWord || !WholeWordRejected(text, textLength, a, startPos, true))
                    return a + 1;
                // A rejected candidate moves on by one unit only: a whole-word match may begin
                // inside the rejected one.
                ++a;
                continue;
            }
            int s = skip[u] + i + 1;
            // The unit occurs only to the right of i here; by then alignment a + 1 cannot match.
            a += s < 1 ? 2 : s;
        }
        return 0;
    }

    skip = FBackwardSkip.get();
    const int lowest = std::max(limit, 1) - 1;
    int a = startPos - 1;
    if (a > textLength - 1)
        a = textLength - 1;
    while (a >= lowest) {
        int i = 0;
        // Past the text the comparison meets the NUL that ends it.
        char16_t u = a < textLength ? unit(a) : 0;
        while (u == pat[i]) {
            if (++i == m)
                break;
            u = a + i < textLength ? unit(a + i) : 0;
        }
        if (i == m) {
            if (!FWholeWord || !WholeWordRejected(text, textLength, a, startPos, false))
                return a + 1;
            --a;
            continue;
        }
        int s = skip[u] + m - i;
        a -= s < 1 ? 2 : s;
    }
    return 0;
}

namespace {

#ifdef __SSE2__
// Bit 2k set where unit k of the eight at p is one of units[0..count).
int MatchingUnits(const char16_t* p, const char16_t* units, int count) noexcept
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(units[0])));
    for (int k = 1; k < count; ++k)
        hits = _mm_or_si128(hits, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(units[k]))));
    return _mm_movemask_epi8(hits) & 0x5555;
}
#endif

} // namespace

// The forward exact search as a filter: eight positions at a time are tested for the pattern's
// first and last unit together, and only where both fit is the rest compared. Finds what the skip
// tables find, the first match at or after startPos that ends by end.
int TSearch::FindForwardByEnds(const char16_t* text, int textLength, int startPos, int end) const noexcept
{
    const int m = PatternLength();
    const char16_t* pat = FWorkPattern.data(); // the tables' pattern once built
    const bool fold = !FMatchCase;
    const char16_t* upper = UpperTable();
    const auto oneOf = [](char16_t c, const char16_t* units, int count) {
        for (int k = 0; k < count; ++k)
            if (c == units[k])
                return true;
        return false;
    };
    // Whether the pattern stands at a, its ends already matched; then whether whole words take it.
    const auto matchesAt = [&](int a) {
        for (int i = 1; i < m - 1; ++i)
            if ((fold ? upper[text[a + i]] : text[a + i]) != pat[i])
                return false;
        return !FWholeWord || !WholeWordRejected(text, textLength, a, startPos, true);
    };
    int a = std::max(startPos, 0);
#ifdef __SSE2__
    for (; a + 8 + m - 1 <= end; a += 8) {
        int hits = MatchingUnits(text + a, FFirstUnits, FFirstUnitCount) &
                   MatchingUnits(text + a + m - 1, FLastUnits, FLastUnitCount);
        for (; hits != 0; hits &= hits - 1) {
            const int at = a + __builtin_ctz(static_cast<unsigned>(hits)) / 2;
            if (matchesAt(at))
                return at + 1;
        }
    }
#endif
    for (; a + m <= end; ++a)
        if (oneOf(text[a], FFirstUnits, FFirstUnitCount) && oneOf(text[a + m - 1], FLastUnits, FLastUnitCount) &&
            matchesAt(a))
            return a + 1;
    return 0;
}

void TSearch::BeginSearch() noexcept
{
    FAborted = false;
    FLastTick = GetTickCount32();
}

namespace {
std::unique_ptr<TSearch> sharedSearch;
}

void InitSearch()
{
    if (!sharedSearch)
        sharedSearch = std::make_unique<TSearch>();
}

TSearch* SharedSearch() noexcept { return sharedSearch.get(); }
