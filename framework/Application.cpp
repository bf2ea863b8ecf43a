// TApplication: the hidden window, the message loop, key routing, idle work and exception reports.
#include "Application.h"

#include "ActnList.h"
#include "ApplicationEvents.h"
#include "Form.h"
#include "KeyState.h"
#include "Menus.h"
#include "StdControl.h"
#include "GdiHandle.h"
#include "Thread.h"
#include "base/Exception.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// Timers of the application window: the pause before a tip shows, and how long it stays.
constexpr UINT_PTR HintShowTimer = 1, HintHideTimer = 2;

// The tip window's subclass: after the control has painted, its outermost pixel ring is drawn in
// the application's HintFrameColor, whether the control draws that ring as a border or as client.
LRESULT CALLBACK HintFrameProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    if (msg == WM_NCDESTROY)
        ::RemoveWindowSubclass(wnd, HintFrameProc, id);
    const LRESULT result = ::DefSubclassProc(wnd, msg, wParam, lParam);
    const TColor frame = Application().HintFrameColor;
    if ((msg == WM_NCPAINT || msg == WM_PAINT) && frame != clDefault) {
        RECT r{};
        ::GetWindowRect(wnd, &r);
        ::OffsetRect(&r, -r.left, -r.top);
        const ScopedWindowDC dc(wnd, TWindowDCArea::Whole);
        if (dc.Get()) {
            TBrushHandle brush(::CreateSolidBrush(ColorToRGB(frame)));
            ::FrameRect(dc.Get(), &r, brush.Get());
        }
    }
    return result;
}

} // namespace

LRESULT CALLBACK ApplicationWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    try {
        if (Application().HandleWindowMessage(message))
            return message.Result;
    } catch (...) {
        Application().HandleException(std::current_exception());
        return 0;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

TApplication::TApplication() : TComponent(nullptr)
{
    // The screen object outlives the forms this object owns.
    Screen();
}

TApplication::~TApplication()
{
    DestroyComponents();
    if (FHandle) {
        SetSynchronizeWindow(nullptr);
        ::DestroyWindow(FHandle);
    }
}

HWND TApplication::Handle()
{
    if (!FHandle) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ApplicationWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TApplication";
        wc.hIcon = ::LoadIconW(wc.hInstance, L"MAINICON");
        ::RegisterClassExW(&wc);
        FHandle = ::CreateWindowExW(0, wc.lpszClassName, WStr(Title),
                                    WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
                                    0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        if (!FHandle)
            throw Exception(u"The application window cannot be created");
        if (TThread::IsUIThread())
            SetSynchronizeWindow(FHandle);
    }
    return FHandle;
}

void TApplication::SetTitle(const String& title)
{
    Title = title;
    if (FHandle)
        ::SetWindowTextW(FHandle, WStr(title));
}

bool TApplication::HandleWindowMessage(TMessage& message)
{
    // Hooks may remove themselves (or others) while they run: walk a copy, and skip a hook that was
    // removed meanwhile, whose owner may be gone.
    const std::vector<Hook> hooks = FHooks;
    for (const Hook& hook : hooks)
        if (std::any_of(FHooks.begin(), FHooks.end(), [&](const Hook& h) { return h.Id == hook.Id; }) &&
            hook.Function(message))
            return true;
    switch (message.Msg) {
    case WM_ACTIVATEAPP: ActivateApp(message.WParam != 0); return false;
    case WM_TIMER:
        if (message.WParam == HintShowTimer) {
            ::KillTimer(FHandle, HintShowTimer);
            ShowHintNow();
            return true;
        }
        if (message.WParam == HintHideTimer) {
            HideHint();
            return true;
        }
        return false;
    case CM_SYNCHRONIZE:
        CheckSynchronize();
        message.Result = 0;
        return true;
    case WM_CLOSE:
        // A close sent to every window of the program (a task list's end-task, taskkill without /f)
        // reaches this hidden window too: the default handling would destroy it, and with it the
        // window that threads' calls and the plug-ins' messages come through. The program's forms
        // answer their own close requests.
        message.Result = 0;
        return true;
    default: return false;
    }
}

int TApplication::HookMainWindow(TWindowHook hook)
{
    FHooks.push_back({++FNextHookId, std::move(hook)});
    return FNextHookId;
}

void TApplication::UnhookMainWindow(int id)
{
    FHooks.erase(std::remove_if(FHooks.begin(), FHooks.end(), [id](const Hook& h) { return h.Id == id; }),
                 FHooks.end());
}

void TApplication::Run()
{
    // The hidden window is made when something first needs it (a hint, a thread's call, an owner):
    // under Wine a top-level window costs the start a few milliseconds.
    if (FMainForm && ShowMainForm)
        FMainForm->Show();
    while (!FTerminated)
        HandleMessage();
}

void TApplication::Terminate()
{
    ::PostQuitMessage(0);
}

bool TApplication::IsKeyMsg(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR &&
        msg.message != WM_SYSCHAR)
        return false;
    // The nearest of our controls at or above the window that has the key.
    TWinControl* control = nullptr;
    for (HWND wnd = msg.hwnd; wnd && !control; wnd = ::GetParent(wnd))
        control = TWinControl::FromHandle(wnd);
    TForm* form = control ? GetParentForm(control) : nullptr;
    if (!form || !form->Enabled())
        return false;
    // The key is the control's message from here on: a shortcut that closes its form frees it only
    // once the key is handled.
    TComponent::THandlingScope scope(control);
    // Alt+letter: a label's or button's accelerator on the form before the menu's.
    if (msg.message == WM_SYSCHAR)
        return OfferToControls(*form, CM_DIALOGCHAR, msg.wParam);
    if (msg.message == WM_CHAR) {
        if (form->KeyPreview && form->OnKeyPress) {
            auto key = static_cast<char16_t>(msg.wParam);
            form->OnKeyPress(*form, key);
            return key == 0;
        }
        return false;
    }
    // The pop-up menus of the control and of its parents before the form's shortcuts.
    for (TControl* c = control; c; c = c->Parent())
        if (auto* std = dynamic_cast<TStdControl*>(c); std && std->PopupMenu && std->PopupMenu->IsShortCut(msg))
            return true;
    if (form->IsShortCut(msg))
        return true;
    if (form->KeyPreview && form->OnKeyDown) {
        auto key = static_cast<WORD>(msg.wParam);
        form->OnKeyDown(*form, key, KeyboardShiftState());
        if (key == 0)
            return true;
    }
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == VK_TAB)) {
        MSG copy = msg;
        const auto code = static_cast<UINT>(
            ::SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy)));
        const bool wanted = (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) ||
                            (msg.wParam == VK_TAB && (code & DLGC_WANTTAB));
        if (!wanted)
            // The innermost form first: a dialog inside another window answers for its own buttons.
            for (TControl* c = control; c; c = c->Parent())
                if (auto* f = dynamic_cast<TForm*>(c); f && f->DialogKey(msg.wParam))
                    return true;
    }
    return false;
}

namespace {

// What ProcessMessages leaves in the queue to a menu: keys and clicks inside a menu's own loop, keys
// while a menu gets ready to open (a click meanwhile still goes where it was made). Set with the modal
// level it was set at: a modal form shown by a message handled meanwhile has its own input.
enum class TInputLeft : uint8_t { None, Keys, KeysAndMouse };
TInputLeft InputLeftToMenu = TInputLeft::None;
int LeaveInputModalLevel = 0;
// The modal level at which a menu gets ready to open (TMenuOpeningScope), else -1.
int MenuOpeningModalLevel = -1;

bool MenuBeingTracked()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE));
}

// The next message that is neither a key nor a mouse message.
bool PeekOtherThanInput(MSG& msg)
{
    return ::PeekMessageW(&msg, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE) ||
           ::PeekMessageW(&msg, nullptr, WM_KEYLAST + 1, WM_MOUSEFIRST - 1, PM_REMOVE) ||
           ::PeekMessageW(&msg, nullptr, WM_MOUSELAST + 1, 0xFFFFFFFF, PM_REMOVE);
}

// The next message that is no key message.
bool PeekOtherThanKeys(MSG& msg)
{
    return ::PeekMessageW(&msg, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE) ||
           ::PeekMessageW(&msg, nullptr, WM_KEYLAST + 1, 0xFFFFFFFF, PM_REMOVE);
}

} // namespace

bool TApplication::ProcessMessage(MSG& msg)
{
    const TInputLeft left = LeaveInputModalLevel == FModalLevel ? InputLeftToMenu : TInputLeft::None;
    const bool got = left == TInputLeft::KeysAndMouse ? PeekOtherThanInput(msg)
                     : left == TInputLeft::Keys       ? PeekOtherThanKeys(msg)
                                                      : ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    if (!got)
        return false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    try {
        // The keys' state as of this message is asked once, however many handlers look at it.
        std::optional<TKeyStateScope> keys;
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
            keys.emplace();
        bool handled = false;
        if (OnMessage)
            OnMessage(msg, handled);
        const std::vector<TApplicationEvents*> events = FEvents;
        for (TApplicationEvents* e : events)
            if (!handled && e->OnMessage)
                e->OnMessage(msg, handled);
        if (!handled && !IsKeyMsg(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    } catch (...) {
        HandleException(std::current_exception());
    }
    return true;
}

void TApplication::HandleMessage()
{
    MSG msg;
    if (!ProcessMessage(msg) && Idle())
        ::WaitMessage();
}

void TApplication::ProcessMessages()
{
    // Inside a menu (a sub-menu refreshed as it opens) the keys and clicks waiting in the queue are
    // the menu's, and so are the keys while a menu gets ready to open (a menu of the bar brought up to
    // date by its OnPopup): the user typed them after asking for it (Alt+F, S), and handed to the
    // window under it they would type into the document. (A mouse move left to the menu then would
    // switch it to the bar's button under a resting cursor.)
    const TInputLeft savedLeft = InputLeftToMenu;
    const int savedLevel = LeaveInputModalLevel;
    const TInputLeft left = LeaveInputModalLevel == FModalLevel ? InputLeftToMenu : TInputLeft::None;
    const TInputLeft wanted = MenuBeingTracked()                       ? TInputLeft::KeysAndMouse
                              : MenuOpeningModalLevel == FModalLevel ? TInputLeft::Keys
                                                                       : TInputLeft::None;
    if (wanted > left) {
        InputLeftToMenu = wanted;
        LeaveInputModalLevel = FModalLevel;
    }
    MSG msg;
    while (ProcessMessage(msg))
        if (msg.message == WM_QUIT)
            break;
    InputLeftToMenu = savedLeft;
    LeaveInputModalLevel = savedLevel;
}

TMenuOpeningScope::TMenuOpeningScope()
    : FSavedLevel(std::exchange(MenuOpeningModalLevel, Application().ModalLevel()))
{
}

TMenuOpeningScope::~TMenuOpeningScope() { MenuOpeningModalLevel = FSavedLevel; }

bool TApplication::Idle()
{
    bool done = true;
    try {
        UpdateHintControl();
        if (OnIdle)
            OnIdle(done);
        const std::vector<TApplicationEvents*> events = FEvents;
        for (TApplicationEvents* e : events)
            if (e->OnIdle)
                e->OnIdle(done);
        // Actions of lists whose form shows (or that belong to no form) bring their state up to date.
        const std::vector<TActionList*> lists = FActionLists;
        for (TActionList* list : lists) {
            if (std::find(FActionLists.begin(), FActionLists.end(), list) == FActionLists.end())
                continue;
            auto* form = dynamic_cast<TForm*>(list->Owner());
            if (form && !(form->HandleAllocated() && ::IsWindowVisible(form->Handle())))
                continue;
            list->UpdateActions();
        }
        if (CheckSynchronize())
            done = false;
    } catch (...) {
        HandleException(std::current_exception());
    }
    return done;
}

void TApplication::UpdateHintControl()
{
    POINT p{};
    if (!::GetCursorPos(&p))
        return;
    TControl* found = nullptr;
    for (HWND wnd = ::WindowFromPoint(p); wnd && !found; wnd = ::GetParent(wnd))
        for (TControl* c = TWinControl::FromHandle(wnd); c && !found; c = c->Parent())
            if (!c->Hint.empty())
                found = c;
    // The same control with another hint (a tab strip's next tab) counts as a new hint.
    if (found == FHintControl && (!found || found->Hint == FHintControlHint))
        return;
    const bool wasShowing = FHintShowing;
    HideHint();
    FHintControl = found;
    FHintControlHint = found ? found->Hint : String();
    SetHint(found ? GetLongHint(found->Hint) : String());
    // A tip for the new control after the pause (shorter when one was showing just now).
    if (found && found->ShowHint && ShowHint)
        ::SetTimer(Handle(), HintShowTimer, static_cast<UINT>(wasShowing ? HintShortPause : HintPause), nullptr);
}

void TApplication::ShowHintNow()
{
    if (!FHintControl)
        return;
    String hint = GetShortHint(FHintControl->Hint);
    bool canShow = true;
    THintInfo info{FHintControl, HintHidePause};
    if (OnShowHint)
        OnShowHint(hint, canShow, info);
    const std::vector<TApplicationEvents*> events = FEvents;
    for (TApplicationEvents* e : events)
        if (e->OnShowHint)
            e->OnShowHint(hint, canShow, info);
    if (!canShow || hint.empty())
        return;
    if (!FHintWindow) {
        FHintWindow = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                        0, 0, 0, 0, Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!FHintWindow)
            return;
        ::SetWindowSubclass(FHintWindow, HintFrameProc, 1, 0);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = Handle();
        tool.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(FHintWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(FHintWindow, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    ApplyHintColors();
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Handle();
    tool.lpszText = const_cast<wchar_t*>(WStr(hint));
    ::SendMessageW(FHintWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    POINT p{};
    ::GetCursorPos(&p);
    // Below the pointer, clear of the cursor's own picture.
    ::SendMessageW(FHintWindow, TTM_TRACKPOSITION, 0, MAKELPARAM(p.x, p.y + ::GetSystemMetrics(SM_CYCURSOR) * 2 / 3));
    ::SendMessageW(FHintWindow, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    FHintShowing = true;
    if (info.HideTimeout > 0)
        ::SetTimer(Handle(), HintHideTimer, static_cast<UINT>(info.HideTimeout), nullptr);
}

void TApplication::ApplyHintColors()
{
    const bool own = HintColor != SystemColor(COLOR_INFOBK) || HintTextColor != SystemColor(COLOR_INFOTEXT);
    // A themed tip draws the theme's colours: our own colours need the theme off. uxtheme is there
    // only when the process is themed (the common controls loaded it); without it the tip is plain.
    using SetWindowThemeProc = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    if (HMODULE uxtheme = ::GetModuleHandleW(L"uxtheme.dll"))
        if (auto set = reinterpret_cast<SetWindowThemeProc>(
                reinterpret_cast<void*>(::GetProcAddress(uxtheme, "SetWindowTheme"))))
            set(FHintWindow, own ? L"" : nullptr, own ? L"" : nullptr);
    ::SendMessageW(FHintWindow, TTM_SETTIPBKCOLOR, ColorToRGB(HintColor), 0);
    ::SendMessageW(FHintWindow, TTM_SETTIPTEXTCOLOR, ColorToRGB(HintTextColor), 0);
}

void TApplication::HideHint()
{
    if (FHandle) {
        ::KillTimer(FHandle, HintShowTimer);
        ::KillTimer(FHandle, HintHideTimer);
    }
    if (FHintWindow && FHintShowing) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = Handle();
        ::SendMessageW(FHintWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
    FHintShowing = false;
}

void TApplication::SetHint(const String& hint)
{
    if (hint == FHint)
        return;
    FHint = hint;
    if (OnHint)
        OnHint();
    const std::vector<TApplicationEvents*> events = FEvents;
    for (TApplicationEvents* e : events)
        if (e->OnHint)
            e->OnHint();
}

void TApplication::CancelHint()
{
    HideHint();
    FHintControl = nullptr;
}

void TApplication::ModalStarted()
{
    ++FModalLevel;
    if (OnModalBegin)
        OnModalBegin();
    const std::vector<TApplicationEvents*> events = FEvents;
    for (TApplicationEvents* e : events)
        if (e->OnModalBegin)
            e->OnModalBegin();
}

void TApplication::ModalFinished()
{
    --FModalLevel;
    if (OnModalEnd)
        OnModalEnd();
    const std::vector<TApplicationEvents*> events = FEvents;
    for (TApplicationEvents* e : events)
        if (e->OnModalEnd)
            e->OnModalEnd();
}

void TApplication::ActivateApp(bool active)
{
    if (active == FActive)
        return;
    FActive = active;
    const auto& handler = active ? OnActivate : OnDeactivate;
    if (handler)
        handler();
    const std::vector<TApplicationEvents*> events = FEvents;
    for (TApplicationEvents* e : events)
        if (const auto& h = active ? e->OnActivate : e->OnDeactivate)
            h();
}

void TApplication::FormDestroyed(TForm* form) noexcept
{
    if (FMainForm == form)
        FMainForm = nullptr;
    // The control under the pointer may sit on the form that goes.
    if (FHintControl) {
        HideHint();
        FHintControl = nullptr;
    }
}

void TApplication::ControlDestroyed(TControl* control) noexcept
{
    if (FHintControl == control) {
        HideHint();
        FHintControl = nullptr;
    }
}

void TApplication::AddEvents(TApplicationEvents* events) { FEvents.push_back(events); }

void TApplication::RemoveEvents(TApplicationEvents* events) noexcept
{
    FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), events), FEvents.end());
}

void TApplication::AddActionList(TActionList* list) { FActionLists.push_back(list); }

void TApplication::RemoveActionList(TActionList* list) noexcept
{
    FActionLists.erase(std::remove(FActionLists.begin(), FActionLists.end(), list), FActionLists.end());
}

String ExceptionMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return Utf8ToString(e.what());
    } catch (...) {
    }
    return u"Unknown exception";
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    try {
        const String message = ExceptionMessage(error);
        bool heard = false;
        if (OnException) {
            heard = true;
            OnException(error, message);
        }
        const std::vector<TApplicationEvents*> events = FEvents;
        for (TApplicationEvents* e : events)
            if (e->OnException) {
                heard = true;
                e->OnException(error, message);
            }
        if (!heard)
            ShowException(message);
    } catch (...) {
        // Reporting must not fail the callback that is reporting.
    }
}

HWND TApplication::ActiveFormHandle()
{
    if (OnGetActiveFormHandle)
        if (HWND wnd = OnGetActiveFormHandle())
            return wnd;
    HWND active = ::GetActiveWindow();
    if (active && ::IsWindowVisible(active))
        return active;
    if (FHandle)
        if (HWND popup = ::GetLastActivePopup(FHandle); popup && popup != FHandle && ::IsWindowVisible(popup))
            return popup;
    return nullptr;
}

int TApplication::MessageBox(const String& text, const String& caption, UINT flags)
{
    ModalStarted();
    struct End {
        ~End() { Application().ModalFinished(); }
    } end;
    return ::MessageBoxW(ActiveFormHandle(), WStr(text), WStr(caption.empty() ? Title : caption),
                         flags | MB_TASKMODAL);
}

void TApplication::ShowException(const String& message)
{
    MessageBox(message, Title, MB_OK | MB_ICONERROR);
}

TApplication& Application()
{
    static TApplication application;
    return application;
}

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) { Application().AddEvents(this); }

TApplicationEvents::~TApplicationEvents() { Application().RemoveEvents(this); }
