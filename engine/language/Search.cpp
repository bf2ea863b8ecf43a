// TSearch: settings, the Boyer-Moore skip tables and the exact search; the shared instance.
#include "Search.h"

#include "FuzzyFolding.h"
#include "SearchFold.h"

#include "base/TextServices.h"

#include <chrono>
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

// Derives the working pattern, the per-unit folding and the folded pattern; the skip tables wait
// for the next Find.
void TSearch::Rebuild()
{
    FWorkPattern = FPattern;
    if (!FMatchCase && !FWorkPattern.empty())
        CharUpperBuff(FWorkPattern.data(), FWorkPattern.size());
    FTablesDirty = true;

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
}

void TSearch::BuildTables()
{
    if (!FForwardSkip) {
        FForwardSkip.reset(new int32_t[0x10000]());
        FBackwardSkip.reset(new int32_t[0x10000]());
    }
    // Only the previous pattern's entries are reset: clearing 2 x 256 KB per search would cost more
    // than the search of a short text.
    for (char16_t u : FTablePattern)
        FForwardSkip[u] = FBackwardSkip[u] = 0;
    FTablePattern = FWorkPattern;
    const int m = static_cast<int>(FTablePattern.size());
    for (int i = 1; i <= m; ++i)
        FForwardSkip[FTablePattern[i - 1]] = -i; // the last occurrence wins
    for (int i = 1; i <= m; ++i)
        FBackwardSkip[FTablePattern[m - i]] = -i; // the first occurrence wins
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
    const char16_t* pat = FTablePattern.data();
    const int32_t* skip;
    const bool fold = !FMatchCase;
    const char16_t* upper = UpperTable();
    auto unit = [&](int i) -> char16_t { return fold ? upper[text[i]] : text[i]; };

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
