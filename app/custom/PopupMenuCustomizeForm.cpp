// The context-menu customise dialog: the category and command lists over the key map, the tree view
// over the model, dragging with the insertion mark, and the menu rebuilt on OK.
#include "app/custom/PopupMenuCustomizeForm.h"

#include "app/custom/CustomTexts.h"
#include "app/window/ContextMenuLayout.h"
#include "app/window/DynamicActions.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/Messages.h"
#include "framework/Timer.h"
#include "framework/TreeView.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/TreeViewEx.h"
#include "framework/PlaceControl.h"

#include <commctrl.h>
#include <windowsx.h>

namespace D = DarkModeClasses;

// Lets the user rearrange a popup menu in a working tree and rebuilds the menu from it once the
// dialog is accepted. The constructor loads the menu's lines into FTree; a button or a drop
// changes that model, and ShowTree then recreates the view, whose nodes carry pointers to the
// model nodes. TakeSelection copies the view's selection into the model before a button's edit,
// and ShowTree puts the model's selection back afterwards. The tree control turns mouse messages
// into BeginDrag, DragOver, DragDrop and EndDrag, while a timer scrolls when the mouse is above or
// below it.
std::function<bool(TPopupMenuCustomizeForm& form)> RunPopupMenuCustomizeForm;

void TPopupMenuTreeView::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CN_NOTIFY: {
        const auto& header = *reinterpret_cast<NMHDR*>(message.LParam);
        if (header.code == TVN_BEGINDRAGW) {
            const auto& info = reinterpret_cast<const NMTREEVIEWW&>(header);
            // Only an item with a model node behind it starts a drag. The capture keeps mouse
            // moves coming after the pointer leaves the control, which DragOver and the timer's
            // scrolling rely on.
            if (TTreeNode* node = reinterpret_cast<TTreeNode*>(info.itemNew.lParam); node && node->Data) {
                FForm.BeginDrag(*static_cast<TPopupNode*>(node->Data));
                FDragging = true;
                ::SetCapture(Handle());
            }
            message.Result = 0;
            return;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (FDragging) {
            FForm.DragOver(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            return;
        }
        break;
    case WM_LBUTTONUP:
        if (FDragging) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: with the flag
            // still set, that branch would end the drag a second time.
            FDragging = false;
            // The drop has to come before EndDrag, which forgets both the dragged node and the
            // target.
            FForm.DragDrop();
            ::ReleaseCapture();
            FForm.EndDrag();
            return;
        }
        break;
    // Reached with the flag set when something else takes the capture in mid-drag: the drag ends
    // without a drop and the tree stays as it was.
    case WM_CAPTURECHANGED:
        if (FDragging) {
            FDragging = false;
            FForm.EndDrag();
        }
        break;
    case WM_RBUTTONDOWN: {
        // The right button selects the node under the mouse.
        TVHITTESTINFO hit{};
        hit.pt = {GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        if (HTREEITEM item = TreeView_HitTest(Handle(), &hit); item && (hit.flags & TVHT_ONITEM))
            TreeView_SelectItem(Handle(), item);
        break;
    }
    default: break;
    }
    TTreeViewEx::WndProc(message);
}

namespace {

// Keeps the part of a hint before its first bar: "Copy|Copies the selection" gives "Copy", and a
// hint without a bar comes back whole.
String ShortHint(const String& hint)
{
    const size_t bar = hint.find(u'|');
    return bar == String::npos ? hint : hint.substr(0, bar);
}

} // namespace

TPopupMenuCustomizeForm::TPopupMenuCustomizeForm(TComponent* owner, const TShortCutMap& keys, TActionList& actions,
                                                 TPopupMenu& menu)
    : TScaledForm(owner), FKeys(keys), FActions(actions), FMenu(menu)
{
    SetCaption(u"ポップアップ メニューの設定");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(dynamic_cast<::TForm*>(owner) ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetBounds(0, 0, 385, 336); // client 369 x 297 at 96 DPI

    CategoryLabel = Place<D::TLabel>(*this, 8, 8, 120, 13);
    CategoryLabel->SetCaption(u"カテゴリ(&C):");
    CategoryComboBox = Place<D::TComboBox>(*this, 8, 24, 120, 21);
    CategoryComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    CategoryComboBox->SetDropDownCount(32);
    CategoryLabel->FocusControl = CategoryComboBox;
    CommandLabel = Place<D::TLabel>(*this, 136, 8, 128, 13);
    CommandLabel->SetCaption(u"コマンド(&O):");
    CommandComboBox = Place<D::TComboBox>(*this, 136, 24, 128, 21);
    CommandComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    CommandComboBox->SetDropDownCount(32);
    CommandLabel->FocusControl = CommandComboBox;
    // One entry per category in the order of FKeys, because CategoryChanged uses the combo box
    // index directly as an index into FKeys.
    for (const TShortCutItem& category : FKeys)
        CategoryComboBox->Items().Add(category.Caption);
    CategoryComboBox->OnChange = [this](TComboBox&) { CategoryChanged(); };

    TreeView = Make<TPopupMenuTreeView>(*this);
    TreeView->SetParent(this);
    TreeView->SetBounds(8, 56, 256, 233);
    // The selected node stays visible while the focus is in a combo box or on a button, so the
    // user can see where an edit will apply.
    TreeView->SetHideSelection(false);
    // Rebuilding the view changes its selection too. Without the FShowing test those passing
    // changes would overwrite FTree.Selected before ShowTree has looked it up.
    TreeView->OnChange = [this](TTreeView&, TTreeNode*) {
        if (!FShowing) {
            TakeSelection();
            UpdateButtons();
        }
    };
    TreeView->OnEditing = [](TTreeView&, TTreeNode& node, bool& allow) {
        allow = !node.Data || static_cast<TPopupNode*>(node.Data)->Kind != TPopupNodeKind::Separator;
    };
    // The new title goes straight into the model; the view already shows it, so no rebuild is
    // needed.
    TreeView->OnEdited = [](TTreeView&, TTreeNode& node, String& s) {
        if (node.Data)
            static_cast<TPopupNode*>(node.Data)->Text = s;
    };
    TreeView->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState) {
        if (key == VK_F2 && !TreeView->IsEditing()) {
            key = 0;
            StartEditing();
        }
    };

    // Makes a button whose click takes the view's selection into the model, runs the edit and
    // shows the result. With an empty function no handler is set, and the caller supplies its own,
    // as for the reset button.
    const auto button = [this](const char16_t* caption, int top, std::function<void()> run) {
        auto* b = Place<D::TButton>(*this, 272, top, 89, 25);
        b->SetCaption(caption);
        if (run)
            b->OnClick = [this, run = std::move(run)](TButton&) {
                TakeSelection();
                run();
                ShowTree();
            };
        return b;
    };
    AddButton = button(u"追加(&A)", 56, [this] {
        const int index = CommandComboBox->ItemIndex();
        if (index < 0)
            return;
        // The entry's object is the address of a record in FKeys, put there by CategoryChanged.
        // The list leaves some records out, so its index could not be used to find the record.
        const auto* rec = reinterpret_cast<const TShortCutRec*>(CommandComboBox->Items().Objects(index));
        if (!rec)
            return;
        // The caption is the short part of the action's hint; the key map's description stands in
        // when the action list has no such action.
        const TAction* action = FindPopupMenuAction(FActions, rec->ActionName);
        FTree.AddCommand(action ? ShortHint(action->Hint()) : rec->Description, rec->ActionName);
        ShowTree();
        StartEditing();
    });
    DeleteButton = button(u"削除(&L)", 88, [this] { FTree.Delete(); });
    SubMenuButton = button(u"サブメニュー(&S)", 120, [this] {
        FTree.AddSubMenu(u"新しいサブメニュー");
        ShowTree();
        StartEditing();
    });
    SeparatorButton = button(u"区切り(&E)", 152, [this] { FTree.AddSeparator(); });
    MoveUpButton = button(u"上へ(&U)", 184, [this] { FTree.MoveUp(); });
    MoveDownButton = button(u"下へ(&D)", 216, [this] { FTree.MoveDown(); });
    ResetButton = button(u"リセット(&R)", 248, nullptr);
    // Bypasses the common handler: ResetTree asks first and rebuilds the view itself, only after a
    // yes.
    ResetButton->OnClick = [this](TButton&) { ResetTree(); };
    OKButton = Place<D::TButton>(*this, 192, 302, 81, 25);
    OKButton->SetCaption(u"OK");
    OKButton->SetDefault(true);
    OKButton->ModalResult = mrOk;
    // The click rebuilds the menu, and the modal result beside it closes the dialog. Cancel has no
    // handler, so the edited tree is simply dropped with the form.
    OKButton->OnClick = [this](TButton&) { ApplyToMenu(); };
    CancelButton = Place<D::TButton>(*this, 280, 302, 81, 25);
    CancelButton->SetCaption(u"キャンセル");
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;
    // The first height leaves a client area of 297, but the bottom buttons reach down to 302 + 25
    // = 327. The 38 added here make room for them.
    SetBounds(0, 0, 385, 374);

    Timer = Make<TTimer>(false);
    Timer->SetInterval(100);
    Timer->OnTimer = [this](TTimer&) { TimerTick(); };

    // Loaded without an action filter, so commands with unknown actions still appear in the tree;
    // ApplyToMenu does the filtering.
    FTree.Load(PopupMenuLines(FMenu));
}

TPopupMenuCustomizeForm::~TPopupMenuCustomizeForm() = default;

void TPopupMenuCustomizeForm::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    // Makes the owner's window the owner of the dialog's window, which keeps the dialog above it.
    // This is skipped while the owner has no handle yet, since asking for one could create it too
    // early.
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
        params.WndParent = owner->Handle();
}

void TPopupMenuCustomizeForm::DoShow()
{
    TScaledForm::DoShow();
    // Picks the first category only when none is chosen, so a choice made earlier survives.
    // CategoryChanged is called by hand to fill the command list for it.
    if (CategoryComboBox->Items().Count() > 0 && CategoryComboBox->ItemIndex() < 0) {
        CategoryComboBox->SetItemIndex(0);
        CategoryChanged();
    }
    ShowTree();
}

// Searches all categories for an exact match of the name, so its cost grows with the whole key
// map.
bool TPopupMenuCustomizeForm::KnownAction(const String& name) const
{
    for (const TShortCutItem& category : FKeys)
        for (const TShortCutRec& rec : category.Items)
            if (rec.ActionName == name)
                return true;
    return false;
}

// Refills the command list from the chosen category. The entries keep addresses of records inside
// FKeys, the form's own member, so FKeys must not change while they are listed. An action that is
// not found also passes the cast test and is listed.
void TPopupMenuCustomizeForm::CategoryChanged()
{
    const int index = CategoryComboBox->ItemIndex();
    if (index < 0 || index >= static_cast<int>(FKeys.size()))
        return;
    CommandComboBox->Clear();
    // Mode actions are chosen from the mode list, never placed one by one.
    for (const TShortCutRec& rec : FKeys[static_cast<size_t>(index)].Items)
        if (!dynamic_cast<TModeAction*>(FindPopupMenuAction(FActions, rec.ActionName)))
            CommandComboBox->Items().AddObject(rec.Description, reinterpret_cast<intptr_t>(&rec));
    if (CommandComboBox->Items().Count() > 0)
        CommandComboBox->SetItemIndex(0);
}

// Finds the view node by comparing data pointers, one by one. A null model node gives null, so
// callers may pass FTree.Selected unchecked.
TTreeNode* TPopupMenuCustomizeForm::ViewNode(const TPopupNode* node)
{
    for (int i = 0; node && i < TreeView->Items().Count(); ++i)
        if (TTreeNode* view = TreeView->Items().Item(i); view->Data == node)
            return view;
    return nullptr;
}

// Throws the view away and rebuilds it from the model. It has to run after each change of the
// tree's structure, because the view would otherwise keep pointers to nodes that were deleted or
// show an old order.
void TPopupMenuCustomizeForm::ShowTree()
{
    FShowing = true;
    TreeView->Items().BeginUpdate();
    TreeView->Items().Clear();
    const std::function<void(TTreeNode*, const TPopupNode&)> add = [&](TTreeNode* parent, const TPopupNode& model) {
        for (const auto& child : model.Children) {
            TTreeNode* node = TreeView->Items().AddChildObject(parent, child->Text, child.get());
            node->SetImageIndex(static_cast<int>(child->Kind));
            node->SetSelectedIndex(static_cast<int>(child->Kind));
            add(node, *child);
        }
    };
    add(nullptr, FTree.Root());
    TreeView->Items().EndUpdate();
    for (int i = 0; i < TreeView->Items().Count(); ++i)
        TreeView->Items().Item(i)->SetExpanded(true);
    // FTree.Selected was left alone during the rebuild, so it still names the node to select. The
    // buttons are updated at the end because OnChange was muted.
    if (TTreeNode* selected = ViewNode(FTree.Selected)) {
        TreeView->SetSelected(selected);
        selected->MakeVisible();
    }
    FShowing = false;
    UpdateButtons();
}

// With nothing selected in the view the model's selection becomes null, and the next added node
// then goes to the end of the top level.
void TPopupMenuCustomizeForm::TakeSelection()
{
    TTreeNode* node = TreeView->Selected();
    FTree.Selected = node ? static_cast<TPopupNode*>(node->Data) : nullptr;
}

void TPopupMenuCustomizeForm::UpdateButtons()
{
    DeleteButton->SetEnabled(FTree.CanDelete());
    MoveUpButton->SetEnabled(FTree.CanMoveUp());
    MoveDownButton->SetEnabled(FTree.CanMoveDown());
}

void TPopupMenuCustomizeForm::StartEditing()
{
    if (!TreeView->HandleAllocated())
        return;
    // A node found here implies that FTree.Selected is not null, so its kind can be read.
    // Separators are left out, as in OnEditing.
    if (TTreeNode* node = ViewNode(FTree.Selected); node && FTree.Selected->Kind != TPopupNodeKind::Separator) {
        TreeView->SetFocus();
        (void)node->EditText();
    }
}

void TPopupMenuCustomizeForm::ResetTree()
{
    const bool yes = ConfirmReset ? ConfirmReset()
                                  : Application().MessageBox(u"すべての項目をリセットしてもよろしいですか?", u"Vesk",
                                                             MB_YESNO | MB_ICONWARNING) == IDYES;
    if (!yes)
        return;
    // Replaces only the working tree, which selects its first node; the menu itself is untouched
    // until ApplyToMenu.
    FTree.Load(DefaultPopupMenuLines());
    ShowTree();
}

// The drop target starts empty, so releasing the button before any mouse move changes nothing.
void TPopupMenuCustomizeForm::BeginDrag(TPopupNode& node)
{
    FDragNode = &node;
    FDropNode = nullptr;
    Timer->SetEnabled(true);
}

void TPopupMenuCustomizeForm::DragOver(int x, int y)
{
    if (!TreeView->HandleAllocated())
        return;
    HWND tree = TreeView->Handle();
    const int height = TreeView_GetItemHeight(tree);
    const auto nodeAt = [&](int px, int py, RECT& rect) -> TTreeNode* {
        TVHITTESTINFO hit{};
        hit.pt = {px, py};
        HTREEITEM item = TreeView_HitTest(tree, &hit);
        if (!item || !(hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON)))
            return nullptr;
        // FALSE asks for the whole row instead of the text alone; its top is what the half-row
        // test below needs.
        TreeView_GetItemRect(tree, item, &rect, FALSE);
        for (int i = 0; i < TreeView->Items().Count(); ++i)
            if (TTreeNode* node = TreeView->Items().Item(i); node->ItemId() == item)
                return node;
        return nullptr;
    };
    RECT rect{};
    TTreeNode* target = nodeAt(x, y, rect);
    // With rows 20 high and a row starting at 40, y = 50 still means before the node and y = 51
    // means after it.
    FDropAfter = target && y > rect.top + height / 2;
    // If the last row spans 80 to 100, y = 110 finds nothing, but 110 - 20 = 90 hits that row. At
    // y = 125 the second try fails too, and there is no target.
    if (!target) {
        // Below the last row: after the node one row higher.
        target = nodeAt(x, y - height, rect);
        FDropAfter = target != nullptr;
    }
    FDropNode = target ? static_cast<TPopupNode*>(target->Data) : nullptr;
    if (target) {
        if (DarkModeActive())
            TreeView_SetInsertMarkColor(tree, RGB(223, 223, 223));
        TreeView_SetInsertMark(tree, target->ItemId(), FDropAfter ? TRUE : FALSE);
    } else {
        TreeView_SetInsertMark(tree, nullptr, FALSE);
    }
    // TimerTick switches the timer off while the mouse is inside the tree, so each move switches
    // it on again for the case that the mouse has just left.
    Timer->SetEnabled(true);
}

void TPopupMenuCustomizeForm::DragDrop()
{
    if (!FDragNode || !FDropNode || FDragNode == FDropNode)
        return;
    if (FTree.Drop(*FDragNode, *FDropNode, FDropAfter)) {
        // The drop moves the node object itself, so the pointer still holds and the dragged node
        // ends up selected in the rebuilt view.
        FTree.Selected = FDragNode;
        ShowTree();
    }
}

void TPopupMenuCustomizeForm::EndDrag()
{
    Timer->SetEnabled(false);
    if (TreeView->HandleAllocated())
        TreeView_SetInsertMark(TreeView->Handle(), nullptr, FALSE);
    FDragNode = nullptr;
    FDropNode = nullptr;
}

void TPopupMenuCustomizeForm::TimerTick()
{
    // Stops the timer when no drag is running in the control.
    if (!TreeView->HandleAllocated() || !TreeView->Dragging()) {
        Timer->SetEnabled(false);
        return;
    }
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(TreeView->Handle(), &p);
    RECT client{};
    ::GetClientRect(TreeView->Handle(), &client);
    // Scrolls one line per tick while the mouse is above or below the client area. The bottom edge
    // lies just outside: in an area 200 high, y = 199 does not scroll and y = 200 does.
    if (p.y < client.top)
        ::SendMessageW(TreeView->Handle(), WM_VSCROLL, SB_LINEUP, 0);
    else if (p.y >= client.bottom)
        ::SendMessageW(TreeView->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    else
        Timer->SetEnabled(false);
}

// Hands the tree's lines to the menu builder, with the menu's owner or, lacking one, the menu
// itself. A name passes the filter only if both the key map and the action list hold it.
void TPopupMenuCustomizeForm::ApplyToMenu()
{
    // A command whose action the key map does not hold gives no item.
    BuildPopupMenu(FActions, FMenu, FMenu.Owner() ? *FMenu.Owner() : static_cast<TComponent&>(FMenu), FTree.Lines(), [this](const String& name) {
        return KnownAction(name) && FindPopupMenuAction(FActions, name) != nullptr;
    });
}

bool ExecutePopupMenuCustomizeDialog(TComponent* owner, const TShortCutMap& keys, TActionList& actions, TPopupMenu& menu)
{
    TPopupMenuCustomizeForm form(owner, keys, actions, menu);
    const bool ok = RunPopupMenuCustomizeForm ? RunPopupMenuCustomizeForm(form) : form.ShowModal() == mrOk;
    // In a modal run the OK button's click has already rebuilt the menu. The hook involves no
    // click, so its acceptance is applied here.
    if (ok && RunPopupMenuCustomizeForm)
        form.ApplyToMenu();
    return ok;
}
