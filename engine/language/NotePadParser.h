// TNotePadParser: gives every character of a display line its token class, keeps the per-line state
// that the next line continues from, and lays keywords and marker words over the classes.
#pragma once

#include <atomic>

#include "TokenClass.h"
#include "base/String.h"

#include <cstdint>

class TNotePadMode;
class TNotePadStrings;
class TWordDictionary;
class TWordList;
struct TLine;

// How regular-expression highlight words see the text: 0 the plain-word window, 1 the display line
// with its wrapped neighbours, 2 the whole logical line (with per-line match caches). "RegExMode" of
// the section "Display".
extern uint8_t RegExMode;
// Set by MatchKeywords to the keyword class of a hit whose word has RightAll, else 0; the painter
// fills the display line's background with that class's colour.
extern uint16_t LineBackgroundClass;
// UpdateStates shares a range of at least twice this many display lines among threads (one for each
// this many lines, at most eight), each parsing a part of the text with a parser of its own.
extern int32_t ParseRowsPerThread;
// The display lines UpdateStates has parsed in this process, all threads; tests count parses by it.
extern std::atomic<int64_t> StateLinesParsed;
// The step limit of each search of a regular-expression keyword on a line (RegExEngine.h): 250,000
// steps, about 10 ms of Onigmo's backtracking; 0 for none, as benchmarks compare.
extern unsigned long KeywordRegExStepLimit;
// The regular-expression keywords and markers whose search of a line stopped at the step limit
// (MarkerRegExStepLimit), this process; tests read it.
extern std::atomic<int64_t> KeywordSearchesStopped;

// Short-lived: made by TNotePadMode::CreateParser for one painting pass, state update or query.
// Main thread only: it fills the program-wide work arrays (TokenBuffer, MarkBuffer). The helpers of a
// large state update only read the store and write their own lines' states.
class TNotePadParser {
public:
    TNotePadParser(const TNotePadMode& mode, TNotePadStrings& strings, TWordDictionary& markers);
    TNotePadParser(const TNotePadParser&) = delete;
    TNotePadParser& operator=(const TNotePadParser&) = delete;

    // Classes the line's characters into TokenBuffer, clears their MarkBuffer entries and stores the
    // line's three parser words. Relies on line index - 1's words being current. With classesTo (units
    // from the line's start), a line whose words are known already (before the store's StatesFrom)
    // may be classed only that far: a row of a long line shows a screen's width of its thousands of
    // units. The classes before classesTo, and what the keyword passes then write there, are those of
    // the whole line; the units after it are class 0. The whole line is classed where the rest could
    // still change something before it: a keyword coloured to the row's end (RightAll) may start there,
    // or a file reference is still to be tried on the line.
    void ParseLine(int32_t index, int32_t classesTo = INT32_MAX);
    // ParseLine without bringing the lines above up to date: the line is classed from the words line
    // index - 1 holds now, known or not. For a paint of rows whose states are unknown for millions of
    // units above them (the end of one long line); their states are parsed again later like any
    // unknown row's.
    void ParseLineFromHeldStates(int32_t index, int32_t classesTo = INT32_MAX);
    // Re-parses lines fromLine..toLine for their words only, then the following lines until one's words
    // come out unchanged or the document ends; returns the last line parsed. With settleUnits, the
    // following lines stop once they passed that many units without settling (a comment opened above
    // a long text): the store's StatesFrom then comes back to the line after the last one parsed, so
    // that the rest is parsed where it is shown and while the program idles.
    int32_t UpdateStates(int32_t fromLine, int32_t toLine, int32_t settleUnits = INT32_MAX);
    // Widens first..last, the rows an edit changed, to the rows of their logical lines whose parse
    // reads into them: a parse looks a little past a row's end (a delimiter, a link or a colour), and a
    // file reference is looked for up to FileReferenceReach units from the logical line's start. An
    // update of the rows' states from first on (UpdateStates) then stops where they settle, instead of
    // going through every row of a long wrapped line.
    void RowsAnEditReaches(int32_t& first, int32_t& last) const noexcept;
    // Parses the lines from the store's StatesFrom up to index - 1 for their words (threads share a
    // long stretch), so that the store's StatesFrom is at least index. ParseLine, UpdateStates and
    // GetStateAt call it first; the view calls it to parse ahead while the program idles.
    void ParseStatesBefore(int32_t index);
    // The class of the token covering column col of line index, and the active-config number there
    // (1 own, 2 HTML, 3 CSS, 4 JavaScript, 5 VBScript). Stores nothing.
    TTokenClass GetStateAt(int32_t col, int32_t index, uint8_t& config);
    // Keyword classes over the line's TokenBuffer entries; sets LineBackgroundClass.
    void MatchKeywords(int32_t index);
    // Marker groups into the line's MarkBuffer entries.
    void MatchMarkers(int32_t index);

private:
    // ParseLine's work once the lines above are as they will be.
    void ClassLine(int32_t index, int32_t classesTo);
    // Parsing (NotePadParser.cpp).
    void LoadActiveBlock();
    void LoadConfig(int config);
    // previous: the states the line continues from (nullptr: the text's first line).
    void StartLine(int32_t index, TLine* line, const TLine* previous);
    // Parses the line for its three words only.
    void ParseStates(int32_t index, TLine* line, const TLine* previous);
    // Notes in the row's words whether a file reference was tried on its logical line so far.
    void KeepFileRefTried(TLine& line) const noexcept;
    // Whether a plain keyword of the mode colours the background to the row's end (RightAll): a hit
    // anywhere in the row then colours what is painted.
    bool HasRowWideWords();
    // UpdateStates over first..last shared among threads, when the range is large enough; returns the
    // last line it parsed (first - 1: none), the end of a logical line.
    int32_t UpdateStatesInParallel(int32_t first, int32_t last);
    void ParseTokens(bool writeArrays);
    TTokenClass DecideToken();
    void ScanToken(TTokenClass cls, bool resumed);
    bool DelimiterAt(const String& d) noexcept;
    bool SpelledBefore(int32_t p, const char16_t* d, int32_t length, bool asciiUpper) const noexcept;
    void ScanUntilSpelled(const char16_t* d, int32_t length, bool asciiUpper, TTokenClass cutState,
                          TTokenClass doneAtLineEnd);
    template <typename InRun>
    void ScanRun(TTokenClass cls, InRun inRun);
    void ScanLineComment();
    void ScanCommentBody(const String& end, TTokenClass cls, TTokenClass splitState, bool resumed);
    void ScanString(char16_t quote, TTokenClass cls, TTokenClass escapedState, bool escaped);
    void ScanLinkBody(bool resumed);
    void ScanFileReference();
    void ScanColor(TTokenClass cls, bool resumed);
    void ScanScriptTagEnd();
    bool QuoteOpensAt(bool enabled, char16_t quote) noexcept;
    bool ClosingTagAt(int32_t p, const char16_t* name, int32_t nameLength) const noexcept;
    void SetBlock(uint16_t block) noexcept;
    void SetEndClass(TTokenClass cls) noexcept;
    int32_t LogicalLineOffset() const noexcept;
    // Points FText at the text from near offset on (see TNotePadStrings::TextBase).
    void ReadTextFrom(int32_t offset) noexcept;
    // Character i of the text, also before where FText serves.
    char16_t At(int32_t i) const noexcept { return i >= FTextFrom ? FText[i] : AtBefore(i); }
    char16_t AtBefore(int32_t i) const noexcept;

    // Keywords and markers (NotePadParser.Keywords.cpp).
    struct Window;
    void MatchWords(int32_t index, bool markers);
    const TWordDictionary& PlainDictionaryAt(int32_t linePos, const TLine& line) const;
    bool WriteHit(int32_t linePos, int32_t length, int32_t lineLength, TTokenClass keyClass, uint16_t markerFlags,
                  uint16_t restriction, bool markers, bool rightAll);
    bool WriteRegExMatches(const TWordList& words, uint16_t restriction, bool markers, int32_t lineOffset,
                           int32_t lineLength, int32_t windowStart, int32_t textEnd, int32_t rangeEnd,
                           void* cacheList);

    const TNotePadMode& FMode;
    TNotePadStrings& FStrings;
    TWordDictionary& FMarkers;
    // Indexed by buffer offset, from FTextFrom on; reads further back go through At.
    const char16_t* FText = nullptr;
    int32_t FTextFrom = 0;
    int32_t FTextLength = 0;

    // The active delimiters, loaded when the block calls for another TConfig.
    const String* FCommentBegin1 = nullptr;
    const String* FCommentEnd1 = nullptr;
    const String* FLineComment1 = nullptr;
    const String* FCommentBegin2 = nullptr;
    const String* FCommentEnd2 = nullptr;
    const String* FLineComment2 = nullptr;
    char16_t FDelimiterFirst[4] = {}; // first characters of the four openers above (0: none)
    bool FQuoteSingle = false, FQuoteDouble = false, FQuoteContinue = false;
    char16_t FEscapeChar = 0; // 0: the block has no escape
    bool FHasEscape = false;
    char16_t FTagBegin = 0, FTagEnd = 0; // first characters; 0 with FHasTag* false: none
    bool FHasTagBegin = false, FHasTagEnd = false;
    int FActiveConfig = 0;

    uint16_t FBlock = 0;
    TLine* FLine = nullptr;
    int32_t FLineIndex = 0;
    int32_t FPosition = 0;
    int32_t FLineStop = 0;
    int32_t FLogicalLineStart = 0;
    TTokenClass FTokenClass = 0;
    TTokenClass FLastClass = 0;
    char16_t FLinkPrefixChar = 0;
    bool FFileRefTried = false;
    TTokenClass FStartState = 0;
    // GetStateAt: stop once a token covers this offset (-1: parse the whole line).
    int32_t FStopAt = -1;
    // ParseLine: no token starts at or after this offset (INT32_MAX: parse the whole line).
    int32_t FClassesEnd = INT32_MAX;
    int8_t FRowWideWords = -1; // whether the mode has RightAll plain words (-1: not looked at yet)
    int32_t FLastParsed = -1; // the line this parser parsed last (-1: none)
    String FUpper; // upper-cased copy of the plain-word window, kept to save allocations
};
