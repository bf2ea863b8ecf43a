// One pass over the bytes drives recognisers for UTF-7, UTF-8, Shift_JIS and EUC-JP side by side.
#include "EncodingDetection.h"

#include "RunParts.h"
#include "base/Processors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

size_t DetectPieceBytes = size_t{4} << 20;

namespace {

bool InRange(uint8_t b, uint8_t lo, uint8_t hi) noexcept { return b >= lo && b <= hi; }

constexpr bool IsUtf7Direct(uint8_t b) noexcept
{
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
        return true;
    switch (b) {
    case '\t': case '\n': case '\r': case ' ': case '\'': case '(': case ')': case ',': case '-': case '.':
    case '/': case ':': case '?':
        return true;
    default:
        return false;
    }
}

// IsUtf7Direct for every byte value.
constexpr auto Utf7DirectBytes = [] {
    std::array<bool, 256> table{};
    for (size_t b = 0; b < table.size(); ++b)
        table[b] = IsUtf7Direct(static_cast<uint8_t>(b));
    return table;
}();

// The bytes at p (at most n) that are UTF-7 direct characters, up to the first that is not: sixteen at
// a time where the processor has SSE2, as a plain ASCII text is all direct characters.
size_t Utf7DirectRun(const uint8_t* p, size_t n) noexcept
{
    size_t i = 0;
#ifdef __SSE2__
    // As signed bytes, 0x80 and up are negative and fall in none of the ranges.
    const auto in = [](__m128i v, char lo, char hi) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Letters of either case, digits with ,-./: and the rest of IsUtf7Direct's marks.
        __m128i direct = in(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        direct = _mm_or_si128(direct, in(v, ',', ':'));
        direct = _mm_or_si128(direct, in(v, '\'', ')'));
        direct = _mm_or_si128(direct, in(v, '\t', '\n'));
        direct = _mm_or_si128(direct, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
        direct = _mm_or_si128(direct, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
        direct = _mm_or_si128(direct, _mm_cmpeq_epi8(v, _mm_set1_epi8('?')));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(direct));
        if (mask != 0xFFFF)
            return i + static_cast<size_t>(__builtin_ctz(~mask));
    }
#endif
    while (i < n && Utf7DirectBytes[p[i]])
        ++i;
    return i;
}

bool IsBase64(uint8_t b) noexcept
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+' || b == '/';
}

// Length of the well-formed UTF-8 sequence at p[i] (lead byte 0x80 or above), 0 when bad or cut off.
// ED takes any continuation byte: encoded surrogates pass.
size_t Utf8Sequence(const uint8_t* p, size_t i, size_t n) noexcept
{
    const uint8_t b = p[i];
    size_t length;
    uint8_t lo = 0x80, hi = 0xBF; // range of the second byte
    if (InRange(b, 0xC2, 0xDF))
        length = 2;
    else if (b == 0xE0)
        length = 3, lo = 0xA0;
    else if (InRange(b, 0xE1, 0xEF))
        length = 3;
    else if (b == 0xF0)
        length = 4, lo = 0x90;
    else if (InRange(b, 0xF1, 0xF3))
        length = 4;
    else if (b == 0xF4)
        length = 4, hi = 0x8F;
    else
        return 0;
    if (i + length > n || !InRange(p[i + 1], lo, hi))
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (!InRange(p[i + k], 0x80, 0xBF))
            return 0;
    return length;
}

// Bytes in whole blocks of sixteen at p (at most n) with none at 0x80 or above and, when escapes
// count, no ESC.
size_t AsciiRun(const uint8_t* p, size_t n, bool escapes) noexcept
{
    size_t i = 0;
#ifdef __SSE2__
    const __m128i escape = _mm_set1_epi8(0x1B);
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(v) != 0 || (escapes && _mm_movemask_epi8(_mm_cmpeq_epi8(v, escape)) != 0))
            break;
        i += 16;
    }
#else
    (void)p, (void)n, (void)escapes;
#endif
    return i;
}

// The recognisers on their own, from position `at` to `limit`: where each is ruled out (SIZE_MAX when
// it reads on to the limit, at then the position to go on from), with the bytes of its multi-byte
// characters added to count.
size_t Utf8RunsTo(const uint8_t* p, size_t n, size_t& at, size_t limit, int64_t& count) noexcept
{
    while (at < limit) {
        at += AsciiRun(p + at, limit - at, false);
        if (at >= limit)
            break;
        if (p[at] < 0x80) {
            ++at;
            continue;
        }
        const size_t length = Utf8Sequence(p, at, n);
        if (length == 0)
            return at;
        at += length;
        count += static_cast<int64_t>(length);
    }
    return SIZE_MAX;
}

size_t ShiftJisRunsTo(const uint8_t* p, size_t n, size_t& at, size_t limit, int64_t& count) noexcept
{
    while (at < limit) {
        at += AsciiRun(p + at, limit - at, false);
        if (at >= limit)
            break;
        const uint8_t b = p[at];
        if (b <= 0x80 || InRange(b, 0xA0, 0xDF)) {
            ++at;
        } else if ((InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC)) && at + 1 < n &&
                   (InRange(p[at + 1], 0x40, 0x7E) || InRange(p[at + 1], 0x80, 0xFC))) {
            at += 2;
            count += 2;
        } else {
            return at;
        }
    }
    return SIZE_MAX;
}

size_t EucJpRunsTo(const uint8_t* p, size_t n, size_t& at, size_t limit, int64_t& count) noexcept
{
    while (at < limit) {
        at += AsciiRun(p + at, limit - at, false);
        if (at >= limit)
            break;
        const uint8_t b = p[at];
        size_t length = 0;
        if (b < 0x80)
            length = 1;
        else if (b == 0x8E)
            length = at + 1 < n && InRange(p[at + 1], 0xA1, 0xDF) ? 2 : 0;
        else if (b == 0x8F)
            length = at + 2 < n && InRange(p[at + 1], 0xA1, 0xFE) && InRange(p[at + 2], 0xA1, 0xFE) ? 3 : 0;
        else if (b >= 0xA1)
            length = at + 1 < n && InRange(p[at + 1], 0xA1, 0xFE) ? 2 : 0;
        if (length == 0)
            return at;
        at += length;
        if (length > 1)
            count += static_cast<int64_t>(length);
    }
    return SIZE_MAX;
}

// A recogniser's run from `at` to `limit` (as runs(p, n, at, limit, count) makes it) in parts side by
// side, with the answer, position and count of one run. Parts begin on a byte below 0x40, which no
// multi-byte character of these encodings holds: a recogniser that reads on lands on it exactly, and
// one at a lead byte before it is ruled out there, in the part before.
template <class Runs>
size_t RunsInParts(Runs runs, const uint8_t* p, size_t n, size_t& at, size_t limit, int64_t& count)
{
    const size_t bytes = limit > at ? limit - at : 0;
    const size_t hardware = std::min(ProcessorCount(), 8u);
    const size_t wanted = std::min(bytes / std::max<size_t>(DetectPieceBytes, 1), hardware);
    if (wanted < 2)
        return runs(p, n, at, limit, count);
    std::vector<size_t> starts{at};
    for (size_t k = 1; k < wanted; ++k) {
        size_t start = std::max(at + bytes * k / wanted, starts.back() + 1);
        while (start < limit && p[start] >= 0x40)
            ++start;
        if (start >= limit)
            break;
        starts.push_back(start);
    }
    starts.push_back(limit);
    const size_t parts = starts.size() - 1;
    std::vector<size_t> ends(parts), positions(parts);
    std::vector<int64_t> counts(parts, 0);
    RunParts(static_cast<int>(parts), [&](int k) {
        const auto part = static_cast<size_t>(k);
        positions[part] = starts[part];
        ends[part] = runs(p, n, positions[part], starts[part + 1], counts[part]);
    });
    for (size_t k = 0; k < parts; ++k) {
        count += counts[k];
        at = positions[k];
        if (ends[k] != SIZE_MAX)
            return ends[k];
    }
    return SIZE_MAX;
}

} // namespace

int32_t DetectEncoding(std::string_view bytes, int32_t count)
{
    using namespace DetectedEncoding;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = count <= 0 ? 0 : std::min(bytes.size(), static_cast<size_t>(count));

    // Next position each recogniser reads; alive flags stand for the position 0 of "ruled out".
    size_t utf7 = 0, utf8 = 0, sjis = 0, euc = 0;
    bool utf7Alive = true, utf8Alive = true, sjisAlive = true, eucAlive = true;
    int candidates = 3;
    int64_t M = 0, U = 0, S = 0, E = 0;
    bool sevenBit = true;

    auto ruleOut = [&](bool& alive) {
        alive = false;
        --candidates;
    };

    size_t i = 0;
    for (; i < n && sevenBit; ++i) {
        // A run of ASCII moves every recogniser that stands at it by one byte a byte and changes no
        // count: passed over sixteen bytes at a time. In seven-bit text an escape stops the run, and
        // the UTF-7 recogniser, which reads each byte, has to be ruled out first.
        if ((!sevenBit || !utf7Alive) && (!utf8Alive || utf8 == i) && (!sjisAlive || sjis == i) &&
            (!eucAlive || euc == i)) {
            const size_t run = AsciiRun(p + i, n - i, sevenBit);
            if (run > 0) {
                i += run;
                utf8 = sjis = euc = i;
                if (i >= n)
                    break;
            }
        }
        // In seven-bit text with UTF-7 still possible every byte is read: a run of UTF-7's direct
        // characters (ASCII without escape or '+') moves each recogniser that stands at it by one byte
        // a byte and changes no count, so it is passed over at once.
        if (sevenBit && utf7Alive && utf7 == i && (!utf8Alive || utf8 == i) && (!sjisAlive || sjis == i) &&
            (!eucAlive || euc == i) && Utf7DirectBytes[p[i]]) {
            const size_t j = i + 1 + Utf7DirectRun(p + i + 1, n - i - 1);
            i = utf7 = utf8 = sjis = euc = j;
            if (i >= n)
                break;
        }
        const uint8_t b = p[i];
        if (sevenBit) {
            if (b >= 0x80) {
                sevenBit = false;
            } else if (b == 0x1B && i + 2 < n) {
                const uint8_t b1 = p[i + 1], b2 = p[i + 2];
                if ((b1 == 0x24 && (b2 == 0x40 || b2 == 0x42 || b2 == 0x28)) ||
                    (b1 == 0x28 && (b2 == 0x42 || b2 == 0x49 || b2 == 0x4A)))
                    return Iso2022Jp;
            } else if (utf7Alive && utf7 == i) {
                if (IsUtf7Direct(b)) {
                    ++utf7;
                } else if (b == '+') {
                    size_t j = i + 1;
                    while (j < n && IsBase64(p[j]))
                        ++j;
                    if (j == n) {
                        utf7 = n; // a run that reaches the end leaves the recogniser alive
                    } else if (p[j] == '-' && (6 * (j - i - 1)) % 16 < 6) {
                        if (M > 0)
                            return Utf7;
                        M += static_cast<int64_t>(j + 1 - i);
                        utf7 = j + 1;
                    } else {
                        utf7Alive = false;
                    }
                } else {
                    utf7Alive = false;
                }
            }
        }

        if (utf8Alive && utf8 == i) {
            if (b < 0x80) {
                ++utf8;
            } else if (const size_t length = Utf8Sequence(p, i, n)) {
                utf8 += length;
                U += static_cast<int64_t>(length);
            } else {
                ruleOut(utf8Alive);
            }
        }

        if (sjisAlive && sjis == i) {
            if (b <= 0x80 || InRange(b, 0xA0, 0xDF)) {
                ++sjis;
            } else if ((InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC)) && i + 1 < n &&
                       (InRange(p[i + 1], 0x40, 0x7E) || InRange(p[i + 1], 0x80, 0xFC))) {
                sjis += 2;
                S += 2;
            } else {
                ruleOut(sjisAlive);
            }
        }

        if (eucAlive && euc == i) {
            size_t length = 0;
            if (b < 0x80)
                length = 1;
            else if (b == 0x8E)
                length = i + 1 < n && InRange(p[i + 1], 0xA1, 0xDF) ? 2 : 0;
            else if (b == 0x8F)
                length = i + 2 < n && InRange(p[i + 1], 0xA1, 0xFE) && InRange(p[i + 2], 0xA1, 0xFE) ? 3 : 0;
            else if (b >= 0xA1)
                length = i + 1 < n && InRange(p[i + 1], 0xA1, 0xFE) ? 2 : 0;
            if (length == 0) {
                ruleOut(eucAlive);
            } else {
                euc += length;
                if (length > 1)
                    E += static_cast<int64_t>(length);
            }
        }

        if (!sevenBit && candidates <= 1) {
            if (utf8Alive)
                return Utf8;
            if (sjisAlive)
                return ShiftJis;
            if (eucAlive)
                return EucJp;
            int32_t result = Undecided;
            if (M > 0)
                result = Utf7;
            if (U > M)
                result = Utf8;
            if (S > M && S > U)
                result = ShiftJis;
            if (E > M && E > U && E > S)
                result = EucJp;
            return result;
        }
    }

    // Past the first byte at 0x80 or above only the recognisers read, each at its own position and
    // independently of the others: each runs on by itself to where it is ruled out. The decision falls
    // where no more than one is left, and is made from the same counts as byte by byte.
    if (!sevenBit) {
        constexpr size_t Never = SIZE_MAX;
        size_t eucEnd = Never, sjisEnd = Never, utf8End = Never;
        // Shift_JIS and EUC-JP first over a stretch: in UTF-8 text they are mostly ruled out early.
        const size_t stretch = std::min(n, i + (size_t{1} << 16));
        if (eucAlive)
            eucEnd = RunsInParts(EucJpRunsTo, p, n, euc, stretch, E);
        if (sjisAlive)
            sjisEnd = RunsInParts(ShiftJisRunsTo, p, n, sjis, stretch, S);
        if (utf8Alive) {
            // With the others ruled out, UTF-8 matters only up to where the last of them was; else to
            // the end. UTF-8 still alive there is the answer: the one left, or the first of the
            // final rules.
            const bool othersEnded = (!eucAlive || eucEnd != Never) && (!sjisAlive || sjisEnd != Never);
            size_t bound = 0;
            for (const auto& [alive, end] : {std::pair{eucAlive, eucEnd}, std::pair{sjisAlive, sjisEnd}})
                if (alive)
                    bound = std::max(bound, end);
            utf8End = RunsInParts(Utf8RunsTo, p, n, utf8, othersEnded ? bound + 1 : n, U);
            if (utf8End == Never)
                return Utf8;
        }
        // UTF-8 ruled out (or never in the running): the others read on to the end.
        if (eucAlive && eucEnd == Never)
            eucEnd = RunsInParts(EucJpRunsTo, p, n, euc, n, E);
        if (sjisAlive && sjisEnd == Never)
            sjisEnd = RunsInParts(ShiftJisRunsTo, p, n, sjis, n, S);
        // Where each alive recogniser is ruled out (Never: it reads to the end); the decision is at the
        // position where all but one are: the second of three, the first of two.
        size_t first = Never, second = Never;
        int alive = 0;
        for (const auto& [on, end] : {std::pair{utf8Alive, utf8End}, std::pair{sjisAlive, sjisEnd},
                                      std::pair{eucAlive, eucEnd}}) {
            if (!on)
                continue;
            ++alive;
            if (end < first) {
                second = first;
                first = end;
            } else if (end < second) {
                second = end;
            }
        }
        const size_t decided = alive == 3 ? second : alive == 2 ? first : Never;
        if (decided != Never) {
            if (utf8Alive && utf8End > decided)
                return Utf8;
            if (sjisAlive && sjisEnd > decided)
                return ShiftJis;
            if (eucAlive && eucEnd > decided)
                return EucJp;
            int32_t result = Undecided;
            if (M > 0)
                result = Utf7;
            if (U > M)
                result = Utf8;
            if (S > M && S > U)
                result = ShiftJis;
            if (E > M && E > U && E > S)
                result = EucJp;
            return result;
        }
        utf8Alive = utf8Alive && utf8End == Never;
        sjisAlive = sjisAlive && sjisEnd == Never;
        eucAlive = eucAlive && eucEnd == Never;
    }

    if (sevenBit && utf7Alive && M > 0)
        return Utf7;
    if (utf8Alive && U > 0)
        return Utf8;
    // EUC-JP text mostly reads as valid Shift_JIS too (its bytes pair up as katakana and kanji), so
    // Shift_JIS wins only when it also accounts for at least as many bytes as EUC-JP does.
    if (sjisAlive && S > U && !(eucAlive && E > S))
        return ShiftJis;
    if (eucAlive && E > U && E > S)
        return EucJp;
    return sevenBit ? SevenBit : Undecided;
}
