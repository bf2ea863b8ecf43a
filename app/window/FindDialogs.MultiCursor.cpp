// The window's multi-cursor match commands: select every occurrence of the selected text, add the
// next occurrence to the selections or skip to it, and step through the selection history.
#include "app/document/EditorForm.h"

#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/document/ChildFormServices.h"
#include "app/window/FindDialogs.h"
#include "app/window/WindowParts.h"
#include "editor/input/NotePadEx.h"

#include <algorithm>

namespace {

// The anchor goes to the selection's end, the caret to its start (a backward selection stays).
void Reverse(TNotePad& pad)
{
    const int32_t length = pad.GetSelLength();
    // A forward selection from 10 to 15 gets start 15 and length -5: the same text, now with the
    // caret at 10. The length is read beforehand because the first setter changes the selection it
    // belongs to.
    if (length > 0) {
        pad.SetSelStart(pad.GetSelStart() + length);
        pad.SetSelLength(-length);
    }
}

} // namespace

void TFindDialogs::SearchFindAllAndSelectActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings || !settings->NotePadOptions.MultiSelectEnabled)
        return;
    TNotePad& pad = *document->GetActiveNotePad();
    if (pad.IsMultiCursor())
        pad.SetMultiSelect(false);
    if (pad.GetSelLength() == 0 && !SelectWordAtCaret(pad))
        return;
    // The selection now supplies the text to find, so a "selection only" choice left over from a
    // dialog is dropped before the search.
    MainState->FindReplaceSelOnly = false;
    SearchSelectedText(*document, *settings, true, [document] {
        document->FindAll();
        return true;
    });
}

void TFindDialogs::SearchAddNextMatchActionExecute(bool skip)
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings || !settings->NotePadOptions.MultiSelectEnabled)
        return;
    TNotePad& pad = *document->GetActiveNotePad();
    TNotePadStrings& s = pad.Strings();
    if (pad.IsMultiCursor()) {
        const std::vector<TSelection> all = s.Selections().ToArray();
        // One empty cursor is enough to make this call a word-selecting step. Cursors that already
        // hold text are only reversed, and a later call searches once no cursor is empty.
        if (std::any_of(all.begin(), all.end(), [](const TSelection& selection) { return selection.IsEmpty(); })) {
            // Every empty cursor first becomes its word; nothing is searched yet.
            pad.DoSelectionCommand(
                [&pad] {
                    if (pad.GetSelLength() == 0)
                        SelectWordAtCaret(pad);
                    Reverse(pad);
                },
                false, TMergeMode::Newest, true);
            return;
        }
        // The search goes on from the newest selection, so its anchor and caret become the current
        // ones before the length and text are read below.
        const TSelection latest = s.Selections().GetLatest();
        s.SetAnchorOffset(latest.Anchor.Offset);
        s.SetCaretOffset(latest.Caret.Offset);
    }
    // Remembered before a word gets selected: a command that began on a bare caret selects the
    // word and does not turn multi-cursor mode on until the search has found something.
    const bool hadSelection = pad.GetSelLength() != 0;
    if (hadSelection)
        Reverse(pad);
    else if (!SelectWordAtCaret(pad))
        return;
    if (!skip && hadSelection && !pad.IsMultiCursor())
        pad.SetMultiSelect(true);
    const char16_t* actionName = skip ? u"SearchSkipCurrentMatchAction" : u"SearchAddNextMatchAction";
    SearchSelectedText(*document, *settings, true, [&] {
        // Add next goes on from the anchor: the end of an earlier selection, the start of a new word.
        if (!skip)
            s.CollapseToAnchor(false);
        s.InUpdate([&] {
            TUndoSelection step;
            // Find changes the selections, so the state to return to is copied first. The step is
            // pushed only after a match; a failed search leaves no entry in the selection history.
            step.Before = s.Selections().ToArray();
            if (document->Find(true, false)) {
                // The skipped selection goes only once another match is found, so skipping with
                // nothing left to find does not delete it.
                if (skip)
                    s.Selections().DeleteLatest();
                pad.SetMultiSelect(true);
                s.MergeSelections(0);
                step.After = s.Selections().ToArray();
                s.SelectionUndo().Push(step, false);
            } else {
                s.MergeSelections(0);
            }
        });
        pad.InvalidateSelections();
        if (TNotePad* second = document->SubNotePad())
            second->InvalidateSelections();
        return true;
    });
    // Recorded whether or not a match was found; only the early returns above leave the command
    // out.
    FServices.RecordCommand(actionName);
}

void TFindDialogs::SearchSelectionHistoryActionExecute(bool redo)
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings || !settings->NotePadOptions.MultiSelectEnabled)
        return;
    TNotePad& pad = *document->GetActiveNotePad();
    if (redo)
        pad.RedoSelection();
    else
        pad.UndoSelection();
    FServices.RecordCommand(redo ? u"SearchRedoSelectionAction" : u"SearchUndoSelectionAction");
}
