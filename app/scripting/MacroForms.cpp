// The macro list dialog and the events dialog: their controls at 96 DPI over the window-free models.
#include "MacroForms.h"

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

#include <commctrl.h>

#include <memory>

namespace {

template <class T> T* Place(TForm& form, int left, int top, int width, int height)
{
    T* control = form.Make<T>();
    control->SetParent(&form);
    control->SetBounds(left, top, width, height);
    return control;
}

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
    form.SetBounds(0, 0, width + form.Width() - form.ClientWidth(), height + form.Height() - form.ClientHeight());
}

// A report list with the system's check boxes as its state images: state 1 empty, state 2 ticked.
TListView* PlaceCheckList(TForm& form, const char16_t* column, int columnWidth, int left, int top, int width, int height,
                          bool multiSelect)
{
    TListView* list = Place<TListView>(form, left, top, width, height);
    // Every style before the window is made: a later change makes the window again without the
    // check boxes.
    list->SetMultiSelect(multiSelect);
    list->SetViewStyle(TViewStyle::vsReport);
    list->SetReadOnly(true);
    list->SetRowSelect(true);
    list->SetHideSelection(false);
    TListColumn& c = list->AddColumn();
    c.SetCaption(column);
    c.SetWidth(columnWidth);
    list->HandleNeeded();
    ::SendMessageW(list->Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    return list;
}

bool RowTicked(TListView& list, int row)
{
    const auto state = static_cast<UINT>(::SendMessageW(list.Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(row),
                                                        LVIS_STATEIMAGEMASK));
    return (state >> 12) == 2;
}

bool RowSelected(TListView& list, int row)
{
    return ::SendMessageW(list.Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0;
}

void SetRowState(TListView& list, int row, UINT mask, UINT state)
{
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    ::SendMessageW(list.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

class TMacroCustomizeForm final : public TOwnedDialog {
public:
    TMacroCustomizeForm(::TForm* owner, TMacroListModel& model) : TOwnedDialog(owner), FModel(model)
    {
        SetUp(*this, owner, SMacroCustomizeCaption, 353, 289);
        ListView = PlaceCheckList(*this, SMacroColumn, 220, 8, 8, 249, 225, true);
        EventsEnabledCheckBox = Place<TCheckBox>(*this, 8, 240, 249, 17);
        EventsEnabledCheckBox->SetCaption(SEventsEnabled);
        CaptionLabel = Place<TLabel>(*this, 8, 264, 249, 17);
        // Shown literally. Cut at its end: Wine's DrawText asserts on a path ellipsis of a long path.
        CaptionLabel->SetAutoSize(false);
        CaptionLabel->SetShowAccelChar(false);
        CaptionLabel->SetEllipsisPosition(TEllipsisPosition::epEndEllipsis);
        AddButton = PlaceButton(*this, SAddButton, 264, 8);
        DeleteButton = PlaceButton(*this, SDeleteButton, 264, 40);
        MoveUpButton = PlaceButton(*this, SMoveUpButton, 264, 72);
        MoveDownButton = PlaceButton(*this, SMoveDownButton, 264, 104);
        EditButton = PlaceButton(*this, SEditButton, 264, 136);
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
        EventsButton->OnClick = [this](TButton&) {
            Change([this] {
                const int row = FModel.SelectedIndex();
                if (row >= 0 && MacroSettingsForDialogs)
                    ExecuteMacroEventDialog(this, &FModel.Items().Item(row), *MacroSettingsForDialogs);
            });
        };
        EventsEnabledCheckBox->OnClick = [this](TButtonControl&) {
            if (FUpdating)
                return;
            Change([this] { FModel.SetEventsEnabled(EventsEnabledCheckBox->State() == TCheckBoxState::cbChecked); });
        };
        ListView->OnSelectItem = [this](TListView&, TListItem*, bool) {
            if (!FUpdating)
                Change([] {});
        };
        ListView->OnClick = [this](TListView&) {
            if (!FUpdating)
                Change([] {});
        };
        Fill();
    }

    // Settings the events dialog changes (its delays).
    TMacroSettings* MacroSettingsForDialogs = nullptr;

    TListView* ListView = nullptr;
    TCheckBox* EventsEnabledCheckBox = nullptr;
    TLabel* CaptionLabel = nullptr;
    TButton *AddButton = nullptr, *DeleteButton = nullptr, *MoveUpButton = nullptr, *MoveDownButton = nullptr,
            *EditButton = nullptr, *EventsButton = nullptr, *ResetButton = nullptr, *OKButton = nullptr,
            *CancelButton = nullptr;

    // Ticks and selection from the list into the model (before any change and on OK).
    void Take()
    {
        for (int row = 0; row < FModel.RowCount() && row < ListView->Items().Count(); ++row) {
            if (RowTicked(*ListView, row) != FModel.RowChecked(row))
                FModel.ToggleVisible(row);
            FModel.SetSelected(row, RowSelected(*ListView, row));
        }
    }

private:
    void Change(const std::function<void()>& change)
    {
        Take();
        change();
        Fill();
    }

    void Add()
    {
        TOpenDialog dialog(nullptr);
        dialog.Filter = SMacroFileFilter;
        dialog.DefaultExt = u"js";
        dialog.Options = OpenOption::ofHideReadOnly | OpenOption::ofNoChangeDir | OpenOption::ofAllowMultiSelect |
                         OpenOption::ofFileMustExist | OpenOption::ofEnableSizing;
        if (dialog.Execute(Handle()))
            FModel.AddFiles(dialog.Files);
    }

    // The list, the selection and the buttons from the model.
    void Fill()
    {
        FUpdating = true;
        ListView->Items().BeginUpdate();
        ListView->Items().Clear();
        for (int row = 0; row < FModel.RowCount(); ++row) {
            TListItem* item = ListView->Items().Add();
            item->SetCaption(FModel.RowMissing(row) ? FModel.RowCaption(row) + u" (?)" : FModel.RowCaption(row));
        }
        ListView->Items().EndUpdate();
        for (int row = 0; row < FModel.RowCount(); ++row) {
            SetRowState(*ListView, row, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(FModel.RowChecked(row) ? 2u : 1u));
            if (FModel.Selected(row))
                SetRowState(*ListView, row, LVIS_SELECTED | (row == FModel.SelectedIndex() ? LVIS_FOCUSED : 0u),
                            LVIS_SELECTED | (row == FModel.SelectedIndex() ? LVIS_FOCUSED : 0u));
        }
        const TMacroListModel::TControlStates s = FModel.States();
        DeleteButton->SetEnabled(s.Delete);
        EditButton->SetEnabled(s.Edit);
        MoveUpButton->SetEnabled(s.MoveUp);
        MoveDownButton->SetEnabled(s.MoveDown);
        const int selected = FModel.SelectedIndex();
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

class TMacroEventForm final : public TOwnedDialog {
public:
    TMacroEventForm(::TForm* owner, TMacroEventModel& model) : TOwnedDialog(owner), FModel(model)
    {
        SetUp(*this, owner, SMacroEventCaption, 297, 393);
        ListView = PlaceCheckList(*this, SEventColumn, 200, 8, 8, 281, 305, false);
        TListColumn& delay = ListView->AddColumn();
        delay.SetWidth(60);
        DelayLabel = Place<TLabel>(*this, 8, 322, 90, 17);
        DelayLabel->SetCaption(SDelayLabel);
        DelayTrackBar = Place<TTrackBar>(*this, 96, 316, 129, 30);
        DelayTrackBar->SetMin(0);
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
        for (int row = 0; row < MacroEventRowCount; ++row) {
            TListItem* item = ListView->Items().Add();
            item->SetCaption(MacroEventRows()[static_cast<size_t>(row)].Caption);
            item->SubItems.Add(FModel.SubItem(row));
            item->Update();
            SetRowState(*ListView, row, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(FModel.Checked(row) ? 2u : 1u));
        }
        SetRowState(*ListView, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        FUpdating = false;
        ListView->OnSelectItem = [this](TListView&, TListItem*, bool) { UpdateDelay(); };
        ListView->OnClick = [this](TListView&) { UpdateDelay(); };
        DelayTrackBar->OnChange = [this](TTrackBar&) {
            if (FUpdating)
                return;
            const int row = ListView->ItemIndex();
            FModel.SetDelayPosition(row, DelayTrackBar->Position());
            if (row >= 0 && !FModel.SubItem(row).empty()) {
                TListItem* item = ListView->Items().Item(row);
                item->SubItems.SetStrings(0, FModel.SubItem(row));
                item->Update();
            }
            DelayValueLabel->SetCaption(FModel.DelayControls(row).ValueText);
        };
        UpdateDelay();
    }

    // The ticks into the model (on OK).
    void Take()
    {
        for (int row = 0; row < MacroEventRowCount; ++row)
            if (RowTicked(*ListView, row) != FModel.Checked(row))
                FModel.Toggle(row);
    }

    TListView* ListView = nullptr;
    TLabel* DelayLabel = nullptr;
    TTrackBar* DelayTrackBar = nullptr;
    TLabel* DelayValueLabel = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;

private:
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
    TMacroListModel model;
    model.Load(macros, files, index);
    const auto form = std::make_unique<TMacroCustomizeForm>(owner, model);
    form->MacroSettingsForDialogs = ChildFormHost ? &ChildFormHost->Settings().Macro : nullptr;
    if (form->ShowModal() != mrOk)
        return false;
    form->Take();
    model.ApplyTo(macros, files);
    return true;
}

bool ExecuteMacroEventDialog(TForm* owner, TMacro* macro, TMacroSettings& settings)
{
    if (!macro)
        return false;
    TMacroEventModel model;
    model.Load(*macro, settings);
    const auto form = std::make_unique<TMacroEventForm>(owner, model);
    if (form->ShowModal() != mrOk)
        return false;
    form->Take();
    model.Apply(*macro, settings);
    return true;
}
