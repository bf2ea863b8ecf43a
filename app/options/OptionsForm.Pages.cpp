// TOptionsForm: the enabling rules of the pages, the spelling places' "all" box, the folder, colour
// and window-position buttons, clearing the histories and the picture dropped on its box.
#include "OptionsEnabling.h"
#include "OptionsForm.h"

#include "OptionDialogs.h"
#include "OptionsTexts.h"
#include "app/common/FileHelpers.h"
#include "app/shell/FolderDialog.h"
#include "app/shell/HistoryFile.h"
#include "app/shell/MainState.h"
#include "base/IniFile.h"
#include "base/StringList.h"
#include "framework/Application.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/SpinEditEx.h"
#include "ui/controls/SystemApi.h"

namespace {

// Null entries are skipped, so a rule may name a control that has not been created.
void Enable(std::initializer_list<TControl*> controls, bool enabled)
{
    for (TControl* c : controls)
        if (c)
            c->SetEnabled(enabled);
}

// Sets a state without running the box's click handler. The "all" box and the place boxes set each
// other, and with their handlers active one update would set off the next.
void SetCheckSilently(TCheckBox& box, TCheckBoxState state)
{
    auto handler = std::move(box.OnClick);
    // A moved-from std::function has no guaranteed content, so it is emptied explicitly.
    box.OnClick = nullptr;
    box.SetState(state);
    box.OnClick = std::move(handler);
}

} // namespace

// Connects each control that governs others to the method that recomputes its page or group. The
// controls must exist by now, since they are used here without a null test.
void TOptionsForm::WirePageRules()
{
    auto onClick = [](OptionCheckBox* box, std::function<void()> rule) {
        // The rule is moved into the handler, which owns it from then on, so the lambdas here may
        // go out of scope.
        box->OnClick = [rule = std::move(rule)](TButtonControl&) { rule(); };
    };
    auto general = [this] { UpdateGeneralPage(); };
    WrapModeComboBox->OnChange = [this](TComboBox&) { UpdateGeneralPage(); };
    for (OptionCheckBox* box : {ShowLineNumbersCheckBox, ShowRulerCheckBox, URLCheckBox, ColorPickerCheckBox})
        onClick(box, general);
    // The chosen mode is an input to the rules of two pages, so both are recomputed.
    DarkModeComboBox->OnChange = [this](TComboBox&) {
        UpdateGeneralPage();
        UpdateWindowPage();
    };
    onClick(WrapIndentCheckBox, [this] { UpdateIndentPage(); });
    onClick(ShowScrollBarMarkersCheckBox, [this] { UpdateScrollPage(); });
    onClick(TypewriterScrollCheckBox, [this] { UpdateScrollPage(); });
    TabAdjustComboBox->OnChange = [this](TComboBox&) { UpdateTabPage(); };
    onClick(HighlightActiveTabCheckBox, [this] { UpdateTabPage(); });
    onClick(RestoreWindowCheckBox, [this] { UpdateWindowPage(); });
    onClick(SpellCheckBox, [this] { UpdateSpellingPage(); });
    onClick(SpellAllCheckBox, [this] { SpellAllCheckBoxClick(); });
    for (OptionCheckBox* box : SpellPlaceCheckBoxes)
        onClick(box, [this] { SpellPlaceCheckBoxClick(); });
    onClick(AutoSaveEnabledCheckBox, [this] { UpdateAutoSaveGroup(); });
    onClick(AutoSaveToFolderCheckBox, [this] { UpdateAutoSaveGroup(); });
    onClick(BackupSaveToFolderCheckBox, [this] { UpdateBackupGroup(); });
    onClick(BackupSaveToSameFolderCheckBox, [this] { UpdateBackupGroup(); });
    onClick(WorkspaceEnabledCheckBox, [this] { UpdateWorkspaceGroup(); });
    onClick(WorkspaceKeepUndoCheckBox, [this] { UpdateWorkspaceGroup(); });
}

// Brings all the rules up to date in one go, for use after the controls have been filled other
// than by the user's clicks.
void TOptionsForm::UpdateAllPages()
{
    UpdateGeneralPage();
    UpdateIndentPage();
    UpdateScrollPage();
    UpdateTabPage();
    UpdateWindowPage();
    UpdateSpellingPage();
    UpdateAutoSaveGroup();
    UpdateBackupGroup();
    UpdateWorkspaceGroup();
    // Besides enabling, the "all" box needs its state worked out from the place boxes.
    SpellPlaceCheckBoxClick();
}

void TOptionsForm::UpdateGeneralPage()
{
    // The values are passed by position, so their order here must follow the fields of the rule's
    // input. The rule itself touches no control; the lines below apply its answer.
    const TGeneralPageEnabling e =
        GeneralPageEnabling({WrapModeComboBox->ItemIndex(), DarkModeComboBox->Visible(), ShowLineNumbersCheckBox->Checked(),
                             ShowRulerCheckBox->Checked(), URLCheckBox->Checked(), ColorPickerCheckBox->Checked()});
    Enable({LineMarginSpinEdit}, e.LineMargin);
    Enable({DarkModeComboBox}, e.DarkMode);
    Enable({LineNumbersTypeComboBox}, e.LineNumbersType);
    Enable({LineColumnViewCheckBox}, e.LineColumnView);
    Enable({RulerEnabledCheckBox}, e.RulerEnabled);
    Enable({LinksComboBox}, e.Links);
    Enable({ColorPickerClickComboBox}, e.ColorPickerClick);
}

void TOptionsForm::UpdateIndentPage()
{
    Enable({IndentCharsEdit, IndentCharsLabel, BulletIndentCheckBox}, IndentPageEnabling(WrapIndentCheckBox->Checked()));
}

void TOptionsForm::UpdateScrollPage()
{
    const TScrollPageEnabling e =
        ScrollPageEnabling(ShowScrollBarMarkersCheckBox->Checked(), TypewriterScrollCheckBox->Checked());
    // These boxes are used directly, so each entry must be a real control.
    for (OptionCheckBox* box : ScrollBarMarkerCheckBoxes)
        box->SetEnabled(e.Markers);
    Enable({TypewriterScrollPosComboBox, TypewriterScrollPosLabel, TypewriterScrollFixedCheckBox}, e.Typewriter);
}

void TOptionsForm::UpdateTabPage()
{
    const TTabPageEnabling e = TabPageEnabling(TabAdjustComboBox->ItemIndex(), SystemApi().ThemesInUse(),
                                               HighlightActiveTabCheckBox->Checked());
    Enable({TabWidthSpinEdit, TabWidthLabel}, e.TabWidth);
    Enable({HighlightActiveTabCheckBox}, e.HighlightActiveTab);
    Enable({ActiveTabColorButton}, e.ActiveTabColor);
}

void TOptionsForm::UpdateWindowPage()
{
    const int index = DarkModeComboBox->ItemIndex();
    // The rule wants the value stored with the row, not the row number, so the order of the list
    // does not matter to it. With no row selected it gets -1.
    const int32_t value = index >= 0 ? static_cast<int32_t>(DarkModeComboBox->Items().Objects(index)) : -1;
    const TWindowPageEnabling e = WindowPageEnabling(RestoreWindowCheckBox->Checked(), SystemApi().ThemesInUse(), value);
    Enable({RestoreWindowButton}, e.RestoreWindowButton);
    Enable({AccentColorsCheckBox}, e.AccentColors);
    Enable({SheetOfGlassCheckBox}, e.SheetOfGlass);
}

// Only the enabling changes; the boxes keep their checks and show them again when spelling is
// switched back on.
void TOptionsForm::UpdateSpellingPage()
{
    const bool on = SpellCheckBox->Checked();
    SpellAllCheckBox->SetEnabled(on);
    for (OptionCheckBox* box : SpellPlaceCheckBoxes)
        box->SetEnabled(on);
}

void TOptionsForm::UpdateAutoSaveGroup()
{
    const TAutoSaveGroupEnabling e = AutoSaveGroupEnabling(AutoSaveEnabledCheckBox->Checked(), AutoSaveToFolderCheckBox->Checked());
    Enable({AutoSaveIntervalSpinEdit, AutoSaveIntervalLabel}, e.Interval);
    // This box is an input to the rule and also a target of it. Disabling it leaves its check in
    // place, so the rule has to be given both values.
    Enable({AutoSaveToFolderCheckBox}, e.ToFolder);
    Enable({AutoSaveRenameIfSameNameExistsCheckBox, AutoSaveFolderEdit}, e.RenameAndFolder);
    Enable({AutoSaveFolderButton, AutoSaveFolderLabel}, e.FolderButton);
}

void TOptionsForm::UpdateBackupGroup()
{
    // Either box can change the answer for the other controls, so both are read each time,
    // whichever was clicked.
    const TBackupGroupEnabling e =
        BackupGroupEnabling(BackupSaveToFolderCheckBox->Checked(), BackupSaveToSameFolderCheckBox->Checked());
    Enable({BackupRenameIfSameNameExistsCheckBox}, e.Rename);
    Enable({BackupFolderEdit, BackupFolderButton, BackupFolderLabel}, e.Folder);
}

void TOptionsForm::UpdateWorkspaceGroup()
{
    const TWorkspaceGroupEnabling e =
        WorkspaceGroupEnabling(WorkspaceEnabledCheckBox->Checked(), WorkspaceKeepUndoCheckBox->Checked());
    Enable({WorkspaceKeepUndoCheckBox}, e.KeepUndo);
    Enable({WorkspaceNoPromptExitCheckBox}, e.NoPromptExit);
}

// Carries the state of the "all" box over to each place box. It is the counterpart of
// SpellPlaceCheckBoxClick, which works in the other direction.
void TOptionsForm::SpellAllCheckBoxClick()
{
    // A click on the grayed box checks it.
    if (SpellAllCheckBox->State() == TCheckBoxState::cbGrayed)
        SetCheckSilently(*SpellAllCheckBox, TCheckBoxState::cbChecked);
    // From here on the user's clicks switch only between checked and unchecked; the third state is
    // allowed again only by SpellPlaceCheckBoxClick.
    SpellAllCheckBox->AllowGrayed = false;
    const TCheckBoxState state = SpellAllCheckBox->Checked() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    // Set silently, because each box would otherwise recompute the "all" box from a half-updated
    // row.
    for (OptionCheckBox* box : SpellPlaceCheckBoxes)
        SetCheckSilently(*box, state);
}

void TOptionsForm::SpellPlaceCheckBoxClick()
{
    // Starts with all eight places false, so a place without a box counts as unchecked, and boxes
    // beyond the eighth are not looked at.
    std::array<bool, 8> places{};
    for (size_t i = 0; i < places.size() && i < SpellPlaceCheckBoxes.size(); ++i)
        places[i] = SpellPlaceCheckBoxes[i]->Checked();
    switch (SpellMasterState(places)) {
    case TMasterState::Checked: SetCheckSilently(*SpellAllCheckBox, TCheckBoxState::cbChecked); break;
    case TMasterState::Unchecked: SetCheckSilently(*SpellAllCheckBox, TCheckBoxState::cbUnchecked); break;
    case TMasterState::Grayed:
        // The third state is allowed before it is set, so the box can take it.
        SpellAllCheckBox->AllowGrayed = true;
        SetCheckSilently(*SpellAllCheckBox, TCheckBoxState::cbGrayed);
        break;
    }
}

// Serves both folder boxes; the flag selects the edit and the caption. The edit is changed only
// after a folder has been chosen.
void TOptionsForm::FolderButtonClick(bool autoSave)
{
    OptionEdit* edit = autoSave ? AutoSaveFolderEdit : BackupFolderEdit;
    const String caption = autoSave ? u"自動保存フォルダー(&F):" : u"バックアップ フォルダー(&F):";
    // A folder that exists is where the selection starts. A path that does not exist is dropped,
    // and the selection starts from an empty one.
    String folder = DirectoryExistsSafe(edit->Text()) ? edit->Text() : String();
    // A callback, when set, takes the place of the dialog. Either way, folder carries the start
    // value in and the choice out.
    const bool chosen = OnSelectFolder ? OnSelectFolder(caption, folder)
                                       : SelectFolderDialog(caption, String(), folder, 8, this);
    if (!chosen)
        return;
    // The stored path ends in one backslash: "D:\Save" becomes "D:\Save\", while "C:\" stays as it
    // is.
    if (!folder.empty() && folder.back() != u'\\')
        folder += u'\\';
    edit->SetText(folder);
}

void TOptionsForm::ActiveTabColorButtonClick()
{
    // The high bit of the key state tells that Ctrl is down now; the low bit is only the toggle
    // state and is masked out.
    const bool ctrl = IsCtrlDown ? IsCtrlDown() : (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // clNone stands for no colour and cannot be shown in a picker, so the choice starts at 0,
    // which is black. If the user cancels, the field keeps clNone.
    TColor color = ActiveTabColorValue == clNone ? TColor(0) : ActiveTabColorValue;
    if (OnPickColor ? OnPickColor(color, ctrl) : PickColor(this, color, ctrl))
        ActiveTabColorValue = color;
}

void TOptionsForm::RestoreWindowButtonClick()
{
    // The dialog works on local values, so cancelling it leaves WindowPosCopy untouched.
    TWindowRect rect{WindowPosCopy.Left, WindowPosCopy.Top, WindowPosCopy.Width, WindowPosCopy.Height};
    bool pos = WindowPosCopy.RestoreWindowPos, size = WindowPosCopy.RestoreWindowSize;
    if (!ExecuteWindowPosDialog(this, pos, size, rect))
        return;
    // Filled by position: the two flags come first, then the rectangle. A change in the order of
    // the record's fields must be followed here.
    WindowPosCopy = {pos, size, rect.Left, rect.Top, rect.Width, rect.Height};
}

// Clears the histories whose boxes are checked, after one question for all of them. It acts on
// MainState at once, and not on a copy as the key map and the window position do.
void TOptionsForm::ClearButtonClick()
{
    if (Ask(u"履歴を削除してもよろしいですか?", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The numbers 0 to 8 below are positions in HistoryClearCheckBoxes, so the order of the boxes
    // decides what is deleted. A position without a box counts as unchecked.
    auto checked = [this](size_t i) { return i < HistoryClearCheckBoxes.size() && HistoryClearCheckBoxes[i]->Checked(); };
    if (MainState) {
        TProgramSettings& s = MainState->Settings;
        if (checked(0)) {
            // For the search and macro histories the current text goes together with the list, so
            // the last entry does not survive in the field.
            s.Search.FindText.clear();
            s.Search.FindList.Clear();
        }
        if (checked(1)) {
            s.Search.ReplaceText.clear();
            s.Search.ReplaceList.Clear();
        }
        if (checked(2)) {
            s.Search.FindMaskText.clear();
            s.Search.FindMaskList.Clear();
        }
        if (checked(3)) {
            s.Search.FindDirText.clear();
            s.Search.FindDirList.Clear();
        }
        if (checked(4)) {
            s.Macro.MacroText.clear();
            s.Macro.MacroList.Clear();
        }
        if (checked(5))
            s.RecentFileList.Clear();
        if (checked(6))
            s.FontList.Clear();
        if (checked(7))
            MainState->ClipbrdList.Clear();
    }
    // Stands outside the MainState block because it needs only the history file, which may itself
    // be null.
    if (checked(8) && HistoryIniFile)
        HistoryIniFile->Clear();
}

void TOptionsForm::GraphicDropFiles(const TStringList& files)
{
    // The box holds one path, so only the first of several dropped files is used, and an empty
    // drop changes nothing.
    if (files.Count() > 0)
        GraphicEdit->SetText(files[0]);
}

void TOptionsForm::GraphicDropText(const String& text)
{
    // The path as dropped: it is a file name, not a script literal.
    GraphicEdit->SetText(text);
}

// Makes the picture box accept dropped files and text. Once this has succeeded, further calls do
// nothing.
void TOptionsForm::BindGraphicDrop()
{
    if (GraphicDragDropTarget)
        return;
    auto* target = Make<TDragDropTarget>();
    target->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) { GraphicDropFiles(files); };
    target->OnDragDropText = [this](TWinControl&, int, int, const String& text) { GraphicDropText(text); };
    try {
        target->SetTarget(GraphicEdit);
    } catch (const std::exception&) {
        return; // no drop target here: the box still takes a typed or browsed path
    }
    // Stored only after SetTarget has succeeded. After a failure the field stays null, and a later
    // call tries again.
    GraphicDragDropTarget = target;
}
