// The encoding values of scripts and plug-ins, both directions.
#include "app/common/EncodingValues.h"

namespace {

// The value each encoding reports, indexed by TFileEncoding.
constexpr int32_t ReportedValues[FileEncodingCount] = {
    0,      65537, 655371, 655370, 65538, 655381, 655380, 65001, 650011, 650010, 65000, 1256, 1257, 1250,
    936,    950,   1251,   1253,   1255,  51932,  50222,  932,   949,    874,    1254,  1258, 1252,
};

} // namespace

TFileEncoding CodePageToFileEncoding(int32_t value) noexcept
{
    switch (value) {
    case 65537: return feUTF16LENoBOM;
    case 65538: return feUTF16BENoBOM;
    case 65001: return feUTF8NoBOM;
    case 0: return feNone;
    default: break;
    }
    for (int i = 1; i < FileEncodingCount; ++i) {
        const auto encoding = static_cast<TFileEncoding>(i);
        // The plain values name the encodings that keep whatever mark the file had: never set.
        if (encoding == feUTF16LE || encoding == feUTF16BE || encoding == feUTF8)
            continue;
        if (ReportedValues[i] == value)
            return encoding;
    }
    return feNone;
}

int32_t FileEncodingToCodePage(TFileEncoding encoding) noexcept
{
    const auto index = static_cast<uint8_t>(encoding);
    return index < FileEncodingCount ? ReportedValues[index] : 0;
}
