// Well-formed UTF-8 checked, counted and decoded with SSE2 over ASCII runs.
#include "engine/text/Utf8Units.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Bytes of the run of ASCII at p (at most n), a multiple of sixteen or the tail checked byte by byte
// by the caller.
size_t AsciiBlocks(const uint8_t* p, size_t n) noexcept
{
    size_t i = 0;
#ifdef __SSE2__
    while (i + 16 <= n && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) == 0)
        i += 16;
#else
    uint64_t word;
    while (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0))
        i += 8;
#endif
    return i;
}

} // namespace

bool IsAsciiBytes(std::string_view bytes) noexcept
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = AsciiBlocks(p, n); i < n; ++i)
        if (p[i] >= 0x80)
            return false;
    return true;
}

bool CountCleanUtf8(std::string_view bytes, size_t& units) noexcept
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0, count = 0;
    while (i < n) {
        // ASCII: whole blocks, then the bytes before the next other one.
        const size_t run = AsciiBlocks(p + i, n - i);
        i += run;
        count += run;
        while (i < n && p[i] < 0x80) {
            ++i;
            ++count;
        }
        // Then characters up to the next ASCII byte. The three-byte forms (kana, kanji) first; the
        // range of the second byte rules out overlong forms, surrogates and what lies past U+10FFFF.
        while (i < n && p[i] >= 0x80) {
            const uint8_t b = p[i];
            if ((b & 0xF0) == 0xE0) {
                if (n - i < 3 || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80 ||
                    (b == 0xE0 && p[i + 1] < 0xA0) || (b == 0xED && p[i + 1] > 0x9F))
                    return false;
                i += 3;
                ++count;
            } else if (b >= 0xC2 && b <= 0xDF) {
                if (n - i < 2 || (p[i + 1] & 0xC0) != 0x80)
                    return false;
                i += 2;
                ++count;
            } else if (b >= 0xF0 && b <= 0xF4) {
                if (n - i < 4 || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80 ||
                    (p[i + 3] & 0xC0) != 0x80 || (b == 0xF0 && p[i + 1] < 0x90) || (b == 0xF4 && p[i + 1] > 0x8F))
                    return false;
                i += 4;
                count += 2;
            } else {
                return false;
            }
        }
    }
    units = count;
    return true;
}

size_t DecodeCleanUtf8(std::string_view bytes, char16_t* out) noexcept
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    char16_t* o = out;
    size_t i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen ASCII bytes give sixteen units; a block with any other byte is left to the loops
        // below, so that no store reaches past the units the text has.
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (_mm_movemask_epi8(v) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
            o += 16;
            i += 16;
        }
#endif
        while (i < n && p[i] < 0x80)
            *o++ = p[i++];
        // Characters up to the next ASCII byte, the three-byte forms first.
        while (i < n && p[i] >= 0x80) {
            const uint8_t b = p[i];
            if ((b & 0xF0) == 0xE0) {
                *o++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
                i += 3;
            } else if (b < 0xE0) {
                *o++ = static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
                i += 2;
            } else {
                const char32_t cp = (char32_t{b & 0x07u} << 18 | char32_t{p[i + 1] & 0x3Fu} << 12 |
                                     char32_t{p[i + 2] & 0x3Fu} << 6 | char32_t{p[i + 3] & 0x3Fu}) - 0x10000;
                *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
                *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
                i += 4;
            }
        }
    }
    return static_cast<size_t>(o - out);
}

const char* FindByte(const char* p, const char* end, char b) noexcept
{
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(b);
    while (end - p >= 16) {
        const int hits = _mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted));
        if (hits != 0)
            return p + __builtin_ctz(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    for (; p != end; ++p)
        if (*p == b)
            return p;
    return end;
}
