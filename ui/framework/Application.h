// TApplication: the least of the program object: its title, the message pump and exception reporting.
#pragma once

#include "base/String.h"

#include <exception>
#include <functional>

class TApplication {
public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Caption of message boxes that report failures.
    String Title = u"Vesk";

    // Dispatches every message waiting in this thread's queue, then returns.
    void ProcessMessages();
    // Reports an exception that a callback caught: OnException when set, else a message box. Never throws.
    void HandleException(std::exception_ptr error) noexcept;

    std::function<void(const String& message)> OnException;
};

// The one application object of the program.
TApplication& Application();

// The text of an exception for a report.
String ExceptionMessage(std::exception_ptr error);
