// TOptionsForm: the "キーボード" page: browsing the key map, capturing single keys and two-key chords,
// the owner of a key, assign, delete, reset, and the key-map file.
#include "OptionsForm.h"

#include "KeyMapRules.h"
#include "OptionsTexts.h"
#include "base/Format.h"
#include "base/IniFile.h"
#include "framework/PageControl.h"
#include "framework/ShortCuts.h"

namespace {

// Drops each ampersand, so "(&A)" becomes "(A)" and the caption no longer carries an access key.
// The caption must not be null.
String WithoutAmpersand(const char16_t* caption)
{
    String text;
    for (const char16_t* p = caption; *p; ++p)
        if (*p != u'&')
            text += *p;
    return text;
}

} // namespace

// Creates the controls and connects them to the handlers below. The data flows from category to
// command to current keys, and the handlers read and change KeyMapCopy. A label's FocusControl is
// where its access key leads.
void TOptionsForm::CreateKeyboardPage(TTabSheet& page)
{
    OptionLabel* label = LabelOn(*this, page, u"カテゴリ(&C):", 8, 11, 80);
    CategoryComboBox = PlaceOn<OptionComboBox>(*this, page, 92, 8, 306, 23);
    // The user can only pick a row, and the row number is used directly as the index into
    // KeyMapCopy.
    CategoryComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    CategoryComboBox->SetDropDownCount(32);
    label->FocusControl = CategoryComboBox;
    CategoryComboBox->OnChange = [this](::TComboBox&) { CategoryComboBoxChange(); };

    label = LabelOn(*this, page, u"コマンド(&O):", 8, 38, 190);
    CommandListBox = PlaceOn<OptionListBox>(*this, page, 8, 56, 190, 200);
    label->FocusControl = CommandListBox;
    CommandListBox->OnClick = [this](::TListBox&) { CommandListBoxClick(); };

    label = LabelOn(*this, page, u"現在のキー(&U):", 208, 38, 190);
    CurrentKeyListBox = PlaceOn<OptionListBox>(*this, page, 208, 56, 190, 76);
    // Several keys can be marked, and DeleteButtonClick removes them together.
    CurrentKeyListBox->SetMultiSelect(true);
    label->FocusControl = CurrentKeyListBox;
    CurrentKeyListBox->OnClick = [this](::TListBox&) { UpdateKeyboardPage(); };

    label = LabelOn(*this, page, u"新しいショートカット キー(&N):", 208, 140, 190);
    NewKeyEdit = PlaceOn<OptionEdit>(*this, page, 208, 158, 190, 23);
    // Nothing is typed into this box; its text is set by NewKeyEditKeyDown from the keys pressed.
    NewKeyEdit->SetReadOnly(true);
    label->FocusControl = NewKeyEdit;
    NewKeyEdit->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState shift) {
        NewKeyEditKeyDown(key, shift);
        // The key has been captured, so the edit control must not act on it as well, for example
        // by moving the caret.
        key = 0;
    };
    NewKeyEdit->OnChange = [this](TCustomEdit&) { NewKeyEditChange(); };
    NewKeyEdit->OnEnter = [this](TWinControl&) { NewKeyEditEnter(); };
    NewKeyEdit->OnExit = [this](TWinControl&) { NewKeyEditExit(); };

    AssignedLabel = LabelOn(*this, page, u"", 208, 188, 150);
    // Label and button stay hidden until a key is captured; UpdateKeyboardPage shows them.
    AssignedLabel->SetVisible(false);
    AssignedButton = PlaceOn<OptionButton>(*this, page, 366, 184, 32, 23);
    AssignedButton->SetCaption(u">");
    AssignedButton->SetVisible(false);
    AssignedButton->OnClick = [this](::TButton&) { AssignedButtonClick(); };

    AssignButton = PlaceOn<OptionButton>(*this, page, 208, 214, 92, 25);
    AssignButton->SetCaption(OptionsTexts::AssignCaption);
    AssignButton->OnClick = [this](::TButton&) { AssignButtonClick(); };
    DeleteButton = PlaceOn<OptionButton>(*this, page, 306, 214, 92, 25);
    DeleteButton->SetCaption(OptionsTexts::DeleteCaption);
    DeleteButton->OnClick = [this](::TButton&) { DeleteButtonClick(); };

    auto* group = PlaceOn<DarkModeClasses::TGroupBox>(*this, page, 8, 264, 390, 110);
    group->SetCaption(u"説明");
    // On the page above the group: a label inside the group box is not repainted cleanly.
    DescriptionLabel = PlaceOn<OptionLabel>(*this, page, 18, 284, 370, 80);
    DescriptionLabel->SetWordWrap(true);
    // Keeps the fixed area, in which long descriptions wrap.
    DescriptionLabel->SetAutoSize(false);

    ImportButton = PlaceOn<OptionButton>(*this, page, 8, 384, 92, 25);
    ImportButton->SetCaption(u"インポート...");
    ImportButton->OnClick = [this](::TButton&) { ImportButtonClick(); };
    ExportButton = PlaceOn<OptionButton>(*this, page, 106, 384, 92, 25);
    ExportButton->SetCaption(u"エクスポート...");
    ExportButton->OnClick = [this](::TButton&) { ExportButtonClick(); };
    ResetButton = PlaceOn<OptionButton>(*this, page, 306, 384, 92, 25);
    ResetButton->SetCaption(OptionsTexts::ResetCaption);
    ResetButton->OnClick = [this](::TButton&) { ResetButtonClick(); };
}

// Refills the command list for the chosen category and passes on to CommandListBoxClick. With no
// valid category the lists are left as they are.
void TOptionsForm::CategoryComboBoxChange()
{
    const int category = CategoryComboBox->ItemIndex();
    if (category < 0 || category >= static_cast<int>(KeyMapCopy.size()))
        return;
    CommandListBox->Clear();
    for (const TShortCutRec& rec : KeyMapCopy[static_cast<size_t>(category)].Items)
        CommandListBox->Items().Add(rec.Description);
    CurrentKeyListBox->Clear();
    // An empty category has no row to select; CommandListBoxClick then finds no command and clears
    // the description.
    if (CommandListBox->Count() > 0)
        CommandListBox->SetItemIndex(0);
    CommandListBoxClick();
}

// Reads the selected command's keys and description again from KeyMapCopy. It is also the refresh
// after assigning, deleting, resetting and importing, so it has to cope with no selection: the key
// list and the description are then emptied.
void TOptionsForm::CommandListBoxClick()
{
    const int category = CategoryComboBox->ItemIndex();
    const int command = CommandListBox->ItemIndex();
    CurrentKeyListBox->Clear();
    String description;
    // The category is checked first because the last test already indexes the map with it.
    if (category >= 0 && category < static_cast<int>(KeyMapCopy.size()) && command >= 0 &&
        command < static_cast<int>(KeyMapCopy[static_cast<size_t>(category)].Items.size())) {
        const TShortCutRec& rec = KeyMapCopy[static_cast<size_t>(category)].Items[static_cast<size_t>(command)];
        // One row for each key, in the order of SplitKeys; DeleteButtonClick hands these row
        // numbers to DeleteKeys.
        for (const String& key : SplitKeys(rec.ShortCuts))
            CurrentKeyListBox->Items().Add(key);
        description = rec.LongHint;
    }
    DescriptionLabel->SetCaption(description);
    UpdateKeyboardPage();
}

// Reached from the box's own OnKeyDown and, for Ctrl, Alt and Tab, from IsShortCut. The shift
// state comes as a parameter so that both paths build the key text in the same way.
void TOptionsForm::NewKeyEditKeyDown(WORD key, TShiftState shift)
{
    // A modifier pressed alone is not a shortcut yet. Zero makes the key text empty, and the
    // method leaves without touching the box.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        key = 0;
    TShortCut modifiers = 0;
    if (shift & Shift::ssShift)
        modifiers |= scShift;
    if (shift & Shift::ssCtrl)
        modifiers |= scCtrl;
    if (shift & Shift::ssAlt)
        modifiers |= scAlt;
    const String keyText = key ? ShortCutToText(ShortCut(key, modifiers)) : String();
    if (keyText.empty())
        return;
    // The text captured so far goes in together with the new key, so that a second press can
    // complete a two-key chord.
    NewKeyEdit->SetText(CaptureKeyText(NewKeyEdit->Text(), keyText));
    UpdateKeyboardPage();
}

// Looks up who owns the captured key and shows it. An owner comes first; without one, the text
// tells whether the key starts a chord or is free.
void TOptionsForm::NewKeyEditChange()
{
    const String text = NewKeyEdit->Text();
    // The :: is needed because the field of the same name hides the function.
    AssignedTag = ::AssignedTag(KeyMapCopy, text);
    String shown;
    // The tag holds the category in the upper 16 bits and the command in the lower 16. Category 2,
    // command 5 gives 2 * 65536 + 5 = 131077; shifting returns 2 and masking returns 5. A negative
    // tag means no owner.
    if (AssignedTag >= 0)
        shown = KeyMapCopy[static_cast<size_t>(AssignedTag >> 16)].Items[static_cast<size_t>(AssignedTag & 0xFFFF)].Description;
    else
        shown = IsFirstKeyOfChord(KeyMapCopy, text) ? OptionsTexts::FirstKeyOfChord : OptionsTexts::Unassigned;
    AssignedLabel->SetCaption(Format(OptionsTexts::AssignedFormat, {shown}));
    UpdateKeyboardPage();
}

// While the box has the focus, the keys are there to be captured: without access keys in the
// captions, Alt plus a letter does not press these buttons.
void TOptionsForm::NewKeyEditEnter()
{
    AssignButton->SetCaption(WithoutAmpersand(OptionsTexts::AssignCaption));
    DeleteButton->SetCaption(WithoutAmpersand(OptionsTexts::DeleteCaption));
    ResetButton->SetCaption(WithoutAmpersand(OptionsTexts::ResetCaption));
    // Enter and Esc would otherwise press OK and Cancel instead of being captured.
    OKButton->SetDefault(false);
    CancelButton->SetCancel(false);
}

// Undoes everything NewKeyEditEnter changed; the two must be kept in step.
void TOptionsForm::NewKeyEditExit()
{
    AssignButton->SetCaption(OptionsTexts::AssignCaption);
    DeleteButton->SetCaption(OptionsTexts::DeleteCaption);
    ResetButton->SetCaption(OptionsTexts::ResetCaption);
    OKButton->SetDefault(true);
    CancelButton->SetCancel(true);
}

// Takes the keys that would otherwise work as shortcuts or move the focus before the box sees
// them: Ctrl and Alt combinations and Tab. Plain and shifted keys go on and arrive through
// OnKeyDown.
bool TOptionsForm::IsShortCut(const MSG& msg)
{
    // The pointer and the window are tested first, since messages can come in before the page
    // exists.
    if (NewKeyEdit && NewKeyEdit->HandleAllocated() && ::GetFocus() == NewKeyEdit->Handle() &&
        (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
        // A negative result has the high bit set, which means that the key is down.
        const bool alt = ::GetKeyState(VK_MENU) < 0;
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        if (alt || ctrl || msg.wParam == VK_TAB) {
            TShiftState shift = 0;
            if (::GetKeyState(VK_SHIFT) < 0)
                shift |= Shift::ssShift;
            if (ctrl)
                shift |= Shift::ssCtrl;
            if (alt)
                shift |= Shift::ssAlt;
            NewKeyEditKeyDown(static_cast<WORD>(msg.wParam), shift);
            // Reports the key as handled, so that it is not captured a second time.
            return true;
        }
    }
    return TScaledForm::IsShortCut(msg);
}

void TOptionsForm::AssignedButtonClick()
{
    if (AssignedTag < 0)
        return;
    const int tag = AssignedTag;
    CategoryComboBox->SetItemIndex(tag >> 16);
    // The category has to be switched first: this call refills the command list and selects its
    // first row, which would undo a command chosen earlier.
    CategoryComboBoxChange();
    CommandListBox->SetItemIndex(tag & 0xFFFF);
    CommandListBoxClick();
}

// Gives the captured key to the selected command in KeyMapCopy, rereads the current keys and
// empties the box for the next capture.
void TOptionsForm::AssignButtonClick()
{
    const String text = NewKeyEdit->Text();
    if (text.empty())
        return;
    AssignKey(KeyMapCopy, CategoryComboBox->ItemIndex(), CommandListBox->ItemIndex(), text);
    CommandListBoxClick();
    NewKeyEdit->SetText(String());
    UpdateKeyboardPage();
}

void TOptionsForm::DeleteButtonClick()
{
    // The rows are collected before anything is removed, so that all the numbers refer to the same
    // state of the list.
    std::vector<int> rows;
    for (int i = 0; i < CurrentKeyListBox->Count(); ++i)
        if (CurrentKeyListBox->Selected(i))
            rows.push_back(i);
    DeleteKeys(KeyMapCopy, CategoryComboBox->ItemIndex(), CommandListBox->ItemIndex(), rows);
    CommandListBoxClick();
    // The captured key may be one of those just deleted, so its owner is looked up again.
    NewKeyEditChange();
}

void TOptionsForm::ResetButtonClick()
{
    if (Ask(OptionsTexts::ResetKeysQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Without a DefaultKeysOf callback each command is given an empty default.
    ResetKeyMap(KeyMapCopy, [this](const String& name) { return DefaultKeysOf ? DefaultKeysOf(name) : String(); });
    CommandListBoxClick();
    NewKeyEdit->SetText(String());
    UpdateKeyboardPage();
}

void TOptionsForm::ImportButtonClick()
{
    String fileName;
    // Cancelling the file choice or declining the question leaves the key map as it was.
    if (!ChooseFile(false, OptionsTexts::KeyMapFilter, String(), fileName))
        return;
    if (Ask(OptionsTexts::ImportKeysQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    ImportKeyMap(fileName);
    CommandListBoxClick();
    NewKeyEdit->SetText(String());
    UpdateKeyboardPage();
}

void TOptionsForm::ExportButtonClick()
{
    String fileName;
    // Writes the map as it stands on the page, with the changes made so far.
    if (ChooseFile(true, OptionsTexts::KeyMapFilter, u"vky", fileName))
        ExportKeyMap(fileName);
}

void TOptionsForm::ImportKeyMap(const String& fileName)
{
    const TMemIniFile ini(fileName);
    // Reading works on a copy that replaces KeyMapCopy only at the end, so an exception on the way
    // leaves the old map whole.
    TShortCutMap map = KeyMapCopy;
    ReadKeyMapFile(map, ini);
    KeyMapCopy = map;
}

void TOptionsForm::ExportKeyMap(const String& fileName)
{
    TStringList lines;
    WriteKeyMapFile(KeyMapCopy, lines);
    lines.SaveToFile(fileName);
}

// Derives the state of the buttons and the owner label from the selections, the captured text and
// AssignedTag. It changes no data, so it can be called after any step.
void TOptionsForm::UpdateKeyboardPage()
{
    const int category = CategoryComboBox->ItemIndex();
    const int command = CommandListBox->ItemIndex();
    // The jump button is of use only if the owner is not the command already selected. With tag
    // 131077 it is disabled at category 2, command 5, and enabled at command 6.
    const bool elsewhere = AssignedTag >= 0 && ((AssignedTag >> 16) != category || (AssignedTag & 0xFFFF) != command);
    AssignedButton->SetEnabled(elsewhere);
    const bool captured = !NewKeyEdit->Text().empty();
    AssignButton->SetEnabled(captured);
    DeleteButton->SetEnabled(CurrentKeyListBox->HandleAllocated() && CurrentKeyListBox->SelCount() > 0);
    AssignedLabel->SetVisible(captured);
    AssignedButton->SetVisible(captured);
}

// Selects a category and a command by their displayed texts. An unknown category changes nothing;
// an empty or unknown command leaves the category's first command selected.
void TOptionsForm::SelectKeyTarget(const String& category, const String& command)
{
    const int c = CategoryComboBox->Items().IndexOf(category);
    if (c < 0)
        return;
    CategoryComboBox->SetItemIndex(c);
    CategoryComboBoxChange();
    if (command.empty())
        return;
    const int i = CommandListBox->Items().IndexOf(command);
    if (i >= 0) {
        CommandListBox->SetItemIndex(i);
        CommandListBoxClick();
    }
}
