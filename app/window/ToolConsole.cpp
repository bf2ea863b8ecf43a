// Console output lines, the tool codecs and the output bar's tail.
#include "app/window/ToolConsole.h"

#include "base/CodePage.h"
#include "engine/text/FileEncoding.h"
#include "engine/text/JapaneseCodecs.h"

#include <algorithm>

// Handles a tool's console traffic in separate steps: cutting raw bytes into lines, converting
// between bytes and text by the tool's encoding, and working out the edit that shows new output.
// Only the splitter and the tail carry state from call to call, so each run needs its own. The
// splitter remembers a CR across calls: "a\r" and then "\nb" give the line "a" and the partial
// "b".
TConsoleLineSplitter::TPiece TConsoleLineSplitter::Feed(std::string_view bytes)
{
    TPiece piece;
    for (const char c : bytes) {
        if (c == '\n' && FAfterCR) {
            FAfterCR = false; // the second half of CR LF
            continue;
        }
        FAfterCR = c == '\r';
        if (c == '\r' || c == '\n') {
            piece.Lines.push_back(std::move(FPartial));
            FPartial.clear();
            continue;
        }
        FPartial += c;
    }
    // This is a copy and the bytes stay in FPartial, so "ab" and then "c\n" give the partial "ab"
    // first and the whole line "abc" later.
    piece.Partial = FPartial;
    return piece;
}

namespace {

// UTF-16, EUC and JIS do not get here; the callers handle them first.
int ToolCodePage(uint8_t encoding)
{
    switch (encoding) {
    case feUTF8: return 65001;
    case feUTF7: return 65000;
    case feArabic: return 1256;
    case feBaltic: return 1257;
    case feCentralEuropean: return 1250;
    case feChineseSimplified: return 936;
    case feChineseTraditional: return 950;
    case feCyrillic: return 1251;
    case feGreek: return 1253;
    case feHebrew: return 1255;
    case feKorean: return 949;
    case feThai: return 874;
    case feTurkish: return 1254;
    case feVietnamese: return 1258;
    case feWesternEuropean: return 1252;
    default: return 932; // Shift_JIS, and every value without a codec of its own here
    }
}

String Utf16LE(std::string_view bytes, bool swap)
{
    String text;
    text.reserve(bytes.size() / 2);
    // A last odd byte is dropped. The bytes 41 30 give U+3041, or U+4130 with swap.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<uint8_t>(bytes[swap ? i + 1 : i]);
        const auto hi = static_cast<uint8_t>(bytes[swap ? i : i + 1]);
        text += static_cast<char16_t>(lo | hi << 8);
    }
    return text;
}

std::string Utf16Bytes(StringView text, bool bigEndian)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t c : text) {
        const auto lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

} // namespace

String DecodeToolOutput(std::string_view bytes, uint8_t encoding)
{
    switch (encoding) {
    case feUTF16LE: return Utf16LE(bytes, false);
    case feUTF16BE: return Utf16LE(bytes, true);
    case feEUC: return EucJpToUnicode(bytes);
    case feJIS: return JisToUnicode(bytes);
    case feWesternEuropean: {
        std::string copy(bytes);
        // NUL bytes become spaces in this encoding only, one for one.
        std::replace(copy.begin(), copy.end(), '\0', ' ');
        return CodePageToString(1252, copy);
    }
    default: return CodePageToString(ToolCodePage(encoding), bytes);
    }
}

std::string EncodeToolInput(StringView text, uint8_t encoding)
{
    if (text.empty())
        return {};
    switch (encoding) {
    case feUTF16LE: return Utf16Bytes(text, false);
    case feUTF16BE: return Utf16Bytes(text, true);
    case feEUC: return UnicodeToEucJp(text);
    case feJIS: return UnicodeToJis(text);
    default: return StringToCodePage(ToolCodePage(encoding), text);
    }
}

TOutputBarEdit ShowToolOutput(int32_t barLength, TOutputBarTail& tail, StringView newText, StringView partialLine)
{
    const auto input = static_cast<int32_t>(tail.InputText.size());
    // With 100 characters in the bar, 5 pending and 3 of input, 8 are replaced from 92 on. The
    // start never falls before OutputStart.
    int32_t start = barLength - tail.PendingLength - input;
    if (start <= tail.OutputStart)
        start = tail.OutputStart;
    TOutputBarEdit edit{start, tail.PendingLength + input, String(newText) + String(partialLine) + tail.InputText};
    // Changed last, as the edit needs the old length; the next call counts on this edit having
    // been applied.
    tail.PendingLength = static_cast<int32_t>(partialLine.size());
    return edit;
}
