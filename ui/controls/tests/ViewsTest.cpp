// The dark track bar, progress bar and list view, and the list and tree views with edit menus, in
// real windows under Wine; a row reordered by a real mouse drag.
#include "BarsFixture.h"
#include "base/Numbers.h"
#include "ui/controls/Form.h"
#include "ui/controls/AccentColor.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/TrackBar.h"
#include "ui/controls/TreeViewEx.h"
#include "framework/Menus.h"
#include "framework/Timer.h"

#include <commctrl.h>
#include <vssym32.h>

#include <atomic>
#include <thread>

using TViewsForm = TQuiet<::TForm>;

namespace {

// Gives each test its own fake services, component root and form. Tests show the form first and
// call ForceDark afterwards, so the controls already have windows when the mode changes.
struct Views : ::testing::Test {
    // Declared first, so it is built before the root and the form and destroyed after them.
    FakeSystemApi Api;
    TComponent Root{nullptr};
    ::TForm* Form = Root.Make<TViewsForm>();

    Views() { Form->SetBounds(60, 60, 420, 320); }
    // The body runs before the members are destroyed, so dark mode is reset while the fake
    // services and the form still exist.
    ~Views() override { ResetDarkMode(); }

    // Uses whatever Form points to at the moment, so a test that puts another form there gets its
    // controls on that one.
    template <class T> T* Add()
    {
        T* control = Form->Make<T>();
        control->SetParent(Form);
        return control;
    }
    // Both types hold 0xBBGGRR, so only the type changes; a system colour constant would not be
    // resolved to its real colour.
    static COLORREF Rgb(TColor c) { return static_cast<COLORREF>(c); }
};

// The thumb's rectangle in the bar's client coordinates, the same ones that mouse messages and the
// pixel checks use.
RECT ThumbOf(TWinControl& bar)
{
    RECT r{};
    ::SendMessageW(bar.Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

TEST_F(Views, TrackBarThumbAndChannelColours)
{
    auto* bar = Add<DarkModeClasses::TTrackBar>();
    bar->SetBounds(10, 10, 200, 40);
    bar->SetMax(10);
    // The middle of the range keeps the thumb away from the left end of the channel, where the
    // channel colour is read.
    bar->SetPosition(5);
    Form->Show();
    Pump();
    ForceDark();
    const COLORREF accent = Rgb(static_cast<TColor>(SystemAccentColor().Value()));
    const RECT thumb = ThumbOf(*bar);
    const int tx = (thumb.left + thumb.right) / 2, ty = (thumb.top + thumb.bottom) / 2;
    RECT channel{};
    ::SendMessageW(bar->Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // The rows run in order on one bar, and each starts from the state the previous one left: the
    // press happens on a hot thumb, and the release also sends the leave message to get back to
    // normal. The last row makes the thumb hot again before disabling the bar, so it shows that
    // the disabled colour wins over the hot one.
    const struct {
        const char* Name;
        std::function<void()> Act;
        COLORREF Thumb, Channel;
    } cases[] = {
        {"normal", [] {}, accent, 0x666666},
        {"hot", [&] { ::SendMessageW(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(tx, ty)); }, 0xF2F2F2, 0x666666},
        {"pressed", [&] { ::SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tx, ty)); }, 0x767676,
         0x666666},
        {"released and left", [&] {
             ::SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(tx, ty));
             ::SendMessageW(bar->Handle(), WM_MOUSELEAVE, 0, 0);
         }, accent, 0x666666},
        {"disabled while hot", [&] {
             ::SendMessageW(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(tx, ty));
             bar->SetEnabled(false);
         }, 0x333333, 0x333333},
    };
    for (const auto& c : cases) {
        c.Act();
        Snapshot shot(*bar);
        // Read again for every row, since a mouse message may have moved the thumb.
        const RECT now = ThumbOf(*bar);
        EXPECT_EQ(shot.Pixel((now.left + now.right) / 2, (now.top + now.bottom) / 2), c.Thumb) << c.Name;
        EXPECT_EQ(shot.Pixel(channel.left + 2, (channel.top + channel.bottom) / 2), c.Channel) << c.Name;
    }
    Form->Hide();
}

TEST_F(Views, ThumblessTrackBarIgnoresTheMouse)
{
    auto* bare = Add<DarkModeClasses::TTrackBar>();
    bare->SetSliderVisible(false);
    bare->SetBounds(60, 10, 200, 40);
    Form->Show();
    Pump();
    ForceDark();
    ::SendMessageW(bare->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
    ::SendMessageW(bare->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    // The point sent is inside the bar, halfway down its 40 pixels, so the messages do reach it
    // and only the missing slider keeps the flags clear.
    EXPECT_FALSE(bare->ThumbHot());
    EXPECT_FALSE(bare->ThumbPressed()) << "no thumb: the mouse is ignored";
    ::SendMessageW(bare->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
    RECT channel{};
    ::SendMessageW(bare->Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    Snapshot shot(*bare);
    EXPECT_EQ(shot.Pixel(channel.left + 30, (channel.top + channel.bottom) / 2), 0x666666u) << "only the channel";
    Form->Hide();
}

TEST_F(Views, ProgressBarFillsItsFraction)
{
    auto* bar = Add<DarkModeClasses::TProgressBar>();
    bar->SetBounds(10, 10, 200, 20);
    Form->Show();
    Pump();
    ForceDark();
    ::SetWindowPos(bar->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // SWP_FRAMECHANGED above makes Windows work out the client area again without moving or sizing
    // the window. A client width equal to the full 200 pixels then means that no border is taken
    // off.
    RECT client{};
    ::GetClientRect(bar->Handle(), &client);
    EXPECT_EQ(client.right, 200) << "no frame while dark";
    const COLORREF accent = Rgb(static_cast<TColor>(SystemAccentColor().Value()));
    // The samples are at x 1, 120 and 199 of 200. Half fills 100 pixels, and 125 in the range 100
    // to 200 is a quarter, 50 pixels, so both leave 120 unfilled. The range from 5 to 5 has no
    // length to divide by and must come out empty.
    const struct {
        const char* Name;
        int Min, Max, Position;
        COLORREF Left, Middle, Right;
    } cases[] = {
        {"half", 0, 100, 50, accent, 0x333333, 0x333333},
        {"full", 0, 100, 100, accent, accent, accent},
        {"empty range", 5, 5, 5, 0x333333, 0x333333, 0x333333},
        {"quarter of an offset range", 100, 200, 125, accent, 0x333333, 0x333333},
    };
    for (const auto& c : cases) {
        // The range goes first, so that the position lies inside it when it is set: 125 would be
        // beyond the end of the earlier range 0 to 100.
        bar->SetRange(c.Min, c.Max);
        bar->SetPosition(c.Position);
        Snapshot shot(*bar);
        EXPECT_EQ(shot.Pixel(1, 10), c.Left) << c.Name;
        EXPECT_EQ(shot.Pixel(120, 10), c.Middle) << c.Name;
        EXPECT_EQ(shot.Pixel(199, 10), c.Right) << c.Name;
    }
    bar->SetOrientation(TProgressBarOrientation::pbVertical);
    bar->SetBounds(10, 10, 20, 200);
    // Position 1 of 4 fills 50 of the 200 pixels, counted from the bottom, so y 198 is filled and
    // y 2 is not.
    bar->SetRange(0, 4);
    bar->SetPosition(1);
    Snapshot shot(*bar);
    EXPECT_EQ(shot.Pixel(10, 198), accent) << "a vertical bar fills from the bottom";
    EXPECT_EQ(shot.Pixel(10, 2), 0x333333u);
    Form->Hide();
}

TEST_F(Views, ListViewHeaderTextColourAndDpiRetheming)
{
    auto* list = Add<DarkModeClasses::TListView>();
    list->SetViewStyle(TViewStyle::vsReport);
    list->AddColumn().SetCaption(u"名前");
    list->SetBounds(10, 10, 300, 150);
    Form->Show();
    Pump();
    ForceDark();
    // A colour found nowhere else in the test, so reading it back shows that the theme change made
    // the list ask the header theme again.
    Api.HeaderTextColor = 0x00C0FFEE;
    ::SendMessageW(list->Handle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(list->HeaderTextColor(), 0x00C0FFEE);
    Api.HeaderThemeOpens = false;
    ::SendMessageW(list->Handle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(list->HeaderTextColor(), 0x00C0FFEE) << "a header theme that cannot be opened keeps the colour";

    HWND header = reinterpret_cast<HWND>(::SendMessageW(list->Handle(), LVM_GETHEADER, 0, 0));
    // Emptied so that the entries found below can only come from the change of scale.
    Api.Themes.clear();
    list->ChangeScale(144, 96);
    EXPECT_EQ(Api.ThemeOf(header), L"DarkMode_ItemsView");
    EXPECT_EQ(Api.ThemeOf(list->Handle()), L"DarkMode_Explorer");

    // The header's item drawing asks for item notifications and takes the colour.
    NMCUSTOMDRAW draw{};
    // The header is a child of the list and sends its custom-draw notifications there, so the test
    // sends the list the same message in the header's name.
    draw.hdr.hwndFrom = header;
    draw.hdr.code = static_cast<UINT>(NM_CUSTOMDRAW);
    draw.dwDrawStage = CDDS_PREPAINT;
    EXPECT_EQ(::SendMessageW(list->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)), CDRF_NOTIFYITEMDRAW);
    HDC dc = ::GetDC(header);
    draw.hdc = dc;
    // This stage sets the text colour on the device context, so unlike the stage before it needs a
    // real one, and the colour can be read back from it.
    draw.dwDrawStage = CDDS_ITEMPREPAINT;
    EXPECT_EQ(::SendMessageW(list->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)), CDRF_DODEFAULT);
    EXPECT_EQ(::GetTextColor(dc), 0x00C0FFEEu);
    ::ReleaseDC(header, dc);
    Form->Hide();
}

// ---- List view with the edit menu

TEST_F(Views, EditMenuHoldsTheAssignedCommandsAndEnablesByState)
{
    auto* list = Add<TListViewEx>();
    list->SetViewStyle(TViewStyle::vsReport);
    list->AddColumn().SetWidth(200);
    list->SetReadOnly(true);
    list->SetBounds(10, 10, 300, 200);
    Form->Show();
    Pump();
    // Lists the menu in order, with "-" for a separator and the item's name otherwise, so one
    // comparison covers both content and order.
    const auto names = [&] {
        std::vector<String> out;
        TMenuItem* root = list->EditMenu()->Items();
        for (int i = 0; i < root->Count(); ++i)
            out.push_back(root->Items(i)->IsLine() ? String(u"-") : root->Items(i)->Name);
        return out;
    };
    // Switching the menu on builds it from the handlers and list settings of that moment. The
    // separators are there even when no command is.
    list->SetPopupMenuEnabled(true);
    EXPECT_EQ(names(), (std::vector<String>{u"-", u"-", u"-", u"-"})) << "no handlers, read only, single select";
    EXPECT_EQ(list->PopupMenu, list->EditMenu());

    int copies = 0, ups = 0;
    list->OnCopyMenuItemClick = [&](TMenuItem&) { ++copies; };
    list->OnMoveUpMenuItemClick = [&](TMenuItem&) { ++ups; };
    list->OnExportMenuItemClick = [](TMenuItem&) {};
    EXPECT_EQ(names().size(), 4u) << "handlers assigned later are not seen until the menu is built again";
    list->SetPopupMenuEnabled(false);
    EXPECT_EQ(list->EditMenu(), nullptr);
    EXPECT_EQ(list->PopupMenu, nullptr);
    // Both settings are changed while the menu is off, so the next build sees them: leaving
    // read-only brings the rename item and multi-select brings select all, neither with a handler
    // assigned here.
    list->SetReadOnly(false);
    list->SetMultiSelect(true);
    list->SetPopupMenuEnabled(true);
    EXPECT_EQ(names(), (std::vector<String>{u"ListViewCopyMenuItem", u"ListViewRenameMenuItem", u"-",
                                            u"ListViewSelectAllMenuItem", u"-", u"ListViewMoveUpMenuItem", u"-", u"-",
                                            u"ListViewExportMenuItem"}));
    const auto enabled = [&](const char16_t* name) {
        TMenuItem* root = list->EditMenu()->Items();
        for (int i = 0; i < root->Count(); ++i)
            if (root->Items(i)->Name == name)
                return root->Items(i)->Enabled();
        // A missing item is reported as a failure, since the false returned here would otherwise
        // satisfy the checks that expect a disabled item.
        ADD_FAILURE() << "no item";
        return false;
    };
    // The items do not follow the list by themselves in this test; their enabled state is read
    // after this call.
    list->UpdateEditMenu();
    EXPECT_FALSE(enabled(u"ListViewCopyMenuItem")) << "an empty list";
    EXPECT_FALSE(enabled(u"ListViewExportMenuItem"));
    for (const char16_t* caption : {u"一", u"二", u"三"})
        list->Items().Add()->SetCaption(caption);
    // The middle row has one above it, so moving up is possible as well as copying.
    list->Items()[1]->SetSelected(true);
    list->UpdateEditMenu();
    EXPECT_TRUE(enabled(u"ListViewCopyMenuItem"));
    EXPECT_TRUE(enabled(u"ListViewMoveUpMenuItem"));
    EXPECT_TRUE(enabled(u"ListViewExportMenuItem"));

    // The shortcuts fire through the menu: Ctrl+C copies, Ctrl+A selects all.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The high bit marks a key as down. The state must be set before the messages are pumped and
    // cleared only afterwards, as Ctrl is looked up when the key messages are handled. Those are
    // posted rather than sent so that they pass through the message loop.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::PostMessageW(list->Handle(), WM_KEYDOWN, 'C', 1);
    ::PostMessageW(list->Handle(), WM_KEYDOWN, 'A', 1);
    Pump();
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(list->SelCount(), 3);

    // A label being edited: the edit box's own menu, Enter and Esc stay with the view.
    list->RenameSelected();
    Pump();
    ASSERT_TRUE(list->IsEditing());
    // While the label is edited the list gives up its popup menu, and it claims all keys so that
    // Enter and Esc are not used for dialog navigation.
    EXPECT_EQ(list->PopupMenu, nullptr);
    EXPECT_NE(::SendMessageW(list->Handle(), WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, 0);
    int ended = 0;
    list->OnEndEdit = [&](TListViewEx&) { ++ended; };
    ::SendMessageW(list->Handle(), LVM_CANCELEDITLABEL, 0, 0);
    Pump();
    // Cancelling counts as an end too: the event fires once and the popup menu comes back.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(list->PopupMenu, list->EditMenu());
    // The handler refers to a local of this test, and the list outlives it, so the handler is
    // taken off before the test returns.
    list->OnEndEdit = nullptr;
    Form->Hide();
}

TEST_F(Views, RowsDraggedAboveTheListAreReportedAsMoves)
{
    ::SetForegroundWindow(Form->Handle());
    auto* list = Add<TListViewEx>();
    list->SetViewStyle(TViewStyle::vsReport);
    list->AddColumn().SetWidth(250);
    list->SetMultiSelect(true);
    list->DragEnabled = true;
    list->SetBounds(10, 10, 300, 250);
    // The test's own copy of the row order, changed only by the reported moves.
    std::vector<String> rows{u"r0", u"r1", u"r2", u"r3", u"r4", u"r5"};
    for (const String& row : rows)
        list->Items().Add()->SetCaption(row);
    std::vector<std::pair<int, int>> moves;
    int ends = 0;
    // Applies one move as it is reported. Indexes refer to the order after the moves before it,
    // and the target is the row's final index, which is why the row is erased before it is
    // inserted.
    list->OnItemMove = [&](TListViewEx&, int from, int to) {
        moves.emplace_back(from, to);
        const String row = rows[static_cast<size_t>(from)];
        rows.erase(rows.begin() + from);
        rows.insert(rows.begin() + to, row);
    };
    list->OnEndItemMove = [&](TListViewEx&) { ++ends; };
    Form->Show();
    Pump();
    list->Items()[2]->SetSelected(true);
    list->Items()[3]->SetSelected(true);
    // LVM_GETITEMRECT reads from the rectangle's left member which part is wanted, so it is set
    // before the call.
    RECT r2{LVIR_LABEL, 0, 0, 0}, r0{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageW(list->Handle(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r2));
    ::SendMessageW(list->Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
    POINT from{r2.left + 10, (r2.top + r2.bottom) / 2}, to{r0.left + 10, r0.top + 2};
    ::ClientToScreen(list->Handle(), &from);
    ::ClientToScreen(list->Handle(), &to);
    // Written by the input thread and read by this one, hence atomic.
    std::atomic<int> step{0};
    // The mouse is driven from a second thread because this one must keep pumping messages for the
    // drag to go on. The thread touches no control, just screen points worked out beforehand and
    // the counter.
    std::thread input([&] {
        // Down on row 2, past the drag threshold, onto the top half of row 0, and let go.
        const POINT path[] = {from, {from.x, from.y - 6}, {to.x, to.y + 8}, to};
        // Only the first point presses the button; the zeros are plain moves with it held down.
        const DWORD flags[] = {MOUSEEVENTF_LEFTDOWN, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            SendMouse(path[i], flags[i]);
            ::Sleep(20);
            step = i + 1;
        }
        SendMouse(to, MOUSEEVENTF_LEFTUP);
        ::Sleep(20);
        step = 5;
    });
    // Bounded in time, so input that never arrives fails the checks below instead of hanging the
    // test.
    for (DWORD end = ::GetTickCount() + 10000; step < 5 && ::GetTickCount() < end;) {
        Pump();
        ::Sleep(10);
    }
    // The thread uses locals by reference, so it must end before they do.
    input.join();
    // The release may still be queued when the thread is done; pumping goes on until the end is
    // reported or 3 seconds are over.
    for (DWORD end = ::GetTickCount() + 3000; ends == 0 && ::GetTickCount() < end;) {
        Pump();
        ::Sleep(10);
    }
    EXPECT_EQ(list->DragIndex(), 2);
    EXPECT_EQ(list->SelFirst(), 2);
    EXPECT_EQ(list->SelLast(), 3);
    // From r0 r1 r2 r3 r4 r5, the move 2 to 0 gives r2 r0 r1 r3 r4 r5, and 3 to 1 then gives r2 r3
    // r0 r1 r4 r5. The block keeps its inner order.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{2, 0}, {3, 1}}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(rows, (std::vector<String>{u"r2", u"r3", u"r0", u"r1", u"r4", u"r5"}));
    EXPECT_TRUE(list->Items()[0]->Selected() && list->Items()[1]->Selected()) << "the rows at their new places";
    EXPECT_FALSE(list->Dragging());
    EXPECT_FALSE(list->ScrollTimer().Enabled());
    list->OnItemMove = nullptr;
    list->OnEndItemMove = nullptr;
    Form->Hide();
}

TEST_F(Views, ARowHeldBelowTheListScrollsItAndALetGoOutsideMovesNothing)
{
    ::SetForegroundWindow(Form->Handle());
    auto* list = Add<TListViewEx>();
    list->SetViewStyle(TViewStyle::vsReport);
    list->AddColumn().SetWidth(250);
    list->DragEnabled = true;
    // Far too low for 40 rows, so there is something to scroll.
    list->SetBounds(10, 10, 300, 120);
    for (int i = 0; i < 40; ++i)
        list->Items().Add()->SetCaption(u"row " + IntToStr(i));
    int moves = 0;
    list->OnItemMove = [&](TListViewEx&, int, int) { ++moves; };
    Form->Show();
    Pump();
    RECT r1{LVIR_LABEL, 0, 0, 0};
    ::SendMessageW(list->Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
    // 30 pixels under the client area, still within its width.
    POINT from{r1.left + 10, (r1.top + r1.bottom) / 2}, below{r1.left + 10, list->ClientHeight() + 30};
    ::ClientToScreen(list->Handle(), &from);
    ::ClientToScreen(list->Handle(), &below);
    // The flags go opposite ways: this thread tells the input thread that the list has scrolled,
    // and the input thread reports that the button is up.
    std::atomic<bool> scrolled{false}, done{false};
    std::thread input([&] {
        SendMouse(from, MOUSEEVENTF_LEFTDOWN);
        SendMouse({from.x, from.y + 8});
        SendMouse(below);
        // Holds the button down without moving until the scroll is seen, for at most 500 * 20 ms =
        // 10 seconds. The loop below waits 15, so it is still pumping when the button is let go.
        for (int i = 0; i < 500 && !scrolled; ++i)
            ::Sleep(20);
        // 400 pixels to the right is past the 300 pixel wide list. The button is released even if
        // no scroll came, so it does not stay down for later tests.
        SendMouse({below.x + 400, below.y}, MOUSEEVENTF_LEFTUP);
        done = true;
    });
    for (DWORD end = ::GetTickCount() + 15000; !done && ::GetTickCount() < end;) {
        Pump();
        // The list is asked here, on the thread that owns its window, and only the answer is
        // passed on.
        if (list->TopIndex() > 0)
            scrolled = true;
        ::Sleep(10);
    }
    input.join();
    Pump();
    EXPECT_TRUE(scrolled) << "held below the view, the list scrolls down";
    EXPECT_EQ(moves, 0) << "let go outside the view";
    EXPECT_FALSE(list->Dragging());
    EXPECT_FALSE(list->ScrollTimer().Enabled());
    list->OnItemMove = nullptr;
    Form->Hide();
}

TEST_F(Views, ADoubleClickStartsNoDrag)
{
    auto* list = Add<TListViewEx>();
    list->SetViewStyle(TViewStyle::vsReport);
    list->AddColumn().SetWidth(250);
    list->DragEnabled = true;
    list->SetBounds(10, 10, 300, 120);
    for (const char16_t* caption : {u"a", u"b", u"c"})
        list->Items().Add()->SetCaption(caption);
    int downs = 0, doubles = 0;
    // No plain button-down message is sent, so a count above 0 would mean that the double click
    // was also handled as a press.
    list->OnMouseDown = [&](TWinControl&, TMouseButton, TShiftState, int, int) { ++downs; };
    list->OnDblClick = [&](TWinControl&) { ++doubles; };
    Form->Show();
    Pump();
    RECT r{LVIR_LABEL, 0, 0, 0};
    ::SendMessageW(list->Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    const int x = r.left + 5, y = (r.top + r.bottom) / 2;
    ::SendMessageW(list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(list->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 40, y + 40));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(downs, 0);
    // The move before this went 40 pixels each way with the button flag set, far enough to start a
    // drag had the double click armed one.
    EXPECT_FALSE(list->Dragging()) << "no drag from a double click";
    ::SendMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x + 40, y + 40));
    list->OnMouseDown = nullptr;
    list->OnDblClick = nullptr;
    Form->Hide();
}

TEST_F(Views, TreeKeepsEnterAndEscWhileEditing)
{
    auto* tree = Add<TTreeViewEx>();
    tree->SetBounds(10, 10, 200, 150);
    Form->Show();
    Pump();
    TTreeNode* node = tree->Items().Add(nullptr, u"ノード");
    // The counterpart to the check below: when no label is edited, Enter is left to the form.
    EXPECT_EQ(::SendMessageW(tree->Handle(), WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, 0);
    ::SetForegroundWindow(Form->Handle());
    node->EditText();
    Pump();
    ASSERT_TRUE(tree->IsEditing());
    // The message after this passes TRUE, which ends the edit without keeping the text.
    EXPECT_NE(::SendMessageW(tree->Handle(), WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, 0);
    ::SendMessageW(tree->Handle(), TVM_ENDEDITLABELNOW, TRUE, 0);
    Form->Hide();
}

// Everything together on one dark form, painted the usual way (BeginPaint into a back buffer) and
// read back from the screen. VESK_TEST_LINGER_MS keeps it up for a look.
TEST_F(Views, DarkBarsAndViewsOnOneForm)
{
    // A dark form of its own: it re-themes the list view.
    Form = Root.Make<TQuiet<DarkModeClasses::TForm>>();
    // Form now points to the new form, so the controls added below belong to it and not to the one
    // from the fixture.
    Form->SetBounds(20, 20, 640, 420);
    auto* track = Add<DarkModeClasses::TTrackBar>();
    track->SetBounds(20, 20, 260, 40);
    track->SetMax(10);
    // A low position keeps the thumb to the left, leaving the right end of the channel bare for
    // the pixel check.
    track->SetPosition(3);
    auto* progress = Add<DarkModeClasses::TProgressBar>();
    progress->SetBounds(20, 80, 260, 18);
    progress->SetPosition(60);
    auto* list = Add<TListViewEx>();
    list->SetViewStyle(TViewStyle::vsReport);
    list->AddColumn().SetCaption(u"名前");
    list->Columns(0).SetWidth(160);
    list->SetBounds(300, 20, 300, 200);
    for (const char16_t* caption : {u"マクロ", u"マーカー", u"モード"})
        list->Items().Add()->SetCaption(caption);
    auto* tree = Add<TTreeViewEx>();
    tree->SetBounds(300, 240, 300, 140);
    // The inner call runs first and returns the parent node for the child.
    tree->Items().AddChild(tree->Items().Add(nullptr, u"プラグイン"), u"Vistel");
    Form->Show();
    Pump();
    ForceDark();
    ::SendMessageW(Form->Handle(), WM_THEMECHANGED, 0, 0);
    ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    const COLORREF accent = Rgb(static_cast<TColor>(SystemAccentColor().Value()));
    // With a range of 0 to 100, position 60 fills 156 of the 260 pixels, so x 5 has the accent and
    // x 250 the background.
    EXPECT_EQ(ScreenPixel(*progress, 5, 9), accent);
    EXPECT_EQ(ScreenPixel(*progress, 250, 9), 0x333333u);
    RECT channel{};
    ::SendMessageW(track->Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_EQ(ScreenPixel(*track, channel.right - 3, (channel.top + channel.bottom) / 2), 0x666666u);
    EXPECT_EQ(::SendMessageW(list->Handle(), LVM_GETBKCOLOR, 0, 0), 0x1E1E1E) << "the form's list colour";
    EXPECT_EQ(::SendMessageW(list->Handle(), LVM_GETTEXTCOLOR, 0, 0), 0xDFDFDF);
    // Right of the 160 pixel column and below the three rows, where only the list's background is
    // painted.
    EXPECT_EQ(ScreenPixel(*list, 250, 150), 0x1E1E1Eu);
    EXPECT_EQ(::SendMessageW(tree->Handle(), TVM_GETBKCOLOR, 0, 0), 0x1E1E1E) << "the form's list colour";
    EXPECT_EQ(::SendMessageW(tree->Handle(), TVM_GETTEXTCOLOR, 0, 0), 0xDFDFDF);
    // Comes after the checks, so the wait cannot affect them.
    LingerForALook();
    Form->Hide();
}

} // namespace
