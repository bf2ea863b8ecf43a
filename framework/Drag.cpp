// The class library's drag of a control: the pointer held by a hidden window, a message loop of its
// own until the release, the target found under the pointer and asked, the source told at the end.
#include "Drag.h"

#include "Application.h"
#include "Control.h"
#include "WinControl.h"

#include <atomic>
#include <cstdlib>

namespace {

constexpr int DefaultThreshold = 5;
constexpr wchar_t CaptureClass[] = L"VeskDragCapture";

struct TDrag {
    TControl* Source = nullptr; // not owned; cleared when it is freed
    std::unique_ptr<TDragObject> Object;
    bool Active = false;        // past the threshold
    TControl* Target = nullptr; // the control asked last; cleared when it is freed
    bool Accepted = false;
};

TDrag* Running = nullptr;
// Running->Active, readable from any thread (a test's input driver waits on it).
std::atomic<bool> ActiveDrag{false};

HWND CaptureWindow()
{
    static HWND wnd = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = CaptureClass;
        ::RegisterClassExW(&wc);
        // Never shown: it only holds the mouse while a drag runs.
        return ::CreateWindowExW(WS_EX_TOOLWINDOW, CaptureClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    }();
    return wnd;
}

TPoint ClientPoint(TControl* control, TPoint screen)
{
    POINT pt{screen.X, screen.Y};
    if (auto* win = dynamic_cast<TWinControl*>(control); win && win->HandleAllocated())
        ::ScreenToClient(win->Handle(), &pt);
    return {pt.x, pt.y};
}

// The cursor for the state of the drag: the source's drag cursor over a taker, else "no drop".
void ShowDragCursor(const TDrag& drag)
{
    const TCursor cursor = drag.Accepted && drag.Source ? drag.Source->DragCursor : crNoDrop;
    ::SetCursor(Screen().Cursors(cursor));
}

void AskTarget(TDrag& drag, TPoint screen)
{
    drag.Object->DragPos = screen;
    TControl* target = FindDragTarget(screen);
    if (target != drag.Target && drag.Target) {
        TControl* old = drag.Target;
        const TPoint pt = ClientPoint(old, screen);
        bool accept = false;
        old->DragOver(*drag.Object, pt.X, pt.Y, TDragState::dsDragLeave, accept);
    }
    const TDragState state = target == drag.Target ? TDragState::dsDragMove : TDragState::dsDragEnter;
    drag.Target = target;
    drag.Object->DragTarget = target;
    drag.Accepted = false;
    if (target) {
        const TPoint pt = ClientPoint(target, screen);
        bool accept = true;
        target->DragOver(*drag.Object, pt.X, pt.Y, state, accept);
        drag.Accepted = accept && drag.Target == target;
    }
    ShowDragCursor(drag);
}

void Start(TDrag& drag, TPoint screen)
{
    drag.Active = true;
    ActiveDrag = true;
    drag.Source->DoStartDrag(drag.Object);
    if (!drag.Object)
        drag.Object = std::make_unique<TDragObject>(drag.Source);
    AskTarget(drag, screen);
}

TPoint CursorPoint()
{
    POINT pt{};
    ::GetCursorPos(&pt);
    return {pt.x, pt.y};
}

} // namespace

bool DragActive() noexcept { return ActiveDrag.load(); }

TDragObject* CurrentDragObject() noexcept { return Running && Running->Active ? Running->Object.get() : nullptr; }

TControl* FindDragTarget(TPoint screenPoint) noexcept
{
    const POINT pt{screenPoint.X, screenPoint.Y};
    HWND top = ::WindowFromPoint(pt);
    if (!top)
        return nullptr;
    // WindowFromPoint passes over disabled windows; going down from the top-level one does not.
    HWND wnd = ::GetAncestor(top, GA_ROOT);
    for (;;) {
        POINT client = pt;
        ::ScreenToClient(wnd, &client);
        HWND child = ::ChildWindowFromPointEx(wnd, client, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == wnd)
            break;
        // A window that lets clicks through to its parent lets the drop through too.
        const LRESULT hit = ::SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        if (hit == HTTRANSPARENT)
            break;
        wnd = child;
    }
    for (; wnd; wnd = ::GetParent(wnd))
        if (TWinControl* control = TWinControl::FromHandle(wnd))
            return control;
    return nullptr;
}

void DragControlGone(TControl* control) noexcept
{
    if (!Running)
        return;
    if (Running->Source == control)
        Running->Source = nullptr;
    if (Running->Target == control)
        Running->Target = nullptr;
    if (Running->Object && Running->Object->FControl == control)
        Running->Object->FControl = nullptr;
    if (Running->Object && Running->Object->DragTarget == control)
        Running->Object->DragTarget = nullptr;
}

bool TControl::Dragging() const noexcept { return Running && Running->Active && Running->Source == this; }

void TControl::DoStartDrag(std::unique_ptr<TDragObject>& dragObject)
{
    if (OnStartDrag)
        OnStartDrag(*this, dragObject);
}

void TControl::DragOver(TDragObject& source, int x, int y, TDragState state, bool& accept)
{
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(*this, source, x, y, state, accept);
}

void TControl::DragDrop(TDragObject& source, int x, int y)
{
    if (OnDragDrop)
        OnDragDrop(*this, source, x, y);
}

void TControl::DoEndDrag(TControl* target, int x, int y)
{
    if (OnEndDrag)
        OnEndDrag(*this, target, x, y);
}

void TControl::BeginDrag(bool immediate, int threshold)
{
    if (Running)
        return;
    if (threshold < 0)
        threshold = DefaultThreshold;
    TDrag drag;
    drag.Source = this;
    HWND capture = CaptureWindow();
    // Ends the drag's state also when a handler throws.
    struct Guard {
        HWND Capture;
        explicit Guard(TDrag& d, HWND c) : Capture(c) { Running = &d; }
        ~Guard()
        {
            Running = nullptr;
            ActiveDrag = false;
            if (::GetCapture() == Capture)
                ::ReleaseCapture();
        }
    } guard(drag, capture);
    const TPoint start = CursorPoint();
    ::SetCapture(capture);
    if (immediate)
        Start(drag, start);
    bool dropped = false, released = false;
    TPoint last = start;
    MSG msg;
    for (bool done = false; !done && drag.Source;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        const bool pointer = msg.hwnd == capture;
        switch (msg.message) {
        case WM_MOUSEMOVE:
            if (!pointer)
                break; // posted to a window (a control keeping its hot state), not the pointer's
            // Where the pointer is now, not the position the move was queued with: under load that
            // can be an older one, and while the pointer rests no later move comes to correct it.
            last = CursorPoint();
            if (!drag.Active && (std::abs(last.X - start.X) >= threshold || std::abs(last.Y - start.Y) >= threshold))
                Start(drag, last);
            else if (drag.Active)
                AskTarget(drag, last);
            continue;
        case WM_LBUTTONUP:
            if (!pointer)
                break;
            last = {msg.pt.x, msg.pt.y};
            if (drag.Active)
                AskTarget(drag, last);
            dropped = drag.Active && drag.Accepted && drag.Target;
            released = true;
            done = true;
            continue;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            done = pointer; // another button cancels
            if (pointer)
                continue;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            done = msg.wParam == VK_ESCAPE;
            continue; // no keys reach the program during a drag
        default: break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        // A window that took the mouse away ends the drag without a drop.
        if (::GetCapture() != capture)
            done = true;
    }
    ::ReleaseCapture();
    TControl* target = dropped ? drag.Target : nullptr;
    const TPoint at = target ? ClientPoint(target, last) : TPoint{0, 0};
    if (drag.Active && target) {
        drag.Object->Dropped = true;
        target->DragDrop(*drag.Object, at.X, at.Y);
    }
    if (drag.Active && drag.Source)
        drag.Source->DoEndDrag(drag.Object->Dropped ? drag.Target : nullptr, at.X, at.Y);
    ::SetCursor(Screen().Cursors(crArrow));
    // A press that never became a drag is a click: the source gets its release.
    if (!drag.Active && released && drag.Source)
        if (auto* win = dynamic_cast<TWinControl*>(drag.Source); win && win->HandleAllocated()) {
            const TPoint pt = ClientPoint(win, last);
            ::PostMessageW(win->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(pt.X, pt.Y));
        }
}
