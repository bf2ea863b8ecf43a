// The macro list dialog and the events dialog: their controls at 96 DPI over the window-free models.
#include "MacroForms.h"

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/scripting/MacroDialogModels.h"
#include "app/scripting/MacroList.h"
#include "app/scripting/MacroTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildFormHost.h"
#include "app/window/FuzzyOptionsForm.h"
#include "base/FileAccess.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/Dialogs.h"
#include "framework/Label.h"
#include "framework/ListView.h"
#include "framework/TrackBar.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "ui/controls/ButtonStateImages.h"
#include "ui/controls/ListViewEx.h"
#include "framework/PlaceControl.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <functional>

#include <memory>

namespace {

// Shows two modal dialogs whose controls mirror a model. User actions change the model, and the
// controls are then brought into line with it; list rows and model rows share the same numbers. In
// the list dialog most edits go through Change, which takes the list's selection into the model,
// runs the edit and calls ShowRows. The FUpdating flag of each form mutes handlers while code sets
// the controls. The Execute functions own the model, which has to outlive the form, and write it
// back only when the form ends with mrOk.
TButton* PlaceButton(TForm& form, const char16_t* caption, int left, int top)
{
    TButton* button = Place<TButton>(form, left, top, 81, 25);
    button->SetCaption(caption);
    return button;
}

void SetUp(TForm& form, TForm* owner, const char16_t* caption, int width, int height)
{
    form.PopupParent = owner;
    form.SetBorderStyle(TFormBorderStyle::bsDialog);
    form.SetPosition(owner ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    form.SetCaption(caption);
    form.HandleNeeded();
    // The window now exists with its final border, so outer minus client size is the real frame.
    // With an outer width of 316 and a client width of 300 the frame takes 16, and a wanted client
    // width of 353 gives 369. Measuring before the border style was set would use another frame.
    form.SetBounds(0, 0, width + form.Width() - form.ClientWidth(), height + form.Height() - form.ClientHeight());
}

// A report list whose rows carry check boxes as state images (state 2 an empty box, state 3 a ticked
// one), made before the window is so that the styles hold.
template <class T>
T* PlaceCheckList(TForm& form, const char16_t* column, int columnWidth, int left, int top, int width, int height,
                  bool multiSelect, bool ownerData)
{
    T* list = Place<T>(form, left, top, width, height);
    // With owner data the list keeps a row count and asks OnData for the contents; without it the
    // caller adds the items itself.
    list->SetOwnerData(ownerData);
    list->SetMultiSelect(multiSelect);
    list->SetViewStyle(TViewStyle::vsReport);
    list->SetReadOnly(true);
    list->SetRowSelect(true);
    // The selection stays visible while a button has the focus, as the buttons act on the selected
    // rows.
    list->SetHideSelection(false);
    TListColumn& c = list->AddColumn();
    c.SetCaption(column);
    c.SetWidth(columnWidth);
    return list;
}

// State images count from 1, with 0 for none, and sit in bits 12 to 15 of the item state: ticked
// gives 0x3000, unticked 0x2000.
constexpr UINT CheckState(bool ticked) noexcept { return INDEXTOSTATEIMAGEMASK(ticked ? 3u : 2u); }

// The row whose state image lies under a client point of the list, -1 when none.
int StateImageRowAt(TListView& list, LPARAM point)
{
    LVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    const auto row = static_cast<int>(::SendMessageW(list.Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Both tests are needed: the flag for a state icon has the same value as the one for a point
    // above the list, and in that case the message returns -1 as the row.
    return row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON) ? row : -1;
}

// A left-button press on a row's state image runs toggle with the row, before the list sees it.
void OnStateImagePress(TListView& list, std::function<void(int row)> toggle)
{
    list.HandleNeeded();
    // The old window procedure is copied into the lambda before the assignment replaces it, so
    // calls chain to it. The press is passed on after toggle has run, so the list still handles
    // the selection itself.
    list.WindowProc = [&list, toggle = std::move(toggle), inherited = list.WindowProc](TMessage& message) {
        if (message.Msg == WM_LBUTTONDOWN)
            if (const int row = StateImageRowAt(list, message.LParam); row >= 0)
                toggle(row);
        inherited(message);
    };
}

// Only the bits in mask change, so a new tick leaves the selection alone. Row -1 applies the state
// to all rows.
void SetRowState(TListView& list, int row, UINT mask, UINT state)
{
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    ::SendMessageW(list.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The state images at the form's DPI on the list's background (as the form shows).
void BuildStateImages(TImageList& images, TForm& form, TListView& list)
{
    FillCheckBoxStateImages(images, form.HandleAllocated() ? form.Handle() : nullptr, ColorToRGB(list.Color()));
    if (list.HandleAllocated())
        list.Invalidate();
}

// Edits FModel through an owner-data list: the rows are read from the model as they are drawn, so
// a change to the model shows after Invalidate, and a change in the number of rows needs ShowRows.
class TMacroCustomizeForm final : public TOwnedDialog {
public:
    TMacroCustomizeForm(::TForm* owner, TMacroListModel& model) : TOwnedDialog(owner), FModel(model)
    {
        SetUp(*this, owner, SMacroCustomizeCaption, 353, 289);
        ListView = PlaceCheckList<TListViewEx>(*this, SMacroColumn, 220, 8, 8, 249, 225, true, true);
        StateImages = Make<TImageList>();
        ListView->SetStateImages(StateImages);
        EventsEnabledCheckBox = Place<TCheckBox>(*this, 8, 240, 249, 17);
        EventsEnabledCheckBox->SetCaption(SEventsEnabled);
        CaptionLabel = Place<TLabel>(*this, 8, 264, 249, 17);
        // Shown literally; a path too long for the label loses its middle, so the file name stays.
        CaptionLabel->SetAutoSize(false);
        CaptionLabel->SetShowAccelChar(false);
        CaptionLabel->SetEllipsisPosition(TEllipsisPosition::epPathEllipsis);
        AddButton = PlaceButton(*this, SAddButton, 264, 8);
        DeleteButton = PlaceButton(*this, SDeleteButton, 264, 40);
        MoveUpButton = PlaceButton(*this, SMoveUpButton, 264, 72);
        MoveDownButton = PlaceButton(*this, SMoveDownButton, 264, 104);
        EditButton = PlaceButton(*this, SEditButton, 264, 136);
        // Edit ends the dialog just as OK does, so the changed list is applied too, and the files
        // gathered by TakeSelectedFilesForEditing go back to the caller through ApplyTo.
        EditButton->ModalResult = mrOk;
        EventsButton = PlaceButton(*this, SEventsButton, 264, 168);
        ResetButton = PlaceButton(*this, SResetButton, 264, 200);
        OKButton = PlaceButton(*this, SOkButton, 264, 232);
        OKButton->SetDefault(true);
        OKButton->ModalResult = mrOk;
        CancelButton = PlaceButton(*this, SCancelButton, 264, 260);
        CancelButton->SetCancel(true);
        CancelButton->ModalResult = mrCancel;

        AddButton->OnClick = [this](TButton&) { Change([this] { Add(); }); };
        DeleteButton->OnClick = [this](TButton&) { Change([this] { FModel.DeleteSelected(); }); };
        MoveUpButton->OnClick = [this](TButton&) { Change([this] { FModel.MoveUp(false); }); };
        MoveDownButton->OnClick = [this](TButton&) { Change([this] { FModel.MoveDown(false); }); };
        EditButton->OnClick = [this](TButton&) { Change([this] { FModel.TakeSelectedFilesForEditing(); }); };
        ResetButton->OnClick = [this](TButton&) {
            if (Application().MessageBox(SResetMacroList, {}, MB_YESNO | MB_ICONWARNING) == IDYES)
                Change([this] { FModel.Reset(DefaultMacroItems()); });
        };
        EventsButton->OnClick = [this](TButton&) { Events(); };
        EventsEnabledCheckBox->OnClick = [this](TButtonControl&) {
            // UpdateControls sets this box's state in code; without the test that would count as a
            // click and write the shown state back into the macros.
            if (FUpdating)
                return;
            // Only a full tick switches the events on; the grayed state of a mixed selection
            // counts as off.
            Change([this] { FModel.SetEventsEnabled(EventsEnabledCheckBox->State() == TCheckBoxState::cbChecked); });
        };

        // The rows come from the working copy as the list shows them, state images included.
        ListView->OnData = [this](TListView&, TListItem& item) {
            const int row = item.Index();
            // The list may ask for a row that the model has already dropped, between the edit and
            // the new row count in ShowRows.
            if (row < 0 || row >= FModel.RowCount())
                return;
            item.SetCaption(FModel.RowMissing(row) ? FModel.RowCaption(row) + u" (?)" : FModel.RowCaption(row));
            item.SubItems.Clear();
            item.SubItems.Add(FModel.RowFileName(row));
            item.SetStateIndex(FModel.RowChecked(row) ? 3 : 2);
        };
        // The list holds no texts of its own to search when the user types, so the model looks the
        // row up. Other kinds of search leave index as it came.
        ListView->OnDataFind = [this](TListView&, TItemFind find, const String& text, int start, bool, int& index) {
            if (find == TItemFind::ifPartialString || find == TItemFind::ifExactString)
                index = FModel.FindRow(text, std::max(start, 0));
        };
        ListView->OnSelectItem = [this](TListView&, TListItem*, bool) { SelectionChanged(); };
        // An owner-data list reports a range of rows, such as one selected with Shift, through
        // this event instead of row by row, so OnSelectItem alone would miss it.
        ListView->OnDataStateChange = [this](TListView&, int, int, TItemStates, TItemStates) { SelectionChanged(); };
        ListView->OnClick = [this](TListView&) { SelectionChanged(); };
        // Space shows or hides every selected macro; a press on a row's box that row's macro.
        ListView->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState) {
            if (key != VK_SPACE)
                return;
            // The key is used up here, so the list does not act on Space as well.
            key = 0;
            // ToggleVisibleSelected works on the model's selection, so the list's present one is
            // taken over first.
            TakeSelection();
            FModel.ToggleVisibleSelected();
            ListView->Invalidate();
        };
        OnStateImagePress(*ListView, [this](int row) {
            FModel.ToggleVisible(row);
            ListView->Invalidate();
        });
        // A double click opens the events of the macro when its button would.
        ListView->OnDblClick = [this](TWinControl&) {
            if (EventsButton->Enabled())
                Events();
        };
        // Rows dragged to a new place, and the list's own menu.
        ListView->DragEnabled = true;
        // A drag step moves the row in the model alone; the selection, the redraw and the buttons
        // wait for the end of the drag.
        ListView->OnItemMove = [this](TListViewEx&, int from, int to) { FModel.MoveRow(from, to); };
        ListView->OnEndItemMove = [this](TListViewEx&) {
            TakeSelection();
            ListView->Invalidate();
            UpdateControls();
        };
        ListView->OnDeleteMenuItemClick = [this](TMenuItem&) { Change([this] { FModel.DeleteSelected(); }); };
        ListView->OnMoveUpMenuItemClick = [this](TMenuItem&) { Change([this] { FModel.MoveUp(false); }); };
        ListView->OnMoveToTopMenuItemClick = [this](TMenuItem&) { Change([this] { FModel.MoveUp(true); }); };
        ListView->OnMoveDownMenuItemClick = [this](TMenuItem&) { Change([this] { FModel.MoveDown(false); }); };
        ListView->OnMoveToBottomMenuItemClick = [this](TMenuItem&) { Change([this] { FModel.MoveDown(true); }); };
        ListView->SetPopupMenuEnabled(true);
        RebuildCheckBoxStateImagesOnChanges(*this, *ListView, *StateImages);
        // Gives the controls the model's rows and selection right after construction, before the
        // dialog is shown.
        ShowRows();
    }

    // Settings the events dialog changes (its delays).
    TMacroSettings* MacroSettingsForDialogs = nullptr;

    TListViewEx* ListView = nullptr;
    TImageList* StateImages = nullptr;
    TCheckBox* EventsEnabledCheckBox = nullptr;
    TLabel* CaptionLabel = nullptr;
    TButton *AddButton = nullptr, *DeleteButton = nullptr, *MoveUpButton = nullptr, *MoveDownButton = nullptr,
            *EditButton = nullptr, *EventsButton = nullptr, *ResetButton = nullptr, *OKButton = nullptr,
            *CancelButton = nullptr;

protected:
    void DoShow() override
    {
        // Built before the base shows the form, so that the first drawing already has box images
        // for the current DPI.
        BuildStateImages(*StateImages, *this, *ListView);
        TOwnedDialog::DoShow();
        // Repeated because ShowRows can send the selection only to a list that has its window,
        // which is sure to be so once the form shows.
        ShowRows();
    }

private:
    // The list's selection into the model.
    void TakeSelection()
    {
        // Without a window the list has no selection to read, so the model keeps the one it has,
        // such as the row chosen by Load.
        if (!ListView->HandleAllocated())
            return;
        FModel.ClearSelection();
        for (int i : ListView->SelectedRows())
            FModel.SetSelected(i, true);
    }

    // Follows the user's own selecting: the list already shows it, so only the model and the
    // controls catch up. While ShowRows sets the selection row by row this stays mute, else a
    // half-set selection would overwrite the model's.
    void SelectionChanged()
    {
        if (FUpdating)
            return;
        TakeSelection();
        UpdateControls();
    }

    // The order matters: edits work on the model's selection, so the list's goes in first, and an
    // edit may leave other rows selected, so the list is set from the model afterwards. A change
    // made without the first step would act on an outdated selection.
    void Change(const std::function<void()>& change)
    {
        TakeSelection();
        change();
        ShowRows();
    }

    void Events()
    {
        TakeSelection();
        // With several rows selected the first one is taken; with none this is -1 and only the
        // rows are refreshed.
        const int row = FModel.SelectedIndex();
        // The macro is the working copy's, so its events wait for this dialog's OK, while the
        // delays go into the settings at the events dialog's own OK.
        if (row >= 0 && MacroSettingsForDialogs)
            ExecuteMacroEventDialog(this, &FModel.Items().Item(row), *MacroSettingsForDialogs);
        ShowRows();
        if (HandleAllocated() && ::IsWindowVisible(Handle()) && ListView->HandleAllocated())
            ListView->SetFocus();
    }

    void Add()
    {
        TOpenDialog dialog(nullptr);
        dialog.Filter = SMacroFileFilter;
        dialog.DefaultExt = u"js";
        // ofNoChangeDir keeps browsing from changing the program's current directory.
        dialog.Options = OpenOption::ofHideReadOnly | OpenOption::ofNoChangeDir | OpenOption::ofAllowMultiSelect |
                         OpenOption::ofFileMustExist | OpenOption::ofEnableSizing;
        if (dialog.Execute(Handle()))
            FModel.AddFiles(dialog.Files);
    }

    // The row count and the selection from the model, then the controls.
    void ShowRows()
    {
        FUpdating = true;
        // The count comes first, so that the rows selected below exist in the list.
        ListView->Items().SetCount(FModel.RowCount());
        if (ListView->HandleAllocated()) {
            // The rows' data gives their boxes: the list asks for the state image of every row it draws.
            ::SendMessageW(ListView->Handle(), LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
            // The list remembers selected rows by number, so after a move or a deletion the old
            // numbers may mean other macros. Everything is cleared before the model's selection is
            // set.
            SetRowState(*ListView, -1, LVIS_SELECTED | LVIS_FOCUSED, 0);
            // The first selected row also gets the focus: with rows 2 and 4 selected, row 2 is
            // selected and focused and row 4 only selected.
            for (int row = 0; row < FModel.RowCount(); ++row)
                if (FModel.Selected(row))
                    SetRowState(*ListView, row, LVIS_SELECTED | (row == FModel.SelectedIndex() ? LVIS_FOCUSED : 0u),
                                LVIS_SELECTED | (row == FModel.SelectedIndex() ? LVIS_FOCUSED : 0u));
            if (FModel.SelectedIndex() >= 0)
                ::SendMessageW(ListView->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(FModel.SelectedIndex()), FALSE);
            ListView->Invalidate();
        }
        // Cleared before UpdateControls, which sets and clears the same flag. It is no counter, so
        // code that needs handlers muted after that call has to set it again.
        FUpdating = false;
        UpdateControls();
    }

    void UpdateControls()
    {
        FUpdating = true;
        const TMacroListModel::TControlStates s = FModel.States();
        DeleteButton->SetEnabled(s.Delete);
        EditButton->SetEnabled(s.Edit);
        MoveUpButton->SetEnabled(s.MoveUp);
        MoveDownButton->SetEnabled(s.MoveDown);
        const int selected = FModel.SelectedIndex();
        // States gives a caption only for a single selected row, and here it merely serves as that
        // test. The label gets the plain file name, since it shows "&" literally and a doubled one
        // would appear twice.
        CaptionLabel->SetCaption(s.CaptionLabel.empty() || selected < 0 ? String() : FModel.RowFileName(selected));
        EventsEnabledCheckBox->SetEnabled(s.EventsCheckEnabled);
        EventsEnabledCheckBox->AllowGrayed = s.AllowGrayed;
        EventsEnabledCheckBox->SetState(s.EventsCheck == TTriState::Checked  ? TCheckBoxState::cbChecked
                                        : s.EventsCheck == TTriState::Grayed ? TCheckBoxState::cbGrayed
                                                                             : TCheckBoxState::cbUnchecked);
        EventsButton->SetEnabled(s.EventsButton);
        FUpdating = false;
    }

    TMacroListModel& FModel;
    bool FUpdating = false;
};

// Edits FModel through a list that holds its own items, one for each event row, so a changed tick
// or delay has to be written to the list as well as to the model.
class TMacroEventForm final : public TOwnedDialog {
public:
    TMacroEventForm(::TForm* owner, TMacroEventModel& model) : TOwnedDialog(owner), FModel(model)
    {
        SetUp(*this, owner, SMacroEventCaption, 297, 393);
        ListView = PlaceCheckList<TListView>(*this, SEventColumn, 240, 8, 8, 281, 305, false, false);
        StateImages = Make<TImageList>();
        ListView->SetStateImages(StateImages);
        // The rows' states are set by window messages further down, so the list needs its window
        // by then.
        ListView->HandleNeeded();
        DelayLabel = Place<TLabel>(*this, 8, 322, 90, 17);
        DelayLabel->SetCaption(SDelayLabel);
        DelayTrackBar = Place<TTrackBar>(*this, 96, 316, 129, 30);
        DelayTrackBar->SetMin(0);
        // One step is 100 ms, so the bar covers 0 to 4 seconds: position 25 stands for 2500 ms,
        // and a page of 10 for one second.
        DelayTrackBar->SetMax(40);
        DelayTrackBar->SetPageSize(10);
        DelayTrackBar->SetThumbLength(14);
        DelayValueLabel = Place<TLabel>(*this, 232, 322, 57, 17);
        OKButton = PlaceButton(*this, SOkButton, 120, 360);
        OKButton->SetDefault(true);
        OKButton->ModalResult = mrOk;
        CancelButton = PlaceButton(*this, SCancelButton, 208, 360);
        CancelButton->SetCancel(true);
        CancelButton->ModalResult = mrCancel;
        FUpdating = true;
        // One column: the rows with a delay keep it as their sub-item, shown by the track bar.
        for (int row = 0; row < MacroEventRowCount; ++row) {
            TListItem* item = ListView->Items().Add();
            item->SetCaption(MacroEventRows()[static_cast<size_t>(row)].Caption);
            // A row without a delay gets no sub-item at all, so the track bar's handler has to
            // make the same test before it writes to sub-item 0.
            if (!FModel.SubItem(row).empty())
                item->SubItems.Add(FModel.SubItem(row));
            SetRowState(*ListView, row, LVIS_STATEIMAGEMASK, CheckState(FModel.Checked(row)));
        }
        // Row 0 starts selected and focused, so that the track bar has a row to show from the
        // beginning.
        SetRowState(*ListView, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        FUpdating = false;
        ListView->OnSelectItem = [this](TListView&, TListItem*, bool) { UpdateDelay(); };
        ListView->OnClick = [this](TListView&) { UpdateDelay(); };
        // Space on the focused row, or a press on a row's box, swaps its tick.
        ListView->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState) {
            if (key != VK_SPACE)
                return;
            key = 0;
            if (const int row = ListView->ItemIndex(); row >= 0)
                Toggle(row);
        };
        OnStateImagePress(*ListView, [this](int row) { Toggle(row); });
        DelayTrackBar->OnChange = [this](TTrackBar&) {
            // UpdateDelay moves the bar in code. Taken as the user's move, that would round a
            // delay just by looking at it: 250 ms shows at position 2 and would be stored as 200.
            if (FUpdating)
                return;
            const int row = ListView->ItemIndex();
            FModel.SetDelayPosition(row, DelayTrackBar->Position());
            // The list's copy of the delay text follows the model; rows without a delay have no
            // sub-item to replace.
            if (row >= 0 && !FModel.SubItem(row).empty()) {
                TListItem* item = ListView->Items().Item(row);
                item->SubItems.SetStrings(0, FModel.SubItem(row));
            }
            DelayValueLabel->SetCaption(FModel.DelayControls(row).ValueText);
        };
        RebuildCheckBoxStateImagesOnChanges(*this, *ListView, *StateImages);
        UpdateDelay();
    }

    TListView* ListView = nullptr;
    TImageList* StateImages = nullptr;
    TLabel* DelayLabel = nullptr;
    TTrackBar* DelayTrackBar = nullptr;
    TLabel* DelayValueLabel = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;

protected:
    void DoShow() override
    {
        BuildStateImages(*StateImages, *this, *ListView);
        TOwnedDialog::DoShow();
        UpdateDelay();
    }

private:
    // Swaps the tick in the model first and then shows the model's value, so the two cannot drift
    // apart. Just the state image bits are sent, which leaves the selection and the focus as they
    // are.
    void Toggle(int row)
    {
        if (row < 0 || row >= MacroEventRowCount)
            return;
        FModel.Toggle(row);
        SetRowState(*ListView, row, LVIS_STATEIMAGEMASK, CheckState(FModel.Checked(row)));
    }

    // Shows the delay of the focused row, after a selection change or a click. The flag is held
    // while the bar is set, so that its OnChange does not write the position back.
    void UpdateDelay()
    {
        if (FUpdating)
            return;
        FUpdating = true;
        const TMacroEventModel::TDelayControls c = FModel.DelayControls(ListView->ItemIndex());
        DelayTrackBar->SetEnabled(c.Enabled);
        DelayTrackBar->SetPosition(c.Position);
        DelayLabel->SetEnabled(c.Enabled);
        DelayValueLabel->SetEnabled(c.Enabled);
        DelayValueLabel->SetCaption(c.ValueText);
        FUpdating = false;
    }

    TMacroEventModel& FModel;
    bool FUpdating = false;
};

} // namespace

bool ExecuteMacroCustomizeDialog(TForm* owner, TMacroItems& macros, std::vector<String>& files, int index)
{
    // Declared before the form, which keeps a reference to it, so that it is destroyed after the
    // form.
    TMacroListModel model;
    model.Load(macros, files, index);
    const auto form = std::make_unique<TMacroCustomizeForm>(owner, model);
    // Without a ChildFormHost this stays null, and the form then opens no events dialog.
    form->MacroSettingsForDialogs = ChildFormHost ? &ChildFormHost->Settings().Macro : nullptr;
    // Closing in any way other than with mrOk drops the model, and the caller's list and files
    // stay as they were.
    if (form->ShowModal() != mrOk)
        return false;
    model.ApplyTo(macros, files);
    return true;
}

bool ExecuteMacroEventDialog(TForm* owner, TMacro* macro, TMacroSettings& settings)
{
    // No macro counts as a cancelled dialog: no form opens and the settings stay untouched.
    if (!macro)
        return false;
    TMacroEventModel model;
    model.Load(*macro, settings);
    const auto form = std::make_unique<TMacroEventForm>(owner, model);
    if (form->ShowModal() != mrOk)
        return false;
    // The ticks go into the given macro but the delays into the settings, so new delays reach
    // beyond this one macro.
    model.Apply(*macro, settings);
    // The open documents' event timers take the new delays now, not only documents opened later.
    if (EditorForms)
        for (TEditorForm* document : *EditorForms)
            document->UpdateTimerIntervals();
    return true;
}
