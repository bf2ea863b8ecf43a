// A host editor window for the plug-in's tests under Wine: a real window that answers the plug-in
// messages the preview sends (mode, version, file name, and the document of a FakeHost for text,
// lines, caret, selection and scrolling), opens side bars filling the window and closes them as the
// host does (telling the plug-in when a bar closes), and records the bars.
#pragma once

#include "FakeHost.h"
#include "app/extensions/PluginInterface.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace vistel::test {

// A dialog has finished showing once its thread serves a sent message again: that happens in the
// modal loop, after its creation and initialisation.
inline void WaitUntilServing(HWND dialog)
{
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

class HostWindow {
public:
    using TOnEvents = void (*)(HWND, UINT, LPARAM);

    std::wstring Mode = L"Markdown";
    std::wstring Version = L"3.4.0";
    FakeHost Document = [] {
        FakeHost document;
        document.Lines = {u"# Title", u""};
        return document;
    }();
    std::wstring FileName;
    int EditorId = 1;
    int DarkMode = 0; // the host's DarkMode setting
    int NextBarId = 7;
    TOnEvents Plugin = nullptr; // told of closed bars
    struct Bar {
        UINT Size;
        HWND Client;
        std::wstring Title;
        int Pos;
    };
    std::vector<Bar> Opened;
    std::vector<int> Closed;
    std::vector<int> Commands;
    std::vector<std::wstring> Statuses; // HM_SETSTATUS
    std::vector<std::wstring> ModesSet; // HM_SETMODE
    int NewFiles = 0;                   // HM_NEWFILE: the new document is this window's, emptied

    HWND Handle = nullptr;
    HWND Child = nullptr;

    HostWindow()
    {
        WNDCLASSW cls{};
        cls.lpfnWndProc = &Proc;
        cls.hInstance = ::GetModuleHandleW(nullptr);
        cls.lpszClassName = L"VistelTestHost";
        ::RegisterClassW(&cls);
        Handle = ::CreateWindowExW(0, L"VistelTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600,
                                   nullptr, nullptr, cls.hInstance, this);
        Child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, Handle, nullptr, nullptr, nullptr);
    }
    ~HostWindow() { ::DestroyWindow(Handle); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

private:
    static void Copy(const std::wstring& text, LPARAM buffer, size_t size)
    {
        auto* out = reinterpret_cast<wchar_t*>(buffer);
        const size_t n = std::min(text.size(), size - 1);
        text.copy(out, n);
        out[n] = 0;
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<HostWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!self)
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        using namespace PluginApi;
        switch (message) {
        case HM_GETMODE: Copy(self->Mode, lParam, 260); return 1;
        case HM_PROPERTY:
            switch (wParam & 0xFFFF) {
            case HMP_GETVERSIONSTRING: Copy(self->Version, lParam, 260); return 1;
            case HMP_GETFILENAME: Copy(self->FileName, lParam, 260); return 1;
            case HMP_GETACTIVEEDITORID: return self->EditorId;
            case HMP_GETDARKMODE: return self->DarkMode;
            default: return 0;
            }
        case HM_EXECCOMMAND: self->Commands.push_back(static_cast<int>(wParam)); return 1;
        case HM_SETSTATUS: self->Statuses.emplace_back(reinterpret_cast<const wchar_t*>(lParam)); return 1;
        case HM_SETMODE: self->ModesSet.emplace_back(reinterpret_cast<const wchar_t*>(lParam)); return 0;
        case HM_NEWFILE:
            ++self->NewFiles;
            self->Document.Lines = {u""};
            self->Document.Caret = self->Document.Anchor = {0, 0};
            return reinterpret_cast<LRESULT>(hwnd);
        case HM_OPENCUSTOMBAR: {
            const auto* info = reinterpret_cast<const TCustomBarInfo*>(lParam);
            self->Opened.push_back({info->cbSize, static_cast<HWND>(info->hwndClient), info->pszTitle, info->iPos});
            RECT client{};
            ::GetClientRect(hwnd, &client);
            ::SetWindowPos(static_cast<HWND>(info->hwndClient), nullptr, 0, 0, client.right, client.bottom,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return self->NextBarId++;
        }
        case HM_CLOSECUSTOMBAR: {
            const int bar = static_cast<int>(wParam);
            self->Closed.push_back(bar);
            TCustomBarCloseInfo info{bar, 2, 0};
            if (self->Plugin) {
                self->Plugin(hwnd, HE_CUSTOMBARCLOSING, reinterpret_cast<LPARAM>(&info));
                self->Plugin(hwnd, HE_CUSTOMBARCLOSED, reinterpret_cast<LPARAM>(&info));
            }
            return 1;
        }
        default:
            if (message >= HM_FIRST && message <= HM_LAST)
                return static_cast<LRESULT>(self->Document.Sender()(message, wParam, lParam));
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }
};

// Answers the message boxes of this process from another thread: records caption and text, then
// presses the given button.
class DialogAnswerer {
public:
    explicit DialogAnswerer(int button = IDCANCEL) : FButton(button), FThread(::CreateThread(nullptr, 0, &Run, this, 0, nullptr)) {}
    ~DialogAnswerer()
    {
        FStop = true;
        ::WaitForSingleObject(FThread, 5000);
        ::CloseHandle(FThread);
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Caption and text of each box answered so far.
    std::vector<std::pair<std::wstring, std::wstring>> Seen() const
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FSeen;
    }

private:
    struct Found {
        DWORD Process;
        HWND Dialog;
    };
    static BOOL CALLBACK Enum(HWND hwnd, LPARAM lParam)
    {
        auto* found = reinterpret_cast<Found*>(lParam);
        DWORD process = 0;
        ::GetWindowThreadProcessId(hwnd, &process);
        wchar_t cls[32] = {};
        ::GetClassNameW(hwnd, cls, 32);
        if (process == found->Process && std::wstring(cls) == L"#32770" && ::IsWindowVisible(hwnd)) {
            found->Dialog = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID parameter)
    {
        auto* self = static_cast<DialogAnswerer*>(parameter);
        while (!self->FStop) {
            Found found{::GetCurrentProcessId(), nullptr};
            ::EnumWindows(&Enum, reinterpret_cast<LPARAM>(&found));
            if (found.Dialog) {
                wchar_t caption[256] = {};
                ::GetWindowTextW(found.Dialog, caption, 256);
                wchar_t text[2048] = {};
                ::GetDlgItemTextW(found.Dialog, 0xFFFF, text, 2048);
                {
                    std::lock_guard<std::mutex> guard(self->FLock);
                    self->FSeen.emplace_back(caption, text);
                }
                ::PostMessageW(found.Dialog, WM_COMMAND, static_cast<WPARAM>(self->FButton), 0);
                // Not answered twice: the next search starts once this dialog is gone.
                for (int i = 0; i < 250 && ::IsWindow(found.Dialog) && ::IsWindowVisible(found.Dialog); ++i)
                    ::Sleep(20);
            }
            ::Sleep(20);
        }
        return 0;
    }

    int FButton;
    volatile bool FStop = false;
    mutable std::mutex FLock;
    std::vector<std::pair<std::wstring, std::wstring>> FSeen;
    HANDLE FThread;
};

} // namespace vistel::test
