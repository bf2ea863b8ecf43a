// Find and replace one match at a time: pattern, highlight, the two search steps, find, replace and the
// recorded statements.
#include "app/document/DocumentSearch.h"

#include "app/document/ProgressTexts.h"
#include "app/document/SearchTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/common/TextHelpers.h"
#include "base/Format.h"
#include "base/ScopeExit.h"
#include "engine/language/Migemo.h"
#include "engine/language/FuzzyOptions.h"
#include "engine/language/OnigRegEx.h"
#include "engine/language/RegExEngine.h"
#include "engine/language/Search.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/StoreScopes.h"

#include <algorithm>

// Finds and replaces one match at a time in the document's pane and holds the engines that other
// searches share. An operation prepares the pattern, resets the stop flags and steps on from the
// selection; if that fails and wrapping is on, it tries once more from the edge of the text. The
// match ends up selected, and a closing step sets the status message and records the script
// statement. Options come from the program's settings or from a call that stands in for them while
// it runs. Migemo text is turned into a regular expression and takes that path.
TSearch& SearchEngine()
{
    InitSearch(); // the main form makes it at start; made here for whoever searches first
    return *SharedSearch();
}

TFindState::TFindState() = default;
TFindState::~TFindState()
{
    // The program-wide state ends at process exit, possibly after the libraries' objects the engines
    // call into: what the main form did not free is left to the system.
    static_cast<void>(SharedRegEx.release());
    static_cast<void>(SharedMigemo.release());
}
TFindState::TFindState(TFindState&&) noexcept = default;
TFindState& TFindState::operator=(TFindState&&) noexcept = default;

// Destroys both engines, so the destructor above finds nothing left to release. A later search
// makes them anew, but a reference taken from SharedRegEx() before this call is dead.
void FreeSearchEngines()
{
    FindState().SharedRegEx.reset();
    FindState().SharedMigemo.reset();
}

// Made on first use and shared by the document searches, so whoever sets a passing flag here, such
// as FindAllowEmptyAtStart, has to clear it again.
TFindState& FindState()
{
    static TFindState state;
    return state;
}

// The one engine serves ordinary, Migemo and marker searches and the last Compile wins. An
// operation therefore has to compile its own pattern before it searches.
TCustomOnigRegEx& SharedRegEx()
{
    TFindState& state = FindState();
    if (!state.SharedRegEx)
        state.SharedRegEx = CreateRegEx();
    return *state.SharedRegEx;
}

TSearchCall TSearchCall::Take(const TMainState& state)
{
    return {state.Settings.Search, state.FindDirection, state.FindReplaceSelOnly};
}

// Writes back only the options listed here. FindStrict and FindFuzzyOptions, which the searches
// also read, keep the program's values.
void TSearchCall::Put(TMainState& state) const
{
    TSearchSettings& o = state.Settings.Search;
    o.FindText = Search.FindText;
    o.ReplaceText = Search.ReplaceText;
    o.FindMatchCase = Search.FindMatchCase;
    o.FindWholeWord = Search.FindWholeWord;
    o.FindAround = Search.FindAround;
    o.FindRegEx = Search.FindRegEx;
    o.FindMigemo = Search.FindMigemo;
    o.FindFuzzy = Search.FindFuzzy;
    o.OnigOptionNotBOL = Search.OnigOptionNotBOL;
    o.OnigOptionNotEOL = Search.OnigOptionNotEOL;
    state.FindDirection = Direction;
    state.FindReplaceSelOnly = SelOnly;
}

String FindStatement(TFindStatementKind kind, const TMainState& state)
{
    return FindStatement(kind, TSearchCall::Take(state), state.MigemoAvailable);
}

// Builds the script line that repeats the operation. A forward find of "abc" with matching case
// gives document.selection.Find("abc", veFindNext | veFindReplaceCase); flags that would have no
// effect in the chosen mode are left out.
String FindStatement(TFindStatementKind kind, const TSearchCall& call, bool migemoAvailable)
{
    const TSearchSettings& o = call.Search;
    const bool replace = kind == TFindStatementKind::Replace || kind == TFindStatementKind::ReplaceAll;
    const bool all = kind == TFindStatementKind::FindAll || kind == TFindStatementKind::ReplaceAll;
    const bool migemo = migemoAvailable && o.FindMigemo;
    // Only a single find can point backward; replacing and the operations on all matches are
    // written as veFindNext whatever the direction.
    String flags = kind == TFindStatementKind::Find && call.Direction == 0 ? u"veFindPrevious" : u"veFindNext";
    const auto add = [&](bool condition, const char16_t* flag) {
        if (condition)
            flags += String(u" | ") + flag;
    };
    add(o.FindMatchCase, u"veFindReplaceCase");
    add(o.FindWholeWord && !o.FindRegEx, u"veFindReplaceOnlyWord");
    add(o.FindAround, u"veFindAround");
    add(o.FindRegEx, u"veFindReplaceRegExp");
    add(migemo, u"veFindMigemo");
    // Fuzzy is the last choice: a regular expression or Migemo takes its place, as RegExMode does
    // when the search itself picks its path.
    add(o.FindFuzzy && !o.FindRegEx && !migemo, u"veFindFuzzy");
    add(all && call.SelOnly, u"veFindReplaceSelOnly");
    add(kind == TFindStatementKind::ReplaceAll && o.OnigOptionNotBOL, u"veFindNotBOL");
    add(kind == TFindStatementKind::ReplaceAll && o.OnigOptionNotEOL, u"veFindNotEOL");
    add(kind == TFindStatementKind::FindAll, u"veFindAll");
    add(kind == TFindStatementKind::ReplaceAll, u"veReplaceAll");
    if (replace)
        return u"document.selection.Replace(\"" + EscapeScriptString(o.FindText) + u"\", \"" +
               EscapeScriptString(o.ReplaceText) + u"\", " + flags + u");";
    return u"document.selection.Find(\"" + EscapeScriptString(o.FindText) + u"\", " + flags + u");";
}

TDocumentSearch::TDocumentSearch(TSearchHost& host) : FHost(host)
{
    // A long regular-expression search asks between its portions: the progress window comes up as for
    // the other long searches, and its Cancel (Esc) stops the search.
    FRegExProgress = [this](int reached, int total) {
        const uint32_t now = GetTickCount32();
        // The window is updated at most twice a second, while cancelling is checked on every call.
        // The unsigned difference survives the wrap of the tick counter: from 0xFFFFFF00 to
        // 0x00000100 it is 512, so an update is due.
        if (now - FRegExTick >= 500) {
            FRegExTick = now;
            FHost.UpdateSearchProgress(reached, total);
        }
        return !FHost.SearchCancelled();
    };
    // The options point at a member of this object, and the callback captures this, so a copied or
    // moved object would still call into the old one.
    FRegExOptions.Progress = &FRegExProgress;
}

// Called once per operation, not per step: the flags must last from the first step to the
// wrap-around and the final message.
void TDocumentSearch::BeginOperation()
{
    FRegExStopped = FRegExCancelled = false;
    FRegExTick = GetTickCount32();
}

// Returns false both for no match and for a search that was broken off; FRegExStopped tells the
// two apart, and FRegExCancelled whether the user asked for the stop. Positions count from 1.
bool TDocumentSearch::SearchRegEx(TCustomOnigRegEx& regex, int start, int textEnd, int rangeEnd, bool forward,
                                  bool allowEmptyAtStart)
{
    if (regex.Search(start, textEnd, rangeEnd, forward, allowEmptyAtStart, FRegExOptions))
        return true;
    if (regex.GetStopped()) {
        FRegExStopped = true;
        FRegExCancelled = FHost.SearchCancelled();
    }
    return false;
}

String TDocumentSearch::ReportStopped()
{
    if (!FRegExStopped)
        return String();
    const String message = Format(FRegExCancelled ? SearchTexts::RegExCancelled : SearchTexts::RegExStopped,
                                  {EscapeScriptString(Options().FindText)});
    // A stop the user did not ask for is told in a box as well (a macro's search just fails).
    if (!FRegExCancelled && !FHost.ScriptRunning())
        FHost.ShowWarning(message);
    return message;
}

TMainState& TDocumentSearch::State() { return FHost.SearchState(); }

// While a call is set, reads and writes go to it and leave the program's settings alone; the same
// holds for Direction() and SelOnly().
TSearchSettings& TDocumentSearch::Options() { return FCall ? FCall->Search : State().Settings.Search; }

uint8_t& TDocumentSearch::Direction() { return FCall ? FCall->Direction : State().FindDirection; }

bool TDocumentSearch::SelOnly() { return FCall ? FCall->SelOnly : State().FindReplaceSelOnly; }

// Puts the outer call back rather than null, so calls may nest, and does so when the operation
// throws as well. The call must outlive the operation, since only its address is kept.
template <class TOperation> auto TDocumentSearch::WithCall(TSearchCall& call, TOperation operation)
{
    TSearchCall* const outer = std::exchange(FCall, &call);
    const ScopeExit restore([&] { FCall = outer; });
    return operation();
}

// The overloads that take a call only put it in place of the settings; the work is done by those
// without one.
bool TDocumentSearch::Find(TSearchCall& call, bool keepSelections, bool record)
{
    return WithCall(call, [&] { return Find(keepSelections, record); });
}

bool TDocumentSearch::Replace(TSearchCall& call)
{
    return WithCall(call, [&] { return Replace(); });
}

int32_t TDocumentSearch::FindAll(TSearchCall& call)
{
    return WithCall(call, [&] { return FindAll(); });
}

int32_t TDocumentSearch::ReplaceAll(TSearchCall& call)
{
    return WithCall(call, [&] { return ReplaceAll(); });
}

// Turns false as soon as PreparePattern has noted a failure, so code that asks again later in the
// same search already takes the other path.
bool TDocumentSearch::MigemoSearch()
{
    const TMainState& state = State();
    return state.MigemoAvailable && Options().FindMigemo && !state.MigemoFailed;
}

bool TDocumentSearch::RegExMode() { return Options().FindRegEx || MigemoSearch(); }

// Has to run before RegExMode() is relied on, as it may switch Migemo off. With both options on,
// Migemo comes before the regular expression. A plain search compiles nothing here; PlainFind sets
// its pattern itself.
void TDocumentSearch::PreparePattern()
{
    TSearchSettings& o = Options();
    TFindState& state = FindState();
    if (MigemoSearch()) {
        // The dictionaries are loaded by the first Migemo search and kept for the later ones.
        if (!state.SharedMigemo) {
            state.SharedMigemo = std::make_unique<TMigemo>();
            state.SharedMigemo->LoadDictionaries();
        }
        if (state.SharedMigemo->IsEnabled())
            SharedRegEx().Compile(state.SharedMigemo->Query(o.FindText), o.FindMatchCase);
        else
            State().MigemoFailed = true; // from here on plain mode, for the rest of the run
    } else if (o.FindRegEx) {
        SharedRegEx().Compile(o.FindText, o.FindMatchCase);
    }
}

// Returns the text to search files for, with regEx telling how to read it: under Migemo that is
// the expression made from FindText, otherwise FindText itself.
String TDocumentSearch::PrepareFilesPattern(bool& regEx)
{
    PreparePattern();
    ApplyHighlightSet();
    regEx = RegExMode();
    TFindState& state = FindState();
    if (MigemoSearch() && state.SharedMigemo && state.SharedMigemo->IsEnabled())
        return state.SharedMigemo->Query(Options().FindText);
    return Options().FindText;
}

String TDocumentSearch::PrepareReplace()
{
    // The pattern as Find prepares it (romaji included): a replace never runs on whatever expression
    // an earlier search left compiled.
    PreparePattern();
    TSearchSettings& o = Options();
    // A regular expression needs a template, expanded for each match; otherwise the replacement is
    // fixed now and the returned template is empty. The test is on FindRegEx, not RegExMode(), so
    // with Migemo alone the replacement stays literal text.
    if (o.FindRegEx)
        return TOnigRegEx::ConvertReplaceText(o.ReplaceText);
    FindState().ReplacementText = o.ReplaceText;
    return String();
}

TSearchHighlight TDocumentSearch::HighlightSet()
{
    TSearchSettings& o = Options();
    return {o.FindMatchCase, RegExMode(), o.FindWholeWord, o.FindFuzzy, o.FindFuzzyOptions, o.FindText};
}

void TDocumentSearch::ApplyHighlightSet()
{
    FindState().FindHighlightText = Options().FindText;
    const TSearchHighlight highlight = HighlightSet();
    for (TFindPane* pane : {FHost.NotePad(), FHost.SubNotePad()})
        if (pane)
            pane->SetSearchHighlight(highlight);
}

// An empty search text returns false and leaves the present highlight as it is. The progress is
// closed on both ways out, also when applying the highlight throws.
bool TDocumentSearch::SetFindHighlight()
{
    if (Options().FindText.empty())
        return false;
    PreparePattern();
    FHost.BeginSearchProgress(false, false);
    try {
        ApplyHighlightSet();
    } catch (...) {
        FHost.EndSearchProgress();
        throw;
    }
    FHost.EndSearchProgress();
    return true;
}

void TDocumentSearch::ClearFindHighlight()
{
    FindState().FindHighlightText.clear();
    TSearchHighlight none;
    for (TFindPane* pane : {FHost.NotePad(), FHost.SubNotePad()})
        if (pane) {
            // Only the text changes; the switches stay as the last search set them.
            TSearchSettings& o = Options();
            none = {o.FindMatchCase, RegExMode(), o.FindWholeWord, o.FindFuzzy, o.FindFuzzyOptions, StringView()};
            pane->SetSearchHighlight(none);
        }
}

// Sets all switches on every call, because the marker search uses the same engine with its own.
// The result counts from 1, so position 1 becomes matchStart 0, and the out values hold a match
// only after a true return.
bool TDocumentSearch::PlainFind(const char16_t* text, int32_t length, int32_t start, int32_t bound, bool forward,
                                int32_t& matchStart, int32_t& matchLength)
{
    TSearchSettings& o = Options();
    TSearch& search = SearchEngine();
    search.SetMatchCase(o.FindMatchCase);
    search.SetWholeWord(o.FindWholeWord);
    search.SetFuzzyOptions(o.FindFuzzyOptions);
    search.SetPattern(o.FindText);
    int position;
    // A fuzzy match may differ in length from the pattern, so that search reports the length
    // itself.
    if (o.FindFuzzy) {
        position = search.FindFuzzy(text, length, start, bound, forward, matchLength);
    } else {
        position = search.Find(text, length, start, bound, forward);
        matchLength = search.PatternLength();
    }
    matchStart = position - 1;
    return position > 0;
}

// Selects backward, with the anchor at the end and the caret at the start: a match at 10 of length
// 4 gives anchor 14, caret 10. FindNextFrom and SelectFromEdge count on this orientation.
void TDocumentSearch::SelectMatch(TFindPane& pad, int32_t start, int32_t length)
{
    pad.Strings().InUpdate([&] {
        pad.SetSelStart(start + length);
        pad.SetSelLength(-length);
        pad.ScrollCaret(2);
    });
}

// Steps from the selection to the next match in the current direction and selects it; on false the
// selection is untouched. Direction 0 goes backward, anything above it forward. An expression has
// to be compiled beforehand.
bool TDocumentSearch::FindNextFrom(TFindPane* pad, int32_t limit, bool relative)
{
    if (!pad)
        return false;
    ApplyHighlightSet();
    TSearchSettings& o = Options();
    TFindState& state = FindState();
    TNotePadStrings& s = pad->Strings();
    const uint8_t direction = Direction();
    const bool forward = direction > 0;
    const bool similar = o.FindFuzzy && (o.FindFuzzyOptions.Flags & FuzzyFlag::MatchSimilar) != 0;
    const int32_t a = s.GetAnchorOffset(), l = s.GetCaretOffset() - a;
    // After SelectMatch l is negative, so a is the end of the match and a + l its start. Going
    // forward, FindStrict starts from the beginning and the other mode from the end: in "aaa" with
    // "aa" selected at 0, strict starts at 0 and moves on to 1 below, finding the overlapping
    // match, while the other starts at 2 and finds none.
    int32_t start;
    if (l < 0)
        start = forward && (!o.FindStrict || similar) ? a : a + l;
    else
        start = o.FindStrict ? a : a + l;
    // Without this step a strict search would find the selected match again. Direction 2 leaves it
    // out, so there a match at the start of the selection can be found once more.
    if (forward && l != 0 && direction < 2 && o.FindStrict && !similar)
        ++start;
    const int32_t length = s.GetTextLength();
    const char16_t* text = s.TextPtr(0);
    int32_t matchStart = 0, matchLength = 0;
    if (RegExMode()) {
        TCustomOnigRegEx& regex = SharedRegEx();
        if (!regex.GetCompiled())
            return false;
        if (forward) {
            s.SkipCombiningForward(text, start, false);
            // The subject begins at start here, so the expression sees nothing before it, and
            // positions count from there: start 100 and match position 5 give offset 104.
            // Otherwise the whole text is the subject and look-behind reaches the text before
            // start.
            if (relative) {
                regex.SetSubject(text + start);
                if (!SearchRegEx(regex, 1, limit - start, limit - start, true, state.FindAllowEmptyAtStart))
                    return false;
                matchStart = start + regex.GetMatchPos() - 1;
            } else {
                regex.SetSubject(text);
                if (!SearchRegEx(regex, start + 1, length, limit, true, state.FindAllowEmptyAtStart))
                    return false;
                matchStart = regex.GetMatchPos() - 1;
            }
        } else {
            regex.SetSubject(text);
            // Counted from 1, start is the unit before the selection: 20 stands for offset 19. The
            // match may still run into the selection, as the text end is the full length.
            if (!SearchRegEx(regex, start, length, 0, false, false))
                return false;
            matchStart = regex.GetMatchPos() - 1;
        }
        matchLength = regex.GetMatchLength();
    } else {
        // Backward the bound is the first unit, counted from 1, or 0 when the limit is 0.
        const int32_t bound = forward ? std::min(length, limit) : std::min(1, limit);
        if (!PlainFind(text, length, start, bound, forward, matchStart, matchLength))
            return false;
    }
    if (matchStart + matchLength > limit)
        return false;
    SelectMatch(*pad, matchStart, matchLength);
    return true;
}

bool TDocumentSearch::FindFromEdge(TFindPane* pad, int32_t limit)
{
    if (!pad)
        return false;
    ApplyHighlightSet();
    return SelectFromEdge(*pad, limit, Direction() > 0, RegExMode(), &TDocumentSearch::PlainFind);
}

// The wrap-around step for both the ordinary and the marker search, which differ only in the plain
// finder they pass. It ignores where the selection stands and starts at the beginning of the text
// going forward, at the limit going backward.
bool TDocumentSearch::SelectFromEdge(TFindPane& pad, int32_t limit, bool forward, bool regex, TPlainFinder plain)
{
    TNotePadStrings& s = pad.Strings();
    const int32_t length = s.GetTextLength();
    const char16_t* text = s.TextPtr(0);
    int32_t matchStart = 0, matchLength = 0;
    // Recognises the match that is already selected, in the orientation SelectMatch leaves.
    // Meeting it again, the expression search returns false, while the plain search returns true
    // without selecting anew.
    const auto isSelection = [&] {
        return s.GetAnchorOffset() == matchStart + matchLength && s.GetCaretOffset() == matchStart;
    };
    if (regex) {
        TCustomOnigRegEx& regexEngine = SharedRegEx();
        if (!regexEngine.GetCompiled())
            return false;
        regexEngine.SetSubject(text);
        // Forward an empty match at offset 0 is accepted. Backward the search starts one past the
        // last unit, at 11 for a limit of 10, so the very end of the text is a possible place too.
        const bool found = forward ? SearchRegEx(regexEngine, 1, length, limit, true, true)
                                   : SearchRegEx(regexEngine, limit + 1, length, 0, false, false);
        if (!found)
            return false;
        matchStart = regexEngine.GetMatchPos() - 1;
        matchLength = regexEngine.GetMatchLength();
        if (matchStart + matchLength > limit || isSelection())
            return false;
    } else {
        const bool found = forward ? (this->*plain)(text, length, 0, limit, true, matchStart, matchLength)
                                   : (this->*plain)(text, length, limit, 1, false, matchStart, matchLength);
        if (!found)
            return false;
        if (isSelection())
            return true;
    }
    SelectMatch(pad, matchStart, matchLength);
    return true;
}

String TDocumentSearch::NotFoundMessage(bool around, bool forward)
{
    const char16_t* format = around    ? SearchTexts::NotFoundAnywhere
                             : forward ? SearchTexts::NotFoundBelow
                                       : SearchTexts::NotFoundAbove;
    return Format(format, {EscapeScriptString(Options().FindText)});
}

// The message is set even when empty, which replaces the text of an earlier search. The recorded
// statement is made from the options in force, so those of a call if one is set.
void TDocumentSearch::Finish(bool record, TFindStatementKind kind, const String& message)
{
    if (!FHost.ScriptRunning())
        if (TFindPane* pane = FHost.NotePad())
            pane->Repaint();
    FHost.SetStatusMessage(message);
    if (record && FHost.Recording())
        FHost.RecordMacroLine(FindStatement(kind, TSearchCall{Options(), Direction(), SelOnly()}, State().MigemoAvailable));
}

bool TDocumentSearch::Find(bool keepSelections, bool record)
{
    TSearchSettings& o = Options();
    if (o.FindText.empty())
        return false;
    const bool forward = Direction() != 0;
    PreparePattern();
    BeginOperation();
    FHost.BeginSearchProgress(false, false);
    String message;
    bool result = false;
    const auto found = [&] {
        if (TFindPane* active = FHost.ActiveNotePad()) {
            if (!keepSelections)
                active->ClearSelections();
            active->ScrollCaret(2);
        }
    };
    {
        // The message is emptied and the progress closed also when the search raised.
        const ScopeExit close([&] {
            if (SearchEngine().Aborted())
                message.clear();
            FHost.EndSearchProgress();
        });
        TFindPane* pad = FHost.NotePad();
        const int32_t length = pad ? pad->Strings().GetTextLength() : 0;
        // A search that was broken off says nothing about the rest of the text, so the wrap-around
        // below is tried only when FRegExStopped is off.
        if (FindNextFrom(pad, length, false)) {
            found();
            result = true;
        } else if (o.FindAround && !FRegExStopped && FindFromEdge(pad, length)) {
            found();
            message = forward ? SearchTexts::SearchedToEnd : SearchTexts::SearchedToStart;
            result = true;
        } else {
            message = NotFoundMessage(o.FindAround, forward);
        }
    }
    // Comes after the block, since the closing step there may empty the message, and replaces the
    // not-found text, which would be untrue for a search that did not finish.
    if (FRegExStopped)
        message = ReportStopped();
    Finish(record, TFindStatementKind::Find, message);
    return result;
}

// Replaces the first match at or after the start of the selection, then selects the one after it,
// so repeated calls walk through the text. The search always runs forward here, whatever direction
// is set.
bool TDocumentSearch::Replace()
{
    TFindPane* pad = FHost.NotePad();
    if (!pad || pad->ReadOnly())
        return false;
    TSearchSettings& o = Options();
    TFindState& state = FindState();
    const uint8_t savedDirection = Direction();
    Direction() = 1;
    const ScopeExit restoreDirection([&] { Direction() = savedDirection; });
    const String templ = PrepareReplace();
    TNotePadStrings& s = pad->Strings();
    // Collapsing the selection to its lower end lets the search find a selected match again: with
    // 10 to 14 selected it starts at 10 and replaces that match, not the next.
    const int32_t lower = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
    pad->SetSelStart(lower);
    pad->SetSelLength(0);
    state.FindAllowEmptyAtStart = o.FindRegEx;
    BeginOperation();
    FHost.BeginSearchProgress(true, false);
    String message;
    bool result = false;
    {
        const ScopeExit close([&] {
            FindState().FindAllowEmptyAtStart = false;
            if (SearchEngine().Aborted())
                message.clear();
            FHost.EndSearchProgress();
        });
        if (FindNextFrom(pad, s.GetTextLength(), false)) {
            if (TFindPane* active = FHost.ActiveNotePad()) {
                active->ClearSelections();
                active->ScrollCaret(2);
            }
            // Off before the second search, so that an empty match where that search starts is not
            // taken at once.
            state.FindAllowEmptyAtStart = false;
            // Expand works on the engine's last match, so it has to come before the search for the
            // next one.
            if (o.FindRegEx)
                state.ReplacementText = SharedRegEx().Expand(templ);
            pad->SetSelText(state.ReplacementText);
            // The text length is asked for again, as the replacement may have changed it.
            if (FindNextFrom(pad, s.GetTextLength(), false))
                message.clear();
            else if (o.FindAround && !FRegExStopped && FindFromEdge(pad, s.GetTextLength()))
                message = SearchTexts::SearchedToEnd;
            else
                message = NotFoundMessage(o.FindAround, true);
            // Tells that a replacement was made, whether or not another match follows.
            result = true;
        } else if (o.FindAround && !FRegExStopped && FindFromEdge(pad, s.GetTextLength())) {
            // After wrapping, the match is only selected and the result stays false; the next call
            // replaces it.
            message = SearchTexts::SearchedToEnd;
        } else {
            message = NotFoundMessage(o.FindAround, true);
        }
    }
    if (FRegExStopped)
        message = ReportStopped();
    Finish(true, TFindStatementKind::Replace, message);
    return result;
}
