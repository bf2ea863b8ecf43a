// Answers the colour dialog that the test's own thread shows and then waits in: a second thread waits
// for it, notes the colour it opened with, types a colour into its red, green and blue boxes, adds it to
// the custom colours when asked, and presses OK.
#pragma once

#include <windows.h>

#include <colordlg.h>

#include <atomic>
#include <thread>

class ColourDialogDriver {
public:
    ColourDialogDriver(COLORREF choose, bool addToCustomColours)
        : FThread([this, choose, addToCustomColours, owner = ::GetCurrentThreadId()] {
              for (int tries = 0; tries < 400; ++tries) {
                  HWND box = nullptr;
                  ::EnumThreadWindows(
                      owner,
                      [](HWND wnd, LPARAM found) -> BOOL {
                          wchar_t name[16]{};
                          if (::IsWindowVisible(wnd) && ::GetClassNameW(wnd, name, 16) &&
                              lstrcmpW(name, L"#32770") == 0 && ::GetDlgItem(wnd, COLOR_RED)) {
                              *reinterpret_cast<HWND*>(found) = wnd;
                              return FALSE;
                          }
                          return TRUE;
                      },
                      reinterpret_cast<LPARAM>(&box));
                  if (box) {
                      Shown = RGB(::GetDlgItemInt(box, COLOR_RED, nullptr, FALSE),
                                  ::GetDlgItemInt(box, COLOR_GREEN, nullptr, FALSE),
                                  ::GetDlgItemInt(box, COLOR_BLUE, nullptr, FALSE));
                      ::SetDlgItemInt(box, COLOR_RED, GetRValue(choose), FALSE);
                      ::SetDlgItemInt(box, COLOR_GREEN, GetGValue(choose), FALSE);
                      ::SetDlgItemInt(box, COLOR_BLUE, GetBValue(choose), FALSE);
                      if (addToCustomColours)
                          ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(COLOR_ADD, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(::GetDlgItem(box, COLOR_ADD)));
                      Found = true;
                      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                      return;
                  }
                  ::Sleep(50);
              }
          })
    {
    }
    ~ColourDialogDriver() { Wait(); }
    ColourDialogDriver(const ColourDialogDriver&) = delete;
    ColourDialogDriver& operator=(const ColourDialogDriver&) = delete;

    void Wait()
    {
        if (FThread.joinable())
            FThread.join();
    }

    std::atomic<bool> Found{false};
    std::atomic<COLORREF> Shown{CLR_INVALID};

private:
    std::thread FThread;
};
