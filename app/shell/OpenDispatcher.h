// The rules of the one dispatcher through which every file and new document opens (IMain::OpenFile):
// an open document is found again (A to Z without case), re-read and its caret moved; otherwise a
// window is chosen or made and a document created in it. What it does to windows and documents goes
// through the host, which the editor windows implement and tests fill.
//
// The shell lies below the editor window and the document form, so the rules never look into a
// window or a document: they only hand the host's own pointers back to it. The host and the rules are
// therefore templates over the host's window and document types; the program uses them with
// TChildForm and TEditorForm (IOpenFileHost), tests with records of their own, so nothing stands in
// for a real form by a cast.
#pragma once

#include "app/common/OpenRequest.h"
#include "app/common/ShellTexts.h"
#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "base/String.h"
#include "engine/text/FileEncoding.h"

class TChildForm;
class TEditorForm;
class TNotePadView;

template <class TWindow, class TDocument> class TOpenFileHost {
public:
    virtual ~TOpenFileHost() = default;

    // The open document of that file name (EditorForms.FindByFileName), null when none.
    virtual TDocument* FindOpenDocument(const String& fileName) = 0;
    virtual bool IsModified(TDocument* document) = 0;
    // The document's own file name, as its questions name it.
    virtual String FileNameOf(TDocument* document) = 0;
    // The user agreed to lose the document's unsaved edits: it no longer counts as modified.
    virtual void DiscardEdits(TDocument* document) = 0;
    // The document's main editor control.
    virtual TNotePadView* Editor(TDocument* document) = 0;
    // The document reads its file again (TEditorForm.OpenFile with file date 0 and no side files).
    virtual void ReopenDocument(TDocument* document, const String& fileName, TFileEncoding encoding) = 0;
    // The editor is made read-only and the document re-reads its own file with its encoding
    // (TEditorForm.Reload), then the window's actions are refreshed.
    virtual void ReloadReadOnly(TDocument* document) = 0;
    // The request's macro text (not empty) runs in the document opened or found for it, in its window.
    virtual void RunMacroText(TDocument* document, const TOpenRequest<TWindow>& args) = 0;
    // The document's tab becomes the active one and its window comes forward.
    virtual void ActivateDocument(TDocument* document) = 0;

    // TabsEnabled: a window holds many documents as tabs.
    virtual bool TabsEnabled() = 0;
    // False while a modal dialog is up in the window.
    virtual bool WindowEnabled(TWindow* window) = 0;
    virtual TWindow* NewWindow() = 0;
    // A document made in window with the arguments from the file name to the undo file; raises when
    // it cannot be made.
    virtual TDocument* CreateDocument(TWindow* window, const TOpenRequest<TWindow>& args) = 0;
    // Tabs off: the document form fills the window's client area and its editor takes the focus.
    virtual void PutIntoClientArea(TWindow* window, TDocument* document) = 0;
    virtual void ShowAndActivate(TWindow* window) = 0;
    // The option TabAddRows (tab rows grow instead of scrolling).
    virtual bool TabAddRows() = 0;
    // Selects the active tab again so that it scrolls into view.
    virtual void ReselectActiveTab(TWindow* window) = 0;

    // Message boxes of the shell (caption Vesk, warning icon). AskYesNo asks whether unsaved edits may
    // be discarded: No is its default button.
    virtual bool AskYesNo(const String& text) = 0;
    virtual void ShowWarning(const String& text) = 0;
};

// The program's host: its editor windows and document forms.
using IOpenFileHost = TOpenFileHost<TChildForm, TEditorForm>;

// Puts the caret of an open document where a request asks: a line (1-based; the extra selections go)
// and/or a column of the caret's logical line (the first line without a line), then scrolls it into
// view. Nothing when neither is given.
void MoveCaretTo(TNotePadView& editor, int line, int column);

namespace OpenDispatcherDetail {

template <class TWindow, class TDocument>
TDocument* OpenAgain(TOpenFileHost<TWindow, TDocument>& host, TDocument* document, const TOpenRequest<TWindow>& args)
{
    // The file is read again, but unsaved edits are never replaced without the user's word.
    if (!host.IsModified(document)) {
        host.ReopenDocument(document, args.FileName, args.Encoding);
    } else if (host.AskYesNo(Format(ShellTexts::DiscardChangesAndContinue, {host.FileNameOf(document)}))) {
        host.DiscardEdits(document);
        host.ReopenDocument(document, args.FileName, args.Encoding);
    }
    if (TNotePadView* editor = host.Editor(document))
        MoveCaretTo(*editor, args.Line, args.Column);
    if (args.Activate)
        host.ActivateDocument(document);
    if (args.ReadOnly) {
        if (host.IsModified(document) &&
            !host.AskYesNo(Format(ShellTexts::DiscardChangesAndContinue, {host.FileNameOf(document)})))
            return document;
        host.ReloadReadOnly(document);
    }
    return document;
}

template <class TWindow, class TDocument>
TDocument* OpenOrFind(TOpenFileHost<TWindow, TDocument>& host, const TOpenRequest<TWindow>& args)
{
    if (!args.FileName.empty())
        if (TDocument* open = host.FindOpenDocument(args.FileName))
            return OpenAgain(host, open, args);
    try {
        TWindow* window = args.Window;
        const bool tabs = host.TabsEnabled();
        if (!window || !tabs || !host.WindowEnabled(window))
            window = host.NewWindow();
        TDocument* document = host.CreateDocument(window, args);
        if (!tabs)
            host.PutIntoClientArea(window, document);
        if (args.Activate)
            host.ShowAndActivate(window);
        if (!host.TabAddRows())
            host.ReselectActiveTab(window);
        return document;
    } catch (const Exception& e) {
        // The program's own errors name their cause (a file that cannot be read, a text too large):
        // the user is told that, and the caller goes on without the document.
        host.ShowWarning(e.Message());
        return nullptr;
    } catch (...) {
        // Anything else comes from the system (out of windows, handles or memory).
        host.ShowWarning(ShellTexts::CannotOpenMoreWindows);
        return nullptr;
    }
}

} // namespace OpenDispatcherDetail

// OpenFile: the document opened or found, null when none could be made (the host was told why). The
// request's macro text then runs in it.
template <class TWindow, class TDocument>
TDocument* DispatchOpenFile(TOpenFileHost<TWindow, TDocument>& host, const TOpenRequest<TWindow>& args)
{
    TDocument* document = OpenDispatcherDetail::OpenOrFind(host, args);
    if (document && !args.MacroText.empty())
        host.RunMacroText(document, args);
    return document;
}
