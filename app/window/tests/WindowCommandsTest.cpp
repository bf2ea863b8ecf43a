// The Window commands through real editor windows and documents opened by the main form: tabs off
// gives every document a window and tabs on gathers them back, each window returning to its bounds;
// the pane ring with and without the output bar; next document by activation while Ctrl is held, and
// the neighbouring window with a window per document; the Window menu's document list.
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "FakeWindowServices.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowMessages.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"
#include "ui/controls/ToolBarEx.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <shellapi.h>

namespace {

// Each test runs against a main form and window set of its own, with the settings path inside a
// test folder. Documents are opened through the main form, commands run as actions of a chosen
// window, and the results are read from the global form lists, the windows and the keyboard focus.
// Where a command finishes through the message queue, the test pumps messages until the expected
// state appears. Windows may be created or freed by a command, so tests keep the document and ask
// for its window again.
class WindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is set before the main form exists, so that nothing the form does at start can
        // use another settings file.
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        // The window set comes before the form, which takes a pointer to it; the link back to the
        // form follows once the form exists.
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        FreeFormsAfter(Form);
        // Tests count windows from zero and expect their first document's window at index 0.
        ASSERT_EQ(ChildForms->Count(), 0);
    }
    void TearDown() override
    {
        // The forms go before the window set, because the main form was given a plain pointer to
        // it.
        FreeFormsAfter();
        Windows.reset();
        SetSettingsFilePath({});
    }

    // A null window makes the main form provide one. With a window given, the document joins it as
    // a tab while tabs are on and gets a window of its own while they are off. The result can be
    // null, so tests check the first document before using it.
    TEditorForm* Open(TChildForm* window, const char* name, const std::string& text)
    {
        const String path = Folder.Write(name, text).u16string();
        return ShellMain->OpenFile(window, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
    }
    // The answer holds only until the next command that moves documents. A host that is no
    // TChildForm gives null.
    static TChildForm* WindowOf(TEditorForm* document) { return dynamic_cast<TChildForm*>(document->GetChildForm()); }
    // Execute must report that the command was handled. The assertion leaves only this helper, so
    // after a failure the calling test goes on.
    static void Run(TChildForm* window, const char16_t* action) { ASSERT_TRUE(window->Action(action)->Execute()) << StringToUtf8(action); }
    // GetFocus sees only windows of the calling thread and gives null when the focus is elsewhere.
    static HWND Focused() { return ::GetFocus(); }

    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
};

TEST_F(WindowCommandsTest, TabsOffThenOnBringsBackTheWindowsAndTheirBounds)
{
    TEditorForm* one = Open(nullptr, "1.txt", "one\n");
    ASSERT_NE(one, nullptr);
    TChildForm* a = WindowOf(one);
    TEditorForm* two = Open(a, "2.txt", "two\n");
    // Tabs are off for this one opening, so documents one and two share window a while three gets
    // window b.
    MainState->Settings.TabsEnabled = false;
    TEditorForm* three = Open(a, "3.txt", "three\n");
    MainState->Settings.TabsEnabled = true;
    TChildForm* b = WindowOf(three);
    ASSERT_NE(a, b);
    a->SetBounds(40, 50, 700, 500);
    b->SetBounds(300, 200, 640, 420);
    ASSERT_TRUE(a->Action(u"WindowCombineAction")->Checked());

    // Tabs on: the documents gather in the window where the command ran; the other window goes.
    Run(a, u"WindowCombineAction"); // off: one window per document
    ASSERT_FALSE(MainState->Settings.TabsEnabled);
    // One document per window means three windows, and the test waits for them to appear.
    ASSERT_TRUE(PumpUntil([&] { return ChildForms->Count() == 3; }));
    for (TEditorForm* document : {one, two, three})
        EXPECT_EQ(WindowOf(document)->PageCount(), 1);
    EXPECT_EQ(WindowOf(one), ChildForms->Get(0)) << "the first document keeps the first window";
    EXPECT_NE(WindowOf(one), WindowOf(two));
    EXPECT_NE(WindowOf(two), WindowOf(three));

    // Now each window has its own bounds; gathering remembers them, separating gives them back.
    TChildForm* w2 = WindowOf(two);
    TChildForm* w3 = WindowOf(three);
    // The two windows get different positions and sizes, so bounds handed to the wrong document
    // would show.
    w2->SetBounds(120, 130, 500, 400);
    w3->SetBounds(220, 230, 520, 410);
    TChildForm* gatherer = WindowOf(one);
    // The mark is cleared first so that the run goes from off to on.
    gatherer->Action(u"WindowCombineAction")->SetChecked(false);
    Run(gatherer, u"WindowCombineAction"); // on
    ASSERT_TRUE(MainState->Settings.TabsEnabled);
    // From here on w2 and w3 point to windows that are gone; the checks below start from the
    // documents again.
    ASSERT_TRUE(PumpUntil([&] { return ChildForms->Count() == 1; }));
    EXPECT_EQ(gatherer->PageCount(), 3);
    for (TEditorForm* document : {one, two, three})
        EXPECT_EQ(WindowOf(document), gatherer);

    Run(gatherer, u"WindowCombineAction"); // off again
    ASSERT_TRUE(PumpUntil([&] { return ChildForms->Count() == 3; }));
    // Document one is not in the table, since its window stayed open all the time and had nothing
    // to restore.
    const struct {
        TEditorForm* Document;
        int Left, Top, Width, Height;
    } expected[] = {{two, 120, 130, 500, 400}, {three, 220, 230, 520, 410}};
    for (const auto& e : expected) {
        TChildForm* window = WindowOf(e.Document);
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(window->Left(), e.Left);
        EXPECT_EQ(window->Top(), e.Top);
        EXPECT_EQ(window->Width(), e.Width);
        EXPECT_EQ(window->Height(), e.Height);
    }
}

TEST_F(WindowCommandsTest, WithAWindowPerDocumentNextAndPreviousGoToTheNeighbouringWindow)
{
    // The setting is changed before anything is opened, so each document gets its own window from
    // the start.
    MainState->Settings.TabsEnabled = false;
    // With this option on, the next-document command follows the order of activation instead of
    // the neighbouring window.
    MainState->Settings.Options.ShowLastWindow = false;
    TEditorForm* one = Open(nullptr, "1.txt", "one\n");
    ASSERT_NE(one, nullptr);
    TEditorForm* two = Open(WindowOf(one), "2.txt", "two\n");
    TEditorForm* three = Open(WindowOf(one), "3.txt", "three\n");
    ASSERT_EQ(ChildForms->Count(), 3);
    // The cases below rely on the windows standing in the list in opening order.
    ASSERT_EQ(WindowOf(one), ChildForms->Get(0));
    ASSERT_EQ(WindowOf(two), ChildForms->Get(1));
    ASSERT_EQ(WindowOf(three), ChildForms->Get(2));

    // Creation order: next goes to the following window, previous wraps round to the last one; the
    // window's document takes the focus and no document changes window.
    const struct {
        TEditorForm* From;
        const char16_t* Action;
        TEditorForm* Expected;
    } cases[] = {
        {one, u"WindowNextAction", two},
        {two, u"WindowNextAction", three},
        {three, u"WindowNextAction", one},
        {one, u"WindowPrevAction", three},
    };
    for (const auto& c : cases) {
        // Each case starts from the window of its own From document, so it does not build on where
        // the case before ended.
        Run(WindowOf(c.From), c.Action);
        Application().ProcessMessages();
        EXPECT_EQ(Focused(), c.Expected->NotePad->Handle()) << StringToUtf8(c.Action);
    }
    for (TEditorForm* document : {one, two, three})
        EXPECT_EQ(WindowOf(document)->PageCount(), 1);
    // Puts the changed setting back.
    MainState->Settings.TabsEnabled = true;
}

TEST_F(WindowCommandsTest, TheTabSwitchIsRefusedWhileADialogIsOpen)
{
    TEditorForm* one = Open(nullptr, "1.txt", "one\n");
    ASSERT_NE(one, nullptr);
    TChildForm* window = WindowOf(one);
    Open(window, "2.txt", "two\n");
    // A modeless box owned by the window stands for any dialog of the program.
    HWND dialog = ::CreateWindowExW(0, L"STATIC", L"dialog", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, window->Handle(),
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The warning box is closed as soon as it shows.
    ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        // The callback repeats every 50 ms until a visible dialog with this title exists, then
        // stops its own timer and answers the box once. #32770 is the window class of Windows
        // dialogs.
        if (HWND box = ::FindWindowW(L"#32770", L"Vesk"); box && ::IsWindowVisible(box)) {
            ::KillTimer(nullptr, id);
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    // The warning is modal, so this call returns only after the timer has closed it. The timer
    // must therefore be running beforehand.
    Run(window, u"WindowCombineAction");
    ::DestroyWindow(dialog);
    EXPECT_TRUE(MainState->Settings.TabsEnabled);
    EXPECT_TRUE(window->Action(u"WindowCombineAction")->Checked()) << "the check mark goes back";
    // Two documents are open, so a switch that went through would have split them; both are still
    // here in one window.
    EXPECT_EQ(window->PageCount(), 2);
    EXPECT_EQ(ChildForms->Count(), 1);
}

TEST_F(WindowCommandsTest, ThePaneRingWithAndWithoutTheOutputBar)
{
    TEditorForm* document = Open(nullptr, "1.txt", "one\ntwo\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    window->Show();
    ::SetForegroundWindow(window->Handle());
    // Splitting gives the document its second editor, which the ring needs as a separate stop.
    document->Split(false);
    ASSERT_NE(document->SubNotePad(), nullptr);
    HWND main = document->NotePad->Handle(), second = document->SubNotePad()->Handle();
    HWND output = window->OutputBar()->Handle();

    // Walks three steps forward and three back, each time from the main editor. With three panes
    // that is one full round; with two it goes there, back and there again.
    const auto ring = [&](bool withOutput) {
        // The command toggles the bar, so it runs only when the bar is not yet as wanted.
        if (window->OutputBar()->Visible() != withOutput)
            Run(window, u"ViewOutputBarAction");
        ASSERT_EQ(window->OutputBar()->Visible(), withOutput);
        ::SetFocus(main);
        ASSERT_EQ(Focused(), main);
        std::vector<HWND> forward, backward;
        for (int i = 0; i < 3; ++i) {
            Run(window, u"WindowNextPaneAction");
            forward.push_back(Focused());
        }
        ::SetFocus(main);
        for (int i = 0; i < 3; ++i) {
            Run(window, u"WindowPrevPaneAction");
            backward.push_back(Focused());
        }
        if (withOutput) {
            EXPECT_EQ(forward, (std::vector<HWND>{second, output, main})) << "from the output bar back to the main editor";
            EXPECT_EQ(backward, (std::vector<HWND>{output, second, main}));
        } else {
            // Two panes look the same in both directions, so both lists are equal here.
            EXPECT_EQ(forward, (std::vector<HWND>{second, main, second}));
            EXPECT_EQ(backward, (std::vector<HWND>{second, main, second}));
        }
    };
    ring(true);
    // This leaves the output bar hidden, and the single toggle after it shows the bar again.
    ring(false);

    // Active pane: back to the pane used last, from the output bar.
    Run(window, u"ViewOutputBarAction");
    ::SetFocus(second);
    // Messages are processed after each change of focus, so the window can note the second editor
    // as last used before the output bar takes over.
    Application().ProcessMessages();
    ::SetFocus(output);
    Application().ProcessMessages();
    window->UpdateActions(document);
    Run(window, u"WindowActivePaneAction");
    EXPECT_EQ(Focused(), second);
}

TEST_F(WindowCommandsTest, NextDocumentByActivationWalksBackWhileCtrlIsHeld)
{
    TEditorForm* a = Open(nullptr, "a.txt", "a\n");
    ASSERT_NE(a, nullptr);
    TChildForm* window = WindowOf(a);
    window->Show();
    TEditorForm* b = Open(window, "b.txt", "b\n");
    TEditorForm* c = Open(window, "c.txt", "c\n");
    // Activating a, b and c in turn makes the activation order a, b, c, with the most recent at
    // the end.
    for (TEditorForm* document : {a, b, c}) {
        window->ActivateEditor(document);
        Application().ProcessMessages();
    }
    ASSERT_EQ(EditorFormsByActivation->Last(), c);
    MainState->Settings.Options.ShowLastWindow = true;

    // Ctrl held: the order waits, each press goes one further back.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The high bit marks a key as held. SetKeyboardState changes only this thread's key table, so
    // no real key press is needed.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    Run(window, u"WindowNextAction");
    EXPECT_EQ(window->GetActiveEditor(), b);
    Run(window, u"WindowNextAction");
    // The second press reaches a only because the order stayed a, b, c. Had the first press moved
    // b to the end, the second would have gone back to c.
    EXPECT_EQ(window->GetActiveEditor(), a);
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    // No key-up message arrives for the faked Ctrl, so the test ends the walk itself. Marking the
    // current document recent then makes the order b, c, a.
    window->SetCtrlTabCycling(false);
    window->MarkActiveEditorRecent();
    ASSERT_EQ(EditorFormsByActivation->Last(), a);

    // Without Ctrl each press goes between the two most recent documents.
    Run(window, u"WindowNextAction");
    // From the order b, c, a the next most recent is c. That makes it b, a, c, so the following
    // press returns to a.
    EXPECT_EQ(window->GetActiveEditor(), c);
    Run(window, u"WindowNextAction");
    EXPECT_EQ(window->GetActiveEditor(), a);

    // Right ignores the option: tab order, wrapping after the last tab.
    window->ActivateEditor(c);
    // c is the last of the three tabs, so going right starts again at the first.
    Run(window, u"WindowRightAction");
    EXPECT_EQ(window->GetActiveEditor(), a);
    MainState->Settings.Options.ShowLastWindow = false;
}

TEST_F(WindowCommandsTest, TheWindowMenuListsEveryDocumentOfEveryWindow)
{
    // The ampersand in the name lets the captions below show whether it is escaped.
    TEditorForm* one = Open(nullptr, "a&b.txt", "one\n");
    ASSERT_NE(one, nullptr);
    TChildForm* a = WindowOf(one);
    // Tabs are off for one opening only, which gives the second document a window of its own.
    MainState->Settings.TabsEnabled = false;
    TEditorForm* two = Open(a, "2.txt", "two\n");
    MainState->Settings.TabsEnabled = true;
    ASSERT_NE(WindowOf(two), a);
    // Running this action does what opening the Window menu does: it fills in the document list.
    Run(a, u"WindowAction");
    Run(a, u"WindowAction"); // a second opening leaves one list
    std::vector<String> captions;
    std::vector<bool> checks;
    // The document entries follow the previous-document item of the menu bar's Window menu.
    const TAction* prev = a->Action(u"WindowPrevAction");
    TToolBar* bar = a->ToolBar(TWindowBar::Menu);
    for (int b = 0; b < bar->ButtonCount(); ++b) {
        // A button without a drop-down gives null here, and the loop below then does nothing.
        TMenuItem* items = bar->Buttons(b)->DropdownMenu ? bar->Buttons(b)->DropdownMenu->Items() : nullptr;
        for (int i = 0; items && i < items->Count(); ++i)
            if (items->Items(i)->Action() == prev)
                for (int j = i + 1; j < items->Count(); ++j) {
                    captions.push_back(items->Items(j)->Caption());
                    checks.push_back(items->Items(j)->Checked());
                }
    }
    // A list added twice without removing the first would give more than three entries.
    ASSERT_EQ(captions.size(), 3u) << "a line and two documents";
    EXPECT_EQ(captions[0], u"-");
    // The name is searched for within the caption, so other text around it does not matter; the
    // ampersand must be doubled.
    EXPECT_NE(captions[1].find(u"a&&b.txt"), String::npos) << StringToUtf8(captions[1]);
    EXPECT_NE(captions[2].find(u"2.txt"), String::npos) << StringToUtf8(captions[2]);
    // The mark is on the document of the window whose menu is read, not on the one in the other
    // window.
    EXPECT_EQ(checks, (std::vector<bool>{false, true, false}));
}

TEST_F(WindowCommandsTest, TheScrollBarMenuCommandsScrollTheEditorTheMenuOpenedOver)
{
    std::string text;
    // Three hundred lines are enough for the editor to scroll; the check on MaxTopRow makes sure
    // of it.
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\n";
    TEditorForm* document = Open(nullptr, "long.txt", text);
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    window->Show();
    TNotePadEx* editor = document->NotePad;
    ASSERT_GT(editor->MaxTopRow(), 10);
    TPopupMenu* menu = window->WindowVertPopupMenu();

    // Without an editor under the menu nothing moves.
    menu->SetPopupComponent(nullptr);
    Run(window, u"WindowScrollBottomAction");
    EXPECT_EQ(editor->TopRow(), 0);

    menu->SetPopupComponent(editor);
    // The order matters: going to the bottom first gives the jump to the top something to do. Down
    // then moves from row 0 to 1, and up returns to 0. Each expectation is worked out from the row
    // before the step and the highest top row.
    const struct {
        const char16_t* Action;
        int (*Expected)(int before, int max);
    } steps[] = {
        {u"WindowScrollBottomAction", [](int, int max) { return max; }},
        {u"WindowScrollTopAction", [](int, int) { return 0; }},
        {u"WindowScrollDownAction", [](int before, int) { return before + 1; }},
        {u"WindowScrollUpAction", [](int before, int) { return before - 1; }},
    };
    for (const auto& step : steps) {
        const int before = editor->TopRow();
        Run(window, step.Action);
        EXPECT_EQ(editor->TopRow(), step.Expected(before, editor->MaxTopRow())) << StringToUtf8(step.Action);
    }
    // The steps above end at row 0, so the page has to reach at least row 2.
    const int before = editor->TopRow();
    Run(window, u"WindowScrollPageDownAction");
    EXPECT_GT(editor->TopRow(), before + 1) << "a page is more than a line";

    // Scrolling by a line from the Window menu acts on the active document.
    window->ActivateEditor(document);
    const int top = editor->TopRow();
    Run(window, u"WindowScrollLineDownAction");
    EXPECT_EQ(editor->TopRow(), top + 1);
    Run(window, u"WindowScrollLineUpAction");
    EXPECT_EQ(editor->TopRow(), top);
}

TEST_F(WindowCommandsTest, HelpReachesTheKeyMapTheAboutBoxAndThePageBesideTheProgram)
{
    TEditorForm* document = Open(nullptr, "1.txt", "one\n");
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);

    // The callback copies the key map here so that it can be checked after the command has ended.
    TShortCutMap shown{};
    int about = 0;
    String opened;
    TFakeProgram program;
    program.OnExecuteKeyMapDialog = [&](TChildForm& owner, TShortCutMap& keys) {
        EXPECT_EQ(&owner, window);
        shown = keys;
    };
    program.OnShowAboutBox = [&](TChildForm& owner) {
        EXPECT_EQ(&owner, window);
        ++about;
    };
    // The fake program takes the fourth place and the other services are null. Its callbacks
    // replace the key-map and about boxes, so neither command waits for a user.
    Windows->SetServices({nullptr, nullptr, nullptr, &program});
    // The real function is kept and put back, both because the replacement refers to local
    // variables and because the second half needs the real one.
    const auto openShellPage = OpenShellPage;
    OpenShellPage = [&](HWND, const String& path) {
        opened = path;
        return true;
    };
    Run(window, u"HelpKeyboardMapAction");
    Run(window, u"HelpAboutAction");
    Run(window, u"HelpOnlineAction");
    // The services are cleared before the fake goes out of scope, so the window set keeps no
    // pointer to it.
    Windows->SetServices({});
    OpenShellPage = openShellPage;

    // The key map is the window's: the Help category lists the key-map command with its chord.
    const TShortCutItem& help = shown[8];
    const auto row = std::find_if(help.Items.begin(), help.Items.end(),
                                  [](const TShortCutRec& r) { return r.ActionName == u"HelpKeyboardMapAction"; });
    ASSERT_NE(row, help.Items.end());
    EXPECT_FALSE(row->ShortCuts.empty());
    EXPECT_EQ(about, 1);
    EXPECT_EQ(opened, HelpPagePath());
    // The last ten characters are the backslash and Help.html, so the page lies directly in a
    // folder whose path is not fixed here.
    EXPECT_EQ(opened.substr(opened.size() - 10), u"\\Help.html");

    // Beside this test program there is no page: the shell's refusal reaches the user as a message
    // box that names the page, and F1 itself brings it.
    ASSERT_EQ(::GetFileAttributesW(reinterpret_cast<const wchar_t*>(HelpPagePath().c_str())), INVALID_FILE_ATTRIBUTES);
    // The timer callback is a plain function pointer and cannot capture, so the text it finds goes
    // through a static. It is cleared because a repeated run would find the old text.
    static String shownText;
    shownText.clear();
    ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        // Looks only at this thread's windows, so a dialog of another program cannot be answered
        // by mistake. The address of box travels in the enumeration's parameter.
        HWND box = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND wnd, LPARAM found) {
                wchar_t name[16]{};
                ::GetClassNameW(wnd, name, 16);
                if (::IsWindowVisible(wnd) && wcscmp(name, L"#32770") == 0)
                    *reinterpret_cast<HWND*>(found) = wnd;
                // Returning TRUE goes on to the next window, so with several dialogs the last one
                // found is used.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&box));
        // No box yet: the timer stays on and looks again 50 ms later.
        if (!box)
            return;
        ::KillTimer(nullptr, id);
        ::EnumChildWindows(
            box,
            [](HWND child, LPARAM) {
                wchar_t text[512]{};
                ::GetWindowTextW(child, text, 512);
                // Only the control that names the page is kept, so a button's caption cannot
                // overwrite the message.
                if (wcsstr(text, L"Help.html"))
                    shownText = String(reinterpret_cast<const char16_t*>(text));
                return TRUE;
            },
            0);
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ::SetForegroundWindow(window->Handle());
    // SendInput goes to whichever window is in front, so this one has to be there, with the focus
    // in the editor, before the key is sent.
    PumpUntil([&] { return ::GetForegroundWindow() == window->Handle(); });
    document->NotePad->SetFocus();
    // The key is sent as real input below, so F1 has to be the action's own shortcut for it to
    // arrive.
    ASSERT_TRUE(window->Action(u"HelpOnlineAction")->ShortCut() == VK_F1);
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
    // The second event releases the key; without it F1 would stay down for whatever runs next.
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
    // Pumping is what lets the key arrive, the box open and the timer read it.
    EXPECT_TRUE(PumpUntil([] { return !shownText.empty(); })) << "F1 showed nothing";
    EXPECT_NE(shownText.find(u"ヘルプを開けませんでした。"), String::npos) << StringToUtf8(shownText);
    EXPECT_NE(shownText.find(HelpPagePath()), String::npos);
}

// Needs no window: the shell is replaced by two functions, one that answers from the table and one
// that names the browser. The recorded runs show what was tried and in which order.
TEST(HelpPageTest, APageWithoutAProgramOfItsOwnOpensInTheBrowserAndAMissingOneNowhere)
{
    const String page = u"C:\\Program Files\\Vesk\\Help.html";
    // The browser gets the path as a file address, with forward slashes and the space written as
    // %20, and quotes around the whole.
    const String address = u"\"file:///C:/Program%20Files/Vesk/Help.html\"";
    const String browser = u"C:\\windows\\system32\\winebrowser.exe";
    // ShellExecute reports success by a value above 32, so 42 stands for a start that worked and
    // the SE_ERR values for failures. Only a missing or incomplete association leads on to the
    // browser; a page that is not found ends the attempt even though a browser is there.
    const struct {
        const char* Name;
        intptr_t PageResult;     // the shell's answer for the page itself
        String Browser;          // the program of web addresses
        intptr_t BrowserResult;  // the shell's answer for it
        bool Opened;
        std::vector<String> Runs; // file | parameters, in order
    } cases[] = {
        {"the page's own program", 42, browser, 42, true, {page + u" | "}},
        {"no program for the page: the browser", SE_ERR_NOASSOC, browser, 42, true, {page + u" | ", browser + u" | " + address}},
        {"an incomplete association: the browser", SE_ERR_ASSOCINCOMPLETE, browser, 42, true,
         {page + u" | ", browser + u" | " + address}},
        {"no program and no browser", SE_ERR_NOASSOC, u"", 42, false, {page + u" | "}},
        {"the browser fails to start", SE_ERR_NOASSOC, browser, SE_ERR_FNF, false, {page + u" | ", browser + u" | " + address}},
        {"a page that is not there", SE_ERR_FNF, browser, 42, false, {page + u" | "}},
    };
    for (const auto& c : cases) {
        std::vector<String> runs;
        THelpShell shell;
        shell.Execute = [&](HWND, const String& file, const String& parameters) {
            runs.push_back(file + u" | " + parameters);
            // The file name tells the two attempts apart, so each gets its own answer from the
            // table.
            return file == page ? c.PageResult : c.BrowserResult;
        };
        shell.BrowserProgram = [&] { return c.Browser; };
        EXPECT_EQ(OpenPageWithSystem(nullptr, page, shell), c.Opened) << c.Name;
        // Comparing the whole list also catches a browser started after the page had already
        // opened.
        EXPECT_EQ(runs, c.Runs) << c.Name;
    }
}

TEST_F(WindowCommandsTest, GroupCommandsMoveNothingWithAWindowPerDocument)
{
    TEditorForm* one = Open(nullptr, "1.txt", "one\n");
    ASSERT_NE(one, nullptr);
    TChildForm* window = WindowOf(one);
    Open(window, "2.txt", "two\n");
    ASSERT_EQ(window->PageCount(), 2);
    // The setting is changed directly, not through the command, so both documents stay in one
    // window while the program already counts as having tabs off.
    MainState->Settings.TabsEnabled = false;
    for (const char16_t* action : {u"WindowNewGroupAction", u"WindowNewGroupVertAction", u"WindowMoveNextAction"}) {
        // The actions are enabled by force, so that the commands themselves have to refuse and not
        // just their disabled state.
        window->Action(action)->SetEnabled(true);
        Run(window, action);
    }
    // A move might be waiting in the queue; processing messages gives it the chance to happen
    // before the counts are read.
    Application().ProcessMessages();
    EXPECT_EQ(ChildForms->Count(), 1);
    EXPECT_EQ(window->DocumentAt(0), one) << "the tab did not move";
    MainState->Settings.TabsEnabled = true;
    // The counter-check: the same command with tabs on does open a second window, so the refusal
    // above came from the setting.
    Run(window, u"WindowNewGroupAction");
    ASSERT_TRUE(PumpUntil([&] { return ChildForms->Count() == 2; })) << "with tabs the document moves";
}

// The application's activation reaches the window: the plug-ins get its focus event at once, and an
// event macro of that event is asked for through the window's queue; an event no macro takes posts
// nothing.
TEST_F(WindowCommandsTest, ApplicationActivationNotifiesPluginsAndAsksForEventMacros)
{
    TEditorForm* one = Open(nullptr, "1.txt", "one\n");
    ASSERT_NE(one, nullptr);
    TChildForm* window = WindowOf(one);
    std::vector<uint32_t> notified;
    TFakePlugins plugins;
    plugins.OnNotify = [&](HWND target, uint32_t event, intptr_t) {
        // Events for other windows are left out, so the list holds only what concerns this one.
        if (target == window->Handle())
            notified.push_back(event);
    };
    Windows->SetServices({&plugins});
    // Takes the waiting macro requests out of the queue without dispatching them, so no macro
    // runs. Each call returns what was posted since the last one.
    const auto posted = [window] {
        std::vector<WPARAM> events;
        MSG msg;
        while (::PeekMessageW(&msg, window->Handle(), VM_RUNEVENTMACROS, VM_RUNEVENTMACROS, PM_REMOVE))
            events.push_back(msg.wParam);
        return events;
    };
    // Throws away requests left over from opening the document.
    posted();

    // The top bit switches event macros on as a whole and the lower bits choose the events. Here
    // only gaining the focus is chosen, so the deactivation below posts nothing.
    MainState->Settings.Macro.MacroEvents = static_cast<int32_t>(0x80000000u | WindowEvent::HE_SETFOCUS);
    Windows->ApplicationActivation(window, true);
    EXPECT_EQ(posted(), std::vector<WPARAM>{WindowEvent::HE_SETFOCUS});
    Windows->ApplicationActivation(window, false);
    EXPECT_TRUE(posted().empty()) << "no macro takes the deactivation";
    // Both events are chosen but the top bit is missing, so neither is asked for.
    MainState->Settings.Macro.MacroEvents = static_cast<int32_t>(WindowEvent::HE_SETFOCUS | WindowEvent::HE_KILLFOCUS);
    Windows->ApplicationActivation(window, true);
    EXPECT_TRUE(posted().empty()) << "no event macro is on";
    // Cleared while the fake plug-ins still exist, so no pointer to them is left behind.
    Windows->SetServices({});
    // The plug-ins hear of all three changes although only one led to a macro request: the macro
    // setting does not filter them.
    EXPECT_EQ(notified, (std::vector<uint32_t>{WindowEvent::HE_SETFOCUS, WindowEvent::HE_KILLFOCUS,
                                               WindowEvent::HE_SETFOCUS}));
}

} // namespace
