// The tab menu of a shown editor window under Wine: what it offers for a tab by its place, the
// window's keys beside its items and their hints, closing the other tabs (asked first, one Cancel
// closes none), copying an untitled document's name and showing the tab's file in Explorer.
#include "editor/input/NotePad.h"

#include "MenuKeysFixture.h"

#include "app/window/ChildForm.h"
#include "app/window/FileCommandsUi.h"
#include "app/window/TabMenu.h"
#include "editor/input/Clipboard.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/ShortCuts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Each test gets its own shown window. Tabs keeps the documents in the order they were added, as
// plain pointers: they are freed through Documents, after which an entry here must not be used.
class WindowTabMenuTest : public MenuKeysFixture {
protected:
    void SetUp() override
    {
        MenuKeysFixture::SetUp();
        Window = NewShownWindow();
    }
    // Adds to the tabs already there, so indexes go on counting over several calls. The tab added
    // last is the active one.
    void AddTabs(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            Tabs.push_back(Documents.Add(*Window, name));
    }
    // Opens the menu's state for a tab as a right-click on it does, without the menu loop.
    void MenuFor(TMenuKeysDocument* document)
    {
        // The document must be set first: MenuPopup works out the items' state for the document
        // set at that moment.
        Window->TabMenu().SetDocument(AsEditorForm(document));
        Window->TabMenu().MenuPopup();
    }
    // Leaves out the separators, so positions here are not those of Item(): the Explorer command
    // is Item(18) but entry 13 of this list.
    std::vector<bool> Enabled() const
    {
        std::vector<bool> enabled;
        const TMenuItem* root = Window->TabMenu().Menu()->Items();
        for (int i = 0; i < root->Count(); ++i)
            if (!root->Items(i)->IsLine())
                enabled.push_back(root->Items(i)->Enabled());
        return enabled;
    }
    // Counts separators too. The first one is at index 2, so only save (0) and close (1) have the
    // same number in both countings.
    TMenuItem* Item(int index) const { return Window->TabMenu().Menu()->Items()->Items(index); }
    int ActiveIndex() const { return Window->PageControl()->ActivePageIndex(); }

    TChildForm* Window = nullptr;
    std::vector<TMenuKeysDocument*> Tabs;
};

TEST_F(WindowTabMenuTest, TheMenuOffersWhatTheTabsPlaceAllows)
{
    // Items: save, close, others, left, right, 3 new groups, 2 group moves, next, prev, folder,
    // explorer, copy path, options.
    AddTabs({u""});
    MenuFor(Tabs[0]);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, false, false, false, false, false, false, false, false,
                                            false, false, false, false, true, true}))
        << "one untitled tab";

    AddTabs({u"C:\\b.txt", u"C:\\c.txt"});
    // Modified alone enables saving here, although the document has no name. The folder and
    // Explorer items stay disabled for lack of one.
    Tabs[0]->Modified = true;
    MenuFor(Tabs[0]);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, false, true, true, true, true, false, false, true,
                                            false, false, false, true, true}))
        << "first of three, modified and untitled";
    // The mirror image of the first tab: left and previous are enabled, right and next are not.
    // Moving to another group stays disabled, as this is the only window.
    MenuFor(Tabs[2]);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true, true, false, true, true, true, false, false,
                                            false, true, true, true, true, true}))
        << "last of three";

    // The window's keys show beside the items, as they are when the menu opens.
    Window->Action(u"FileCloseAction")->SetShortCut(TextToShortCut(u"Ctrl+F4"));
    MenuFor(Tabs[1]);
    EXPECT_EQ(Item(1)->ShortCut(), TextToShortCut(u"Ctrl+F4"));
    EXPECT_EQ(Item(0)->ShortCut(), Window->Action(u"FileSaveAction")->ShortCut());
}

TEST_F(WindowTabMenuTest, ACancelWhileClosingTheOtherTabsClosesNone)
{
    AddTabs({u"a", u"b", u"c", u"d"});
    Tabs[0]->Modified = true;
    Tabs[2]->Modified = true;
    // Stands for Cancel at the question about c. The document a has agreed by then but must stay
    // open: all questions come before the first document is freed, so the log holds no "free"
    // entry.
    Tabs[2]->AllowClose = false;
    Window->TabMenu().CloseOthers(AsEditorForm(Tabs[1]));
    EXPECT_EQ(Documents.Log, (std::vector<String>{u"ask a", u"ask c"}));
    EXPECT_EQ(Window->PageCount(), 4);
}

TEST_F(WindowTabMenuTest, ClosingTheOtherTabsKeepsThisOneActiveAndFocused)
{
    // The logs fix the order: questions first, then freeing from the last tab to the first. Only a
    // is modified, so only a is asked about, and not when it is the tab that stays. CloseLeft on
    // the third tab closes a and b and leaves c and d, hence 2.
    const struct {
        const char* Name;
        void (TTabMenu::*Command)(TEditorForm*);
        int Clicked;
        std::vector<String> Log;
        int Left;
    } cases[] = {
        {"others", &TTabMenu::CloseOthers, 1, {u"ask a", u"free d", u"free c", u"free a"}, 1},
        {"right of the first", &TTabMenu::CloseRight, 0, {u"free d", u"free c", u"free b"}, 1},
        {"left of the third", &TTabMenu::CloseLeft, 2, {u"ask a", u"free b", u"free a"}, 2},
    };
    for (const auto& c : cases) {
        // Emptied before the documents are freed, since its pointers would dangle afterwards.
        Tabs.clear();
        Documents.Log.clear();
        while (Window->PageCount() > 0)
            Documents.Free(Window->DocumentAt(0));
        // Freeing the previous case's tabs is logged as well; those entries must go before the
        // command runs.
        Documents.Log.clear();
        AddTabs({u"a", u"b", u"c", u"d"});
        Tabs[0]->Modified = true;
        // AddTabs leaves d active, so the clicked tab becomes the active one only through the
        // command.
        TMenuKeysDocument* clicked = Tabs[static_cast<size_t>(c.Clicked)];
        (Window->TabMenu().*c.Command)(AsEditorForm(clicked));
        EXPECT_EQ(Documents.Log, c.Log) << c.Name;
        EXPECT_EQ(Window->PageCount(), c.Left) << c.Name;
        EXPECT_EQ(Window->GetActiveEditor(), AsEditorForm(clicked)) << c.Name;
        EXPECT_GE(clicked->Focused, 1) << c.Name;
    }
}

TEST_F(WindowTabMenuTest, CopyPathGivesTheUntitledNameOfAnUntitledDocument)
{
    AddTabs({u"", u"C:\\named.txt"});
    // This tab is not the active one, so the name must come from the document passed in. An
    // untitled document gives its displayed name, not an empty text.
    Window->TabMenu().CopyPath(AsEditorForm(Tabs[0]));
    EXPECT_EQ(GetClipboardText(), u"無題");
    Window->TabMenu().CopyPath(AsEditorForm(Tabs[1]));
    EXPECT_EQ(GetClipboardText(), u"C:\\named.txt");
}

// Each item carries its command's hint, short and long, as the File and Window menus' commands do.
TEST_F(WindowTabMenuTest, EveryItemCarriesItsHint)
{
    // One entry for each item in menu order, separators included with a single space as their
    // hint. The list therefore also fixes the indexes that Item() takes. The part before the bar
    // is the short hint, the rest the long one.
    const std::vector<String> expected = {
        u"上書き保存|ファイルを保存します。",
        u"閉じる|現在アクティブな文書を閉じます。",
        u" ",
        u"他のタブをすべて閉じる|他のタブをすべて閉じます。",
        u"左のタブをすべて閉じる|左のタブをすべて閉じます。",
        u"右のタブをすべて閉じる|右のタブをすべて閉じます。",
        u" ",
        u"新しいグループ|現在の文書を切り離して新しいグループにします。",
        u"新しい上下グループ|現在の文書を切り離して新しいグループにし、ウィンドウを上下に並べて表示します。",
        u"新しい左右グループ|現在の文書を切り離して新しいグループにし、ウィンドウを左右に並べて表示します。",
        u" ",
        u"次のグループに移動|現在の文書を次のグループに移動して結合します。",
        u"前のグループに移動|現在の文書を前のグループに移動して結合します。",
        u" ",
        u"次へ移動|現在の文書をタブの次の位置に移動します。",
        u"前へ移動|現在の文書をタブの前の位置に移動します。",
        u" ",
        u"このフォルダーから開く|このフォルダーを初期フォルダーとして開くダイアログ ボックスを表示します。",
        u"エクスプローラーで開く|このファイルを Windows エクスプローラーで開きます。",
        u" ",
        u"パスのコピー|選択した項目のパスをコピーしてクリップボードに保存します。",
        u" ",
        u"オプション|設定を変更します。",
    };
    std::vector<String> hints;
    const TMenuItem* root = Window->TabMenu().Menu()->Items();
    for (int i = 0; i < root->Count(); ++i)
        hints.push_back(root->Items(i)->Hint());
    EXPECT_EQ(hints, expected);
}

// The tab's "エクスプローラーで開く" shows the tab's file (not the active one's) selected in Explorer,
// started in the file's folder; a file that is gone is reported and starts nothing.
TEST_F(WindowTabMenuTest, OpenInExplorerStartsExplorerInTheTabsFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vesk-tab-menu";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "shown.txt";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the menu looks for it.
    std::ofstream(file) << "x";
    const String path = file.u16string();
    const String gone = (folder / "gone.txt").u16string();
    struct Started {
        String Program, Parameters, Folder;
    };
    std::vector<Started> started;
    std::vector<String> messages;
    // The hooks are shared by the whole program, and the ones set below capture this test's locals
    // by reference. The saved ones must be put back before those locals go.
    const TFileCommandsUi saved = FileCommandsUi();
    FileCommandsUi().RunProgram = [&](const String& program, const String& parameters, const String& in) {
        started.push_back({program, parameters, in});
    };
    FileCommandsUi().MessageBox = [&](const String& text, unsigned) {
        messages.push_back(text);
        // Answers as if OK had been pressed, so no real box holds up the test.
        return IDOK;
    };
    // The missing file's tab comes last and is therefore active. A command that used the active
    // document instead of the clicked tab would fail on the first click.
    AddTabs({path.c_str(), u"", gone.c_str()});
    ASSERT_EQ(ActiveIndex(), 2);
    // Fetched once and used for both tabs: opening the menu again updates this item and does not
    // replace it.
    TMenuItem* explorer = Item(18);
    MenuFor(Tabs[0]);
    ASSERT_TRUE(explorer->Enabled());
    explorer->OnClick(*explorer);
    MenuFor(Tabs[2]);
    // The file is looked for at the click: this one reports the missing path and adds nothing to
    // started, which leaves one start for two clicks.
    explorer->OnClick(*explorer);
    FileCommandsUi() = saved;
    std::filesystem::remove_all(folder);

    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].Program.ends_with(u"\\explorer.exe")) << StringToUtf8(started[0].Program);
    // The path is quoted, so that spaces in it don't split the parameter.
    EXPECT_EQ(started[0].Parameters, u"/select,\"" + path + u"\"");
    EXPECT_EQ(started[0].Folder, (folder.u16string() + u"\\")) << "the file's folder, not the file";
    EXPECT_EQ(messages, std::vector<String>{u"指定されたパスが見つかりません。\r\n\r\n" + gone});
}

} // namespace
