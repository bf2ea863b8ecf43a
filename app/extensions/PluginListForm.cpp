// The plug-in list dialog.
#include "app/extensions/PluginListForm.h"

#include "app/extensions/Plugin.h"
#include "app/extensions/PluginInterface.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/Menus.h"
#include "ui/controls/ListViewEx.h"
#include "framework/PlaceControl.h"

#include <commctrl.h>

#include <memory>

// Lets the user re-order the loaded plug-ins in a modal dialog and open a plug-in's own options.
// ExecutePluginCustomizeDialog copies the file paths out of the list, the form changes only its
// model's copy, and ApplyPluginOrder carries the order back after OK. The list view holds no
// texts: it asks for them by row, while TakeSelection and ShowRows carry the selection between
// view and model. Plug-ins are looked up by path in PluginItems at each use, so a missing one
// gives empty text or a disabled button.
std::function<bool(TPluginCustomizeForm& form)> RunPluginCustomizeForm;

namespace {

String PluginText(const String& fileName, UINT message)
{
    TPlugin* plugin = PluginItems ? PluginItems->Find(fileName) : nullptr;
    if (!plugin)
        return String();
    // Zeroed first, so the text is empty if the plug-in leaves the buffer alone.
    wchar_t buffer[256]{};
    plugin->PluginProc(nullptr, message, 256, reinterpret_cast<LPARAM>(buffer));
    // A plug-in may fill all 256 characters without a terminator; this cuts the text at 255 and
    // keeps the String from reading past the buffer.
    buffer[255] = L'\0';
    return String(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

TPluginCustomizeForm::TPluginCustomizeForm(TComponent* owner, std::vector<String> fileNames, int selectIndex,
                                           HWND ownerWindow)
    : TScaledForm(owner), FModel(std::move(fileNames), selectIndex), FOwnerWindow(ownerWindow)
{
    // Null when the owner is null or isn't a form. The dialog is then centred on the screen and
    // CreateParams leaves the parent window as it was.
    PopupParent = dynamic_cast<TForm*>(owner);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(PopupParent ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetCaption(u"プラグインの設定");
    SetBounds(0, 0, 353, 257);

    ListView = Place<TListViewEx>(*this, 8, 8, 249, 185);
    ListView->SetViewStyle(TViewStyle::vsReport);
    ListView->AddColumn().SetCaption(u"プラグイン");
    ListView->Columns(0).SetWidth(220);
    ListView->SetMultiSelect(true);
    ListView->SetRowSelect(true);
    ListView->SetHideSelection(false);
    ListView->SetReadOnly(true);
    // In this mode the control stores just a row count and calls OnData for each text it needs, so
    // a new order needs a repaint and no rebuilding of items.
    ListView->SetOwnerData(true);
    ListView->DragEnabled = true;
    ListView->OnData = [this](TListView&, TListItem& item) {
        if (item.Index() >= 0 && item.Index() < FModel.Count())
            item.SetCaption(PluginDisplayName(FModel.Order()[static_cast<size_t>(item.Index())]));
    };
    // Ignores which item changed and reads the whole selection again, because with multiple
    // selection one click can change several rows.
    ListView->OnSelectItem = [this](TListView&, TListItem*, bool) {
        TakeSelection();
        UpdateControls();
    };
    // Each step of a drag goes into the model at once; the rows and buttons are brought up to date
    // when the drag ends.
    ListView->OnItemMove = [this](TListViewEx&, int from, int to) {
        FModel.DragMove(from, to);
    };
    ListView->OnEndItemMove = [this](TListViewEx&) {
        ShowRows();
        UpdateControls();
    };
    ListView->OnMoveUpMenuItemClick = [this](TMenuItem&) { MoveUp(false); };
    ListView->OnMoveToTopMenuItemClick = [this](TMenuItem&) { MoveUp(true); };
    ListView->OnMoveDownMenuItemClick = [this](TMenuItem&) { MoveDown(false); };
    ListView->OnMoveToBottomMenuItemClick = [this](TMenuItem&) { MoveDown(true); };
    ListView->SetPopupMenuEnabled(true);

    MoveUpButton = Place<TButton>(*this, 264, 8, 81, 25, u"上へ(&U)");
    MoveUpButton->OnClick = [this](TButton&) { MoveUp(false); };
    MoveDownButton = Place<TButton>(*this, 264, 40, 81, 25, u"下へ(&D)");
    MoveDownButton->OnClick = [this](TButton&) { MoveDown(false); };
    PropertiesButton = Place<TButton>(*this, 264, 80, 81, 25, u"プロパティ(&P)");
    PropertiesButton->OnClick = [this](TButton&) { ShowProperties(); };
    CaptionLabel = Place<TLabel>(*this, 8, 200, 337, 13);
    CaptionLabel->SetAutoSize(false);
    CaptionLabel->SetEllipsisPosition(TEllipsisPosition::epPathEllipsis);
    OKButton = Place<TButton>(*this, 176, 224, 81, 25, u"OK");
    OKButton->SetDefault(true);
    OKButton->ModalResult = mrOk;
    CancelButton = Place<TButton>(*this, 264, 224, 81, 25, u"キャンセル");
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;
    ShowRows();
}

void TPluginCustomizeForm::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    // Makes the parent form the owner window, which keeps this dialog above it. Handle is read
    // only if the window exists already.
    if (PopupParent && PopupParent->HandleAllocated())
        params.WndParent = PopupParent->Handle();
}

void TPluginCustomizeForm::DoShow()
{
    TScaledForm::DoShow();
    ShowRows();
    UpdateControls();
}

void TPluginCustomizeForm::TakeSelection()
{
    // Without a window there is no selection to read, and taking an empty one would wipe the row
    // chosen by selectIndex.
    if (!ListView->HandleAllocated())
        return;
    FModel.Select(ListView->SelectedRows());
}

void TPluginCustomizeForm::ShowRows()
{
    // Set even before the window exists, as in the constructor's call; DoShow calls this method
    // again to show the selection.
    ListView->Items().SetCount(FModel.Count());
    if (!ListView->HandleAllocated())
        return;
    const auto select = ListView->OnSelectItem;
    // With the handler left in place, ClearSelection could lead to TakeSelection, which would
    // replace the model's selection before the loop below has shown it.
    ListView->OnSelectItem = nullptr; // the model's selection is the truth here
    ListView->ClearSelection();
    for (const int row : FModel.Selection())
        if (TListItem* item = ListView->Items().Item(row))
            item->SetSelected(true);
    if (FModel.Current() >= 0)
        if (TListItem* item = ListView->Items().Item(FModel.Current())) {
            item->SetFocused(true);
            item->MakeVisible(false);
        }
    ListView->OnSelectItem = select;
    ::InvalidateRect(ListView->Handle(), nullptr, TRUE);
}

void TPluginCustomizeForm::UpdateControls()
{
    MoveUpButton->SetEnabled(FModel.MoveUpEnabled());
    MoveDownButton->SetEnabled(FModel.MoveDownEnabled());
    // Asks the plug-in anew at each update, and only a result of exactly 1 enables the button.
    PropertiesButton->SetEnabled(FModel.PropertiesEnabled([this](const String& fileName) {
        TPlugin* plugin = PluginItems ? PluginItems->Find(fileName) : nullptr;
        return plugin && plugin->PluginProc(FOwnerWindow, PluginApi::PP_HASPROPERTIES, 0, 0) == 1;
    }));
    CaptionLabel->SetCaption(FModel.CaptionText([](const String& fileName) {
        return PluginText(fileName, PluginApi::PP_GETNAME) + u" " + PluginText(fileName, PluginApi::PP_GETVERSION);
    }));
}

void TPluginCustomizeForm::MoveUp(bool toTop)
{
    // The model moves the rows it holds, so the view's selection has to be read first; ShowRows
    // then selects the rows at their new places.
    TakeSelection();
    FModel.MoveUp(toTop);
    ShowRows();
    UpdateControls();
}

void TPluginCustomizeForm::MoveDown(bool toBottom)
{
    TakeSelection();
    FModel.MoveDown(toBottom);
    ShowRows();
    UpdateControls();
}

void TPluginCustomizeForm::ShowProperties()
{
    if (FModel.Current() < 0)
        return;
    TPlugin* plugin = PluginItems ? PluginItems->Find(FModel.Order()[static_cast<size_t>(FModel.Current())]) : nullptr;
    if (!plugin)
        return;
    // The plug-in's own modal dialog is owned by the editor window, and ending it enables that window
    // whatever it was before (the dialog manager's rule): this dialog is still modal, so the window
    // goes back to disabled, and this dialog stays the active one.
    const bool ownerDisabled = FOwnerWindow && !::IsWindowEnabled(FOwnerWindow);
    plugin->PluginProc(FOwnerWindow, PluginApi::PP_SHOWPROPERTIES, 0, 0);
    // The plug-in's code has run in between and may have destroyed the window, hence the IsWindow
    // test.
    if (ownerDisabled && ::IsWindow(FOwnerWindow) && ::IsWindowEnabled(FOwnerWindow)) {
        ::EnableWindow(FOwnerWindow, FALSE);
        if (HandleAllocated() && Visible())
            ::SetActiveWindow(Handle());
    }
}

// Sending each to the end in turn leaves them in the wanted order. From a, b, c with the order c,
// a, b the list becomes a, b, c, then b, c, a, then c, a, b. A plug-in that isn't named in order
// ends up in front.
void ApplyPluginOrder(TPluginItems& list, const std::vector<String>& order)
{
    for (const String& fileName : order)
        if (TPlugin* plugin = list.Find(fileName))
            list.Move(list.IndexOf(plugin), list.Count() - 1);
}

bool ExecutePluginCustomizeDialog(TForm* owner, HWND ownerWindow, TPluginItems* list, int selectIndex)
{
    if (!list)
        return false;
    std::vector<String> files;
    for (int i = 0; i < list->Count(); ++i)
        files.push_back(list->GetItem(i)->FileName());
    const auto form = std::make_unique<TPluginCustomizeForm>(owner, std::move(files), selectIndex, ownerWindow);
    // The window has to exist before the next step, which measures its real frame.
    form->HandleNeeded();
    // 353 by 257 is meant for the client area, so the frame is added: if the window is 16 wider
    // than its client area, the width becomes 369.
    form->SetBounds(form->Left(), form->Top(), 353 + form->Width() - form->ClientWidth(),
                    257 + form->Height() - form->ClientHeight());
    const bool ok = RunPluginCustomizeForm ? RunPluginCustomizeForm(*form) : form->ShowModal() == mrOk;
    if (!ok)
        return false;
    ApplyPluginOrder(*list, form->Model().Order());
    return true;
}
