// The marker search: the text of one highlight marker searched next or previous with its own flags,
// always finding overlapping occurrences, with the wrap-around of the marker bar; and all of them at once.
#include "app/document/DocumentSearch.h"

#include "app/common/TextHelpers.h"
#include "app/document/ProgressTexts.h"
#include "app/document/SearchTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "base/Format.h"
#include "base/ScopeExit.h"
#include "engine/language/CustomOnigRegEx.h"
#include "engine/language/Search.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/StoreScopes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Searches the document for the text of a highlight marker, one match at a time or all at once,
// with the marker's own switches from the main state. A single search steps on from the selection
// and, when wrapping is on, tries again from the edge of the text. The search for all takes its
// first match from offset 0 and gathers the rest into multiple selections. Both compile an
// expression into the shared engine and reset the stop flags before stepping, since the steps rely
// on that.
void TDocumentSearch::ApplyMarkerHighlightSet()
{
    TMainState& st = State();
    FindState().FindHighlightText = st.MarkerFindText;
    // The fuzzy options stay as they are; fuzzy itself is off.
    const TSearchHighlight highlight{st.MarkerFindMatchCase, st.MarkerFindRegEx, st.MarkerFindWholeWord, false,
                                     Options().FindFuzzyOptions, st.MarkerFindText};
    for (TFindPane* pane : {FHost.NotePad(), FHost.SubNotePad()})
        if (pane)
            pane->SetSearchHighlight(highlight);
}

// Sets the switches and the pattern on every call, because the same engine also serves the
// ordinary search. Find counts positions from 1 and gives nothing above 0 when there is no match:
// position 8 becomes matchStart 7. After a false return matchStart and matchLength describe no
// match.
bool TDocumentSearch::MarkerPlainFind(const char16_t* text, int32_t length, int32_t start, int32_t bound,
                                      bool forward, int32_t& matchStart, int32_t& matchLength)
{
    TMainState& st = State();
    TSearch& search = SearchEngine();
    search.SetMatchCase(st.MarkerFindMatchCase);
    search.SetWholeWord(st.MarkerFindWholeWord);
    search.SetPattern(st.MarkerFindText);
    const int position = search.Find(text, length, start, bound, forward);
    matchLength = static_cast<int32_t>(st.MarkerFindText.size());
    matchStart = position - 1;
    return position > 0;
}

// Steps from the current selection to the next or previous match and selects it. With an
// expression, the caller must have compiled the marker's text already; the search runs on whatever
// the shared engine holds.
bool TDocumentSearch::FindMarkerNextFrom(TFindPane* pad, int32_t limit)
{
    if (!pad)
        return false;
    ApplyMarkerHighlightSet();
    TMainState& st = State();
    TNotePadStrings& s = pad->Strings();
    const bool forward = st.MarkerFindForward;
    const int32_t a = s.GetAnchorOffset(), c = s.GetCaretOffset();
    // With a match selected, a forward search starts one unit after its beginning rather than at
    // its end, so overlapping matches turn up: in "aaa" with "aa" selected at 0, start becomes 1
    // and the match at 1 is found. Without a selection a match right at the caret counts.
    int32_t start = std::min(a, c);
    if (forward && a != c)
        ++start;
    const int32_t length = s.GetTextLength();
    const char16_t* text = s.TextPtr(0);
    int32_t matchStart = 0, matchLength = 0;
    if (st.MarkerFindRegEx) {
        TCustomOnigRegEx& regex = SharedRegEx();
        if (!regex.GetCompiled())
            return false;
        regex.SetSubject(text);
        // The engine counts from 1. Forward, start + 1 is therefore the unit at start itself;
        // backward, plain start is the unit before it, so the selected match is not found again.
        const bool found = forward ? SearchRegEx(regex, start + 1, length, limit, true, FindState().FindAllowEmptyAtStart)
                                   : SearchRegEx(regex, start, length, 0, false, false);
        if (!found)
            return false;
        matchStart = regex.GetMatchPos() - 1;
        matchLength = regex.GetMatchLength();
    } else {
        const int32_t bound = forward ? std::min(length, limit) : std::min(1, limit);
        if (!MarkerPlainFind(text, length, start, bound, forward, matchStart, matchLength))
            return false;
    }
    // A match that begins within the limit but runs past it is refused, not cut short.
    if (matchStart + matchLength > limit)
        return false;
    SelectMatch(*pad, matchStart, matchLength);
    return true;
}

bool TDocumentSearch::FindMarkerFromEdge(TFindPane* pad, int32_t limit)
{
    if (!pad)
        return false;
    ApplyMarkerHighlightSet();
    TMainState& st = State();
    return SelectFromEdge(*pad, limit, st.MarkerFindForward, st.MarkerFindRegEx, &TDocumentSearch::MarkerPlainFind);
}

bool TDocumentSearch::FindMarkerText()
{
    TMainState& st = State();
    // Compiled anew for each search, as another search may have left its own expression in the
    // shared engine.
    if (st.MarkerFindRegEx)
        SharedRegEx().Compile(st.MarkerFindText, st.MarkerFindMatchCase);
    BeginOperation();
    const bool forward = st.MarkerFindForward;
    TFindPane* pad = FHost.NotePad();
    const int32_t length = pad ? pad->Strings().GetTextLength() : 0;
    const auto found = [&] {
        if (TFindPane* active = FHost.ActiveNotePad()) {
            active->ClearSelections();
            active->ScrollCaret(2);
        }
    };
    // Stays empty when the first step succeeds; the empty text then replaces the message of an
    // earlier search.
    String message;
    bool result = false;
    if (FindMarkerNextFrom(pad, length)) {
        found();
        result = true;
    } else if (st.MarkerWrapAround && FindMarkerFromEdge(pad, length)) {
        found();
        message = forward ? SearchTexts::SearchedToEnd : SearchTexts::SearchedToStart;
        result = true;
    } else {
        const char16_t* format = st.MarkerWrapAround ? SearchTexts::NotFoundAnywhere
                                 : forward           ? SearchTexts::NotFoundBelow
                                                     : SearchTexts::NotFoundAbove;
        message = Format(format, {EscapeScriptString(st.MarkerFindText)});
    }
    if (!FHost.ScriptRunning())
        if (TFindPane* pane = FHost.NotePad())
            pane->Repaint();
    FHost.SetStatusMessage(message);
    return result;
}

// Starts from the match already selected, which becomes the first cursor, and returns only the
// number of matches found after it. Cancelling keeps those gathered so far. FindAllowEmptyAtStart
// has to be off by now: each search begins where the last match ended, and an empty match accepted
// there would be found again without end.
int32_t TDocumentSearch::SelectMarkerMatches(TFindPane* pad)
{
    if (!pad)
        return 0;
    FHost.BeginSearchProgress(false, true);
    const ScopeExit end([this] { FHost.EndSearchProgress(); });
    TMainState& st = State();
    TNotePadStrings& s = pad->Strings();
    int32_t position = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
    int32_t length = std::abs(s.GetCaretOffset() - s.GetAnchorOffset());
    const int32_t n = s.GetTextLength();
    // The matches as (end, -length), made cursors together once the loop ends.
    std::vector<TPoint> matches;
    int32_t further = 0;
    uint32_t tick = GetTickCount32();
    for (;;) {
        matches.push_back({position + length, -length});
        // Going on from the end of the match keeps these matches apart: in "aaaa" the pattern "aa"
        // is taken at 0 and 2, not at 1.
        position += length;
        Report(tick, further + 1, position, n);
        if (FHost.SearchCancelled())
            break;
        // Reports let messages run; the text's address is taken again after them.
        const char16_t* text = s.TextPtr(0);
        int32_t matchStart = 0, matchLength = 0;
        if (st.MarkerFindRegEx) {
            TCustomOnigRegEx& regex = SharedRegEx();
            regex.SetSubject(text);
            if (!SearchRegEx(regex, position + 1, n, n, true, FindState().FindAllowEmptyAtStart))
                break;
            matchStart = regex.GetMatchPos() - 1;
            matchLength = regex.GetMatchLength();
        } else if (!MarkerPlainFind(text, n, position, n, true, matchStart, matchLength)) {
            break;
        }
        if (matchStart + matchLength > n)
            break;
        position = matchStart;
        length = matchLength;
        ++further;
    }
    pad->ClearSelections();
    s.InUpdate([&] {
        // A match at 4 of length 3 is stored as (7, -3) and becomes anchor 7, caret 4, the same
        // orientation that SelectMatch gives.
        for (const TPoint& m : matches) {
            s.SetAnchorOffset(std::min(m.X, n));
            s.SetCaretOffset(std::min(m.X + m.Y, n));
            s.AddSelection(TSelection::Create(s.Anchor(), s.Caret(), -1, 0));
        }
        s.MergeSelections(0);
    });
    return further;
}

int32_t TDocumentSearch::FindAllMarkerText()
{
    TMainState& st = State();
    TFindPane* pad = FHost.NotePad();
    if (!pad)
        return 0;
    TNotePadStrings& s = pad->Strings();
    // The length is signed, negative when the caret stands before the anchor, so the selection can
    // be put back with its direction if nothing is found.
    const int32_t anchor = s.GetAnchorOffset(), length = s.GetCaretOffset() - anchor;
    const bool box = s.FBoxMode;
    const bool forward = st.MarkerFindForward;
    // FindMarkerNextFrom reads the direction from the state, so it is turned forward for this run
    // and put back at the end.
    st.MarkerFindForward = true;
    int32_t count = 0;
    if (st.MarkerFindRegEx)
        SharedRegEx().Compile(st.MarkerFindText, st.MarkerFindMatchCase);
    BeginOperation();
    {
        FHost.BeginUpdate();
        const ScopeExit resume([this] { FHost.EndUpdate(); });
        pad->ClearSelections();
        pad->SetSelStart(0);
        pad->SetSelLength(0);
        // An expression may match empty at offset 0, and that counts for the first step only; the
        // flag goes off before the loop over the rest.
        FindState().FindAllowEmptyAtStart = st.MarkerFindRegEx;
        if (FindMarkerNextFrom(pad, s.GetTextLength())) {
            FindState().FindAllowEmptyAtStart = false;
            count = 1 + SelectMarkerMatches(pad);
        }
    }
    String message;
    if (count == 0) {
        message = Format(SearchTexts::NotFoundAnywhere, {EscapeScriptString(st.MarkerFindText)});
        RestoreSelection(*pad, anchor, length, box);
    } else {
        if (TFindPane* active = FHost.ActiveNotePad())
            active->ScrollCaret(2);
        message = Format(SearchTexts::FoundCount, {FormatCount(count)});
    }
    st.MarkerFindForward = forward;
    FindState().FindAllowEmptyAtStart = false;
    FHost.SetStatusMessage(message);
    return count;
}
