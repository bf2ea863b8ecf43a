// Loading: byte-order marks, the requested or detected encoding, and the NUL rule.
#include "LoadTextFile.h"

#include "EncodingDetection.h"
#include "JapaneseCodecs.h"

#include "base/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string_view>

namespace {

constexpr int32_t MaxFileBytes = 2147483647;

bool IsUtf16LE(TFileEncoding e) noexcept { return e == feUTF16LE || e == feUTF16LEBOM || e == feUTF16LENoBOM; }
bool IsUtf16BE(TFileEncoding e) noexcept { return e == feUTF16BE || e == feUTF16BEBOM || e == feUTF16BENoBOM; }

// UTF-16 in either byte order; a leading mark of that order is skipped and an odd last byte ignored.
String DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE"))
        bytes.remove_prefix(2);
    // Copied in the machine's order, then turned round where the file's differs: both are one pass
    // the compiler vectorises.
    String text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    if (bigEndian != (std::endian::native == std::endian::big))
        for (char16_t& c : text)
            c = static_cast<char16_t>(c << 8 | c >> 8);
    return text;
}

String DecodeCodePage(int codePage, std::string_view bytes, const String& fileName, size_t spare = 0)
{
    try {
        return CodePageToString(codePage, bytes, spare);
    } catch (const std::bad_alloc&) {
        throw ETextFileTooLarge(fileName);
    }
}

void NulCheck(String& text, bool replaceNul, bool& nulFound)
{
    const size_t first = text.find(u'\0');
    if (first == String::npos)
        return;
    nulFound = true;
    if (replaceNul)
        std::replace(text.begin() + static_cast<ptrdiff_t>(first), text.end(), u'\0', u' ');
    else
        text.clear();
}

} // namespace

String LoadTextFile(const String& fileName, TFileEncoding& encoding, bool replaceNul, bool& failed, bool& nulFound,
                    TFileEncoding defaultEncoding)
{
    nulFound = false;
    TFileBytes file;
    int64_t fileSize = 0;
    ReadWholeFileBytes(file, fileName, MaxFileBytes, failed, fileSize);
    if (failed)
        return {};
    const std::string_view bytes = file.View();

    String text;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    // The text the store adopts keeps this much room for what is typed into it.
    const size_t spare = bytes.size() / 64 + 4096;
    // A UTF-8 byte-order mark wins over whatever was asked for.
    if (bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        text = DecodeCodePage(65001, bytes.substr(3), fileName, spare);
        encoding = feUTF8BOM;
        NulCheck(text, replaceNul, nulFound);
        return text;
    }

    if (encoding != feNone) {
        if (IsUtf16LE(encoding) || IsUtf16BE(encoding)) {
            if (bytes.size() < 2)
                return {};
            text = DecodeUtf16(bytes, IsUtf16BE(encoding));
        } else if (encoding == feEUC) {
            text = EucJpToUnicode(bytes);
        } else if (encoding == feJIS) {
            text = JisToUnicode(bytes);
        } else {
            if (encoding == feWesternEuropean)
                std::replace(file.begin(), file.end(), '\0', ' ');
            const int codePage = FileEncodingCodePage(encoding);
            text = DecodeCodePage(codePage ? codePage : 932, bytes, fileName, spare);
            if (encoding == feUTF8 || encoding == feUTF8BOM)
                encoding = feUTF8NoBOM;
        }
        file = TFileBytes(); // the raw bytes are not needed past this point
        NulCheck(text, replaceNul, nulFound);
        return text;
    }

    // Detection. What a file without evidence of its own is reported as: never UTF-16 or UTF-8 with a
    // mark, as it shows none.
    if (bytes.empty())
        encoding = defaultEncoding;
    else if (defaultEncoding == feUTF16LEBOM || defaultEncoding == feUTF16LENoBOM || defaultEncoding == feUTF16BEBOM ||
             defaultEncoding == feUTF16BENoBOM || defaultEncoding == feUTF8BOM)
        encoding = feUTF8NoBOM;
    else
        encoding = defaultEncoding;

    if (bytes.size() >= 2 && ((b[0] >= 0xFE && b[1] >= 0xFE) || ((b[0] == 0) != (b[1] == 0)))) {
        if (b[0] == 0xFE && b[1] == 0xFF) {
            encoding = feUTF16BEBOM;
        } else if (b[0] == 0x00) {
            encoding = feUTF16BENoBOM;
        } else {
            encoding = b[0] == 0xFF && b[1] == 0xFE ? feUTF16LEBOM : feUTF16LENoBOM;
        }
        text = DecodeUtf16(bytes, IsUtf16BE(encoding));
        NulCheck(text, replaceNul, nulFound);
        return text;
    }

    // memchr: the library's search runs many bytes at a time, a byte loop is a noticeable part of an open.
    auto* const nul = file.Size ? static_cast<char*>(std::memchr(file.begin(), 0, file.Size)) : nullptr;
    if (nul) {
        nulFound = true;
        if (!replaceNul)
            return {};
        std::replace(nul, file.end(), '\0', ' ');
    }

    switch (DetectEncoding(bytes, static_cast<int32_t>(bytes.size()))) {
    case DetectedEncoding::EucJp:
        encoding = feEUC;
        return EucJpToUnicode(bytes);
    case DetectedEncoding::Iso2022Jp:
        encoding = feJIS;
        return JisToUnicode(bytes);
    case DetectedEncoding::ShiftJis:
        encoding = feShiftJIS;
        return DecodeCodePage(932, bytes, fileName, spare);
    case DetectedEncoding::Utf8:
        encoding = feUTF8NoBOM;
        return DecodeCodePage(65001, bytes, fileName, spare);
    case DetectedEncoding::Utf7:
        encoding = feUTF7;
        return DecodeCodePage(65000, bytes, fileName);
    default:
        return DecodeCodePage(932, bytes, fileName, spare);
    }
}
