// TModeCustomizeForm: the program's list of highlighting modes - new, copy, rename, delete, move,
// properties, reset all and select - each change made at once to the list and the settings file.
#include "ModeDialogSupport.h"
#include "ModeListRules.h"
#include "ModeTexts.h"

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/settings/ModeItems.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "base/TextServices.h"
#include "framework/Menus.h"

// Runs the modal list of modes and applies the user's changes directly to the shared ModeItems()
// collection. The list view is virtual: it stores no texts but asks OnData for them, so a handler
// that changes the collection also has to bring the row count, the selection, the painting and the
// buttons back in step. Buttons, popup menu items and list events lead to the same few methods.
// ExecuteModeCustomizeDialog creates the window, calls Start to fill the list and note the current
// mode's row, runs the dialog and then reads the selected caption.
std::function<std::vector<String>()> OpenDocumentModeNames;

namespace {

std::vector<String> DocumentModes()
{
    // When the hook is set, its answer replaces the document list entirely; otherwise EditorForms
    // may still be null, which counts as no open documents.
    if (OpenDocumentModeNames)
        return OpenDocumentModeNames();
    std::vector<String> names;
    if (EditorForms)
        for (TEditorForm* document : *EditorForms)
            names.push_back(document->GetModeName());
    return names;
}

class TModeCustomizeForm : public TModeDialog {
public:
    explicit TModeCustomizeForm(::TForm* owner) : TModeDialog(owner, ModeTexts::CustomizeCaption, 344, 300)
    {
        Name = u"ModeCustomizeForm";
        ListView = List(ModeTexts::ModeColumn, 220, 8, 8, 240, 284);
        NewButton = Button(ModeTexts::NewButton, 258, 8, 78);
        CopyButton = Button(ModeTexts::CopyButton, 258, 38, 78);
        DeleteButton = Button(ModeTexts::DeleteButton, 258, 68, 78);
        MoveUpButton = Button(ModeTexts::MoveUpButton, 258, 106, 78);
        MoveDownButton = Button(ModeTexts::MoveDownButton, 258, 136, 78);
        PropertiesButton = Button(ModeTexts::PropertiesButton, 258, 174, 78);
        ResetButton = Button(ModeTexts::ResetButton, 258, 204, 78);
        SelectButton = Button(ModeTexts::SelectButton, 258, 236, 78);
        SelectButton->SetDefault(true);
        // ExecuteModeCustomizeDialog takes only mrOk as a selection; the other button's result
        // just has to differ from it and be nonzero to end the modal loop.
        SelectButton->ModalResult = mrOk;
        CancelButton = Button(ModeTexts::CloseButton, 258, 267, 78);
        CancelButton->SetCancel(true);
        CancelButton->ModalResult = 11; // closes without "select"

        NewButton->OnClick = [this](TButton&) { NewButtonClick(); };
        CopyButton->OnClick = [this](TButton&) { CopyButtonClick(); };
        DeleteButton->OnClick = [this](TButton&) { DeleteButtonClick(); };
        MoveUpButton->OnClick = [this](TButton&) { Move(true, false); };
        MoveDownButton->OnClick = [this](TButton&) { Move(false, false); };
        PropertiesButton->OnClick = [this](TButton&) { PropertiesButtonClick(); };
        ResetButton->OnClick = [this](TButton&) { ResetButtonClick(); };

        TListViewEx& list = *ListView;
        list.DragEnabled = true;
        // The view may ask for a row that the collection does not have, so the index is checked
        // before the item is fetched.
        list.OnData = [](TListView&, TListItem& item) {
            if (item.Index() < 0 || item.Index() >= ModeItems().Count())
                return;
            item.SetCaption(ModeItems().GetItem(item.Index())->Mode().Caption());
            item.SubItems.Clear();
            item.SubItems.Add(IntToStr(ModeItems().GetItem(item.Index())->ID()));
        };
        // Type-ahead search, which a virtual list cannot do itself as it holds no texts. It runs
        // from start to the last row without wrapping round, gives -1 when nothing matches, and
        // leaves index alone for other kinds of search.
        list.OnDataFind = [](TListView&, TItemFind find, const String& text, int start, bool, int& index) {
            if (find == TItemFind::ifPartialString || find == TItemFind::ifExactString)
                index = FindRowByPrefix(ModeItems().Count(), start, text,
                                        [](int i) { return ModeItems().GetItem(i)->Mode().Caption(); });
        };
        list.OnClick = [this](TListView&) { UpdateButtons(); };
        list.OnSelectItem = [this](TListView&, TListItem*, bool) { UpdateButtons(); };
        list.OnEndItemMove = [this](TListViewEx&) { UpdateButtons(); };
        list.OnDblClick = [this](TWinControl&) { PropertiesButtonClick(); };
        // Dragging a row moves the item in the collection; the buttons follow in OnEndItemMove,
        // once the move is over.
        list.OnItemMove = [](TListViewEx&, int from, int to) {
            const int count = ModeItems().Count();
            if (from >= 0 && from < count && to >= 0 && to < count)
                ModeItems().GetItem(from)->SetIndex(to);
        };
        // s is passed by reference, so Rename can replace what the user typed with the name the
        // mode really has.
        list.OnEdited = [this](TListView&, TListItem& item, String& s) { Rename(item.Index(), s); };
        list.OnCopyMenuItemClick = [this](TMenuItem&) { CopyButtonClick(); };
        list.OnDeleteMenuItemClick = [this](TMenuItem&) { DeleteButtonClick(); };
        list.OnMoveUpMenuItemClick = [this](TMenuItem&) { Move(true, false); };
        list.OnMoveToTopMenuItemClick = [this](TMenuItem&) { Move(true, true); };
        list.OnMoveDownMenuItemClick = [this](TMenuItem&) { Move(false, false); };
        list.OnMoveToBottomMenuItemClick = [this](TMenuItem&) { Move(false, true); };
        list.SetPopupMenuEnabled(true);
        // The row found by Start is selected only now that the window is shown. FRow is -1 when
        // the name matched no mode, and then nothing is selected.
        OnShown = [this] {
            if (FRow >= 0 && FRow < ListView->Items().Count())
                SelectRows(*ListView, {FRow});
            UpdateButtons();
        };
    }

    // Must run before the dialog is shown, because OnShown relies on the row count and FRow set
    // here.
    void Start(const String& currentName)
    {
        FCurrentName = currentName;
        ListView->Items().SetCount(ModeItems().Count());
        ListView->ClearSelection();
        FRow = RowOf(currentName);
    }

    String SelectedCaption()
    {
        const int row = ListView->ItemIndex();
        return row >= 0 && row < ModeItems().Count() ? ModeItems().GetItem(row)->Mode().Caption() : String();
    }

    // The mode of a row, found by its item's ID as the row carries it.
    TModeItem* ItemOfRow(int row)
    {
        if (row < 0 || row >= ModeItems().Count())
            return nullptr;
        // A row of -1, which stands for no selection, has already given null above; the cast gives
        // null too if no mode item has this ID. The callers take null as nothing to do.
        return dynamic_cast<TModeItem*>(ModeItems().FindItemID(ModeItems().GetItem(row)->ID()));
    }

    void NewButtonClick()
    {
        AddNewMode(ModeItems());
        ShowNewLastRow();
    }

    // The copy is made from the selected mode; ShowNewLastRow then takes the last item of the
    // collection to be the new one.
    void CopyButtonClick()
    {
        TModeItem* source = ItemOfRow(ListView->ItemIndex());
        if (!source)
            return;
        AddModeCopy(ModeItems(), *source);
        ShowNewLastRow();
    }

    // text carries the typed name in and the name to show out. Since it is set from the mode after
    // every outcome, a refused name disappears from the row again once its message is closed.
    void Rename(int row, String& text)
    {
        TModeItem* item = ItemOfRow(row);
        if (!item)
            return;
        TMode& mode = item->Mode();
        switch (RenameMode(ModeItems(), mode, text)) {
        case TModeRename::Duplicate: (void)Ask(ModeTexts::DuplicateName, MB_OK | MB_ICONWARNING); break;
        case TModeRename::Invalid: (void)Ask(ModeTexts::InvalidName, MB_OK | MB_ICONWARNING); break;
        case TModeRename::WriteFailed:
            (void)Ask(Format(ModeTexts::RenameFailedFormat, {mode.Caption()}), MB_OK | MB_ICONWARNING);
            break;
        case TModeRename::Unchanged:
        case TModeRename::Renamed: break;
        }
        text = mode.Caption(); // the row shows the name the mode has now
        UpdateButtons();
    }

    void DeleteButtonClick()
    {
        TModeItem* item = ItemOfRow(ListView->ItemIndex());
        if (!item)
            return;
        // Copied, because the messages below need the name independently of the item.
        const String caption = item->Mode().Caption();
        // Tested before the question, so the user is not asked to confirm a deletion that would be
        // refused.
        if (IsModeInUse(DocumentModes(), caption)) {
            (void)Ask(Format(ModeTexts::InUseFormat, {caption}), MB_OK | MB_ICONWARNING);
            return;
        }
        if (Ask(Format(ModeTexts::DeleteFormat, {caption}), MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        // The settings entry is erased and the row number read while the item still exists; after
        // Delete the item pointer must not be used.
        item->Mode().EraseFromIni();
        const int row = item->Index();
        ModeItems().Delete(row);
        ListView->ClearSelection();
        ListView->Items().SetCount(ModeItems().Count());
        const int count = ModeItems().Count();
        // The selection stays on the same row, which now shows the following mode, or goes to the
        // new last row: deleting row 4 of 5 selects row 3. An emptied list selects nothing.
        if (count > 0)
            SelectRows(*ListView, {row < count ? row : count - 1});
        ::InvalidateRect(ListView->Handle(), nullptr, TRUE);
        UpdateButtons();
    }

    void Move(bool up, bool toEnd)
    {
        const int row = ListView->ItemIndex();
        const int count = ModeItems().Count();
        if (row < 0 || (up && row == 0) || (!up && row >= count - 1))
            return;
        // With 5 modes and row 3 selected, moving to the top gives distance 3 and target 0, moving
        // to the bottom distance 1 and target 4. A single step has distance 1. The check above
        // keeps the target inside the list.
        const int distance = !toEnd ? 1 : up ? row : count - row - 1;
        const int to = up ? row - distance : row + distance;
        ModeItems().GetItem(row)->SetIndex(to);
        // The selection goes along with the moved mode, so repeated clicks keep moving the same
        // one.
        SelectRows(*ListView, {to});
        ::InvalidateRect(ListView->Handle(), nullptr, TRUE);
        UpdateButtons();
    }

    void PropertiesButtonClick()
    {
        TModeItem* item = ItemOfRow(ListView->ItemIndex());
        // A cancelled dialog ends here and leaves the list as it was. After OK the name may have
        // changed, so the rows are painted again.
        if (!item || !ExecuteModePropertiesDialog(this, &item->Mode()))
            return;
        ListView->Items().SetCount(ModeItems().Count());
        ::InvalidateRect(ListView->Handle(), nullptr, TRUE);
        UpdateButtons();
    }

    void ResetButtonClick()
    {
        if (Ask(ModeTexts::ResetAllQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        ResetModeList(ModeItems());
        ListView->ClearSelection();
        ListView->Items().SetCount(ModeItems().Count());
        // The current mode is looked up by name because the reset may have changed the rows; if it
        // is gone, the first row is selected.
        const int current = RowOf(FCurrentName);
        if (ModeItems().Count() > 0)
            SelectRows(*ListView, {current >= 0 ? current : 0});
        ::InvalidateRect(ListView->Handle(), nullptr, TRUE);
        UpdateButtons();
    }

    // Goes by the view's row count, not the collection's, so it has to come after SetCount. With a
    // single selected row both move buttons are off, as it is first and last at once.
    void UpdateButtons()
    {
        const int row = ListView->ItemIndex();
        const int count = ListView->Items().Count();
        const bool selected = row >= 0 && count > 0;
        for (ModeButton* b : {DeleteButton, CopyButton, PropertiesButton, SelectButton})
            b->SetEnabled(selected);
        MoveUpButton->SetEnabled(selected && row > 0);
        MoveDownButton->SetEnabled(selected && row < count - 1);
    }

    TListViewEx* ListView = nullptr;
    ModeButton *NewButton = nullptr, *DeleteButton = nullptr, *CopyButton = nullptr;
    ModeButton *MoveUpButton = nullptr, *MoveDownButton = nullptr, *PropertiesButton = nullptr;
    ModeButton *ResetButton = nullptr, *SelectButton = nullptr, *CancelButton = nullptr;

private:
    // Compares without case and returns the first match, or -1.
    int RowOf(const String& name) const
    {
        for (int i = 0; i < ModeItems().Count(); ++i)
            if (SameText(ModeItems().GetItem(i)->Mode().Caption(), name))
                return i;
        return -1;
    }
    // After a new or copied mode: its row selected and its name opened for editing (a rename).
    void ShowNewLastRow()
    {
        ListView->ClearSelection();
        ListView->Items().SetCount(ModeItems().Count());
        // The collection must not be empty here, or last would be -1; both callers have just added
        // a mode.
        const int last = ModeItems().Count() - 1;
        // Selecting also focuses the row and scrolls it into view before its editor opens. The
        // finished edit arrives through OnEdited in Rename.
        SelectRows(*ListView, {last});
        ::InvalidateRect(ListView->Handle(), nullptr, TRUE);
        (void)ListView->Items().Item(last)->EditCaption();
        UpdateButtons();
    }

    // The name passed to Start; neither a rename nor a new selection changes it.
    String FCurrentName;
    // Used once, for the selection on showing; later moves and deletions do not update it.
    int FRow = 0;
};

} // namespace

bool ExecuteModeCustomizeDialog(::TForm* owner, String& modeName)
{
    auto form = std::make_unique<TModeCustomizeForm>(owner);
    form->HandleNeeded();
    form->Start(modeName);
    const TModalResult result = form->Run();
    if (result != mrOk)
        return false;
    // Read while the form still exists. An empty caption means no valid row, and modeName then
    // keeps its value although the result is true.
    const String selected = form->SelectedCaption();
    if (!selected.empty())
        modeName = selected;
    return true;
}
