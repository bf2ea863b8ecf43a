// TFormEvent: a component that tells its owner form's code when the window is about to be and has
// been minimised, maximised or restored, through a hook on the form's window procedure.
#pragma once

#include "framework/Form.h"

#include <functional>
#include <memory>

class TFormEvent : public TComponent {
public:
    // Only the first TFormEvent of a form hooks it; another one, or one not owned by a form, stays
    // inert.
    explicit TFormEvent(TComponent* owner);
    ~TFormEvent() override;

    // The owner form while the hook is installed, else nullptr.
    ::TForm* HookForm() const noexcept { return FHookId ? FForm : nullptr; }

    // After the form processed a WM_SIZE of the kind, with the form's state from before it.
    using TWinStateChangedEvent = std::function<void(TFormEvent& sender, TWindowState previous)>;
    // Before the form sees the matching WM_SYSCOMMAND.
    using TWinStateChangingEvent = std::function<void(TFormEvent& sender)>;
    TWinStateChangedEvent OnMaximized, OnMinimized, OnRestored;
    TWinStateChangingEvent OnMaximizing, OnMinimizing, OnRestoring;

private:
    void HookWndProc(TMessage& message, const std::function<void(TMessage&)>& next);

    ::TForm* FForm = nullptr; // not owned: the owner
    int FHookId = 0;
    // Cleared when this component goes, so a message still inside the chain does not touch it.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
