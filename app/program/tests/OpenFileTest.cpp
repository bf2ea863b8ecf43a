// Opening files through the main form into real editor windows and documents: a file opened again in
// other letter case opens no copy and moves the caret, and with tabs off each document gets its own
// window; a document entry of the window menu brings its document to the front. (The question before a
// modified document is read again is tested on the rules; here, that Enter on it keeps the edits.) And the
// end of a run writes the settings once.
#include "app/document/EditorForm.h"
#include "app/shell/MainForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/ShellGlobals.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/NotePadStrings.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/RepaintBatch.h"

#include "app/shell/tests/DialogPresser.h"
#include "app/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class OpenFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        BitmapLibrary = ::LoadLibraryExW(WStr((ProgramDirectory() / "veskres.dll").u16string()), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE);
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        // The first start made a window with an empty document: each test starts without windows. Freeing
        // the last window would end the program (a quit message left for whatever test of this program
        // runs next) unless the program stays in the notification area.
        MainState->Settings.Options.TrayIcon = true;
        FreeFormsAfter(Form);
        ASSERT_EQ(ChildForms->Count(), 0);
        ASSERT_EQ(EditorForms->Count(), 0);
    }
    void TearDown() override
    {
        // Windows and documents first (they were made after the main form), then the main form.
        FreeFormsAfter();
        OnReplacementWritten = nullptr;
        Windows.reset();
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }
    String File(const char* name, const std::string& text) { return Folder.Write(name, text).u16string(); }
    static String Text(TEditorForm* document) { return document->NotePad->GetTextWithLineEnding(); }
    static int CaretRow(TEditorForm* document) { return document->NotePad->Strings().GetCaretPoint().Y; }

    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
};

TEST_F(OpenFileTest, AFileOpenedAgainInOtherLetterCaseOpensNoCopyAndMovesTheCaret)
{
    const String path = File("Notes.txt", "one\ntwo\nthree\nfour\n");
    TEditorForm* first = ShellMain->OpenFile(nullptr, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(EditorForms->Count(), 1);
    EXPECT_EQ(ChildForms->Count(), 1);

    const String otherCase = UpperCase(path);
    ASSERT_NE(otherCase, path);
    EXPECT_EQ(ShellMain->OpenFile(nullptr, otherCase, feNone, 3, -1, false, {}, 0, {}, {}, true), first);
    EXPECT_EQ(EditorForms->Count(), 1) << "no second copy";
    EXPECT_EQ(ChildForms->Count(), 1) << "no new window";
    EXPECT_EQ(CaretRow(first), 2) << "the caret is on line 3";

    // Through the command-line rules (hand-off, recent list) as well.
    ShellMain->ProcessCommandLineArg(nullptr, otherCase, feNone, 2, -1);
    EXPECT_EQ(EditorForms->Count(), 1);
    EXPECT_EQ(CaretRow(first), 1);
}

// Among many files opened at once (the command line) a file opened as it is, without a line, column
// or read-only switch, leaves the window's client panel as it was: each open used to switch the
// panel's redrawing off and on and so had the whole panel, tab strip and page included, painted
// again at the next interval of the batch.
TEST_F(OpenFileTest, AFileOpenedAsItIsInABatchLeavesTheClientPanelValid)
{
    TEditorForm* first = ShellMain->OpenFile(nullptr, File("one.txt", "one\n"), feNone, -1, -1, false, {}, 0, {}, {},
                                             true);
    ASSERT_NE(first, nullptr);
    auto* window = dynamic_cast<TChildForm*>(first->GetChildForm());
    ASSERT_NE(window, nullptr);
    HWND panel = window->ClientPanel()->Handle();
    ::UpdateWindow(window->Handle());
    ASSERT_FALSE(::GetUpdateRect(panel, nullptr, FALSE));
    {
        const TRepaintBatch batch(3600 * 1000); // no interval passes during the test
        TEditorForm* second =
            ShellMain->OpenFile(window, File("two.txt", "two\n"), feNone, -1, -1, false, {}, 0, {}, {}, true);
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(::GetUpdateRect(panel, nullptr, FALSE));
        // With a line the caret goes there, under the window's update as before.
        TEditorForm* third =
            ShellMain->OpenFile(window, File("three.txt", "a\nb\nc\n"), feNone, 3, -1, false, {}, 0, {}, {}, true);
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(CaretRow(third), 2);
    }
}

// Many files opened at once into a window on screen: each page stays behind until the batch ends and
// only the last document comes forward then, focused, with its tab selected. Every open used to show,
// lay out, focus and paint its page (several times), before its file was even read.
TEST_F(OpenFileTest, InABatchOnlyTheLastDocumentComesForwardAndPagesLeftBehindAreNotLaidOut)
{
    TEditorForm* first = ShellMain->OpenFile(nullptr, File("one.txt", "one\n"), feNone, -1, -1, false, {}, 0, {}, {},
                                             true);
    ASSERT_NE(first, nullptr);
    auto* window = dynamic_cast<TChildForm*>(first->GetChildForm());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(::IsWindowVisible(window->Handle()));
    std::string lines;
    for (int i = 1; i <= 300; ++i)
        lines += "line " + std::to_string(i) + "\n";
    TEditorForm* second = nullptr;
    TEditorForm* last = nullptr;
    {
        const TRepaintBatch batch(3600 * 1000);
        second = ShellMain->OpenFile(window, File("two.txt", "two\n"), feNone, -1, -1, false, {}, 0, {}, {}, true);
        last = ShellMain->OpenFile(window, File("three.txt", lines), feNone, 200, -1, false, {}, 0, {}, {}, true);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(Text(second), u"two\n") << "read in the batch";
        EXPECT_EQ(window->GetActiveEditor(), first) << "the page on view stays until the batch ends";
        EXPECT_FALSE(::IsWindowVisible(second->TabSheet()->Handle()));
        EXPECT_FALSE(::IsWindowVisible(last->TabSheet()->Handle()));
    }
    EXPECT_EQ(window->GetActiveEditor(), last) << "the batch's last document comes forward";
    EXPECT_TRUE(::IsWindowVisible(last->NotePad->Handle()));
    EXPECT_EQ(::GetFocus(), last->NotePad->Handle());
    EXPECT_EQ(window->PageControlEx()->TabIndex(), last->TabSheet()->TabIndex());
    EXPECT_EQ(CaretRow(last), 199);
    const int top = last->NotePad->TopRow();
    EXPECT_TRUE(top <= 199 && 199 < top + last->NotePad->VisibleRows)
        << "the caret's line is in view once the page is laid out; top row " << top;
    RECT never{};
    ::GetClientRect(second->NotePad->Handle(), &never);
    EXPECT_EQ(never.right, 0) << "a page never on view was never laid out";
    window->ActivateEditor(second);
    RECT shown{};
    ::GetClientRect(second->NotePad->Handle(), &shown);
    EXPECT_GT(shown.right, 0) << "laid out when first shown";

    // A page brought forward by name in the batch (as a restored workspace does) is the one that stays.
    {
        const TRepaintBatch batch(3600 * 1000);
        TEditorForm* fourth =
            ShellMain->OpenFile(window, File("four.txt", "4"), feNone, -1, -1, false, {}, 0, {}, {}, true);
        ASSERT_NE(fourth, nullptr);
        window->ActivateEditor(first);
        EXPECT_EQ(window->GetActiveEditor(), first);
    }
    EXPECT_EQ(window->GetActiveEditor(), first);
}

// A document's window and its editor are made at the size of their page: made at the default size,
// each was laid out for it and again for the page (nothing, for a page left behind among many
// opens), with the editor's scroll bars shown and hidden in between.
TEST_F(OpenFileTest, ADocumentOpenedBehindIsMadeAtItsPagesSize)
{
    TEditorForm* first = ShellMain->OpenFile(nullptr, File("one.txt", "one\n"), feNone, -1, -1, false, {}, 0, {}, {},
                                             true);
    ASSERT_NE(first, nullptr);
    auto* window = dynamic_cast<TChildForm*>(first->GetChildForm());
    ASSERT_NE(window, nullptr);
    struct TMade {
        std::wstring Class;
        int Width, Height;
    };
    static std::vector<TMade> made;
    made.clear();
    const auto watch = [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTW& create = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            wchar_t name[64] = {};
            ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
            made.push_back({name, create.cx, create.cy});
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    };
    HHOOK hook = ::SetWindowsHookExW(WH_CBT, watch, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    TEditorForm* second = nullptr;
    {
        const TRepaintBatch batch(3600 * 1000);
        second = ShellMain->OpenFile(window, File("two.txt", "two\n"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    }
    ::UnhookWindowsHookEx(hook);
    ASSERT_NE(second, nullptr);
    int editors = 0;
    for (const TMade& m : made)
        if (m.Class == L"TForm" || m.Class == L"TNotePadView") {
            ++editors;
            EXPECT_EQ(m.Width, 0) << std::string(m.Class.begin(), m.Class.end());
            EXPECT_EQ(m.Height, 0) << std::string(m.Class.begin(), m.Class.end());
        }
    EXPECT_EQ(editors, 2) << "the document's window and its editor";
    EXPECT_EQ(Text(second), u"two\n");
    // Brought forward, it is laid out for its page.
    window->ActivateEditor(second);
    RECT shown{};
    ::GetClientRect(second->NotePad->Handle(), &shown);
    EXPECT_GT(shown.right, 0);
    EXPECT_GT(shown.bottom, 0);
}

// A document opening behind the page on view among many leaves the strip's selection alone: once the
// row scrolls (its arrows show), each new tab's caption reselected the active tab, which ran the whole
// switch to the page on view again, for every file. The last one's tab is selected and in view at the
// end.
TEST_F(OpenFileTest, ManyOpensIntoAScrollingRowLeaveTheStripsSelectionToTheLast)
{
    TOptions& options = MainState->Settings.Options;
    const bool addRows = options.TabAddRows;
    options.TabAddRows = false; // one row of tabs that scrolls
    TEditorForm* first = ShellMain->OpenFile(nullptr, File("first.txt", "1"), feNone, -1, -1, false, {}, 0, {}, {},
                                             true);
    ASSERT_NE(first, nullptr);
    auto* window = dynamic_cast<TChildForm*>(first->GetChildForm());
    ASSERT_NE(window, nullptr);
    window->SetBounds(0, 0, 500, 400); // a few rows of room: the tabs below need more, so the row scrolls
    TPageControlEx* strip = window->PageControlEx();
    int selections = 0;
    const auto original = strip->WindowProc;
    // Selecting the active tab again starts with taking the selection away.
    strip->WindowProc = [&selections, original](TMessage& message) {
        if (message.Msg == TCM_SETCURSEL && message.WParam == static_cast<WPARAM>(-1))
            ++selections;
        original(message);
    };
    TEditorForm* last = nullptr;
    {
        const TRepaintBatch batch(3600 * 1000);
        for (int i = 0; i < 30; ++i) {
            const std::string name = "a document with a long name " + std::to_string(i) + ".txt";
            last = ShellMain->OpenFile(window, File(name.c_str(), "text"), feNone, -1, -1, false, {}, 0, {}, {}, true);
            ASSERT_NE(last, nullptr);
        }
        ASSERT_NE(::FindWindowExW(strip->Handle(), nullptr, L"msctls_updown32", nullptr), nullptr)
            << "the row scrolls";
        EXPECT_EQ(selections, 0) << "the active tab is not selected again while they open";
    }
    strip->WindowProc = original;
    EXPECT_EQ(window->GetActiveEditor(), last);
    const int tab = last->TabSheet()->TabIndex();
    EXPECT_EQ(strip->TabIndex(), tab);
    const TRect r = strip->TabRect(tab);
    EXPECT_TRUE(r.Left >= 0 && r.Right <= strip->ClientWidth()) << "the last tab is in view";
    options.TabAddRows = addRows;
}

// A path longer than MAX_PATH from the command line or a hand-off opens its file, also in the
// extended-length form, which names the same document.
TEST_F(OpenFileTest, APathBeyondMaxPathOpensInEitherForm)
{
    String folder = Folder.Path().u16string();
    if (folder.back() != u'\\')
        folder += u'\\';
    for (int i = 0; i < 3; ++i) {
        folder += String(90, static_cast<char16_t>(u'a' + i)) + u"\\";
        ASSERT_TRUE(::CreateDirectoryW(WStr(u"\\\\?\\" + folder), nullptr));
    }
    const String path = folder + u"Long.txt";
    ASSERT_GT(path.size(), 280u);
    HANDLE h = ::CreateFileW(WStr(u"\\\\?\\" + path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, "far away\r\n", 10, &written, nullptr);
    ::CloseHandle(h);

    TEditorForm* document = ShellMain->ProcessCommandLineArg(nullptr, path, feNone, -1, -1);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Text(document), u"far away\r\n");
    EXPECT_EQ(document->FileName(), path);
    EXPECT_EQ(ShellMain->ProcessCommandLineArg(nullptr, u"\\\\?\\" + path, feNone, -1, -1), document);
    EXPECT_EQ(EditorForms->Count(), 1) << "the extended-length form names the same file";

    // The test folder's own clean-up may not reach that deep.
    FreeFormsAfter(Form);
    ::DeleteFileW(WStr(u"\\\\?\\" + path));
    for (int i = 0; i < 3; ++i) {
        ::RemoveDirectoryW(WStr(u"\\\\?\\" + folder));
        folder.resize(folder.size() - 91);
    }
}

TEST_F(OpenFileTest, MessageBoxesAreOwnedByTheWindowTheUserWorksIn)
{
    HWND proposed = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(Form->GetActiveFormHandle(proposed), proposed) << "without an editor window the platform's answer stays";
    TEditorForm* document = ShellMain->OpenFile(nullptr, File("1.txt", "1"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(document, nullptr);
    TChildForm* window = dynamic_cast<TChildForm*>(document->GetChildForm());
    ASSERT_NE(window, nullptr);
    HWND owner = Form->GetActiveFormHandle(proposed);
    EXPECT_NE(owner, proposed);
    EXPECT_NE(owner, Application().Handle()) << "never the hidden application window";
    EXPECT_TRUE(owner == ::GetActiveWindow() || owner == window->Handle());
    EXPECT_EQ(Application().ActiveFormHandle(), owner) << "the application asks the main form";
}

TEST_F(OpenFileTest, NewDocumentsGoIntoTheGivenWindowUnlessTabsAreOff)
{
    TEditorForm* first = ShellMain->OpenFile(nullptr, File("1.txt", "1"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(first, nullptr);
    TChildForm* window = dynamic_cast<TChildForm*>(first->GetChildForm());
    ASSERT_NE(window, nullptr);
    TEditorForm* second = ShellMain->OpenFile(window, File("2.txt", "2"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetChildForm(), first->GetChildForm()) << "a tab of the given window";
    EXPECT_EQ(ChildForms->Count(), 1);

    // A document entry of the tray's window menu brings its document to the front.
    ASSERT_EQ(window->GetActiveEditor(), second);
    TMenuItem* entry = Form->Make<TMenuItem>();
    entry->Tag = first->EditorId();
    Form->DocumentItemClick(*entry);
    EXPECT_EQ(window->GetActiveEditor(), first);

    MainState->Settings.TabsEnabled = false;
    TEditorForm* third = ShellMain->OpenFile(window, File("3.txt", "3"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->GetChildForm(), first->GetChildForm()) << "tabs off: a window of its own";
    EXPECT_EQ(ChildForms->Count(), 2);
    MainState->Settings.TabsEnabled = true;
}

// A file opened again while its document holds unsaved edits (a second start's hand-off, the
// command line beside a restored workspace) asks whether to discard them: a stray Enter (or a key
// typed ahead that reaches the question) keeps them, and only Yes reads the file again.
TEST_F(OpenFileTest, EnterOnTheQuestionBeforeAnEditedFileIsReadAgainKeepsTheEdits)
{
    const String path = File("edited.txt", "on disk\n");
    TEditorForm* document = ShellMain->OpenFile(nullptr, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(document, nullptr);
    struct Case {
        const char* Answer;
        UINT Message;
        WPARAM WParam;
        bool Kept;
    };
    for (const Case& c : {Case{"Enter", WM_KEYDOWN, VK_RETURN, true}, Case{"Yes", WM_COMMAND, IDYES, false}}) {
        SCOPED_TRACE(c.Answer);
        document->NotePad->SetSelText(u"typed ");
        ASSERT_TRUE(document->NotePad->Modified());
        const String edited = Text(document);
        {
            DialogPresser answer(L"#32770", c.Message, c.WParam);
            EXPECT_EQ(ShellMain->OpenFile(nullptr, path, feNone, -1, -1, false, {}, 0, {}, {}, true), document);
            ASSERT_TRUE(answer.Found) << "nothing was asked";
            EXPECT_EQ(answer.Text, u"変更を破棄して続行しますか?\r\n\r\n" + path) << "the question names the file";
        }
        EXPECT_EQ(EditorForms->Count(), 1);
        EXPECT_EQ(Text(document), c.Kept ? edited : u"on disk\n");
        EXPECT_EQ(document->NotePad->Modified(), c.Kept);
    }
}

// A file that cannot be read leaves no tab behind, however often it is tried: the message says why,
// the window keeps the documents it had, and its caption names the one in front again.
TEST_F(OpenFileTest, AFileThatCannotBeReadLeavesNoEmptyTab)
{
    TEditorForm* first = ShellMain->OpenFile(nullptr, File("a.txt", "a\n"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(first, nullptr);
    TChildForm* window = dynamic_cast<TChildForm*>(first->GetChildForm());
    ASSERT_NE(window, nullptr);
    const String locked = File("locked.txt", "held by another program");
    const String overLimit = File("over.txt", std::string(30, 'x'));
    const HANDLE holder = ::CreateFileW(WStr(locked), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    struct Restore {
        TDocumentUi Saved = DocumentUi();
        int32_t Limit = LoadedTextLimit;
        ~Restore()
        {
            DocumentUi() = Saved;
            LoadedTextLimit = Limit;
        }
    } restore;
    LoadedTextLimit = 20; // a store of twenty characters: the thirty of over.txt are too many
    std::vector<String> told;
    DocumentUi().MessageBox = [&](const String& text, unsigned) { return told.push_back(text), IDOK; };
    DocumentUi().ShowError = [&](const String& text) { told.push_back(text); };
    for (const String& file : {locked, locked, overLimit})
        ShellMain->OpenFile(window, file, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ::CloseHandle(holder);
    EXPECT_TRUE(PumpUntil([] { return EditorForms->Count() == 1; })) << "a document per failed open is left";
    ASSERT_EQ(told.size(), 3u) << "each failure is told";
    EXPECT_NE(told[0].find(u"別のプログラムが使用中"), String::npos);
    EXPECT_NE(told[2].find(u"大きすぎる"), String::npos);
    EXPECT_EQ(ChildForms->Count(), 1);
    EXPECT_EQ(window->PageControl()->PageCount(), 1);
    EXPECT_EQ(window->GetActiveEditor(), first);
    EXPECT_NE(window->Caption().find(u"a.txt"), String::npos) << "the caption names the document in front";
}

// The end of a run writes the settings file once: the last window's layout, bars and modes go with the
// main form's exit write (each write is a moment a killed process could end in). A window that closes
// while others stay writes its parts at once, in one write too.
// The hidden main window asked to close (Alt+F4 while it holds the activation, a task list's close)
// with a modified document open: the document is asked about as the exit command asks, and Cancel
// keeps the program, the window and the text. It used to end the run at once, the unsaved text and
// the workspace copies of restored documents with it.
TEST_F(OpenFileTest, ClosingTheHiddenMainWindowAsksAboutUnsavedText)
{
    TEditorForm* document = ShellMain->OpenFile(nullptr, File("1.txt", "1"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(document, nullptr);
    document->NotePad->InsertText(u"typed ");
    ASSERT_TRUE(document->NotePad->Modified());
    {
        DialogPresser cancel(L"#32770", WM_COMMAND, IDCANCEL);
        ::SendMessageW(Form->Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(cancel.Found) << "nothing asked about the unsaved text";
    }
    MSG quit{};
    EXPECT_FALSE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program was told to end";
    ASSERT_EQ(EditorForms->Count(), 1);
    EXPECT_EQ(EditorForms->Get(0), document);
    EXPECT_TRUE(document->NotePad->Modified());
    EXPECT_EQ(ChildForms->Count(), 1);
    ASSERT_NE(Windows->ProgramEnd(), nullptr);
    EXPECT_FALSE(Windows->ProgramEnd()->ExitRequested) << "a later close of the last window would end the run";
}

TEST_F(OpenFileTest, TheEndOfARunWritesTheSettingsFileOnce)
{
    const String settings = SettingsFilePath();
    TEditorForm* first = ShellMain->OpenFile(nullptr, File("1.txt", "1"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(first, nullptr);
    MainState->Settings.TabsEnabled = false;
    TEditorForm* second = ShellMain->OpenFile(nullptr, File("2.txt", "2"), feNone, -1, -1, false, {}, 0, {}, {}, true);
    MainState->Settings.TabsEnabled = true;
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(ChildForms->Count(), 2);

    int writes = 0;
    OnReplacementWritten = [&](const String& path, const String&) { writes += path == settings; };
    Application().FreeComponent(dynamic_cast<TChildForm*>(first->GetChildForm()));
    EXPECT_EQ(writes, 1) << "a window closing while another stays";
    ASSERT_EQ(ChildForms->Count(), 1);
    ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(settings)));

    writes = 0;
    MainState->Settings.Options.TrayIcon = false; // the last window ends the run
    FreeFormsAfter(); // the last window, then the main form
    Form = nullptr;
    OnReplacementWritten = nullptr;
    EXPECT_EQ(writes, 1) << "the end of the run";
    // The run's end asked the program to quit; the request goes with this test.
    MSG quit{};
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the end of the run";
    const TMemIniFile ini(settings);
    EXPECT_TRUE(ini.SectionExists(u"ChildForm")) << "the window's part";
    EXPECT_TRUE(ini.ValueExists(u"File", u"FilterIndex")) << "the main form's part";
}

} // namespace
