// Base64 with a table decoder.
#include "Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte's value as a Base64 letter, -1 for the bytes that are none.
constexpr std::array<int8_t, 256> LetterValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    // Stops at 64 because Alphabet also holds the terminating NUL, which must keep its -1.
    for (int i = 0; i < 64; ++i)
        values[static_cast<uint8_t>(Alphabet[i])] = static_cast<int8_t>(i);
    return values;
}();

} // namespace

std::string EncodeBase64(std::string_view bytes)
{
    std::string out;
    // Rounding up to whole groups gives the exact final length: 4 bytes make (4 + 2) / 3 * 4 = 8
    // letters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16 |
                           uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8 | static_cast<uint8_t>(bytes[i + 2]);
        out += {Alphabet[v >> 18], Alphabet[(v >> 12) & 63], Alphabet[(v >> 6) & 63], Alphabet[v & 63]};
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
        if (two)
            v |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
        // The missing low bytes count as zero bits. A lone "A" (0x41) gives v = 0x410000, whose
        // top two sixes of bits are both 16, hence "QQ==".
        out += {Alphabet[v >> 18], Alphabet[(v >> 12) & 63], two ? Alphabet[(v >> 6) & 63] : '=', '='};
    }
    return out;
}

int Base64Value(char c) noexcept { return LetterValues[static_cast<uint8_t>(c)]; }

std::optional<std::string> DecodeBase64(std::string_view text)
{
    // Only trailing "=" is dropped; one further inside reaches the loop, where its -1 fails the
    // whole text.
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // A single leftover letter carries 6 bits, too few for a byte; two or three leftover letters
    // yield one or two bytes.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t accumulator = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = LetterValues[static_cast<uint8_t>(c)];
        if (value < 0)
            return std::nullopt;
        accumulator = (accumulator << 6 | static_cast<uint32_t>(value)) & 0xFFFFFF;
        bits += 6;
        // At most 12 bits are pending here, so one byte per letter is enough: after "QQ", bits is
        // 12 and 0x410 >> 4 gives 0x41.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>(accumulator >> bits & 0xFF));
        }
    }
    return out;
}
