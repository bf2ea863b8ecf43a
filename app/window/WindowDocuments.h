// What an editor window asks of the documents on its tabs where the answer is the document's own
// behaviour: which page shows which document, closing with the save prompt, freeing, focus, moving to
// another window, captions, options applied and the commands only a document runs. The window lies
// above the document form and uses TEditorForm directly elsewhere (its editing commands); these
// questions go through this seam so that the tests of the tab strip, the close question, the moves
// between windows and the menus answer them from records of their own, without files, editor panes or
// save prompts. The program's answers are the document forms' (TEditorWindows).
#pragma once

#include "base/String.h"

#include <cstdint>

struct TCaptionState;
struct TOptionsApplyPlan;

class TChildForm;
class TEditorForm;
class TNotePad;
class TTabSheet;

class IWindowDocuments {
public:
    virtual ~IWindowDocuments() = default;

    // The document shown on a page of a window's strip; null for none.
    virtual TEditorForm* DocumentOfPage(TTabSheet* page) = 0;
    // The document's own page.
    virtual TTabSheet* PageOf(TEditorForm* document) = 0;
    // The window that shows the document.
    virtual TChildForm* WindowOf(TEditorForm* document) = 0;
    // Gives the document to another window: its page becomes the target's last page.
    virtual void MoveTo(TEditorForm* document, TChildForm* target) = 0;
    // The document's close query (its save prompt); false when the user keeps it open.
    virtual bool CloseQuery(TEditorForm* document) = 0;
    // Closes the document as its own close does (with its save prompt).
    virtual void Close(TEditorForm* document) = 0;
    // Frees the document without asking.
    virtual void Free(TEditorForm* document) = 0;
    // The keyboard focus to the document's main editor control.
    virtual void Focus(TEditorForm* document) = 0;
    // Which of the document's editor panes has the keyboard focus: 0 none, 1 the main one, 2 the
    // second pane of a split.
    virtual int FocusedPane(TEditorForm* document) = 0;
    // The document's main editor control, and the pane that had the focus last (null: none).
    virtual TNotePad* NotePadOf(TEditorForm*) { return nullptr; }
    virtual TNotePad* ActivePaneOf(TEditorForm*) { return nullptr; }
    // The document's hint (its full path) and file name (empty when untitled).
    virtual String Hint(TEditorForm* document) = 0;
    virtual String FileName(TEditorForm* document) = 0;
    // What the window's caption is made from (name, modified and read-only state, the options).
    virtual TCaptionState CaptionState(TEditorForm* document) = 0;
    // The tab icon for the document's file name, and the window's action states for the document.
    virtual void UpdateIcon(TEditorForm* document) = 0;
    virtual void UpdateChildActions(TEditorForm* document) = 0;
    // Gives the document's editor controls (both panes when split) the program-wide editor options
    // again, with their re-wrap flag.
    virtual void ApplyEditorOptions(TEditorForm* document, bool rewrap) = 0;
    // Applies changed options to the document's editor controls inside one update of its text: wrap
    // mode and column (not from a script), spelling, a re-parse when the plan asks for one (with the
    // markers and mode compiled again for a new engine), DirectWrite, inline composition, vertical
    // writing when it was changed, and the editor options; then the file lock again.
    virtual void ApplyOptions(TEditorForm* document, const TOptionsApplyPlan& plan, bool fromScript) = 0;
    // Posts a message to the document form's window (the file-changed check).
    virtual void Post(TEditorForm* document, uint32_t message) = 0;
    // Runs a window command on the document (the commands that need the document form: save, reload
    // and the like); false when the document does not know the command.
    virtual bool Execute(TEditorForm* document, StringView actionName) = 0;
};

// Set by the program before the first window is made; null: windows have no documents. Not owned.
extern IWindowDocuments* WindowDocuments;
