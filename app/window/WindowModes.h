// The window modes of an editor window: always on top; full screen (the whole monitor, chrome hidden
// until the mouse touches the monitor's top edge); zen mode (full screen without tabs, with margins
// around the document); and what the system's restore does to them.
#pragma once

#include "app/window/WindowDoors.h"
#include "app/window/WindowGeometry.h"
#include "framework/Form.h"

#include <functional>

class TChildFormServices;
class TControl;
class TTimer;
class TZenMode;
struct TMessage;
struct TWindowParts;

class TWindowModes {
public:
    TWindowModes(const TWindowParts& parts, TChildFormServices& services, IWindowModesDoor& door, TZenMode& zen);
    TWindowModes(const TWindowModes&) = delete;
    TWindowModes& operator=(const TWindowModes&) = delete;

    // The full-screen, zen-mode and always-on-top commands, and the mode timers.
    void Bind();

    bool AlwaysTop() const noexcept { return FAlwaysTop; }
    bool FullScreen() const noexcept { return FFullScreen; }
    bool ZenMode() const noexcept { return FZenMode; }
    void SetAlwaysTop(bool value);
    // The setting read at creation: the window takes it when it first shows.
    void RememberAlwaysTop(bool value) noexcept { FAlwaysTop = value; }
    void SetFullScreen(bool value);
    void SetZenMode(bool value);
    // The normal placement that leaving full screen or zen mode brings back.
    void SaveNormalPlacement();
    // While full screen or in zen mode, the chrome follows the mouse (every 200 ms).
    void FullScreenTimerTimer();
    void ZenModeTimerTimer();
    TTimer* ZenModeTimer() const noexcept { return FZenModeTimer; }
    // The window's messages: the system's restore ends the modes; the window is told of minimising
    // and of coming back from the task bar.
    void WindowMessage(TMessage& message, const std::function<void(TMessage&)>& inherited);

private:
    void ViewFullScreenActionExecute();
    void ViewZenModeActionExecute();
    // The system restored the window out of a mode.
    void Restored();
    TRect MonitorBounds() const;
    void SetBoundsTo(const TRect& r);
    void HideChrome();
    void ShowChrome();
    void RestoreNormalPlacement();
    void RemaximizeWithFrame();
    void CoverMonitor();
    TControl* ChromeReferenceControl() const;
    bool CursorInDocumentArea(POINT cursor) const;
    bool CursorAtTopEdge(POINT cursor) const;
    void FocusActiveDocument();

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IWindowModesDoor& FDoor;
    TZenMode& FZen;
    bool FAlwaysTop = false;
    bool FFullScreen = false;
    bool FZenMode = false;
    TBounds FSavedBounds;
    TWindowState FSavedWindowState = TWindowState::wsNormal;
    TTimer* FFullScreenTimer = nullptr; // owned by the window
    TTimer* FZenModeTimer = nullptr;    // owned by the window
};
