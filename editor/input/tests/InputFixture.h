// Test support for the editor control's input: the view fixture with the busy-clipboard seams
// replaced (nothing waits, the warning is counted), and helpers that place selections and read the
// clipboard.
#pragma once

#include "editor/input/Clipboard.h"
#include "editor/input/NotePad.h"
#include "editor/input/SelectionDrag.h"
#include "editor/view/tests/NotePadFixture.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <vector>

class InputFixture : public TNotePadFixture<TNotePad> {
protected:
    void SetUp() override
    {
        TNotePadFixture::SetUp();
        ClipboardWait = [this](unsigned ms) { Waits.push_back(ms); };
        ClipboardWarning = [this](const String& text) {
            ++Warnings;
            LastWarning = text;
        };
        // Every test starts from an empty clipboard: marks left by an earlier test would change a paste.
        if (StartWithEmptyClipboard && ::OpenClipboard(TestOwner())) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    void TearDown() override
    {
        ClipboardWait = nullptr;
        ClipboardWarning = nullptr;
        TNotePadFixture::TearDown();
    }

    // Anchor and caret by offset, in one update.
    static void Select(TNotePad& view, int32_t anchor, int32_t caret)
    {
        TNotePadStrings& s = view.Strings();
        s.BeginUpdate();
        s.SetAnchorOffset(anchor);
        s.SetCaretOffset(caret);
        s.InvalidateSelection();
        s.EndUpdate();
    }
    void Select(int32_t anchor, int32_t caret) { Select(*View, anchor, caret); }
    // Multi-cursor mode with one entry per (anchor, caret) pair.
    void Cursors(const std::vector<std::pair<int32_t, int32_t>>& pairs)
    {
        TNotePadStrings& s = View->Strings();
        View->CancelSelection();
        for (const auto& [anchor, caret] : pairs) {
            Select(anchor, caret);
            s.AddSelection(TSelection::Create(s.Anchor(), s.Caret(), -1, 0));
        }
        s.MergeSelections(0);
    }
    // The clipboard's Unicode text as it lies there (not through the routines under test).
    static String RawClipboardText()
    {
        String text;
        // Wine's clipboard manager opens the clipboard for a moment after each change: try a while.
        bool opened = false;
        for (int attempt = 0; attempt < 100 && !(opened = ::OpenClipboard(nullptr) != FALSE); ++attempt)
            ::Sleep(10);
        if (!opened)
            return u"<busy>";
        if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
            if (auto* p = static_cast<const wchar_t*>(::GlobalLock(h))) {
                text = FromWStr(p);
                ::GlobalUnlock(h);
            }
        }
        ::CloseClipboard();
        return text;
    }
    // Puts a block of a format on the clipboard, replacing everything.
    static void PutRaw(UINT format, const void* data, size_t bytes, bool empty = true)
    {
        ASSERT_TRUE(::OpenClipboard(TestOwner()));
        if (empty)
            ::EmptyClipboard();
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(::GlobalLock(block), data, bytes);
        ::GlobalUnlock(block);
        ::SetClipboardData(format, block);
        ::CloseClipboard();
    }
    static void PutRawText(const String& text)
    {
        PutRaw(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * 2);
    }

    // Serves the thread's messages for a while (real input arrives through them).
    static void Pump(int milliseconds)
    {
        const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
        do {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            ::Sleep(5);
        } while (static_cast<int>(end - ::GetTickCount()) > 0);
    }

    // Serves the thread's messages until `done` holds or the time runs out (a loaded machine can
    // take far longer than usual to hand over what the input method sends).
    template <typename Done>
    static bool PumpUntil(Done done, int milliseconds = 3000)
    {
        const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
        while (!done()) {
            if (static_cast<int>(end - ::GetTickCount()) <= 0)
                return false;
            Pump(5);
        }
        Pump(20); // let the messages that follow the awaited one arrive too
        return true;
    }

    // A window of the test's own that owns what PutRaw places (a block needs an owner window).
    static HWND TestOwner()
    {
        static HWND wnd = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        return wnd;
    }

    std::vector<unsigned> Waits;
    int Warnings = 0;
    String LastWarning;
    // Off in the fixtures of programs that never use the clipboard and so run beside the programs that
    // hold its lock: the clipboard is one for every desktop, and their emptying it (on a loaded machine
    // it stayed open for most of a second) landed in the middle of those programs' copies and pastes.
    bool StartWithEmptyClipboard = true;
};

// Messages of the mouse and the keys at text positions of the view.
class MouseKeysFixture : public InputFixture {
protected:
    void TearDown() override
    {
        KeysDown({});
        DoSelectionDrag = OleSelectionDrag;
        InputFixture::TearDown();
    }
    // The thread's keyboard state as GetKeyState reports it.
    static void KeysDown(std::initializer_list<int> keys)
    {
        BYTE state[256] = {};
        for (int key : keys)
            state[key] = 0x80;
        ::SetKeyboardState(state);
    }
    // The client point inside the cell of (col, row), near its left edge.
    TPoint At(int32_t col, int32_t row)
    {
        const TPoint p = View->PosToClient(col, row);
        return {p.X + 1, p.Y + View->LineHeight() / 2};
    }
    LRESULT Send(UINT msg, WPARAM keys, TPoint p)
    {
        return ::SendMessageW(View->Handle(), msg, keys, MAKELPARAM(p.X, p.Y));
    }
    void Down(TPoint p, WPARAM keys = 0) { Send(WM_LBUTTONDOWN, keys | MK_LBUTTON, p); }
    void Move(TPoint p, WPARAM keys = 0) { Send(WM_MOUSEMOVE, keys | MK_LBUTTON, p); }
    void Up(TPoint p, WPARAM keys = 0) { Send(WM_LBUTTONUP, keys, p); }
    void Click(TPoint p, WPARAM keys = 0)
    {
        Down(p, keys);
        Up(p, keys);
    }
    // What the system sends for a double click: press, release, double click, release.
    void DoubleClick(TPoint p)
    {
        Click(p);
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, p);
        Up(p);
    }
    void Key(WPARAM key, bool alt = false)
    {
        ::SendMessageW(View->Handle(), WM_KEYDOWN, key, alt ? (1 << 29) : 0);
        ::SendMessageW(View->Handle(), WM_KEYUP, key, 0);
    }
    int32_t Anchor() { return View->Strings().GetAnchorOffset(); }
    int32_t Caret() { return View->Strings().GetCaretOffset(); }
    TPoint MarginAt(int32_t row) { return {1, At(0, row).Y}; }
};
