// The external tool dialogs: "外部ツールのプロパティ" edits one tool, "外部ツールの設定" edits the list.
// Both work on their models (ToolDialogModels.h); the tool or list changes only on OK.
#pragma once

#include "app/extensions/ToolDialogModels.h"
#include "framework/UserHandle.h"
#include "ui/controls/ScaledForm.h"

#include <windows.h>

#include <memory>
#include <vector>

class TButton;
class TImageList;
class TCheckBox;
class TComboBox;
class TDragDropTarget;
class TEdit;
class TLabel;
class TListBox;
class TListViewEx;
class TMemo;
class TPopupMenu;

class TToolPropertiesForm : public TScaledForm {
public:
    TToolPropertiesForm(TComponent* owner, const TTool& tool, const TToolItems& tools);
    ~TToolPropertiesForm() override;

    TEdit* CaptionEdit = nullptr;
    TEdit* FileNameEdit = nullptr;
    TButton* FileNameButton = nullptr;
    TEdit* ParametersEdit = nullptr;
    TButton* ParametersButton = nullptr;
    TEdit* WorkingDirEdit = nullptr;
    TButton* WorkingDirButton = nullptr;
    TEdit* IconPathEdit = nullptr;
    TButton* IconPathButton = nullptr;
    TListBox* IconIndexListBox = nullptr;
    TCheckBox* SaveFileCheckBox = nullptr;
    TCheckBox* UseDosCheckBox = nullptr;
    TCheckBox* DosCloseCheckBox = nullptr;
    TComboBox* DosInComboBox = nullptr;
    TMemo* DosStrMemo = nullptr;
    TButton* DosStrButton = nullptr;
    TCheckBox* DosEofCheckBox = nullptr;
    TComboBox* DosOutComboBox = nullptr;
    TComboBox* DosEncodingComboBox = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
    std::vector<TLabel*> ConsoleLabels; // input, custom, output, encoding

    TToolPropertiesModel& Model() noexcept { return FModel; }
    // The controls into the model, and the states that follow it.
    void TakeControls();
    void UpdateControls();
    // The icon file changed: its icons listed again.
    void IconPathChanged();
    // The variable menu's entry at index replaces the selection of the edit (or the memo).
    void InsertVariable(int index, TButton& beside);
    // OK pressed: closes only when the title may be taken.
    void OKClick();

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;

private:
    void ClearIcons();
    void WatchDrops();
    TToolPropertiesModel FModel;
    std::vector<TDragDropTarget*> FDropTargets; // owned by the form
    std::vector<TIconHandle> FIcons;
    TPopupMenu* FVariableMenu = nullptr;
};

class TToolCustomizeForm : public TScaledForm {
public:
    TToolCustomizeForm(TComponent* owner, const TToolItems& tools, int index);

    TListViewEx* ListView = nullptr;
    TButton* AddButton = nullptr;
    TButton* DeleteButton = nullptr;
    TButton* MoveUpButton = nullptr;
    TButton* MoveDownButton = nullptr;
    TButton* PropertiesButton = nullptr;
    TButton* ResetButton = nullptr;
    TLabel* CaptionLabel = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
    TImageList* StateImages = nullptr; // the check boxes of the rows (0, 1 empty, 2 ticked)

    TToolListModel& Model() noexcept { return FModel; }
    // The check boxes drawn anew for the window's DPI and theme (on show).
    void BuildStateImages();
    void TakeSelection();
    void ShowRows();
    void UpdateButtons();
    void AddTool();
    void DeleteTools();
    void MoveUp(bool toTop);
    void MoveDown(bool toBottom);
    void EditProperties();
    // Asks first; Yes puts the built-in tools into the copy.
    void ResetTools();

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;

private:
    TToolListModel FModel;
};

// The properties dialog over owner for tool, titles checked against tools; OK writes the tool.
bool ExecuteToolPropertiesDialog(TForm* owner, TTool* tool, TToolItems* tools);
// The list dialog over owner for tools (index: the row selected first); OK hands the copy back.
bool ExecuteToolCustomizeDialog(TForm* owner, TToolItems* tools, int index);

// Seams for tests: stand in for the modal runs and the reset question when set.
extern std::function<bool(TToolPropertiesForm& form)> RunToolPropertiesForm;
extern std::function<bool(TToolCustomizeForm& form)> RunToolCustomizeForm;
extern std::function<bool()> ConfirmToolReset;
