// TClipboard: OpenClipboard with retries, CF_UNICODETEXT, global memory handles.
#include "Clipboard.h"

#include "Application.h"
#include "SystemMemory.h"

#include <cstring>

// Nested openings share one OpenClipboard, so one close is enough whatever the count.
TClipboard::~TClipboard()
{
    if (FOpenCount > 0)
        ::CloseClipboard();
}

void TClipboard::Open()
{
    // Counted before the attempt; a failed opening sets it back to 0, so that a later Open tries
    // afresh.
    if (FOpenCount++ > 0)
        return;
    // Another program may hold the clipboard for a moment (a clipboard viewer reading it).
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (::OpenClipboard(Application().Handle())) {
            FEmptied = false;
            return;
        }
        ::Sleep(10);
    }
    FOpenCount = 0;
    throw EClipboardException(u"Cannot open clipboard");
}

void TClipboard::Close()
{
    if (FOpenCount == 0)
        return;
    if (--FOpenCount == 0)
        ::CloseClipboard();
}

void TClipboard::Clear()
{
    Open();
    ::EmptyClipboard();
    FEmptied = true;
    Close();
}

// Lets formats added in one opening stand together: Open, SetAsText, SetAsHandle, Close keeps
// both, while without the outer Open the second call would wipe the first one's text.
void TClipboard::Adding()
{
    // The first format of an opening replaces whatever the clipboard held.
    if (!FEmptied) {
        ::EmptyClipboard();
        FEmptied = true;
    }
}

String TClipboard::AsText()
{
    Open();
    String text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT))
        if (auto* p = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // The block's size bounds the search, in case the data has no terminating null.
            const size_t limit = ::GlobalSize(data) / sizeof(wchar_t);
            size_t n = 0;
            while (n < limit && p[n])
                ++n;
            text = FromWStr(p, n);
            ::GlobalUnlock(data);
        }
    Close();
    return text;
}

void TClipboard::SetAsText(const String& text)
{
    // The terminating null counts too: "abc" takes 4 units, 8 bytes. SetClipboardData wants
    // movable memory.
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (!data)
        throw EClipboardException(u"Out of memory for the clipboard");
    auto* p = static_cast<char16_t*>(::GlobalLock(data));
    std::memcpy(p, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    ::GlobalUnlock(data);
    SetAsHandle(CF_UNICODETEXT, data);
}

void TClipboard::SetAsHandle(UINT format, HANDLE data)
{
    Open();
    Adding();
    if (!::SetClipboardData(format, data)) {
        const TGlobalMemory refused(static_cast<HGLOBAL>(data)); // still ours, and of no more use
        // Closed before the throw, so that the count stays balanced.
        Close();
        throw EClipboardException(u"SetClipboardData failed");
    }
    Close();
}

HANDLE TClipboard::GetAsHandle(UINT format)
{
    Open();
    // The handle still belongs to the clipboard: the caller must not free it.
    HANDLE data = ::GetClipboardData(format);
    Close();
    return data;
}

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}
