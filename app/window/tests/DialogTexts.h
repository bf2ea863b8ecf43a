// A walk over a dialog's child windows that lists every text the user cannot read whole: a caption
// wider than its control (in the control's own font), a wrapped text taller than its control, a list
// item wider than the opened list or the chosen item wider than its box, and a caption that runs into
// another control. It reads only
// windows, so it walks the system's dialogs as well as the program's own.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DialogTexts {

inline std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

inline std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The text's box in the window's font: one line, or wrapped at width when width > 0.
inline SIZE Measure(HWND window, const std::wstring& text, bool prefix, int width = 0)
{
    HDC dc = ::GetDC(window);
    auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(SYSTEM_FONT));
    RECT r{0, 0, width, 0};
    const UINT lines = width > 0 ? DT_WORDBREAK : text.find(L'\n') == std::wstring::npos ? DT_SINGLELINE : 0;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | lines | (prefix ? 0 : DT_NOPREFIX));
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return {r.right - r.left, r.bottom - r.top};
}

inline RECT RectIn(HWND window, HWND parent)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline std::string Utf8(const std::wstring& text)
{
    std::string out(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    if (!out.empty())
        out.pop_back();
    return out;
}

inline std::string Place(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

struct Walk {
    std::vector<std::string> Faults;

    void Fault(const std::wstring& text, const char* what, int needed, int has)
    {
        Faults.push_back("\"" + Utf8(text) + "\": " + what + " needs " + std::to_string(needed) + " px, has " +
                         std::to_string(has));
    }

    // A left-aligned text that overlaps another visible control of the dialog, wherever it sits in the
    // window tree (a system dialog puts its parts in containers of their own).
    HWND Dialog = nullptr;

    void Beside(HWND window, const std::wstring& text, int textWidth)
    {
        const RECT self = RectIn(window, Dialog);
        const RECT textRect{self.left, self.top, self.left + textWidth, self.bottom};
        struct Search {
            HWND Window;
            RECT Self, Text;
            Walk* Owner;
            const std::wstring* Caption;
        } search{window, self, textRect, this, &text};
        ::EnumChildWindows(
            Dialog,
            [](HWND other, LPARAM data) {
                auto& s = *reinterpret_cast<Search*>(data);
                if (other == s.Window || !::IsWindowVisible(other) || ::IsChild(other, s.Window) ||
                    ::IsChild(s.Window, other))
                    return TRUE;
                const RECT r = RectIn(other, s.Owner->Dialog);
                // A frame or panel that holds the control is no neighbour.
                if (r.left <= s.Self.left && r.right >= s.Self.right && r.top <= s.Self.top && r.bottom >= s.Self.bottom)
                    return TRUE;
                if (r.left < s.Text.right && s.Text.left < r.right && r.top < s.Text.bottom && s.Text.top < r.bottom)
                    s.Owner->Fault(*s.Caption,
                                   ("at " + Place(s.Self) + " overlaps the " + Utf8(ClassOf(other)) + " \"" +
                                    Utf8(TextOf(other)) + "\" at " + Place(r) + "; it")
                                       .c_str(),
                                   s.Text.right - s.Self.left, std::max<int>(0, r.left - s.Self.left));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
    }

    void Control(HWND window)
    {
        const std::wstring cls = ClassOf(window);
        const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
        RECT client{};
        ::GetClientRect(window, &client);
        const int width = client.right, height = client.bottom;
        const UINT dpi = ::GetDpiForWindow(window) ? ::GetDpiForWindow(window) : 96;
        const auto px = [dpi](int value) { return ::MulDiv(value, static_cast<int>(dpi), 96); };
        if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            const LONG_PTR type = style & SS_TYPEMASK;
            const std::wstring text = TextOf(window);
            if (text.empty() || (style & SS_ELLIPSISMASK) ||
                (type != SS_LEFT && type != SS_RIGHT && type != SS_CENTER && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE))
                return;
            const bool prefix = !(style & SS_NOPREFIX);
            const SIZE line = Measure(window, text, prefix);
            if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
                if (line.cx > width)
                    Fault(text, "label", line.cx, width);
            } else {
                const SIZE wrapped = Measure(window, text, prefix, width);
                if (wrapped.cx > width || wrapped.cy > std::max<int>(height, line.cy))
                    Fault(text, "wrapped label (height)", wrapped.cy, height);
            }
            if (type != SS_RIGHT && type != SS_CENTER)
                Beside(window, text, std::min<int>(line.cx, width > line.cx ? line.cx : width));
            return;
        }
        if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            const std::wstring text = TextOf(window);
            const LONG_PTR type = style & BS_TYPEMASK;
            if (text.empty() || (style & (BS_MULTILINE | BS_BITMAP | BS_ICON)) || type == BS_OWNERDRAW)
                return;
            const int textWidth = Measure(window, text, true).cx;
            switch (type) {
            case BS_GROUPBOX:
                if (textWidth + px(12) > width)
                    Fault(text, "group caption", textWidth + px(12), width);
                return;
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON:
                if (textWidth + px(6) > width)
                    Fault(text, "button", textWidth + px(6), width);
                return;
            default: {
                // A check box or radio button: its square and the gap after it come first.
                const int needed = textWidth + px(13 + 4);
                if (needed > width)
                    Fault(text, "check box", needed, width);
                if (!(style & BS_LEFTTEXT))
                    Beside(window, text, std::min(needed, width));
                return;
            }
            }
        }
        if (_wcsicmp(cls.c_str(), L"ComboBox") == 0) {
            if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
                return;
            // The chosen item in the box of a list the user only chooses from, beside its button.
            if ((style & 3) == CBS_DROPDOWNLIST) {
                const std::wstring shown = TextOf(window);
                const int needed = shown.empty() ? 0 : Measure(window, shown, false).cx + ::GetSystemMetrics(SM_CXVSCROLL) + px(4);
                if (needed > width)
                    Fault(shown, "chosen item", needed, width);
            }
            const int count = static_cast<int>(::SendMessageW(window, CB_GETCOUNT, 0, 0));
            const int dropped = static_cast<int>(::SendMessageW(window, CB_GETDROPPEDWIDTH, 0, 0));
            const int visible = static_cast<int>(::SendMessageW(window, CB_GETMINVISIBLE, 0, 0));
            RECT whole{};
            ::GetWindowRect(window, &whole);
            const int listWidth = std::max<int>(dropped, whole.right - whole.left) - 2 -
                                  (count > visible ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
            for (int i = 0; i < count; ++i) {
                const auto length = ::SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
                if (length <= 0)
                    continue;
                std::wstring item(static_cast<size_t>(length) + 1, L'\0');
                ::SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
                item.resize(static_cast<size_t>(length));
                const int itemWidth = Measure(window, item, false).cx + px(2);
                if (itemWidth > listWidth)
                    Fault(item, "list item", itemWidth, listWidth);
            }
        }
    }
};

// Every fault of the dialog's visible child windows (the dialog itself excluded).
inline std::vector<std::string> Clipped(HWND dialog)
{
    Walk walk;
    walk.Dialog = dialog;
    ::EnumChildWindows(
        dialog,
        [](HWND window, LPARAM data) {
            if (::IsWindowVisible(window))
                reinterpret_cast<Walk*>(data)->Control(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.Faults;
}

inline std::string Listed(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& f : faults)
        text += "\n  " + f;
    return text;
}

} // namespace DialogTexts
