// The history combo box's multi-line mode and the auto-complete boxes in real windows: a two-line
// text through the memo and back, the layout that keeps the combo box under the memo's bottom edge,
// pasting with mixed line breaks, the history opened from the memo (below it or, near the bottom of
// the monitor, above it), the dark memo (which settles in a dark form), and the shell completion the
// auto-complete boxes ask for.
#include "ControlsFixture.h"
#include "ui/controls/AutoComplete.h"
#include "ui/controls/ComboBoxFx.h"
#include "ui/controls/DarkPalette.h"
#include "ui/controls/Form.h"
#include "framework/Clipboard.h"

#include <shlwapi.h>

namespace {

using TQuietForm = TQuiet<::TForm>;

// Each test gets its own form with a history combo box that has a window but is still in
// single-line mode. Api is declared before Root, so it is built first and destroyed last, and it
// is still there while the components go. Keep that order when adding members.
struct ComboFixture : ::testing::Test {
    FakeSystemApi Api;
    TComponent Root{nullptr};
    TQuietForm* Form = Root.Make<TQuietForm>();
    TComboBoxFx* Combo = nullptr;

    void SetUp() override
    {
        Form->SetBounds(20, 20, 400, 300);
        ShowQuietly(*Form);
        Combo = Form->Make<TComboBoxFx>();
        Combo->SetBounds(10, 10, 300, 24);
        Combo->SetParent(Form);
        // The middle entry holds a line break, which lets the history test see LF turn into CR LF
        // on the way to the memo.
        for (const char16_t* item : {u"alpha", u"one\ntwo", u"gamma"})
            Combo->Items().Add(item);
        // The combo box ends at 10 + 300 = 310, so the button stands ten pixels to the right of
        // it.
        Combo->SetButtonLeft(320);
        Combo->HandleNeeded();
    }
    void TearDown() override
    {
        // A test may end with the list still open, as the one near the screen's bottom does. It is
        // closed here while the windows still exist.
        if (Combo->DroppedDown())
            Combo->SetDroppedDown(false);
    }
};

TEST_F(ComboFixture, MultilineModeRoundTripsATwoLineText)
{
    // The text is set before the mode changes, so the switch itself has to carry it into the memo
    // and convert its line break.
    Combo->SetText(u"first\nsecond");
    Combo->SetMultiline(true);
    ASSERT_TRUE(Combo->IsMultiline());
    auto* memo = Combo->Memo();
    auto* button = Combo->Button();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(Combo->Visible());
    EXPECT_EQ(memo->Text(), u"first\r\nsecond") << "CR LF in the memo";
    EXPECT_EQ(Combo->GetText(), u"first\nsecond") << "LF in the program";
    EXPECT_EQ(Combo->Text(), u"") << "the hidden combo box holds nothing meanwhile";
    EXPECT_EQ(memo->BoundsRect().Top, 10);
    EXPECT_EQ(memo->Width(), 300);
    EXPECT_FALSE(memo->WantReturns);
    EXPECT_EQ(memo->ScrollBars(), TScrollStyle::ssBoth);
    EXPECT_EQ(button->Caption(), u"v");
    EXPECT_EQ(button->Left(), 320);
    // The bottom edges are compared and not the tops, because the button may be lower than the
    // memo.
    EXPECT_EQ(button->Top() + button->Height(), memo->Top() + memo->Height());

    // A taller memo: the combo box and the button stay at its bottom edge.
    Combo->SetMemoHeight(80);
    // The memo's top stays at 10, so with a height of 80 its bottom edge lies at 90. The combo box
    // is hidden but must follow, since its list opens from where it stands.
    EXPECT_EQ(Combo->Top() + Combo->Height(), 90);
    EXPECT_EQ(button->Top() + button->Height(), 90);
    Combo->SetText(u"x\ny\nz");
    EXPECT_EQ(memo->Text(), u"x\r\ny\r\nz");

    int changes = 0;
    Combo->OnChange = [&](TComboBox& sender) {
        EXPECT_EQ(&sender, Combo);
        ++changes;
    };
    // The memo is emptied first, so the text inserted next is all it holds and can be compared
    // whole after the mode is switched off. The count is only checked for at least one, which
    // leaves open how many changes an edit reports.
    memo->SetText(u"");
    ::SendMessageW(memo->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"typed\r\ntext"));
    EXPECT_GE(changes, 1) << "the memo's changes reach the combo box's OnChange";

    // Leaving the mode hands the text back and takes memo and button away, so the two pointers
    // fetched above must not be used from here on.
    Combo->SetMultiline(false);
    EXPECT_EQ(Combo->Memo(), nullptr);
    EXPECT_EQ(Combo->Button(), nullptr);
    EXPECT_TRUE(Combo->Visible());
    EXPECT_EQ(Combo->GetText(), u"typed\ntext") << "LF again in the combo box";
    EXPECT_EQ(Combo->Top(), 10) << "back at the memo's top";
}

TEST_F(ComboFixture, PastedLineBreaksBecomeCrLf)
{
    Combo->SetMultiline(true);
    auto* memo = Combo->Memo();
    Clipboard().Open();
    // The text has all three kinds of line break. CR LF has to count as one break: taken as two,
    // it would put an empty line between a and b.
    Clipboard().SetAsText(u"a\r\nb\rc\nd");
    Clipboard().Close();
    ::SendMessageW(memo->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(memo->Text(), u"a\r\nb\r\nc\r\nd");
    EXPECT_EQ(Combo->GetText(), u"a\nb\nc\nd");
    // The clipboard still holds the same text, so a paste that got through would make the memo's
    // text longer.
    memo->SetReadOnly(true);
    ::SendMessageW(memo->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(memo->Text(), u"a\r\nb\r\nc\r\nd") << "a read-only memo takes nothing";
}

TEST_F(ComboFixture, HistoryOpensFromTheMemoAndFillsIt)
{
    Combo->SetText(u"draft\ntext");
    Combo->SetMultiline(true);
    auto* memo = Combo->Memo();
    ::SendMessageW(Combo->Button()->Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Combo->DroppedDown(); }));
    EXPECT_EQ(Combo->Text(), u"draft\ntext") << "the combo box takes the memo's text first";
    // Choosing the two-line entry fills the memo with it.
    ::SendMessageW(Combo->Handle(), CB_SETCURSEL, 1, 0);
    ::SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(Combo->Handle()), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Combo->Handle()));
    // CB_SETCURSEL by itself does not notify, so CBN_SELCHANGE was sent to the form by hand. Index
    // 1 is the entry "one\ntwo", and it replaces the draft.
    EXPECT_EQ(memo->Text(), u"one\r\ntwo");
    Combo->SetDroppedDown(false);
    ASSERT_TRUE(WaitFor([&] { return !Combo->DroppedDown(); }));
    // Closing the list must keep the chosen entry and not bring back the draft that the combo box
    // took over when the list opened.
    EXPECT_EQ(Combo->GetText(), u"one\ntwo");
}

TEST_F(ComboFixture, NearTheScreenBottomTheListOpensAboveTheMemo)
{
    const int screen = ::GetSystemMetrics(SM_CYSCREEN);
    // The memo ends 20 pixels above the screen's bottom: too little for the list of three.
    Form->SetBounds(20, screen - 90, 400, 85);
    Combo->SetMultiline(true);
    Combo->SetMemoTop(10);
    // Counted from the screen's bottom, the form's top is at -90, the memo's top at -90 + 10 = -80
    // and its end at -80 + 60 = -20.
    Combo->SetMemoHeight(60);
    auto* memo = Combo->Memo();
    ::SendMessageW(Combo->Button()->Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Combo->DroppedDown(); }));
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless cbSize is filled in first. It is needed for the list's handle,
    // as a drop-down list is not a child window of its combo box.
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(Combo->Handle(), &info));
    RECT list{}, memoRect{};
    ::GetWindowRect(memo->Handle(), &memoRect);
    // DroppedDown may turn true before the list has reached its final place, so the rectangle is
    // read again on every try. The last one read stays in list for the failure message.
    ASSERT_TRUE(WaitFor([&] {
        ::GetWindowRect(info.hwndList, &list);
        // A rectangle's bottom is the first row outside it, so equality means that the list
        // touches the memo with neither gap nor overlap.
        return list.bottom == memoRect.top;
    })) << "list " << list.top << ".." << list.bottom << ", memo top " << memoRect.top;
    EXPECT_FALSE(::IsWindowVisible(Combo->Handle()));
}

TEST_F(ComboFixture, DarkMemoAndWordWrap)
{
    // Dark mode is forced before the memo and the button exist, so this checks the colours and
    // themes they get on being made.
    ForceDark();
    Combo->SetMultiline(true);
    auto* memo = Combo->Memo();
    EXPECT_EQ(memo->Color(), DarkPalette::EditBackground);
    EXPECT_EQ(Api.ThemeOf(memo->Handle()), L"DarkMode_Explorer");
    EXPECT_EQ(Api.ThemeOf(Combo->Button()->Handle()), L"DarkMode_Explorer");
    // Wrapped lines never run past the right edge, so the horizontal scroll bar goes and only the
    // vertical one is expected. The memo's handle is asked for again below, so the theme check
    // applies to the window it has by then.
    Combo->SetWordWrap(true);
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_EQ(memo->ScrollBars(), TScrollStyle::ssVertical);
    EXPECT_EQ(Api.ThemeOf(memo->Handle()), L"DarkMode_Explorer") << "themed again after the change";
}

TEST_F(ComboFixture, AutoCompleteBoxesAskTheShell)
{
    struct Case {
        TAutoSuggest Value;
        DWORD Flags;
    };
    for (const Case c : {Case{TAutoSuggest::asDefault, SHACF_DEFAULT}, Case{TAutoSuggest::asFileSystem, SHACF_FILESYSTEM},
                         Case{TAutoSuggest::asURLHistory, SHACF_URLHISTORY}, Case{TAutoSuggest::asURLMRU, SHACF_URLMRU},
                         Case{TAutoSuggest::asUseTab, SHACF_USETAB}, Case{TAutoSuggest::asFileSysOnly, 0x10u},
                         Case{TAutoSuggest::asFileSysDirs, 0x20u}})
        EXPECT_EQ(AutoSuggestFlags(c.Value), c.Flags);

    auto* edit = Form->Make<TAutoEdit>();
    // AutoSuggest is set before HandleNeeded because the request to the shell is expected by the
    // time the window has been made.
    edit->AutoSuggest = TAutoSuggest::asFileSysDirs;
    edit->SetParent(Form);
    edit->HandleNeeded();
    auto* combo = Form->Make<TAutoComboBox>();
    combo->AutoSuggest = TAutoSuggest::asFileSysOnly;
    combo->SetBounds(10, 100, 200, 24);
    combo->SetParent(Form);
    combo->HandleNeeded();
    // There are two requests and not three, as the fixture's own Combo makes none. The size is
    // asserted because the next lines index the list, which is in the order the windows were made.
    ASSERT_EQ(Api.AutoCompleted.size(), 2u);
    EXPECT_EQ(Api.AutoCompleted[0], std::make_pair(edit->Handle(), DWORD{0x20}));
    EXPECT_EQ(Api.AutoCompleted[1], std::make_pair(combo->EditHandle(), DWORD{0x10})) << "on the edit child";
    EXPECT_EQ(::SendMessageW(edit->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0)
        << "no suggestion list: the dialog keeps Enter";

    // Enter in the open list closes it and goes no further.
    combo->Items().Add(u"C:\\");
    combo->SetDroppedDown(true);
    ASSERT_TRUE(WaitFor([&] { return combo->DroppedDown(); }));
    ::SendMessageW(combo->EditHandle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitFor([&] { return !combo->DroppedDown(); }));
}

// Pumps at most limit messages and answers how many of them were WM_PAINT. A window that never
// validates keeps WM_PAINT coming, so an unbounded pump would never return.
static int PumpCountingPaints(int limit)
{
    int paints = 0;
    MSG msg;
    // The null window takes in all windows of this thread. PM_REMOVE does not take a WM_PAINT off
    // the queue while its window still has an invalid area, so the loop ends on an empty queue or
    // at the limit.
    for (int i = 0; i < limit && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        // Only paints that come through the queue are counted. One sent straight to a window, as
        // UpdateWindow does, passes by here.
        if (msg.message == WM_PAINT)
            ++paints;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return paints;
}

TEST(HistoryComboDark, MultilineMemoInADarkFormSettles)
{
    // Built as a dialog builds it: the memo's dark theme is what first asks for the form's window.
    FakeSystemApi api;
    ForceDark();
    TComponent root{nullptr};
    // This needs the dark form class and a form with no window yet, so the test does not use
    // ComboFixture, whose SetUp shows a plain form first.
    auto* form = root.Make<TQuiet<DarkModeClasses::TForm>>();
    form->SetBounds(20, 20, 400, 200);
    auto* combo = form->Make<TComboBoxFx>();
    combo->SetBounds(10, 10, 300, 24);
    combo->SetParent(form);
    combo->SetText(u"first\nsecond");
    combo->SetMultiline(true);
    combo->SetMemoHeight(60);
    ASSERT_TRUE(form->HandleAllocated()) << "the memo's theme made the form's window";
    form->Show();
    ::SendMessageW(form->Handle(), WM_THEMECHANGED, 0, 0);
    auto* memo = combo->Memo();
    int memoPaints = 0;
    auto memoProc = memo->WindowProc;
    // Counting in the memo's own window procedure also catches paints that are sent and not
    // queued. The lambda refers to locals of this test, so the old procedure is put back at the
    // end, before root destroys the memo. Use only EXPECT in between, as a failed ASSERT would
    // leave early and skip that.
    memo->WindowProc = [&](TMessage& message) {
        if (message.Msg == WM_PAINT)
            ++memoPaints;
        memoProc(message);
    };
    ::InvalidateRect(form->Handle(), nullptr, TRUE);
    // Everything paints once, then nothing is left to paint.
    const DWORD start = ::GetTickCount();
    // The high word tells what is in the queue now, the low word only what has arrived since the
    // last call. The five seconds keep a form that never settles from hanging the test, and the
    // unsigned subtraction stays right when the tick count wraps round.
    while ((HIWORD(::GetQueueStatus(QS_PAINT)) & QS_PAINT) && ::GetTickCount() - start < 5000)
        PumpCountingPaints(100);
    EXPECT_GE(memoPaints, 1) << "the memo showed";
    memoPaints = 0;
    int paints = 0;
    // Twenty rounds with a pause of 10 ms watch the form for about 200 ms, so repaints set off by
    // a timer or a late message are seen as well.
    for (int round = 0; round < 20; ++round) {
        paints += PumpCountingPaints(100);
        ::Sleep(10);
    }
    EXPECT_EQ(memoPaints, 0) << "the memo repaints with nothing changed";
    EXPECT_EQ(paints, 0) << "a window of the form repaints with nothing changed";
    int edits = 0;
    ::EnumChildWindows(
        form->Handle(),
        [](HWND wnd, LPARAM data) {
            wchar_t name[16] = {};
            ::GetClassNameW(wnd, name, 16);
            // Only direct children of the form count. An edit inside the combo box has the combo
            // box as its parent and is passed over.
            if (::GetParent(wnd) == ::GetAncestor(wnd, GA_ROOT) && !wcscmp(name, L"Edit"))
                ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&edits));
    // A second one would be a memo window left behind when the memo's window was made anew.
    EXPECT_EQ(edits, 1) << "one memo window";
    memo->WindowProc = memoProc;
}

} // namespace
