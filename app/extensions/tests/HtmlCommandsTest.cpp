// The HTML submenu and its commands in a real window over the real tidy.dll, on the sample pages in
// html/: formatting as one undo step with spaces turned into tabs, a page with errors left alone, the
// check's report lines in the output bar or its information box, nothing on a read-only document,
// and the submenu shown only with the library.
#include "app/document/EditorForm.h"
#include "app/extensions/HtmlTidy.h"
#include "app/extensions/HtmlTidyCommand.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/OutputConsole.h"
#include "../../window/tests/FakeWindowServices.h"
#include "base/FileAccess.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Edit.h"

#include "app/window/tests/WindowTestSupport.h"

#include "test/BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Drives the HTML commands through the window's actions and checks the text, the output bar and
// the message boxes. SetUp connects the two ends: the fake plug-ins' OnFormatHtml calls
// RunHtmlTidyCommand, and ShowHtmlTidyMessage records into Boxes instead of showing anything. Load
// puts a sample page into the editor, and Run refreshes the actions before it executes one.
// TearDown closes the windows before it takes the global hooks away.
String Sample(const char* name)
{
    std::ifstream in(SourceFolder() / "app/extensions/tests/html" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return Utf8ToString(text.str());
}

// The defaulted comparison lets a test compare the whole Boxes vector at once, so an extra box, a
// wrong order or a wrong icon fails as well as a wrong text.
struct TBox {
    String Text;
    unsigned Icon;
    bool operator==(const TBox&) const = default;
};

class HtmlCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        // MainState and the message hook refer to this fixture, which is destroyed after its test;
        // TearDown therefore has to reset both.
        MainState = &State;
        State.TidyAvailable = true;
        SetTidyFolder(ProgramFolder());
        ShowHtmlTidyMessage = [this](const String& text, unsigned icon) { Boxes.push_back({text, icon}); };
        Windows = std::make_unique<TEditorWindows>();
        Plugins.OnFormatHtml = [](TChildForm& window, bool check) { RunHtmlTidyCommand(window, check); };
        Windows->SetServices({&Plugins});
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        // The window finishes its set-up while messages are pumped, so the editor is used only
        // afterwards. A failed ASSERT here keeps the test body from running, but TearDown still
        // runs.
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        Pad = Doc->NotePad;
        Pad->HandleNeeded();
    }
    void TearDown() override
    {
        // The loop runs over a copy, because closing a window can change ChildForms under the
        // iterators.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        // Closing completes through messages too, so they are pumped until no window is left; only
        // then does the owner go.
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        ShowHtmlTidyMessage = nullptr;
        MainState = nullptr;
    }
    void Load(const char* sample) { Pad->LoadText(Sample(sample)); }
    void Run(const char16_t* action)
    {
        // Brings the actions' enabled state up to date with the text just loaded or the option
        // just changed.
        Window->UpdateActions(Doc);
        Window->Action(action)->Execute();
    }
    String Output() const { return Window->OutputBar()->Text(); }

    TMainState State;
    TFakePlugins Plugins;
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TNotePadEx* Pad = nullptr;
    std::vector<TBox> Boxes;
};

TEST_F(HtmlCommandsTest, FormatIndentsWithTabsAsOneUndoStep)
{
    Load("warnings.html");
    const String before = Pad->GetTextLF();
    Run(u"ToolsHTMLFormatAction");
    EXPECT_TRUE(Boxes.empty());
    // Two-space levels become one tab each: the editor indents with tabs.
    EXPECT_EQ(Pad->GetTextLF(), u"<!DOCTYPE html>\n<html>\n\t<head>\n\t\t<title></title>\n\t</head>\n\t<body>\n\t\t<p>\n"
                                u"\t\t\tone\n\t\t</p>\n\t\t<p>\n\t\t\ttwo\n\t\t</p>\n\t</body>\n</html>\n");
    // A single Undo has to bring back the whole text; a replacement recorded in several steps
    // would stop halfway.
    Pad->Undo();
    EXPECT_EQ(Pad->GetTextLF(), before) << "one undo step";

    State.Settings.NotePadOptions.InsertSpaces = true;
    // The undo restored the unformatted page, so this run starts from the same text as the first
    // and differs only in InsertSpaces.
    Run(u"ToolsHTMLFormatAction");
    EXPECT_NE(Pad->GetTextLF().find(u"\n  <head>\n    <title>"), String::npos) << "spaces stay with InsertSpaces";
}

TEST_F(HtmlCommandsTest, ErrorsLeaveTheDocumentAlone)
{
    Load("error.html");
    const String before = Pad->GetTextLF();
    Run(u"ToolsHTMLFormatAction");
    EXPECT_EQ(Boxes, (std::vector<TBox>{{u"文書を整形できませんでした。", MB_ICONWARNING}}));
    EXPECT_EQ(Pad->GetTextLF(), before);
    // Equal text alone would also result from a replacement by the same text; this shows that no
    // undo step was recorded either.
    EXPECT_FALSE(Pad->GetCanUndo());
}

TEST_F(HtmlCommandsTest, CheckWritesReportLinesOrSaysThereAreNone)
{
    Load("warnings.html");
    const String before = Pad->GetTextLF();
    // The document has no file, so its untitled name stands in the report lines, followed by line
    // and column in parentheses.
    const String name = Doc->GetUntitledName();
    Run(u"ToolsHTMLCheckErrorsAction");
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Output(), u"[警告] " + name + u"(1,1): missing <!DOCTYPE> declaration\r\n[警告] " + name +
                            u"(2,1): inserting missing 'title' element\r\n");
    EXPECT_TRUE(Window->OutputBar()->Visible());
    EXPECT_EQ(Pad->GetTextLF(), before) << "the check changes nothing";

    // A clean page: the bar is emptied and stays as it is, the information box says so.
    Window->OutputConsole().HideOutputBar();
    // The bar was hidden just before, so the last check of this test can tell a bar left alone
    // from one shown again. The two earlier report lines are still in it and have to be gone after
    // the check.
    Load("clean.html");
    Run(u"ToolsHTMLCheckErrorsAction");
    EXPECT_EQ(Boxes, (std::vector<TBox>{{u"警告またはエラーは見つかりませんでした。", MB_ICONINFORMATION}}));
    EXPECT_EQ(Output(), u"");
    EXPECT_FALSE(Window->OutputBar()->Visible());
}

TEST_F(HtmlCommandsTest, ReadOnlyDocumentsAreNotTouched)
{
    Load("warnings.html");
    Pad->SetReadOnly(true);
    Window->UpdateActions(Doc);
    EXPECT_FALSE(Window->Action(u"ToolsHTMLFormatAction")->Enabled());
    EXPECT_FALSE(Window->Action(u"ToolsHTMLCheckErrorsAction")->Enabled()) << "disabled where it would do nothing";
    EXPECT_FALSE(Window->Action(u"ToolsHTMLTidyAction")->Enabled());
    // Called directly, past the disabled actions, to show that the command itself refuses a
    // read-only document, both for checking and for formatting.
    RunHtmlTidyCommand(*Window, true);
    RunHtmlTidyCommand(*Window, false);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Output(), u"");
}

TEST_F(HtmlCommandsTest, SubmenuShowsOnlyWithTheLibrary)
{
    // Executing the parent action brings the submenu's state up to date, so it is repeated after
    // the flag changes. Only TidyAvailable is switched; the library stays where it is.
    Window->Action(u"ToolsAction")->Execute();
    EXPECT_TRUE(Window->Action(u"ToolsHTMLTidyAction")->Visible());
    EXPECT_TRUE(Window->Action(u"ToolsHTMLTidyAction")->Enabled());
    State.TidyAvailable = false;
    Window->Action(u"ToolsAction")->Execute();
    EXPECT_FALSE(Window->Action(u"ToolsHTMLTidyAction")->Visible());
    EXPECT_FALSE(Window->Action(u"ToolsHTMLFormatAction")->Enabled());
}

} // namespace
