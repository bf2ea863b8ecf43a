// The standard controls on a real form: properties through their windows, events from real
// messages, notifications reflected to the control that sent them.
#include "ControlsFixture.h"

#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Edit.h"
#include "framework/GroupBox.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/Menus.h"
#include "framework/PaintBox.h"
#include "framework/Panel.h"
#include "framework/Splitter.h"

#include <vector>

namespace {

using StdControlsTest = ControlsTest;

TEST_F(StdControlsTest, EditPropertiesRoundTripThroughTheWindowAndSurviveRecreation)
{
    auto* edit = Place<TEdit>(10, 10, 200, 24);
    edit->SetText(u"hello");
    edit->SetMaxLength(12);
    edit->SetReadOnly(true);
    edit->SetNumbersOnly(true);
    HWND wnd = edit->Handle();
    EXPECT_EQ(WindowText(wnd), u"hello");
    EXPECT_EQ(::SendMessageW(wnd, EM_GETLIMITTEXT, 0, 0), 12);
    EXPECT_TRUE(HasStyle(wnd, ES_READONLY));
    EXPECT_TRUE(HasStyle(wnd, ES_NUMBER));

    edit->SetSelStart(1);
    edit->SetSelLength(3);
    EXPECT_EQ(edit->SelText(), u"ell");

    // A new border style needs a new window; every property comes back on it.
    edit->SetBorderStyle(TBorderStyle::bsNone);
    EXPECT_NE(edit->Handle(), wnd);
    wnd = edit->Handle();
    EXPECT_EQ(WindowText(wnd), u"hello");
    EXPECT_EQ(::SendMessageW(wnd, EM_GETLIMITTEXT, 0, 0), 12);
    EXPECT_TRUE(HasStyle(wnd, ES_READONLY));
    EXPECT_FALSE(::GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(StdControlsTest, EditKeyEventsSeeAndChangeTypedKeysAndOnChangeFollowsTheText)
{
    auto* edit = Place<TEdit>(10, 10, 200, 24);
    std::vector<WORD> downs;
    String changes;
    edit->OnKeyDown = [&](TWinControl&, WORD& key, TShiftState) {
        downs.push_back(key);
        if (key == VK_LEFT)
            key = 0; // swallowed: the caret must not move
    };
    edit->OnKeyPress = [](TWinControl&, char16_t& key) {
        if (key == u'x')
            key = u'X';
        if (key == u'-')
            key = 0;
    };
    edit->OnChange = [&](TCustomEdit& sender) { changes = sender.Text(); };
    HWND wnd = edit->Handle();
    for (char16_t c : {u'a', u'x', u'-', u'b'})
        ::PostMessageW(wnd, WM_CHAR, c, 1);
    PressKey(wnd, VK_LEFT);
    Application().ProcessMessages();
    EXPECT_EQ(edit->Text(), u"aXb");
    EXPECT_EQ(WindowText(wnd), u"aXb");
    EXPECT_EQ(changes, u"aXb");
    EXPECT_EQ(downs, std::vector<WORD>{VK_LEFT});
    EXPECT_EQ(edit->SelStart(), 3);

    // Digits only: the window refuses a letter.
    edit->SetNumbersOnly(true);
    ::SendMessageW(wnd, WM_CHAR, u'z', 1);
    ::SendMessageW(wnd, WM_CHAR, u'7', 1);
    EXPECT_EQ(edit->Text(), u"aXb7");
}

// The system's edits notify a change for WM_SETTEXT (one-line ones; many-line ones do not on Windows):
// a text set by the program is a change like a typed one, with or without a window, exactly once.
TEST_F(StdControlsTest, SetTextFiresOnChangeOnceForEditsAndMemos)
{
    for (const bool memo : {false, true}) {
        TCustomEdit* edit = memo ? static_cast<TCustomEdit*>(Form->Make<TMemo>()) : Form->Make<TEdit>();
        edit->SetBounds(10, 10, 200, memo ? 80 : 24);
        std::vector<String> changes;
        edit->OnChange = [&](TCustomEdit& sender) { changes.push_back(sender.Text()); };
        edit->SetText(u"before");
        edit->SetParent(Form);
        HWND wnd = edit->Handle();
        edit->SetText(u"after");
        EXPECT_EQ(WindowText(wnd), u"after");
        EXPECT_EQ(changes, (std::vector<String>{u"before", u"after"})) << (memo ? "memo" : "edit");
        Form->FreeComponent(edit);
    }
}

TEST_F(StdControlsTest, EnterAndExitFollowTheFocus)
{
    auto* first = Place<TEdit>(10, 10, 100, 24);
    auto* second = Place<TEdit>(10, 40, 100, 24);
    std::vector<String> log;
    first->OnEnter = [&](TWinControl&) { log.push_back(u"enter 1"); };
    first->OnExit = [&](TWinControl&) { log.push_back(u"exit 1"); };
    second->OnEnter = [&](TWinControl&) { log.push_back(u"enter 2"); };
    first->SetFocus();
    second->SetFocus();
    EXPECT_EQ(log, (std::vector<String>{u"enter 1", u"exit 1", u"enter 2"}));
    EXPECT_TRUE(second->Focused());
}

// A filter in front of the memo's window procedure, as a derived form installs one.
TEST_F(StdControlsTest, MemoWindowProcedureIsReplaceableAndTabStopsAndLinesReachTheWindow)
{
    auto* memo = Place<TMemo>(10, 10, 300, 120);
    int pastes = 0;
    // The copy lives in the procedure: the memo outlives this test's body and still gets its last
    // messages through it.
    auto previous = memo->WindowProc;
    memo->WindowProc = [&pastes, memo, previous](TMessage& message) {
        if (message.Msg == WM_PASTE) {
            ++pastes;
            memo->SetSelText(u"[pasted]");
            return;
        }
        previous(message);
    };
    memo->Lines().Add(u"a\tb");
    memo->Lines().Add(u"second");
    HWND wnd = memo->Handle();
    EXPECT_EQ(memo->Lines().Count(), 2);
    EXPECT_EQ(memo->Lines().Strings(1), u"second");
    ::SendMessageW(wnd, EM_SETSEL, 0, 0);
    ::SendMessageW(wnd, WM_PASTE, 0, 0);
    EXPECT_EQ(pastes, 1);
    EXPECT_EQ(memo->Lines().Strings(0), u"[pasted]a\tb");

    // Tab stops move the text after a tab: a wider stop puts "b" further right.
    memo->SetText(u"a\tb");
    const auto xOf = [&] { return static_cast<short>(LOWORD(::SendMessageW(wnd, EM_POSFROMCHAR, 2, 0))); };
    memo->SetTabStops({8});
    const int narrow = xOf();
    memo->SetTabStops({100});
    const int wide = xOf();
    EXPECT_GT(wide, narrow + 50);

    // Enter and Tab are the memo's only when it types them.
    const auto wants = [&](WORD key) { return ::SendMessageW(wnd, WM_GETDLGCODE, key, 0); };
    EXPECT_TRUE(wants(VK_RETURN) & DLGC_WANTALLKEYS);
    EXPECT_FALSE(wants(VK_TAB) & (DLGC_WANTTAB | DLGC_WANTALLKEYS));
    memo->WantReturns = false;
    memo->WantTabs = true;
    EXPECT_FALSE(wants(VK_RETURN) & DLGC_WANTALLKEYS);
    EXPECT_TRUE(wants(VK_TAB) & DLGC_WANTTAB);
}

TEST_F(StdControlsTest, ButtonClickRunsOnClickAndHandsItsModalResultToTheForm)
{
    auto* button = Place<TButton>(10, 10, 90, 26);
    button->SetCaption(u"&Run");
    button->ModalResult = mrOk;
    int clicks = 0;
    button->OnClick = [&](TButton&) { ++clicks; };
    Click(button->Handle(), 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Form->ModalResult(), mrOk);

    // Alt+R, the caption's accelerator, clicks it too.
    ::PostMessageW(button->Handle(), WM_SYSCHAR, u'r', 1 << 29);
    Application().ProcessMessages();
    EXPECT_EQ(clicks, 2);
}

TEST_F(StdControlsTest, SplitButtonArrowFiresDropDownAndShowsItsMenu)
{
    auto* button = Place<TButton>(10, 10, 120, 26);
    button->SetStyle(TButtonStyle::bsSplitButton);
    auto* menu = Form->Make<TPopupMenu>();
    menu->AutoPopup = false;
    int popups = 0, dropDowns = 0, clicks = 0;
    menu->OnPopup = [&](TPopupMenu&) {
        ++popups;
        ::PostMessageW(PopupListWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    button->DropDownMenu = menu;
    button->OnDropDownClick = [&](TButton&) { ++dropDowns; };
    button->OnClick = [&](TButton&) { ++clicks; };
    ASSERT_TRUE(HasStyle(button->Handle(), BS_SPLITBUTTON));
    // The arrow part is at the right end.
    Click(button->Handle(), 112, 13);
    Application().ProcessMessages();
    EXPECT_EQ(dropDowns, 1);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu->PopupComponent(), button);
    EXPECT_EQ(clicks, 0);
}

TEST_F(StdControlsTest, CheckBoxCyclesThroughGrayedAndAnUnhookedSetIsSilent)
{
    auto* box = Place<TCheckBox>(10, 10, 150, 20);
    box->SetCaption(u"&Wrap");
    std::vector<TCheckBoxState> clicks;
    box->OnClick = [&](TButtonControl& sender) { clicks.push_back(static_cast<TCheckBox&>(sender).State()); };
    HWND wnd = box->Handle();
    ::SendMessageW(wnd, BM_CLICK, 0, 0);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(::SendMessageW(wnd, BM_GETCHECK, 0, 0), BST_CHECKED);

    box->AllowGrayed = true;
    ::SendMessageW(wnd, BM_CLICK, 0, 0); // checked -> unchecked
    ::SendMessageW(wnd, BM_CLICK, 0, 0); // unchecked -> grayed
    EXPECT_EQ(box->State(), TCheckBoxState::cbGrayed);
    EXPECT_EQ(::SendMessageW(wnd, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    ::SendMessageW(wnd, BM_CLICK, 0, 0); // grayed -> checked
    EXPECT_EQ(clicks, (std::vector<TCheckBoxState>{TCheckBoxState::cbChecked, TCheckBoxState::cbUnchecked,
                                                   TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked}));

    // Code that sets the state fires OnClick like a click; with the handler detached it is silent.
    box->SetChecked(false);
    EXPECT_EQ(clicks.size(), 5u);
    auto handler = std::move(box->OnClick);
    box->OnClick = nullptr;
    box->SetState(TCheckBoxState::cbGrayed);
    box->OnClick = std::move(handler);
    EXPECT_EQ(clicks.size(), 5u);
    EXPECT_EQ(::SendMessageW(wnd, BM_GETCHECK, 0, 0), BST_INDETERMINATE);

    // The state survives a new window (the caption's side needs one).
    box->SetAlignment(TLeftRight::taLeftJustify);
    EXPECT_TRUE(HasStyle(box->Handle(), BS_LEFTTEXT));
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

TEST_F(StdControlsTest, RadioButtonsOfOneParentExcludeEachOtherInsideAGroupBox)
{
    auto* group = Place<TGroupBox>(10, 10, 200, 120);
    group->SetCaption(u"Group");
    auto* other = Place<TRadioButton>(220, 10, 100, 20); // another parent: unaffected
    std::vector<TRadioButton*> radios;
    for (int i = 0; i < 3; ++i) {
        auto* radio = Form->Make<TRadioButton>();
        radio->SetBounds(10, 20 + 25 * i, 150, 20);
        radio->SetParent(group);
        radios.push_back(radio);
    }
    int clicks = 0;
    radios[2]->OnClick = [&](TButtonControl&) { ++clicks; };
    other->SetChecked(true);
    radios[0]->SetChecked(true);
    // A real click inside the group box reaches the radio button through the group box's window.
    ::SendMessageW(radios[2]->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(radios[0]->Checked());
    EXPECT_TRUE(radios[2]->Checked());
    EXPECT_EQ(::SendMessageW(radios[0]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(::SendMessageW(radios[2]->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(other->Checked());
    EXPECT_TRUE(HasStyle(group->Handle(), BS_GROUPBOX));
}

TEST_F(StdControlsTest, LabelAcceleratorFocusesItsControlAndEllipsisAndAutoSizeReachTheWindow)
{
    auto* label = Place<TLabel>(10, 10, 60, 20);
    auto* edit = Place<TEdit>(10, 40, 100, 24);
    label->SetCaption(u"&Find what:");
    label->FocusControl = edit;
    EXPECT_GT(label->Width(), 30); // sized to its text
    const int autoWidth = label->Width();
    label->SetCaption(u"&Find what, and a good deal more:");
    EXPECT_GT(label->Width(), autoWidth);

    ::PostMessageW(Form->Handle(), WM_SYSCHAR, u'F', 1 << 29);
    Application().ProcessMessages();
    EXPECT_TRUE(edit->Focused());

    label->SetAutoSize(false);
    label->SetEllipsisPosition(TEllipsisPosition::epEndEllipsis);
    EXPECT_TRUE(HasStyle(label->Handle(), SS_ENDELLIPSIS));
    label->SetShowAccelChar(false);
    EXPECT_TRUE(HasStyle(label->Handle(), SS_NOPREFIX));
    // Without accelerators the label no longer answers Alt+F.
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, u'f'), 0);
}

TEST_F(StdControlsTest, ListBoxItemsWithObjectsAndSelectionRoundTrip)
{
    auto* list = Place<TListBox>(10, 10, 150, 120);
    list->Items().AddObject(u"one", 1);
    list->Items().AddObject(u"two", 2);
    list->SetItemIndex(1);
    HWND wnd = list->Handle(); // created after the items: they are filled in
    list->Items().InsertObject(0, u"zero", 0);
    EXPECT_EQ(::SendMessageW(wnd, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(list->Items().Objects(2), 2);
    EXPECT_EQ(list->ItemIndex(), 2); // the system moved the selection with the insert

    int clicks = 0;
    list->OnClick = [&](TListBox&) { ++clicks; };
    PressKey(wnd, VK_UP);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->ItemIndex(), 1);

    list->SetMultiSelect(true); // a new window keeps items and selection
    EXPECT_TRUE(HasStyle(list->Handle(), LBS_EXTENDEDSEL));
    EXPECT_EQ(::SendMessageW(list->Handle(), LB_GETCOUNT, 0, 0), 3);
    list->SetSelected(2, true);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_EQ(list->ItemAtPos(5, 2), 0);
}

TEST_F(StdControlsTest, ComboBoxSelectionByKeyFiresOnChangeAndItsEditKeysReachTheComboBox)
{
    auto* combo = Place<TComboBox>(10, 10, 150, 24);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->Items().AddObject(u"UTF-8", 65001);
    combo->Items().AddObject(u"Shift_JIS", 932);
    combo->SetDropDownCount(12);
    combo->SetItemIndex(0);
    std::vector<String> changes;
    combo->OnChange = [&](TComboBox& sender) { changes.push_back(sender.Text()); };
    HWND wnd = combo->Handle();
    EXPECT_EQ(::SendMessageW(wnd, CB_GETMINVISIBLE, 0, 0), 12);
    PressKey(wnd, VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Items().Objects(combo->ItemIndex()), 932);
    EXPECT_EQ(changes, std::vector<String>{u"Shift_JIS"});

    // An editable combo box: keys typed into its edit part fire the combo box's key events.
    auto* history = Place<TComboBox>(10, 50, 150, 24);
    history->SetMaxLength(5);
    std::vector<WORD> downs;
    history->OnKeyDown = [&](TWinControl&, WORD& key, TShiftState) { downs.push_back(key); };
    history->OnChange = [&](TComboBox& sender) { changes.push_back(sender.Text()); };
    ASSERT_NE(history->EditHandle(), nullptr);
    PressKey(history->EditHandle(), VK_DELETE);
    for (char16_t c : u"abcdefg")
        if (c)
            ::SendMessageW(history->EditHandle(), WM_CHAR, c, 1);
    EXPECT_EQ(downs, std::vector<WORD>{VK_DELETE});
    EXPECT_EQ(history->Text(), u"abcde"); // the maximum length holds
    EXPECT_EQ(changes.back(), u"abcde");
    EXPECT_EQ(history->ItemIndex(), -1);
}

TEST_F(StdControlsTest, PanelLaysOutInsideItsBevelsAndPaintBoxPaintsAndTakesDoubleClicks)
{
    auto* panel = Place<TPanel>(10, 10, 200, 150);
    panel->SetBevelOuter(TBevelCut::bvLowered);
    panel->SetBorderWidth(3);
    panel->DoubleBuffered = true;
    auto* box = Form->Make<TPaintBox>();
    box->SetParent(panel);
    box->SetAlign(TAlign::alClient);
    int paints = 0, doubleClicks = 0;
    box->OnPaint = [&](TPaintBox& sender) {
        ++paints;
        sender.Canvas().Brush().SetColor(0x0000FF);
        sender.Canvas().FillRect(sender.ClientRect());
    };
    box->OnDblClick = [&](TPaintBox&) { ++doubleClicks; };
    panel->HandleNeeded();
    EXPECT_EQ(box->BoundsRect(), (TRect{4, 4, 196, 146})); // one bevel pixel, three border pixels
    ::UpdateWindow(box->Handle());
    EXPECT_GE(paints, 1);
    {
        ScopedWindowDC dc(box->Handle());
        EXPECT_EQ(::GetPixel(dc.Get(), 50, 50), RGB(255, 0, 0));
    }
    ::SendMessageW(box->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, Point(5, 5));
    EXPECT_EQ(doubleClicks, 1);
}

// Presses on the first point, moves through the others and releases on the last; the points are
// in the parent's pixels, turned into the splitter's as it moves along in a live drag.
void Drag(TSplitter& splitter, std::vector<POINT> points)
{
    HWND wnd = splitter.Handle();
    const auto at = [&](POINT p) { return Point(p.x - splitter.Left(), p.y - splitter.Top()); };
    ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, at(points.front()));
    for (size_t i = 1; i < points.size(); ++i)
        ::SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, at(points[i]));
    ::SendMessageW(wnd, WM_LBUTTONUP, 0, at(points.back()));
}

TEST_F(StdControlsTest, OwnFontScalesAndParentFontAndPopupMenuReachTheWindow)
{
    auto* edit = Place<TEdit>(10, 10, 200, 24);
    HWND wnd = edit->Handle();
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(wnd, WM_GETFONT, 0, 0)), Form->Font().Handle());
    edit->Font().SetName(u"Segoe UI");
    edit->Font().SetHeight(-12);
    EXPECT_FALSE(edit->ParentFont());
    const auto shown = [&] {
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(wnd, WM_GETFONT, 0, 0)), sizeof(font), &font);
        return font;
    };
    EXPECT_EQ(shown().lfHeight, -12);
    EXPECT_EQ(FromWStr(shown().lfFaceName), u"Segoe UI");
    edit->ChangeScale(2, 1);
    EXPECT_EQ(shown().lfHeight, -24);
    edit->SetParentFont(true);
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(wnd, WM_GETFONT, 0, 0)), Form->Font().Handle());

    // A right click shows the control's menu instead of the system's.
    auto* menu = Form->Make<TPopupMenu>();
    int popups = 0;
    menu->OnPopup = [&](TPopupMenu&) {
        ++popups;
        ::PostMessageW(PopupListWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    edit->PopupMenu = menu;
    ::SendMessageW(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(100, 120));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu->PopupComponent(), edit);
    EXPECT_EQ(menu->PopupPoint, (TPoint{100, 120}));
}

TEST_F(StdControlsTest, ColourMessagesReachTheControlThatPaintsItsOwnBackground)
{
    auto* edit = Place<TEdit>(10, 10, 200, 24);
    auto* plain = Place<TEdit>(10, 40, 200, 24);
    edit->SetText(u"   ");
    edit->SetColor(0x282828);
    HWND wnd = edit->Handle();
    ScopedWindowDC dc(wnd);
    // The parent reflects the edit's colour message: the answer is the edit's brush and colour.
    const auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(Form->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.Get()), reinterpret_cast<LPARAM>(wnd)));
    ASSERT_NE(brush, nullptr);
    LOGBRUSH info{};
    ::GetObjectW(brush, sizeof(info), &info);
    EXPECT_EQ(info.lbColor, RGB(0x28, 0x28, 0x28));
    EXPECT_EQ(::GetBkColor(dc.Get()), RGB(0x28, 0x28, 0x28));
    // Its text takes the colour of the font it shows: the form's, then its own.
    const auto textColour = [&] {
        ::SetTextColor(dc.Get(), RGB(1, 2, 3));
        ::SendMessageW(Form->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.Get()), reinterpret_cast<LPARAM>(wnd));
        return ::GetTextColor(dc.Get());
    };
    Form->Font().SetColor(0xE0E0E0);
    EXPECT_EQ(textColour(), RGB(0xE0, 0xE0, 0xE0));
    edit->Font().SetColor(0x00C0FF);
    EXPECT_EQ(textColour(), RGB(0xFF, 0xC0, 0x00));
    // A control without a colour of its own leaves the answer to the system.
    ScopedWindowDC plainDC(plain->Handle());
    const LRESULT system = ::SendMessageW(Form->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(plainDC.Get()),
                                          reinterpret_cast<LPARAM>(plain->Handle()));
    EXPECT_NE(reinterpret_cast<HBRUSH>(system), brush);
    ::InvalidateRect(wnd, nullptr, TRUE);
    ::UpdateWindow(wnd);
    RECT client{};
    ::GetClientRect(wnd, &client);
    EXPECT_EQ(::GetPixel(dc.Get(), client.right - 3, client.bottom / 2), RGB(0x28, 0x28, 0x28));
}

// A label on the form's own background shows the colour of its font: the system's handling of its
// colour message gives the background, the label's font the text.
TEST_F(StdControlsTest, ALabelOnTheFormsBackgroundShowsItsFontColour)
{
    auto* label = Place<TLabel>(10, 10, 200, 40);
    label->SetCaption(u"\u2588\u2588\u2588\u2588");
    label->Font().SetHeight(-28);
    HWND wnd = label->Handle();
    const auto redPixels = [&] {
        ::InvalidateRect(wnd, nullptr, TRUE);
        ::UpdateWindow(wnd);
        ScopedWindowDC dc(wnd);
        RECT client{};
        ::GetClientRect(wnd, &client);
        int count = 0;
        for (int y = 0; y < client.bottom; y += 2)
            for (int x = 0; x < client.right; x += 2)
                count += ::GetPixel(dc.Get(), x, y) == RGB(0xFF, 0, 0);
        return count;
    };
    EXPECT_EQ(redPixels(), 0) << "the system's text colour first";
    label->Font().SetColor(static_cast<TColor>(RGB(0xFF, 0, 0)));
    EXPECT_GT(redPixels(), 20) << "then the font's own";
    // The colour message itself, with the system's background kept.
    ScopedWindowDC dc(wnd);
    ::SetTextColor(dc.Get(), RGB(1, 2, 3));
    const LRESULT brush = ::SendMessageW(Form->Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()),
                                         reinterpret_cast<LPARAM>(wnd));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(::GetTextColor(dc.Get()), RGB(0xFF, 0, 0));
    // Back with its parent's font, it follows the system again.
    label->SetParentFont(true);
    EXPECT_EQ(redPixels(), 0);
}

struct SplitterCase {
    const char* Name;
    TAlign Align;
    TResizeStyle Style;
    bool AutoSnap;
    int Drag;     // pixels the mouse moves, towards the control's growing side when positive
    int Expected; // the control's size afterwards
};

class SplitterDragTest : public ControlsTest, public ::testing::WithParamInterface<SplitterCase> {};

TEST_P(SplitterDragTest, DragResizesTheNeighbourWithinMinSize)
{
    const SplitterCase& c = GetParam();
    const bool vertical = c.Align == TAlign::alLeft || c.Align == TAlign::alRight;
    auto* side = Form->Make<TPanel>();
    side->SetBounds(0, 0, 100, 100);
    side->SetAlign(c.Align);
    side->SetParent(Form);
    auto* splitter = Form->Make<TSplitter>();
    splitter->SetAlign(c.Align);
    splitter->SetBounds(vertical ? 200 : 0, vertical ? 0 : 200, 5, 5);
    splitter->SetParent(Form);
    auto* rest = Form->Make<TPanel>();
    rest->SetAlign(TAlign::alClient);
    rest->SetParent(Form);
    splitter->MinSize = 40;
    splitter->AutoSnap = c.AutoSnap;
    splitter->ResizeStyle = c.Style;
    int moved = 0;
    splitter->OnMoved = [&](TSplitter&) { ++moved; };
    Form->HandleNeeded();
    Form->Realign();

    // Growing the left or top control is moving right or down; the others, the other way.
    const int sign = (c.Align == TAlign::alLeft || c.Align == TAlign::alTop) ? 1 : -1;
    const int dx = vertical ? sign * c.Drag : 0;
    const int dy = vertical ? 0 : sign * c.Drag;
    const int x0 = splitter->Left() + 2, y0 = splitter->Top() + 2;
    Drag(*splitter, {{x0, y0}, {x0 + dx / 2, y0 + dy / 2}, {x0 + dx, y0 + dy}});
    EXPECT_EQ(vertical ? side->Width() : side->Height(), c.Expected) << c.Name;
    EXPECT_EQ(splitter->ResizeControl(), side);
    EXPECT_GE(moved, 1);
    // The splitter sits against the resized control.
    RECT client{};
    ::GetClientRect(Form->Handle(), &client);
    if (c.Align == TAlign::alLeft) {
        EXPECT_EQ(splitter->Left(), side->Width());
    } else if (c.Align == TAlign::alBottom) {
        EXPECT_EQ(splitter->Top() + splitter->Height(), client.bottom - side->Height());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, SplitterDragTest,
    ::testing::Values(SplitterCase{"live grow", TAlign::alLeft, TResizeStyle::rsUpdate, true, 60, 160},
                      SplitterCase{"line shrink within MinSize", TAlign::alLeft, TResizeStyle::rsLine, false, -90, 40},
                      SplitterCase{"snap shut below MinSize", TAlign::alLeft, TResizeStyle::rsPattern, true, -80, 0},
                      SplitterCase{"right side grows leftwards", TAlign::alRight, TResizeStyle::rsUpdate, false, 50, 150},
                      // The form's 480 pixels less MinSize and the bar: 480 - 40 - 5.
                      SplitterCase{"bottom limited by the room", TAlign::alBottom, TResizeStyle::rsUpdate, false, 900, 435}),
    [](const ::testing::TestParamInfo<SplitterCase>& param) { return std::string("Case") + std::to_string(param.index); });

TEST_F(StdControlsTest, SplitterRefusalAndCursorFollowAlignment)
{
    auto* side = Form->Make<TPanel>();
    side->SetBounds(0, 0, 100, 100);
    side->SetAlign(TAlign::alTop);
    side->SetParent(Form);
    auto* splitter = Form->Make<TSplitter>();
    splitter->SetAlign(TAlign::alTop);
    splitter->SetBounds(0, 150, 5, 5);
    splitter->SetParent(Form);
    splitter->ResizeStyle = TResizeStyle::rsUpdate;
    splitter->OnCanResize = [](TSplitter&, int& newSize, bool& accept) { accept = newSize < 130; };
    Form->Realign();
    HWND wnd = splitter->Handle();
    const int y0 = splitter->Top() + 2;
    Drag(*splitter, {{2, y0}, {2, y0 + 20}, {2, y0 + 50}}); // the last step is refused
    EXPECT_EQ(side->Height(), 120);
    ::SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), Screen().Cursors(crVSplit));
}

} // namespace
