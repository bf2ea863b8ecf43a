// The dark status bar, up-down and cool bar in real windows under Wine (themes through the recording
// system services), and the extensions: panels, pop-up menu shortcuts, spin edit, tool bar, menu bar
// and cool-bar hooks.
#include "BarsFixture.h"
#include "ui/controls/Form.h"
#include "ui/controls/BarRules.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/DarkPalette.h"
#include "ui/controls/PanelEx.h"
#include "ui/controls/PopupMenuEx.h"
#include "ui/controls/SpinEditEx.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/ToolBarEx.h"
#include "ui/controls/UpDown.h"
#include "framework/Menus.h"

#include <commctrl.h>
#include <vsstyle.h>

using TBarsForm = TQuiet<::TForm>;

namespace {

// Paints and drives the bar controls in real windows, while FakeSystemApi supplies DPI, Windows
// version and theme drawing and records the themed parts drawn through it. A painting test usually
// adds controls to the form, shows it, pumps messages, calls ForceDark, empties the record with
// TakeParts, paints through a Snapshot and then checks pixels and parts. Input is mostly sent as
// messages straight to the control, without the real mouse or keyboard. The destructor resets dark
// mode, so that it does not carry over into the next test.
struct Bars : ::testing::Test {
    FakeSystemApi Api;
    // Root must stand above Form, whose initialiser calls Root.Make, and below Api: members are
    // destroyed in reverse order, so the fake is still there while Root goes.
    TComponent Root{nullptr};
    ::TForm* Form = Root.Make<TBarsForm>();

    Bars()
    {
        // Windows 10, where idle arrows are drawn normal; a test that wants Windows 11 raises the
        // build to 22000 itself.
        Api.FakeVersion = {10, 19045};
        Form->SetBounds(40, 40, 420, 300);
    }
    ~Bars() override { ResetDarkMode(); }

    // Makes the control through the form and gives it the form as parent. Tool bars meant for a
    // cool bar's band are made with Form->Make alone and handed over by SetControl.
    template <class T> T* Add()
    {
        T* control = Form->Make<T>();
        control->SetParent(Form);
        return control;
    }
    // The themed parts drawn since the last call.
    std::vector<FakeSystemApi::DrawnPart> TakeParts() { return std::exchange(Api.DrawnParts, {}); }
};

bool SameRect(const RECT& a, const TRect& b) { return a.left == b.Left && a.top == b.Top && a.right == b.Right && a.bottom == b.Bottom; }

// ---- Status bar

TEST_F(Bars, StatusBarPaintsDarkPanesTextAndTheGripPerDpi)
{
    auto* bar = Add<DarkModeClasses::TStatusBar>();
    bar->SetAlign(TAlign::alBottom);
    bar->Panels().Add().SetWidth(120);
    bar->Panels()[0].SetText(u"1 行");
    bar->Panels().Add().SetWidth(100);
    bar->Panels()[1].SetText(u"UTF-8");
    Form->Show();
    Pump();
    ForceDark();
    for (const UINT dpi : {96u, 192u}) {
        Api.WindowDpi = dpi;
        // Showing the form may have drawn parts already; they are dropped so that the counts below
        // come from this one paint.
        TakeParts();
        Snapshot shot(*bar);
        const TRect client = bar->ClientRect();
        EXPECT_EQ(shot.Pixel(client.Right / 2, 1), RGB(0x38, 0x38, 0x38)) << dpi;
        EXPECT_TRUE(shot.Any({4, 0, 118, client.Bottom}, RGB(0xDF, 0xDF, 0xDF))) << "panel text at " << dpi;
        const auto parts = TakeParts();
        const int grip = MulDiv(17, static_cast<int>(dpi), 96);
        int panes = 0, grips = 0;
        for (const auto& p : parts) {
            if (p.Part == SP_PANE) {
                ++panes;
                if (panes == 2) {
                    EXPECT_EQ(p.Rect.right, client.Right + 10) << "the last pane reaches past the client area";
                }
            }
            if (p.Part == SP_GRIPPER) {
                ++grips;
                EXPECT_TRUE(SameRect(p.Rect, {client.Right - grip, client.Bottom - grip, client.Right, client.Bottom}))
                    << "grip at " << dpi;
            }
        }
        EXPECT_EQ(panes, 2);
        EXPECT_EQ(grips, 1) << dpi;
    }
    // Aligned to the top: no grip.
    bar->SetAlign(TAlign::alTop);
    TakeParts();
    { Snapshot shot(*bar); }
    for (const auto& p : TakeParts())
        EXPECT_NE(p.Part, SP_GRIPPER);
    Form->Hide();
}

TEST_F(Bars, StatusBarOwnerDrawnPanelGetsNoTextAndLightModeIsTheSystems)
{
    auto* bar = Add<DarkModeClasses::TStatusBar>();
    bar->SetAlign(TAlign::alBottom);
    auto& panel = bar->Panels().Add();
    panel.SetWidth(150);
    panel.SetStyle(TStatusPanelStyle::psOwnerDraw);
    panel.SetText(u"隠れた文字");
    Form->Show();
    Pump();
    ForceDark();
    {
        Snapshot shot(*bar);
        EXPECT_FALSE(shot.Any({0, 0, 150, bar->Height()}, RGB(0xDF, 0xDF, 0xDF))) << "no text from the dark painter";
    }
    EXPECT_EQ(::SendMessageW(bar->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(::GetDC(nullptr)), 0), 1);
    ResetDarkMode();
    TakeParts();
    Snapshot light(*bar);
    EXPECT_NE(light.Pixel(bar->Width() / 2, 1), RGB(0x38, 0x38, 0x38)) << "light: the system paints";
    // In light mode nothing goes through the fake's theme drawing; an empty record shows that the
    // dark painter stayed out.
    EXPECT_TRUE(TakeParts().empty());
    Form->Hide();
}

TEST_F(Bars, StatusBarSimpleTextDarkWithTheGripBeforeTheText)
{
    auto* bar = Add<DarkModeClasses::TStatusBar>();
    bar->SetAlign(TAlign::alBottom);
    bar->Panels().Add().SetWidth(80);
    bar->SetSimplePanel(true);
    bar->SetSimpleText(u"保存しました");
    Form->Show();
    Pump();
    ForceDark();
    TakeParts();
    Snapshot shot(*bar);
    EXPECT_TRUE(shot.Any({0, 0, bar->Width() / 2, bar->Height()}, RGB(0xDF, 0xDF, 0xDF))) << "the simple text";
    const auto parts = TakeParts();
    // Simple mode draws one pane, whatever the panels hold, plus the grip. The assert stops the
    // test before parts is indexed out of range.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Part, SP_PANE);
    EXPECT_EQ(parts[0].Rect.right, bar->ClientWidth() + 10);
    EXPECT_EQ(parts[1].Part, SP_GRIPPER) << "drawn before the text in simple mode";
    Form->Hide();
}

// ---- Up-down

TEST_F(Bars, UpDownHalvesFollowTheMouseAndTheMiddleRowIsNeither)
{
    auto* upDown = Add<DarkModeClasses::TUpDown>();
    // The height is odd, so the halves are rows 0 to 9 and 11 to 20, and row 10 is left over.
    upDown->SetBounds(10, 10, 17, 21);
    Form->Show();
    Pump();
    ForceDark();
    const auto move = [&](int y) { ::SendMessageW(upDown->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(8, y)); };
    move(3);
    EXPECT_TRUE(upDown->FirstHot());
    EXPECT_FALSE(upDown->SecondHot());
    EXPECT_TRUE(upDown->HoverTracking());
    EXPECT_TRUE(upDown->HoverTimerRunning());
    // One arrow being hot leaves the other normal; on Windows 11 the idle one would be in its
    // hover state.
    EXPECT_EQ(upDown->ArrowStates(), std::make_pair(int{ABS_UPHOT}, int{ABS_DOWNNORMAL}));
    move(10); // the middle row of 21
    EXPECT_FALSE(upDown->FirstHot());
    EXPECT_FALSE(upDown->SecondHot());
    move(15);
    EXPECT_TRUE(upDown->SecondHot());
    ::SendMessageW(upDown->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 10));
    // A press on the middle row starts nothing, just as a move there makes nothing hot.
    EXPECT_FALSE(upDown->FirstPressed());
    EXPECT_FALSE(upDown->SecondPressed());
    ::SendMessageW(upDown->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(8, 10));
    ::SendMessageW(upDown->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 18));
    EXPECT_TRUE(upDown->SecondPressed());
    EXPECT_EQ(upDown->ArrowStates().second, ABS_DOWNPRESSED);
    ::SendMessageW(upDown->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(8, 18));
    EXPECT_FALSE(upDown->SecondPressed());

    // The cursor is elsewhere (it never was on the window): the timer's tick ends the hover.
    ::SetCursorPos(1000, 900);
    // Called directly instead of waiting for the timer. The tick looks at the real cursor, which
    // the sent mouse messages never moved.
    upDown->HoverTimerTick();
    EXPECT_FALSE(upDown->HoverTracking());
    EXPECT_FALSE(upDown->HoverTimerRunning());
    EXPECT_FALSE(upDown->SecondHot());

    // Painted: the parent background, then the two arrows of the scroll-bar class in their halves.
    TakeParts();
    { Snapshot shot(*upDown); }
    const auto parts = TakeParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Part, SBP_ARROWBTN);
    EXPECT_EQ(parts[0].State, ABS_UPNORMAL);
    const TRect client = upDown->ClientRect();
    EXPECT_TRUE(SameRect(parts[0].Rect, {0, 0, client.Right, client.Bottom / 2}))
        << parts[0].Rect.right << "x" << parts[0].Rect.bottom << " in " << client.Right << "x" << client.Bottom;
    EXPECT_EQ(parts[1].State, ABS_DOWNNORMAL);
    // The lower half is measured up from the bottom, 21 - 10 = 11, so the odd row stays free.
    EXPECT_TRUE(SameRect(parts[1].Rect, {0, client.Bottom - client.Bottom / 2, client.Right, client.Bottom}));
    // Windows 11: idle arrows hover.
    Api.FakeVersion = {10, 22000};
    // ArrowStates goes by the version at the time of the call, so the change works on a control
    // that already exists.
    EXPECT_EQ(upDown->ArrowStates(), std::make_pair(int{ABS_UPHOVER}, int{ABS_DOWNHOVER}));
    Form->Hide();
}

// ---- Cool bar and its hooks

TEST_F(Bars, CoolBarPaintsBandsChevronsAndGrippersDark)
{
    auto* cool = Add<TCoolBarEx>();
    cool->SetAlign(TAlign::alTop);
    auto* tools = Form->Make<TToolBarEx>();
    auto& band = cool->AddBand();
    band.SetControl(tools);
    band.SetText(u"ツール");
    band.SetStyle(RBBS_GRIPPERALWAYS);
    band.SetWidth(200);
    auto* second = Form->Make<TToolBarEx>();
    cool->AddBand().SetControl(second);
    Form->Show();
    Pump();
    ForceDark();
    // Raised only after the window is laid out and before the paint: the 19 x 23 chevron becomes
    // 38 x 46.
    Api.WindowDpi = 192;
    TakeParts();
    Snapshot shot(*cool);
    int chevrons = 0, grippers = 0, bands = 0;
    for (const auto& p : TakeParts()) {
        if (p.Part == RP_CHEVRON) {
            ++chevrons;
            // The rectangle starts at (0,0) because the chevron is drawn into an image of its own,
            // not at its place on the bar.
            EXPECT_TRUE(SameRect(p.Rect, {0, 0, 38, 46})) << "the chevron image at 192 DPI";
        }
        grippers += p.Part == RP_GRIPPER;
        bands += p.Part == RP_BAND;
    }
    EXPECT_EQ(chevrons, 1) << "one image, copied to every band";
    EXPECT_EQ(bands, 2);
    EXPECT_EQ(grippers, 1) << "only the band with RBBS_GRIPPERALWAYS";
    EXPECT_EQ(cool->GetBandText(0), u"ツール");
    EXPECT_EQ(cool->GetBandText(1), u"");
    EXPECT_EQ(cool->GetBandText(7), u"") << "no such band";
    const TRect first = cool->GetBandRect(0);
    EXPECT_TRUE(shot.Any({first.Left, first.Top, first.Left + 60, first.Bottom}, RGB(0xDD, 0xDD, 0xDD)))
        << "the band text";
    // The erase goes into the snapshot's bitmap, after the bands were painted there; 1 says the
    // background is done, and the next line finds the dark ground in the far corner.
    EXPECT_EQ(::SendMessageW(cool->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(shot.DC), 0), 1);
    EXPECT_EQ(shot.Pixel(cool->Width() - 1, cool->Height() - 1), RGB(0x1E, 0x1E, 0x1E));
    Form->Hide();
}

TEST_F(Bars, CoolBarExHandsBandInfoToItsOwnerAndReportsChevrons)
{
    auto* cool = Add<TCoolBarEx>();
    std::vector<UINT> sizes;
    // The handler gets the record by a reference to its pointer, so it can alter fields or put
    // another record in its place. cx counts only when fMask has RBBIM_SIZE, so calls about other
    // things are left alone.
    cool->OnBandInfo = [&](TCoolBarEx&, REBARBANDINFOW*& info) {
        sizes.push_back(info->cbSize);
        if (info->fMask & RBBIM_SIZE)
            info->cx = 150; // the owner's width wins
    };
    int chevrons = 0;
    // Any band but 0 adds 100, so a wrong index shows up as a wrong total.
    cool->OnChevronClick = [&](TCoolBarEx&, NMREBARCHEVRON& chevron) { chevrons += chevron.uBand == 0 ? 1 : 100; };
    cool->SetBounds(0, 0, 400, 30);
    auto* tools = Form->Make<TToolBarEx>();
    auto& band = cool->AddBand();
    band.SetControl(tools);
    band.SetWidth(300);
    Form->Show();
    Pump();
    ASSERT_FALSE(sizes.empty());
    for (UINT size : sizes)
        EXPECT_GE(size, 108u) << "a record the system accepts";
    // 300 was asked for; 150 is what the handler wrote, read back through the band.
    EXPECT_EQ(band.Width(), 150);

    // A hand-made notification, delivered the way a parent window passes one back to its child, so
    // no chevron has to be visible or clicked.
    NMREBARCHEVRON chevron{};
    chevron.hdr.hwndFrom = cool->Handle();
    chevron.hdr.code = static_cast<UINT>(RBN_CHEVRONPUSHED);
    chevron.uBand = 0;
    cool->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&chevron));
    EXPECT_EQ(chevrons, 1);
    // The bar outlives this body's locals (its bands change again while it is destroyed).
    cool->OnBandInfo = nullptr;
    cool->OnChevronClick = nullptr;
}

// ---- Tool bar and menu bar

struct TProbeToolBar : TToolBarEx {
    using TToolBarEx::TToolBarEx;
    // Counts the message if it gets as far as the default handling, and still passes it on. One
    // that TToolBarEx swallows earlier never arrives here.
    void DefaultHandler(TMessage& message) override
    {
        if (message.Msg == 0x0900)
            ++Seen;
        TToolBarEx::DefaultHandler(message);
    }
    int Seen = 0;
};

TEST_F(Bars, ToolBarExPaintsItsGroundOnTheScreenLightAndDark)
{
    // The screen paint goes through a bitmap: what reaches the screen must still have the bar's
    // ground (its own erase), light and in the dark look, and not the bitmap's empty black.
    auto* bar = Add<TToolBarEx>();
    bar->SetAlign(TAlign::alNone);
    bar->SetBounds(0, 0, 200, 30);
    Form->Show();
    Pump();
    for (const bool dark : {false, true}) {
        bar->SetToolBarDark(dark);
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        // Made from the screen DC, since a fresh memory DC holds a monochrome bitmap and one made
        // to match it would have no colours.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, bar->Width(), bar->Height());
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::SendMessageW(bar->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
        // A spot without buttons, giving the colour that the bar's own erase leaves. It is the
        // reference for the screen pixels below; only for the dark look is its value known in
        // advance.
        const COLORREF ground = ::GetPixel(memory, 150, 15);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        if (dark) {
            EXPECT_EQ(ground, ColorToRGB(DarkPalette::ToolBarGradient));
        }
        ::RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_EQ(ScreenPixel(*bar, 150, 15), ground) << (dark ? "dark" : "light");
        EXPECT_EQ(ScreenPixel(*bar, 2, 2), ground) << (dark ? "dark" : "light");
    }
    Form->Hide();
}

TEST_F(Bars, ToolBarExSwallowsMessage0900)
{
    auto* bar = Add<TProbeToolBar>();
    bar->HandleNeeded();
    ::SendMessageW(bar->Handle(), 0x0900, 1, 2);
    ::SendMessageW(bar->Handle(), 0x0901, 1, 2);
    EXPECT_EQ(bar->Seen, 0);
}

TEST_F(Bars, MenuBarPaintsItsHotButtonAndFiresDropDown)
{
    auto* bar = Add<TMenuBar>();
    bar->SetShowCaptions(true);
    bar->SetList(true);
    bar->SetBounds(0, 0, 300, 26);
    TMainMenu menu(nullptr);
    auto* fileItem = menu.Items()->Make<TMenuItem>();
    fileItem->SetCaption(u"ファイル(&F)");
    menu.Items()->Add(fileItem);
    auto* button = bar->Make<TToolButton>();
    button->SetCaption(u"ファイル(&F)");
    button->SetGrouped(true);
    button->AllowAllUp = true;
    button->MenuItem = fileItem;
    button->SetToolBar(bar);
    int dropDowns = 0;
    bar->OnDropDown = [&](TMenuBar&) { ++dropDowns; };
    Form->Show();
    Pump();

    const struct {
        const char* Name;
        bool Dark;
        COLORREF Fill;
    } cases[] = {{"dark", true, RGB(0x44, 0x44, 0x44)}, {"light", false, ::GetSysColor(COLOR_HIGHLIGHT)}};
    for (const auto& c : cases) {
        if (c.Dark)
            ForceDark();
        else
            ResetDarkMode();
        ::SendMessageW(bar->Handle(), TB_SETHOTITEM, 0, 0);
        // The message above made the first button hot by its index, so no mouse has to be over it.
        // That happens after the switch between dark and light, just before the paint.
        Snapshot shot(*bar);
        const TRect r = button->BoundsRect();
        EXPECT_EQ(shot.Pixel(r.Left + 1, r.Top + 1), c.Fill) << c.Name;
        if (c.Dark) {
            EXPECT_TRUE(shot.Any(r, RGB(0xFF, 0xFF, 0xFF))) << "white caption";
        }
    }

    NMTOOLBARW drop{};
    drop.hdr.hwndFrom = bar->Handle();
    drop.hdr.code = static_cast<UINT>(TBN_DROPDOWN);
    // A drop-down notification names its button by command id, not by index as TB_SETHOTITEM does.
    drop.iItem = button->CommandId();
    bar->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&drop));
    EXPECT_EQ(dropDowns, 1);
    ::SendMessageW(bar->Handle(), TB_SETHOTITEM, 0, 0);
    bar->Perform(CN_DROPDOWNCLOSED);
    // The button was made hot again just before, so the -1 shows that the closing message cleared
    // it.
    EXPECT_EQ(::SendMessageW(bar->Handle(), TB_GETHOTITEM, 0, 0), -1) << "no hot button once the menu closed";
    Form->Hide();
}

// ---- Panels

TEST_F(Bars, PanelsNumberThemselvesAndCarryTheirHostedWindow)
{
    auto* a = Add<TPanelEx>();
    auto* b = Add<TPanelEx>();
    // Compared with each other and not with fixed numbers, because the counter runs on from panels
    // made earlier.
    EXPECT_EQ(b->SequenceNumber(), a->SequenceNumber() + 1);
    // The counter holds the last number given, so the next panel gets 0xFFFFFFFF and the one after
    // it wraps to 0.
    SetPanelSequenceCounter(0xFFFFFFFEu);
    EXPECT_EQ(Add<TPanelEx>()->SequenceNumber(), 0xFFFFFFFFu);
    EXPECT_EQ(Add<TPanelEx>()->SequenceNumber(), 0u) << "wraps after $FFFFFFFF";

    b->SetBounds(0, 0, 200, 100);
    // A plain system window, not one of the framework's controls, so it is HostedWindow that ties
    // it to the panel's size.
    HWND hosted = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, b->Handle(), nullptr,
                                    nullptr, nullptr);
    b->HostedWindow = hosted;
    // This resize, coming after the assignment, is what brings the 10 x 10 window to the size of
    // GetPanelRect.
    b->SetBounds(0, 0, 240, 130);
    RECT r{};
    ::GetClientRect(hosted, &r);
    EXPECT_EQ(r.right, b->GetPanelRect().Width());
    EXPECT_EQ(r.bottom, b->GetPanelRect().Height());
    TPanelList list;
    list.Add(a);
    list.Add(b);
    std::vector<uint32_t> numbers;
    for (TPanelEx* panel : list)
        numbers.push_back(panel->SequenceNumber());
    // Both panels kept the numbers they got when made; setting the counter touches only later
    // ones. The list keeps the order of the Add calls.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{a->SequenceNumber(), b->SequenceNumber()}));
    EXPECT_EQ(list.Get(1), b);
    ::DestroyWindow(hosted);
}

// ---- Pop-up menu shortcuts

TEST_F(Bars, PopupMenuShortcutsFireExceptThroughPopupMenuEx)
{
    auto* edit = Add<TEdit>();
    Form->Show();
    Pump();
    // Presses Ctrl+K in the edit with the given menu attached and returns how often the item's
    // click ran.
    const auto keyWithCtrl = [&](TPopupMenu& menu) {
        int clicks = 0;
        auto* item = menu.Make<TMenuItem>();
        item->SetShortCut(ShortCut('K') | scCtrl);
        item->OnClick = [&](TMenuItem&) { ++clicks; };
        menu.Items()->Add(item);
        edit->PopupMenu = &menu;
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        // The high bit marks a key as held. Ctrl has to be in the thread's key table because the
        // posted message carries only the K.
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        ::PostMessageW(edit->Handle(), WM_KEYDOWN, 'K', 1);
        // The key must be handled while Ctrl is still down and the menu attached, so the queue is
        // emptied before both are undone.
        Pump();
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        // The menus are locals of the test and go before the edit does, which must not keep a
        // pointer to one.
        edit->PopupMenu = nullptr;
        return clicks;
    };
    TPopupMenu plain(nullptr);
    EXPECT_EQ(keyWithCtrl(plain), 1);
    TPopupMenuEx ex(nullptr);
    EXPECT_EQ(keyWithCtrl(ex), 0);
    Form->Hide();
}

// ---- Spin edit

TEST_F(Bars, SpinEditStepsClampsAndFiltersKeys)
{
    auto* spin = Add<TSpinEditEx>();
    spin->SetBounds(10, 10, 100, 30);
    spin->MinValue = 5;
    spin->MaxValue = 10;
    Form->Show();
    Pump();
    ASSERT_NE(spin->UpDown(), nullptr);
    EXPECT_EQ(spin->UpDown()->Parent(), spin);
    // Setting the bounds leaves the text alone: 0 stands although the range is 5 to 10.
    EXPECT_EQ(spin->Text(), u"0");
    EXPECT_EQ(spin->GetValue(), 0);
    const auto key = [&](WORD vk) {
        ::SendMessageW(spin->Handle(), WM_KEYDOWN, vk, 1);
        ::SendMessageW(spin->Handle(), WM_KEYUP, vk, 1);
    };
    const auto type = [&](char16_t ch) { ::SendMessageW(spin->Handle(), WM_CHAR, ch, 1); };

    // Leaving the control clamps the shown number.
    ::SendMessageW(spin->Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(spin->Text(), u"5");
    key(VK_UP);
    EXPECT_EQ(spin->Text(), u"6");
    spin->SetValue(99);
    EXPECT_EQ(spin->Text(), u"10") << "SetValue clamps";
    key(VK_UP);
    EXPECT_EQ(spin->Text(), u"10");
    key(VK_DOWN);
    EXPECT_EQ(spin->Text(), u"9");

    // No number: Value reads MinValue, and leaving keeps the text because clamping 5 changes nothing.
    spin->SetText(u"abc");
    EXPECT_EQ(spin->GetValue(), 5);
    ::SendMessageW(spin->Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(spin->Text(), u"abc");

    // Typing: digits pass, letters and Enter do not; with the editor off digits stop, arrows still step.
    spin->SetText(u"");
    type(u'7');
    type(u'x');
    type(13);
    EXPECT_EQ(spin->Text(), u"7");
    spin->EditorEnabled = false;
    // Backspace changes the text as a digit does, so with the editor off both are refused and the
    // 7 stands.
    type(u'8');
    type(8);
    EXPECT_EQ(spin->Text(), u"7");
    key(VK_UP);
    EXPECT_EQ(spin->Text(), u"8");
    // The up-down button steps the value too (its click event); its position goes back to 0.
    spin->UpDown()->OnClick(*spin->UpDown(), TUDBtnType::btPrev);
    EXPECT_EQ(spin->Text(), u"7");
    ::SendMessageW(spin->Handle(), WM_PASTE, 0, 0);
    ::SendMessageW(spin->Handle(), WM_CUT, 0, 0);
    EXPECT_EQ(spin->Text(), u"7") << "cut and paste are ignored";
    // Read only is stricter than EditorEnabled = false, which still let the arrows step.
    spin->SetReadOnly(true);
    spin->EditorEnabled = true;
    key(VK_UP);
    EXPECT_EQ(spin->Text(), u"7") << "read only: the arrows do nothing";
    spin->SetReadOnly(false);

    // Without bounds nothing is clamped.
    spin->MinValue = spin->MaxValue = 0;
    spin->SetValue(-123456);
    ::SendMessageW(spin->Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(spin->Text(), u"-123456");

    // Enter and Esc go to the dialog; a spin edit made too low grows back at once.
    EXPECT_EQ(::SendMessageW(spin->Handle(), WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, 0);
    spin->SetBounds(10, 10, 100, 4);
    EXPECT_EQ(spin->Height(), spin->GetMinHeight());
    EXPECT_GT(spin->Height(), 4);

    // Enabled state and colour, dark and light.
    spin->SetEnabled(false);
    EXPECT_EQ(spin->Color(), clBtnFace);
    ForceDark();
    // Each colour check follows a SetEnabled call made in the mode it tests: in the dark 0x282828
    // when enabled and 0x383838 when not.
    spin->SetEnabled(true);
    EXPECT_EQ(spin->Color(), 0x282828);
    spin->SetEnabled(false);
    EXPECT_EQ(spin->Color(), 0x383838);
    Form->Hide();
}

// The dark status bar, cool bar with a menu bar and a spin edit on one form, painted the usual way
// and read back from the screen. VESK_TEST_LINGER_MS keeps it up for a look.
TEST_F(Bars, DarkBarsOnOneForm)
{
    // Takes the place of the fixture's plain form, so Add puts its controls on this one. The dark
    // form is needed because the checks below rely on its answers to WM_THEMECHANGED and
    // WM_CTLCOLOREDIT.
    Form = Root.Make<TQuiet<DarkModeClasses::TForm>>();
    Form->SetBounds(20, 460, 640, 300);
    auto* cool = Add<TCoolBarEx>();
    cool->SetAlign(TAlign::alTop);
    auto* menuBar = Form->Make<TMenuBar>();
    menuBar->SetShowCaptions(true);
    menuBar->SetList(true);
    for (const char16_t* caption : {u"ファイル(&F)", u"編集(&E)", u"表示(&V)"}) {
        auto* button = menuBar->Make<TToolButton>();
        button->SetCaption(caption);
        button->SetToolBar(menuBar);
    }
    auto& band = cool->AddBand();
    band.SetControl(menuBar);
    band.SetText(u"メニュー");
    auto* status = Add<DarkModeClasses::TStatusBar>();
    status->SetAlign(TAlign::alBottom);
    status->Panels().Add().SetWidth(200);
    status->Panels()[0].SetText(u"12 行 : 5 桁");
    status->Panels().Add().SetWidth(120);
    status->Panels()[1].SetText(u"UTF-8");
    auto* spin = Add<TSpinEditEx>();
    spin->SetBounds(20, 100, 120, 24);
    spin->MaxValue = 100;
    spin->SetValue(42);
    Form->Show();
    Pump();
    ForceDark();
    spin->SetEnabled(true);
    ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);
    ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    // Right of both panels' texts and left of the grip, so only the pane's background is there.
    EXPECT_EQ(ScreenPixel(*status, status->ClientWidth() - 60, 2), RGB(0x38, 0x38, 0x38));
    EXPECT_EQ(ScreenPixel(*cool, cool->ClientWidth() - 3, cool->ClientHeight() - 2), RGB(0x1E, 0x1E, 0x1E));
    // The form gave the menu bar the dark tool-bar look: a $1E1E1E ground behind the buttons.
    EXPECT_TRUE(menuBar->ToolBarDark());
    EXPECT_EQ(spin->Font().Color(), 0xDFDFDF) << "light text on the dark spin edit";
    {
        HDC dc = ::GetDC(spin->Handle());
        ::SendMessageW(Form->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(spin->Handle()));
        EXPECT_EQ(::GetTextColor(dc), 0xDFDFDFu) << "the text colour answered to the edit";
        ::ReleaseDC(spin->Handle(), dc);
    }
    EXPECT_EQ(ScreenPixel(*menuBar, menuBar->ClientWidth() - 4, 2), RGB(0x1E, 0x1E, 0x1E));
    LingerForALook();
    // The system turns light: the normal drawing again.
    FakeSystemApi::SystemDark = false;
    // The fake's system setting and the program's own switch both go to light, and the assert ends
    // the test here if dark mode is still active.
    ForceAppDarkMode(false);
    ASSERT_FALSE(DarkModeActive());
    ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);
    // On WM_THEMECHANGED the form takes back the dark look it gave the menu bar.
    EXPECT_FALSE(menuBar->ToolBarDark());
    Form->Hide();
}

} // namespace
