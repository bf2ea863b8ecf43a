// UTF-7 decoding of our own: one table lookup a byte, no state beyond TUtf7State between pieces.
#include "Utf7Decode.h"

#include <array>

namespace {

// A base64 letter's value; -1 for '-', -2 for any other byte below 0x80, -3 for a byte of 0x80 or above.
constexpr std::array<int8_t, 256> Sextets = [] {
    std::array<int8_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = b >= 0x80 ? -3 : -2;
    for (int b = 'A'; b <= 'Z'; ++b)
        t[b] = static_cast<int8_t>(b - 'A');
    for (int b = 'a'; b <= 'z'; ++b)
        t[b] = static_cast<int8_t>(b - 'a' + 26);
    for (int b = '0'; b <= '9'; ++b)
        t[b] = static_cast<int8_t>(b - '0' + 52);
    t['+'] = 62;
    t['/'] = 63;
    t['-'] = -1;
    return t;
}();

template <bool Write>
size_t Decode(std::string_view bytes, char16_t* out, TUtf7State& state) noexcept
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    uint32_t bits = state.Bits;
    unsigned pending = state.Pending;
    size_t o = 0;
    size_t i = 0;
    while (i < n) {
        const uint8_t b = p[i];
        if (b != '+') {
            if constexpr (Write)
                out[o] = b;
            ++o;
            ++i;
            continue;
        }
        if (++i == n)
            break; // a '+' at the very end stands for nothing
        if (p[i] == '-') {
            if constexpr (Write)
                out[o] = u'+';
            ++o;
            ++i;
            continue;
        }
        for (; i < n; ++i) {
            const int sextet = Sextets[p[i]];
            if (sextet < 0) {
                if (sextet == -1)
                    ++i; // the '-' that closes a run is dropped
                if (sextet != -3)
                    pending = 0, bits = 0;
                break; // what closed the run is read again for itself
            }
            bits = (bits << 6 | static_cast<uint32_t>(sextet)) & 0x3FFFFF;
            pending += 6;
            if (pending >= 16) {
                pending -= 16;
                if constexpr (Write)
                    out[o] = static_cast<char16_t>(bits >> pending);
                ++o;
                bits &= (uint32_t{1} << pending) - 1;
            }
        }
    }
    state.Bits = bits;
    state.Pending = static_cast<uint8_t>(pending);
    return o;
}

} // namespace

size_t Utf7ToUnits(std::string_view bytes, char16_t* out, TUtf7State& state) noexcept
{
    return out ? Decode<true>(bytes, out, state) : Decode<false>(bytes, nullptr, state);
}

size_t Utf7PieceEnd(const uint8_t* p, size_t n, size_t at) noexcept
{
    for (size_t i = at; i < n; ++i)
        if (Sextets[p[i]] == -2)
            return i + 1;
    return n;
}
