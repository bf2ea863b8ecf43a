// Actions: shortcut texts, secondary shortcuts and chords through real WM_KEYDOWN, updates on idle
// reaching menu items and buttons, and popup menus that run actions.
#include "FormFixture.h"

#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/MenuDrawing.h"
#include "framework/Menus.h"
#include "framework/ShortCuts.h"
#include "test/User32Calls.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

// The popup-list window of this thread, if it has been made.
HWND MadePopupListWindow()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM data) {
            wchar_t name[32]{};
            ::GetClassNameW(wnd, name, 32);
            if (wcscmp(name, L"VeskPopupList") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(data) = wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The popup-list window is made at its first use (first in this program, before any menu): a
// take-over waits for it and runs once, a dropped one never; once it exists, one runs at once.
TEST(PopupListWindowTest, ATakeOverRunsOnceWhenTheWindowIsMadeAtItsFirstUse)
{
    std::vector<HWND> taken, dropped, later;
    if (!MadePopupListWindow()) {
        WhenPopupListWindowMade([&](HWND wnd) { dropped.push_back(wnd); });
        WhenPopupListWindowMade({});
        WhenPopupListWindowMade([&](HWND wnd) { taken.push_back(wnd); });
        EXPECT_EQ(MadePopupListWindow(), nullptr) << "not made before its first use";
        EXPECT_TRUE(taken.empty());
        HWND wnd = PopupListWindow();
        EXPECT_EQ(PopupListWindow(), wnd);
        EXPECT_EQ(MadePopupListWindow(), wnd);
        EXPECT_EQ(taken, std::vector<HWND>{wnd}) << "once, with the window";
        EXPECT_TRUE(dropped.empty());
    }
    WhenPopupListWindowMade([&](HWND wnd) { later.push_back(wnd); });
    EXPECT_EQ(later, std::vector<HWND>{PopupListWindow()}) << "at once when the window exists";
    PopupListWindow();
    EXPECT_EQ(later.size(), 1u);
}

TEST(ShortCutTextTest, KeysRoundTripThroughTheirTexts)
{
    const struct {
        TShortCut Key;
        const char16_t* Text;
    } cases[] = {
        {ShortCut('S', scCtrl), u"Ctrl+S"},
        {ShortCut('U', scShift | scCtrl), u"Shift+Ctrl+U"},
        {ShortCut(VK_F5), u"F5"},
        {ShortCut(VK_F24, scAlt), u"Alt+F24"},
        {ShortCut(VK_BACK), u"BkSp"},
        {ShortCut(VK_RETURN, scCtrl), u"Ctrl+Enter"},
        {ShortCut(VK_ESCAPE), u"Esc"},
        {ShortCut(VK_SPACE, scShift), u"Shift+Space"},
        {ShortCut(VK_PRIOR), u"PgUp"},
        {ShortCut(VK_NEXT), u"PgDn"},
        {ShortCut(VK_LEFT, scAlt), u"Alt+Left"},
        {ShortCut(VK_DOWN, scShift | scCtrl | scAlt), u"Shift+Ctrl+Alt+Down"},
        {ShortCut(VK_INSERT), u"Ins"},
        {ShortCut(VK_DELETE, scCtrl), u"Ctrl+Del"},
        {ShortCut('7', scCtrl), u"Ctrl+7"},
        {ShortCut(VK_NUMPAD3), u"Num 3"},
        {ShortCut(VK_ADD, scCtrl), u"Ctrl+Num +"},
        {ShortCut(VK_SUBTRACT), u"Num -"},
        {ShortCut(VK_MULTIPLY), u"Num *"},
        {ShortCut(VK_DECIMAL), u"Num ."},
        {ShortCut(VK_DIVIDE), u"Num /"},
        {ShortCut(VK_BROWSER_HOME), u"BrowserHome"},
        {ShortCut(VK_MEDIA_PLAY_PAUSE), u"MediaPlayPause"},
        {ShortCut(VK_LAUNCH_APP2, scCtrl), u"Ctrl+LaunchApp2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortCutToText(c.Key), c.Text) << StringToUtf8(c.Text);
        EXPECT_EQ(TextToShortCut(c.Text), c.Key) << StringToUtf8(c.Text);
    }
}

TEST(ShortCutTextTest, ReadingIgnoresCaseAndPrefixOrderAndRefusesUnknownKeys)
{
    EXPECT_EQ(TextToShortCut(u"ctrl+shift+u"), ShortCut('U', scShift | scCtrl));
    EXPECT_EQ(TextToShortCut(u"ALT+ctrl+ALT+pgdn"), ShortCut(VK_NEXT, scCtrl | scAlt)) << "a prefix twice counts once";
    EXPECT_EQ(TextToShortCut(u"num +"), ShortCut(VK_ADD)) << "the plus of the key is no prefix";
    EXPECT_EQ(TextToShortCut(u""), 0);
    EXPECT_EQ(TextToShortCut(u"Ctrl+"), 0);
    EXPECT_EQ(TextToShortCut(u"Ctrl+Nonsense"), 0);
    EXPECT_EQ(ShortCutToText(ShortCut(VK_CLEAR)), u"") << "0x0C has no name";
    // Other keys take the keyboard layout's names and read back through them.
    const String semicolon = ShortCutToText(ShortCut(VK_OEM_1, scCtrl));
    ASSERT_FALSE(semicolon.empty());
    EXPECT_EQ(TextToShortCut(semicolon), ShortCut(VK_OEM_1, scCtrl)) << StringToUtf8(semicolon);
}

// The keyboard layout's names are asked once per key and layout, and again after a switch of layout,
// so that texts written and read follow the layout in use. A stand-in plays two layouts that name
// one key differently; fixed names never reach it.
TEST(ShortCutTextTest, LayoutNamesAreAskedOncePerLayoutAndFollowASwitch)
{
    static HKL layout;
    static std::vector<std::pair<HKL, WORD>> asked;
    layout = reinterpret_cast<HKL>(1);
    asked.clear();
    SetLayoutKeyNames({[] { return layout; },
                       [](WORD key) -> String {
                           asked.emplace_back(layout, key);
                           if (key != VK_OEM_1)
                               return {};
                           return layout == reinterpret_cast<HKL>(1) ? u"Semicolon" : u"Umlaut";
                       }});
    struct Restore {
        ~Restore() { SetLayoutKeyNames({}); }
    } restore;

    EXPECT_EQ(ShortCutToText(ShortCut(VK_OEM_1, scCtrl)), u"Ctrl+Semicolon");
    EXPECT_EQ(TextToShortCut(u"ctrl+semicolon"), ShortCut(VK_OEM_1, scCtrl));
    EXPECT_EQ(TextToShortCut(u"Alt+Semicolon"), ShortCut(VK_OEM_1, scAlt));
    EXPECT_EQ(TextToShortCut(u"Shift+F5"), ShortCut(VK_F5, scShift));
    EXPECT_EQ(TextToShortCut(u"Ctrl+Nonsense"), 0) << "compared with every key's name";
    EXPECT_EQ(TextToShortCut(u"Nonsense"), 0);
    EXPECT_EQ(KeyName(VK_OEM_1), u"Semicolon");
    const auto askedFor = [](HKL inLayout, WORD key) {
        return std::count(asked.begin(), asked.end(), std::pair{inLayout, key});
    };
    EXPECT_EQ(askedFor(reinterpret_cast<HKL>(1), VK_OEM_1), 1) << "asked once however often it is used";
    EXPECT_EQ(askedFor(reinterpret_cast<HKL>(1), VK_OEM_2), 1);
    for (WORD fixed : {WORD{VK_F5}, WORD{'A'}, WORD{VK_NUMPAD1}, WORD{VK_BACK}, WORD{VK_BROWSER_HOME}, WORD{VK_CLEAR}})
        EXPECT_EQ(askedFor(reinterpret_cast<HKL>(1), fixed), 0) << "fixed name of key " << fixed;

    layout = reinterpret_cast<HKL>(2);
    EXPECT_EQ(ShortCutToText(ShortCut(VK_OEM_1, scCtrl)), u"Ctrl+Umlaut") << "the new layout's name";
    EXPECT_EQ(TextToShortCut(u"Ctrl+Semicolon"), 0) << "the old layout's name is gone";
    EXPECT_EQ(TextToShortCut(u"Ctrl+Umlaut"), ShortCut(VK_OEM_1, scCtrl));
    EXPECT_EQ(askedFor(reinterpret_cast<HKL>(2), VK_OEM_1), 1);

    // Back to the system: its own name again, not the stand-in's.
    SetLayoutKeyNames({});
    const String system = KeyName(VK_OEM_1);
    EXPECT_NE(system, u"Umlaut");
    EXPECT_EQ(TextToShortCut(u"Ctrl+" + system), ShortCut(VK_OEM_1, scCtrl));
}

TEST(ShortCutTextTest, SecondaryListsSplitChordsIntoHalves)
{
    TShortCutList list;
    list.Add(u"F12");
    list.Add(u"Ctrl+K, Ctrl+U");
    list.Add(u"Ctrl+K, M");
    EXPECT_EQ(list.ShortCuts(0), ShortCut(VK_F12));
    EXPECT_EQ(list.ShortCuts(1), (uint32_t{ShortCut('K', scCtrl)} << 16) | ShortCut('U', scCtrl));
    EXPECT_EQ(list.IndexOfChord(ShortCut('K', scCtrl), ShortCut('M')), 2);
    EXPECT_EQ(list.IndexOfChord(0, ShortCut(VK_F12)), 0);
    EXPECT_EQ(list.IndexOfChordPrefix(ShortCut('K', scCtrl)), 1);
    EXPECT_EQ(list.IndexOfShortCut(ShortCut('M')), 2) << "the plain lookup sees the low halves";
    EXPECT_EQ(list.IndexOfChord(0, ShortCut('M')), -1);
}

class ActionKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TQuietForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Probe = Form->Make<TKeyProbe>();
        Probe->SetParent(Form.get());
        List = Form->Make<TActionList>();
        Save = List->NewAction(u"FileSaveAction", u"&Save", ShortCut('S', scCtrl));
        Save->SecondaryShortCuts.Add(u"F12");
        Save->OnExecute = [this](TAction&) { ++Saved; };
        Mode = List->NewAction(u"ViewModeSelectAction", u"&Mode", ShortCut('M'));
        Mode->ChordShortCut = ShortCut('K', scCtrl);
        Mode->OnExecute = [this](TAction&) { ++Moded; };
        Upper = List->NewAction(u"EditUpperCaseAction", u"&Upper", ShortCut('U', scShift | scCtrl));
        Upper->SecondaryShortCuts.Add(u"Ctrl+K, Ctrl+U");
        Upper->OnExecute = [this](TAction&) { ++Uppered; };
        // Keys go to the probe's window through the loop; focusing it would activate the form.
        Form->Show();
    }
    void TearDown() override { HoldKeys({}); }

    std::unique_ptr<TQuietForm> Form;
    TKeyProbe* Probe = nullptr;
    TActionList* List = nullptr;
    TAction *Save = nullptr, *Mode = nullptr, *Upper = nullptr;
    int Saved = 0, Moded = 0, Uppered = 0;
};

TEST_F(ActionKeysTest, ThePrimaryAndASecondaryShortcutRunTheActionInsteadOfTheControl)
{
    HoldKeys({VK_CONTROL});
    PressKey(Probe->Handle(), 'S');
    EXPECT_EQ(Saved, 1);
    HoldKeys({});
    PressKey(Probe->Handle(), VK_F12);
    EXPECT_EQ(Saved, 2);
    EXPECT_TRUE(Probe->Keys.empty()) << "consumed keys never reach the control";
    PressKey(Probe->Handle(), 'S');
    EXPECT_EQ(Saved, 2) << "S without Ctrl is no shortcut";
    EXPECT_EQ(Probe->Keys, std::vector<WORD>{'S'});
}

TEST_F(ActionKeysTest, ADisabledActionLeavesItsKeyToTheControl)
{
    Save->OnUpdate = [](TAction& a) { a.SetEnabled(false); };
    PressKey(Probe->Handle(), VK_F12);
    EXPECT_EQ(Saved, 0);
    EXPECT_EQ(Probe->Keys, std::vector<WORD>{VK_F12});
}

TEST_F(ActionKeysTest, WithoutChordsTheSecondKeyOfAChordIsAPlainShortcut)
{
    // A list without chords matches the key alone, the way the platform's lists do.
    PressKey(Probe->Handle(), 'M');
    EXPECT_EQ(Moded, 1);
}

TEST_F(ActionKeysTest, ChordsRunOnTheirSecondKeyAndSwallowAnUnmatchedOne)
{
    List->ChordsEnabled = true;
    std::vector<TShortCut> begun;
    int ended = 0;
    List->OnBeginChordMode = [&](TActionList&, TShortCut key) { begun.push_back(key); };
    List->OnEndChordMode = [&](TActionList&) { ++ended; };

    PressKey(Probe->Handle(), 'M');
    EXPECT_EQ(Moded, 0) << "M alone is only the second key of a chord";
    EXPECT_EQ(Probe->Keys, std::vector<WORD>{'M'});
    Probe->Keys.clear();
    Probe->Chars.clear();

    HoldKeys({VK_CONTROL});
    PressKey(Probe->Handle(), 'K');
    EXPECT_EQ(List->PendingChord(), ShortCut('K', scCtrl));
    EXPECT_EQ(begun, std::vector<TShortCut>{ShortCut('K', scCtrl)});
    HoldKeys({});
    PressKey(Probe->Handle(), 'M');
    EXPECT_EQ(Moded, 1);
    EXPECT_EQ(List->PendingChord(), 0);
    EXPECT_EQ(ended, 1);

    HoldKeys({VK_CONTROL});
    PressKey(Probe->Handle(), 'K');
    PressKey(Probe->Handle(), 'U');
    EXPECT_EQ(Uppered, 1) << "a secondary chord";
    PressKey(Probe->Handle(), 'K');
    HoldKeys({});
    PressKey(Probe->Handle(), 'X');
    EXPECT_EQ(List->PendingChord(), 0);
    EXPECT_TRUE(Probe->Keys.empty()) << "the unmatched second key is swallowed, not typed";
    EXPECT_TRUE(Probe->Chars.empty());
    EXPECT_EQ(ended, 3);

    HoldKeys({VK_CONTROL, VK_SHIFT});
    PressKey(Probe->Handle(), 'U');
    EXPECT_EQ(Uppered, 2) << "the primary key still works beside the chord";
}

TEST_F(ActionKeysTest, AnyExecutionEndsAPendingChord)
{
    List->ChordsEnabled = true;
    HoldKeys({VK_CONTROL});
    PressKey(Probe->Handle(), 'K');
    ASSERT_NE(List->PendingChord(), 0);
    HoldKeys({});
    Save->Execute();
    EXPECT_EQ(List->PendingChord(), 0);
}

TEST_F(ActionKeysTest, KeyPreviewSeesKeysFirstAndCanSwallowThem)
{
    Form->KeyPreview = true;
    std::vector<WORD> seen;
    Form->OnKeyDown = [&](TForm&, WORD& key, TShiftState) {
        seen.push_back(key);
        if (key == 'Q')
            key = 0;
    };
    Form->OnKeyPress = [&](TForm&, char16_t& c) {
        if (c == u'a')
            c = 0;
    };
    PressKey(Probe->Handle(), 'Q');
    PressKey(Probe->Handle(), 'A');
    EXPECT_EQ(seen, (std::vector<WORD>{'Q', 'A'}));
    EXPECT_EQ(Probe->Keys, std::vector<WORD>{'A'});
    EXPECT_TRUE(Probe->Chars.empty()) << "the character swallowed by OnKeyPress";
}

// A key down passes the shortcut lists, the key preview and the control, each asking for the
// modifiers: the loop asks the window system once for the message (each question is a round trip to
// the server under Wine), and the answers follow the keys held at each message. A loop nested in a
// handler that takes another key leaves the outer handler the keys as they are after it.
TEST_F(ActionKeysTest, TheModifiersOfAKeyAreAskedOnceAndFollowEachMessage)
{
    Form->KeyPreview = true;
    std::vector<TShiftState> seen;
    Form->OnKeyDown = [&](TForm&, WORD& key, TShiftState shift) {
        seen.push_back(shift);
        if (key == 'N') {
            HoldKeys({VK_SHIFT});
            PressKey(Probe->Handle(), 'B');
            seen.push_back(KeyboardShiftState());
        }
    };
    struct TCase {
        const char* What;
        std::initializer_list<int> Held;
        WORD Key;
        std::vector<TShiftState> Seen;
    };
    const TCase cases[] = {
        {"no modifier", {}, 'A', {0}},
        {"Shift", {VK_SHIFT}, 'A', {Shift::ssShift}},
        {"Ctrl and Alt", {VK_CONTROL, VK_MENU}, 'A', {Shift::ssCtrl | Shift::ssAlt}},
        {"Shift released again", {}, 'A', {0}},
        {"a nested key with Shift held", {}, 'N', {0, Shift::ssShift, Shift::ssShift}},
    };
    TUser32Calls calls;
    ASSERT_TRUE(calls.Complete());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        HoldKeys(c.Held);
        seen.clear();
        calls.Reset();
        PressKey(Probe->Handle(), c.Key);
        EXPECT_EQ(seen, c.Seen);
        if (c.Key != 'N') {
            EXPECT_EQ(calls.Count("GetKeyState") + calls.Count("GetKeyboardState"), 1);
        }
    }
    EXPECT_EQ(Saved + Moded + Uppered, 0);
}

TEST_F(ActionKeysTest, AutoCheckAndGroupsToggleChecks)
{
    TAction* a = List->NewAction(u"A");
    TAction* b = List->NewAction(u"B");
    int runs = 0;
    for (TAction* x : {a, b}) {
        x->AutoCheck = true;
        x->GroupIndex = 3;
        x->OnExecute = [&](TAction&) { ++runs; };
    }
    a->Execute();
    EXPECT_TRUE(a->Checked());
    b->Execute();
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked()) << "one checked action per group";
    b->Execute();
    EXPECT_TRUE(b->Checked()) << "a checked group member stays checked";
    EXPECT_EQ(runs, 3);

    bool handledByList = false;
    List->OnExecute = [&](TAction& action, bool& handled) { handled = handledByList = &action == a; };
    a->Execute();
    EXPECT_TRUE(handledByList);
    EXPECT_EQ(runs, 3) << "the list's handler stopped the action's own";
}

TEST_F(ActionKeysTest, UpdatesOnIdleReachTheLinkedMenuItemAndButton)
{
    auto* menu = Form->Make<TMainMenu>();
    TMenuItem* item = menu->Items()->NewSubItem(u"", Save);
    Form->SetMenu(menu);
    auto* button = Form->Make<TButton>();
    button->SetParent(Form.get());
    button->SetAction(Save);
    EXPECT_EQ(item->Caption(), u"&Save");
    EXPECT_EQ(button->Caption(), u"&Save");

    bool enable = false;
    Save->OnUpdate = [&](TAction& a) { a.SetEnabled(enable); };
    Application().Idle();
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(::IsWindowEnabled(button->Handle()));
    EXPECT_TRUE(::GetMenuState(::GetMenu(Form->Handle()), item->Command(), MF_BYCOMMAND) & MF_GRAYED);
    enable = true;
    Application().Idle();
    EXPECT_TRUE(::IsWindowEnabled(button->Handle()));
    EXPECT_FALSE(::GetMenuState(::GetMenu(Form->Handle()), item->Command(), MF_BYCOMMAND) & MF_GRAYED);

    Save->SetCaption(u"Save &All");
    wchar_t text[64] = {};
    ::GetMenuStringW(::GetMenu(Form->Handle()), item->Command(), text, 64, MF_BYCOMMAND);
    EXPECT_EQ(FromWStr(text), u"Save &All\tCtrl+S") << "caption with the shortcut text";

    // The button runs the action as the action's component (its click notification, as the parent
    // gets it; BM_CLICK would focus the button and so activate the form).
    ::SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button->Handle()));
    EXPECT_EQ(Saved, 1);
    EXPECT_EQ(Save->ActionComponent, button);
}

// Chooses items of the menu that is up by keys posted to the thread, once its loop runs.
void ChooseByKeys(std::vector<WORD> keys)
{
    static std::vector<WORD> pending;
    pending = std::move(keys);
    ::SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        for (WORD key : pending)
            ::PostMessageW(PopupListWindow(), WM_KEYDOWN, key, 0);
    });
}

TEST_F(ActionKeysTest, APopupItemRunsItsActionAndASubMenuIsPreparedAsItOpens)
{
    auto* popup = Form->Make<TPopupMenu>();
    popup->AutoPopup = false;
    TMenuItem* first = popup->Items()->NewSubItem(u"", Save);
    int popups = 0;
    popup->OnPopup = [&](TPopupMenu&) { ++popups; };
    ChooseByKeys({VK_DOWN, VK_RETURN});
    popup->Popup(Probe->Handle(), 20, 20);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(Saved, 1);
    EXPECT_EQ(Save->ActionComponent, first);
    EXPECT_EQ(popup->PopupComponent(), Probe);
    EXPECT_EQ(popup->PopupPoint, (TPoint{20, 20}));

    // A parent item fills its sub-menu when it opens; the generated item is then chosen.
    TMenuItem* parent = popup->Items()->NewSubItem(u"&More");
    parent->NewSubItem(u"placeholder")->SetVisible(false);
    String chosen;
    parent->OnClick = [&](TMenuItem& sender) {
        sender.Clear();
        TMenuItem* generated = sender.NewSubItem(u"&Generated");
        generated->OnClick = [&](TMenuItem& item) { chosen = item.Caption(); };
    };
    ChooseByKeys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
    popup->Popup(Probe->Handle(), 20, 20);
    EXPECT_EQ(chosen, u"&Generated");
    EXPECT_EQ(Saved, 1);
}

// Types keys into the menu that is up, one per tick of a timer, as a user does: what the menu's loop
// makes of a key (a letter from a key, presses of its own) is done before the next.
void TypeIntoMenu(std::vector<WORD> keys)
{
    static std::vector<WORD> pending;
    static size_t next = 0;
    pending = std::move(keys);
    next = 0;
    ::SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (next >= pending.size()) {
            ::KillTimer(nullptr, id);
            return;
        }
        ::PostMessageW(PopupListWindow(), WM_KEYDOWN, pending[next++], 0);
    });
}

TEST_F(ActionKeysTest, ALetterSeveralItemsShareMovesAmongThemAndALetterOfOneItemRunsIt)
{
    auto* popup = Form->Make<TPopupMenu>();
    popup->AutoPopup = false;
    String ran;
    const auto add = [&](const char16_t* caption) {
        TMenuItem* item = popup->Items()->NewSubItem(caption);
        item->OnClick = [&ran](TMenuItem& sender) { ran = sender.Caption(); };
        return item;
    };
    add(u"&Undo");
    add(u"Delete &word");
    add(u"-");
    add(u"&Indent");
    add(u"Grey &wide")->SetEnabled(false);
    add(u"-");
    add(u"Add cursor (&W)");
    add(u"&Other");
    // Letters come from the keys as the menu's loop translates them. Down from none lights the first
    // item; a separator is never lit, a disabled item is.
    const struct {
        const char* Name;
        std::vector<WORD> Keys;
        String Ran;
    } cases[] = {
        {"W lights the first with it", {'W', VK_RETURN}, u"Delete &word"},
        {"over a separator to the disabled one, which runs nothing", {'W', 'W', VK_RETURN}, u""},
        {"the third", {'W', 'W', 'W', VK_RETURN}, u"Add cursor (&W)"},
        {"round to the first again", {'W', 'W', 'W', 'W', VK_RETURN}, u"Delete &word"},
        {"from the lit item on", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, 'W', VK_RETURN}, u"Add cursor (&W)"},
        {"a letter of one item runs it", {'I'}, u"&Indent"},
        {"a letter of none runs nothing", {'Z', VK_ESCAPE}, u""},
    };
    for (const auto& c : cases) {
        ran.clear();
        TypeIntoMenu(c.Keys);
        popup->Popup(Probe->Handle(), 20, 20);
        EXPECT_EQ(ran, c.Ran) << c.Name;
    }
}

TEST_F(ActionKeysTest, AMenuOfHundredsOfItemsMeasuresEachOnceAsItOpens)
{
    auto* popup = Form->Make<TPopupMenu>();
    popup->AutoPopup = false;
    constexpr int count = 300;
    for (int i = 0; i < count; ++i)
        popup->Items()->NewSubItem(u"Z:\\work\\documents\\document " + String(1, static_cast<char16_t>(u'A' + i % 26)));
    // Every item's label and shortcut once, and the rows on screen again as they paint: measuring the
    // whole menu for each row measured and drawn took many seconds before the menu showed.
    const int64_t before = MenuTextsMeasured();
    ChooseByKeys({VK_ESCAPE});
    popup->Popup(Probe->Handle(), 20, 20);
    EXPECT_LE(MenuTextsMeasured() - before, 4 * count);
}

// The component a menu was opened on may be freed by the menu's own command: the menu then holds
// nullptr, not the freed address; a component set in its place stays.
TEST(PopupMenuTest, PopupComponentForgetsAFreedComponent)
{
    TComponent owner(nullptr);
    auto* menu = owner.Make<TPopupMenu>();
    auto* first = owner.Make<TComponent>();
    menu->SetPopupComponent(first);
    EXPECT_EQ(menu->PopupComponent(), first);
    owner.FreeComponent(first);
    EXPECT_EQ(menu->PopupComponent(), nullptr);

    auto* second = owner.Make<TComponent>();
    auto* third = owner.Make<TComponent>();
    menu->SetPopupComponent(second);
    menu->SetPopupComponent(third);
    owner.FreeComponent(second);
    EXPECT_EQ(menu->PopupComponent(), third) << "the component set before is no longer watched";
    owner.FreeComponent(third);
    EXPECT_EQ(menu->PopupComponent(), nullptr);
}

TEST(MenuItemTest, ItemsMoveBetweenMenusAndSeparatorsStayInside)
{
    TComponent owner(nullptr);
    auto* a = owner.Make<TPopupMenu>();
    auto* b = owner.Make<TPopupMenu>();
    a->Items()->NewSubItem(u"-");
    TMenuItem* one = a->Items()->NewSubItem(u"one");
    a->Items()->NewSubItem(u"-");
    a->Items()->NewSubItem(u"-");
    TMenuItem* two = a->Items()->NewSubItem(u"two");
    a->Items()->NewSubItem(u"-");
    a->Items()->RebuildHandle();
    HMENU menu = a->Items()->Handle();
    ASSERT_EQ(::GetMenuItemCount(menu), 3) << "leading, doubled and trailing separators are left out";
    EXPECT_EQ(::GetMenuItemID(menu, 0), one->Command());
    EXPECT_EQ(::GetMenuItemID(menu, 2), two->Command());

    b->Items()->Add(two);
    EXPECT_EQ(two->Parent(), b->Items());
    EXPECT_EQ(a->Items()->IndexOf(two), -1);
    EXPECT_EQ(two->GetParentMenu(), b);
    two->SetMenuIndex(0);
    b->Items()->Insert(0, one);
    EXPECT_EQ(one->MenuIndex(), 0);
    EXPECT_EQ(two->MenuIndex(), 1);

    // Radio items of one group: checking one unchecks the others.
    one->RadioItem = two->RadioItem = true;
    one->SetChecked(true);
    two->SetChecked(true);
    EXPECT_FALSE(one->Checked());
    // A freed item leaves its menu.
    a->FreeComponent(one);
    EXPECT_EQ(b->Items()->Count(), 1);
    EXPECT_EQ(TMenuItem::FromCommand(two->Command()), two);
}

} // namespace

// The popup menus' items drawn by the class library: two columns measured in the menu's own font, so
// the longest label never runs into its shortcut, and a disabled item under the highlight drawn in
// colours that can be read.
namespace {

struct TMenuPixels {
    int Width = 0, Height = 0;
    std::vector<COLORREF> Pixels; // top row first
    COLORREF At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
};

TMenuPixels DrawMenuItem(TMenuItem& item, UINT width, UINT height, UINT state)
{
    TMenuPixels p;
    p.Width = static_cast<int>(width);
    p.Height = static_cast<int>(height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = p.Width;
    info.bmiHeader.biHeight = -p.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = item.Command();
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hwndItem = reinterpret_cast<HWND>(item.Parent()->Handle());
    draw.hDC = dc;
    draw.rcItem = {0, 0, p.Width, p.Height};
    draw.itemData = reinterpret_cast<ULONG_PTR>(&item);
    EXPECT_TRUE(::SendMessageW(PopupListWindow(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)));
    ::GdiFlush();
    for (int i = 0; i < p.Width * p.Height; ++i) {
        const uint32_t v = static_cast<const uint32_t*>(bits)[i];
        p.Pixels.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return p;
}

// The columns of a row holding ink (pixels other than the ground).
std::vector<bool> InkColumns(const TMenuPixels& p, COLORREF ground)
{
    std::vector<bool> ink(static_cast<size_t>(p.Width));
    for (int x = 0; x < p.Width; ++x)
        for (int y = 1; y < p.Height - 1; ++y)
            if (p.At(x, y) != ground)
                ink[static_cast<size_t>(x)] = true;
    return ink;
}

double Luminance(COLORREF c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(MenuItemTest, LabelsAndShortcutsStandInColumnsAndADisabledHighlightStaysReadable)
{
    TComponent owner(nullptr);
    auto* popup = owner.Make<TPopupMenu>();
    TMenuItem* longest = popup->Items()->NewSubItem(u"最後に編集した位置へ移動(&H)");
    longest->SetShortCut(ShortCut('Z', scShift | scCtrl));
    TMenuItem* shortOne = popup->Items()->NewSubItem(u"行(&L)");
    shortOne->SetShortCut(ShortCut('A', scCtrl));
    TMenuItem* disabled = popup->Items()->NewSubItem(u"元に戻す(&U)");
    disabled->SetShortCut(ShortCut('Z', scCtrl));
    disabled->SetEnabled(false);
    popup->Items()->RebuildHandle();
    HMENU menu = popup->Items()->Handle();
    for (int i = 0; i < 3; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        ASSERT_TRUE(::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
    }

    // Every row is as wide as the widest label, a gap of at least two characters and the widest
    // shortcut, measured in the menu font.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HDC screen = ::GetDC(nullptr);
    HFONT menuFont = ::CreateFontIndirectW(&metrics.lfMenuFont);
    HGDIOBJ oldFont = ::SelectObject(screen, menuFont);
    SIZE label{}, keys{};
    ::GetTextExtentPoint32W(screen, L"最後に編集した位置へ移動(H)", 15, &label);
    ::GetTextExtentPoint32W(screen, L"Shift+Ctrl+Z", 12, &keys);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(screen, &tm);
    ::SelectObject(screen, oldFont);
    ::DeleteObject(menuFont);
    ::ReleaseDC(nullptr, screen);
    std::vector<UINT> widths;
    UINT height = 0;
    for (TMenuItem* item : {longest, shortOne, disabled}) {
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        measure.itemID = item->Command();
        measure.itemData = reinterpret_cast<ULONG_PTR>(item);
        ASSERT_TRUE(::SendMessageW(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)));
        widths.push_back(measure.itemWidth);
        height = measure.itemHeight;
    }
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_EQ(widths[0], widths[2]);
    EXPECT_GE(static_cast<int>(widths[0]), label.cx + 2 * tm.tmAveCharWidth + keys.cx);
    EXPECT_GE(static_cast<int>(height), tm.tmHeight);

    // Drawn: the longest label's ink ends well before its shortcut's begins, and the short item's
    // shortcut starts in the same column.
    const COLORREF ground = ::GetSysColor(COLOR_MENU);
    const auto gapAndKeys = [&](TMenuItem& item) {
        const std::vector<bool> ink = InkColumns(DrawMenuItem(item, widths[0], height, 0), ground);
        // The shortcut's ink is the last run of ink; the gap the blank run before it.
        int x = static_cast<int>(ink.size()) - 1;
        while (x >= 0 && !ink[static_cast<size_t>(x)])
            --x;
        int keysStart = x;
        for (int blank = 0; x >= 0 && blank < tm.tmAveCharWidth; --x) {
            blank = ink[static_cast<size_t>(x)] ? 0 : blank + 1;
            if (ink[static_cast<size_t>(x)])
                keysStart = x;
        }
        int labelEnd = keysStart - 1;
        while (labelEnd >= 0 && !ink[static_cast<size_t>(labelEnd)])
            --labelEnd;
        return std::pair<int, int>(keysStart - labelEnd - 1, keysStart);
    };
    const auto [longGap, longKeys] = gapAndKeys(*longest);
    const auto [shortGap, shortKeys] = gapAndKeys(*shortOne);
    EXPECT_GE(longGap, 2 * tm.tmAveCharWidth) << "the label runs into its shortcut";
    EXPECT_LE(std::abs(longKeys - shortKeys), 2) << "the shortcuts stand in one column";
    EXPECT_GT(shortGap, longGap);

    // A disabled item under the highlight: its text against the ground it is drawn on.
    const TMenuPixels hot = DrawMenuItem(*disabled, widths[0], height, ODS_SELECTED | ODS_GRAYED);
    const COLORREF back = hot.At(hot.Width / 2, 2);
    double best = 1.0;
    for (int y = 2; y < hot.Height - 2; ++y)
        for (int x = 2; x < hot.Width - 2; ++x)
            best = std::max(best, Contrast(hot.At(x, y), back));
    EXPECT_GE(best, 3.0) << "grey text on the highlight cannot be read";
}

} // namespace

