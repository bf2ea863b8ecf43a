// Text, menu-caption and picture helpers of the shell.
#include "TextHelpers.h"

#include "base/CodePage.h"
#include "base/Md5.h"
#include "engine/text/CharProperties.h"

#include <algorithm>
#include <cmath>

String FormatMessageText(StringView format, StringView text)
{
    String result(format);
    // Only the first "%s" is replaced and the inserted text is not scanned, so a path that itself
    // contains "%s" appears unchanged. A format without the placeholder is returned as it is.
    const size_t at = result.find(u"%s");
    if (at != String::npos)
        result.replace(at, 2, text);
    return result;
}

bool IsAsciiWordText(StringView text) noexcept
{
    for (char16_t c : text) {
        const bool word = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!word)
            return false;
    }
    return true;
}

String EscapeScriptString(StringView text)
{
    String result;
    result.reserve(text.size());
    // A single pass over the source means the added backslashes are not escaped again. Both kinds
    // of quote are escaped, so the result fits a literal in either.
    for (char16_t c : text) {
        switch (c) {
        case 0x0000: result += u"\\0"; break;
        case 0x0008: result += u"\\b"; break;
        case 0x0009: result += u"\\t"; break;
        case 0x000A: result += u"\\n"; break;
        case 0x000B: result += u"\\v"; break;
        case 0x000C: result += u"\\f"; break;
        case 0x000D: result += u"\\r"; break;
        case u'"': result += u"\\\""; break;
        case u'\'': result += u"\\'"; break;
        case u'\\': result += u"\\\\"; break;
        default: result += c; break;
        }
    }
    return result;
}

String EscapeIniString(StringView text)
{
    String result;
    result.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'\n': result += u"\\n"; break;
        case u'\r': result += u"\\r"; break;
        // Without this, a literal backslash and "n" in the text would be read back as a line feed.
        // "C:\new" is stored as "C:\\new".
        case u'\\': result += u"\\\\"; break;
        default: result += c; break;
        }
    }
    return result;
}

String UnescapeIniString(StringView text)
{
    String result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            result += text[i];
            continue;
        }
        // Steps to the second character of the pair. Consuming whole pairs from left to right
        // keeps an escaped backslash followed by "n" from turning into a line feed.
        if (++i == text.size())
            break;
        switch (text[i]) {
        case u'\\': result += u'\\'; break;
        case u'n': result += u'\n'; break;
        case u'r': result += u'\r'; break;
        default: break; // an unknown pair is dropped whole
        }
    }
    return result;
}

namespace {

bool IsHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// Code units of the character that starts at i.
size_t CharLength(StringView text, size_t i) noexcept
{
    // A surrogate without its partner counts as a character of one unit, so a caller's loop always
    // moves forward.
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

} // namespace

String TruncateWithEllipsis(StringView text, int limit, int codePage)
{
    int sum = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t length = CharLength(text, i);
        sum += static_cast<int>(StringToCodePage(codePage, text.substr(i, length)).size());
        const size_t next = i + length;
        // The character that reaches the limit is still kept. With limit 5 and one-byte
        // characters, "abcdefg" becomes "abcde...", while a two-byte character may take the sum to
        // 6.
        if (sum >= limit) {
            if (next == text.size())
                return String(text);
            const size_t following = CharLength(text, next);
            // A single one-byte character left over is kept, since "..." would be longer than what
            // it replaces: with limit 5, "abcdef" is returned whole.
            if (next + following == text.size() && StringToCodePage(codePage, text.substr(next, following)).size() == 1)
                return String(text);
            return String(text.substr(0, next)) + u"...";
        }
        i = next;
    }
    return String(text);
}

String TruncateWithEllipsis(StringView text, int limit)
{
    return TruncateWithEllipsis(text, limit, SystemAnsiCodePage());
}

String GetMenuNumberPrefix(int number)
{
    if (number < 1 || number > 10)
        return {};
    // The remainder turns 10 into the key 0, and 1 to 9 stay as they are.
    return String(u"&") + static_cast<char16_t>(u'0' + number % 10) + u' ';
}

String EscapeMenuCaption(StringView text)
{
    String result;
    result.reserve(text.size());
    for (char16_t c : text) {
        result += c;
        if (c == u'&')
            result += u'&';
    }
    return result;
}

String ReplaceTabsWithSpaces(StringView text)
{
    String result(text);
    for (char16_t& c : result)
        if (c == u'\t')
            c = u' ';
    return result;
}

void CutFirstFolder(String& folder)
{
    if (folder == u"\\") {
        folder.clear();
        return;
    }
    // The leading backslash is set aside and put back at the end, so rooted and relative folders
    // share the steps between. "\a\b\" becomes "\...\b\", and the next call makes that "\...\".
    const bool leadingBackslash = !folder.empty() && folder.front() == u'\\';
    if (leadingBackslash)
        folder.erase(0, 1);
    if (!folder.empty() && folder.front() == u'.')
        folder.erase(0, std::min<size_t>(4, folder.size())); // the "...\" of an earlier step
    const size_t slash = folder.find(u'\\');
    folder = slash == String::npos ? String() : u"...\\" + folder.substr(slash + 1);
    if (leadingBackslash)
        folder.insert(0, 1, u'\\');
}

String ShortenPath(StringView path, int limit)
{
    const size_t slash = path.find_last_of(u'\\');
    String folder(slash == StringView::npos ? StringView() : path.substr(0, slash + 1));
    const String name(slash == StringView::npos ? path : path.substr(slash + 1));
    String drive;
    // The drive is held apart so that CutFirstFolder sees folders only.
    if (folder.size() >= 2 && folder[1] == u':') {
        drive = folder.substr(0, 2);
        folder.erase(0, 2);
    }
    String result(path);
    // Each pass removes a folder, the ellipsis or the drive, so the loop ends at the bare name
    // even if that is still too wide. As limit shrinks, "C:\a\b\f.txt" goes through
    // "C:\...\b\f.txt", "C:\...\f.txt" and "...\f.txt" to "f.txt".
    while (!drive.empty() || !folder.empty()) {
        if (GetDisplayWidth(result, true) <= limit)
            break;
        // No named folder is left, so the drive and the root backslash go together; the next pass
        // removes the ellipsis.
        if (folder == u"\\...\\") {
            drive.clear();
            folder = u"...\\";
        } else if (!folder.empty()) {
            CutFirstFolder(folder);
        } else {
            drive.clear();
        }
        result = drive + folder + name;
    }
    return result;
}

String ExcludeTrailingChar(StringView text, char16_t c)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] == c)
        --end;
    return String(text.substr(0, end));
}

int FontStylesToInt(uint8_t styles) noexcept { return styles & 0x0F; }
uint8_t IntToFontStyles(int value) noexcept { return static_cast<uint8_t>(value & 0x0F); }
int SpellOptionsToInt(uint8_t options) noexcept { return options; }
uint8_t IntToSpellOptions(int value) noexcept { return static_cast<uint8_t>(value & 0xFF); }
int ScrollBarMarkersToInt(uint8_t markers) noexcept { return markers & 0x0F; }
uint8_t IntToScrollBarMarkers(int value) noexcept { return static_cast<uint8_t>(value & 0x0F); }

void MakeGrayscalePixels(uint8_t* pixels, size_t pixelCount) noexcept
{
    // pixelCount counts pixels, not bytes, so the buffer must hold four times as many bytes.
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* p = pixels + i * 4;
        // nearbyint rounds half to even in the default rounding mode.
        const double grey = std::nearbyint(0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0]);
        // The weights add up to 1, so grey stays within 0 to 255 and the cast loses nothing. Pure
        // red gives 0.299 * 255 = 76.245, hence 76.
        const auto g = static_cast<uint8_t>(grey);
        p[0] = p[1] = p[2] = g;
        // The test keeps the subtraction from going below zero, which would wrap in a byte: 255
        // becomes 127, and 100 becomes 0 instead of 228.
        p[3] = p[3] > 128 ? static_cast<uint8_t>(p[3] - 128) : 0;
    }
}

// Hashing the UTF-8 form makes the ID independent of the system's code page.
String GetMD5IdString(StringView text) { return Md5Hex(StringToUtf8(text)); }
