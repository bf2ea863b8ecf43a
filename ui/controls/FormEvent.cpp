// TFormEvent: the window-state events around WM_SYSCOMMAND and WM_SIZE.
#include "FormEvent.h"

#include <typeinfo>

TFormEvent::TFormEvent(TComponent* owner) : TComponent(owner)
{
    auto* form = dynamic_cast<::TForm*>(owner);
    if (!form)
        return;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (typeid(*form->Components(i)) == typeid(TFormEvent))
            return;
    FForm = form;
    FHookId = form->AddWindowProcHook(
        [this](TMessage& message, const std::function<void(TMessage&)>& next) { HookWndProc(message, next); });
}

TFormEvent::~TFormEvent()
{
    *FAlive = false;
    // Removing from the form's hook list is safe whatever was hooked over this one since.
    if (FHookId)
        FForm->RemoveWindowProcHook(FHookId);
}

void TFormEvent::HookWndProc(TMessage& message, const std::function<void(TMessage&)>& next)
{
    const TWindowState previous = FForm->WindowState();
    const TWinStateChangedEvent* after = nullptr;
    if (message.Msg == WM_SIZE) {
        switch (message.WParam) {
        case SIZE_RESTORED: after = &OnRestored; break;
        case SIZE_MINIMIZED: after = &OnMinimized; break;
        case SIZE_MAXIMIZED: after = &OnMaximized; break;
        default: break;
        }
    } else if (message.Msg == WM_SYSCOMMAND) {
        const TWinStateChangingEvent* before = nullptr;
        switch (message.WParam & 0xFFF0) {
        case SC_MINIMIZE: before = &OnMinimizing; break;
        case SC_MAXIMIZE: before = &OnMaximizing; break;
        case SC_RESTORE: before = &OnRestoring; break;
        default: break;
        }
        if (before && *before) {
            (*before)(*this);
            // Lets whatever the handler started take its turn before the command runs.
            ::Sleep(1);
        }
    }
    const std::shared_ptr<bool> alive = FAlive;
    next(message);
    if (*alive && after && *after)
        (*after)(*this, previous);
}
