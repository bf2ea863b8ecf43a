// The browser engine over the recording browser: the script it runs (constants, prelude, macro,
// epilogue), the creation failure's message, errors read back to the user's file, a thrown value and
// a failed search that end the run without a box, and the browser closed after each run.
#include "ScriptTestFixture.h"

#include "app/scripting/BrowserEngine.h"
#include "app/scripting/BrowserScript.h"
#include "app/scripting/EngineChoice.h"
#include "app/scripting/MacroTexts.h"
#include "app/scripting/ScriptConstants.h"
#include "app/window/ChildForm.h"
#include "base/Format.h"
#include "webview/FakeWebView2.h"

namespace {

// Runs macros through the browser engine with a fake WebView2 in the real browser's place, so a
// test can choose what the browser answers and read from a log what was asked of it. SetUp
// replaces the engine's seams before it connects the engine. A test then sets the fake's script
// result or failure, calls Run, and checks the Runner, the log, and the boxes and addresses that
// the seams collected in the fixture.
class BrowserEngineTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        BrowserEngineSeams().CreateEnvironment = webview::FakeWebView2::CreateEnvironment;
        BrowserEngineSeams().UserDataFolder = [] { return String(u"C:\\data\\Vesk.exe.WebView2"); };
        BrowserEngineSeams().MessageBox = [this](const String& text, UINT flags) {
            Boxes.push_back(text);
            BoxFlags.push_back(flags);
            return BoxAnswer;
        };
        BrowserEngineSeams().OpenAddress = [this](const String& address) { Opened.push_back(address); };
        ConnectBrowserEngine();
        Window.HandleNeeded();
    }
    void TearDown() override
    {
        // The seams hold lambdas that capture this fixture, so they are emptied before it goes;
        // left in place, a later run would call into a destroyed object.
        RunBrowserScript = nullptr;
        BrowserEngineSeams() = {};
        ScriptFixture::TearDown();
    }
    // The joined script's 1-based line of the macro's line.
    static int PageLine(int macroLine)
    {
        return static_cast<int>(ConstantLines(TConstantSyntax::Browser).size() + BrowserPreludeLines().size()) + macroLine;
    }
    bool Run(const String& text)
    {
        // Each call makes another script, and Runner points only to the latest one; read its error
        // fields before the next Run.
        Runner = Window.Make<TScript>();
        Runner->ShowErrors = false;
        return Runner->ExecuteString(text, ecBrowser, u"C:\\macros\\m.js", false);
    }

    // Declared before Window, so it is destroyed after it: members go in reverse order.
    webview::FakeWebView2 Fake;
    TChildForm Window{nullptr};
    TScript* Runner = nullptr;
    std::vector<String> Opened;
};

TEST_F(BrowserEngineTest, TheRunIsTheConstantsThePreludeTheMacroAndTheEpilogue)
{
    EXPECT_TRUE(Run(u"const m = new Map([[1, 2]]);\r\nconsole.log(`${m.get(1)}`, 2);"));
    EXPECT_FALSE(Runner->HasError);
    EXPECT_TRUE(Fake.Logged("CreateEnvironment |C:\\data\\Vesk.exe.WebView2"));
    EXPECT_TRUE(Fake.Logged("HostObjects window"));
    EXPECT_TRUE(Fake.Logged("Settings 0000")) << "error page, context menus, developer tools and status bar off";
    // The log holds every browser call. The loop keeps the last script run, without its
    // 14-character "ExecuteScript " mark.
    std::string script;
    for (const std::string& line : Fake.Log())
        if (line.starts_with("ExecuteScript "))
            script = line.substr(14);
    // The expected text is built line by line. The macro's own CRLF makes two entries of it, and
    // each line, the epilogue included, ends with CRLF.
    std::vector<String> expected = ConstantLines(TConstantSyntax::Browser);
    expected.insert(expected.end(), BrowserPreludeLines().begin(), BrowserPreludeLines().end());
    expected.push_back(u"const m = new Map([[1, 2]]);");
    expected.push_back(u"console.log(`${m.get(1)}`, 2);");
    expected.push_back(BrowserEpilogueLine());
    String joined;
    for (const String& line : expected)
        joined += line + u"\r\n";
    EXPECT_EQ(Utf8ToString(script), joined);
    EXPECT_TRUE(Fake.Logged("CloseBrowser")) << "no browser stays after the run";
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(BrowserEngineTest, ErrorsComeBackToTheUsersFileAndLine)
{
    Fake.ScriptResult = u"\"TypeError: x is not a function\\n    at <anonymous>:" +
                        Utf8ToString(std::to_string(PageLine(2))) + u":9\"";
    // Run returns true although the macro failed; the failure is told by HasError alone.
    EXPECT_TRUE(Run(u"var x = 1;\r\nx();\r\n"));
    EXPECT_TRUE(Runner->HasError);
    EXPECT_EQ(Runner->ErrorLine, 2);
    EXPECT_EQ(Runner->ErrorMessage, u"x is not a function");
    EXPECT_EQ(Runner->ErrorFileName, u"C:\\macros\\m.js");

    // A thrown string and a failed search that stops the macro (in either case of its digits) end
    // the run without an error.
    for (const char16_t* result : {u"\"UserThrown: stop\\n    at\"", u"\"Error: not found (0xe0000001)\\n    at <anonymous>:170:1\"",
                                   u"\"Error: stopped (0xA00A01BD)\\n    at <anonymous>:170:1\""}) {
        Fake.ScriptResult = result;
        EXPECT_TRUE(Run(u"throw 'stop';"));
        EXPECT_FALSE(Runner->HasError) << StringToUtf8(result);
    }
    EXPECT_EQ(Runner->ErrorCode, 0) << "the abort code leaves no code";
    Fake.ScriptResult = u"\"Error: not found (0xe0000001)\\n    at <anonymous>:170:1\"";
    EXPECT_TRUE(Run(u"x"));
    // ErrorCode is signed and this code has its top bit set, so it is compared as an unsigned
    // value.
    EXPECT_EQ(static_cast<uint32_t>(Runner->ErrorCode), 0xE0000001u) << "kept, so a repeated run ends";
}

TEST_F(BrowserEngineTest, ACreationFailureShowsTheMessageAndRunsNothing)
{
    Fake.ControllerFailure = E_FAIL;
    BoxAnswer = IDCANCEL;
    Run(u"alert(1);");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], Format(SBrowserMissing, {String(BrowserDownloadAddress)}));
    EXPECT_EQ(BoxFlags[0], static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_TRUE(Opened.empty());
    for (const std::string& line : Fake.Log())
        EXPECT_FALSE(line.starts_with("ExecuteScript")) << "nothing runs";

    // Cleared so that the second failure comes from the environment alone. Boxes keeps growing
    // over both runs, hence the size of 2 below.
    Fake.ControllerFailure = S_OK;
    Fake.EnvironmentFailure = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND); // no browser at all
    BoxAnswer = IDOK;
    Run(u"alert(1);");
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Opened, std::vector<String>{BrowserDownloadAddress}) << "OK opens the download page";
}

} // namespace
