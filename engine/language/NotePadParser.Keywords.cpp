// Keyword and marker matching: plain words through the first-character index, regular-expression
// words over a window of text, and the per-logical-line caches of their matches.
#include "NotePadParser.h"
#include "RegExEngine.h"

#include "NotePadMode.h"
#include "WordDictionary.h"
#include "base/TextServices.h"
#include "engine/text/Line.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/WorkArrays.h"

#include <algorithm>

namespace {

// A plain keyword may not begin on a string or comment character.
bool InStartSet(uint16_t cls) noexcept
{
    switch (cls) {
    case tcString1: case tcString2: case tcLineComment: case tcComment1: case tcCommentBegin1: case tcComment2:
    case tcCommentBegin2:
        return true;
    default:
        return false;
    }
}

// What a plain keyword hit leaves alone: strings, comments and earlier keywords.
bool InPlainWriteSet(uint16_t cls) noexcept { return InStartSet(cls) || (cls >= tcKeyword1 && cls <= tcKeyword8); }

// What a regular-expression hit of the main pass leaves alone: also embedded script, CSS,
// JavaScript and VBScript text, which their own passes colour.
bool InRegExWriteSet(uint16_t cls) noexcept
{
    return InPlainWriteSet(cls) || cls == tcScriptText || cls == tcCSSText || cls == tcJavaScriptText
           || cls == tcVBScriptText;
}

constexpr int32_t PlainReach = 255; // how far a plain word may reach beyond its display line
constexpr uint16_t RegExAnywhere = 0xFFFF; // a regular expression that may colour any unprotected class

} // namespace

// Writes one hit at line position linePos; returns true when it reached beyond the line.
// restriction: 0 for a plain word, RegExAnywhere for a regular expression of the main pass, or the
// one class a regular expression of a script pass may colour.
bool TNotePadParser::WriteHit(int32_t linePos, int32_t length, int32_t lineLength, TTokenClass keyClass,
                              uint16_t markerFlags, uint16_t restriction, bool markers, bool rightAll)
{
    if (keyClass == 0 && markerFlags == 0)
        return false; // a group beyond the eight colours writes nothing
    for (int32_t k = 0; k < length; ++k) {
        const int32_t p = linePos + k;
        if (p < 0)
            continue;
        if (p >= lineLength)
            return true;
        if (markers) {
            MarkBuffer[p] = static_cast<char16_t>((MarkBuffer[p] & ~MarkerMask) | markerFlags);
            continue;
        }
        const uint16_t cls = TokenBuffer[p];
        const bool writable = restriction == 0              ? !InPlainWriteSet(cls)
                              : restriction == RegExAnywhere ? !InRegExWriteSet(cls)
                                                             : cls == restriction;
        if (writable)
            TokenBuffer[p] = keyClass;
        if (rightAll)
            LineBackgroundClass = keyClass;
    }
    return false;
}

const TWordDictionary& TNotePadParser::PlainDictionaryAt(int32_t linePos, const TLine& line) const
{
    const bool inLine = linePos >= 0 && linePos < line.Length;
    const uint16_t cls = inLine ? TokenBuffer[linePos] : 0;
    const TSpecialSyntax syntax = FMode.SpecialSyntax();
    if (syntax != ssNone && inLine) {
        if (cls == tcCSSText)
            return FMode.CSSWords();
        if (cls == tcJavaScriptText)
            return FMode.JavaScriptWords();
        if (cls == tcVBScriptText)
            return FMode.VBScriptWords();
    }
    if (syntax == ssEmbed)
        return inLine && cls == tcScriptText ? FMode.Words() : FMode.HTMLWords();
    return FMode.Words();
}

namespace {

TTokenClass KeywordClass(int32_t kind) noexcept
{
    return kind >= 0 && kind < 8 ? static_cast<TTokenClass>(tcKeyword1 + kind) : 0;
}

uint16_t MarkerFlags(int32_t kind) noexcept { return kind >= 0 && kind < 8 ? static_cast<uint16_t>((kind + 1) * 0x1000) : 0; }

} // namespace

bool TNotePadParser::WriteRegExMatches(const TWordList& words, uint16_t restriction, bool markers, int32_t lineOffset,
                                       int32_t lineLength, int32_t windowStart, int32_t textEnd, int32_t rangeEnd,
                                       void* cacheList)
{
    auto* cache = static_cast<std::vector<TWordMatch>*>(cacheList);
    for (int32_t w = 0; w < words.Count(); ++w) {
        const TWord& word = *words.Items(w);
        if (markers && !(word.Flags() & WordFlag::Enabled))
            continue;
        TMatchCollection matches = word.FindMatches(FText, windowStart, textEnd, rangeEnd);
        if (word.MatchesStopped())
            KeywordSearchesStopped.fetch_add(1, std::memory_order_relaxed);
        const TTokenClass keyClass = markers ? 0 : KeywordClass(word.Kind());
        const uint16_t flags = markers ? MarkerFlags(word.Kind()) : 0;
        for (const TMatch& m : matches)
            if (m.Length >= 1
                && WriteHit(m.Position - lineOffset, m.Length, lineLength, keyClass, flags, restriction, markers,
                            (word.Flags() & WordFlag::RightAll) != 0))
                break;
        if (cache)
            cache->push_back(TWordMatch{&word, restriction == RegExAnywhere ? 0 : restriction, std::move(matches)});
    }
    return true;
}

void TNotePadParser::MatchKeywords(int32_t index)
{
    LineBackgroundClass = 0;
    // A keyword pattern that backtracks without end on a line (a long run of the characters it pairs,
    // as "*" and "[" in Markdown) keeps the matches it found before it stopped, and painting goes on:
    // the line's cost is bounded, and lines of ordinary text never come near the limit.
    const TRegExStepLimit limit(KeywordRegExStepLimit);
    MatchWords(index, false);
}

void TNotePadParser::MatchMarkers(int32_t index)
{
    if (FMarkers.Count() == 0 && FMarkers.RegexWords().Count() == 0)
        return;
    // A marker pattern that backtracks without end leaves its line unmarked; painting goes on.
    const TRegExStepLimit limit(MarkerRegExStepLimit);
    MatchWords(index, true);
}

void TNotePadParser::MatchWords(int32_t index, bool markers)
{
    FTextLength = FStrings.GetTextLength();
    const TLine& line = *FStrings.GetItem(index);
    const int32_t count = FStrings.GetCount();
    const bool prevWraps = index > 0 && FStrings.GetItem(index - 1)->LineEnd == leSoftWrap;
    const int32_t lineOffset = line.Offset;
    const int32_t lineLength = line.Length;

    // Regular-expression words first; their window depends on RegExMode.
    int32_t reStart = prevWraps ? FStrings.GetItem(index - 1)->Offset : lineOffset;
    int32_t reRangeEnd = std::min(lineOffset + lineLength + PlainReach, FTextLength);
    int32_t reTextEnd = reRangeEnd;
    if (RegExMode == 1 || RegExMode == 2) {
        int32_t first = index, last = index;
        if (RegExMode == 1) {
            first = prevWraps ? index - 1 : index;
            last = line.LineEnd == leSoftWrap && index + 1 < count ? index + 1 : index;
        } else {
            first = FStrings.LogicalLineFirstRow(first);
            while (last + 1 < count && FStrings.GetItem(last)->LineEnd == leSoftWrap)
                ++last;
        }
        const TLine& lastLine = *FStrings.GetItem(last);
        reStart = FStrings.GetItem(first)->Offset;
        reRangeEnd = lastLine.Offset + lastLine.Length;
        reTextEnd = std::min(reRangeEnd + 1, FTextLength); // with the line break
    }

    // Both windows start at reStart or after it.
    ReadTextFrom(reStart);

    struct Pass {
        const TWordDictionary* dict;
        uint16_t restriction;
    };
    Pass passes[5];
    int passCount = 0;
    if (markers) {
        passes[passCount++] = {&FMarkers, RegExAnywhere};
    } else {
        const TSpecialSyntax syntax = FMode.SpecialSyntax();
        if (syntax == ssHTML || syntax == ssEmbed) {
            passes[passCount++] = {&FMode.CSSWords(), tcCSSText};
            passes[passCount++] = {&FMode.JavaScriptWords(), tcJavaScriptText};
            passes[passCount++] = {&FMode.VBScriptWords(), tcVBScriptText};
        }
        const TWordDictionary& own = FMode.Words();
        if (syntax == ssEmbed) {
            passes[passCount++] = {&own, tcScriptText};
            passes[passCount++] = {&FMode.HTMLWords(), RegExAnywhere};
        } else {
            passes[passCount++] = {&own, RegExAnywhere};
        }
    }

    bool anyRegEx = false;
    for (int i = 0; i < passCount; ++i)
        anyRegEx = anyRegEx || passes[i].dict->RegexWords().Count() > 0;
    if (anyRegEx) {
        TMatchCache<TWordMatch>& cache = markers ? FStrings.MarkerMatches() : FStrings.KeywordMatches();
        // With whole logical lines as the window, each one's matches are found once and replayed.
        const int32_t key = reStart;
        std::vector<TWordMatch>* cached = RegExMode == 2 ? cache.Find(key) : nullptr;
        if (cached) {
            for (const TWordMatch& record : *cached) {
                const auto& word = static_cast<const TWord&>(*record.Word);
                const TTokenClass keyClass = markers ? 0 : KeywordClass(word.Kind());
                const uint16_t flags = markers ? MarkerFlags(word.Kind()) : 0;
                for (const TMatch& m : record.Matches)
                    if (m.Length >= 1
                        && WriteHit(m.Position - lineOffset, m.Length, lineLength, keyClass, flags,
                                    record.Value == 0 ? RegExAnywhere : static_cast<uint16_t>(record.Value), markers,
                                    (word.Flags() & WordFlag::RightAll) != 0))
                        break;
            }
        } else {
            std::vector<TWordMatch>* list = RegExMode == 2 ? &cache.Add(key) : nullptr;
            for (int i = 0; i < passCount; ++i)
                WriteRegExMatches(passes[i].dict->RegexWords(), passes[i].restriction, markers, lineOffset, lineLength,
                                  reStart, reTextEnd, reRangeEnd, list);
        }
    }

    // Plain words through the first-character index, over an upper-cased copy of the window.
    bool anyPlain = false;
    for (int i = 0; i < passCount; ++i)
        anyPlain = anyPlain || passes[i].dict->Count() > 0;
    if (!anyPlain)
        return;
    // The window begins at the row before when it wraps into this one (a word running on from it, a
    // RightSide word colouring on), and further back over short rows of the same logical line as far
    // as the longest word reaches: a word wrapped over several rows colours each of them.
    int32_t longest = 0;
    for (int i = 0; i < passCount; ++i)
        longest = std::max(longest, passes[i].dict->LongestWord());
    const int32_t reachStart = lineOffset - std::min(longest - 1, PlainReach);
    int32_t windowStart = lineOffset;
    bool unitBefore = false; // the unit before the window is text of the same logical line
    if (prevWraps) {
        int32_t row = index - 1;
        windowStart = FStrings.GetItem(row)->Offset;
        while (windowStart > reachStart && row > 0 && FStrings.GetItem(row - 1)->LineEnd == leSoftWrap) {
            --row;
            windowStart = std::max(FStrings.GetItem(row)->Offset, reachStart);
        }
        unitBefore = windowStart > FStrings.GetItem(row)->Offset
                     || (row > 0 && FStrings.GetItem(row - 1)->LineEnd == leSoftWrap);
    }
    const int32_t windowEnd = std::min(lineOffset + lineLength + PlainReach, FTextLength);
    // A hit that starts past the row writes nothing and ends the pass, so the scan stops there; the
    // window beyond only lets words that start on the row run on past its end.
    const int32_t scanEnd = std::min(windowEnd, lineOffset + lineLength);
    // The upper-cased copy covers what common words need and grows to the whole window on demand. It
    // begins one unit early when that unit is text, which a whole word must not follow.
    const int32_t copyStart = unitBefore ? windowStart - 1 : windowStart;
    int32_t copyEnd = copyStart;
    auto extendCopy = [&](int32_t end) {
        end = std::min(end, windowEnd);
        // A surrogate pair is upper-cased as one character: never split one at the copy's end.
        if (end < windowEnd && end > copyStart && FText[end - 1] >= 0xD800 && FText[end - 1] <= 0xDBFF)
            ++end;
        if (end <= copyEnd)
            return;
        FUpper.resize(static_cast<size_t>(end - copyStart));
        char16_t* out = FUpper.data() + (copyEnd - copyStart);
        std::copy(FText + copyEnd, FText + end, out);
        CharUpperBuff(out, static_cast<size_t>(end - copyEnd));
        copyEnd = end;
    };
    constexpr int32_t CommonWordReach = 32;
    FUpper.clear();
    extendCopy(scanEnd + CommonWordReach);
    const String& upper = FUpper;
    // Markers and plain modes take their words from one dictionary everywhere.
    const TWordDictionary* fixedDictionary =
        markers ? &FMarkers : FMode.SpecialSyntax() == ssNone ? &FMode.Words() : nullptr;
    for (int32_t i = windowStart; i < scanEnd;) {
        const int32_t p = i - lineOffset;
        const bool inLine = p >= 0 && p < lineLength;
        if (p < -PlainReach || (!markers && inLine && InStartSet(TokenBuffer[p]))) {
            ++i;
            continue;
        }
        const TWordDictionary& dict = fixedDictionary ? *fixedDictionary : PlainDictionaryAt(p, line);
        const TWordList* list = dict.FindList(upper[i - copyStart]);
        int32_t hit = 0;
        const TWord* hitWord = nullptr;
        if (list) {
            for (int32_t w = 0; w < list->Count() && hit == 0; ++w) {
                const TWord& word = *list->Items(w);
                if (markers ? !(word.Flags() & WordFlag::Enabled)
                            : (word.Flags() & WordFlag::InsideTag) && inLine && TokenBuffer[p] != tcTagText)
                    continue;
                // MatchAt reads the word's length and one unit more.
                if (i + word.Length() + 1 > copyEnd)
                    extendCopy(windowEnd);
                const char16_t* at = (word.Flags() & WordFlag::MatchCase) ? FText + i : upper.data() + (i - copyStart);
                hit = word.MatchAt(at, i > copyStart, windowEnd - i);
                hitWord = &word;
            }
        }
        if (hit == 0) {
            ++i;
            continue;
        }
        const TTokenClass keyClass = markers ? 0 : KeywordClass(hitWord->Kind());
        const uint16_t flags = markers ? MarkerFlags(hitWord->Kind()) : 0;
        if (WriteHit(p, hit, lineLength, keyClass, flags, 0, markers, (hitWord->Flags() & WordFlag::RightAll) != 0))
            return;
        i += hit;
    }
}
