// Find and replace in one document: the pattern preparation, the search highlight, the two search steps
// (from the selection, from the text's edge), find, replace, find all, replace all and the statements a
// recording window appends. The document form owns one TDocumentSearch and reaches its panes and its
// window through TSearchHost; the panes are the editor controls seen through TFindPane. Portable: the
// tests drive it over the text store alone, the program over the editor control.
#pragma once

#include "app/settings/ProgramSettings.h"
#include "base/String.h"
#include "engine/language/CustomOnigRegEx.h"
#include "engine/language/FuzzyOptions.h"
#include "engine/text/ReplaceHits.h"
#include "engine/text/TextPosition.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCustomOnigRegEx;
class THunSpell;
class TMigemo;
class TNotePadStrings;
struct TMainState;

// The search highlight of a pane, set as one.
struct TSearchHighlight {
    bool MatchCase = false;
    bool RegEx = false;
    bool WholeWord = false;
    bool Fuzzy = false;
    TFuzzyOptions FuzzyOptions;
    // Not owned: the search text it is made from, handed on at once (a selection searched for can
    // be a whole large document, which the panes' highlight took two more copies of).
    StringView Text;
};

// One editor pane as the searches use it (the editor control's members of these names).
class TFindPane {
public:
    virtual ~TFindPane() = default;
    // The text store: text, anchor and caret, box mode, the multi-selection list and updates.
    virtual TNotePadStrings& Strings() = 0;
    virtual bool ReadOnly() = 0;
    // The pane's highlight switches in the order match case, regular expression, whole word, fuzzy,
    // fuzzy options, then the text (which takes them into effect).
    virtual void SetSearchHighlight(const TSearchHighlight& highlight) = 0;
    virtual void SetSelStart(int32_t start) = 0;
    virtual void SetSelLength(int32_t length) = 0;
    virtual void ScrollCaret(uint8_t flags) = 0;
    virtual void ClearSelections() = 0;
    virtual void SetMultiSelect(bool value) = 0;
    virtual void SetBoxSelection(bool value) = 0;
    // Replaces the selection (one undo step).
    virtual void SetSelText(const String& text) = 0;
    // Replaces a range as one undo step and re-maps change marks and bookmarks with the line data. The
    // text is handed over: a replace-all's new text may be as large as the document.
    virtual void ReplaceAllText(String text, int32_t start, int32_t length, const std::vector<int32_t>& lines,
                                const std::vector<TPoint>& shifts, uint8_t lineCountChanged) = 0;
    // The same for a literal replacement of hits that leaves the line count as it is.
    virtual void ReplaceAllHits(TReplaceHits hits, const std::vector<int32_t>& lines, uint8_t kind) = 0;
    virtual int32_t ScrollX() = 0;
    virtual void SetScrollX(int32_t pixels) = 0;
    virtual int32_t TopRow() = 0;
    virtual void SetScrollY(int32_t row) = 0;
    virtual void Repaint() = 0;
    // The spell-check option set (a bit per group of token classes the spelling covers) and the token
    // class the pane's mode gives column column of display line line (parsed afresh).
    virtual uint8_t SpellOptions() = 0;
    virtual uint16_t TokenClassAt(int32_t line, int32_t column) = 0;
};

// What the searches read and call of the document form and its window.
class TSearchHost {
public:
    virtual ~TSearchHost() = default;
    // The primary pane (every search runs on it), the active pane (it scrolls to the result) and the
    // second pane of a split (null without one).
    virtual TFindPane* NotePad() = 0;
    virtual TFindPane* ActiveNotePad() = 0;
    virtual TFindPane* SubNotePad() = 0;
    // The program-wide search values: the find options (Settings.Search), FindDirection,
    // FindReplaceSelOnly, MigemoAvailable and MigemoFailed.
    virtual TMainState& SearchState() = 0;
    // The document's progress of searches: begin, a report, the end; Cancel's flag; the running count.
    virtual void BeginSearchProgress(bool replace, bool counting) = 0;
    virtual void UpdateSearchProgress(int32_t position, int32_t total) = 0;
    virtual void EndSearchProgress() = 0;
    virtual bool SearchCancelled() = 0;
    virtual void SetSearchCount(int32_t count) = 0;
    // The window: no redrawing between BeginUpdate and EndUpdate; the form's busy flag (it then ignores
    // its editor's events); the message line (first status panel); macros run and recorded.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual void SetStatusMessage(const String& text) = 0;
    virtual bool ScriptRunning() = 0;
    virtual bool Recording() = 0;
    virtual void RecordMacroLine(const String& line) = 0;
    // A warning box with the caption Vesk.
    virtual void ShowWarning(const String& text) = 0;
    // The program's spell checker; null when there is none.
    virtual THunSpell* SpellChecker() = 0;
};

// The search state the documents share beside the program-wide values (main thread only).
struct TFindState {
    TFindState();
    ~TFindState();
    TFindState(TFindState&&) noexcept;
    TFindState& operator=(TFindState&&) noexcept;

    String FindHighlightText;
    String ReplacementText;
    bool FindAllowEmptyAtStart = false;
    std::unique_ptr<TCustomOnigRegEx> SharedRegEx; // made on first use when the main form made none
    std::unique_ptr<TMigemo> SharedMigemo;         // made by the first romaji search
};
TFindState& FindState();
// Frees the shared engines (the main form, at its end).
void FreeSearchEngines();
TCustomOnigRegEx& SharedRegEx();
// The shared plain and fuzzy search engine, made on first use.
class TSearch;
TSearch& SearchEngine();

// The options one search runs with when its caller brings them (a macro's or a plug-in's search): the
// find options, the direction (1 forward, 0 backward) and whether find all and replace all keep to the
// selection. Such a search neither reads nor changes the program-wide values.
struct TSearchCall {
    TSearchSettings Search;
    uint8_t Direction = 1;
    bool SelOnly = false;

    // The program-wide values as they stand.
    static TSearchCall Take(const TMainState& state);
    // The values a search call may set (texts, direction, switches) written back as the program-wide ones.
    void Put(TMainState& state) const;
};

// Which operation a recorded statement repeats.
enum class TFindStatementKind : uint8_t { Find, FindAll, Replace, ReplaceAll };
// The statement of a finished operation, as a recording window appends it.
String FindStatement(TFindStatementKind kind, const TMainState& state);
String FindStatement(TFindStatementKind kind, const TSearchCall& call, bool migemoAvailable);

class TDocumentSearch {
public:
    explicit TDocumentSearch(TSearchHost& host);
    TDocumentSearch(const TDocumentSearch&) = delete;
    TDocumentSearch& operator=(const TDocumentSearch&) = delete;

    // One step in FindDirection; true when a match is selected.
    bool Find(bool keepSelections, bool record);
    // The find text becomes the highlight of both panes; false when it is empty.
    bool SetFindHighlight();
    void ClearFindHighlight();
    // Replaces the first match at or after the selection and selects the next one.
    bool Replace();
    // The search steps: from the selection (limit: where a match must end; relative: the subject of a
    // regular expression starts at the start offset) and from the text's edge.
    bool FindNextFrom(TFindPane* pad, int32_t limit, bool relative);
    bool FindFromEdge(TFindPane* pad, int32_t limit);
    // FindNextFrom as the first search of a find all or replace all, under a progress of its own as
    // the run's loop that follows it has.
    bool FindFirstOfRun(TFindPane* pad, int32_t limit, bool relative, bool replace);

    // Find and replace in files: the pattern prepared as a search prepares it and the highlight set on
    // both panes. Returns the workers' pattern (the romaji expansion while romaji search is in effect,
    // else the find text); regEx: they search it as a regular expression.
    String PrepareFilesPattern(bool& regEx);
    // The highlight set of the find options: what a search shows on a pane.
    TSearchHighlight HighlightSet();

    // The marker search (DocumentSearch.Markers.cpp) with the marker values of the search state: the next
    // or previous occurrence, always overlapping (a forward search looks again from one after the
    // selection's start); true when one is selected. Its two steps.
    bool FindMarkerText();
    bool FindMarkerNextFrom(TFindPane* pad, int32_t limit);
    bool FindMarkerFromEdge(TFindPane* pad, int32_t limit);
    // Every occurrence of the marker text selected as a cursor; their number. Its collecting loop from
    // the selected occurrence on (the number after the first).
    int32_t FindAllMarkerText();
    int32_t SelectMarkerMatches(TFindPane* pad);

    // The next (SpellSearchForward) or previous misspelt word whose token class the pane's spell-check
    // options admit (DocumentSearch.Spelling.cpp); true when one is selected. Its search step.
    bool FindMisspelling();
    bool FindMisspellingFrom(TFindPane* pad, int32_t limit);

    // Every match selected as a cursor; the number of matches.
    int32_t FindAll();
    // Every match replaced as one undo step; the number of replacements.
    int32_t ReplaceAll();

    // Find, replace, find all and replace all with the options the call brings instead of the
    // program-wide ones; a run may change the call's direction and wrap-around while it lasts.
    bool Find(TSearchCall& call, bool keepSelections, bool record);
    bool Replace(TSearchCall& call);
    int32_t FindAll(TSearchCall& call);
    int32_t ReplaceAll(TSearchCall& call);
    // From the selected match on, every match ending at most tail units before the text's end added to
    // matches as (end, -length); the number of matches after the first. A regular expression searches
    // the subject from subjectStart to that end, the one the first search saw (a selection-only run's
    // subject is its selection), so a match reaching past the end is cut there, not dropped.
    int32_t CollectMatches(TFindPane& pad, int32_t tail, std::vector<TPoint>& matches, int32_t subjectStart = 0);
    // The three replace-all strategies: from the selected match (its replacement in ReplacementText)
    // on; each returns the number of replacements after the first.
    int32_t ReplaceAllInCopy(TFindPane& pad, int32_t tail, const String& templ);
    int32_t ReplaceAllFromOriginal(TFindPane& pad, int32_t tail, const String& templ);
    int32_t ReplaceAllByLine(TFindPane& pad, int32_t tail, const String& templ);

private:
    TMainState& State();
    // The options in effect: the call's while one runs, else the program-wide ones.
    TSearchSettings& Options();
    uint8_t& Direction();
    bool SelOnly();
    // Runs operation with call's options in effect.
    template <class TOperation> auto WithCall(TSearchCall& call, TOperation operation);
    // Romaji search is in effect: the library is there, asked for, and has not failed.
    bool MigemoSearch();
    bool RegExMode();
    void PreparePattern();
    // PreparePattern, then the replacement: the template of a regular expression (returned), else
    // ReplacementText.
    String PrepareReplace();
    // The common start of the strategies: the progress, ReplacementText, the selected first match.
    void BeginStrategy(TFindPane& pad, int32_t& start, int32_t& length);
    void ApplyHighlightSet();
    void ApplyMarkerHighlightSet();
    bool MarkerPlainFind(const char16_t* text, int32_t length, int32_t start, int32_t bound, bool forward,
                         int32_t& matchStart, int32_t& matchLength);
    void SelectMatch(TFindPane& pad, int32_t start, int32_t length);
    // The search from the document's edge up to limit that find and marker find share: with the shared
    // regular expression when regex, else with plain (a PlainFind or MarkerPlainFind of this object).
    using TPlainFinder = bool (TDocumentSearch::*)(const char16_t*, int32_t, int32_t, int32_t, bool, int32_t&,
                                                   int32_t&);
    bool SelectFromEdge(TFindPane& pad, int32_t limit, bool forward, bool regex, TPlainFinder plain);
    // The plain search of the shared engine with the find options: 0-based start, true when found.
    bool PlainFind(const char16_t* text, int32_t length, int32_t start, int32_t bound, bool forward,
                   int32_t& matchStart, int32_t& matchLength);
    // The forward search of the replace-all loops over a text from a 0-based position; the match must
    // end at or before bound.
    bool FindForward(const char16_t* text, int32_t length, int32_t from, int32_t bound, int32_t& matchStart,
                     int32_t& matchLength);
    void Finish(bool record, TFindStatementKind kind, const String& message);
    String NotFoundMessage(bool around, bool forward);
    int32_t RunStrategy(TFindPane& pad, int32_t tail, const String& templ);
    void RestoreSelection(TFindPane& pad, int32_t anchor, int32_t length, bool box);
    void Report(uint32_t& tick, int32_t count, int32_t position, int32_t total);
    // An operation begins: no regular-expression search of it has stopped yet, and its first progress
    // report is due after the usual interval.
    void BeginOperation();
    // A search of the shared regular expression (or the marker's) with this object's options and
    // progress; notes a search that stopped.
    bool SearchRegEx(TCustomOnigRegEx& regex, int start, int textEnd, int rangeEnd, bool forward,
                     bool allowEmptyAtStart);
    // The message of an operation whose regular-expression search stopped (empty when none did): cut
    // short by its step limit (also shown in a warning box outside macros) or cancelled by the user.
    String ReportStopped();

    TSearchHost& FHost;
    TSearchCall* FCall = nullptr; // not owned; the running call's options
    // The options of the regular-expression searches: a selection-only run's NotBOL and NotEOL while it
    // lasts, and the progress that shows the progress window and hears its Cancel (and Esc).
    TRegExSearchOptions FRegExOptions;
    std::function<bool(int, int)> FRegExProgress;
    uint32_t FRegExTick = 0;
    bool FRegExStopped = false;
    bool FRegExCancelled = false;
    // Report's count of calls and the position at which it last read the clock.
    uint32_t FReportCalls = 0;
    int32_t FReportPosition = 0;
    friend class TSelectionOnlyOptions;
};
