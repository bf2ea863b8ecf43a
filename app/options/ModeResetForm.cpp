// TModeResetForm: puts a built-in mode's definition (with its extensions) or another mode's definition
// into the mode being edited.
#include "ModeDialogSupport.h"
#include "ModeTexts.h"

#include "OptionsTexts.h"
#include "app/settings/ModeItems.h"
#include "base/Numbers.h"
#include "base/TextServices.h"
#include "ui/controls/CheckBox.h"

namespace {

// Lets the user pick a row from one of two mode lists and, after OK, writes that row's definition
// into the mode passed in by reference. FList points at the list on show, and the list view asks
// for its texts through OnData, so its row count must be set anew whenever FList changes. The
// radio buttons switch lists through ShowList. Apply reads the radio button and the selected row
// once Run has returned, so the form has to outlive it.
class TModeResetForm : public TModeDialog {
public:
    TModeResetForm(::TForm* owner, TMode& mode) : TModeDialog(owner, ModeTexts::ResetCaption, 264, 300), FMode(mode)
    {
        Name = u"ModeResetForm";
        ResetRadioButton = Place<DarkModeClasses::TRadioButton>(8, 8, 248, 19);
        ResetRadioButton->SetCaption(ModeTexts::ResetToDefault);
        CopyRadioButton = Place<DarkModeClasses::TRadioButton>(8, 30, 248, 19);
        CopyRadioButton->SetCaption(ModeTexts::CopyFromOther);
        ListView = List(ModeTexts::ModeColumn, 240, 8, 54, 248, 200);
        ListView->SetReadOnly(true);
        OKButton = Button(OptionsTexts::Ok, 100, 266);
        OKButton->SetDefault(true);
        OKButton->ModalResult = mrOk;
        CancelButton = Button(OptionsTexts::Cancel, 181, 266);
        CancelButton->SetCancel(true);
        CancelButton->ModalResult = mrCancel;

        ResetRadioButton->SetChecked(true);
        ResetRadioButton->OnClick = [this](TButtonControl&) { ShowList(&DefaultModeItems(), true); };
        CopyRadioButton->OnClick = [this](TButtonControl&) { ShowList(&ModeItems(), false); };
        ListView->OnData = [this](TListView&, TListItem& item) {
            if (item.Index() >= 0 && item.Index() < FList->Count()) {
                item.SetCaption(FList->GetItem(item.Index())->Mode().Caption());
                item.SubItems.Clear();
                item.SubItems.Add(IntToStr(FList->GetItem(item.Index())->ID()));
            }
        };
        // Searches by text look through the captions of the current list from the given start row.
        // Other kinds of search leave the index as it came.
        ListView->OnDataFind = [this](TListView&, TItemFind find, const String& text, int start, bool, int& index) {
            if (find == TItemFind::ifPartialString || find == TItemFind::ifExactString)
                index = FindRowByPrefix(FList->Count(), start, text,
                                        [this](int i) { return FList->GetItem(i)->Mode().Caption(); });
        };
        ListView->OnClick = [this](TListView&) { UpdateButtons(); };
        ListView->OnSelectItem = [this](TListView&, TListItem*, bool) { UpdateButtons(); };
        // The constructor only works out the starting row; it is selected here, when the window is
        // shown. The range check covers an empty list, where FRow is 0 but no row exists.
        OnShown = [this] {
            if (FRow >= 0 && FRow < ListView->Items().Count())
                SelectRows(*ListView, {FRow});
            UpdateButtons();
        };
        ListView->Items().SetCount(FList->Count());
        // Start on the built-in mode with the same caption as the edited one. RowOf gives -1 for a
        // mode without such a namesake, and the first row is taken instead.
        FRow = RowOf(FMode.Caption());
        if (FRow < 0)
            FRow = 0;
        UpdateButtons();
    }

    // OK: the selected row's mode into the edited mode.
    void Apply()
    {
        const int row = ListView->ItemIndex();
        const String name = row >= 0 && row < FList->Count() ? FList->GetItem(row)->Mode().Caption() : String();
        if (ResetRadioButton->Checked()) {
            if (const TModeItem* builtIn = DefaultModeItems().Find(name)) {
                FMode.LoadBuiltIn(name);
                FMode.Extensions().Assign(&builtIn->Mode().Extensions());
                FMode.SetDefaultExt(builtIn->Mode().DefaultExt());
            }
        } else if (TModeItem* other = ModeItems().Find(name)) {
            // A listed mode may not have read its definition yet, so it is loaded before it is
            // copied.
            if (!other->Mode().Loaded())
                other->Mode().LoadFromIni();
            other->Mode().AssignTo(FMode);
        }
    }

    DarkModeClasses::TRadioButton* ResetRadioButton = nullptr;
    DarkModeClasses::TRadioButton* CopyRadioButton = nullptr;
    TListViewEx* ListView = nullptr;
    ModeButton* OKButton = nullptr;
    ModeButton* CancelButton = nullptr;

private:
    int RowOf(const String& caption) const
    {
        for (int i = 0; i < FList->Count(); ++i)
            if (SameText(FList->GetItem(i)->Mode().Caption(), caption))
                return i;
        return -1;
    }
    // FList changes first because the row count and RowOf both depend on it. Without a row of the
    // edited mode's name nothing is selected, the list scrolls to its top and OK stays disabled
    // until a row is picked. The repaint replaces the old captions even when both lists are
    // equally long.
    void ShowList(const TModeItems* list, bool)
    {
        FList = list;
        ListView->ClearSelection();
        ListView->Items().SetCount(FList->Count());
        const int row = RowOf(FMode.Caption());
        if (row >= 0)
            SelectRows(*ListView, {row});
        else if (ListView->Items().Count() > 0)
            ListView->Items().Item(0)->MakeVisible(false);
        ::InvalidateRect(ListView->Handle(), nullptr, TRUE);
        UpdateButtons();
    }
    void UpdateButtons()
    {
        OKButton->SetEnabled(ListView->Items().Count() > 0 && ListView->ItemIndex() >= 0);
    }

    TMode& FMode;
    const TModeItems* FList = &DefaultModeItems();
    int FRow = 0;
};

} // namespace

bool ExecuteModeResetDialog(::TForm* owner, TMode* mode)
{
    if (!mode)
        return false;
    auto form = std::make_unique<TModeResetForm>(owner, *mode);
    if (form->Run() != mrOk)
        return false;
    // The edited mode changes only here, so Cancel leaves it as it was.
    form->Apply();
    return true;
}
