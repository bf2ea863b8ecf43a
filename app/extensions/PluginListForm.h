// The plug-in list dialog "プラグインの設定": the loaded plug-ins in their order, moved up and down
// or dragged, the selected one's name and version, and its own options dialog.
#pragma once

#include "app/extensions/PluginListModel.h"
#include "ui/controls/ScaledForm.h"

#include <windows.h>

#include <functional>

class TButton;
class TLabel;
class TListViewEx;
class TPluginItems;

class TPluginCustomizeForm : public TScaledForm {
public:
    // fileNames: the plug-ins in the program's order; ownerWindow: the window PluginProc is given.
    TPluginCustomizeForm(TComponent* owner, std::vector<String> fileNames, int selectIndex, HWND ownerWindow);

    TListViewEx* ListView = nullptr;
    TButton* MoveUpButton = nullptr;
    TButton* MoveDownButton = nullptr;
    TButton* PropertiesButton = nullptr;
    TLabel* CaptionLabel = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;

    const TPluginListModel& Model() const noexcept { return FModel; }
    // The list view's selection into the model, and the model's rows and selection into the view.
    void TakeSelection();
    void ShowRows();
    void UpdateControls();
    void MoveUp(bool toTop);
    void MoveDown(bool toBottom);
    void ShowProperties();

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;

private:
    TPluginListModel FModel;
    HWND FOwnerWindow;
};

// Shows the dialog over owner for list; OK re-orders list as the dialog shows it. False for a null
// list or Cancel (the list is then unchanged).
bool ExecutePluginCustomizeDialog(TForm* owner, HWND ownerWindow, TPluginItems* list, int selectIndex);
// Stands in for the modal run when set (tests): true for OK.
extern std::function<bool(TPluginCustomizeForm& form)> RunPluginCustomizeForm;
// Puts the plug-ins of list in order: each one found by its path goes to the end in turn.
void ApplyPluginOrder(TPluginItems& list, const std::vector<String>& order);
