// What the user sees of a real editor window with real documents under Wine, driven with real input
// where a key does it: tab captions clear of their close buttons, the modified mark following typing
// and saving, split view, the bar commands, the status bar's message line per document, and the find
// dialogs (their option captions fit; the dialog does not cover what it found).
#include "app/document/EditorForm.h"

#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FindDialogs.h"
#include "app/window/FindForm.h"
#include "app/window/ReplaceForm.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "ui/controls/AccentColor.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CloseButton.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/TabHighlight.h"
#include "ui/controls/tests/FakeSystemApi.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/CoolBar.h"
#include "framework/Edit.h"
#include "framework/StatusBar.h"

#include "SearchDialogBoxes.h"
#include "WindowTestSupport.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

#undef FindText
#undef ReplaceText

namespace {

// Input goes into the system's queue, not to a given window, so it reaches whatever holds the
// focus when the loop runs. It returns before the key is handled; callers wait with PumpUntil or
// Settle.
void SendKey(WORD key, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
}

// Ctrl has to be down before the key and go up after it, so that the key is seen as a shortcut.
// Without the last release, Ctrl would stay down for the input that follows.
void PressCtrl(WORD key)
{
    SendKey(VK_CONTROL, false);
    SendKey(key, false);
    SendKey(key, true);
    SendKey(VK_CONTROL, true);
}

void TypeText(const std::wstring& text)
{
    for (wchar_t c : text) {
        // With KEYEVENTF_UNICODE the character travels in wScan and wVk stays 0, so the text
        // doesn't depend on the keyboard layout. Each UTF-16 unit is sent as its own down and up
        // pair.
        INPUT in[2]{};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = c;
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof in[0]);
    }
}

// Lets queued input and paints run for a moment.
void Settle()
{
    // A fixed 150 ms rather than a condition: it suits what has no state to ask for, such as a
    // finished paint. Where a state can be asked for, the tests wait with PumpUntil as well.
    const DWORD end = ::GetTickCount() + 150;
    while (::GetTickCount() < end) {
        Application().ProcessMessages();
        ::Sleep(5);
    }
}

// The width of a text in a window's font.
int TextWidth(HWND window, StringView text)
{
    HDC dc = ::GetDC(window);
    // A fresh device context holds the default font, so the window's own font is selected before
    // measuring and the old one is put back before the context is released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return size.cx;
}

// The pixels a window shows, row by row.
std::vector<COLORREF> Pixels(HWND window)
{
    // A client rectangle starts at 0,0, so right and bottom are the width and height that the
    // loops run over.
    RECT r{};
    ::GetClientRect(window, &r);
    HDC dc = ::GetDC(window);
    // Two results are equal only if the size and each pixel agree, which lets the tests compare
    // whole pictures with ==. The window must be visible for the pixels to be its own.
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window, dc);
    return pixels;
}

// Right and bottom edges count as outside, as in Win32 rectangles: one that ends at 40 and one
// that starts at 40 touch but don't overlap.
bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Each test gets fresh settings, its own folder and no window. The first Open makes the window,
// and later calls add their documents to it.
class WindowLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u""); // nothing read or written
        // The window code reads its options through this global, so a test changes State.Settings
        // and sees the effect. It is set, with the options below, before any window is opened.
        MainState = &State;
        State.Settings.Options.TrayIcon = true; // the last window closing does not end the program
        State.Settings.Options.TabCloseButton = 3; // a close button on every tab
        State.Settings.Options.DirtyIndicator = true;
        Windows = std::make_unique<TEditorWindows>();
        // The pointer stays off the strip: a button under it shows the cross, not the mark.
        ::SetCursorPos(0, 1000);
    }

    void TearDown() override
    {
        // The loop runs over a copy, because closing a window can take it off ChildForms and upset
        // an iteration over the list itself.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        // Closing may need the message loop to finish. Windows is released once no form is left,
        // and MainState is cleared last because closing forms may still read it.
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        MainState = nullptr;
    }

    // Writes the text to a file in the test's folder and opens that file. On failure it records
    // the error and returns null, since a fatal ASSERT can't be used in a function that returns a
    // value.
    TEditorForm* Open(const char* name, const std::string& text)
    {
        const String path = Folder.Write(name, text).u16string();
        // Window is null on the first call, which makes the manager provide one; afterwards the
        // same window is passed, so all documents share one tab strip.
        TEditorForm* document = Windows->Open(Window, path, feNone, 0, 0, false, u"", 0, u"", u"", true);
        EXPECT_NE(document, nullptr);
        if (!Window && document) {
            Window = Windows->WindowOfDocument(document);
            // The tests use the window's commands and bars right away, so the first Open waits
            // until the window has finished initializing.
            EXPECT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        }
        return document;
    }

    // The window in front with the document's editor focused, so typed keys reach it.
    void Focus(TEditorForm* document)
    {
        Window->ActivateEditor(document);
        ::SetForegroundWindow(Window->Handle());
        // The focus is set again on each try, since it may not hold until the window has come to
        // the front. A failed ASSERT here ends Focus but not the test that called it.
        ASSERT_TRUE(PumpUntil([&] {
            ::SetFocus(document->NotePad->Handle());
            return ::GetFocus() == document->NotePad->Handle();
        }));
    }

    // The first panel is where the status bar shows a document's message, such as the count after
    // a replace.
    String Panel0() { return Window->StatusBar()->Panels()[0].Text(); }

    // Members are destroyed in reverse order, so the window manager goes before the state and the
    // folder that its documents use.
    TestFolder Folder;
    TMainState State;
    std::unique_ptr<TEditorWindows> Windows;
    // Not owned here, and null until the first Open succeeds; TearDown closes the window through
    // ChildForms.
    TChildForm* Window = nullptr;
};

TEST_F(WindowLookTest, EveryTabCaptionEndsLeftOfItsCloseButton)
{
    // The names differ in length and in script, since the space left beside the button depends on
    // the measured width of the text.
    const char* const names[] = {"a.txt", "test.c", "averyveryverylongdocumentname.txt", "データ.csv"};
    for (const char* name : names)
        Open(name, "text\n");
    TPageControlEx& strip = *Window->PageControlEx();
    ASSERT_EQ(strip.PageCount(), 4);
    // Buttons made in one pass show from the next.
    strip.UpdateTabButtons();
    Settle();
    for (int i = 0; i < strip.PageCount(); ++i) {
        auto* sheet = dynamic_cast<TTabSheetEx*>(strip.Pages(i));
        ASSERT_NE(sheet, nullptr);
        TEditorForm* document = Windows->DocumentOfPage(sheet);
        ASSERT_NE(document, nullptr);
        const String name = ExtractFileName(document->FileName());
        SCOPED_TRACE(StringToUtf8(name));
        ASSERT_NE(sheet->CloseButton(), nullptr);
        EXPECT_TRUE(sheet->CloseButton()->Visible());
        // rfind with position 0 looks only at the start, so this is a prefix test. The width
        // calculation below relies on it: what the caption has beyond the name must all come after
        // it.
        ASSERT_EQ(sheet->Caption().rfind(name, 0), 0u) << "the caption starts with the name";
        // The strip centres a tab's content with the common controls' padding on either side (6 pixels
        // at 96 DPI, which the window leaves as it is): the name ends that padding and the width of what
        // follows it in the caption before the tab's right edge. (A proportional UI face's six spaces
        // are a little narrower than the button's room; the padding keeps the name clear of it.)
        const int padding = ::MulDiv(6, Window->PixelsPerInch(), 96);
        const RECT tab = [&] {
            RECT r{};
            ::SendMessageW(strip.Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(sheet->TabIndex()),
                           reinterpret_cast<LPARAM>(&r));
            return r;
        }();
        // The width of what follows the name in the caption. With a caption of 90 pixels, a name
        // of 60, a tab ending at 200 and a padding of 6, the name ends at 200 - 6 - 30 = 164, and
        // the button may start no further left than that.
        const int room = TextWidth(strip.Handle(), sheet->Caption()) - TextWidth(strip.Handle(), name);
        EXPECT_LE(tab.right - padding - room, sheet->CloseButton()->Left())
            << "tab " << tab.left << ".." << tab.right << ", button at " << sheet->CloseButton()->Left();
    }
}

TEST_F(WindowLookTest, TheModifiedMarkFollowsTypingAndSaving)
{
    TEditorForm* document = Open("mark.txt", "text\n");
    Focus(document);
    auto* sheet = dynamic_cast<TTabSheetEx*>(document->TabSheet());
    ASSERT_NE(sheet, nullptr);
    // Has the strip make its buttons now; the checks below need the close button and its window to
    // exist.
    Window->PageControlEx()->UpdateTabButtons();
    Settle();
    ASSERT_NE(sheet->CloseButton(), nullptr);
    ASSERT_TRUE(sheet->CloseButton()->HandleAllocated());
    HWND button = sheet->CloseButton()->Handle();
    // The picture of an unmodified document, kept as the reference. Later pictures come from the
    // same window, so a difference is in what the button draws.
    const std::vector<COLORREF> cross = Pixels(button);

    TypeText(L"x");
    // The typed key is still in the queue when TypeText returns, so the editor's state is awaited
    // first; Settle then gives the button time to repaint.
    ASSERT_TRUE(PumpUntil([&] { return document->NotePad->Modified(); }));
    Settle();
    EXPECT_TRUE(sheet->Modified());
    const std::vector<COLORREF> mark = Pixels(button);
    EXPECT_NE(mark, cross) << "the button shows the modified mark while the text is changed";

    PressCtrl('S');
    ASSERT_TRUE(PumpUntil([&] { return !document->NotePad->Modified(); }));
    Settle();
    EXPECT_FALSE(sheet->Modified());
    EXPECT_EQ(Pixels(button), cross) << "saved: the cross is back";
    TypeText(L"y");
    ASSERT_TRUE(PumpUntil([&] { return document->NotePad->Modified(); }));
    Settle();
    // Compared with the first mark rather than merely with the cross, so the second change must
    // bring back the very same picture.
    EXPECT_EQ(Pixels(button), mark) << "and the mark with the next change";
}

// Edit > read-only: the editor turns read-only either way; the tab shows its lock icon only while the
// read-only icon option is on.
TEST_F(WindowLookTest, TheTabsLockIconFollowsItsOption)
{
    TEditorForm* document = Open("locked.txt", "text\n");
    ASSERT_NE(document, nullptr);
    auto* sheet = dynamic_cast<TTabSheetEx*>(document->TabSheet());
    ASSERT_NE(sheet, nullptr);
    TAction* readOnly = Window->Action(u"EditReadOnlyAction");
    ASSERT_NE(readOnly, nullptr);
    // The action toggles, so each round runs it twice and leaves the editor writable for the next.
    for (const bool option : {false, true}) {
        State.Settings.Options.ReadOnlyIcon = option;
        readOnly->Execute();
        Settle();
        EXPECT_TRUE(document->NotePad->ReadOnly()) << "option " << option;
        // The sheet's ReadOnly tells what the tab shows, not what the editor allows: with the
        // option off it stays false although the editor is read-only.
        EXPECT_EQ(sheet->ReadOnly(), option) << "the lock icon follows the option";
        // The icon may be null, which counts as not shown.
        const bool shown = sheet->ReadOnlyIcon() && sheet->ReadOnlyIcon()->Visible();
        EXPECT_EQ(shown, option);
        readOnly->Execute();
        Settle();
        EXPECT_FALSE(document->NotePad->ReadOnly());
        EXPECT_FALSE(sheet->ReadOnly());
    }
}

// An active tab in the accent colour (no colour of its own chosen) takes the system's new accent when
// the system says its colours changed.
TEST_F(WindowLookTest, AnAccentColouredActiveTabFollowsTheSystemAccent)
{
    // Stands in for the system calls while it lives, so the accent colour is the test's choice and
    // not that of the machine.
    FakeSystemApi api;
    api.Accent = 0xFF00C000; // green
    SystemAccentColor().SetEnabled(true);
    // Reads the accent again from the fake, so the window starts out with green.
    SystemAccentColor().Refresh();
    State.Settings.Options.HighlightActiveTab = true;
    State.Settings.Options.ActiveTabColor = clNone;
    Open("accent.txt", "text\n");
    ASSERT_NE(Window, nullptr);
    Window->ApplyTabOptions();
    // Kept by value, to be compared after the accent has changed.
    const TColor green = ActiveTabColors().Color;
    EXPECT_EQ(green, static_cast<TColor>(SystemAccentColor().GetColor()));

    api.Accent = 0xFF0000C0; // red
    // Windows passes this name with WM_SETTINGCHANGE when its colours change. SendMessageW returns
    // after the window has handled the message, so the checks need no waiting.
    static const wchar_t ColorSet[] = L"ImmersiveColorSet";
    ::SendMessageW(Window->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(ColorSet));
    EXPECT_NE(ActiveTabColors().Color, green);
    EXPECT_EQ(ActiveTabColors().Color, static_cast<TColor>(SystemAccentColor().GetColor())) << "the new accent";

    // A colour of its own stays.
    State.Settings.Options.ActiveTabColor = 0x123456;
    ::SendMessageW(Window->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(ColorSet));
    // The option was changed without a call of ApplyTabOptions, so the message alone makes the
    // window read it again.
    EXPECT_EQ(ActiveTabColors().Color, static_cast<TColor>(0x123456));

    // The accent and the active tab's colour live outside the fixture, so they are set back here
    // and don't carry over into later tests.
    SystemAccentColor().SetEnabled(false);
    SetActiveTabColor(0xFF8000);
}

// "TabRaggedRight" leaves rows of tabs at their own widths, and taking it back stretches them again.
TEST_F(WindowLookTest, TheRaggedRightOptionReachesTheTabStrip)
{
    Open("ragged.txt", "text\n");
    ASSERT_NE(Window, nullptr);
    // Asks for the handle on each call, because the strip's window may be made anew when the
    // option changes and an old handle would then be dead.
    const auto ragged = [&] {
        return (::GetWindowLongPtrW(Window->PageControlEx()->Handle(), GWL_STYLE) & TCS_RAGGEDRIGHT) != 0;
    };
    // The third round shows that the option can be turned on again after it was taken back, not
    // just from the initial state.
    for (const bool on : {true, false, true}) {
        State.Settings.Options.TabRaggedRight = on;
        Window->ApplyTabOptions();
        EXPECT_EQ(ragged(), on) << "TabRaggedRight " << on;
    }
    EXPECT_EQ(Window->PageControlEx()->PageCount(), 1) << "the strip keeps its page when it is made again";
}

TEST_F(WindowLookTest, CtrlF12ShowsASecondPaneAndTakesItAway)
{
    TEditorForm* document = Open("split.txt", "one\ntwo\nthree\n");
    Focus(document);
    PressCtrl(VK_F12);
    Settle();
    ASSERT_TRUE(Window->Action(u"WindowSplitHorzAction")->Checked()) << "the key ran the command";
    ASSERT_TRUE(PumpUntil([&] { return document->IsSplit(); }));
    Settle();
    EXPECT_TRUE(Window->Action(u"WindowSplitHorzAction")->Checked());
    // Null while the document isn't split, as the end of this test checks.
    TNotePadEx* sub = document->SubNotePad();
    ASSERT_NE(sub, nullptr);
    for (TNotePadEx* pane : {document->NotePad, sub}) {
        ASSERT_TRUE(pane->HandleAllocated());
        EXPECT_TRUE(::IsWindowVisible(pane->Handle()));
        RECT r{};
        ::GetWindowRect(pane->Handle(), &r);
        // Lower bounds that rule out a pane which exists and counts as visible but is squeezed to
        // nothing.
        EXPECT_GT(r.bottom - r.top, 20);
        EXPECT_GT(r.right - r.left, 100);
    }
    RECT top{}, bottom{};
    ::GetWindowRect(document->NotePad->Handle(), &top);
    ::GetWindowRect(sub->Handle(), &bottom);
    // Window rectangles are in screen coordinates, so the two panes can be compared directly. The
    // comparison leaves room for a splitter between them.
    EXPECT_LE(top.bottom, bottom.top) << "one pane above the other";
    EXPECT_EQ(sub->GetText(), document->NotePad->GetText()) << "the same text";

    // The other orientation turns the split around; Ctrl+F12 while split top and bottom ends it.
    Window->Action(u"WindowSplitVertAction")->Execute();
    // No waiting here: Execute runs the command directly, while the Ctrl+F12 presses pass through
    // the input queue and need PumpUntil.
    ASSERT_TRUE(document->IsSplit());
    ::GetWindowRect(document->NotePad->Handle(), &top);
    ::GetWindowRect(document->SubNotePad()->Handle(), &bottom);
    EXPECT_LE(top.right, bottom.left) << "side by side";
    // The command of the current orientation ends the split; the command of the other one turned
    // it.
    Window->Action(u"WindowSplitVertAction")->Execute();
    EXPECT_FALSE(document->IsSplit());
    EXPECT_FALSE(Window->Action(u"WindowSplitHorzAction")->Checked()) << "the marks follow the split";
    EXPECT_FALSE(Window->Action(u"WindowSplitVertAction")->Checked());
    PressCtrl(VK_F12);
    ASSERT_TRUE(PumpUntil([&] { return document->IsSplit(); }));
    PressCtrl(VK_F12);
    ASSERT_TRUE(PumpUntil([&] { return !document->IsSplit(); }));
    EXPECT_EQ(document->SubNotePad(), nullptr);
}

TEST_F(WindowLookTest, TheBarCommandsShowAndHideTheirBars)
{
    Open("bars.txt", "text\n");
    TCoolBar& coolBar = *Window->CoolBarControl();
    // Finds the band by the bar it holds, not by a fixed index, and asks the rebar control itself
    // for the hidden style. That makes it independent of the action's check mark, which is
    // compared with it.
    const auto bandShown = [&](TWindowBar bar) {
        TToolBarEx* toolBar = Window->ToolBar(bar);
        for (int i = 0; i < coolBar.BandCount(); ++i)
            if (coolBar.Bands(i).Control() == toolBar) {
                REBARBANDINFOW info{};
                info.cbSize = sizeof info;
                info.fMask = RBBIM_STYLE;
                ::SendMessageW(coolBar.Handle(), RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
                return (info.fStyle & RBBS_HIDDEN) == 0;
            }
        // Records the failure and goes on, as the lambda has to return a value.
        ADD_FAILURE() << "no band holds the bar";
        return false;
    };
    const struct {
        const char16_t* Action;
        TWindowBar Bar;
    } bars[] = {{u"ViewStandardBarAction", TWindowBar::Standard}, {u"ViewMacrosBarAction", TWindowBar::Macros},
                {u"ViewMarkersBarAction", TWindowBar::Markers},   {u"ViewPluginsBarAction", TWindowBar::Plugins},
                {u"ViewToolsBarAction", TWindowBar::Tools}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(StringToUtf8(bar.Action));
        TAction* action = Window->Action(bar.Action);
        // Each bar is tested against the state it starts in, so a bar may begin shown or hidden.
        // The two runs bring it back.
        const bool shown = bandShown(bar.Bar);
        EXPECT_EQ(action->Checked(), shown);
        action->Execute();
        EXPECT_EQ(bandShown(bar.Bar), !shown);
        EXPECT_EQ(action->Checked(), !shown);
        action->Execute();
        EXPECT_EQ(bandShown(bar.Bar), shown);
    }
    EXPECT_TRUE(Window->BarSettings().StandardBar);

    // The status bar and the output bar: their windows show and hide.
    HWND status = Window->StatusBar()->Handle();
    ASSERT_TRUE(::IsWindowVisible(status));
    Window->Action(u"ViewStatusBarAction")->Execute();
    EXPECT_FALSE(::IsWindowVisible(status));
    Window->Action(u"ViewStatusBarAction")->Execute();
    EXPECT_TRUE(::IsWindowVisible(status));
    Window->Action(u"ViewOutputBarAction")->Execute();
    // Checked once the command has shown the bar and before its handle is used.
    ASSERT_TRUE(Window->OutputBar()->HandleAllocated());
    EXPECT_TRUE(::IsWindowVisible(Window->OutputBar()->Handle()));
    Window->Action(u"ViewOutputBarAction")->Execute();
    EXPECT_FALSE(::IsWindowVisible(Window->OutputBar()->Handle()));
}

TEST_F(WindowLookTest, TheReplaceCountIsWholeAndBelongsToItsDocument)
{
    // Opened as the document without a replace, to show that the message doesn't follow the user
    // to another tab.
    TEditorForm* other = Open("other.txt", "nothing here\n");
    TEditorForm* document = Open("count.txt", "a a a\n");
    Window->ActivateEditor(document);
    Window->Action(u"SearchReplaceAction")->Execute();
    TReplaceForm* dialog = Window->FindDialogs().ReplaceForm();
    ASSERT_NE(dialog, nullptr);
    dialog->SetFindBoxText(u"a");
    dialog->SetReplaceBoxText(u"b");
    // The message ends a second after it was shown; on a loaded machine the checks below may come
    // later than that, and then it may rightly be gone (but never another text).
    const DWORD before = ::GetTickCount();
    const String message = u"3 個、置換されました。";
    auto expectMessage = [&](const char* what) {
        // In time, the exact text is required. Later, an empty panel is accepted too, but any
        // other text still fails.
        const bool inTime = ::GetTickCount() - before < 1000;
        const String now = Panel0();
        if (inTime)
            EXPECT_EQ(now, message) << what;
        else
            EXPECT_TRUE(now == message || now.empty()) << what << ": " << StringToUtf8(now);
    };
    ::SendMessageW(dialog->ReplaceAllButton->Handle(), BM_CLICK, 0, 0);
    Settle();
    ASSERT_EQ(document->NotePad->GetText(), u"b b b\n");
    expectMessage("after the replace");
    // Asks for part 0, the panel that Panel0 reads, to compare its width with that of the text in
    // the status bar's font.
    RECT panel{};
    ::SendMessageW(Window->StatusBar()->Handle(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&panel));
    EXPECT_GE(panel.right - panel.left, TextWidth(Window->StatusBar()->Handle(), message))
        << "the panel holds the whole text";

    dialog->Close();
    Settle();
    Window->ActivateEditor(other);
    EXPECT_EQ(Panel0(), u"") << "the other document has no message";
    Window->ActivateEditor(document);
    expectMessage("back on its document, the message is back");
}

TEST_F(WindowLookTest, TheFindDialogMovesOffTheTextItFound)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + (i == 2 || i == 3 ? " target\n" : "\n");
    TEditorForm* document = Open("find.txt", text);
    Focus(document);
    TNotePad* pad = document->NotePad;
    pad->SetSelStart(0);
    Window->Action(u"SearchFindAction")->Execute();
    TFindForm* dialog = Window->FindDialogs().FindForm();
    ASSERT_NE(dialog, nullptr);
    dialog->SetFindBoxText(u"target");
    const auto foundRow = [&] {
        // The match is selected with the caret at its start.
        const TPoint caret = pad->GetCaretPoint();
        // The caret point is taken as the bottom of its line. With Y at 60 and a line height of 20
        // the row runs from 40 to 60, and the next match from 60 to 80.
        POINT corner{caret.X, caret.Y - pad->LineHeight()};
        ::ClientToScreen(pad->Handle(), &corner);
        const int width = TextWidth(pad->Handle(), u"target");
        return RECT{corner.x, corner.y, corner.x + width, corner.y + pad->LineHeight()};
    };
    const auto dialogRect = [&] {
        RECT r{};
        ::GetWindowRect(dialog->Handle(), &r);
        return r;
    };
    ::SendMessageW(dialog->FindNextButton->Handle(), BM_CLICK, 0, 0);
    Settle();
    ASSERT_EQ(pad->GetSelText(), u"target") << StringToUtf8(Panel0());
    EXPECT_FALSE(Overlap(dialogRect(), foundRow()));

    // Put over the next match (one line down, in view: the text does not scroll), it moves off it.
    RECT row = foundRow();
    // Kept because row is measured again after the second search, and the two are compared to show
    // that the text didn't scroll.
    const RECT before = row;
    // Puts the top 30 pixels above the next line. With the row at 100 and a line height of 20 the
    // dialog starts at 90 and, being taller than 50 pixels, covers the next line at 120 to 140...
    dialog->SetBounds(row.left - 20, row.top + pad->LineHeight() - 30, dialog->Width(), dialog->Height());
    Settle();
    // Without this the last check would prove nothing: the dialog has to be in the way before it
    // can move off.
    ASSERT_TRUE(Overlap(dialogRect(), RECT{row.left, row.bottom, row.right, row.bottom + pad->LineHeight()}))
        << "the dialog now covers the next line";
    ::SendMessageW(dialog->FindNextButton->Handle(), BM_CLICK, 0, 0);
    Settle();
    ASSERT_EQ(pad->GetSelText(), u"target");
    row = foundRow();
    const RECT moved = dialogRect();
    ASSERT_EQ(row.top, before.bottom) << "the next line, not scrolled";
    EXPECT_FALSE(Overlap(moved, row)) << "dialog " << moved.top << ".." << moved.bottom << ", match " << row.top
                                      << ".." << row.bottom;
    // Both matches start in the same column, so the left edge set above still lies 20 pixels left
    // of the new match unless the dialog moved sideways.
    EXPECT_EQ(moved.left, row.left - 20) << "only moved up or down";
}

TEST_F(WindowLookTest, TheFindDialogsOptionCaptionsFit)
{
    Open("options.txt", "text\n");
    for (const char16_t* command : {u"SearchFindAction", u"SearchReplaceAction"}) {
        SCOPED_TRACE(StringToUtf8(command));
        Window->Action(command)->Execute();
        // Both dialogs share this base class. The find dialog is looked up first, and null means
        // that the command opened the replace dialog.
        TFindReplaceForm* dialog = Window->FindDialogs().FindForm();
        if (!dialog)
            dialog = Window->FindDialogs().ReplaceForm();
        ASSERT_NE(dialog, nullptr);
        Settle();
        // The room beside the caption for the box's square and its gap, 17 pixels at 96 DPI,
        // scaled with the dialog: at 120 DPI it is 21.
        const int square = ::MulDiv(13 + 4, dialog->PixelsPerInch(), 96);
        std::vector<TButton*> buttons;
        // Buttons up to 50 pixels wide are left out, so the overlap check covers the wide ones
        // with captions.
        for (int i = 0; i < dialog->ComponentCount(); ++i)
            if (auto* button = dynamic_cast<TButton*>(dialog->Components(i)); button && button->Width() > 50)
                buttons.push_back(button);
        // With an empty list the overlap loop below would pass without checking anything.
        ASSERT_FALSE(buttons.empty());
        for (DarkModeClasses::TCheckBox* box :
             {dialog->FindMatchCaseCheckBox, dialog->FindWholeWordCheckBox, dialog->FindIncrementalCheckBox,
              dialog->FindAroundCheckBox, dialog->FindCloseCheckBox, dialog->FindRegExCheckBox,
              dialog->FindMigemoCheckBox, dialog->FindFuzzyCheckBox, dialog->FindReplaceSelOnlyCheckBox}) {
            String caption;
            // The & marks the access key and isn't drawn, so it must not add to the measured
            // width.
            for (char16_t c : box->Caption())
                if (c != u'&')
                    caption += c;
            SCOPED_TRACE(StringToUtf8(caption));
            EXPECT_LE(TextWidth(box->Handle(), caption) + square, box->Width()) << "the caption is not clipped";
            RECT boxRect{}, buttonRect{};
            ::GetWindowRect(box->Handle(), &boxRect);
            for (TButton* button : buttons) {
                ::GetWindowRect(button->Handle(), &buttonRect);
                EXPECT_FALSE(Overlap(boxRect, buttonRect)) << StringToUtf8(button->Caption());
            }
        }
        // The next round looks for the find dialog first, so this one has to be gone or it would
        // be checked twice.
        dialog->Close();
        Settle();
    }
}

} // namespace
