// The dark form: the re-theming table applied per control class (window themes recorded through the
// system services), colours answered to the controls, the colour-scheme broadcast, the title bar and
// the owner window of file dialogs.
#include "ControlsFixture.h"
#include "ui/controls/AccentColor.h"
#include "ui/controls/DarkPalette.h"
#include "ui/controls/DarkThemeClient.h"
#include "ui/controls/Form.h"

#include <commctrl.h>

using TDarkForm = TQuiet<DarkModeClasses::TForm>;

namespace {

// A control of this layer that answers its row itself and keeps its colour.
struct TClientControl : TSystemWindow, TDarkThemeClient {
    // One class plays the colour box, tool bar and spin edit alike: the window is a plain STATIC,
    // and only the kind passed in decides which row of the table applies.
    TClientControl(TComponent* owner, TDarkThemeKind kind) : TSystemWindow(owner, u"STATIC", 0), FKind(kind) {}
    TDarkThemeKind DarkThemeKind() const override { return FKind; }
    // The colour is only noted, in order of arrival, so a test can tell a single call from
    // repeated ones and read the latest with back().
    void SetThemeColor(TColor color) override { Colors.push_back(color); }
    void SetToolBarDark(bool dark) override { ToolBarDark.push_back(dark); }
    std::vector<TColor> Colors;
    std::vector<bool> ToolBarDark;

private:
    TDarkThemeKind FKind;
};

struct Fixture : ::testing::Test {
    // Declared before Root so that it is destroyed after it: the windows of the form and its
    // controls go while the fake services still exist.
    FakeSystemApi Api;
    TComponent Root{nullptr};
    TDarkForm* Form = Root.Make<TDarkForm>();

    // The form becomes both owner (Make) and parent (SetParent). The two are separate matters for
    // theming, as the framed control in the first test shows.
    template <class T, class... Args> T* Add(Args&&... args)
    {
        T* control = Form->Make<T>(std::forward<Args>(args)...);
        control->SetParent(Form);
        return control;
    }
    TColor ColorOf(TWinControl* control)
    {
        // Stays the answer when the form has recorded no colour for the window, which is what
        // clNone in the tables below means.
        TColor color = clNone;
        WindowThemeColor(control->Handle(), color);
        return color;
    }
    // The values passed for one window in the order of the calls; an empty result means that dark
    // mode was never allowed or refused for it.
    std::vector<int> AllowsOf(HWND wnd)
    {
        std::vector<int> allows;
        for (auto [w, allow] : FakeSystemApi::AllowedWindows)
            if (w == wnd)
                allows.push_back(allow);
        return allows;
    }
};

TEST_F(Fixture, RethemingAppliesTheTablePerControlClass)
{
    ForceDark();
    Form->SetBounds(0, 0, 400, 300);
    auto* edit = Add<TSystemWindow>(u"EDIT", ES_AUTOHSCROLL);
    auto* memo = Add<TSystemWindow>(u"EDIT", ES_MULTILINE);
    auto* scrolledMemo = Add<TSystemWindow>(u"EDIT", ES_MULTILINE | WS_VSCROLL);
    auto* combo = Add<TSystemWindow>(u"COMBOBOX", CBS_DROPDOWNLIST);
    auto* button = Add<TSystemWindow>(u"BUTTON", BS_PUSHBUTTON);
    auto* check = Add<TSystemWindow>(u"BUTTON", BS_AUTOCHECKBOX);
    auto* list = Add<TSystemWindow>(u"LISTBOX", 0);
    auto* tabs = Add<TSystemWindow>(u"SysTabControl32", 0);
    auto* tree = Add<TSystemWindow>(u"SysTreeView32", 0);
    auto* listView = Add<TSystemWindow>(u"SysListView32", LVS_REPORT);
    auto* colorBox = Add<TClientControl>(TDarkThemeKind::ColorBox);
    auto* toolBar = Add<TClientControl>(TDarkThemeKind::ToolBar);
    auto* spin = Add<TClientControl>(TDarkThemeKind::SpinEdit);
    // A control owned by another component (as on a frame) is that component's to theme.
    auto* frame = Add<TSystemWindow>(u"STATIC", 0);
    // Made by frame, not by the form, so its owner is the frame although it sits inside the same
    // window tree. Its row expects that the form leaves it alone.
    auto* framed = frame->Make<TSystemWindow>(u"EDIT", 0);
    framed->SetParent(frame);
    // The form's window has to exist before WM_THEMECHANGED can be sent to it.
    Form->HandleNeeded();
    int changes = 0;
    Form->OnDarkModeChange = [&](DarkModeClasses::TForm&) { ++changes; };

    ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);

    // What one WM_THEMECHANGED in dark mode must have done to each control. The rows that expect
    // nothing matter as much as the others: they catch a form that themes too much.
    struct Row {
        const char* Name;
        TWinControl* Control;
        std::wstring Theme;  // "-": none set
        TColor Color;        // clNone: none given
        int ThemeChanges;    // WM_THEMECHANGED sent by the form
        bool Allowed;        // dark mode allowed for the window
    } rows[] = {
        {"edit", edit, L"DarkMode_CFD", DarkPalette::EditBackground, 1, true},
        {"memo without scroll bars", memo, L"DarkMode_CFD", DarkPalette::EditBackground, 1, true},
        {"memo with a scroll bar", scrolledMemo, L"DarkMode_Explorer", DarkPalette::EditBackground, 1, true},
        {"combo box", combo, L"DarkMode_CFD", DarkPalette::EditBackground, 1, true},
        {"push button", button, L"DarkMode_Explorer", clNone, 1, true},
        {"check box", check, L"-", clNone, 0, false},
        {"list box: notify only", list, L"DarkMode_Explorer", DarkPalette::ListBackground, 1, false},
        {"page control", tabs, L"-", clNone, 1, true},
        {"tree view", tree, L"DarkMode_Explorer", DarkPalette::ListBackground, 1, true},
        {"list view", listView, L"DarkMode_Explorer", DarkPalette::ListBackground, 1, true},
        {"colour box: colour only", colorBox, L"-", clNone, 0, false},
        {"tool bar", toolBar, L"-", clNone, 0, false},
        {"spin edit", spin, L"DarkMode_CFD", clNone, 1, true},
        {"frame's own", framed, L"-", clNone, 0, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Api.ThemeOf(row.Control->Handle()), row.Theme) << row.Name;
        EXPECT_EQ(ColorOf(row.Control), row.Color) << row.Name;
        // The cast holds because each control in the table is a TSystemWindow, TClientControl
        // included. Add a row only for such a control.
        EXPECT_EQ(static_cast<TSystemWindow*>(row.Control)->ThemeChanges, row.ThemeChanges) << row.Name;
        // An allowed window must have been given -1 exactly once; a second call would make the
        // list longer and fail the row.
        EXPECT_EQ(AllowsOf(row.Control->Handle()), row.Allowed ? std::vector<int>{-1} : std::vector<int>{}) << row.Name;
    }
    // The parts the table names beside the control itself.
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the structure's size is filled in first.
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(combo->Handle(), &info));
    ASSERT_TRUE(info.hwndList);
    EXPECT_EQ(Api.ThemeOf(info.hwndList), L"DarkMode_Explorer");
    // The header is a separate child window of the list view, with a theme of its own, so it is
    // asked for and checked apart from its row.
    HWND header = reinterpret_cast<HWND>(::SendMessageW(listView->Handle(), LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(Api.ThemeOf(header), L"DarkMode_ItemsView");
    EXPECT_EQ(AllowsOf(header), std::vector<int>{-1});
    // Comparing the whole list also proves that the colour was given just once. Clients get it
    // through SetThemeColor, which is why their rows have clNone.
    EXPECT_EQ(colorBox->Colors, std::vector<TColor>{DarkPalette::EditBackground});
    EXPECT_EQ(spin->Colors, std::vector<TColor>{DarkPalette::SpinEditBackground});
    EXPECT_EQ(toolBar->ToolBarDark, std::vector<bool>{true});
    // The form itself.
    EXPECT_EQ(Form->Color(), DarkPalette::FormBackground);
    EXPECT_EQ(Form->Font().Color(), DarkPalette::FormText);
    EXPECT_EQ(AllowsOf(Form->Handle()), (std::vector<int>{-1, -1})) << "at creation and at the re-theming";
    EXPECT_EQ(Application().HintColor, DarkPalette::HintBackground);
    EXPECT_EQ(Application().HintTextColor, DarkPalette::HintText);
    EXPECT_EQ(Application().HintFrameColor, DarkPalette::HintFrame);
    EXPECT_EQ(changes, 1);

    // Back to light: the empty theme, the light colours.
    FakeSystemApi::SystemDark = false;
    // The fake system and the app mode are both turned back before the message, since the form
    // reads the state when it handles it.
    ForceAppDarkMode(false);
    ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);
    // An empty theme name was set here, unlike the "-" of the table, which stands for a window
    // whose theme was not touched.
    EXPECT_EQ(Api.ThemeOf(edit->Handle()), L"");
    EXPECT_EQ(Api.ThemeOf(info.hwndList), L"");
    EXPECT_EQ(Api.ThemeOf(header), L"");
    EXPECT_EQ(ColorOf(edit), clNone) << "the edit's own light colours";
    // The lists still hold the dark values from before, so only the last entry is looked at.
    EXPECT_EQ(spin->Colors.back(), clBtnFace);
    EXPECT_EQ(colorBox->Colors.back(), clWindow);
    EXPECT_EQ(toolBar->ToolBarDark.back(), false);
    EXPECT_EQ(Form->Color(), clBtnFace);
    EXPECT_EQ(Form->Font().Color(), clWindowText);
    EXPECT_EQ(Application().HintColor, clInfoBk);
    EXPECT_EQ(Application().HintFrameColor, clDefault) << "the tip's own frame";
    EXPECT_EQ(changes, 2);
}

// ForceDark is not called here, so the same message that themes everything in the test above must
// leave no trace: no event, no window theme, no colour.
TEST_F(Fixture, WithoutTheLayerTheFormKeepsThePlatformsLook)
{
    auto* edit = Add<TSystemWindow>(u"EDIT", 0);
    Form->HandleNeeded();
    int changes = 0;
    Form->OnDarkModeChange = [&](DarkModeClasses::TForm&) { ++changes; };
    ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Api.Themes.empty());
    EXPECT_EQ(edit->ThemeChanges, 0);
    EXPECT_EQ(Form->Color(), clDefault);
}

// Dark mode is on and the message arrives, yet with a width and height of zero neither the
// background nor the text colour changes.
TEST_F(Fixture, AFormWithEmptyBoundsKeepsItsColours)
{
    ForceDark();
    Form->SetBounds(0, 0, 0, 0);
    Form->HandleNeeded();
    ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(Form->Color(), clDefault);
    EXPECT_EQ(Form->Font().Color(), clWindowText);
}

TEST_F(Fixture, CreationAsksForTheTitleBarAndShowingThemesADarkForm)
{
    ForceDark();
    // Drops what was recorded up to here, so the list below holds only the calls made while the
    // window is created.
    FakeSystemApi::Calls.clear();
    Form->HandleNeeded();
    // The whole list is compared, so the order of the calls counts and an extra one fails the
    // test.
    EXPECT_EQ(FakeSystemApi::Calls, (std::vector<std::string>{"133(-1)", "137", "swca(26,-1)"}));
    EXPECT_EQ(Form->Color(), clDefault) << "not themed before it shows";
    ShowQuietly(*Form);
    // Lets messages still queued after the show run before the colour is read.
    Pump();
    EXPECT_EQ(Form->Color(), DarkPalette::FormBackground);
    Form->Hide();
}

TEST_F(Fixture, ColorSchemeBroadcastRefreshesAccentAndRethemesOnARealChange)
{
    // Only the layer is loaded, without ForceDark, so the test starts light and the later switch
    // of SystemDark is a real change.
    ASSERT_TRUE(InitDarkMode());
    UpdateDarkModeState();
    SystemAccentColor().SetEnabled(true);
    // Below 18362, which selects the path with the activation pair checked further down; the
    // version is raised later for the other path.
    Api.FakeVersion = {10, 17763};
    Form->HandleNeeded();
    int accentChanges = 0, darkChanges = 0;
    Form->OnAccentColorChange = [&](DarkModeClasses::TForm&) { ++accentChanges; };
    Form->OnDarkModeChange = [&](DarkModeClasses::TForm&) { ++darkChanges; };
    // The text names the setting that changed. SendMessageW returns after the form has handled it,
    // so the counters can be read at once.
    const auto broadcast = [&](const wchar_t* text) {
        ::SendMessageW(Form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(text));
    };

    broadcast(L"Policy");
    EXPECT_EQ(accentChanges + darkChanges, 0) << "not a colour-scheme change";

    // The system turned dark and the accent colour changed.
    FakeSystemApi::SystemDark = true;
    // Both change before a single broadcast, which must then fire each of the two events once.
    Api.Accent = 0xFF00FF00;
    broadcast(L"ImmersiveColorSet");
    EXPECT_EQ(accentChanges, 1);
    EXPECT_EQ(darkChanges, 1);
    EXPECT_TRUE(DarkModeActive());
    EXPECT_EQ(Form->Color(), DarkPalette::FormBackground);
    // Below 18362 the title bar repaints through an activation pair: inactive gets true, then false.
    EXPECT_EQ(Form->NcActivations, (std::vector<bool>{true, false}));

    // The same broadcast again: nothing changed, nothing fires.
    broadcast(L"ImmersiveColorSet");
    EXPECT_EQ(accentChanges, 1);
    EXPECT_EQ(darkChanges, 1);

    // From 18362 on no activation pair is sent.
    Api.FakeVersion = {10, 18362};
    // Back to light is a change as well, so the count goes from 1 to 2, while the version now set
    // must keep the title bar from adding a pair.
    FakeSystemApi::SystemDark = false;
    broadcast(L"ImmersiveColorSet");
    EXPECT_EQ(darkChanges, 2);
    // Still the two entries from the first switch.
    EXPECT_EQ(Form->NcActivations.size(), 2u);
    // The accent object is not a member of the fixture, so it is switched off again by hand.
    SystemAccentColor().SetEnabled(false);
}

TEST_F(Fixture, CtlColorAnswersTheGivenBackgroundWithTheFormsTextColour)
{
    ForceDark();
    Form->SetBounds(0, 0, 200, 100);
    auto* edit = Add<TSystemWindow>(u"EDIT", 0);
    Form->HandleNeeded();
    ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);
    HDC dc = ::GetDC(edit->Handle());
    // Sent the way an edit control asks its parent before it paints: the DC in wParam, the control
    // in lParam. The handler sets the colours on that DC and returns the brush.
    const auto brush = ::SendMessageW(Form->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(edit->Handle()));
    // Zero would mean that no background brush was answered.
    EXPECT_NE(brush, 0);
    EXPECT_EQ(::GetBkColor(dc), static_cast<COLORREF>(DarkPalette::EditBackground));
    EXPECT_EQ(::GetTextColor(dc), static_cast<COLORREF>(DarkPalette::FormText));
    ::ReleaseDC(edit->Handle(), dc);
}

TEST_F(Fixture, DarkAndLightFormsPaintTheirPalettes)
{
    // The same form light (the platform's colours), then dark (the palette), read back as pixels.
    struct Case {
        // The light case has to stay first: the loop only turns dark mode on and does not turn it
        // off again.
        const char* Name;
        bool Dark;
        COLORREF Form, Edit, List;
    } cases[] = {
        {"light", false, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOW)},
        {"dark", true, DarkPalette::FormBackground, DarkPalette::EditBackground, DarkPalette::ListBackground},
    };
    // The sizes leave bare spots for the probes below. The controls on the left start at x = 20
    // and the list ends at y = 60 + 80 = 140, so the point (5, 180) shows nothing but the form.
    Form->SetBounds(20, 20, 320, 200);
    auto* edit = Add<TSystemWindow>(u"EDIT", WS_BORDER);
    edit->SetBounds(20, 20, 200, 30);
    edit->SetCaption(u"テキスト");
    auto* list = Add<TSystemWindow>(u"LISTBOX", WS_BORDER);
    list->SetBounds(20, 60, 200, 80);
    auto* button = Add<TSystemWindow>(u"BUTTON", BS_PUSHBUTTON);
    button->SetBounds(230, 20, 80, 26);
    button->SetCaption(u"閉じる");
    Form->Show();
    Pump();
    // The casts give the braced list one element type. The form's font is passed on explicitly to
    // each of the system windows.
    for (TWinControl* control : {static_cast<TWinControl*>(edit), static_cast<TWinControl*>(list), static_cast<TWinControl*>(button)})
        ::SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Form->Font().Handle()), TRUE);
    ::SendMessageW(list->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"一行目"));
    for (const Case& c : cases) {
        if (c.Dark)
            ForceDark();
        ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);
        ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // Reads from the window's client DC, so the points are relative to the control's client
        // area and its border does not shift the result.
        const auto pixel = [](TWinControl* control, int x, int y) {
            HDC dc = ::GetDC(control->Handle());
            const COLORREF color = ::GetPixel(dc, x, y);
            ::ReleaseDC(control->Handle(), dc);
            return color;
        };
        EXPECT_EQ(pixel(Form, 5, 180), c.Form) << c.Name;
        // Near the right end of the 200 wide edit, past its short text.
        EXPECT_EQ(pixel(edit, 190, 15), c.Edit) << c.Name;
        // Well below the single line at the top of the list, so the empty list background is read.
        EXPECT_EQ(pixel(list, 190, 60), c.List) << c.Name;
        // Without the variable the wait is skipped. A value that is not a number counts as 0 and
        // ends the loop at once.
        if (const char* linger = std::getenv("VESK_TEST_LINGER_MS")) // time for a look at the screen
            for (DWORD end = ::GetTickCount() + static_cast<DWORD>(std::atoi(linger)); ::GetTickCount() < end;) {
                // Keeps the window answering and repainting during the wait.
                Pump();
                ::Sleep(20);
            }
    }
    Form->Hide();
}

TEST_F(Fixture, FileDialogsAreOwnedByTheirOwnerControlsWindow)
{
    Form->Show();
    Pump();
    // Made by the form, so the form is the owner control whose window the dialog should get.
    auto* dialog = Form->Make<VeskClasses::TSaveDialog>();
    // The dialog's owner window, noted by the thread that cancels it.
    HWND owner = nullptr;
    {
        // Execute blocks this thread until the dialog closes, so the driver cancels it from its
        // own thread and has to be started first. Its destructor joins that thread at the end of
        // the block, so owner is written before it is read below.
        DialogDriver driver([&](HWND dialogWindow) {
            owner = ::GetWindow(dialogWindow, GW_OWNER);
            ::PostMessageW(dialogWindow, WM_COMMAND, IDCANCEL, 0);
        });
        // False is the answer to a cancelled dialog.
        EXPECT_FALSE(dialog->Execute());
    }
    EXPECT_EQ(owner, Form->Handle());
    // Root is a plain component without a window, so there is no owner window to give.
    EXPECT_EQ(VeskClasses::DialogOwnerWindow(&Root), nullptr) << "a component that is not a control";
    Form->Hide();
}

} // namespace
