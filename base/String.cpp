// UTF-8 <-> UTF-16 conversions.
#include "String.h"
#include "Utf8Decode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kReplacement = 0xFFFD;

} // namespace

namespace {

// Units that well-formed UTF-8 decodes to: one per byte that starts a character, and a second for
// each four-byte form. Ill-formed input may decode to more (every stray continuation byte becomes
// U+FFFD), which the decoder detects.
size_t CountUtf16Units(const uint8_t* p, size_t n) noexcept
{
    size_t units = n;
    size_t i = 0;
#ifdef __SSE2__
    // Continuation bytes are 0x80-0xBF (-128..-65 as signed), four-byte leads 0xF0-0xFF (-16..-1).
    const __m128i minus64 = _mm_set1_epi8(-64), minus17 = _mm_set1_epi8(-17), zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(v) == 0)
            continue;
        const int continuation = _mm_movemask_epi8(_mm_cmplt_epi8(v, minus64));
        const int fourByte = _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, minus17), _mm_cmplt_epi8(v, zero)));
        units = units - static_cast<size_t>(__builtin_popcount(static_cast<unsigned>(continuation))) +
                static_cast<size_t>(__builtin_popcount(static_cast<unsigned>(fourByte)));
    }
#endif
    for (; i < n; ++i) {
        if ((p[i] & 0xC0) == 0x80)
            --units;
        else if (p[i] >= 0xF0)
            ++units;
    }
    return units;
}

// Decodes into [o, limit); null when the output would not fit.
char16_t* DecodeUtf8(const uint8_t* p, size_t n, char16_t* o, const char16_t* limit) noexcept
{
    size_t i = 0;
    while (i < n) {
        // ASCII runs are most text: sixteen bytes at a time while none has its top bit set.
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= n && limit - o >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const int high = _mm_movemask_epi8(v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
            if (high != 0) {
                // The ASCII bytes before the first other one are kept; the rest is written again.
                const int ascii = __builtin_ctz(static_cast<unsigned>(high));
                o += ascii;
                i += static_cast<size_t>(ascii);
                break;
            }
            o += 16;
            i += 16;
        }
#endif
        if (i >= n)
            break;
        if (o == limit)
            return nullptr;
        const uint8_t b = p[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        // The common well-formed two- and three-byte forms (Latin, Greek, Cyrillic, kana, kanji).
        if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            *o++ = static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        if (b >= 0xE1 && b <= 0xEF && b != 0xED && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 &&
            (p[i + 2] & 0xC0) == 0x80) {
            *o++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
            continue;
        }
        // Length and the allowed range of the second byte (excludes overlongs and surrogates).
        int need = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) { need = 1; cp = b & 0x1F; }
        else if (b == 0xE0) { need = 2; cp = b & 0x0F; lo = 0xA0; }
        else if (b >= 0xE1 && b <= 0xEC) { need = 2; cp = b & 0x0F; }
        else if (b == 0xED) { need = 2; cp = b & 0x0F; hi = 0x9F; }
        else if (b >= 0xEE && b <= 0xEF) { need = 2; cp = b & 0x0F; }
        else if (b == 0xF0) { need = 3; cp = b & 0x07; lo = 0x90; }
        else if (b >= 0xF1 && b <= 0xF3) { need = 3; cp = b & 0x07; }
        else if (b == 0xF4) { need = 3; cp = b & 0x07; hi = 0x8F; }
        else { *o++ = kReplacement; ++i; continue; }

        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) { ok = false; break; }
            const uint8_t c = p[j];
            const uint8_t l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
            if (c < l || c > h) { ok = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        // An invalid sequence: the bytes consumed so far form one maximal invalid subsequence.
        if (!ok) {
            *o++ = kReplacement;
        } else if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
        } else {
            if (limit - o < 2)
                return nullptr;
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        i = j;
    }
    return o;
}

} // namespace

size_t Utf8ChunkEnd(const uint8_t* p, size_t n, size_t i, size_t chunk) noexcept
{
    size_t end = std::min(i + chunk, n);
    if (end < n && (p[end] & 0xC0) == 0x80) {
        for (size_t k = 1; k <= 3; ++k) {
            if (p[end - k] >= 0xC0)
                return end - k;
            if (p[end - k] < 0x80)
                break;
        }
    }
    return end;
}

String Utf8ToString(std::string_view utf8) { return Utf8ToStringWithSpare(utf8, 0); }

String Utf8ToStringWithSpare(std::string_view utf8, size_t spare)
{
    // Reserved for well-formed text from a count of the bytes that start characters, then filled a
    // chunk at a time through a small buffer: the result is written once, never zero-filled first.
    // Chunks never end inside what one step of the decoder reads, so they decode as the whole would.
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const size_t n = utf8.size();
    String out;
    out.reserve(CountUtf16Units(p, n) + spare);
    constexpr size_t Chunk = 8192; // bytes; never more units than bytes
    char16_t buffer[Chunk];
    for (size_t i = 0; i < n;) {
        const size_t end = Utf8ChunkEnd(p, n, i, Chunk);
        const char16_t* last = DecodeUtf8(p + i, end - i, buffer, buffer + Chunk);
        out.append(buffer, static_cast<size_t>(last - buffer));
        i = end;
    }
    if (out.capacity() < out.size() + spare) // ill-formed text that decoded to more units
        out.reserve(out.size() + spare);
    return out;
}

size_t Utf8ToUnits(std::string_view utf8, char16_t* out, size_t capacity)
{
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    if (out) {
        const char16_t* last = DecodeUtf8(p, utf8.size(), out, out + capacity);
        return last ? static_cast<size_t>(last - out) : 0;
    }
    // Counted by decoding through a small buffer, cut as Utf8ToStringWithSpare cuts: exact also for
    // ill-formed text.
    constexpr size_t Chunk = 8192;
    char16_t buffer[Chunk];
    size_t units = 0;
    for (size_t i = 0, n = utf8.size(); i < n;) {
        const size_t end = Utf8ChunkEnd(p, n, i, Chunk);
        units += static_cast<size_t>(DecodeUtf8(p + i, end - i, buffer, buffer + Chunk) - buffer);
        i = end;
    }
    return units;
}

// As Windows does it: a lone surrogate becomes U+FFFD.
std::string StringToUtf8(StringView text)
{
    const size_t n = text.size();
    auto pairAt = [&](size_t i) {
        return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    };
    // ASCII runs are most text: eight units at a time while all are below 0x80.
    auto asciiRun = [&](size_t i) {
#ifdef __SSE2__
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80)), zero = _mm_setzero_si128();
        const size_t start = i;
        while (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF)
                break;
            i += 8;
        }
        return i - start;
#else
        (void)i;
        return size_t{0};
#endif
    };
    size_t length = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t run = asciiRun(i);
        length += run;
        i += run;
        if (i >= n)
            break;
        const char16_t c = text[i];
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (pairAt(i))
            length += 4, ++i;
        else
            length += 3;
    }
    // Two passes: the exact size first, then the bytes through a pointer.
    std::string out(length, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    for (size_t i = 0; i < n; ++i) {
        const size_t run = asciiRun(i);
#ifdef __SSE2__
        for (size_t k = 0; k < run; k += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + k));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + k), _mm_packus_epi16(v, v));
        }
#endif
        p += run;
        i += run;
        if (i >= n)
            break;
        char32_t c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (pairAt(i)) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
