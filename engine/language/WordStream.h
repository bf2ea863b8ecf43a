// Little-endian numbers and UTF-8 strings of the binary word records; reading past the end gives 0.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// Reads from a stream that may end anywhere: once a field cannot be read whole, it and every later
// field read as 0 or as an empty string.
class WordStreamReader {
public:
    explicit WordStreamReader(std::istream& stream) : FStream(stream) {}
    uint8_t ReadUInt8();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    // A length <= 0 reads as empty and consumes nothing; invalid UTF-8 becomes U+FFFD.
    String ReadString(int64_t byteLength);

private:
    bool ReadBytes(void* data, size_t count);
    std::istream& FStream;
};

void WriteUInt8(std::ostream& stream, uint8_t value);
void WriteUInt16(std::ostream& stream, uint16_t value);
void WriteInt32(std::ostream& stream, int32_t value);
// The UTF-8 form of s, cut to at most maxBytes at a character boundary.
std::string Utf8Prefix(StringView s, size_t maxBytes);
