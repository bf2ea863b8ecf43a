// The View commands through real editor windows and documents opened by the main form: a display
// switch reaches every document of every window, the wrap commands follow SyncWrap, a mode chosen
// from the View menu's mode submenu highlights the document with that mode's keywords, the submenu
// is rebuilt each time it opens, full screen and zen mode exclude each other, and the statements
// recorded for vertical writing and the output bar.
#include "app/document/EditorForm.h"
#include "app/settings/ModeItems.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/IniFile.h"
#include "app/common/FormLists.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "framework/Edit.h"
#include "app/window/ChildForm.h"
#include "app/window/ItemActions.h"
#include "app/window/DynamicActions.h"
#include "app/window/EditorWindows.h"
#include "app/window/FrameCompositor.h"
#include "app/window/FontCommands.h"
#include "app/window/FrameEffect.h"
#include "app/window/WindowModes.h"
#include "app/window/ViewCommands.h"
#include "FakeWindowServices.h"
#include "app/window/MarkerCommands.h"
#include "app/window/MarkerMenu.h"
#include "app/window/ToolBarCommands.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowPopups.h"
#include "ui/controls/CoolBar.h"
#include "app/window/ZenMode.h"
#include "app/window/ItemButtons.h"
#include "ui/controls/ToolBarEx.h"
#include "app/window/ViewDocumentOps.h"
#include "app/common/TextHelpers.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "ui/controls/PageControlEx.h"
#include "framework/PaintBox.h"
#include "framework/Splitter.h"
#include "framework/Timer.h"
#include "framework/Graphics.h"
#include "framework/ImageList.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/CoolBarEx.h"
#include "framework/PageControl.h"
#include "base/Numbers.h"
#include "framework/StatusBar.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>

namespace {

// Each test gets its own settings file, window list and main form, and starts with no editor
// window. Documents are real files in the fixture's folder, opened through the main form's
// OpenFile, and commands run by action name through Run, so a test drives the same objects that
// the menus use.
class ViewCommandsTest : public ::testing::Test {
protected:
    // The settings path is set before the window list and the main form are made, so settings they
    // load while starting come from Vesk.ini in the test's folder. The form gets the window list
    // as a raw pointer, and the list gets the form back through MainForm, which ties their
    // lifetimes together until TearDown.
    void SetUp() override
    {
        IniWriteFailed = false;
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        // The first start made a window with an empty document: each test starts without windows.
        FreeFormsAfter(Form);
        // Tests reason about which window a document lands in, so a leftover window from the start
        // would change what Open(nullptr, ...) means. The fixture stops here if one remains.
        ASSERT_EQ(ChildForms->Count(), 0);
    }
    // Forms go before the window list because the main form was created with a raw pointer to it.
    // The settings path is cleared last, when no form is left that could still save into the
    // test's folder, and IniWriteFailed is global, so it is put back for the next test.
    void TearDown() override
    {
        FreeFormsAfter();
        Windows.reset();
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }

    // Writes the text to a file in the test's folder and opens that file through the main form.
    // Passing a null window leaves the choice of window to the program; callers then ask WindowOf
    // where the document went. The result can be null, so callers assert it before use.
    TEditorForm* Open(TChildForm* window, const char* name, const std::string& text)
    {
        const String path = Folder.Write(name, text).u16string();
        return ShellMain->OpenFile(window, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
    }
    // The document knows its window only by a more general type, so the cast yields null if that
    // is not an editor window.
    static TChildForm* WindowOf(TEditorForm* document) { return dynamic_cast<TChildForm*>(document->GetChildForm()); }
    // Three documents: two in one window (the second active), one in a window of its own.
    void OpenThree()
    {
        // The results go into members rather than a return value because the ASSERT macros need a
        // function returning void. The order matters: the second document is opened into the
        // window of the first and has to end up as the active one there, which the last check
        // confirms.
        First = Open(nullptr, "1.txt", "one\n");
        ASSERT_NE(First, nullptr);
        A = WindowOf(First);
        Second = Open(A, "2.txt", "two\n");
        ASSERT_NE(Second, nullptr);
        // With tabs off, opening from window A makes a new window instead of a second tab, which
        // is how the third document gets window B. The setting is switched back at once, so the
        // commands under test run with tabs on.
        MainState->Settings.TabsEnabled = false;
        Third = Open(A, "3.txt", "three\n");
        MainState->Settings.TabsEnabled = true;
        ASSERT_NE(Third, nullptr);
        B = WindowOf(Third);
        ASSERT_NE(A, B);
        ASSERT_EQ(A->GetActiveEditor(), Second);
    }
    // Usable only after OpenThree; before that the three pointers are null.
    std::vector<TEditorForm*> All() const { return {First, Second, Third}; }
    // Turns the mode into a plain number so it can be compared with the numbers in a test's table:
    // 0 for none, 1 by character, 2 by window width.
    static int Wrap(TEditorForm* document) { return static_cast<int>(document->NotePad->WrapMode()); }
    // Looks the action up by name and runs it as a menu click would. An unknown name gives a null
    // action, so the name must exist in that window. Execute has to report that the command was
    // handled; a command expected to be unavailable is therefore called on its command object
    // instead.
    static void Run(TChildForm* window, const char16_t* action) { ASSERT_TRUE(window->Action(action)->Execute()) << StringToUtf8(action); }

    // Pixels of the editor in the keyword colour (pure red, set by the test).
    static int KeywordPixels(TEditorForm* document)
    {
        // The editor is redrawn synchronously first, then its client area is copied into a bitmap
        // in memory and counted there. Reading one block of pixels is far quicker than asking the
        // window for each pixel, and the count belongs to a single finished picture.
        HWND editor = document->NotePad->Handle();
        ::RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT client{};
        ::GetClientRect(editor, &client);
        HDC dc = ::GetDC(editor);
        HDC memory = ::CreateCompatibleDC(dc);
        HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
        // The previous bitmap is kept because GetDIBits requires that the bitmap it reads is not
        // selected into a device context. It is therefore selected out before the read.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        BITMAPINFO info{};
        // The negative height asks for rows from top to bottom. At 32 bits a pixel takes four
        // bytes and rows need no padding, so width times height elements hold the whole picture
        // exactly.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<uint32_t> pixels(static_cast<size_t>(client.right) * static_cast<size_t>(client.bottom));
        ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(client.bottom), pixels.data(), &info, DIB_RGB_COLORS);
        // Selected again only so that the clean-up below can put the old object back in one way;
        // the bitmap has to be out of the memory context before it is deleted.
        old = ::SelectObject(memory, bitmap);
        int count = 0;
        for (uint32_t p : pixels) { // 0x00RRGGBB
            // The limits leave room for smoothed glyph edges. Pure red (255, 0, 0) counts and so
            // does a mostly red edge such as (255, 77, 77), while black text fails on red and the
            // white page (255, 255, 255) fails on green and blue.
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 160 && g < 90 && b < 90)
                ++count;
        }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(editor, dc);
        return count;
    }

    // Declared first, so it is destroyed last: the folder is still there while the window list
    // goes away.
    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
    // Filled by OpenThree. Tests that open documents of their own leave these null and use local
    // pointers.
    TEditorForm *First = nullptr, *Second = nullptr, *Third = nullptr;
    TChildForm *A = nullptr, *B = nullptr;
};

// Every switch is run once from each of the two windows. After each run the shared setting must
// have flipped, and all three documents must hold the new value, including those in the window
// where the command was not run.
TEST_F(ViewCommandsTest, ADisplaySwitchInOneWindowChangesEveryDocumentOfEveryWindow)
{
    OpenThree();
    const struct {
        const char16_t* Action;
        // A pointer to member lets one loop check the same field both in the shared settings and
        // in each document's own copy of the options.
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
            // The value before is read anew for each window, since the run from A has already
            // flipped it. Two runs bring every switch back to where it started: if line numbers
            // were off, A turns them on and B turns them off again.
            const bool before = MainState->Settings.NotePadOptions.*toggle.Field;
            Run(window, toggle.Action);
            EXPECT_NE(MainState->Settings.NotePadOptions.*toggle.Field, before) << StringToUtf8(toggle.Action);
            for (TEditorForm* document : All())
                EXPECT_EQ(document->NotePad->Options().*toggle.Field, !before)
                    << StringToUtf8(toggle.Action) << " reaches " << StringToUtf8(document->FileName());
        }

    // The relative numbering is a choice between two items rather than a switch, so it is run
    // once, here from B, and has to arrive in the documents of A as well.
    Run(B, u"ViewLineNumbersRelativeAction");
    for (TEditorForm* document : All())
        EXPECT_EQ(document->NotePad->Options().LineNumbersType, 1);

    // The menu's refresh shows the shared state in the other window, the logical item inverted.
    MainState->Settings.NotePadOptions.LineColumnView = false;
    // Checks are brought up to date when the View menu is refreshed, not by the command itself in
    // other windows. A ran none of the numbering choices, so its checked items can only come from
    // the shared settings. The logical item is checked while LineColumnView is false.
    A->ViewCommands().ViewActionExecute();
    EXPECT_TRUE(A->Action(u"ViewLineNumbersLogicalAction")->Checked());
    EXPECT_TRUE(A->Action(u"ViewLineNumbersRelativeAction")->Checked());
    EXPECT_FALSE(A->Action(u"ViewLineNumbersAbsoluteAction")->Checked());
}

// SyncWrap decides how far a wrap command reaches: 0 changes the active document, 1 also stores
// the mode as the default for new documents, and 2 changes every document in every window as well
// as the default.
TEST_F(ViewCommandsTest, WrapCommandsFollowSyncWrap)
{
    OpenThree();
    // Second is the active document of A and is shown in two panes, so each case also shows that
    // the second pane takes the same mode as the first.
    Second->Split(false);
    ASSERT_NE(Second->SubNotePad(), nullptr);
    // The cases build on one another. After the third row all documents and the option stand at 2;
    // the fourth row then changes only Second to 0 and leaves First, Third and the option at 2.
    // Reordering the rows would change the expected numbers.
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
    // All documents and the option start from mode 0, so that in the first rows an untouched
    // document is recognised by its 0.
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
        // The check shows the mode of the active document, also where the stored option differs,
        // as in the first row with document mode 2 and option 0.
        EXPECT_TRUE(A->Action(c.Action)->Checked());
    }
}

TEST_F(ViewCommandsTest, AWrapCommandInAWindowWithoutDocumentsOnlyMovesTheChecks)
{
    // Created directly rather than by opening a file, so the window has no active document for the
    // command to act on.
    TChildForm* empty = CreateForm<TChildForm>(&Application());
    // With SyncWrap 1 a command run on a document would store its mode as the default. Starting
    // from 0 and choosing mode 1 makes such a store visible.
    MainState->Settings.Options.SyncWrap = 1;
    MainState->Settings.Options.WrapMode = 0;
    // The recorder must be running, or an empty list of recorded lines would say nothing about the
    // command.
    empty->MacroRecorder().Start();
    Run(empty, u"ViewWrapByCharAction");
    EXPECT_TRUE(empty->Action(u"ViewWrapByCharAction")->Checked());
    EXPECT_FALSE(empty->Action(u"ViewWrapNoneAction")->Checked());
    EXPECT_EQ(MainState->Settings.Options.WrapMode, 0) << "nothing stored";
    EXPECT_TRUE(empty->MacroRecorder().RecordedLines().empty()) << "nothing recorded";
}

// Colours the keywords red, picks C++ by clicking its item in the submenu and then counts red
// pixels in the window. This covers the whole path from the menu item through the document's mode
// to the drawn text.
TEST_F(ViewCommandsTest, TheModeChosenFromTheSubmenuHighlightsItsKeywords)
{
    TNotePadOptions& np = MainState->Settings.NotePadOptions;
    // All eight keyword groups get the same colour, so the count does not depend on which group
    // the mode puts \"int\" and \"return\" in. The colour's low byte is red, as in a Windows
    // COLORREF.
    for (TColorItem* item : {&np.Keyword1, &np.Keyword2, &np.Keyword3, &np.Keyword4, &np.Keyword5, &np.Keyword6,
                             &np.Keyword7, &np.Keyword8}) {
        item->ForeColor = 0x0000FF; // red
        item->BackColor = clNone;
    }
    // Black text on white keeps every other part of the text out of the red count.
    np.General = {0x000000, 0xFFFFFF};
    TEditorForm* document = Open(nullptr, "code.txt", "int return int return int\nreturn int return\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    window->UpdateEditors(false);
    // The .txt file must not start in the C++ mode, otherwise the click would change nothing and
    // the later checks would pass without it.
    ASSERT_NE(document->GetModeName(), u"C++");
    EXPECT_EQ(KeywordPixels(document), 0) << "plain text has no keyword colour";

    // The items exist only after the submenu has been built, which this handler does when the
    // submenu opens.
    window->ViewCommands().ViewModesActionExecute(); // the submenu opens
    TMenuItem* modes = window->ViewCommands().ViewModesMenuItem();
    ASSERT_NE(modes, nullptr);
    TMenuItem* cpp = nullptr;
    // The item is found by its caption because its position depends on the user's list of modes.
    for (int i = 0; i < modes->Count(); ++i)
        if (modes->Items(i)->Caption() == u"C++")
            cpp = modes->Items(i);
    ASSERT_NE(cpp, nullptr);
    cpp->Click();
    EXPECT_EQ(document->GetModeName(), u"C++");
    EXPECT_GT(KeywordPixels(document), 20) << "the keywords are drawn in their colour";

    // Opened again, the submenu holds one item per mode, the new mode checked, then the separator
    // and the dialog's item.
    window->ViewCommands().ViewModesActionExecute();
    // Rebuilt twice in a row without a click between them. A rebuild that appended to the old
    // items instead of replacing them would show up in the count below.
    window->ViewCommands().ViewModesActionExecute();
    // One item for each mode, then a line at index Count and the dialog's item at index Count + 1.
    // With 10 modes that makes 12 items, the line at 10 and the dialog at 11.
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

// The window keeps one action for each mode and matches them to the list by an ID string made from
// the caption. Renaming a mode therefore replaces its action, while the action objects of the
// other modes must survive the update.
TEST_F(ViewCommandsTest, ModeActionsFollowTheModeListByIdString)
{
    TEditorForm* document = Open(nullptr, "m.txt", "x");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    // Collects the mode actions in the order of the window's action list. It has to be called
    // again after each update, because an update can free actions and leave older pointers
    // dangling.
    const auto modeActions = [window] {
        std::vector<TModeAction*> actions;
        for (int i = 0; i < window->Actions()->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TModeAction*>(window->Actions()->Actions(i)))
                actions.push_back(action);
        return actions;
    };
    const std::vector<TModeAction*> before = modeActions();
    ASSERT_EQ(static_cast<int>(before.size()), ModeItems().Count());
    // The help context is 5120 plus the position of the mode in the list, so the second mode has
    // 5121.
    EXPECT_EQ(before[0]->HelpContext, 5120);
    EXPECT_EQ(before[1]->HelpContext, 5121);
    const String caption = before[1]->Caption();
    EXPECT_EQ(before[1]->Hint(), caption + u" で編集|ファイルを " + caption + u" で編集します。");
    // The key is stored on the action object itself. It is kept across the update only if the
    // object is kept, which is why the test compares both the pointer and the shortcut afterwards.
    before[1]->SetShortCut(0x4000 | 'J'); // the user's key for the second mode
    // The name is copied now, because the action that carries it is freed by the update below.
    const String oldName = before[0]->Name;

    // The first mode renamed: its action goes and a new one comes; the others keep theirs.
    TMode& first = ModeItems().GetItem(0)->Mode();
    // The mode list is shared by the whole program, so the old caption is remembered and put back
    // at the end, followed by another update that brings the window's actions in line again.
    const String oldCaption = first.Caption();
    first.SetCaption(u"Renamed");
    window->ItemActions().UpdateModeActions();
    const std::vector<TModeAction*> after = modeActions();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0]->Caption(), u"Renamed");
    EXPECT_EQ(after[0]->Hint(), u"Renamed で編集|ファイルを Renamed で編集します。");
    // The ID string is built from the caption in upper case: \"Renamed\" is hashed as \"RENAMED\".
    // Two captions that differ only in case would thus give the same name.
    EXPECT_EQ(after[0]->Name, u"Modes" + GetMD5IdString(u"RENAMED"));
    EXPECT_EQ(after[1], before[1]) << "kept by its ID string";
    EXPECT_EQ(after[1]->ShortCut(), 0x4000 | 'J');
    EXPECT_EQ(window->Action(oldName), nullptr) << "the old action is freed";
    first.SetCaption(oldCaption);
    window->ItemActions().UpdateModeActions();
}

// Both modes take the frame off the window, and only one can be on. The command for the other mode
// first leaves the current one and stops there, so a second press is needed to enter it.
TEST_F(ViewCommandsTest, FullScreenAndZenModeExcludeEachOther)
{
    TEditorForm* document = Open(nullptr, "z.txt", "zen\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TWindowModes& modes = window->WindowModes();
    // Taken before the first mode change. Leaving a mode has to restore exactly this placement,
    // whichever way it is left.
    const TBounds normal{window->Left(), window->Top(), window->Width(), window->Height()};

    Run(window, u"ViewZenModeAction");
    EXPECT_TRUE(modes.ZenMode());
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_FALSE(window->PageControlEx()->ShowHint) << "the tabs are hidden";
    EXPECT_TRUE(window->ZenMode().Margin(0)->Visible());

    // Hiding the status bar while borderless is only remembered.
    Run(window, u"ViewStatusBarAction");
    EXPECT_FALSE(window->BarSettings().StatusBarVisible);
    EXPECT_FALSE(window->StatusBar()->Visible());

    // Run from zen mode, this only ends zen mode. The checks that follow cover the frame, the
    // tabs, the margins and the placement, and also the status bar, which must stay hidden since
    // the setting was changed while the window had no frame.
    Run(window, u"ViewFullScreenAction");
    EXPECT_FALSE(modes.ZenMode()) << "the full-screen command first leaves zen mode";
    EXPECT_FALSE(modes.FullScreen()) << "... and does not enter full screen";
    EXPECT_FALSE(window->Action(u"ViewFullScreenAction")->Checked());
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsSizeable);
    EXPECT_TRUE(window->PageControlEx()->ShowHint);
    EXPECT_FALSE(window->ZenMode().Margin(0)->Visible());
    EXPECT_FALSE(window->StatusBar()->Visible()) << "the remembered setting applies";
    EXPECT_EQ((TBounds{window->Left(), window->Top(), window->Width(), window->Height()}), normal);

    Run(window, u"ViewFullScreenAction");
    EXPECT_TRUE(modes.FullScreen()) << "pressed again: full screen";
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsNone);
    // The same rule in the other direction: from full screen the zen command leads back to the
    // normal window, with both modes off.
    Run(window, u"ViewZenModeAction");
    EXPECT_FALSE(modes.FullScreen());
    EXPECT_FALSE(modes.ZenMode());

    // The system's restore command ends zen mode and brings the saved placement back.
    Run(window, u"ViewZenModeAction");
    // A hard stop, since the restore message means something else to a window that is not in zen
    // mode.
    ASSERT_TRUE(modes.ZenMode());
    ::SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(modes.ZenMode());
    EXPECT_FALSE(window->Action(u"ViewZenModeAction")->Checked());
    EXPECT_EQ((TBounds{window->Left(), window->Top(), window->Width(), window->Height()}), normal);
}

TEST_F(ViewCommandsTest, AMaximisedWindowStaysMaximisedAfterFullScreen)
{
    TEditorForm* document = Open(nullptr, "f.txt", "full\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    // The placement before maximising. The last check needs it to show that the round trips
    // through the modes did not overwrite the position the window restores to.
    const TBounds normal{window->Left(), window->Top(), window->Width(), window->Height()};
    window->SetWindowState(TWindowState::wsMaximized);
    RECT maximised{};
    ::GetWindowRect(window->Handle(), &maximised);
    // F11 in and out, with the full-screen timer's chrome switching between, and the same for zen mode.
    const auto rect = [&] {
        // Read from the system rather than from the form, so the comparison covers where the
        // window really is.
        RECT r{};
        ::GetWindowRect(window->Handle(), &r);
        return TBounds{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    const TBounds expected{maximised.left, maximised.top, maximised.right - maximised.left,
                           maximised.bottom - maximised.top};
    for (const char16_t* mode : {u"ViewFullScreenAction", u"ViewZenModeAction"}) {
        Run(window, mode);
        // Pending messages are handled both in the mode and after leaving it, so that work the
        // mode change has queued is done before the next step and before the window is measured.
        Application().ProcessMessages();
        Run(window, mode);
        Application().ProcessMessages();
        EXPECT_EQ(window->WindowState(), TWindowState::wsMaximized) << StringToUtf8(mode);
        // The form's own state and the system's view are checked separately, because taking the
        // frame off and putting it back could leave the two disagreeing.
        EXPECT_TRUE(::IsZoomed(window->Handle()));
        EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsSizeable);
        EXPECT_EQ(rect(), expected) << StringToUtf8(mode) << ": laid out as a maximised window with its frame";
    }
    // Restored, it goes back to where it was before it was maximised.
    window->SetWindowState(TWindowState::wsNormal);
    EXPECT_EQ(rect(), normal);
}

// A dark theme reaches the output bar: its text in the theme's text colour on the theme's background,
// both inverted with the document's colours.
TEST_F(ViewCommandsTest, TheOutputBarTakesTheThemesTextAndBackground)
{
    TEditorForm* document = Open(nullptr, "o.txt", "o\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TNotePadOptions& np = MainState->Settings.NotePadOptions;
    // A copy, not a reference: the general colours are overwritten next and are put back from here
    // at the end.
    const TColorItem general = np.General;
    // Colours are stored with red in the low byte. 0xF2F8F8 is therefore red F8, green F8, blue
    // F2, and 0x1E1F1C is red 1C, green 1F, blue 1E, which are the values the counts below look
    // for.
    np.General.ForeColor = 0xF2F8F8;
    np.General.BackColor = 0x1E1F1C;
    window->UpdateColors();
    TMemo* memo = window->OutputBar();
    Run(window, u"ViewOutputBarAction");
    ASSERT_TRUE(memo->HandleAllocated());
    // The block characters fill whole cells with the text colour. Thin letters alone would give
    // mostly smoothed pixels that match neither colour.
    memo->SetText(u"\u2588\u2588\u2588\u2588 output text \u2588\u2588\u2588\u2588");
    // Redraws the box and samples every second pixel in at most its first 40 rows. A pixel matches
    // when each channel lies within 24 of the wanted one; the comparison gives 0 or 1, which is
    // added to the count.
    const auto count = [memo](COLORREF colour) {
        ::RedrawWindow(memo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = ::GetDC(memo->Handle());
        RECT client{};
        ::GetClientRect(memo->Handle(), &client);
        int found = 0;
        for (int y = 0; y < std::min<LONG>(client.bottom, 40); ++y)
            for (int x = 0; x < client.right; x += 2) {
                const COLORREF p = ::GetPixel(dc, x, y);
                found += std::abs(GetRValue(p) - GetRValue(colour)) < 24 && std::abs(GetGValue(p) - GetGValue(colour)) < 24 &&
                         std::abs(GetBValue(p) - GetBValue(colour)) < 24;
            }
        ::ReleaseDC(memo->Handle(), dc);
        return found;
    };
    EXPECT_GT(count(RGB(0x1C, 0x1F, 0x1E)), 100) << "the theme's background";
    EXPECT_GT(count(RGB(0xF8, 0xF8, 0xF2)), 20) << "the theme's text colour";
    np.InvertColor = true;
    window->UpdateColors();
    // Inverting subtracts each channel from FF: the background 1C, 1F, 1E becomes E3, E0, E1, and
    // the text F8, F8, F2 becomes 07, 07, 0D.
    EXPECT_GT(count(RGB(0xE3, 0xE0, 0xE1)), 100) << "the inverted background";
    EXPECT_GT(count(RGB(0x07, 0x07, 0x0D)), 20) << "the inverted text";
    np.InvertColor = false;
    np.General = general;
    window->UpdateColors();
    // Switches the bar off again, after the colours have been put back.
    Run(window, u"ViewOutputBarAction");
}

TEST_F(ViewCommandsTest, VerticalWritingAndTheOutputBarRecordTheirNewState)
{
    TEditorForm* document = Open(nullptr, "v.txt", "v\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    window->MacroRecorder().Start();
    Run(window, u"ViewVerticalAction");
    EXPECT_TRUE(document->NotePad->Vertical());
    Run(window, u"ViewVerticalAction");
    EXPECT_FALSE(document->NotePad->Vertical());
    // Asks the menu's state the way a user would see it: refresh first, then read the check. The
    // refresh itself must not record a statement, which the exact list at the end confirms.
    const auto outputBarShown = [window] {
        window->ViewCommands().ViewActionExecute(); // the menu's refresh checks the item from the bar
        return window->Action(u"ViewOutputBarAction")->Checked();
    };
    // Looked up among the window's components by name, so that the test can first check that the
    // box has no system window yet.
    TWinControl* memo = nullptr; // the output bar's text box
    for (int i = 0; i < window->ComponentCount() && !memo; ++i)
        if (window->Components(i)->Name == u"Memo")
            memo = dynamic_cast<TWinControl*>(window->Components(i));
    ASSERT_NE(memo, nullptr);
    EXPECT_FALSE(memo->HandleAllocated()) << "the output bar's window waits for its first show";
    Run(window, u"ViewOutputBarAction");
    EXPECT_TRUE(outputBarShown());
    ASSERT_TRUE(memo->HandleAllocated());
    EXPECT_TRUE(::IsWindowVisible(memo->Handle()));
    Run(window, u"ViewOutputBarAction");
    EXPECT_FALSE(outputBarShown());
    // Each statement names the state after the switch, so a recorded macro sets a definite state
    // on replay instead of toggling whatever it finds.
    const std::vector<String> expected{u"document.Vertical = true;", u"document.Vertical = false;",
                                       u"outputBar.Visible = true;", u"outputBar.Visible = false;"};
    EXPECT_EQ(window->MacroRecorder().RecordedLines(), expected);
}

// The font is shared by all windows, so a size command in A has to reach the documents of B, and
// the reset and default commands run from B act on the same font and the same default height.
TEST_F(ViewCommandsTest, FontSizeCommandsReachEveryEditorAndShowThePointSize)
{
    OpenThree();
    TFont& font = *MainState->Settings.NotePadOptions.Font;
    font.SetName(u"IPAGothic");
    // A negative height is the character height in pixels, so a larger font has a more negative
    // number: one step up goes from -16 to -17.
    font.SetHeight(-16);
    MainState->Settings.DefaultFontHeight = -17;
    A->UpdateEditors(false);
    // Third lives in window B. Its measured line height shows that the editor really took the new
    // font, beyond holding the new option.
    const int before = Third->NotePad->TextHeight();

    Run(A, u"ViewIncFontSizeAction");
    EXPECT_EQ(font.Height(), -17);
    EXPECT_EQ(A->StatusBar()->Panels()[0].Text(), u"IPAGothic, 13 *") << "25.5 rounds to 26 half points; the default";
    for (TEditorForm* document : All())
        EXPECT_EQ(document->NotePad->Options().Font->Height(), -17);
    EXPECT_GT(Third->NotePad->TextHeight(), before) << "the other window's editor measures with the new font";

    Run(A, u"ViewIncFontSizeAction");
    // Height -18 is 13.5 points. The star is gone because the height no longer equals the default
    // of -17.
    EXPECT_EQ(A->StatusBar()->Panels()[0].Text(), u"IPAGothic, 13.5");
    // Reset goes back to the default height, from -18 to -17. The set-default command below works
    // the other way and makes the current -21 the new default.
    Run(B, u"ViewResetFontSizeAction");
    EXPECT_EQ(font.Height(), -17);
    font.SetHeight(-21);
    Run(B, u"ViewSetDefaultFontSizeAction");
    EXPECT_EQ(MainState->Settings.DefaultFontHeight, -21);

    // At one pixel the smaller-font command is disabled and, run anyway, changes nothing.
    font.SetHeight(-1);
    A->FontCommands().ViewFontActionExecute();
    EXPECT_FALSE(A->Action(u"ViewDecFontSizeAction")->Enabled());
    // Called on the command object because its action is disabled now. The command must hold the
    // limit itself: a step down from -1 would reach 0, which Windows reads as a request for a
    // default size.
    A->FontCommands().ViewDecFontSizeActionExecute();
    EXPECT_EQ(font.Height(), -1);
    // A positive height counts by its magnitude.
    font.SetHeight(16);
    A->FontCommands().ViewFontActionExecute();
    EXPECT_FALSE(A->Action(u"ViewDecFontSizeAction")->Enabled());
    EXPECT_TRUE(A->Action(u"ViewIncFontSizeAction")->Enabled());
    Run(A, u"ViewIncFontSizeAction");
    // The step counts from the magnitude and the result is written as a negative height: 16
    // becomes -17, not 17 or 15.
    EXPECT_EQ(font.Height(), -17);
}

// The list keeps font names with a height attached to each; 0 means that no height is stored.
// Opening the submenu puts the current font at the top and fills the numbered actions from the
// list.
TEST_F(ViewCommandsTest, TheFontSubmenuListsTheRecentFontsWithTheCurrentOneFirst)
{
    TEditorForm* document = Open(nullptr, "f.txt", "f\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TFont& font = *MainState->Settings.NotePadOptions.Font;
    font.SetName(u"IPAGothic");
    font.SetHeight(-15);
    TStringList& fonts = MainState->Settings.FontList;
    fonts.Clear();
    fonts.AddObject(u"DejaVu Sans", 0);
    fonts.AddObject(u"IPAMincho", -21);

    window->FontCommands().ViewFontActionExecute();
    // Two entries were stored and the current font was not among them, so it is inserted at the
    // front and the list grows to three.
    ASSERT_EQ(fonts.Count(), 3);
    // Sizes are rounded to half points, with ties going to the even number of halves. Height -15
    // is 22.5 half points, giving 22 and so 11 points; -21 is 31.5, giving 32 and so 16 points.
    EXPECT_EQ(window->Action(u"ViewFont1Action")->Caption(), u"&1 IPAGothic, 11") << "the current font and size";
    EXPECT_EQ(window->Action(u"ViewFont2Action")->Caption(), u"&2 DejaVu Sans") << "no stored height";
    EXPECT_EQ(window->Action(u"ViewFont3Action")->Caption(), u"&3 IPAMincho, 16");
    EXPECT_EQ(window->Action(u"ViewFont3Action")->Hint(), u"IPAMincho");
    // There are sixteen fixed actions for the submenu. Those beyond the end of the list are
    // hidden, here slots 4 to 16.
    for (int slot = 1; slot <= 16; ++slot)
        EXPECT_EQ(window->Action(u"ViewFont" + IntToStr(slot) + u"Action")->Visible(), slot <= 3) << slot;

    // An entry without a height keeps the current height; it goes to the top of the list.
    Run(window, u"ViewFont2Action");
    EXPECT_EQ(font.Name(), u"DejaVu Sans");
    EXPECT_EQ(font.Height(), -15);
    EXPECT_EQ(fonts[0], u"DejaVu Sans");
    // The entry had no height before; choosing it stores the height now in use, so next time it
    // brings that size back.
    EXPECT_EQ(fonts.Objects(0), -15);
    EXPECT_EQ(document->NotePad->Options().Font->Name(), u"DejaVu Sans");
    // Moving the second entry to the top shifts only the first one down, so slot 3 still holds
    // IPAMincho. This entry has a stored height, and choosing it changes the size to -21 as well.
    Run(window, u"ViewFont3Action");
    EXPECT_EQ(font.Name(), u"IPAMincho");
    EXPECT_EQ(font.Height(), -21);
}

// The compositor as the frame effect sees it, recording what it is asked.
class TRecordingCompositor final : public IFrameCompositor {
public:
    // The two answers can be changed in the middle of a test, to act as a system without the
    // backdrop or with dark mode off.
    bool Supported = true;
    bool Dark = true;
    // Pairs of attribute and value in the order of the calls, so a test can check both what was
    // set and in which sequence.
    std::vector<std::pair<DWORD, DWORD>> Attributes;
    std::vector<std::array<int, 5>> Frames; // left, top, right, bottom, sheet
    bool BackdropSupported() override { return Supported; }
    bool DarkMode() override { return Dark; }
    void SetWindowAttribute(HWND, DWORD attribute, DWORD value) override { Attributes.push_back({attribute, value}); }
    void ExtendFrame(HWND, int left, int top, int right, int bottom, bool sheet) override
    {
        Frames.push_back({left, top, right, bottom, sheet ? 1 : 0});
    }
};

// An effect is applied only when the system offers the backdrop and dark mode is on. Otherwise the
// type stays 0 and the compositor gets no attribute calls, so a refused request leaves no
// half-applied state.
TEST_F(ViewCommandsTest, TheFrameEffectChoosesTheBackdropAndFollowsTheBars)
{
    // Lives on the stack of the test, while the window outlives the test body until TearDown. It
    // is therefore unregistered at the end, before it goes out of scope.
    TRecordingCompositor compositor;
    SetFrameCompositor(&compositor);
    TEditorForm* document = Open(nullptr, "g.txt", "glass\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TFrameEffect& frame = window->FrameEffect();

    compositor.Supported = false;
    frame.SetType(1);
    EXPECT_EQ(frame.Type(), 0) << "no backdrop before build 22621";
    EXPECT_TRUE(compositor.Attributes.empty());

    compositor.Supported = true;
    compositor.Dark = false;
    frame.SetType(1);
    EXPECT_EQ(frame.Type(), 0) << "not with dark mode off";
    EXPECT_TRUE(compositor.Attributes.empty());

    // Dark mode comes: the theme change applies the option.
    compositor.Dark = true;
    MainState->Settings.Options.UseMica = 2;
    ::SendMessageW(window->Handle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(frame.Type(), 2);
    // One change of type makes two calls, the backdrop first and the rendering policy second. The
    // comparison is on the whole list, so an extra call or another order would fail.
    const std::vector<std::pair<DWORD, DWORD>> expected{{38, 2}, {2, 2}};
    EXPECT_EQ(compositor.Attributes, expected) << "main-window backdrop, rendering policy enabled";
    frame.SetType(2);
    EXPECT_EQ(compositor.Attributes.size(), 2u) << "the same effect again calls nothing";

    // The glass: the bars around the document.
    frame.Update();
    // The first page starts directly below the tabs, so its top inside the page control is the
    // height of the tab row.
    const int tabRow = window->PageControlEx()->Pages(0)->Top();
    // The glass covers the bars and leaves the document free: at the top the cool bar plus the tab
    // row, at the bottom the status bar plus 4, and 4 at each side. With a status bar of 20 pixels
    // the bottom would be 24.
    const TGlassFrame bars{true, 4, window->CoolBarControl()->Height() + tabRow, 4, 4 + window->StatusBar()->Height(), false};
    EXPECT_EQ(frame.GlassFrame(), bars);
    ASSERT_FALSE(compositor.Frames.empty());
    EXPECT_EQ(compositor.Frames.back(), (std::array<int, 5>{bars.Left, bars.Top, bars.Right, bars.Bottom, 0}));

    // Zen mode hides the tabs: no glass unless the sheet of glass is on.
    MainState->Settings.Options.SheetOfGlass = false;
    window->WindowModes().SetZenMode(true);
    frame.Update();
    EXPECT_FALSE(frame.GlassFrame().Enabled);
    MainState->Settings.Options.SheetOfGlass = true;
    frame.Update();
    EXPECT_TRUE(frame.GlassFrame().Enabled);
    // The fifth number is the sheet flag. It tells a glass over the whole window apart from one
    // with margins.
    EXPECT_EQ(compositor.Frames.back()[4], 1);
    window->WindowModes().SetZenMode(false);

    frame.SetType(0);
    EXPECT_EQ(compositor.Attributes.back(), (std::pair<DWORD, DWORD>{2, 0})) << "the window style decides again";
    // Switching the effect off resets both attributes in the same order as switching it on, so the
    // backdrop is the last entry but one.
    EXPECT_EQ(compositor.Attributes[compositor.Attributes.size() - 2], (std::pair<DWORD, DWORD>{38, 0}));
    SetFrameCompositor(nullptr);
}

TEST_F(ViewCommandsTest, ZenMarginsSplittersAndTheFade)
{
    TEditorForm* document = Open(nullptr, "zen.txt", "zen\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TWindowModes& modes = window->WindowModes();
    TZenMode& zen = window->ZenMode();
    // Set before zen mode starts, because the margins are laid out from the stored sizes on entry.
    window->LayoutSettings().ZenLeftMargin = 5000; // more than the monitor allows
    modes.SetZenMode(true);
    const int cw = window->ClientWidth();
    const int splitters = zen.MarginSplitter(0)->Width() + zen.MarginSplitter(2)->Width();
    // When the left margin was limited, the right one still had its width of 105, and 200 pixels
    // are reserved for the document. With a client width of 1000 and 10 for the splitters, the
    // left margin gets 685, the right keeps 105 and the document is left with 200.
    EXPECT_EQ(zen.Margin(0)->Width(), cw - splitters - 105 - 200) << "the right margin was still at its design size";
    EXPECT_EQ(cw - splitters - zen.Margin(0)->Width() - zen.Margin(2)->Width(), 200)
        << "the largest margins that leave the document 200 pixels";
    EXPECT_EQ(window->LayoutSettings().ZenLeftMargin, 5000) << "the remembered size changes only when a splitter moves";
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(zen.MarginSplitter(i)->Visible()) << i;
    // The top and bottom sides of the frame and the counter's margin span between the side margins.
    const int inner = cw - zen.Margin(0)->Width() - zen.Margin(2)->Width();
    for (TControl* inset : {static_cast<TControl*>(zen.MarginSplitter(1)), static_cast<TControl*>(zen.MarginSplitter(3)),
                            static_cast<TControl*>(zen.Margin(3))}) {
        EXPECT_EQ(inset->Left(), zen.Margin(0)->Width());
        EXPECT_EQ(inset->Width(), inner);
    }
    EXPECT_EQ(zen.Margin(1)->Width(), cw) << "the top margin spans the whole window";

    // Dragging the left splitter: symmetric, the right margin follows and both are remembered.
    zen.Margin(0)->SetBounds(0, zen.Margin(0)->Top(), 250, zen.Margin(0)->Height());
    zen.SplitterMoved(0);
    EXPECT_EQ(zen.Margin(2)->Width(), 250);
    EXPECT_EQ(window->LayoutSettings().ZenLeftMargin, 250);
    EXPECT_EQ(window->LayoutSettings().ZenRightMargin, 250);
    // Starts as false, so the first answer of true has to come from the call.
    bool accept = false;
    // Both margins move together, so each may take half of what is left beyond 200. With a client
    // width of 1000 and splitters of 10 the limit is 395; at 396 the document would get only 198
    // and the size is refused.
    zen.SplitterCanResize(0, (cw - splitters - 200) / 2, accept);
    EXPECT_TRUE(accept) << "the document keeps exactly 200 pixels";
    zen.SplitterCanResize(0, (cw - splitters - 200) / 2 + 1, accept);
    EXPECT_FALSE(accept);

    // Entering faded the decorations in; the countdown fades them out, the editors drop them.
    EXPECT_TRUE(PumpUntil([&] { return zen.FadeState() == 0; }));
    // The states seen here are 0 for fully shown at level 1, 2 for fully hidden at level 0, and 1
    // straight after a movement has started bringing the decorations back.
    EXPECT_EQ(zen.FadeLevel(), 1.0f);
    EXPECT_TRUE(window->IsFadeShown());
    // The countdown's handler is called directly, so the test does not have to wait for the timer.
    // The editor drops its decorations at once, while the fade itself runs on through pumped
    // messages.
    zen.HideControlTimerTimer();
    EXPECT_FALSE(document->NotePad->ShowDecorations());
    EXPECT_TRUE(PumpUntil([&] { return zen.FadeState() == 2; }));
    EXPECT_EQ(zen.FadeLevel(), 0.0f);
    // The animation timer stops when the fade reaches its end, so an idle window does not keep
    // redrawing.
    EXPECT_FALSE(zen.AnimationTimer()->Enabled());

    // A mouse message at the same place does not start the countdown; a movement does.
    RECT bounds{};
    ::GetWindowRect(window->Handle(), &bounds);
    ::SetCursorPos(bounds.left + 400, bounds.top + 400);
    // The position is read back, since the system may have placed the cursor elsewhere than asked,
    // for instance at the edge of the screen. The comparison has to start from the real position.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    zen.SetLastMousePos({cursor.x, cursor.y});
    // Windows also sends mouse messages when nothing has moved, for example after a window changes
    // under the cursor. Without the comparison of positions such a message would bring the
    // decorations back.
    zen.TrackMouse();
    EXPECT_FALSE(zen.HideControlTimer()->Enabled());
    EXPECT_EQ(zen.FadeState(), 2);
    ::SetCursorPos(cursor.x + 5, cursor.y + 5);
    zen.TrackMouse();
    EXPECT_TRUE(zen.HideControlTimer()->Enabled());
    EXPECT_EQ(zen.FadeState(), 1);
    EXPECT_TRUE(document->NotePad->ShowDecorations());

    modes.SetZenMode(false);
    // Both timers must stop on leaving, or their handlers would go on changing a window that is
    // back in its normal layout.
    EXPECT_FALSE(modes.ZenModeTimer()->Enabled());
    EXPECT_FALSE(zen.HideControlTimer()->Enabled());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(zen.Margin(i)->Visible()) << i;
}

TEST_F(ViewCommandsTest, AShorterCounterTextLeavesNoRemains)
{
    TEditorForm* document = Open(nullptr, "count.txt", "count\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TZenMode& zen = window->ZenMode();
    MainState->Settings.Options.HideWordCount = false; // readable whatever the fade
    // Black on white, so that any leftover of the old text is clearly darker than the background.
    MainState->Settings.NotePadOptions.General = {0x000000, 0xFFFFFF};
    window->WindowModes().SetZenMode(true);
    // The counter is drawn in the bottom margin, which is the fourth one.
    TPaintBox& box = *zen.Margin(3);
    // Counts pixels whose red value is below 200, which catches black text and most of its
    // smoothed edges on white. The right and bottom edges are not included, so neighbouring areas
    // do not count a pixel twice.
    const auto darkPixels = [&](const TRect& r) {
        HDC dc = ::GetDC(box.Handle());
        int count = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const COLORREF c = ::GetPixel(dc, x, y);
                if (GetRValue(c) < 200)
                    ++count;
            }
        ::ReleaseDC(box.Handle(), dc);
        return count;
    };
    window->SetPaintBox4Text(u"1,234,567 characters and more");
    zen.PaintCounter();
    zen.RepaintCounter();
    // Read after the repaint, because the rectangle follows the text that was drawn last. This one
    // is kept as the area where remains of the long text could be found.
    const TRect wide = zen.CounterRect();
    ASSERT_GT(wide.Right - wide.Left, 100);
    EXPECT_GT(darkPixels(wide), 50) << "the text is drawn";
    window->SetPaintBox4Text(u"12");
    zen.RepaintCounter();
    const TRect narrow = zen.CounterRect();
    EXPECT_LT(narrow.Right - narrow.Left, wide.Right - wide.Left);
    // The area of the old text outside the new rectangle is checked in two strips, one on each
    // side. Repainting only the new, smaller rectangle would leave dark pixels there.
    EXPECT_EQ(darkPixels({wide.Left, wide.Top, narrow.Left, wide.Bottom}), 0) << "left of the new text";
    EXPECT_EQ(darkPixels({narrow.Right, wide.Top, wide.Right, wide.Bottom}), 0) << "right of the new text";
    // Makes sure the short text itself is there; otherwise an empty margin would pass the two
    // checks above.
    EXPECT_GT(darkPixels(narrow), 0);
    window->WindowModes().SetZenMode(false);
}

TEST_F(ViewCommandsTest, FullScreenChromeComesBackAtTheTopEdge)
{
    TEditorForm* document = Open(nullptr, "top.txt", "top\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TWindowModes& modes = window->WindowModes();
    modes.SetFullScreen(true);
    ASSERT_EQ(window->BorderStyle(), TFormBorderStyle::bsNone);
    RECT bounds{};
    ::GetWindowRect(window->Handle(), &bounds);

    // The mouse held by a drag reaching the top edge: nothing changes.
    ::SetCapture(window->Handle());
    ::SetCursorPos(bounds.left + 300, bounds.top + 1);
    // The timer's handler is called directly, so each cursor position is judged once and at a
    // known moment. The same position gives a different result after the capture is released.
    modes.FullScreenTimerTimer();
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsNone);
    ::ReleaseCapture();

    modes.FullScreenTimerTimer();
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsSizeable) << "the top 4 rows bring the chrome back";
    EXPECT_TRUE(window->CoolBarControl()->Visible());
    // Showing the frame and bars is a temporary state within full screen; the mode itself stays
    // on, which is why moving away hides them again.
    EXPECT_TRUE(modes.FullScreen());

    ::SetCursorPos(bounds.left + 300, bounds.top + 300);
    modes.FullScreenTimerTimer();
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsNone) << "back in the document: hidden again";
    EXPECT_FALSE(window->CoolBarControl()->Visible());
    modes.SetFullScreen(false);
}

// The external tools as the settings hold them.
class TFakeTools final : public IToolList {
public:
    // Runs in parallel with Images below: position i in both belongs to the same tool, so a test
    // that removes a tool removes its picture as well.
    std::vector<TToolEntry> Items;
    int Count() const override { return static_cast<int>(Items.size()); }
    TToolEntry Item(int index) const override { return Items.at(static_cast<size_t>(index)); }
    bool Contains(const String& caption) const override
    {
        return std::any_of(Items.begin(), Items.end(), [&](const TToolEntry& e) { return e.Caption == caption; });
    }
    void Clear() override { Items.clear(); }
    void Add(const TToolEntry& entry) override { Items.push_back(entry); }
    int32_t ImageIndex(int index) const override
    {
        // Tools beyond the end of Images have no picture and give -1, so a test may leave Images
        // empty.
        return index < static_cast<int>(Images.size()) ? Images[static_cast<size_t>(index)] : -1;
    }
    std::vector<int32_t> Images; // the tools' loaded pictures
};

// Follows one list of tools through the actions, the Tools bar, the user's Standard bar and the
// context menu. Updating the actions comes first and only detaches what used a removed tool;
// separate calls then free the unused buttons and menu items.
TEST_F(ViewCommandsTest, ToolActionsBarsAndButtonsFollowTheToolList)
{
    // The settings only point at this local list. The pointer is cleared at the end of the test,
    // because the windows live on until TearDown.
    TFakeTools tools;
    const auto tool = [](const char16_t* caption, bool visible) {
        TToolEntry entry;
        entry.Caption = caption;
        entry.FileName = u"C:\\tools\\x.exe";
        entry.Visible = visible;
        return entry;
    };
    // The captions cover special cases: a tab inside the text, an ampersand that would mark a
    // shortcut letter, and a tool that is not to be shown.
    tools.Items = {tool(u"grep\tall", true), tool(u"R&D", true), tool(u"hidden", false)};
    tools.Images = {57, 58, 57};
    MainState->Settings.Tools = &tools;
    // A user's stored Standard bar holds a tool's button: the new window shows it.
    ChangeSettingsFile([](TMemIniFile& ini) {
        ini.WriteString(u"StandardBar", u"Button0", u"FileNewAction");
        ini.WriteString(u"StandardBar", u"Button1", u"-");
        ini.WriteString(u"StandardBar", u"Button2", u"Tools" + GetMD5IdString(u"R&D"));
    });
    // Opened after the settings file was written, since a new window reads its bars from there
    // when it is made.
    TEditorForm* document = Open(nullptr, "t.txt", "t\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    ASSERT_EQ(window->ToolBar(TWindowBar::Standard)->ButtonCount(), 3) << "the tool's button was dropped";
    ASSERT_NE(window->ToolBar(TWindowBar::Standard)->Buttons(2)->Action(), nullptr);
    EXPECT_EQ(window->ToolBar(TWindowBar::Standard)->Buttons(2)->Action()->Name, u"Tools" + GetMD5IdString(u"R&D"));
    EXPECT_EQ(window->ToolBar(TWindowBar::Standard)->Buttons(2)->ImageIndex(), 58);
    window->ItemActions().UpdateToolActions();
    window->BuildToolsBar();
    ASSERT_EQ(window->ToolBar(TWindowBar::Tools)->ButtonCount(), 2) << "the hidden tool has no button";
    EXPECT_EQ(window->ToolBar(TWindowBar::Tools)->Buttons(0)->Caption(), u"grep\tall");
    // A single ampersand in a button's caption would underline the next letter, so it is doubled.
    // The caption in the tool list and the ID string keep the single one.
    EXPECT_EQ(window->ToolBar(TWindowBar::Tools)->Buttons(1)->Caption(), u"R&&D");
    TAction* rd = window->ToolBar(TWindowBar::Tools)->Buttons(1)->Action();
    ASSERT_NE(rd, nullptr);
    // The help context is 8192 plus the position in the list, here 8192 + 1. After the removal
    // below the remaining tool is at position 0 and has 8192.
    EXPECT_EQ(rd->HelpContext, 8193);
    EXPECT_EQ(rd->Name, u"Tools" + GetMD5IdString(u"R&D"));

    // A tool's action shows the tool's picture, and so the tool's button on the Standard bar keeps
    // its place there; the tool removed from the list: its action goes in the window, and so does
    // the button.
    EXPECT_EQ(rd->ImageIndex(), 58);
    TToolButton* onStandard = window->ToolBar(TWindowBar::Standard)->Buttons(2);
    ASSERT_EQ(onStandard->Action(), rd);
    const int standardButtons = window->ToolBar(TWindowBar::Standard)->ButtonCount();
    EXPECT_EQ(onStandard->ImageIndex(), 58);
    // Nothing is unused at this point, so the clean-up has to leave every button alone. This also
    // shows that the later drop by one comes from the removed tool.
    window->FreeUnusedToolButtons();
    EXPECT_EQ(window->ToolBar(TWindowBar::Standard)->ButtonCount(), standardButtons) << "not dropped";
    tools.Items.erase(tools.Items.begin() + 1);
    // Keeps the pictures in step with the tools; otherwise the tools after the removed one would
    // show the wrong picture.
    tools.Images.erase(tools.Images.begin() + 1);
    window->ItemActions().UpdateToolActions();
    // The button still exists here with its action taken away, so the pointer may be used. The
    // next call frees it, and it must not be touched after that.
    EXPECT_EQ(onStandard->Action(), nullptr);
    window->FreeUnusedToolButtons();
    EXPECT_EQ(window->ToolBar(TWindowBar::Standard)->ButtonCount(), standardButtons - 1);
    window->BuildToolsBar();
    ASSERT_EQ(window->ToolBar(TWindowBar::Tools)->ButtonCount(), 1);
    EXPECT_EQ(window->ToolBar(TWindowBar::Tools)->Buttons(0)->Action()->HelpContext, 8192);

    // The context menu: an item of a tool that goes is freed; lines and submenu headers stay.
    TMenuItem& menu = *window->PopupMenu()->Items();
    const int itemsBefore = menu.Count();
    // The action of the one tool that is left. It is used for two menu items, one at the top level
    // and one inside a submenu, so that the clean-up has to look into submenus as well.
    TAction* grep = window->ToolBar(TWindowBar::Tools)->Buttons(0)->Action();
    menu.NewSubItem(u"grep", grep);
    menu.NewSubItem(u"-");
    TMenuItem* header = menu.NewSubItem(u"sub");
    header->NewSubItem(u"grep", grep);
    tools.Items.clear();
    window->ItemActions().UpdateToolActions();
    window->FreeBuiltPopupItems();
    // Three entries were added at the top level and one of them belonged to the tool, so two
    // remain. The header stays even though its submenu is now empty.
    ASSERT_EQ(menu.Count(), itemsBefore + 2);
    EXPECT_TRUE(menu.Items(itemsBefore)->IsLine());
    EXPECT_EQ(menu.Items(itemsBefore + 1), header);
    EXPECT_EQ(header->Count(), 0);
    MainState->Settings.Tools = nullptr;
}

// The Tools bar is hidden by default and gets its window when its band first shows: then it has
// the tools' buttons with their captions, the window's images and icon size, a button's checked
// state, and a band that knows its ideal width.
TEST_F(ViewCommandsTest, AToolBarFirstShownAfterTheStartHasItsButtonsImagesAndStates)
{
    TFakeTools tools;
    for (const char16_t* caption : {u"grep", u"R&D"}) {
        TToolEntry entry;
        entry.Caption = caption;
        entry.FileName = u"C:\\tools\\x.exe";
        entry.Visible = true;
        tools.Items.push_back(entry);
    }
    MainState->Settings.Tools = &tools;
    TEditorForm* document = Open(nullptr, "b.txt", "b\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TToolBarEx* bar = window->ToolBar(TWindowBar::Tools);
    window->ItemActions().UpdateToolActions();
    window->BuildToolsBar();
    // Two more buttons are added to the two tools, which makes four: positions 0 and 1 are the
    // tools, 2 has a checked state and 3 has a picture.
    TToolButton* check = window->Make<TToolButton>();
    check->SetAction(window->Action(u"ViewStatusBarAction")); // checked: the status bar shows
    check->SetToolBar(bar);
    TToolButton* pictured = window->Make<TToolButton>();
    pictured->SetAction(window->Action(u"EditToggleSpellAction"));
    pictured->SetToolBar(bar);
    ASSERT_GE(pictured->ImageIndex(), 0);
    // All buttons so far exist only as objects. This confirms that the system's toolbar is created
    // afterwards and has to be filled from them.
    ASSERT_FALSE(bar->HandleAllocated()) << "the hidden bar is made when it first shows, not at the start";

    // Shows the band, which creates the bar's window. The checks that follow ask the system
    // control itself, since the objects alone would not show a button that failed to arrive.
    window->CoolBarControl()->FindBand(bar)->SetVisible(true);
    Application().ProcessMessages();
    ASSERT_TRUE(bar->HandleAllocated());
    HWND wnd = bar->Handle();
    EXPECT_TRUE(::IsWindowVisible(wnd));
    ASSERT_EQ(::SendMessageW(wnd, TB_BUTTONCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        // The message copies the text without being told the size of the buffer, so the captions
        // used here must fit into 31 characters and the closing zero.
        wchar_t text[32]{};
        ::SendMessageW(wnd, TB_GETBUTTONTEXTW, static_cast<WPARAM>(bar->Buttons(i)->CommandId()), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(FromWStr(text), bar->Buttons(i)->Caption()) << i;
    }
    EXPECT_EQ(bar->Buttons(1)->Caption(), u"R&&D");
    EXPECT_TRUE(::SendMessageW(wnd, TB_ISBUTTONCHECKED, static_cast<WPARAM>(check->CommandId()), 0));
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_IMAGE;
    ::SendMessageW(wnd, TB_GETBUTTONINFOW, static_cast<WPARAM>(pictured->CommandId()), reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.iImage, pictured->ImageIndex());
    ASSERT_NE(bar->Images(), nullptr);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(wnd, TB_GETIMAGELIST, 0, 0)), bar->Images()->Handle());
    ASSERT_NE(bar->DisabledImages(), nullptr);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(wnd, TB_GETDISABLEDIMAGELIST, 0, 0)), bar->DisabledImages()->Handle());
    // The low word is the button's width. It has to match the Standard bar, which was set up at
    // the start, so a late bar gets the same icon size.
    EXPECT_EQ(LOWORD(::SendMessageW(wnd, TB_GETBUTTONSIZE, 0, 0)),
              LOWORD(::SendMessageW(window->ToolBar(TWindowBar::Standard)->Handle(), TB_GETBUTTONSIZE, 0, 0)));
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_CHILD | RBBIM_IDEALSIZE | RBBIM_STYLE;
    // A band is asked for by its position, which can change when bands are moved, so the fixed ID
    // is first translated into the current index.
    HWND rebar = window->CoolBarControl()->Handle();
    ::SendMessageW(rebar, RB_GETBANDINFOW, ::SendMessageW(rebar, RB_IDTOINDEX, window->CoolBarControl()->FindBand(bar)->ID(), 0),
                   reinterpret_cast<LPARAM>(&band));
    EXPECT_EQ(band.hwndChild, wnd);
    EXPECT_FALSE(band.fStyle & RBBS_HIDDEN);
    EXPECT_TRUE(band.fStyle & RBBS_USECHEVRON);
    EXPECT_GT(band.cxIdeal, 0u) << "the band's ideal width comes from the buttons it now shows";
    MainState->Settings.Tools = nullptr;
}

// Steps through icon sizes with and without fixed buttons and checks the resulting button sizes.
// Changing the images may re-make a bar's window, so each round also checks that visibility is
// unchanged and that the Standard bar is still held by its band.
TEST_F(ViewCommandsTest, IconSizeAndTheNextMarkerColour)
{
    TEditorForm* document = Open(nullptr, "i.txt", "i\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    const struct {
        uint8_t Size;
        bool Fixed;
        int Width, Height;
    } cases[] = {{0, false, 23, 22}, {1, false, 31, 30}, {3, true, 53, 54}};
    // A bar whose window has not been made counts as hidden. That is asked first, so the check
    // stops there and does not reach for a handle that does not exist.
    const auto shown = [window] {
        std::vector<bool> visible;
        for (TToolBarEx* bar : {window->ToolBar(TWindowBar::Macros), window->ToolBar(TWindowBar::Markers), window->ToolBar(TWindowBar::Plugins), window->ToolBar(TWindowBar::Tools)})
            visible.push_back(bar->HandleAllocated() && ::IsWindowVisible(bar->Handle()));
        return visible;
    };
    const std::vector<bool> before = shown();
    for (const auto& c : cases) {
        window->BarSettings().ToolBarSize = c.Size;
        window->BarSettings().FixedSize = c.Fixed;
        window->UpdateToolBarImages();
        EXPECT_EQ(window->ToolBar(TWindowBar::Standard)->ButtonWidth(), c.Width) << int(c.Size);
        EXPECT_EQ(window->ToolBar(TWindowBar::Standard)->ButtonHeight(), c.Height) << int(c.Size);
        EXPECT_EQ(window->ToolBar(TWindowBar::Markers)->ButtonHeight(), c.Height) << int(c.Size);
        EXPECT_EQ(shown(), before) << "hidden bars stay hidden, shown ones shown";
        bool inBand = false;
        const int bands = static_cast<int>(::SendMessageW(window->CoolBarControl()->Handle(), RB_GETBANDCOUNT, 0, 0));
        for (int i = 0; i < bands; ++i) {
            REBARBANDINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = RBBIM_CHILD;
            ::SendMessageW(window->CoolBarControl()->Handle(), RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
            // Compares with the bar's present handle, fetched after the update. A band still
            // holding the handle of a re-made bar's earlier window would not match.
            inBand = inBand || info.hwndChild == window->ToolBar(TWindowBar::Standard)->Handle();
        }
        EXPECT_TRUE(inBand) << "the re-made Standard bar is still in its band";
    }

    // Colours 0, 0 and 1 are in use, so the next free one is 2.
    for (int kind : {0, 0, 1}) {
        auto* button = window->Make<TMarkerToolButton>();
        button->Kind = kind;
        button->SetToolBar(window->ToolBar(TWindowBar::Markers));
    }
    EXPECT_EQ(window->GetNextMarkerColor(0), 2);
    // The default is counted from one and 0 means that there is none: default 4 gives colour 3,
    // whatever colours are in use.
    EXPECT_EQ(window->GetNextMarkerColor(4), 3) << "a default colour wins";
}

// The Tool bars commands in one of two windows: an icon size changes that window's bars only and tells
// the plug-ins about that window; locking passes the band structure of the loaded common controls and
// sets the grippers; titles come and go; hiding and showing a bar keeps the other bands' widths; the
// Markers bar's text switch rebuilds the hints; the submenu lists plug-in bands newest first and
// never piles items up.
TEST_F(ViewCommandsTest, ToolBarCommandsActOnTheirWindow)
{
    OpenThree();
    std::vector<std::pair<HWND, uint32_t>> events;
    TFakePlugins plugins;
    plugins.OnNotify = [&](HWND window, uint32_t event, intptr_t) { events.emplace_back(window, event); };
    Windows->SetServices({&plugins});
    // Taken from window B, which runs no size command. It serves as the size before the change for
    // A and as the size that must not change for B.
    const int before = B->ToolBar(TWindowBar::Standard)->ButtonHeight();
    Run(A, u"ViewLargeIconsAction");
    EXPECT_EQ(A->BarSettings().ToolBarSize, 2);
    EXPECT_GT(A->ToolBar(TWindowBar::Standard)->ButtonHeight(), before);
    EXPECT_EQ(B->ToolBar(TWindowBar::Standard)->ButtonHeight(), before) << "the other window keeps its size";
    EXPECT_EQ(B->BarSettings().ToolBarSize, 0);
    for (const char16_t* name : {u"ViewSmallIconsAction", u"ViewMediumIconsAction", u"ViewExtraLargeIconsAction"})
        EXPECT_FALSE(A->Action(name)->Checked()) << StringToUtf8(name);
    EXPECT_TRUE(A->Action(u"ViewLargeIconsAction")->Checked());
    Windows->SetServices({});
    EXPECT_NE(std::find(events.begin(), events.end(), std::pair{A->Handle(), WindowEvent::HE_ICONSIZECHANGED}), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), std::pair{B->Handle(), WindowEvent::HE_ICONSIZECHANGED}), events.end());

    // Lock and unlock: every band read and written back with the structure the loaded library knows.
    HWND rebar = A->CoolBarControl()->Handle();
    struct Call {
        UINT Message;
        UINT Size, Mask, Style;
    };
    std::vector<Call> calls;
    // The hook is shared by the whole program. The replacement notes each call and passes it on to
    // the old function, so the bands really change; the old function is put back before the
    // captured locals go away.
    const auto previousSend = ToolBarCommandsUi().SendBandInfo;
    ToolBarCommandsUi().SendBandInfo = [&](HWND bar, UINT message, WPARAM index, REBARBANDINFOW* info) {
        calls.push_back({message, info->cbSize, info->fMask, info->fStyle});
        return previousSend(bar, message, index, info);
    };
    const auto bandStyle = [rebar](int index) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_STYLE;
        ::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
        return info.fStyle;
    };
    // Hidden bands are included in this number, and the lock command has to treat them too.
    const int bands = static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
    for (bool locked : {true, false}) {
        calls.clear();
        // The command flips the check it finds, so the check is set to the opposite first. This
        // makes the result independent of the state in which the window started.
        A->Action(u"ViewLockToolBarsAction")->SetChecked(!locked);
        Run(A, u"ViewLockToolBarsAction");
        // Two calls for each band: its data is read, then written back. The loop below expects
        // them strictly in turn, with reads at even and writes at odd positions.
        ASSERT_EQ(calls.size(), static_cast<size_t>(bands) * 2);
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].Message, i % 2 ? static_cast<UINT>(RB_SETBANDINFOW) : static_cast<UINT>(RB_GETBANDINFOW));
            EXPECT_EQ(calls[i].Size, DarkModeClasses::GetRebarBandInfoSize());
            EXPECT_EQ(calls[i].Mask, 0x71u);
        }
        EXPECT_TRUE(calls[0].Size == 108 || calls[0].Size == 128) << calls[0].Size;
        EXPECT_EQ((bandStyle(1) & RBBS_NOGRIPPER) != 0, locked);
        EXPECT_EQ((bandStyle(1) & RBBS_GRIPPERALWAYS) != 0, !locked);
    }
    ToolBarCommandsUi().SendBandInfo = previousSend;

    // Titles off and on again.
    TCoolBand* macrosBand = A->CoolBarControl()->FindBand(A->ToolBar(TWindowBar::Macros));
    ASSERT_NE(macrosBand, nullptr);
    // Reads the title from the system control, as the user would see it, not from the band object.
    const auto bandText = [rebar, macrosBand] {
        wchar_t text[64]{};
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_TEXT;
        info.lpText = text;
        info.cch = 64;
        ::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(macrosBand->Index()), reinterpret_cast<LPARAM>(&info));
        return FromWStr(text);
    };
    // Set to checked first, so that the first run turns the titles off and the second turns them
    // on.
    A->Action(u"ViewToolBarTitlesAction")->SetChecked(true);
    Run(A, u"ViewToolBarTitlesAction");
    EXPECT_EQ(bandText(), u"");
    Run(A, u"ViewToolBarTitlesAction");
    EXPECT_EQ(bandText(), u"マクロ");

    // Hiding the Macros bar and showing it again: the other visible bands keep their widths.
    A->Action(u"ViewMacrosBarAction")->SetChecked(false);
    Run(A, u"ViewMacrosBarAction");
    // As with the Macros bar just before, the check is cleared so that the run shows the bar. With
    // both visible there are other bands whose widths could be disturbed.
    A->Action(u"ViewMarkersBarAction")->SetChecked(false);
    Run(A, u"ViewMarkersBarAction");
    // Widths of the visible bands except the Macros band, whose own width is not part of this
    // rule. The same selection is taken again after hiding and showing, in the same order, so the
    // two lists can be compared directly.
    std::vector<int> widths;
    for (int i = 0; i < A->CoolBarControl()->BandCount(); ++i)
        if (A->CoolBarControl()->Bands(i).Visible() && &A->CoolBarControl()->Bands(i) != macrosBand)
            widths.push_back(A->CoolBarControl()->Bands(i).Width());
    Run(A, u"ViewMacrosBarAction"); // off
    Run(A, u"ViewMacrosBarAction"); // on
    std::vector<int> after;
    for (int i = 0; i < A->CoolBarControl()->BandCount(); ++i)
        if (A->CoolBarControl()->Bands(i).Visible() && &A->CoolBarControl()->Bands(i) != macrosBand)
            after.push_back(A->CoolBarControl()->Bands(i).Width());
    EXPECT_EQ(after, widths);

    // The Markers bar's hints: a titled marker shows its title without its "|" while the bar shows no
    // text, and its word while it does.
    auto* titled = A->Make<TMarkerToolButton>();
    // The tab inside the text becomes a blank in the hint, giving \"alpha beta|\" below.
    titled->Text = u"alpha\tbeta";
    titled->Title = u"|Title";
    titled->Flags = MarkerFlag::Enabled | MarkerFlag::Titled;
    titled->SetToolBar(A->ToolBar(TWindowBar::Markers));
    auto* plain = A->Make<TMarkerToolButton>();
    plain->Text = u"gamma";
    plain->Flags = MarkerFlag::Enabled;
    plain->SetToolBar(A->ToolBar(TWindowBar::Markers));
    A->Action(u"ViewMarkersBarTextAction")->SetChecked(true);
    Run(A, u"ViewMarkersBarTextAction"); // off
    EXPECT_FALSE(A->ToolBar(TWindowBar::Markers)->ShowCaptions());
    // The bar at the end closes the short hint and leaves the long one empty. The title takes the
    // place of the word only while the bar shows no captions; the untitled marker shows its word
    // either way.
    EXPECT_EQ(titled->Hint, u"Title|");
    EXPECT_EQ(plain->Hint, u"gamma|");
    Run(A, u"ViewMarkersBarTextAction"); // on
    EXPECT_TRUE(A->ToolBar(TWindowBar::Markers)->ShowCaptions());
    EXPECT_EQ(titled->Hint, u"alpha beta|");

    // The submenu of the menu bar: plug-in bands B above A, then a separator, then the titles; the
    // same after a second opening.
    A->Popups().SetPluginBandItems({{u"A&1", true, 1}, {u"B", false, 2}});
    // The submenu has no name to look up, so it is found through the menu bar: each band's
    // toolbar, each button's drop-down menu, and there the item that carries the action. The loops
    // over bands and buttons stop once it is found.
    TMenuItem* menu = nullptr;
    for (int i = 0; i < A->CoolBarControl()->BandCount() && !menu; ++i)
        if (auto* bar = dynamic_cast<TToolBar*>(A->CoolBarControl()->Bands(i).Control()))
            for (int b = 0; b < bar->ButtonCount() && !menu; ++b)
                if (TPopupMenu* popup = bar->Buttons(b)->DropdownMenu)
                    for (int k = 0; k < popup->Items()->Count(); ++k)
                        if (popup->Items()->Items(k)->Action() == A->Action(u"ViewToolBarsAction"))
                            menu = popup->Items()->Items(k);
    ASSERT_NE(menu, nullptr);
    // Collects the captions strictly between the Markers bar item and the titles item. The flag is
    // set after the caption has been considered, so the Markers bar item itself is left out.
    const auto captions = [menu, this] {
        std::vector<String> list;
        bool inside = false;
        for (int i = 0; i < menu->Count(); ++i) {
            TMenuItem* item = menu->Items(i);
            if (item->Action() == A->Action(u"ViewToolBarTitlesAction"))
                break;
            if (inside)
                list.push_back(item->Caption());
            inside = inside || item->Action() == A->Action(u"ViewMarkersBarAction");
        }
        return list;
    };
    Run(A, u"ViewToolBarsAction");
    // The items were given as A, then B, and appear in reverse. The ampersand of \"A&1\" is
    // doubled so that it shows as a character.
    const std::vector<String> expected{u"B バー", u"A&&1 バー", u"-"};
    EXPECT_EQ(captions(), expected);
    Run(A, u"ViewToolBarsAction");
    EXPECT_EQ(captions(), expected) << "nothing piles up";
    A->Popups().SetPluginBandItems({});
    Run(A, u"ViewToolBarsAction");
    // Without plug-in bands the separator stays, and the items of the earlier openings are gone.
    EXPECT_EQ(captions(), std::vector<String>{u"-"});
}

// The marker commands on the window's Markers bar: the word at the caret toggles its marker; selected
// lines add one marker each, empty lines skipped, each in the next colour or the default one; a long
// word gets a short caption and its whole text as hint; disabling shows the disabled picture and
// enabling each marker's own colour; deleting all asks only when there is something to delete; every
// command records its statement.
TEST_F(ViewCommandsTest, MarkerCommandsToggleAndColourTheBarsMarkers)
{
    TEditorForm* document = Open(nullptr, "m.txt", "alpha beta\na\nb\n\nthis-marker-text-is-longer-than-twenty\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TToolBarEx& bar = *window->ToolBar(TWindowBar::Markers);
    // Both are captured by reference: the test changes the default colour between commands, and
    // counts how often the markers were passed on to the marker set.
    int defaultColor = 0, applied = 0;
    TFakeMarkers markerSet;
    markerSet.OnDefaultColor = [&defaultColor] { return defaultColor; };
    markerSet.OnApplyMarkers = [&applied](TChildForm&) { ++applied; };
    Windows->SetServices({nullptr, nullptr, &markerSet});
    // Built anew for every check, since commands create and free buttons and an older list could
    // hold pointers to freed ones.
    const auto markers = [&bar] {
        std::vector<TMarkerToolButton*> list;
        for (int i = 0; i < bar.ButtonCount(); ++i)
            if (auto* button = dynamic_cast<TMarkerToolButton*>(bar.Buttons(i)))
                list.push_back(button);
        return list;
    };
    window->MacroRecorder().Start();
    TNotePadEx& editor = *document->NotePad;

    editor.SetSelStart(2); // inside "alpha"
    Run(window, u"ViewAddRemoveMarkerAction");
    ASSERT_EQ(markers().size(), 1u);
    EXPECT_EQ(markers()[0]->Text, u"alpha");
    EXPECT_EQ(markers()[0]->Kind, 0);
    // The bit 0x20 in this value is the one that disabling clears and enabling sets again further
    // down.
    EXPECT_EQ(markers()[0]->Flags, 0x24);
    EXPECT_EQ(markers()[0]->Hint, u"alpha|");
    // An enabled marker's picture has the number of its colour; a disabled one shows picture 8,
    // whatever its colour.
    EXPECT_EQ(markers()[0]->ImageIndex(), 0);
    Run(window, u"ViewAddRemoveMarkerAction");
    EXPECT_TRUE(markers().empty()) << "the second run removes it";

    // "a", "b" and an empty line selected: two markers in the next colours.
    editor.SetSelStart(11);
    // Position 11 is the start of the second line, after the ten characters of the first and its
    // line end. Five characters take in \"a\", \"b\", their line ends and the empty line.
    editor.SetSelLength(5);
    ASSERT_EQ(editor.GetSelText(), u"a\nb\n\n");
    Run(window, u"ViewAddRemoveMarkerAction");
    ASSERT_EQ(markers().size(), 2u);
    EXPECT_EQ(markers()[0]->Text, u"a");
    EXPECT_EQ(markers()[1]->Text, u"b");
    EXPECT_EQ(markers()[1]->Kind, 1);

    // The default is counted from one, so 3 stands for colour 2.
    defaultColor = 3;
    editor.SetSelStart(16);
    // The long word begins at 16 and has 38 characters, well above the 20 to which a caption is
    // cut. The marker's text and hint keep the whole word.
    editor.SetSelLength(38);
    Run(window, u"ViewAddRemoveMarkerAction");
    ASSERT_EQ(markers().size(), 3u);
    TMarkerToolButton* longMarker = markers()[2];
    EXPECT_EQ(longMarker->Kind, 2) << "the default colour wins";
    EXPECT_EQ(longMarker->Hint, u"this-marker-text-is-longer-than-twenty|");
    EXPECT_EQ(longMarker->Caption(), TruncateWithEllipsis(u"this-marker-text-is-longer-than-twenty", 20));
    EXPECT_NE(longMarker->Caption(), longMarker->Text);

    Run(window, u"ViewMarkerDisableAllAction");
    for (TMarkerToolButton* marker : markers()) {
        EXPECT_EQ(marker->ImageIndex(), 8);
        EXPECT_EQ(marker->Flags & 0x20, 0);
    }
    Run(window, u"ViewMarkerEnableAllAction");
    for (TMarkerToolButton* marker : markers()) {
        EXPECT_EQ(marker->ImageIndex(), marker->Kind);
        EXPECT_NE(marker->Flags & 0x20, 0);
    }
    // The Markers bar menu's items do the same and record nothing.
    const auto menuClick = [&](StringView caption) {
        TMenuItem* items = window->MarkerMenu().PopupMenu()->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption() == caption) {
                items->Items(i)->Click();
                return;
            }
        ADD_FAILURE() << "no item " << StringToUtf8(caption);
    };
    menuClick(u"すべて無効(&D)");
    for (TMarkerToolButton* marker : markers())
        EXPECT_EQ(marker->ImageIndex(), 8);
    menuClick(u"すべて有効(&A)");
    for (TMarkerToolButton* marker : markers())
        EXPECT_EQ(marker->ImageIndex(), marker->Kind);

    // Replacing the question keeps a real message box from blocking the test. The answer is
    // captured by reference, so it can change from No to Yes between two runs.
    int asked = 0, answer = IDNO;
    window->MarkerCommands().AskDeleteAll = [&](const String& text) {
        ++asked;
        EXPECT_EQ(text, u"すべてのマーカーを削除してもよろしいですか?");
        return answer;
    };
    Run(window, u"ViewMarkerDeleteAllAction");
    EXPECT_EQ(markers().size(), 3u) << "No keeps them";
    answer = IDYES;
    Run(window, u"ViewMarkerDeleteAllAction");
    EXPECT_TRUE(markers().empty());
    Run(window, u"ViewMarkerDeleteAllAction");
    EXPECT_EQ(asked, 2) << "an empty bar asks nothing";
    // The nine are: add and remove \"alpha\", add \"a\" and \"b\" in one go, add the long word,
    // disable and enable by command, disable and enable by menu, and the confirmed deletion. The
    // refused deletion and the one on an empty bar changed nothing and do not count.
    EXPECT_EQ(applied, 9) << "each change reached the marker set";

    const String add = u"editor.ExecuteCommandByID(2232); // マーカーに追加/削除";
    const String deleteAll = u"editor.ExecuteCommandByID(2235); // すべてのマーカーを削除";
    // The recorder notes that a command was run, not what it changed: all three deletions are
    // listed, including the refused one and the one without markers. The clicks in the bar's menu
    // leave no line.
    const std::vector<String> expected{add, add, add, add, u"editor.ExecuteCommandByID(2234); // すべてのマーカーを無効",
                                       u"editor.ExecuteCommandByID(2233); // すべてのマーカーを有効", deleteAll, deleteAll,
                                       deleteAll};
    EXPECT_EQ(window->MacroRecorder().RecordedLines(), expected);
    Windows->SetServices({});
}

// At the top edge zen mode shows the normal frame and tabs for a while, and hides them again when
// the mouse goes back into the document. The tab style has to switch along with it, since hidden
// tabs use another style than the configured one.
TEST_F(ViewCommandsTest, ZenChromeAtTheTopEdgeShowsTheTabsInTheirStyle)
{
    TEditorForm* document = Open(nullptr, "tabs.txt", "tabs\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    TWindowModes& modes = window->WindowModes();
    MainState->Settings.Options.TabStyle = 2; // flat buttons
    modes.SetZenMode(true);
    TPageControlEx& strip = *window->PageControlEx();
    // While the tabs are hidden the strip uses plain buttons, although flat buttons are
    // configured. The configured style must come back with the tabs, so a value that differs from
    // the hidden style is used.
    EXPECT_EQ(strip.Style(), TTabStyle::tsButtons);
    EXPECT_FALSE(strip.Pages(0)->TabVisible());
    RECT bounds{};
    ::GetWindowRect(window->Handle(), &bounds);

    ::SetCursorPos(bounds.left + 300, bounds.top + 1);
    modes.ZenModeTimerTimer();
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsSizeable);
    EXPECT_TRUE(strip.ShowHint);
    EXPECT_EQ(strip.Style(), TTabStyle::tsFlatButtons) << "the configured style";
    EXPECT_TRUE(strip.Pages(0)->TabVisible());
    EXPECT_FALSE(window->ZenMode().Margin(0)->Visible());
    EXPECT_TRUE(modes.ZenMode()) << "zen mode stays on";

    ::GetWindowRect(window->Handle(), &bounds);
    ::SetCursorPos(bounds.left + 400, bounds.top + 400);
    // The window's bounds were read again just before, because the frame's return may have changed
    // them and the cursor has to be clearly inside the document.
    modes.ZenModeTimerTimer();
    EXPECT_EQ(window->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_EQ(strip.Style(), TTabStyle::tsButtons);
    EXPECT_FALSE(strip.Pages(0)->TabVisible());
    EXPECT_TRUE(window->ZenMode().Margin(0)->Visible());
    modes.SetZenMode(false);
}

// Both parts check what the system reports, the topmost style and the minimised state, next to the
// window's own flag and caption.
TEST_F(ViewCommandsTest, AlwaysOnTopAndTheMinimisedCaption)
{
    TEditorForm* document = Open(nullptr, "caption.txt", "c\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    Run(window, u"WindowAlwaysTopAction");
    EXPECT_TRUE(window->WindowModes().AlwaysTop());
    EXPECT_TRUE(::GetWindowLongPtrW(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    Run(window, u"WindowAlwaysTopAction");
    EXPECT_FALSE(window->WindowModes().AlwaysTop());
    EXPECT_FALSE(::GetWindowLongPtrW(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Minimised, the task-bar entry shows the plain file name.
    MainState->Settings.Options.ShowFullPath = true;
    window->UpdateWindowCaption();
    // Without a path in the caption to begin with, its absence after minimising would prove
    // nothing.
    ASSERT_NE(window->Caption().find(u"\\"), String::npos) << "the full path while shown";
    ::SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // The caption is read only once the system reports the window as minimised, with messages
    // pumped until then.
    ASSERT_TRUE(PumpUntil([&] { return ::IsIconic(window->Handle()) != FALSE; }));
    EXPECT_EQ(window->Caption().find(u"\\"), String::npos) << StringToUtf8(window->Caption());
    EXPECT_NE(window->Caption().find(u"caption.txt"), String::npos);
    ::SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !::IsIconic(window->Handle()); }));
}

// Switching the automatic marker reaches every editor of the program: each takes the word at its
// caret (or its one-line selection) when it goes on and drops it when it goes off.
TEST_F(ViewCommandsTest, AutoMarkerSwitchRefreshesEveryDocument)
{
    TEditorForm* first = Open(nullptr, "a1.txt", "alpha beta\n");
    ASSERT_NE(first, nullptr);
    TEditorForm* second = Open(nullptr, "a2.txt", "gamma delta\n");
    ASSERT_NE(second, nullptr);
    // Stands in for the program's setting. The command asks for it and sets the opposite through
    // the two functions below, so both directions can be followed here.
    bool autoMarker = false;
    TFakeMarkers markerSet;
    markerSet.OnAutoMarker = [&] { return autoMarker; };
    markerSet.OnSetAutoMarker = [&](bool on) { autoMarker = on; };
    Windows->SetServices({nullptr, nullptr, &markerSet});
    // The second document has a selection and the first only a caret, which covers both ways of
    // finding the text. The switch is then run from the first document's window, and the second
    // has to follow without being touched.
    first->NotePad->SetSelStart(7); // inside "beta"
    second->NotePad->SetSelStart(0);
    second->NotePad->SetSelLength(5); // "gamma" selected
    Run(WindowOf(first), u"ViewToggleAutoMarkerAction");
    EXPECT_TRUE(autoMarker);
    EXPECT_EQ(first->NotePad->AutoMarkerText(), u"beta");
    EXPECT_EQ(second->NotePad->AutoMarkerText(), u"gamma");
    Run(WindowOf(first), u"ViewToggleAutoMarkerAction");
    EXPECT_FALSE(autoMarker);
    EXPECT_EQ(first->NotePad->AutoMarkerText(), u"");
    EXPECT_EQ(second->NotePad->AutoMarkerText(), u"");
    // The marker functions refer to locals of this test, so they are disconnected before the
    // windows are closed in TearDown.
    Windows->SetServices({});
}

} // namespace
