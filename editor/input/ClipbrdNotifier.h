// TClipbrdNotifier: reports every clipboard change (the main form's clipboard history listens) while
// it is active and has a handler, through a hidden window in the clipboard viewer chain.
#pragma once

#include "framework/Component.h"

#include <windows.h>

#include <functional>

class TClipbrdNotifier : public TComponent {
public:
    using TNotifyEvent = std::function<void(TClipbrdNotifier& sender)>;

    explicit TClipbrdNotifier(TComponent* owner);
    ~TClipbrdNotifier() override;

    bool Active() const noexcept { return FActive; }
    void SetActive(bool value);
    const TNotifyEvent& OnClipboardChange() const noexcept { return FOnClipboardChange; }
    void SetOnClipboardChange(TNotifyEvent handler);
    bool InChain() const noexcept { return FInChain; }
    // Made when the notifier first joins the chain (the history is off by default, and each window
    // made at start delays the first paint); null before.
    HWND Window() const noexcept { return FWindow; }

protected:
    // Fires OnClipboardChange.
    virtual void Change();

private:
    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void UpdateChain();
    void MakeWindow();

    HWND FWindow = nullptr;     // owned
    HWND FNextViewer = nullptr; // the next window of the viewer chain; not owned
    bool FActive = false;
    bool FSkipNext = false;
    bool FInChain = false;
    TNotifyEvent FOnClipboardChange;
};
