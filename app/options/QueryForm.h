// TQueryForm: asks for one text, in a one-line edit or a memo, with its placement remembered between
// calls when the caller keeps one. A find-type dialog: sizeable in width, and in height too when it
// shows the memo.
#pragma once

#include "app/settings/ProgramSettings.h"
#include "app/shell/FindFormBase.h"
#include "ui/controls/SimpleControls.h"

class TAction;
class TActionList;
class TDragDropTarget;
class TStringList;

class TQueryForm : public TCustomFindForm {
public:
    explicit TQueryForm(TComponent* owner);

    DarkModeClasses::TLabel* QueryLabel = nullptr;
    DarkModeClasses::TEdit* QueryEdit = nullptr;
    DarkModeClasses::TMemo* QueryMemo = nullptr;
    DarkModeClasses::TButton* OKButton = nullptr;
    DarkModeClasses::TButton* CancelButton = nullptr;
    TDragDropTarget* QueryDragDropTarget = nullptr;
    TActionList* ActionList = nullptr;
    TAction* SelectAllAction = nullptr; // Ctrl+A

    bool Multiline = false;
    bool NoPlacement = false;
    TDialogPos* Placement = nullptr;         // not owned; null: nothing remembered
    TDialogExtended* ExtendedPlacement = nullptr; // not owned

    // The text in the shown control (the memo's in multi-line mode).
    String Answer();
    void UpdateLayout();
    // What a drop puts into the dialog.
    void DropFiles(const TStringList& files);
    void DropText(const String& text);
    // The memo's paste: the clipboard text with its line breaks made CR LF.
    void PasteIntoMemo(const String& text);
    // Selects all text of the focused edit or memo; nothing for any other control.
    void SelectAllActionExecute();

protected:
    void DoClose(TCloseAction& action) override;
    void Resize() override;

private:
    // Runs inside the base's show step: after the dialog was centred on its owner, before it is moved
    // into the work area.
    void FormShow();
    TRect FEditShown; // the edit's bounds when shown
};

// Asks for a text over owner; true on OK, with the answer in text. A given text is shown with every
// line break as CR LF. placement and extended (optional) are the remembered placement.
bool ExecuteQueryDialog(TComponent* owner, const String& prompt, String& text, bool multiline, bool noPlacement,
                        TDialogPos* placement = nullptr, TDialogExtended* extended = nullptr);
