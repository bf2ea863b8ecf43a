// Switches and pending values, the hand-off queue and its drain, the first start's command line.
#include "FakeShellPaths.h"
#include "app/common/CommandLine.h"
#include "app/common/CommandLineArgs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <utility>

// Stand-ins for windows and documents: the host only hands their addresses around.
class TChildForm {
public:
    // NewWindow hands out the handles, counting up from 0x100, so no window has handle 0 and 0 can
    // stand for no window.
    explicit TChildForm(uintptr_t handle) : Handle(handle) {}
    uintptr_t Handle;
};
class TEditorForm {
public:
    // Set by RecordingHost::OpenFile to the window the document really landed in, even when the
    // request named none.
    TChildForm* Window = nullptr;
};

namespace {

// One OpenFile request as the processor made it. Window is the window asked for, so nullptr means
// a new one was requested; where the document ended up is in TEditorForm::Window. The field order
// matters, because OpenFile fills the struct by position.
struct OpenCall {
    TChildForm* Window;
    String FileName;
    TFileEncoding Encoding;
    int Line, Column;
    bool ReadOnly;
    String MacroText;
};

// An in-memory host that acts out just enough of the application to show what the processor asked
// for. File opens go to Opened, searches to FindRuns, and the other visible actions to Log as
// short texts in call order, so a test can compare whole sequences. Settings such as OpenInValue,
// Workspace and Closing are plain fields that a test sets before it feeds tokens.
class RecordingHost final : public ICommandLineHost {
public:
    FakeShellPaths FakePaths;
    std::vector<std::unique_ptr<TChildForm>> Windows; // activation order, last = most recent
    std::vector<std::unique_ptr<TEditorForm>> Documents;
    std::vector<OpenCall> Opened;
    std::vector<String> Log;
    // 0 asks for a new window; with the default 1, the hand-off tests expect files to join the
    // window that already exists.
    int OpenInValue = 1;
    bool Workspace = false;
    int WorkspaceWindows = 0; // windows a workspace restore brings back
    bool Closing = false;
    // The user's answer to the question whether to create a missing file; true still needs an
    // existing folder.
    bool CreateAnswer = true;

    const IShellPaths& Paths() const override { return FakePaths; }
    void ShowTrayIcon() override { Log.push_back(u"tray"); }
    void ShowFindInFilesDialog(bool replace) override { Log.push_back(replace ? u"replace dialog" : u"find dialog"); }
    // Mask and folder are joined with "|", so an empty mask stays visible: "find path |C:\dir".
    void SetFindInFilesDialogPath(bool replace, const String& mask, const String& folder) override
    {
        Log.push_back(String(replace ? u"replace" : u"find") + u" path " + mask + u"|" + folder);
    }
    // Knows just the two code pages the tests pass, 932 and 65001; any other number gives feNone.
    TFileEncoding CodePageToFileEncoding(int codePage) const override
    {
        return codePage == 932 ? feShiftJIS : codePage == 65001 ? feUTF8 : feNone;
    }
    // The path is made full in place before the check, so the caller goes on with the full name.
    // An existing file passes without a question. For a missing one the hook in Asking runs first,
    // and only then is the answer given, as with a real message box.
    bool PrepareFileToOpen(String& path, TFileEncoding) override
    {
        path = FakePaths.FullPath(path);
        if (FakePaths.FileExists(path))
            return true;
        Asking(); // the question whether to create it
        return CreateAnswer && FakePaths.DirectoryExists(FolderPart(path));
    }
    String GetExactPathName(const String& path) const override { return path; }
    TEditorForm* OpenFile(const TOpenFileArgs& request) override
    {
        // The request is recorded before a window is made for it, so a null window stays null in
        // the record.
        Opened.push_back({request.Window, request.FileName, request.Encoding, request.Line, request.Column,
                          request.ReadOnly, request.MacroText});
        TChildForm* window = request.Window;
        if (!window)
            window = NewWindow();
        // Opened and Documents each grow by one per call, so the same index in both means the same
        // open.
        Documents.push_back(std::make_unique<TEditorForm>());
        Documents.back()->Window = window;
        return Documents.back().get();
    }
    bool ClosingAll() const override { return Closing; }
    void BringMainWindowToFront() override {}
    bool WorkspaceEnabled() const override { return Workspace; }
    int WindowCount() const override { return static_cast<int>(Windows.size()); }
    void RestoreWorkspace() override
    {
        // Logged before the question, so that a second restore started from inside it would show
        // up as a second entry.
        Log.push_back(u"restore");
        Asking(); // a document of the workspace asks something before the window is made
        for (int i = 0; i < WorkspaceWindows; ++i)
            NewWindow();
    }
    TChildForm* WindowOnCurrentDesktop() const override { return Windows.empty() ? nullptr : Windows.back().get(); }
    uintptr_t WindowHandle(TChildForm* window) const override { return window->Handle; }
    // An unknown handle, 0 included, gives nullptr.
    TChildForm* FindWindowByHandle(uintptr_t handle) const override
    {
        for (const auto& window : Windows)
            if (window->Handle == handle)
                return window.get();
        return nullptr;
    }
    TChildForm* LastActivatedWindow() const override { return Windows.empty() ? nullptr : Windows.back().get(); }
    TChildForm* WindowOfDocument(TEditorForm* document) const override { return document->Window; }
    // Index 0 is the oldest window; an index out of range gives 0 rather than a handle.
    uintptr_t WindowHandleByActivation(int index) const override
    {
        return index >= 0 && index < WindowCount() ? Windows[static_cast<size_t>(index)]->Handle : 0;
    }
    int OpenIn() const override { return OpenInValue; }
    void ActivateWindow(TChildForm*) override { Log.push_back(u"activate"); }
    void RunMacroFile(TChildForm*, const String& fileName) override
    {
        // The prefix is decided at the moment of the call, by whether the processor is draining a
        // hand-off just then. With Processor left null it is the plain "macro ".
        Log.push_back((Processor && Processor->DrainingHandOff() ? u"handed-over macro " : u"macro ") + fileName);
    }
    const TCommandLineProcessor* Processor = nullptr; // tells a hand-off's macro from the start's
    void FindInFilesFromCommandLine(const TFindInFilesOptions& options) override { FindRuns.push_back(options); }
    void ReplaceInFilesFromCommandLine(const TFindInFilesOptions& options) override
    {
        // Both kinds of run land in FindRuns; the extra log entry is what tells a replace from a
        // find.
        FindRuns.push_back(options);
        Log.push_back(u"replace in files");
    }
    void ShowWarning(const String& text) override { Log.push_back(u"warning " + text); }

    // What happens while the next message box is up (its message loop lets a hand-off in); once.
    std::function<void()> WhileAsking;
    void Asking()
    {
        // The hook is taken out before it is called. Work done by the hook may raise a question of
        // its own, and that inner call then finds nothing to run instead of recursing.
        if (auto hook = std::exchange(WhileAsking, nullptr))
            hook();
    }

    // Windows are never removed, so 0x100 plus the count is unique: 0x100, 0x101 and so on. The
    // unique_ptr keeps each window's address valid while the vector grows, which matters because
    // raw pointers to windows are handed out and compared.
    TChildForm* NewWindow()
    {
        Windows.push_back(std::make_unique<TChildForm>(0x100 + Windows.size()));
        return Windows.back().get();
    }
    std::vector<TFindInFilesOptions> FindRuns;
};

// The test framework builds a new fixture for each test, so no pending value or log entry carries
// over from one test to another.
class CommandLineArgsTest : public testing::Test {
protected:
    CommandLineArgsTest()
    {
        // new.txt and m.js are left out on purpose of this list: opening new.txt goes through the
        // create question.
        host.FakePaths.Files = {u"C:\\cur\\a.txt", u"C:\\cur\\b.txt", u"C:\\logs\\1.log", u"C:\\logs\\2.log", u"C:\\logs\\3.log"};
        host.FakePaths.Folders = {u"C:\\cur\\", u"C:\\logs\\", u"C:\\dir\\"};
        // The wildcard test expects its matches in the order of this listing.
        host.FakePaths.Listings[u"C:\\logs\\"] = {u"1.log", u"2.log", u"3.log"};
        host.FakePaths.Listings[u"C:\\cur\\"] = {};
    }
    // Hands over a batch as a second start does: every token, the last one marking the end.
    void HandOver(const std::vector<String>& tokens)
    {
        // These blocks only queue their tokens; the drain comes after the end block, and only if
        // ReceiveBlock asks for it by returning true.
        for (const String& token : tokens)
            processor.ReceiveBlock(0, &token);
        if (processor.ReceiveBlock(1, nullptr))
            processor.OpenQueuedFiles();
    }
    // Feeds tokens straight to the parser, past the hand-off queue. No end of batch follows, so
    // pending values survive from one call to the next; tests that call it again start with an
    // empty token to clear them. The -1 values are the line and column a file gets when no switch
    // sets them.
    void Run(const std::vector<String>& tokens)
    {
        for (const String& token : tokens)
            processor.ProcessCommandLineArg(nullptr, token, feNone, -1, -1);
    }

    // The host must be declared before the processor, which is built on it and has to be destroyed
    // first.
    RecordingHost host;
    TCommandLineProcessor processor{host};
};

TEST_F(CommandLineArgsTest, SwitchTableSetsItsPendingValue)
{
    // A pointer to member lets one loop check a different flag per row. The mixed case of "/L",
    // "/Ti" and "/FF" checks that case does not matter.
    struct Case {
        const char* token;
        bool TCommandLineProcessor::*flag;
    } cases[] = {
        {"/act", &TCommandLineProcessor::PendingActivate},
        {"/L", &TCommandLineProcessor::PendingLineNext},
        {"/cl", &TCommandLineProcessor::PendingColumnNext},
        {"/r", &TCommandLineProcessor::PendingReadOnly},
        {"/Ti", &TCommandLineProcessor::PendingTrayStart},
        {"/fd", &TCommandLineProcessor::PendingFindInFilesDialog},
        {"/rd", &TCommandLineProcessor::PendingReplaceInFilesDialog},
        {"/mf", &TCommandLineProcessor::PendingMacroFileNext},
        {"/cp", &TCommandLineProcessor::PendingCodePageNext},
        {"/m", &TCommandLineProcessor::PendingMacroTextNext},
        {"/rw", &TCommandLineProcessor::PendingReplaceTextNext},
        {"/FF", &TCommandLineProcessor::PendingFindInFiles},
        {"/z", &TCommandLineProcessor::ReplacementStart},
    };
    for (const Case& c : cases) {
        // Without the reset, "/cl" would arrive while "/L" still waits for its number and be taken
        // as that value.
        processor.ResetPendingArgs();
        EXPECT_EQ(processor.ProcessCommandLineArg(nullptr, U(c.token), feNone, -1, -1), nullptr) << c.token;
        EXPECT_TRUE(processor.*c.flag) << c.token;
    }
    EXPECT_TRUE(host.Opened.empty());
    // The tray icon and the two dialogs act as soon as their switch is read, in table order; the
    // other switches leave no trace in the log.
    EXPECT_EQ(host.Log, (std::vector<String>{u"tray", u"find dialog", u"replace dialog"}));
}

TEST_F(CommandLineArgsTest, PendingValuesApplyToEveryFileUntilAnEmptyToken)
{
    // The macro text loses its outer quotes and each doubled quote becomes one, giving say("hi").
    // Column -1 means the end and arrives as INT_MAX. The empty token opens nothing on this path,
    // so four switches' values reach two files and the third file starts afresh.
    Run({u"/l", u"10", u"/cl", u"-1", u"/r", u"/cp", u"932", u"/m", u"\"say(\"\"hi\"\")\"", u"a.txt", u"b.txt", u"", u"a.txt"});
    ASSERT_EQ(host.Opened.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(host.Opened[i].Line, 10);
        EXPECT_EQ(host.Opened[i].Column, INT_MAX);
        EXPECT_TRUE(host.Opened[i].ReadOnly);
        EXPECT_EQ(host.Opened[i].Encoding, feShiftJIS);
        EXPECT_EQ(host.Opened[i].MacroText, u"say(\"hi\")");
    }
    EXPECT_EQ(host.Opened[1].FileName, u"C:\\cur\\b.txt");
    EXPECT_EQ(host.Opened[2].Line, -1);
    EXPECT_EQ(host.Opened[2].Column, -1);
    EXPECT_FALSE(host.Opened[2].ReadOnly);
    EXPECT_EQ(host.Opened[2].Encoding, feNone);
}

TEST_F(CommandLineArgsTest, LineValues)
{
    struct Case {
        const char* value;
        // Only -1 (the last line, passed as INT_MAX) and positive numbers that fit an int count.
        // Zero, text, other negatives and 99999999999, which is beyond 2147483647, all leave the
        // file without a line.
        int line;
    } cases[] = {{"-1", INT_MAX}, {"0", -1}, {"abc", -1}, {"7", 7}, {"-5", -1}, {"99999999999", -1}};
    for (const Case& c : cases) {
        host.Opened.clear();
        // The leading empty token drops the line kept from the previous row.
        Run({u"", u"/l", U(c.value), u"a.txt"});
        ASSERT_EQ(host.Opened.size(), 1u);
        EXPECT_EQ(host.Opened[0].Line, c.line) << c.value;
    }
}

TEST_F(CommandLineArgsTest, FindInFilesOptionsAndReplace)
{
    // The token after "/ff" is the search text and the next one is split at its last backslash
    // into folder and mask. The switches that follow then set options of the search.
    Run({u"/ff", u"needle", u"C:\\dir\\*.txt", u"/fr", u"/FM", u"/fx", u"/fz", u"/fw", u"/fn", u"/bk", u"/cp", u"65001",
         u"/rw", u"pin"});
    const TFindInFilesOptions& options = processor.PendingFindInFilesOptions;
    EXPECT_EQ(options.FindText, u"needle");
    EXPECT_EQ(options.FileMask, u"*.txt");
    EXPECT_EQ(options.Folder, u"C:\\dir\\");
    EXPECT_TRUE(options.Recursive && options.MatchCase && options.RegEx && options.Fuzzy && options.WholeWord &&
                options.FileNamesOnly && options.Backup);
    EXPECT_EQ(options.Encoding, feUTF8);
    // While a search is pending, "/cp" sets the search's encoding and must leave the one for
    // opened files alone.
    EXPECT_EQ(processor.PendingEncoding, feNone);
    EXPECT_EQ(options.ReplaceText, u"pin");
    EXPECT_TRUE(options.Replace);

    processor.ResetPendingArgs();
    Run({u"/ff", u"/fm"});
    EXPECT_EQ(processor.PendingFindInFilesOptions.FindText, u"/fm"); // "/ff" then "/fm": the search text
    EXPECT_FALSE(processor.PendingFindInFilesOptions.MatchCase);
}

TEST_F(CommandLineArgsTest, FindDialogPathsAndMacroFile)
{
    // The stray quote at the end of the first path is dropped. The second path is a folder without
    // a pattern, so its mask is empty and the folder is passed as written.
    Run({u"/fd", u"C:\\dir\\*.c\"", u"C:\\dir"});
    Run({u"", u"/mf", u"m.js"});
    // No macro entry appears: reading "/mf" only remembers the file, and running it is left to the
    // end of a batch or start.
    EXPECT_EQ(host.Log, (std::vector<String>{u"find dialog", u"find path *.c|C:\\dir\\", u"find path |C:\\dir"}));
    EXPECT_EQ(processor.PendingMacroFile, u"C:\\cur\\m.js");
}

TEST_F(CommandLineArgsTest, MacroFileOfAHandOffIsMarkedAsHandedOver)
{
    // The host asks the user before it runs a macro that another process handed over.
    host.Processor = &processor;
    HandOver({u"/mf", u"m.js", u"C:\\cur\\a.txt"});
    EXPECT_EQ(host.Log.back(), u"handed-over macro C:\\cur\\m.js");
    // The mark must be gone after the drain, or a later macro of this instance would count as
    // handed over.
    EXPECT_FALSE(processor.DrainingHandOff());

    RecordingHost startHost;
    startHost.FakePaths.Folders = {u"C:\\cur\\"};
    TCommandLineProcessor start(startHost);
    startHost.Processor = &start;
    // The start gets its command line twice, as raw text and split into tokens, and the first
    // token is the program's own name.
    start.ProcessStartCommandLine(u"Vesk.exe /mf m.js", {u"Vesk.exe", u"/mf", u"m.js"});
    EXPECT_EQ(startHost.Log.back(), u"macro C:\\cur\\m.js");
}

TEST_F(CommandLineArgsTest, ReplacementStartEncodingsAndTxt)
{
    // After "/z" the tokens "/a", "/p" and "/PT" are switches, so "new" is the only open. It gets
    // ".txt" added, and since C:\cur\new.txt is missing it passes through the create question.
    Run({u"/z", u"/a", u"/p", u"/PT", u"new"});
    ASSERT_EQ(host.Opened.size(), 1u);
    EXPECT_EQ(host.Opened[0].FileName, u"C:\\cur\\new.txt");
    EXPECT_EQ(host.Opened[0].Encoding, feShiftJIS);
    Run({u"", u"/z", u"/w", u"a.txt"});
    EXPECT_EQ(host.Opened[1].Encoding, feUTF16LEBOM);
    // Outside a replacement start "/a" is a file name.
    Run({u"", u"/a"});
    ASSERT_EQ(host.Opened.size(), 3u);
    EXPECT_EQ(host.Opened[2].FileName, u"C:\\cur\\/a");
}

TEST_F(CommandLineArgsTest, HandedOverBatchOpensInTheRightWindows)
{
    host.OpenInValue = 0; // a new window
    // No window exists yet, so the second file can only share the window made for the first, whose
    // request named none.
    HandOver({u"/l", u"10", u"C:\\cur\\a.txt", u"C:\\cur\\b.txt"});
    ASSERT_EQ(host.Opened.size(), 2u);
    EXPECT_EQ(host.Opened[0].Window, nullptr);                // the first in a new window
    EXPECT_EQ(host.Opened[1].Window, host.Windows[0].get()); // the second in that window
    EXPECT_EQ(host.Opened[1].Line, 10);
    // The batch ended: its pending values are gone.
    EXPECT_EQ(processor.PendingLine, 0);
}

TEST_F(CommandLineArgsTest, WildcardOpensEveryMatchAndAMissingFolderOnlyWarns)
{
    host.NewWindow();
    // The pattern in the missing folder yields a warning and no open, and the batch goes on: three
    // matches in C:\logs plus a.txt make four opens.
    HandOver({u"C:\\nowhere\\*.log", u"C:\\logs\\*.log", u"C:\\cur\\a.txt"});
    ASSERT_EQ(host.Opened.size(), 4u);
    EXPECT_EQ(host.Opened[0].FileName, u"C:\\logs\\1.log");
    EXPECT_EQ(host.Opened[2].FileName, u"C:\\logs\\3.log");
    EXPECT_EQ(host.Opened[3].FileName, u"C:\\cur\\a.txt");
    for (const OpenCall& call : host.Opened)
        EXPECT_EQ(call.Window, host.Windows[0].get());
    ASSERT_FALSE(host.Log.empty());
    EXPECT_EQ(host.Log[0], u"warning 指定されたパスが見つかりません。\r\n\r\nC:\\nowhere\\*.log");
}

TEST_F(CommandLineArgsTest, PendingValueIsNeverAFilePattern)
{
    host.NewWindow();
    // The "?" would make this token a wildcard if patterns were looked for before a waiting switch
    // took its value.
    HandOver({u"/m", u"alert(\"ok?\")", u"C:\\cur\\a.txt"});
    ASSERT_EQ(host.Opened.size(), 1u);
    EXPECT_EQ(host.Opened[0].MacroText, u"alert(\"ok?\")");
}

TEST_F(CommandLineArgsTest, EmptyTokenOpensANewDocumentAndEndsThePendingValues)
{
    host.NewWindow();
    // On the hand-off path an empty token does two things: it opens an unnamed document and ends
    // the "/l 10", so the batch gives three opens and the last has no line.
    HandOver({u"/l", u"10", u"C:\\cur\\a.txt", u"", u"C:\\cur\\b.txt"});
    ASSERT_EQ(host.Opened.size(), 3u);
    EXPECT_EQ(host.Opened[0].Line, 10);
    EXPECT_EQ(host.Opened[1].FileName, u"");
    EXPECT_EQ(host.Opened[2].Line, -1);
}

TEST_F(CommandLineArgsTest, OpenTargetAndBlocksWhileClosing)
{
    host.NewWindow();
    host.NewWindow();
    // The target is the older window. The last activated one is Windows[1], so the check below
    // fails if the handle is ignored.
    processor.SetOpenTarget(false, host.Windows[0]->Handle);
    HandOver({u"C:\\cur\\a.txt"});
    ASSERT_EQ(host.Opened.size(), 1u);
    EXPECT_EQ(host.Opened[0].Window, host.Windows[0].get());
    // The target serves one batch and is cleared with it.
    EXPECT_EQ(processor.TargetWindow, 0u);

    // Blocks that arrive while everything is closing are dropped rather than kept for later.
    host.Closing = true;
    HandOver({u"C:\\cur\\b.txt"});
    EXPECT_TRUE(processor.FileOpenQueue().empty());
    EXPECT_EQ(host.Opened.size(), 1u);
}

TEST_F(CommandLineArgsTest, HandedOverEmptyTokenRestoresTheWorkspaceButTrayStartDoesNot)
{
    host.Workspace = true;
    host.WorkspaceWindows = 1;
    HandOver({u""});
    EXPECT_EQ(host.Log, std::vector<String>{u"restore"});
    EXPECT_TRUE(host.Opened.empty()); // a window came back: no extra document

    RecordingHost trayHost;
    trayHost.Workspace = true;
    TCommandLineProcessor trayProcessor(trayHost);
    const String tray = u"/ti";
    trayProcessor.ReceiveBlock(0, &tray);
    trayProcessor.ReceiveBlock(1, nullptr);
    // Called whatever ReceiveBlock answered, so the missing restore is a decision of the drain
    // itself.
    trayProcessor.OpenQueuedFiles();
    EXPECT_EQ(trayHost.Log, std::vector<String>{u"tray"});
}

TEST_F(CommandLineArgsTest, FindInFilesRunsAfterTheBatch)
{
    // "/rw" comes last, so a search started as soon as its text and path were known would run
    // without Replace. The path belongs to the search and is not opened as a file pattern.
    HandOver({u"/ff", u"needle", u"C:\\dir\\*.txt", u"/rw", u"pin"});
    ASSERT_EQ(host.FindRuns.size(), 1u);
    EXPECT_TRUE(host.FindRuns[0].Replace);
    EXPECT_EQ(host.FindRuns[0].Folder, u"C:\\dir\\");
    EXPECT_EQ(host.Log.back(), u"replace in files");
    // A flag left set would repeat the search after the next batch.
    EXPECT_FALSE(processor.PendingFindInFiles);
}

TEST_F(CommandLineArgsTest, FirstStart)
{
    processor.ProcessStartCommandLine(u"Vesk.exe /l 2 a.txt b.txt", {u"Vesk.exe", u"/l", u"2", u"a.txt", u"b.txt"});
    ASSERT_EQ(host.Opened.size(), 2u);
    EXPECT_EQ(host.Opened[0].Window, nullptr);
    EXPECT_EQ(host.Opened[1].Window, host.Windows[0].get());
    EXPECT_EQ(host.Opened[1].Line, 2);

    RecordingHost emptyHost;
    TCommandLineProcessor emptyStart(emptyHost);
    emptyStart.ProcessStartCommandLine(u"Vesk.exe", {u"Vesk.exe"});
    ASSERT_EQ(emptyHost.Opened.size(), 1u); // one empty document
    EXPECT_EQ(emptyHost.Opened[0].FileName, u"");

    RecordingHost trayHost;
    TCommandLineProcessor trayStart(trayHost);
    trayStart.ProcessStartCommandLine(u"Vesk.exe /ti", {u"Vesk.exe", u"/ti"});
    EXPECT_TRUE(trayHost.Opened.empty());

    RecordingHost macroHost;
    macroHost.FakePaths.Folders = {u"C:\\cur\\"};
    TCommandLineProcessor macroStart(macroHost);
    macroStart.ProcessStartCommandLine(u"Vesk.exe /mf m.js", {u"Vesk.exe", u"/mf", u"m.js"});
    // No file was named, yet one document is opened, and the macro is the last thing logged.
    ASSERT_EQ(macroHost.Opened.size(), 1u);
    EXPECT_EQ(macroHost.Log.back(), u"macro C:\\cur\\m.js");
}

// A second start hands its blocks over while a message box of this instance is up (the workspace
// restore's question, the question whether to create a missing file): the box's message loop takes
// them and runs the drain they ask for inside it. Every file then opens once, in the order asked, in
// the one window; no second restore runs inside the first; a batch whose end comes after the box
// keeps its switches, and the start keeps its own.
TEST_F(CommandLineArgsTest, HandOffDuringAMessageBoxWaitsItsTurn)
{
    // Host and processor are parameters because each case has its own pair. With end false the
    // batch stays unfinished, and tokens of a later call continue it.
    const auto handOver = [](RecordingHost& h, TCommandLineProcessor& p, const std::vector<String>& tokens,
                             bool end) {
        // Worked out at the time of the call: inside the restore's question no window exists yet,
        // so the argument is true there, and the file must still end up in the restored window.
        p.SetOpenTarget(h.WindowCount() == 0, 0);
        for (const String& token : tokens)
            p.ReceiveBlock(0, &token);
        if (end && p.ReceiveBlock(1, nullptr))
            p.OpenQueuedFiles(); // the posted VM_OPENQUEUEDFILES, dispatched by the box's loop
    };
    struct Opened {
        const char16_t* FileName;
        int Line;
    };
    struct Case {
        const char* Name;
        std::function<void(RecordingHost&, TCommandLineProcessor&)> Run;
        std::vector<Opened> Expected;
        int Restores;
    };
    const Case cases[] = {
        {"the start's restore asks",
         [&](RecordingHost& h, TCommandLineProcessor& p) {
             // The hook is set before the start runs, so the restore's question fires it. b.txt
             // must then wait behind a.txt and must not pick up the start's "/l 3".
             h.WhileAsking = [&] { handOver(h, p, {u"C:\\cur\\b.txt"}, true); };
             p.ProcessStartCommandLine(u"Vesk.exe /l 3 a.txt", {u"Vesk.exe", u"/l", u"3", u"a.txt"});
         },
         {{u"C:\\cur\\a.txt", 3}, {u"C:\\cur\\b.txt", -1}},
         1},
        {"a hand-off's restore asks",
         [&](RecordingHost& h, TCommandLineProcessor& p) {
             // Both batches carry a line, so a mix-up of their pending values would show as 2 and
             // 4 swapped or repeated.
             h.WhileAsking = [&] { handOver(h, p, {u"/l", u"4", u"C:\\cur\\b.txt"}, true); };
             handOver(h, p, {u"/l", u"2", u"C:\\cur\\a.txt"}, true);
         },
         {{u"C:\\cur\\a.txt", 2}, {u"C:\\cur\\b.txt", 4}},
         1},
        {"a batch is cut in two by the create question",
         [&](RecordingHost& h, TCommandLineProcessor& p) {
             // With a window already there no restore is due, so the first question is the one
             // about new.txt.
             h.NewWindow();
             h.WhileAsking = [&] { handOver(h, p, {u"/l", u"5"}, false); };
             handOver(h, p, {u"C:\\cur\\new.txt"}, true);
             handOver(h, p, {u"C:\\cur\\b.txt"}, true);
         },
         {{u"C:\\cur\\new.txt", -1}, {u"C:\\cur\\b.txt", 5}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingHost fresh;
        // Only the fake file system is shared with the fixture; windows, logs and queue start
        // empty for each case.
        fresh.FakePaths = host.FakePaths;
        fresh.Workspace = true;
        fresh.WorkspaceWindows = 1;
        TCommandLineProcessor freshProcessor(fresh);
        c.Run(fresh, freshProcessor);
        EXPECT_EQ(std::count(fresh.Log.begin(), fresh.Log.end(), u"restore"), c.Restores);
        // Stops the test on a wrong count, since the loop below indexes Opened and Documents by
        // the expected size.
        ASSERT_EQ(fresh.Opened.size(), c.Expected.size());
        for (size_t i = 0; i < c.Expected.size(); ++i) {
            EXPECT_EQ(fresh.Opened[i].FileName, c.Expected[i].FileName) << i;
            EXPECT_EQ(fresh.Opened[i].Line, c.Expected[i].Line) << i;
            // Compares where the document landed, not the window in the request, which may be null
            // for a first file.
            EXPECT_EQ(fresh.Documents[i]->Window, fresh.Windows[0].get()) << i << " opened in another window";
        }
        EXPECT_EQ(fresh.Windows.size(), 1u);
        EXPECT_TRUE(freshProcessor.FileOpenQueue().empty());
    }
}

} // namespace
