// TApplication: title, message pump and exception reporting.
#include "Application.h"

#include "base/Exception.h"

#include <windows.h>

void TApplication::ProcessMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit request for the loop that owns it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

String ExceptionMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return Utf8ToString(e.what());
    } catch (...) {
    }
    return u"Unknown exception";
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    try {
        const String message = ExceptionMessage(error);
        if (OnException)
            OnException(message);
        else
            ::MessageBoxW(nullptr, WStr(message), WStr(Title), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Reporting must not fail the callback that is reporting.
    }
}

TApplication& Application()
{
    static TApplication application;
    return application;
}
