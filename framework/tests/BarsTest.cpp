// Tool bars, cool bars and hint windows on a real form, and a sample form holding every control.
#include "ControlsFixture.h"

#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/CoolBar.h"
#include "framework/Edit.h"
#include "framework/GroupBox.h"
#include "framework/HintWindow.h"
#include "framework/ImageList.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/ListView.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/PaintBox.h"
#include "framework/Panel.h"
#include "framework/ProgressBar.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "framework/TrackBar.h"
#include "framework/TreeView.h"
#include "framework/UpDown.h"

#include <cstdlib>
#include <cwchar>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using BarsTest = ControlsTest;

// A tool bar that records the messages a menu bar relies on.
struct TRecordingToolBar : TToolBar {
    using TToolBar::TToolBar;
    void WndProc(TMessage& message) override
    {
        if (message.Msg == CN_DROPDOWNCLOSED)
            ++DropDownsClosed;
        TToolBar::WndProc(message);
    }
    int DropDownsClosed = 0;
};

TEST_F(BarsTest, ToolButtonsClickCheckAndDropDownTheirMenu)
{
    auto* bar = Place<TRecordingToolBar>(0, 0, 400, 30);
    bar->SetShowCaptions(true);
    bar->SetList(true);
    std::vector<TToolButton*> buttons;
    for (const char16_t* caption : {u"New", u"", u"Wrap", u"Reload"}) {
        auto* button = Form->Make<TToolButton>();
        button->SetCaption(caption);
        button->SetToolBar(bar);
        buttons.push_back(button);
    }
    buttons[1]->SetStyle(TToolButtonStyle::tbsSeparator);
    buttons[2]->SetStyle(TToolButtonStyle::tbsCheck);
    buttons[3]->SetStyle(TToolButtonStyle::tbsDropDown);
    auto* menu = Form->Make<TPopupMenu>();
    menu->AutoPopup = false;
    int popups = 0;
    menu->OnPopup = [&](TPopupMenu&) {
        ++popups;
        // The first Esc closes the menu, the second leaves the menu mode a menu button's menu goes
        // back to.
        ::PostMessageW(PopupListWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
        ::PostMessageW(PopupListWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    buttons[3]->DropdownMenu = menu;
    std::vector<String> clicks;
    for (TToolButton* button : buttons)
        button->OnClick = [&](TToolButton& sender) { clicks.push_back(sender.Caption()); };
    HWND wnd = bar->Handle();
    EXPECT_TRUE(HasStyle(wnd, TBSTYLE_LIST));
    EXPECT_EQ(::SendMessageW(wnd, TB_BUTTONCOUNT, 0, 0), 4);

    const auto center = [](const TRect& r) { return std::pair{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };
    auto [x0, y0] = center(buttons[0]->BoundsRect());
    Click(wnd, x0, y0);
    auto [x2, y2] = center(buttons[2]->BoundsRect());
    Click(wnd, x2, y2);
    EXPECT_EQ(clicks, (std::vector<String>{u"New", u"Wrap"}));
    EXPECT_GT(buttons[3]->BoundsRect().Width(), 30); // room for the caption beside the arrow
    EXPECT_TRUE(buttons[2]->Down());
    EXPECT_EQ(bar->HitTest(x2, y2), 2);
    auto [x1, y1] = center(buttons[1]->BoundsRect());
    EXPECT_EQ(bar->HitTest(x1, y1), 1);
    EXPECT_EQ(bar->HitTest(399, 29), -1);

    // The arrow of the drop-down button shows its menu; the bar hears when it has closed.
    const TRect r3 = buttons[3]->BoundsRect();
    Click(wnd, r3.Right - 4, (r3.Top + r3.Bottom) / 2);
    Application().ProcessMessages();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu->PopupComponent(), buttons[3]);
    EXPECT_EQ(bar->DropDownsClosed, 1);

    // A plain button with a menu (a menu bar's button) shows it from anywhere on the button.
    auto* plain = Form->Make<TToolButton>();
    plain->SetCaption(u"File");
    plain->DropdownMenu = menu;
    plain->SetToolBar(bar);
    auto [x4, y4] = center(plain->BoundsRect());
    Click(wnd, x4, y4);
    Application().ProcessMessages();
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(menu->PopupComponent(), plain);
    EXPECT_EQ(bar->DropDownsClosed, 2);

    bar->SetInsertMark(2, true);
    bool after = false;
    EXPECT_EQ(bar->InsertMark(&after), 2);
    EXPECT_TRUE(after);
    bar->SetInsertMark(-1, false);
    EXPECT_EQ(bar->InsertMark(), -1);
}

// Real input for the menu-bar tests: keys and absolute mouse moves and presses.
void SendKeys(std::initializer_list<std::pair<WORD, bool>> keys)
{
    for (const auto& [key, up] : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof in);
    }
}

void Tap(std::initializer_list<WORD> keys)
{
    for (WORD key : keys)
        SendKeys({{key, false}, {key, true}});
}

void MouseTo(POINT screen, DWORD buttons = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    ::SendInput(1, &in, sizeof in);
}

// A menu bar of three menus on a form in front, each menu recording its openings and choices.
class MenuBarTest : public BarsTest {
protected:
    void SetUp() override
    {
        BarsTest::SetUp();
        Bar = Place<TToolBar>(0, 0, 400, 30);
        Bar->SetShowCaptions(true);
        Bar->SetList(true);
        for (const char16_t* caption : {u"&File", u"&Edit", u"&View"}) {
            auto* button = Form->Make<TToolButton>();
            button->SetCaption(caption);
            button->AutoSize = true;
            auto* menu = Form->Make<TPopupMenu>();
            menu->AutoPopup = false;
            menu->OnPopup = [this, button](TPopupMenu&) {
                Log.push_back(button->Caption().substr(1) + (Bar->MenuButton() == button ? u"" : u"?"));
                // As the window's menus do when they bring their items up to date.
                if (OnMenuOpening)
                    OnMenuOpening();
            };
            for (const char16_t* item : {u"&Open", u"&Recent", u"&Close"}) {
                TMenuItem* entry = menu->Items()->NewSubItem(item, nullptr);
                entry->OnClick = [this, button, item](TMenuItem& sender) {
                    Log.push_back(button->Caption().substr(1) + u"." + String(item).substr(1) +
                                  (sender.Count() > 0 ? u">" : u""));
                    // A sub-menu filled as it opens lets pending messages run, as the window's do.
                    if (sender.Count() > 0)
                        Application().ProcessMessages();
                };
            }
            menu->Items()->Items(1)->NewSubItem(u"&Any", nullptr)->OnClick = [this, button](TMenuItem&) {
                Log.push_back(button->Caption().substr(1) + u".Any");
            };
            button->DropdownMenu = menu;
            button->SetToolBar(Bar);
            Buttons.push_back(button);
        }
        // A button of the bar that is not a menu.
        auto* plain = Form->Make<TToolButton>();
        plain->SetCaption(u"&Go");
        plain->SetToolBar(Bar);
        // The control that has the keys whenever no menu has them.
        Probe = Place<TKeyProbe>(10, 100, 50, 20);
        ::SetForegroundWindow(Form->Handle());
        ASSERT_TRUE(PumpUntilTrue([&] { return ::GetForegroundWindow() == Form->Handle(); }));
        ::SetFocus(Probe->Handle());
        // Should a step go wrong, the menus and the menu mode are ended so the test fails instead of
        // waiting for input forever.
        Watchdog = ::SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) {
            ::EndMenu();
            for (int i = 0; i < 4; ++i)
                ::PostThreadMessageW(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
    }
    void TearDown() override
    {
        ::KillTimer(nullptr, Watchdog);
        BarsTest::TearDown();
    }
    template <class Condition> bool PumpUntilTrue(Condition condition)
    {
        for (int i = 0; i < 2000 && !condition(); ++i) {
            Application().ProcessMessages();
            ::Sleep(10);
        }
        return condition();
    }
    // Pumps until the log has that many entries, every menu is closed and the bar is out of its menu
    // mode.
    ::testing::AssertionResult Settled(size_t entries)
    {
        const bool settled = PumpUntilTrue([&] {
return Log.size() >= entries && !Bar->MenuButton() && !MenuOnScreen();
        });
        if (settled)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "log " << ::testing::PrintToString(Log) << ", menu button "
                                             << (Bar->MenuButton() ? Bar->MenuButton()->Index() : -1)
                                             << (MenuOnScreen() ? ", a menu on screen" : "");
    }
    static bool MenuOnScreen()
    {
        bool found = false;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND wnd, LPARAM lParam) -> BOOL {
                wchar_t name[16]{};
                ::GetClassNameW(wnd, name, 16);
                if (::IsWindowVisible(wnd) && wcscmp(name, L"#32768") == 0)
                    *reinterpret_cast<bool*>(lParam) = true;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    POINT Center(int index)
    {
        const TRect r = Buttons[static_cast<size_t>(index)]->BoundsRect();
        POINT p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        ::ClientToScreen(Bar->Handle(), &p);
        return p;
    }

    TToolBar* Bar = nullptr;
    TKeyProbe* Probe = nullptr;
    std::vector<TToolButton*> Buttons;
    std::vector<String> Log; // "File" when File's menu opened as the bar's open menu, "File.Open" when chosen
    std::function<void()> OnMenuOpening; // run by each menu as it gets ready to open
    UINT_PTR Watchdog = 0;
};

TEST_F(MenuBarTest, AltLetterOpensAMenuAndTheArrowsMoveAlongTheBar)
{
    // Alt+E opens Edit with its first item selected: Down and Right open the second's sub-menu with
    // its first item selected, Enter chooses it.
    SendKeys({{VK_MENU, false}, {'E', false}, {'E', true}, {VK_MENU, true}});
    Tap({VK_DOWN, VK_RIGHT, VK_RETURN});
    ASSERT_TRUE(Settled(3));
    EXPECT_EQ(Log, (std::vector<String>{u"Edit", u"Edit.Recent>", u"Edit.Any"}));
    Log.clear();

    // Right opens the selected item's sub-menu and only then moves on; Left closes a sub-menu and only
    // in the menu itself moves back (round the ends of the bar).
    SendKeys({{VK_MENU, false}, {'F', false}, {'F', true}, {VK_MENU, true}});
    Tap({VK_DOWN, VK_RIGHT, VK_LEFT, VK_LEFT});
    // Esc goes back to the bar with View hot: Right then makes File hot, Enter opens it, Esc twice
    // leaves.
    Tap({VK_ESCAPE, VK_RIGHT, VK_RETURN, VK_ESCAPE, VK_ESCAPE});
    ASSERT_TRUE(Settled(4));
    EXPECT_EQ(Log, (std::vector<String>{u"File", u"File.Recent>", u"View", u"File"}));
    Log.clear();

    // Right from an item without a sub-menu goes to the next menu; a letter no menu has leaves the
    // bar alone, and the plain button is no menu.
    SendKeys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}});
    Tap({VK_RIGHT, VK_ESCAPE, VK_ESCAPE});
    SendKeys({{VK_MENU, false}, {'G', false}, {'G', true}, {VK_MENU, true}});
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Log, (std::vector<String>{u"View", u"File"}));
}

TEST_F(MenuBarTest, KeysWaitingForAMenuStayWithItWhileASubMenuFillsItself)
{
    // The keys after Right are queued while the sub-menu fills itself and lets messages run: they are
    // the menu's (Down and Enter choose Any), none reaches the control under the menu.
    SendKeys({{VK_MENU, false}, {'F', false}, {'F', true}, {VK_MENU, true}});
    Tap({VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    ASSERT_TRUE(Settled(3));
    EXPECT_EQ(Log, (std::vector<String>{u"File", u"File.Recent>", u"File.Any"}));
    for (WORD key : Probe->Keys)
        EXPECT_TRUE(key == VK_MENU || key == 'F') << "key " << key << " reached the control";
}

TEST_F(MenuBarTest, AltAloneEntersTheMenuModeAndLettersOpenMenus)
{
    // Alt alone makes File hot; Left wraps to View; a letter opens its menu; Esc goes back, Esc leaves.
    Tap({VK_MENU});
    Tap({VK_LEFT, VK_RETURN, VK_ESCAPE, 'E', VK_ESCAPE, VK_ESCAPE});
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Log, (std::vector<String>{u"View", u"Edit"}));
    Log.clear();

    // Down opens the hot menu; its first item is selected, Enter chooses it.
    Tap({VK_MENU});
    Tap({VK_DOWN, VK_RETURN});
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Log, (std::vector<String>{u"File", u"File.Open"}));
}

TEST_F(MenuBarTest, KeysTypedAfterTheAccessKeyGoToTheMenuThatLetsMessagesRunAsItOpens)
{
    // The keys after Alt+E (or Alt, E) are queued before Edit's menu runs its loop, and the menu lets
    // messages run as it gets ready: C still chooses Close and reaches no control under the menu.
    OnMenuOpening = [] { Application().ProcessMessages(); };
    const struct {
        const char* Name;
        std::vector<std::pair<WORD, bool>> Keys;
    } cases[] = {
        {"Alt+E, C", {{VK_MENU, false}, {'E', false}, {'E', true}, {VK_MENU, true}, {'C', false}, {'C', true}}},
        {"Alt, E, C", {{VK_MENU, false}, {VK_MENU, true}, {'E', false}, {'E', true}, {'C', false}, {'C', true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        Probe->Keys.clear();
        Probe->Chars.clear();
        for (const auto& key : c.Keys)
            SendKeys({key});
        ASSERT_TRUE(Settled(2));
        EXPECT_EQ(Log, (std::vector<String>{u"Edit", u"Edit.Close"}));
        for (WORD key : Probe->Keys)
            EXPECT_TRUE(key == VK_MENU || key == 'E') << "key " << key << " reached the control";
        EXPECT_TRUE(Probe->Chars.empty()) << "typed into the control: " << ::testing::PrintToString(Probe->Chars);
    }
}

TEST_F(MenuBarTest, AModalFormShownWhileAMenuGetsReadyHasItsOwnKeys)
{
    // A timer that fires while Edit's menu gets ready (and lets messages run) shows a modal form: the
    // key waiting for the form is its own, not held for the menu (the form would wait for it forever),
    // and the menu opens once the form has closed.
    static TForm* owner = nullptr;
    static TQuietForm* dialog = nullptr;
    static std::vector<WORD>* dialogKeys = nullptr;
    std::vector<WORD> keys;
    owner = Form;
    dialog = nullptr;
    dialogKeys = &keys;
    OnMenuOpening = [] {
        ::SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            dialog = CreateForm<TQuietForm>(owner);
            dialog->SetBounds(100, 100, 200, 100);
            dialog->KeyPreview = true;
            dialog->OnKeyDown = [](TForm& sender, WORD& key, TShiftState) {
                dialogKeys->push_back(key);
                sender.SetModalResult(mrOk);
            };
            // Without its key the form closes by itself, and the test fails instead of hanging.
            const UINT_PTR fallback = ::SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) {
                dialog->SetModalResult(mrCancel);
            });
            ::PostMessageW(dialog->Handle(), WM_KEYDOWN, 'X', 0);
            dialog->ShowModal();
            ::KillTimer(nullptr, fallback);
        });
        for (int i = 0; i < 500 && !dialog; ++i) {
            Application().ProcessMessages();
            ::Sleep(5);
        }
    };
    SendKeys({{VK_MENU, false}, {'E', false}, {'E', true}, {VK_MENU, true}});
    Tap({VK_ESCAPE, VK_ESCAPE});
    ASSERT_TRUE(Settled(1));
    EXPECT_EQ(keys, (std::vector<WORD>{'X'}));
    EXPECT_EQ(Log, (std::vector<String>{u"Edit"}));
    dialogKeys = nullptr;
}

TEST_F(MenuBarTest, APressOpensAMenuAndTheMouseMovesAlongTheBar)
{
    // A press opens File; moving over Edit opens Edit; a press on Edit closes it for good. (The input
    // is queued at once: the menus are modal.)
    for (int button : {0, 1}) {
        MouseTo(Center(button));
        MouseTo(Center(button), MOUSEEVENTF_LEFTDOWN);
        MouseTo(Center(button), MOUSEEVENTF_LEFTUP);
    }
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Log, (std::vector<String>{u"File", u"Edit"}));
}

// A menu button whose menu may not open now is passed over: a press on it, the pointer moving onto it
// from an open menu, Right in that menu and its letter leave its menu shut.
TEST_F(MenuBarTest, AButtonWhoseMenuMayNotOpenIsPassedOver)
{
    Bar->MenuButtonAvailable = [this](const TToolButton& button) { return &button == Buttons[1]; };
    const auto press = [this](int button) {
        MouseTo(Center(button));
        MouseTo(Center(button), MOUSEEVENTF_LEFTDOWN);
        MouseTo(Center(button), MOUSEEVENTF_LEFTUP);
    };
    press(0);
    press(1);
    MouseTo(Center(2));
    Tap({VK_RIGHT, VK_ESCAPE, VK_ESCAPE});
    SendKeys({{VK_MENU, false}, {'V', false}, {'V', true}, {VK_MENU, true}});
    // The last menu that may open, opened by its letter, closes the queue.
    SendKeys({{VK_MENU, false}, {'E', false}, {'E', true}, {VK_MENU, true}});
    Tap({VK_ESCAPE, VK_ESCAPE});
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Log, (std::vector<String>{u"Edit", u"Edit"}));
}

TEST_F(BarsTest, ToolButtonFollowsItsActionAndBarSizesAndImagesReachTheWindow)
{
    auto* bar = Place<TToolBar>(0, 0, 400, 30);
    TImageList images(nullptr, 16, 16), grey(nullptr, 16, 16);
    bar->SetImages(&images);
    bar->SetDisabledImages(&grey);
    bar->SetButtonWidth(30);
    bar->SetButtonHeight(28);
    auto* actions = Form->Make<TActionList>();
    auto* save = Form->Make<TAction>(actions);
    save->SetCaption(u"Save");
    save->SetImageIndex(3);
    int saved = 0;
    save->OnExecute = [&](TAction&) { ++saved; };
    auto* button = Form->Make<TToolButton>();
    button->SetToolBar(bar);
    button->SetAction(save);
    HWND wnd = bar->Handle();
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(wnd, TB_GETDISABLEDIMAGELIST, 0, 0)), grey.Handle());
    EXPECT_EQ(LOWORD(::SendMessageW(wnd, TB_GETBUTTONSIZE, 0, 0)), 30);
    // Wine's tool bar measures the height from its images and texts; Windows keeps the one set.
    EXPECT_GE(HIWORD(::SendMessageW(wnd, TB_GETBUTTONSIZE, 0, 0)), 22);
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE;
    ::SendMessageW(wnd, TB_GETBUTTONINFOW, static_cast<WPARAM>(button->CommandId()), reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.iImage, 3);

    save->SetEnabled(false);
    EXPECT_FALSE(::SendMessageW(wnd, TB_ISBUTTONENABLED, static_cast<WPARAM>(button->CommandId()), 0));
    save->SetEnabled(true);
    const TRect r = button->BoundsRect();
    Click(wnd, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(save->ActionComponent, button);
}

// A menu bar's buttons are as wide as their captions; buttons that don't ask for it share the widest.
TEST_F(BarsTest, AutoSizedButtonsTakeTheirCaptionsWidth)
{
    auto* bar = Place<TToolBar>(0, 0, 600, 30);
    bar->SetShowCaptions(true);
    bar->SetList(true);
    std::vector<TToolButton*> buttons;
    for (const auto& [caption, autoSize] : {std::pair{u"F", true}, std::pair{u"A much longer caption", true},
                                            std::pair{u"G", false}, std::pair{u"H", false}}) {
        auto* button = Form->Make<TToolButton>();
        button->SetCaption(caption);
        button->AutoSize = autoSize;
        button->SetToolBar(bar);
        buttons.push_back(button);
    }
    bar->HandleNeeded();
    const auto width = [&](int i) { return buttons[static_cast<size_t>(i)]->BoundsRect().Width(); };
    EXPECT_LT(width(0) + 40, width(1)) << "a short caption, a short button";
    EXPECT_EQ(width(2), width(3));
    EXPECT_GE(width(2), width(1)) << "the others keep the widest button's width";
}

// A cool bar that sees its band messages and chevron notifications, as a derived bar does.
struct TRecordingCoolBar : TCoolBar {
    using TCoolBar::TCoolBar;
    void WndProc(TMessage& message) override
    {
        if (message.Msg == RB_INSERTBANDW)
            ++Inserts;
        if (message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(message.LParam)->code == static_cast<UINT>(RBN_CHEVRONPUSHED))
            Chevrons.push_back(static_cast<int>(reinterpret_cast<NMREBARCHEVRON*>(message.LParam)->uBand));
        TCoolBar::WndProc(message);
    }
    int Inserts = 0;
    std::vector<int> Chevrons;
};

TEST_F(BarsTest, CoolBandsRoundTripThroughTheWindowAndTheChevronNotifies)
{
    auto* cool = Place<TRecordingCoolBar>(0, 0, 600, 30);
    std::vector<TCoolBand*> bands;
    for (const char16_t* text : {u"Menu", u"Standard", u"Search"}) {
        auto* bar = Form->Make<TToolBar>();
        bar->SetBounds(0, 0, 200, 24);
        auto* button = Form->Make<TToolButton>();
        button->SetCaption(text);
        button->SetToolBar(bar);
        TCoolBand& band = cool->AddBand();
        band.SetControl(bar);
        band.SetText(text);
        band.SetMinHeight(26);
        band.SetWidth(180);
        bands.push_back(&band);
    }
    bands[2]->SetBreak(true);
    bands[1]->SetIdealWidth(400);
    bands[1]->SetStyle(RBBS_USECHEVRON);
    HWND wnd = cool->Handle();
    EXPECT_EQ(cool->Inserts, 3);
    EXPECT_EQ(::SendMessageW(wnd, RB_GETBANDCOUNT, 0, 0), 3);
    wchar_t text[32] = {};
    REBARBANDINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_TEXT | RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_ID | RBBIM_CHILD;
    info.lpText = text;
    info.cch = 32;
    ASSERT_TRUE(::SendMessageW(wnd, RB_GETBANDINFOW, 2, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(FromWStr(text), u"Search");
    EXPECT_TRUE(info.fStyle & RBBS_BREAK);
    EXPECT_EQ(info.cyMinChild, 26u);
    EXPECT_EQ(info.wID, bands[2]->ID());
    EXPECT_EQ(info.hwndChild, bands[2]->Control()->Handle());
    EXPECT_TRUE(bands[2]->Break());
    // Two rows: the bar grew to hold them.
    EXPECT_GE(cool->Height(), 2 * 26);
    EXPECT_EQ(cool->Height(), static_cast<int>(::SendMessageW(wnd, RB_GETBARHEIGHT, 0, 0)));

    bands[0]->SetIndex(2);
    EXPECT_EQ(::SendMessageW(wnd, RB_IDTOINDEX, bands[0]->ID(), 0), 2);
    EXPECT_EQ(&cool->Bands(0), bands[1]);
    EXPECT_EQ(bands[0]->Index(), 2);
    bands[1]->SetVisible(false);
    info.fMask = RBBIM_STYLE;
    ::SendMessageW(wnd, RB_GETBANDINFOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_TRUE(info.fStyle & RBBS_HIDDEN);
    bands[1]->SetVisible(true);

    ::SendMessageW(wnd, RB_PUSHCHEVRON, static_cast<WPARAM>(bands[1]->Index()), 0);
    EXPECT_EQ(cool->Chevrons, std::vector<int>{bands[1]->Index()});

    // Bands moved in the window (as a drag does) are listed in the window's order.
    ::SendMessageW(wnd, RB_MOVEBAND, 2, 0);
    EXPECT_EQ(&cool->Bands(0), bands[0]);
    EXPECT_EQ(&cool->Bands(1), bands[1]);
    EXPECT_EQ(&cool->Bands(2), bands[2]);
    EXPECT_EQ(bands[2]->Index(), 2);

    // A hidden band put into a new window stays hidden, its control too; shown again, both show.
    bands[1]->SetVisible(false);
    cool->SetFixedOrder(true);
    wnd = cool->Handle();
    EXPECT_EQ(cool->Inserts, 6);
    info.fMask = RBBIM_STYLE;
    ::SendMessageW(wnd, RB_GETBANDINFOW, static_cast<WPARAM>(bands[1]->Index()), reinterpret_cast<LPARAM>(&info));
    EXPECT_TRUE(info.fStyle & RBBS_HIDDEN);
    EXPECT_FALSE(::IsWindowVisible(bands[1]->Control()->Handle()));
    EXPECT_TRUE(::IsWindowVisible(bands[0]->Control()->Handle()));
    bands[1]->SetVisible(true);
    EXPECT_TRUE(::IsWindowVisible(bands[1]->Control()->Handle()));
    ::SendMessageW(wnd, RB_GETBANDINFOW, static_cast<WPARAM>(bands[1]->Index()), reinterpret_cast<LPARAM>(&info));
    EXPECT_FALSE(info.fStyle & RBBS_HIDDEN);

    // A band's control that is freed leaves the band without a control, not with a dangling one.
    Form->FreeComponent(bands[2]->Control());
    EXPECT_EQ(bands[2]->Control(), nullptr);
    bands[2]->SetText(u"Gone");
    info.fMask = RBBIM_CHILD;
    ::SendMessageW(wnd, RB_GETBANDINFOW, static_cast<WPARAM>(bands[2]->Index()), reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.hwndChild, nullptr);
}

// A hidden band's control gets its window only when the band first shows, and then has what was set
// on it meanwhile; a band's control that gets a new window any other way goes into its band.
TEST_F(BarsTest, AHiddenBandsControlGetsItsWindowWhenTheBandFirstShows)
{
    auto* cool = Place<TCoolBar>(0, 0, 600, 30);
    TImageList images(nullptr, 16, 16);
    std::vector<TToolBar*> bars;
    std::vector<TCoolBand*> bands;
    for (const char16_t* text : {u"Menu", u"Macros", u"Tools"}) {
        auto* bar = Form->Make<TToolBar>();
        bar->SetBounds(0, 0, 200, 24);
        TCoolBand& band = cool->AddBand();
        band.SetVisible(bands.empty());
        band.SetControl(bar);
        band.SetText(text);
        band.SetWidth(150);
        bars.push_back(bar);
        bands.push_back(&band);
    }
    bands[2]->SetBreak(true);
    bands[2]->SetWidth(333);
    HWND wnd = cool->Handle();
    EXPECT_TRUE(bars[0]->HandleAllocated());
    EXPECT_FALSE(bars[1]->HandleAllocated()) << "a hidden band's bar is not made with the cool bar";
    EXPECT_FALSE(bars[2]->HandleAllocated());

    // What the hidden bar gets meanwhile: images, a caption list, buttons with captions, images and
    // a checked state, a new band place and width.
    bars[1]->SetImages(&images);
    bars[1]->SetList(true);
    bars[1]->SetShowCaptions(true);
    bars[1]->SetButtonHeight(30);
    auto* actions = Form->Make<TActionList>();
    auto* wrap = Form->Make<TAction>(actions);
    wrap->SetCaption(u"Wrap");
    wrap->SetImageIndex(2);
    std::vector<TToolButton*> buttons;
    for (const char16_t* caption : {u"Run", u""}) {
        auto* button = Form->Make<TToolButton>();
        button->SetCaption(caption);
        button->SetToolBar(bars[1]);
        buttons.push_back(button);
    }
    buttons[1]->SetAction(wrap);
    buttons[1]->SetStyle(TToolButtonStyle::tbsCheck);
    wrap->SetChecked(true);
    bands[1]->SetIndex(2);
    bands[1]->SetWidth(210);
    EXPECT_FALSE(bars[1]->HandleAllocated());
    EXPECT_EQ(bands[1]->Width(), 210);
    EXPECT_EQ(bands[2]->Width(), 333) << "a never-shown band keeps its width";
    EXPECT_TRUE(bands[2]->Break());
    EXPECT_EQ(bands[1]->Index(), 2);

    bands[1]->SetVisible(true);
    ASSERT_TRUE(bars[1]->HandleAllocated());
    HWND bar = bars[1]->Handle();
    EXPECT_TRUE(::IsWindowVisible(bar));
    REBARBANDINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_CHILD | RBBIM_STYLE;
    ::SendMessageW(wnd, RB_GETBANDINFOW, 2, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.hwndChild, bar) << "the new window is in its band";
    EXPECT_FALSE(info.fStyle & RBBS_HIDDEN);
    EXPECT_TRUE(HasStyle(bar, TBSTYLE_LIST));
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(bar, TB_GETIMAGELIST, 0, 0)), images.Handle());
    ASSERT_EQ(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
    wchar_t text[16]{};
    ::SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(buttons[0]->CommandId()), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(FromWStr(text), u"Run");
    ::SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(buttons[1]->CommandId()), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(FromWStr(text), u"Wrap");
    EXPECT_TRUE(::SendMessageW(bar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(buttons[1]->CommandId()), 0));
    TBBUTTONINFOW button{};
    button.cbSize = sizeof(button);
    button.dwMask = TBIF_IMAGE;
    ::SendMessageW(bar, TB_GETBUTTONINFOW, static_cast<WPARAM>(buttons[1]->CommandId()), reinterpret_cast<LPARAM>(&button));
    EXPECT_EQ(button.iImage, 2);
    EXPECT_GE(buttons[0]->BoundsRect().Width(), 1);

    // Asked for while its band is hidden, the bar's window goes into the band, hidden with it.
    ASSERT_FALSE(bars[2]->HandleAllocated());
    HWND asked = bars[2]->Handle();
    info.fMask = RBBIM_CHILD;
    ::SendMessageW(wnd, RB_GETBANDINFOW, static_cast<WPARAM>(bands[2]->Index()), reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.hwndChild, asked);
    EXPECT_FALSE(::IsWindowVisible(asked));
    bands[2]->SetVisible(true);
    EXPECT_TRUE(::IsWindowVisible(asked));
    EXPECT_EQ(bars[2]->Handle(), asked) << "shown, the band keeps the window it has";

    // A shown bar made anew (a new button size) goes back into its band.
    bars[0]->SetButtonHeight(28);
    info.fMask = RBBIM_CHILD;
    ::SendMessageW(wnd, RB_GETBANDINFOW, static_cast<WPARAM>(bands[0]->Index()), reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.hwndChild, bars[0]->Handle());
    EXPECT_TRUE(::IsWindowVisible(bars[0]->Handle()));
}

// The bar's owner writes the user's band layout to its settings on OnChange: the program's own band
// changes (reading that layout back, hiding a bar) and new widths of the bar are not the user's.
TEST_F(BarsTest, CoolBarChangeFollowsTheUsersBandDragsOnly)
{
    auto* cool = Place<TCoolBar>(0, 0, 600, 30);
    std::vector<TCoolBand*> bands;
    for (const char16_t* text : {u"Menu", u"Standard", u"Search"}) {
        auto* bar = Form->Make<TToolBar>();
        bar->SetBounds(0, 0, 120, 24);
        TCoolBand& band = cool->AddBand();
        band.SetControl(bar);
        band.SetText(text);
        band.SetMinHeight(26);
        band.SetWidth(180);
        bands.push_back(&band);
    }
    int changes = 0;
    cool->OnChange = [&](TCoolBar&) { ++changes; };
    HWND wnd = cool->Handle();

    bands[2]->SetBreak(true);
    bands[1]->SetVisible(false);
    bands[1]->SetVisible(true);
    bands[0]->SetIndex(1);
    bands[0]->SetIndex(0);
    bands[1]->SetWidth(250);
    cool->SetBounds(0, 0, 200, cool->Height());
    cool->SetBounds(0, 0, 600, cool->Height());
    bands[2]->SetBreak(false);
    bands[2]->SetBreak(true);
    EXPECT_EQ(changes, 0) << "the program's own changes";
    ASSERT_GE(cool->Height(), 2 * 26);

    // The user drags the second row's band by its gripper up into the first row.
    RECT r{};
    ::SendMessageW(wnd, RB_GETRECT, static_cast<WPARAM>(bands[2]->Index()), reinterpret_cast<LPARAM>(&r));
    const int x = r.left + 4, y = (r.top + r.bottom) / 2;
    ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
    for (int step = 1; step <= 4; ++step)
        ::SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, Point(x + 100 * step, y - 10 * step));
    ::SendMessageW(wnd, WM_LBUTTONUP, 0, Point(x + 400, y - 40));
    EXPECT_GE(changes, 1) << "the user's drag";
    EXPECT_FALSE(bands[2]->Break());
}

TEST_F(BarsTest, HintWindowShowsWithoutActivationAndFitsItsText)
{
    THintWindow hint(nullptr);
    hint.SetColor(0x2B2B2B);
    hint.TextColor = 0xDFDFDF;
    hint.FrameColor = 0x767676;
    const TRect small = hint.CalcHintRect(300, u"Short");
    const TRect tall = hint.CalcHintRect(300, u"A hint long enough to wrap onto a second line of text, and then some more");
    EXPECT_GT(small.Width(), 10);
    EXPECT_GT(tall.Height(), small.Height());
    EXPECT_LE(tall.Width(), 300);

    HWND active = ::GetActiveWindow();
    hint.ActivateHint({200, 200, 200 + small.Width(), 200 + small.Height()}, u"Short");
    ASSERT_TRUE(hint.Showing());
    HWND wnd = hint.Handle();
    EXPECT_TRUE(::IsWindowVisible(wnd));
    EXPECT_EQ(::GetActiveWindow(), active);
    EXPECT_TRUE(::GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ::UpdateWindow(wnd);
    {
        ScopedWindowDC dc(wnd);
        EXPECT_EQ(::GetPixel(dc.Get(), 0, 0), RGB(0x76, 0x76, 0x76));
        EXPECT_EQ(::GetPixel(dc.Get(), small.Width() - 2, small.Height() - 2), RGB(0x2B, 0x2B, 0x2B));
    }
    hint.ReleaseHandle();
    EXPECT_FALSE(hint.Showing());
    EXPECT_FALSE(::IsWindow(wnd));
}

// Every control on one form, to be looked at: VESK_GALLERY_MS keeps it on screen that long.
TEST_F(BarsTest, SampleFormHoldsEveryControl)
{
    Form->SetBounds(20, 20, 900, 640);
    auto* cool = Place<TCoolBar>(0, 0, 600, 30);
    auto* tools = Form->Make<TToolBar>();
    tools->SetShowCaptions(true);
    tools->SetList(true);
    tools->SetBounds(0, 0, 300, 24);
    for (const char16_t* caption : {u"新規", u"開く", u"保存"}) {
        auto* button = Form->Make<TToolButton>();
        button->SetCaption(caption);
        button->SetToolBar(tools);
    }
    TCoolBand& band = cool->AddBand();
    band.SetControl(tools);
    band.SetText(u"標準");
    band.SetWidth(320);
    auto* status = Place<TStatusBar>(0, 0, 0, 22);
    for (const char16_t* text : {u"1 行 1 列", u"UTF-8", u"CRLF", u"テキスト"}) {
        TStatusPanel& panel = status->Panels().Add();
        panel.SetWidth(110);
        panel.SetText(text);
    }
    auto* left = Form->Make<TPanel>();
    left->SetAlign(TAlign::alLeft);
    left->SetBounds(0, 0, 220, 100);
    left->SetParent(Form);
    auto* splitter = Form->Make<TSplitter>();
    splitter->SetAlign(TAlign::alLeft);
    splitter->SetBounds(220, 0, 5, 100);
    splitter->SetParent(Form);
    auto* tree = Form->Make<TTreeView>();
    tree->SetAlign(TAlign::alClient);
    tree->SetParent(left);
    TTreeNode* root = tree->Items().Add(nullptr, u"表示");
    tree->Items().AddChild(root, u"フォント");
    tree->Items().AddChild(root, u"色");
    root->Expand(false);
    auto* pages = Form->Make<TPageControl>();
    pages->SetAlign(TAlign::alClient);
    pages->SetParent(Form);
    auto* general = Form->Make<TTabSheet>();
    general->SetCaption(u"全般");
    general->SetPageControl(pages);
    auto* second = Form->Make<TTabSheet>();
    second->SetCaption(u"一覧");
    second->SetPageControl(pages);
    const auto put = [&](TControl* control, int x, int y, int w, int h) {
        control->SetBounds(x, y, w, h);
        control->SetParent(general);
    };
    auto* label = Form->Make<TLabel>();
    label->SetCaption(u"検索する文字列(&N):");
    put(label, 10, 12, 120, 16);
    auto* edit = Form->Make<TEdit>();
    edit->SetText(u"Vesk");
    put(edit, 140, 8, 180, 24);
    label->FocusControl = edit;
    auto* combo = Form->Make<TComboBox>();
    combo->Items().Add(u"UTF-8");
    combo->Items().Add(u"Shift_JIS");
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->SetItemIndex(0);
    put(combo, 330, 8, 140, 24);
    auto* group = Form->Make<TGroupBox>();
    group->SetCaption(u"オプション");
    put(group, 10, 40, 300, 110);
    auto* check = Form->Make<TCheckBox>();
    check->SetCaption(u"大文字と小文字を区別する(&C)");
    check->SetBounds(10, 22, 260, 20);
    check->SetParent(group);
    check->SetChecked(true);
    auto* radio1 = Form->Make<TRadioButton>();
    radio1->SetCaption(u"上へ(&U)");
    radio1->SetBounds(10, 48, 120, 20);
    radio1->SetParent(group);
    auto* radio2 = Form->Make<TRadioButton>();
    radio2->SetCaption(u"下へ(&D)");
    radio2->SetBounds(140, 48, 120, 20);
    radio2->SetParent(group);
    radio2->SetChecked(true);
    auto* list = Form->Make<TListBox>();
    for (const char16_t* s : {u"Text", u"HTML", u"C++"})
        list->Items().Add(s);
    list->SetItemIndex(1);
    put(list, 330, 40, 140, 110);
    auto* memo = Form->Make<TMemo>();
    memo->Lines().Add(u"出力バー");
    memo->Lines().Add(u"second line");
    put(memo, 10, 160, 300, 80);
    auto* track = Form->Make<TTrackBar>();
    track->SetMax(20);
    track->SetPosition(7);
    put(track, 330, 160, 200, 40);
    auto* progress = Form->Make<TProgressBar>();
    progress->SetPosition(60);
    put(progress, 330, 210, 200, 20);
    auto* spin = Form->Make<TEdit>();
    spin->SetText(u"4");
    put(spin, 10, 250, 60, 24);
    auto* updown = Form->Make<TUpDown>();
    put(updown, 70, 250, 17, 24);
    updown->SetAssociate(spin);
    updown->SetPosition(4);
    auto* ok = Form->Make<TButton>();
    ok->SetCaption(u"OK");
    ok->SetDefault(true);
    put(ok, 330, 250, 90, 28);
    auto* split = Form->Make<TButton>();
    split->SetCaption(u"置換");
    split->SetStyle(TButtonStyle::bsSplitButton);
    put(split, 430, 250, 100, 28);
    auto* box = Form->Make<TPaintBox>();
    box->OnPaint = [](TPaintBox& sender) {
        sender.Canvas().Brush().SetColor(0x00C0FF);
        sender.Canvas().FillRect(sender.ClientRect());
    };
    put(box, 10, 290, 80, 40);
    auto* panel = Form->Make<TPanel>();
    panel->SetCaption(u"パネル");
    put(panel, 100, 290, 120, 40);
    auto* view = Form->Make<TListView>();
    view->SetViewStyle(TViewStyle::vsReport);
    view->AddColumn().SetCaption(u"名前");
    view->AddColumn().SetCaption(u"値");
    for (int i = 0; i < 3; ++i) {
        TListItem* item = view->Items().Add();
        item->SetCaption(Numbered(u"項目 ", i));
        item->SubItems.Add(Numbered(u"", i * 10));
    }
    put(view, 230, 290, 300, 100);

    Form->Realign();
    Application().ProcessMessages();
    // The cool bar's height holds its band's tool bar.
    EXPECT_GE(cool->Height(), tools->Height());
    for (TControl* control : std::vector<TControl*>{cool, tools, status, tree, pages, label, edit, combo, group, check,
                                                    list, memo, track, progress, updown, ok, split, box, panel, view})
        EXPECT_TRUE(::IsWindowVisible(static_cast<TWinControl*>(control)->Handle()));
    if (const char* hold = std::getenv("VESK_GALLERY_MS")) {
        const DWORD until = ::GetTickCount() + static_cast<DWORD>(std::atoi(hold));
        while (::GetTickCount() < until) {
            Application().ProcessMessages();
            ::Sleep(20);
        }
    }
}

} // namespace
