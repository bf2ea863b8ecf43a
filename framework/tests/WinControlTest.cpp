// Windows and objects: binding, dispatch, re-creation, exceptions at the window procedure, painting,
// and the scroll box that moves its children.
#include "framework/Application.h"
#include "framework/CustomControl.h"
#include "framework/Form.h"
#include "framework/Screen.h"
#include "framework/ScrollBox.h"
#include "framework/StdControl.h"
#include "base/Exception.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr UINT WM_PROBE = WM_APP + 1;
constexpr UINT WM_THROW = WM_APP + 2;

struct TProbe : TCustomControl {
    explicit TProbe(TComponent* owner, bool* destroyed = nullptr) : TCustomControl(owner), Destroyed(destroyed)
    {
        SetBounds(10, 20, 100, 50);
    }
    ~TProbe() override
    {
        if (Destroyed)
            *Destroyed = true;
    }
    void WndProc(TMessage& message) override
    {
        switch (message.Msg) {
        case WM_PROBE: message.Result = static_cast<LRESULT>(message.WParam) * 2; return;
        case WM_THROW: throw Exception(u"probe failed");
        case WM_CREATE:
            if (FailCreate)
                throw Exception(u"no window today");
            break;
        case WM_SIZE: LastSize = {LOWORD(message.LParam), HIWORD(message.LParam)}; break;
        default: break;
        }
        TCustomControl::WndProc(message);
    }
    void CreateParams(TCreateParams& params) override
    {
        TCustomControl::CreateParams(params);
        params.WinClassName = u"VeskTestProbe";
        params.Style |= WS_BORDER;
        params.ExStyle |= WS_EX_CLIENTEDGE;
        params.ClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
    }
    void Paint() override
    {
        ++Paints;
        PaintedWithDC = Canvas().HandleAllocated();
        if (ThrowInPaint)
            throw Exception(u"paint failed");
        Canvas().Brush().SetColor(FillColor);
        Canvas().FillRect(ClientRect());
    }

    bool* Destroyed;
    bool FailCreate = false;
    bool ThrowInPaint = false;
    int Paints = 0;
    bool PaintedWithDC = false;
    TColor FillColor = 0x0000FF;
    TSize LastSize;
};

// A window of a system class: the object sees its messages first, the class's own procedure the rest.
struct TStdProbe : TStdControl {
    using TStdControl::TStdControl;
    void CreateParams(TCreateParams& params) override
    {
        TStdControl::CreateParams(params);
        params.WinClassName = u"EDIT";
        params.SystemClass = true;
    }
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_PROBE) {
            message.Result = static_cast<LRESULT>(message.WParam) * 2;
            return;
        }
        if (message.Msg == WM_SETTEXT)
            ++TextsSet;
        TStdControl::WndProc(message);
    }
    int TextsSet = 0;
};

// Another part of the program subclassing the same window through the common controls' chain.
LRESULT CALLBACK CountingSubclass(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (msg == WM_PROBE)
        ++*reinterpret_cast<int*>(data);
    return ::DefSubclassProc(wnd, msg, wParam, lParam);
}

// A borderless host shown without activation: Wine without a window manager waits two seconds
// whenever a captioned or an active top-level window is hidden or destroyed.
struct THostForm : TForm {
    using TForm::TForm;
    void CreateParams(TCreateParams& params) override
    {
        TForm::CreateParams(params);
        params.Style = (params.Style & ~(WS_VISIBLE | WS_OVERLAPPEDWINDOW)) | WS_POPUP;
        params.WinClassName = u"VeskTestHost";
    }
    void CreateHandle() override
    {
        TForm::CreateHandle();
        if (Visible())
            ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }
};

// Counts the moves its window is asked for and remembers where the window was made.
struct TPlacedProbe : TCustomControl {
    using TCustomControl::TCustomControl;
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_CREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(message.LParam);
            MadeAt = {create->x, create->y, create->x + create->cx, create->y + create->cy};
        } else if (message.Msg == WM_WINDOWPOSCHANGING) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(message.LParam);
            if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
                ++Moves;
        }
        TCustomControl::WndProc(message);
    }
    void CreateParams(TCreateParams& params) override
    {
        TCustomControl::CreateParams(params);
        if (Bordered)
            params.ExStyle |= WS_EX_CLIENTEDGE;
    }
    bool Bordered = false;
    TRect MadeAt;
    int Moves = 0;
};

class WinControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        Application().OnException = [this](std::exception_ptr, const String& message) { Reports.push_back(message); };
        Form = std::make_unique<THostForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Form->Show();
    }
    void TearDown() override { Application().OnException = nullptr; }

    std::vector<String> Reports;
    std::unique_ptr<THostForm> Form;
};

TEST_F(WinControlTest, WindowAndObjectFindEachOtherUntilTheWindowIsGone)
{
    auto* probe = Form->Make<TProbe>();
    probe->SetParent(Form.get());
    HWND wnd = probe->Handle();
    ASSERT_TRUE(::IsWindow(wnd));
    EXPECT_EQ(TWinControl::FromHandle(wnd), probe);
    EXPECT_EQ(TWinControl::FromHandle(Form->Handle()), Form.get());
    EXPECT_EQ(::GetParent(wnd), Form->Handle());
    // A window of another class is not ours, even though it has user data.
    EXPECT_EQ(TWinControl::FromHandle(::GetDesktopWindow()), nullptr);

    ::DestroyWindow(wnd);
    EXPECT_FALSE(probe->HandleAllocated());
    EXPECT_EQ(TWinControl::FromHandle(wnd), nullptr);
}

TEST_F(WinControlTest, MessagesReachTheOverriddenProcedureAndTheRestTheDefault)
{
    auto* probe = Form->Make<TProbe>();
    probe->SetParent(Form.get());
    probe->SetCaption(u"caption");
    HWND wnd = probe->Handle();
    EXPECT_EQ(::SendMessageW(wnd, WM_PROBE, 21, 0), 42);
    wchar_t text[32] = {};
    EXPECT_EQ(::SendMessageW(wnd, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text)), 7);
    EXPECT_EQ(FromWStr(text), u"caption");
    // Perform reaches the same procedure without the window system.
    EXPECT_EQ(probe->Perform(WM_PROBE, 5), 10);
}

TEST_F(WinControlTest, AStandardWindowKeepsItsObjectAndItsOwnProcedureBesideOtherSubclasses)
{
    auto* edit = Form->Make<TStdProbe>();
    edit->SetParent(Form.get());
    const auto text = [](HWND wnd) {
        wchar_t buffer[16] = {};
        ::GetWindowTextW(wnd, buffer, 16);
        return FromWStr(buffer);
    };
    HWND wnd = edit->Handle();
    EXPECT_EQ(TWinControl::FromHandle(wnd), edit);
    EXPECT_EQ(::SendMessageW(wnd, WM_PROBE, 21, 0), 42);
    ::SetWindowTextW(wnd, L"abc");
    EXPECT_EQ(edit->TextsSet, 1);
    EXPECT_EQ(text(wnd), u"abc");

    // A subclass put on top comes first and passes on to the object and the class.
    int seen = 0;
    ASSERT_TRUE(::SetWindowSubclass(wnd, CountingSubclass, 7, reinterpret_cast<DWORD_PTR>(&seen)));
    EXPECT_EQ(::SendMessageW(wnd, WM_PROBE, 4, 0), 8);
    EXPECT_EQ(seen, 1);
    ::SetWindowTextW(wnd, L"de");
    EXPECT_EQ(edit->TextsSet, 2);
    EXPECT_EQ(text(wnd), u"de");
    ::RemoveWindowSubclass(wnd, CountingSubclass, 7);
    EXPECT_EQ(::SendMessageW(wnd, WM_PROBE, 1, 0), 2);
    EXPECT_EQ(seen, 1);
    ::DestroyWindow(wnd);
    EXPECT_FALSE(edit->HandleAllocated());
    EXPECT_EQ(TWinControl::FromHandle(wnd), nullptr);

    // A new window is bound again; destroyed with the other subclass still on it, it lets go too.
    HWND again = edit->Handle();
    EXPECT_EQ(TWinControl::FromHandle(again), edit);
    ASSERT_TRUE(::SetWindowSubclass(again, CountingSubclass, 7, reinterpret_cast<DWORD_PTR>(&seen)));
    EXPECT_EQ(::SendMessageW(again, WM_PROBE, 5, 0), 10);
    EXPECT_EQ(seen, 2);
    ::DestroyWindow(again);
    EXPECT_FALSE(edit->HandleAllocated());
    EXPECT_EQ(TWinControl::FromHandle(again), nullptr);
}

TEST_F(WinControlTest, CreateParamsShapeTheWindowAndItsClass)
{
    auto* probe = Form->Make<TProbe>();
    probe->SetParent(Form.get());
    HWND wnd = probe->Handle();
    const LONG style = ::GetWindowLongW(wnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_BORDER);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(::GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const ULONG_PTR classStyle = ::GetClassLongPtrW(wnd, GCL_STYLE);
    EXPECT_FALSE(classStyle & (CS_HREDRAW | CS_VREDRAW));
    EXPECT_TRUE(classStyle & CS_DBLCLKS);
    // The client edge takes 2 pixels on each side of the 100 x 50 window, the border 1 more.
    EXPECT_EQ(probe->ClientWidth(), 100 - 6);
    EXPECT_EQ(probe->ClientHeight(), 50 - 6);
}

TEST_F(WinControlTest, ExceptionsStopAtTheWindowProcedureAndAreReported)
{
    auto* probe = Form->Make<TProbe>();
    probe->SetParent(Form.get());
    HWND wnd = probe->Handle();
    EXPECT_EQ(::SendMessageW(wnd, WM_THROW, 0, 0), 0);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0], u"probe failed");
    EXPECT_TRUE(::IsWindow(wnd));

    // A paint that throws still validates the window: no endless stream of WM_PAINT.
    probe->ThrowInPaint = true;
    ::InvalidateRect(wnd, nullptr, FALSE);
    ::UpdateWindow(wnd);
    EXPECT_EQ(probe->Paints, 1);
    EXPECT_FALSE(::GetUpdateRect(wnd, nullptr, FALSE));
    EXPECT_EQ(Reports.size(), 2u);
}

TEST_F(WinControlTest, FailedCreationThrowsAndLeavesNoHalfBoundWindow)
{
    THostForm host(nullptr); // not shown: no window yet, so the parent link creates nothing
    auto* probe = host.Make<TProbe>();
    probe->FailCreate = true;
    probe->SetParent(&host);
    EXPECT_THROW(probe->Handle(), Exception);
    EXPECT_FALSE(probe->HandleAllocated());
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0], u"no window today");
    probe->FailCreate = false;
    EXPECT_TRUE(::IsWindow(probe->Handle()));
}

TEST_F(WinControlTest, ReCreationKeepsTheControlsStateAndItsChildren)
{
    auto* outer = Form->Make<TProbe>();
    outer->SetParent(Form.get());
    auto* inner = Form->Make<TProbe>();
    inner->SetParent(outer);
    outer->HandleNeeded();
    outer->SetBounds(5, 6, 200, 120);
    outer->SetCaption(u"kept");
    outer->SetEnabled(false);
    inner->SetVisible(false);
    HWND oldOuter = outer->Handle();
    HWND oldInner = inner->Handle();

    outer->RecreateWnd();

    HWND newOuter = outer->Handle();
    EXPECT_FALSE(::IsWindow(oldOuter));
    EXPECT_FALSE(::IsWindow(oldInner));
    ASSERT_TRUE(inner->HandleAllocated()) << "the child window comes back with its parent";
    EXPECT_EQ(::GetParent(inner->Handle()), newOuter);
    EXPECT_EQ(TWinControl::FromHandle(newOuter), outer);
    RECT r{};
    ::GetWindowRect(newOuter, &r);
    ::MapWindowPoints(HWND_DESKTOP, Form->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_FALSE(::IsWindowEnabled(newOuter));
    EXPECT_FALSE(::IsWindowVisible(inner->Handle()));
    wchar_t text[16] = {};
    ::GetWindowTextW(newOuter, text, 16);
    EXPECT_EQ(FromWStr(text), u"kept");
}

// A child's window asked for before its parent's makes the parent's, which brings back its children's:
// the child must end up with that one window, not a second one made after it.
TEST_F(WinControlTest, AChildsWindowAskedForBeforeItsParentsIsMadeOnce)
{
    THostForm parent(nullptr);
    parent.SetBounds(0, 0, 200, 150);
    auto* outer = parent.Make<TProbe>();
    outer->SetParent(&parent);
    auto* inner = parent.Make<TProbe>();
    inner->SetParent(outer);
    ASSERT_FALSE(parent.HandleAllocated());

    HWND wnd = inner->Handle();
    ASSERT_TRUE(parent.HandleAllocated());
    std::vector<HWND> probes;
    ::EnumChildWindows(
        parent.Handle(),
        [](HWND child, LPARAM list) {
            wchar_t name[32] = {};
            ::GetClassNameW(child, name, 32);
            if (FromWStr(name) == u"VeskTestProbe")
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&probes));
    EXPECT_EQ(probes.size(), 2u) << "one window for each of the two controls";
    EXPECT_EQ(::GetParent(wnd), outer->Handle());
    EXPECT_EQ(TWinControl::FromHandle(wnd), inner);
    EXPECT_EQ(inner->Handle(), wnd);
}

// A hidden child that waits for its first show gets no window with its parent's; shown, it gets one
// at its place, visible and aligned. Asked for while hidden, it gets a hidden one. Others are made
// with their parent's, hidden or not.
TEST_F(WinControlTest, AHiddenChildThatWaitsForItsFirstShowGetsItsWindowThen)
{
    THostForm parent(nullptr);
    parent.SetBounds(0, 0, 200, 150);
    auto* waiting = parent.Make<TProbe>();
    waiting->WindowWhenShown = true;
    waiting->SetVisible(false);
    waiting->SetAlign(TAlign::alLeft);
    waiting->SetParent(&parent);
    auto* hidden = parent.Make<TProbe>();
    hidden->SetVisible(false);
    hidden->SetParent(&parent);
    auto* asked = parent.Make<TProbe>();
    asked->WindowWhenShown = true;
    asked->SetVisible(false);
    asked->SetParent(&parent);
    parent.HandleNeeded();
    EXPECT_FALSE(waiting->HandleAllocated());
    EXPECT_FALSE(asked->HandleAllocated());
    EXPECT_TRUE(hidden->HandleAllocated()) << "only a control that asks for it waits";

    waiting->SetVisible(true);
    ASSERT_TRUE(waiting->HandleAllocated());
    HWND wnd = waiting->Handle();
    EXPECT_EQ(::GetParent(wnd), parent.Handle());
    EXPECT_TRUE(::GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE);
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ::MapWindowPoints(nullptr, parent.Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 0) << "aligned to the left side";
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, parent.ClientRect().Height());
    waiting->SetVisible(false);
    EXPECT_EQ(waiting->Handle(), wnd);
    EXPECT_FALSE(::GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE);

    HWND made = asked->Handle();
    EXPECT_EQ(::GetParent(made), parent.Handle());
    EXPECT_FALSE(::GetWindowLongW(made, GWL_STYLE) & WS_VISIBLE);
}

// Aligned children are placed in their parent's client area (here smaller than its bounds, by its
// edge) before their windows are made, so each window is made where it belongs; a layout that changes nothing moves no window, and a window moved from outside is put
// back by the bounds it was moved away from.
TEST_F(WinControlTest, AlignedChildrenAreMadeInPlaceAndUnchangedBoundsMoveNoWindow)
{
    auto* box = Form->Make<TPlacedProbe>();
    box->Bordered = true;
    box->SetBounds(10, 10, 204, 124);
    auto* top = Form->Make<TPlacedProbe>();
    top->SetBounds(0, 0, 50, 30);
    top->SetAlign(TAlign::alTop);
    top->SetParent(box);
    auto* client = Form->Make<TPlacedProbe>();
    client->SetAlign(TAlign::alClient);
    client->SetParent(box);
    ASSERT_FALSE(box->HandleAllocated());

    box->SetParent(Form.get());
    ASSERT_TRUE(client->HandleAllocated());
    EXPECT_EQ(top->MadeAt, (TRect{0, 0, 200, 30}));
    EXPECT_EQ(client->MadeAt, (TRect{0, 30, 200, 120}));
    EXPECT_EQ(top->Moves, 0);
    EXPECT_EQ(client->Moves, 0);

    box->Moves = 0;
    box->Realign();
    box->SetBounds(10, 10, 204, 124);
    EXPECT_EQ(box->Moves, 0);
    EXPECT_EQ(client->Moves, 0);

    box->SetBounds(10, 10, 244, 124);
    EXPECT_EQ(box->Moves, 1);
    EXPECT_EQ(client->Moves, 1);
    RECT r{};
    ::GetWindowRect(client->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 240);

    ::SetWindowPos(client->Handle(), nullptr, 5, 35, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    client->SetBounds(0, 30, 240, 90);
    ::GetWindowRect(client->Handle(), &r);
    ::MapWindowPoints(HWND_DESKTOP, box->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ((TRect{r.left, r.top, r.right, r.bottom}), (TRect{0, 30, 240, 120}));
}

TEST_F(WinControlTest, BoundsFollowTheWindowWhenItIsMovedFromOutside)
{
    auto* probe = Form->Make<TProbe>();
    probe->SetParent(Form.get());
    ::SetWindowPos(probe->Handle(), nullptr, 30, 40, 150, 90, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(probe->Left(), 30);
    EXPECT_EQ(probe->Top(), 40);
    EXPECT_EQ(probe->Width(), 150);
    EXPECT_EQ(probe->Height(), 90);
    EXPECT_EQ(probe->LastSize, (TSize{150 - 6, 90 - 6}));
}

TEST_F(WinControlTest, DestroyingTheOwnerDestroysOwnedControlsAndTheirWindows)
{
    bool destroyed = false;
    HWND wnd = nullptr;
    {
        TForm form(nullptr);
        form.Show();
        auto* probe = form.Make<TProbe>(&destroyed);
        probe->SetParent(&form);
        wnd = probe->Handle();
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(::IsWindow(wnd));
}

TEST_F(WinControlTest, ParentAndChildOfDifferentOwnersLetGoOfEachOther)
{
    auto child = std::make_unique<TProbe>(nullptr);
    {
        THostForm parent(nullptr);
        parent.Show();
        child->SetParent(&parent);
        EXPECT_EQ(parent.ControlCount(), 1);
        child->HandleNeeded();
    }
    // The parent went first: the child has no parent and no window, and can take a new parent.
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_FALSE(child->HandleAllocated());
    child->SetParent(Form.get());
    EXPECT_TRUE(::IsWindow(child->Handle()));
    child.reset();
    EXPECT_EQ(Form->ControlCount(), 0);
}

TEST_F(WinControlTest, AChildWithoutAParentCannotHaveAWindow)
{
    TProbe orphan(nullptr);
    EXPECT_THROW(orphan.Handle(), Exception);
}

TEST_F(WinControlTest, PaintDrawsThroughTheCanvasOnScreenAndIntoAGivenDC)
{
    auto* probe = Form->Make<TProbe>();
    probe->SetParent(Form.get());
    HWND wnd = probe->Handle();
    ::InvalidateRect(wnd, nullptr, FALSE);
    ::UpdateWindow(wnd);
    EXPECT_EQ(probe->Paints, 1);
    EXPECT_TRUE(probe->PaintedWithDC);
    EXPECT_FALSE(probe->Canvas().HandleAllocated()) << "the canvas lets go of the paint DC";

    // WM_PAINT with a DC paints into it: here a memory bitmap whose pixels can be read.
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 120, 60);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    probe->FillColor = 0x00FF00;
    ::SendMessageW(wnd, WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
    EXPECT_EQ(::GetPixel(mem, 3, 3), 0x00FF00u);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

TEST_F(WinControlTest, CursorNumbersResolveThroughTheScreen)
{
    auto* probe = Form->Make<TProbe>();
    probe->SetParent(Form.get());
    HCURSOR own = static_cast<HCURSOR>(::CopyImage(::LoadCursorW(nullptr, IDC_CROSS), IMAGE_CURSOR, 0, 0, 0));
    Screen().SetCursors(7, own);
    EXPECT_EQ(Screen().Cursors(7), own);
    EXPECT_EQ(Screen().Cursors(crIBeam), ::LoadCursorW(nullptr, IDC_IBEAM));
    EXPECT_EQ(Screen().Cursors(12345), ::LoadCursorW(nullptr, IDC_ARROW));

    probe->SetCursor(7);
    HWND wnd = probe->Handle();
    EXPECT_EQ(::SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(::GetCursor(), own);
    Screen().SetCursors(7, nullptr);
    EXPECT_EQ(Screen().Cursors(7), ::LoadCursorW(nullptr, IDC_ARROW));

    // A resource cursor is loaded at its first use and kept; a missing one gives the arrow; a cursor
    // set later under the same number replaces it.
    HINSTANCE user = ::GetModuleHandleW(L"user32.dll");
    HCURSOR ibeam = ::LoadCursorW(user, MAKEINTRESOURCEW(32513));
    ASSERT_NE(ibeam, nullptr);
    ASSERT_NE(ibeam, ::LoadCursorW(nullptr, IDC_ARROW));
    Screen().SetResourceCursor(8, user, 32513);
    Screen().SetResourceCursor(9, user, 1);
    EXPECT_EQ(Screen().Cursors(8), ibeam);
    EXPECT_EQ(Screen().Cursors(8), ibeam);
    EXPECT_EQ(Screen().Cursors(9), ::LoadCursorW(nullptr, IDC_ARROW));
    probe->SetCursor(8);
    EXPECT_EQ(::SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(::GetCursor(), ibeam);
    HCURSOR cross = static_cast<HCURSOR>(::CopyImage(::LoadCursorW(nullptr, IDC_CROSS), IMAGE_CURSOR, 0, 0, 0));
    Screen().SetCursors(8, cross);
    EXPECT_EQ(Screen().Cursors(8), cross);
    Screen().SetCursors(8, nullptr);
    Screen().SetCursors(9, nullptr);
}

// Whether a scroll bar of the window shows.
bool BarShown(HWND wnd, LONG bar)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    ::GetScrollBarInfo(wnd, bar, &info);
    return !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

TEST_F(WinControlTest, ScrollBoxBarsFollowTheRangeAndScrollingMovesTheChildren)
{
    auto* box = Form->Make<TScrollBox>();
    box->SetParent(Form.get());
    box->SetBounds(0, 0, 200, 150);
    auto* page = box->Make<TWinControl>();
    page->SetParent(box);
    page->SetBounds(0, 0, 500, 600);
    HWND wnd = box->Handle();
    EXPECT_FALSE(BarShown(wnd, OBJID_VSCROLL)) << "no range, no bar";

    box->VertScrollBar().SetRange(600);
    EXPECT_TRUE(BarShown(wnd, OBJID_VSCROLL));
    EXPECT_FALSE(BarShown(wnd, OBJID_HSCROLL));
    box->HorzScrollBar().SetRange(500);
    EXPECT_TRUE(BarShown(wnd, OBJID_HSCROLL));

    ::SendMessageW(wnd, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(box->VertScrollBar().Position(), 8);
    EXPECT_EQ(page->Top(), -8) << "the content moved up";
    ::SendMessageW(wnd, WM_VSCROLL, SB_BOTTOM, 0);
    const int client = box->ClientHeight();
    EXPECT_EQ(box->VertScrollBar().Position(), 600 - client) << "no further than the content's end";
    EXPECT_EQ(page->Top(), client - 600);
    box->VertScrollBar().SetPosition(-50);
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
    EXPECT_EQ(page->Top(), 0);
    // The range shrinks below the client area: the bar goes.
    box->VertScrollBar().SetRange(50);
    EXPECT_FALSE(BarShown(wnd, OBJID_VSCROLL));
}

} // namespace
