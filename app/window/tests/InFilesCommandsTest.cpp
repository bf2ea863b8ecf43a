// The find-in-files and replace-in-files dialogs and their commands under Wine, in a real editor window
// with real files: the dialog's layout and encoding list, the option rules, drops and "追加...", results
// into the empty document or a new tab as links, a double-clicked result opening its file at its line
// with the find highlight, replace after the question, the recorded statements, and the main form's
// twins without any window.
#include "app/document/EditorForm.h"

#include "app/common/CommandLineArgs.h"
#include "app/common/FormLists.h"
#include "app/document/GrepRules.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FindDialogs.h"
#include "app/window/FindForm.h"
#include "app/window/InFilesForms.h"
#include "app/window/MacroRecorder.h"
#include "app/window/MainInFilesDialogs.h"
#include "app/window/SearchDialogTexts.h"
#include "base/StringList.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "ui/controls/AutoComplete.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBoxFx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Thread.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#undef FindText
#undef ReplaceText

namespace {

class InFilesCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        MainState = &State;
        State.Settings.Options.TrayIcon = true;
        Windows = std::make_unique<TEditorWindows>();
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        AskSearchQuestion = [this](const String& question) {
            Questions.push_back(question);
            return Answer;
        };
        Folder.Write("a.txt", "one cat\r\ntwo\r\n");
        Folder.Write("sub/b.txt", "cat and dog\n");
    }
    void TearDown() override
    {
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        MainState = nullptr;
    }
    TInFilesForm& Open(bool replace)
    {
        Window->Action(replace ? u"SearchReplaceInFilesAction" : u"SearchFindInFilesAction")->Execute();
        TInFilesForm* dialog = replace ? static_cast<TInFilesForm*>(Window->FindDialogs().ReplaceInFilesForm())
                                       : static_cast<TInFilesForm*>(Window->FindDialogs().FindInFilesForm());
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    void Fill(TInFilesForm& dialog, const String& find, const String& mask)
    {
        dialog.FindComboBox->SetText(find);
        dialog.FindMaskComboBox->SetText(mask);
        dialog.FindDirComboBox->SetText(Folder.Name());
        dialog.FindRecursiveCheckBox->SetChecked(true);
    }
    // Serves the workers until no document of any window collects results.
    static bool WaitRuns()
    {
        return PumpUntil([] {
            CheckSynchronize();
            for (TEditorForm* doc : *EditorForms)
                if (doc->GrepRunning())
                    return false;
            return true;
        });
    }
    String Path(const char* relative) const { return (Folder.Path() / relative).u16string(); }

    TestFolder Folder;
    TMainState State;
    TSearchSettings& O = State.Settings.Search;
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    bool Answer = true;
    std::vector<String> Questions;
};

TEST_F(InFilesCommandsTest, DialogLayoutEncodingsAndOptionRules)
{
    for (bool replace : {false, true}) {
        TInFilesForm& dialog = Open(replace);
        EXPECT_EQ(dialog.Caption(), replace ? u"ファイルから置換" : u"ファイルから検索");
        EXPECT_GE(dialog.ClientHeight(), ::MulDiv(replace ? 353 : 305, dialog.PixelsPerInch(), 96) - 1);
        EXPECT_EQ(dialog.FindEncodingComboBox->Items().Count(), 21);
        EXPECT_EQ(dialog.FindEncodingComboBox->Items()[0], u"自動選択");
        EXPECT_GT(dialog.FindDirComboBox->Top(), dialog.FindMaskComboBox->Top());
        // Fuzzy unchecks the other two and enables its "..." button.
        dialog.FindRegExCheckBox->SetChecked(true);
        EXPECT_FALSE(dialog.FindWholeWordCheckBox->Enabled());
        dialog.FindFuzzyCheckBox->SetChecked(true);
        EXPECT_FALSE(dialog.FindRegExCheckBox->Checked());
        EXPECT_FALSE(dialog.FindMigemoCheckBox->Checked());
        EXPECT_TRUE(dialog.FindFuzzyAction->Enabled());
        EXPECT_TRUE(dialog.FindWholeWordCheckBox->Enabled());
        dialog.CloseAction->Execute();
        PumpUntil([] { return true; });
    }
    // An encoding the list does not offer shows no selection and reads as automatic detection.
    State.FindInFilesEncoding = feUTF8BOM;
    TInFilesForm& dialog = Open(false);
    EXPECT_EQ(dialog.FindEncodingComboBox->ItemIndex(), -1);
    EXPECT_EQ(dialog.DialogState().Encoding, feNone);
}

TEST_F(InFilesCommandsTest, DropsAndAddedFolders)
{
    TInFilesForm& dialog = Open(false);
    TStringList files;
    files.Add(Path("a.txt"));
    dialog.DropOnMaskBox(&files, {});
    EXPECT_EQ(dialog.FindMaskComboBox->GetText(), u"*.txt");
    dialog.DropOnDirBox(&files, {});
    EXPECT_EQ(dialog.FindDirComboBox->Text(), Folder.Name() + u"\\") << "a file gives its folder";
    TStringList folders;
    folders.Add(Path("sub"));
    dialog.DropOnDirBox(&folders, {});
    EXPECT_EQ(dialog.FindDirComboBox->Text(), Path("sub")) << "a folder stays as it is";
    dialog.DropOnMaskBox(nullptr, u"*.a\r\n*.b");
    EXPECT_EQ(dialog.FindMaskComboBox->GetText(), u"*.a\n*.b");
    dialog.SelectFolder = [this](const String&, String& folder) {
        folder = Path("sub");
        return true;
    };
    dialog.FindDirComboBox->SetText(u"");
    dialog.FindDirMenuItemClick(4);
    EXPECT_EQ(dialog.FindDirComboBox->Text(), u"|" + Path("sub") + u"\\");
    dialog.FindDirMenuItemClick(4);
    EXPECT_EQ(dialog.FindDirComboBox->Text(), u"|" + Path("sub") + u"\\|" + Path("sub") + u"\\");
}

TEST_F(InFilesCommandsTest, ResultsGoToTheEmptyDocumentThenToANewTabAndAreRecorded)
{
    Window->MacroRecorder().Start();
    TInFilesForm& dialog = Open(false);
    Fill(dialog, u"cat", u"*.txt");
    dialog.FindAction->Execute();
    ASSERT_TRUE(WaitRuns());
    EXPECT_EQ(Window->GetActiveEditor(), Doc) << "the empty untitled document takes the results";
    EXPECT_EQ(Doc->NotePad->GetTextLF(), Path("a.txt") + u"(1): one cat\n" + Path("sub\\b.txt") + u"(1): cat and dog\n");
    EXPECT_TRUE(Doc->NotePad->FileNameLinks());
    EXPECT_EQ(O.FindText, u"cat");
    EXPECT_EQ(O.FindList[0], u"cat");
    EXPECT_EQ(Window->FindDialogs().FindInFilesForm(), nullptr) << "closed when done (FindClose2)";
    // Again: the document holds text now, so a new tab takes them.
    O.FindClose2 = false;
    TInFilesForm& again = Open(false);
    Fill(again, u"dog", u"*.txt");
    again.FindAction->Execute();
    ASSERT_TRUE(WaitRuns());
    TEditorForm* second = Window->GetActiveEditor();
    ASSERT_NE(second, Doc);
    EXPECT_EQ(second->NotePad->GetTextLF(), Path("sub\\b.txt") + u"(1): cat and dog\n");
    const std::vector<String>& recorded = Window->MacroRecorder().RecordedLines();
    String folder;
    for (char16_t c : Folder.Name() + u"\\")
        folder += c == u'\\' ? String(u"\\\\") : String(1, c);
    EXPECT_NE(std::find(recorded.begin(), recorded.end(),
                        u"editor.NewFile();\r\neditor.FindInFiles(\"dog\", \"" + folder + u"*.txt\", veFindRecursive);"),
              recorded.end())
        << "one recorded entry with the new document first";
    Window->MacroRecorder().Abandon();

    // A double-clicked result opens its file at its line with the find highlight.
    second->OpenFoundFile(Path("sub\\b.txt"), 1, 5);
    TEditorForm* opened = Window->GetActiveEditor();
    ASSERT_NE(opened, second);
    EXPECT_EQ(opened->FileName(), Path("sub\\b.txt"));
    EXPECT_EQ(opened->NotePad->SearchText(), u"dog");
    EXPECT_EQ(opened->NotePad->Strings().GetCaretPoint().X, 4);

    // A result whose file was deleted since the search: the usual warning names it, nothing opens
    // (the click used to do nothing at all).
    std::vector<String> boxes;
    const auto savedBox = DocumentUi().MessageBox;
    DocumentUi().MessageBox = [&](const String& text, unsigned flags) {
        boxes.push_back(text);
        EXPECT_EQ(flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
        return IDOK;
    };
    ASSERT_TRUE(std::filesystem::remove(Folder.Path() / "a.txt"));
    const int documents = EditorForms->Count();
    Doc->OpenFoundFile(Path("a.txt"), 1, 1);
    DocumentUi().MessageBox = savedBox;
    EXPECT_EQ(boxes, std::vector<String>{u"指定されたパスが見つかりません。\r\n\r\n" + Path("a.txt")});
    EXPECT_EQ(EditorForms->Count(), documents);
}

// "Close when done" closes the dialog inside its own button's click, and the search then lets the
// queued messages run while it lists the files: the dialog must go only once the click is handled,
// not under the button's mouse message (which crashed the program).
TEST_F(InFilesCommandsTest, ClickingFindWithCloseWhenDoneFreesTheDialogAfterTheClick)
{
    for (int folder = 0; folder < 5; ++folder)
        for (int file = 0; file < 4; ++file)
            Folder.Write("d" + std::to_string(folder) + "/f" + std::to_string(file) + ".c", "int cat;\n");
    O.FindClose2 = true;
    TInFilesForm& dialog = Open(false);
    Fill(dialog, u"cat", u"*.c");
    ASSERT_TRUE(dialog.FindCloseCheckBox->Checked());
    // Every listed file reports progress (the clock jumps), and each report lets messages run.
    const std::function<uint32_t()> savedClock = DocumentUi().TickCount;
    uint32_t clock = 0;
    DocumentUi().TickCount = [&] { return clock += 600; };
    bool clicking = false, freed = false, freedDuringClick = false;
    const std::function<void(TForm&)> destroyed = dialog.OnDestroy;
    dialog.OnDestroy = [&, destroyed](TForm& sender) {
        freed = true;
        freedDuringClick = clicking;
        if (destroyed)
            destroyed(sender);
    };
    clicking = true;
    ::SendMessageW(dialog.FindButton->Handle(), BM_CLICK, 0, 0);
    clicking = false;
    EXPECT_FALSE(freedDuringClick) << "freed under its own button's click";
    ASSERT_TRUE(WaitRuns());
    Application().ProcessMessages();
    DocumentUi().TickCount = savedClock;
    EXPECT_TRUE(freed) << "closed when done";
    EXPECT_EQ(Window->FindDialogs().FindInFilesForm(), nullptr);
    const String results = Doc->NotePad->GetTextLF();
    EXPECT_EQ(std::count(results.begin(), results.end(), u'\n'), 20) << "every file's match is there";
}

TEST_F(InFilesCommandsTest, ReplaceAllAsksFirst)
{
    O.ReplaceBackup = false;
    TInFilesForm& dialog = Open(true);
    Fill(dialog, u"cat", u"a.txt");
    dialog.ReplaceComboBox->SetText(u"lion");
    Answer = false;
    dialog.ReplaceAllAction->Execute();
    ASSERT_EQ(Questions, std::vector<String>{SearchDialogTexts::ReplaceInFilesQuestion});
    EXPECT_EQ(ReadAll(Folder.Path() / "a.txt"), "one cat\r\ntwo\r\n") << "declined: nothing changes";
    EXPECT_EQ(O.ReplaceText, u"lion") << "the state was taken anyway";
    ASSERT_NE(Window->FindDialogs().ReplaceInFilesForm(), nullptr) << "the dialog stays open";
    Answer = true;
    dialog.ReplaceAllAction->Execute();
    ASSERT_TRUE(WaitRuns());
    EXPECT_EQ(ReadAll(Folder.Path() / "a.txt"), "one lion\r\ntwo\r\n");
    EXPECT_EQ(Doc->StatusMessage(), ReplaceInFilesSummary(1, 1));
}

TEST_F(InFilesCommandsTest, MainFormTwinsWithoutAWindow)
{
    TMainInFilesDialogs twins(*Windows);
    int terminated = 0;
    twins.Terminate = [&] { ++terminated; };
    for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
        window->CloseByProgram();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    State.Settings.Options.TrayIcon = false;

    // From the tray with no window: the results open a new window.
    twins.ShowDialog(false);
    ASSERT_NE(twins.FindInFilesForm(), nullptr);
    O.FindClose2 = false;
    Fill(*twins.FindInFilesForm(), u"cat", u"a.txt");
    twins.FindInFilesForm()->FindCloseCheckBox->SetChecked(false);
    twins.FindInFilesForm()->FindAction->Execute();
    ASSERT_TRUE(WaitRuns());
    ASSERT_EQ(ChildForms->Count(), 1);
    TEditorForm* results = ChildForms->Get(0)->GetActiveEditor();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->NotePad->GetTextLF(), Path("a.txt") + u"(1): one cat\n");
    EXPECT_EQ(terminated, 0);

    // Switching to the replace dialog never ends the program; closing with no window does.
    for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
        window->CloseByProgram();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    twins.FindInFilesForm()->ReplaceAction->Execute();
    ASSERT_NE(twins.ReplaceInFilesForm(), nullptr);
    EXPECT_EQ(terminated, 0) << "switching does not end the program";
    twins.ReplaceInFilesForm()->CloseAction->Execute();
    EXPECT_EQ(terminated, 1);
    PumpUntil([] { return true; });

    // A replace handed over by another process opens the dialog and changes nothing by itself.
    TFindInFilesOptions o;
    o.FindText = u"cat";
    o.ReplaceText = u"lion";
    o.FileMask = u"a.txt";
    o.Folder = Folder.Name();
    o.Replace = true;
    twins.RunFromCommandLine(o, true);
    ASSERT_NE(twins.ReplaceInFilesForm(), nullptr);
    EXPECT_EQ(twins.ReplaceInFilesForm()->ReplaceComboBox->GetText(), u"lion");
    EXPECT_EQ(ReadAll(Folder.Path() / "a.txt"), "one cat\r\ntwo\r\n");
    // The program's own first command line runs at once.
    twins.RunFromCommandLine(o, false);
    ASSERT_TRUE(WaitRuns());
    EXPECT_EQ(ReadAll(Folder.Path() / "a.txt"), "one lion\r\ntwo\r\n");
}

} // namespace
