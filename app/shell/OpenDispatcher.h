// The rules of the one dispatcher through which every file and new document opens (IMain::OpenFile):
// an open document is found again (case-insensitive name), re-read and its caret moved; otherwise a
// window is chosen or made and a document created in it. What it does to windows and documents goes
// through IOpenFileHost, which the editor windows implement and tests fill.
#pragma once

#include "base/DateTime.h"
#include "base/String.h"
#include "engine/text/FileEncoding.h"

class TChildForm;
class TEditorForm;
class TNotePadView;

// Everything OpenFile takes, in its order.
struct TOpenFileArgs {
    TChildForm* Window = nullptr; // null: a new window
    String FileName;              // empty: a new untitled document
    TFileEncoding Encoding = feNone;
    int Line = -1;   // 1-based; -1 not given; 2147483647 the last
    int Column = -1; // 1-based; -1 not given
    bool ReadOnly = false;
    String MacroText;
    TDateTime FileDate = 0;
    String TextFile;
    String UndoFile;
    bool Activate = true;
};

class IOpenFileHost {
public:
    virtual ~IOpenFileHost() = default;

    // The open document of that file name (EditorForms.FindByFileName), null when none.
    virtual TEditorForm* FindOpenDocument(const String& fileName) = 0;
    virtual bool IsModified(TEditorForm* document) = 0;
    // The document's main editor control.
    virtual TNotePadView* Editor(TEditorForm* document) = 0;
    // The document reads its file again (TEditorForm.OpenFile with file date 0 and no side files).
    virtual void ReopenDocument(TEditorForm* document, const String& fileName, TFileEncoding encoding,
                                const String& macroText) = 0;
    // The editor is made read-only and the document re-reads its own file with its encoding
    // (TEditorForm.Reload), then the window's actions are refreshed.
    virtual void ReloadReadOnly(TEditorForm* document, const String& macroText) = 0;

    // TabsEnabled: a window holds many documents as tabs.
    virtual bool TabsEnabled() = 0;
    // False while a modal dialog is up in the window.
    virtual bool WindowEnabled(TChildForm* window) = 0;
    virtual TChildForm* NewWindow() = 0;
    // A document made in window with the arguments from the file name to the undo file; raises when
    // it cannot be made.
    virtual TEditorForm* CreateDocument(TChildForm* window, const TOpenFileArgs& args) = 0;
    // Tabs off: the document form fills the window's client area and its editor takes the focus.
    virtual void PutIntoClientArea(TChildForm* window, TEditorForm* document) = 0;
    virtual void ShowAndActivate(TChildForm* window) = 0;
    // The option TabAddRows (tab rows grow instead of scrolling).
    virtual bool TabAddRows() = 0;
    // Selects the active tab again so that it scrolls into view.
    virtual void ReselectActiveTab(TChildForm* window) = 0;

    // Message boxes of the shell (caption Vesk, warning icon).
    virtual bool AskYesNo(const String& text) = 0;
    virtual void ShowWarning(const String& text) = 0;
};

// OpenFile: the document opened or found, null when none could be made (the host was told why).
TEditorForm* DispatchOpenFile(IOpenFileHost& host, const TOpenFileArgs& args);

// Puts the caret of an open document where a request asks: a line (1-based; the extra selections go)
// and/or a column of the caret's logical line (the first line without a line), then scrolls it into
// view. Nothing when neither is given.
void MoveCaretTo(TNotePadView& editor, int line, int column);
