// TSearch's fuzzy search: the folding readers, the folding search and the approximate search.
#include "FuzzyFolding.h"
#include "Search.h"
#include "SearchFold.h"

#include "base/TextServices.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Fuzzy;

namespace {

char32_t PairToCodePoint(char16_t high, char16_t low) noexcept
{
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

bool SkippedEmoji(char32_t cp, const char16_t* text, int start) noexcept
{
    return IsEmojiComponent(cp) || cp == JoinerChar || (start > 0 && text[start - 1] == JoinerChar && InEmojiTable(cp));
}

} // namespace

uint8_t TSearch::FoldTable::NextKind(char16_t next) noexcept
{
    static const auto kinds = [] {
        std::array<uint8_t, 0x10000> k{};
        for (uint32_t u = 0; u < 0x10000; ++u)
            k[u] = IsVoicedMark(static_cast<char16_t>(u)) ? 2 : IsHalfWidth(static_cast<char16_t>(u)) ? 1 : 0;
        return k;
    }();
    return kinds[next];
}

void TSearch::FoldTable::Build(const TSearch& search)
{
    FEntries[2].fill(Slow);
    for (uint32_t u = 0; u < 0x10000; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        if (c >= 0xD800 && c <= 0xDFFF) {
            FEntries[0][u] = FEntries[1][u] = Slow;
            continue;
        }
        // The unit's folding before an ordinary unit and before a half-width one, and whether a joiner
        // before it changes the first.
        const char16_t alone[3] = {c, 0, 0}, afterJoiner[3] = {JoinerChar, c, 0}, beforeHalf[3] = {c, u'A', 0};
        const FoldRead r = search.ReadFoldedSlow(alone, 0);
        const FoldRead j = search.ReadFoldedSlow(afterJoiner, 1);
        const FoldRead h = search.ReadFoldedSlow(beforeHalf, 0);
        const bool dependsOnBefore = r.emit != j.emit || r.cp != j.cp;
        auto entry = [&](const FoldRead& f) { return f.emit ? f.cp : Nothing; };
        FEntries[0][u] = dependsOnBefore || r.consumed != 1 ? Slow : entry(r);
        FEntries[1][u] = dependsOnBefore || h.consumed != 1 ? Slow : entry(h);
    }
}

inline TSearch::FoldRead TSearch::ReadFolded(const char16_t* text, int at) const noexcept
{
    const uint32_t e = FFold->Entry(text[at], FoldTable::NextKind(text[at + 1]));
    if (e != FoldTable::Slow)
        return {e != FoldTable::Nothing, e, 1};
    return ReadFoldedSlow(text, at);
}

// The folding steps always run in this order: space and line break, case, voiced marks, width,
// kana type, kana size, variation selectors, emoji. Both readers share the steps that do not depend on
// the direction of reading.

bool TSearch::SkippedUnit(char16_t c) const noexcept
{
    return (FIgnoreSpace && IsSpace(c)) || (FIgnoreCRLF && c == u'\n');
}

char16_t TSearch::Cased(char16_t c) const noexcept { return FMatchCase ? c : CharToUpper(c); }

char16_t TSearch::FoldKana(char16_t c) const noexcept
{
    if (FIgnoreKanaType && IsKatakana(c))
        c = Hiragana(c);
    return FIgnoreKanaSize ? SmallKanaToLarge(c) : c;
}

bool TSearch::DroppedCodePoint(char32_t cp, const char16_t* text, int start) const noexcept
{
    return (FIgnoreVS && IsVariationSelector(cp)) || (FIgnoreEmoji && SkippedEmoji(cp, text, start));
}

TSearch::FoldRead TSearch::ReadFoldedSlow(const char16_t* text, int at) const noexcept
{
    FoldRead r{false, 0, 1};
    const char16_t u = text[at];
    if (IsLowSurrogate(u) && at > 0 && IsHighSurrogate(text[at - 1]))
        return r;
    char32_t cp;
    if (IsHighSurrogate(u) && IsLowSurrogate(text[at + 1])) {
        cp = PairToCodePoint(u, text[at + 1]);
        r.consumed = 2;
    } else {
        if (SkippedUnit(u))
            return r;
        char16_t c = Cased(u);
        const char16_t next = text[at + 1];
        bool markSwallowed = false;
        if (FIgnoreCombining) {
            if (IsVoicedMark(c))
                return r;
            if (IsVoicedMark(next)) {
                r.consumed = 2;
                markSwallowed = true;
            }
            c = RemoveVoicedMark(c);
        }
        if (FIgnoreWidth && (IsHalfWidth(c) || IsHalfWidth(next))) {
            const char16_t joined = FullWidthJoin(c, markSwallowed ? 0 : next);
            if (joined) {
                c = joined;
                r.consumed = 2;
            } else {
                c = FullWidth(c);
            }
        }
        cp = FoldKana(c);
    }
    if (DroppedCodePoint(cp, text, at))
        return r;
    r.emit = true;
    r.cp = cp;
    return r;
}

// Reads the character that ends at `at` (or the surrogate pair that begins there) and yields the code
// point that the forward reader yields for it.
TSearch::FoldBackRead TSearch::ReadFoldedBack(const char16_t* text, int at) const noexcept
{
    FoldBackRead r{false, 0, 1, 1};
    const char16_t u = text[at];
    if (IsLowSurrogate(u) && at > 0 && IsHighSurrogate(text[at - 1]))
        return r;
    char32_t cp;
    if (IsHighSurrogate(u) && IsLowSurrogate(text[at + 1])) {
        cp = PairToCodePoint(u, text[at + 1]);
        r.forward = 2;
    } else {
        if (SkippedUnit(u))
            return r;
        char16_t c = Cased(u);
        if (FIgnoreCombining) {
            if (IsVoicedMark(c)) {
                // The mark belongs to the character before it.
                if (at == 0 || IsVoicedMark(text[at - 1]))
                    return r;
                r.back = 2;
                if (SkippedUnit(text[at - 1]))
                    return r;
                c = Cased(text[at - 1]);
            }
            c = RemoveVoicedMark(c);
        }
        if (FIgnoreWidth && (IsHalfWidth(c) || (at > 0 && IsHalfWidth(text[at - 1])))) {
            const char16_t joined = at > 0 ? FullWidthJoin(Cased(text[at - 1]), c) : 0;
            if (joined) {
                c = joined;
                r.back = 2;
                r.forward = 1;
            } else {
                c = FullWidth(c);
            }
        }
        cp = FoldKana(c);
    }
    if (DroppedCodePoint(cp, text, at - r.back + 1))
        return r;
    r.emit = true;
    r.cp = cp;
    return r;
}

int TSearch::FindFuzzy(const char16_t* text, int textLength, int startPos, int limit, bool forward, int& matchLength)
{
    matchLength = 0;
    if (textLength <= 0 || Folded().FFoldedLength <= 0)
        return 0;
    if (FFoldDirty) {
        if (!FFold)
            FFold = std::make_unique<FoldTable>();
        FFold->Build(*this);
        FFoldDirty = false;
    }
    if (!(FFuzzyOptions.Flags & FuzzyFlag::MatchSimilar) || FFoldedLength < 3 || FAllowedErrors <= 0)
        return FindFolded(text, textLength, startPos, limit, forward, matchLength);
    if (forward)
        return FindApprox(text, textLength, startPos, limit, matchLength);

    // Backward: the rightmost of the successive forward matches that end by StartPos.
    int result = 0;
    int from = std::max(limit - 1, 0);
    for (;;) {
        int length = 0;
        const int r = FindApprox(text, textLength, from, startPos, length);
        if (r == 0)
            break;
        result = r;
        matchLength = length;
        // An empty span cannot happen (a match holds at least one code point); guard the loop anyway.
        from = r + std::max(length, 1) - 1;
        if (Aborted())
            break;
    }
    return result;
}

int TSearch::FindFolded(const char16_t* text, int textLength, int startPos, int limit, bool forward, int& matchLength)
{
    const char32_t first = FFoldedPattern[0];
    auto walk = [&](int q, int end) {
        int k = 1;
        while (q < end && k < FFoldedLength) {
            const FoldRead r = ReadFolded(text, q);
            if (r.emit) {
                if (r.cp != FFoldedPattern[k])
                    return -1;
                ++k;
            }
            q += r.consumed;
        }
        return k == FFoldedLength ? q : -1;
    };
    int result = 0;
    if (forward) {
        const int end = std::min(limit, textLength);
        for (int p = std::max(startPos, 0); p < end;) {
            const FoldRead r = ReadFolded(text, p);
            if (r.emit && r.cp == first) {
                const int q = walk(p + r.consumed, end);
                if (q >= 0 && FinishMatch(text, p, q, true, result, matchLength))
                    return result;
            }
            p += r.consumed;
        }
        return 0;
    }
    const int lowest = std::max(limit, 1) - 1;
    for (int p = std::min(startPos, textLength) - 1; p >= lowest;) {
        const FoldBackRead r = ReadFoldedBack(text, p);
        if (r.emit && r.cp == first) {
            const int q = walk(p + r.forward, textLength);
            if (q >= 0 && FinishMatch(text, p - r.back + 1, q, false, result, matchLength))
                return result;
        }
        p -= r.back;
    }
    return 0;
}

bool TSearch::FinishMatch(const char16_t* text, int start, int stop, bool forward, int& result, int& matchLength) const
{
    if (forward) {
        while (start < stop && IsIgnorableAt(text, start))
            ++start;
    } else {
        while (start > 0 && IsIgnorableAt(text, start))
            --start;
    }
    // Trailing skin-tone modifiers, variation selectors and joined emoji belong to the match.
    while (text[stop] != 0 && IsIgnorableAt(text, stop))
        ++stop;
    if (FWholeWord) {
        if (start > 0 && IsWordChar(text[start]) && IsWordChar(text[start - 1]))
            return false;
        if (stop > start && IsWordChar(text[stop - 1]) && IsWordChar(text[stop]))
            return false;
    }
    result = start + 1;
    matchLength = stop - start;
    return true;
}

namespace {

// One partial match of the approximate search.
struct TCandidate {
    int32_t Start;        // 1-based position of its first character
    int32_t PatternIndex; // folded pattern code points consumed
    int32_t Errors;       // edits spent
};

} // namespace

int TSearch::FindApprox(const char16_t* text, int textLength, int startPos, int limit, int& matchLength)
{
    const int end = std::min(limit, textLength);
    const int fl = FFoldedLength;
    const int allowed = FAllowedErrors;
    const char32_t* pat = FFoldedPattern.data();
    if (end - startPos + allowed < fl)
        return 0;
    int bestStart = 0, bestErrors = allowed, result = 0;

    // Each BMP code point's lowest index among the first min(fl - 1, allowed) + 1 pattern code points.
    const int firstLast = std::min(fl - 1, allowed);
    std::array<uint8_t, 0x10000> firstIndex;
    firstIndex.fill(255);
    for (int i = firstLast; i >= 0; --i)
        if (pat[i] < 0x10000)
            firstIndex[pat[i]] = static_cast<uint8_t>(i);
    auto firstIndexOf = [&](char32_t cp) -> int {
        if (cp < 0x10000)
            return firstIndex[cp];
        for (int i = 0; i <= firstLast; ++i)
            if (pat[i] == cp)
                return i;
        return 255;
    };

    auto record = [&](int spanStart, int spanStop, int candidateStart, int errors) {
        int r = 0, length = 0;
        if (!FinishMatch(text, spanStart, spanStop, true, r, length))
            return;
        bestStart = candidateStart;
        bestErrors = errors;
        result = r;
        matchLength = length;
    };

    std::vector<TCandidate> previous, current;
    previous.reserve(64);
    current.reserve(64);
    char32_t prevCP = 0;
    int clockCountdown = 1;
    for (int p = startPos; p < end;) {
        // The clock is read every 256 units rather than at every one: reading it costs more than
        // folding a character, and a report is due only every 500 ms.
        if (--clockCountdown == 0) {
            clockCountdown = 256;
            if (Aborted())
                return result;
            const uint32_t now = GetTickCount32();
            if (now - FLastTick > 500) {
                FLastTick = now;
                if (OnProgress)
                    OnProgress(*this, p + 1, textLength);
            }
        }
        const FoldRead rd = ReadFolded(text, p);
        if (!rd.emit) {
            p += rd.consumed;
            continue;
        }
        const char32_t cp = rd.cp;
        const int stop = p + rd.consumed;
        const int k = firstIndexOf(cp);
        if (k == 255 && current.empty()) {
            // Nothing to advance and nothing to begin: the common case in text without the pattern.
            prevCP = cp;
            p = stop;
            continue;
        }
        std::swap(previous, current);
        current.clear();

        // A new candidate begins with the pattern code points before cp deleted.
        if (k < 255) {
            if (k + 1 == fl) {
                if (k <= bestErrors)
                    record(p, stop, p + 1, k);
            } else {
                current.push_back({p + 1, k + 1, k});
            }
        }

        for (const TCandidate& x : previous) {
            if (bestStart > 0 && x.Start > bestStart)
                continue;
            if (pat[x.PatternIndex] == cp) {
                if (x.PatternIndex + 1 == fl) {
                    if (x.Errors <= bestErrors)
                        record(x.Start - 1, stop, x.Start, x.Errors);
                } else {
                    current.push_back({x.Start, x.PatternIndex + 1, x.Errors});
                }
                continue;
            }
            // Two adjacent code points swapped cost one edit in all: the credit gives back the edit
            // that the step before spent on the first of them.
            const int t = (x.PatternIndex > 0 && prevCP != 0 && pat[x.PatternIndex - 1] == cp
                           && pat[x.PatternIndex] == prevCP)
                              ? 1
                              : 0;
            if (x.Errors - t == allowed)
                continue;
            current.push_back({x.Start, x.PatternIndex, x.Errors + 1 - t}); // insertion
            for (int d = 1; d <= allowed - x.Errors + t; ++d) {                // deletion
                const int j = x.PatternIndex + d;
                const int e = x.Errors + d - t;
                if (j == fl) {
                    if (e <= bestErrors)
                        record(x.Start - 1, stop, x.Start, e);
                    break;
                }
                if (pat[j] == cp) {
                    if (j + 1 == fl) {
                        if (e <= bestErrors)
                            record(x.Start - 1, stop, x.Start, e);
                    } else {
                        current.push_back({x.Start, j + 1, e});
                    }
                    break;
                }
            }
            if (p + 1 < end && x.PatternIndex + 1 < fl) // substitution
                current.push_back({x.Start, x.PatternIndex + 1, x.Errors + 1 - t});
        }
        if (bestStart > 0 && current.empty())
            return result;
        prevCP = cp;
        p = stop;
    }
    // The rest of the pattern counts as deleted at the end of the range.
    for (const TCandidate& x : current) {
        if (bestStart > 0 && x.Start > bestStart)
            continue;
        const int e = x.Errors + fl - x.PatternIndex;
        if (e <= allowed && e <= bestErrors)
            record(x.Start - 1, end, x.Start, e);
    }
    return result;
}
