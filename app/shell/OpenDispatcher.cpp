// The open dispatcher's rules and the caret placement of a document that is already open.
#include "OpenDispatcher.h"

#include "app/common/ShellTexts.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/StoreScopes.h"
#include "editor/view/NotePadView.h"
#include "editor/view/NotePadViewTypes.h"

namespace {

TEditorForm* OpenAgain(IOpenFileHost& host, TEditorForm* document, const TOpenFileArgs& args)
{
    // The file is read again, but unsaved edits are never replaced without the user's word.
    if (!host.IsModified(document)) {
        host.ReopenDocument(document, args.FileName, args.Encoding, args.MacroText);
    } else if (host.AskYesNo(ShellTexts::DiscardChangesAndContinue)) {
        host.DiscardEdits(document);
        host.ReopenDocument(document, args.FileName, args.Encoding, args.MacroText);
    }
    if (TNotePadView* editor = host.Editor(document))
        MoveCaretTo(*editor, args.Line, args.Column);
    if (args.Activate)
        host.ActivateDocument(document);
    if (args.ReadOnly) {
        if (host.IsModified(document) && !host.AskYesNo(ShellTexts::DiscardChangesAndContinue))
            return document;
        host.ReloadReadOnly(document, args.MacroText);
    }
    return document;
}

} // namespace

TEditorForm* DispatchOpenFile(IOpenFileHost& host, const TOpenFileArgs& args)
{
    if (!args.FileName.empty())
        if (TEditorForm* open = host.FindOpenDocument(args.FileName))
            return OpenAgain(host, open, args);
    try {
        TChildForm* window = args.Window;
        const bool tabs = host.TabsEnabled();
        if (!window || !tabs || !host.WindowEnabled(window))
            window = host.NewWindow();
        TEditorForm* document = host.CreateDocument(window, args);
        if (!tabs)
            host.PutIntoClientArea(window, document);
        if (args.Activate)
            host.ShowAndActivate(window);
        if (!host.TabAddRows())
            host.ReselectActiveTab(window);
        return document;
    } catch (...) {
        host.ShowWarning(ShellTexts::CannotOpenMoreWindows);
        return nullptr;
    }
}

void MoveCaretTo(TNotePadView& editor, int line, int column)
{
    if (line <= -1 && column <= -1)
        return;
    TNotePadStrings& strings = editor.Strings();
    {
        StoreUpdate update(strings);
        if (line > -1) {
            editor.ClearSelections();
            editor.SetCaretLine(line - 1);
        }
        if (column > -1) {
            const TPoint caret = strings.GetCaretPoint();
            const int32_t logicalLine = line > -1 ? strings.ToLogicalPoint(caret.X, caret.Y).Y : 0;
            strings.SetAnchorPoint(strings.FromLogicalPoint(column - 1, logicalLine));
            strings.CollapseToAnchor(true);
        }
    }
    editor.ScrollCaret(ScrollFlag::Centre);
}
