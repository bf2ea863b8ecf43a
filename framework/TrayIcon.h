// TTrayIcon: an icon in the notification area with a hint and mouse events; it comes back when the
// taskbar is created again.
#pragma once

#include "Component.h"
#include "MouseButton.h"
#include "base/Types.h"

#include <windows.h>

#include <functional>

class TTrayIcon : public TComponent {
public:
    explicit TTrayIcon(TComponent* owner);
    ~TTrayIcon() override;

    HICON Icon() const noexcept { return FIcon; }
    // Not owned: the caller keeps the icon alive while it shows.
    void SetIcon(HICON icon);
    const String& Hint() const noexcept { return FHint; }
    // At most 127 characters show.
    void SetHint(const String& hint);
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool visible);
    // The hidden window that receives the icon's messages, made at the first show or ask.
    HWND Handle();
    bool HandleAllocated() const noexcept { return FWindow != nullptr; }
    // The message the icon sends to Handle() (its lParam is the mouse message).
    static constexpr UINT CallbackMessage = WM_APP + 0x3F0;

    // Positions are the pointer's on the screen.
    std::function<void(TTrayIcon& sender, TMouseButton button, int x, int y)> OnMouseDown;
    std::function<void(TTrayIcon& sender, TMouseButton button, int x, int y)> OnMouseUp;
    std::function<void(TTrayIcon& sender)> OnClick;
    std::function<void(TTrayIcon& sender)> OnDblClick;

private:
    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool Notify(DWORD message);
    void MouseMessage(UINT message);

    HWND FWindow = nullptr;
    HICON FIcon = nullptr;
    String FHint;
    bool FVisible = false;
    bool FAdded = false;
};
