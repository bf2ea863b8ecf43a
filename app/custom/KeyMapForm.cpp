// The key map list: its columns, sort arrows, copy, the jump to the keyboard options and its place.
#include "app/custom/KeyMapForm.h"

#include "app/custom/CustomTexts.h"
#include "app/window/ChildForm.h"
#include "editor/input/Clipboard.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/ShortCuts.h"
#include "ui/controls/ListView.h"

#include <commctrl.h>

// The list with its double click reported.
class TKeyMapListView : public DarkModeClasses::TListView {
public:
    using DarkModeClasses::TListView::TListView;
    std::function<void()> OnDblClick;
    // The list's notifications reach its own window procedure as CN_NOTIFY, with the notification
    // header behind LParam. A double click is used up here only when OnDblClick is set; everything
    // else goes on to the base class.
    void WndProc(TMessage& message) override
    {
        if (message.Msg == CN_NOTIFY && reinterpret_cast<const NMHDR*>(message.LParam)->code == static_cast<UINT>(NM_DBLCLK) &&
            OnDblClick) {
            OnDblClick();
            message.Result = 0;
            return;
        }
        DarkModeClasses::TListView::WndProc(message);
    }
};

// Builds the actions first, since the popup menu items refer to them, then the list with its
// handlers, and fills the model last. The owner should be the editor window: placement and the
// options jump both cast Owner() and do nothing when the cast fails.
TKeyMapForm::TKeyMapForm(TComponent* owner, const TShortCutMap& keys) : TSizeableDialog(owner)
{
    SetCaption(CustomTexts::KeyMapCaption);
    // Client 849 x 441 at 96 DPI, with the sizeable frame around it.
    SetBounds(0, 0, 865, 480);
    // The list fills the form and takes the keyboard focus, so the form has to see key presses
    // before it for Escape to close the dialog in OnKeyPress.
    KeyPreview = true;

    ActionList = Make<TActionList>();
    EditCopyAction = ActionList->NewAction(u"EditCopyAction", u"コピー(&C)", ShortCut('C', scCtrl));
    EditCopyAction->OnExecute = [this](TAction&) { EditCopyActionExecute(); };
    EditSelectAllAction = ActionList->NewAction(u"EditSelectAllAction", u"すべて選択(&A)", ShortCut('A', scCtrl));
    EditSelectAllAction->OnExecute = [this](TAction&) { ListView->SelectAll(); };
    ToolsOptionsAction = ActionList->NewAction(u"ToolsOptionsAction", u"オプション(&O)...", ShortCut(VK_RETURN));
    ToolsOptionsAction->OnExecute = [this](TAction&) { ToolsOptionsActionExecute(); };

    PopupMenu = Make<TPopupMenu>();
    PopupMenu->Items()->NewSubItem(String(), EditCopyAction);
    PopupMenu->Items()->NewSubItem(String(), EditSelectAllAction);
    PopupMenu->Items()->NewSubItem(u"-");
    PopupMenu->Items()->NewSubItem(String(), ToolsOptionsAction);
    // Copy and the options jump work on selected rows, so their actions are set from the selection
    // each time the menu opens.
    PopupMenu->OnPopup = [this](TPopupMenu&) {
        const bool any = ListView->SelCount() > 0;
        EditCopyAction->SetEnabled(any);
        ToolsOptionsAction->SetEnabled(any);
        EditSelectAllAction->SetEnabled(true);
    };

    ListView = Make<TKeyMapListView>();
    ListView->SetParent(this);
    ListView->SetAlign(TAlign::alClient);
    ListView->SetViewStyle(TViewStyle::vsReport);
    // With owner data the list holds just a row count and asks OnData for the texts. After the
    // model is sorted or refilled, setting the count and repainting is enough.
    ListView->SetOwnerData(true);
    ListView->SetMultiSelect(true);
    ListView->SetRowSelect(true);
    ListView->SetReadOnly(true);
    ListView->SetHideSelection(false);
    // The order must match the model's column numbers, because the index of a clicked header goes
    // straight to TKeyMapModel::ColumnClick. The widths add up to 820, which leaves 29 of the 849
    // client pixels at 96 DPI.
    const struct {
        const char16_t* Caption;
        int Width;
    } columns[] = {{u"カテゴリ", 80}, {u"コマンド", 200}, {u"現在のキー", 160}, {u"説明", 380}};
    for (const auto& c : columns) {
        TListColumn& column = ListView->AddColumn();
        column.SetCaption(c.Caption);
        column.SetWidth(c.Width);
    }
    ListView->OnData = [this](TListView&, TListItem& item) {
        const int i = item.Index();
        if (i < 0 || i >= static_cast<int>(FModel.Rows().size()))
            return;
        const TKeyMapRec& r = FModel.Rows()[static_cast<size_t>(i)];
        // Category is the item's caption (column 0); the sub items follow as columns 1 to 3.
        // SubItems is cleared first because Add appends, so texts left from an earlier request
        // would shift the columns.
        item.SetCaption(r.Category);
        item.SubItems.Clear();
        item.SubItems.Add(r.Command);
        item.SubItems.Add(r.ShortCut);
        item.SubItems.Add(r.Description);
    };
    ListView->OnColumnClick = [this](TListView&, TListColumn& column) { ColumnClick(column.Index()); };
    ListView->OnDblClick = [this] { ToolsOptionsActionExecute(); };

    OnKeyPress = [this](::TForm&, char16_t& key) {
        if (key == u'\x1B') {
            key = 0;
            Close();
        }
    };
    // A stored width above 0 means a placement was kept. The offset from the owner is used as it
    // is, while the size is converted between resolutions: a width of 865 stored at 96 DPI becomes
    // 1298 at 144 DPI.
    OnShow = [this](::TForm&) {
        auto* ownerForm = dynamic_cast<::TForm*>(Owner());
        if (KeyMapFormPos.Width > 0 && ownerForm) {
            const int ppi = PixelsPerInch();
            SetBounds(ownerForm->Left() + KeyMapFormPos.Left, ownerForm->Top() + KeyMapFormPos.Top,
                      ::MulDiv(KeyMapFormPos.Width, ppi, KeyMapFormPos.PixelsPerInch),
                      ::MulDiv(KeyMapFormPos.Height, ppi, KeyMapFormPos.PixelsPerInch));
        }
        // An empty list passes -1, which SelectRow ignores.
        SelectRow(FModel.Rows().empty() ? -1 : 0);
    };
    // The position is kept as an offset from the owner window, so the dialog reopens at the same
    // place over it even after that window has moved. The resolution is stored too, because OnShow
    // divides by it.
    OnClose = [this](::TForm&, TCloseAction&) {
        if (auto* ownerForm = dynamic_cast<::TForm*>(Owner()))
            KeyMapFormPos = {Left() - ownerForm->Left(), Top() - ownerForm->Top(), Width(), Height(), PixelsPerInch()};
    };

    // The count is taken after the rows are filled, so the list asks for indexes that exist in the
    // model.
    FModel.FillRows(keys);
    ListView->Items().SetCount(static_cast<int>(FModel.Rows().size()));
}

// WM_CONTEXTMENU carries the handle of the window that was clicked in WParam. Only the list's own
// requests open the menu; those from elsewhere take the normal path.
void TKeyMapForm::WndProc(TMessage& message)
{
    if (message.Msg == WM_CONTEXTMENU && ListView && reinterpret_cast<HWND>(message.WParam) == ListView->Handle()) {
        // The screen coordinates are signed 16-bit halves. On a monitor left of the primary one, x
        // = -200 arrives as 65336, and the cast to int16_t turns it back into -200.
        POINT at{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
        // A position of -1, -1 means the menu was asked for by keyboard; it then opens at the
        // mouse pointer.
        if (at.x == -1 && at.y == -1)
            ::GetCursorPos(&at);
        PopupMenu->Popup(at.x, at.y);
        message.Result = 0;
        return;
    }
    TSizeableDialog::WndProc(message);
}

// The model sorts first, since both the arrows and the repainted rows are read from its new state.
void TKeyMapForm::ColumnClick(int column)
{
    FModel.ColumnClick(column);
    UpdateArrows();
    ListView->Items().SetCount(static_cast<int>(FModel.Rows().size()));
    ListView->Invalidate();
}

void TKeyMapForm::UpdateArrows()
{
    // The header is a child of the list's window, so there is nothing to mark before that window
    // exists.
    if (!ListView->HandleAllocated())
        return;
    HWND header = reinterpret_cast<HWND>(::SendMessageW(ListView->Handle(), LVM_GETHEADER, 0, 0));
    for (int i = 0; i < TKeyMapModel::ColumnCount; ++i) {
        // The present format is read first and only the two arrow bits are changed, so the
        // column's alignment and other format bits survive the write.
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        const uint8_t arrow = FModel.SortArrow(i);
        if (arrow == 1)
            item.fmt |= HDF_SORTUP;
        else if (arrow == 2)
            item.fmt |= HDF_SORTDOWN;
        ::SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

// Makes row the one selected, focused and visible row. The old selection is cleared first because
// the list allows several selected rows; a negative row changes nothing.
void TKeyMapForm::SelectRow(int row)
{
    if (row < 0)
        return;
    ListView->HandleNeeded();
    ListView->ClearSelection();
    ListView->SetItemIndex(row);
    if (TListItem* item = ListView->Items().Item(row)) {
        item->SetFocused(true);
        item->MakeVisible(false);
    }
}

// The text is returned whether or not the clipboard accepted it. With no row selected it is empty
// and the clipboard keeps its content.
String TKeyMapForm::EditCopyActionExecute()
{
    const std::vector<int32_t> rows = ListView->SelectedRows();
    const String text = FModel.CopyText(rows);
    if (!text.empty())
        (void)SetClipboardText(text, false, false);
    return text;
}

// Reached by Enter, the menu and a double click. It does nothing without an owning editor window,
// a focused row inside the model or an ExecuteOptions callback.
void TKeyMapForm::ToolsOptionsActionExecute()
{
    auto* window = dynamic_cast<TChildForm*>(Owner());
    const int row = ListView->ItemIndex();
    if (!window || row < 0 || row >= static_cast<int>(FModel.Rows().size()) || !ExecuteOptions)
        return;
    const TKeyMapRec& rec = FModel.Rows()[static_cast<size_t>(row)];
    // The place in the keyboard map is copied out beforehand, because Refill rebuilds the rows
    // that rec refers to.
    const int order = rec.Order;
    const bool ok = ExecuteOptions(*window, {u"KeyboardTabSheet", rec.Category, rec.Command});
    if (ok && GetShortCutList)
        Refill(GetShortCutList(*window), order);
}

void TKeyMapForm::Refill(const TShortCutMap& keys, int order)
{
    const int32_t column = FModel.SortColumn();
    const uint8_t sortOrder = FModel.SortOrder();
    FModel.FillRows(keys);
    // The same column and order as before.
    for (uint8_t o = 0; o < sortOrder; ++o)
        FModel.ColumnClick(column);
    ListView->Items().SetCount(static_cast<int>(FModel.Rows().size()));
    ListView->Invalidate();
    // RowOfOrder gives -1 when the new map has no such place; the selection is then left alone.
    if (const int row = FModel.RowOfOrder(order); row >= 0)
        SelectRow(row);
}

// The form is destroyed on return; its placement survives in the static KeyMapFormPos. The dialog
// takes keys as a const reference and does not write to the caller's map.
bool ShowKeyMapDialog(TChildForm& owner, TShortCutMap& keys)
{
    auto form = std::make_unique<TKeyMapForm>(&owner, keys);
    form->ShowModal();
    return false;
}
