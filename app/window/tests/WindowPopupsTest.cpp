// The popup menus of a shown editor window under Wine: the editor context menu built for caret
// situations (a link, a file reference, plain text, suggestions, the file lists), built afresh at
// each opening; deferred commands that run once the menu loop is over; the file-entry, tool-bar,
// marker and output-bar popups.
#include "editor/input/NotePadEx.h"

#include "MenuKeysFixture.h"
#include "MenuDriver.h"

#include "app/window/ChildForm.h"
#include "app/window/ItemActions.h"
#include "app/window/TabMenu.h"
#include "app/window/ItemButtons.h"
#include "app/window/DynamicActions.h"
#include "app/window/MacroHooks.h"
#include "app/window/MarkerCommands.h"
#include "FakeWindowServices.h"
#include "app/settings/SettingsLists.h"
#include "app/shell/PopupListEx.h"
#include "framework/CoolBar.h"
#include "ui/controls/CoolBarEx.h"
#include "framework/StatusBar.h"
#include "app/window/MarkerMenu.h"
#include "app/window/OutputConsole.h"
#include "app/window/PopupRules.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowPopups.h"
#include "editor/input/Clipboard.h"
#include "engine/language/HunSpell.h"
#include "editor/view/SharedEngines.h"
#include "framework/ActnList.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/Panel.h"
#include "framework/Splitter.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ToolBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>


namespace {

// Puts one document into a shown window and gives the window a small context menu made by hand.
// Most tests call a menu's popup handler directly and then read the items it prepared, so no menu
// loop runs; the tests that need a real menu on the screen go through DriveMenus.
class WindowPopupsTest : public MenuKeysFixture {
protected:
    void SetUp() override
    {
        MenuKeysFixture::SetUp();
        Window = NewShownWindow();
        Document = Documents.Add(*Window, u"popups.txt");
        Editor = Document->Editor;
        // A layout like the saved one: commands, the link items and the placeholders in sub-menus.
        TMenuItem* root = Window->PopupMenu()->Items();
        // Give either an action or a caption. With an action the caption argument is ignored,
        // which is why those calls pass nullptr; a call with neither would hand a null caption to
        // the item. The caption "-" makes a separator.
        const auto add = [&](TMenuItem* parent, const char16_t* caption, const char16_t* action = nullptr) {
            TMenuItem* item = Window->Make<TMenuItem>();
            if (action)
                item->SetAction(Window->Action(action));
            else
                item->SetCaption(caption);
            parent->Add(item);
            return item;
        };
        add(root, nullptr, u"EditCopyAction");
        add(root, u"-");
        CopyLink = add(root, nullptr, u"EditCopyLinkAction");
        OpenLink = add(root, nullptr, u"EditOpenLinkAction");
        Spelling = add(root, u"スペル チェック(&S)");
        // This item is a placeholder: opening the menu inserts the suggestions after it and hides
        // it, or leaves it as a disabled line. The two file lists and the font list below work
        // from placeholders too, so tests count the placeholder as an item of the sub-menu.
        add(Spelling, nullptr, u"EditSuggestAction");
        Files = add(root, u"最近使ったファイル(&F)");
        add(Files, nullptr, u"FileRecentFileListAction");
        add(Files, u"-");
        add(Files, nullptr, u"FileRecentClosedFileListAction");
        Fonts = add(root, u"フォント(&N)");
        add(Fonts, nullptr, u"ViewFontListAction");
        // Nothing the test does should reach the options dialog unless a test says so.
        ShowOptionsDialog = [](TChildForm&, TShortCutMap&, const TOptionsStart&) { return false; };
        // The commands act on real document forms: here every action only says that it ran.
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
            Window->Actions()->Actions(i)->OnExecute = [this](TAction& a) { Ran.push_back(a.Name); };
    }
    void TearDown() override
    {
        // The host holds plain addresses of members of this fixture, set in MakeItemButtons. They
        // are taken back before the base class tears down, so that nothing run there calls into
        // the fakes.
        Host.Hooked.Macros = nullptr;
        Host.Hooked.Plugins = nullptr;
        Host.Program.Tools = nullptr;
        // A test may have installed a lambda that refers to its own local variables, which are
        // gone by now. Replacing it keeps a later call from writing through those references.
        ShowOptionsDialog = [](TChildForm&, TShortCutMap&, const TOptionsStart&) { return false; };
        MenuKeysFixture::TearDown();
    }

    // Calls the handler that runs as the menu opens, without showing the menu. All generated
    // items, captions and enabled states are ready when it returns, and they stay until the next
    // call, so a test can inspect them at leisure.
    void OpenContextMenu() { Window->Popups().PopupMenuPopup(*Window->PopupMenu()); }
    static std::vector<String> Captions(const TMenuItem* item)
    {
        std::vector<String> captions;
        for (int i = 0; i < item->Count(); ++i)
            captions.push_back(item->Items(i)->Caption());
        return captions;
    }
    void PlaceCaret(const String& text, StringView at)
    {
        Editor->SetText(text);
        Editor->SetSelStart(static_cast<int32_t>(text.find(at)) + 1);
    }
    // Takes a posted message of the window out of the queue: whether it was there.
    bool TakePosted(UINT message, WPARAM* wParam = nullptr)
    {
        // The filter begins and ends at the same message, so other queued messages stay where they
        // are. PM_REMOVE takes the message without dispatching it: the window does not act on it,
        // and a second call finds it only if it was posted again.
        MSG msg;
        if (!::PeekMessageW(&msg, Window->Handle(), message, message, PM_REMOVE))
            return false;
        if (wParam)
            *wParam = msg.wParam;
        return true;
    }

    // A macro, a plug-in and a tool, each with its action and its bar's button, and a marker button;
    // the four bars shown.
    struct TToolList final : IToolList {
        std::vector<TToolEntry> Tools;
        int Count() const override { return static_cast<int>(Tools.size()); }
        // A bad index throws from at() instead of reading past the list, so a wrong place passed
        // by the window shows up as a failed test.
        TToolEntry Item(int index) const override { return Tools.at(static_cast<size_t>(index)); }
        bool Contains(const String&) const override { return false; }
        void Clear() override { Tools.clear(); }
        void Add(const TToolEntry& entry) override { Tools.push_back(entry); }
    };
    TToolList ToolList;
    TFakePlugins Plugins;
    TFakeMacros Macros;
    TMarkerToolButton* MarkerButton = nullptr;
    // The order matters: first the sources of macros, plug-ins and tools, then the actions made
    // from them, then the bars whose buttons stand for those actions. The marker button comes from
    // SetMarkers, so it can be fetched only after that call.
    void MakeItemButtons()
    {
        Macros.OnItems = [] { return std::vector<TMacroActionItem>{{u"m.js", u"C:\\m.js", u"m", u"m|C:\\m.js"}}; };
        Host.Hooked.Macros = &Macros;
        Plugins.OnItems = [] { return std::vector<TPluginActionItem>{{u"C:\\p.dll", u"p", u"p|C:\\p.dll"}}; };
        Host.Hooked.Plugins = &Plugins;
        TToolEntry tool;
        tool.Caption = u"t";
        tool.FileName = u"C:\\t.exe";
        tool.Visible = true;
        ToolList.Tools = {tool};
        Host.Program.Tools = &ToolList;
        // Each bar shown on a row of its own, wide enough for its button.
        for (TWindowBar bar : {TWindowBar::Macros, TWindowBar::Markers, TWindowBar::Plugins, TWindowBar::Tools}) {
            TCoolBand* band = Window->CoolBarControl()->FindBand(Window->ToolBar(bar));
            band->SetVisible(true);
            band->SetBreak(true);
            band->SetWidth(300);
        }
        Window->ItemActions().UpdateMacroActions();
        Window->ItemActions().UpdatePluginActions();
        Window->ItemActions().UpdateToolActions();
        Window->BuildMacrosBar();
        Window->BuildPluginsBar();
        Window->BuildToolsBar();
        Window->MarkerCommands().SetMarkers({{u"word", 0, MarkerFlag::Enabled, {}}});
        // The cast gives null if the first button is of another kind; the tests that click the
        // marker button check for that before they use it.
        MarkerButton = dynamic_cast<TMarkerToolButton*>(Window->ToolBar(TWindowBar::Markers)->Buttons(0));
        // Lets the messages queued by the new bands and buttons run, so that the bars have settled
        // before a test asks for a button's place on the screen.
        Application().ProcessMessages();
    }
    // Returns the first action of the type in list order, or null. MakeItemButtons supplies one
    // macro, one plug-in and one tool, so there the first is the one meant; with more entries it
    // would not tell them apart.
    template <class T> T* ActionOfKind() const
    {
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
            if (auto* action = dynamic_cast<T*>(Window->Actions()->Actions(i)))
                return action;
        return nullptr;
    }
    // Opens a menu by input and reads the menu it shows: its handle and what it lists.
    template <class Input> bool ReadMenuOpenedBy(Input input, HMENU& menu, std::vector<String>& captions)
    {
        // The captions are read inside the callback because the menu is open just then. Returning
        // true ends the drive; if no menu appeared, both results keep what the caller put in them.
        return DriveMenus(input, [&](const std::vector<HMENU>& shown) {
            menu = shown.front();
            captions = ShownCaptions(menu);
            return true;
        });
    }

    TChildForm* Window = nullptr;
    TMenuKeysDocument* Document = nullptr;
    TNotePad* Editor = nullptr;
    TMenuItem *CopyLink = nullptr, *OpenLink = nullptr, *Spelling = nullptr, *Files = nullptr, *Fonts = nullptr;
    // Names of executed actions in the order they ran. SetUp installs the recorder on the actions
    // that exist at that time; the macro, plug-in and tool actions made later by MakeItemButtons
    // do not get it and keep their own handlers.
    std::vector<String> Ran;
};

// The captions carry the link itself when the caret is in one, and fall back to a general wording
// with both commands disabled when it is not. The cases share one menu, so the plain-text case
// also proves that the link of the case before it is dropped.
TEST_F(WindowPopupsTest, TheContextMenuNamesTheLinkUnderTheCaret)
{
    const struct {
        const char* Name;
        String Text;
        const char16_t* At;
        bool Select;
        String Copy, Open;
        bool Enabled;
    } cases[] = {
        {"a web link", u"see https://example.com/x now", u"example", false, u"https://example.com/x をコピー",
         u"https://example.com/x を開く", true},
        {"plain text", u"nothing to follow here", u"follow", false, u"リンクをコピー", u"リンクを開く", false},
        {"a selection in plain text", u"nothing to follow here", u"follow", true, u"リンクをコピー", u"リンクを開く", false},
    };
    for (const auto& c : cases) {
        PlaceCaret(c.Text, c.At);
        // Selects the whole word: "follow" starts at 11 and is 6 long. Selected text must not be
        // taken for a link just because it is selected.
        if (c.Select)
            Editor->Select(static_cast<int32_t>(c.Text.find(c.At)), 6);
        OpenContextMenu();
        EXPECT_EQ(CopyLink->Caption(), c.Copy) << c.Name;
        EXPECT_EQ(OpenLink->Caption(), c.Open) << c.Name;
        EXPECT_EQ(Window->Action(u"EditCopyLinkAction")->Enabled(), c.Enabled) << c.Name;
        EXPECT_EQ(Window->Action(u"EditOpenLinkAction")->Enabled(), c.Enabled) << c.Name;
    }
    // Each opening first refreshes the states of every menu's commands, in menu order, then the
    // font slots of the font placeholder.
    Ran.clear();
    // Ran was emptied just before, since the openings in the loop above recorded their commands as
    // well; what follows counts this one opening.
    OpenContextMenu();
    // Places 0 to 20 hold the menus' commands, from FileAction to HelpAction, and place 21 holds
    // ViewFontAction, which makes 22. A command added to this refresh changes the total and the
    // places checked below.
    ASSERT_EQ(Ran.size(), 22u);
    EXPECT_EQ(Ran.front(), u"FileAction");
    EXPECT_EQ(Ran[20], u"HelpAction");
    EXPECT_EQ(Ran.back(), u"ViewFontAction");
}

// The file has to exist while the menu opens, because that is when the window decides between
// going to the file and opening a link. Compare the next test, where a reference to a missing file
// gets the other wording.
TEST_F(WindowPopupsTest, AFileReferenceOffersToGoToTheFile)
{
    // A line of tool output that starts with a reference to a file that exists.
    wchar_t folder[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, folder);
    // GetTempPathW returns a path that ends with a backslash, so the name can be appended
    // directly. The casts rely on wchar_t being 16 bits wide, as it is on Windows and Wine.
    const String file = String(reinterpret_cast<const char16_t*>(folder)) + u"vesk-popup-ref.txt";
    // CREATE_ALWAYS accepts a file left over from an aborted run. The handle is closed at once,
    // since the test needs the file's existence and not its content.
    HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
    Editor->SetFileNameLinks(true);
    PlaceCaret(file + u"(12): error here", u"popup");
    OpenContextMenu();
    ::DeleteFileW(reinterpret_cast<const wchar_t*>(file.c_str()));
    // The file has already been deleted here. PopupLinkFile still answers because it keeps what
    // the opening found, so the checks do not depend on the disk any more, and a failed check
    // leaves no file behind.
    EXPECT_EQ(Window->Popups().PopupLinkFile(), file);
    // The link text is the reference as the editor reads it ("(12,1):" after the name).
    ASSERT_EQ(Window->Popups().PopupLink().substr(0, file.size() + 4), file + u"(12,");
    // The caption is the whole reference, with the line and column as the editor reads them,
    // followed by the "go to" wording. A caption built from the bare file name would fail here.
    EXPECT_EQ(OpenLink->Caption(), Window->Popups().PopupLink() + u" へ移動");
    EXPECT_EQ(CopyLink->Caption(), Window->Popups().PopupLink() + u" をコピー");
}

TEST_F(WindowPopupsTest, AColourAndAMissingFileAreLinksTheMenuCanCopy)
{
    TNotePadOptions options = Editor->Options();
    // The options are read, changed in one field and set again, so the editor's other settings
    // stay as they were. The colour case needs this one switched on.
    options.ColorPicker = true;
    Editor->SetOptions(options);
    Editor->SetFileNameLinks(true);
    const struct {
        const char* Name;
        String Text;
        const char16_t* At;
        String Link, Copy, Open;
        // The colour is held with red in the lowest byte, as in a Windows COLORREF: #FF8000 has
        // red FF, green 80 and blue 00, which gives 0x0080FF. A link that is no colour reports
        // NoLinkColor.
        uint32_t Color;
    } cases[] = {
        {"a colour string", u"background #FF8000 here", u"8000", u"#FF8000", u"#FF8000 をコピー", u"カラー ピッカー", 0x0080FF},
        {"a reference to a missing file", u"vesk-no-such-file.txt(4): error", u"such", u"vesk-no-such-file.txt(4):",
         u"vesk-no-such-file.txt(4): をコピー", u"vesk-no-such-file.txt(4): を開く", NoLinkColor},
    };
    for (const auto& c : cases) {
        PlaceCaret(c.Text, c.At);
        OpenContextMenu();
        EXPECT_EQ(Window->Popups().PopupLink(), c.Link) << c.Name;
        // The file stays empty in both cases. For the missing file this is what tells it from an
        // existing one: the reference is still a link that can be copied, but the item says "open"
        // instead of "go to".
        EXPECT_TRUE(Window->Popups().PopupLinkFile().empty()) << c.Name;
        EXPECT_EQ(Window->Popups().PopupLinkColor(), c.Color) << c.Name;
        EXPECT_EQ(CopyLink->Caption(), c.Copy) << c.Name;
        EXPECT_EQ(OpenLink->Caption(), c.Open) << c.Name;
        EXPECT_TRUE(Window->Action(u"EditCopyLinkAction")->Enabled()) << c.Name;
        EXPECT_TRUE(Window->Action(u"EditOpenLinkAction")->Enabled()) << c.Name;
    }
}

TEST_F(WindowPopupsTest, SuggestionsAreNumberedOrThePlaceholderSaysThereAreNone)
{
    // No misspelt word: the disabled placeholder and no ignore or add items.
    PlaceCaret(u"plain words", u"words");
    OpenContextMenu();
    // The whole sub-menu is compared, so a leftover suggestion, ignore or add item would fail as
    // well as a wrong caption.
    EXPECT_EQ(Captions(Spelling), std::vector<String>{u"(スペル チェックの提案はありません)"});
    EXPECT_TRUE(Window->Action(u"EditSuggestAction")->Visible());
    EXPECT_FALSE(Window->Action(u"EditSuggestAction")->Enabled());

    // A misspelt word under the caret: its suggestions numbered with "&" literal, then ignore and add.
    THunSpell spell;
    // These checks make the test fail at once when the library or the en_US dictionary cannot be
    // loaded, rather than later with a puzzling lack of suggestions.
    ASSERT_TRUE(THunSpell::LibraryLoaded());
    spell.LoadDictionary(u"en_US");
    ASSERT_TRUE(spell.Opened());
    SpellChecker = &spell;
    Editor->SetSpellCheck(true);
    Editor->SetText(u"the hosue is");
    // In "the hosue is" the misspelt word covers 4 to 8, so caret 6 is inside it. The opening must
    // find the word around the caret by itself: start 4 and length 5, with nothing selected.
    Editor->Select(6, 0);
    OpenContextMenu();
    const std::vector<String> captions = Captions(Spelling);
    // SpellChecker points to a local object, so it is reset before the first ASSERT that could
    // leave the test early. Otherwise the pointer would outlive the checker. The captions were
    // copied before this for the same reason.
    SpellChecker = nullptr;
    EXPECT_EQ(Window->Popups().SuggestStart(), 4);
    EXPECT_EQ(Window->Popups().SuggestLength(), 5);
    // The least possible list is the placeholder, one suggestion, ignore and add. The checks by
    // index below rely on it.
    ASSERT_GE(captions.size(), 4u);
    EXPECT_FALSE(Spelling->Items(0)->Visible() && Window->Action(u"EditSuggestAction")->Visible())
        << "the placeholder hides while there are suggestions";
    EXPECT_EQ(captions[1].substr(0, 3), u"&1 ");
    EXPECT_NE(std::find(captions.begin(), captions.end(), u"&1 house"), captions.end()) << "the first suggestion";
    ASSERT_NE(Spelling->Items(1)->Action(), nullptr);
    // The part of the hint before "|" is the bare suggestion, without the "&1 " that numbers the
    // caption; the part after it is the longer description.
    EXPECT_EQ(Spelling->Items(1)->Action()->Hint(), u"house|スペルチェックの提案を選択します。");
    // Counted from the end, because the number of suggestions before these two depends on the
    // dictionary.
    EXPECT_EQ(Spelling->Items(Spelling->Count() - 2)->Action(), Window->Action(u"EditSpellIgnoreAction"));
    EXPECT_EQ(Spelling->Items(Spelling->Count() - 1)->Action(), Window->Action(u"EditSpellAddAction"));

    // Opened again on a correct word: the suggestions are gone.
    Editor->Select(1, 0);
    OpenContextMenu();
    EXPECT_EQ(Captions(Spelling), std::vector<String>{u"(スペル チェックの提案はありません)"});
}

// The Files sub-menu starts with three items: the recent placeholder, a separator and the
// closed-files placeholder. Opening the menu puts the pinned and recent entries between the first
// two.
TEST_F(WindowPopupsTest, FileListsAreNumberedAndBuiltOncePerOpening)
{
    TProgramSettings& settings = Host.Program;
    // Twenty files are added below but the limit is 10, so f11 to f20 must not appear anywhere in
    // the menu.
    settings.Options.MaxRecentFile = 10;
    for (int i = 1; i <= 20; ++i)
        settings.RecentFileList.Add(u"C:\\f" + U(std::to_string(i)) + u".txt");
    settings.PinnedFileList.Add(u"C:\\R&D\\pinned.txt");
    // The second round finds the menu already filled by the first. Unless the old entries are
    // removed before the new ones go in, the count would grow.
    for (int round = 0; round < 2; ++round) {
        OpenContextMenu();
        const std::vector<String> captions = Captions(Files);
        // The fourteen are the placeholder, the pinned file, a separator, eight numbered entries,
        // the "more" item, the original separator and the closed-files placeholder.
        ASSERT_EQ(captions.size(), 14u) << "one set of entries, opening " << round;
        EXPECT_EQ(captions[1], u"C:\\R&&D\\pinned.txt");
        EXPECT_EQ(captions[2], u"-");
        EXPECT_EQ(captions[3], u"&1 C:\\f1.txt");
        EXPECT_EQ(captions[10], u"&8 C:\\f8.txt");
        EXPECT_EQ(captions[11], u"さらに多く...(&.)");
        // Of the ten files allowed, eight stand in the list itself and the other two in the
        // sub-menu, where the numbering starts again at 1.
        EXPECT_EQ(Captions(Files->Items(11)), (std::vector<String>{u"&1 C:\\f9.txt", u"&2 C:\\f10.txt"}));
        EXPECT_FALSE(Window->Action(u"FileRecentFileListAction")->Visible());
        EXPECT_EQ(Fonts->Count(), 17) << "the placeholder and the sixteen font slots";
    }
    // An entry opens its list's entry by its place.
    EXPECT_EQ(Files->Items(3)->Tag, 0);
    // The help context tells the entries of the two lists apart: 2275 on a recent file, 2531 on a
    // pinned one. A later test finds the generated recent entry in the menu by this number.
    EXPECT_EQ(Files->Items(3)->HelpContext, 2275);
    EXPECT_EQ(Files->Items(1)->HelpContext, 2531);
}

TEST_F(WindowPopupsTest, PinningAnEntryMovesItAndReopensTheContextMenu)
{
    TProgramSettings& settings = Host.Program;
    settings.Options.MaxRecentFile = 10;
    settings.RecentFileList.Add(u"C:\\a.txt");
    settings.RecentFileList.Add(u"C:\\b.txt");
    OpenContextMenu();
    // Nothing is pinned yet, so there is no pinned block and the entries follow the placeholder
    // directly: a.txt at 1 and b.txt at 2.
    TMenuItem* entry = Files->Items(2); // "&2 C:\b.txt"
    ASSERT_EQ(entry->Caption(), u"&2 C:\\b.txt");
    // Setting the component and calling the handler stands in for a right click on the entry. The
    // component must be set first, as the handler enables pin or unpin according to the list the
    // entry belongs to.
    Window->Popups().FilePopupMenu()->SetPopupComponent(entry);
    Window->Popups().FilePopupMenuPopup();
    EXPECT_TRUE(Window->Popups().FileMenuItems().FilePinToListPopupMenuItem->Enabled());
    EXPECT_FALSE(Window->Popups().FileMenuItems().FileUnpinFromListPopupMenuItem->Enabled());
    // The entry is not used after this click. The next opening builds the items afresh, so an old
    // pointer must not be kept across it; the test fetches the pinned entry again by its place.
    Window->Popups().FileMenuItems().FilePinToListPopupMenuItem->Click();
    EXPECT_EQ(settings.PinnedFileList.Count(), 1);
    EXPECT_EQ(settings.PinnedFileList[0], u"C:\\b.txt");
    EXPECT_EQ(settings.RecentFileList.Count(), 1);
    // The reopening is a posted message, not a direct call. Taking it out of the queue proves it
    // was sent and also keeps the window from opening a real menu in the middle of the test.
    EXPECT_TRUE(TakePosted(VM_POPUPEDITORMENU)) << "the context menu opens again";

    // Copy path puts the entry's path on the clipboard.
    OpenContextMenu();
    Window->Popups().FilePopupMenu()->SetPopupComponent(Files->Items(1)); // the pinned entry now
    Window->Popups().FileMenuItems().FileCopyPathPopupMenuItem->Click();
    // The clipboard gets the path itself, not the caption of the entry with its number and doubled
    // "&".
    EXPECT_EQ(GetClipboardText(), u"C:\\b.txt");
}

// A click on an item posts the command to the window instead of running it, and the command runs
// when the message is dispatched. The test sees the gap between the two by counting dialogs before
// and after it pumps messages.
TEST_F(WindowPopupsTest, DeferredCommandsRunAfterTheMenuLoop)
{
    TAction* save = Window->Action(u"FileSaveAction");
    // This menu acts on an action, not on a menu item or button. The handler shows the items that
    // suit the kind of action it finds here.
    Window->Popups().PopupMenu2()->SetPopupComponent(save);
    Window->Popups().PopupMenu2Popup();
    // A built-in command offers only the shortcut item.
    const TWindowPopups::TItemMenuItems& items = Window->Popups().ItemMenuItems();
    for (TMenuItem* item : {items.MacrosEditPopupMenuItem, items.MacrosCustomizePopupMenuItem,
                            items.ToolsPluginPropPopupMenuItem, items.ToolsPluginCustomizePopupMenuItem,
                            items.ToolsToolPropPopupMenuItem, items.ToolsToolCustomizePopupMenuItem})
        EXPECT_FALSE(item->Visible());
    EXPECT_TRUE(Window->Popups().ItemMenuItems().AssignKeyboardShortcutPopupMenuItem->Visible());

    int dialogs = 0;
    String page, category, command;
    // Records how the dialog would start and returns false, which counts as a cancelled dialog.
    // The second call overwrites the strings, so they describe the latest opening.
    ShowOptionsDialog = [&](TChildForm&, TShortCutMap&, const TOptionsStart& start) {
        ++dialogs;
        page = start.Page;
        category = start.KeyCategory;
        command = start.KeyCommand;
        return false;
    };
    Window->Popups().ItemMenuItems().AssignKeyboardShortcutPopupMenuItem->Click();
    EXPECT_EQ(dialogs, 0) << "nothing runs inside the menu loop";
    ASSERT_TRUE(PumpUntil([&] { return dialogs == 1; }));
    EXPECT_EQ(page, u"KeyboardTabSheet");
    // The keyboard page is opened at the command by the captions of its category and of the
    // command itself, not by the action's name FileSaveAction.
    EXPECT_EQ(category, u"ファイル");
    EXPECT_EQ(command, u"上書き保存");
    // Opens the dialog directly, without a popup before it. The command chosen for the first
    // dialog must have been used up by then, even though that dialog was cancelled.
    Window->ExecuteOptions();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(category, u"");
    EXPECT_EQ(command, u"") << "the next dialog, after a cancelled one, opens without that command";

    // Any other number does nothing.
    ::PostMessageW(Window->Handle(), VM_POPUPITEMCOMMAND, 13, 0);
    // The message with the unknown number 13 has to be dispatched before the count is read;
    // without this the check below would pass whatever the window did with it.
    Application().ProcessMessages();
    EXPECT_EQ(dialogs, 2);
}

// The properties entries of a plug-in's and a tool's item menu go to the plug-in host with the item's
// place in its list: the plug-in's entry is enabled exactly when the host says the plug-in has a dialog
// for this window, and both open theirs once the menu loop is over.
TEST_F(WindowPopupsTest, ThePropertiesEntriesReachThePluginHost)
{
    // Starts from one plug-in and one tool and then adds a second of each, since with a single
    // entry a wrong index could not be told from a right one. The actions must be updated again
    // after the lists change.
    MakeItemButtons();
    Plugins.OnItems = [] {
        return std::vector<TPluginActionItem>{{u"C:\\p.dll", u"p", u"p|C:\\p.dll"}, {u"C:\\q.dll", u"q", u"q|C:\\q.dll"}};
    };
    TToolEntry second = ToolList.Tools.front();
    second.Caption = u"u";
    ToolList.Tools.push_back(second);
    Window->ItemActions().UpdatePluginActions();
    Window->ItemActions().UpdateToolActions();
    // Finds an action by caption because several now share a type. The cast on the null pointer
    // gives both return statements the same type, which the deduced return type of a lambda
    // requires.
    const auto actionNamed = [this](const char16_t* caption) {
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TDynamicAction*>(Window->Actions()->Actions(i)); action && action->Caption() == caption)
                return action;
        return static_cast<TDynamicAction*>(nullptr);
    };
    std::vector<std::string> calls;
    int withProperties = -1;
    // The host says yes for one index, held in withProperties; -1 matches no plug-in.
    Plugins.OnHasProperties = [&](int index, HWND window) {
        EXPECT_EQ(window, Window->Handle());
        return index == withProperties;
    };
    Plugins.OnShowProperties = [&](int index, HWND window) {
        EXPECT_EQ(window, Window->Handle());
        calls.push_back("plug-in " + std::to_string(index));
    };
    Plugins.OnEditToolProperties = [&](TChildForm& window, int index) {
        EXPECT_EQ(&window, Window);
        calls.push_back("tool " + std::to_string(index));
    };
    TWindowPopups& popups = Window->Popups();
    const TWindowPopups::TItemMenuItems& items = popups.ItemMenuItems();
    const auto openOn = [&](const char16_t* caption) {
        popups.PopupMenu2()->SetPopupComponent(actionNamed(caption));
        popups.PopupMenu2Popup();
    };
    // The menu is opened on "q", which has index 1. The answers -1 for none and 0 for the other
    // plug-in must leave the entry disabled, and 1 enables it. The loop ends on 1, so the click
    // below meets an enabled item that acts on "q".
    for (const int answering : {-1, 0, 1}) {
        withProperties = answering;
        openOn(u"q");
        EXPECT_EQ(items.ToolsPluginPropPopupMenuItem->Enabled(), answering == 1) << "host says " << answering;
    }
    items.ToolsPluginPropPopupMenuItem->Click();
    EXPECT_TRUE(calls.empty()) << "nothing runs inside the menu loop";
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 1; }));
    openOn(u"u");
    EXPECT_TRUE(items.ToolsToolPropPopupMenuItem->Visible());
    items.ToolsToolPropPopupMenuItem->Click();
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 2; }));
    // Both places are counted from 0, so 1 is the second plug-in "q" and the second tool "u". The
    // order shows that each command ran once, in the order of the clicks.
    EXPECT_EQ(calls, (std::vector<std::string>{"plug-in 1", "tool 1"}));
}

TEST_F(WindowPopupsTest, TheToolBarPopupOffersTheBarsCustomisingAndThePluginBands)
{
    // For each band the caption, its check mark and a number. The "&" in the first caption must
    // come out doubled in the menu, or it would underline the next letter.
    Window->Popups().SetPluginBandItems({{u"A&B", true, 1}, {u"Second", false, 2}});
    const struct {
        const char* Name;
        TComponent* Component;
        const char16_t* Action;
    } cases[] = {
        {"macros bar", Window->ToolBar(TWindowBar::Macros), u"MacrosCustomizeAction"},
        {"markers bar", Window->ToolBar(TWindowBar::Markers), u"ViewMarkerCustomizeAction"},
        {"plug-ins bar", Window->ToolBar(TWindowBar::Plugins), u"ToolsPluginCustomizeAction"},
        {"tools bar", Window->ToolBar(TWindowBar::Tools), u"ToolsToolCustomizeAction"},
        {"standard bar", Window->ToolBar(TWindowBar::Standard), nullptr},
    };
    for (const auto& c : cases) {
        Window->Popups().ViewToolBarsPopupMenu()->SetPopupComponent(c.Component);
        Window->Popups().ViewToolBarsPopupMenuPopup();
        TMenuItem* item = Window->Popups().ToolBarsMenuItems().ViewToolBarsCustomizePopupMenuItem;
        EXPECT_EQ(item->Visible(), c.Action != nullptr) << c.Name;
        // The customise item is shared by all bars: the handler gives it the command of the bar
        // that was clicked. The standard bar has no such command, so there the item is hidden and
        // its action is not looked at.
        if (c.Action) {
            EXPECT_EQ(item->Action(), Window->Action(c.Action)) << c.Name;
            EXPECT_EQ(item->Caption().substr(item->Caption().size() - 3), u"...") << c.Name;
        }
    }
    // The band items stand after the Tools bar item in reverse order, then a separator; once.
    TMenuItem* root = Window->Popups().ViewToolBarsPopupMenu()->Items();
    // The handler has run five times by now, once for each bar above. The titles item standing
    // right after two band items and one separator proves that the band items were replaced each
    // time and did not pile up.
    const int tools = root->IndexOf(Window->Popups().ToolBarsMenuItems().ViewToolsBarPopupMenuItem);
    EXPECT_EQ(root->Items(tools + 1)->Caption(), u"Second バー");
    EXPECT_FALSE(root->Items(tools + 1)->Checked());
    EXPECT_EQ(root->Items(tools + 2)->Caption(), u"A&&B バー");
    EXPECT_TRUE(root->Items(tools + 2)->Checked());
    EXPECT_EQ(root->Items(tools + 3)->Caption(), u"-");
    EXPECT_EQ(root->Items(tools + 4), Window->Popups().ToolBarsMenuItems().ViewToolBarTitlesPopupMenuItem);
}

// Five buttons are built by hand with a separator at place 2, which splits them into the groups 0
// and 1, and 3 and 4. The menu is then opened on buttons of both groups.
TEST_F(WindowPopupsTest, TheMarkerPopupActsOnItsButtonAndItsGroup)
{
    std::vector<TMarkerToolButton*> markers;
    for (int i = 0; i < 5; ++i) {
        auto* button = Window->Make<TMarkerToolButton>();
        if (i == 2) {
            button->SetStyle(TToolButtonStyle::tbsSeparator);
            button->SetWidth(8);
        }
        button->Kind = i;
        button->Flags = MarkerFlag::Enabled | MarkerFlag::MatchCase;
        button->SetToolBar(Window->ToolBar(TWindowBar::Markers));
        markers.push_back(button);
    }
    int applied = 0;
    Window->MarkerMenu().OnMarkersChanged = [&] { ++applied; };
    Host.Program.NotePadOptions.MultiSelectEnabled = false;
    Window->MarkerMenu().PopupMenu()->SetPopupComponent(markers[4]);
    Window->MarkerMenu().ViewMarkersBarPopupMenuPopup();
    // The group items stay hidden although the bar has a separator: the menu goes by the flag set
    // with SetMarkersHaveGroups, which is still off here.
    EXPECT_FALSE(Window->MarkerMenu().Items().MarkerEnableGroupItem->Visible()) << "no groups on the bar";
    EXPECT_FALSE(Window->MarkerMenu().Items().MarkerFindAllItem->Visible()) << "multi-selection is off";
    EXPECT_TRUE(Window->MarkerMenu().Items().MarkerEnableItem->Checked());
    EXPECT_TRUE(Window->MarkerMenu().Items().MarkerMatchCaseItem->Checked());
    EXPECT_FALSE(Window->MarkerMenu().Items().MarkerWholeWordItem->Checked());

    // The enable item toggles itself as it is clicked, the button follows.
    Window->MarkerMenu().Items().MarkerEnableItem->Click();
    EXPECT_EQ(markers[4]->Flags & MarkerFlag::Enabled, 0);
    // The image follows the enabled state: button 4 shows image 8 once it is disabled, while the
    // enabled buttons 0 and 1 further down show images 0 and 1.
    EXPECT_EQ(markers[4]->ImageIndex(), 8);
    EXPECT_EQ(applied, 1);

    // Disabling the group of the second button reaches up to the separator only.
    Window->MarkerMenu().SetMarkersHaveGroups(true);
    Window->MarkerMenu().PopupMenu()->SetPopupComponent(markers[1]);
    Window->MarkerMenu().ViewMarkersBarPopupMenuPopup();
    EXPECT_TRUE(Window->MarkerMenu().Items().MarkerEnableGroupItem->Visible());
    Window->MarkerMenu().Items().MarkerDisableGroupItem->Click();
    EXPECT_EQ(markers[0]->Flags & MarkerFlag::Enabled, 0);
    EXPECT_EQ(markers[1]->Flags & MarkerFlag::Enabled, 0);
    // Button 3 stands after the separator and keeps its flag, which shows that the walk through
    // the group stops there.
    EXPECT_NE(markers[3]->Flags & MarkerFlag::Enabled, 0);
    Window->MarkerMenu().Items().MarkerEnableGroupItem->Click();
    EXPECT_EQ(markers[0]->ImageIndex(), 0);
    EXPECT_EQ(markers[1]->ImageIndex(), 1);
    // Button 4 was disabled by hand earlier. Enabling the first group must not bring it back.
    EXPECT_EQ(markers[4]->Flags & MarkerFlag::Enabled, 0) << "the other group stays";

    // Another component: the items do nothing.
    Window->MarkerMenu().PopupMenu()->SetPopupComponent(Window->ToolBar(TWindowBar::Standard));
    Window->MarkerMenu().ViewMarkersBarPopupMenuPopup();
    Window->MarkerMenu().Items().MarkerWholeWordItem->Click();
    // Button 1 was the last button the menu acted on, so it is the one that would change if the
    // menu remembered an old target after being opened on something else.
    EXPECT_EQ(markers[1]->Flags & MarkerFlag::WholeWord, 0);
}

// A paste is cut at its line breaks: "dir\r\necho" gives one completed line and the rest "echo".
// Completed lines go to the process if one runs, and the rest waits as input in either case.
TEST_F(WindowPopupsTest, PastingIntoTheOutputBarSendsCompletedLinesAndKeepsTheRest)
{
    std::vector<String> sent;
    bool running = false;
    Window->OutputConsole().ConsoleRunning = [&running] { return running; };
    Window->OutputConsole().OnConsoleInput = [&](const String& line) { sent.push_back(line); };
    ASSERT_TRUE(SetClipboardText(u"dir\r\necho", false, false));
    Window->OutputConsole().OutputBarPaste();
    EXPECT_TRUE(sent.empty()) << "no process runs: nothing is sent";
    EXPECT_EQ(Window->OutputConsole().InputText(), u"echo");
    running = true;
    // Removes the "echo" left by the first paste, so that the second starts from an empty bar and
    // does not get joined to it.
    Window->OutputConsole().ClearOutputBar();
    Window->OutputConsole().OutputBarPaste();
    // The line is sent with its line break, as a console process expects to read it.
    EXPECT_EQ(sent, std::vector<String>{u"dir\r\n"});
    EXPECT_EQ(Window->OutputConsole().InputText(), u"echo");
    // InputStart is -1 after the paste, the same value as on a cleared bar, even though InputText
    // still reports the waiting "echo".
    EXPECT_EQ(Window->OutputConsole().InputStart(), -1);

    sent.clear();
    // This time the input starts at 0 and the pasted text has no line break. A process is running,
    // yet nothing is sent: a line goes out once it is ended.
    Window->OutputConsole().SetInputStart(0);
    ASSERT_TRUE(SetClipboardText(u"hello", false, false));
    Window->OutputConsole().OutputBarPaste();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Window->OutputConsole().InputText(), u"hello");
}

// Showing the output bar puts it, with its splitter right above it, at the bottom at its remembered
// height and focuses it; showing it again leaves the focus where it is; hiding it gives the focus back
// to the editor.
TEST_F(WindowPopupsTest, TheOutputBarShowsAndHidesWithTheFocus)
{
    TOutputConsole& console = Window->OutputConsole();
    TMemo& memo = *Window->OutputBar();
    Window->LayoutSettings().OutputBarHeight = 150;
    // The editor gets the focus first, so that the check below really sees it move to the bar.
    Editor->SetFocus();
    console.ShowOutputBar(true);
    ASSERT_TRUE(memo.Visible());
    EXPECT_TRUE(Window->OutputSplitter()->Visible());
    EXPECT_EQ(memo.Height(), 150);
    EXPECT_EQ(memo.Top() + memo.Height(), Window->ClientPanel()->ClientHeight());
    EXPECT_EQ(Window->OutputSplitter()->Top() + Window->OutputSplitter()->Height(), memo.Top());
    EXPECT_EQ(::GetFocus(), memo.Handle());

    Editor->SetFocus();
    console.ShowOutputBar(true);
    EXPECT_EQ(::GetFocus(), Editor->Handle()) << "already shown: the focus stays";

    console.HideOutputBar();
    EXPECT_FALSE(memo.Visible());
    EXPECT_FALSE(Window->OutputSplitter()->Visible());
    EXPECT_EQ(::GetFocus(), Editor->Handle()) << "the focused editor keeps it";

    // Hidden while it has the focus, the bar hands it to the active document, not to a hidden window.
    console.ShowOutputBar(true);
    ASSERT_EQ(::GetFocus(), memo.Handle());
    // The document counts how often it was given the focus. Comparing with the count taken just
    // before makes the check independent of the focus changes earlier in the test.
    const int focused = Document->Focused;
    console.HideOutputBar();
    EXPECT_EQ(Document->Focused, focused + 1);
}

// Typing into the output bar as the system delivers keys: Backspace cannot reach into the output,
// typing appends, Enter sends the typed line only to a running process (without one the text stays),
// and the process's unterminated line is rewritten in place, ahead of pasted input.
TEST_F(WindowPopupsTest, OutputBarInputAndOutputFollowTheConsoleRules)
{
    TOutputConsole& console = Window->OutputConsole();
    TMemo& memo = *Window->OutputBar();
    console.ShowOutputBar(false);
    console.ClearOutputBar();
    std::vector<String> sent;
    bool running = false;
    console.ConsoleRunning = [&running] { return running; };
    console.OnConsoleInput = [&](const String& line) { sent.push_back(line); };
    // WM_CHAR is sent, not posted, so each key has been handled when the call returns and the text
    // can be checked at once. "\b" is Backspace and "\r" is Enter.
    const auto type = [&memo](const char16_t* keys) {
        for (const char16_t* k = keys; *k; ++k)
            ::SendMessageW(memo.Handle(), WM_CHAR, *k, 1);
    };

    // A fake runner: a growing line, then the line ended and the next begun.
    console.ShowOutput({}, u"12");
    // The first argument holds finished lines, the second the line still growing. The growing line
    // is passed whole each time, so "1234" replaces the "12" shown before and the bar does not
    // read "121234".
    console.ShowOutput({}, u"1234");
    EXPECT_EQ(memo.Text(), u"1234");
    // The pending length is that of the unfinished line, here the 4 characters of "1234". The next
    // output replaces them with "12345" and its line break before it adds the new unfinished line
    // "> ".
    EXPECT_EQ(console.OutputPendingLength(), 4);
    console.ShowOutput(u"12345\r\n", u"> ");
    EXPECT_EQ(memo.Text(), u"12345\r\n> ");

    type(u"\b");
    EXPECT_EQ(memo.Text(), u"12345\r\n> ") << "Backspace right after output does nothing";
    // The caret is moved into the old output on purpose. Typing must still go to the end: "dix" is
    // appended there and Backspace takes the x, which leaves "di".
    memo.SetSelStart(0);
    type(u"dix\b");
    EXPECT_EQ(memo.Text(), u"12345\r\n> di") << "typing appends; Backspace takes typed text";
    type(u"r\r");
    EXPECT_TRUE(sent.empty()) << "no process";
    EXPECT_EQ(memo.Text(), u"12345\r\n> dir") << "the typed text stays";
    // Enter without a process ends the input although nothing was sent: the typed "dir" stays in
    // the bar, but no longer as input.
    EXPECT_EQ(console.InputStart(), -1);

    running = true;
    type(u"ls\r");
    // What is sent is "ls" alone and not "dirls", because the earlier "dir" stopped being input
    // when Enter was pressed.
    EXPECT_EQ(sent, std::vector<String>{u"ls\r\n"});
    EXPECT_EQ(memo.Text(), u"12345\r\n> dir") << "the sent line leaves the bar";

    // Pasted input waits at the end while output arrives in front of it.
    ASSERT_TRUE(SetClipboardText(u"echo", false, false));
    console.OutputBarPaste();
    console.ShowOutput(u"a\r\n", u"b");
    // The new output goes after "dir" and in front of the pasted "echo". The prompt and "dir" are
    // left alone here; the part that the next call may rewrite is the "b".
    EXPECT_EQ(memo.Text(), u"12345\r\n> dira\r\nbecho");
    console.ShowOutput({}, u"bc");
    // "b" has become "bc" in its own place, and "echo" has moved one character along without being
    // changed.
    EXPECT_EQ(memo.Text(), u"12345\r\n> dira\r\nbcecho");

    console.ClearOutputBar();
    EXPECT_EQ(memo.Text(), u"");
    EXPECT_EQ(console.InputText(), u"");
    EXPECT_EQ(console.InputStart(), -1);
    EXPECT_EQ(console.OutputStart(), 0);
    console.HideOutputBar();
}

} // namespace

namespace {

TEST_F(WindowPopupsTest, EveryFixedItemNamesACommandOrACaption)
{
    // A misspelt action name would leave an empty item in the menu.
    const struct {
        const char* Name;
        TPopupMenu* Menu;
        int Items;
    } cases[] = {
        {"item", Window->Popups().PopupMenu2(), 8},
        {"file entry", Window->Popups().FilePopupMenu(), 11},
        {"reload", Window->Popups().FileReloadPopupMenu(), 23},
        {"line endings", Window->Popups().FileLineEndingsPopupMenu(), 3},
        {"modes", Window->Popups().ViewModesPopupMenu(), 1},
        {"tool bars", Window->Popups().ViewToolBarsPopupMenu(), 20},
        {"markers", Window->MarkerMenu().PopupMenu(), 22},
        {"output bar", Window->OutputConsole().PopupMenu(), 13},
        {"font", Window->Popups().ViewFontPopupMenu(), 18},
        {"horizontal scroll bar", Window->WindowHorzPopupMenu(), 14},
        {"vertical scroll bar", Window->WindowVertPopupMenu(), 14},
        {"tab", Window->TabMenu().Menu(), 23},
    };
    for (const auto& c : cases) {
        TMenuItem* root = c.Menu->Items();
        // The count takes in separators and hidden items, so it changes with any fixed item that
        // is added or removed, and the table above has to follow.
        EXPECT_EQ(root->Count(), c.Items) << c.Name;
        for (int i = 0; i < root->Count(); ++i) {
            const TMenuItem* item = root->Items(i);
            if (item->IsLine()) {
                // A separator has no command to check; it is recognised here by its line caption
                // and must carry a hint of one space.
                EXPECT_EQ(item->Hint(), u" ") << c.Name << " " << i;
                continue;
            }
            // The tool-bar popup's customise item gets its command as the menu opens.
            if (item == Window->Popups().ToolBarsMenuItems().ViewToolBarsCustomizePopupMenuItem)
                continue;
            // Font slots are captioned once fonts were used; they still name their command.
            EXPECT_TRUE(item->Action() || !item->Caption().empty()) << c.Name << " " << i;
        }
    }
}

TEST_F(WindowPopupsTest, TheScrollBarPopupsOfferMarkersOnTheBarAlongTheLines)
{
    auto* editor = Window->Make<TNotePadEx>();
    editor->SetParent(Document->Page);
    editor->SetBounds(0, 0, 200, 100);
    TAction* markers = Window->Action(u"WindowShowMarkersAction");
    const struct {
        // The marker commands are shown when the two flags agree. In horizontal writing the
        // vertical bar moves through the lines, and in vertical writing the horizontal bar does;
        // the other bar of each gets no marker commands.
        bool Vertical, Horizontal, Shown;
    } cases[] = {{false, true, false}, {false, false, true}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        editor->SetVertical(c.Vertical);
        TPopupMenu* menu = c.Horizontal ? Window->WindowHorzPopupMenu() : Window->WindowVertPopupMenu();
        menu->SetPopupComponent(editor);
        Window->Popups().WindowScrollPopupMenuPopup(c.Horizontal);
        EXPECT_EQ(markers->Visible(), c.Shown) << c.Vertical << c.Horizontal;
        EXPECT_EQ(Window->Action(u"WindowScrollOptionsAction")->Visible(), c.Shown) << c.Vertical << c.Horizontal;
    }
    // Any other component: the scroll commands are enabled and the two others keep their states.
    Window->WindowVertPopupMenu()->SetPopupComponent(Window->ToolBar(TWindowBar::Standard));
    Window->Popups().WindowScrollPopupMenuPopup(false);
    EXPECT_TRUE(Window->Action(u"WindowScrollPageDownAction")->Enabled());
    // The last case of the loop, vertical writing with the vertical bar, left the command hidden.
    // Opened on a tool bar, the menu must not touch that state.
    EXPECT_FALSE(markers->Visible());
}

} // namespace

namespace {

const std::vector<String> ShortcutItemOnly{u"キーボード ショートカットの割り当て(&A)..."};

// A right click on a button of the Macros, Plugins, Tools or Markers bar opens that button's menu on
// it, not the bars' menu.
TEST_F(WindowPopupsTest, ARightClickOnAnItemBarButtonOpensTheButtonsMenu)
{
    MakeItemButtons();
    TPopupMenu* itemMenu = Window->Popups().PopupMenu2();
    TPopupMenu* markerMenu = Window->MarkerMenu().PopupMenu();
    // Each bar holds a single button after MakeItemButtons, so place 0 is the button of the macro,
    // plug-in or tool.
    const auto onlyButton = [&](TWindowBar bar) { return Window->ToolBar(bar)->Buttons(0); };
    const std::vector<String> shortcut = {u"-", ShortcutItemOnly[0]};
    // Builds the full expected list: the two entries of the kind, a separator and the shortcut
    // item. The parameter is a copy, so the lambda can extend it.
    const auto with = [&](std::vector<String> first) {
        first.insert(first.end(), shortcut.begin(), shortcut.end());
        return first;
    };
    const struct {
        const char* Name;
        TToolButton* Button;
        TPopupMenu* Menu;
        TComponent* Component; // what the menu acts on
        std::vector<String> Captions;
    } cases[] = {
        {"macro", onlyButton(TWindowBar::Macros), itemMenu, ActionOfKind<TMacroAction>(),
         with({u"編集(&E)", u"カスタマイズ(&C)..."})},
        {"plug-in", onlyButton(TWindowBar::Plugins), itemMenu, ActionOfKind<TPluginAction>(),
         with({u"プロパティ(&P)...", u"プラグインの設定(&C)..."})},
        {"tool", onlyButton(TWindowBar::Tools), itemMenu, ActionOfKind<TToolAction>(),
         with({u"プロパティ(&P)...", u"外部ツールの設定(&C)..."})},
        {"marker", MarkerButton, markerMenu, MarkerButton, {}},
    };
    for (const auto& c : cases) {
        // Comes before the button is used: for the marker case the component is the button itself,
        // and a null one would be dereferenced in the next line.
        ASSERT_NE(c.Component, nullptr) << c.Name;
        TToolBar& bar = *c.Button->ToolBar();
        // The bounds are relative to the bar, so the bar's handle goes along to turn the centre
        // into a screen position for the mouse.
        const TRect r = c.Button->BoundsRect();
        const POINT at = ScreenCentre(bar.Handle(), RECT{r.Left, r.Top, r.Right, r.Bottom});
        HMENU shown = nullptr;
        std::vector<String> captions;
        ASSERT_TRUE(ReadMenuOpenedBy([&] { RightClickAt(at); }, shown, captions)) << c.Name;
        // Menus are told apart by their handles. This catches the case where the click opens a
        // menu, but the one that belongs to the bars.
        EXPECT_EQ(shown, c.Menu->Items()->Handle()) << c.Name << ": the button's menu, not the bars' menu";
        EXPECT_EQ(c.Menu->PopupComponent(), c.Component) << c.Name;
        // An empty list marks the marker case, for which the first caption alone is compared.
        if (!c.Captions.empty()) {
            EXPECT_EQ(captions, c.Captions) << c.Name;
        } else {
            ASSERT_FALSE(captions.empty());
            EXPECT_EQ(captions.front(), u"有効(&E)") << c.Name;
        }
    }
}

// A right click on an entry of a menu the window shows opens the entry's menu over it: the item menu
// for a command, the file menu for a recent file, the marker menu for a marker entry.
TEST_F(WindowPopupsTest, ARightClickOnAMenuEntryOpensTheEntrysMenuOverTheMenu)
{
    // The right click on an entry reaches the program as a message to the popup list's window, so
    // the extended list is installed before the first menu opens.
    TPopupListEx::Install();
    MakeItemButtons();
    Host.Program.Options.MaxRecentFile = 10;
    Host.Program.RecentFileList.Add(u"C:\\recent.txt");
    TMenuItem* root = Window->PopupMenu()->Items();
    const auto add = [&](TMenuItem* item, TAction* action, const char16_t* caption) {
        if (action)
            item->SetAction(action);
        else
            item->SetCaption(caption);
        // Inserting at 0 puts each new item above the earlier ones: the recent-files placeholder
        // ends up first, then the marker, then the macro, then the items from SetUp.
        root->Insert(0, item);
        return item;
    };
    TMenuItem* macro = add(Window->Make<TMenuItem>(), ActionOfKind<TMacroAction>(), nullptr);
    auto* marker = Window->Make<TMarkerMenuItem>();
    marker->SetButton(MarkerButton);
    add(marker, nullptr, u"word");
    // A second recent-files placeholder, this one in the menu itself. The one from SetUp is in a
    // sub-menu, whose entries would not be found among the positions of the open context menu.
    add(Window->Make<TMenuItem>(), Window->Action(u"FileRecentFileListAction"), nullptr);
    TMenuItem* copy = nullptr;
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Action() == Window->Action(u"EditCopyAction"))
            copy = root->Items(i);
    ASSERT_NE(copy, nullptr);

    TNotePad& editor = *Document->Editor;
    editor.PopupMenu = Window->PopupMenu(); // as the document form gives its editor the window's menu
    const TRect r = editor.ClientRect();
    const POINT centre = ScreenCentre(editor.Handle(), RECT{r.Left, r.Top, r.Right, r.Bottom});
    // Which entry: the generated recent-file entry is found once the menu is built.
    const auto recentEntry = [&]() -> TMenuItem* {
        for (int i = 0; i < root->Count(); ++i)
            if (root->Items(i)->HelpContext == 2275)
                return root->Items(i);
        return nullptr;
    };
    const struct {
        const char* Name;
        // Functions and not pointers, because the recent-file entry is generated while the menu
        // opens and does not exist when this table is made.
        std::function<TMenuItem*()> Entry;
        TPopupMenu* Menu;
        std::function<TComponent*()> Component;
    } cases[] = {
        {"built-in command", [&] { return copy; }, Window->Popups().PopupMenu2(),
         [&]() -> TComponent* { return Window->Action(u"EditCopyAction"); }},
        {"macro", [&] { return macro; }, Window->Popups().PopupMenu2(),
         [&]() -> TComponent* { return ActionOfKind<TMacroAction>(); }},
        {"recent file", recentEntry, Window->Popups().FilePopupMenu(), [&]() -> TComponent* { return recentEntry(); }},
        {"marker entry", [&] { return marker; }, Window->MarkerMenu().PopupMenu(),
         [&]() -> TComponent* { return MarkerButton; }},
    };
    for (const auto& c : cases) {
        Editor->SetFocus();
        Application().ProcessMessages();
        HMENU context = nullptr, over = nullptr;
        std::vector<String> captions;
        bool clicked = false;
        ASSERT_TRUE(DriveMenus([&] { RightClickAt(centre); },
                               [&](const std::vector<HMENU>& shown) {
                                   // The callback is called again as long as it returns false. The
                                   // first call finds the context menu and clicks the entry; with
                                   // context set, later calls look for the second menu.
                                   if (!context) {
                                       context = shown.front();
                                       const int position = ShownPosition(context, c.Entry());
                                       if (position < 0)
                                           return true; // not there: nothing more to do
                                       // The right button let go over the entry. Wine's menus do not
                                       // report it; the menu's owner gets the system's notice here,
                                       // from inside the menu's loop, as Windows sends it.
                                       RECT item{};
                                       ::GetMenuItemRect(nullptr, context, static_cast<UINT>(position), &item);
                                       ::SetCursorPos((item.left + item.right) / 2, (item.top + item.bottom) / 2);
                                       ::SendMessageW(PopupListWindow(), WM_MENURBUTTONUP, static_cast<WPARAM>(position),
                                                      reinterpret_cast<LPARAM>(context));
                                       clicked = true;
                                       return false;
                                   }
                                   // Both menus are open at this point and the context menu is one
                                   // of them, so the entry's menu is the one with a different
                                   // handle.
                                   for (HMENU menu : shown)
                                       if (menu != context) {
                                           over = menu;
                                           captions = ShownCaptions(menu);
                                           return true;
                                       }
                                   return false;
                               }))
            << c.Name;
        ASSERT_TRUE(clicked) << c.Name << ": the entry is in the menu";
        EXPECT_EQ(context, Window->PopupMenu()->Items()->Handle()) << c.Name;
        EXPECT_EQ(over, c.Menu->Items()->Handle()) << c.Name;
        // The expected component is looked up now, after the menus have closed. The recent entry
        // can still be found, since the generated items stay until the next opening.
        EXPECT_EQ(c.Menu->PopupComponent(), c.Component()) << c.Name;
        if (std::string(c.Name) == "built-in command") {
            EXPECT_EQ(captions, ShortcutItemOnly) << "a built-in command offers only its shortcut";
        }
    }
}

// A double click on the status bar's mode, encoding and line-ending panels opens their menus at the
// mouse.
TEST_F(WindowPopupsTest, StatusBarPanelsOpenTheirMenusOnADoubleClick)
{
    TStatusBar& bar = *Window->StatusBar();
    // Lays out the status bar again, so that the panel widths read below are those of the shown
    // window.
    Window->FormResize();
    Application().ProcessMessages();
    const struct {
        const char* Name;
        int Panel;
        TPopupMenu* Menu;
    } cases[] = {
        {"mode", 1, Window->Popups().ViewModesPopupMenu()},
        {"encoding", 4, Window->Popups().FileReloadPopupMenu()},
        {"line ending", 5, Window->Popups().FileLineEndingsPopupMenu()},
    };
    for (const auto& c : cases) {
        // The panels stand side by side, so a panel begins at the sum of the widths before it;
        // panel 1 begins at the width of panel 0. Half of its own width is added to aim at the
        // middle.
        int left = 0;
        for (int i = 0; i < c.Panel; ++i)
            left += bar.Panels()[i].Width();
        const int width = bar.Panels()[c.Panel].Width();
        // A panel this narrow would leave the click on its edge or on a neighbour, and the wrong
        // menu would be blamed.
        ASSERT_GT(width, 4) << c.Name;
        POINT at{left + width / 2, bar.ClientHeight() / 2};
        ::ClientToScreen(bar.Handle(), &at);
        HMENU shown = nullptr;
        std::vector<String> captions;
        ASSERT_TRUE(ReadMenuOpenedBy([&] { DoubleClickAt(at); }, shown, captions)) << c.Name;
        EXPECT_EQ(shown, c.Menu->Items()->Handle()) << c.Name;
    }
}

} // namespace
