// TToolBarCustomizeForm: the modal dialog in which the user picks the Standard bar's buttons from
// the window's actions: the available list on the left, the bar's buttons on the right, with add,
// remove, separator, move and reset. It edits its own model; only OK rebuilds the bar.
#pragma once

#include "app/custom/ToolBarCustomizeModel.h"
#include "ui/controls/ScaledForm.h"

#include <memory>

class TAction;
class TActionList;
class TListView;
class TToolBar;
namespace DarkModeClasses {
class TButton;
class TLabel;
class TListView;
} // namespace DarkModeClasses

class TToolBarCustomizeForm : public TScaledForm {
public:
    TToolBarCustomizeForm(TComponent* owner, TActionList& actions, TToolBar& bar);
    ~TToolBarCustomizeForm() override;

    DarkModeClasses::TLabel *AvailableLabel = nullptr, *CurrentLabel = nullptr;
    DarkModeClasses::TListView *AvailableListView = nullptr, *CurrentListView = nullptr;
    DarkModeClasses::TButton *AddButton = nullptr, *RemoveButton = nullptr, *SeparatorButton = nullptr,
                             *MoveUpButton = nullptr, *MoveDownButton = nullptr, *ResetButton = nullptr,
                             *OKButton = nullptr, *CancelButton = nullptr;

    TToolBarCustomizeModel& Model() noexcept { return *FModel; }
    // The model's lists and selections into the two lists, and the buttons' states.
    void ShowModel();
    // Rebuilds the bar from the model (what OK does before the dialog closes).
    void ApplyToBar();

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void TakeSelections();
    void UpdateButtons();
    TActionList& FActions;
    TToolBar& FBar;
    std::vector<TAction*> FActionOf; // the model's action indexes; not owned
    std::unique_ptr<TToolBarCustomizeModel> FModel;
};

// View > Toolbars > Customize: the dialog over the window for its bar; true when it closed with OK.
bool ExecuteToolBarCustomizeDialog(TComponent* owner, TActionList* actions, TToolBar* bar);
