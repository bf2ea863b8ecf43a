// The editor window under Wine with documents of the test's own: creation with and without owner,
// the settings it reads and writes, the close query, the tab strip and moving documents between
// windows, the status-bar double-click, the private messages and options applied to every document.
#include "InertDocument.h"

#include "app/window/ChildForm.h"

#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/document/DocumentRules.h"
#include "app/shell/MainState.h"
#include "app/shell/ProgramEnd.h"
#include "app/window/ActionBinding.h"
#include "app/window/ActionTable.h"
#include "app/window/MacroHooks.h"
#include "FakeWindowServices.h"
#include "app/window/ActionsAwaitingHandlers.h"
#include "app/window/ChildFormHost.h"
#include "app/window/DocumentCaptions.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "base/IniFile.h"
#include "base/Numbers.h"
#include "base/StringList.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/StringBuffer.h"
#include "test/MouseInput.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/PageControl.h"
#include "framework/RepaintBatch.h"
#include "framework/ShortCuts.h"
#include "framework/StatusBar.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A document of the test: a page of a window's strip and what the window did to it. Form is what the
// window holds it by.
struct TFakeDocument {
    std::unique_ptr<TEditorForm> Form;
    TTabSheet* Page = nullptr;
    TChildForm* Window = nullptr;
    String FileName;
    bool AllowClose = true;
    int CloseQueries = 0;
    int Closes = 0;
    int OptionsApplied = 0;
    int Focused = 0;
    int FocusedPane = 1;
    bool Modified = false;
    std::vector<String> Executed;
    std::vector<uint32_t> Posted;
};

TEditorForm* AsEditor(TFakeDocument* document) { return document->Form.get(); }

class TFakeDocuments final : public IWindowDocuments {
public:
    std::vector<std::unique_ptr<TFakeDocument>> Documents;
    std::vector<String> Log;

    TFakeDocument* Add(TChildForm& window, const String& fileName)
    {
        auto document = std::make_unique<TFakeDocument>();
        document->Form = MakeInertDocument(fileName);
        document->Window = &window;
        document->FileName = fileName;
        document->Page = window.Make<TTabSheetEx>(); // as the program's documents are
        document->Page->SetCaption(fileName.empty() ? String(u"無題") : fileName);
        document->Page->SetPageControl(window.PageControl());
        window.PageControl()->SetActivePage(document->Page);
        EditorForms->Add(AsEditor(document.get()));
        EditorFormsByActivation->Add(AsEditor(document.get()));
        Documents.push_back(std::move(document));
        return Documents.back().get();
    }

    // The record of a document the window handed back.
    TFakeDocument* AsFake(TEditorForm* form) const
    {
        for (const auto& document : Documents)
            if (document->Form.get() == form)
                return document.get();
        ADD_FAILURE() << "a document the test did not make";
        return nullptr;
    }

    TEditorForm* DocumentOfPage(TTabSheet* page) override
    {
        for (const auto& document : Documents)
            if (document->Page == page)
                return AsEditor(document.get());
        return nullptr;
    }
    TTabSheet* PageOf(TEditorForm* document) override { return AsFake(document)->Page; }
    TChildForm* WindowOf(TEditorForm* document) override { return AsFake(document)->Window; }
    void MoveTo(TEditorForm* document, TChildForm* target) override
    {
        AsFake(document)->Window = target;
        AsFake(document)->Page->SetPageControl(target->PageControl());
    }
    bool CloseQuery(TEditorForm* document) override
    {
        ++AsFake(document)->CloseQueries;
        Log.push_back(u"ask " + AsFake(document)->FileName);
        return AsFake(document)->AllowClose;
    }
    void Close(TEditorForm* document) override
    {
        ++AsFake(document)->Closes;
        Log.push_back(u"close " + AsFake(document)->FileName);
    }
    void Free(TEditorForm* document) override
    {
        TFakeDocument* fake = AsFake(document);
        Log.push_back(u"free " + fake->FileName);
        fake->Page->SetPageControl(nullptr);
        fake->Page = nullptr;
        EditorForms->Remove(document);
        EditorFormsByActivation->Remove(document);
    }
    void Focus(TEditorForm* document) override { ++AsFake(document)->Focused; }
    int FocusedPane(TEditorForm* document) override { return AsFake(document)->FocusedPane; }
    String Hint(TEditorForm* document) override { return AsFake(document)->FileName; }
    String FileName(TEditorForm* document) override { return AsFake(document)->FileName; }
    TCaptionState CaptionState(TEditorForm* document) override
    {
        TCaptionState state;
        state.FileName = AsFake(document)->FileName;
        state.UntitledName = u"無題";
        state.Modified = AsFake(document)->Modified;
        return state;
    }
    void UpdateIcon(TEditorForm*) override {}
    void UpdateChildActions(TEditorForm*) override {}
    void ApplyEditorOptions(TEditorForm* document, bool) override { ++AsFake(document)->OptionsApplied; }
    void ApplyOptions(TEditorForm* document, const TOptionsApplyPlan&, bool) override { ++AsFake(document)->OptionsApplied; }
    void Post(TEditorForm* document, uint32_t message) override { AsFake(document)->Posted.push_back(message); }
    bool Execute(TEditorForm* document, StringView actionName) override
    {
        AsFake(document)->Executed.emplace_back(actionName);
        return true;
    }
};

class TFakeHost final : public IChildFormHost {
public:
    TProgramSettings Program;
    std::vector<uint32_t> Events;
    int Opens = 0;
    TProgramSettings& Settings() override { return Program; }
    TSharedImageLists* ImageLists() override { return nullptr; }
    TEditorForm* OpenFile(TChildForm*, const String&) override
    {
        ++Opens;
        return nullptr;
    }
    void NotifyPlugins(HWND, uint32_t event, intptr_t) override { Events.push_back(event); }
    void SaveWorkspace() override { ++WorkspaceSaves; }
    bool WorkspaceStoredText(TEditorForm* document) override
    {
        return std::find(Stored.begin(), Stored.end(), document) != Stored.end();
    }
    void ClearSpellIgnoreList() override {}
    void OptionsApplied(bool) override {}
    bool OpenInNewWindow() override { return false; }
    int StartShowCommand() override { return ShowCommand; }
    TWindowServices Services() override { return Hooked; }
    TProgramEnd* ProgramEnd() override { return &End; }
    TWindowServices Hooked; // the services a test installs
    TProgramEnd End;
    int ShowCommand = SW_SHOWNORMAL;
    int WorkspaceSaves = 0;
    std::vector<TEditorForm*> Stored; // the documents whose text the workspace stored
};

String TempIniPath()
{
    wchar_t folder[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, folder);
    return String(reinterpret_cast<const char16_t*>(folder)) + u"VeskChildFormTest.ini";
}

void WriteIni(const String& path, const char* text)
{
    TMemIniFile ini(path);
    TStringList lines;
    lines.SetText(U(text));
    ini.SetStrings(lines);
    ASSERT_TRUE(ini.UpdateFile());
}

class ChildFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        Host.Program.Options.TrayIcon = true; // closing the last window does not end the test program
        ChildFormHost = &Host;
        WindowDocuments = &Documents;
        IniPath = TempIniPath();
        ::DeleteFileW(reinterpret_cast<const wchar_t*>(IniPath.c_str()));
        SetSettingsFilePath(IniPath);
        IniWriteFailed = false;
    }

    void TearDown() override
    {
        Host.Hooked.Macros = nullptr;
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        PumpUntil([] { return ChildForms->Count() == 0; });
        ChildFormHost = nullptr;
        WindowDocuments = nullptr;
        SetSettingsFilePath(u"");
        while (EditorForms->Count() > 0)
            EditorForms->Remove(EditorForms->Get(0));
        while (EditorFormsByActivation->Count() > 0)
            EditorFormsByActivation->Remove(EditorFormsByActivation->Get(0));
    }

    TChildForm* NewShownWindow()
    {
        TChildForm* window = CreateForm<TChildForm>(&Application());
        window->Show();
        PumpUntil([&] { return !window->IsInitializing(); });
        return window;
    }

    std::unique_ptr<TMemIniFile> ReadBack() const { return std::make_unique<TMemIniFile>(IniPath); }

    // Hooks macros that only record the events of each run of event macros (unhooked as the case ends).
    std::vector<int32_t>& RecordEventMacroRuns()
    {
        Macros.OnRunEventMacros = [this](TChildForm&, int32_t events) { EventMacroRuns.push_back(events); };
        Host.Hooked.Macros = &Macros;
        return EventMacroRuns;
    }

    TFakeHost Host;
    TFakeDocuments Documents;
    String IniPath;
    TFakeMacros Macros;
    std::vector<int32_t> EventMacroRuns;
};

TEST_F(ChildFormTest, AWindowWithoutOwnerHasOnlyItsActions)
{
    auto window = std::make_unique<TChildForm>(nullptr);
    window->AfterConstruction();
    EXPECT_EQ(window->PageControl(), nullptr);
    EXPECT_EQ(window->StatusBar(), nullptr);
    EXPECT_EQ(ChildForms->Count(), 0);
    // The chords set in code are among the default keys.
    EXPECT_EQ(window->Action(u"ViewModeSelectAction")->ChordShortCut, TextToShortCut(u"Ctrl+K"));
    EXPECT_EQ(window->Action(u"ViewModeSelectAction")->ShortCut(), TextToShortCut(u"M"));
    EXPECT_EQ(window->Action(u"HelpKeyboardMapAction")->ShortCut(), TextToShortCut(u"Ctrl+R"));
    EXPECT_NE(window->Action(u"FileSaveAction"), nullptr);

    // Looking an action up by name finds what the list finds: the exact name only, also for actions
    // added after the built-in ones and for a built-in one renamed.
    for (int i = 0; i < window->Actions()->ActionCount(); ++i) {
        const String name = window->Actions()->Actions(i)->Name;
        EXPECT_EQ(window->Action(name), window->Actions()->Actions(i)) << StringToUtf8(name);
    }
    EXPECT_EQ(window->Action(u"filesaveaction"), nullptr) << "names differing in case are other names";
    TAction* added = window->Actions()->NewAction(u"ModeHtmlAction");
    EXPECT_EQ(window->Action(u"ModeHtmlAction"), added);
    window->Action(u"FileSaveAction")->Name = u"FileSaveActionRenamed";
    EXPECT_EQ(window->Action(u"FileSaveAction"), nullptr);
    EXPECT_NE(window->Action(u"FileSaveActionRenamed"), nullptr);
}

// Every built-in action of a built window runs something, except the list placeholders and the Macros
// commands the script host binds; a handler bound under a misspelt name shows up here as a missing
// handler and as a reported name.
TEST_F(ChildFormTest, EveryBuiltInActionHasAHandlerButThePlaceholdersAndTheMacroCommands)
{
    std::vector<String> unknown;
    OnUnknownActionName = [&](StringView name) { unknown.emplace_back(name); };
    struct TUnhook {
        ~TUnhook() { OnUnknownActionName = nullptr; }
    } unhook; // the hook refers to this test's list
    TChildForm* window = NewShownWindow();
    EXPECT_TRUE(unknown.empty()) << "bound under a name no action has: " << StringToUtf8(unknown.empty() ? String() : unknown[0]);

    const auto awaiting = [](StringView name) {
        return std::any_of(std::begin(ActionsAwaitingHandlers), std::end(ActionsAwaitingHandlers),
                           [name](const char16_t* listed) { return name == listed; });
    };
    for (const TActionDef& row : BuiltInActions()) {
        const TAction* action = window->Action(row.Name);
        ASSERT_NE(action, nullptr) << StringToUtf8(row.Name);
        if (awaiting(row.Name))
            EXPECT_FALSE(action->OnExecute) << StringToUtf8(row.Name) << " has a handler now: take it off the list";
        else
            EXPECT_TRUE(action->OnExecute) << StringToUtf8(row.Name) << " has no handler";
    }
    for (const char16_t* listed : ActionsAwaitingHandlers)
        EXPECT_NE(FindActionDefByName(listed), nullptr) << StringToUtf8(listed) << " is no built-in action";

    // The binding helper itself: a misspelt name binds nothing and is reported.
    EXPECT_EQ(BindAction(*window->Actions(), u"FileSaveAcion", [] {}), nullptr);
    EXPECT_EQ(unknown, std::vector<String>{u"FileSaveAcion"});
}

// The context-menu customiser lists the six list placeholders beside the commands they go with.
TEST_F(ChildFormTest, TheMenuCustomiserListsThePlaceholdersWhereTheirCommandsStand)
{
    TChildForm* window = NewShownWindow();
    TShortCutMap offered;
    TFakeProgram program;
    program.OnExecutePopupMenuCustomize = [&](TChildForm&, TShortCutMap& keys, TPopupMenu&) {
        offered = keys;
        return false;
    };
    Host.Hooked.Program = &program;
    struct TUnhook {
        TFakeHost& Host;
        ~TUnhook() { Host.Hooked = {}; }
    } unhook{Host};
    ASSERT_TRUE(window->Action(u"ToolsPopupMenuCustomizeAction")->Execute());
    const auto names = [&](const char16_t* category) {
        std::vector<String> list;
        for (const TShortCutRec& rec : offered.at(static_cast<size_t>(ActionCategoryIndex(category))).Items)
            list.push_back(rec.ActionName);
        return list;
    };
    const auto at = [](const std::vector<String>& list, const char16_t* name) {
        return static_cast<int>(std::find(list.begin(), list.end(), String(name)) - list.begin());
    };
    const std::vector<String> file = names(u"File"), edit = names(u"Edit"), view = names(u"View"), tools = names(u"Tools");
    const int recent = at(file, u"FileRecentFileListAction");
    ASSERT_LT(recent + 2, static_cast<int>(file.size()));
    EXPECT_EQ(file[static_cast<size_t>(recent + 1)], u"FileRecentClosedFileListAction");
    EXPECT_EQ(file[static_cast<size_t>(recent + 2)], u"FileOpenRecentClosedFileAction");
    ASSERT_FALSE(edit.empty());
    EXPECT_EQ(edit.back(), u"EditSuggestAction");
    ASSERT_FALSE(view.empty());
    EXPECT_EQ(view.front(), u"ViewModeListAction");
    EXPECT_EQ(at(view, u"ViewFontListAction") + 1, at(view, u"ViewFontCustomizeAction"));
    EXPECT_EQ(at(tools, u"ToolsClipbrdListAction") + 1, at(tools, u"ToolsPluginCustomizeAction"));
    EXPECT_LT(at(tools, u"ToolsPluginCustomizeAction"), static_cast<int>(tools.size()));
    for (const char16_t* name : {u"FileRecentFileListAction", u"EditSuggestAction", u"ViewModeListAction"}) {
        const std::vector<String> all = names(name[0] == u'F' ? u"File" : name[0] == u'E' ? u"Edit" : u"View");
        EXPECT_EQ(std::count(all.begin(), all.end(), String(name)), 1) << StringToUtf8(name);
    }
}

// View > Toolbar > Customize opens the program's dialog over the window's actions and Standard bar; on
// OK the window stores the bar and every other window's Standard bar takes it. Cancel changes nothing.
TEST_F(ChildFormTest, TheToolBarDialogIsTheProgramsAndItsOkReachesEveryWindow)
{
    TChildForm* first = NewShownWindow();
    TChildForm* second = NewShownWindow();
    TToolBar* bar = first->ToolBar(TWindowBar::Standard);
    TToolBar* other = second->ToolBar(TWindowBar::Standard);
    ASSERT_TRUE(bar && other);
    const int buttons = other->ButtonCount();
    ASSERT_GT(buttons, 2);
    TFakeProgram program;
    bool ok = false;
    int dialogs = 0;
    program.OnExecuteToolBarCustomize = [&](TForm& owner, TActionList& actions, TToolBar& standard) {
        ++dialogs;
        EXPECT_EQ(&owner, first);
        EXPECT_EQ(&actions, first->Actions());
        EXPECT_EQ(&standard, bar);
        if (ok) // the dialog's OK leaves the bar's first two buttons
            while (standard.ButtonCount() > 2)
                standard.Buttons(2)->Owner()->FreeComponent(standard.Buttons(2));
        return ok;
    };
    Host.Hooked.Program = &program;
    struct TUnhook {
        TFakeHost& Host;
        ~TUnhook() { Host.Hooked = {}; }
    } unhook{Host};
    ASSERT_TRUE(first->Action(u"ViewToolBarCustomizeAction")->Execute());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(other->ButtonCount(), buttons) << "Cancel";
    ok = true;
    ASSERT_TRUE(first->Action(u"ViewToolBarCustomizeAction")->Execute());
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(other->ButtonCount(), 2);
}

TEST_F(ChildFormTest, PlacementBandsAndKeysComeFromTheSettingsAndGoBack)
{
    WriteIni(IniPath, "[ChildForm]\nLeft=40\nTop=30\nWidth=700\nHeight=500\nPixelsPerInch=96\nScreenSnap=1\n"
                      "OutputBarFontName=Consolas\nLeftBarWidth=210\n"
                      "[View]\nMacrosBar=1\nStatusBar=0\nBandID0=0\nBandID1=2\nBandID2=1\n"
                      "[Keyboard]\nFileSaveAction=Ctrl+Shift+S\n"
                      "[Other]\nKept=yes\n");
    TChildForm* window = NewShownWindow();
    EXPECT_EQ(window->Left(), 40);
    EXPECT_EQ(window->Top(), 30);
    EXPECT_EQ(window->Width(), 700);
    EXPECT_EQ(window->Height(), 500);
    EXPECT_EQ(window->LayoutSettings().LeftBarWidth, 210);
    EXPECT_TRUE(window->Action(u"ViewMacrosBarAction")->Checked());
    EXPECT_FALSE(window->StatusBar()->Visible());
    // An action the section "Keyboard" does not name has no keys; a named one has its keys.
    EXPECT_EQ(window->Action(u"FileSaveAction")->ShortCut(), TextToShortCut(u"Ctrl+Shift+S"));
    EXPECT_EQ(window->Action(u"FileOpenAction")->ShortCut(), 0);

    window->SetBounds(60, 70, 640, 480);
    window->CloseByProgram();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    const auto ini = ReadBack();
    EXPECT_EQ(ini->ReadInteger(u"ChildForm", u"Left", 0), 60);
    EXPECT_EQ(ini->ReadInteger(u"ChildForm", u"Width", 0), 640);
    EXPECT_EQ(ini->ReadInteger(u"ChildForm", u"LeftBarWidth", 0), 210);
    // Keys the window never writes, and sections it does not own, are kept.
    EXPECT_EQ(ini->ReadString(u"ChildForm", u"ScreenSnap", u""), u"1");
    EXPECT_EQ(ini->ReadString(u"ChildForm", u"OutputBarFontName", u""), u"Consolas");
    EXPECT_EQ(ini->ReadString(u"Other", u"Kept", u""), u"yes");
    EXPECT_EQ(ini->ReadInteger(u"View", u"BandID1", -1), 2);
    EXPECT_EQ(ini->ReadInteger(u"View", u"BandID2", -1), 1);
    EXPECT_FALSE(ini->ReadBool(u"View", u"StatusBar", true));
    EXPECT_TRUE(ini->ReadBool(u"View", u"MacrosBar", false));
}

// The bands hidden by default are never shown in this session (their bars are never made): their
// places, breaks and widths go back to the settings as they came.
TEST_F(ChildFormTest, BandsNeverShownKeepTheirSavedPlacesBreaksAndWidths)
{
    WriteIni(IniPath, "[View]\nBandID0=0\nBandID1=1\n"
                      "BandID2=4\nBandBreak2=1\nBandWidth2=210\nBandID3=2\nBandBreak3=0\nBandWidth3=150\n"
                      "BandID4=5\nBandBreak4=1\nBandWidth4=333\nBandID5=3\nBandBreak5=0\nBandWidth5=77\n");
    TChildForm* window = NewShownWindow();
    EXPECT_FALSE(window->ToolBar(TWindowBar::Plugins)->HandleAllocated());
    window->CloseByProgram();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    const auto ini = ReadBack();
    const struct {
        int Id;
        bool Break;
        int Width;
    } hidden[] = {{4, true, 210}, {2, false, 150}, {5, true, 333}, {3, false, 77}};
    for (int n = 2; n < 6; ++n) {
        const auto& expected = hidden[n - 2];
        const String key = String(1, static_cast<char16_t>(u'0' + n));
        EXPECT_EQ(ini->ReadInteger(u"View", u"BandID" + key, -1), expected.Id) << n;
        EXPECT_EQ(ini->ReadBool(u"View", u"BandBreak" + key, !expected.Break), expected.Break) << n;
        EXPECT_EQ(ini->ReadInteger(u"View", u"BandWidth" + key, -1), expected.Width) << n;
    }
}

TEST_F(ChildFormTest, LockedToolBarsShowNoGrippers)
{
    for (const bool locked : {true, false}) {
        WriteIni(IniPath, locked ? "[View]\nLockToolBars=1\n" : "[View]\nLockToolBars=0\n");
        TChildForm* window = NewShownWindow();
        HWND rebar = FindWindowExW(window->Handle(), nullptr, L"ReBarWindow32", nullptr);
        ASSERT_NE(rebar, nullptr);
        const int count = static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
        ASSERT_EQ(count, 6);
        for (int i = 0; i < count; ++i) {
            REBARBANDINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = RBBIM_STYLE;
            ::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
            EXPECT_EQ((info.fStyle & RBBS_NOGRIPPER) != 0, locked) << i;
            EXPECT_EQ((info.fStyle & RBBS_GRIPPERALWAYS) != 0, !locked) << i;
            EXPECT_TRUE(info.fStyle & RBBS_USECHEVRON) << i;
        }
        window->CloseByProgram();
        ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    }
}

TEST_F(ChildFormTest, AMinimisedPositionIsNotTaken)
{
    WriteIni(IniPath, "[ChildForm]\nLeft=-32000\nTop=-32000\nWidth=160\nHeight=28\n");
    TChildForm* window = NewShownWindow();
    EXPECT_NE(window->Left(), -32000);
    EXPECT_GT(window->Width(), 160);
}

TEST_F(ChildFormTest, AWindowFromAMonitorThatIsGoneIsPulledIntoTheWorkArea)
{
    WriteIni(IniPath, "[ChildForm]\nLeft=3000\nTop=2000\nWidth=700\nHeight=500\nPixelsPerInch=96\n");
    Host.Program.MonitorCount = 2; // the settings were written with two monitors
    TChildForm* window = NewShownWindow();
    RECT wa{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
    EXPECT_EQ(window->Left() + window->Width(), wa.right);
    EXPECT_EQ(window->Top() + window->Height(), wa.bottom);
    EXPECT_EQ(window->Width(), 700);
}

// However the stored values read, a restored window shows inside the work area, where the user
// sees it (also with as many monitors as when the settings were written).
TEST_F(ChildFormTest, ARestoredWindowShowsInsideTheWorkAreaWhateverItsSettingsRead)
{
    const char* const stored[] = {
        "Left=-2147483648\nTop=-2147483648\nWidth=700\nHeight=500",
        "Left=2147483647\nTop=2147483647\nWidth=2147483647\nHeight=2147483647",
        "Left=3000\nTop=2000\nWidth=700\nHeight=500",
        "Left=100\nTop=100\nWidth=-700\nHeight=-500",
        "Left=40\nTop=700\nWidth=700\nHeight=500", // the status bar below the screen
        "Left=x\nTop=\nWidth=1e9\nHeight=-2147483648",
    };
    Host.Program.MonitorCount = 1;
    RECT wa{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
    for (const char* keys : stored) {
        WriteIni(IniPath, (std::string("[ChildForm]\n") + keys + "\nPixelsPerInch=96\n").c_str());
        TChildForm* window = NewShownWindow();
        RECT r{};
        ASSERT_TRUE(::GetWindowRect(window->Handle(), &r));
        EXPECT_TRUE(::IsWindowVisible(window->Handle())) << keys;
        EXPECT_TRUE(r.left >= wa.left && r.top >= wa.top && r.right <= wa.right && r.bottom <= wa.bottom)
            << keys << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_GT(r.right - r.left, 100) << keys;
        EXPECT_GT(r.bottom - r.top, 100) << keys;
        window->CloseByProgram();
        ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    }
}

TEST_F(ChildFormTest, OnlyTheFirstWindowTakesTheStartShowCommand)
{
    FirstWindowShown = false;
    Host.ShowCommand = SW_SHOWMAXIMIZED;
    TChildForm* first = NewShownWindow();
    TChildForm* second = NewShownWindow();
    EXPECT_TRUE(::IsZoomed(first->Handle()));
    EXPECT_FALSE(::IsZoomed(second->Handle()));
    first->SetWindowState(TWindowState::wsNormal);
}

TEST_F(ChildFormTest, CloseCommandsArrivingTogetherCloseEverythingOnce)
{
    TChildForm* a = NewShownWindow();
    TChildForm* b = NewShownWindow();
    int closeAllA = 0, closeAllB = 0;
    a->Action(u"FileCloseAllAction")->OnExecute = [&](TAction&) { ++closeAllA; };
    b->Action(u"FileCloseAllAction")->OnExecute = [&](TAction&) { ++closeAllB; };
    // B's close command waits in the queue while A handles its own, as when the task bar closes a
    // group of windows.
    ::PostMessageW(b->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ::SendMessageW(a->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(PumpUntil([&] { return closeAllA == 1; }));
    Application().ProcessMessages();
    EXPECT_EQ(closeAllB, 0);
    EXPECT_EQ(ChildForms->Count(), 2); // neither closed on its own
    EXPECT_EQ(CloseCommandCount, 0);
}

// With the tray icon on, closing the last window leaves nothing numbered: the next untitled document
// is number 1 again. Closing a window while another stays keeps the numbers running.
TEST_F(ChildFormTest, TheLastWindowClosedIntoTheTrayNumbersUntitledDocumentsFromOne)
{
    ResetUntitledNumbersForTest();
    TChildForm* first = NewShownWindow();
    TChildForm* second = NewShownWindow();
    ASSERT_EQ(NextUntitledNumber(), 1);
    ASSERT_EQ(NextUntitledNumber(), 2);
    first->CloseByProgram();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 1; }));
    EXPECT_EQ(NextUntitledNumber(), 3) << "another window is still open";
    second->CloseByProgram();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    EXPECT_EQ(NextUntitledNumber(), 1);
}

TEST_F(ChildFormTest, CloseQueryAsksEveryDocumentAndCancelKeepsTheWindow)
{
    TChildForm* window = NewShownWindow();
    TFakeDocument* first = Documents.Add(*window, u"a.txt");
    TFakeDocument* second = Documents.Add(*window, u"b.txt");
    TFakeDocument* third = Documents.Add(*window, u"c.txt");
    second->AllowClose = false; // the user answers Cancel to its save question

    window->Close();
    Application().ProcessMessages();
    EXPECT_EQ(Documents.Log, (std::vector<String>{u"ask a.txt", u"ask b.txt"}));
    EXPECT_EQ(third->CloseQueries, 0);
    EXPECT_EQ(ChildForms->Count(), 1);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->PageCount(), 3);

    second->AllowClose = true;
    Documents.Log.clear();
    window->Close();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    EXPECT_EQ(Documents.Log, (std::vector<String>{u"ask a.txt", u"ask b.txt", u"ask c.txt", u"free a.txt",
                                                  u"free b.txt", u"free c.txt"}));
    EXPECT_EQ(first->Page, nullptr);
}

// With the three workspace keys on, closing the last window skips a document's save question only
// when the workspace saved in this close stored that document's text; any other is asked as usual.
TEST_F(ChildFormTest, TheLastWindowSkipsOnlyTheQuestionsOfTextTheWorkspaceStored)
{
    TOptions& options = Host.Program.Options;
    options.WorkspaceEnabled = options.WorkspaceKeepUndo = options.WorkspaceNoPromptExit = true;
    TChildForm* window = NewShownWindow();
    Documents.Add(*window, u"a.txt");
    TFakeDocument* b = Documents.Add(*window, u"b.txt");
    TFakeDocument* c = Documents.Add(*window, u"c.txt");
    c->AllowClose = false;

    // The workspace stored nothing (it could not write, or stores no text): every document is asked
    // and a refusal keeps the window.
    window->Close();
    Application().ProcessMessages();
    EXPECT_EQ(Documents.Log, (std::vector<String>{u"ask a.txt", u"ask b.txt", u"ask c.txt"}));
    EXPECT_EQ(ChildForms->Count(), 1);
    EXPECT_EQ(Host.WorkspaceSaves, 1);

    // Only b's text stored: a and c are asked, b is not.
    Host.Stored = {AsEditor(b)};
    c->AllowClose = true;
    Documents.Log.clear();
    window->Close();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    EXPECT_EQ(Documents.Log, (std::vector<String>{u"ask a.txt", u"ask c.txt", u"free a.txt", u"free b.txt",
                                                  u"free c.txt"}));
    EXPECT_EQ(Host.WorkspaceSaves, 2) << "saved once in each close";
}

TEST_F(ChildFormTest, WithoutTabCloseButtonsClosingTheWindowClosesTheActiveDocument)
{
    Host.Program.Options.TabCloseButton = 0;
    TChildForm* window = NewShownWindow();
    Documents.Add(*window, u"a.txt");
    TFakeDocument* active = Documents.Add(*window, u"b.txt");
    window->Close();
    EXPECT_EQ(active->Closes, 1);
    EXPECT_EQ(ChildForms->Count(), 1);

    // A program-initiated close asks nobody.
    window->CloseByProgram();
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; }));
    EXPECT_EQ(active->CloseQueries, 0);
}

TEST_F(ChildFormTest, TheStripShowsATabPerDocument)
{
    // Documents made before the window is first shown, as the open dispatcher does.
    TChildForm* window = CreateForm<TChildForm>(&Application());
    window->BeginUpdate();
    Documents.Add(*window, u"a.txt");
    window->EndUpdate();
    Documents.Add(*window, u"b.txt");
    window->Show();
    PumpUntil([&] { return !window->IsInitializing(); });
    HWND strip = window->PageControl()->Handle();
    EXPECT_TRUE(::IsWindowVisible(strip));
    EXPECT_EQ(::SendMessageW(strip, TCM_GETITEMCOUNT, 0, 0), 2);
    RECT r{};
    ::GetClientRect(strip, &r);
    EXPECT_GT(r.bottom, window->ClientHeight() / 2);
    EXPECT_TRUE(window->TabsShown());
}

TEST_F(ChildFormTest, TheCaptionFollowsTheActiveDocument)
{
    TChildForm* window = NewShownWindow();
    TFakeDocument* a = Documents.Add(*window, u"C:\\Text\\a.txt");
    TFakeDocument* b = Documents.Add(*window, u"");
    window->ActivateEditor(AsEditor(a));
    const String first = window->Caption();
    EXPECT_NE(first.find(u"a.txt"), String::npos);
    EXPECT_NE(first.find(u"Vesk"), String::npos);
    window->ActivateEditor(AsEditor(b));
    EXPECT_NE(window->Caption().find(u"無題"), String::npos);
    // A status change of the document (it calls FormResize) brings its modified mark.
    window->ActivateEditor(AsEditor(a));
    a->Modified = true;
    window->FormResize();
    EXPECT_NE(window->Caption(), first);
}

TEST_F(ChildFormTest, TabChangesKeepTheActivationOrder)
{
    TChildForm* window = NewShownWindow();
    TFakeDocument* a = Documents.Add(*window, u"a.txt");
    TFakeDocument* b = Documents.Add(*window, u"b.txt");
    window->ActivateEditor(AsEditor(a));
    EXPECT_EQ(EditorFormsByActivation->Last(), AsEditor(a));
    EXPECT_EQ(window->GetActiveEditor(), AsEditor(a));

    // While Ctrl+Tab cycles with "ShowLastWindow", the order stays until Ctrl is released.
    Host.Program.Options.ShowLastWindow = true;
    window->SetCtrlTabCycling(true);
    window->ActivateEditor(AsEditor(b));
    EXPECT_EQ(EditorFormsByActivation->Last(), AsEditor(a));
    window->SetCtrlTabCycling(false);
    window->MarkActiveEditorRecent();
    EXPECT_EQ(EditorFormsByActivation->Last(), AsEditor(b));

    Host.Events.clear();
    window->MoveTabPrev(AsEditor(b));
    EXPECT_EQ(b->Page->PageIndex(), 0);
    EXPECT_EQ(Host.Events, (std::vector<uint32_t>{0x20000})); // HE_TABMOVED
    window->MoveTabPrev(AsEditor(b));                         // already first: nothing
    EXPECT_EQ(Host.Events.size(), 1u);
    window->MoveTabNext(AsEditor(b));
    EXPECT_EQ(b->Page->PageIndex(), 1);
}

// Many documents opened at once (the command line, a hand-over, a drop, the workspace) leave the window
// invalid and paint it in full once at the end, instead of painting the tab strip once per document; what
// the window shows afterwards is what opening them one by one shows.
TEST_F(ChildFormTest, ABatchOfOpensPaintsTheWindowOnceAtTheEnd)
{
    TChildForm* window = NewShownWindow();
    TPageControl* strip = window->PageControl();
    int stripPaints = 0;
    const auto original = strip->WindowProc;
    strip->WindowProc = [&stripPaints, original](TMessage& message) {
        if (message.Msg == WM_PAINT)
            ++stripPaints;
        original(message);
    };
    // As the open dispatcher does: the page joins the strip, then the document is activated.
    const auto open = [&](const String& name) {
        TFakeDocument* document = Documents.Add(*window, name);
        window->ActivateEditor(AsEditor(document));
        return document;
    };
    constexpr int Count = 8;

    // One at a time: every open paints at once.
    for (int i = 0; i < Count; ++i)
        open(u"C:\\One\\" + IntToStr(i) + u".txt");
    EXPECT_GE(stripPaints, Count);

    // A batch, with a workspace restore nested in it: nothing paints until the outer batch ends.
    stripPaints = 0;
    const uint64_t repaintsBefore = SynchronousRepaintCount();
    std::vector<TFakeDocument*> batch;
    {
        const TRepaintBatch outer(3600 * 1000); // no interval passes during the test
        for (int i = 0; i < Count / 2; ++i) {
            batch.push_back(open(u"C:\\Many\\" + IntToStr(i) + u".txt"));
            // The page just shown holds the document's text: it paints at once, not at the end.
            EXPECT_FALSE(::GetUpdateRect(batch.back()->Page->Handle(), nullptr, FALSE)) << i;
        }
        {
            const TRepaintBatch nested;
            for (int i = Count / 2; i < Count; ++i)
                batch.push_back(open(u"C:\\Many\\" + IntToStr(i) + u".txt"));
        }
        EXPECT_EQ(stripPaints, 0);
        EXPECT_EQ(SynchronousRepaintCount(), repaintsBefore);
    }
    EXPECT_GE(stripPaints, 1);
    EXPECT_EQ(SynchronousRepaintCount(), repaintsBefore + 1);
    EXPECT_FALSE(TRepaintBatch::Active());

    EXPECT_EQ(window->GetActiveEditor(), AsEditor(batch.back()));
    EXPECT_EQ(EditorFormsByActivation->Last(), AsEditor(batch.back()));
    EXPECT_EQ(strip->ActivePage(), batch.back()->Page);
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(batch[i]->Page->PageIndex(), Count + i);
    EXPECT_NE(window->Caption().find(u"7.txt"), String::npos);
    strip->WindowProc = original;
}

TEST_F(ChildFormTest, MovingTheLastDocumentAwayClosesTheOldWindow)
{
    TChildForm* first = NewShownWindow();
    TChildForm* second = NewShownWindow();
    TFakeDocument* a = Documents.Add(*first, u"a.txt");
    TFakeDocument* b = Documents.Add(*first, u"b.txt");
    TFakeDocument* c = Documents.Add(*second, u"c.txt");
    first->ActivateEditor(AsEditor(a));
    first->ActivateEditor(AsEditor(b));

    first->MoveEditorToNextWindow(true, AsEditor(b));
    EXPECT_EQ(b->Window, second);
    EXPECT_EQ(second->PageCount(), 2);
    EXPECT_EQ(second->GetActiveEditor(), AsEditor(b)); // the moved document is the target's active tab
    EXPECT_EQ(first->GetActiveEditor(), AsEditor(a));  // the old window shows its most recent one

    first->MoveEditorToNextWindow(true, AsEditor(a));
    EXPECT_EQ(second->PageCount(), 3);
    ASSERT_TRUE(PumpUntil([] { return ChildForms->Count() == 1; }));
    EXPECT_EQ(ChildForms->Get(0), second);
    EXPECT_EQ(c->Window, second);
}

TEST_F(ChildFormTest, SplitToANewWindowPlacesBothHalves)
{
    TChildForm* window = NewShownWindow();
    Documents.Add(*window, u"a.txt");
    TFakeDocument* b = Documents.Add(*window, u"b.txt");
    window->MoveEditorToNewWindow(TNewWindowLayout::SplitHorz, AsEditor(b));
    ASSERT_EQ(ChildForms->Count(), 2);
    TChildForm* target = ChildForms->Get(1);
    ASSERT_TRUE(PumpUntil([&] { return !target->IsInitializing(); }));
    EXPECT_EQ(b->Window, target);
    EXPECT_EQ(window->PageCount(), 1);
    // The source takes the upper half and the new window the lower half of the work area.
    RECT wa{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
    EXPECT_LE(window->Top(), wa.top + 8);
    EXPECT_GE(target->Top(), wa.top + (wa.bottom - wa.top) / 2 - 8);
    EXPECT_LE(window->Top() + window->Height(), target->Top() + 16);
}

TEST_F(ChildFormTest, ATabDroppedOnTheDesktopOpensAWindowAtTheCursor)
{
    TChildForm* window = NewShownWindow();
    window->DropTabAt({300, 200}, nullptr, true); // no document: nothing
    EXPECT_EQ(ChildForms->Count(), 1);
    TFakeDocument* only = Documents.Add(*window, u"a.txt");
    window->DropTabAt({300, 200}, nullptr, true); // the only tab: nothing
    EXPECT_EQ(ChildForms->Count(), 1);
    EXPECT_EQ(only->Window, window);

    TFakeDocument* b = Documents.Add(*window, u"b.txt");
    window->DropTabAt({300, 200}, nullptr, true);
    ASSERT_EQ(ChildForms->Count(), 2);
    TChildForm* target = ChildForms->Get(1);
    ASSERT_TRUE(PumpUntil([&] { return !target->IsInitializing(); }));
    EXPECT_EQ(b->Window, target);
    EXPECT_EQ(target->Left(), 220);
    EXPECT_EQ(target->Top(), 120);
    EXPECT_EQ(target->Width(), window->Width());

    // Dropped at the work area's bottom right corner, the new window still shows whole.
    Documents.Add(*window, u"c.txt");
    TFakeDocument* d = Documents.Add(*window, u"d.txt");
    RECT wa{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
    window->DropTabAt({wa.right - 5, wa.bottom - 5}, nullptr, true);
    ASSERT_EQ(ChildForms->Count(), 3);
    TChildForm* corner = ChildForms->Get(2);
    ASSERT_TRUE(PumpUntil([&] { return !corner->IsInitializing(); }));
    EXPECT_EQ(d->Window, corner);
    EXPECT_EQ(corner->Left() + corner->Width(), wa.right);
    EXPECT_EQ(corner->Top() + corner->Height(), wa.bottom);
    EXPECT_EQ(corner->Width(), window->Width());
}

// A real press on the strip at a client point, moves to the screen points given and the release at
// the last, driven from a second thread while this one sits in the drag's own message loop. The
// moves wait for the drag to hold the mouse, so that they reach it, and the first of several for the
// drag to start.
static bool RealStripDrag(HWND strip, POINT from, std::vector<POINT> moves)
{
    ::ClientToScreen(strip, &from);
    const DWORD ui = ::GetCurrentThreadId();
    std::atomic<bool> done{false};
    bool captured = false;
    std::thread driver([&] {
        SendMouseInput(from, 0);
        SendMouseInput(from, MOUSEEVENTF_LEFTDOWN);
        for (int i = 0; i < 500 && !captured; ++i) {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            wchar_t name[32] = {};
            captured = ::GetGUIThreadInfo(ui, &info) && info.hwndCapture &&
                       ::GetClassNameW(info.hwndCapture, name, 32) && !wcscmp(name, L"VeskDragCapture");
            if (!captured)
                ::Sleep(10);
        }
        // Each move has arrived before the next input; a drag under way before it goes elsewhere.
        for (size_t m = 0; m < moves.size(); ++m) {
            SendMouseInput(moves[m], 0);
            for (int i = 0; i < 500; ++i) {
                POINT at{};
                ::GetCursorPos(&at);
                if (at.x == moves[m].x && at.y == moves[m].y && (m + 1 == moves.size() || m > 0 || DragActive()))
                    break;
                ::Sleep(10);
            }
        }
        SendMouseInput(moves.back(), MOUSEEVENTF_LEFTUP);
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        Application().ProcessMessages();
        ::Sleep(5);
    }
    driver.join();
    // The release is handled once the queue is empty.
    for (int i = 0; i < 20; ++i) {
        Application().ProcessMessages();
        ::Sleep(5);
    }
    return captured;
}

TEST_F(ChildFormTest, DraggingATabWithTheMouse)
{
    TChildForm* window = NewShownWindow();
    window->SetBounds(0, 0, 600, 400);
    TFakeDocument* a = Documents.Add(*window, u"a.txt");
    TFakeDocument* b = Documents.Add(*window, u"b.txt");
    Application().ProcessMessages();
    auto* tabs = static_cast<TPageControlEx*>(window->PageControl());
    HWND strip = tabs->Handle();
    auto screen = [strip](int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(strip, &p);
        return p;
    };
    const TRect tabB = tabs->TabRect(1);
    const TRect tabA = tabs->TabRect(0);

    // Dropped on the other tab: the active tab takes its place.
    ASSERT_TRUE(RealStripDrag(strip, {tabB.Left + 5, tabB.Top + 5},
                              {screen(tabB.Left + 5, tabB.Top + 20), screen(tabA.Left + 3, tabA.Top + 3)}));
    EXPECT_EQ(b->Page->PageIndex(), 0);
    EXPECT_EQ(a->Page->PageIndex(), 1);
    // A small move is a click, not a drag.
    ASSERT_TRUE(RealStripDrag(strip, {tabA.Left + 5, tabA.Top + 5}, {screen(tabA.Left + 8, tabA.Top + 5)}));
    EXPECT_EQ(ChildForms->Count(), 1);
    EXPECT_EQ(b->Page->PageIndex(), 0);

    // Dropped on the close button of the other tab: the same as on that tab.
    tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnEachTab);
    tabs->UpdateTabButtons();
    tabs->UpdateTabButtons();
    tabs->SetActivePage(b->Page);
    TCloseButton* button = static_cast<TTabSheetEx*>(a->Page)->CloseButton();
    ASSERT_TRUE(button && button->Visible());
    POINT onButton{button->Width() / 2, button->Height() / 2};
    ::ClientToScreen(button->Handle(), &onButton);
    const TRect first = tabs->TabRect(0);
    ASSERT_TRUE(RealStripDrag(strip, {first.Left + 3, first.Top + 5}, {screen(first.Left + 3, first.Top + 25), onButton}));
    EXPECT_EQ(b->Page->PageIndex(), 1) << "moved to the place of the tab whose button took the drop";
    EXPECT_EQ(a->Page->PageIndex(), 0);
    EXPECT_EQ(ChildForms->Count(), 1);

    // Dropped where no window of the program is: a new window for the dragged document.
    const TRect active = tabs->TabRect(tabs->ActivePageIndex());
    TFakeDocument* dragged = Documents.AsFake(window->GetActiveEditor());
    ASSERT_TRUE(RealStripDrag(strip, {active.Left + 5, active.Top + 5}, {screen(active.Left + 5, active.Top + 20), {1100, 900}}));
    ASSERT_TRUE(PumpUntil([&] { return ChildForms->Count() == 2; }));
    EXPECT_EQ(dragged->Window, ChildForms->Get(1));
    EXPECT_EQ(window->PageCount(), 1);
}

TEST_F(ChildFormTest, AFileChangeIsCheckedOnlyWhileTheEditorHasTheFocus)
{
    TChildForm* window = NewShownWindow();
    TFakeDocument* a = Documents.Add(*window, u"C:\\Text\\a.txt");
    struct Case {
        int pane;
        const char16_t* changed;
        size_t posted;
    };
    const Case cases[] = {{1, u"C:\\Text\\other.txt", 1}, // the main editor: always
                          {0, u"C:\\Text\\a.txt", 0},     // focus elsewhere: noticed later
                          {2, u"C:\\TEXT\\A.TXT", 1},     // the second pane: only for its own file
                          {2, u"C:\\Text\\b.txt", 0}};
    for (const Case& c : cases) {
        a->Posted.clear();
        a->FocusedPane = c.pane;
        window->WatchedFileChanged(c.changed);
        ASSERT_EQ(a->Posted.size(), c.posted) << c.pane;
        if (c.posted) {
            EXPECT_EQ(a->Posted.front(), VM_FILECHANGED);
        }
    }
}

TEST_F(ChildFormTest, StatusBarDoubleClickRunsThePanelsCommand)
{
    TChildForm* window = NewShownWindow();
    int inserts = 0;
    window->Action(u"EditInsertAction")->OnExecute = [&](TAction&) { ++inserts; };
    window->StatusBarDblClick(5000); // no document: nothing
    Documents.Add(*window, u"a.txt");
    window->StatusBar()->Panels()[0].SetText(u"message");
    window->StatusBarDblClick(1);
    EXPECT_EQ(window->StatusBar()->Panels()[0].Text(), u"");
    int x = 0;
    for (int i = 0; i <= 5; ++i)
        x += window->StatusBar()->Panels()[i].Width();
    window->StatusBarDblClick(x + 2); // in panel 6
    EXPECT_EQ(inserts, 1);
}

// An idle moment tells the plug-ins, and runs the idle event macros when some event macro is on and
// one of them waits for the idle event.
TEST_F(ChildFormTest, IdleRunsTheIdleEventMacros)
{
    NewShownWindow();
    std::vector<int32_t>& runs = RecordEventMacroRuns();
    const struct {
        uint32_t MacroEvents;
        size_t Runs;
    } cases[] = {
        {0x80000000u | WindowEvent::HE_IDLE, 1},
        {WindowEvent::HE_IDLE, 0},                    // no event macro is on
        {0x80000000u | WindowEvent::HE_SETFOCUS, 0},  // none waits for idle
    };
    for (const auto& c : cases) {
        runs.clear();
        Host.Events.clear();
        Host.Program.Macro.MacroEvents = static_cast<int32_t>(c.MacroEvents);
        Application().Idle();
        EXPECT_NE(std::find(Host.Events.begin(), Host.Events.end(), WindowEvent::HE_IDLE), Host.Events.end());
        EXPECT_EQ(runs.size(), c.Runs) << std::hex << c.MacroEvents;
        if (!runs.empty()) {
            EXPECT_EQ(runs.front(), static_cast<int32_t>(WindowEvent::HE_IDLE));
        }
    }
    Host.Program.Macro.MacroEvents = 0;
}

// An event macro that comes due while a run holds a document's text (the run's progress reports
// serve the window's messages) runs once the text is free, not in the middle of the run.
TEST_F(ChildFormTest, EventMacrosWaitForTheRunThatHoldsATextToEnd)
{
    TChildForm* window = NewShownWindow();
    TFakeDocument* document = Documents.Add(*window, u"held.txt");
    ASSERT_NE(AsEditor(document)->NotePad, nullptr);
    std::vector<int32_t>& runs = RecordEventMacroRuns();
    {
        const TGapHold hold(AsEditor(document)->NotePad->Strings().TextBuffer());
        ::PostMessageW(window->Handle(), VM_RUNEVENTMACROS, HostEvent::HE_CHAR, 0);
        ::PostMessageW(window->Handle(), VM_RUNEVENTMACROS, HostEvent::HE_MODIFIED, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
        EXPECT_TRUE(runs.empty()) << "a macro ran while the text was held";
    }
    ASSERT_TRUE(PumpUntil([&] { return runs.size() == 2; })) << runs.size() << " runs after the hold";
    EXPECT_EQ(runs, (std::vector<int32_t>{HostEvent::HE_CHAR, HostEvent::HE_MODIFIED}));
}

TEST_F(ChildFormTest, PrivateMessagesAndSystemCommands)
{
    TChildForm* window = NewShownWindow();
    int closeAll = 0;
    window->Action(u"FileCloseAllAction")->OnExecute = [&](TAction&) { ++closeAll; };
    ::PostMessageW(window->Handle(), VM_CLOSEALL, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return closeAll == 1; }));

    Host.Events.clear();
    ::PostMessageW(window->Handle(), VM_NOTIFYPLUGINS, 0x8000, 0);
    ASSERT_TRUE(PumpUntil([&] { return !Host.Events.empty(); }));
    EXPECT_EQ(Host.Events.front(), 0x8000u);

    // A double click on the title icon does not close the window.
    ::SendMessageW(window->Handle(), WM_NCLBUTTONDBLCLK, HTSYSMENU, 0);
    Application().ProcessMessages();
    EXPECT_EQ(ChildForms->Count(), 1);
    // Every editor window has its own task-bar button.
    EXPECT_TRUE(::GetWindowLongPtrW(window->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(ChildFormTest, OptionsReachEveryWindowAndDocument)
{
    TChildForm* first = NewShownWindow();
    TChildForm* second = NewShownWindow();
    TFakeDocument* a = Documents.Add(*first, u"a.txt");
    TFakeDocument* b = Documents.Add(*second, u"b.txt");
    bool dialogShown = false;
    ShowOptionsDialog = [&](TChildForm&, TShortCutMap&, const TOptionsStart&) {
        dialogShown = true;
        Host.Program.Options.WrapMode = 2;
        Host.Program.NotePadOptions.LineNumbersCountBy = -5;
        return true;
    };
    EXPECT_TRUE(first->ExecuteOptions());
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(a->OptionsApplied, 1);
    EXPECT_EQ(b->OptionsApplied, 1);
    for (TChildForm* window : {first, second}) {
        EXPECT_TRUE(window->Action(u"ViewWrapByWindowAction")->Checked());
        EXPECT_FALSE(window->Action(u"ViewWrapNoneAction")->Checked());
        EXPECT_EQ(window->Action(u"ViewLineNumbersIntervalAction")->Caption(), u"5 行ごとに表示(&I)");
    }

    // Cancel: the editors get their options back, nothing else.
    ShowOptionsDialog = [](TChildForm&, TShortCutMap&, const TOptionsStart&) { return false; };
    EXPECT_FALSE(second->ExecuteOptions());
    EXPECT_EQ(a->OptionsApplied, 2);

    // From a script: no dialog.
    dialogShown = false;
    ShowOptionsDialog = [&](TChildForm&, TShortCutMap&, const TOptionsStart&) { return dialogShown = true; };
    const TOptionsSnapshot before{};
    EXPECT_TRUE(first->ExecuteOptions({}, &before));
    EXPECT_FALSE(dialogShown);
    ShowOptionsDialog = [](TChildForm&, TShortCutMap&, const TOptionsStart&) { return false; };
}

TEST_F(ChildFormTest, NothingIsWrittenWhenTheSettingsFileIsBeingReplaced)
{
    // Last in the program: the last window's end with a pending replacement ends the application.
    TChildForm* window = NewShownWindow();
    Host.End.SettingsReplacePending = true;
    window->CloseByProgram();
    const bool closed = PumpUntil([] { return ChildForms->Count() == 0; });
    Host.End.SettingsReplacePending = false;
    ASSERT_TRUE(closed);
    EXPECT_FALSE(ReadBack()->SectionExists(u"ChildForm"));
    EXPECT_FALSE(ReadBack()->SectionExists(u"View"));
}

} // namespace
