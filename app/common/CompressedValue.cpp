// The frame and the zlib stream of compressed settings values.
#include "CompressedValue.h"

#include "base/Zlib.h"

#include <cstdint>
#include <span>

namespace {

// Framed texts are settings, so a value that claims to unpack past this is damaged, not a text.
constexpr size_t MaxUnpackedBytes = size_t{1} << 30;

// A view, not a copy: the span is valid only while the bytes behind it live.
std::span<const uint8_t> AsBytes(std::string_view bytes) noexcept
{
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

} // namespace

std::string CompressTextValue(StringView text)
{
    // The length counts UTF-8 bytes, not UTF-16 units: "é" is one unit but frames as 02 00 00 00
    // C3 A9.
    const std::string utf8 = StringToUtf8(text);
    const auto length = static_cast<uint32_t>(utf8.size());
    std::string frame;
    frame.reserve(4 + utf8.size());
    for (int shift = 0; shift < 32; shift += 8)
        frame += static_cast<char>((length >> shift) & 0xFF);
    frame += utf8;
    const Bytes packed = ZlibCompress(AsBytes(frame));
    return std::string(packed.begin(), packed.end());
}

String DecompressTextValue(std::string_view bytes)
{
    Bytes frame;
    if (!ZlibDecompress(AsBytes(bytes), frame, MaxUnpackedBytes))
        throw ECompressedValueError(u"Compressed value: the data is not a valid zlib stream");
    if (frame.size() < 4)
        throw ECompressedValueError(u"Compressed value: the data ends before its length");
    // Each byte is widened to unsigned before its shift, since a promoted int would move the top
    // byte into the sign bit. A stored length of 0x80000000 or more turns negative here and ends
    // as the empty text below.
    const int32_t length = static_cast<int32_t>(uint32_t{frame[0]} | uint32_t{frame[1]} << 8 |
                                                uint32_t{frame[2]} << 16 | uint32_t{frame[3]} << 24);
    if (length <= 0)
        return {};
    // The subtraction cannot wrap because frames under 4 bytes were refused above. Bytes after the
    // text are ignored.
    if (frame.size() - 4 < static_cast<size_t>(length))
        throw ECompressedValueError(u"Compressed value: the data ends before its text");
    return Utf8ToString(std::string_view(reinterpret_cast<const char*>(frame.data()) + 4, static_cast<size_t>(length)));
}
