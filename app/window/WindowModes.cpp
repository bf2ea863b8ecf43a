// The window modes: always on top, full screen and zen mode, with their timers.
#include "app/window/WindowModes.h"

#include "app/settings/ProgramSettings.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/PopupListEx.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowSettings.h"
#include "app/window/ZenMode.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/PageControlEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/Screen.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"

namespace {

// Redraw locked for the whole switch; released (and the colours renewed when asked) also on failure.
class TUpdateScope {
public:
    // The lock is taken in the body, once the members are set. If BeginUpdate throws, the object
    // was not constructed, its destructor does not run, and no EndUpdate is sent without its
    // BeginUpdate.
    TUpdateScope(TChildFormServices& window, IWindowModesDoor& door, bool colorsAfter)
        : FWindow(window), FDoor(door), FColorsAfter(colorsAfter)
    {
        FWindow.BeginUpdate();
    }
    ~TUpdateScope()
    {
        try {
            // The lock goes before the colours are renewed. By then the statements of the
            // enclosing block have run, so when SetZenMode ends the mode, UpdateColors already
            // finds FZenMode false.
            FWindow.EndUpdate();
            if (FColorsAfter)
                FDoor.UpdateColors();
        } catch (...) {
            // A destructor: the window repaints with what it has.
        }
    }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TChildFormServices& FWindow;
    IWindowModesDoor& FDoor;
    bool FColorsAfter;
};

// While this holds, the timers leave a visible chrome alone, so a dialog or an open menu does not
// lose the window parts it was opened from.
bool ModalOrMenuOpen() { return Application().ModalLevel() > 0 || MenuLoopActive; }

// A menu of the menu bar (or any menu of this thread) is being tracked.
bool MenuBarShowsMenu()
{
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless cbSize holds the size of the structure. A failed call makes
    // the function return false, the same as no menu.
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE));
}

} // namespace

// Stores the references and nothing more. The timers stay null until Bind, and SetFullScreen and
// SetZenMode use them unchecked, so Bind must come before either.
TWindowModes::TWindowModes(const TWindowParts& parts, TChildFormServices& services, IWindowModesDoor& door, TZenMode& zen)
    : FParts(parts), FServices(services), FDoor(door), FZen(zen)
{
}

// Looks the commands up in the action list, so the list must exist by now.
void TWindowModes::Bind()
{
    const TActionList& actions = *FParts.ActionList;
    BindAction(actions, u"ViewFullScreenAction", [this] { ViewFullScreenActionExecute(); });
    BindAction(actions, u"ViewZenModeAction", [this] { ViewZenModeActionExecute(); });
    // The action's check mark is the wanted state when the command runs; SetAlwaysTop then writes
    // the same value back, which also covers callers that do not come through the action.
    BindAction(actions, u"WindowAlwaysTopAction", [this](TAction& action) { SetAlwaysTop(action.Checked()); });
    const auto make = [this](uint32_t interval, std::function<void()> tick) {
        TTimer* timer = FParts.Form->Make<TTimer>(false);
        timer->SetInterval(interval);
        timer->OnTimer = [tick = std::move(tick)](TTimer&) { tick(); };
        return timer;
    };
    FFullScreenTimer = make(200, [this] { FullScreenTimerTimer(); });
    FZenModeTimer = make(200, [this] { ZenModeTimerTimer(); });
}

TRect TWindowModes::MonitorBounds() const
{
    // A form without a handle passes null and so does not ask for a handle too early.
    return Screen().MonitorFromWindow(FParts.Form->HandleAllocated() ? FParts.Form->Handle() : nullptr).BoundsRect;
}

// Turns edges into position and size: a second monitor from 1920 to 3840 across and 0 to 1080 down
// gives left 1920, top 0, width 1920, height 1080.
void TWindowModes::SetBoundsTo(const TRect& r) { FParts.Form->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// Before the window has a handle there is nothing to raise; the flag and the check mark are still
// set, so AlwaysTop() reports the wish.
void TWindowModes::SetAlwaysTop(bool value)
{
    if (FParts.Form->HandleAllocated()) {
        if (value)
            SetWindowTopMost(FParts.Form->Handle());
        else
            ClearWindowTopMost(FParts.Form->Handle());
    }
    FAlwaysTop = value;
    if (TAction* action = FParts.Action(u"WindowAlwaysTopAction"))
        action->SetChecked(value);
}

void TWindowModes::HideChrome()
{
    FParts.CoolBar->SetVisible(false);
    FParts.StatusBarControl->SetVisible(false);
    // The border style doubles as the state of the chrome: both timer handlers read bsNone as
    // hidden and anything else as shown. Changing the style elsewhere during a mode would mislead
    // them.
    FParts.Form->SetBorderStyle(TFormBorderStyle::bsNone);
}

void TWindowModes::ShowChrome()
{
    FParts.Form->SetBorderStyle(TFormBorderStyle::bsSizeable);
    FParts.CoolBar->SetVisible(true);
    // The cool bar comes back in any case, the status bar just when the bar settings have it
    // shown.
    FParts.StatusBarControl->SetVisible(FDoor.BarSettings().StatusBarVisible);
}

void TWindowModes::SaveNormalPlacement()
{
    FSavedBounds = {FParts.Form->Left(), FParts.Form->Top(), FParts.Form->Width(), FParts.Form->Height()};
    FSavedWindowState = FParts.Form->WindowState();
}

void TWindowModes::RestoreNormalPlacement()
{
    // For a window saved as maximised the saved bounds are not applied, since they do not describe
    // its normal placement; the state alone goes back.
    if (FSavedWindowState != TWindowState::wsMaximized)
        FParts.Form->SetBounds(FSavedBounds.Left, FSavedBounds.Top, FSavedBounds.Width, FSavedBounds.Height);
    FParts.Form->SetWindowState(FSavedWindowState);
}

// A window that was maximised before full screen or zen mode stays maximised through them, over the
// whole monitor and without a frame. With its frame back, the system lays it out as a maximised window
// again (its frame outside the work area, the task bar free); its normal placement is kept.
void TWindowModes::RemaximizeWithFrame()
{
    // Besides a window that was not maximised, a hidden one is left out too, because the
    // ShowWindow calls below would make it visible.
    if (FSavedWindowState != TWindowState::wsMaximized || !FParts.Form->HandleAllocated() || !FParts.Form->Visible())
        return;
    const HWND wnd = FParts.Form->Handle();
    ::ShowWindow(wnd, SW_RESTORE);
    ::ShowWindow(wnd, SW_SHOWMAXIMIZED);
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Full screen and zen mode: the bars go, the normal placement is kept for the way back, and the
// borderless window covers its monitor.
void TWindowModes::CoverMonitor()
{
    FParts.CoolBar->SetVisible(false);
    FParts.StatusBarControl->SetVisible(false);
    // Must run before the border style and the window state change below; afterwards it would
    // record the covering window, and leaving the mode would have nothing to go back to.
    SaveNormalPlacement();
    FParts.Form->SetBorderStyle(TFormBorderStyle::bsNone);
    FParts.Form->SetWindowState(TWindowState::wsMaximized);
    // Set last, because maximising chooses a rectangle of its own and this one has to win.
    SetBoundsTo(MonitorBounds());
}

void TWindowModes::SetFullScreen(bool value)
{
    if (value) {
        CoverMonitor();
        FFullScreenTimer->SetEnabled(true);
    } else {
        // The timer stops before the frame returns. A tick that found the frame back and the mouse
        // over the document would hide the chrome again outside full screen.
        FFullScreenTimer->SetEnabled(false);
        RestoreNormalPlacement();
        ShowChrome();
        RemaximizeWithFrame();
    }
    // Changed at the end, so code called during the switch still reads the old value from
    // FullScreen().
    FFullScreen = value;
    // The mode can also end through Restored, without the command, so the check mark is set here
    // and not left to the action.
    FParts.Action(u"ViewFullScreenAction")->SetChecked(value);
}

// The control whose area counts as the document: the active page when tabs are on, otherwise the
// client panel. Missing settings count as tabs on, and a strip without an active page falls back
// to the panel.
TControl* TWindowModes::ChromeReferenceControl() const
{
    const TProgramSettings* settings = FDoor.Settings();
    const bool tabs = settings ? settings->TabsEnabled : true;
    if (tabs && FParts.PageControlControl->ActivePage())
        return FParts.PageControlControl->ActivePage();
    return FParts.Panel;
}

bool TWindowModes::CursorInDocumentArea(POINT cursor) const
{
    TControl* reference = ChromeReferenceControl();
    auto* control = dynamic_cast<TWinControl*>(reference);
    if (!control || !control->HandleAllocated())
        return false;
    // The test is done in the control's own coordinates. PtInRect leaves out the right and bottom
    // edges, so in a client area 800 wide, x from 0 to 799 counts.
    RECT client{};
    ::GetClientRect(control->Handle(), &client);
    POINT local = cursor;
    ::ScreenToClient(control->Handle(), &local);
    return ::PtInRect(&client, local) != FALSE;
}

bool TWindowModes::CursorAtTopEdge(POINT cursor) const
{
    const TRect m = MonitorBounds();
    // The strip is four pixels high: on a monitor whose top is 0, rows 0 to 3 count. The right
    // edge is excluded because that column belongs to a neighbouring monitor. A mouse captured by
    // this thread, as in a drag, does not bring the chrome out.
    return cursor.x >= m.Left && cursor.x < m.Right && cursor.y >= m.Top && cursor.y < m.Top + 4 && !::GetCapture();
}

void TWindowModes::FullScreenTimerTimer()
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The chrome goes when the mouse enters the document and returns at the top edge. Anywhere
    // between, over the bars for example, neither branch applies, so it does not flicker while the
    // mouse is on its way to a button.
    if (FParts.Form->BorderStyle() != TFormBorderStyle::bsNone) {
        if (ModalOrMenuOpen() || MenuBarShowsMenu())
            return;
        if (CursorInDocumentArea(cursor)) {
            HideChrome();
            SetBoundsTo(MonitorBounds());
        }
    } else if (CursorAtTopEdge(cursor) || MenuBarShowsMenu()) {
        // A menu opened while the chrome is hidden, from the keyboard for example, also brings it
        // out. The bounds are set again afterwards because the frame has changed.
        ShowChrome();
        SetBoundsTo(MonitorBounds());
    }
}

void TWindowModes::FocusActiveDocument()
{
    if (TEditorForm* document = FServices.GetActiveEditor(); document && WindowDocuments)
        WindowDocuments->Focus(document);
}

void TWindowModes::SetZenMode(bool value)
{
    TZenMode& zen = FZen;
    if (value) {
        {
            // The inner block ends the redraw lock before the document takes the focus below.
            TUpdateScope scope(FServices, FDoor, false);
            // Flags first: the colours and the layout below ask whether zen mode is on.
            FZenMode = true;
            zen.HideTabs();
            FDoor.UpdateColors();
            zen.SetDecorationsShown(true);
            zen.RestartHideCountdown();
            CoverMonitor();
            // The margins are laid out after CoverMonitor, when the window has its final size.
            zen.LayoutMargins();
            FZenModeTimer->SetEnabled(true);
        }
        FocusActiveDocument();
    } else {
        {
            TUpdateScope scope(FServices, FDoor, true);
            // Stopped first for the same reason as in SetFullScreen: a tick on the returning frame
            // would hide the chrome again.
            FZenModeTimer->SetEnabled(false);
            zen.HideMargins();
            RestoreNormalPlacement();
            ShowChrome();
            RemaximizeWithFrame();
            zen.ShowTabs();
            zen.StopHideCountdown();
            zen.SetDecorationsShown(true);
            // Cleared inside the block, before the scope's destructor renews the colours; later,
            // they would still be those of zen mode.
            FZenMode = false;
        }
        FocusActiveDocument();
    }
    FZenMode = value;
    FParts.Action(u"ViewZenModeAction")->SetChecked(value);
}

// Works like the full-screen tick, but moves the tabs, margins and decorations along with the
// chrome. FZenMode stays true throughout, since showing the chrome for a while does not end the
// mode. A menu alone does not bring the chrome out here.
void TWindowModes::ZenModeTimerTimer()
{
    TZenMode& zen = FZen;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (FParts.Form->BorderStyle() != TFormBorderStyle::bsNone) {
        if (ModalOrMenuOpen() || !CursorInDocumentArea(cursor))
            return;
        {
            TUpdateScope scope(FServices, FDoor, false);
            zen.HideTabs();
            FDoor.UpdateColors();
            zen.SetDecorationsShown(true);
            zen.RestartHideCountdown();
            HideChrome();
            SetBoundsTo(MonitorBounds());
            zen.LayoutMargins();
        }
        FocusActiveDocument();
    } else if (CursorAtTopEdge(cursor)) {
        {
            TUpdateScope scope(FServices, FDoor, true);
            zen.HideMargins();
            ShowChrome();
            SetBoundsTo(MonitorBounds());
            zen.ShowTabs();
            zen.StopHideCountdown();
            zen.SetDecorationsShown(true);
        }
        FocusActiveDocument();
    }
}

void TWindowModes::ViewFullScreenActionExecute()
{
    // The two modes exclude each other: the command of one first ends the other.
    if (FZenMode) {
        SetZenMode(false);
        // The click asked for full screen but was spent on ending zen mode, so the mark is
        // cleared; a second use of the command enters full screen.
        FParts.Action(u"ViewFullScreenAction")->SetChecked(false);
    } else {
        SetFullScreen(FParts.Action(u"ViewFullScreenAction")->Checked());
    }
    FServices.RecordCommand(u"ViewFullScreenAction");
}

void TWindowModes::ViewZenModeActionExecute()
{
    if (FFullScreen) {
        SetFullScreen(false);
        FParts.Action(u"ViewZenModeAction")->SetChecked(false);
    } else {
        SetZenMode(FParts.Action(u"ViewZenModeAction")->Checked());
    }
    FServices.RecordCommand(u"ViewZenModeAction");
}

void TWindowModes::Restored()
{
    if (FFullScreen)
        SetFullScreen(false);
    if (FZenMode)
        SetZenMode(false);
}

void TWindowModes::WindowMessage(TMessage& message, const std::function<void(TMessage&)>& inherited)
{
    // The system uses the low four bits of this wParam itself, so they are masked off: 0xF122
    // still matches SC_RESTORE, 0xF120.
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_RESTORE) {
        // From the task bar: about to come back. From a mode (maximised): the system's restore,
        // which ends full screen and zen mode.
        const bool iconic = ::IsIconic(FParts.Form->Handle()) != FALSE;
        // Reported before the inherited handling, which is what brings the window back.
        if (iconic)
            FDoor.FormEventRestoring();
        inherited(message);
        // A window coming back from the task bar keeps its mode. One restored while on screen
        // leaves it, provided it really ended up neither minimised nor maximised.
        if (!iconic && !::IsIconic(FParts.Form->Handle()) && !::IsZoomed(FParts.Form->Handle()))
            Restored();
        return;
    }
    inherited(message);
    if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED)
        FDoor.FormEventMinimized();
}
