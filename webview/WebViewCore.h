// WebViewCore.h: the window-free rules of the browser control's back end (WebSocket frames, address
// patterns, Base64, the DevTools port file, the browser's command line, the string page's address).
// Portable: built and tested in both trees.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace webview {

// WebSocket frames (RFC 6455) as a client sends and receives them.
enum class WsOpcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// A client frame: final, masked with the given key, payload of any length.
std::string EncodeClientFrame(WsOpcode opcode, std::string_view payload, uint32_t maskKey);

struct WsFrame {
    bool Final = true;
    WsOpcode Opcode = WsOpcode::Text;
    std::string Payload;
};

// Takes one complete frame from the front of buffer (removing its bytes) or returns nothing when the
// buffer does not yet hold a whole frame. Sets malformed (and returns nothing) for a frame a server may
// not send (masked, a reserved bit, a control frame over 125 bytes or fragmented, a length over limit).
std::optional<WsFrame> TakeServerFrame(std::string& buffer, bool& malformed, uint64_t limit = 256u << 20);

// Joins fragmented messages: feed frames in order; a complete text or binary message comes out.
class WsMessageJoiner {
public:
    // Returns true and sets message when a data message is complete; control frames are not fed here.
    bool Feed(const WsFrame& frame, std::string& message, bool& malformed);

private:
    std::string FPartial;
    bool FInMessage = false;
};

// The Sec-WebSocket-Accept value the server must answer for a key.
std::string WebSocketAccept(std::string_view key);

// The WebView2 resource filter pattern: "*" any run of characters, "?" exactly one; whole text, case-sensitive.
bool MatchUriPattern(std::u16string_view pattern, std::u16string_view uri);

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with optional "=" padding; nothing for a text that is not Base64.
std::optional<std::string> Base64Decode(std::string_view text);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The browser's "DevToolsActivePort" file: the port on the first line, the browser's WebSocket path on
// the second.
struct DevToolsEndpoint {
    uint16_t Port = 0;
    std::string Path;
};
std::optional<DevToolsEndpoint> ParseDevToolsActivePort(std::string_view text);

// The command-line arguments the browser is started with (without the program).
std::vector<std::string> BrowserArguments(const std::string& userDataDir, bool noSandbox);
// One command line for CreateProcessW: each argument quoted where needed, by the Windows rules.
std::u16string QuoteCommandLine(const std::vector<std::u16string>& arguments);

// The address a page loaded from a string reports while it starts: its UTF-8 text as a data address.
std::u16string StringPageAddress(std::u16string_view html);

// The DevTools resource type for a resource context of the filter (empty for all).
std::string_view ResourceTypeForContext(int context);
// The resource context of a DevTools resource type (16, other, for one we do not know).
int ContextForResourceType(std::string_view resourceType);

// "Name: value" lines joined by CR LF (or LF) into pairs; lines without a colon are skipped.
std::vector<std::pair<std::string, std::string>> ParseHeaderLines(std::string_view headers);

} // namespace webview
