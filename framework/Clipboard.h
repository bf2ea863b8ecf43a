// TClipboard: the system clipboard as text and as handles of any format, opened for a series of
// calls with Open/Close (nested) or for one call by itself.
#pragma once

#include "base/Exception.h"

#include <windows.h>

class EClipboardException : public Exception {
public:
    using Exception::Exception;
};

class TClipboard {
public:
    TClipboard() = default;
    ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    // Tries a few times while another program holds the clipboard; throws when it stays busy.
    void Open();
    void Close();
    void Clear();
    bool HasFormat(UINT format) const noexcept { return ::IsClipboardFormatAvailable(format) != FALSE; }
    // The Unicode text, else empty.
    String AsText();
    void SetAsText(const String& text);
    // Takes ownership of a global memory handle on success.
    void SetAsHandle(UINT format, HANDLE data);
    HANDLE GetAsHandle(UINT format);

private:
    void Adding();
    int FOpenCount = 0;
    bool FEmptied = false;
};

// The one clipboard object of the program.
TClipboard& Clipboard();
