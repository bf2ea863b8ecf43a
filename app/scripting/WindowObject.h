// TWindowObject: the root object "window" of a macro run, standing for the editor window the macro
// runs in: its document, editor, output bar, clipboard data and shell objects, message boxes and a
// prompt, undo grouping, redrawing, scroll position, status text, the program-wide tag dictionary and
// the end of the run.
#pragma once

#include "app/scripting/ScriptObject.h"

#include <vector>

class TEditorForm;
class TScript;

class TWindowObject final : public TScriptObjectOf<TWindowObject> {
public:
    // owner: the component that owns the run's host (normally the runner).
    TWindowObject(TComponent* owner, TActiveScript* host);
    static std::span<const TMemberRow<TWindowObject>> Members();

    // The run has ended: redrawing comes back on, the editor controls leave script mode and the menus
    // made for the run go; every object of the run answers object-expected from now on. The host
    // calls it however the run ended, before it lets the object go.
    void RunEnded();
    IDispatch* Editor() const noexcept { return FEditor.Get(); }

private:
    ~TWindowObject() override;
    HRESULT NameFound(int32_t number) override;

    void GetClipboardData(TMemberCall& call);
    void GetDocument(TMemberCall& call);
    void GetEditor(TMemberCall& call);
    void GetEditors(TMemberCall& call);
    void GetOutputBar(TMemberCall& call);
    void DoRedraw(TMemberCall& call);
    void GetScriptFullName(TMemberCall& call);
    void GetScriptName(TMemberCall& call);
    void DoScrollX(TMemberCall& call);
    void DoScrollY(TMemberCall& call);
    void GetShell(TMemberCall& call);
    void DoStatus(TMemberCall& call);
    void DoTag(TMemberCall& call);
    void AddUndo(TMemberCall& call);
    void Alert(TMemberCall& call);
    void BeginUndoGroup(TMemberCall& call);
    void Close(TMemberCall& call);
    void Confirm(TMemberCall& call);
    void CreatePopupMenu(TMemberCall& call);
    void EndUndoGroup(TMemberCall& call);
    void Print(TMemberCall& call);
    void Prompt(TMemberCall& call);
    void Quit(TMemberCall& call);
    void Sleep(TMemberCall& call);

    TChildForm* Window() const noexcept;
    TEditorForm* ActiveDocument() const;
    void SetRedraw(bool on);

    TComponent* FOwner; // not owned
    std::vector<TComRef<IDispatch>> FPopupMenus;
    TComRef<IDispatch> FClipboardData, FDocument, FEditor, FEditors, FOutputBar, FShell;
    bool FRedraw = true;
    bool FEnded = false;
};

// Makes the root object of a run (for CreateWindowObject; the reference is handed over) and has the
// host end it with the run.
IDispatch* MakeWindowObject(TScript& runner, TActiveScript& host);
// Connects the runner to the object model: every run gets a window object.
void ConnectScriptObjects();
// The tag dictionary every run shares, made on first use; released at the program's end.
void ReleaseScriptTagDictionary() noexcept;
