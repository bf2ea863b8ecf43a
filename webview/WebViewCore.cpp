// WebViewCore.cpp: the window-free rules of the browser control's back end.
#include "webview/WebViewCore.h"

#include <array>
#include <cstring>

namespace webview {

std::string EncodeClientFrame(WsOpcode opcode, std::string_view payload, uint32_t maskKey)
{
    std::string frame;
    frame.reserve(payload.size() + 14);
    frame.push_back(static_cast<char>(0x80 | static_cast<uint8_t>(opcode)));
    const uint64_t length = payload.size();
    if (length < 126) {
        frame.push_back(static_cast<char>(0x80 | length));
    } else if (length <= 0xFFFF) {
        frame.push_back(static_cast<char>(0x80 | 126));
        frame.push_back(static_cast<char>((length >> 8) & 0xFF));
        frame.push_back(static_cast<char>(length & 0xFF));
    } else {
        frame.push_back(static_cast<char>(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    const uint8_t mask[4] = {static_cast<uint8_t>(maskKey >> 24), static_cast<uint8_t>(maskKey >> 16),
                             static_cast<uint8_t>(maskKey >> 8), static_cast<uint8_t>(maskKey)};
    frame.append(reinterpret_cast<const char*>(mask), 4);
    for (size_t i = 0; i < payload.size(); ++i)
        frame.push_back(static_cast<char>(static_cast<uint8_t>(payload[i]) ^ mask[i % 4]));
    return frame;
}

std::optional<WsFrame> TakeServerFrame(std::string& buffer, bool& malformed, uint64_t limit)
{
    malformed = false;
    if (buffer.size() < 2)
        return std::nullopt;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(buffer[i]); };
    const uint8_t first = byte(0), second = byte(1);
    if ((first & 0x70) != 0 || (second & 0x80) != 0) {
        malformed = true; // reserved bits without an extension, or a masked server frame
        return std::nullopt;
    }
    const auto opcode = static_cast<uint8_t>(first & 0x0F);
    if ((opcode > 2 && opcode < 8) || opcode > 10) {
        malformed = true;
        return std::nullopt;
    }
    size_t header = 2;
    uint64_t length = second & 0x7F;
    if (length == 126) {
        if (buffer.size() < 4)
            return std::nullopt;
        length = (uint64_t{byte(2)} << 8) | byte(3);
        header = 4;
    } else if (length == 127) {
        if (buffer.size() < 10)
            return std::nullopt;
        length = 0;
        for (size_t i = 2; i < 10; ++i)
            length = (length << 8) | byte(i);
        header = 10;
    }
    const bool final = (first & 0x80) != 0;
    if (opcode >= 8 && (length > 125 || !final)) {
        malformed = true;
        return std::nullopt;
    }
    if (length > limit) {
        malformed = true;
        return std::nullopt;
    }
    if (buffer.size() - header < length)
        return std::nullopt;
    WsFrame frame;
    frame.Final = final;
    frame.Opcode = static_cast<WsOpcode>(opcode);
    frame.Payload = buffer.substr(header, static_cast<size_t>(length));
    buffer.erase(0, header + static_cast<size_t>(length));
    return frame;
}

bool WsMessageJoiner::Feed(const WsFrame& frame, std::string& message, bool& malformed)
{
    malformed = false;
    if (frame.Opcode == WsOpcode::Continuation) {
        if (!FInMessage) {
            malformed = true;
            return false;
        }
        FPartial += frame.Payload;
    } else {
        if (FInMessage) { // a new data frame inside a fragmented message
            malformed = true;
            return false;
        }
        FPartial = frame.Payload;
        FInMessage = true;
    }
    if (!frame.Final)
        return false;
    FInMessage = false;
    message = std::move(FPartial);
    FPartial.clear();
    return true;
}

namespace {

std::array<uint8_t, 20> Sha1(std::string_view data)
{
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string message(data);
    const uint64_t bits = uint64_t{data.size()} * 8;
    message.push_back(static_cast<char>(0x80));
    while (message.size() % 64 != 56)
        message.push_back('\0');
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(static_cast<char>((bits >> shift) & 0xFF));
    const auto rotl = [](uint32_t v, int n) { return (v << n) | (v >> (32 - n)); };
    for (size_t block = 0; block < message.size(); block += 64) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const auto* p = reinterpret_cast<const uint8_t*>(message.data() + block + static_cast<size_t>(i) * 4);
            w[i] = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        }
        for (int i = 16; i < 80; ++i)
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<uint8_t, 20> digest{};
    for (size_t i = 0; i < 20; ++i)
        digest[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string WebSocketAccept(std::string_view key)
{
    const auto digest = Sha1(std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

bool MatchUriPattern(std::u16string_view pattern, std::u16string_view uri)
{
    // Greedy matching with one remembered star: linear in practice, no recursion.
    size_t p = 0, u = 0, starP = std::u16string_view::npos, starU = 0;
    while (u < uri.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == uri[u])) {
            ++p;
            ++u;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starU = u;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            u = ++starU;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::string Base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{static_cast<uint8_t>(bytes[i])} << 16) |
                           (uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(kBase64[(v >> 6) & 63]);
        out.push_back(kBase64[v & 63]);
    }
    if (i < bytes.size()) {
        uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
        if (i + 1 < bytes.size())
            v |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text)
{
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t accumulator = 0;
    int bits = 0;
    for (const char c : text) {
        const char* at = std::strchr(kBase64, c);
        if (c == '\0' || at == nullptr)
            return std::nullopt;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<uint8_t>(text[i]);
        uint32_t c = 0xFFFD;
        size_t length = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b < 0xF5) {
            length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            uint32_t v = b & (0x3F >> (length - 1));
            bool ok = i + length <= text.size();
            for (size_t k = 1; ok && k < length; ++k) {
                const auto n = static_cast<uint8_t>(text[i + k]);
                ok = (n & 0xC0) == 0x80;
                v = (v << 6) | (n & 0x3Fu);
            }
            const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            if (ok && v >= least && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
                c = v;
            else
                length = 1;
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

std::optional<DevToolsEndpoint> ParseDevToolsActivePort(std::string_view text)
{
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos)
        return std::nullopt;
    std::string_view portText = text.substr(0, newline);
    if (!portText.empty() && portText.back() == '\r')
        portText.remove_suffix(1);
    if (portText.empty() || portText.size() > 5)
        return std::nullopt;
    uint32_t port = 0;
    for (const char c : portText) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + static_cast<uint32_t>(c - '0');
    }
    if (port == 0 || port > 65535)
        return std::nullopt;
    std::string_view path = text.substr(newline + 1);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r' || path.back() == ' '))
        path.remove_suffix(1);
    if (path.rfind("/devtools/browser/", 0) != 0)
        return std::nullopt;
    for (const char c : path) // the path goes into a request line: nothing that could end or split it
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return std::nullopt;
    return DevToolsEndpoint{static_cast<uint16_t>(port), std::string(path)};
}

std::vector<std::string> BrowserArguments(const std::string& userDataDir, bool noSandbox)
{
    std::vector<std::string> arguments = {
        "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--remote-debugging-address=127.0.0.1",
        "--remote-debugging-port=0", "--user-data-dir=" + userDataDir,
    };
    if (noSandbox)
        arguments.insert(arguments.begin(), "--no-sandbox");
    arguments.push_back("about:blank");
    return arguments;
}

std::u16string QuoteCommandLine(const std::vector<std::u16string>& arguments)
{
    std::u16string line;
    for (const auto& argument : arguments) {
        if (!line.empty())
            line += u' ';
        if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string::npos) {
            line += argument;
            continue;
        }
        line += u'"';
        size_t backslashes = 0;
        for (const char16_t c : argument) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand as written.
            line.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, u'\\');
        line += u'"';
    }
    return line;
}

std::u16string StringPageAddress(std::u16string_view html)
{
    const std::string base64 = Base64Encode(Utf16ToUtf8(html));
    return u"data:text/html;charset=utf-8;base64," + std::u16string(base64.begin(), base64.end());
}

namespace {

struct ContextName {
    int Context;
    std::string_view Type;
};
constexpr ContextName kContexts[] = {
    {1, "Document"}, {2, "Stylesheet"}, {3, "Image"}, {4, "Media"}, {5, "Font"}, {6, "Script"},
    {7, "XHR"},      {8, "Fetch"},      {9, "TextTrack"}, {10, "EventSource"}, {11, "WebSocket"},
    {12, "Manifest"}, {13, "SignedExchange"}, {14, "Ping"}, {15, "CSPViolationReport"}, {16, "Other"},
};

} // namespace

std::string_view ResourceTypeForContext(int context)
{
    for (const auto& entry : kContexts)
        if (entry.Context == context)
            return entry.Type;
    return {};
}

int ContextForResourceType(std::string_view resourceType)
{
    for (const auto& entry : kContexts)
        if (entry.Type == resourceType)
            return entry.Context;
    return 16;
}

std::vector<std::pair<std::string, std::string>> ParseHeaderLines(std::string_view headers)
{
    std::vector<std::pair<std::string, std::string>> result;
    const auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
            s.remove_suffix(1);
        return s;
    };
    while (!headers.empty()) {
        const size_t end = headers.find('\n');
        const std::string_view line = headers.substr(0, end);
        headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;
        result.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
    }
    return result;
}

} // namespace webview
