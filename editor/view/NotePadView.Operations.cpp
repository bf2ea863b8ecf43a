// TNotePadView: view-level operations over the store - selecting by offsets, undo of text and of
// selection sets, one cursor per line, the save-time clean-ups of the final line break and trailing
// white space, the text pointer and spelling suggestions.
#include "NotePadView.h"

#include "engine/language/CharClass.h"
#include "engine/language/HunSpell.h"
#include "editor/view/LinkOpening.h"
#include "editor/view/SharedEngines.h"
#include "engine/text/StoreScopes.h"
#include "base/ScopeExit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The word class of the suggestion search: underscore counts as punctuation, ASCII letters as letters.
uint8_t WordClass(char16_t c) noexcept
{
    if (c == u'_')
        return 3;
    const uint8_t cls = GetCharClass(c);
    return cls == 1 ? 15 : cls;
}

} // namespace

void TNotePadView::Select(int32_t start, int32_t length)
{
    ResetKeepX();
    TNotePadStrings& s = *FStrings;
    const int64_t textLength = s.GetTextLength();
    s.InUpdate([&] {
        s.SetAnchorOffset(static_cast<int32_t>(std::min<int64_t>(textLength, start)));
        s.SetCaretOffset(static_cast<int32_t>(std::min<int64_t>(textLength, static_cast<int64_t>(start) + length)));
        s.InvalidateSelection();
    });
}

void TNotePadView::SelectAll()
{
    SetBoxSelection(false);
    SetMultiSelect(false);
    Select(0, FStrings->GetTextLength());
}

bool TNotePadView::Undo()
{
    ResetKeepX();
    HistoryStep(false);
    return AfterHistoryStep();
}

bool TNotePadView::Redo()
{
    ResetKeepX();
    HistoryStep(true);
    return AfterHistoryStep();
}

void TNotePadView::HistoryStep(bool redo)
{
    TNotePadStrings& s = *FStrings;
    const TUndoList& history = s.UndoList();
    // A step of many short records (a character typed at every caret) replays them one by one.
    const int64_t units = redo ? (history.CanRedo() ? history.RedoGroupUnits(SelectionEditUnits) : 0)
                               : (history.CanUndo() ? history.UndoGroupUnits(SelectionEditUnits) : 0);
    // The kinds the store's own undo and redo report under. A cancel in the first report keeps the
    // step (the store replays no record once aborted); a later one replays back what it replayed.
    RunUnderProgress(units, redo ? 1 : 2, 1, [&] { redo ? s.Redo() : s.Undo(); }, true);
}

void TNotePadView::LargeEdit(int64_t units, const std::function<void()>& edit)
{
    const auto count = static_cast<int32_t>(std::min<int64_t>(units, std::numeric_limits<int32_t>::max()));
    // A cancel in the first report leaves the text as it was: the edit has not begun.
    RunUnderProgress(units, 3, count, [&] {
        if (!FStrings->Aborted())
            edit();
    });
}

void TNotePadView::SelectionsEdit(const std::function<void()>& edit, int64_t perSelection)
{
    TNotePadStrings& s = *FStrings;
    const TSelectionList& list = s.Selections();
    int64_t units = 0;
    int32_t count = list.Count();
    if (list.IsEmpty() && GetBoxSelection() && s.Anchor().Y != s.Caret().Y) {
        // A box becomes a selection on each of its lines, at which the store's run edits.
        count = std::abs(s.Anchor().Y - s.Caret().Y) + 1;
        units = count * (SelectionEditUnits + perSelection);
    } else if (list.IsEmpty()) {
        edit();
        return;
    }
    for (int32_t i = 0; i < list.Count(); ++i)
        units += std::abs(int64_t{list[i].Caret.Offset} - list[i].Anchor.Offset) + SelectionEditUnits + perSelection;
    // The kind the store's own run at every selection reports under, counting them. A cancel in the
    // first report leaves all as it was; a later one takes back what the run did.
    RunUnderProgress(units, 0, count, [&] {
        if (!s.Aborted())
            edit();
    });
}

void TNotePadView::RunUnderProgress(int64_t units, uint8_t kind, int32_t count, const std::function<void()>& step,
                                    bool history)
{
    TNotePadStrings& s = *FStrings;
    if (units < LargeHistoryStepUnits || !HandleAllocated()) {
        step();
        return;
    }
    // The progress window takes the focus while it is up, and an unfocused pane does not follow the
    // caret: the pane that follows it now still does at the step's end.
    std::vector<TNotePadView*> following;
    for (TNotePadView* view : {this, SecondView, OwnerView})
        if (view && view->HandleAllocated() && view->FollowsCaretNow() && view->ScrollFlags == 0)
            following.push_back(view);
    for (TNotePadView* view : following)
        view->ScrollFlags = ScrollFlag::Follow;
    const ScopeExit clearFlags([&] {
        for (TNotePadView* view : following)
            if (view->ScrollFlags == ScrollFlag::Follow)
                view->ScrollFlags = 0;
    });
    const StoreProgress progress(s, kind);
    s.ReportProgressNow(kind, 0, count);
    {
        // Closed before the progress run, whose end forgets a cancel: one that came in while the
        // step's last part held the window (a re-wrap, a merge) shows up in the last report.
        const StoreCancellableRun run(s, history);
        step();
        s.ReportProgressNow(kind, count, count);
        // The take-back ends in an update of its own: the panes follow the caret it puts back.
        if (s.Aborted())
            for (TNotePadView* view : following)
                view->ScrollFlags = ScrollFlag::Follow;
    }
    // The paint parses the rows it shows (for a caret at the end of the text, the lines above it up
    // to the bound of a deferred parse) while the window is still up.
    for (TNotePadView* view : {this, SecondView, OwnerView})
        if (view && view->HandleAllocated())
            view->Update();
}

bool TNotePadView::AfterHistoryStep()
{
    TNotePadStrings& s = *FStrings;
    if (IsMultiCursor())
        InvalidateSelections();
    if (!s.UndoList().IsSavedState())
        return false;
    // Back at the save point: not modified (no event from here), and the next change reports a
    // modification again.
    FModified = false;
    s.ResetModified();
    return true;
}

void TNotePadView::SplitSelectionIntoLines()
{
    const bool box = HasBoxSelection();
    const bool multi = HasMultiSelection();
    const bool crossing = GetSelLength() != 0 && !SelectionWithinLine();
    if (!box && !multi && !crossing)
        return;
    // A caret for every line of everything selected in a large text: under the progress window.
    LargeEdit(GetSelLength(), [this] { FStrings->SplitSelectionIntoLines(); });
    InvalidatePanes();
}

bool TNotePadView::InsertFinalNewLine(bool ensure)
{
    TNotePadStrings& s = *FStrings;
    const String text = s.GetBufferText();
    if (text.empty())
        return false;
    const int32_t last = s.GetItem(s.GetCount() - 1)->LogicalLine;
    const int32_t length = static_cast<int32_t>(text.size());
    if (!ensure) {
        std::vector<int32_t> lines;
        int32_t end = length;
        while (end > 0 && text[end - 1] == u'\n') {
            lines.push_back(last - static_cast<int32_t>(lines.size()));
            --end;
        }
        if (lines.empty())
            return false;
        s.ReplaceKeepMarks(text.substr(0, static_cast<size_t>(end)), 0, length, lines, {}, 2);
        return true;
    }
    if (text.back() == u'\n')
        return false;
    s.ReplaceKeepMarks(text + u'\n', 0, length, {last, last + 1}, {}, 2);
    return true;
}

bool TNotePadView::TrimTrailingWhiteSpace()
{
    TNotePadStrings& s = *FStrings;
    const String text = s.GetBufferText();
    if (text.empty())
        return false;
    String result;
    result.reserve(text.size());
    std::vector<int32_t> lines;
    int32_t number = 0;
    for (size_t start = 0; start <= text.size(); ++number) {
        const size_t lf = text.find(u'\n', start);
        const size_t end = lf == String::npos ? text.size() : lf;
        size_t kept = end;
        // Spaces, tabs and control characters go; the ideographic space stays.
        while (kept > start && text[kept - 1] <= u' ')
            --kept;
        if (kept != end)
            lines.push_back(number);
        result.append(text, start, kept - start);
        if (lf == String::npos)
            break;
        result.push_back(u'\n');
        start = lf + 1;
    }
    if (lines.empty())
        return false;
    s.ReplaceKeepMarks(std::move(result), 0, static_cast<int32_t>(text.size()), lines, {}, 2);
    return true;
}

const char16_t* TNotePadView::GetTextPointer(int32_t offset) const noexcept { return FStrings->TextPtr(offset); }

void TNotePadView::GetSuggestions(int32_t& start, int32_t& length, std::vector<String>& list)
{
    start = -1;
    length = 0;
    TNotePadStrings& s = *FStrings;
    TPoint at;
    if (!ContextTextPoint(*this, at) || at.Y < 0 || at.Y >= s.GetCount() || !SpellChecker)
        return;
    // Only the word at the point counts, and no word runs past a line feed: the check reads from the
    // word's start to the end of its line, and the walk back to that start reads the units where they
    // lie, so that neither moves the text in front of the row.
    const TStringBuffer& buffer = s.TextBuffer();
    const int32_t textLength = s.GetTextLength();
    int32_t i = std::min(s.GetItem(at.Y)->Offset + std::max(at.X, 0), textLength);
    const uint8_t cls = WordClass(buffer.Get(i));
    while (i > 0 && WordClass(buffer.Get(i - 1)) == cls)
        --i;
    int32_t lineEnd = i;
    while (lineEnd < textLength && buffer.Get(lineEnd) != u'\n')
        ++lineEnd;
    const char16_t* text = s.TextBase(i);
    if (!SpellChecker->FindMisspelling(text, textLength, i, lineEnd, true) || SpellChecker->MisspellPos() - 1 != i)
        return;
    start = i;
    length = SpellChecker->MisspellLen();
    SpellChecker->Suggest(String(text + start, length), list);
}
