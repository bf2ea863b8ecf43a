// The options dialog under Wine through its real window: the remembered page and page cycling, Cancel
// leaving the option block byte-identical, OK storing the controls (clamps, rounding, values no entry
// carries), the theme commands, the keyboard page with real keystrokes, and the small dialogs.
#include "DialogDriver.h"
#include "OptionsFormAccess.h"

#include "app/options/OptionDialogs.h"
#include "app/options/OptionsForm.h"
#include "app/options/OptionsTexts.h"
#include "app/options/QueryForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/settings/SettingsEnvironment.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/settings/ConfigLibrary.h"
#include "base/IniFile.h"
#include "editor/view/FontUtils.h"
#include "framework/Graphics.h"
#include "base/StringList.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/TreeView.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/DarkModeLack.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/SpinEditEx.h"
#include "ui/controls/tests/FakeSystemApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

// Runs driver on the options form once its modal loop shows it.
std::function<void(TOptionsForm&)> FormDriver;
// The counterpart for dialogs reached by their window handle. DriverTick prefers FormDriver when
// it is set, so whoever sets one of the two has to clear the other.
std::function<void(HWND)> WindowDriver;
// The pointer is kept, not the text, so the caption must outlive the timer; the callers pass
// literals.
const wchar_t* DriverCaption = nullptr;
// Ticks that found no visible dialog. The timer gives up on the 251st, after about five seconds at
// 20 ms each.
int Ticks = 0;
// Set before the driver runs, so it tells that the dialog appeared, whatever the driver's own
// checks then say.
bool Driven = false;

// Runs from the message loop of the modal dialog, while the test itself is blocked in the call
// that opened it. This is how steps get into a dialog that does not return until it is closed.
void CALLBACK DriverTick(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = ::FindWindowW(nullptr, DriverCaption);
    if (dialog && ::IsWindowVisible(dialog)) {
        ::KillTimer(nullptr, id);
        // The timer is already gone at this point. Drivers handle messages themselves, and a live
        // timer would start the same driver again in the middle of its steps.
        Driven = true;
        if (FormDriver) {
            // From the window handle back to the framework's form object, so that the steps can
            // call its methods and read its copies.
            auto* form = dynamic_cast<TOptionsForm*>(TWinControl::FromHandle(dialog));
            ASSERT_NE(form, nullptr);
            FormDriver(*form);
        } else {
            WindowDriver(dialog);
        }
    } else if (++Ticks > 250) {
        ::KillTimer(nullptr, id);
    }
}

// Only arms the timer and returns, so it has to come before the blocking call that opens the
// dialog. The driver must bring about the end of the dialog, by Close or by a key, or the modal
// loop goes on. It may capture the test's locals by reference, because it runs while the test
// waits.
void DriveOptions(std::function<void(TOptionsForm&)> driver)
{
    FormDriver = std::move(driver);
    WindowDriver = nullptr;
    DriverCaption = L"オプション";
    Ticks = 0;
    // Cleared for each dialog, so that an earlier one in the same test cannot make a later one
    // count as shown.
    Driven = false;
    ::SetTimer(nullptr, 0, 20, DriverTick);
}

// The same for a window found by any caption. The driver gets the bare handle and looks up the
// form object or the child windows from it.
void DriveWindow(const wchar_t* caption, std::function<void(HWND)> driver)
{
    FormDriver = nullptr;
    WindowDriver = std::move(driver);
    DriverCaption = caption;
    Ticks = 0;
    Driven = false;
    ::SetTimer(nullptr, 0, 20, DriverTick);
}

// mrOk makes the dialog's call return true, mrCancel false.
void Close(TForm& form, TModalResult result) { form.SetModalResult(result); }

// The option block of a settings record as the settings file keeps it.
std::string OptionBlock(TProgramSettings& settings, const String& themeName)
{
    // The dialog returns the theme's name in a variable of its own. It is put into the record
    // first, so that the compared text covers it too.
    settings.ThemeName = themeName;
    TMemIniFile ini{String()};
    TSystemSettingsEnvironment env;
    WriteSettingsTo(ini, settings, sgOptions, env);
    TStringList lines;
    ini.GetStrings(lines);
    return StringToUtf8(lines.Text());
}

// Nine titled categories, of which the first two have commands. Tests address the commands by
// position, so their order matters: "Ctrl+K, Ctrl+U" belongs to category 1, item 0.
TShortCutMap SampleKeys()
{
    TShortCutMap map;
    const char16_t* titles[9] = {u"ファイル", u"編集", u"移動", u"検索", u"表示", u"マクロ", u"ツール", u"ウィンドウ", u"ヘルプ"};
    // The captions are indexed by the map's size, so the map may not have more categories than
    // there are titles.
    for (size_t i = 0; i < map.size(); ++i)
        map[i].Caption = titles[i];
    map[0].Items = {{u"上書き保存", u"Ctrl+S", u"FileSaveAction", u"ファイルを上書き保存します。"},
                    {u"開く", u"Ctrl+O", u"FileOpenAction"}};
    // A comma separates alternative keys, as in "Ctrl+S,F5". The quotes keep the two strokes of
    // one chord together as a single key.
    map[1].Items = {{u"大文字に変換", u"\"Ctrl+K, Ctrl+U\"", u"EditUpperCaseAction"}, {u"元に戻す", u"Ctrl+Z", u"EditUndoAction"}};
    return map;
}

// Owns everything the dialog takes and may change, so a test can compare it after the dialog has
// closed. The settings file lies in a folder of the test's own, and the globals that the dialog
// and the settings code use are set back around each test.
struct OptionsDialogTest : testing::Test {
    TestFolder Folder;
    TProgramSettings Program;
    TThemeItems Themes;
    TShortCutMap Keys = SampleKeys();
    String ThemeName = u"Monokai";
    bool FindOnig = false;
    // Counts the calls of OnSettingsWriteFailed, that is, how often the user would be told.
    int WriteFailures = 0;

    void SetUp() override
    {
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        // A global that outlives a test, so it is cleared both here and in TearDown.
        IniWriteFailed = false;
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        OnSettingsWriteFailed = [this](const String&) { ++WriteFailures; };
        Themes.Assign(DefaultThemeItems());
        // The remembered page is a global as well. Without this, a test would open on the page
        // where the one before it closed.
        OptionsPageName.clear();
        // The options reach these lists through pointers; the tests read the same lists back as
        // Program.FallbackFonts and Program.FontFeatures.
        Program.Options.FallbackFonts->Add(u"Arial|");
        Program.Options.FontFeatures->Add(u"liga=1");
    }
    void TearDown() override
    {
        OnSettingsWriteFailed = nullptr;
        SetSettingsFilePath(String());
        IniWriteFailed = false;
    }
    // Blocks until the dialog is closed and returns true for OK. A driver must have been armed
    // before the call. Without a start argument, the dialog opens on the remembered page.
    bool Run(const TOptionsStart& start = {})
    {
        const bool ok = ExecuteOptionsDialog(nullptr, Program.Options, Program.HTMLOptions, Program.SQLOptions,
                                             Program.NotePadOptions, ThemeName, Themes, Keys, FindOnig, nullptr,
                                             start);
        EXPECT_TRUE(Driven) << "the dialog never showed";
        return ok;
    }
};

TEST_F(OptionsDialogTest, OpensOnTheRememberedPageAndCyclesWithCtrlTab)
{
    String first, afterNext, afterPrev;
    DriveOptions([&](TOptionsForm& form) {
        first = form.ActivePageName();
        // One tree entry for each of the thirteen pages.
        EXPECT_EQ(Controls(form).TreeView()->Items().Count(), 13);
        // Backwards from the first page wraps round to the last, and the step forward that follows
        // wraps back to the first.
        form.PrevPage();
        afterPrev = form.ActivePageName();
        form.NextPage();
        afterNext = form.ActivePageName();
        // The page is remembered although the dialog is then cancelled; the second dialog below
        // opens on it.
        form.ShowPage(u"KeyboardTabSheet");
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(first, u"GeneralTabSheet") << "the first dialog of a run shows 基本";
    EXPECT_EQ(afterPrev, u"FormatTabSheet") << "Ctrl+Shift+Tab on 基本 goes to 整形";
    EXPECT_EQ(afterNext, u"GeneralTabSheet") << "Ctrl+Tab on 整形 goes to 基本";
    EXPECT_EQ(OptionsPageName, u"KeyboardTabSheet");

    DriveOptions([&](TOptionsForm& form) {
        first = form.ActivePageName();
        // Real keys: Ctrl+Tab through the form's action list.
        ::SetForegroundWindow(form.Handle());
        // The dialog is on the keyboard page here, whose key box would take Tab as a key to
        // assign. With the focus in the tree, Ctrl+Tab reaches the page commands.
        Controls(form).TreeView()->SetFocus();
        INPUT keys[4]{};
        // Ctrl down, Tab down, Tab up, Ctrl up: the last two entries are the releases.
        const WORD codes[4] = {VK_CONTROL, VK_TAB, VK_TAB, VK_CONTROL};
        for (int i = 0; i < 4; ++i) {
            keys[i].type = INPUT_KEYBOARD;
            keys[i].ki.wVk = codes[i];
            keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
        }
        ::SendInput(4, keys, sizeof(INPUT));
        // SendInput only queues the strokes. About 200 ms of message handling lets them arrive
        // before the page is read.
        for (int i = 0; i < 20; ++i) {
            Application().ProcessMessages();
            ::Sleep(10);
        }
        afterNext = form.ActivePageName();
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(first, u"KeyboardTabSheet") << "the next dialog opens where the last one closed";
    EXPECT_EQ(afterNext, u"SpellingTabSheet");
}

// A caller's page and keyboard command hold for its own dialog only: the next one opens on the page
// the last closed on, with no command chosen for it.
TEST_F(OptionsDialogTest, OpensWhereItsCallerAsksOnlyOnce)
{
    String page, category, command;
    // Reads the selected category and command as texts. Without a selection the index is -1, which
    // gives an empty text instead of an access outside the list.
    const auto look = [&](TOptionsForm& form) {
        auto controls = Controls(form);
        const int c = controls.CategoryComboBox()->ItemIndex(), i = controls.CommandListBox()->ItemIndex();
        category = c >= 0 ? controls.CategoryComboBox()->Items()[c] : String();
        command = i >= 0 ? controls.CommandListBox()->Items()[i] : String();
    };
    DriveOptions([&](TOptionsForm& form) {
        page = form.ActivePageName();
        look(form);
        // Closes on a page other than the one the caller asked for, so that the next dialog can
        // tell a remembered page from a start argument used twice.
        form.ShowPage(u"DisplayTabSheet");
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run({u"KeyboardTabSheet", u"編集", u"元に戻す"}));
    EXPECT_EQ(page, u"KeyboardTabSheet");
    EXPECT_EQ(category, u"編集");
    EXPECT_EQ(command, u"元に戻す");

    DriveOptions([&](TOptionsForm& form) {
        // Taken before the turn to the keyboard page, so it holds the page the dialog opened on.
        page = form.ActivePageName();
        form.ShowPage(u"KeyboardTabSheet");
        look(form);
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(page, u"DisplayTabSheet") << "where the last dialog closed";
    EXPECT_EQ(category, u"ファイル") << "the first category, as without a caller's command";
    EXPECT_NE(command, u"元に戻す");
}

// Opening makes the windows of the page it shows, not those of all thirteen (under Wine about half a
// second); a page turned to later gets its windows then, its list's first row selected. The dialog has
// its size from the start: every page's captions were measured without their windows.
TEST_F(OptionsDialogTest, OnlyTheShownPageHasWindowsUntilTheUserTurnsToAnother)
{
    std::vector<String> made;
    bool displayRowSelected = false, fallbackRowSelected = false, graphicDrops = false;
    int widthAtOpen = 0, widthAfterEveryPage = 0;
    DriveOptions([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        // Has to come before the first ShowPage, because showing a page makes its windows.
        for (TTabSheet* page : controls.Pages())
            if (page->HandleAllocated())
                made.push_back(page->Name);
        widthAtOpen = form.Width();
        // Every page gets its windows once, and none of them may change the width measured just
        // before.
        for (TTabSheet* page : controls.Pages())
            form.ShowPage(page->Name);
        widthAfterEveryPage = form.Width();
        form.ShowPage(u"DisplayTabSheet");
        displayRowSelected = controls.DisplayListView()->Items().Item(0)->Selected();
        graphicDrops = form.GraphicDragDropTarget != nullptr;
        form.ShowPage(u"DirectWriteTabSheet");
        fallbackRowSelected = controls.FallbackFontsListView()->Items().Item(0)->Selected();
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(made, std::vector<String>{u"GeneralTabSheet"});
    EXPECT_EQ(widthAfterEveryPage, widthAtOpen) << "no page widens the dialog when the user turns to it";
    EXPECT_TRUE(displayRowSelected) << "the colour list starts on its first row";
    EXPECT_TRUE(graphicDrops) << "the picture box takes dropped files";
    EXPECT_TRUE(fallbackRowSelected) << "the fallback-font list starts on its first row";
}

// Every check box toggled, every list moved, every number and text changed, colours and keys edited.
void ChangeEveryControl(TOptionsForm& form)
{
    const auto controls = Controls(form);
    // A std::function, because the walk has to call itself for the controls inside group boxes and
    // pages.
    std::function<void(TWinControl&)> walk = [&](TWinControl& parent) {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            TControl* control = parent.Controls(i);
            // The spin edit is tested ahead of the plain edit, so a control that is both gets
            // another number and not a letter behind its digits.
            if (auto* check = dynamic_cast<::TCheckBox*>(control))
                check->SetChecked(!check->Checked());
            else if (auto* spin = dynamic_cast<TSpinEditEx*>(control))
                spin->SetValue(spin->Value() == spin->MinValue ? spin->MaxValue : spin->MinValue);
            else if (auto* edit = dynamic_cast<::TEdit*>(control)) {
                // The picture path is left out: with a letter appended it would hardly name a
                // file, and OK drops a path that does not exist.
                if (!edit->ReadOnly() && edit != controls.GraphicEdit())
                    edit->SetText(edit->Text() + u"x");
            } else if (auto* box = dynamic_cast<::TComboBox*>(control)) {
                // Theme and category are left out because they decide what other controls show.
                // For the other boxes the index is sure to change: 0 becomes 1, and everything
                // else, even -1, becomes 0. That needs at least two entries.
                if (box != controls.ThemeComboBox() && box != controls.CategoryComboBox() && box->Items().Count() > 1)
                    box->SetItemIndex(box->ItemIndex() == 0 ? 1 : 0);
            }
            if (auto* child = dynamic_cast<TWinControl*>(control))
                walk(*child);
        }
    };
    walk(form);
    // Row 10 is the Comment colour. The index is set from code, so the change handler that a
    // user's choice would trigger is called by hand.
    controls.DisplayListView()->Items().Item(10)->SetSelected(true);
    controls.ForeColorComboBox()->SetItemIndex(ceTransparent);
    form.ForeColorComboBoxChange();
    // These are the form's own copies of the two lists; the program's lists may change on OK only.
    form.FallbackFontList.Add(u"Meiryo|");
    form.FontFeatureList.Clear();
    // With category 0 and no command picked, its first command is the current one, so F5 goes to
    // 上書き保存.
    controls.CategoryComboBox()->SetItemIndex(0);
    form.CategoryComboBoxChange();
    controls.NewKeyEdit()->SetText(u"F5");
    form.AssignButtonClick();
}

TEST_F(OptionsDialogTest, CancelAfterChangesOnEveryPageLeavesTheOptionBlock)
{
    // The whole block is compared as text, so a change to any setting written there shows, not
    // only to those named below.
    const std::string before = OptionBlock(Program, ThemeName);
    const TShortCutMap keysBefore = Keys;
    DriveOptions([&](TOptionsForm& form) {
        // Every page is turned to first, so that the changes are made in controls that have their
        // windows.
        for (TTabSheet* page : Controls(form).Pages())
            form.ShowPage(page->Name);
        ChangeEveryControl(form);
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(OptionBlock(Program, ThemeName), before);
    EXPECT_EQ(ThemeName, u"Monokai");
    EXPECT_EQ(Program.FallbackFonts.Text(), u"Arial|\r\n") << "the fallback list is edited on a copy";
    EXPECT_EQ(Program.FontFeatures.Text(), u"liga=1\r\n") << "so are the font features";
    EXPECT_EQ(Keys[0].Items[0].ShortCuts, keysBefore[0].Items[0].ShortCuts);

    // The same changes with OK reach the records.
    DriveOptions([&](TOptionsForm& form) {
        // This time no page is turned to beforehand, so controls on pages without windows have to
        // deliver their changes as well.
        ChangeEveryControl(form);
        Close(form, mrOk);
    });
    EXPECT_TRUE(Run());
    EXPECT_NE(OptionBlock(Program, ThemeName), before);
    // Changing a colour switches the theme to its marked name, and OK returns that name.
    EXPECT_EQ(ThemeName, u"Monokai (変更)");
    EXPECT_EQ(Program.FallbackFonts.Text(), u"Arial|\r\nMeiryo|\r\n");
    EXPECT_EQ(Program.FontFeatures.Count(), 0);
    // The new key is added behind the one the command already had.
    EXPECT_EQ(Keys[0].Items[0].ShortCuts, u"Ctrl+S,F5");
}

TEST_F(OptionsDialogTest, OkStoresTheControlsWithTheirConversions)
{
    TOptions& o = Program.Options;
    TNotePadOptions& n = Program.NotePadOptions;
    // Stored as 0 to 255 but shown in per cent: 50 * 100 / 255 is 19.6 and shows as 20, and 20 *
    // 255 / 100 gives back 51. OK without an edit therefore moves 50 to 51.
    n.AlphaBlend = 50;
    n.LineColumnView = true;
    n.TabColumns = 300; // out of range: comes back clamped
    n.LineNumbersCountBy = -5;
    o.CheckFileChanged = 3;
    o.DefaultEncoding = 7; // feUTF8: not offered
    o.LineEnding = 5;      // no such line ending
    o.DarkMode = 1;
    o.UseMica = 2; // Mica Alt: Wine has no Mica
    o.GraphicPath = u"C:\\no\\such\\picture.png";
    // Each starting value differs from the one expected below, so a driver that never ran cannot
    // pass the checks.
    int alphaShown = -1, checkIndex = -1, encodingIndex = 0, darkIndex = 0;
    bool lineColumnChecked = true;
    String third;
    DriveOptions([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        alphaShown = controls.AlphaBlendSpinEdit()->Value();
        lineColumnChecked = controls.LineColumnViewCheckBox()->Checked();
        checkIndex = controls.CheckFileChangedComboBox()->ItemIndex();
        encodingIndex = controls.EncodingComboBox()->ItemIndex();
        darkIndex = controls.DarkModeComboBox()->ItemIndex();
        third = controls.LineNumbersTypeComboBox()->Items()[2];
        Close(form, mrOk);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(alphaShown, 20);
    EXPECT_EQ(n.AlphaBlend, 51) << "20 % stores 51";
    // The box shows the option inverted: true appears unchecked, and OK inverts it again, so the
    // stored value stays true.
    EXPECT_FALSE(lineColumnChecked);
    EXPECT_TRUE(n.LineColumnView);
    EXPECT_EQ(n.TabColumns, 255);
    // The stored -5 appears in the entry's text without its sign.
    EXPECT_EQ(third, u"5 行ごと");
    EXPECT_EQ(checkIndex, 2) << "3 is the third entry";
    // The entry's index is one less than the value: index 2 goes back to 3.
    EXPECT_EQ(o.CheckFileChanged, 3);
    EXPECT_EQ(encodingIndex, -1);
    EXPECT_EQ(o.DefaultEncoding, 7) << "an encoding the list does not offer is kept";
    EXPECT_EQ(o.LineEnding, 5) << "a line ending the list does not offer is kept";
    // No entry is selected, because the stored combination is not on offer here. OK has to read
    // that as "leave it", not as a choice.
    EXPECT_EQ(darkIndex, -1);
    EXPECT_EQ(o.DarkMode, 1) << "a backdrop this system lacks is kept, not turned into light";
    EXPECT_EQ(o.UseMica, 2);
    EXPECT_EQ(o.GraphicPath, u"") << "a picture that does not exist is dropped";
}

// The application theme where the system cannot give it: the row says why in place of a choice that
// would change nothing, and the stored setting stays.
TEST_F(OptionsDialogTest, TheAppThemeRowSaysWhyTheSystemGivesNoDarkTheme)
{
    // The second case lacks the last four ordinals of the first. The third has all six but an
    // older system version, so there the version alone decides, and the note is a different one.
    struct Case {
        const char* Name;
        TSystemVersion Version;
        std::set<WORD> Ordinals;
        const char16_t* Note; // null: the choice is offered
    } cases[] = {
        {"Windows 10 with the dark-mode entry points", {10, 19045}, {104, 106, 132, 133, 135, 137}, nullptr},
        {"Wine's Windows 10: no entry points", {10, 18362}, {104, 106}, OptionsTexts::DarkModeNotOnThisSystem},
        {"Windows 7", {6, 7601}, {104, 106, 132, 133, 135, 137}, OptionsTexts::DarkModeNeedsWindows10},
    };
    for (const Case& c : cases) {
        // A new fake for each round, filled before Run because the dialog settles the row when it
        // opens.
        FakeSystemApi api;
        api.FakeVersion = c.Version;
        api.Ordinals = c.Ordinals;
        // Set again in each round, since OK writes the field.
        Program.Options.DarkMode = 1;
        bool boxShown = false, noteShown = false;
        String note;
        DriveOptions([&](TOptionsForm& form) {
            const auto controls = Controls(form);
            // IsWindowVisible is true only if the parents are visible too, so this relies on the
            // row being on the page the dialog opens with. Either the box or the note shows, never
            // both.
            boxShown = ::IsWindowVisible(controls.DarkModeComboBox()->Handle()) != FALSE;
            noteShown = ::IsWindowVisible(controls.DarkModeNoteLabel()->Handle()) != FALSE;
            note = controls.DarkModeNoteLabel()->Caption();
            Close(form, mrOk);
        });
        EXPECT_TRUE(Run()) << c.Name;
        EXPECT_EQ(boxShown, c.Note == nullptr) << c.Name;
        EXPECT_EQ(noteShown, c.Note != nullptr) << c.Name;
        if (c.Note) {
            EXPECT_EQ(note, c.Note) << c.Name;
        }
        EXPECT_EQ(Program.Options.DarkMode, 1) << c.Name << ": kept";
        EXPECT_EQ(DarkModeRefCount(), 0) << c.Name << ": the question leaves the layer unloaded";
    }
}

TEST_F(OptionsDialogTest, ColourChangeMarksTheThemeAndSaveWritesIt)
{
    std::vector<String> entries;
    String selectedAfterSave;
    bool saveEnabled = false;
    DriveOptions([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        form.ShowPage(u"DisplayTabSheet");
        controls.DisplayListView()->Items().Item(10)->SetSelected(true); // Comment
        // Stands in for the colour dialog; true means that a colour was chosen.
        form.OnPickColor = [](TColor& color, bool) {
            color = 0x123456;
            return true;
        };
        controls.ForeColorComboBox()->SetItemIndex(ceCustom);
        form.ForeColorComboBoxChange();
        // A second change, made when the theme already bears its mark.
        controls.BackColorComboBox()->SetItemIndex(ceTransparent);
        form.BackColorComboBoxChange();
        // The marked entry goes to the top of the list, so two entries are enough to see whether
        // it was inserted twice.
        for (int i = 0; i < controls.ThemeComboBox()->Items().Count() && i < 2; ++i)
            entries.push_back(controls.ThemeComboBox()->Items()[i]);
        // The popup handler sets which commands are enabled. No menu opens here, so it is called
        // by hand before the state is read.
        form.ThemePopupMenuPopup();
        saveEnabled = controls.SavePopupMenuItem()->Enabled();
        form.SavePopupMenuItemClick();
        selectedAfterSave = controls.ThemeComboBox()->Items()[controls.ThemeComboBox()->ItemIndex()];
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], u"Monokai (変更)");
    EXPECT_NE(entries[1], u"Monokai (変更)") << "a second change inserts nothing more";
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(selectedAfterSave, u"Monokai");
    EXPECT_EQ(ThemeName, u"Monokai") << "Cancel leaves the name";
    // A theme object of its own that loads from the settings file, so the colour is checked there
    // and not in the dialog's or the program's list.
    TTheme stored;
    stored.SetCaption(u"Monokai");
    stored.LoadFromIni();
    EXPECT_EQ(stored.Colors().Comment.ForeColor, 0x123456) << "Save wrote the colours into the settings file";
    EXPECT_EQ(Themes.Find(u"Monokai")->Theme().Colors().Comment.ForeColor, 0x123456)
        << "Cancel after a theme command keeps the program's list in step";
}

TEST_F(OptionsDialogTest, SaveAsDeleteAndReset)
{
    std::vector<String> saved;
    int messages = 0;
    bool refusedAdded = true;
    DriveOptions([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        // Answers every question with Yes and counts them, so no real message box blocks the
        // steps.
        form.OnMessageBox = [&](const String&, UINT) {
            ++messages;
            return IDYES;
        };
        // "Monokai" is taken and becomes "Monokai (1)". "monokai" collides without case, and as
        // (1) is now taken as well, it becomes "monokai (2)" in the case typed. "Mine" is free.
        for (const char16_t* name : {u"Monokai", u"monokai", u"Mine"}) {
            form.OnThemeName = [name](String& n) {
                n = name;
                return true;
            };
            form.SaveAsPopupMenuItemClick();
            saved.push_back(controls.ThemeComboBox()->Items()[controls.ThemeComboBox()->ItemIndex()]);
        }
        // A name that cannot be a settings section is refused.
        const int count = form.ThemeItemsCopy.Count();
        // A closing bracket would end the section's header line in the settings file.
        form.OnThemeName = [](String& n) {
            n = u"bad]name";
            return true;
        };
        form.SaveAsPopupMenuItemClick();
        refusedAdded = form.ThemeItemsCopy.Count() != count;
        // The refusal is the one message so far. It is counted before the deletion, which may ask
        // a question of its own.
        EXPECT_EQ(messages, 1);
        // Delete the selected theme: no entry is selected after it.
        form.DeletePopupMenuItemClick();
        // The last saved theme, "Mine", was the selected one, so it is the one deleted. The empty
        // selection is what OK then returns as an empty name.
        EXPECT_EQ(controls.ThemeComboBox()->ItemIndex(), -1);
        Close(form, mrOk);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(saved, (std::vector<String>{u"Monokai (1)", u"monokai (2)", u"Mine"}));
    EXPECT_FALSE(refusedAdded);
    EXPECT_EQ(ThemeName, u"") << "deleting the selected theme and OK returns an empty name";
    EXPECT_EQ(Themes.Find(u"Mine"), nullptr);
    EXPECT_NE(Themes.Find(u"Monokai (1)"), nullptr);

    String afterReset;
    TColor generalBack = 0;
    DriveOptions([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        form.OnMessageBox = [](const String&, UINT) { return IDYES; };
        // The dialog opened with an empty theme name, so the selection read next comes from the
        // reset itself.
        form.ResetPopupMenuItemClick();
        afterReset = controls.ThemeComboBox()->Items()[controls.ThemeComboBox()->ItemIndex()];
        generalBack = form.NotePadOptionsCopy.General.BackColor;
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(afterReset, u"Windows Classic");
    // Loaded separately from the built-in definition, to show that the reset also put the theme's
    // colours into the form's editor options and not just its name into the list.
    TTheme classic;
    classic.LoadBuiltIn(u"Windows Classic");
    EXPECT_EQ(generalBack, classic.Colors().General.BackColor);
    EXPECT_EQ(Themes.Count(), 23) << "Reset reached the program's list though the dialog was cancelled";
    EXPECT_EQ(Themes.Find(u"Monokai (1)"), nullptr);
}

TEST_F(OptionsDialogTest, AFailedThemeWriteIsToldOnce)
{
    // The folder does not exist, so every write in this test fails.
    SetSettingsFilePath((Folder.Path() / "missing" / "folder" / "Vesk.ini").u16string());
    DriveOptions([&](TOptionsForm& form) {
        form.OnMessageBox = [](const String&, UINT) { return IDYES; };
        form.ResetPopupMenuItemClick(); // 23 erases and no file to write them to
        form.OnThemeName = [](String& n) {
            n = u"Other";
            return true;
        };
        form.SaveAsPopupMenuItemClick();
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    // Both the reset and the saving of a theme fail to write, yet the user is told a single time.
    EXPECT_EQ(WriteFailures, 1);
}

TEST_F(OptionsDialogTest, ThemeExportThenImportThroughTheDialog)
{
    const String file = (Folder.Path() / "t.vetheme").u16string();
    std::vector<String> tail;
    DriveOptions([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        // Answers both file dialogs with the same path, so the import reads exactly what the
        // export wrote.
        form.OnFileDialog = [&](bool, const String&, const String&, String& name) {
            name = file;
            return true;
        };
        // Leaves Monokai for another theme. The handler has to follow, so that the export takes
        // the theme just selected.
        controls.ThemeComboBox()->SetItemIndex(controls.ThemeComboBox()->Items().IndexOf(u"Windows Classic"));
        form.ThemeComboBoxChange();
        form.ExportPopupMenuItemClick();
        form.ImportPopupMenuItemClick();
        const int count = controls.ThemeComboBox()->Items().Count();
        // An imported theme goes to the end of the list. Its name is taken by the theme it was
        // exported from, hence the number.
        tail.push_back(controls.ThemeComboBox()->Items()[count - 1]);
        Close(form, mrCancel);
    });
    EXPECT_FALSE(Run());
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0], u"Windows Classic (1)");
    EXPECT_NE(Themes.Find(u"Windows Classic (1)"), nullptr) << "an import is kept after Cancel";
}

// Sends real keystrokes as pairs of key and direction, true for down. They go to the focused
// control of the foreground window, so callers set both first. Each key pressed must also be
// released in the list, or it stays down for what follows.
void PressKeys(std::initializer_list<std::pair<WORD, bool>> strokes)
{
    // Collected and sent in one SendInput call, so no other input can come between the strokes of
    // a chord.
    std::vector<INPUT> inputs;
    for (const auto& [key, down] : strokes) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // The strokes are only queued by then; about 150 ms of message handling lets the box take them
    // before its text is read.
    for (int i = 0; i < 30; ++i) {
        Application().ProcessMessages();
        ::Sleep(5);
    }
}

TEST_F(OptionsDialogTest, KeyCaptureTakesChordsTabEnterAndEsc)
{
    std::vector<String> captured;
    String label, owner, jumped;
    bool stillOpenAfterEnter = false, focusKept = false;
    int assignedTag = -2;
    DriveOptions([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        form.ShowPage(u"KeyboardTabSheet");
        ::SetForegroundWindow(form.Handle());
        controls.NewKeyEdit()->SetFocus();
        // Ctrl stays down over both letters, so each stroke of the chord carries it.
        PressKeys({{VK_CONTROL, true}, {'K', true}, {'K', false}, {'U', true}, {'U', false}, {VK_CONTROL, false}});
        captured.push_back(controls.NewKeyEdit()->Text());
        label = controls.AssignedLabel()->Caption();
        assignedTag = form.AssignedTag;
        // The box holds at most two strokes. After the full chord, Tab starts anew; Enter then
        // joins it as "Tab, Enter"; Esc starts anew once more.
        PressKeys({{VK_TAB, true}, {VK_TAB, false}});
        captured.push_back(controls.NewKeyEdit()->Text());
        focusKept = controls.NewKeyEdit()->Focused();
        PressKeys({{VK_RETURN, true}, {VK_RETURN, false}});
        captured.push_back(controls.NewKeyEdit()->Text());
        // Read while the dialog runs: a pressed OK would have set the result already.
        stillOpenAfterEnter = form.ModalResult() == mrNone;
        PressKeys({{VK_ESCAPE, true}, {VK_ESCAPE, false}});
        captured.push_back(controls.NewKeyEdit()->Text());
        PressKeys({{VK_SHIFT, true}, {VK_SHIFT, false}});
        captured.push_back(controls.NewKeyEdit()->Text());
        // Ctrl+S: owned by 上書き保存; ">" jumps to it, assigning it elsewhere moves it.
        controls.NewKeyEdit()->SetText(String());
        PressKeys({{VK_CONTROL, true}, {'S', true}, {'S', false}, {VK_CONTROL, false}});
        owner = controls.AssignedLabel()->Caption();
        // The button beside the label that goes to the command owning the typed key.
        form.AssignedButtonClick();
        jumped = controls.CommandListBox()->Items()[controls.CommandListBox()->ItemIndex()] + u"|" +
                 controls.DescriptionLabel()->Caption();
        // Category 1, item 1 is 元に戻す. After each index set from code, its handler runs, so that
        // the form works with the new choice.
        controls.CategoryComboBox()->SetItemIndex(1);
        form.CategoryComboBoxChange();
        controls.CommandListBox()->SetItemIndex(1);
        form.CommandListBoxClick();
        form.AssignButtonClick();
        // Outside the box Enter presses OK again.
        controls.CommandListBox()->SetFocus();
        PressKeys({{VK_RETURN, true}, {VK_RETURN, false}});
    });
    EXPECT_TRUE(Run()) << "Enter outside the box pressed OK";
    // The five entries are indexed below, so a short list must stop the test.
    ASSERT_EQ(captured.size(), 5u);
    EXPECT_EQ(captured[0], u"Ctrl+K, Ctrl+U");
    EXPECT_EQ(label, u"現在の割り当て: 大文字に変換");
    // The tag packs the owner's position: the category in the high word, the item in the low one.
    // Category 1, item 0 gives 1 << 16.
    EXPECT_EQ(assignedTag, 1 << 16);
    EXPECT_EQ(captured[1], u"Tab");
    EXPECT_TRUE(focusKept) << "Tab stays in the box";
    EXPECT_EQ(captured[2], u"Tab, Enter");
    EXPECT_TRUE(stillOpenAfterEnter) << "Enter in the box is a key, not OK";
    EXPECT_EQ(captured[3], u"Esc");
    EXPECT_EQ(captured[4], u"Esc") << "Shift alone adds nothing";
    EXPECT_EQ(owner, u"現在の割り当て: 上書き保存");
    EXPECT_EQ(jumped, u"上書き保存|ファイルを上書き保存します。") << "the jump selects the owner and shows its description";
    EXPECT_EQ(Keys[0].Items[0].ShortCuts, u"") << "the key moved away from its owner";
    EXPECT_EQ(Keys[1].Items[1].ShortCuts, u"Ctrl+Z,Ctrl+S");

    // Esc outside the box cancels.
    DriveOptions([&](TOptionsForm& form) {
        ::SetForegroundWindow(form.Handle());
        // The keyboard page is the remembered one, and in its key box Esc would be captured as a
        // key.
        Controls(form).TreeView()->SetFocus();
        PressKeys({{VK_ESCAPE, true}, {VK_ESCAPE, false}});
    });
    EXPECT_FALSE(Run());
}

TEST_F(OptionsDialogTest, KeyboardResetImportAndExport)
{
    const String file = (Folder.Path() / "keys.vky").u16string();
    DriveOptions([&](TOptionsForm& form) {
        form.OnMessageBox = [](const String&, UINT) { return IDYES; };
        form.OnFileDialog = [&](bool, const String&, const String&, String& name) {
            name = file;
            return true;
        };
        form.ExportButtonClick();
        // Gives one command a default key and the others none, so the reset must clear the chord
        // of 大文字に変換. That makes sure it is the import which brings the keys back.
        form.DefaultKeysOf = [](const String& name) { return name == u"FileSaveAction" ? String(u"Ctrl+S") : String(); };
        form.ResetButtonClick();
        EXPECT_EQ(form.KeyMapCopy[1].Items[0].ShortCuts, u"");
        form.ImportButtonClick();
        Close(form, mrOk);
    });
    EXPECT_TRUE(Run());
    const TShortCutMap sample = SampleKeys();
    // Only the first two categories of the sample have commands.
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < sample[c].Items.size(); ++i)
            EXPECT_EQ(Keys[c].Items[i].ShortCuts, sample[c].Items[i].ShortCuts);
}

TEST(QueryDialog, PlacementDropsPastesAndLineBreaks)
{
    TForm owner(nullptr);
    // The prompt's place is kept relative to its owner, so the owner needs known bounds.
    owner.SetBounds(100, 100, 500, 400);
    owner.Show();
    TDialogPos pos;
    TDialogExtended extended;
    // All three kinds of line break: CR LF, CR alone and LF alone.
    String text = u"one\r\ntwo\rthree\nfour";
    String memoText;
    DriveWindow(L"Vesk", [&](HWND dialog) {
        auto* form = dynamic_cast<TQueryForm*>(TWinControl::FromHandle(dialog));
        ASSERT_NE(form, nullptr);
        memoText = form->QueryMemo->Text();
        // Moves the prompt 30 right and 40 below the owner's corner, which are the offsets
        // expected in pos.
        form->SetBounds(owner.Left() + 30, owner.Top() + 40, form->Width() + 50, form->Height());
        form->SetModalResult(mrOk);
    });
    EXPECT_TRUE(ExecuteQueryDialog(&owner, u"prompt", text, true, false, &pos, &extended));
    EXPECT_EQ(memoText, u"one\r\ntwo\r\nthree\r\nfour") << "no CR CR LF reaches the memo";
    EXPECT_EQ(text, u"one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(pos.Left, 30);
    EXPECT_EQ(pos.Top, 40);
    EXPECT_GT(pos.Width, 0);
    EXPECT_NE(extended.Height, 0);

    // The next prompt opens at the same offset; a dialog without placement neither uses nor changes it.
    int left = 0, top = 0;
    String edit, multi, pasted;
    DriveWindow(L"Vesk", [&](HWND dialog) {
        auto* form = dynamic_cast<TQueryForm*>(TWinControl::FromHandle(dialog));
        // Read before anything else happens in the prompt, so these are the offsets it opened
        // with.
        left = form->Left() - owner.Left();
        top = form->Top() - owner.Top();
        TStringList files;
        files.Add(u"C:\\a.txt");
        files.Add(u"C:\\b.txt");
        // The single-line box takes the first of several dropped files. Dropped text replaces what
        // is there, and its CR LF arrives as one LF.
        form->DropFiles(files);
        edit = form->QueryEdit->Text();
        form->DropText(u"x\r\ny");
        edit += u"|" + form->QueryEdit->Text();
        form->SetModalResult(mrCancel);
    });
    String single = u"s";
    EXPECT_FALSE(ExecuteQueryDialog(&owner, u"prompt", single, false, false, &pos, &extended));
    EXPECT_EQ(left, 30);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(edit, u"C:\\a.txt|x\ny");
    EXPECT_EQ(single, u"s") << "Cancel leaves the text";

    DriveWindow(L"Vesk", [&](HWND dialog) {
        auto* form = dynamic_cast<TQueryForm*>(TWinControl::FromHandle(dialog));
        TStringList files;
        files.Add(u"C:\\a.txt");
        files.Add(u"C:\\b.txt");
        // The memo takes all the dropped files, one to a line, with a break after the last as
        // well.
        form->DropFiles(files);
        multi = form->QueryMemo->Text();
        // Emptied, so that the pasted text is read alone.
        form->QueryMemo->SetText(String());
        form->PasteIntoMemo(u"p\rq\nr");
        pasted = form->QueryMemo->Text();
        // Other bounds than the stored ones, closed with OK: with placement on, this would change
        // pos.
        form->SetBounds(0, 0, 600, 300);
        form->SetModalResult(mrOk);
    });
    String answer;
    const TDialogPos kept = pos;
    EXPECT_TRUE(ExecuteQueryDialog(&owner, u"", answer, true, true, &pos, &extended));
    EXPECT_EQ(multi, u"C:\\a.txt\r\nC:\\b.txt\r\n");
    EXPECT_EQ(pasted, u"p\r\nq\r\nr");
    EXPECT_EQ(answer, u"p\r\nq\r\nr");
    EXPECT_EQ(pos, kept) << "NoPlacement changes nothing";
}

// The prompt sizes as the find dialogs do: single-line only in width and never narrower than designed,
// its grip sizing sideways; multi-line 40 pixels taller and sizeable in height down to half that.
TEST(QueryDialog, SizesAsAFindDialogInBothModes)
{
    TForm owner(nullptr);
    owner.SetBounds(100, 100, 500, 400);
    owner.Show();
    struct Result {
        bool FindType = false;
        LRESULT Edge = 0, Grip = 0;
        int Width = 0, Height = 0, ShrunkWidth = 0, ShrunkHeight = 0;
    };
    // Opens the prompt once in the given mode, measures it and cancels it. Placement is off, so
    // both modes start at their designed size and their heights can be compared.
    const auto run = [&](bool multiline) {
        Result r;
        DriveWindow(L"Vesk", [&](HWND dialog) {
            auto* form = DialogObject<TCustomFindForm>(dialog);
            r.FindType = form != nullptr;
            // If the prompt is of another kind, its Cancel button is clicked, so that the modal
            // loop ends and the test can report it.
            if (!form) {
                ::SendMessageW(::FindWindowExW(dialog, nullptr, L"Button", L"キャンセル"), BM_CLICK, 0, 0);
                return;
            }
            RECT window{}, client{};
            ::GetWindowRect(dialog, &window);
            ::GetClientRect(dialog, &client);
            // Asks the window what lies at the middle of its bottom edge, without moving the
            // mouse. The rectangle's bottom is exclusive, hence one pixel less.
            r.Edge = ::SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM((window.left + window.right) / 2, window.bottom - 1));
            // Three pixels inside the lower right corner of the client area. The hit test wants
            // screen coordinates, so the point is converted.
            POINT grip{client.right - 3, client.bottom - 3};
            ::ClientToScreen(dialog, &grip);
            r.Grip = ::SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y));
            r.Width = form->Width();
            r.Height = form->Height();
            // Asks for 100 pixels less each way; what the form then measures shows its minimum
            // size.
            form->SetBounds(form->Left(), form->Top(), r.Width - 100, r.Height - 100);
            r.ShrunkWidth = form->Width();
            r.ShrunkHeight = form->Height();
            form->SetModalResult(mrCancel);
        });
        String text = u"x";
        EXPECT_FALSE(ExecuteQueryDialog(&owner, u"prompt", text, multiline, true));
        return r;
    };
    const Result single = run(false), multi = run(true);
    ASSERT_TRUE(single.FindType) << "a find-type dialog";
    EXPECT_EQ(single.Edge, HTBORDER) << "the bottom edge does not size";
    EXPECT_EQ(single.Grip, HTRIGHT) << "the grip sizes sideways";
    EXPECT_EQ(single.ShrunkWidth, single.Width) << "never narrower than designed";
    ASSERT_TRUE(multi.FindType);
    EXPECT_EQ(multi.Height, single.Height + 40);
    EXPECT_EQ(multi.Edge, HTBOTTOM) << "multi-line sizes in height";
    // Of the 40 extra pixels 20 may go, so the height stops there although 100 less was asked for.
    EXPECT_EQ(multi.ShrunkHeight, multi.Height - 20) << "down to half the extra height";
}

// Ctrl+A selects the whole text of the edit, and of the memo in multi-line mode.
TEST(QueryDialog, CtrlASelectsAll)
{
    TForm owner(nullptr);
    owner.SetBounds(100, 100, 500, 400);
    owner.Show();
    for (const bool multiline : {false, true}) {
        SCOPED_TRACE(multiline ? "memo" : "edit");
        // Starting values that cannot pass as a full selection if the message never fills them.
        DWORD start = 99, end = 0;
        DriveWindow(L"Vesk", [&](HWND dialog) {
            ::SetForegroundWindow(dialog);
            PumpMessages();
            // The dialog itself must have put the focus in its text box. The caret then goes to
            // position 2 with nothing selected, so a full selection can only come from Ctrl+A.
            HWND box = ::GetFocus();
            ::SendMessageW(box, EM_SETSEL, 2, 2);
            PressKeyStrokes({{VK_CONTROL, true}, {'A', true}, {'A', false}, {VK_CONTROL, false}});
            ::SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            DialogObject<TQueryForm>(dialog)->SetModalResult(mrCancel);
        });
        String text = u"hello world";
        EXPECT_FALSE(ExecuteQueryDialog(&owner, u"prompt", text, multiline, true));
        EXPECT_EQ(start, 0u);
        // The length of "hello world".
        EXPECT_EQ(end, 11u);
    }
}

TEST(SmallDialogs, ThemeNameWindowPositionAndFontSize)
{
    String name = u"ignored";
    bool okEnabledEmpty = true;
    DriveWindow(L"名前を付けて保存", [&](HWND dialog) {
        HWND edit = ::FindWindowExW(dialog, nullptr, L"Edit", nullptr);
        HWND ok = ::FindWindowExW(dialog, nullptr, L"Button", L"OK");
        // Read before any text is put in: without a name, OK has to be disabled.
        okEnabledEmpty = ::IsWindowEnabled(ok) != FALSE;
        ::SetWindowTextW(edit, L"  blanks  ");
        ::SendMessageW(ok, BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ExecuteThemeSaveDialog(nullptr, name));
    EXPECT_FALSE(okEnabledEmpty);
    EXPECT_EQ(name, u"  blanks  ") << "returned as typed";

    bool pos = true, size = false;
    TWindowRect rect{10, 20, 300, 200};
    bool leftEnabled = true;
    DriveWindow(L"ウィンドウの位置とサイズ", [&](HWND dialog) {
        // The window text contains the ampersand of the access key, so the search must include it.
        HWND check = ::FindWindowExW(dialog, nullptr, L"Button", L"位置(&P)");
        ::SendMessageW(check, BM_CLICK, 0, 0);
        // The first edit box in the dialog is the one for Left.
        HWND edit = ::FindWindowExW(dialog, nullptr, L"Edit", nullptr);
        leftEnabled = ::IsWindowEnabled(edit) != FALSE;
        ::SendMessageW(::FindWindowExW(dialog, nullptr, L"Button", L"OK"), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ExecuteWindowPosDialog(nullptr, pos, size, rect));
    EXPECT_FALSE(pos);
    EXPECT_FALSE(leftEnabled) << "clearing 位置 disables Left";
    EXPECT_EQ(rect.Left, 10) << "the values still come back";
    EXPECT_EQ(rect.Width, 300);
}

// The window-position dialog's labels each copy their one value of the window the options dialog was
// opened from; a double click in the font-select list is OK; the font dialog's OK gives the chosen
// face's character set; after a DPI change both font lists are new windows with their items.
TEST(SmallDialogs, LabelClicksDoubleClickCharacterSetAndDpiChange)
{
    // The dialogs get the options form as their owner, and its own owner is the window whose
    // bounds the labels copy. Both need handles but are never shown.
    TForm window(nullptr);
    window.SetBounds(111, 122, 633, 444);
    window.HandleNeeded();
    TForm options(&window);
    options.HandleNeeded();
    // Press and release two pixels inside the control, which it takes as a click.
    const auto click = [](HWND control) {
        ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    };
    // The first case shows that a label fills its own field and leaves the other three at 0.
    const struct {
        const char* Name;
        std::vector<const wchar_t*> Labels;
        TWindowRect Expected;
    } cases[] = {
        {"width only", {L"幅(&W):"}, {0, 0, 633, 0}},
        {"each of the four", {L"左(&L):", L"上(&T):", L"幅(&W):", L"高さ(&H):"}, {111, 122, 633, 444}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool pos = true, size = true;
        TWindowRect rect{0, 0, 0, 0};
        DriveWindow(L"ウィンドウの位置とサイズ", [&](HWND dialog) {
            for (const wchar_t* caption : c.Labels)
                click(::FindWindowExW(dialog, nullptr, L"Static", caption));
            ::SendMessageW(::FindWindowExW(dialog, nullptr, L"Button", L"OK"), BM_CLICK, 0, 0);
        });
        EXPECT_TRUE(ExecuteWindowPosDialog(&options, pos, size, rect));
        // Compared as one list, so a failure shows all four values together.
        EXPECT_EQ(std::vector<int32_t>({rect.Left, rect.Top, rect.Width, rect.Height}),
                  std::vector<int32_t>({c.Expected.Left, c.Expected.Top, c.Expected.Width, c.Expected.Height}));
    }

    // The font-select list: a click selects, a double click closes the dialog with OK.
    String fontName, first;
    HWND before = nullptr, after = nullptr;
    // Two different starting values, so the comparison of the counts cannot hold if the driver
    // never ran.
    int countBefore = -1, countAfter = -2;
    DriveWindow(L"フォントの選択", [&](HWND dialog) {
        HWND list = ::FindWindowExW(dialog, nullptr, L"ListBox", nullptr);
        before = list;
        countBefore = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
        // The DPI message carries a suggested rectangle. The present one is handed back, so only
        // the scale changes, to 120 DPI or 125 %.
        RECT dpiRect{};
        ::GetWindowRect(dialog, &dpiRect);
        ::SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&dpiRect));
        // Looked up again, because the change makes a new list window and the first handle no
        // longer serves.
        list = after = ::FindWindowExW(dialog, nullptr, L"ListBox", nullptr);
        countAfter = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
        wchar_t text[256]{};
        ::SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        first = FromWStr(text);
        // Aims two pixels inside the first row and sends the sequence Windows sends for a double
        // click: down, up, double click, up.
        RECT item{};
        ::SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM(item.left + 2, item.top + 2);
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(list, WM_LBUTTONUP, 0, at);
        ::SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageW(list, WM_LBUTTONUP, 0, at);
        // Not closed by the double click: Cancel, so that the test fails instead of waiting.
        if (::IsWindowVisible(dialog))
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(ExecuteFontSelectDialog(&options, fontName)) << "the double click was no OK";
    ASSERT_GT(countBefore, 0) << "DirectWrite lists no font here";
    EXPECT_EQ(fontName, first);
    EXPECT_NE(after, before) << "the list was not made again for the new DPI";
    EXPECT_EQ(countAfter, countBefore);

    // The font dialog: OK gives the face's character set with its name and height.
    TFont font;
    font.SetName(u"IPAGothic");
    // Starts with the default character set, so the dialog has to replace it with the face's own.
    font.SetCharset(DEFAULT_CHARSET);
    font.SetHeight(-16);
    HWND namesBefore = nullptr, namesAfter = nullptr;
    DriveWindow(L"フォントの設定", [&](HWND dialog) {
        namesBefore = ::FindWindowExW(dialog, nullptr, L"ListBox", nullptr);
        RECT dpiRect{};
        ::GetWindowRect(dialog, &dpiRect);
        ::SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&dpiRect));
        namesAfter = ::FindWindowExW(dialog, nullptr, L"ListBox", nullptr);
        ::SendMessageW(::FindWindowExW(dialog, nullptr, L"Button", L"OK"), BM_CLICK, 0, 0);
    });
    TOptions o;
    EXPECT_TRUE(ExecuteFontCustomizeDialog(&options, o, &font));
    EXPECT_EQ(font.Name(), u"IPAGothic");
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Charset(), GetFontCharset(u"IPAGothic"));
    EXPECT_NE(font.Charset(), DEFAULT_CHARSET) << "the face's own character set, not the default";
    EXPECT_NE(namesAfter, namesBefore);
}


// The font dialog's sample: the box and the text in the General colours of the program's editor options,
// through GDI or, when the options have it on, through DirectWrite.
TEST(SmallDialogs, TheFontSampleIsDrawnInTheEditorsGeneralColoursAndThroughDirectWrite)
{
    // The sample takes its colours from the editor options reached through the global MainState,
    // so it must point to a filled state before the dialog opens.
    TMainState state;
    MainState = &state;
    // Colours are stored as blue, green, red: fore is a dark red of 192, back a light blue with
    // red 208, green 224 and blue 240.
    const TColor fore = static_cast<TColor>(0x0000C0), back = static_cast<TColor>(0xF0E0D0);
    state.Settings.NotePadOptions.General = {fore, back};
    struct Sample {
        std::vector<COLORREF> Pixels;
        int Count(COLORREF color) const { return static_cast<int>(std::count(Pixels.begin(), Pixels.end(), color)); }
    };
    // Opens the font dialog, has the sample painted at once, reads it pixel by pixel and cancels.
    const auto capture = [](bool directWrite) {
        Sample sample;
        DriveWindow(L"フォントの設定", [&](HWND dialog) {
            // A group box is a window of class Button too. The sample is its child, not the
            // dialog's, and FindWindowExW looks only at direct children.
            HWND group = ::FindWindowExW(dialog, nullptr, L"Button", L"サンプル");
            HWND box = ::FindWindowExW(group, nullptr, L"TPaintBox", nullptr);
            ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            PumpMessages(5);
            RECT client{};
            ::GetClientRect(box, &client);
            HDC dc = ::GetDC(box);
            for (int y = 0; y < client.bottom; ++y)
                for (int x = 0; x < client.right; ++x)
                    sample.Pixels.push_back(::GetPixel(dc, x, y));
            ::ReleaseDC(box, dc);
            ::SendMessageW(::FindWindowExW(dialog, nullptr, L"Button", L"キャンセル"), BM_CLICK, 0, 0);
        });
        TFont font;
        font.SetName(u"IPAGothic");
        font.SetHeight(-24);
        TOptions options;
        options.DWriteEnabled = directWrite;
        EXPECT_FALSE(ExecuteFontCustomizeDialog(nullptr, options, &font));
        return sample;
    };
    const Sample gdi = capture(false), dwrite = capture(true);
    // The state is a local of this test, so the global must not keep pointing to it. Both samples
    // have been taken by now.
    MainState = nullptr;
    for (const Sample* sample : {&gdi, &dwrite}) {
        SCOPED_TRACE(sample == &gdi ? "GDI" : "DirectWrite");
        ASSERT_GT(sample->Pixels.size(), 1000u);
        // The glyphs cover the smaller part of the box, so the back colour must fill more than
        // half of it.
        EXPECT_GT(sample->Count(ColorToRGB(back)), static_cast<int>(sample->Pixels.size()) / 2) << "General's back";
        EXPECT_EQ(sample->Count(::GetSysColor(COLOR_WINDOW)), 0) << "no window colour";
        EXPECT_GT(static_cast<int>(sample->Pixels.size()) - sample->Count(ColorToRGB(back)), 50) << "the glyphs";
        // The glyphs' darkest pixels are General's dark red, not the window text's black.
        int reddish = 0;
        // Counts pixels whose red exceeds both green and blue by more than 40. The back colour has
        // more blue than red and never counts, while smoothed edges near the text colour do.
        for (const COLORREF c : sample->Pixels)
            reddish += GetRValue(c) > GetGValue(c) + 40 && GetRValue(c) > GetBValue(c) + 40;
        EXPECT_GT(reddish, 20);
        EXPECT_EQ(sample->Count(RGB(0, 0, 0)), 0);
    }
    // Font, size and colours are the same in both, so a difference can only come from the way the
    // text was drawn.
    EXPECT_NE(gdi.Pixels, dwrite.Pixels) << "DirectWrite renders the glyphs itself";
}

} // namespace
