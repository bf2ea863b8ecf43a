// TChildForm: the window modes. Always on top; full screen (the whole monitor, chrome hidden until
// the mouse touches the monitor's top edge); zen mode (full screen without tabs, with margins around
// the document); and what minimising and restoring the window do.
#include "app/settings/ProgramSettings.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/PopupListEx.h"
#include "app/window/ChildForm.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/PageControl.h"
#include "framework/PaintBox.h"
#include "framework/Panel.h"
#include "framework/Screen.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"

#include <algorithm>

namespace {

// Redraw locked for the whole switch; released (and the colours renewed when asked) also on failure.
class TUpdateScope {
public:
    // The window is held by reference, so the scope must end before the window does. BeginUpdate
    // here is matched by EndUpdate in the destructor.
    TUpdateScope(TChildForm& window, bool colorsAfter) : FWindow(window), FColorsAfter(colorsAfter)
    {
        FWindow.BeginUpdate();
    }
    ~TUpdateScope()
    {
        // A destructor may run while another exception is unwinding, and one that leaves it ends
        // the program; failures are therefore swallowed here.
        try {
            FWindow.EndUpdate();
            if (FColorsAfter)
                FWindow.UpdateColors();
        } catch (...) {
        }
    }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TChildForm& FWindow;
    bool FColorsAfter;
};

bool ModalOrMenuOpen() { return Application().ModalLevel() > 0 || MenuLoopActive; }

// A menu of the menu bar (or any menu of this thread) is being tracked.
bool MenuBarShowsMenu()
{
    // The size has to be set or the call fails. Asking for this thread's state also catches menus
    // opened by keyboard.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE));
}

} // namespace

// Looked up at each call, so a window that has moved to another monitor gets that monitor's
// bounds.
TRect TChildForm::MonitorBounds()
{
    return Screen().MonitorFromWindow(HandleAllocated() ? Handle() : nullptr).BoundsRect;
}

// Turns edges into position and size: a monitor from 1920 to 3840 gives left 1920 and width 1920.
void TChildForm::SetBoundsTo(const TRect& r) { SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

void TChildForm::SetAlwaysTop(bool value)
{
    if (HandleAllocated()) {
        if (value)
            SetWindowTopMost(Handle());
        else
            ClearWindowTopMost(Handle());
    }
    // The flag and the check mark are set even when there is no window handle yet; only the change
    // to the real window is left out.
    AlwaysTop = value;
    if (TAction* action = Action(u"WindowAlwaysTopAction"))
        action->SetChecked(value);
}

// Takes away bars and border without touching the saved placement or the mode flags, so the timers
// can call it repeatedly within one mode.
void TChildForm::HideChrome()
{
    CoolBar->SetVisible(false);
    StatusBarControl->SetVisible(false);
    SetBorderStyle(TFormBorderStyle::bsNone);
}

void TChildForm::ShowChrome()
{
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    CoolBar->SetVisible(true);
    // The status bar comes back only if the user has it on; HideChrome hid it regardless of that.
    StatusBarControl->SetVisible(Bars.StatusBarVisible);
}

void TChildForm::SaveNormalPlacement()
{
    SavedBounds = {Left(), Top(), Width(), Height()};
    SavedWindowState = WindowState();
}

void TChildForm::RestoreNormalPlacement()
{
    // When the window was maximised, SavedBounds holds the maximised rectangle. Setting it would
    // make that the normal size, so only the state is restored.
    if (SavedWindowState != TWindowState::wsMaximized)
        SetBounds(SavedBounds.Left, SavedBounds.Top, SavedBounds.Width, SavedBounds.Height);
    SetWindowState(SavedWindowState);
}

// Full screen and zen mode: the bars go, the normal placement is kept for the way back, and the
// borderless window covers its monitor.
void TChildForm::CoverMonitor()
{
    CoolBar->SetVisible(false);
    StatusBarControl->SetVisible(false);
    // Must come before the border and state change below, or the way back would lead to the
    // borderless, maximised placement.
    SaveNormalPlacement();
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetWindowState(TWindowState::wsMaximized);
    // The bounds are set explicitly after maximising, so the window covers the whole monitor and
    // not just the area maximising gave it.
    SetBoundsTo(MonitorBounds());
}

void TChildForm::SetFullScreen(bool value)
{
    // The timers are created on first use, so both branches need this before they touch
    // FullScreenTimer.
    EnsureModeTimers();
    if (value) {
        CoverMonitor();
        FullScreenTimer->SetEnabled(true);
    } else {
        // Stopped before the way back, so that no later tick hides the bars of a window that has
        // left the mode.
        FullScreenTimer->SetEnabled(false);
        RestoreNormalPlacement();
        ShowChrome();
    }
    FullScreen = value;
    Action(u"ViewFullScreenAction")->SetChecked(value);
}

// The control whose area counts as the document: the active page when tabs are in use and there is
// one, else the panel.
TControl* TChildForm::ChromeReferenceControl()
{
    const TProgramSettings* settings = Settings();
    const bool tabs = settings ? settings->TabsEnabled : true;
    if (tabs && PageControlControl->ActivePage())
        return PageControlControl->ActivePage();
    return Panel;
}

bool TChildForm::CursorInDocumentArea(POINT cursor)
{
    TControl* reference = ChromeReferenceControl();
    auto* control = dynamic_cast<TWinControl*>(reference);
    // Without a window there is no client area to test; the answer is then no, and the timers
    // leave the bars showing.
    if (!control || !control->HandleAllocated())
        return false;
    RECT client{};
    ::GetClientRect(control->Handle(), &client);
    POINT local = cursor;
    ::ScreenToClient(control->Handle(), &local);
    return ::PtInRect(&client, local) != FALSE;
}

bool TChildForm::CursorAtTopEdge(POINT cursor)
{
    const TRect m = MonitorBounds();
    // The strip is the top four pixel rows: with m.Top at 0, y from 0 to 3 counts. While the mouse
    // is captured, as when a selection is dragged, touching the edge does not bring the bars back.
    return cursor.x >= m.Left && cursor.x < m.Right && cursor.y >= m.Top && cursor.y < m.Top + 4 && !::GetCapture();
}

// The border style itself tells which state the window is in: with a border the bars are showing
// and wait for the cursor to enter the document; without one they are hidden and wait for the top
// edge or a menu.
void TChildForm::FullScreenTimerTimer()
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (BorderStyle() != TFormBorderStyle::bsNone) {
        // Bars must not vanish under an open menu or behind a dialog.
        if (ModalOrMenuOpen() || MenuBarShowsMenu())
            return;
        if (CursorInDocumentArea(cursor)) {
            HideChrome();
            // The change of border is followed by setting the bounds again, so the window goes on
            // covering the monitor.
            SetBoundsTo(MonitorBounds());
        }
    } else if (CursorAtTopEdge(cursor) || MenuBarShowsMenu()) {
        ShowChrome();
        SetBoundsTo(MonitorBounds());
    }
}

// Gives tabs and documents their zen look. The active page is noted first and set again last,
// because hiding tabs can move the page control to another page.
void TChildForm::HideTabsForZen()
{
    PageControlControl->ShowHint = false;
    PageControlControl->SetStyle(TTabStyle::tsButtons);
    TTabSheet* active = PageControlControl->ActivePage();
    for (int i = 0; i < PageControlControl->PageCount(); ++i) {
        PageControlControl->Pages(i)->SetTabVisible(false);
        // A page without a document just has its tab hidden.
        if (TEditorForm* document = DocumentAt(i))
            SetDocumentZenLook(document, true, 0);
    }
    PageControlControl->SetActivePage(active);
}

void TChildForm::ShowTabsAfterZen()
{
    const TProgramSettings* settings = Settings();
    PageControlControl->ShowHint = true;
    // The hiding replaced the tab style, so it is read from the settings again, with the same cap
    // at 2 as in ApplyTabOptions; without settings it is style 0.
    PageControlControl->SetStyle(static_cast<TTabStyle>(settings ? std::min<uint8_t>(settings->Options.TabStyle, 2) : 0));
    const int bars = settings && settings->Options.UseSystemScrollBar ? 0 : 2; // system or window theme
    TTabSheet* active = PageControlControl->ActivePage();
    for (int i = 0; i < PageControlControl->PageCount(); ++i) {
        PageControlControl->Pages(i)->SetTabVisible(true);
        if (TEditorForm* document = DocumentAt(i))
            SetDocumentZenLook(document, false, bars);
    }
    PageControlControl->SetActivePage(active);
}

void TChildForm::FocusActiveDocument()
{
    if (TEditorForm* document = GetActiveEditor(); document && WindowDocuments)
        WindowDocuments->Focus(document);
}

void TChildForm::HideZenMargins()
{
    for (TSplitter* splitter : ZenSplitters)
        splitter->SetVisible(false);
    for (TPaintBox* box : PaintBoxes)
        box->SetVisible(false);
}

// Enters or leaves zen mode with redraw locked. The focus is given to the document after the inner
// block, when the scope has unlocked the window again.
void TChildForm::SetZenMode(bool value)
{
    EnsureModeTimers();
    if (value) {
        {
            TUpdateScope scope(*this, false);
            // Flags first: the colours and the layout below ask whether zen mode is on.
            ZenMode = true;
            HideTabsForZen();
            UpdateColors();
            SetDecorationsShown(true);
            // Off, interval, on: the five-second wait before HideControlTimerTimer starts anew
            // from this moment.
            HideControlTimer->SetEnabled(false);
            HideControlTimer->SetInterval(5000);
            HideControlTimer->SetEnabled(true);
            // The margins are laid out only after this, when the window has its full size.
            CoverMonitor();
            LayoutZenMargins();
            ZenModeTimer->SetEnabled(true);
        }
        FocusActiveDocument();
    } else {
        {
            // The colours are renewed when the scope ends, by which time ZenMode has been cleared
            // below, so they are computed for the normal look.
            TUpdateScope scope(*this, true);
            ZenModeTimer->SetEnabled(false);
            HideZenMargins();
            RestoreNormalPlacement();
            ShowChrome();
            ShowTabsAfterZen();
            HideControlTimer->SetEnabled(false);
            SetDecorationsShown(true);
            ZenMode = false;
        }
        FocusActiveDocument();
    }
    ZenMode = value;
    Action(u"ViewZenModeAction")->SetChecked(value);
}

// Shows and hides the bars while zen mode stays on: neither the ZenMode flag nor the saved
// placement changes. Tabs, margins and decorations switch along with the bars, which full screen
// does not need.
void TChildForm::ZenModeTimerTimer()
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (BorderStyle() != TFormBorderStyle::bsNone) {
        if (ModalOrMenuOpen() || !CursorInDocumentArea(cursor))
            return;
        {
            TUpdateScope scope(*this, false);
            HideTabsForZen();
            UpdateColors();
            SetDecorationsShown(true);
            HideControlTimer->SetEnabled(false);
            HideControlTimer->SetInterval(5000);
            HideControlTimer->SetEnabled(true);
            // HideChrome and not CoverMonitor, which would save the present full-monitor bounds
            // over the normal placement.
            HideChrome();
            SetBoundsTo(MonitorBounds());
            LayoutZenMargins();
        }
        FocusActiveDocument();
    } else if (CursorAtTopEdge(cursor)) {
        {
            TUpdateScope scope(*this, true);
            HideZenMargins();
            ShowChrome();
            SetBoundsTo(MonitorBounds());
            ShowTabsAfterZen();
            HideControlTimer->SetEnabled(false);
            SetDecorationsShown(true);
        }
        FocusActiveDocument();
    }
}

void TChildForm::FormEventMinimized()
{
    // The caption takes the short file name while the window is minimised.
    if (GetActiveEditor())
        UpdateWindowCaption();
}

// Ends whichever mode is on when the system has restored the window. A placement saved as
// maximised is restored as such, so the window may end up maximised again.
void TChildForm::FormEventRestored()
{
    if (FullScreen)
        SetFullScreen(false);
    if (ZenMode)
        SetZenMode(false);
}

// Treats coming back from the task bar like gaining focus for plug-ins and macros. VM_FILECHANGED
// is posted, so the document handles it after the restore command.
void TChildForm::FormEventRestoring()
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    NotifyPlugins(WindowEvent::HE_SETFOCUS, 0);
    PostEventMacros(WindowEvent::HE_SETFOCUS, 0);
    if (WindowDocuments)
        WindowDocuments->Post(document, VM_FILECHANGED);
}

// Wraps the inherited handling, which runs exactly once on either path, and adds the mode events
// before or after it.
void TChildForm::ModeWindowMessage(TMessage& message, const std::function<void(TMessage&)>& inherited)
{
    // The system uses the low four bits itself: a wParam of 0xF122 masked with 0xFFF0 is 0xF120,
    // which is SC_RESTORE.
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_RESTORE) {
        // From the task bar: about to come back. From a mode (maximised): the system's restore,
        // which ends full screen and zen mode.
        const bool iconic = ::IsIconic(Handle()) != FALSE;
        if (iconic)
            FormEventRestoring();
        inherited(message);
        // The inherited handling may change the state, so it is asked again: only a window that
        // was not minimised before, and is now neither minimised nor maximised, leaves its modes.
        if (!iconic && !::IsIconic(Handle()) && !::IsZoomed(Handle()))
            FormEventRestored();
        return;
    }
    inherited(message);
    if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED)
        FormEventMinimized();
}

void TChildForm::EnsureModeTimers()
{
    // One timer stands for all: they are made together, so a second call returns at once and
    // handlers and intervals are set only once.
    if (FullScreenTimer)
        return;
    const auto make = [this](uint32_t interval, std::function<void()> tick) {
        TTimer* timer = Make<TTimer>(false);
        timer->SetInterval(interval);
        timer->OnTimer = [tick = std::move(tick)](TTimer&) { tick(); };
        return timer;
    };
    FullScreenTimer = make(200, [this] { FullScreenTimerTimer(); });
    ZenModeTimer = make(200, [this] { ZenModeTimerTimer(); });
    AnimationTimer = make(15, [this] { AnimationTimerTimer(); });
    // HideControlTimer is not made here; it must already exist and is only given its interval and
    // handler.
    HideControlTimer->SetInterval(5000);
    HideControlTimer->OnTimer = [this](TTimer&) { HideControlTimerTimer(); };
}
