// Saving: the byte-order marks, the codecs and code pages, and the safe replacement of the file.
#include "SaveTextFile.h"

#include "CharProperties.h"
#include "JapaneseCodecs.h"
#include "OutOfMemory.h"
#include "StringBuffer.h"
#include "TextScan.h"

#include "base/CodePage.h"
#include "base/FileAccess.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

namespace {

void AppendUtf16(std::string& out, StringView text, bool bigEndian)
{
    const size_t start = out.size();
    out.resize(start + text.size() * 2);
    char* p = out.data() + start;
    for (const char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        *p++ = bigEndian ? hi : lo;
        *p++ = bigEndian ? lo : hi;
    }
}

std::string ByCodePage(int codePage, StringView text)
{
    std::string bytes = StringToCodePage(codePage, text);
    if (!text.empty() && bytes.empty())
        throw EOutOfMemory();
    return bytes;
}

// The byte-order mark an encoding writes before the text, if any.
std::string_view ByteOrderMark(TFileEncoding encoding) noexcept
{
    switch (encoding) {
    case feUTF16LE:
    case feUTF16LEBOM: return "\xFF\xFE";
    case feUTF16BE:
    case feUTF16BEBOM: return "\xFE\xFF";
    case feUTF8:
    case feUTF8BOM: return "\xEF\xBB\xBF";
    default: return {};
    }
}

// The bytes of text in encoding, without the byte-order mark, appended to out.
void AppendEncoded(std::string& out, StringView text, TFileEncoding encoding)
{
    switch (encoding) {
    case feUTF16LE:
    case feUTF16LEBOM:
    case feUTF16LENoBOM: AppendUtf16(out, text, false); return;
    case feUTF16BE:
    case feUTF16BEBOM:
    case feUTF16BENoBOM: AppendUtf16(out, text, true); return;
    case feEUC: out += UnicodeToEucJp(text); return;
    case feJIS: out += UnicodeToJis(text); return;
    default: {
        const int codePage = FileEncodingCodePage(encoding);
        if (out.empty())
            out = ByCodePage(codePage ? codePage : 932, text);
        else
            out += ByCodePage(codePage ? codePage : 932, text);
    }
    }
}

// Whether an encoding turns each character into bytes without regard to its neighbours, so that a text
// encoded piece by piece gives the bytes of the whole: ISO-2022-JP shifts and UTF-7 runs span
// characters, and the Vietnamese code page may compose a letter with the mark that follows it.
bool EncodesPieceByPiece(TFileEncoding encoding) noexcept
{
    return encoding != feJIS && encoding != feUTF7 && encoding != feVietnamese;
}

// UTF-16 units encoded at a time when saving: enough for the converters' fast runs, little enough that
// a piece and its bytes stay in the processor's cache.
constexpr size_t PieceUnits = size_t{1} << 16;

// Where a piece starting at start ends: PieceUnits on, but never between the halves of a surrogate pair.
// at(i) is unit i of the text.
template <class At>
size_t PieceEnd(size_t start, size_t length, At at)
{
    size_t end = std::min(length, start + PieceUnits);
    if (end < length && end > start + 1 && IsHighSurrogate(at(end - 1)))
        --end;
    return end;
}

// Writes the mark, then every piece that nextText gives (an empty one ends the text), encoded.
bool SavePieces(const String& fileName, TFileEncoding encoding, const std::function<StringView()>& nextText,
                TFileReaders readers)
{
    std::string bytes(ByteOrderMark(encoding));
    bool markPending = !bytes.empty();
    try {
        return ReplaceFileContents(fileName, [&]() -> std::string_view {
            if (markPending) {
                markPending = false;
                return bytes;
            }
            for (StringView text; !(text = nextText()).empty();) {
                bytes.clear();
                AppendEncoded(bytes, text, encoding);
                if (!bytes.empty())
                    return bytes;
            }
            return {};
        }, readers);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

} // namespace

std::string EncodeTextFile(StringView text, TFileEncoding encoding)
{
    std::string out(ByteOrderMark(encoding));
    AppendEncoded(out, text, encoding);
    return out;
}

bool SaveTextFile(const String& fileName, StringView text, TFileEncoding encoding, TFileReaders readers)
{
    if (!EncodesPieceByPiece(encoding))
        return SavePieces(fileName, encoding, [&] { return std::exchange(text, StringView()); }, readers);
    size_t start = 0;
    return SavePieces(fileName, encoding, [&] {
        const size_t end = PieceEnd(start, text.size(), [&](size_t i) { return text[i]; });
        const StringView piece = text.substr(start, end - start);
        start = end;
        return piece;
    }, readers);
}

bool SaveTextFile(const String& fileName, const TStringBuffer& text, TLineEnding lineEnding, TFileEncoding encoding,
                  TFileReaders readers)
{
    const StringView lineBreak = LineBreakOf(lineEnding);
    const size_t length = static_cast<size_t>(text.Length());
    if (!EncodesPieceByPiece(encoding)) {
        String whole;
        try {
            whole = ReplaceLF(text.View(0, text.Length()), lineBreak);
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }
        return SaveTextFile(fileName, whole, encoding, readers);
    }
    size_t start = 0;
    String converted;
    return SavePieces(fileName, encoding, [&]() -> StringView {
        const size_t end = PieceEnd(start, length, [&](size_t i) { return text.Get(static_cast<int32_t>(i)); });
        const StringView piece = text.View(static_cast<int32_t>(start), static_cast<int32_t>(end - start));
        start = end;
        if (lineBreak == u"\n")
            return piece;
        converted = ReplaceLF(piece, lineBreak);
        return converted;
    }, readers);
}
