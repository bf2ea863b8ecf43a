// The mode dialogs' shared base and list helpers.
#include "ModeDialogSupport.h"

#include "OptionsTexts.h"
#include "base/TextServices.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"

#include <commctrl.h>

// Gives the mode dialogs their window setup, control creation, message boxes and file dialogs,
// along with two helpers for virtual lists. A derived dialog places its controls in its
// constructor and may set OnShown; Run then creates the window, fits its size and shows it, and
// DoShow calls OnShown. The two hooks, when set, answer in place of the real message box and file
// dialog.
std::function<int(const String& text, UINT flags)> ModeDialogMessageBox;
std::function<bool(bool save, int& filterIndex, String& fileName)> ModeDialogFileName;

TModeDialog::TModeDialog(::TForm* owner, const String& caption, int clientWidth, int clientHeight)
    : TScaledForm(owner), FClientW(clientWidth), FClientH(clientHeight)
{
    PopupParent = owner;
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(owner ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetCaption(caption);
    // Only a first size: the borders are not known until the window exists, so Run corrects it.
    SetBounds(0, 0, clientWidth, clientHeight);
}

ModeButton* TModeDialog::Button(const char16_t* caption, int left, int top, int width, TWinControl* parent)
{
    ModeButton* button = Place<ModeButton>(left, top, width, 25, parent);
    button->SetCaption(caption);
    return button;
}

ModeLabel* TModeDialog::Label(const char16_t* caption, int left, int top, int width, TWinControl* parent)
{
    ModeLabel* label = Place<ModeLabel>(left, top, width, 15, parent);
    label->SetCaption(caption);
    return label;
}

TListViewEx* TModeDialog::List(const char16_t* column, int columnWidth, int left, int top, int width, int height,
                               TWinControl* parent)
{
    TListViewEx* list = Place<TListViewEx>(left, top, width, height, parent);
    list->SetViewStyle(TViewStyle::vsReport);
    // Rows exist only as a count; the dialog must set it and supply the texts through OnData.
    list->SetOwnerData(true);
    list->SetRowSelect(true);
    // Keeps the selected row visible while a button has the focus.
    list->SetHideSelection(false);
    TListColumn& c = list->AddColumn();
    c.SetCaption(column);
    c.SetWidth(columnWidth);
    return list;
}

TModalResult TModeDialog::Run()
{
    HandleNeeded();
    // Adds the frame, measured as window size minus client size: for a client width of 344, a
    // window 344 wide with 328 inside becomes 360.
    SetBounds(Left(), Top(), FClientW + Width() - ClientWidth(), FClientH + Height() - ClientHeight());
    return ShowModal();
}

int TModeDialog::Ask(const String& text, UINT flags)
{
    if (ModeDialogMessageBox)
        return ModeDialogMessageBox(text, flags);
    return Application().MessageBox(text, OptionsTexts::Product, flags);
}

bool TModeDialog::ChooseFile(bool save, const String& filter, const String& defaultExt, int& filterIndex,
                             String& fileName)
{
    // The hook gets neither filter nor defaultExt.
    if (ModeDialogFileName)
        return ModeDialogFileName(save, filterIndex, fileName);
    std::unique_ptr<TOpenDialog> dialog = save ? std::make_unique<TSaveDialog>(nullptr) : std::make_unique<TOpenDialog>(nullptr);
    dialog->Filter = filter;
    dialog->DefaultExt = defaultExt;
    dialog->FilterIndex = filterIndex;
    dialog->Options = OpenOption::ofHideReadOnly | OpenOption::ofNoChangeDir | OpenOption::ofEnableSizing |
                      (save ? OpenOption::ofOverwritePrompt : OpenOption::ofFileMustExist);
    // On cancel, fileName and filterIndex keep the caller's values.
    if (!dialog->Execute(Handle()))
        return false;
    fileName = dialog->FileName;
    filterIndex = dialog->FilterIndex;
    return true;
}

void TModeDialog::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    // Set after the base call so that it is not overwritten. Asking HandleAllocated first avoids
    // using a window that the owner does not have yet.
    if (PopupParent && PopupParent->HandleAllocated())
        params.WndParent = PopupParent->Handle();
}

void TModeDialog::DoShow()
{
    TScaledForm::DoShow();
    if (OnShown)
        OnShown();
}

void SelectRows(TListView& list, const std::vector<int>& rows)
{
    list.ClearSelection();
    for (const int row : rows)
        if (row >= 0 && row < list.Items().Count())
            list.Items().Item(row)->SetSelected(true);
    // First means first in rows, not topmost: for 5, 2 the focus goes to row 5. An empty list just
    // clears the selection.
    if (!rows.empty() && rows.front() >= 0 && rows.front() < list.Items().Count()) {
        TListItem* first = list.Items().Item(rows.front());
        first->SetFocused(true);
        first->MakeVisible(false);
    }
}

int FindRowByPrefix(int count, int start, const String& typed, const std::function<String(int)>& textOf)
{
    const String prefix = UpperCase(typed);
    // A text shorter than the prefix does not match, while an empty prefix matches the first row
    // tried.
    for (int i = start < 0 ? 0 : start; i < count; ++i)
        if (UpperCase(textOf(i)).compare(0, prefix.size(), prefix) == 0)
            return i;
    return -1;
}
