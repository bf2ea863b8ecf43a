// Compile, search and replacement-template expansion over a loaded regular-expression library.
#include "OnigBinding.h"

#include "OnigLibrary.h"
#include "RegExEngine.h"
#include "RegExPrefilter.h"

#include <algorithm>
#include <charconv>

namespace {
// Option bits, equal in both libraries.
constexpr unsigned ONIG_OPTION_IGNORECASE = 0x1;
constexpr unsigned ONIG_OPTION_NEGATE_SINGLE_LINE = 0x40;
constexpr unsigned ONIG_OPTION_CAPTURE_GROUP = 0x100;
constexpr unsigned ONIG_OPTION_NOTBOL = 0x200;
constexpr unsigned ONIG_OPTION_NOTEOL = 0x400;
constexpr int ONIG_NORMAL = 0;
constexpr int ONIG_MISMATCH = -1;
} // namespace

OnigBinding::OnigBinding(OnigLibrary& library) : FLibrary(library) {}

bool OnigBinding::LibraryReady()
{
    // The library loads at the engine's first pattern, not with the engine: the program makes its
    // engine at start, and most starts search nothing. A failed load is tried once per engine.
    if (!FLoadTried) {
        FLoadTried = true;
        FLibrary.Load();
    }
    return FLibrary.Loaded();
}

OnigBinding::~OnigBinding()
{
    if (FLibrary.Loaded()) {
        if (FRegionAllocated)
            FLibrary.RegionFree(FRegion);
        if (FHandle)
            FLibrary.Free(FHandle);
    }
}

void OnigBinding::Compile(const String& pattern, bool matchCase)
{
    if (pattern.empty() || !LibraryReady())
        return;
    FPattern = pattern;
    FIgnoreCase = !matchCase;
    FStopped = false;
    if (FHandle) {
        FLibrary.Free(FHandle);
        FHandle = nullptr;
    }
    unsigned options = ONIG_OPTION_NEGATE_SINGLE_LINE | ONIG_OPTION_CAPTURE_GROUP;
    if (FIgnoreCase)
        options |= ONIG_OPTION_IGNORECASE;
    void* handle = nullptr;
    const int result = FLibrary.New(&handle, pattern.data(), pattern.data() + pattern.size(), options);
    // On failure the library has freed what it allocated and left no handle to free.
    FHandle = result == ONIG_NORMAL ? handle : nullptr;
    FCompiled = result == ONIG_NORMAL;
    FLiterals = FCompiled ? AnalyseRegExPattern(pattern, !matchCase) : TRegExLiterals();
}

void OnigBinding::SetSubject(const char16_t* text)
{
    if (!LibraryReady())
        return;
    if (FRegionAllocated)
        FLibrary.RegionFree(FRegion);
    FRegion = FLibrary.RegionNew();
    FRegionAllocated = FRegion != nullptr;
    FSubject = text;
    FLineSubject = nullptr;
}

bool OnigBinding::SearchFrom(int start0, int textEnd, int limit, unsigned options)
{
    // The library searches forward when limit lies after start0, else backward down to limit.
    (void)FLibrary.SetStepLimit(CurrentRegExStepLimit());
    const int64_t result = FLibrary.Search(FHandle, FSubject, FSubject + textEnd, FSubject + start0,
                                           FSubject + limit, FRegion, options);
    if (result < 0) {
        FStopped = FStopped || result != ONIG_MISMATCH;
        return false;
    }
    FMatchPos = static_cast<int>(FLibrary.Beg(FRegion, 0) / 2 + 1);
    FMatchLength = static_cast<int>(FLibrary.End(FRegion, 0) / 2 - FMatchPos + 1);
    return true;
}

bool OnigBinding::KeepGoing(int reached, int textEnd)
{
    if (FProgress && *FProgress && !(*FProgress)(reached, textEnd))
        FStopped = true;
    return !FStopped;
}

bool OnigBinding::SearchBackward(int start0, int textEnd, unsigned options)
{
    // Backward from start0 down to 0, a portion of start places per call, so that the step limit
    // measures the pattern and not the text's length, and the caller is asked between portions.
    for (int from = start0;;) {
        const int to = std::max(0, from - RegExSearchPortion);
        if (SearchFrom(from, textEnd, to, options))
            return true;
        if (to == 0 || FStopped || !KeepGoing(to, textEnd))
            return false;
        from = to - 1;
    }
}

bool OnigBinding::SearchForward(int start0, int textEnd, int rangeEnd, unsigned options)
{
    if (start0 >= rangeEnd)
        return false;
    // Searching forward, both libraries read a match no further than the limit of its start (and
    // Onigmo's string scan wants the whole match before it), so a match that begins before rangeEnd
    // but runs past it would be missed or cut short. The search may therefore start matches a
    // stretch past rangeEnd and read that far; a match found beyond rangeEnd does not count. The
    // stretch is bounded so that a range without a match never scans the rest of a large text.
    constexpr int ReadPastRange = 65536;
    const int limit = rangeEnd + std::min(textEnd - rangeEnd, ReadPastRange);
    if (!FLiterals.Literals.empty() && FLiterals.Literals.size() <= 8 && RegExPrefilter.load(std::memory_order_relaxed))
        return SearchByLiterals(start0, textEnd, rangeEnd, limit, options);
    if (FLiterals.ScanFirst && RegExPrefilter.load(std::memory_order_relaxed))
        return SearchByFirstUnits(start0, textEnd, rangeEnd, limit, options);
    // A long range runs in portions of start places, each read as far past its end as the whole
    // range would be; the first portion with a match holds the leftmost one.
    for (int from = start0;;) {
        const int to = limit - from <= RegExSearchPortion + ReadPastRange ? limit : from + RegExSearchPortion;
        if (to == limit)
            return SearchFrom(from, textEnd, limit, options) && FMatchPos - 1 < rangeEnd;
        if (SearchFrom(from, textEnd, std::min(limit, to + ReadPastRange), options))
            return FMatchPos - 1 < rangeEnd;
        if (FStopped || !KeepGoing(to, textEnd))
            return false;
        from = to;
    }
}

int OnigBinding::CandidateLimit(int p, int textEnd, int limit)
{
    // A long line holds many candidates and, with find next, many searches: its end is kept, and
    // used again while the text still has its line feed there.
    if (FLineSubject == FSubject && FLineFrom <= p && p < FLineEnd) {
        if (FLineBreak && FLineEnd < textEnd && FSubject[FLineEnd] == u'\n')
            return std::min(limit, FLineEnd + 1);
        if (!FLineBreak && FLineEnd >= limit)
            return limit;
    }
    const int lineFeed = FindLineFeed(FSubject, p, limit);
    FLineSubject = FSubject;
    FLineFrom = p;
    FLineBreak = lineFeed >= 0;
    FLineEnd = lineFeed >= 0 ? lineFeed : limit;
    return lineFeed >= 0 ? lineFeed + 1 : limit;
}

bool OnigBinding::MatchAt(int at, int textEnd, unsigned options)
{
    (void)FLibrary.SetStepLimit(CurrentRegExStepLimit());
    const int64_t result = FLibrary.Match(FHandle, FSubject, FSubject + textEnd, FSubject + at, FRegion, options);
    if (result < 0) {
        FStopped = FStopped || result != ONIG_MISMATCH;
        return false;
    }
    FMatchPos = static_cast<int>(FLibrary.Beg(FRegion, 0) / 2 + 1);
    FMatchLength = static_cast<int>(FLibrary.End(FRegion, 0) / 2 - FMatchPos + 1);
    return true;
}

bool OnigBinding::MatchAtPlaces(int cur, int p, int textEnd, int rangeEnd, unsigned options, bool& tried)
{
    // A match that holds a literal at or after p and begins before p begins inside the run of prefix
    // units that ends at p (RegExPrefilter.h). A long run is left to the library's search.
    constexpr int LongestRun = 256;
    tried = false;
    const auto isSurrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; };
    int from = p;
    while (from > cur && InUnitRanges(FLiterals.Prefix, FSubject[from - 1])) {
        if (p - from >= LongestRun)
            return false;
        --from;
    }
    // The library's search steps over a surrogate pair's second unit: with none here, each place
    // below is one the search would try.
    for (int i = std::max(cur, from - 1); i <= p; ++i)
        if (isSurrogate(FSubject[i]))
            return false;
    tried = true;
    for (int at = from; at <= p && at < rangeEnd && !FStopped; ++at)
        if ((!FLiterals.FirstKnown || InUnitRanges(FLiterals.First, FSubject[at])) && MatchAt(at, textEnd, options))
            return true;
    return false;
}

bool OnigBinding::SearchByLiterals(int start0, int textEnd, int rangeEnd, int limit, unsigned options)
{
    // Every match holds one of the literals and ends before the line feed after its start, and no
    // attempt of the engine reads past that line feed (RegExPrefilter.h). So, with p the first
    // literal at or after cur, no match begins in [cur, the start of p's line). Where the units
    // before a literal are known, the places in front of p where a match may begin are tried one by
    // one; else the engine, given the whole text as before (anchors and look-behind see what they
    // saw), looks for the leftmost match from the start of p's line to its end, reading as far as an
    // attempt of the plain search would; failing that, the search goes on after the line.
    const auto& literals = FLiterals.Literals;
    const size_t count = std::min<size_t>(literals.size(), 8);
    const bool byPlaces = FLiterals.PrefixKnown && FLibrary.CanMatch();
    // Per literal: its first place at or after cur (-1: not found yet), and the first place not yet
    // looked at. With several literals the text is looked at in growing stretches, so that a rare one
    // costs no more than the way to the next place of a frequent one.
    int next[8], examined[8];
    std::fill(next, next + count, -1);
    std::fill(examined, examined + count, start0);
    int askAt = start0 + RegExSearchPortion; // where the caller is asked next
    for (int cur = start0; cur < limit;) {
        if (cur >= askAt) {
            if (!KeepGoing(cur, textEnd))
                return false;
            askAt = cur + RegExSearchPortion;
        }
        int p = -1;
        for (int stretch = 256;; stretch *= 2) {
            const int end = limit - cur <= stretch ? limit : cur + stretch;
            p = -1;
            bool settled = true;
            for (size_t k = 0; k < count; ++k) {
                const int length = static_cast<int>(literals[k].size());
                if (next[k] >= 0 && next[k] < cur)
                    next[k] = -1;
                examined[k] = std::max(examined[k], cur);
                if (next[k] < 0 && examined[k] + length <= end) {
                    next[k] = FindLiteralUnits(FSubject, examined[k], end, literals[k]);
                    examined[k] = next[k] >= 0 ? next[k] : end - length + 1;
                }
                if (next[k] >= 0 && (p < 0 || next[k] < p))
                    p = next[k];
            }
            // A literal not found so far may still lie before p when it is longer than the stretch
            // left after p.
            for (size_t k = 0; k < count; ++k)
                if (next[k] < 0 && end < limit && (p < 0 || examined[k] <= p))
                    settled = false;
            if (settled || end == limit)
                break;
        }
        if (p < 0)
            return false;
        const int to = CandidateLimit(p, textEnd, limit);
        // The library's match at one place reads up to the text's end; the plain search no further
        // than its limit. They read alike where the line ends before that limit.
        if (byPlaces && (to == textEnd || FSubject[to - 1] == u'\n')) {
            bool tried = false;
            if (MatchAtPlaces(cur, p, textEnd, rangeEnd, options, tried))
                return true;
            if (FStopped)
                return false;
            if (tried) {
                cur = p + 1;
                if (cur >= rangeEnd)
                    return false;
                continue;
            }
        }
        const int lineFeed = FindLastLineFeed(FSubject, cur, p);
        const int from = lineFeed >= 0 ? lineFeed + 1 : cur;
        if (from >= rangeEnd)
            return false;
        if (SearchFrom(from, textEnd, to, options))
            return FMatchPos - 1 < rangeEnd;
        if (FStopped)
            return false;
        cur = to;
    }
    return false;
}

bool OnigBinding::SearchByFirstUnits(int start0, int textEnd, int rangeEnd, int limit, unsigned options)
{
    // Every match takes a unit, begins with one of First and ends before the line feed after its
    // start, and no attempt reads past that line feed (RegExPrefilter.h); no match begins at a place
    // without such a unit. The places that hold one are tried one by one, the leftmost match being
    // the first found, as long as a line offers few of them; the rest of a line that offers many (where
    // calls one by one would cost more than the engine's own walk) is left to the engine's search,
    // which then goes on after the line as the literal search does.
    constexpr int PlacesPerLine = 32;
    const bool byPlaces = FLibrary.CanMatch();
    int askAt = start0 + RegExSearchPortion; // where the caller is asked next
    int lineEnd = -1, triedInLine = 0;       // the line of the places tried last
    for (int cur = start0; cur < limit;) {
        if (cur >= askAt) {
            if (!KeepGoing(cur, textEnd))
                return false;
            askAt = cur + RegExSearchPortion;
        }
        const int p = FindUnitInRanges(FSubject, cur, limit, FLiterals.First);
        if (p < 0 || p >= rangeEnd)
            return false;
        const int to = CandidateLimit(p, textEnd, limit);
        if (to != lineEnd) {
            lineEnd = to;
            triedInLine = 0;
        }
        // The library's match at one place reads up to the text's end; the plain search no further
        // than its limit. They read alike where the line ends before that limit.
        if (byPlaces && triedInLine < PlacesPerLine && (to == textEnd || FSubject[to - 1] == u'\n')) {
            ++triedInLine;
            if (MatchAt(p, textEnd, options))
                return true;
            if (FStopped)
                return false;
            cur = p + 1;
            continue;
        }
        if (SearchFrom(p, textEnd, to, options))
            return FMatchPos - 1 < rangeEnd;
        if (FStopped)
            return false;
        cur = to;
    }
    return false;
}

bool OnigBinding::Search(int start, int textEnd, int rangeEnd, bool forward, bool allowEmptyAtStart,
                         const TRegExSearchOptions& searchOptions)
{
    FStopped = false;
    if (!FCompiled || !FRegionAllocated || !FSubject)
        return false;
    unsigned options = 0;
    if (searchOptions.NotBOL)
        options |= ONIG_OPTION_NOTBOL;
    if (searchOptions.NotEOL)
        options |= ONIG_OPTION_NOTEOL;
    FProgress = searchOptions.Progress;
    const struct TForget {
        const std::function<bool(int, int)>*& Progress;
        ~TForget() { Progress = nullptr; }
    } forget{FProgress};
    if (!forward)
        return SearchBackward(start - 1, textEnd, options);
    if (!SearchForward(start - 1, textEnd, rangeEnd, options))
        return false;
    // An empty match at the start point would stall a find-next loop: look once more, one unit on.
    if (!allowEmptyAtStart && FMatchLength == 0 && FMatchPos == start)
        return SearchForward(start, textEnd, rangeEnd, options);
    return true;
}

void OnigBinding::AppendGroup(int group)
{
    if (group >= FLibrary.NumRegs(FRegion))
        return; // a fresh region holds no groups until a search fills it
    const int64_t beg = FLibrary.Beg(FRegion, group);
    const int64_t end = FLibrary.End(FRegion, group);
    if (beg < 0 || end < beg)
        return;
    FBuffer.AppendChars(FSubject + beg / 2, static_cast<int32_t>((end - beg) / 2));
}

void OnigBinding::AppendNamedGroup(StringView name)
{
    const int numRegs = FLibrary.NumRegs(FRegion);
    // A name that reads as a number is a group number, negative ones counting from the end.
    size_t signLength = !name.empty() && (name[0] == u'-' || name[0] == u'+') ? 1 : 0;
    bool numeric = name.size() > signLength && name.size() - signLength <= 9;
    for (size_t i = signLength; numeric && i < name.size(); ++i)
        numeric = name[i] >= u'0' && name[i] <= u'9';
    if (numeric) {
        int n = 0;
        for (size_t i = signLength; i < name.size(); ++i)
            n = n * 10 + (name[i] - u'0');
        if (name[0] == u'-')
            n = -n;
        if (n < 0)
            n += numRegs;
        if (n >= 1) {
            if (n < numRegs)
                AppendGroup(n);
            return;
        }
    }
    if (!FHandle)
        return; // no compiled pattern (Expand without a successful search): no names to look up
    int* nums = nullptr;
    const int count = FLibrary.NameToGroupNumbers(FHandle, name.data(), name.data() + name.size(), &nums);
    if (count >= 1 && nums && nums[count - 1] < numRegs)
        AppendGroup(nums[count - 1]);
}

String OnigBinding::Expand(StringView templ)
{
    FBuffer.Clear();
    if (!FRegionAllocated || !FSubject)
        return String();
    const int numRegs = FLibrary.NumRegs(FRegion);
    const size_t n = templ.size();
    for (size_t i = 0; i < n;) {
        const char16_t c = templ[i];
        if (c == u'$' && i + 1 < n) {
            const char16_t d = templ[i + 1];
            if (d == u'$') {
                FBuffer.Append(u"$");
                i += 2;
                continue;
            }
            if (d == u'&') {
                AppendGroup(0);
                i += 2;
                continue;
            }
            if (d >= u'0' && d <= u'9') {
                int group = d - u'0';
                i += 2;
                if (i < n && templ[i] >= u'0' && templ[i] <= u'9')
                    group = group * 10 + (templ[i++] - u'0');
                if (group < numRegs)
                    AppendGroup(group);
                continue;
            }
        } else if (c == u'\\' && i + 2 < n && templ[i + 1] == u'k' && (templ[i + 2] == u'<' || templ[i + 2] == u'\'')) {
            const char16_t close = templ[i + 2] == u'<' ? u'>' : u'\'';
            const size_t nameStart = i + 3;
            size_t nameEnd = templ.find(close, nameStart);
            if (nameEnd == StringView::npos)
                nameEnd = n;
            AppendNamedGroup(templ.substr(nameStart, nameEnd - nameStart));
            i = nameEnd < n ? nameEnd + 1 : n;
            continue;
        }
        FBuffer.AppendChars(&templ[i], 1);
        ++i;
    }
    return FBuffer.GetText();
}
