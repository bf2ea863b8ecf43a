// The View commands through real editor windows and documents opened by the main form: a display
// switch reaches every document of every window, the wrap commands follow SyncWrap, a mode chosen
// from the View menu's mode submenu highlights the document with that mode's keywords, the submenu
// is rebuilt each time it opens, full screen and zen mode exclude each other, and the statements
// recorded for vertical writing and the output bar.
// The editor control's headers first: they take back <windows.h>'s GetCharWidth macro.
#include "app/document/EditorForm.h"

#include "app/settings/ModeItems.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/FormLists.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/DynamicActions.h"
#include "app/window/EditorWindows.h"
#include "app/window/ViewDocumentOps.h"
#include "app/shell/TextHelpers.h"
#include "base/TextServices.h"
#include "engine/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "ui/framework/ActnList.h"
#include "ui/framework/Application.h"
#include "ui/framework/Menus.h"
#include "ui/controls/PageControlEx.h"
#include "ui/framework/PaintBox.h"
#include "ui/framework/StatusBar.h"

#include <gtest/gtest.h>

namespace {

class ViewCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        // The first start made a window with an empty document: each test starts without windows.
        TApplication& application = Application();
        while (application.ComponentCount() > 0 && application.Components(application.ComponentCount() - 1) != Form)
            application.FreeComponent(application.Components(application.ComponentCount() - 1));
        ASSERT_EQ(ChildForms->Count(), 0);
    }
    void TearDown() override
    {
        TApplication& application = Application();
        while (application.ComponentCount() > 0)
            application.FreeComponent(application.Components(application.ComponentCount() - 1));
        Windows.reset();
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }

    TEditorForm* Open(TChildForm* window, const char* name, const std::string& text)
    {
        const String path = Folder.Write(name, text).u16string();
        return ShellMain->OpenFile(window, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
    }
    static TChildForm* WindowOf(TEditorForm* document) { return dynamic_cast<TChildForm*>(document->GetChildForm()); }
    // Three documents: two in one window (the second active), one in a window of its own.
    void OpenThree()
    {
        First = Open(nullptr, "1.txt", "one\n");
        ASSERT_NE(First, nullptr);
        A = WindowOf(First);
        Second = Open(A, "2.txt", "two\n");
        ASSERT_NE(Second, nullptr);
        MainState->Settings.TabsEnabled = false;
        Third = Open(A, "3.txt", "three\n");
        MainState->Settings.TabsEnabled = true;
        ASSERT_NE(Third, nullptr);
        B = WindowOf(Third);
        ASSERT_NE(A, B);
        ASSERT_EQ(A->GetActiveEditor(), Second);
    }
    std::vector<TEditorForm*> All() const { return {First, Second, Third}; }
    static int Wrap(TEditorForm* document) { return static_cast<int>(document->NotePad->WrapMode()); }
    static void Run(TChildForm* window, const char16_t* action) { ASSERT_TRUE(window->Action(action)->Execute()) << StringToUtf8(action); }

    // Pixels of the editor in the keyword colour (pure red, set by the test).
    static int KeywordPixels(TEditorForm* document)
    {
        HWND editor = document->NotePad->Handle();
        ::RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT client{};
        ::GetClientRect(editor, &client);
        HDC dc = ::GetDC(editor);
        HDC memory = ::CreateCompatibleDC(dc);
        HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        int count = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF c = ::GetPixel(memory, x, y);
                if (GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90)
                    ++count;
            }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(editor, dc);
        return count;
    }

    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
    TEditorForm *First = nullptr, *Second = nullptr, *Third = nullptr;
    TChildForm *A = nullptr, *B = nullptr;
};

TEST_F(ViewCommandsTest, ADisplaySwitchInOneWindowChangesEveryDocumentOfEveryWindow)
{
    OpenThree();
    const struct {
        const char16_t* Action;
        bool TNotePadOptions::*Field;
    } toggles[] = {
        {u"ViewShowLineNumbersAction", &TNotePadOptions::ShowLineNumbers},
        {u"ViewShowRulerAction", &TNotePadOptions::ShowRuler},
        {u"ViewShowTabsAction", &TNotePadOptions::ShowTabs},
        {u"ViewShowIndentGuidesAction", &TNotePadOptions::ShowIndentGuides},
        {u"ViewInvertColorAction", &TNotePadOptions::InvertColor},
        {u"ViewWrapIndentAction", &TNotePadOptions::WrapIndent},
        {u"ViewTypewriterScrollAction", &TNotePadOptions::TypewriterScroll},
        {u"ViewLineNumbersLogicalAction", &TNotePadOptions::LineColumnView},
    };
    for (const auto& toggle : toggles)
        for (TChildForm* window : {A, B}) {
            const bool before = MainState->Settings.NotePadOptions.*toggle.Field;
            Run(window, toggle.Action);
            EXPECT_NE(MainState->Settings.NotePadOptions.*toggle.Field, before) << StringToUtf8(toggle.Action);
            for (TEditorForm* document : All())
                EXPECT_EQ(document->NotePad->Options().*toggle.Field, !before)
                    << StringToUtf8(toggle.Action) << " reaches " << StringToUtf8(document->FileName());
        }

    Run(B, u"ViewLineNumbersRelativeAction");
    for (TEditorForm* document : All())
        EXPECT_EQ(document->NotePad->Options().LineNumbersType, 1);

    // The menu's refresh shows the shared state in the other window, the logical item inverted.
    MainState->Settings.NotePadOptions.LineColumnView = false;
    A->ViewActionExecute();
    EXPECT_TRUE(A->Action(u"ViewLineNumbersLogicalAction")->Checked());
    EXPECT_TRUE(A->Action(u"ViewLineNumbersRelativeAction")->Checked());
    EXPECT_FALSE(A->Action(u"ViewLineNumbersAbsoluteAction")->Checked());
}

TEST_F(ViewCommandsTest, WrapCommandsFollowSyncWrap)
{
    OpenThree();
    Second->Split(false);
    ASSERT_NE(Second->SubNotePad(), nullptr);
    const struct {
        int Sync;
        const char16_t* Action;
        int First, Second, Third, Option; // wrap modes afterwards and the option WrapMode
    } cases[] = {
        {0, u"ViewWrapByWindowAction", 0, 2, 0, 0}, // the active document only
        {1, u"ViewWrapByCharAction", 0, 1, 0, 1},   // and the default for new ones
        {2, u"ViewWrapByWindowAction", 2, 2, 2, 2}, // every document of every window
        {0, u"ViewWrapNoneAction", 2, 0, 2, 2},
    };
    for (TEditorForm* document : All())
        SetDocumentWrapMode(document, 0);
    MainState->Settings.Options.WrapMode = 0;
    for (const auto& c : cases) {
        MainState->Settings.Options.SyncWrap = static_cast<uint8_t>(c.Sync);
        Run(A, c.Action);
        EXPECT_EQ(Wrap(First), c.First) << c.Sync << " " << StringToUtf8(c.Action);
        EXPECT_EQ(Wrap(Second), c.Second) << c.Sync << " " << StringToUtf8(c.Action);
        EXPECT_EQ(static_cast<int>(Second->SubNotePad()->WrapMode()), c.Second) << "the split pane follows";
        EXPECT_EQ(Wrap(Third), c.Third) << c.Sync << " " << StringToUtf8(c.Action);
        EXPECT_EQ(MainState->Settings.Options.WrapMode, c.Option) << c.Sync << " " << StringToUtf8(c.Action);
        EXPECT_TRUE(A->Action(c.Action)->Checked());
    }
}

TEST_F(ViewCommandsTest, AWrapCommandInAWindowWithoutDocumentsOnlyMovesTheChecks)
{
    TChildForm* empty = CreateForm<TChildForm>(&Application());
    MainState->Settings.Options.SyncWrap = 1;
    MainState->Settings.Options.WrapMode = 0;
    empty->Recorder.Start();
    Run(empty, u"ViewWrapByCharAction");
    EXPECT_TRUE(empty->Action(u"ViewWrapByCharAction")->Checked());
    EXPECT_FALSE(empty->Action(u"ViewWrapNoneAction")->Checked());
    EXPECT_EQ(MainState->Settings.Options.WrapMode, 0) << "nothing stored";
    EXPECT_TRUE(empty->Recorder.RecordedLines().empty()) << "nothing recorded";
}

TEST_F(ViewCommandsTest, TheModeChosenFromTheSubmenuHighlightsItsKeywords)
{
    TNotePadOptions& np = MainState->Settings.NotePadOptions;
    for (TColorItem* item : {&np.Keyword1, &np.Keyword2, &np.Keyword3, &np.Keyword4, &np.Keyword5, &np.Keyword6,
                             &np.Keyword7, &np.Keyword8}) {
        item->ForeColor = 0x0000FF; // red
        item->BackColor = clNone;
    }
    np.General = {0x000000, 0xFFFFFF};
    TEditorForm* document = Open(nullptr, "code.txt", "int return int return int\nreturn int return\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    window->UpdateEditors(false);
    ASSERT_NE(document->GetModeName(), u"C++");
    EXPECT_EQ(KeywordPixels(document), 0) << "plain text has no keyword colour";

    window->ViewModesActionExecute(); // the submenu opens
    TMenuItem* modes = window->ViewModesMenuItem;
    ASSERT_NE(modes, nullptr);
    TMenuItem* cpp = nullptr;
    for (int i = 0; i < modes->Count(); ++i)
        if (modes->Items(i)->Caption() == u"C++")
            cpp = modes->Items(i);
    ASSERT_NE(cpp, nullptr);
    cpp->Click();
    EXPECT_EQ(document->GetModeName(), u"C++");
    EXPECT_GT(KeywordPixels(document), 20) << "the keywords are drawn in their colour";

    // Opened again, the submenu holds one item per mode, the new mode checked, then the separator
    // and the dialog's item.
    window->ViewModesActionExecute();
    window->ViewModesActionExecute();
    ASSERT_EQ(modes->Count(), ModeItems().Count() + 2);
    EXPECT_TRUE(modes->Items(ModeItems().Count())->IsLine());
    EXPECT_EQ(modes->Items(ModeItems().Count() + 1)->Action(), window->Action(u"ViewModeCustomizeAction"));
    int checked = 0;
    for (int i = 0; i < ModeItems().Count(); ++i)
        if (modes->Items(i)->Checked()) {
            ++checked;
            EXPECT_EQ(modes->Items(i)->Caption(), u"C++");
        }
    EXPECT_EQ(checked, 1);
}

TEST_F(ViewCommandsTest, ModeActionsFollowTheModeListByIdString)
{
    TEditorForm* document = Open(nullptr, "m.txt", "x");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    const auto modeActions = [window] {
        std::vector<TModeAction*> actions;
        for (int i = 0; i < window->ActionList->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TModeAction*>(window->ActionList->Actions(i)))
                actions.push_back(action);
        return actions;
    };
    const std::vector<TModeAction*> before = modeActions();
    ASSERT_EQ(static_cast<int>(before.size()), ModeItems().Count());
    EXPECT_EQ(before[0]->HelpContext, 5120);
    EXPECT_EQ(before[1]->HelpContext, 5121);
    before[1]->SetShortCut(0x4000 | 'J'); // the user's key for the second mode
    const String oldName = before[0]->Name;

    // The first mode renamed: its action goes and a new one comes; the others keep theirs.
    TMode& first = ModeItems().GetItem(0)->Mode();
    const String oldCaption = first.Caption();
    first.SetCaption(u"Renamed");
    window->UpdateModeActions();
    const std::vector<TModeAction*> after = modeActions();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0]->Caption(), u"Renamed");
    EXPECT_EQ(after[0]->Name, u"Modes" + GetMD5IdString(u"RENAMED"));
    EXPECT_EQ(after[1], before[1]) << "kept by its ID string";
    EXPECT_EQ(after[1]->ShortCut(), 0x4000 | 'J');
    EXPECT_EQ(window->Action(oldName), nullptr) << "the old action is freed";
    first.SetCaption(oldCaption);
    window->UpdateModeActions();
}

TEST_F(ViewCommandsTest, FullScreenAndZenModeExcludeEachOther)
{
    TEditorForm* document = Open(nullptr, "z.txt", "zen\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    const TBounds normal{window->Left(), window->Top(), window->Width(), window->Height()};

    Run(window, u"ViewZenModeAction");
    EXPECT_TRUE(window->ZenMode);
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_FALSE(window->PageControlControl->ShowHint) << "the tabs are hidden";
    EXPECT_TRUE(window->PaintBoxes[0]->Visible());

    // Hiding the status bar while borderless is only remembered.
    Run(window, u"ViewStatusBarAction");
    EXPECT_FALSE(window->Bars.StatusBarVisible);
    EXPECT_FALSE(window->StatusBarControl->Visible());

    Run(window, u"ViewFullScreenAction");
    EXPECT_FALSE(window->ZenMode) << "the full-screen command first leaves zen mode";
    EXPECT_FALSE(window->FullScreen) << "... and does not enter full screen";
    EXPECT_FALSE(window->Action(u"ViewFullScreenAction")->Checked());
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsSizeable);
    EXPECT_TRUE(window->PageControlControl->ShowHint);
    EXPECT_FALSE(window->PaintBoxes[0]->Visible());
    EXPECT_FALSE(window->StatusBarControl->Visible()) << "the remembered setting applies";
    EXPECT_EQ((TBounds{window->Left(), window->Top(), window->Width(), window->Height()}), normal);

    Run(window, u"ViewFullScreenAction");
    EXPECT_TRUE(window->FullScreen) << "pressed again: full screen";
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsNone);
    Run(window, u"ViewZenModeAction");
    EXPECT_FALSE(window->FullScreen);
    EXPECT_FALSE(window->ZenMode);

    // The system's restore command ends zen mode and brings the saved placement back.
    Run(window, u"ViewZenModeAction");
    ASSERT_TRUE(window->ZenMode);
    ::SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(window->ZenMode);
    EXPECT_FALSE(window->Action(u"ViewZenModeAction")->Checked());
    EXPECT_EQ((TBounds{window->Left(), window->Top(), window->Width(), window->Height()}), normal);
}

TEST_F(ViewCommandsTest, AMaximisedWindowStaysMaximisedAfterFullScreen)
{
    TEditorForm* document = Open(nullptr, "f.txt", "full\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    window->SetWindowState(TWindowState::wsMaximized);
    window->SetFullScreen(true);
    window->SetFullScreen(false);
    EXPECT_EQ(window->WindowState(), TWindowState::wsMaximized);
    EXPECT_TRUE(::IsZoomed(window->Handle()));
}

TEST_F(ViewCommandsTest, VerticalWritingAndTheOutputBarRecordTheirNewState)
{
    TEditorForm* document = Open(nullptr, "v.txt", "v\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    window->Recorder.Start();
    Run(window, u"ViewVerticalAction");
    EXPECT_TRUE(document->NotePad->Vertical());
    Run(window, u"ViewVerticalAction");
    EXPECT_FALSE(document->NotePad->Vertical());
    const auto outputBarShown = [window] {
        window->ViewActionExecute(); // the menu's refresh checks the item from the bar
        return window->Action(u"ViewOutputBarAction")->Checked();
    };
    Run(window, u"ViewOutputBarAction");
    EXPECT_TRUE(outputBarShown());
    Run(window, u"ViewOutputBarAction");
    EXPECT_FALSE(outputBarShown());
    const std::vector<String> expected{u"document.Vertical = true;", u"document.Vertical = false;",
                                       u"outputBar.Visible = true;", u"outputBar.Visible = false;"};
    EXPECT_EQ(window->Recorder.RecordedLines(), expected);
}

} // namespace
