// Saving: the byte-order marks, the codecs and code pages, and the safe replacement of the file.
#include "SaveTextFile.h"

#include "JapaneseCodecs.h"
#include "OutOfMemory.h"

#include "base/CodePage.h"
#include "base/FileAccess.h"

#include <new>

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

} // namespace

std::string EncodeTextFile(StringView text, TFileEncoding encoding)
{
    std::string out;
    switch (encoding) {
    case feUTF16LE:
    case feUTF16LEBOM:
        out = "\xFF\xFE";
        AppendUtf16(out, text, false);
        return out;
    case feUTF16LENoBOM:
        AppendUtf16(out, text, false);
        return out;
    case feUTF16BE:
    case feUTF16BEBOM:
        out = "\xFE\xFF";
        AppendUtf16(out, text, true);
        return out;
    case feUTF16BENoBOM:
        AppendUtf16(out, text, true);
        return out;
    case feUTF8:
    case feUTF8BOM:
        return "\xEF\xBB\xBF" + ByCodePage(65001, text);
    case feEUC:
        return UnicodeToEucJp(text);
    case feJIS:
        return UnicodeToJis(text);
    default: {
        const int codePage = FileEncodingCodePage(encoding);
        return ByCodePage(codePage ? codePage : 932, text);
    }
    }
}

bool SaveTextFile(const String& fileName, StringView text, TFileEncoding encoding)
{
    std::string bytes;
    try {
        bytes = EncodeTextFile(text, encoding);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    return ReplaceFileContents(fileName, bytes);
}
