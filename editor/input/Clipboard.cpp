// The clipboard routines over Win32: one hidden owner window, the busy rule around every open, and
// reads that never go past a block's real size (the blocks come from other programs).
#include "Clipboard.h"

#include "base/FileAccess.h"
#include "base/ScopeExit.h"
#include "editor/input/ClipboardText.h"
#include "engine/text/StoreScopes.h"
#include "framework/Application.h"
#include "framework/SystemMemory.h"

#include <windows.h>

#include <shlobj.h>

#include <cstring>

// Moves text, box and line marks, HTML and dropped file names between the program and the Windows
// clipboard. Whatever reads or replaces the contents runs as a body inside WithClipboard, which
// opens the clipboard, retries while it is busy and closes it afterwards. Readers lock a block,
// copy it into a String within its real size and unlock it before the close; writers empty the
// clipboard first and then hand over freshly allocated blocks. The format numbers are shared
// globals that stay 0 until registration, so the functions that need them register on first use.
unsigned CF_TEDITORBOXTYPE = 0;
unsigned CF_MSDEVCOLUMNSELECT = 0;
unsigned CF_MSDEVLINESELECT = 0;
unsigned CF_VSLINECUTCOPY = 0;
unsigned CF_HTMLFORMAT = 0;

std::function<void(unsigned milliseconds)> ClipboardWait;
std::function<void(const String& text)> ClipboardWarning;
std::function<void(const String& text, uint32_t sequence)> ClipboardTextPlaced;

namespace {

// A block handed to SetClipboardData must belong to a window: EmptyClipboard makes the window that
// opened the clipboard its owner, and with no window SetClipboardData fails.
HWND ClipboardOwnerWindow()
{
    // Created once, on the first call, and kept for later opens; the class is registered in the
    // same initializer, so that also happens once. HWND_MESSAGE makes it a message-only window,
    // which is never shown.
    static HWND window = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VeskClipboardOwner";
        ::RegisterClassExW(&wc);
        return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
    }();
    return window;
}

void Wait(unsigned milliseconds)
{
    if (ClipboardWait)
        ClipboardWait(milliseconds);
    else
        ::Sleep(milliseconds);
}

} // namespace

void ShowClipboardWarning(const String& text)
{
    if (ClipboardWarning) {
        ClipboardWarning(text);
        return;
    }
    ::MessageBoxW(::GetActiveWindow(), WStr(text), WStr(Application().Title), MB_ICONWARNING);
}

bool WithClipboard(const std::function<bool()>& body)
{
    // The wait before attempt n is waits[n - 1]: none before attempt 0, 100 ms before attempt 1,
    // 200 ms before attempt 2.
    static constexpr unsigned waits[] = {100, 200};
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            Wait(waits[attempt - 1]);
        if (!::OpenClipboard(ClipboardOwnerWindow()))
            continue;
        // Set up only after a successful open, so a failed attempt closes nothing. The body's
        // result is worked out before the guard runs, and a false from the body returns at once
        // without another try or a warning.
        const ScopeExit close([] { ::CloseClipboard(); });
        return body();
    }
    ShowClipboardWarning(ClipboardBusyText);
    return false;
}

namespace {

// A clipboard block locked for reading, with its real size in bytes.
class LockedBlock {
public:
    // The members are initialized in the order of their declaration, so FSize can test FData. A
    // null handle or a failed lock leaves Data() null and Size() 0, which callers check before
    // reading.
    explicit LockedBlock(HANDLE handle)
        : FHandle(handle), FData(handle ? static_cast<const uint8_t*>(::GlobalLock(handle)) : nullptr),
          FSize(FData ? ::GlobalSize(handle) : 0)
    {
    }
    // Unlocks but does not free: a handle from GetClipboardData stays the clipboard's property.
    ~LockedBlock()
    {
        if (FData)
            ::GlobalUnlock(FHandle);
    }
    // A copy would unlock the same handle a second time.
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    const uint8_t* Data() const noexcept { return FData; }
    size_t Size() const noexcept { return FSize; }

private:
    HANDLE FHandle;
    const uint8_t* FData;
    size_t FSize;
};

// UTF-16 units from p up to the first NUL, never past count units.
String BoundedWide(const uint8_t* p, size_t bytes)
{
    // An odd last byte is dropped: 7 bytes give 3 units.
    const size_t count = bytes / 2;
    String text(count, u'\0');
    std::memcpy(text.data(), p, count * 2);
    // GlobalSize can report more than was asked for at allocation, so what follows the NUL is not
    // part of the text. Without a NUL the whole block counts.
    const size_t nul = text.find(u'\0');
    if (nul != String::npos)
        text.resize(nul);
    return text;
}

// Converts the bytes before the first NUL, or the whole block if it has none, from the ANSI code
// page. The first call measures, the second fills; with an explicit length no terminator is needed
// or written.
String BoundedAnsi(const uint8_t* p, size_t bytes)
{
    const auto* nul = static_cast<const uint8_t*>(std::memchr(p, 0, bytes));
    const int length = static_cast<int>(nul ? nul - p : static_cast<ptrdiff_t>(bytes));
    // MultiByteToWideChar fails on length 0 and takes -1 as "read up to the NUL", which would
    // leave the block's bounds.
    if (length <= 0)
        return {};
    const auto* source = reinterpret_cast<const char*>(p);
    const int units = ::MultiByteToWideChar(CP_ACP, 0, source, length, nullptr, 0);
    String text(static_cast<size_t>(units), u'\0');
    ::MultiByteToWideChar(CP_ACP, 0, source, length, reinterpret_cast<wchar_t*>(text.data()), units);
    return text;
}

// The file names of a CF_HDROP block, each followed by CR LF. The list is read inside the block only:
// its offset must lie inside it, and a name that is not ended inside it ends the list.
String DroppedFileNames(const uint8_t* p, size_t bytes)
{
    if (bytes < sizeof(DROPFILES))
        return {};
    DROPFILES header;
    std::memcpy(&header, p, sizeof(header));
    // The offset must lie behind the header and before the end, so at least one byte is left when
    // the loop starts.
    if (header.pFiles < sizeof(DROPFILES) || header.pFiles >= bytes)
        return {};
    String result;
    size_t pos = header.pFiles;
    for (;;) {
        String name;
        if (header.fWide) {
            const size_t count = (bytes - pos) / 2;
            String rest(count, u'\0');
            std::memcpy(rest.data(), p + pos, count * 2);
            // An empty name is the list's regular end. With wide names a and b from offset 20, the
            // loop reads a at 20, b at 24, and stops at the empty name at 28.
            const size_t nul = rest.find(u'\0');
            if (nul == String::npos || nul == 0)
                break;
            name = rest.substr(0, nul);
            pos += (nul + 1) * 2;
        } else {
            const auto* nul = static_cast<const uint8_t*>(std::memchr(p + pos, 0, bytes - pos));
            if (!nul || nul == p + pos)
                break;
            name = BoundedAnsi(p + pos, static_cast<size_t>(nul - (p + pos)));
            pos = static_cast<size_t>(nul - p) + 1;
        }
        result += name;
        result += u"\r\n";
        // A block may end right after a name's NUL without the closing empty name; the names read
        // so far are kept.
        if (pos >= bytes)
            break;
    }
    return result;
}

// Hands one block to the clipboard; a block the clipboard refuses is freed here.
void PutBlock(UINT format, const void* data, size_t bytes)
{
    TGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
    if (!block)
        return;
    if (void* p = ::GlobalLock(block.Get())) {
        std::memcpy(p, data, bytes);
        ::GlobalUnlock(block.Get());
        // The block is unlocked before this call, and given up only once the call succeeds: from
        // then on the system owns the memory, and freeing it here would break the clipboard.
        if (::SetClipboardData(format, block.Get()))
            block.Release(); // the clipboard's now
    }
}

bool PutText(UINT format, const String& text)
{
    // One unit more for the NUL that c_str() supplies: 3 units take 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    TGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
    if (!block)
        return false;
    if (void* p = ::GlobalLock(block.Get())) {
        // A whole large document's block: its fresh pages taken on several threads, then one copy.
        TouchPagesInParallel(p, bytes);
        std::memcpy(p, text.c_str(), bytes);
        ::GlobalUnlock(block.Get());
        if (::SetClipboardData(format, block.Get())) {
            block.Release(); // the clipboard's now
            return true;
        }
    }
    return false;
}

// Readers test only whether the format is present. A format still 0 is skipped.
void PutMark(UINT format)
{
    static constexpr uint8_t one = 1;
    if (format)
        PutBlock(format, &one, 1);
}

bool Available(unsigned format) { return format && ::IsClipboardFormatAvailable(format); }

} // namespace

// Windows returns the same number for the same name, so a repeated call changes nothing.
void RegisterClipboardFormats()
{
    CF_TEDITORBOXTYPE = ::RegisterClipboardFormatW(L"TEditor Box Type");
    CF_MSDEVCOLUMNSELECT = ::RegisterClipboardFormatW(L"MSDEVColumnSelect");
    CF_MSDEVLINESELECT = ::RegisterClipboardFormatW(L"MSDEVLineSelect");
    CF_VSLINECUTCOPY = ::RegisterClipboardFormatW(L"VisualStudioEditorOperationsLineCutCopyClipboardTag");
    CF_HTMLFORMAT = ::RegisterClipboardFormatW(L"HTML Format");
}

String GetClipboardText()
{
    String text;
    WithClipboard([&] {
        text.clear();
        if (::IsClipboardFormatAvailable(CF_UNICODETEXT)) {
            // The handle is good only while the clipboard is open, so the text is copied out
            // inside the body.
            LockedBlock block(::GetClipboardData(CF_UNICODETEXT));
            if (block.Data())
                text = BoundedWide(block.Data(), block.Size());
        } else if (::IsClipboardFormatAvailable(CF_TEXT)) {
            LockedBlock block(::GetClipboardData(CF_TEXT));
            if (block.Data())
                text = BoundedAnsi(block.Data(), block.Size());
        } else if (::IsClipboardFormatAvailable(CF_HDROP)) {
            LockedBlock block(::GetClipboardData(CF_HDROP));
            if (block.Data())
                text = DroppedFileNames(block.Data(), block.Size());
        }
        return true;
    });
    return text;
}

bool SetClipboardText(const String& text, bool lineMode, bool boxMode)
{
    if (text.empty())
        return false;
    // All five formats are registered together, so one of them tells for the rest.
    if (!CF_MSDEVLINESELECT)
        RegisterClipboardFormats();
    bool placed = false;
    const bool opened = WithClipboard([&] {
        // Must come before any block is placed: it drops the old contents and makes the window
        // that opened the clipboard its owner.
        if (!::EmptyClipboard())
            return false;
        placed = PutText(CF_UNICODETEXT, text);
        // The result is not looked at: success depends on the Unicode text alone.
        if (boxMode && CF_TEDITORBOXTYPE)
            PutText(CF_TEDITORBOXTYPE, text);
        if (lineMode) {
            PutMark(CF_MSDEVLINESELECT);
            PutMark(CF_VSLINECUTCOPY);
        }
        if (boxMode)
            PutMark(CF_MSDEVCOLUMNSELECT);
        return true;
    });
    // Runs after the clipboard is closed, so the number already counts the text and its marks, and
    // the callback can open the clipboard itself.
    if (opened && placed && ClipboardTextPlaced)
        ClipboardTextPlaced(text, static_cast<uint32_t>(::GetClipboardSequenceNumber()));
    return opened && placed;
}

String GetClipboardHtml()
{
    if (!CF_HTMLFORMAT)
        RegisterClipboardFormats();
    String fragment;
    WithClipboard([&] {
        fragment.clear();
        if (!::IsClipboardFormatAvailable(CF_HTMLFORMAT))
            return true;
        LockedBlock block(::GetClipboardData(CF_HTMLFORMAT));
        if (block.Data())
            fragment = HtmlFragmentFromClipboard(block.Data(), block.Size());
        return true;
    });
    return fragment;
}

bool ClipboardToPlainText()
{
    return WithClipboard([] {
        String text;
        if (::IsClipboardFormatAvailable(CF_UNICODETEXT)) {
            LockedBlock block(::GetClipboardData(CF_UNICODETEXT));
            if (block.Data())
                text = BoundedWide(block.Data(), block.Size());
        }
        // Emptying frees the old blocks, so the text has to be copied out before this.
        if (!::EmptyClipboard())
            return false;
        PutText(CF_UNICODETEXT, text);
        return true;
    });
}

bool ClipboardHasBox()
{
    if (!CF_MSDEVCOLUMNSELECT)
        RegisterClipboardFormats();
    // Either format is enough. The query needs no open clipboard, so the busy rule does not apply
    // here.
    return Available(CF_MSDEVCOLUMNSELECT) || Available(CF_TEDITORBOXTYPE);
}

bool ClipboardHasLine()
{
    if (!CF_MSDEVLINESELECT)
        RegisterClipboardFormats();
    return Available(CF_MSDEVLINESELECT) || Available(CF_VSLINECUTCOPY);
}

bool ClipboardHasHtml()
{
    if (!CF_HTMLFORMAT)
        RegisterClipboardFormats();
    return Available(CF_HTMLFORMAT);
}
