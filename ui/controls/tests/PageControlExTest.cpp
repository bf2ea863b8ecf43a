// The document tabs in real windows: close buttons and read-only icons per position and state, real
// clicks on the buttons, reselecting the active tab, glyph sizes per DPI, the dark tab fills and the
// hot tab kept during a tab drag and drops on a close button (real drags).
#include "ControlsFixture.h"
#include "ui/controls/AccentColor.h"
#include "ui/controls/PageControlEx.h"
#include "test/MouseInput.h"
#include "framework/Bitmap.h"
#include "base/Numbers.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using TQuietForm = TQuiet<::TForm>;

struct TabsFixture : ::testing::Test {
    FakeSystemApi Api;
    TComponent Root{nullptr};
    TQuietForm* Form = Root.Make<TQuietForm>();
    TPageControlEx* Tabs = nullptr;
    std::vector<TTabSheetEx*> Sheets;
    std::vector<int> Clicks;

    void SetUp() override
    {
        SetHighlightActiveTab(false);
        SetActiveTabColor(0xFF8000);
        Form->SetBounds(20, 20, 600, 240);
        Tabs = Form->Make<TPageControlEx>();
        Tabs->SetParent(Form);
        Tabs->SetAlign(TAlign::alNone);
        Tabs->SetBounds(0, 0, 600, 240);
        for (const char16_t* caption : {u"alpha.txt", u"beta.txt", u"gamma.txt"}) {
            auto* sheet = Form->Make<TTabSheetEx>();
            sheet->SetCaption(caption);
            sheet->SetPageControl(Tabs);
            Sheets.push_back(sheet);
        }
        ShowQuietly(*Form);
        Tabs->SetActivePage(Sheets[0]);
        Tabs->OnCloseButtonClick = [this](TPageControlEx& sender, int index) {
            EXPECT_EQ(&sender, Tabs);
            Clicks.push_back(index);
        };
        Pump();
    }
    void TearDown() override
    {
        SetHighlightActiveTab(false);
        SystemAccentColor().SetEnabled(false);
        Tabs->OnCloseButtonClick = nullptr;
    }
    // Two passes: a button made in the first shows from the second on.
    void Layout()
    {
        Tabs->UpdateTabButtons();
        Tabs->UpdateTabButtons();
    }
    static bool Shown(TControl* control) { return control && control->Visible(); }
    // Mouse input at a client point of a control, through the system's input queue.
    static void Mouse(TWinControl& control, int x, int y, DWORD flags)
    {
        POINT s{x, y};
        ::ClientToScreen(control.Handle(), &s);
        SendMouseInput(s, flags);
    }
    // The tab strip as its window paints it into a 32-bit bitmap.
    void Print(TBitmap& bitmap)
    {
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(Tabs->Width(), Tabs->Height());
        ::SendMessageW(Tabs->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.Canvas().Handle()),
                       PRF_CLIENT);
    }
};

TEST_F(TabsFixture, CloseButtonsShowByPositionAndModifiedState)
{
    using P = TCloseButtonPosition;
    struct Case {
        const char* Name;
        P Position;
        bool Dirty;
        int ModifiedPage; // -1: none
        std::vector<bool> Exist, Visible;
        bool WindowButton;
    };
    const Case cases[] = {
        {"none frees every button", P::cbpNone, false, 1, {false, false, false}, {false, false, false}, false},
        {"none with the dirty indicator shows only the modified", P::cbpNone, true, 2, {true, true, true},
         {false, false, true}, false},
        {"right side: the strip's own button", P::cbpRightSideOfWindow, false, -1, {true, true, true},
         {false, false, false}, true},
        {"right side, modified page keeps its mark", P::cbpRightSideOfWindow, false, 1, {true, true, true},
         {false, true, false}, true},
        {"on the active tab", P::cbpOnActiveTab, false, -1, {true, true, true}, {true, false, false}, false},
        {"on the active tab, inactive modified shows", P::cbpOnActiveTab, false, 2, {true, true, true},
         {true, false, true}, false},
        {"on each tab", P::cbpOnEachTab, false, -1, {true, true, true}, {true, true, true}, false},
    };
    Tabs->ShowHint = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (size_t i = 0; i < Sheets.size(); ++i)
            Sheets[i]->SetModified(static_cast<int>(i) == c.ModifiedPage);
        Tabs->SetDirtyIndicator(c.Dirty);
        Tabs->SetCloseButtonPosition(c.Position);
        Layout();
        for (size_t i = 0; i < Sheets.size(); ++i) {
            TCloseButton* button = Sheets[i]->CloseButton();
            EXPECT_EQ(button != nullptr, c.Exist[i]) << "page " << i;
            EXPECT_EQ(Shown(button), c.Visible[i]) << "page " << i;
            if (!button)
                continue;
            EXPECT_EQ(button->Active, i == 0);
            EXPECT_EQ(button->Sheet, Sheets[i]);
            // At the right end of its tab, a fifth of its size in from the edge.
            const TRect tab = Tabs->TabRect(static_cast<int>(i));
            EXPECT_EQ(button->Left(), tab.Right - button->Width() - button->Width() / 5);
            EXPECT_GE(button->Left(), tab.Left);
        }
        TCloseButton* windowButton = Tabs->WindowCloseButton();
        ASSERT_EQ(windowButton != nullptr, c.WindowButton);
        if (windowButton) {
            EXPECT_TRUE(windowButton->Visible());
            EXPECT_FALSE(windowButton->Transparent);
            EXPECT_EQ(windowButton->Left(), Tabs->Width() - 16 - 16 / 5);
        }
    }
    // The strip's own button follows ShowHint.
    Tabs->ShowHint = false;
    Tabs->SetCloseButtonPosition(P::cbpRightSideOfWindow);
    ASSERT_NE(Tabs->WindowCloseButton(), nullptr);
    EXPECT_FALSE(Tabs->WindowCloseButton()->Visible());
}

TEST_F(TabsFixture, ReadOnlyIconsAndTheRoomTheyKeep)
{
    Sheets[1]->SetReadOnly(true);
    Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnEachTab);
    Layout();
    TIconImage* icon = Sheets[1]->ReadOnlyIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->Visible());
    EXPECT_FALSE(Sheets[0]->ReadOnlyIcon()->Visible());
    EXPECT_TRUE(icon->HandleAllocated());
    EXPECT_FALSE(Sheets[0]->ReadOnlyIcon()->HandleAllocated()) << "a hidden icon has no window yet";
    TCloseButton* button = Sheets[1]->CloseButton();
    EXPECT_EQ(icon->Left(), button->Left() - icon->Width());
    EXPECT_EQ(icon->Top(), button->Top());
    const TRect tab = Tabs->TabRect(1);
    EXPECT_EQ(Tabs->GetTabButtonsWidth(1), tab.Right - icon->Left());
    EXPECT_EQ(Tabs->GetTabButtonsWidth(0), Tabs->TabRect(0).Right - Sheets[0]->CloseButton()->Left());
    // The icon lets the mouse through to the tab.
    EXPECT_EQ(::SendMessageW(icon->Handle(), WM_NCHITTEST, 0, 0), HTTRANSPARENT);

    // Without close buttons the icon takes the button's place.
    Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpNone);
    Layout();
    EXPECT_EQ(Sheets[1]->CloseButton(), nullptr);
    EXPECT_EQ(icon->Left(), tab.Right - icon->Width() - icon->Width() / 5);
    EXPECT_EQ(Tabs->GetTabButtonsWidth(1), tab.Right - icon->Left());
    EXPECT_EQ(Tabs->GetTabButtonsWidth(0), 6) << "no button, no visible icon";
    EXPECT_EQ(Tabs->GetTabButtonsWidth(-1), 6);
    EXPECT_EQ(Tabs->GetTabButtonsWidth(3), 6);
    auto* plain = Form->Make<DarkModeClasses::TTabSheet>();
    plain->SetPageControl(Tabs);
    EXPECT_EQ(Tabs->GetTabButtonsWidth(3), 6) << "a page of another class";
}

TEST_F(TabsFixture, RealClicksOnTheCloseButtons)
{
    Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnEachTab);
    Layout();
    TCloseButton& button = *Sheets[1]->CloseButton();
    const int mid = button.Width() / 2;

    // Left: nothing on the press, the click on the release inside.
    Mouse(button, mid, mid, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(WaitFor([&] { return button.State() == TCloseButton::bsDown; }));
    EXPECT_TRUE(Clicks.empty());
    Mouse(button, mid, mid, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitFor([&] { return !button.Dragging(); }));
    EXPECT_EQ(Clicks, std::vector<int>{1});

    // Leaving while held lifts the button; a release outside clicks nothing.
    Clicks.clear();
    Mouse(button, mid, mid, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(WaitFor([&] { return button.State() == TCloseButton::bsDown; }));
    Mouse(button, mid, button.Height() + 30, 0);
    ASSERT_TRUE(WaitFor([&] { return button.State() == TCloseButton::bsUp; }));
    Mouse(button, mid, mid, 0);
    ASSERT_TRUE(WaitFor([&] { return button.State() == TCloseButton::bsDown; })) << "re-entering presses again";
    Mouse(button, mid, button.Height() + 30, 0);
    ASSERT_TRUE(WaitFor([&] { return button.State() == TCloseButton::bsUp; }));
    Mouse(button, mid, button.Height() + 30, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitFor([&] { return !button.Dragging(); }));
    EXPECT_TRUE(Clicks.empty());

    // Middle: at once, before the release.
    TCloseButton& last = *Sheets[2]->CloseButton();
    Mouse(last, mid, mid, MOUSEEVENTF_MIDDLEDOWN);
    ASSERT_TRUE(WaitFor([&] { return !Clicks.empty(); }));
    EXPECT_EQ(Clicks, std::vector<int>{2});
    Mouse(last, mid, mid, MOUSEEVENTF_MIDDLEUP);
    Pump();
    EXPECT_EQ(Clicks, std::vector<int>{2});

    // A handler that closes the document frees the button inside its own click.
    Clicks.clear();
    Tabs->OnCloseButtonClick = [this](TPageControlEx&, int index) {
        Clicks.push_back(index);
        Form->FreeComponent(Sheets[static_cast<size_t>(index)]);
    };
    Mouse(button, mid, mid, MOUSEEVENTF_LEFTDOWN);
    Mouse(button, mid, mid, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitFor([&] { return !Clicks.empty(); }));
    EXPECT_EQ(Clicks, std::vector<int>{1});
    EXPECT_EQ(Tabs->PageCount(), 2);
    Sheets.erase(Sheets.begin() + 1);

    // The strip's own button closes the active page.
    Clicks.clear();
    Tabs->OnCloseButtonClick = [this](TPageControlEx&, int index) { Clicks.push_back(index); };
    Tabs->ShowHint = true;
    Tabs->SetActivePage(Sheets[1]);
    Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpRightSideOfWindow);
    TCloseButton& windowButton = *Tabs->WindowCloseButton();
    Pump();
    Mouse(windowButton, mid, mid, MOUSEEVENTF_LEFTDOWN);
    Mouse(windowButton, mid, mid, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitFor([&] { return !Clicks.empty(); }));
    EXPECT_EQ(Clicks, std::vector<int>{1});
}

// The buttons are laid out after nearly every change of a document. With hundreds of tabs in one
// scrolling row every hidden button's window moved whenever the row scrolled, a system call per tab
// for each open; a hidden button now keeps its place in its bounds, and its window moves when it shows.
TEST_F(TabsFixture, HiddenCloseButtonsAreLaidOutWithoutMovingTheirWindows)
{
    Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnActiveTab);
    for (int i = 0; i < 57; ++i) {
        auto* sheet = Form->Make<TTabSheetEx>();
        sheet->SetCaption(u"document " + IntToStr(i) + u".txt");
        sheet->SetPageControl(Tabs);
        Sheets.push_back(sheet);
    }
    ASSERT_EQ(Sheets.size(), 60u);
    // The first twenty were active once: their buttons have windows, hidden again.
    for (int i = 0; i < 20; ++i) {
        Tabs->SetActivePage(Sheets[i]);
        Layout();
        ASSERT_TRUE(Shown(Sheets[i]->CloseButton())) << i;
    }
    int moves = 0;
    std::vector<std::function<void(TMessage&)>> originals;
    for (int i = 0; i < 20; ++i) {
        TCloseButton& button = *Sheets[i]->CloseButton();
        ASSERT_TRUE(button.HandleAllocated()) << i;
        originals.push_back(button.WindowProc);
        button.WindowProc = [&moves, original = originals.back()](TMessage& message) {
            if (message.Msg == WM_WINDOWPOSCHANGING)
                ++moves;
            original(message);
        };
    }
    EXPECT_FALSE(Sheets[40]->CloseButton()->HandleAllocated()) << "a button never shown has no window";

    // The last tab: the row scrolls and every tab before it moves.
    const int lastShownRight = Tabs->TabRect(19).Right;
    ASSERT_GT(lastShownRight, 0);
    Tabs->SetActivePage(Sheets.back());
    Layout();
    ASSERT_NE(Tabs->TabRect(19).Right, lastShownRight) << "the row scrolled";
    EXPECT_LE(moves, 2) << "only the button that hid";
    for (int i = 0; i < 20; ++i) {
        TCloseButton& button = *Sheets[i]->CloseButton();
        EXPECT_FALSE(button.Visible());
        const TRect tab = Tabs->TabRect(i);
        EXPECT_EQ(button.Left(), tab.Right - button.Width() - button.Width() / 5) << i;
        button.WindowProc = originals[i];
    }

    // A button that shows again lies on its tab, wherever that went meanwhile.
    Tabs->SetActivePage(Sheets[5]);
    Layout();
    TCloseButton& button = *Sheets[5]->CloseButton();
    ASSERT_TRUE(Shown(&button));
    RECT r{};
    ::GetWindowRect(button.Handle(), &r);
    ::MapWindowPoints(nullptr, Tabs->Handle(), reinterpret_cast<POINT*>(&r), 2);
    const TRect tab = Tabs->TabRect(5);
    EXPECT_EQ(r.left, tab.Right - button.Width() - button.Width() / 5);
    EXPECT_EQ(r.top, tab.Top - 2 + button.Height() / 5) << "the active tab stands two pixels higher";
    EXPECT_FALSE(Shown(Sheets.back()->CloseButton()));
}

// A single row of hundreds of tabs shows a few of them: the painter draws those (it asks the strip
// for the text of the tabs it draws), not every tab scrolled out of the strip (the system gives
// those an empty rectangle or one outside the strip).
TEST_F(TabsFixture, APaintDrawsOnlyTheTabsInView)
{
    ForceDark();
    for (int i = 0; i < 150; ++i) {
        auto* sheet = Form->Make<TTabSheetEx>();
        sheet->SetCaption(u"document " + IntToStr(i) + u".txt");
        sheet->SetPageControl(Tabs);
    }
    Tabs->SetActivePage(Sheets[1]);
    int texts = 0;
    const auto original = Tabs->WindowProc;
    Tabs->WindowProc = [&texts, original](TMessage& message) {
        if (message.Msg == TCM_GETITEMW && (reinterpret_cast<const TCITEMW*>(message.LParam)->mask & TCIF_TEXT))
            ++texts;
        original(message);
    };
    TBitmap bitmap;
    Print(bitmap);
    Tabs->WindowProc = original;
    int inView = 0;
    for (int i = 0; i < 153; ++i)
        if (const TRect r = Tabs->TabRect(i); r.Right > r.Left && r.Right >= 0 && r.Left < Tabs->Width())
            ++inView;
    ASSERT_GT(inView, 2);
    ASSERT_LT(inView, 30);
    EXPECT_GE(texts, inView);
    EXPECT_LE(texts, 2 * inView) << "not the tabs out of view";
    // The tabs in view are still drawn: the second tab (selected) in its dark fill.
    const TRect selected = Tabs->TabRect(1);
    EXPECT_EQ(PixelAt(bitmap, selected.Left + 3, selected.Top + 1), 0x4D4D4D);
    ResetDarkMode();
}

TEST_F(TabsFixture, ReselectActiveTabRunsThePageSwitchAgain)
{
    int changes = 0;
    Tabs->OnChange = [&](TCustomTabControl&) { ++changes; };
    Tabs->SetActivePage(Sheets[2]);
    Tabs->ReselectActiveTab(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Tabs->TabIndex(), 2);
    EXPECT_EQ(Tabs->ActivePage(), Sheets[2]);
    // With a hidden tab before it, the active page's tab is the one selected.
    Sheets[0]->SetTabVisible(false);
    Tabs->ReselectActiveTab(false);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Tabs->TabIndex(), 1);
    EXPECT_EQ(Tabs->ActivePage(), Sheets[2]);
}

TEST_F(TabsFixture, GlyphSizesFollowTheDpi)
{
    struct Case {
        int Dpi, Size;
    };
    for (const Case c : {Case{96, 16}, Case{119, 16}, Case{120, 20}, Case{144, 24}, Case{192, 32}, Case{288, 48}}) {
        TCloseButton button(nullptr);
        TIconImage icon(nullptr);
        button.ChangeScale(c.Dpi, 96);
        icon.ChangeScale(c.Dpi, 96);
        EXPECT_EQ(button.Width(), c.Size) << c.Dpi;
        EXPECT_EQ(button.Height(), c.Size) << c.Dpi;
        EXPECT_EQ(icon.Width(), c.Size) << c.Dpi;
        EXPECT_EQ(button.CloseBitmap().Width(), c.Size) << c.Dpi;
        EXPECT_EQ(button.ModifiedBitmap().Height(), c.Size) << c.Dpi;
        EXPECT_EQ(icon.Bitmap().Width(), c.Size) << c.Dpi;
    }
    // Dark mode loads the glyphs as near-white shapes of their alpha, also those of a button whose
    // glyphs were loaded before it came on.
    TCloseButton earlier(nullptr);
    ASSERT_EQ(earlier.CloseBitmap().Width(), 16);
    ForceDark();
    TCloseButton dark(nullptr);
    for (TCloseButton* button : {&dark, &earlier}) {
        const auto* pixels = static_cast<const uint32_t*>(button->CloseBitmap().ScanLine(0));
        int opaque = 0;
        for (int i = 0; i < 16 * 16; ++i) {
            const uint32_t alpha = pixels[i] >> 24;
            opaque += alpha > 0;
            EXPECT_EQ(pixels[i] & 0xFF, alpha * 250 / 255);
        }
        EXPECT_GT(opaque, 10);
    }
}

TEST_F(TabsFixture, CloseButtonDrawsTheModifiedMarkUntilThePointerIsOver)
{
    Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnActiveTab);
    Sheets[1]->SetModified(true);
    Layout();
    TCloseButton& button = *Sheets[1]->CloseButton();
    ASSERT_TRUE(button.Visible());
    // What the button paints, and a glyph drawn alone on the (white) parent background.
    auto pixels = [&](TBitmap& bitmap) {
        const auto* p = static_cast<const uint32_t*>(bitmap.ScanLine(0));
        return std::vector<uint32_t>(p, p + bitmap.Width() * bitmap.Height());
    };
    auto painted = [&] {
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(button.Width(), button.Height());
        ::SendMessageW(button.Handle(), WM_PAINT, reinterpret_cast<WPARAM>(bitmap.Canvas().Handle()), 0);
        return pixels(bitmap);
    };
    auto alone = [&](const TBitmap& glyph) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(button.Width(), button.Height());
        RECT r{0, 0, button.Width(), button.Height()};
        ::FillRect(bitmap.Canvas().Handle(), &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        DrawTabGlyph(bitmap.Canvas().Handle(), glyph, 0, 0, -1);
        return pixels(bitmap);
    };
    ASSERT_NE(alone(button.ModifiedBitmap()), alone(button.CloseBitmap()));
    EXPECT_EQ(painted(), alone(button.ModifiedBitmap())) << "the modified mark";
    Mouse(button, 8, 8, 0);
    ASSERT_TRUE(WaitFor([&] { return button.MouseInControl(); }));
    EXPECT_EQ(painted(), alone(button.CloseBitmap())) << "the cross under the pointer";
    Mouse(*Form, 590, 230, 0);
    EXPECT_TRUE(WaitFor([&] { return !button.MouseInControl(); }));
}

TEST_F(TabsFixture, DarkAndHighlightedTabFills)
{
    ForceDark();
    Tabs->Invalidate();
    TBitmap bitmap;
    Print(bitmap);
    const TRect normal = Tabs->TabRect(1), selected = Tabs->TabRect(0);
    EXPECT_EQ(PixelAt(bitmap, normal.Left + 3, normal.Top + 3), 0x2E2E2E);
    EXPECT_EQ(PixelAt(bitmap, selected.Left + 3, selected.Top + 1), 0x4D4D4D);

    SetHighlightActiveTab(true);
    SetActiveTabColor(0x2080FF);
    Print(bitmap);
    EXPECT_EQ(PixelAt(bitmap, selected.Left + 3, selected.Top + 1), 0x2080FF);
    EXPECT_EQ(PixelAt(bitmap, normal.Left + 3, normal.Top + 3), 0x2E2E2E);

    // Light mode with the accent colour: an accent bar along the bottom of the selected tab only.
    ResetDarkMode();
    SetHighlightActiveTab(false);
    SystemAccentColor().SetEnabled(true);
    ASSERT_TRUE(Tabs->OwnerPainted());
    Print(bitmap);
    const TColor accent = static_cast<TColor>(SystemAccentColor().GetColor());
    // The selected tab grows by 2 downwards and its fill shrinks by 1 again: the bar ends at +1.
    EXPECT_EQ(PixelAt(bitmap, selected.Left + 5, selected.Bottom), accent);
    EXPECT_EQ(PixelAt(bitmap, selected.Left + 5, selected.Bottom - 1), accent);
    EXPECT_NE(PixelAt(bitmap, selected.Left + 5, selected.Bottom - 2), accent);
    EXPECT_NE(PixelAt(bitmap, normal.Left + 5, normal.Bottom - 1), accent);
}

// A real drag from a second thread while the test thread sits in the drag's own message loop:
// press at from, move 15 pixels right (past the threshold of 10), then to `to` and release there.
// Each step waits for the one before to show. The strip starts the drag on its left press. A step
// that never shows is named with where the pointer was, which window held the capture and whether
// another window was in front.
struct RealTabDrag {
    std::atomic<int> Overs{0};           // DragOver calls seen
    std::atomic<TControl*> Over{nullptr}; // the control asked last
    std::atomic<bool> Ended{false};
    std::string Stuck;
    std::function<void()> WhileDragging; // run by the driver once the drag is under way

    void Run(TPageControlEx& tabs, POINT from, TControl& toControl, POINT to)
    {
        const DWORD ui = ::GetCurrentThreadId();
        auto hook = tabs.WindowProc;
        tabs.WindowProc = [&tabs, hook](TMessage& message) {
            hook(message);
            if (message.Msg == WM_LBUTTONDOWN)
                tabs.BeginDrag(false, 10);
        };
        auto* target = dynamic_cast<TWinControl*>(&toControl);
        const HWND root = ::GetAncestor(tabs.Handle(), GA_ROOT);
        std::thread driver([&, ui, target, root] {
            auto wait = [&](const char* step, auto condition) {
                for (int i = 0; i < 500 && !condition(); ++i)
                    ::Sleep(10);
                if (!condition() && Stuck.empty()) {
                    POINT cursor{};
                    ::GetCursorPos(&cursor);
                    GUITHREADINFO info{};
                    info.cbSize = sizeof(info);
                    wchar_t name[32] = {};
                    if (::GetGUIThreadInfo(ui, &info) && info.hwndCapture)
                        ::GetClassNameW(info.hwndCapture, name, 32);
                    Stuck = std::string(step) + " (pointer at " + std::to_string(cursor.x) + "," +
                            std::to_string(cursor.y) + ", capture " + std::string(name, name + wcslen(name)) +
                            (::GetForegroundWindow() == root ? "" : ", another window in front") +
                            (Ended ? ", ended" : "") + ")";
                }
            };
            TabsFixture::Mouse(tabs, from.x, from.y, 0);
            TabsFixture::Mouse(tabs, from.x, from.y, MOUSEEVENTF_LEFTDOWN);
            wait("capture", [ui] {
                GUITHREADINFO info{};
                info.cbSize = sizeof(info);
                wchar_t name[32] = {};
                return ::GetGUIThreadInfo(ui, &info) && info.hwndCapture &&
                       ::GetClassNameW(info.hwndCapture, name, 32) && !wcscmp(name, L"VeskDragCapture");
            });
            TabsFixture::Mouse(tabs, from.x + 15, from.y, 0);
            wait("drag over the strip", [&] { return Overs.load() > 0; });
            if (WhileDragging)
                WhileDragging();
            TabsFixture::Mouse(*target, to.x, to.y, 0);
            wait("drag over the target", [&] { return Over.load() == target; });
            TabsFixture::Mouse(*target, to.x, to.y, MOUSEEVENTF_LEFTUP);
        });
        const bool ended = WaitFor([&] { return Ended.load(); });
        driver.join();
        tabs.WindowProc = hook;
        EXPECT_TRUE(ended) << "the drag did not end";
        EXPECT_EQ(Stuck, "") << "the drag got stuck at this step";
    }
};

TEST_F(TabsFixture, ADropOnACloseButtonIsADropOnTheStrip)
{
    Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnEachTab);
    Layout();
    TCloseButton* button = Sheets[0]->CloseButton();
    ASSERT_TRUE(Shown(button));
    RealTabDrag drag;
    TDragObject* dropped = nullptr;
    TControl* dropSender = nullptr;
    TPoint dropAt{-1, -1};
    TControl* endTarget = nullptr;
    Tabs->OnDragOver = [&](TControl& sender, TDragObject&, int, int, TDragState, bool&) {
        ++drag.Overs;
        drag.Over = &sender;
    };
    button->OnDragOver = [&](TControl& sender, TDragObject&, int, int, TDragState, bool& accept) {
        accept = false; // the button takes it all the same
        drag.Over = &sender;
    };
    Tabs->OnDragDrop = [&](TControl& sender, TDragObject& source, int x, int y) {
        dropped = &source;
        dropSender = &sender;
        dropAt = {x, y};
        EXPECT_EQ(source.Control(), Tabs) << "the strip's own drag";
        EXPECT_TRUE(DragActive());
    };
    Tabs->OnEndDrag = [&](TControl& sender, TControl* target, int, int) {
        EXPECT_EQ(&sender, Tabs);
        endTarget = target;
        drag.Ended = true;
    };
    const TRect tab = Tabs->TabRect(1);
    const POINT mid{button->Width() / 2, button->Height() / 2};
    drag.Run(*Tabs, {tab.Left + 5, tab.Top + 5}, *button, mid);
    ASSERT_NE(dropped, nullptr) << "the strip's OnDragDrop was not called";
    EXPECT_EQ(dropSender, button) << "sender: the button";
    EXPECT_EQ(dropAt, (TPoint{button->Left() + mid.x, button->Top() + mid.y})) << "the point on the strip";
    EXPECT_EQ(endTarget, button);
    EXPECT_FALSE(DragActive());
    EXPECT_TRUE(Clicks.empty()) << "a drop is no click";
    Tabs->OnDragOver = nullptr;
    Tabs->OnDragDrop = nullptr;
    Tabs->OnEndDrag = nullptr;
}

TEST_F(TabsFixture, TheDraggedTabStaysHot)
{
    ForceDark();
    RealTabDrag drag;
    Tabs->OnDragOver = [&](TControl& sender, TDragObject&, int, int, TDragState, bool&) {
        ++drag.Overs;
        drag.Over = &sender;
    };
    Tabs->OnEndDrag = [&](TControl&, TControl*, int, int) { drag.Ended = true; };
    int hotAfterLeave = -2;
    bool dragging = false;
    drag.WhileDragging = [&] {
        for (int i = 0; i < 500 && Tabs->HotTab() != 1; ++i)
            ::Sleep(10);
        // The system's leave while the tab is dragged is dropped.
        ::SendMessageW(Tabs->Handle(), WM_MOUSELEAVE, 0, 0);
        hotAfterLeave = Tabs->HotTab();
        dragging = Tabs->Dragging();
    };
    // Dropped on the form below the strip.
    Tabs->SetBounds(0, 0, 600, 120);
    Form->OnDragOver = [&](TControl& sender, TDragObject&, int, int, TDragState, bool&) { drag.Over = &sender; };
    const TRect tab = Tabs->TabRect(1);
    drag.Run(*Tabs, {tab.Left + 5, tab.Top + 5}, *Form, {20, 200});
    Form->OnDragOver = nullptr;
    EXPECT_EQ(hotAfterLeave, 1);
    EXPECT_TRUE(dragging);
    // The end of the drag clears it.
    EXPECT_FALSE(Tabs->Dragging());
    EXPECT_TRUE(WaitFor([&] { return Tabs->HotTab() == -1; }));
    Tabs->OnDragOver = nullptr;
    Tabs->OnEndDrag = nullptr;
}

// A move whose position lags behind the pointer's (Wine delivers such under load, and none after it
// while the pointer rests) still starts the drag and asks the control under the pointer.
TEST_F(TabsFixture, ADragGoesByWhereThePointerIsNotByALateMove)
{
    constexpr UINT InLoop = WM_APP + 0x700, AfterMove = InLoop + 1;
    const TRect tab = Tabs->TabRect(1);
    POINT from{tab.Left + 5, tab.Top + 5};
    ::ClientToScreen(Tabs->Handle(), &from);
    ASSERT_TRUE(::SetCursorPos(from.x, from.y));
    TPoint over{-1, -1};
    Tabs->OnDragOver = [&](TControl&, TDragObject&, int x, int y, TDragState, bool&) { over = {x, y}; };
    bool activeAfterMove = false;
    const HWND strip = Tabs->Handle();
    auto hook = Tabs->WindowProc;
    Tabs->WindowProc = [&](TMessage& message) {
        if (message.Msg == InLoop) {
            // In the drag's loop: a move queued at the press point, then the pointer 15 pixels on.
            ::PostMessageW(::GetCapture(), WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
            ::SetCursorPos(from.x + 15, from.y);
            ::PostMessageW(strip, AfterMove, 0, 0); // before the system's own move for the jump
        } else if (message.Msg == AfterMove) {
            activeAfterMove = DragActive();
            ::PostMessageW(strip, WM_KEYDOWN, VK_ESCAPE, 0);
        } else
            hook(message);
    };
    ::PostMessageW(strip, InLoop, 0, 0);
    Tabs->BeginDrag(false, 10);
    Tabs->WindowProc = hook;
    Tabs->OnDragOver = nullptr;
    EXPECT_TRUE(activeAfterMove) << "the drag did not start on the move";
    EXPECT_EQ(over, (TPoint{tab.Left + 20, tab.Top + 5})) << "the strip asked at the pointer";
    EXPECT_FALSE(DragActive());
}

// Rows of tabs (MultiLine) take at most a third of the strip's height: with more tabs than that the
// strip shows one row with its scroll arrows, and rows again once the tabs fit. Without the bound,
// three hundred open documents stacked rows of tabs over the whole text.
TEST_F(TabsFixture, TabRowsNeverTakeTheTextArea)
{
    Tabs->SetMultiLine(true);
    HWND strip = Tabs->Handle(); // the style change may have made the window again
    const auto multiLine = [&] { return (::GetWindowLongW(strip, GWL_STYLE) & TCS_MULTILINE) != 0; };
    const auto arrows = [&] { return ::FindWindowExW(strip, nullptr, UPDOWN_CLASSW, nullptr) != nullptr; };
    ASSERT_TRUE(multiLine());
    const int rowHeight = Tabs->TabRect(0).Height();
    ASSERT_GT(rowHeight, 0);
    for (int i = 0; i < 150; ++i) {
        auto* sheet = Form->Make<TTabSheetEx>();
        sheet->SetCaption(u"document " + IntToStr(i) + u".txt");
        sheet->SetPageControl(Tabs);
        Sheets.push_back(sheet);
        const TRect page = Tabs->DisplayRect();
        ASSERT_GE(page.Height(), Tabs->Height() * 2 / 3 - rowHeight) << "after page " << i;
        if (multiLine()) {
            EXPECT_LE(::SendMessageW(strip, TCM_GETROWCOUNT, 0, 0) * rowHeight, Tabs->Height() / 3) << i;
        }
    }
    EXPECT_FALSE(multiLine()) << "150 tabs do not fit a third of 240 pixels";
    Tabs->SetActivePage(Sheets.back());
    Pump();
    EXPECT_TRUE(arrows()) << "one row scrolls";

    // Fewer tabs, or a taller strip, and the rows come back.
    for (size_t i = Sheets.size(); i-- > 3;) {
        Sheets[i]->SetPageControl(nullptr);
        Sheets.pop_back();
    }
    EXPECT_TRUE(multiLine());
    // As many as the rows of a proportional UI face (narrower than a fixed-pitch one) still overflow.
    for (int i = 0; i < 60; ++i) {
        auto* sheet = Form->Make<TTabSheetEx>();
        sheet->SetCaption(u"more " + IntToStr(i) + u".txt");
        sheet->SetPageControl(Tabs);
    }
    ASSERT_FALSE(multiLine());
    Form->SetBounds(20, 20, 600, 900);
    Tabs->SetBounds(0, 0, 600, 900);
    EXPECT_TRUE(multiLine()) << "63 tabs fit a third of 900 pixels";
    EXPECT_LE(::SendMessageW(strip, TCM_GETROWCOUNT, 0, 0) * rowHeight, Tabs->Height() / 3);
}

// A new page is a child window of the strip, and Wine erases a parent at once when a child of it is
// created or sized; the strip's paint comes later (among many opens, at the repaint interval). The
// strip on the screen keeps its tabs meanwhile instead of turning into a blank band.
TEST_F(TabsFixture, NewPageLeavesTheTabsOnScreenUntilThePaint)
{
    ASSERT_FALSE(Tabs->OwnerPainted());
    Pump();
    const TRect first = Tabs->TabRect(0);
    ASSERT_GT(first.Width(), 0);
    // What the screen shows of the first tab, read from the strip's own window.
    const auto shown = [&] {
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(first.Width(), first.Height());
        HDC screen = ::GetDC(Tabs->Handle());
        ::BitBlt(bitmap.Canvas().Handle(), 0, 0, first.Width(), first.Height(), screen, first.Left, first.Top, SRCCOPY);
        ::ReleaseDC(Tabs->Handle(), screen);
        std::vector<TColor> pixels;
        for (int y = 0; y < first.Height(); ++y)
            for (int x = 0; x < first.Width(); ++x)
                pixels.push_back(PixelAt(bitmap, x, y));
        return pixels;
    };
    const std::vector<TColor> before = shown();
    ASSERT_GT(std::set<TColor>(before.begin(), before.end()).size(), 1u) << "the tab's caption is drawn";

    auto* sheet = Form->Make<TTabSheetEx>();
    sheet->SetCaption(u"delta.txt");
    sheet->SetPageControl(Tabs);
    sheet->SetBounds(0, 0, 300, 100); // the page is laid out: a child of the strip is sized
    RECT waiting{};
    ASSERT_TRUE(::GetUpdateRect(Tabs->Handle(), &waiting, FALSE)) << "the new tab waits for the strip's paint";
    EXPECT_TRUE(shown() == before);
    Pump();
}

// In one row, tabs out of view have no rectangle: their widths counted as nothing, each new tab
// had rows tried and dropped again (two style changes, every tab laid out anew, the scroll arrows
// hidden and shown), three times for each of many documents opened.
TEST_F(TabsFixture, NewTabsInOneRowLeaveTheStripAsItIs)
{
    Tabs->SetMultiLine(true);
    HWND strip = Tabs->Handle();
    const auto multiLine = [&] { return (::GetWindowLongW(strip, GWL_STYLE) & TCS_MULTILINE) != 0; };
    const auto add = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            auto* sheet = Form->Make<TTabSheetEx>();
            sheet->SetCaption(u"document " + IntToStr(i) + u".txt");
            sheet->SetPageControl(Tabs);
            Sheets.push_back(sheet);
        }
    };
    add(0, 60);
    ASSERT_FALSE(multiLine()) << "60 tabs do not fit a third of 240 pixels";
    Pump();
    HWND arrows = ::FindWindowExW(strip, nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_TRUE(arrows && ::IsWindowVisible(arrows));

    struct TSeen {
        int StyleChanges = 0;
        int ArrowsHidden = 0;
    } seen;
    const auto watch = [](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) -> LRESULT {
        auto& counts = *reinterpret_cast<TSeen*>(data);
        if (msg == WM_STYLECHANGED && wParam == static_cast<WPARAM>(GWL_STYLE) && id == 1)
            ++counts.StyleChanges;
        if (msg == WM_SHOWWINDOW && !wParam && id == 2)
            ++counts.ArrowsHidden;
        return ::DefSubclassProc(wnd, msg, wParam, lParam);
    };
    ASSERT_TRUE(::SetWindowSubclass(strip, watch, 1, reinterpret_cast<DWORD_PTR>(&seen)));
    ASSERT_TRUE(::SetWindowSubclass(arrows, watch, 2, reinterpret_cast<DWORD_PTR>(&seen)));
    add(60, 100);
    ::RemoveWindowSubclass(arrows, watch, 2);
    ::RemoveWindowSubclass(strip, watch, 1);
    EXPECT_EQ(seen.StyleChanges, 0);
    EXPECT_EQ(seen.ArrowsHidden, 0);
    EXPECT_FALSE(multiLine());

    // A taller strip tries rows again, whatever was tried before.
    Form->SetBounds(20, 20, 600, 900);
    Tabs->SetBounds(0, 0, 600, 900);
    for (size_t i = Sheets.size(); i-- > 20;) {
        Sheets[i]->SetPageControl(nullptr);
        Sheets.pop_back();
    }
    EXPECT_TRUE(multiLine()) << "23 tabs fit a third of 900 pixels";
}

} // namespace

namespace {

// Wine's tab control invalidates its row only as far as the last tab reaches after a change: tabs
// that got narrower or went left what they had drawn beyond it on the screen (the old end of the
// row, a close button's old cross) until something else repainted the strip. The dark strip on the
// screen equals a full paint of it.
TEST_F(TabsFixture, NarrowerTabsLeaveNothingOfTheOldOnes)
{
    struct Case {
        const char* Name;
        std::function<void(TabsFixture&)> Before, Shrink;
    };
    const Case cases[] = {
        {"a saved document's tab loses its mark", [](TabsFixture&) {},
         [](TabsFixture& f) { f.Sheets[2]->SetCaption(u"gamma.txt"); }},
        {"the last tab goes", [](TabsFixture&) {}, [](TabsFixture& f) { f.Sheets[2]->SetPageControl(nullptr); }},
        {"the active tab's close button moves with its end",
         [](TabsFixture& f) {
             f.Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpOnActiveTab);
             f.Sheets[2]->SetModified(true);
             f.Tabs->SetActivePage(f.Sheets[2]);
             f.Layout();
         },
         [](TabsFixture& f) {
             f.Sheets[2]->SetModified(false);
             f.Sheets[2]->SetCaption(u"gamma.txt");
             f.Tabs->UpdateTabButtons();
         }},
    };
    ForceDark();
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            Sheets[2]->SetPageControl(Tabs);
            Sheets[2]->SetModified(false);
            Sheets[2]->SetCaption(u"gamma with a long name.txt *");
            Tabs->SetCloseButtonPosition(TCloseButtonPosition::cbpNone);
            Tabs->SetActivePage(Sheets[0]);
            Layout();
            c.Before(*this);
            ::RedrawWindow(Tabs->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Pump();
            c.Shrink(*this);
            Pump();
            ::UpdateWindow(Tabs->Handle());

            TBitmap printed;
            Print(printed);
            const int band = Tabs->DisplayRect().Top;
            ASSERT_GT(band, 0);
            TBitmap screen;
            screen.SetPixelFormat(TPixelFormat::pf32bit);
            screen.SetSize(Tabs->Width(), band);
            HDC dc = ::GetDC(Tabs->Handle());
            ::BitBlt(screen.Canvas().Handle(), 0, 0, Tabs->Width(), band, dc, 0, 0, SRCCOPY);
            ::ReleaseDC(Tabs->Handle(), dc);
            // The buttons and icons are windows of their own: the print leaves them out.
            std::vector<RECT> children;
            for (HWND child = ::GetWindow(Tabs->Handle(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                if (::IsWindowVisible(child)) {
                    RECT r{};
                    ::GetWindowRect(child, &r);
                    ::MapWindowPoints(nullptr, Tabs->Handle(), reinterpret_cast<POINT*>(&r), 2);
                    children.push_back(r);
                }
            int differing = 0;
            POINT first{-1, -1};
            for (int y = 0; y < band; ++y)
                for (int x = 0; x < Tabs->Width(); ++x) {
                    const POINT p{x, y};
                    if (std::any_of(children.begin(), children.end(), [&](const RECT& r) { return ::PtInRect(&r, p); }))
                        continue;
                    if (PixelAt(screen, x, y) != PixelAt(printed, x, y) && differing++ == 0)
                        first = p;
                }
            EXPECT_EQ(differing, 0) << "first at " << first.x << "," << first.y;
        }
    }
    ResetDarkMode();
}

} // namespace
