// External tool runs from a tool action in a real window with a real document, over ToolEcho.exe:
// each input mode with the end mark, each way the output goes into the document undone by one Undo,
// the output going back into the document the tool ran on, a line that grows in place, stopping
// mid-run and the question before a second run, the working folder, a program in a folder with
// blanks beside a decoy prefix program, a hostile selection arriving as one argument, a value
// refused for the command interpreter with its reason, and the failure box of a shell run, and a
// bare program name found along the search path.
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/ItemActions.h"
#include "app/window/DynamicActions.h"
#include "app/window/EditorWindows.h"
#include "app/window/ToolRuns.h"
#include "app/window/WindowTexts.h"
#include "base/FileAccess.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Edit.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

String TestFolder()
{
    wchar_t path[MAX_PATH]{};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const String file(reinterpret_cast<const char16_t*>(path));
    return file.substr(0, file.find_last_of(u'\\') + 1);
}

String CurrentFolder()
{
    wchar_t folder[MAX_PATH]{};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    return String(reinterpret_cast<const char16_t*>(folder));
}

const wchar_t* W(const String& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

class TTestToolList : public IToolList {
public:
    std::vector<TToolEntry> Tools;
    int Count() const override { return static_cast<int>(Tools.size()); }
    TToolEntry Item(int index) const override { return Tools.at(static_cast<size_t>(index)); }
    bool Contains(const String&) const override { return false; }
    void Clear() override { Tools.clear(); }
    void Add(const TToolEntry& entry) override { Tools.push_back(entry); }
};

class ToolRunsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        MainState = &State;
        State.Settings.Tools = &Tools;
        Windows = std::make_unique<TEditorWindows>();
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        ASSERT_NE(Window, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        Pad = Doc->NotePad;
        Pad->HandleNeeded();
        Boxes.clear();
        ToolRunMessageBox = [this](const String& text, unsigned) {
            Boxes.push_back(text);
            return Answer;
        };
    }
    void TearDown() override
    {
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        ToolRunMessageBox = nullptr;
        MainState = nullptr;
    }

    // A console tool over ToolEcho.exe with its output in UTF-8.
    static TToolEntry Echo(const String& parameters)
    {
        TToolEntry tool;
        tool.Caption = u"echo";
        tool.FileName = TestFolder() + u"ToolEcho.exe";
        tool.Parameters = parameters;
        tool.UseDos = true;
        tool.DosEncoding = feUTF8;
        return tool;
    }
    // Runs the tool through its action as the menu does and waits for its end.
    void Run(const TToolEntry& tool, bool wait = true)
    {
        Tools.Tools = {tool};
        Window->ItemActions().UpdateToolActions();
        TAction* action = nullptr;
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
            if (auto* tools = dynamic_cast<TToolAction*>(Window->Actions()->Actions(i)); tools && tools->Index == 0)
                action = tools;
        ASSERT_NE(action, nullptr);
        action->Execute();
        if (wait) {
            ASSERT_TRUE(PumpUntil([this] { return !Window->ToolRuns().Running(); }));
        }
    }
    String Output() const { return Window->OutputBar()->Text(); }
    void SetText(const String& text)
    {
        Pad->SetText(text);
        Pad->SetModified(false);
    }
    void Select(int32_t start, int32_t length)
    {
        Pad->SetSelStart(start);
        Pad->SetSelLength(length);
    }
    void Undo() { Window->Action(u"EditUndoAction")->Execute(); }

    TMainState State;
    TTestToolList Tools;
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TNotePadEx* Pad = nullptr;
    std::vector<String> Boxes;
    int Answer = IDYES;
};

TEST_F(ToolRunsTest, EachInputModeWithTheEndMark)
{
    SetText(u"ab\ncd");
    Select(1, 3); // "b\nc"
    const struct {
        const char* Name;
        uint8_t DosIn;
        bool Eof;
        const char16_t* Hex;
    } cases[] = {
        {"selection", 1, false, u"620D0A63"},
        {"selection and end mark", 1, true, u"620D0A631A"},
        {"document", 2, false, u"61620D0A6364"},
        {"custom lines expanded, values as they are", 3, true, u"3E620A630D0A782F780D0A1A"},
    };
    for (const auto& c : cases) {
        TToolEntry tool = Echo(u"hex");
        tool.DosIn = c.DosIn;
        tool.DosEof = c.Eof;
        tool.DosStr.Add(u">$(SelText)");
        tool.DosStr.Add(u"x/x");
        Run(tool);
        EXPECT_EQ(Output(), c.Hex) << c.Name;
        EXPECT_TRUE(Window->OutputBar()->Visible()) << c.Name;
    }
}

TEST_F(ToolRunsTest, EachOutputEffectIsOneUndoStep)
{
    const struct {
        const char* Name;
        uint8_t DosOut;
        const char16_t* After;
    } cases[] = {
        {"discard", 0, u"one two"},
        {"selection", 1, u"one [X]\n"},
        {"document", 2, u"[X]\n"},
        {"before the selection", 3, u"one [X]\ntwo"},
        {"after the selection", 4, u"one two[X]\n"},
    };
    for (const auto& c : cases) {
        SetText(u"one two");
        Select(4, 3); // "two"
        TToolEntry tool = Echo(u"args X");
        tool.DosOut = c.DosOut;
        Run(tool);
        EXPECT_EQ(Pad->GetTextLF(), c.After) << c.Name;
        if (c.DosOut == 0)
            continue;
        Undo();
        EXPECT_EQ(Pad->GetTextLF(), u"one two") << c.Name << ": one Undo takes the whole output back";
    }
}

// A tool that ends in the middle of a long edit (its end comes through the run's progress reports):
// its output goes in once the run is over, never into the half-changed text.
TEST_F(ToolRunsTest, AToolEndingInALongEditPutsItsOutputInAfterIt)
{
    constexpr int Lines = 40;
    String text, typed, expected;
    for (int i = 0; i < Lines; ++i) {
        text += u"line\n";
        typed += u"xline\n";
        expected += u"x[X]\nline\n";
    }
    SetText(text);
    Select(0, 0);
    for (int i = 1; i < Lines; ++i)
        Pad->AddCursorToNextLine();
    TToolEntry tool = Echo(u"args X");
    tool.DosOut = 1; // as typed at every selection
    Run(tool, false);
    TNotePadStrings& store = Pad->Strings();
    const auto formHandler = store.OnProgress;
    store.TickCount = [] {
        static int64_t now = 0;
        return now += 600; // every step reports
    };
    bool ended = false;
    store.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
        formHandler(sender, kind, index, count);
        if (!ended)
            ended = PumpUntil([this] { return !Window->ToolRuns().Running(); });
    };
    ::SendMessageW(Pad->Handle(), WM_CHAR, 'x', 1);
    store.OnProgress = formHandler;
    store.TickCount = TNotePadStrings::SteadyTickCount;
    ASSERT_TRUE(ended) << "the tool did not end in the run";
    EXPECT_EQ(Pad->GetTextLF(), typed) << "the output went into the run";
    EXPECT_TRUE(PumpUntil([&] { return Pad->GetTextLF() == expected; })) << StringToUtf8(Pad->GetTextLF());
}

// A tool that writes nothing used to replace the selection or the whole document with nothing: a
// failing tool, or one that is not there, took the user's text away. An empty output replaces the
// whole document never, and the selection only for a tool that succeeded, as configured.
TEST_F(ToolRunsTest, AnEmptyOutputReplacesTheTextOnlyForASelectionOfASuccessfulTool)
{
    const struct {
        const char* Name;
        uint8_t DosOut;
        const char16_t* Parameters;
        const char16_t* After;
    } cases[] = {
        {"document, tool failed", 2, u"exit 1", u"one two"},
        {"document, tool succeeded with nothing", 2, u"exit 0", u"one two"},
        {"selection, tool failed", 1, u"exit 2", u"one two"},
        {"selection, tool succeeded with nothing", 1, u"exit 0", u"one "},
        {"document, a failed tool's output still goes in", 2, u"args X", u"[X]\n"},
    };
    for (const auto& c : cases) {
        SetText(u"one two");
        Select(4, 3); // "two"
        TToolEntry tool = Echo(c.Parameters);
        tool.DosOut = c.DosOut;
        Run(tool);
        EXPECT_EQ(Pad->GetTextLF(), c.After) << c.Name;
        EXPECT_EQ(Pad->Modified(), String(c.After) != u"one two") << c.Name;
    }
}

TEST_F(ToolRunsTest, NewDocumentTakesTheOutputAndTheBarCanClose)
{
    SetText(u"kept");
    const int before = EditorForms->Count();
    TToolEntry tool = Echo(u"args new");
    tool.DosOut = 5;
    tool.DosClose = true;
    Run(tool);
    ASSERT_EQ(EditorForms->Count(), before + 1);
    TEditorForm* created = Window->GetActiveEditor();
    ASSERT_NE(created, Doc);
    EXPECT_EQ(created->NotePad->GetTextLF(), u"[new]\n");
    EXPECT_EQ(Pad->GetTextLF(), u"kept");
    EXPECT_FALSE(Window->OutputBar()->Visible()) << "the tool asked for the bar to close at its end";
}

TEST_F(ToolRunsTest, OutputGoesBackToTheDocumentTheToolRanOn)
{
    // The tool pauses after its first piece; meanwhile the user opens another tab, or closes the
    // tool's own document. The other tab's text must not be replaced by the output.
    const std::wstring name = L"VeskEchoNext" + std::to_wstring(::GetCurrentProcessId());
    HANDLE next = ::CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    ASSERT_NE(next, nullptr);
    const auto runPausing = [&](TEditorForm* target, const std::function<void()>& meanwhile) {
        Window->ActivateEditor(target);
        ASSERT_EQ(Window->GetActiveEditor(), target);
        TToolEntry tool = Echo(u"partial");
        tool.DosOut = 2; // the output replaces the whole document
        ::SetEnvironmentVariableW(L"VESK_ECHO_NEXT", name.c_str());
        Run(tool, false);
        ::SetEnvironmentVariableW(L"VESK_ECHO_NEXT", nullptr);
        ASSERT_TRUE(PumpUntil([this] { return Output() == u"50%"; }));
        meanwhile();
        ::SetEvent(next);
        ASSERT_TRUE(PumpUntil([this] { return Output() == u"50%60%"; }));
        ::SetEvent(next);
        ASSERT_TRUE(PumpUntil([this] { return !Window->ToolRuns().Running(); }));
    };

    // Another tab became active: the output still goes into the tool's document.
    SetText(u"mine");
    TEditorForm* other = nullptr;
    runPausing(Doc, [&] {
        Window->Action(u"FileNewAction")->Execute();
        other = Window->GetActiveEditor();
        ASSERT_NE(other, Doc);
        other->NotePad->SetText(u"other text");
    });
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->NotePad->GetTextLF(), u"other text");
    EXPECT_EQ(Pad->GetTextLF(), u"50%60%\ndone\n");

    // The tool's document was closed: the output stays in the bar and no other document changes.
    SetText(u"mine");
    runPausing(other, [&] {
        other->NotePad->SetModified(false);
        Window->Action(u"FileCloseAction")->Execute();
        ASSERT_TRUE(PumpUntil([&] { return EditorForms->IndexOf(other) < 0; }));
        ASSERT_EQ(Window->GetActiveEditor(), Doc);
    });
    EXPECT_EQ(Pad->GetTextLF(), u"mine");
    EXPECT_EQ(Output(), u"50%60%\r\ndone\r\n");
    ::CloseHandle(next);
}

TEST_F(ToolRunsTest, UnterminatedLineGrowsInPlace)
{
    // The tool writes its next piece only once the bar has shown the last one.
    const std::wstring name = L"VeskEchoNext" + std::to_wstring(::GetCurrentProcessId());
    HANDLE next = ::CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    ASSERT_NE(next, nullptr);
    ::SetEnvironmentVariableW(L"VESK_ECHO_NEXT", name.c_str());
    std::vector<String> seen;
    Run(Echo(u"partial"), false);
    ::SetEnvironmentVariableW(L"VESK_ECHO_NEXT", nullptr);
    const bool ended = PumpUntil([&] {
        const String text = Output();
        if (seen.empty() || seen.back() != text) {
            seen.push_back(text);
            if (text == u"50%" || text == u"50%60%")
                ::SetEvent(next);
        }
        return !Window->ToolRuns().Running();
    });
    ::CloseHandle(next);
    ASSERT_TRUE(ended);
    EXPECT_EQ(Output(), u"50%60%\r\ndone\r\n") << "the line so far was rewritten, never repeated";
    EXPECT_NE(std::find(seen.begin(), seen.end(), u"50%"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), u"50%60%"), seen.end());
}

TEST_F(ToolRunsTest, StoppingAndTheQuestionBeforeASecondRun)
{
    Run(Echo(u"wait"), false);
    ASSERT_TRUE(Window->ToolRuns().Running());
    Window->UpdateActions(Doc);
    EXPECT_TRUE(Window->Action(u"ToolsTerminateToolAction")->Enabled());

    // A second run asks first; No keeps the running tool and the bar as they are.
    Window->OutputBar()->SetText(u"marker");
    Answer = IDNO;
    Run(Echo(u"args second"), false);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], u"現在のツール ジョブを中止しますか?");
    EXPECT_TRUE(Window->ToolRuns().Running());
    EXPECT_EQ(Output(), u"marker");

    Window->Action(u"ToolsTerminateToolAction")->Execute();
    EXPECT_FALSE(Window->ToolRuns().Running());
    Window->UpdateActions(Doc);
    EXPECT_FALSE(Window->Action(u"ToolsTerminateToolAction")->Enabled());

    // Yes stops the running tool and starts the new one.
    Run(Echo(u"wait"), false);
    Answer = IDYES;
    Run(Echo(u"args second"));
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Output(), u"[second]\r\n");
}

TEST_F(ToolRunsTest, WorkingFolderGoesToTheProcess)
{
    const String ours = CurrentFolder();
    const String folder = TestFolder() + u"work dir";
    ::CreateDirectoryW(W(folder), nullptr);
    TToolEntry tool = Echo(u"cwd");
    tool.WorkingDir = folder;
    Run(tool);
    EXPECT_EQ(Output(), folder + u"\r\n");
    EXPECT_EQ(CurrentFolder(), ours) << "the program's own folder never changes";
}

TEST_F(ToolRunsTest, ProgramInAFolderWithBlanksBesideADecoy)
{
    // "<test>\My Tools\ToolEcho.exe" beside "<test>\My.exe": an unquoted line would run the decoy.
    const String source = TestFolder() + u"ToolEcho.exe";
    const String folder = TestFolder() + u"My Tools";
    ::CreateDirectoryW(W(folder), nullptr);
    ASSERT_TRUE(::CopyFileW(W(source), W(folder + u"\\ToolEcho.exe"), FALSE));
    ASSERT_TRUE(::CopyFileW(W(source), W(TestFolder() + u"My.exe"), FALSE));
    TToolEntry tool = Echo(u"me");
    tool.FileName = u"\"" + folder + u"\\ToolEcho.exe\""; // one pair of quotes is taken off
    Run(tool);
    EXPECT_EQ(Output(), folder + u"\\ToolEcho.exe");
}

TEST_F(ToolRunsTest, HostileSelectionArrivesAsOneArgument)
{
    const String hostile = u"a \"b\" & c | d > e\\";
    SetText(hostile + u"\nrest");
    Select(0, static_cast<int32_t>(hostile.size()));
    Run(Echo(u"args $(SelText) $(CurLine) $(Nope)"));
    EXPECT_EQ(Output(), u"[" + hostile + u"]\r\n[1]\r\n[$(Nope)]\r\n");
}

TEST_F(ToolRunsTest, ModifiedDocumentIsSavedFirst)
{
    const String file = TestFolder() + u"saved first.txt";
    {
        const std::string bytes = "old";
        HANDLE h = ::CreateFileW(W(file), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(h);
    }
    TEditorForm* titled = Windows->Open(Window, file, feNone, 0, 0, false, u"", 0, u"", u"", true);
    ASSERT_NE(titled, nullptr);
    ASSERT_EQ(Window->GetActiveEditor(), titled);
    titled->NotePad->HandleNeeded();
    titled->NotePad->SetSelStart(3);
    titled->NotePad->InsertText(u" new");
    ASSERT_TRUE(titled->NotePad->Modified());
    // The tool reads the file the document names: it finds what the editor shows.
    TToolEntry tool = Echo(u"args $(FileNameEx)");
    tool.FileName = u"C:\\windows\\system32\\cmd.exe";
    tool.Parameters = u"/c type $(FileNameEx)";
    tool.WorkingDir = u"$(Dir)";
    tool.SaveFile = true;
    Run(tool);
    EXPECT_FALSE(titled->NotePad->Modified());
    EXPECT_EQ(Output(), u"old new");
}

// A value the command interpreter would read as its own syntax ("%" expands even inside quotes) is
// refused before anything runs, and the box names the value and why, not a bare failure.
TEST_F(ToolRunsTest, AValueRefusedForTheCommandInterpreterIsNamedWithItsReason)
{
    SetText(u"50% off");
    Select(0, 7);
    for (const bool console : {true, false}) {
        SCOPED_TRACE(console ? "console" : "shell");
        Boxes.clear();
        TToolEntry tool = Echo(u"");
        tool.FileName = u"C:\\windows\\system32\\cmd.exe";
        tool.Parameters = u"/c echo $(SelText)";
        tool.UseDos = console;
        Run(tool);
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].rfind(u"$(SelText) の値をコマンド インタープリター (cmd.exe) に安全に渡せないため", 0), 0u)
            << StringToUtf8(Boxes[0]);
        EXPECT_NE(Boxes[0].find(ToolValueHoldsPercent), String::npos) << StringToUtf8(Boxes[0]);
        EXPECT_NE(Boxes[0].find(u"/c echo $(SelText)"), String::npos) << "the command as configured";
        EXPECT_TRUE(Output().empty()) << "nothing ran";
    }
}

TEST_F(ToolRunsTest, FailuresShowTheirBoxes)
{
    TToolEntry shell;
    shell.FileName = TestFolder() + u"missing\\nothing.exe";
    shell.Parameters = u"-x";
    Run(shell);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].rfind(u"このコマンドの実行に失敗しました。\r\n\r\n", 0), 0u);

    TToolEntry console = Echo(u"");
    console.FileName = TestFolder() + u"missing.exe";
    Run(console);
    ASSERT_EQ(Boxes.size(), 2u) << "a console program that cannot start says why";
    EXPECT_NE(Boxes[1].find(TestFolder() + u"missing.exe"), String::npos)
        << "and names the file it could not start: " << StringToUtf8(Boxes[1]);
    EXPECT_FALSE(Window->ToolRuns().Running());
}

// A bare program name is looked up as the system looks: the program's folder, then the system's
// folders and PATH; the program's own folder holds no cmd.exe.
TEST_F(ToolRunsTest, ABareProgramNameIsFoundAlongTheSearchPath)
{
    for (const char16_t* name : {u"cmd.exe", u"cmd"}) {
        TToolEntry tool;
        tool.FileName = name;
        tool.Parameters = u"/c echo found";
        tool.UseDos = true;
        tool.DosEncoding = feUTF8;
        Boxes.clear();
        Run(tool);
        EXPECT_TRUE(Boxes.empty()) << StringToUtf8(name) << ": " << (Boxes.empty() ? "" : StringToUtf8(Boxes[0]));
        EXPECT_EQ(Output(), u"found\r\n") << StringToUtf8(name);
    }
}

} // namespace
