// Settings import, export and reset from a real window under Wine: the export's proposed name, its
// content (this window's geometry as it is now), its failures; the import's refusal of other files,
// its question (naming the code it brings) and the close-all it asks for, cancelled or not; the reset.
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/shell/ProgramEnd.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FileCommandsUi.h"
#include "app/window/SettingsTransferCommands.h"
#include "app/window/WindowCommands.h"
#include "base/FileSystem.h"
#include "base/IniFile.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"

#include "FakeWindowServices.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the export, import and reset actions of a real editor window against a settings file in a
// test folder, with the dialogs, message boxes, clock and main form replaced by fakes. A test sets
// the answers through Choose, Answer and CancelCloseAll, runs an action by name, then reads
// Offered, Messages, MainActions and the request left in End. SetUp replaces process-wide hooks
// and globals, so TearDown has to close the windows first and then put them back.
class SettingsTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        // The [MainForm] section is what makes this file exportable; ExportThatCannotBeMadeSaysSo
        // rewrites it without that section to get a refusal.
        IniPath = Folder.Write("Vesk.ini", "[MainForm]\nShown=1\n[Options]\nA=1\n").u16string();
        SetSettingsFilePath(IniPath);
        IniWriteFailed = false;
        MainState = &State;
        State.Settings.Options.TrayIcon = true;
        // Copied before any hook is replaced, so that TearDown can restore the whole set at once.
        Saved = SettingsTransferUi();
        SavedMessageBox = FileCommandsUi().MessageBox;
        FileCommandsUi().MessageBox = [this](const String& text, unsigned flags) {
            Messages.push_back(text);
            // MB_YESNO is 4, so a plain MB_OK box (0) yields IDOK and only a question gets the
            // test's Answer.
            return (flags & MB_YESNO) ? Answer : IDOK;
        };
        Program.OnRunMainFormAction = [this](StringView name) {
            // The fake records the request and closes nothing. Clearing the pending flag below
            // plays a cancelled save question, so a command that raised the flag only after this
            // call would fail the cancelled case.
            MainActions.emplace_back(name);
            if (CancelCloseAll)
                End.SettingsReplacePending = false;
            return true;
        };
        // A fixed clock makes the proposed export name predictable: 1 March 2024, 9:05 becomes
        // 2024-03-01-0905.
        SettingsTransferUi().Now = [] { return EncodeDate(2024, 3, 1) + EncodeTime(9, 5, 0, 0); };
        // The windows get a pointer to the fixture's End, which is how a test sees what a command
        // requested; End must outlive them.
        Windows = std::make_unique<TEditorWindows>(&End);
        Windows->SetServices({nullptr, nullptr, nullptr, &Program});
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        ASSERT_NE(Window, nullptr);
        // Initialisation finishes while messages are pumped, so no action may run before this wait
        // ends.
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
    }
    void TearDown() override
    {
        End.SettingsReplacePending = false; // the windows write nothing while a replacement is pending
        // The loop walks a copy because closing windows shrinks ChildForms.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        // Waits for the list to drain before the window manager and the state the windows use are
        // taken away.
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        SettingsTransferUi() = Saved;
        FileCommandsUi().MessageBox = SavedMessageBox;
        IniWriteFailed = false;
        SetSettingsFilePath(u"");
        MainState = nullptr;
    }
    void Run(const char16_t* action) { Window->Action(action)->Execute(); }
    // The dialogs answer with this file (empty: cancelled) and remember what they were offered.
    void Choose(const String& file)
    {
        // The file is captured by value because the hook runs long after Choose has returned. The
        // fileName parameter carries the proposal in and the choice out.
        const auto answer = [this, file](TForm&, String& fileName) {
            Offered = fileName;
            fileName = file;
            return !file.empty();
        };
        SettingsTransferUi().OpenIniDialog = answer;
        SettingsTransferUi().SaveIniDialog = answer;
    }

    TestFolder Folder;
    String IniPath;
    TMainState State;
    TProgramEnd End; // as the program's entry hands it to the windows
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TSettingsTransferUi Saved;
    std::function<int(const String&, unsigned)> SavedMessageBox;
    TFakeProgram Program;
    std::vector<String> Messages, MainActions;
    String Offered;
    int Answer = IDYES;
    bool CancelCloseAll = false;
};

TEST_F(SettingsTransferTest, ExportHoldsTheSettingsAsTheyAreNow)
{
    // The target already exists with a section of its own, so a merge into the old file would show
    // up as a surviving [Stale].
    const String target = Folder.Write("old-export.ini", "[Stale]\nX=1\n").u16string();
    Choose(target);
    // These bounds are in no file yet; finding them in the export shows that the live window was
    // written out first.
    Window->SetBounds(123, 77, 640, 420);
    Run(u"ToolsExportSettingsAction");
    EXPECT_EQ(Offered, u"Vesk-2024-03-01-0905.ini") << "the proposed name";
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], u"設定は正常にエクスポートされました。\r\n\r\n" + target);
    const TMemIniFile exported(target);
    EXPECT_FALSE(exported.SectionExists(u"Stale")) << "the old contents are replaced whole";
    // This value stands only in the file SetUp wrote, so the existing settings are carried over
    // too.
    EXPECT_EQ(exported.ReadString(u"Options", u"A", u""), u"1");
    EXPECT_EQ(exported.ReadInteger(u"ChildForm", u"Left", -1), Window->Left()) << "the window where it is now";
    EXPECT_EQ(exported.ReadInteger(u"ChildForm", u"Width", -1), Window->Width());

    // Cancelled: nothing happens.
    Messages.clear();
    Choose(u"");
    Run(u"ToolsExportSettingsAction");
    EXPECT_TRUE(Messages.empty());
}

TEST_F(SettingsTransferTest, ExportThatCannotBeMadeSaysSo)
{
    const String target = (Folder.Path() / "never.ini").u16string();
    Choose(target);
    // The settings file cannot be written: what would be exported is not current.
    ASSERT_EQ(FileSetAttr(IniPath, faReadOnly), 0);
    Run(u"ToolsExportSettingsAction");
    // Lifted before the assertions, since a failing ASSERT leaves the test at once, and the second
    // half has to rewrite the file.
    FileSetAttr(IniPath, 0);
    ASSERT_FALSE(Messages.empty());
    // Only the last message is compared, which leaves room for an earlier one about the failed
    // write.
    EXPECT_EQ(Messages.back(), u"設定をエクスポートできませんでした。");
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "never.ini"));

    // A settings file without [MainForm] is no settings file to export.
    IniWriteFailed = false;
    Messages.clear();
    Folder.Write("Vesk.ini", "[Options]\nA=1\n");
    Run(u"ToolsExportSettingsAction");
    ASSERT_FALSE(Messages.empty());
    EXPECT_EQ(Messages.back(), u"設定をエクスポートできませんでした。");
}

TEST_F(SettingsTransferTest, ImportRefusesOtherFilesBeforeAnythingCloses)
{
    const struct {
        const char* Name;
        const char* Content;
        const char16_t* Start;
    } cases[] = {
        {"other.ini", "[Other]\nX=1\n", u"選択されたファイルは Vesk の設定ファイルではありません。"},
        {"newer.ini", "[MainForm]\nLeft=1\n[Common]\nIniVersion=9\n", u"選択された設定ファイルはこのバージョンの Vesk では読み込めません。"},
    };
    for (const auto& c : cases) {
        Messages.clear();
        const String file = Folder.Write(c.Name, c.Content).u16string();
        Choose(file);
        Run(u"ToolsImportSettingsAction");
        ASSERT_EQ(Messages.size(), 1u) << c.Name;
        // Compares just the beginning, so whatever follows the opening sentence is left open.
        EXPECT_EQ(Messages[0].substr(0, String(c.Start).size()), c.Start) << c.Name;
        EXPECT_TRUE(MainActions.empty()) << "no window was asked to close";
        EXPECT_FALSE(End.SettingsReplacePending);
    }
}

TEST_F(SettingsTransferTest, ImportAsksNamingTheCodeThenClosesAll)
{
    const String file = Folder.Write("import.ini", "[MainForm]\nLeft=5\n[Plugins]\nCount=1\n"
                                                   "[Plugins\\Plugin0]\nFileName=C:\\Other\\New.dll\n").u16string();
    Choose(file);
    Answer = IDNO;
    Run(u"ToolsImportSettingsAction");
    ASSERT_EQ(Messages.size(), 1u);
    const String asked = u"現在の設定は選択された設定に置き換えられます。続行しますか?\r\n\r\n[はい] を選択すると";
    EXPECT_EQ(Messages[0].substr(0, asked.size()), asked);
    EXPECT_NE(Messages[0].find(u"C:\\Other\\New.dll"), String::npos) << "the question names the plug-in";
    EXPECT_TRUE(MainActions.empty()) << "No leaves every window open";
    EXPECT_FALSE(End.SettingsReplacePending);

    // Yes, but a save question during the close-all is cancelled: everything stays.
    Answer = IDYES;
    CancelCloseAll = true;
    Run(u"ToolsImportSettingsAction");
    // Exactly one entry: the run answered with No added none, and this one asked once before it
    // was cancelled.
    EXPECT_EQ(MainActions, std::vector<String>{u"FileCloseAllAction"});
    EXPECT_FALSE(End.SettingsReplacePending);
    EXPECT_TRUE(End.SettingsImportFile.empty());

    CancelCloseAll = false;
    Run(u"ToolsImportSettingsAction");
    // Since the fake closes nothing, the request simply stays in End, with the flag raised and the
    // chosen file named.
    EXPECT_TRUE(End.SettingsReplacePending);
    EXPECT_EQ(End.SettingsImportFile, file);
}

TEST_F(SettingsTransferTest, ResetAsksThenClosesAll)
{
    // Import and reset both raise the pending flag and differ in the file name, so a name left
    // from an earlier import must be emptied or the reset would look like an import.
    End.SettingsImportFile = u"left over";
    Answer = IDNO;
    Run(u"ToolsResetSettingsAction");
    EXPECT_TRUE(MainActions.empty());
    Answer = IDYES;
    Run(u"ToolsResetSettingsAction");
    // One question for each run, as Messages is not cleared in between.
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[1], u"現在の設定は既定値にリセットされます。続行しますか?\r\n\r\n[はい] を選択すると Vesk が再起動します。");
    EXPECT_EQ(MainActions, std::vector<String>{u"FileCloseAllAction"});
    EXPECT_TRUE(End.SettingsReplacePending);
    EXPECT_TRUE(End.SettingsImportFile.empty());
}

} // namespace
