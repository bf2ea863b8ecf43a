// TApplicationEvents: a component that hears the application's events, so several owners can listen
// to the same activation, idle, message, hint and exception events at once.
#pragma once

#include "Application.h"

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner);
    ~TApplicationEvents() override;

    std::function<void(std::exception_ptr error, const String& message)> OnException;
    std::function<void(bool& done)> OnIdle;
    std::function<void(MSG& msg, bool& handled)> OnMessage;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void()> OnHint;
    std::function<void(String& hint, bool& canShow, THintInfo& info)> OnShowHint;
    std::function<void()> OnModalBegin;
    std::function<void()> OnModalEnd;
};
