// The browser ("V8") engine's side of a run that needs no browser: the lines wrapped around the
// macro so it sees the same global names as under the Active Scripting engines, and the reading of
// the script's result text back into an error position.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

// The prelude, one entry a line, added after the constant declarations: the host object "window"
// as globals (each name also with a lower-case first letter), console, document and Enumerator,
// and the opening of the try block.
const std::vector<String>& BrowserPreludeLines();
// The epilogue, the last item of the run: closes the try block and turns an exception into its
// stack text, or "UserThrown: " and the value for a thrown value that is no error object.
const String& BrowserEpilogueLine();

// The address of the WebView2 runtime's download page, shown and opened when no browser starts.
inline constexpr char16_t BrowserDownloadAddress[] = u"https://go.microsoft.com/fwlink/p/?LinkId=2124703";

inline constexpr uint32_t BrowserAbortCode = 0xA00A01BDu;
inline constexpr uint32_t BrowserFindFailureCode = 0xE0000001u;
inline constexpr uint32_t BrowserErrorCode = 0x80004005u; // E_FAIL

struct TBrowserScriptError {
    bool HasError = false;
    int Line = 0;   // 0-based line of the joined text
    int Column = 0; // as the stack gives it (0 when it cannot be read)
    String Message;
    uint32_t Code = BrowserErrorCode;
};

// Reads the script's result (its JSON text): an error's stack text gives the line, column and
// message; anything else (an ordinary value, a thrown value that is no error object) gives none.
TBrowserScriptError ParseBrowserResult(StringView json);
