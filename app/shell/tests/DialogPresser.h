// Answers a window that the test's own thread shows and then waits in (a message box, a folder dialog,
// a tracked menu): a second thread waits for the first visible window of that class on the test's
// thread, notes its place and text, and posts it a message.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

class DialogPresser {
public:
    // A dialog (class "#32770"): WM_COMMAND with the button; a menu ("#32768"): WM_CANCELMODE to
    // target, the window that owns the tracking.
    // ready, when given, must hold for the window before the message goes (polled; at the time-out the
    // message goes anyway, so a test fails instead of hanging in the window).
    DialogPresser(const wchar_t* className, UINT message, WPARAM wParam, HWND target = nullptr,
                  std::function<bool(HWND window)> ready = {})
        : FThread([this, className, message, wParam, target, ready, owner = ::GetCurrentThreadId()] {
              const DWORD end = ::GetTickCount() + 20000;
              while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
                  struct Search {
                      const wchar_t* Class;
                      HWND Found;
                  } search{className, nullptr};
                  ::EnumThreadWindows(
                      owner,
                      [](HWND wnd, LPARAM param) -> BOOL {
                          auto* s = reinterpret_cast<Search*>(param);
                          wchar_t name[16];
                          if (::IsWindowVisible(wnd) && ::GetClassNameW(wnd, name, 16) && lstrcmpW(name, s->Class) == 0) {
                              s->Found = wnd;
                              return FALSE;
                          }
                          return TRUE;
                      },
                      reinterpret_cast<LPARAM>(&search));
                  const bool last = static_cast<LONG>(end - ::GetTickCount()) <= 100;
                  if (search.Found && (!ready || ready(search.Found) || last)) {
                      ::GetWindowRect(search.Found, &Rect);
                      ::EnumChildWindows(
                          search.Found,
                          [](HWND child, LPARAM param) -> BOOL {
                              wchar_t name[16], buffer[1024];
                              if (::GetClassNameW(child, name, 16) && lstrcmpiW(name, L"Static") == 0 &&
                                  ::GetWindowTextW(child, buffer, 1024) > 0)
                                  *reinterpret_cast<String*>(param) += FromWStr(buffer);
                              return TRUE;
                          },
                          reinterpret_cast<LPARAM>(&Text));
                      Found = true;
                      ::PostMessageW(target ? target : search.Found, message, wParam, 0);
                      return;
                  }
                  ::Sleep(50);
              }
          })
    {
    }
    ~DialogPresser() { FThread.join(); }
    DialogPresser(const DialogPresser&) = delete;
    DialogPresser& operator=(const DialogPresser&) = delete;

    std::atomic<bool> Found{false};
    RECT Rect{};
    String Text;

private:
    std::thread FThread;
};
