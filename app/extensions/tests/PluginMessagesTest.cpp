// The message interface through the test plug-in in a real editor window under Wine: the plug-in runs
// a case table of messages from its command and writes every result, buffer and record back. Also the
// property sub-codes, posted events after the action, the run-macro seam, and pointer messages from
// another thread, another process and the message queue (in our loop and in the system's modal ones),
// which get 0 and leave the memory alone.
#include "app/extensions/Plugin.h"
#include "app/extensions/PluginBuffers.h"
#include "app/extensions/PluginHost.h"
#include "app/extensions/PluginMessages.h"

#include "app/common/FileHelpers.h"
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/ItemActions.h"
#include "app/window/EditorWindows.h"
#include "app/window/WindowActions.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Edit.h"
#include "framework/Application.h"

#include "app/window/tests/WindowTestSupport.h"
#include "base/tests/HeapCounter.h"
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#undef FindText
#undef ReplaceText

using namespace PluginApi;

namespace {

// Lets the window's queue run for a while (posted events, timers).
void PumpFor(int milliseconds)
{
    // The signed difference keeps the comparison right when the tick count wraps to 0: with an end
    // of 5 and a current count of 0xFFFFFFFB the subtraction gives 10, so 10 milliseconds are
    // still left.
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    while (static_cast<int32_t>(end - ::GetTickCount()) > 0) {
        Application().ProcessMessages();
        ::Sleep(5);
    }
}

// One message for the plug-in to send and the answer it should report. The pointers own nothing:
// strings built at run time have to stay alive until Run or Check has returned.
struct TCase {
    const char* Name;
    // The message is hexadecimal without a prefix, wParam is decimal or 0x. lParam is a number or
    // a kind with its contents, such as buf:5 for an output buffer of 5 characters, text: for a
    // string or pt:2,1 for a point.
    const char* Line;     // message|wParam|lParam as the plug-in reads them
    // The return value comes first, then the memory as the message left it. In brackets, \0 is a
    // null and ~ an untouched character, with two guard characters after the buffer: buf:5 holding
    // "one " gives [one \0~~], five characters and both guards.
    const char* Expected; // the whole result line after "name="
};

// Fixture with a real editor window, one untitled document and the full test plug-in. A case
// travels through files: Run writes the table, the plug-in's command reads it, sends the messages
// to the window and writes the results, and Run reads those back. The paths reach the plug-in
// through environment variables.
class PluginMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        // The program reads its state through this global pointer. It points into the fixture, so
        // TearDown clears it before the member goes.
        MainState = &State;
        State.Settings.Options.TrayIcon = true;
        Host = std::make_unique<TPluginHost>();
        LogPath = FreshTempFile(u"VeskPluginMessages.log");
        CasesPath = FreshTempFile(u"VeskPluginCases.txt");
        ResultsPath = FreshTempFile(u"VeskPluginResults.txt");
        SetEnv(L"VESK_TESTPLUGIN_LOG", LogPath);
        SetEnv(L"VESK_TESTPLUGIN_CASES", CasesPath);
        SetEnv(L"VESK_TESTPLUGIN_RESULTS", ResultsPath);
        // The plug-in has to be in the list before StartPlugins, since commands reach a plug-in
        // only after it was created.
        PluginItems->Add(TestPluginPath(u"TestPlugin.dll"));
        StartPlugins(nullptr, false, Application().Handle());
        Windows = std::make_unique<TEditorWindows>();
        // The windows get a plain pointer to the host and do not own it, which is why TearDown
        // destroys them before the host.
        Windows->SetServices({Host.get()});
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        ASSERT_NE(Window, nullptr);
        // The window finishes its set-up through the message queue, so the queue has to run before
        // the document is used. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        Pad = Doc->NotePad;
    }

    void TearDown() override
    {
        // The runner is global and may hold lambdas that refer to locals of the finished test, so
        // it is replaced before the closing windows could reach it.
        PluginMacroRunner() = TPluginMacroRunner{};
        // Iterates over a copy, because closing windows takes them out of ChildForms.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        // The list empties while messages are processed, so the queue runs until the last window
        // is gone. The order from here on is windows, plug-ins, host, state: users go before what
        // they use.
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        ClosePlugins(Application().Handle());
        Host.reset();
        MainState = nullptr;
    }

    // Gives each test the same start: caret at 0 and CR+LF as the document's line ending. The text
    // is passed with plain \n, and the line ending set afterwards shows up in the line queries,
    // which count two characters for a break.
    void Load(const String& text)
    {
        Pad->LoadText(text);
        Pad->SetSelStart(0);
        Doc->SetLineEnding(leCRLF);
    }

    // Runs the cases through the plug-in's command; the results by case name.
    std::map<std::string, std::string> Run(const std::vector<TCase>& cases)
    {
        std::string text;
        for (const TCase& c : cases)
            text += std::string(c.Name) + "|" + c.Line + "\n";
        // The old results are deleted before the command runs, so a plug-in that writes nothing
        // gives an empty map and not the answers of the previous run.
        WriteUtf8(CasesPath, text);
        ::DeleteFileW(reinterpret_cast<const wchar_t*>(ResultsPath.c_str()));
        // The results are read as soon as this returns, so Run fits cases sent within the command
        // itself; the worker thread test below has its own waiting loop.
        PluginItems->GetItem(0)->OnCommand(Window->Handle());
        std::map<std::string, std::string> results;
        for (const std::string& line : ReadLines(ResultsPath)) {
            // The first equals sign ends the name. Values contain more of them, as in "0 crlf=9",
            // so a case name must not have one. When two cases share a name, the later result
            // replaces the earlier.
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                results[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return results;
    }

    // Runs all the cases in one command and compares them in table order. A case may build on the
    // state an earlier one left, so their order matters.
    void Check(const std::vector<TCase>& cases)
    {
        const auto results = Run(cases);
        for (const TCase& c : cases) {
            const auto found = results.find(c.Name);
            // This ends Check but not the test that called it; the statements after the call still
            // run.
            ASSERT_NE(found, results.end()) << c.Name << " gave no result";
            EXPECT_EQ(found->second, c.Expected) << c.Name;
        }
    }

    // Declared first and so destroyed last, after the host and the windows that work with it.
    TMainState State;
    std::unique_ptr<TPluginHost> Host;
    std::unique_ptr<TEditorWindows> Windows;
    // These three are borrowed: the objects belong to the window set and are not valid after
    // TearDown has closed the windows.
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TNotePad* Pad = nullptr;
    String LogPath, CasesPath, ResultsPath;
};

} // namespace

TEST_F(PluginMessagesTest, TextLinesAndSizeQueries)
{
    // 7 + 1 + 5 + 1 + 4 = 18 characters with breaks counted as one. "three" starts at offset 8 and
    // "four" at 14, which the expected positions below rest on.
    Load(u"one two\nthree\nfour");
    // The text query counts a break as one character and adds the null: 19. The line query counts
    // CR+LF: 7 + 2 + 1 = 10 for the first line, but 4 + 1 = 5 for the last, which has no break.
    // Offsets follow the starts: point (2,1) is 8 + 2 = 10, and (99,1) stops at the line's end, 8
    // + 5 = 13, while the record keeps its 99. A negative size or a line that does not exist
    // leaves the buffer untouched.
    Check({
        {"text size", "833|0|0", "19"},
        {"text cut", "833|5|buf:5", "0 [one \\0~~]"},
        {"text negative size", "833|-3|buf:3", "0 [~~~~~]"},
        {"empty selection size", "803|0|0", "1"},
        {"display lines", "804|0|0", "3"},
        {"logical lines", "804|1|0", "3"},
        {"tab past the tabs: active", "804|0x50001|0", "3"},
        {"other line kind", "804|2|0", "-1"},
        {"line size with CR+LF", "805|line:0,2,0|0", "10 crlf=9"},
        {"line with CR+LF", "805|line:20,2,0|buf:20", "0 crlf=9 [one two\\r\\n\\0~~~~~~~~~~~~]"},
        {"last line, flags 3", "805|line:0,3,2|0", "5 crlf=9"},
        {"last line copied", "805|line:10,3,2|buf:10", "0 crlf=9 [four\\0~~~~~~~]"},
        {"line cut to fit", "805|line:6,2,0|buf:6", "0 crlf=9 [one t\\0~~]"},
        {"missing line", "805|line:10,0,7|buf:4", "0 crlf=9 [~~~~~~]"},
        {"line from char past the end", "808|0|1000", "2"},
        {"logical line from char", "808|1|9", "1"},
        {"line index", "809|0|1", "8"},
        {"missing line index", "809|0|9", "0"},
        {"position from char", "80E|9|pt:0,0", "0 (1,1)"},
        {"char from point", "80B|0|pt:2,1", "10 (2,1)"},
        {"char from point clamped", "80B|0|pt:99,1", "13 (99,1)"},
        {"logical to view", "80C|pt:3,2|pt:0,0", "0 (3,2) (3,2)"},
        {"char width", "825|0x41|0", "1"},
        {"wide char width", "825|0x6F22|0", "2"},
    });
    // The test program's version resource says 3.10.2.
    Check({{"version", "822|0|0", "31002"}});
}

// The preview asks the text's size after every change to learn whether the document is too long to
// fetch: the answer comes from the length, with no copy of a large document each time.
TEST_F(PluginMessagesTest, TheTextSizeQueryCopiesNothingOfTheDocument)
{
    // 20000 lines of 15 characters make 300000 characters, or 600000 bytes in UTF-16, large enough
    // for a copy to stand out from the small allocations of a message.
    String text;
    for (int i = 0; i < 20000; ++i)
        text += u"a line of text\n";
    Load(text);
    LRESULT size = 0;
    size_t largest = 0;
    {
        // The counter lives in its own block around the single send, so building the text before
        // and the checks after do not enter the figure.
        THeapCounter heap;
        size = ::SendMessageW(Window->Handle(), HM_GETTEXT, 0, 0);
        largest = heap.LargestBlock();
    }
    EXPECT_EQ(size, static_cast<LRESULT>(text.size()) + 1);
    // The limit is a quarter of the text's bytes, 150000. Even a copy with one byte per character
    // would need 300000 and fail.
    EXPECT_LT(largest, text.size() * sizeof(char16_t) / 4) << "the size query copied the text";
}

// A plug-in's timer or event handler runs from the progress reports of a long run: there, what would
// change a document or run a command is refused (the text stands half changed, under the run's own
// positions), and reading still answers. Once the run is over the same message changes the text.
TEST_F(PluginMessagesTest, ChangesAskedInTheMiddleOfALongRunAreRefused)
{
    constexpr int Lines = 40;
    String text;
    for (int i = 0; i < Lines; ++i)
        text += u"line\n";
    Load(text);
    // Starts at 1 because the caret set by Load already stands in the first line: 39 more give one
    // caret in each of the 40 lines. Typing one character then is a run of 40 steps.
    for (int i = 1; i < Lines; ++i)
        Pad->AddCursorToNextLine();
    TNotePadStrings& store = Pad->Strings();
    // Kept so that it can be called from the replacement and put back afterwards.
    const auto formHandler = store.OnProgress;
    // A clock that jumps 600 at each reading makes the run look slow, so progress is reported
    // without the test having to wait.
    store.TickCount = [] {
        static int64_t now = 0;
        return now += 600; // every step reports
    };
    // The answer to "text set" is the same whether the change is refused or made, as the case
    // after the run shows. The refusal is therefore proved by the text comparison further down and
    // not by these results.
    const std::vector<TCase> cases = {
        {"lines read", "804|1|0", "41"}, // the text's lines and the empty last one
        {"text set", "81B|0|text:Z", "0 [Z\\0]"},
        {"command run (delete the line)", "812|2219|0", "0"},
    };
    std::map<std::string, std::string> inRun;
    store.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
        // The form's own handler goes first, so the plug-in's messages meet the program in the
        // state a real progress report leaves it in.
        formHandler(sender, kind, index, count);
        // The cases run at the first report; later reports find the map filled and skip them.
        if (inRun.empty())
            inRun = Run(cases);
    };
    ::SendMessageW(Pad->Handle(), WM_CHAR, 'x', 1);
    // Handler and clock are put back before the next change, because the handler refers to locals
    // and the false clock would make that change report as well.
    store.OnProgress = formHandler;
    store.TickCount = TNotePadStrings::SteadyTickCount;
    // Indexing the map yields an empty string for a case that gave no result, and that fails the
    // comparison.
    for (const TCase& c : cases)
        EXPECT_EQ(inRun[c.Name], c.Expected) << c.Name;
    String typed;
    for (int i = 0; i < Lines; ++i)
        typed += u"xline\n";
    // One x per line and nothing else: a Z or a lost line would mean that a change got in between
    // the steps.
    EXPECT_EQ(Pad->GetText(), typed) << "changed in the middle of the run";

    Check({{"text set after the run", "81B|0|text:Z", "0 [Z\\0]"}});
    String after = Pad->GetText();
    const size_t z = after.find(u'Z');
    ASSERT_NE(z, String::npos) << "not set after the run";
    // Where the Z lands is left open. Taking it out has to give back the typed text, so the
    // message inserted one character and altered nothing else.
    EXPECT_EQ(after.erase(z, 1), typed);
}

TEST_F(PluginMessagesTest, CaretSelectionsAndClamping)
{
    Load(u"one two\nthree\nfour");
    // Each case works on the selection left by the one before. From (3,2) back to (0,2) selects
    // "fou"; a length of -5 from the start selects "one t". A caret asked for at (50,9) goes to
    // the end of "four", (4,2), although the passed record keeps its values. Adding a range makes
    // the count 2, as the existing selection is number 0 and the new one number 1; asking for
    // number 5 leaves the record at its 9s.
    Check({
        {"caret to a logical point", "80F|1|pt:3,2", "0 (3,2)"},
        {"caret read logical", "806|1|pt:-1,-1", "0 (3,2)"},
        {"anchor followed", "815|1|pt:-1,-1", "0 (3,2)"},
        {"extend to the line start", "80F|0x10000|pt:0,2", "0 (0,2)"},
        {"extended selection", "803|10|buf:10", "0 [fou\\0~~~~~~~~]"},
        {"selection type stream", "824|0|0", "1"},
        {"caret past the text is clamped", "80F|0|pt:50,9", "0 (50,9)"},
        {"clamped caret", "806|0|pt:-1,-1", "0 (4,2)"},
        {"select from the start", "81C|pt:0,0|pt:0,0", "0 (0,0) (0,0)"},
        {"length -5 selects 5 forward", "817|-5|0", "0"},
        {"five selected", "803|10|buf:10", "0 [one t\\0~~~~~~]"},
        {"convert to upper case", "820|1|0", "1"},
        {"converted", "803|10|buf:10", "0 [ONE T\\0~~~~~~]"},
        {"no multiple selections", "838|-1|sel:0,0,0,0", "0 (0,0)-(0,0)"},
        {"add a range", "839|-1|sel:0,1,2,1", "1 (0,1)-(2,1)"},
        {"ranges counted", "838|-1|0", "2"},
        {"range read back", "838|1|sel:9,9,9,9", "1 (0,1)-(2,1)"},
        {"range past the list", "838|5|sel:9,9,9,9", "0 (9,9)-(9,9)"},
        {"multiple selections", "824|0|0", "3"},
    });
}

TEST_F(PluginMessagesTest, FindAndReplaceWithAndWithoutRestoringTheOptions)
{
    Load(u"one two\nthree\nfour");
    // A known earlier value, so that the check below can tell options that were changed from
    // options that were given back.
    State.Settings.Search.FindText = u"before";
    // The third find has the bit 0x20000, which the first lacks. It searches for "four", yet
    // "three" from the first find is what stays in the options.
    Check({
        {"find next", "81D|0x1|text:three", "1 [three\\0]"},
        {"found text selected", "803|10|buf:10", "0 [three\\0~~~~~~]"},
        {"find restoring, case and whole words", "81D|0x20049|text:four", "1 [four\\0]"},
    });
    EXPECT_EQ(State.Settings.Search.FindText, u"three") << "without the restore flag the options stay as set";
    EXPECT_FALSE(State.Settings.Search.FindMatchCase) << "the restoring find gave the options back";
    EXPECT_FALSE(State.Settings.Search.FindWholeWord);

    // The text sent with a replacement is a row of null-separated strings: first what to find,
    // then what to put there; the two after that change nothing here. Replacing t finds "two" and
    // "three", so 2. The second replacement carries the restoring bit, so the options keep t and T
    // while the document gets "Zwei".
    Check({
        {"find all", "81D|0x4000|text:o", "3 [o\\0]"},
        {"replace all", "81E|0x2|text:t\\0T\\0x\\0y", "2 [t\\0T\\0x\\0y\\0]"},
        {"replaced text", "833|30|buf:30", "0 [one Two\\nThree\\nfour\\0~~~~~~~~~~~~~]"},
        {"replace restoring", "81E|0x20002|text:Two\\0Zwei", "1 [Two\\0Zwei\\0]"},
    });
    EXPECT_EQ(State.Settings.Search.FindText, u"t");
    EXPECT_EQ(State.Settings.Search.ReplaceText, u"T");
    EXPECT_EQ(Pad->GetTextLF(), u"one Zwei\nThree\nfour");
}

TEST_F(PluginMessagesTest, RegularExpressionsReuseTheCompiledPattern)
{
    // Pattern and subject come from the record, so no document text is loaded. Offsets count from
    // 0 with the end excluded: b+ in "abbbc" is 1 to 4. Pattern B is asked with flags 9 and then
    // 8: a kept pattern found by its text alone would repeat the answer that ignores case. An
    // invalid pattern answers like no match. The output of size 5 takes "aXYZ" and the null.
    Check({
        {"match", "82B|0|match:8,b+,abbbc", "1 start=1 end=4 next=4"},
        {"no match", "82B|0|match:8,z,abc", "0 start=nil end=nil next=nil"},
        {"flags 9 ignore case", "82B|0|match:9,B,abc", "1 start=1 end=2 next=2"},
        {"flags 8 match case, same pattern", "82B|0|match:8,B,abc", "0 start=nil end=nil next=nil"},
        {"invalid pattern", "82B|0|match:8,(,abc", "0 start=nil end=nil next=nil"},
        {"replace with a group", "82A|0|replace:8,(b+),abbbc,[\\\\1],20", "1 [a[bbb]c\\0~~~~~~~~~~~~~~]"},
        {"replacement cut to the output", "82A|0|replace:8,b+,abbbc,XYZXYZ,5", "1 [aXYZ\\0~~]"},
        {"test only", "82A|0|replace:8,b,abc,,10", "1 [abc\\0~~~~~~~~]"},
        {"no match writes nothing", "82A|0|replace:8,q,abc,X,10", "0 [abc\\0~~~~~~~~]"},
    });
}

TEST_F(PluginMessagesTest, CommandsOutputBarAndStatus)
{
    Load(u"text");
    // Builds the actions of the loaded plug-ins; before this the lookup by command id could come
    // up empty. The plug-in is the first in the list, so its id is CMDID_PLUGINS itself.
    Window->ItemActions().UpdatePluginActions();
    TAction* action = FindActionByCommandId(*Window->Actions(), CMDID_PLUGINS);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Caption(), u"Test plug-in");
    // Both states are set by hand, so the status query has something definite to report: enabled
    // as the return value, checked through the pointer.
    action->SetEnabled(true);
    action->SetChecked(true);
    // The flag behind the pointer starts at 7, and an unknown command leaves it so. The status
    // length counts the null: "hello there" is 11 characters, the answer 12. The text sent along
    // with the clearing of the output bar is not kept, so the size afterwards is 0.
    Check({
        {"own command id", "801|0|module", "7168"},
        {"unknown module", "801|0|12345", "0"},
        {"status of the command", "802|7168|bool", "1 bool=-1"},
        {"unknown command id", "802|99999|bool", "0 bool=7"},
        {"status text", "81F|0|text:hello there", "0 [hello there\\0]"},
        {"status read", "827|0|0", "12"},
        {"output shown", "830|1|text:first", "1 [first\\0]"},
        {"output read", "831|20|buf:20", "0 [first\\0~~~~~~~~~~~~~~~~]"},
        {"output cleared with its text", "830|8|text:gone", "1 [gone\\0]"},
        {"output empty", "831|0|0", "0"},
    });
    EXPECT_TRUE(Window->OutputBar()->Visible());

    // While a macro is recorded, the plug-in's showing and hiding of the bar is no line of the macro.
    Window->MacroRecorder().Start();
    Check({
        {"output hidden", "830|2|text:a", "1 [a\\0]"},
        {"output shown again", "830|1|text:b", "1 [b\\0]"},
    });
    EXPECT_TRUE(Window->OutputBar()->Visible());
    // The streamed text is evaluated only when the check fails, that is when there are lines, so
    // front() is not called on an empty list.
    EXPECT_TRUE(Window->MacroRecorder().RecordedLines().empty())
        << StringToUtf8(Window->MacroRecorder().RecordedLines().front());
    // Ends the recording, so that the window is not closed in the middle of one.
    Window->MacroRecorder().Abandon();
}

TEST_F(PluginMessagesTest, RunMacroGoesThroughTheRunnerSeam)
{
    Load(u"text");
    std::vector<TPluginMacroRun> runs;
    std::vector<String> warnings;
    // Relative macro names are looked up here, which lets a file known to exist stand for a macro;
    // its contents do not matter, since Run below executes nothing.
    PluginMacroRunner().MacrosFolder = [] { return TestFolder(); };
    PluginMacroRunner().ShowWarning = [&warnings](const String& text) { warnings.push_back(text); };
    PluginMacroRunner().Run = [&runs, this](TChildForm& window, const TPluginMacroRun& run) {
        EXPECT_EQ(&window, Window);
        EXPECT_TRUE(Window->ScriptRunning()) << "the window's running-macro slot is held";
        runs.push_back(run);
        TPluginMacroResult result;
        result.Ran = true;
        if (run.FromText && run.Text == u"bad") {
            result.ErrorLine = 3;
            result.ErrorColumn = 5;
        }
        return result;
    };
    // The error record starts at (7,7). A text that was run overwrites it, with (-1,-1) when there
    // was no error; a file run, an empty text and a file that is not found leave it alone.
    Check({
        {"text with an error", "837|0|macro:1,1,,bad", "0 error=(5,3)"},
        {"text without an error", "837|0|macro:0x201,3,,fine", "0 error=(-1,-1)"},
        {"empty text runs nothing", "837|0|macro:1,0,,", "0 error=(7,7)"},
        {"missing file", "837|0|macro:0,0,NoSuchMacro.js,", "0 error=(7,7)"},
        {"relative file from the macro folder", "837|0|macro:0,0,TestPlugin.dll,", "0 error=(7,7)"},
    });
    // Two of the five cases stop before the runner: the empty text and the missing file.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Engine, 8) << "language 1 is VBScript";
    EXPECT_FALSE(runs[0].Async);
    EXPECT_EQ(runs[1].Engine, 2) << "language 3 is the WebView2 engine";
    EXPECT_TRUE(runs[1].Async);
    EXPECT_FALSE(runs[2].FromText);
    // The names are joined without a separator, so TestFolder has to end with a backslash.
    EXPECT_EQ(runs[2].FileName, TestFolder() + u"TestPlugin.dll");
    // Of the two requests that do not run, just the missing file warns. The Japanese text says
    // that the given path cannot be found, and the name of the file goes with it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(u"指定されたパスが見つかりません。"), String::npos);
    EXPECT_NE(warnings[0].find(u"NoSuchMacro.js"), String::npos);
    EXPECT_FALSE(Window->ScriptRunning());

    // Without a runner function the request fails with a negative answer, and the error record is
    // still set to (-1,-1).
    PluginMacroRunner().Run = nullptr; // no engine yet
    Check({{"no engine", "837|0|macro:1,0,,x", "-2147467259 error=(-1,-1)"}});
}

TEST_F(PluginMessagesTest, PropertySubCodes)
{
    Load(u"a\nb\nc\nd");
    const int32_t id = Doc->EditorId();
    const std::string idText = std::to_string(id);
    // This and the strings below are named locals because the case table keeps just their
    // character pointers.
    const std::string tabIndex = "826|262|" + idText;
    // A buffer of 260 characters and its two guards: what was written, then the untouched rest.
    const auto buffer260 = [](const std::string& text) {
        // 260 characters and 2 guards make 262. The text and its null take size + 1 of them, which
        // leaves 261 - size untouched: 255 for "3.10.2".
        return "0 [" + text + "\\0" + std::string(261 - text.size(), '~') + "]";
    };
    const std::string version = buffer260("3.10.2");
    const std::string untitled = buffer260("");
    Check({
        {"file name of an untitled document", "826|256|buf:260", untitled.c_str()},
        {"version string", "826|257|buf:260", version.c_str()},
        {"tab count", "826|260|0", "1"},
        {"tab count with a tab selector past the tabs", "826|0x90104|0", "1"},
        {"editor id", "826|261|0", idText.c_str()},
        {"editor id out of range", "826|261|5", "0"},
        {"tab of the editor id", tabIndex.c_str(), "0"},
        {"tab of a closed document's id", "826|262|99999", "-1"},
        {"active tab", "826|263|0", "0"},
        {"activate the active tab", "826|264|0", "0"},
        {"activate a missing editor", "826|266|99999", "0"},
        {"colour out of range", "826|272|59", "536870911"},
        {"background colour below range", "826|273|-1", "536870911"},
        {"DirectWrite gamma x 100", "826|276|256", "180"},
        {"unknown DirectWrite parameter", "826|276|261", "0"},
        {"set Shift_JIS", "826|281|932", "0"},
        {"encoding Shift_JIS", "826|280|0", "932"},
        {"set UTF-8", "826|281|65001", "0"},
        {"UTF-8 without a mark", "826|280|0", "650010"},
        {"set Shift_JIS again", "826|281|932", "0"},
        {"set 0: the default encoding", "826|281|0", "0"},
        {"default encoding", "826|280|0", "650010"},
        {"set LF", "826|283|2", "0"},
        {"LF", "826|282|0", "2"},
        {"line ending out of range ignored", "826|283|7", "0"},
        {"still LF", "826|282|0", "2"},
        {"indent with spaces", "826|285|2", "0"},
        {"indent style out of range ignored", "826|285|9", "0"},
        {"spaces", "826|284|0", "2"},
        {"indent size", "826|287|3", "0"},
        {"indent size read", "826|286|0", "3"},
        {"trim on save", "826|289|1", "0"},
        {"trim read", "826|288|0", "1"},
        {"final new line", "826|291|1", "0"},
        {"final new line read", "826|290|0", "1"},
        {"wrap column", "826|294|40", "0"},
        {"wrap column read", "826|293|0", "40"},
        {"read-only", "826|298|0", "0"},
        {"bookmark line 0", "826|304|0", "0"},
        {"bookmark line 2", "826|304|2", "0"},
        {"bookmark a missing line", "826|304|99", "0"},
        {"two bookmarks", "826|303|0", "2"},
        {"next after 0", "826|301|0", "2"},
        {"next after 2", "826|301|2", "-1"},
        {"previous before 2", "826|302|2", "0"},
        {"next from a missing line", "826|301|50", "-1"},
        {"remove line 0", "826|305|0", "0"},
        {"one bookmark", "826|303|0", "1"},
        {"clear", "826|306|0", "0"},
        {"none", "826|303|0", "0"},
        {"unknown sub-code", "826|400|0", "0"},
    });
    // Reads two of the values from the document and the editor themselves, so the setters are
    // known to reach them and not just the getters of the same message.
    EXPECT_EQ(Doc->LineEnding(), leLF);
    EXPECT_EQ(Pad->FixedWrapWidth(), 40);
}

TEST_F(PluginMessagesTest, PropertySubCodesReadTheProgramSettingsAsStored)
{
    // The values are written straight into the state, and the cases then have to find them there
    // unchanged apart from scaling.
    TOptions& options = State.Settings.Options;
    options.DWriteEnabled = true;
    options.ColorFontEnabled = true;
    options.GdiCompatible = false;
    options.Vertical = true;
    options.DWriteAutoDetect = true;
    options.DarkMode = 2;
    options.LigaturesEnabled = true;
    options.HalfWidthEnabled = false;
    options.UseMica = 3;
    options.EnhancedContrast = 0.25f;
    // Scaled by 100 this is 66.6 and has to come out as 67; cutting off the fraction would give
    // 66.
    options.ClearTypeLevel = 0.666f;
    options.RenderingMode = 5;
    options.TextAntiAliasMode = 2;
    State.Settings.NotePadOptions.InvertColor = true;
    // Text colour first, background second. 0x123456 is 1193046 and 0x654321 is 6636321 in the
    // answers.
    State.Settings.NotePadOptions.Keyword1 = {0x123456, 0x654321};
    // clNone comes back as 536870911, the same answer a colour index out of range gets. 0x80000005
    // has its top bit set, so as a signed value it is -2147483643.
    State.Settings.NotePadOptions.General = {clNone, static_cast<TColor>(0x80000005)}; // a system colour
    Check({
        {"DirectWrite", "826|275|0", "1"},
        {"colour fonts", "826|277|0", "1"},
        {"GDI compatible", "826|278|0", "0"},
        {"vertical", "826|279|0", "1"},
        {"DirectWrite auto-detect", "826|292|0", "1"},
        {"dark mode as the system", "826|295|0", "2"},
        {"ligatures", "826|296|0", "1"},
        {"half width", "826|297|0", "0"},
        {"Mica", "826|300|0", "3"},
        {"invert colour", "826|274|0", "1"},
        {"keyword 1 colour", "826|272|9", "1193046"},
        {"keyword 1 background", "826|273|9", "6636321"},
        {"no colour", "826|272|0", "536870911"},
        {"a system colour is sign-extended", "826|273|0", "-2147483643"},
        {"enhanced contrast x 100", "826|276|257", "25"},
        {"ClearType level x 100, rounded", "826|276|258", "67"},
        {"rendering mode", "826|276|259", "5"},
        {"antialias mode", "826|276|260", "2"},
        {"tabs enabled", "826|258|0", "1"},
    });
}

TEST_F(PluginMessagesTest, PostedEventsArriveAfterTheirAction)
{
    TEditorForm* second = Windows->Open(Window, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(PumpUntil([this] { return Window->PageCount() == 2; }));
    // Opening the second tab posts events of its own. They are delivered here, before the log is
    // emptied, so that the event found later can be laid to the case below.
    PumpFor(200);
    WriteUtf8(LogPath, "");
    // The answer is 1 because the first tab is not the active one now; asked for the tab that is
    // already active, the same sub-code gives 0.
    Check({{"activate the other tab", "826|264|0", "1"}});
    // Posted events need the queue to run; right after the command they would not be in the log
    // yet.
    PumpFor(300);
    const auto log = ReadLines(LogPath);
    const auto end = std::find(log.begin(), log.end(), "Full C end");
    const auto event = std::find(log.begin(), log.end(), "Full E 8000 0");
    ASSERT_NE(end, log.end());
    ASSERT_NE(event, log.end()) << "HE_DOCSELCHANGED was not delivered";
    // Compares positions in the log, so an event delivered while the command was still running
    // would fail even though it arrived.
    EXPECT_GT(event - log.begin(), end - log.begin()) << "the posted event comes after the command that caused it";
}

TEST_F(PluginMessagesTest, DuringDocCloseThePropertyMessageAnswersForTheClosingDocument)
{
    const String path = FreshTempFile(u"VeskClosing.txt");
    WriteUtf8(path, "closing\n");
    TEditorForm* closing = Windows->Open(Window, path, feNone, 0, 0, false, u"", 0, u"", u"", true);
    ASSERT_NE(closing, nullptr);
    // Taken now, because the document no longer exists when the event is looked for.
    const int32_t closingId = closing->EditorId();
    ASSERT_TRUE(PumpUntil([this] { return Window->PageCount() == 2; }));
    // The document to be closed must not be the active one, otherwise the active document's name
    // would be the right answer too.
    Window->ActivateEditor(Doc);
    ASSERT_EQ(Window->GetActiveEditor(), Doc);
    WriteUtf8(LogPath, "");
    // The high word 2 picks the second tab, counted from 1; the low word is 0x10B.
    const std::string tab = "826|0x2010B|0"; // HMP_CLOSE of tab 2
    Check({{"close the other tab", tab.c_str(), "0"}});
    // The close is carried out through the queue after the message has answered, so the log is
    // read again until the event with this id turns up.
    ASSERT_TRUE(PumpUntil([this, closingId] {
        const auto lines = ReadLines(LogPath);
        return std::find(lines.begin(), lines.end(), "Full E 10000 " + std::to_string(closingId)) != lines.end();
    })) << "HE_DOCCLOSE did not arrive";
    // Joined into one string just for the failure message.
    const auto log = ReadLines(LogPath);
    std::string all;
    for (const std::string& line : log)
        all += line + "\n";
    EXPECT_NE(std::find(log.begin(), log.end(), "Full D " + StringToUtf8(path)), log.end())
        << "the closing document's name, though another tab is active; the log:\n" << all;
}

// A plug-in's save is the user's Save: the backup is made and the document marked saved; over a file
// another program changed meanwhile, where Save would ask, it fails and writes nothing.
TEST_F(PluginMessagesTest, SaveFileSavesAsSaveDoesAndNeverOverAnotherProgramsChange)
{
    const String path = FreshTempFile(u"VeskPluginSave.txt");
    const String backup = FreshTempFile(u"Backup-VeskPluginSave.txt");
    WriteUtf8(path, "on disk\n");
    State.Settings.Options.BackupSaveToSameFolder = true;
    TEditorForm* saved = Windows->Open(Window, path, feNone, 0, 0, false, u"", 0, u"", u"", true);
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(PumpUntil([this] { return Window->PageCount() == 2; }));
    // The save message names no document, so the one to be saved is made active.
    Window->ActivateEditor(saved);
    std::string escaped; // the plug-in's case lines take a backslash as an escape
    for (const char c : StringToUtf8(path))
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    const std::string save = "80D|0|text:" + escaped;

    saved->NotePad->SetSelStart(0);
    // Inserted at position 0, so "on disk" becomes "mine on disk". The backup has to hold the text
    // from before.
    saved->NotePad->InsertText(u"mine ");
    const std::string shown = "[" + escaped + "\\0]";
    // The strings made inside this statement live until its end, which covers the whole of Check,
    // so their pointers stay valid.
    Check({{"save", save.c_str(), ("1 " + shown).c_str()}});
    EXPECT_EQ(ReadUtf8(path), "mine on disk\n");
    EXPECT_EQ(ReadUtf8(backup), "on disk\n") << "the backup the user's save makes";
    EXPECT_FALSE(saved->NotePad->Modified());

    saved->NotePad->InsertText(u"more ");
    // Written behind the editor's back after its last save, so the file differs from what the
    // document knows while the document has an unsaved change of its own.
    WriteUtf8(path, "theirs\n");
    Check({{"save over another program's change", save.c_str(), ("0 " + shown).c_str()}});
    EXPECT_EQ(ReadUtf8(path), "theirs\n");
    // A failed save must leave the document marked as changed, or the user could close it and lose
    // the text.
    EXPECT_TRUE(saved->NotePad->Modified());
    State.Settings.Options.BackupSaveToSameFolder = false;
}

// A plug-in's worker thread sends through the plug-in's own imports: its buffers and records are
// answered as they are on the window's thread. A thread that sends past the plug-in host (as another
// process does: nothing of it is waiting in this process) gets 0 and nothing written.
TEST_F(PluginMessagesTest, PointerMessagesFromAPluginsWorkerThreadAreAnswered)
{
    Load(u"one two\nthree");
    // Makes the plug-in's command run its cases on a thread of its own.
    SetEnv(L"VESK_TESTPLUGIN_WORKER", u"1");
    // Written by hand and not through Run, which reads the results as soon as the command returns.
    // The worker's sends are answered only once this thread processes messages again.
    WriteUtf8(CasesPath, "text|833|16|buf:16\ncaret|806|0|pt:-5,-5\n");
    ::DeleteFileW(reinterpret_cast<const wchar_t*>(ResultsPath.c_str()));
    PluginItems->GetItem(0)->OnCommand(Window->Handle());
    std::map<std::string, std::string> results;
    // The results are collected afresh on each round, since the file may be half written. The line
    // named "worker" is the sign that the thread is through.
    const bool done = PumpUntil([&] {
        results.clear();
        for (const std::string& line : ReadLines(ResultsPath))
            if (const size_t equals = line.find('='); equals != std::string::npos)
                results[line.substr(0, equals)] = line.substr(equals + 1);
        return results.count("worker") != 0;
    });
    // Cleared before the ASSERT, so that a failure does not leave the setting behind for the next
    // test.
    SetEnv(L"VESK_TESTPLUGIN_WORKER", u"");
    ASSERT_TRUE(done) << "the worker's sends were never answered";
    EXPECT_EQ(results["text"], "0 [one two\\nthree\\0~~~~]");
    EXPECT_EQ(results["caret"], "0 (0,0)");

    const HWND window = Window->Handle();
    wchar_t buffer[32];
    // Filled with a known character, so a single write anywhere in the buffer would change the
    // count of 32.
    wmemset(buffer, L'X', 32);
    Point caret{-5, -5};
    // Starts at -1, a value no expected answer has. The size is asked last, so its change means
    // that all three sends have returned.
    LRESULT text = -1, pos = -1, size = -1;
    std::thread sender([&] {
        text = ::SendMessageW(window, HM_GETTEXT, 32, reinterpret_cast<LPARAM>(buffer));
        pos = ::SendMessageW(window, HM_GETCARETPOS, 0, reinterpret_cast<LPARAM>(&caret));
        size = ::SendMessageW(window, HM_GETTEXT, 0, 0);
    });
    // A send from another thread waits until this thread takes messages. Joining without this loop
    // first would leave both threads waiting for each other.
    PumpUntil([&] { return size != -1; });
    sender.join();
    EXPECT_EQ(text, 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(std::count(buffer, buffer + 32, L'X'), 32);
    EXPECT_EQ(caret.x, -5);
    // 13 characters and the null.
    EXPECT_EQ(size, 14) << "a message without an address is still answered";
}

TEST_F(PluginMessagesTest, PointerMessagesFromAnotherProcessGetZeroAndWriteNothing)
{
    Load(u"secret text");
    // An address of this process: a window that wrote where another process points would write here.
    wchar_t target[32];
    wmemset(target, L'X', 32);
    // Passes the window handle and the address of the local buffer as decimal numbers.
    const String command = u"\"" + TestFolder() + u"PluginPeer.exe\" " +
                           Utf8ToString(std::to_string(reinterpret_cast<uintptr_t>(Window->Handle()))) + u" " +
                           Utf8ToString(std::to_string(reinterpret_cast<uintptr_t>(target)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets a modifiable copy.
    std::wstring line(reinterpret_cast<const wchar_t*>(command.c_str()));
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // The wait has a timeout of 0 and is repeated between messages, because the peer's sends can
    // be answered only while this thread keeps its queue running.
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }));
    // Not 0 from the start, so a failed query of the exit code cannot pass for success.
    DWORD exitCode = 99;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u) << "the peer saw an answer or a write (its output tells which)";
    EXPECT_EQ(std::count(target, target + 32, L'X'), 32) << "the window wrote where the other process pointed";
}

TEST_F(PluginMessagesTest, PostedPointerMessagesAreRefusedInTheSystemsModalLoops)
{
    Load(u"secret text");
    const HWND window = Window->Handle();
    // Each entry blocks in a loop that belongs to the system. The program's own loop does not run
    // meanwhile, so a refusal placed there alone would not be enough.
    struct TLoop {
        const char* Name;
        std::function<void()> Run;
    } loops[] = {
        {"message box", [window] { ::MessageBoxW(window, L"modal", L"Vesk", MB_OK); }},
        {"popup menu",
         [window] {
             HMENU menu = ::CreatePopupMenu();
             ::AppendMenuW(menu, MF_STRING, 1, L"item");
             ::TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, window, nullptr);
             ::DestroyMenu(menu);
         }},
    };
    for (const TLoop& loop : loops) {
        wchar_t buffer[16];
        wmemset(buffer, L'X', 16);
        ::PostMessageW(window, HM_GETTEXT, 16, reinterpret_cast<LPARAM>(buffer));
        // The system's loop takes the posted message. A timer comes only once nothing else waits in
        // the queue, so by then the message has been dispatched or refused, and the loop is ended.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
            ::EndMenu();
            ::EnumThreadWindows(
                ::GetCurrentThreadId(),
                [](HWND hwnd, LPARAM) {
                    // A longer class name is cut to 15 characters and cannot equal the short one
                    // looked for.
                    wchar_t name[16]{};
                    ::GetClassNameW(hwnd, name, 16);
                    // #32770 is the system's class for dialogs, here the message box; posting IDOK
                    // closes it. The menu is ended by EndMenu, so one callback serves both loops.
                    // The timer repeats, so a box not visible at the first tick is caught by a
                    // later one.
                    if (wcscmp(name, L"#32770") == 0 && ::IsWindowVisible(hwnd))
                        ::PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
                    return TRUE;
                },
                0);
        });
        // Returns once the timer has ended the loop; until then the buffer has to stay alive,
        // since the posted message carries its address.
        loop.Run();
        ::KillTimer(nullptr, timer);
        EXPECT_EQ(std::count(buffer, buffer + 16, L'X'), 16) << loop.Name << " answered a posted address";
    }

    // Sent from the window's own thread, the same message is answered.
    wchar_t buffer[16]{};
    // The answer 0 is also what a refusal gives, so the proof is in the buffer.
    EXPECT_EQ(::SendMessageW(window, HM_GETTEXT, 16, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_STREQ(buffer, L"secret text");
}

TEST_F(PluginMessagesTest, PostedPointerMessagesAndHandledMessagesAreDropped)
{
    Load(u"secret text");
    wchar_t buffer[16];
    wmemset(buffer, L'X', 16);
    ::PostMessageW(Window->Handle(), HM_GETTEXT, 16, reinterpret_cast<LPARAM>(buffer));
    // This time the message goes through the program's own loop.
    PumpFor(200);
    EXPECT_EQ(std::count(buffer, buffer + 16, L'X'), 16) << "a posted message names an address of unknown origin";

    // A plug-in that answers 1 to the pre-translate question takes the message from the queue.
    PluginItems->Add(TestPluginPath(u"TestPluginNoDark.dll"));
    // The plug-ins were started in SetUp, before this one was added, so it gets its create event
    // by hand, with the id that follows from its place as second in the list.
    PluginItems->GetItem(1)->OnEvents(Application().Handle(), HE_CREATE, CMDID_PLUGINS + 1);
    // A subclass procedure is a plain function pointer, so the lambda cannot capture; a static
    // carries the count. It is set to 0 separately, because the initializer runs just once even if
    // the test is repeated.
    static int arrived = 0;
    arrived = 0;
    const auto subclass = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) -> LRESULT {
        if (msg == WM_APP + 0x51)
            ++arrived;
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    };
    // A child window and not the editor window itself: the question is asked for messages to other
    // windows of the thread as well.
    const HWND memo = Window->OutputBar()->Handle();
    ::SetWindowSubclass(memo, subclass, 1, 0);
    ::PostMessageW(memo, WM_APP + 0x51, 3, 0);
    ::PostMessageW(memo, WM_APP + 0x52, 3, 0);
    // The subclass stays in place until the queue has run, otherwise a message that got through
    // would not be counted.
    PumpFor(200);
    ::RemoveWindowSubclass(memo, subclass, 1);
    EXPECT_EQ(arrived, 0);
    const auto log = ReadLines(LogPath);
    EXPECT_NE(std::find(log.begin(), log.end(), "Full P 3"), log.end()) << "every plug-in was asked";
    EXPECT_NE(std::find(log.begin(), log.end(), "NoDark P 3"), log.end());
}
