// Table-driven code-page conversion; the tables are generated from Windows' code-page files.
#include "CodePageTable.h"

#include <array>
#include <cstring>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct CodePageData {
    int codePage;
    int maxCharSize;           // 1 or 2 bytes
    uint16_t defaultChar;      // written for a character the code page cannot hold
    uint16_t uniDefaultChar;   // read for a lead byte with nothing after it
    const uint16_t* multiByte; // byte -> UTF-16 unit (lead bytes excepted)
    const uint8_t* leadIndex;  // byte -> 1-based block in doubleByte, 0 when not a lead byte
    const uint16_t* doubleByte;
    const uint16_t* wideRuns;  // UTF-16 -> code: runs of (first unit, count, codes...); the rest is defaultChar
    size_t wideRunsSize;
};

#include "CodePageTables.inc"

const CodePageData* Find(int codePage) noexcept
{
    for (const auto& d : kCodePageData)
        if (d.codePage == codePage)
            return &d;
    return nullptr;
}

using WideTable = std::array<uint16_t, 0x10000>;

// The reverse tables are spread out once, on first use (128 KB each); loaders on worker threads
// may ask for one at the same time.
const WideTable& Wide(const CodePageData& d)
{
    static std::once_flag once[std::size(kCodePageData)];
    static std::unique_ptr<WideTable> tables[std::size(kCodePageData)];
    const size_t i = static_cast<size_t>(&d - kCodePageData);
    std::call_once(once[i], [&] {
        auto t = std::make_unique<WideTable>();
        t->fill(d.defaultChar);
        for (size_t p = 0; p + 1 < d.wideRunsSize;) {
            const size_t first = d.wideRuns[p], count = d.wideRuns[p + 1];
            p += 2;
            for (size_t k = 0; k < count; ++k)
                (*t)[first + k] = d.wideRuns[p + k];
            p += count;
        }
        tables[i] = std::move(t);
    });
    return *tables[i];
}

// Whether the character a byte, or a lead byte and the byte after it, reads as is written back as the
// same bytes: one bit for each of the 65,536 pairs (the lead in the high byte) and 256 single bytes.
// Spread out once, on first use, from the two tables.
struct GivesBackBits {
    std::array<uint64_t, 0x10000 / 64> Pairs{};
    std::array<uint64_t, 4> Singles{};
    bool AsciiIsAscii = true; // every byte below 0x80 reads and writes as itself

    bool Pair(unsigned lead, unsigned trail) const noexcept
    {
        const unsigned code = lead << 8 | trail;
        return (Pairs[code / 64] >> (code % 64)) & 1;
    }
    bool Single(unsigned b) const noexcept { return (Singles[b / 64] >> (b % 64)) & 1; }
};

const GivesBackBits& GivesBack(const CodePageData& d)
{
    static std::once_flag once[std::size(kCodePageData)];
    static std::unique_ptr<GivesBackBits> bits[std::size(kCodePageData)];
    const size_t i = static_cast<size_t>(&d - kCodePageData);
    std::call_once(once[i], [&] {
        const WideTable& wide = Wide(d);
        auto t = std::make_unique<GivesBackBits>();
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned block = d.doubleByte ? d.leadIndex[b] : 0;
            // A lead byte alone reads as the replacement character.
            const char16_t c = block != 0 ? d.uniDefaultChar : d.multiByte[b];
            if (wide[c] == b)
                t->Singles[b / 64] |= uint64_t{1} << (b % 64);
            else if (b < 0x80)
                t->AsciiIsAscii = false;
            if (block == 0)
                continue;
            for (unsigned trail = 1; trail < 256; ++trail) {
                const unsigned code = b << 8 | trail;
                if (wide[d.doubleByte[(block - 1) * 256 + trail]] == code)
                    t->Pairs[code / 64] |= uint64_t{1} << (code % 64);
            }
        }
        for (unsigned b = 0; b < 0x80; ++b)
            t->AsciiIsAscii = t->AsciiIsAscii && d.multiByte[b] == b;
        bits[i] = std::move(t);
    });
    return *bits[i];
}

// Whether a UTF-16 unit is written as bytes that read back as that unit: one bit for each of the 65,536
// units, spread out once, on first use. A unit without it is written as a near character (best fit) or
// as the default character.
struct ExactBits {
    std::array<uint64_t, 0x10000 / 64> Units{};
    bool AsciiIsExact = true; // every unit below 0x80 has the bit

    bool Exact(char16_t c) const noexcept { return (Units[c / 64] >> (c % 64)) & 1; }
};

const ExactBits& Exact(const CodePageData& d)
{
    static std::once_flag once[std::size(kCodePageData)];
    static std::unique_ptr<ExactBits> bits[std::size(kCodePageData)];
    const size_t i = static_cast<size_t>(&d - kCodePageData);
    std::call_once(once[i], [&] {
        const WideTable& wide = Wide(d);
        auto t = std::make_unique<ExactBits>();
        for (unsigned c = 0; c < 0x10000; ++c) {
            const unsigned code = wide[c];
            char16_t back = 0;
            if (code > 0xFF) {
                // Read back as a pair only when the first byte leads one and the second is not a NUL.
                const unsigned block = d.doubleByte ? d.leadIndex[code >> 8] : 0;
                if (block == 0 || (code & 0xFF) == 0)
                    continue;
                back = d.doubleByte[(block - 1) * 256 + (code & 0xFF)];
            } else {
                // A lead byte alone reads as the replacement character.
                const bool lead = d.doubleByte && d.leadIndex[code] != 0;
                back = lead ? d.uniDefaultChar : d.multiByte[code];
            }
            if (back == c)
                t->Units[c / 64] |= uint64_t{1} << (c % 64);
            else if (c < 0x80)
                t->AsciiIsExact = false;
        }
        bits[i] = std::move(t);
    });
    return *bits[i];
}

} // namespace

bool HasCodePageTable(int codePage) noexcept { return Find(codePage) != nullptr; }

bool TableCodePageLosesCharacters(int codePage, StringView text) noexcept
{
    const CodePageData* d = Find(codePage);
    if (!d)
        return false;
    const ExactBits& bits = Exact(*d);
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
#ifdef __SSE2__
        if (bits.AsciiIsExact) {
            // ASCII runs, which most text is, eight units at a time.
            const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80)), zero = _mm_setzero_si128();
            while (i + 8 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF)
                    break;
                i += 8;
            }
            if (i >= n)
                break;
        }
#endif
        if (!bits.Exact(text[i]))
            return true;
    }
    return false;
}

namespace {

// The conversion itself; with Write false it only counts the units, and with back given tells whether
// each character read is written back as its own bytes. Writing, it returns 0 as soon as a unit would
// not fit in capacity.
template <bool Write>
size_t TableToUnits(const CodePageData* d, std::string_view bytes, char16_t* out, size_t capacity,
                    const GivesBackBits* back = nullptr, bool* givesBack = nullptr) noexcept
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    bool same = true;
    if (!d->doubleByte) {
        if constexpr (Write) {
            if (n > capacity)
                return 0;
            for (size_t i = 0; i < n; ++i)
                out[i] = d->multiByte[p[i]];
        } else if (back) {
            for (size_t i = 0; i < n; ++i)
                same = same && back->Single(p[i]);
            *givesBack = same;
        }
        return n;
    }
    const bool checked = Write && capacity < n;
    size_t o = 0;
    // Without branches on the kind of byte: Japanese and Chinese text mixes single and double bytes
    // too irregularly for a branch to be predicted.
    // Bytes below 0x80 are ASCII in every one of these code pages: runs of them go eight at a time.
    size_t i = 0;
    while (i + 1 < n) {
        while (i + 8 <= n && (!checked || o + 8 <= capacity)) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            if constexpr (Write)
                for (int k = 0; k < 8; ++k)
                    out[o + k] = p[i + k];
            o += 8;
            i += 8;
        }
        if (i + 1 >= n)
            break;
        const uint8_t b = p[i], next = p[i + 1];
        const unsigned block = d->leadIndex[b];
        const bool pair = block != 0 && next != 0;
        if (!Write && back)
            same = same && (pair ? back->Pair(b, next) : back->Single(b));
        if constexpr (Write) {
            if (checked && o >= capacity)
                return 0;
            const char16_t twoBytes = d->doubleByte[pair ? (block - 1) * 256 + next : 0];
            const char16_t oneByte = block != 0 ? d->uniDefaultChar : d->multiByte[b];
            out[o] = pair ? twoBytes : oneByte;
        }
        ++o;
        i += pair ? 2 : 1;
    }
    if (i < n) {
        if (checked && o >= capacity)
            return 0;
        if constexpr (Write)
            out[o] = d->leadIndex[p[i]] != 0 ? d->uniDefaultChar : d->multiByte[p[i]];
        if (!Write && back)
            same = same && back->Single(p[i]);
        ++o;
    }
    if (!Write && back)
        *givesBack = same;
    return o;
}

} // namespace

String TableCodePageToString(int codePage, std::string_view bytes, size_t spare)
{
    const CodePageData* d = Find(codePage);
    if (!d)
        return {};
    // As many units as bytes always fit.
    String out;
    out.reserve(bytes.size() + spare);
    out.resize(bytes.size());
    out.resize(TableToUnits<true>(d, bytes, out.data(), out.size()));
    return out;
}

size_t TableCodePageToUnits(int codePage, std::string_view bytes, char16_t* out, size_t capacity) noexcept
{
    const CodePageData* d = Find(codePage);
    if (!d)
        return 0;
    return out ? TableToUnits<true>(d, bytes, out, capacity) : TableToUnits<false>(d, bytes, nullptr, 0);
}

size_t TableCodePageCount(int codePage, std::string_view bytes, int& givesBack) noexcept
{
    givesBack = -1;
    const CodePageData* d = Find(codePage);
    if (!d)
        return 0;
    const GivesBackBits& back = GivesBack(*d);
    if (!back.AsciiIsAscii) // the count skips ASCII runs unseen
        return TableToUnits<false>(d, bytes, nullptr, 0);
    bool same = false;
    const size_t units = TableToUnits<false>(d, bytes, nullptr, 0, &back, &same);
    givesBack = same ? 1 : 0;
    return units;
}

std::string StringToTableCodePage(int codePage, StringView text, bool* usedDefaultChar)
{
    if (usedDefaultChar)
        *usedDefaultChar = false;
    const CodePageData* d = Find(codePage);
    if (!d)
        return {};
    const WideTable& wide = Wide(*d);
    // The default character is also the code of one real character ('?'), which is no loss.
    const char16_t defaultCharText = d->multiByte[d->defaultChar & 0xFF];
    bool used = false;
    std::string out(text.size() * static_cast<size_t>(d->maxCharSize), '\0');
    size_t o = 0;
    bool asciiIsAscii = true; // units below 0x80 stand for themselves (checked, not assumed)
    for (char16_t c = 0; c < 0x80; ++c)
        asciiIsAscii = asciiIsAscii && wide[c] == c;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
#ifdef __SSE2__
        if (asciiIsAscii) {
            // ASCII runs eight units at a time.
            const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80)), zero = _mm_setzero_si128();
            while (i + 8 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF)
                    break;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out.data() + o), _mm_packus_epi16(v, v));
                o += 8;
                i += 8;
            }
            if (i >= n)
                break;
        }
#endif
        const char16_t c = text[i];
        const uint16_t code = wide[c];
        if (code > 0xFF)
            out[o++] = static_cast<char>(code >> 8);
        out[o++] = static_cast<char>(code & 0xFF);
        if (code == d->defaultChar && c != defaultCharText)
            used = true;
    }
    out.resize(o);
    if (usedDefaultChar)
        *usedDefaultChar = used;
    return out;
}
