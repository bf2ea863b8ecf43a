// Reading and writing the fields of the binary word records.
#include "WordStream.h"

#include <istream>
#include <ostream>

// Fields are read through ReadBytes, which reports a short read as false so that its callers
// return 0 or an empty string. A short read also leaves the stream no longer good, so later fields
// fail without touching it. The writers put the low byte first, as the readers expect, whatever
// the byte order of the machine.
bool WordStreamReader::ReadBytes(void* data, size_t count)
{
    if (!FStream.good())
        return false;
    FStream.read(static_cast<char*>(data), static_cast<std::streamsize>(count));
    return static_cast<size_t>(FStream.gcount()) == count;
}

uint8_t WordStreamReader::ReadUInt8()
{
    unsigned char b[1];
    return ReadBytes(b, 1) ? b[0] : 0;
}

uint16_t WordStreamReader::ReadUInt16()
{
    unsigned char b[2];
    // The bytes 34 12 give 0x1234.
    return ReadBytes(b, 2) ? static_cast<uint16_t>(b[0] | b[1] << 8) : 0;
}

int32_t WordStreamReader::ReadInt32()
{
    unsigned char b[4];
    if (!ReadBytes(b, 4))
        return 0;
    // Widening to unsigned first keeps a top byte of 0x80 or more from being shifted into the sign
    // of an int; FF FF FF FF gives -1.
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

String WordStreamReader::ReadString(int64_t byteLength)
{
    if (byteLength <= 0)
        return String();
    // Read in pieces so that a corrupt length cannot ask for a huge allocation up front.
    std::string bytes;
    // A length of 150,000 is read as 65,536, 65,536 and 18,928 bytes.
    constexpr int64_t piece = 1 << 16;
    for (int64_t left = byteLength; left > 0;) {
        const size_t n = static_cast<size_t>(left < piece ? left : piece);
        const size_t old = bytes.size();
        bytes.resize(old + n);
        // A piece cut short discards the earlier ones too, so the caller gets the whole string or
        // none of it.
        if (!ReadBytes(bytes.data() + old, n))
            return String();
        left -= static_cast<int64_t>(n);
    }
    return Utf8ToString(bytes);
}

void WriteUInt8(std::ostream& stream, uint8_t value) { stream.put(static_cast<char>(value)); }

void WriteUInt16(std::ostream& stream, uint16_t value)
{
    const char b[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    stream.write(b, 2);
}

void WriteInt32(std::ostream& stream, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                       static_cast<char>(v >> 24)};
    stream.write(b, 4);
}

std::string Utf8Prefix(StringView s, size_t maxBytes)
{
    std::string utf8 = StringToUtf8(s);
    if (utf8.size() <= maxBytes)
        return utf8;
    // utf8[cut] is the first byte to be dropped; if it is a continuation byte, its character began
    // before the cut. With 61 C3 A9 and a limit of 2, utf8[2] is A9, so cut moves to 1 and only 61
    // stays.
    size_t cut = maxBytes;
    // Back up over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    utf8.resize(cut);
    return utf8;
}
