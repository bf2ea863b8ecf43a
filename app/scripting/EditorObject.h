// TEditorObject: an editor window as scripts see it: its documents, opening and creating files, its
// commands by identifier, find and replace in files, the settings file, the fuzzy options, a script
// dictionary of the window and nested macro runs. TEditorsObject: one editor object per open window.
#pragma once

#include "app/scripting/ScriptCollection.h"

class TChildForm;
class TScript;

class TEditorObject final : public TScriptObjectOf<TEditorObject> {
public:
    // owner: the component of the run (normally the runner); own: the script's document object.
    TEditorObject(std::shared_ptr<TScriptRun> run, TComponent* owner, TChildForm* window, IDispatch* own);
    static std::span<const TMemberRow<TEditorObject>> Members();
    TChildForm* Window() const;
    // Stops the nested run in progress, if any.
    void StopNestedMacro();

private:
    void GetActiveDocument(TMemberCall& call);
    void CloseAll(TMemberCall& call);
    void GetDocuments(TMemberCall& call);
    void GetEnableTab(TMemberCall& call);
    void ExecuteCommandByID(TMemberCall& call);
    void ExecuteMacro(TMemberCall& call);
    void FindInFiles(TMemberCall& call);
    void GetFullName(TMemberCall& call);
    void GetFuzzyOptions(TMemberCall& call);
    void NewFile(TMemberCall& call);
    void OpenFile(TMemberCall& call);
    void QueryStatusByID(TMemberCall& call);
    void ReadSettingInteger(TMemberCall& call);
    void ReadSettings(TMemberCall& call);
    void ReadSettingString(TMemberCall& call);
    void ReplaceInFiles(TMemberCall& call);
    void SaveAll(TMemberCall& call);
    void SaveCloseAll(TMemberCall& call);
    void DoTag(TMemberCall& call);
    void GetVersion(TMemberCall& call);
    void WriteSettingInteger(TMemberCall& call);
    void WriteSettings(TMemberCall& call);
    void WriteSettingString(TMemberCall& call);
    void InFiles(TMemberCall& call, bool replace);

    TComponent* FOwner; // not owned
    TChildForm* FWindow; // not owned; checked against the window list before use
    TComRef<IDispatch> FDocuments, FFuzzyOptions;
    TScript* FNested = nullptr; // the nested run in progress; not owned
};

class TEditorsObject final : public TScriptCollection<TEditorsObject> {
public:
    TEditorsObject(std::shared_ptr<TScriptRun> run, TComponent* owner, IDispatch* ownEditor, IDispatch* ownDocument);
    static std::span<const TMemberRow<TEditorsObject>> Members();
    void Refresh() override;

private:
    void DoCount(TMemberCall& call) { CountMember(call); }
    void DoItem(TMemberCall& call) { ItemMember(call); }
    TComponent* FOwner; // not owned
    TComRef<IDispatch> FOwnEditor, FOwnDocument;
};
