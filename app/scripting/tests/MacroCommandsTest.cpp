// The Macros commands' runs in an editor window: macro actions, the run dialog's macro with its
// repeat and find-stop rules, quick macros and the clipboard, the command line's macro file, event
// macros, the current macro and the macro list dialog's OK and Cancel.
#include "ScriptTestFixture.h"

#include "app/common/FormLists.h"
#include "app/document/DocumentMessages.h"
#include "app/scripting/MacroCommands.h"
#include "app/scripting/MacroList.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ImageList.h"
#include "framework/Bitmap.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/window/WindowPopups.h"
#include "app/window/ToolBarLayout.h"
#include "app/shell/ImageLists.h"
#include "app/scripting/MacroIcons.h"
#include "app/scripting/MacroRun.h"
#include "app/scripting/MacroForm.h"
#include "app/scripting/QuickMacro.h"
#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Menus.h"
#include "ui/controls/ComboBoxFx.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/SpinEditEx.h"
#include "app/scripting/MacroTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildForm.h"
#include "app/window/ChildFormHost.h"
#include "app/window/DynamicActions.h"
#include "app/window/MacroHooks.h"
#include "base/Format.h"
#include "base/TextServices.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

namespace {

// The least a window needs from its host: real settings, an optional set of pictures and the real
// macro service. The other calls do nothing or return null, so a macro command that opens a file
// or saves the workspace has no effect in these tests.
class TMacroTestHost final : public IChildFormHost {
public:
    TProgramSettings Program;
    TProgramSettings& Settings() override { return Program; }
    TSharedImageLists* ImageLists() override { return Images; }
    // Null by default, so windows are made without shared pictures. MacroIconsTest points it at
    // its own lists before it creates a window and clears it again on teardown.
    TSharedImageLists* Images = nullptr;
    TEditorForm* OpenFile(TChildForm*, const String&) override { return nullptr; }
    void NotifyPlugins(HWND, uint32_t, intptr_t) override {}
    void SaveWorkspace() override {}
    void ClearSpellIgnoreList() override {}
    void OptionsApplied(bool) override {}
    bool OpenInNewWindow() override { return false; }
    int StartShowCommand() override { return SW_HIDE; }
    TWindowServices Services() override { return {nullptr, &Macros}; }
    TMacroHost Macros;
};

// Runs macros in real windows with the user's side replaced: questions, errors and the clipboard
// go through hooks that record or supply text. Macros answer through Report, whose arguments
// gather in Reports, so a test counts runs and checks their order there.
class MacroCommandsTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Windows find their host and the window list through these globals, so both are set
        // before a test creates its first window and cleared in TearDown while the members they
        // point at still exist.
        ChildFormHost = &Host;
        ChildForms = &Windows;
        MacroItems().Clear();
        // Answer is read when the box is asked for, not when the hook is set, so a test can answer
        // No first and Yes later. The flags are kept to check the icon and the default button.
        MacroCommandUi().MessageBox = [this](TChildForm&, const String& text, UINT flags) {
            Asked.push_back(text);
            AskedFlags.push_back(flags);
            return Answer;
        };
        // The text comes from a member instead of the system clipboard, so the result doesn't
        // depend on what other programs put there.
        MacroCommandUi().ClipboardText = [this] { return Clipboard; };
        // Errors go to a list of their own, apart from the questions in Asked. No is returned so
        // that an error offering to edit the macro file opens nothing.
        ScriptErrorBox = [this](TChildForm&, const String& text, UINT) {
            ErrorBoxes.push_back(text);
            return IDNO;
        };
        // Gives scripts a Fail() whose result is whatever FailWith holds at the moment of the
        // call. With the initial S_OK it does nothing, so one macro file serves both the passing
        // and the failing runs.
        AddMember(u"Fail", [this](const std::vector<VARIANT*>&, VARIANT&) { return FailWith; });
    }
    void TearDown() override
    {
        MacroCommandUi().CustomizeDialog = nullptr;
        // The hook captured this fixture, so it is replaced by one that captures nothing and
        // doesn't wait for a user.
        ScriptErrorBox = [](TChildForm&, const String&, UINT) { return IDOK; };
        MacroItems().Clear();
        ChildForms = nullptr;
        ChildFormHost = nullptr;
        ScriptFixture::TearDown();
    }
    TMacroSettings& M() { return Host.Program.Macro; }
    String Write(const char* name, const char* text) { return PathText(Folder.Write(name, text)); }

    TMacroTestHost Host;
    TChildFormList Windows;
    TestFolder Folder;
    std::vector<String> Asked, ErrorBoxes;
    std::vector<UINT> AskedFlags;
    int Answer = IDYES;
    String Clipboard;
    HRESULT FailWith = S_OK;
};

TEST_F(MacroCommandsTest, TheWindowBindsEveryMacrosCommandAndTheListsActions)
{
    const String a = Write("a.js", "#title = First\r\nReport(\"a\");\r\n");
    const String b = Write("b.js", "Report(\"b\");\r\n");
    MacroItems().Add().SetFileName(a);
    MacroItems().Add().SetFileName(b);
    MacroItems().Item(1).Visible = false;
    // Each test that creates its window through CreateForm and later frees it sets this first,
    // since closing the last window could otherwise end the application under the running test.
    Host.Program.Options.TrayIcon = true; // the last window going does not end the program
    TChildForm* window = CreateForm<TChildForm>(&Application());
    // Adds the window just when creating it has not done so already; a second entry would make
    // code that walks the list visit the same window twice.
    if (Windows.IndexOf(window) < 0)
        Windows.Add(window);
    for (const char16_t* name : {u"MacrosAction", u"MacrosRecordAction", u"MacrosRunAction", u"MacrosRunOptionsAction",
                                 u"MacrosStopAction", u"MacrosSaveAction", u"MacrosEditAction", u"MacrosSelectAction",
                                 u"MacrosSelectThisAction", u"MacrosCustomizeAction"}) {
        SCOPED_TRACE(StringToUtf8(name));
        ASSERT_NE(window->Action(name), nullptr);
        EXPECT_TRUE(window->Action(name)->OnExecute);
    }
    std::vector<TMacroAction*> actions;
    // The window keeps macro actions among its built-in ones, so they are picked out by type. They
    // come in list order, which lets index i of this vector stand for item i of the list.
    for (int i = 0; i < window->Actions()->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TMacroAction*>(window->Actions()->Actions(i)))
            actions.push_back(action);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->Name, MacroItems().Item(0).IDString());
    EXPECT_EQ(actions[0]->Caption(), u"First");
    EXPECT_EQ(actions[0]->Hint(), u"First|" + a);
    // A hidden macro still has its action. Being invisible keeps it out of sight but doesn't stop
    // it from running, as the next step shows.
    EXPECT_FALSE(actions[1]->Visible());

    // Running an action makes its file the current macro.
    actions[1]->Execute();
    EXPECT_EQ(Reports, std::vector<String>{u"b"});
    EXPECT_EQ(M().MacroFileName, b);
    // A macro action whose file is gone warns once and clears the current macro.
    ::DeleteFileW(WStr(a));
    actions[0]->Execute();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0], Format(SMacroPathNotFound, {a}));
    EXPECT_EQ(AskedFlags[0], static_cast<UINT>(MB_OK | MB_ICONWARNING));
    // The current macro was b until this point, so an empty name shows that the failed run cleared
    // it and did not just leave the earlier value.
    EXPECT_TRUE(M().MacroFileName.empty());
    EXPECT_EQ(Reports.size(), 1u);
    // The window leaves the list before it is freed, so the list never holds a pointer to a
    // destroyed window.
    Windows.Remove(window);
    Application().FreeComponent(window);
}

TEST_F(MacroCommandsTest, RepeatRunsUpToTheCountAndStopsAfterAFailedRun)
{
    TChildForm window(nullptr);
    // Report comes before Fail, so a run is counted even when it fails and the size of Reports is
    // the number of runs started.
    const String file = Write("rep.js", "Report(\"run\"); Fail();\r\n");
    M().MacroText = file;
    // Bit 2 switches the repeat on; without it MacroRepeat doesn't count. Bit 1 makes the text the
    // current macro and bit 4 stops the macro on a failed search.
    M().MacroFlags = 2;
    M().MacroRepeat = 3;
    RunMacroText(window);
    EXPECT_EQ(Reports.size(), 3u) << "three runs";

    // An interrupted call (the abort code) does not end the repeat; a failed search that stops the
    // macro does.
    Reports.clear();
    FailWith = static_cast<HRESULT>(0xA00A01BD);
    RunMacroText(window);
    EXPECT_EQ(Reports.size(), 3u);
    Reports.clear();
    FailWith = static_cast<HRESULT>(0xE0000001); // a failed search with the stop flag
    // Both bits are set, giving 6: the first run reports and then fails its search, and the two
    // runs left of the three are dropped.
    M().MacroFlags = 2 | 4;
    RunMacroText(window);
    EXPECT_EQ(Reports.size(), 1u) << "the stop flag ends the repeat after the first failing search";
    // The flag is shared state outside the settings, so one left set would reach into the next
    // run.
    EXPECT_FALSE(FindStopMacro()) << "the flag is cleared after the run";

    Reports.clear();
    M().MacroRepeat = 0;
    RunMacroText(window);
    EXPECT_TRUE(Reports.empty()) << "a count of 0 runs nothing";
    // Bit 1 was not set in any of these runs, so none of them may change the current macro.
    EXPECT_EQ(M().MacroFileName, String()) << "without the default flag the current macro stays";
}

TEST_F(MacroCommandsTest, QuickMacrosTheClipboardAndTheRecording)
{
    TChildForm window(nullptr);
    M().MacroFlags = 1; // make it the current macro
    // The prefix picks the engine, and the expression checks it: & joins the string and the number
    // to "vb1" in VBScript, while JScript would not accept the line.
    M().MacroText = u"vbs:Report \"vb\" & 1";
    RunMacroText(window);
    EXPECT_EQ(Reports, std::vector<String>{u"vb1"});
    EXPECT_EQ(M().QuickMacro, u"vbs:Report \"vb\" & 1") << "the prefix is kept";
    // The current macro is either a file or a quick macro, so storing one empties the other. The
    // command line's test below checks the opposite direction.
    EXPECT_TRUE(M().MacroFileName.empty());

    Clipboard = u"Report(\"clip\");";
    M().MacroText = SClipboardMacro;
    RunMacroText(window);
    EXPECT_EQ(Reports.back(), u"clip");
    // The marker itself is stored, not the clipboard's text, so running the default later reads
    // whatever the clipboard holds then.
    EXPECT_EQ(M().QuickMacro, SClipboardMacro);
    // The prefix is looked for in the text taken from the clipboard too, not just in what was
    // typed into the dialog.
    Clipboard = u"vbs:Report \"clipvb\"";
    RunMacroText(window);
    EXPECT_EQ(Reports.back(), u"clipvb");
    Clipboard.clear();
    RunMacroText(window);
    EXPECT_EQ(Reports.size(), 3u) << "an empty clipboard runs nothing";

    // The marker for a recording runs what QuickMacro holds, so the text is put there by hand in
    // place of a real recording.
    M().QuickMacro = u"Report(\"recorded\");\r\n";
    M().MacroText = SRecordedMacro;
    RunMacroText(window);
    EXPECT_EQ(Reports.back(), u"recorded");
    // Upper-case prefixes are no prefixes: the text is a (missing) file name.
    M().MacroText = u"VBS:Report 1";
    RunMacroText(window);
    // The count is still four, from vb1, clip, clipvb and recorded, so the upper-case text was not
    // run as a script. It ended as a message about a file that isn't there.
    EXPECT_EQ(Reports.size(), 4u);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_NE(Asked[0].find(u"VBS:Report 1"), String::npos);

    // A quick macro's error offers no file to edit.
    M().MacroText = u"js:\r\nnosuch();";
    RunMacroText(window);
    ASSERT_EQ(ErrorBoxes.size(), 1u);
    // For a macro from a file the error box may offer to edit that file; a quick macro has none,
    // so the question must be missing from the text.
    EXPECT_EQ(ErrorBoxes[0].find(u"編集しますか"), String::npos);
}

TEST_F(MacroCommandsTest, ARecordingOrARunningMacroRefusesNewRuns)
{
    TChildForm window(nullptr);
    const String file = Write("r.js", "Report(1);\r\n");
    // A started recording is enough to refuse both ways in. RunMacroFile would ask about a file
    // that isn't listed, so the empty Asked below shows that the refusal comes before the
    // question.
    window.MacroRecorder().Start();
    M().MacroText = file;
    RunMacroText(window);
    RunMacroFile(window, file);
    EXPECT_TRUE(Reports.empty());
    EXPECT_TRUE(Asked.empty());
    window.MacroRecorder().Abandon();
    RunMacroText(window);
    EXPECT_EQ(Reports.size(), 1u);
}

TEST_F(MacroCommandsTest, TheCommandLinesMacroAsksOnceThenJoinsTheList)
{
    TChildForm window(nullptr);
    const String file = Write("cl.js", "Report(\"cl\");\r\n");
    Answer = IDNO;
    // Started with the program's command line: the question's default button is No.
    Host.Macros.RunCommandLineMacro(window, file, false);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0], Format(SConfirmCommandLineMacro, {file}));
    // With the second button as the default, pressing Enter on the box declines to run a macro
    // that came from the command line.
    EXPECT_EQ(AskedFlags[0], static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_TRUE(Reports.empty());
    // After No the file is not remembered in any way, so the next request asks again.
    EXPECT_EQ(MacroItems().Count(), 0);

    Answer = IDYES;
    RunMacroFile(window, file);
    EXPECT_EQ(Reports.size(), 1u);
    ASSERT_EQ(MacroItems().Count(), 1);
    // A confirmed file is added to the list and made the current macro, which also empties
    // QuickMacro. Being in the list is what spares it the question next time.
    EXPECT_EQ(M().MacroFileName, file);
    EXPECT_TRUE(M().QuickMacro.empty());
    RunMacroFile(window, file);
    // The two questions are the refused one and the confirmed one; the third request added none.
    EXPECT_EQ(Asked.size(), 2u) << "a file in the list runs without the question";
    EXPECT_EQ(Reports.size(), 2u);

    RunMacroFile(window, file + u".gone");
    EXPECT_EQ(Asked.back(), Format(SMacroPathNotFound, {file + u".gone"}));
}

TEST_F(MacroCommandsTest, EventMacrosRunByTheirBitsWhenSwitchedOn)
{
    TChildForm window(nullptr);
    const String caret = Write("caret.js", "Report(\"caret\");\r\n");
    const String off = Write("off.js", "Report(\"off\");\r\n");
    const String gone = PathText(Folder.Path() / "gone.js");
    const String save = Write("save.js", "Report(\"save\");\r\n");
    // The files are added in this order and run in it, with the missing one placed before the last
    // so that the loop has something to go on to.
    for (const String& file : {caret, off, gone, save})
        MacroItems().Add().SetFileName(file);
    MacroItems().Item(0).Events = MacroEventsEnabled | 0x200;
    MacroItems().Item(1).Events = 0x200; // running on events switched off
    MacroItems().Item(2).Events = MacroEventsEnabled | 0x200;
    MacroItems().Item(3).Events = MacroEventsEnabled | 0x800000;
    // Of the four, the first matches and runs, the second has the event but not the enabling bit,
    // the third matches but has no file and warns, and the last waits for another event.
    RunEventMacros(window, 0x200);
    EXPECT_EQ(Reports, std::vector<String>{u"caret"});
    ASSERT_EQ(Asked.size(), 1u) << "the missing file warns and the loop goes on";
    EXPECT_EQ(Asked[0], Format(SMacroPathNotFound, {gone}));
    // The argument is a mask of several events, and one shared bit is enough: save.js has 0x800000
    // but not 0x10.
    RunEventMacros(window, 0x800000 | 0x10);
    EXPECT_EQ(Reports.back(), u"save");
    // Three of the macros carry this bit in Events, so a plain AND of the two masks would be
    // non-zero and run them. The enabling bit has to be left out of the comparison.
    RunEventMacros(window, static_cast<int32_t>(MacroEventsEnabled));
    EXPECT_EQ(Reports.size(), 2u) << "bit 31 alone is no event";
}

// An idle macro whose file is missing: the box used to come back after every idle moment, also from
// the idle moments its own box served, and the user could never get past it to mend the list.
TEST_F(MacroCommandsTest, AMissingEventMacroWarnsOnceAndNothingRunsUnderItsBox)
{
    TChildForm window(nullptr);
    const std::filesystem::path missing = Folder.Path() / "idle-gone.js";
    const String gone = PathText(missing);
    const String idle = Write("idle.js", "Report(\"idle\");\r\n");
    MacroItems().Add().SetFileName(gone);
    MacroItems().Add().SetFileName(idle);
    MacroItems().Item(0).Events = MacroEventsEnabled | 0x400000;
    MacroItems().Item(1).Events = MacroEventsEnabled | 0x400000;
    // Limits the nested calls to three. If the guard in RunEventMacros were lost, the boxes would
    // nest that far and the test would fail on the counts instead of recursing without end.
    int underTheBox = 0;
    MacroCommandUi().MessageBox = [&](TChildForm& w, const String& text, UINT) {
        Asked.push_back(text);
        // The box serves messages: idle moments come while it is up.
        if (underTheBox++ < 3)
            RunEventMacros(w, 0x400000);
        return IDOK;
    };
    // The missing file comes first: its box opens, the nested call made inside it returns without
    // running anything, and then the outer loop goes on to idle.js, which reports once.
    RunEventMacros(window, 0x400000);
    ASSERT_EQ(Asked.size(), 1u) << "one box, none from the idle moments under it";
    EXPECT_EQ(Asked[0], Format(SMacroPathNotFound, {gone}));
    EXPECT_EQ(Reports, std::vector<String>{u"idle"}) << "the other idle macro ran once, after the box";

    for (int i = 0; i < 3; ++i)
        RunEventMacros(window, 0x400000);
    EXPECT_EQ(Asked.size(), 1u) << "once per missing file";
    // One run from the first call and three from the loop make four; the missing file is passed
    // over silently each time.
    EXPECT_EQ(Reports.size(), 4u) << "the other macros run on every idle moment";

    // Back, then missing again: said again, once.
    Write("idle-gone.js", "Report(\"back\");\r\n");
    RunEventMacros(window, 0x400000);
    // The restored file stands first in the list, so its report is the fifth entry, at index 4,
    // and the idle macro's follows it. Finding the file again also makes it due for a warning if
    // it disappears once more.
    EXPECT_EQ(Reports[4], u"back");
    std::filesystem::remove(missing);
    RunEventMacros(window, 0x400000);
    RunEventMacros(window, 0x400000);
    // Two calls were made with the file gone again but one box was added, so the total is the
    // first warning and this one.
    EXPECT_EQ(Asked.size(), 2u);
}

TEST_F(MacroCommandsTest, TheMacroListDialogAppliesOnlyOnOK)
{
    TChildForm window(nullptr);
    const String a = Write("a.js", "");
    const String b = Write("b.js", "");
    MacroItems().Add().SetFileName(a);
    std::vector<String> files;
    // The dialog works on a list of its own: a macro is added and another changed, and then Cancel
    // is returned. The live list, its events and the files to open must all show nothing of it.
    MacroCommandUi().CustomizeDialog = [&](TChildForm&, TMacroItems& macros, std::vector<String>& open, int) {
        macros.Add().SetFileName(b);
        macros.Item(0).Events = MacroEventsEnabled | 0x40;
        open.push_back(a);
        return false; // Cancel
    };
    EditMacroList(window, files, -1);
    EXPECT_EQ(MacroItems().Count(), 1);
    EXPECT_EQ(MacroItems().Item(0).Events, 0);
    EXPECT_EQ(M().MacroEvents, 0);

    MacroCommandUi().CustomizeDialog = [&](TChildForm&, TMacroItems& macros, std::vector<String>& open, int) {
        macros.Add().SetFileName(b);
        macros.Item(1).Events = MacroEventsEnabled | 0x40;
        open.push_back(b);
        return true;
    };
    EditMacroList(window, files, -1);
    ASSERT_EQ(MacroItems().Count(), 2);
    // The combined mask is worked out again from the accepted list. The settings keep it beside
    // the macros, so it must follow each change of the list.
    EXPECT_EQ(M().MacroEvents, static_cast<int32_t>(MacroEventsEnabled | 0x40));
    // File a, named by the cancelled dialog, did not carry over; the accepted dialog's b is the
    // one entry.
    EXPECT_EQ(files, std::vector<String>{b});

    SetMacroFile(window, a);
    EXPECT_EQ(MacroItems().Count(), 2) << "a file already listed is not added again";
    EXPECT_EQ(LastMacroDir(), ExtractFilePath(a));
}

TEST_F(MacroCommandsTest, AMacroFileDroppedOnTheBarJoinsTheListOnce)
{
    const String a = Write("a.js", "");
    const String b = Write("b.js", "");
    const String c = Write("c.js", "");
    MacroItems().Add().SetFileName(a);
    // At the end, then in front of a listed macro, whose file is matched without case.
    EXPECT_TRUE(InsertDroppedMacro(c, u""));
    // The list goes from a, c to a, b, c: the second argument names the macro to insert before,
    // and the upper-case path still finds c.
    EXPECT_TRUE(InsertDroppedMacro(b, UpperCase(c)));
    ASSERT_EQ(MacroItems().Count(), 3);
    EXPECT_EQ(MacroItems().Item(0).FileName(), a);
    EXPECT_EQ(MacroItems().Item(1).FileName(), b);
    EXPECT_EQ(MacroItems().Item(2).FileName(), c);
    // A file already listed, or a macro in front of which nothing is listed, changes nothing.
    EXPECT_FALSE(InsertDroppedMacro(UpperCase(a), u""));
    // The file d.js is new and exists, but the macro it should go before isn't listed, so the
    // insertion is refused instead of falling back to the end.
    EXPECT_FALSE(InsertDroppedMacro(Write("d.js", ""), PathText(u"missing.js")));
    EXPECT_EQ(MacroItems().Count(), 3);
}

TEST_F(MacroCommandsTest, TheRunDialogRunsAFileAndAQuickMacro)
{
    Host.Program.Options.TrayIcon = true;
    const String file = Write("dlg.js", "Report(\"file\");\r\n");
    TChildForm* window = CreateForm<TChildForm>(&Application());
    // The value 2 makes the dialog open with the last used text from MacroText; the menu test
    // below switches between 2 and 3.
    M().MacroInit = 2;
    M().MacroText = SRecordedMacro;
    window->Action(u"MacrosRunOptionsAction")->Execute();
    EXPECT_EQ(MacroFormOf(*window), nullptr) << "no active document: no dialog";
    // The command itself refuses without an active document, so from here on the dialog is opened
    // directly, which has no such condition.
    ShowMacroForm(*window);
    TMacroForm* form = MacroFormOf(*window);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->MacroComboBox->Text(), SRecordedMacro);
    EXPECT_FALSE(form->MacroDefaultCheckBox->Enabled()) << "a recording cannot be the default by name";

    form->MacroComboBox->SetText(file);
    form->UpdateControls();
    EXPECT_TRUE(form->MacroDefaultCheckBox->Enabled());
    form->MacroDefaultCheckBox->SetChecked(true);
    ::SendMessageW(form->MacroRunButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Reports, std::vector<String>{u"file"});
    EXPECT_EQ(M().MacroFileName, file) << "set as the default";
    EXPECT_EQ(M().MacroText, file);
    // The history keeps the newest entry first. The check of the size comes before the index so
    // that an empty history fails cleanly.
    ASSERT_GE(M().MacroList.Count(), 1);
    EXPECT_EQ(M().MacroList[0], file);

    form->MacroDefaultCheckBox->SetChecked(false);
    form->MacroRepeatCheckBox->SetChecked(true);
    form->MacroRepeatSpinEdit->SetValue(2);
    form->MacroCloseCheckBox->SetChecked(true);
    form->MacroComboBox->SetText(u"vbs:Report \"quick\"");
    ::SendMessageW(form->MacroRunButton->Handle(), BM_CLICK, 0, 0);
    // The repeat applied to the second run alone: one report from the file and two from the quick
    // macro.
    EXPECT_EQ(Reports, (std::vector<String>{u"file", u"quick", u"quick"}));
    EXPECT_EQ(M().MacroFileName, file) << "not the default this time";
    // Repeat is on and the default bit is off again. The check box that closes the dialog is not
    // kept in these four bits but in CloseWhenDone.
    EXPECT_EQ(M().MacroFlags & 0xF, 2);
    EXPECT_EQ(M().MacroRepeat, 2);
    EXPECT_FALSE(form->Visible()) << "closed when done";
    EXPECT_EQ(M().MacroList[0], u"vbs:Report \"quick\"");

    EXPECT_EQ(MacroFormOf(*window), nullptr) << "a closed dialog is made anew";

    // Reopened, it shows the last value and keeps its settings.
    ShowMacroForm(*window);
    form = MacroFormOf(*window);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->MacroComboBox->Text(), u"vbs:Report \"quick\"");
    EXPECT_TRUE(form->MacroRepeatCheckBox->Checked());
    EXPECT_TRUE(form->MacroCloseCheckBox->Checked());
    ::SendMessageW(form->CloseButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Reports.size(), 3u) << "closing runs nothing";
    // The value is shared by all dialogs and not part of the host's settings, so it is put back
    // for the tests that follow.
    TMacroForm::CloseWhenDone() = false;
    Windows.Remove(window);
    Application().FreeComponent(window);
}

TEST_F(MacroCommandsTest, TheRunDialogsDropDownMenuFillsTheComboBox)
{
    Host.Program.Options.TrayIcon = true;
    const String listed = Write("listed.js", "Report(1);\r\n");
    MacroItems().Add().SetFileName(listed);
    TChildForm* window = CreateForm<TChildForm>(&Application());
    M().MacroInit = 2;
    M().MacroText = u"last.js";
    M().QuickMacro = u"js:Report(2);";
    ShowMacroForm(*window);
    TMacroForm* form = MacroFormOf(*window);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->MacroButton->Style(), TButtonStyle::bsSplitButton);
    EXPECT_EQ(form->MacroButton->DropDownMenu, form->PopupMenu);

    // The menu is built anew before each click because its entries and check marks follow the
    // current list and text. One listed macro makes nine entries besides the switches at the end,
    // and that macro stands at index 8.
    const auto click = [form](int index) {
        form->BuildPopupMenu();
        ASSERT_EQ(form->PopupMenu->Items()->Count(), 9 + MacroMenuSwitchCount);
        form->PopupMenu->Items()->Items(index)->Click();
    };
    click(8);
    EXPECT_EQ(form->MacroComboBox->Text(), listed) << "a macro of the list";
    click(6);
    EXPECT_EQ(form->MacroComboBox->Text(), SClipboardMacro);
    // This still reads the menu as it was built before the click, when the box held the listed
    // file. The check mark on the clipboard entry appears after the next build.
    EXPECT_FALSE(form->PopupMenu->Items()->Items(5)->Checked());
    form->BuildPopupMenu();
    EXPECT_TRUE(form->PopupMenu->Items()->Items(6)->Checked()) << "the clipboard entry shows it is chosen";
    click(5);
    EXPECT_EQ(form->MacroComboBox->Text(), u"js:Report(2);") << "the default quick macro";
    EXPECT_TRUE(form->MacroDefaultCheckBox->Enabled());
    form->MacroComboBox->SetText(u"fixed.js");
    // Entry 3 stores the text now in the box as the fixed starting text and selects that mode,
    // without running it.
    click(3);
    EXPECT_EQ(M().MacroInit, 3);
    EXPECT_EQ(M().MacroInitFixed, u"fixed.js");
    // Going back to the last used text changes the mode and also refills the box from MacroText,
    // so the dialog shows at once what it would open with.
    click(2);
    EXPECT_EQ(M().MacroInit, 2);
    EXPECT_EQ(form->MacroComboBox->Text(), u"last.js") << "the last used value";
    EXPECT_TRUE(Reports.empty()) << "choosing runs nothing";
    Windows.Remove(window);
    Application().FreeComponent(window);
}

TEST_F(MacroCommandsTest, TheRunDialogTurnsMultiLineAndKeepsItsPlacement)
{
    Host.Program.Options.TrayIcon = true;
    TChildForm* window = CreateForm<TChildForm>(&Application());
    // The dialog's place is stored relative to its window, so the window gets known bounds that a
    // later step can move by a known amount.
    window->SetBounds(100, 80, 700, 500);
    M().MacroInit = 2;
    M().MacroText = u"js:Report(1);";
    ShowMacroForm(*window);
    TMacroForm* form = MacroFormOf(*window);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->MacroComboBox->IsMultiline());
    // The design width, or wider where a caption needs more room in the system's font.
    EXPECT_GE(form->ClientWidth(), ::MulDiv(401, form->PixelsPerInch(), 96)) << "the design width";
    // Taken before the first switch; the same numbers must come back after the dialog has been
    // multi-line, enlarged, closed and reopened.
    const int normalHeight = form->Height();
    const int checkTop = form->MacroDefaultCheckBox->Top();
    const int runTop = form->MacroRunButton->Top();
    // Entries are found by caption because their index depends on the list. The form is captured
    // by reference, since the variable is pointed at a new dialog further down and the lambda must
    // follow it.
    const auto choose = [&form](const char16_t* caption) {
        form->BuildPopupMenu();
        for (int i = 0; i < form->PopupMenu->Items()->Count(); ++i)
            if (form->PopupMenu->Items()->Items(i)->Caption() == caption) {
                form->PopupMenu->Items()->Items(i)->Click();
                return;
            }
        ADD_FAILURE() << "no entry " << StringToUtf8(caption);
    };

    // The memo takes the box's place and the extra height; what lies below moves down; the text stays.
    choose(SMacroMultiline);
    EXPECT_TRUE(M().MacroMultiline);
    ASSERT_TRUE(form->MacroComboBox->IsMultiline());
    EXPECT_TRUE(form->Extended());
    // The extra height is 40 pixels at 96 DPI and grows with the screen: at 144 DPI it is 60.
    const int extra = ::MulDiv(40, form->PixelsPerInch(), 96);
    EXPECT_EQ(form->Height(), normalHeight + extra);
    EXPECT_EQ(form->MacroDefaultCheckBox->Top(), checkTop + extra);
    EXPECT_EQ(form->MacroRunButton->Top(), runTop + extra);
    EXPECT_GE(form->MacroComboBox->Memo()->Height(), form->MacroComboBox->Height() + extra);
    EXPECT_EQ(form->MacroText(), u"js:Report(1);");
    // Two lines run as one quick macro.
    form->SetMacroText(u"js:Report(1);\nReport(2);");
    ::SendMessageW(form->MacroRunButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Reports, (std::vector<String>{u"1", u"2"}));
    EXPECT_EQ(M().MacroText, u"js:Report(1);\nReport(2);");
    // A taller dialog gives the memo the height.
    const int memoHeight = form->MacroComboBox->Memo()->Height();
    form->SetBounds(form->Left() + 30, form->Top() + 20, form->Width() + 50, form->Height() + 30);
    EXPECT_EQ(form->MacroComboBox->Memo()->Height(), memoHeight + 30);
    // Offsets from the window, measured after the dialog was moved and enlarged, are what the
    // stored placement and the reopened dialog are compared with.
    const int left = form->Left() - window->Left(), top = form->Top() - window->Top();
    const int width = form->Width(), height = form->Height();

    // Closing keeps the place relative to the window, the width and the multi-line height.
    ::SendMessageW(form->CloseButton->Handle(), BM_CLICK, 0, 0);
    const TDialogPlacements& p = Host.Program.Placements;
    EXPECT_EQ(p.MacroFormPos.Left, left);
    EXPECT_EQ(p.MacroFormPos.Top, top);
    EXPECT_EQ(p.MacroFormPos.Width, width);
    // The multi-line height has its own entry, apart from the position and width, so it can't
    // overwrite the height of the one-line dialog. The DPI is stored with it because the height is
    // in pixels.
    EXPECT_EQ(p.MacroFormExtended.Height, height);
    EXPECT_EQ(p.MacroFormExtended.PixelsPerInch, form->PixelsPerInch());
    EXPECT_EQ(MacroFormOf(*window), nullptr);

    // Opened again after the window moved: the same place beside it, the same size, still multi-line.
    window->SetBounds(160, 90, 700, 500);
    ShowMacroForm(*window);
    form = MacroFormOf(*window);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->MacroComboBox->IsMultiline());
    EXPECT_EQ(form->MacroText(), u"js:Report(1);\nReport(2);") << "the last used value, both lines";
    // The window moved from 100, 80 to 160, 90, so equal offsets mean that the dialog moved 60 to
    // the right and 10 down with it.
    EXPECT_EQ(form->Left() - window->Left(), left);
    EXPECT_EQ(form->Top() - window->Top(), top);
    EXPECT_EQ(form->Width(), width);
    EXPECT_EQ(form->Height(), height);

    // Word wrap is offered only in multi-line mode; one line again gives the normal height back.
    choose(SMacroWordWrap);
    EXPECT_TRUE(M().MacroWordWrap);
    EXPECT_TRUE(form->MacroComboBox->WordWrap());
    choose(SMacroMultiline);
    EXPECT_FALSE(form->MacroComboBox->IsMultiline());
    // The dialog had been made 30 pixels taller while multi-line; one line gives back the height
    // from before, not the enlarged height less the extra.
    EXPECT_EQ(form->Height(), normalHeight);
    EXPECT_EQ(form->MacroDefaultCheckBox->Top(), checkTop);
    EXPECT_EQ(Host.Program.Placements.MacroFormExtended.Height, height) << "kept for the next multi-line time";
    // Visibility of the entries is settled while the menu is built, so it has to be built again
    // after the switch back to one line before its last entry is checked.
    form->BuildPopupMenu();
    EXPECT_FALSE(form->PopupMenu->Items()->Items(form->PopupMenu->Items()->Count() - 1)->Visible());
    form->Close();
    M().MacroMultiline = M().MacroWordWrap = false;
    Windows.Remove(window);
    Application().FreeComponent(window);
}

TEST_F(MacroCommandsTest, TheRunDialogsHistoryKeysEditTheStoredHistory)
{
    Host.Program.Options.TrayIcon = true;
    TChildForm* window = CreateForm<TChildForm>(&Application());
    M().MacroList.Clear();
    for (const char16_t* entry : {u"one.js", u"two.js", u"three.js"})
        M().MacroList.Add(entry);
    ShowMacroForm(*window);
    TMacroForm* form = MacroFormOf(*window);
    ASSERT_NE(form, nullptr);
    TComboBoxFx& box = *form->MacroComboBox;
    ASSERT_EQ(box.Items().Count(), 3);
    // The handler gets the key by reference and sets it to 0 when it has dealt with it. Returning
    // the local copy tells a handled key, 0, from one left to the control, such as VK_DELETE.
    const auto press = [&box](WORD key, TShiftState shift) {
        box.OnKeyDown(box, key, shift);
        return key;
    };
    // Down on the closed list opens it; Delete without Alt is the list's own.
    EXPECT_EQ(press(VK_DOWN, 0), 0);
    EXPECT_TRUE(box.DroppedDown());
    EXPECT_EQ(press(VK_DELETE, 0), VK_DELETE);
    // Alt+Delete removes the chosen entry from the box and from the stored history.
    box.SetItemIndex(1);
    EXPECT_EQ(press(VK_DELETE, Shift::ssAlt), 0);
    // With two.js gone from the middle, three.js moves from index 2 to index 1. The box and the
    // stored history are checked apart because both must lose the entry.
    EXPECT_EQ(M().MacroList.Count(), 2);
    EXPECT_EQ(M().MacroList[1], u"three.js");
    EXPECT_EQ(box.Items().Count(), 2);
    box.SetDroppedDown(false);
    // Ctrl+A selects the whole text.
    form->SetMacroText(u"abcdef");
    ::SendMessageW(box.EditHandle(), EM_SETSEL, 2, 3);
    // The selection was set to a part of the text first, so 0 to 6 below can't be left over from
    // an earlier selection.
    form->SelectAllAction->Execute();
    DWORD start = 0, end = 0;
    ::SendMessageW(box.Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 6u);
    form->Close();
    Windows.Remove(window);
    Application().FreeComponent(window);
}

TEST_F(MacroCommandsTest, ADroppedFileFillsTheRunDialogsComboBox)
{
    // Drag and drop needs OLE started on this thread before the dialog sets up its drop target.
    // The call is paired with OleUninitialize at the end, after the window is freed.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    Host.Program.Options.TrayIcon = true;
    const String file = Write("dropped.js", "Report(\"dropped\");\r\n");
    TChildForm* window = CreateForm<TChildForm>(&Application());
    ShowMacroForm(*window);
    TMacroForm* form = MacroFormOf(*window);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->MacroDragDropTarget, nullptr);
    IDataObject* data = GetFileDataObject(file);
    ASSERT_NE(data, nullptr);
    // The effect goes in as what the source allows and comes back as what the target chose, so it
    // is set again before the drop.
    DWORD effect = DROPEFFECT_COPY;
    // OLE calls DragEnter before Drop, and the test keeps that order because a target may take
    // note of the data when the drag enters.
    form->MacroDragDropTarget->DragEnter(data, MK_LBUTTON, POINTL{10, 10}, &effect);
    effect = DROPEFFECT_COPY;
    form->MacroDragDropTarget->Drop(data, 0, POINTL{10, 10}, &effect);
    // The data object came with a reference that belongs to the test; it is released once the drop
    // is over.
    data->Release();
    EXPECT_EQ(form->MacroComboBox->Text(), file);
    EXPECT_TRUE(form->MacroDefaultCheckBox->Enabled());
    ::SendMessageW(form->MacroRunButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Reports, std::vector<String>{u"dropped"});
    form->Hide();
    Windows.Remove(window);
    Application().FreeComponent(window);
    ::OleUninitialize();
}

TEST_F(MacroCommandsTest, TheWindowsEventMessageRunsTheEventMacros)
{
    Host.Program.Options.TrayIcon = true;
    const String focus = Write("focus.js", "Report(\"focus\");\r\n");
    MacroItems().Add().SetFileName(focus);
    MacroItems().Item(0).Events = MacroEventsEnabled | 0x10; // the window gained the focus
    TChildForm* window = CreateForm<TChildForm>(&Application());
    // The message needs a window handle, and the form may not have made one yet. SendMessage
    // returns after the message is handled, so Reports can be read straight away.
    window->HandleNeeded();
    ::SendMessageW(window->Handle(), VM_RUNEVENTMACROS, 0x20, 0);
    EXPECT_TRUE(Reports.empty()) << "another event";
    ::SendMessageW(window->Handle(), VM_RUNEVENTMACROS, 0x10, 0);
    EXPECT_EQ(Reports, std::vector<String>{u"focus"});
    Windows.Remove(window);
    Application().FreeComponent(window);
}

TEST_F(MacroCommandsTest, AWindowKeepsOneDictionaryForItsMacros)
{
    TChildForm first(nullptr), second(nullptr);
    TDispatch a = GetWindowDictionary(first);
    ASSERT_TRUE(a);
    a.Call(u"Add", {TOleVariant(String(u"key")), TOleVariant(String(u"value"))});
    TDispatch again = GetWindowDictionary(first);
    // Compares the object pointers, not the contents: what one macro stores must be found by the
    // next macro of the same window.
    EXPECT_EQ(again.Get(), a.Get()) << "the same object for every macro of the window";
    EXPECT_EQ(again.Get(u"Count").AsInteger(), 1);
    TDispatch other = GetWindowDictionary(second);
    EXPECT_NE(other.Get(), a.Get());
    EXPECT_EQ(other.Get(u"Count").AsInteger(), 0) << "another window has its own";
}

// The small picture at index drawn over green, as a menu or bar would show it.
std::vector<uint32_t> SmallPicture(TSharedImageLists& images, int index)
{
    TImageList& list = *images.SmallImageList1;
    TBitmap target;
    // With 32 bits per pixel each row can be read as an array of uint32_t.
    target.SetPixelFormat(TPixelFormat::pf32bit);
    target.SetSize(list.Width(), list.Height());
    // The same background under every picture makes transparent parts come out equal, so two
    // results differ just where the pictures themselves do.
    target.Canvas().Brush().SetColor(0x00FF00);
    target.Canvas().FillRect({0, 0, list.Width(), list.Height()});
    // GDI may hold drawing calls back in a batch, so the flush that follows has to come before
    // ScanLine reads the pixels directly.
    list.Draw(target.Canvas(), 0, 0, index);
    ::GdiFlush();
    std::vector<uint32_t> pixels;
    // The pixels are collected row by row from the top. The high byte is masked off because it is
    // not part of the colour: 0xFF102030 and 0x00102030 count as equal.
    for (int y = 0; y < list.Height(); ++y)
        for (int x = 0; x < list.Width(); ++x)
            pixels.push_back(static_cast<const uint32_t*>(target.ScanLine(y))[x] & 0xFFFFFF);
    return pixels;
}

class MacroIconsTest : public MacroCommandsTest {
protected:
    void SetUp() override
    {
        MacroCommandsTest::SetUp();
        // Loaded as a data file, the library gives its resources without running its code. It has
        // to lie beside the test program, or the set-up stops at the check below.
        Library = ::LoadLibraryExW(WStr((ProgramDirectory() / "veskres.dll").u16string()), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(Library, nullptr);
        // Macro pictures are added after the built-in ones, so these must be in the lists before
        // Builtin() is used as the first macro index.
        Lists.FillBuiltIn(Library, false);
        Host.Images = &Lists;
        // A library with icons of its own beside the macros, named relative to them.
        wchar_t system[MAX_PATH] = {};
        ::GetSystemDirectoryW(system, MAX_PATH);
        const String user32 = FromWStr(system) + u"\\user32.dll";
        ASSERT_TRUE(::CopyFileW(WStr(user32), WStr(PathText(Folder.Path() / "icons.dll")), FALSE));
        Write("broken.ico", "not an icon");
    }
    void TearDown() override
    {
        // The host lets go of the lists first. The library is freed just when it was loaded, as
        // TearDown also runs after a SetUp that stopped early.
        Host.Images = nullptr;
        if (Library)
            ::FreeLibrary(Library);
        MacroCommandsTest::TearDown();
    }
    // The index of the first macro picture. The tests count from here: a second loaded icon is
    // Builtin() + 1.
    int Builtin() const { return Lists.BuiltInImageCount; }

    HMODULE Library = nullptr;
    // Declared before Lists, so it exists when Lists is given it as owner and is destroyed after
    // Lists.
    TComponent Owner{nullptr};
    TSharedImageLists Lists{&Owner};
};

TEST_F(MacroIconsTest, HeaderIconsReachTheActionsTheMenuAndTheMacrosBar)
{
    Host.Program.Options.TrayIcon = true;
    const String own = Write("own.js", "#title = Own\r\n#icon = icons.dll, 0\r\nReport(1);\r\n");
    const String none = Write("none.js", "Report(2);\r\n");
    const String missing = Write("missing.js", "#icon = \"gone.ico\"\r\n");
    const String broken = Write("broken.js", "#icon = broken.ico\r\n");
    const String dark = Write("dark.js", "#begingroup = 3\r\n#icon = broken.ico\r\n#icondark = icons.dll,1\r\n");
    for (const String& file : {own, none, missing, broken, dark})
        MacroItems().Add().SetFileName(file);
    LoadMacroIcons(MacroItems(), Lists, false);

    const int defaultImage = DefaultMacroImage;
    // Five macros add three pictures: own.js gets the first, broken.js the second and dark.js the
    // third. The macros with no icon line or a missing file share the default picture and take no
    // index.
    EXPECT_EQ(MacroItems().Item(0).ImageIndex, Builtin()) << "the icon beside the macro";
    EXPECT_EQ(MacroItems().Item(1).ImageIndex, defaultImage) << "no icon line";
    EXPECT_EQ(MacroItems().Item(2).ImageIndex, defaultImage) << "a missing icon file";
    // A file that is no icon gives a picture of its own that looks like the default one.
    EXPECT_EQ(MacroItems().Item(3).ImageIndex, Builtin() + 1);
    EXPECT_EQ(SmallPicture(Lists, Builtin() + 1), SmallPicture(Lists, defaultImage));
    EXPECT_NE(SmallPicture(Lists, Builtin()), SmallPicture(Lists, defaultImage));
    EXPECT_EQ(MacroItems().Item(4).ImageIndex, Builtin() + 2) << "the light icon without dark pictures";

    // The window's actions, its Macros bar and its Macros menu show them.
    TChildForm* window = CreateForm<TChildForm>(&Application());
    if (Windows.IndexOf(window) < 0)
        Windows.Add(window);
    std::vector<TMacroAction*> actions;
    for (int i = 0; i < window->Actions()->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TMacroAction*>(window->Actions()->Actions(i)))
            actions.push_back(action);
    ASSERT_EQ(actions.size(), 5u);
    for (size_t i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i]->ImageIndex(), MacroItems().Item(static_cast<int>(i)).ImageIndex) << i;
    TToolBarEx* bar = window->ToolBar(TWindowBar::Macros);
    window->BuildMacrosBar(); // as the window does when it shows
    // The last macro begins a group on the bar only: a separator stands before its button.
    ASSERT_EQ(bar->ButtonCount(), 6);
    EXPECT_EQ(bar->Buttons(0)->ImageIndex(), Builtin());
    EXPECT_EQ(bar->Buttons(1)->ImageIndex(), defaultImage);
    EXPECT_EQ(bar->Buttons(4)->Style(), TToolButtonStyle::tbsSeparator);
    // The separator took index 4, so the fifth macro's button is at 5. Indexes on the bar and in
    // the list part after the first group.
    EXPECT_EQ(bar->Buttons(5)->Action(), actions[4]);
    window->BuildMacrosBar();
    EXPECT_EQ(bar->ButtonCount(), 6) << "built again, nothing piles up";

    // The dark pictures: the dark icon where the macro names one, else its own.
    ReloadMacroIcons(Lists);
    // The count is the same as after the first load, built-in pictures plus three, so the reload
    // removed its old pictures before adding new ones.
    EXPECT_EQ(Lists.SmallImageList1->Count(), Builtin() + 3) << "the old pictures went first";
    Lists.DarkIcons = true;
    ReloadMacroIcons(Lists);
    EXPECT_EQ(MacroItems().Item(0).ImageIndex, Builtin());
    EXPECT_EQ(MacroItems().Item(4).ImageIndex, Builtin() + 2);
    // The light icon of this macro is the broken file, which looks like the default. A picture
    // that differs from the default can therefore only come from its dark icon line.
    EXPECT_NE(SmallPicture(Lists, Builtin() + 2), SmallPicture(Lists, defaultImage)) << "the dark icon";
    // The window's existing action was brought up to date by the reload; it was not made again.
    EXPECT_EQ(actions[4]->ImageIndex(), Builtin() + 2);
    Lists.DarkIcons = false;
    Windows.Remove(window);
    Application().FreeComponent(window);
}

TEST_F(MacroIconsTest, ListChangesFreeTheOldPicturesAndKeepTheStandardBar)
{
    Host.Program.Options.TrayIcon = true;
    // The dialog's changes to the bars are written to the settings file, so it is pointed into the
    // test folder, where the test reads it back. The path is emptied again at the end.
    SetSettingsFilePath(PathText(Folder.Path() / "Vesk.ini"));
    const String a = Write("a.js", "#icon = icons.dll, 0\r\n");
    const String b = Write("b.js", "#icon = icons.dll, 1\r\n");
    const String c = Write("c.js", "#icon = icons.dll, 2\r\n");
    MacroItems().Add().SetFileName(a);
    MacroItems().Add().SetFileName(b);
    LoadMacroIcons(MacroItems(), Lists, false);
    TChildForm* window = CreateForm<TChildForm>(&Application());
    if (Windows.IndexOf(window) < 0)
        Windows.Add(window);
    // The Standard bar holds a button for b beside a built-in one.
    TToolBarEx* standard = window->ToolBar(TWindowBar::Standard);
    // Taking a button off the bar moves those after it down, so the loop runs from the last one to
    // reach them all.
    for (int i = standard->ButtonCount() - 1; i >= 0; --i)
        standard->Buttons(i)->SetToolBar(nullptr);
    // Kept now because item 1 will be another macro after the dialog, while the saved settings
    // must be searched for the removed one.
    const String idB = MacroItems().Item(1).IDString();
    AddToolBarActionButton(*standard, *window->Action(u"FileNewAction"));
    AddToolBarActionButton(*standard, *window->Action(idB));
    const int before = Lists.SmallImageList1->Count();
    ASSERT_EQ(before, Builtin() + 2);

    // The list dialog drops b and adds c: b's picture goes, c's comes; b's button is gone for good.
    MacroCommandUi().CustomizeDialog = [&](TChildForm&, TMacroItems& macros, std::vector<String>&, int) {
        macros.Delete(1);
        macros.Add().SetFileName(c);
        return true;
    };
    std::vector<String> files;
    EditMacroList(*window, files, -1);
    // One picture went with b and one came with c, so the count stays at the built-in pictures
    // plus two.
    EXPECT_EQ(Lists.SmallImageList1->Count(), before) << "no picture left behind";
    EXPECT_GE(MacroItems().Item(0).ImageIndex, Builtin());
    EXPECT_GE(MacroItems().Item(1).ImageIndex, Builtin());
    EXPECT_NE(MacroItems().Item(0).ImageIndex, MacroItems().Item(1).ImageIndex);
    const String ini = Utf8ToString(ReadAll(Folder.Path() / "Vesk.ini"));
    EXPECT_NE(ini.find(u"Button0=FileNewAction"), String::npos) << StringToUtf8(ini);
    EXPECT_EQ(ini.find(idB), String::npos) << "the removed macro's button";

    // A file made the current macro joins with its picture; so does one dropped in front of another.
    const String d = Write("d.js", "#icon = icons.dll, 0\r\n");
    SetMacroFile(*window, d);
    ASSERT_EQ(MacroItems().Count(), 3);
    // New pictures go to the end of the image list, so d gets the index that was the count before
    // it was added.
    EXPECT_EQ(MacroItems().Item(2).ImageIndex, before);
    const String e = Write("e.js", "#icon = icons.dll, 1\r\n");
    ASSERT_TRUE(InsertDroppedMacro(e, a, window));
    // Macro e stands first in the list but has the highest picture index. From here the list order
    // and the picture order differ, which the removal below depends on.
    EXPECT_EQ(MacroItems().Item(0).ImageIndex, before + 1) << "a new picture, wherever the macro stands";
    // Freeing goes from the highest index down whatever the list order: every picture goes.
    MacroCommandUi().CustomizeDialog = [&](TChildForm&, TMacroItems& macros, std::vector<String>&, int) {
        macros.Clear();
        return true;
    };
    // Removing a picture moves those behind it down by one. Freed in list order, e's picture at
    // the top would go first and then lower ones, leaving stale indexes for the macros not yet
    // handled.
    EditMacroList(*window, files, -1);
    EXPECT_EQ(Lists.SmallImageList1->Count(), Builtin());
    SetSettingsFilePath(u"");
    Windows.Remove(window);
    Application().FreeComponent(window);
}

TEST_F(MacroCommandsTest, TheToolBarMenusCustomiseSelectsTheMacroItWasOpenedOn)
{
    Host.Program.Options.TrayIcon = true;
    MacroItems().Add().SetFileName(Write("a.js", ""));
    MacroItems().Add().SetFileName(Write("b.js", ""));
    TChildForm* window = CreateForm<TChildForm>(&Application());
    window->HandleNeeded();
    if (Windows.IndexOf(window) < 0)
        Windows.Add(window);
    std::vector<int> selected;
    MacroCommandUi().CustomizeDialog = [&](TChildForm&, TMacroItems&, std::vector<String>&, int index) {
        selected.push_back(index);
        return false;
    };
    TToolBarEx* bar = window->ToolBar(TWindowBar::Macros);
    window->BuildMacrosBar(); // as the window does when it shows
    ASSERT_EQ(bar->ButtonCount(), 2);
    // The popup opened on the second macro's button; its customise item runs the command afterwards.
    TPopupMenu* popup = window->Popups().PopupMenu2();
    // Stands in for a right click on the second button. The menu keeps the component it was opened
    // on, and the customise command works out the macro from it.
    popup->SetPopupComponent(bar->Buttons(1));
    ASSERT_TRUE(popup->OnPopup);
    popup->OnPopup(*popup); // what the menu offers follows what it was opened on
    TMenuItem* customize = window->Popups().ItemMenuItems().MacrosCustomizePopupMenuItem;
    ASSERT_TRUE(customize->Visible());
    customize->Click();
    // The item does not run its command inside the click but later through a message, so messages
    // are served before the result is read.
    Application().ProcessMessages();
    // The same command from the Macros menu selects nothing.
    TMenuItem menuItem(nullptr);
    menuItem.SetAction(window->Action(u"MacrosCustomizeAction"));
    menuItem.Click();
    // The popup passed index 1, the second macro; the menu passed -1, meaning no selection. The
    // button from the earlier popup is not remembered for the later command.
    EXPECT_EQ(selected, (std::vector<int>{1, -1}));
    Windows.Remove(window);
    Application().FreeComponent(window);
}

} // namespace
