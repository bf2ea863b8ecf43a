// In-memory dialog templates and the centring of the preview's dialogs on their owners.
#include "plugins/preview/DialogTemplate.h"

#include "framework/Application.h"
#include "plugins/preview/VistelTexts.h"

#include <algorithm>
#include <exception>
#include <utility>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vistel {

TDialogTemplate::TDialogTemplate(const String& caption, short width, short height, short pointSize)
{
    const DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    Word(LOWORD(style));
    Word(HIWORD(style));
    Word(0); // extended style
    Word(0);
    FCountAt = FData.size();
    Word(0); // control count
    Word(0); // x
    Word(0); // y
    Word(static_cast<WORD>(width));
    Word(static_cast<WORD>(height));
    Word(0); // no menu
    Word(0); // the standard class
    Text(caption);
    Word(static_cast<WORD>(pointSize));
    Text(u"MS Shell Dlg");
}

void TDialogTemplate::Word(WORD value) { FData.push_back(value); }

void TDialogTemplate::Text(const String& text)
{
    for (const char16_t c : text)
        FData.push_back(static_cast<WORD>(c));
    FData.push_back(0);
}

void TDialogTemplate::Align()
{
    if (FData.size() % 2 != 0) // each item starts on a DWORD boundary
        FData.push_back(0);
}

void TDialogTemplate::Add(const wchar_t* windowClass, const String& text, WORD id, DWORD style, short x, short y,
                          short cx, short cy, DWORD exStyle)
{
    Align();
    style |= WS_CHILD | WS_VISIBLE;
    Word(LOWORD(style));
    Word(HIWORD(style));
    Word(LOWORD(exStyle));
    Word(HIWORD(exStyle));
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(id);
    Text(FromWStr(windowClass));
    Text(text);
    Word(0); // no creation data
    ++FData[FCountAt];
}

namespace {

// The dialog's own procedure and parameter, kept in DWLP_USER from WM_INITDIALOG on.
struct TDialogCall {
    DLGPROC Proc;
    LPARAM Parameter;
};

// Set while an error box is up: a message that fails again meanwhile (a paint under the box) is not
// reported once more.
thread_local bool ReportingDialogError = false;

void ReportDialogError(HWND dialog) noexcept
{
    try {
        const String message = ExceptionMessage(std::current_exception());
        if (std::exchange(ReportingDialogError, true))
            return;
        ::MessageBoxW(::IsWindow(dialog) ? dialog : nullptr, WStr(message), HostCaption, MB_OK | MB_ICONERROR);
        ReportingDialogError = false;
    } catch (...) {
        ReportingDialogError = false;
    }
}

// Every dialog's messages pass here: no exception of the dialog's code unwinds through the system's
// dialog manager; it is reported, and the message counts as not handled.
INT_PTR CALLBACK GuardedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        lParam = reinterpret_cast<const TDialogCall*>(lParam)->Parameter;
    }
    const auto* call = reinterpret_cast<const TDialogCall*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!call)
        return FALSE; // the font and creation messages before WM_INITDIALOG
    try {
        return call->Proc(dialog, message, wParam, lParam);
    } catch (...) {
        ReportDialogError(dialog);
        return FALSE;
    }
}

} // namespace

INT_PTR TDialogTemplate::Run(HWND owner, DLGPROC proc, LPARAM parameter)
{
    Align();
    TDialogCall call{proc, parameter};
    return ::DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(&__ImageBase),
                                     reinterpret_cast<const DLGTEMPLATE*>(FData.data()), owner, &GuardedDialogProc,
                                     reinterpret_cast<LPARAM>(&call));
}

POINT CenteredPosition(const RECT& parent, int width, int height)
{
    return {parent.left + (parent.right - parent.left - width) / 2, parent.top + (parent.bottom - parent.top - height) / 2};
}

void CenterOnOwner(HWND dialog, HWND owner)
{
    HWND parent = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
    RECT form{};
    ::GetWindowRect(dialog, &form);
    const int width = form.right - form.left, height = form.bottom - form.top;
    if (parent) {
        HMONITOR own = ::MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST);
        HMONITOR target = ::MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST);
        if (own != target) {
            MONITORINFO from{}, to{};
            from.cbSize = to.cbSize = sizeof(MONITORINFO);
            ::GetMonitorInfoW(own, &from);
            ::GetMonitorInfoW(target, &to);
            LONG left = to.rcMonitor.left + (form.left - from.rcMonitor.left);
            LONG top = to.rcMonitor.top + (form.top - from.rcMonitor.top);
            left = std::min<LONG>(left, to.rcMonitor.right - width);
            top = std::min<LONG>(top, to.rcMonitor.bottom - height);
            ::SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (!parent || ::IsIconic(parent))
        parent = ::GetDesktopWindow();
    RECT around{};
    ::GetWindowRect(parent, &around);
    POINT at = CenteredPosition(around, width, height);
    // A dialog larger than a small owner stays whole on the owner's monitor, its caption reachable.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &monitor)) {
        at.x = std::max<LONG>(monitor.rcWork.left, std::min<LONG>(at.x, monitor.rcWork.right - width));
        at.y = std::max<LONG>(monitor.rcWork.top, std::min<LONG>(at.y, monitor.rcWork.bottom - height));
    }
    ::SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace vistel
