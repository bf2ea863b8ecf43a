// TSearch: the plain (Boyer-Moore) and fuzzy search of a literal pattern in UTF-16 text held in memory.
#pragma once

#include "FuzzyOptions.h"

#include "base/String.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Milliseconds of a monotonic clock, wrapping at 32 bits like GetTickCount.
uint32_t GetTickCount32() noexcept;

// Texts are UTF-16 units with a NUL after the last one; positions handed out are 1-based, 0 = not found.
// Forward searches take a 0-based start and an exclusive 0-based end (Limit); backward ones a 1-based
// start (the first candidate begins one unit before it) and the lowest 1-based position as Limit.
class TSearch {
public:
    TSearch();
    ~TSearch();
    TSearch(const TSearch&) = delete;
    TSearch& operator=(const TSearch&) = delete;

    // Each setter does nothing for the value it already has. Callers set all four before a search.
    void SetPattern(const String& s);
    void SetMatchCase(bool b);
    void SetWholeWord(bool b);
    void SetFuzzyOptions(const TFuzzyOptions& options);

    const String& Pattern() const noexcept { return FPattern; }
    int PatternLength() const noexcept { return static_cast<int>(FPattern.size()); }
    bool MatchCase() const noexcept { return FMatchCase; }
    bool WholeWord() const noexcept { return FWholeWord; }
    const TFuzzyOptions& FuzzyOptions() const noexcept { return FFuzzyOptions; }
    // The pattern after folding, without its terminating 0, and the edit budget of approximate matches.
    // They are derived when first asked for after a change: an exact search never needs them, and
    // folding a pattern of a whole selected document took seconds.
    const std::vector<char32_t>& FoldedPattern() const { return Folded().FFoldedPattern; }
    int FoldedLength() const { return Folded().FFoldedLength; }
    int AllowedErrors() const { return Folded().FAllowedErrors; }
    // How many times the folded pattern was derived.
    int FoldedPatternBuilds() const noexcept { return FFoldedBuilds; }

    // Exact match; its length is PatternLength().
    int Find(const char16_t* text, int textLength, int startPos, int limit, bool forward);
    // Folding and approximate match; matchLength in UTF-16 units.
    int FindFuzzy(const char16_t* text, int textLength, int startPos, int limit, bool forward, int& matchLength);

    // A long search: BeginSearch, assign OnProgress, search (testing Aborted between calls), clear
    // OnProgress, EndSearch. Abort may come from another thread.
    void BeginSearch() noexcept;
    void Abort() noexcept { FAborted = true; }
    void EndSearch() noexcept { FAborted = false; }
    bool Aborted() const noexcept { return FAborted; }
    // Called at most every 500 ms by the approximate search: (position 1-based, text length).
    std::function<void(TSearch& sender, int position, int length)> OnProgress;

private:
    struct FoldRead;
    struct FoldBackRead;
    class FoldTable;

    void Rebuild();
    const TSearch& Folded() const;
    void BuildTables();
    bool WholeWordRejected(const char16_t* text, int textLength, int a, int startPos, bool forward) const noexcept;

    // Folding steps shared by the forward and the backward reader.
    bool SkippedUnit(char16_t c) const noexcept; // ignored spaces and line breaks
    char16_t Cased(char16_t c) const noexcept;
    char16_t FoldKana(char16_t c) const noexcept; // kana type, then kana size
    // An ignored variation selector or emoji part; start: where the character begins in text.
    bool DroppedCodePoint(char32_t cp, const char16_t* text, int start) const noexcept;
    FoldRead ReadFolded(const char16_t* text, int at) const noexcept;
    FoldRead ReadFoldedSlow(const char16_t* text, int at) const noexcept;
    FoldBackRead ReadFoldedBack(const char16_t* text, int at) const noexcept;
    int FindFolded(const char16_t* text, int textLength, int startPos, int limit, bool forward, int& matchLength);
    int FindApprox(const char16_t* text, int textLength, int startPos, int limit, int& matchLength);
    bool FinishMatch(const char16_t* text, int start, int stop, bool forward, int& result, int& matchLength) const;

    String FPattern;
    String FWorkPattern;
    bool FMatchCase = false;
    bool FWholeWord = false;
    std::unique_ptr<int32_t[]> FForwardSkip;  // 65,536 entries once made; 0 = the unit is not in the pattern
    std::unique_ptr<int32_t[]> FBackwardSkip; // 65,536 entries once made
    std::vector<char16_t> FTableUnits; // the units the skip tables hold an entry for
    bool FTablesDirty = true;
    // The units that read as the pattern's first and last unit (with ignore case, each that folds to
    // it), for the forward scan that tests eight positions at a time; a count of 0 when there are
    // more than fit, and the skip tables search alone.
    static constexpr int EndUnitsMax = 4;
    char16_t FFirstUnits[EndUnitsMax] = {}, FLastUnits[EndUnitsMax] = {};
    int FFirstUnitCount = 0, FLastUnitCount = 0;
    int FindForwardByEnds(const char16_t* text, int textLength, int startPos, int end) const noexcept;
    mutable std::vector<char32_t> FFoldedPattern; // without the terminating 0
    mutable int FFoldedLength = 0;
    mutable int FAllowedErrors = 0;
    mutable bool FFoldedStale = true;
    mutable int FFoldedBuilds = 0;
    TFuzzyOptions FFuzzyOptions;
    bool FIgnoreCombining = false, FIgnoreWidth = false, FIgnoreKanaType = false, FIgnoreKanaSize = false,
         FIgnoreVS = false, FIgnoreEmoji = false, FIgnoreSpace = false, FIgnoreCRLF = false;
    std::unique_ptr<FoldTable> FFold; // per-unit folding for the current options, built at the next FindFuzzy
    bool FFoldDirty = true;
    std::atomic<bool> FAborted{false};
    uint32_t FLastTick = 0;
};

// The program's shared instance (main thread only); InitSearch makes it once.
void InitSearch();
TSearch* SharedSearch() noexcept;
