// TPopupMenuCustomizeForm: the modal dialog "ポップアップ メニューの設定" in which the user edits the
// editor's context menu as a tree: commands picked by category, lines and sub-menus, titles edited in
// place, moved with the buttons or dragged (with the tree's insertion mark), reset to the built-in
// menu. It edits its own tree; only OK rebuilds the menu.
#pragma once

#include "app/custom/PopupMenuTree.h"
#include "app/options/ShortCutMap.h"
#include "ui/controls/ScaledForm.h"
#include "ui/controls/TreeViewEx.h"

#include <functional>
#include <memory>

class TAction;
class TActionList;
class TPopupMenu;
class TTimer;
class TTreeNode;
class TPopupMenuCustomizeForm;
namespace DarkModeClasses {
class TButton;
class TComboBox;
class TLabel;
} // namespace DarkModeClasses

// The dialog's tree: a drag the system detects is followed with the mouse captured, the right button
// selects the node under it.
class TPopupMenuTreeView : public TTreeViewEx {
public:
    TPopupMenuTreeView(TComponent* owner, TPopupMenuCustomizeForm& form) : TTreeViewEx(owner), FForm(form) {}
    void WndProc(TMessage& message) override;
    bool Dragging() const noexcept { return FDragging; }

private:
    TPopupMenuCustomizeForm& FForm;
    bool FDragging = false;
};

class TPopupMenuCustomizeForm : public TScaledForm {
public:
    TPopupMenuCustomizeForm(TComponent* owner, const TShortCutMap& keys, TActionList& actions, TPopupMenu& menu);
    ~TPopupMenuCustomizeForm() override;

    DarkModeClasses::TLabel *CategoryLabel = nullptr, *CommandLabel = nullptr;
    DarkModeClasses::TComboBox *CategoryComboBox = nullptr, *CommandComboBox = nullptr;
    TPopupMenuTreeView* TreeView = nullptr;
    DarkModeClasses::TButton *AddButton = nullptr, *DeleteButton = nullptr, *SubMenuButton = nullptr,
                             *SeparatorButton = nullptr, *MoveUpButton = nullptr, *MoveDownButton = nullptr,
                             *ResetButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr;
    TTimer* Timer = nullptr;

    TPopupMenuTree& Tree() noexcept { return FTree; }
    // The model's tree into the tree view (the selected node kept), and the buttons' states.
    void ShowTree();
    // The tree view node that stands for a model node, and back.
    TTreeNode* ViewNode(const TPopupNode* node);
    // Dragging, as the mouse drives it: the node under a client point becomes the drop target (its
    // lower half: after it) and the insertion mark shows; the drop moves the dragged node there.
    void BeginDrag(TPopupNode& node);
    void DragOver(int x, int y);
    void DragDrop();
    void EndDrag();
    TPopupNode* DropNode() const noexcept { return FDropNode; }
    bool DropAfter() const noexcept { return FDropAfter; }
    // The menu rebuilt from the tree (what OK does).
    void ApplyToMenu();

    // The question before a reset (true: Yes); tests answer it.
    std::function<bool()> ConfirmReset;

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;

private:
    void CategoryChanged();
    void UpdateButtons();
    void TakeSelection();
    void StartEditing();
    void ResetTree();
    void TimerTick();
    bool KnownAction(const String& name) const;

    TShortCutMap FKeys;
    TActionList& FActions;
    TPopupMenu& FMenu;
    TPopupMenuTree FTree;
    TPopupNode* FDragNode = nullptr; // not owned
    TPopupNode* FDropNode = nullptr; // not owned
    bool FDropAfter = false;
    bool FShowing = false;
};

// The dialog over the window's context menu with the window's key map (holding every action the menu
// may name); true when it closed with OK, the menu then rebuilt.
bool ExecutePopupMenuCustomizeDialog(TComponent* owner, const TShortCutMap& keys, TActionList& actions, TPopupMenu& menu);
// Tests run the dialog themselves (true: as OK).
extern std::function<bool(TPopupMenuCustomizeForm& form)> RunPopupMenuCustomizeForm;
