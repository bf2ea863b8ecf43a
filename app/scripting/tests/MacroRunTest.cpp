// Runs in an editor window: the hand-off question, the window's running macro and stop, and the
// error box the window shows.
#include "RunnerMacros.h"
#include "ScriptTestFixture.h"

#include "app/scripting/MacroRun.h"
#include "app/window/ChildForm.h"
#include "app/window/MacroHooks.h"
#include "engine/language/tests/TestFolder.h"

namespace {

// Puts recorders in place of the error box and a test host in place of the program's. Boxes holds
// the questions asked before a run, ErrorBoxes the errors shown after one, so a test can tell
// which of the two appeared.
class MacroRunTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        ChildFormHost = &Host;
        ScriptErrorBox = [this](TChildForm&, const String& text, UINT flags) {
            ErrorBoxes.push_back(text);
            ErrorBoxFlags.push_back(flags);
            // Answers No to the offer to edit the file, so the run ends there and no editor is
            // opened.
            return IDNO;
        };
    }
    void TearDown() override
    {
        // The recorder captured this fixture. Left in place, a later error would write into a
        // destroyed object; the host pointer below is cleared for the same reason, before the base
        // class tears down.
        ScriptErrorBox = [](TChildForm&, const String&, UINT) { return IDOK; };
        ChildFormHost = nullptr;
        ScriptFixture::TearDown();
    }
    TRunnerHost Host;
    std::vector<String> ErrorBoxes;
    std::vector<UINT> ErrorBoxFlags;
};

TEST_F(MacroRunTest, HandedOverMacrosAskFirstAndCancelRunsNothing)
{
    TestFolder folder;
    const String file = PathText(folder.Write("m.js", "Report(1);\n"));
    TChildForm window(nullptr);

    // The box does not wait: it returns the answer set here, so the answer must be set before the
    // run.
    BoxAnswer = IDCANCEL;
    Host.Macros.RunCommandLineMacro(window, file, true);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find(file), String::npos); // the box names the file
    EXPECT_EQ(BoxFlags[0] & MB_OKCANCEL, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_TRUE(Classes.empty()); // no engine was started
    EXPECT_TRUE(Reports.empty());

    BoxAnswer = IDOK;
    Host.Macros.RunCommandLineMacro(window, file, true);
    // Exactly one report: the run that was declined left nothing behind, and the confirmed one ran
    // once.
    EXPECT_EQ(Reports, std::vector<String>{u"1"});
    // The program's own first command line runs without asking.
    Boxes.clear();
    Host.Macros.RunCommandLineMacro(window, file, false);
    EXPECT_TRUE(Boxes.empty());
    // One report from the confirmed run and one from the run without a question.
    EXPECT_EQ(Reports.size(), 2u);

    // Handed-over text shows its first lines.
    BoxAnswer = IDCANCEL;
    TMacroRunRequest text;
    text.Text = u"Report(\"first line\");\nReport(2);";
    text.Origin = TMacroOrigin::HandOff;
    const TMacroRunResult declined = RunWindowMacro(window, text);
    EXPECT_FALSE(declined.Started);
    ASSERT_EQ(Boxes.size(), 1u);
    // The box shows line ends as CRLF although the macro text has a bare line feed.
    EXPECT_NE(Boxes[0].find(u"Report(\"first line\");\r\nReport(2);"), String::npos);
    EXPECT_EQ(Reports.size(), 2u);
}

TEST_F(MacroRunTest, TheWindowShowsErrorsAtTheFileAndReportsThemBack)
{
    TestFolder folder;
    const String file = PathText(folder.Write("err.js", "Report(1);\n  oops();\n"));
    TChildForm window(nullptr);
    TMacroRunRequest request;
    request.IsFile = true;
    request.FileName = file;
    request.EditOnError = true;
    const TMacroRunResult result = RunWindowMacro(window, request);
    EXPECT_TRUE(result.Started);
    // Succeeded does not mean free of errors: it is true here together with HasError, so callers
    // must look at HasError for a script's failure.
    EXPECT_TRUE(result.Succeeded);
    EXPECT_TRUE(result.HasError);
    EXPECT_EQ(result.ErrorLine, 2);
    EXPECT_EQ(result.ErrorPos, 3);
    EXPECT_EQ(result.ErrorFileName, file);
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    // With a file and EditOnError the box asks whether to edit, hence Yes and No; the text run
    // below gets a plain OK.
    EXPECT_EQ(ErrorBoxFlags[0], static_cast<UINT>(MB_YESNO | MB_ICONERROR));
    EXPECT_EQ(ErrorBoxes[0], result.ErrorMessage + u"\r\n\r\n行:\t2\r\n文字:\t3\r\n\r\n編集しますか?\r\n\r\n" + file);

    // Macro text: the short box; a caller that reports the error itself gets no box.
    TMacroRunRequest text;
    text.Text = u"\n\nnosuch();";
    EXPECT_TRUE(RunWindowMacro(window, text).HasError);
    ASSERT_EQ(ErrorBoxes.size(), 2u);
    EXPECT_EQ(ErrorBoxFlags[1], static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_NE(ErrorBoxes[1].find(u"\r\n\r\n行:\t3\r\n文字:\t1"), String::npos);
    // Only the box is switched off. The result still carries the error and its line, and the box
    // count stays at 2.
    text.ShowError = false;
    const TMacroRunResult quiet = RunWindowMacro(window, text);
    EXPECT_TRUE(quiet.HasError);
    EXPECT_EQ(quiet.ErrorLine, 3);
    EXPECT_EQ(ErrorBoxes.size(), 2u);
}

TEST_F(MacroRunTest, StopReachesTheWindowsRunningMacroAndShowsNothing)
{
    TChildForm window(nullptr);
    int ticks = 0;
    bool refused = false;
    // Tick is called by the script while it loops, so the checks inside see the window in the
    // middle of a run.
    AddMember(u"Tick", [&](const std::vector<VARIANT*>&, VARIANT&) {
        EXPECT_TRUE(window.ScriptRunning());
        EXPECT_NE(RunningMacro(window), nullptr);
        if (++ticks == 3) {
            // Another run is refused while one runs; closing a document stops the running one.
            TMacroRunRequest other;
            other.Text = u"Report(9);";
            // The refused run must not disturb the first. Its Report(9) never arrives, which the
            // empty Reports at the end confirms.
            refused = !RunWindowMacro(window, other).Started;
            window.StopScript();
        }
        // The call itself succeeds even on the third tick, so the loop ends through the stop and
        // not through a failing member.
        return S_OK;
    });
    TMacroRunRequest request;
    request.Text = u"while (true) { Tick(); }";
    request.EngineCode = ecJScript;
    const TMacroRunResult result = RunWindowMacro(window, request);
    EXPECT_TRUE(result.Stopped);
    // The script makes no further call once the stop was asked for.
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(result.HasError);
    // A stopped run carries an error code while HasError is false, so the code alone does not tell
    // a failure from a stop.
    EXPECT_EQ(result.ErrorCode, E_FAIL); // the stop command's mark
    EXPECT_TRUE(ErrorBoxes.empty());
    EXPECT_FALSE(window.ScriptRunning());
    EXPECT_EQ(RunningMacro(window), nullptr);
    EXPECT_TRUE(Reports.empty());
}

} // namespace
