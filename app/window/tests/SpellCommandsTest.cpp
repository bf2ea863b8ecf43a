// The Spell check submenu and the spelling items of the editor menu under Wine, in a real window with a
// real document and Debian's en_US dictionary in a Dicts folder of the test's own: the toggle with its
// dictionary checks, the kinds as bits, the dictionary submenu, stepping to misspellings (switching
// checking on first, recorded), and ignoring or adding the word under the menu.
#include "app/document/EditorForm.h"
#include "app/document/SearchTexts.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FileCommandsUi.h"
#include "app/window/MacroRecorder.h"
#include "app/window/SpellCommands.h"
#include "app/window/WindowPopups.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/SharedEngines.h"
#include "base/DynamicLibrary.h"
#include "engine/language/DictionaryPath.h"
#include "engine/language/HunSpell.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "ui/controls/ToolBarEx.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the spelling commands of a real editor window on a real document, with a speller that loads
// dictionaries from the test's own folder. A test sets the options in State, runs actions by name
// and compares the options, the editor, the menu items and the collected messages. Menu state is
// refreshed by running the submenu's own action, which has to come before its items are read or
// clicked. The speller is shared through the global SpellChecker pointer, so it has to outlive the
// windows.
class SpellCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        MainState = &State;
        State.Settings.Options.TrayIcon = true;
        State.HunspellAvailable = true;
        // Checking starts off, so a test that needs it either switches it on itself or shows that
        // a command does.
        State.Settings.Options.SpellEnabled = false;
        State.Settings.Options.SpellDictName = u"en_US";
        // A private copy of the en_US pair lets tests add and delete dictionary files without
        // touching the program's Dicts folder.
        AddDictionary(u"en_US");
        SetDictionaryBaseFolder(Folder.Name());
        Speller = std::make_unique<THunSpell>();
        // The global only borrows the object; Speller owns it.
        SpellChecker = Speller.get();
        Messages.clear();
        SavedMessageBox = FileCommandsUi().MessageBox;
        FileCommandsUi().MessageBox = [this](const String& text, unsigned) {
            Messages.push_back(text);
            return IDOK;
        };
        Windows = std::make_unique<TEditorWindows>();
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        ASSERT_NE(Window, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        Pad = Doc->NotePad;
    }

    void TearDown() override
    {
        // Closing windows shrinks ChildForms, so the loop walks a copy.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        FileCommandsUi().MessageBox = SavedMessageBox;
        // Cleared before the object is freed, and only after the windows are gone, so that no
        // editor is left with a dangling speller.
        SpellChecker = nullptr;
        Speller.reset();
        SetDictionaryBaseFolder(String());
        MainState = nullptr;
    }

    // Whatever the name, the files get the en_US contents. Passing false for aff or dic leaves
    // that half out, which gives an incomplete pair.
    void AddDictionary(const String& name, bool aff = true, bool dic = true)
    {
        const std::filesystem::path source = ProgramDirectory() / "Dicts";
        const std::string file = StringToUtf8(name);
        if (aff)
            Folder.Write("Dicts/" + file + ".aff", ReadAll(source / "en_US.aff"));
        if (dic)
            Folder.Write("Dicts/" + file + ".dic", ReadAll(source / "en_US.dic"));
    }
    void Run(const char16_t* action) { Window->Action(action)->Execute(); }
    TOptions& Options() { return State.Settings.Options; }
    String Selected() { return Pad->GetSelText(); }
    String Panel0() { return Window->StatusBar()->Panels()[0].Text(); }
    // The items of the dictionary submenu in front of its placeholder, and the placeholder.
    TMenuItem* DictsPlaceholder()
    {
        // The placeholder is found by its action, because its position and caption change with the
        // dictionaries on offer.
        TAction* placeholder = Window->Action(u"EditDictsSubAction");
        // A std::function rather than auto, so that the lambda can call itself. It searches depth
        // first and returns null when a branch does not hold the placeholder.
        std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* menu) -> TMenuItem* {
            for (int i = 0; i < menu->Count(); ++i) {
                if (menu->Items(i)->Action() == placeholder)
                    return menu->Items(i);
                if (TMenuItem* found = find(menu->Items(i)))
                    return found;
            }
            return nullptr;
        };
        // The submenu may sit at any depth under any button of the menu bar, so each drop-down
        // menu is searched until one has it.
        TToolBar& bar = *Window->ToolBar(TWindowBar::Menu);
        for (int i = 0; i < bar.ButtonCount(); ++i)
            if (TPopupMenu* menu = bar.Buttons(i)->DropdownMenu)
                if (TMenuItem* found = find(menu->Items()))
                    return found;
        return nullptr;
    }

    TestFolder Folder;
    TMainState State;
    std::unique_ptr<THunSpell> Speller;
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TNotePadEx* Pad = nullptr;
    std::vector<String> Messages;
    std::function<int(const String&, unsigned)> SavedMessageBox;
};

TEST_F(SpellCommandsTest, ToggleChecksTheDictionaryFilesFirst)
{
    // Asked for after SetUp has set the base folder, so the expected paths point into the test
    // folder.
    const String dicts = TSpellCommands::DictsFolder();
    const struct {
        const char* Name;
        const char16_t* DictName;
        bool Aff, Dic;
        String Missing; // the path the message names; empty: checking goes on
    } cases[] = {
        {"the .aff file missing", u"xx_AFF", false, true, dicts + u"\\xx_AFF.aff"},
        {"the .dic file missing", u"xx_DIC", true, false, dicts + u"\\xx_DIC.dic"},
        {"a name with a folder part is no dictionary", u"..\\Dicts\\en_US", true, true, dicts + u"\\.dic"},
        {"both present", u"en_US", true, true, u""},
    };
    // The name with a folder part is expected to shrink to nothing, which gives a path ending in
    // \.dic. Neither file exists for it, yet a single message naming the .dic is expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the two xx_ names need files made: en_US exists since SetUp, and a name with a
        // backslash must not be used as a path to write to.
        if (String(c.DictName) != u"en_US" && String(c.DictName).find(u'\\') == String::npos)
            AddDictionary(c.DictName, c.Aff, c.Dic);
        Options().SpellDictName = c.DictName;
        // On before a failing toggle: the check runs first and a failure ends it off.
        Options().SpellEnabled = !c.Missing.empty();
        // Set on the editor directly, apart from the option, so that the failing cases can show
        // that the command left the editors alone.
        Pad->SetSpellCheck(true);
        Messages.clear();
        Run(u"EditToggleSpellAction");
        if (c.Missing.empty()) {
            EXPECT_TRUE(Messages.empty());
            EXPECT_TRUE(Options().SpellEnabled);
            EXPECT_TRUE(Pad->SpellCheck()) << "every document checks now";
            EXPECT_TRUE(Speller->Opened()) << "the dictionary was loaded";
            // The second run takes the other direction of the toggle and switches both the option
            // and the editor off again.
            Run(u"EditToggleSpellAction");
            EXPECT_FALSE(Options().SpellEnabled);
            EXPECT_FALSE(Pad->SpellCheck());
        } else {
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0], u"指定されたパスが見つかりません。\r\n\r\n" + c.Missing);
            EXPECT_FALSE(Options().SpellEnabled) << "checking ends off";
            EXPECT_TRUE(Pad->SpellCheck()) << "the editors are not touched";
        }
    }
}

TEST_F(SpellCommandsTest, KindsAreBitsOfTheOptions)
{
    Options().SpellEnabled = true;
    // Each row gives the bits before and after one click. All fills every bit unless all are set,
    // when it clears them: 0x87 becomes 0xFF, but 0xFF becomes 0x00. The others flip a single bit:
    // comments 0x04 (0xFF to 0xFB), tags 0x10, hyperlinks 0x40 (0x10 to 0x50), single quotes 0x01
    // and everything else 0x80 (0xD1 to 0x51).
    const struct {
        const char16_t* Action;
        uint8_t Before, After;
    } clicks[] = {
        {u"EditSpellAllAction", 0x87, 0xFF},      {u"EditSpellCommentsAction", 0xFF, 0xFB},
        {u"EditSpellAllAction", 0xFB, 0xFF},      {u"EditSpellAllAction", 0xFF, 0x00},
        {u"EditSpellTagsAction", 0x00, 0x10},     {u"EditSpellHyperlinkAction", 0x10, 0x50},
        {u"EditSpellSingleQuotesAction", 0x50, 0x51}, {u"EditSpellOtherAction", 0xD1, 0x51},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(StringToUtf8(c.Action));
        Options().SpellOptions = c.Before;
        Run(u"EditSpellInAction"); // the submenu's refresh sets the check marks the click toggles
        Run(c.Action);
        EXPECT_EQ(Options().SpellOptions, c.After);
        EXPECT_EQ(Pad->SpellOptions(), c.After) << "every editor has the new kinds";
    }
    // 0xFB lacks only the comments bit 0x04, so that kind and All are unchecked while the others
    // stay checked.
    Options().SpellOptions = 0xFB;
    Run(u"EditSpellInAction");
    EXPECT_FALSE(Window->Action(u"EditSpellAllAction")->Checked()) << "All shows unchecked for 251";
    EXPECT_FALSE(Window->Action(u"EditSpellCommentsAction")->Checked());
    EXPECT_TRUE(Window->Action(u"EditSpellOtherAction")->Checked());
    Options().SpellEnabled = false;
    // The enabled states are worked out by the refresh, so the changed option shows only after
    // this run.
    Run(u"EditSpellInAction");
    EXPECT_FALSE(Window->Action(u"EditSpellTagsAction")->Enabled()) << "the kinds need checking on";

    State.HunspellAvailable = false;
    // This refreshes the outer Spell check menu, whose commands depend on the library being
    // available.
    Run(u"EditSpellAction");
    EXPECT_FALSE(Window->Action(u"EditNextSpellAction")->Enabled()) << "no library: the commands are off";
    EXPECT_FALSE(Window->Action(u"EditToggleSpellAction")->Enabled());
}

TEST_F(SpellCommandsTest, DictionarySubmenuListsCompletePairsOnly)
{
    AddDictionary(u"de_DE", false, true); // a .dic without its .aff
    // On Windows a *.dic pattern can also match longer extensions through short 8.3 names, so this
    // file must not turn up as a dictionary.
    Folder.Write("Dicts/notes.dicx", "x");
    Run(u"EditDictsAction");
    TMenuItem* placeholder = DictsPlaceholder();
    ASSERT_NE(placeholder, nullptr);
    TMenuItem* menu = placeholder->Parent();
    // The index of the placeholder equals the number of entries in front of it. Here only en_US
    // counts, since de_DE lacks its .aff.
    ASSERT_EQ(menu->IndexOf(placeholder), 1) << "one entry in front of the placeholder";
    EXPECT_EQ(menu->Items(0)->Caption(), u"&1 en_US");
    EXPECT_TRUE(menu->Items(0)->Checked()) << "the dictionary in use";
    // Dictionary entries get their actions at run time, so the action is looked up by category
    // instead of by name.
    const TAction* dict = nullptr;
    for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
        if (Window->Actions()->Actions(i)->Category == u"_Dicts")
            dict = Window->Actions()->Actions(i);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->Hint(), u"en_US|スペルチェックにこの辞書を選択します。");
    // Switched off so that the click has something to show: choosing a dictionary also turns
    // checking on.
    Options().SpellEnabled = false;
    menu->Items(0)->Click();
    EXPECT_TRUE(Options().SpellEnabled) << "the entry runs its dictionary's action";
    EXPECT_FALSE(placeholder->Visible());
    Run(u"EditDictsAction");
    EXPECT_EQ(menu->IndexOf(placeholder), 1) << "a second opening does not add the entry again";

    // Now both remaining dictionaries are half pairs, so the next refresh has to remove the old
    // entry and bring the placeholder back.
    std::filesystem::remove(Folder.Path() / "Dicts" / "en_US.aff");
    Run(u"EditDictsAction");
    EXPECT_EQ(menu->IndexOf(placeholder), 0);
    EXPECT_TRUE(placeholder->Visible()) << "only the placeholder";
    EXPECT_EQ(placeholder->Caption(), u"(辞書がありません)");
}

TEST_F(SpellCommandsTest, NextMisspellingSwitchesCheckingOnAndRecords)
{
    Pad->HandleNeeded();
    Pad->SetText(u"teh word wrold end");
    // The caret goes in front of the first word, so the first step down can land on "teh" at
    // offset 0.
    Pad->SetSelStart(0);
    Options().SpellOptions = 0xFF;
    // Recording begins while checking is still off, so that the switch made by the first step is
    // recorded as well.
    Window->MacroRecorder().Start();
    Run(u"EditNextSpellAction");
    EXPECT_TRUE(Options().SpellEnabled) << "checking was switched on first";
    EXPECT_EQ(Selected(), u"teh");
    Run(u"EditNextSpellAction");
    EXPECT_EQ(Selected(), u"wrold");
    Run(u"EditPrevSpellAction");
    EXPECT_EQ(Selected(), u"teh");
    Run(u"EditPrevSpellAction");
    EXPECT_EQ(Selected(), u"teh") << "nothing before it";
    // A step that finds nothing keeps the selection and reports through the first status panel.
    EXPECT_EQ(Panel0(), SearchTexts::NoMisspellingAbove);
    // Copied before Abandon ends the recording, and abandoned before the assertion so that a
    // failure does not leave the recorder running into TearDown.
    const std::vector<String> recorded = Window->MacroRecorder().RecordedLines();
    Window->MacroRecorder().Abandon();
    // One toggle and four steps make five lines, so the last step is recorded although it found
    // nothing.
    ASSERT_EQ(recorded.size(), 5u) << "the toggle, then each step";

    // The kinds the options leave out are stepped over: in plain text only "everything else" counts.
    Options().SpellOptions = 0xFF;
    // The refresh sets the check marks from 0xFF first; the click then clears bit 0x80 and leaves
    // 0x7F.
    Run(u"EditSpellInAction");
    Run(u"EditSpellOtherAction");
    ASSERT_EQ(Pad->SpellOptions(), 0x7F);
    Pad->SetSelStart(0);
    Run(u"EditNextSpellAction");
    // Without the skipped kind "teh" would be selected again, as it was at the start of the test.
    EXPECT_EQ(Selected(), u"");
    EXPECT_EQ(Panel0(), SearchTexts::NoMisspellingBelow);
}

TEST_F(SpellCommandsTest, IgnoreAndAddTakeTheWordUnderTheMenu)
{
    Options().SpellEnabled = true;
    // Loaded by hand, because setting the option directly bypasses the toggle command that would
    // load the dictionary.
    Speller->LoadDictionary(u"en_US");
    Speller->UserWordFile = JoinPath(Folder.Name(), u"user.dic");
    Pad->HandleNeeded();
    Pad->SetSpellCheck(true);
    Pad->SetText(u"the hosue and the flurb");
    // Places an empty selection inside a word and runs the menu's popup handler without showing a
    // menu. The handler remembers the range of the word there, and the ignore and add commands
    // work on that range later.
    const auto openMenuAt = [&](int32_t offset) {
        Pad->Select(offset, 0);
        Window->Popups().PopupMenuPopup(*Window->PopupMenu());
    };
    // Asks the speller itself about the whole word, so the answer does not depend on what the
    // editor has already checked or drawn.
    const auto misspelt = [&](const String& word) {
        return Speller->FindMisspelling(word.c_str(), static_cast<int>(word.size()), 0, static_cast<int>(word.size()), true);
    };
    // Offset 6 lies in "hosue", which covers 4 to 8, hence the length 5.
    openMenuAt(6);
    ASSERT_EQ(Window->Popups().SuggestLength(), 5);
    Run(u"EditSpellIgnoreAction");
    EXPECT_FALSE(misspelt(u"hosue")) << "ignored from now on";

    // Offset 20 lies in "flurb", which covers 18 to 22 and is also 5 long.
    openMenuAt(20);
    ASSERT_EQ(Window->Popups().SuggestLength(), 5);
    // The text changed since the menu opened: the remembered range lies outside it, nothing happens.
    Pad->SetText(u"short");
    Run(u"EditSpellAddAction");
    EXPECT_TRUE(misspelt(u"flurb"));
    // With the old text back, the remembered range covers "flurb" again, so the same command now
    // works without reopening the menu.
    Pad->SetText(u"the hosue and the flurb");
    Run(u"EditSpellAddAction");
    EXPECT_FALSE(misspelt(u"flurb")) << "added to the dictionary";
    EXPECT_NE(ReadAll(Folder.Path() / "user.dic").find("flurb"), std::string::npos) << "and to the user word file";

    // The next run: the added word is still accepted, the ignored one is misspelt again.
    THunSpell next;
    // Set before the load, so that the saved words can be picked up along with the dictionary.
    next.UserWordFile = Speller->UserWordFile;
    next.LoadDictionary(u"en_US");
    ASSERT_TRUE(next.Opened());
    const auto misspeltNext = [&](const String& word) {
        return next.FindMisspelling(word.c_str(), static_cast<int>(word.size()), 0, static_cast<int>(word.size()), true);
    };
    EXPECT_FALSE(misspeltNext(u"flurb"));
    EXPECT_TRUE(misspeltNext(u"hosue"));
}

} // namespace
