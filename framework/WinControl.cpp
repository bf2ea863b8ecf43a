// TWinControl: window creation, the window <-> object binding and message dispatch.
#include "WinControl.h"

#include "KeyboardFocus.h"

#include "Application.h"
#include "OwnTextColor.h"
#include "Graphics.h"
#include "Screen.h"
#include "base/Exception.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// Subclassed standard windows and their objects. The binding lives in the process, not in a window
// property or the common controls' subclass chain: under Wine each window-property access is a
// round trip to the server, and the subclass chain makes two of them for every message.
std::unordered_map<HWND, TWinControl*>& SubclassedWindows()
{
    static std::unordered_map<HWND, TWinControl*> windows;
    return windows;
}

TWinControl* SubclassedObject(HWND wnd) noexcept
{
    const auto& windows = SubclassedWindows();
    const auto found = windows.find(wnd);
    return found == windows.end() ? nullptr : found->second;
}

// Runs a message through the object's WndProc; no exception leaves here. While it runs, the object and
// whatever holds it count as handling a message (a release waits for it); gone tells that the object
// was destroyed meanwhile, so nothing of it may be touched.
LRESULT Dispatch(TWinControl* self, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& gone)
{
    TMessage message{msg, wParam, lParam, 0};
    TComponent::THandlingScope scope(self);
    try {
        if (self->WindowProc)
            self->WindowProc(message);
        else
            self->WndProc(message);
    } catch (...) {
        Application().HandleException(std::current_exception());
        // Safe results: creation fails cleanly, and a failed paint validates so it is not retried forever.
        if (msg == WM_NCCREATE)
            message.Result = FALSE;
        else if (msg == WM_CREATE)
            message.Result = -1;
        else {
            if (msg == WM_PAINT)
                ::ValidateRect(wnd, nullptr);
            message.Result = 0;
        }
    }
    gone = scope.Component() == nullptr;
    return message.Result;
}

} // namespace

// The one window procedure of our own window classes. The object travels in CreateWindowExW's
// lpParam, is bound at WM_NCCREATE and unbound at WM_NCDESTROY; no exception leaves this function.
LRESULT CALLBACK VeskWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWinControl* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self)
            self->FHandle = wnd;
    } else {
        self = reinterpret_cast<TWinControl*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    }
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO) have no object yet.
    if (!self)
        return ::DefWindowProcW(wnd, msg, wParam, lParam);

    bool gone = false;
    const LRESULT result = Dispatch(self, wnd, msg, wParam, lParam, gone);
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
        if (!gone)
            self->FHandle = nullptr;
    }
    return result;
}

// The procedure of subclassed standard windows: the same dispatch; DefaultHandler passes on to the
// class's own procedure.
LRESULT CALLBACK VeskSubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWinControl* self = SubclassedObject(wnd);
    if (!self) {
        const auto classProc = reinterpret_cast<WNDPROC>(::GetClassLongPtrW(wnd, GCLP_WNDPROC));
        return classProc ? ::CallWindowProcW(classProc, wnd, msg, wParam, lParam)
                         : ::DefWindowProcW(wnd, msg, wParam, lParam);
    }
    bool gone = false;
    const LRESULT result = Dispatch(self, wnd, msg, wParam, lParam, gone);
    if (msg == WM_NCDESTROY) {
        SubclassedWindows().erase(wnd);
        if (!gone) {
            self->FHandle = nullptr;
            self->FSubclassed = false;
            self->FClassWindowProc = nullptr;
        }
    }
    return result;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner)
{
    WindowProc = [this](TMessage& message) { WndProc(message); };
}

TWinControl::~TWinControl()
{
    // Owned components go first, while this window still exists for their windows to leave.
    DestroyComponents();
    for (TControl* control : FControls)
        control->FParent = nullptr;
    FControls.clear();
    DestroyHandle();
}

TWinControl* TWinControl::FromHandle(HWND wnd) noexcept
{
    if (!wnd || !::IsWindow(wnd))
        return nullptr;
    // A window of another process can carry the same property and window procedure (another copy of
    // this program), but its pointers mean nothing here.
    DWORD process = 0;
    ::GetWindowThreadProcessId(wnd, &process);
    if (process != ::GetCurrentProcessId())
        return nullptr;
    if (TWinControl* object = SubclassedObject(wnd))
        return object;
    if (::GetClassLongPtrW(wnd, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&VeskWindowProc))
        return nullptr;
    return reinterpret_cast<TWinControl*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
}

HWND TWinControl::Handle()
{
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

void TWinControl::CreateParams(TCreateParams& params)
{
    params.Caption = FCaption;
    params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (FVisible)
        params.Style |= WS_VISIBLE;
    if (!FEnabled)
        params.Style |= WS_DISABLED;
    if (FTabStop)
        params.Style |= WS_TABSTOP;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    params.WndParent = FParent ? FParent->Handle() : FParentWindow;
    params.WinClassName = u"TWinControl";
    params.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    params.ClassCursor = Screen().Cursors(crArrow);
    params.ClassBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    TCreateParams params;
    CreateParams(params);
    // Asking for the parent's window in CreateParams may have made the parent's, and with it this
    // one (a new window brings its children's back).
    if (FHandle)
        return;
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw Exception(u"Control has no parent window");

    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (params.SystemClass) {
        HWND wnd = ::CreateWindowExW(params.ExStyle, WStr(params.WinClassName), WStr(params.Caption), params.Style,
                                     params.X, params.Y, params.Width, params.Height, params.WndParent,
                                     nullptr, instance, nullptr);
        if (!wnd)
            throw Exception(u"CreateWindowExW failed: " + Utf8ToString(std::to_string(::GetLastError())));
        FHandle = wnd;
        FSubclassed = true;
        SubclassedWindows()[wnd] = this;
        FClassWindowProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&VeskSubclassProc)));
        HandleCreated();
        if (FParent)
            FParent->ChildHandleCreated(*this);
        return;
    }
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (!::GetClassInfoExW(instance, WStr(params.WinClassName), &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = params.ClassStyle;
        wc.lpfnWndProc = VeskWindowProc;
        wc.hInstance = instance;
        wc.hCursor = params.ClassCursor;
        wc.hbrBackground = params.ClassBackground;
        wc.lpszClassName = WStr(params.WinClassName);
        if (!::RegisterClassExW(&wc))
            throw Exception(u"RegisterClassExW failed: " + Utf8ToString(std::to_string(::GetLastError())));
    }
    HWND wnd = ::CreateWindowExW(params.ExStyle, WStr(params.WinClassName), WStr(params.Caption), params.Style,
                                 params.X, params.Y, params.Width, params.Height, params.WndParent, nullptr,
                                 instance, this);
    if (!wnd)
        throw Exception(u"CreateWindowExW failed: " + Utf8ToString(std::to_string(::GetLastError())));
    HandleCreated();
    if (FParent)
        FParent->ChildHandleCreated(*this);
}

void TWinControl::HandleCreated()
{
    // The children are placed first, so that each window is made where it belongs instead of being
    // moved there (and its own children again) right after.
    Realign();
    // Child windows die with this one; a new window brings them back.
    for (TControl* control : FControls)
        if (auto* child = dynamic_cast<TWinControl*>(control); child && !DefersChildHandle(*child))
            child->CreateHandle();
    Realign();
}

void TWinControl::DestroyHandle()
{
    if (FHandle)
        ::DestroyWindow(FHandle);
    FHandle = nullptr;
}

void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    DestroyHandle();
    CreateHandle();
}

void TWinControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    TControl::SetParent(parent);
    if (FHandle) {
        if (parent)
            ::SetParent(FHandle, parent->Handle());
        else if (!FParentWindow)
            DestroyHandle();
    }
}

void TWinControl::SetParentWindow(HWND parent)
{
    FParentWindow = parent;
    if (FHandle && !FParent)
        ::SetParent(FHandle, parent);
}

void TWinControl::InsertControl(TControl* control)
{
    FControls.push_back(control);
    if (FHandle)
        if (auto* child = dynamic_cast<TWinControl*>(control); child && !DefersChildHandle(*child))
            child->CreateHandle();
}

void TWinControl::Realign()
{
    // Moving an aligned window sends WM_SIZE back here; one layout pass at a time.
    if (FAligning)
        return;
    ++FAligning;
    struct Guard {
        int& Depth;
        ~Guard() { --Depth; }
    } guard{FAligning};
    TRect rect = ClientRect();
    AdjustClientRect(rect);
    AlignControls(nullptr, rect);
}

void TWinControl::AlignControls(TControl*, TRect& rect)
{
    auto place = [&](TAlign align) {
        std::vector<TControl*> controls;
        for (TControl* c : FControls)
            if (c->FAlign == align && c->FVisible)
                controls.push_back(c);
        // Controls of one side keep the order of their positions towards that side.
        std::stable_sort(controls.begin(), controls.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case TAlign::alTop: return a->FTop < b->FTop;
            case TAlign::alBottom: return a->FTop + a->FHeight > b->FTop + b->FHeight;
            case TAlign::alLeft: return a->FLeft < b->FLeft;
            case TAlign::alRight: return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
            default: return false;
            }
        });
        for (TControl* c : controls) {
            const int w = rect.Width() > 0 ? rect.Width() : 0, h = rect.Height() > 0 ? rect.Height() : 0;
            switch (align) {
            case TAlign::alTop:
                c->SetBounds(rect.Left, rect.Top, w, c->FHeight);
                rect.Top += c->FHeight;
                break;
            case TAlign::alBottom:
                c->SetBounds(rect.Left, rect.Bottom - c->FHeight, w, c->FHeight);
                rect.Bottom -= c->FHeight;
                break;
            case TAlign::alLeft:
                c->SetBounds(rect.Left, rect.Top, c->FWidth, h);
                rect.Left += c->FWidth;
                break;
            case TAlign::alRight:
                c->SetBounds(rect.Right - c->FWidth, rect.Top, c->FWidth, h);
                rect.Right -= c->FWidth;
                break;
            case TAlign::alClient: c->SetBounds(rect.Left, rect.Top, w, h); break;
            default: break;
            }
        }
    };
    for (TAlign align : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
        place(align);
}

void TWinControl::ChangeScale(int m, int d)
{
    if (m == d || d == 0)
        return;
    for (TControl* control : FControls)
        control->ChangeScale(m, d);
    TControl::ChangeScale(m, d);
}

void TWinControl::RemoveControl(TControl* control) noexcept
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    ControlRemoved(control);
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    UpdateBoundsFields(left, top, width, height);
    // A window already in place is left alone: moving it to where it is still costs the window
    // messages and, for a top-level window, a round of display queries.
    if (FHandle && !WindowHasBounds(left, top, width, height))
        ::SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TWinControl::WindowHasBounds(int left, int top, int width, int height) const
{
    RECT r{};
    ::GetWindowRect(FHandle, &r);
    HWND parent = (::GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) ? ::GetParent(FHandle) : nullptr;
    if (parent)
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r.left == left && r.top == top && r.right - r.left == width && r.bottom - r.top == height;
}

TRect TWinControl::ClientRect() const
{
    if (FHandle) {
        RECT r{};
        ::GetClientRect(FHandle, &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    return {0, 0, FWidth, FHeight};
}

void TWinControl::SetVisible(bool visible)
{
    const bool changed = visible != FVisible;
    FVisible = visible;
    if (FHandle)
        ::ShowWindow(FHandle, visible ? SW_SHOW : SW_HIDE);
    else if (changed && visible && FParent && FParent->HandleAllocated())
        CreateHandle(); // a child whose window waited for its first show
    if (changed)
        RequestAlign();
}

void TWinControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    if (FHandle)
        ::EnableWindow(FHandle, enabled);
}

void TWinControl::SetCaption(const String& caption)
{
    FCaption = caption;
    if (FHandle)
        ::SetWindowTextW(FHandle, WStr(caption));
}

bool TWinControl::Focused() const noexcept { return FHandle && ::GetFocus() == FHandle; }

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

void SelectTextOfKeyboardFocus(HWND focus)
{
    if (focus && (::SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        ::SendMessageW(focus, EM_SETSEL, 0, -1);
}

void SetFocusFromKeyboard(TWinControl& control)
{
    control.SetFocus();
    // A combo box passes the focus on to its edit window: the window that has it now is selected.
    HWND focus = ::GetFocus();
    if (focus == control.Handle() || ::IsChild(control.Handle(), focus))
        SelectTextOfKeyboardFocus(focus);
}

void TWinControl::Invalidate()
{
    if (FHandle)
        ::InvalidateRect(FHandle, nullptr, TRUE);
}

void TWinControl::Update()
{
    if (FHandle)
        ::UpdateWindow(FHandle);
}

LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    if (WindowProc)
        WindowProc(message);
    else
        WndProc(message);
    return message.Result;
}

void TWinControl::SetColor(TColor color)
{
    FColor = color;
    FBrush.Reset();
    Invalidate();
}

LRESULT TWinControl::CNCtlColor(HDC dc)
{
    if (FColor == clDefault)
        return 0;
    if (!FBrush)
        FBrush.Reset(::CreateSolidBrush(ColorToRGB(FColor)));
    ::SetBkColor(dc, ColorToRGB(FColor));
    return reinterpret_cast<LRESULT>(FBrush.Get());
}

// Hands a child's notification to the child's object as CN_BASE + the message. True when the
// message came from one of our controls and is answered; colour messages the child leaves at 0
// go on to the parent's own handling.
bool TWinControl::ReflectNotification(TMessage& message)
{
    HWND from = nullptr;
    switch (message.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: from = reinterpret_cast<HWND>(message.LParam); break;
    case WM_NOTIFY:
        if (auto* header = reinterpret_cast<const NMHDR*>(message.LParam))
            from = header->hwndFrom;
        break;
    case WM_DRAWITEM:
        if (auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam); item && item->CtlType != ODT_MENU)
            from = item->hwndItem;
        break;
    case WM_MEASUREITEM:
        if (auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(message.LParam); item && item->CtlType != ODT_MENU)
            from = ::GetDlgItem(FHandle, static_cast<int>(item->CtlID));
        break;
    default: return false;
    }
    TWinControl* child = from ? FromHandle(from) : nullptr;
    if (!child || child == this)
        return false;
    const LRESULT result = child->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
    if (message.Msg >= WM_CTLCOLORMSGBOX && message.Msg <= WM_CTLCOLORSTATIC && result == 0)
        return false;
    message.Result = result;
    return true;
}

void TWinControl::WMWindowPosChanged(const WINDOWPOS& pos)
{
    if (pos.flags & SWP_NOSIZE && pos.flags & SWP_NOMOVE)
        return;
    RECT r{};
    ::GetWindowRect(FHandle, &r);
    HWND parent = (::GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) ? ::GetParent(FHandle) : nullptr;
    if (parent)
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    UpdateBoundsFields(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool TWinControl::WMSetCursor(HWND wnd, int hitTest)
{
    if (wnd != FHandle || hitTest != HTCLIENT || FCursor == crDefault)
        return false;
    ::SetCursor(Screen().Cursors(FCursor));
    return true;
}

void TWinControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_WINDOWPOSCHANGED:
        if (FHandle)
            WMWindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(message.LParam));
        break;
    case WM_SIZE:
        if (FHandle && message.WParam != SIZE_MINIMIZED)
            Realign();
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Notifications of child controls go back to their objects, which turn them into events.
        if (ReflectNotification(message))
            return;
        if (message.Msg >= WM_CTLCOLORMSGBOX && message.Msg <= WM_CTLCOLORSTATIC) {
            // A child that leaves its background to this window still shows its own font's colour,
            // which the system's handling would replace with its text colour.
            DefaultHandler(message);
            TColor color = clDefault;
            if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(message.LParam));
                child && child != this && OwnTextColor(child, color))
                ::SetTextColor(reinterpret_cast<HDC>(message.WParam), ColorToRGB(color));
            return;
        }
        break;
    case CN_COMMAND:
        CNCommand(HIWORD(message.WParam));
        message.Result = 0;
        return;
    case CN_CTLCOLORMSGBOX:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORDLG:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC: message.Result = CNCtlColor(reinterpret_cast<HDC>(message.WParam)); return;
    case WM_SETCURSOR:
        if (WMSetCursor(reinterpret_cast<HWND>(message.WParam), LOWORD(message.LParam))) {
            message.Result = TRUE;
            return;
        }
        break;
    default:
        break;
    }
    DefaultHandler(message);
}

void TWinControl::DefaultHandler(TMessage& message)
{
    if (!FHandle)
        return;
    if (FSubclassed && FClassWindowProc)
        message.Result = ::CallWindowProcW(FClassWindowProc, FHandle, message.Msg, message.WParam, message.LParam);
    else
        message.Result = ::DefWindowProcW(FHandle, message.Msg, message.WParam, message.LParam);
}

bool OfferToControls(TWinControl& parent, UINT msg, WPARAM wParam)
{
    for (int i = 0; i < parent.ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(parent.Controls(i)); child && child->Visible()) {
            if (child->Perform(msg, wParam) != 0 || OfferToControls(*child, msg, wParam))
                return true;
        }
    return false;
}
