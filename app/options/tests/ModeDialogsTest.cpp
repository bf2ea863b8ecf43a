// The mode dialogs under Wine through their windows: the properties dialog's import (Cancel leaves the
// mode and the settings file as they were, a failed read leaves the list, groups held to 0-7), OK
// writing the mode, the mode list's new, copy, rename (refusals and a failed write), delete of a mode
// in use, reset and select, and the reset dialog.
#include "DialogDriver.h"

#include "app/options/ModeDialogs.h"
#include "app/settings/ModeItems.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/FileSystem.h"
#include "base/IniFile.h"
#include "engine/language/tests/TestFolder.h"
#include "ui/controls/ListViewEx.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// The first child window of the class whose text is text (any text when null).
HWND Child(HWND parent, const wchar_t* className, const wchar_t* text = nullptr)
{
    // The callback is a plain function pointer and its lambda cannot capture, so the search terms
    // and the result travel through LPARAM in this struct.
    struct TFind {
        const wchar_t* Class;
        const wchar_t* Text;
        HWND Found;
    } find{className, text, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND wnd, LPARAM param) -> BOOL {
            auto& f = *reinterpret_cast<TFind*>(param);
            wchar_t cls[64]{}, txt[256]{};
            ::GetClassNameW(wnd, cls, 64);
            ::GetWindowTextW(wnd, txt, 256);
            // The class is compared without case, the caption exactly, including its accelerator
            // part such as (&P). A caption longer than 255 characters arrives cut and would not
            // match its full text.
            if (_wcsicmp(cls, f.Class) == 0 && (!f.Text || wcscmp(txt, f.Text) == 0)) {
                f.Found = wnd;
                // FALSE stops the enumeration, so a later window with the same class and text
                // cannot replace the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.Found;
}

// Sends the click straight to the button, so its handler has run when SendMessageW returns, then
// pumps messages for work that was posted. The assertion leaves only this function: after a
// missing button the caller's next steps still run.
void Click(HWND dialog, const wchar_t* caption)
{
    HWND button = Child(dialog, L"Button", caption);
    ASSERT_NE(button, nullptr) << "no button";
    ::SendMessageW(button, BM_CLICK, 0, 0);
    PumpMessages(5);
}

void SelectRowsOf(TListView& list, int row)
{
    // The old selection goes first, so that commands working on the selection see this one row.
    // Focus moves along with it.
    list.ClearSelection();
    list.Items().Item(row)->SetSelected(true);
    list.Items().Item(row)->SetFocused(true);
    PumpMessages(5);
}

// Every list view of the dialog, in creation order, however deep.
std::vector<TListViewEx*> Lists(HWND dialog)
{
    std::vector<TListViewEx*> lists;
    ::EnumChildWindows(
        dialog,
        [](HWND wnd, LPARAM param) -> BOOL {
            wchar_t cls[64]{};
            ::GetClassNameW(wnd, cls, 64);
            // EnumChildWindows also visits nested children. A list view that does not belong to a
            // TListViewEx fails the cast and is left out, so the pointers stored here are not
            // null.
            if (_wcsicmp(cls, L"SysListView32") == 0)
                if (auto* list = dynamic_cast<TListViewEx*>(TWinControl::FromHandle(wnd)))
                    reinterpret_cast<std::vector<TListViewEx*>*>(param)->push_back(list);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&lists));
    return lists;
}

// Writes the words as text/group pairs, for example "old/3 gamma/7 ", so one comparison covers
// order, text and group. The group is made by adding it to the character 0, which gives a digit
// for 0 to 9 only.
String WordsOf(const TMode& mode)
{
    String s;
    for (int i = 0; i < mode.WordList().Count(); ++i)
        s += mode.WordList().Items(i)->Text() + u"/" + String(1, static_cast<char16_t>(u'0' + mode.WordList().Items(i)->Kind())) + u" ";
    return s;
}

// Gives each test its own settings file in a temporary folder and replaces the message box, the
// file dialog and the list of open modes with hooks. Message texts collect in Messages, and Answer
// is the reply to every one of them. A test sets Answer and Files before it opens a dialog.
struct ModeDialogsTest : testing::Test {
    TestFolder Folder;
    String IniPath;
    std::vector<String> Messages;
    int Answer = IDYES;
    std::vector<std::pair<String, int>> Files; // what the file dialogs answer, in turn

    void SetUp() override
    {
        IniPath = (Folder.Path() / "Vesk.ini").u16string();
        SetSettingsFilePath(IniPath);
        IniWriteFailed = false;
        // The mode list is shared by the whole process, so it is set to the built-in modes before
        // and after each test. Modes added or moved by one test would otherwise shift the counts
        // and positions another expects.
        ModeItems().Assign(&DefaultModeItems());
        ModeDialogMessageBox = [this](const String& text, UINT) {
            Messages.push_back(text);
            return Answer;
        };
        ModeDialogFileName = [this](bool, int& filterIndex, String& fileName) {
            // An empty queue acts like a cancelled file dialog. Otherwise the first entry gives
            // the path and the filter index and is removed, so the next call gets the next entry.
            if (Files.empty())
                return false;
            fileName = Files.front().first;
            filterIndex = Files.front().second;
            Files.erase(Files.begin());
            return true;
        };
        OpenDocumentModeNames = [] { return std::vector<String>{u"Perl"}; };
    }
    void TearDown() override
    {
        // The first two hooks capture this fixture, so they must be cleared before it is
        // destroyed; a later call would reach through a dangling pointer.
        ModeDialogMessageBox = nullptr;
        ModeDialogFileName = nullptr;
        OpenDocumentModeNames = nullptr;
        ModeItems().Assign(&DefaultModeItems());
        SetSettingsFilePath(String());
        IniWriteFailed = false;
    }
    // A user mode with one word of group 3 (shown as 4), stored.
    TMode& AddAndName(const String& name)
    {
        TMode& mode = ModeItems().Add()->Mode();
        mode.SetCaption(name);
        mode.WordList().Add(std::make_unique<TWord>(u"old", 3, 0));
        mode.SetLoaded(true);
        mode.SaveToIni();
        return mode;
    }
    String FilePath(const char* name) { return (Folder.Path() / name).u16string(); }
    std::string IniText() { return ReadAll(Folder.Path() / "Vesk.ini"); }
};

// The caption of the properties dialog of a mode.
std::wstring PropertiesCaption(const wchar_t* mode) { return L"\"" + std::wstring(mode) + L"\" のプロパティ"; }

TEST_F(ModeDialogsTest, CancelAfterAnImportLeavesTheModeAndTheSettingsFile)
{
    // The file would change both the opening tag delimiter and the words, which is why both are
    // compared after Cancel.
    Folder.Write("words.vsy", "#TagBegin=[\r\n#Word Color=2\r\nalpha\r\nbeta\r\n");
    TMode& mode = ModeItems().Find(u"INI")->Mode();
    mode.LoadFromIni();
    // Saving the mode first gives the settings file a known state. Any difference found later then
    // comes from the dialog.
    mode.SaveToIni();
    const String before = WordsOf(mode);
    const String tagBefore = mode.Delimiters().TagBegin;
    const std::string iniBefore = IniText();
    Files = {{FilePath("words.vsy"), 1}};
    int rowsAfterImport = 0;
    // The steps are handed over before the dialog opens, because the Execute call returns only
    // after one of them has closed it. The same order holds in the other dialog tests.
    DriveDialog(PropertiesCaption(L"INI").c_str(), [&](HWND dialog) {
        Click(dialog, L"インポート(&P)...");
        rowsAfterImport = Lists(dialog).at(0)->Items().Count();
        Click(dialog, L"キャンセル");
    });
    EXPECT_FALSE(ExecuteModePropertiesDialog(nullptr, &mode));
    // Shows that the steps really ran; unchanged data alone would also be the result of a dialog
    // nobody had touched.
    EXPECT_TRUE(DialogDriven());
    EXPECT_EQ(rowsAfterImport, 2) << "Yes to the question: the imported words replace the list";
    EXPECT_EQ(WordsOf(mode), before);
    EXPECT_EQ(mode.Delimiters().TagBegin, tagBefore);
    EXPECT_EQ(IniText(), iniBefore);
}

TEST_F(ModeDialogsTest, OkAfterAnAppendingImportWritesTheModeWithGroupsHeldToTheirRange)
{
    // Group 99 is held to 7 and -5 to 0. The second line has no flag fields at all and is still
    // accepted.
    Folder.Write("words.csv", "gamma,99,1\r\ndelta,-5\r\n");
    TMode& mode = AddAndName(u"Mine");
    Answer = IDNO; // append
    // The filter index goes with the kind of file: 2 for this CSV list, 1 for the .vsy keyword
    // files of the other tests.
    Files = {{FilePath("words.csv"), 2}};
    std::vector<int> states;
    DriveDialog(PropertiesCaption(L"Mine").c_str(), [&](HWND dialog) {
        Click(dialog, L"インポート(&P)...");
        TListViewEx* words = Lists(dialog).at(0);
        // State images count from 1, so each is the group plus one: groups 3, 7 and 0 show as 4, 8
        // and 1.
        for (int i = 0; i < words->Items().Count(); ++i)
            states.push_back(words->Items().Item(i)->StateIndex());
        Click(dialog, L"OK");
    });
    EXPECT_TRUE(ExecuteModePropertiesDialog(nullptr, &mode));
    EXPECT_EQ(WordsOf(mode), u"old/3 gamma/7 delta/0 ");
    EXPECT_EQ(states, (std::vector<int>{4, 8, 1})) << "state images 1 to 8 only";
    // A second mode object with the same caption reads the settings file, which proves that OK
    // stored the words and did not just change the object in memory.
    TMode reread;
    reread.SetCaption(u"Mine");
    reread.LoadFromIni();
    EXPECT_EQ(WordsOf(reread), u"old/3 gamma/7 delta/0 ");
}

TEST_F(ModeDialogsTest, AFailedImportReadLeavesTheWordList)
{
    TMode& mode = AddAndName(u"Mine");
    // This file is not created, so the read fails after the file dialog has already been answered.
    Files = {{FilePath("missing.vsy"), 1}};
    int rows = -1;
    DriveDialog(PropertiesCaption(L"Mine").c_str(), [&](HWND dialog) {
        Click(dialog, L"インポート(&P)...");
        rows = Lists(dialog).at(0)->Items().Count();
        Click(dialog, L"OK");
    });
    EXPECT_TRUE(ExecuteModePropertiesDialog(nullptr, &mode));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(WordsOf(mode), u"old/3 ");
    ASSERT_EQ(Messages.size(), 1u) << "the read failure is told, no overwrite question is asked";
    EXPECT_NE(Messages[0].find(u"missing.vsy"), String::npos);
}

TEST_F(ModeDialogsTest, ModeListNewCopyRenameDeleteAndSelect)
{
    // The name goes in as the mode to select first and comes back as the chosen mode.
    String name = u"HTML";
    std::vector<String> captions;
    DriveDialog(L"編集モードの設定", [&](HWND dialog) {
        TListViewEx* list = Lists(dialog).at(0);
        EXPECT_EQ(list->ItemIndex(), ModeItems().Find(u"HTML")->Index()) << "the caller's mode is selected";
        Click(dialog, L"コピー(&C)");
        // The copy may leave its new row open for renaming. Cancelling that edit keeps the
        // proposed name HTML1 and lets the next click start from a list at rest.
        if (list->IsEditing())
            ::SendMessageW(list->Handle(), LVM_CANCELEDITLABEL, 0, 0);
        Click(dialog, L"新規作成(&N)");
        // The new mode's name is open for editing: "perl" is a name already taken.
        HWND edit = reinterpret_cast<HWND>(::SendMessageW(list->Handle(), LVM_GETEDITCONTROL, 0, 0));
        ASSERT_NE(edit, nullptr);
        ::SetWindowTextW(edit, L"perl");
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        PumpMessages();
        // The new mode is the last one. Since "perl" clashes with Perl without regard to case, it
        // must still have its default caption.
        captions.push_back(ModeItems().GetItem(ModeItems().Count() - 1)->Mode().Caption());
        // Perl is open in a document: it cannot be deleted.
        SelectRowsOf(*list, ModeItems().Find(u"Perl")->Index());
        Click(dialog, L"削除(&L)");
        captions.push_back(ModeItems().Find(u"Perl") ? u"kept" : u"gone");
        SelectRowsOf(*list, ModeItems().Find(u"Markdown")->Index());
        Click(dialog, L"選択");
    });
    EXPECT_TRUE(ExecuteModeCustomizeDialog(nullptr, name));
    EXPECT_EQ(name, u"Markdown");
    // The 32 built-in modes, the copy at index 32 and the new mode at 33 make 34; deleting Perl
    // was refused.
    EXPECT_EQ(ModeItems().Count(), 34);
    EXPECT_EQ(ModeItems().GetItem(32)->Mode().Caption(), u"HTML1");
    EXPECT_EQ(captions, (std::vector<String>{u"新しい編集モード", u"kept"}));
    ASSERT_GE(Messages.size(), 2u);
    EXPECT_EQ(Messages[0], u"同じ名前の編集モードが既に存在します。別の名前を付けてください。");
    EXPECT_EQ(Messages[1], u"\"Perl\" は現在使用されています。");
}

TEST_F(ModeDialogsTest, AFailedRenameIsToldAndTheListKeepsTheName)
{
    TModeItem* ruby = ModeItems().Find(u"Ruby");
    ruby->Mode().LoadFromIni();
    // The save also makes sure the file exists, because the read-only attribute is set on it
    // below.
    ruby->Mode().SaveToIni();
    const std::string before = IniText();
    // Read-only makes writing fail while reading still works, so the rename gets as far as storing
    // the new name.
    ASSERT_EQ(FileSetAttr(IniPath, faReadOnly), 0);
    String name = u"Ruby";
    String shown;
    DriveDialog(L"編集モードの設定", [&](HWND dialog) {
        TListViewEx* list = Lists(dialog).at(0);
        // The selected row is Ruby, the name the caller passed in.
        ASSERT_TRUE(list->Items().Item(list->ItemIndex())->EditCaption());
        HWND edit = reinterpret_cast<HWND>(::SendMessageW(list->Handle(), LVM_GETEDITCONTROL, 0, 0));
        ::SetWindowTextW(edit, L"Rubyist");
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        PumpMessages();
        shown = list->Items().Item(list->ItemIndex())->Caption();
        Click(dialog, L"閉じる");
    });
    EXPECT_FALSE(ExecuteModeCustomizeDialog(nullptr, name));
    // Windows refuses to delete a read-only file, so the attribute comes off as soon as the dialog
    // has closed.
    ASSERT_EQ(FileSetAttr(IniPath, 0), 0);
    EXPECT_EQ(name, u"Ruby");
    EXPECT_EQ(ruby->Mode().Caption(), u"Ruby");
    EXPECT_EQ(shown, u"Ruby");
    EXPECT_EQ(IniText(), before);
    ASSERT_FALSE(Messages.empty());
    EXPECT_NE(Messages.back().find(u"Ruby"), String::npos);
}

TEST_F(ModeDialogsTest, ResetAllGivesTheBuiltInModes)
{
    TModeItem* added = ModeItems().Add();
    added->Mode().SetCaption(u"Extra");
    added->Mode().SaveToIni();
    // Moving a built-in mode as well makes the reset restore the order, not just drop the extra
    // mode.
    ModeItems().GetItem(0)->SetIndex(5);
    String name = u"PHP";
    int selected = -1;
    DriveDialog(L"編集モードの設定", [&](HWND dialog) {
        Click(dialog, L"リセット(&R)");
        selected = Lists(dialog).at(0)->ItemIndex();
        Click(dialog, L"閉じる");
    });
    EXPECT_FALSE(ExecuteModeCustomizeDialog(nullptr, name));
    ASSERT_EQ(ModeItems().Count(), 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(ModeItems().GetItem(i)->Mode().Caption(), DefaultModeItems().GetItem(i)->Mode().Caption());
    // The reset brings PHP back to its built-in position, and the selection has to follow the mode
    // to its row.
    EXPECT_EQ(selected, ModeItems().Find(u"PHP")->Index());
    EXPECT_FALSE(TMemIniFile(IniPath).SectionExists(u"Mode\\Extra"));
}

TEST_F(ModeDialogsTest, ResetDialogTakesABuiltInDefinitionWithItsExtensions)
{
    // This mode is not in the shared list; the dialog works on the object it is given.
    TMode mode;
    mode.SetCaption(u"Mine");
    mode.WordList().Add(std::make_unique<TWord>(u"x", 1, 0));
    mode.Extensions().Add(u"mine");
    mode.SetLoaded(true);
    int firstRow = -1;
    DriveDialog(L"リセット", [&](HWND dialog) {
        TListViewEx* list = Lists(dialog).at(0);
        firstRow = list->ItemIndex();
        // Rows follow the order of the built-in modes, so an index in that list serves as the row
        // number.
        SelectRowsOf(*list, DefaultModeItems().Find(u"Text")->Index());
        Click(dialog, L"OK");
    });
    EXPECT_TRUE(ExecuteModeResetDialog(nullptr, &mode));
    EXPECT_EQ(firstRow, 0) << "a user mode opens on the first built-in mode";
    // The reset takes over the definition but not the name: the word x and the extension mine go,
    // and Mine stays.
    EXPECT_EQ(mode.Caption(), u"Mine");
    EXPECT_EQ(mode.WordList().Count(), 0);
    EXPECT_EQ(mode.Extensions().CommaText(), u"txt");
    EXPECT_EQ(mode.DefaultExt(), u"txt");
}

TEST_F(ModeDialogsTest, FlagBoxesShowMixedFlagsAndSpaceCyclesTheGroups)
{
    TMode& mode = AddAndName(u"Mine");
    // The two words differ in their regex flag, so the box for both has no single value to show.
    // Groups 7 and 0 let one key press show the wrap and a plain step.
    mode.WordList().Items(0)->SetKind(7);
    mode.WordList().Add(std::make_unique<TWord>(u"rx", 0, WordFlag::RegEx));
    UINT mixed = 0, afterClick = 0;
    DriveDialog(PropertiesCaption(L"Mine").c_str(), [&](HWND dialog) {
        ::SetForegroundWindow(dialog);
        TListViewEx* words = Lists(dialog).at(0);
        words->SelectAll();
        PumpMessages(5);
        HWND regex = Child(dialog, L"Button", L"正規表現(&L)");
        ASSERT_NE(regex, nullptr);
        mixed = static_cast<UINT>(::SendMessageW(regex, BM_GETCHECK, 0, 0));
        ::SendMessageW(regex, BM_CLICK, 0, 0);
        PumpMessages(5);
        afterClick = static_cast<UINT>(::SendMessageW(regex, BM_GETCHECK, 0, 0));
        // Key strokes go to the focused control, so the list needs the focus before the space key
        // is sent.
        words->SetFocus();
        PressKeyStrokes({{VK_SPACE, true}, {VK_SPACE, false}}); // 7 wraps to 0, 0 goes to 1
        Click(dialog, L"OK");
    });
    EXPECT_TRUE(ExecuteModePropertiesDialog(nullptr, &mode));
    EXPECT_EQ(mixed, static_cast<UINT>(BST_INDETERMINATE));
    EXPECT_EQ(afterClick, static_cast<UINT>(BST_CHECKED));
    ASSERT_EQ(mode.WordList().Count(), 2);
    // One click on the mixed box gave both words the flag, including the one that lacked it.
    EXPECT_EQ(mode.WordList().Items(0)->Flags(), WordFlag::RegEx);
    EXPECT_EQ(mode.WordList().Items(1)->Flags(), WordFlag::RegEx);
    EXPECT_EQ(WordsOf(mode), u"old/0 rx/1 ");
}

} // namespace
