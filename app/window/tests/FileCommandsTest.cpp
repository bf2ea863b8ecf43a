// The File, reload, recent-file and conversion commands of a real editor window on real documents
// under Wine: what each command does to the document and its file, the questions it asks, what it
// records while a macro is recorded, and that a read-only document refuses every changing command.
#include "app/document/DocumentRules.h"
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/BitmapLibrary.h"
#include "app/shell/HandOff.h"
#include "app/shell/ShellGlobals.h"
#include "app/common/FormLists.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/window/ActionTable.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FileCommandRules.h"
#include "app/window/FileCommands.h"
#include "app/window/FileCommandsUi.h"
#include "app/window/MacroRecorder.h"
#include "app/window/WindowCommands.h"
#include "base/FileAccess.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include "FakeWindowServices.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Turns the UTF-16 strings into UTF-8, which compares with the narrow literals of this source and
// reads well in failure messages.
std::string Bytes(const String& s) { return StringToUtf8(s); }

// Builds a real main form and editor window for each test and replaces the dialogs with functions
// that record the request and answer from the members below. A test sets the answers, runs a
// command by its action name and then looks at the document, the disk, the recorded macro lines
// and the questions asked.
class FileCommandsTest : public ::testing::Test {
protected:
    // The replacements are installed before the form is created, because its start already opens a
    // window and a document, and a real message box there would block the run.
    void SetUp() override
    {
        IniWriteFailed = false;
        // Points the settings into the test's own folder, so that a test neither reads nor writes
        // settings elsewhere.
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        // Loaded as a data file: the library serves for its resources and none of its code is run.
        BitmapLibrary = ::LoadLibraryExW(WStr((ProgramDirectory() / "veskres.dll").u16string()), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE);
        // Copied before anything is replaced. The functions installed below capture this, so
        // TearDown must put the saved ones back before the fixture is gone.
        SavedUi = FileCommandsUi();
        SavedDocumentUi = DocumentUi();
        // Answer is read when the question comes, not when the function is installed, so a test
        // can change it between two commands.
        FileCommandsUi().MessageBox = [this](const String& text, unsigned flags) {
            Questions.push_back(text);
            QuestionFlags.push_back(flags);
            return Answer;
        };
        // The request is stored before the answers are filled in, so Requests shows what the
        // command proposed: titles, flags and the preselected filter. An empty Chosen stands for
        // Cancel.
        FileCommandsUi().OpenDialog = [this](::TForm&, TOpenDialogRequest& request) {
            Requests.push_back(request);
            if (Chosen.empty())
                return false;
            request.Files = Chosen;
            request.EncodingIndex = ChosenEncoding;
            request.ReadOnly = ChosenReadOnly;
            // Filter entries count from 1, which leaves 0 free to mean that the user kept the
            // preselected entry.
            request.FilterEntry = ChosenFilterEntry ? ChosenFilterEntry : request.FilterEntry;
            return true;
        };
        // The bool is ignored, so encoding and decoding get their file from the same Base64File.
        // An empty name is a cancelled dialog, which is counted all the same.
        FileCommandsUi().Base64FileDialog = [this](::TForm&, bool, String& name) {
            ++Base64Dialogs;
            name = Base64File;
            return !Base64File.empty();
        };
        // Nothing is started. The three parts are joined with '|' into one string a test can
        // search.
        FileCommandsUi().RunProgram = [this](const String& program, const String& parameters, const String& folder) {
            Started.push_back(program + u"|" + parameters + u"|" + folder);
        };
        // Questions of the document layer have their own list and their own answer, so a test can
        // tell which layer asked, and that the user was not asked twice.
        DocumentUi().MessageBox = [this](const String& text, unsigned) {
            DocumentQuestions.push_back(text);
            return DocumentAnswer;
        };
        // Waits requested through this function return at once and do not slow the tests.
        DocumentUi().Sleep = [](uint32_t) {};
        // Errors share the list with the questions, so an empty DocumentQuestions also means that
        // no error was shown through this function.
        DocumentUi().ShowError = [this](const String& text) { DocumentQuestions.push_back(text); };

        // Must exist before the form, which receives it as a raw pointer and does not own it.
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        // The start made a window with an empty document: that is the window the tests use.
        ASSERT_EQ(ChildForms->Count(), 1);
        Window = ChildForms->Get(0);
        ASSERT_NE(Window->GetActiveEditor(), nullptr);
        MainState->Settings.Options.MaxRecentFile = 16;
    }
    // The order matters: FreeFormsAfter runs while Windows and the replaced functions are still in
    // place, Windows goes next because forms hold a pointer to it, and the saved functions come
    // back after that.
    void TearDown() override
    {
        FreeFormsAfter();
        Windows.reset();
        FileCommandsUi() = SavedUi;
        DocumentUi() = SavedDocumentUi;
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }

    // Writes the file with exactly these bytes, replacing neither line breaks nor encoding, and
    // returns its full path.
    String File(const char* name, const std::string& bytes) { return Folder.Write(name, bytes).u16string(); }
    TEditorForm* Active() { return Window->GetActiveEditor(); }
    // Opens through the main form into Window with feNone, which leaves the encoding to detection.
    // The result can be the document that was already active, since an empty untitled one is
    // reused.
    TEditorForm* Open(const String& path)
    {
        return ShellMain->OpenFile(Window, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
    }
    // Runs a command's handler as the menu or key would, whatever state the action was left in.
    void Run(const char16_t* name)
    {
        TAction* action = Window->Action(name);
        // A fatal failure here leaves just this function. The calling test goes on, so an unknown
        // name shows up as a failure followed by checks of a command that never ran.
        ASSERT_NE(action, nullptr) << Bytes(name);
        // Forces the command through, so a refusal seen by a test comes from the handler itself.
        // The action stays enabled unless something updates it, so refresh the menu before
        // checking Enabled.
        action->SetEnabled(true);
        action->Execute();
    }
    // A reference to the live list: copy its size before running a command if the two are to be
    // compared.
    const std::vector<String>& Recorded() { return Window->MacroRecorder().RecordedLines(); }
    // Builds the expected line from the action table, the identifier followed by the hint. The
    // name must be in the table, as the row is used unchecked.
    static String Generic(const char16_t* name)
    {
        const TActionDef* row = FindActionDefByName(name);
        return FormatRecordedCommand(row->CommandId, row->Hint);
    }
    // Uses the document's own line endings, which the checks on CR, LF and CR LF depend on.
    static String Text(TEditorForm* document) { return document->NotePad->GetTextWithLineEnding(); }
    bool Enabled(const char16_t* name) { return Window->Action(name)->Enabled(); }

    // Declared first and so destroyed last, after the objects that work on its files.
    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
    TChildForm* Window = nullptr;
    TFileCommandsUi SavedUi;
    TDocumentUi SavedDocumentUi;
    int Answer = IDYES;
    int DocumentAnswer = IDNO;
    std::vector<String> Questions, DocumentQuestions, Started;
    std::vector<unsigned> QuestionFlags;
    std::vector<TOpenDialogRequest> Requests;
    std::vector<String> Chosen;
    int ChosenEncoding = 0;
    bool ChosenReadOnly = false;
    int ChosenFilterEntry = 0;
    int Base64Dialogs = 0;
    String Base64File;
};

// Shift_JIS bytes of "日本" and a line break.
const std::string ShiftJisText = "\x93\xfa\x96\x7b\r\n";

// Walks one document through the outcomes of a re-read in sequence. Each step relies on the state
// the one before left behind, and the question count runs on, so steps cannot be reordered or
// removed alone.
TEST_F(FileCommandsTest, ReopeningInAnEncodingAsksOnlyForEditsAndKeepsTheDocumentWhenTheReadFails)
{
    const String path = File("sjis.txt", ShiftJisText);
    TEditorForm* document = Open(path);
    ASSERT_EQ(document, Active());
    // Started after the file is open, so that the list holds the re-open commands alone.
    Window->MacroRecorder().Start();

    // Not modified: no question; the text in the chosen encoding; the command recorded.
    Run(u"FileReloadShiftJISAction");
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(Bytes(Text(document)), "日本\r\n");
    EXPECT_EQ(document->Encoding(), feShiftJIS);
    ASSERT_EQ(Recorded().size(), 1u);
    // 2083 is 2068 plus 15, the row of Shift JIS in the encoding list. The action's hint follows
    // as a comment.
    EXPECT_EQ(Bytes(Recorded()[0]), "editor.ExecuteCommandByID(2083); // 日本語 (シフト JIS) で読み直し");

    // Modified and the user declines: one question, nothing changes, nothing recorded.
    document->NotePad->SetSelStart(0);
    document->NotePad->SetSelText(u"edit ");
    ASSERT_TRUE(document->NotePad->Modified());
    Answer = IDNO;
    Run(u"FileReloadUTF8Action");
    EXPECT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions.back(), u"変更を破棄して続行しますか?\r\n\r\n" + path) << "the question names the file";
    EXPECT_EQ(QuestionFlags.back() & MB_DEFMASK, static_cast<unsigned>(MB_DEFBUTTON2)) << "Enter keeps the edits";
    EXPECT_EQ(Bytes(Text(document)), "edit 日本\r\n");
    EXPECT_EQ(Recorded().size(), 1u);

    // The user discards, but the file cannot be read: the document keeps its edits and its state.
    Answer = IDYES;
    // Share mode 0 denies other opens while the handle lives. The file still exists, so this
    // reaches the failing read and not the missing-path report tested at the end.
    const HANDLE lock = ::CreateFileW(WStr(path), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    Run(u"FileReloadAutoSelectAction");
    ::CloseHandle(lock);
    // The question comes before the read is tried, so it is counted although the command fails
    // afterwards.
    EXPECT_EQ(Questions.size(), 2u);
    EXPECT_FALSE(DocumentQuestions.empty()) << "the failure is reported";
    EXPECT_EQ(Bytes(Text(document)), "edit 日本\r\n");
    EXPECT_TRUE(document->NotePad->Modified());
    // Detection was asked for, but a failed read must not leave the new choice behind: the
    // document would be saved in an encoding its text did not come from.
    EXPECT_EQ(document->Encoding(), feShiftJIS);
    EXPECT_EQ(Recorded().size(), 1u) << "a failed re-read records nothing";

    // The reload button: the current encoding, after the same question, recording nothing.
    Window->FileCommands().ReloadDocument();
    // Answer is still IDYES from the step above, so this time the edits are discarded.
    EXPECT_EQ(Questions.size(), 3u);
    EXPECT_EQ(Bytes(Text(document)), "日本\r\n");
    EXPECT_FALSE(document->NotePad->Modified());
    EXPECT_EQ(Recorded().size(), 1u);

    // The file is gone: reported with its path, nothing else happens.
    ASSERT_TRUE(std::filesystem::remove(Folder.Path() / "sjis.txt"));
    Run(u"FileReloadEUCAction");
    // The document is unmodified after the reload, so no discard question precedes the report and
    // the count rises by one.
    ASSERT_EQ(Questions.size(), 4u);
    EXPECT_EQ(Bytes(Questions.back()), "指定されたパスが見つかりません。\r\n\r\n" + Bytes(path));
    EXPECT_EQ(Bytes(Text(document)), "日本\r\n");
}

TEST_F(FileCommandsTest, AnUntitledDocumentCannotBeReopened)
{
    TEditorForm* document = Active();
    document->NotePad->SetSelText(u"text");
    // The states are checked before Run is used, since Run enables its action by force.
    Window->FileCommands().FileReloadActionExecute();
    for (const TReloadEncoding& row : ReloadEncodings())
        EXPECT_FALSE(Enabled(row.ActionName)) << Bytes(row.ActionName);
    Window->MacroRecorder().Start();
    // Reaches the handler although the refresh disabled the action, which shows that the handler
    // checks for a file name on its own, as a key or macro might call it.
    Run(u"FileReloadUTF8Action");
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(Bytes(Text(document)), "text");
    EXPECT_TRUE(Recorded().empty());

    // With a named document active the same refresh enables the commands again, so the state is
    // computed each time and not just switched off.
    Open(File("named.txt", "x"));
    Window->FileCommands().FileReloadActionExecute();
    EXPECT_TRUE(Enabled(u"FileReloadWesternEuropeanAction"));
}

TEST_F(FileCommandsTest, LineEndingsChangeTheSavedBytesAndMarkOnlyADocumentWithText)
{
    TEditorForm* empty = Active();
    Window->MacroRecorder().Start();
    // The new line ending is kept and recorded even without text. Just the modified flag stays
    // off, as there are no bytes that would change.
    Run(u"FileLineEndingCRAction");
    EXPECT_EQ(empty->LineEnding(), leCR);
    EXPECT_FALSE(empty->NotePad->Modified()) << "an empty document is not modified by its line ending";

    const String path = File("lines.txt", "a\r\nb\r\n");
    TEditorForm* document = Open(path);
    ASSERT_EQ(document->LineEnding(), leCRLF);
    Run(u"FileLineEndingLFAction");
    EXPECT_EQ(document->LineEnding(), leLF);
    EXPECT_TRUE(document->NotePad->Modified());
    // The check marks are set by the refresh of the submenu, so it has to run before they are
    // read.
    Window->FileCommands().FileLineEndingsActionExecute();
    EXPECT_TRUE(Window->Action(u"FileLineEndingLFAction")->Checked());
    EXPECT_FALSE(Window->Action(u"FileLineEndingCRLFAction")->Checked());
    // The same line ending again changes nothing but is recorded again.
    document->NotePad->SetModified(false);
    Run(u"FileLineEndingLFAction");
    EXPECT_FALSE(document->NotePad->Modified());
    // The line ending changed twice but three lines are expected: recording follows the command,
    // not its effect.
    const std::vector<String> expected = {Generic(u"FileLineEndingCRAction"), Generic(u"FileLineEndingLFAction"),
                                          Generic(u"FileLineEndingLFAction")};
    EXPECT_EQ(Recorded(), expected);

    // The flag was cleared for the repeated command above, so it is set again to make the document
    // count as changed when it is saved.
    document->NotePad->SetModified(true);
    Run(u"FileSaveAction");
    EXPECT_EQ(ReadAll(Folder.Path() / "lines.txt"), "a\nb\n");
    EXPECT_EQ(Recorded().back(), Generic(u"FileSaveAction")) << "a successful save records";
}

TEST_F(FileCommandsTest, ConversionsRewriteTheSelectionAndRecordTheirStatements)
{
    TEditorForm* document = Active();
    TNotePad& editor = *document->NotePad;
    const struct {
        const char16_t* Action;
        const char16_t* Before;
        const char16_t* After;
    } cases[] = {
        {u"EditUpperCaseAction", u"abc déf", u"ABC DÉF"},
        {u"EditLowerCaseAction", u"ABC DÉF", u"abc déf"},
        {u"EditCapitalizeAction", u"hello big world", u"Hello Big World"},
        {u"EditFullWidthAction", u"AB1", u"ＡＢ１"},
        {u"EditHalfWidthAction", u"ＡＢ１", u"AB1"},
        {u"EditJoinLinesAction", u"one\r\ntwo", u"one two"}, // words are joined by a blank
    };
    Window->MacroRecorder().Start();
    for (const auto& c : cases) {
        // Fresh text and a full selection for each case, so a failing conversion does not spoil
        // the next one.
        editor.SetText(c.Before);
        editor.SelectAll();
        Run(c.Action);
        EXPECT_EQ(Bytes(editor.GetText()), Bytes(c.After)) << Bytes(c.Action);
        // Takes the expected statement from the command table. Its exact bytes are fixed in
        // FileCommandRulesTest, so here it is enough that the right row was recorded.
        const auto commands = ConvertCommands();
        const auto row = std::find_if(commands.begin(), commands.end(),
                                       [&](const TConvertCommand& command) { return StringView(command.ActionName) == c.Action; });
        // Fatal, because calling back() on an empty list is undefined.
        ASSERT_FALSE(Recorded().empty());
        EXPECT_EQ(Recorded().back(), String(row->Statement)) << Bytes(c.Action);
    }
    const size_t lines = Recorded().size();
    editor.SelectAll();
    Run(u"EditReconvertAction");
    EXPECT_EQ(Recorded().size(), lines) << "reconversion records nothing";
}

TEST_F(FileCommandsTest, TheConvertSubmenuEnablesByTheSelectionAndTheWrapOption)
{
    TEditorForm* document = Active();
    TNotePad& editor = *document->NotePad;
    editor.SetText(u"some text");
    editor.SelectAll();
    // The option and the document's own wrap mode are set to disagree, 0 against 1. Inserting and
    // splitting lines stay disabled, so they follow the option for new documents and not the
    // wrapping of the open one.
    MainState->Settings.Options.WrapMode = 0;
    document->NotePad->SetWrapMode(static_cast<TWrapMode>(1));
    Window->FileCommands().EditConvertActionExecute();
    EXPECT_FALSE(Enabled(u"EditInsertNewLinesAction")) << "new documents do not wrap";
    EXPECT_FALSE(Enabled(u"EditSplitLinesAction"));
    EXPECT_TRUE(Enabled(u"EditJoinLinesAction"));
    EXPECT_TRUE(Enabled(u"EditUpperCaseAction"));
    EXPECT_TRUE(Enabled(u"EditBase64DecodeAction"));
    // The document is untouched: changing the option and refreshing is enough to enable the
    // command.
    MainState->Settings.Options.WrapMode = 2;
    Window->FileCommands().EditConvertActionExecute();
    EXPECT_TRUE(Enabled(u"EditInsertNewLinesAction"));

    editor.SetReadOnly(true);
    Window->FileCommands().EditConvertActionExecute();
    for (const TConvertCommand& command : ConvertCommands())
        EXPECT_FALSE(Enabled(command.ActionName)) << Bytes(command.ActionName);
    // Encoding replaces the selection, so it is refused like the conversions. Decoding writes to a
    // separate file and stays available.
    EXPECT_FALSE(Enabled(u"EditBase64EncodeAction"));
    EXPECT_TRUE(Enabled(u"EditBase64DecodeAction")) << "decoding only reads";

    editor.SetReadOnly(false);
    // Without a selection the conversions have nothing to work on. Toggling a character code is
    // the exception checked below, for which text in the document is enough.
    editor.SetSelLength(0);
    Window->FileCommands().EditConvertActionExecute();
    EXPECT_FALSE(Enabled(u"EditUpperCaseAction"));
    EXPECT_FALSE(Enabled(u"EditBase64DecodeAction"));
    EXPECT_TRUE(Enabled(u"EditToggleCharacterCodeAction")) << "the document holds text";
}

TEST_F(FileCommandsTest, AReadOnlyDocumentRefusesEveryChangingCommand)
{
    const String path = File("ro.txt", "keep me\r\n");
    TEditorForm* document = Open(path);
    TNotePad& editor = *document->NotePad;
    // Set so that saving has a reason to write, and the refusal can be put down to the read-only
    // state.
    editor.SetModified(true);
    editor.SetReadOnly(true);
    editor.SelectAll();
    // Both dialogs are primed with existing files. A command that got as far as its dialog would
    // succeed and be noticed, so the empty lists at the end prove that the refusal comes before
    // any question to the user.
    Base64File = File("data.bin", "12345");
    Chosen = {File("other.txt", "other")};
    Window->MacroRecorder().Start();
    std::vector<const char16_t*> refused = {u"FileSaveAction", u"FileInsertAction", u"EditBase64EncodeAction"};
    for (const TConvertCommand& command : ConvertCommands())
        refused.push_back(command.ActionName);
    for (const char16_t* name : refused) {
        // Selected anew each round, so no command is spared because an earlier one dropped the
        // selection.
        editor.SelectAll();
        Run(name);
        EXPECT_EQ(Bytes(editor.GetTextWithLineEnding()), "keep me\r\n") << Bytes(name);
    }
    EXPECT_TRUE(Recorded().empty());
    EXPECT_TRUE(Requests.empty()) << "no open dialog";
    EXPECT_EQ(Base64Dialogs, 0);
    EXPECT_EQ(ReadAll(Folder.Path() / "ro.txt"), "keep me\r\n");
}

TEST_F(FileCommandsTest, Base64DecodeWritesExactlyTheDecodedBytesOrReportsAndWritesNothing)
{
    // The text is decoded before the file dialog opens, so bad input costs the user no dialog and
    // cannot leave a damaged file. The cases check this through the dialog count.
    TEditorForm* document = Active();
    TNotePad& editor = *document->NotePad;
    const std::filesystem::path out = Folder.Path() / "out.bin";
    Base64File = out.u16string();
    Window->MacroRecorder().Start();
    const struct {
        const char* Name;
        const char16_t* Text;
        const char* Message; // empty: decoded and saved
        const char* Bytes;
    } cases[] = {
        {"surrounded by blanks and line breaks", u"  Zm9v\r\nYmFy\r\n  ", "", "foobar"},
        {"a percent sign", u"Zm9v%YmFy", "文字列に無効な文字が含まれています。", nullptr},
        {"only blanks and line breaks", u" \r\n \r\n", "認識できない Base64 エンコーディング スキームです。", nullptr},
        {"data after the padding", u"Zg==Zm9v", "認識できない Base64 エンコーディング スキームです。", nullptr},
    };
    // The number of dialogs expected so far. It goes up in the successful case alone, while
    // Base64Dialogs counts what really happened.
    int dialogs = 0;
    for (const auto& c : cases) {
        // Removes what an earlier case wrote, so the checks below speak about this case.
        std::filesystem::remove(out);
        Questions.clear();
        editor.SetText(c.Text);
        editor.SelectAll();
        Run(u"EditBase64DecodeAction");
        // An empty message marks the case that succeeds. The others have a null Bytes, which must
        // not be compared and is not read in their branch.
        if (*c.Message == 0) {
            EXPECT_TRUE(Questions.empty()) << c.Name;
            EXPECT_EQ(Base64Dialogs, ++dialogs) << c.Name;
            EXPECT_EQ(ReadAll(out), c.Bytes) << c.Name;
        } else {
            ASSERT_EQ(Questions.size(), 1u) << c.Name;
            EXPECT_EQ(Bytes(Questions[0]), c.Message) << c.Name;
            EXPECT_EQ(Base64Dialogs, dialogs) << c.Name << ": no dialog";
            EXPECT_FALSE(std::filesystem::exists(out)) << c.Name << ": no file";
        }
        EXPECT_EQ(Bytes(editor.GetTextWithLineEnding()), Bytes(c.Text)) << "the document is not changed";
        // Decoding is recorded even when it fails, unlike encoding, where a cancelled dialog
        // records nothing.
        EXPECT_EQ(Recorded().back(), Generic(u"EditBase64DecodeAction")) << c.Name;
    }
    EXPECT_EQ(Recorded().size(), std::size(cases)) << "recorded in every case";
}

TEST_F(FileCommandsTest, Base64EncodeReplacesTheSelectionWithSeventySixColumnLines)
{
    TEditorForm* document = Active();
    TNotePad& editor = *document->NotePad;
    editor.SetText(u"[sel]");
    // Selects "sel" and leaves the brackets outside, so the result shows that nothing beyond the
    // selection is replaced.
    editor.SetSelStart(1);
    editor.SetSelLength(3);
    Window->MacroRecorder().Start();
    Base64File.clear(); // cancelled: nothing happens, nothing recorded
    Run(u"EditBase64EncodeAction");
    EXPECT_EQ(Bytes(editor.GetText()), "[sel]");
    EXPECT_TRUE(Recorded().empty());

    Base64File = File("58.bin", std::string(58, '\0'));
    Run(u"EditBase64EncodeAction");
    // 57 of the 58 zero bytes fill the first line and the last one becomes "AA==". No line break
    // follows it, so the bracket stands right behind the padding.
    EXPECT_EQ(Bytes(editor.GetTextWithLineEnding()), "[" + std::string(76, 'A') + "\r\nAA==]");
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0], Generic(u"EditBase64EncodeAction"));

    Base64File = File("empty.bin", "");
    editor.SelectAll();
    Run(u"EditBase64EncodeAction");
    EXPECT_EQ(Bytes(editor.GetText()), "") << "an empty file replaces the selection with nothing";
}

TEST_F(FileCommandsTest, OpenLoadsTheFirstFileIntoAnEmptyUntitledDocumentAndKeepsTheFilterChoice)
{
    TEditorForm* untitled = Active();
    Chosen = {File("1.txt", "one"), File("2.txt", "two"), File("3.txt", "three")};
    MainState->Settings.FilterIndex = 2;
    Run(u"FileOpenAction");
    ASSERT_EQ(Requests.size(), 1u);
    // Refers into Requests, which grows with each further dialog and may move its elements. Use it
    // before the next command runs, as is done here.
    const TOpenDialogRequest& request = Requests[0];
    EXPECT_EQ(Bytes(request.Title), "開く");
    EXPECT_EQ(Bytes(request.OkLabel), "開く(&O)");
    EXPECT_TRUE(request.MultiSelect);
    EXPECT_TRUE(request.ReadOnlyVisible);
    // The first file takes over the untitled document and the other two get tabs of their own:
    // three documents in one window.
    EXPECT_EQ(EditorForms->Count(), 3);
    EXPECT_EQ(Bytes(Text(untitled)), "one") << "the first file goes into the untitled document";
    EXPECT_EQ(ChildForms->Count(), 1);

    // The filter: entries of the modes, the user's entry, all files; the stored choice follows the entry.
    const int count = static_cast<int>(std::count(request.Filter.begin(), request.Filter.end(), u'|') + 1) / 2;
    EXPECT_EQ(request.FilterEntry, count) << "FilterIndex 2: all files";
    // The stored value names a kind of entry and not a position: 2 for the last entry, all files,
    // 1 for the user's entry before it, 0 for a mode's entry such as the first.
    const struct { int Entry; int Stored; } choices[] = {{count - 1, 1}, {count, 2}, {1, 0}};
    for (const auto& choice : choices) {
        ChosenFilterEntry = choice.Entry;
        Chosen = {File("again.txt", "again")};
        Run(u"FileOpenAction");
        EXPECT_EQ(MainState->Settings.FilterIndex, choice.Stored) << choice.Entry;
    }
    // Cancel changes nothing, FilterIndex included.
    Chosen.clear();
    const int documents = EditorForms->Count();
    Run(u"FileOpenAction");
    EXPECT_EQ(MainState->Settings.FilterIndex, 0);
    EXPECT_EQ(EditorForms->Count(), documents);

    // FilterIndex 1 without a user filter preselects the document's mode.
    MainState->Settings.FilterIndex = 1;
    MainState->Settings.Options.FileFilter.clear();
    Run(u"FileOpenAction");
    // The two bounds leave out the last two entries of the full list, the user's and all files, so
    // what remains is an entry of a mode.
    EXPECT_LT(Requests.back().FilterEntry, count - 1);
    EXPECT_GT(Requests.back().FilterEntry, 0);
}

TEST_F(FileCommandsTest, OpenWithTheReadOnlyBoxAndTheChosenEncoding)
{
    Chosen = {File("ro.txt", ShiftJisText)};
    ChosenReadOnly = true;
    ChosenEncoding = 15; // 日本語 (シフト JIS)
    Run(u"FileOpenAction");
    TEditorForm* document = Active();
    // The check box and the encoding index from the dialog must both reach the document. Row 15 of
    // the encoding list is Shift JIS, so the bytes come out as readable text.
    EXPECT_TRUE(document->NotePad->ReadOnly());
    EXPECT_EQ(document->Encoding(), feShiftJIS);
    EXPECT_EQ(Bytes(Text(document)), "日本\r\n");
}

TEST_F(FileCommandsTest, OpeningFromAFindInFilesResultLeavesItAlone)
{
    TEditorForm* results = Active();
    // The document is empty and untitled, which would normally make it the target of the first
    // file. The links mark it as a result list, so the file gets a document of its own.
    results->NotePad->SetFileNameLinks(true);
    Chosen = {File("a.txt", "a")};
    Run(u"FileOpenAction");
    EXPECT_EQ(EditorForms->Count(), 2);
    EXPECT_TRUE(results->FileName().empty());
}

TEST_F(FileCommandsTest, CloseAndOpenReplacesTheActiveDocumentAfterItsQuestion)
{
    // Modified but empty and untitled: replaced without a question.
    TEditorForm* document = Active();
    // The flag alone is set, without text or a name, so there is nothing the user could lose.
    document->NotePad->SetModified(true);
    Chosen = {File("first.txt", "first")};
    Run(u"FileCloseOpenAction");
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(Bytes(Text(document)), "first");
    EXPECT_EQ(EditorForms->Count(), 1);

    // Modified with text: asked by name; Cancel stops everything.
    document->NotePad->SetSelText(u"changed ");
    Chosen = {File("second.txt", "second"), File("third.txt", "third")};
    Answer = IDCANCEL;
    // Stops before a file is opened: the document count stays at one although two files were
    // chosen.
    Run(u"FileCloseOpenAction");
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Bytes(Questions[0]), "first.txt への変更を保存しますか?");
    EXPECT_EQ(EditorForms->Count(), 1);
    // No: replaced without saving; the second file opens in a tab of its own.
    Answer = IDNO;
    Run(u"FileCloseOpenAction");
    EXPECT_EQ(Bytes(Text(document)), "second");
    EXPECT_EQ(ReadAll(Folder.Path() / "first.txt"), "first");
    EXPECT_EQ(EditorForms->Count(), 2);
    // The command has settled the question already, so loading into the modified document must not
    // make the document layer ask again.
    EXPECT_EQ(DocumentQuestions, std::vector<String>{}) << "asked once, by the command";

    // A file open in another tab is brought up, the active document is not replaced.
    Window->ActivateEditor(document);
    // third.txt got its own tab as the second file of the step before, so it is open while another
    // document is active.
    Chosen = {(Folder.Path() / "third.txt").u16string()};
    Run(u"FileCloseOpenAction");
    EXPECT_EQ(Bytes(Text(document)), "second");
    EXPECT_EQ(EditorForms->Count(), 2);
    EXPECT_NE(Active(), document);
}

TEST_F(FileCommandsTest, InsertReadsOneFileAtTheCaret)
{
    TEditorForm* document = Active();
    document->NotePad->SetText(u"[]");
    // Puts the caret between the brackets, so the result shows the place of insertion as well as
    // the text.
    document->NotePad->SetSelStart(1);
    Chosen = {File("part.txt", "inside")};
    Run(u"FileInsertAction");
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Bytes(Requests[0].Title), "挿入");
    EXPECT_EQ(Bytes(Requests[0].OkLabel), "挿入(&I)");
    EXPECT_FALSE(Requests[0].MultiSelect);
    EXPECT_FALSE(Requests[0].ReadOnlyVisible);
    EXPECT_EQ(Bytes(Text(document)), "[inside]");
}

TEST_F(FileCommandsTest, TheFileMenuRefreshAndTheRecentEntries)
{
    TProgramSettings& settings = MainState->Settings;
    settings.Options.MaxRecentFile = 10;
    settings.RecentFileList.Clear();
    for (int i = 0; i < 12; ++i)
        settings.RecentFileList.Add(File(std::string("r").append(std::to_string(i)).append(".txt").c_str(), "r"));
    settings.PinnedFileList.Clear();
    // Rebuilds the entries from the lists in the settings, so changes to those lists show up after
    // the next run of this handler.
    Window->FileCommands().FileActionExecute();
    ASSERT_NE(Window->FileCommands().FileMenuPlaces().FileMoreMenuItem, nullptr);
    TMenuItem& file = *Window->FileCommands().FileMenuPlaces().FileMenu;
    // The slot of the first file entry, two places after Print Preview. Both halves of the test
    // measure from it.
    const int p = Window->FileCommands().FileMenuPlaces().FilePrintPreviewMenuItem->MenuIndex() + 2;
    // No files are pinned at this point, so just the eight recent entries stand between p and the
    // submenu.
    EXPECT_EQ(Window->FileCommands().FileMenuPlaces().FileMoreMenuItem->MenuIndex(), p + 8) << "eight entries before the submenu";
    EXPECT_TRUE(Window->FileCommands().FileMenuPlaces().FileMoreMenuItem->Visible());
    ASSERT_EQ(Window->FileCommands().FileMenuPlaces().FileMoreMenuItem->Count(), 2);
    // HelpContext carries the command identifier of an entry. The second item of the submenu is
    // the tenth file, index 9, and so has 2275 + 9 = 2284.
    EXPECT_EQ(Window->FileCommands().FileMenuPlaces().FileMoreMenuItem->Items(1)->HelpContext, 2275 + 9);
    EXPECT_EQ(Bytes(file.Items(p)->Caption().substr(0, 3)), "&1 ");
    // The numbers start again at 1 in the submenu, while the identifiers above run on.
    EXPECT_EQ(Bytes(Window->FileCommands().FileMenuPlaces().FileMoreMenuItem->Items(0)->Caption().substr(0, 3)), "&1 ");
    EXPECT_FALSE(Enabled(u"FileCloseOthersAction")) << "one tab";
    EXPECT_TRUE(Enabled(u"FilePrintAction")) << "printing works on every document";
    // The submenus: 21 re-open commands, three line endings, the conversions under Convert.
    for (int i = 0; i < file.Count(); ++i)
        if (const TAction* action = file.Items(i)->Action()) {
            if (action->Name == u"FileReloadAction") {
                EXPECT_EQ(file.Items(i)->Count(), 21);
            }
            if (action->Name == u"FileLineEndingsAction") {
                EXPECT_EQ(file.Items(i)->Count(), 3);
            }
            EXPECT_NE(action->Name, u"FileReloadUTF8Action") << "not in the File menu itself";
        }

    // Pinned files and an empty recent list: no separator; a refresh rebuilds rather than adds.
    settings.RecentFileList.Clear();
    settings.PinnedFileList.Add(u"C:\\R&D\\pinned.txt");
    settings.Options.AutoSaveToFolder = true;
    Window->FileCommands().FileActionExecute();
    // Run twice on purpose: if the refresh added to the old entries, the pinned file would appear
    // twice and the submenu would stand at p + 2.
    Window->FileCommands().FileActionExecute();
    EXPECT_EQ(Window->FileCommands().FileMenuPlaces().FileMoreMenuItem->MenuIndex(), p + 1);
    EXPECT_EQ(Bytes(file.Items(p)->Caption()), "C:\\R&&D\\pinned.txt");
    // Pinned files count from their own base, 2531, so an identifier tells which list its entry
    // came from.
    EXPECT_EQ(file.Items(p)->HelpContext, 2531);
    EXPECT_FALSE(Window->FileCommands().FileMenuPlaces().FileMoreMenuItem->Visible());
    EXPECT_FALSE(Window->Action(u"FileAutoSaveAction")->Visible()) << "auto-save writes to a folder";
}

TEST_F(FileCommandsTest, OpeningARecentEntry)
{
    TProgramSettings& settings = MainState->Settings;
    const String kept = File("kept.txt", "kept");
    settings.RecentFileList.Clear();
    settings.RecentFileList.Add(u"C:\\gone\\missing.txt");
    settings.RecentFileList.Add(kept);
    // A deleted file: No keeps the entry, Yes removes it.
    Answer = IDNO;
    // The first argument is the position in the list, and the identifier selects the list it is
    // read from.
    Window->FileCommands().OpenRecentFile(0, 2275);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Bytes(Questions[0]), "指定されたパスが見つかりません。この項目を削除しますか?\r\n\r\nC:\\gone\\missing.txt");
    EXPECT_EQ(settings.RecentFileList.Count(), 2);
    Answer = IDYES;
    // An identifier between the pinned and the recently-closed ranges reads the recent list.
    Window->FileCommands().OpenRecentFile(0, 2800);
    EXPECT_EQ(settings.RecentFileList.Count(), 1);
    // The index check comes before the path is looked at, so no third question appears below.
    Window->FileCommands().OpenRecentFile(5, 2275); // outside the list: nothing
    EXPECT_EQ(Questions.size(), 2u);

    // The last closed file goes into the empty untitled document.
    TEditorForm* untitled = Active();
    MainState->RecentClosedFileList.Clear();
    MainState->RecentClosedFileList.Add(kept);
    // Reopens the entry at the head of the closed list, here the sole one, and like any opened
    // file it may take over the empty untitled document.
    Run(u"FileOpenRecentClosedFileAction");
    EXPECT_EQ(Bytes(untitled->FileName()), Bytes(kept));
    EXPECT_EQ(EditorForms->Count(), 1);
}

TEST_F(FileCommandsTest, ExplorerSelectsAnExistingFileAndReportsAMissingOne)
{
    // An untitled document has an empty path, so the report ends after its blank line and no
    // program is started.
    Run(u"FileOpenInExplorerAction");
    ASSERT_EQ(Questions.size(), 1u) << "untitled: the path is not found";
    EXPECT_EQ(Bytes(Questions[0]), "指定されたパスが見つかりません。\r\n\r\n");
    EXPECT_TRUE(Started.empty());
    const String path = File("shown.txt", "x");
    Open(path);
    Run(u"FileOpenInExplorerAction");
    ASSERT_EQ(Started.size(), 1u);
    // The path is quoted behind /select, so blanks in it do not split the argument. The last '|'
    // is the separator added by the replaced RunProgram. find is used because the program may be
    // given with its folder in front.
    EXPECT_NE(Bytes(Started[0]).find("explorer.exe|/select,\"" + Bytes(path) + "\"|"), std::string::npos)
        << Bytes(Started[0]);
}

// Lets the deferred frees of closed documents and windows run.
void Settle()
{
    // Several passes, so that messages posted while earlier ones are handled get their turn too.
    for (int i = 0; i < 5; ++i)
        Application().ProcessMessages();
}

TEST_F(FileCommandsTest, TheCloseFamilyAndSaveAll)
{
    TEditorForm* untitled = Active();
    TEditorForm* a = Open(File("a.txt", "a"));
    TEditorForm* b = Open(File("b.txt", "b"));
    TEditorForm* c = Open(File("c.txt", "c"));
    // The tabs stand in the order they were opened: untitled, a, b, c. The left and right closes
    // below depend on it.
    ASSERT_EQ(Window->PageCount(), 4);
    Window->ActivateEditor(b);
    Run(u"FileCloseRightAction");
    // Closed documents are freed later through the message queue, so the lists are checked after
    // settling. From here on c is just compared, never dereferenced.
    Settle();
    EXPECT_EQ(EditorForms->IndexOf(c), -1) << "the tab right of b";
    Run(u"FileCloseLeftAction");
    Settle();
    EXPECT_EQ(EditorForms->IndexOf(untitled), -1);
    EXPECT_EQ(EditorForms->IndexOf(a), -1);
    ASSERT_EQ(Window->PageCount(), 1);

    // Save and close: a modified document is saved first.
    Run(u"FileNewAction");
    // The extra tab keeps the window open when the command closes b.
    ASSERT_EQ(Window->PageCount(), 2);
    Window->ActivateEditor(b);
    b->NotePad->SetSelStart(1);
    b->NotePad->SetSelText(u"+");
    Run(u"FileSaveCloseAction");
    Settle();
    EXPECT_EQ(ReadAll(Folder.Path() / "b.txt"), "b+");
    EXPECT_EQ(Window->PageCount(), 1);

    // Save all saves every modified, writable document and records; auto-save toggles and records.
    TEditorForm* d = Open(File("d.txt", "d"));
    TEditorForm* e = Open(File("e.txt", "e"));
    d->NotePad->SetSelText(u"1");
    e->NotePad->SetSelText(u"2");
    // Made read-only after the edit, which gives a modified document that must not be written.
    e->NotePad->SetReadOnly(true);
    // Started this late so that the close and open commands above do not show up in the expected
    // lines.
    Window->MacroRecorder().Start();
    Run(u"FileSaveAllAction");
    EXPECT_EQ(ReadAll(Folder.Path() / "d.txt"), "1d");
    EXPECT_EQ(ReadAll(Folder.Path() / "e.txt"), "e") << "a read-only document is not saved";
    // Remembered because the test is about the toggle, whichever value the option starts with.
    const bool autoSave = MainState->Settings.Options.AutoSaveEnabled;
    Run(u"FileAutoSaveAction");
    EXPECT_NE(MainState->Settings.Options.AutoSaveEnabled, autoSave);
    const std::vector<String> expected = {Generic(u"FileSaveAllAction"), Generic(u"FileAutoSaveAction")};
    EXPECT_EQ(Recorded(), expected);
}

TEST_F(FileCommandsTest, TheRecentlyClosedSubmenu)
{
    MainState->Settings.Options.MaxRecentFile = 16;
    MainState->RecentClosedFileList.Clear();
    // Ten entries, a.txt to j.txt: two more than the menu holds.
    for (int i = 0; i < 10; ++i)
        MainState->RecentClosedFileList.Add(u"C:\\closed\\" + String(1, static_cast<char16_t>(u'a' + i)) + u".txt");
    Window->FileCommands().FileActionExecute();
    EXPECT_TRUE(Window->Action(u"FileRecentClosedFileAction")->Visible());
    EXPECT_TRUE(Enabled(u"FileOpenRecentClosedFileAction"));
    // Run twice, as for the File menu: the count of nine below fails if the entries pile up.
    Window->FileCommands().FileRecentClosedFileActionExecute();
    Window->FileCommands().FileRecentClosedFileActionExecute();
    TMenuItem& submenu = *Window->FileCommands().FileMenuPlaces().FileRecentClosedFileMenuItem;
    ASSERT_EQ(submenu.Count(), 9) << "eight entries and the further-entries submenu";
    EXPECT_EQ(submenu.Items(8), Window->FileCommands().FileMenuPlaces().FileMore2MenuItem);
    EXPECT_TRUE(Window->FileCommands().FileMenuPlaces().FileMore2MenuItem->Visible());
    ASSERT_EQ(Window->FileCommands().FileMenuPlaces().FileMore2MenuItem->Count(), 2);
    EXPECT_EQ(Bytes(submenu.Items(0)->Caption()), "&1 C:\\closed\\a.txt");
    EXPECT_EQ(submenu.Items(0)->HelpContext, 2849);
    // j.txt is the tenth path, index 9, and so the second entry of the further submenu, where
    // numbering starts at 1 again.
    EXPECT_EQ(Bytes(Window->FileCommands().FileMenuPlaces().FileMore2MenuItem->Items(1)->Caption()), "&2 C:\\closed\\j.txt");

    MainState->RecentClosedFileList.Clear();
    Window->FileCommands().FileActionExecute();
    EXPECT_FALSE(Window->Action(u"FileRecentClosedFileAction")->Visible());
    EXPECT_FALSE(Enabled(u"FileOpenRecentClosedFileAction"));
}

// The menu refreshes let pending messages run before they set their items. A message that closes
// the active document in that pump must leave them reading the document active afterwards, never
// the closed one (whose states would be read from freed memory).
TEST_F(FileCommandsTest, MenuRefreshesReadTheDocumentActiveAfterTheirPump)
{
    // One menu refresh and a single action it sets, taken as a sample of what the refresh read
    // from its document.
    struct Case {
        const char* Name;
        std::function<void()> Refresh;
        const char16_t* Action;
        bool Checked; // the action's checked state is compared, else its enabled state
        bool Expected; // as the untitled document left active sets it
    };
    // Each refresh runs as the opening of its menu runs it: through the menu's holder action.
    const Case cases[] = {
        {"File menu", [&] { Run(u"FileAction"); }, u"FileOpenInExplorerAction", false, false},
        {"Reload submenu", [&] { Run(u"FileReloadAction"); }, u"FileReloadShiftJISAction", false, false},
        {"Line endings submenu", [&] { Run(u"FileLineEndingsAction"); }, u"FileLineEndingLFAction", true, false},
        {"Convert submenu", [&] { Run(u"EditConvertAction"); }, u"EditUpperCaseAction", false, false},
        {"Search menu", [&] { Run(u"SearchAction"); }, u"SearchReplaceAction", false, true},
    };
    TEditorForm* untitled = Active();
    ASSERT_EQ(Window->PageCount(), 1);
    for (const Case& c : cases) {
        // A named LF document with a selection: every compared state differs from the untitled
        // one's.
        TEditorForm* doomed = Open(File("doomed.txt", "one\ntwo\n"));
        ASSERT_EQ(doomed, Active()) << c.Name;
        ASSERT_EQ(doomed->LineEnding(), leLF) << c.Name;
        doomed->NotePad->SelectAll();
        TAction* action = Window->Action(c.Action);
        ASSERT_NE(action, nullptr) << c.Name;
        // The state is first set to the opposite of the expected one, so a refresh that never
        // touches the action fails too.
        if (c.Checked)
            action->SetChecked(!c.Expected);
        else
            action->SetEnabled(!c.Expected);

        // The user's close of the active document, waiting in the queue.
        constexpr UINT CloseWaiting = WM_APP + 0x3F1;
        // Stands in for the user's close: the hook runs when the posted message is fetched from
        // the queue. It returns true for its own message to mark it as handled and lets the others
        // through.
        const int hook = Application().HookMainWindow([&](TMessage& message) {
            if (message.Msg != CloseWaiting)
                return false;
            Run(u"FileCloseAction");
            return true;
        });
        ::PostMessageW(Application().Handle(), CloseWaiting, 0, 0);
        // The message was posted, not sent, so it waits until this refresh pumps the queue. By
        // then the refresh is under way with the doomed document active.
        c.Refresh();
        // Taken off in each round, because the next round installs its own hook and this one
        // refers to locals of the loop.
        Application().UnhookMainWindow(hook);
        // Shows that the close really happened inside the refresh. Without that the comparison
        // below would prove nothing.
        ASSERT_EQ(Window->PageCount(), 1) << c.Name << ": the queued close ran in the refresh's pump";
        ASSERT_EQ(Active(), untitled) << c.Name;
        EXPECT_EQ(c.Checked ? action->Checked() : action->Enabled(), c.Expected) << c.Name;
    }
}

// At namespace scope so that the desktop function below can read it without a capture.
HWND WindowElsewhere = nullptr;

// The desktop variants of Close All take only the windows on the current virtual desktop: the
// others keep their documents, unsaved and unasked, and the program does not start closing.
TEST_F(FileCommandsTest, TheDesktopCloseAllCommandsLeaveWindowsOnOtherDesktops)
{
    TChildForm* other = Windows->NewWindow();
    TEditorForm* there = ShellMain->OpenFile(other, File("there.txt", "t"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(there, nullptr);
    ASSERT_EQ(ChildForms->Count(), 2);
    WindowElsewhere = other->Handle();
    TVirtualDesktop::Override = [](HWND window) { return window != WindowElsewhere; };
    // A destructor, so the replaced desktop check is taken back even when a fatal check leaves the
    // test early, and before TearDown closes the windows.
    struct Restore {
        ~Restore() { TVirtualDesktop::Override = nullptr; }
    } restore;

    TEditorForm* here = Open(File("here.txt", "h"));
    here->NotePad->SetSelText(u"1");
    // Both documents are modified, one on each desktop, so the difference in what is saved can
    // come from the desktop alone.
    there->NotePad->SetSelText(u"2");
    Run(u"FileSaveCloseAllDesktopAction");
    Settle();
    EXPECT_EQ(ReadAll(Folder.Path() / "here.txt"), "1h");
    EXPECT_EQ(ReadAll(Folder.Path() / "there.txt"), "t") << "a window on another desktop is not saved";
    ASSERT_EQ(ChildForms->Count(), 1);
    // The surviving window is the other one, so the fixture's Window has been closed and must not
    // be used in the rest of this test.
    EXPECT_EQ(ChildForms->Get(0), other);
    EXPECT_GE(EditorForms->IndexOf(there), 0);
    EXPECT_FALSE(Windows->ProgramEnd()->ClosingAll);

    // Close, from the remaining window: a new window here closes, the modified one elsewhere stays
    // without its question.
    TChildForm* third = Windows->NewWindow();
    ASSERT_NE(ShellMain->OpenFile(third, File("third.txt", "3"), feNone, -1, -1, false, {}, 0, {}, {}, true), nullptr);
    ASSERT_EQ(ChildForms->Count(), 2);
    // The action is taken from the remaining window instead of through Run, which would go to the
    // closed Window.
    TAction* closeAll = other->Action(u"FileCloseAllDesktopAction");
    closeAll->SetEnabled(true);
    closeAll->Execute();
    Settle();
    ASSERT_EQ(ChildForms->Count(), 1);
    EXPECT_EQ(ChildForms->Get(0), other);
    EXPECT_GE(EditorForms->IndexOf(there), 0);
    EXPECT_TRUE(there->NotePad->Modified());
    EXPECT_TRUE(DocumentQuestions.empty());
    EXPECT_FALSE(Windows->ProgramEnd()->ClosingAll);
}

// Save and close all: a modified document the save step cannot write (it is read-only) gets its close
// question once the others are saved. Cancel closes nothing; No closes it unsaved, as the user chose.
// The main form's command and the window's own (where no main form runs it) follow the same rules, in
// the all and in the desktop variant.
TEST_F(FileCommandsTest, SaveAndCloseAllAsksAboutADocumentItCouldNotSave)
{
    struct Case {
        const char* Name;
        bool MainForm;
        const char16_t* Action;
    };
    const Case cases[] = {
        {"main form, all", true, u"FileSaveCloseAllAction"},
        {"main form, this desktop", true, u"FileSaveCloseAllDesktopAction"},
        {"window alone, all", false, u"FileSaveCloseAllAction"},
        {"window alone, this desktop", false, u"FileSaveCloseAllDesktopAction"},
    };
    TFakeProgram program;
    // The program service is the fourth in the list, the other three stay null. It decides whether
    // the main form takes the command over.
    Windows->SetServices({nullptr, nullptr, nullptr, &program});
    // Declared after program and so destroyed before it: the services are detached while the fake
    // still exists, also when a fatal check ends the test. The closing flag is taken back as well,
    // so the clean-up does not start in a closing program.
    struct Restore {
        TEditorWindows& Windows;
        ~Restore()
        {
            Windows.SetServices({});
            Windows.ProgramEnd()->ClosingAll = false;
        }
    } restore{*Windows};
    // The last window closing does not end the test program.
    MainState->Settings.Options.TrayIcon = true;
    for (const Case& c : cases) {
        // With the function set, the main form runs the command. Without it the fake answers false
        // and the window runs its own version.
        if (c.MainForm)
            program.OnRunMainFormAction = [this](StringView name) { return Form->RunAction(name); };
        else
            program.OnRunMainFormAction = nullptr;
        // A new window for each case, because the second half of the case closes it.
        TChildForm* window = Windows->NewWindow();
        TEditorForm* locked =
            ShellMain->OpenFile(window, File("locked.txt", "kept"), feNone, -1, -1, false, {}, 0, {}, {}, true);
        TEditorForm* plain =
            ShellMain->OpenFile(window, File("plain.txt", "p"), feNone, -1, -1, false, {}, 0, {}, {}, true);
        ASSERT_TRUE(locked && plain) << c.Name;
        // At the start, wherever the history put the carets of the previous case.
        locked->NotePad->SetSelStart(0);
        locked->NotePad->SetSelText(u"typed ");
        // Set after the edit, which leaves a modified document the save step has to pass over.
        locked->NotePad->SetReadOnly(true);
        plain->NotePad->SetSelStart(0);
        plain->NotePad->SetSelText(u"1");
        TAction* action = window->Action(c.Action);

        DocumentQuestions.clear();
        DocumentAnswer = IDCANCEL;
        action->SetEnabled(true);
        action->Execute();
        Settle();
        // Saving comes before the question, so plain.txt is on disk although the user then cancels
        // the closing.
        EXPECT_EQ(ReadAll(Folder.Path() / "plain.txt"), "1p") << c.Name;
        // Exactly one question: the document that could be saved is no longer modified and needs
        // none.
        ASSERT_EQ(DocumentQuestions.size(), 1u) << c.Name;
        EXPECT_EQ(DocumentQuestions[0], SaveChangesPrompt(u"locked.txt")) << c.Name;
        ASSERT_GE(ChildForms->IndexOf(window), 0) << c.Name << ": Cancel closes nothing";
        EXPECT_TRUE(locked->NotePad->Modified()) << c.Name;

        DocumentQuestions.clear();
        DocumentAnswer = IDNO;
        action->SetEnabled(true);
        action->Execute();
        // Closing finishes through the message queue, so this waits until the window has left the
        // list. After that window, action and both document pointers are no longer valid and just
        // the files are checked.
        EXPECT_TRUE(PumpUntil([&] { return ChildForms->IndexOf(window) < 0; })) << c.Name;
        EXPECT_EQ(DocumentQuestions.size(), 1u) << c.Name;
        EXPECT_EQ(ReadAll(Folder.Path() / "locked.txt"), "kept") << c.Name;
    }
}

// The command line's macro file and the stop of a window's macro reach the runner only through the
// macro service handed to the windows: without one nothing is asked, and a missing window runs nothing.
TEST_F(FileCommandsTest, CommandLineMacrosAndStopsGoThroughTheWindowsMacroService)
{
    // No service is installed yet, so these two calls pass if they simply return.
    Windows->RunMacroFile(Window, u"C:\\m.js", false);
    Window->StopScript();

    TFakeMacros macros;
    Windows->SetServices({nullptr, &macros});
    // Declared after macros, so the windows let go of the fake before it is destroyed.
    struct Restore {
        TEditorWindows& Windows;
        ~Restore() { Windows.SetServices({}); }
    } restore{*Windows};
    Windows->RunMacroFile(Window, u"C:\\m.js", false);
    Windows->RunMacroFile(Window, u"C:\\h.js", true);
    Windows->RunMacroFile(nullptr, u"C:\\none.js", false);
    Window->StopScript();
    // Four calls were made after the service was set but three are logged: the run with a null
    // window never reaches the service.
    EXPECT_EQ(macros.Log, (std::vector<String>{u"run C:\\m.js", u"handed over C:\\h.js", u"stop"}));
    EXPECT_EQ(macros.LogWindows, (std::vector<TChildForm*>{Window, Window, Window}));
}

} // namespace
