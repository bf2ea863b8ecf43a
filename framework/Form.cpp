// TForm: top-level and parented forms, the close sequence, modal loops, activation and DPI changes.
#include "Form.h"

#include "KeyboardFocus.h"
#include "KeyState.h"
#include "MenuDrawing.h"

#include "ActnList.h"
#include "Application.h"
#include "Button.h"
#include "Menus.h"
#include "base/Exception.h"

#include <algorithm>

// Runs a form's window from creation to release. Messages enter at WndProc, pass through the
// hooks, newest first, and reach FormWndProc, which turns them into method calls and events and
// hands the rest to TCustomControl. Close asks OnCloseQuery and OnClose, then carries out the
// chosen action; on a modal form it merely sets FModalResult, and the loop in ShowModal asks the
// same questions through CloseModal. Release posts CM_RELEASE, so a handler still running does not
// lose its form. FActiveControl carries the focus over from one activation to the next.
TShiftState KeyboardShiftState() noexcept
{
    TShiftState shift = 0;
    if (KeyIsDown(VK_SHIFT))
        shift |= Shift::ssShift;
    if (KeyIsDown(VK_CONTROL))
        shift |= Shift::ssCtrl;
    if (KeyIsDown(VK_MENU))
        shift |= Shift::ssAlt;
    return shift;
}

// The walk begins at the control itself, so a form can be its own answer. With top set it goes on
// to the root and keeps the outermost form; otherwise it stops at the nearest. Null gives null.
TForm* GetParentForm(TControl* control, bool top)
{
    TForm* found = nullptr;
    for (TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<TForm*>(c)) {
            found = form;
            if (!top)
                break;
        }
    return found;
}

TForm::TForm(TComponent* owner)
    : TCustomControl(owner), FPixelsPerInch(Screen().PixelsPerInch()), FFont(std::make_unique<TFont>())
{
    FVisible = false;
    FWidth = 640;
    FHeight = 480;
    FFont->SetPixelsPerInch(FPixelsPerInch);
    Screen().AddForm(this);
}

TForm::~TForm()
{
    DropWhenMessagesUnwound(); // a release that waited for this form's messages is moot now
    // Screen and application forget the form first, so that neither refers to one that is half
    // destroyed. Then its components go, while the form's window is not yet destroyed.
    Screen().RemoveForm(this);
    Application().FormDestroyed(this);
    DestroyComponents();
    DestroyHandle();
}

void TForm::AfterConstruction()
{
    if (FCreated)
        return;
    FCreated = true;
    if (OnCreate)
        OnCreate(*this);
}

void TForm::BeforeDestruction()
{
    if (FDestroyed)
        return;
    // Set before the handler runs, so that a second call from inside it does nothing.
    FDestroyed = true;
    if (OnDestroy) {
        // An exception is reported here, since letting it out would break off the destruction.
        try {
            OnDestroy(*this);
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
    }
}

void TForm::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"TForm";
    params.Style &= ~WS_TABSTOP;
    // A parent window filled in by the base call marks a parented form, which leaves here before
    // WS_CHILD is cleared for the top-level ones.
    if (params.WndParent) {
        // Parented inside another control: a child window with at most a thin border.
        if (FBorderStyle != TFormBorderStyle::bsNone)
            params.Style |= WS_BORDER;
        return;
    }
    params.Style &= ~WS_CHILD;
    params.Style |= WS_CLIPCHILDREN;
    const bool system = FBorderIcons & BorderIcon::biSystemMenu;
    switch (FBorderStyle) {
    case TFormBorderStyle::bsNone: params.Style |= WS_POPUP; break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsSizeable:
        params.Style |= WS_CAPTION;
        if (FBorderStyle == TFormBorderStyle::bsSizeable)
            params.Style |= WS_THICKFRAME;
        // The system shows the minimise and maximise boxes only beside a system menu, so without
        // biSystemMenu both icons are left out.
        if (system) {
            params.Style |= WS_SYSMENU;
            if (FBorderIcons & BorderIcon::biMinimize)
                params.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons & BorderIcon::biMaximize)
                params.Style |= WS_MAXIMIZEBOX;
        }
        break;
    case TFormBorderStyle::bsDialog:
        params.Style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME | (system ? WS_SYSMENU : 0);
        params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        params.Style |= WS_CAPTION | (system ? WS_SYSMENU : 0);
        if (FBorderStyle == TFormBorderStyle::bsSizeToolWin)
            params.Style |= WS_THICKFRAME;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (FWindowState == TWindowState::wsMaximized)
        params.Style |= WS_MAXIMIZE;
    else if (FWindowState == TWindowState::wsMinimized)
        params.Style |= WS_MINIMIZE;
    if (FPosition == TPosition::poDefault && !FShownOnce)
        params.X = params.Y = CW_USEDEFAULT;
    // The owner window: the popup parent, else the owner form, else the main form.
    TForm* ownerForm = PopupParent;
    if (!ownerForm)
        if (auto* form = dynamic_cast<TForm*>(Owner()); form && !form->Parent())
            ownerForm = form;
    if (!ownerForm)
        ownerForm = Application().MainForm();
    // The system keeps an owned window above its owner. The main form finds itself here when it
    // has no other owner, and gets none.
    params.WndParent = ownerForm && ownerForm != this ? ownerForm->Handle() : nullptr;
}

void TForm::CreateHandle()
{
    TCustomControl::CreateHandle();
    // The menu is tied to the window, so a new window needs it attached again.
    if (FMenu)
        FMenu->AttachTo(*this);
}

void TForm::UpdateStyles()
{
    if (!HandleAllocated())
        return;
    TCreateParams params;
    CreateParams(params);
    HWND wnd = Handle();
    // These bits follow what the window is doing now, so they come from its current style: a
    // visible window stays visible even if the computed style lacks WS_VISIBLE. SWP_FRAMECHANGED
    // below makes the system apply the new frame.
    const DWORD keep = WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE;
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(wnd, GWL_STYLE));
    ::SetWindowLongPtrW(wnd, GWL_STYLE, static_cast<LONG_PTR>((params.Style & ~keep) | (style & keep)));
    ::SetWindowLongPtrW(wnd, GWL_EXSTYLE, static_cast<LONG_PTR>(params.ExStyle));
    ::SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    UpdateStyles();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    if (icons == FBorderIcons)
        return;
    FBorderIcons = icons;
    UpdateStyles();
}

void TForm::SetParent(TWinControl* parent)
{
    const bool wasChild = FParent != nullptr;
    TCustomControl::SetParent(parent);
    // A form moving between top level and a parent changes its kind of window, keeping its children.
    if (HandleAllocated() && wasChild != (parent != nullptr)) {
        UpdateStyles();
        if (!parent)
            ::SetParent(Handle(), nullptr);
    }
}

void TForm::SetWindowState(TWindowState state)
{
    FWindowState = state;
    // ShowWindow would make a hidden form appear, so the state is then just stored; CreateParams
    // reads it for a new window.
    if (HandleAllocated() && FVisible)
        ::ShowWindow(Handle(), state == TWindowState::wsMaximized   ? SW_SHOWMAXIMIZED
                               : state == TWindowState::wsMinimized ? SW_SHOWMINIMIZED
                                                                    : SW_RESTORE);
}

TRect TForm::NormalBounds()
{
    if (!HandleAllocated())
        return BoundsRect();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ::GetWindowPlacement(Handle(), &placement);
    RECT r = placement.rcNormalPosition;
    // The placement of a top-level window counts from the work area of its monitor.
    if (!FParent && !(::GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
        // With a taskbar of 40 pixels along the top, a stored top of 100 is 140 on the screen.
        // Tool windows are left out, as theirs are screen coordinates already.
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info))
            ::OffsetRect(&r, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
    }
    return {r.left, r.top, r.right, r.bottom};
}

void TForm::PlaceOnFirstShow()
{
    if (FShownOnce || FParent)
        return;
    FShownOnce = true;
    TRect area = Screen().WorkAreaRect();
    TRect around = area;
    TForm* centreOn = nullptr;
    switch (FPosition) {
    case TPosition::poOwnerFormCenter:
        // An owner that is no form, or is hidden, gives way to the main form.
        centreOn = dynamic_cast<TForm*>(Owner());
        if (!centreOn || !centreOn->Visible())
            centreOn = Application().MainForm();
        break;
    case TPosition::poMainFormCenter: centreOn = Application().MainForm(); break;
    case TPosition::poScreenCenter: break;
    default: return;
    }
    if (centreOn && centreOn != this && centreOn->Visible()) {
        TForm* top = GetParentForm(centreOn);
        around = top->HandleAllocated() ? [&] {
            RECT r{};
            ::GetWindowRect(top->Handle(), &r);
            return TRect{r.left, r.top, r.right, r.bottom};
        }()
                                        : top->BoundsRect();
        area = Screen().MonitorFromRect(around).WorkareaRect;
    }
    // Around 100 to 900, a form 640 wide gets 100 + (800 - 640) / 2 = 180.
    int left = around.Left + (around.Width() - FWidth) / 2;
    int top = around.Top + (around.Height() - FHeight) / 2;
    // Kept inside the work area, the top-left corner winning when the form is larger.
    left = std::max(area.Left, std::min(left, area.Right - FWidth));
    // In an area from 0 to 600, a form 700 high starts at -50; min with -100 and then max with 0
    // puts its top at 0.
    top = std::max(area.Top, std::min(top, area.Bottom - FHeight));
    SetBounds(left, top, FWidth, FHeight);
}

void TForm::SetVisible(bool visible)
{
    // Placed before the window is created, so that it opens at its final position.
    if (visible)
        PlaceOnFirstShow();
    if (!HandleAllocated()) {
        FVisible = visible;
        if (visible)
            HandleNeeded();
        return;
    }
    TCustomControl::SetVisible(visible);
}

void TForm::Show() { SetVisible(true); }

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(*this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(*this, action);
}

void TForm::Close()
{
    // The loop in ShowModal sees the result and calls CloseModal; asking here as well would put
    // the questions twice.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = TCloseAction::caHide;
    DoClose(action);
    if (action == TCloseAction::caNone)
        return;
    // Closing the main form ends the program.
    if (Application().MainForm() == this) {
        Application().Terminate();
        return;
    }
    switch (action) {
    case TCloseAction::caHide: Hide(); break;
    case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
    // Released by message, as the caller may be a handler of this very form.
    case TCloseAction::caFree: Release(); break;
    default: break;
    }
}

void TForm::Release() { ::PostMessageW(Handle(), CM_RELEASE, 0, 0); }

void TForm::CloseModal()
{
    // caNone stands for a refusal by OnCloseQuery as well. FModalResult then returns to mrNone,
    // and the loop in ShowModal goes on.
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
        action = TCloseAction::caHide;
        DoClose(action);
    }
    if (action == TCloseAction::caNone)
        FModalResult = mrNone;
    else if (action == TCloseAction::caFree)
        Release();
}

namespace {

// The windows that one modal loop disabled. Windows found disabled are not listed, so an inner
// loop does not enable what an outer one turned off.
struct TaskWindows {
    HWND Except;
    std::vector<HWND> Disabled;
};

BOOL CALLBACK DisableTaskWindow(HWND wnd, LPARAM data)
{
    auto* windows = reinterpret_cast<TaskWindows*>(data);
    if (wnd != windows->Except && ::IsWindowVisible(wnd) && ::IsWindowEnabled(wnd)) {
        windows->Disabled.push_back(wnd);
        ::EnableWindow(wnd, FALSE);
    }
    return TRUE;
}

} // namespace

TModalResult TForm::ShowModal()
{
    if (FModal || FVisible || !FEnabled)
        throw Exception(u"Cannot make a visible window modal");
    // A control still holding the mouse would go on receiving its input although its window is
    // about to be disabled.
    if (::GetCapture())
        ::ReleaseCapture();
    HWND previous = ::GetActiveWindow();
    TaskWindows windows{Handle(), {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableTaskWindow, reinterpret_cast<LPARAM>(&windows));
    FModal = true;
    FModalResult = mrNone;
    Application().ModalStarted();
    // Runs on leaving the function, also when a handler's exception breaks the loop; otherwise the
    // thread's other windows would stay disabled.
    struct Restore {
        TForm& Form;
        TaskWindows& Windows;
        HWND Previous;
        ~Restore()
        {
            // Others come back before the form goes, so activation can return to them.
            for (HWND wnd : Windows.Disabled)
                if (::IsWindow(wnd))
                    ::EnableWindow(wnd, TRUE);
            if (Previous && ::IsWindow(Previous))
                ::SetActiveWindow(Previous);
            // Cleared before Hide, so that handlers run by hiding see a form that is no longer
            // modal.
            Form.FModal = false;
            if (Form.HandleAllocated() && Form.FVisible)
                Form.Hide();
            Application().ModalFinished();
        }
    } restore{*this, windows, previous};
    Show();
    ::SetActiveWindow(Handle());
    do {
        Application().HandleMessage();
        // Program end leaves the loop without asking OnCloseQuery. Otherwise a result set by a
        // handler goes to CloseModal, which may put it back to mrNone.
        if (Application().Terminated())
            FModalResult = mrCancel;
        else if (FModalResult != mrNone)
            CloseModal();
    } while (FModalResult == mrNone);
    // The result is copied before Restore runs, so the hiding cannot change what the caller gets.
    return FModalResult;
}

void TForm::SetActiveControl(TWinControl* control)
{
    // The control is remembered in any case; an inactive form gives it the focus when WMActivate
    // runs.
    FActiveControl = control;
    if (control && FActive && control->Visible() && control->Enabled())
        control->SetFocus();
}

void TForm::SetMenu(TMainMenu* menu)
{
    if (menu == FMenu)
        return;
    if (FMenu && HandleAllocated())
        FMenu->DetachFrom(*this);
    FMenu = menu;
    if (FMenu && HandleAllocated())
        FMenu->AttachTo(*this);
}

bool TForm::IsShortCut(const MSG& msg)
{
    // The event comes first, then the main menu, then the action lists; the first to take the key
    // ends the search.
    bool handled = false;
    if (OnShortCut)
        OnShortCut(msg, handled);
    if (handled)
        return true;
    if (FMenu && FMenu->IsShortCut(msg))
        return true;
    // The list may change while an action runs; walk a copy.
    const std::vector<TActionList*> lists = FActionLists;
    // Each pointer is looked up in the live list before use, because handling by an earlier list
    // may have removed it.
    for (TActionList* list : lists)
        if (std::find(FActionLists.begin(), FActionLists.end(), list) != FActionLists.end() && list->IsShortCut(msg))
            return true;
    return false;
}

namespace {

// Searches depth first in control order and returns the first match. The member pointer lets one
// walk serve both Default and Cancel.
TButton* FindButton(const TWinControl& parent, bool (TButton::*flag)() const)
{
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Controls(i);
        if (!control->Visible())
            continue;
        if (auto* button = dynamic_cast<TButton*>(control); button && (button->*flag)())
            return button;
        // Forms inside this one answer for their own buttons.
        if (auto* child = dynamic_cast<TWinControl*>(control); child && !dynamic_cast<TForm*>(control))
            if (TButton* found = FindButton(*child, flag))
                return found;
    }
    return nullptr;
}

} // namespace

TButton* TForm::DefaultButton() const { return FindButton(*this, &TButton::Default); }

TButton* TForm::CancelButton() const { return FindButton(*this, &TButton::Cancel); }

bool TForm::DialogKey(WPARAM key)
{
    switch (key) {
    case VK_RETURN:
    case VK_ESCAPE: {
        TButton* button = nullptr;
        if (key == VK_RETURN) {
            // A focused button is the default one while it has the focus.
            button = dynamic_cast<TButton*>(FromHandle(::GetFocus()));
            if (!button)
                button = DefaultButton();
        } else {
            button = CancelButton();
        }
        // False leaves the key to the caller. A disabled button also ends the search; no other one
        // is tried.
        if (!button || !button->Visible() || !button->Enabled())
            return false;
        button->Click();
        return true;
    }
    case VK_TAB: {
        HWND focus = ::GetFocus();
        if (!focus || !::IsChild(Handle(), focus))
            return false;
        if (HWND next = ::GetNextDlgTabItem(Handle(), focus, KeyIsDown(VK_SHIFT))) {
            ::SetFocus(next);
            // An edit field reached by Tab shows its text selected (a combo box's edit has the focus now).
            SelectTextOfKeyboardFocus(::GetFocus());
            return true;
        }
        return false;
    }
    default: return false;
    }
}

void TForm::Paint()
{
    if (OnPaint)
        OnPaint(*this);
}

void TForm::ChangeScale(int m, int d)
{
    TCustomControl::ChangeScale(m, d);
    // MulDiv rounds and returns -1 for a zero divisor, hence the test.
    if (m != d && d != 0)
        FFont->SetHeight(::MulDiv(FFont->Height(), m, d));
}

void TForm::ScaleForPPI(int ppi)
{
    if (ppi <= 0 || ppi == FPixelsPerInch)
        return;
    // Going from 96 to 144, sizes are scaled by 144/96: a font height of -12 becomes -18.
    // FPixelsPerInch must move along, as it is the divisor of the next change.
    const int old = FPixelsPerInch;
    // The form's own bounds come from the system's suggestion; here only what it holds.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ChangeScale(ppi, old);
    FFont->SetHeight(::MulDiv(FFont->Height(), ppi, old));
    FFont->SetPixelsPerInch(ppi);
    FPixelsPerInch = ppi;
    Realign();
}

void TForm::WMDpiChanged(int dpi, const RECT* suggested)
{
    const int old = FPixelsPerInch;
    if (OnBeforeMonitorDpiChanged)
        OnBeforeMonitorDpiChanged(*this, old, dpi);
    // The contents are scaled first, so that the resizing below lays out controls of the new size.
    ScaleForPPI(dpi);
    if (suggested)
        ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (OnAfterMonitorDpiChanged)
        OnAfterMonitorDpiChanged(*this, old, dpi);
}

void TForm::WMGetMinMaxInfo(MINMAXINFO& info) const
{
    if (Constraints.MinWidth > 0)
        info.ptMinTrackSize.x = Constraints.MinWidth;
    if (Constraints.MinHeight > 0)
        info.ptMinTrackSize.y = Constraints.MinHeight;
    if (Constraints.MaxWidth > 0)
        info.ptMaxTrackSize.x = Constraints.MaxWidth;
    if (Constraints.MaxHeight > 0)
        info.ptMaxTrackSize.y = Constraints.MaxHeight;
}

void TForm::WMActivate(bool active)
{
    if (active) {
        FActive = true;
        Screen().SetActiveForm(this);
        // Focus is restored only to a control that is really visible; it may sit on a hidden
        // parent.
        if (FActiveControl && FActiveControl->HandleAllocated() && ::IsWindowVisible(FActiveControl->Handle()))
            ::SetFocus(FActiveControl->Handle());
        Activate();
    } else {
        // The focus comes back to the same control when the form is activated again.
        HWND focus = ::GetFocus();
        // Only a focus inside this form is remembered, and only if FromHandle finds a control for
        // it; otherwise the earlier one stays.
        if (focus && HandleAllocated() && ::IsChild(Handle(), focus))
            if (TWinControl* control = FromHandle(focus))
                FActiveControl = control;
        FActive = false;
        Deactivate();
    }
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(*this);
}

void TForm::DoHide()
{
    if (OnHide)
        OnHide(*this);
}

void TForm::Activate()
{
    if (OnActivate)
        OnActivate(*this);
}

void TForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(*this);
}

void TForm::Resize()
{
    if (OnResize)
        OnResize(*this);
}

void TForm::EraseBackground(HDC dc)
{
    RECT r{};
    ::GetClientRect(Handle(), &r);
    // The form's Color, the button face by default.
    TBrushHandle brush(::CreateSolidBrush(ColorToRGB(Color() == clDefault ? clBtnFace : Color())));
    ::FillRect(dc, &r, brush.Get());
}

int TForm::AddWindowProcHook(TWindowProcHook hook)
{
    // Ids rise and are not reused, so a higher id means a newer hook. The shared pointer lets
    // WndProc keep a function alive after its removal.
    FWindowProcHooks.push_back({++FNextWindowProcHookId, std::make_shared<TWindowProcHook>(std::move(hook))});
    return FNextWindowProcHookId;
}

void TForm::RemoveWindowProcHook(int id) noexcept
{
    std::erase_if(FWindowProcHooks, [id](const WindowProcHook& h) { return h.Id == id; });
}

bool TForm::HasWindowProcHook(int id) const noexcept
{
    return std::any_of(FWindowProcHooks.begin(), FWindowProcHooks.end(),
                       [id](const WindowProcHook& h) { return h.Id == id; });
}

void TForm::WndProc(TMessage& message)
{
    if (FWindowProcHooks.empty()) {
        FormWndProc(message);
        return;
    }
    // The chain walks by id, newest first: each step runs the newest hook older than the one before
    // it, looked up in the live list, so a hook removed meanwhile (its owner freed) is never called.
    std::function<void(TMessage&)> step;
    // With hooks 1 and 3 left and 3 the last id given, below goes 4, 3, 1 and then FormWndProc
    // runs. A hook added meanwhile gets id 4 and waits for the next message.
    int below = FNextWindowProcHookId + 1;
    step = [this, &step, &below](TMessage& m) {
        const WindowProcHook* next = nullptr;
        for (const WindowProcHook& h : FWindowProcHooks)
            if (h.Id < below && (!next || h.Id > next->Id))
                next = &h;
        if (!next) {
            FormWndProc(m);
            return;
        }
        // Put back afterwards, so a hook that calls step twice starts from the same place both
        // times. A hook that does not call it keeps the message from the form.
        const int saved = below;
        below = next->Id;
        // The function stays alive while it runs, even when its hook is removed inside it.
        const std::shared_ptr<TWindowProcHook> function = next->Function;
        (*function)(m, step);
        // Just locals of WndProc are touched after the call, because CM_RELEASE may have freed the
        // form in it.
        below = saved;
    };
    step(message);
}

void TForm::FormWndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(message.WParam));
        message.Result = 1;
        return;
    case CM_RELEASE:
        // A handler of the form or of a control on it may still be on the stack (a click that closed
        // the form, then let the queued messages run): freed now, the form would be pulled from under
        // it. The release then waits until those messages are handled and comes again.
        if (MessagesInHand() > (THandlingScope::Innermost() == this ? 1 : 0)) {
            // One waiting release is enough, however many CM_RELEASE messages arrive.
            if (!FReleaseWaiting) {
                FReleaseWaiting = true;
                HWND wnd = Handle();
                WhenMessagesUnwound([this, wnd] {
                    // Cleared before the message is posted again, so that it can wait once more if
                    // handlers are running then.
                    FReleaseWaiting = false;
                    ::PostMessageW(wnd, CM_RELEASE, 0, 0);
                });
            }
            message.Result = 0;
            return;
        }
        // The owner frees the form; nothing of this object may be touched after it.
        if (Owner())
            Owner()->FreeComponent(this);
        message.Result = 0;
        return;
    case WM_CLOSE:
        Close();
        message.Result = 0;
        return;
    case WM_SHOWWINDOW:
        // LParam is 0 when ShowWindow caused the message; hiding because the owner was minimised,
        // for example, raises no event.
        if (message.LParam == 0) {
            if (message.WParam)
                DoShow();
            else
                DoHide();
        }
        break;
    case WM_ACTIVATE:
        // The default handling puts the focus on the form itself, so it must come before
        // WMActivate moves it to the remembered control.
        DefaultHandler(message);
        WMActivate(LOWORD(message.WParam) != WA_INACTIVE);
        return;
    case WM_ACTIVATEAPP: Application().ActivateApp(message.WParam != 0); break;
    case WM_SETFOCUS:
        // The test against this keeps the form from handing the focus to itself without end.
        if (FActiveControl && FActiveControl != this && FActiveControl->HandleAllocated() &&
            ::IsWindowVisible(FActiveControl->Handle())) {
            ::SetFocus(FActiveControl->Handle());
            return;
        }
        break;
    case WM_SIZE:
        // FWindowState follows what the user does with the window, so a re-creation keeps the
        // state.
        switch (message.WParam) {
        case SIZE_MAXIMIZED: FWindowState = TWindowState::wsMaximized; break;
        case SIZE_MINIMIZED: FWindowState = TWindowState::wsMinimized; break;
        case SIZE_RESTORED: FWindowState = TWindowState::wsNormal; break;
        default: break;
        }
        TCustomControl::WndProc(message);
        Resize();
        return;
    case WM_GETMINMAXINFO:
        WMGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(message.LParam));
        message.Result = 0;
        return;
    case WM_DPICHANGED:
        WMDpiChanged(LOWORD(message.WParam), reinterpret_cast<const RECT*>(message.LParam));
        message.Result = 0;
        return;
    case WM_COMMAND:
        // Commands of the main menu (no control, notification 0).
        if (message.LParam == 0 && HIWORD(message.WParam) == 0 && DispatchMenuCommand(LOWORD(message.WParam))) {
            message.Result = 0;
            return;
        }
        break;
    // The system uses the low four bits of the command itself, hence the mask. LParam is 0 for Alt
    // alone and holds the character for Alt with a letter.
    case WM_SYSCOMMAND:
        // Alt pressed alone: a form without a menu of its own hands the key to its menu bar (else the
        // system would track the window menu unseen).
        if ((message.WParam & 0xFFF0) == SC_KEYMENU && message.LParam == 0 && HandleAllocated() &&
            !::GetMenu(Handle()) && OfferToControls(*this, CM_ENTERMENUBAR, 0)) {
            message.Result = 0;
            return;
        }
        break;
    case WM_INITMENUPOPUP:
        DispatchMenuPopup(reinterpret_cast<HMENU>(message.WParam));
        break;
    case WM_MENUSELECT:
        DispatchMenuSelect(LOWORD(message.WParam), HIWORD(message.WParam), reinterpret_cast<HMENU>(message.LParam));
        break;
    // The items of a menu bar's sub-menus are drawn by the class library (Menus.h).
    case WM_MEASUREITEM:
        // Owner-drawn controls send this message too; those go on to the base class.
        if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
            item && item->CtlType == ODT_MENU && DispatchMenuMeasureItem(*item)) {
            message.Result = TRUE;
            return;
        }
        break;
    case WM_DRAWITEM:
        if (auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
            item && item->CtlType == ODT_MENU && DispatchMenuDrawItem(*item)) {
            message.Result = TRUE;
            return;
        }
        break;
    case WM_MENUCHAR:
        // Zero leaves the key to the default handling.
        if (const LRESULT found = DispatchMenuChar(static_cast<char16_t>(LOWORD(message.WParam)),
                                                   reinterpret_cast<HMENU>(message.LParam))) {
            message.Result = found;
            return;
        }
        break;
    default: break;
    }
    TCustomControl::WndProc(message);
}
