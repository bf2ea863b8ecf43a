// MD5 as RFC 1321 gives it: 64-byte blocks, four rounds of sixteen steps, little-endian words.
#include "Md5.h"

#include <cmath>
#include <cstring>

namespace {

// T[i] = floor(|sin(i + 1)| * 2^32), as the RFC defines them (a double holds every one exactly enough).
const std::array<uint32_t, 64> kT = [] {
    std::array<uint32_t, 64> t {};
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
    return t;
}();
// Rotation counts, one row per round; within a round the same four repeat.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// c must stay within 1 to 31, since a shift by 32 is undefined; the counts in kShift run from 4 to
// 23.
uint32_t Rotl(uint32_t x, int c) noexcept { return (x << c) | (x >> (32 - c)); }

void Block(uint32_t state[4], const uint8_t* p) noexcept
{
    uint32_t x[16];
    // Words are put together by shifts, so the result does not depend on the host's byte order.
    // The cast comes before the shift because a byte promoted to int could overflow at 24.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(p[i * 4]) | static_cast<uint32_t>(p[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(p[i * 4 + 2]) << 16 | static_cast<uint32_t>(p[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each later round visits all sixteen words in another order: here 1, 6, 11, 0 and so
            // on, from i = 16.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The four variables rotate by one place. b is read by c and by its own sum before it
        // changes, so this order must stay.
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kT[static_cast<size_t>(i)] + x[g], kShift[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

std::array<uint8_t, 16> Md5Digest(std::string_view bytes) noexcept
{
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    // Leaves 0 to 63 bytes, so the tail always has room for the one bit.
    while (n >= 64) {
        Block(state, p);
        p += 64;
        n -= 64;
    }
    // The tail, a one bit, zeros and the length in bits (64-bit little-endian), in one or two blocks.
    uint8_t tail[128] = {};
    std::memcpy(tail, p, n);
    tail[n] = 0x80;
    // The marker byte and the eight length bytes need 9 bytes: with n = 55 they just fill one
    // block, with n = 56 a second one is needed.
    const size_t total = n < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[total - 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
    Block(state, tail);
    if (total == 128)
        Block(state, tail + 64);
    std::array<uint8_t, 16> digest {};
    // Each state word goes out low byte first: digest byte 5 is bits 8 to 15 of state[1].
    for (int i = 0; i < 16; ++i)
        digest[static_cast<size_t>(i)] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

String Md5Hex(std::string_view bytes)
{
    static const char16_t hex[] = u"0123456789abcdef";
    String text;
    for (const uint8_t b : Md5Digest(bytes)) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}
