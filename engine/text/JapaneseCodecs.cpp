// EUC-JP and ISO-2022-JP through constant tables generated from code page 932 and JIS X 0212.
#include "JapaneseCodecs.h"

#include "base/CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

#include "JapaneseCodecTables.inc"

constexpr int Cells = 94;

// Table 2 (JIS X 0208 with code page 932's extensions), rows 1-120, cells 1-94.
char16_t Jis0208(int row, int cell) noexcept { return kJisX0208[(row - 1) * Cells + (cell - 1)]; }
// Table 3 (JIS X 0212), rows and cells 1-94.
char16_t Jis0212(int row, int cell) noexcept { return kJisX0212[(row - 1) * Cells + (cell - 1)]; }

bool ByteInRange(uint8_t b, uint8_t lo, uint8_t hi) noexcept { return b >= lo && b <= hi; }

using EncodingTable = std::array<uint16_t, 0x10000>;

// UTF-16 unit -> the code it is written with: the single-byte code first, then the lowest JIS X 0208
// code, then the lowest JIS X 0212 code (row + 0xA0 in the high byte). Built once from tables 1-3.
const EncodingTable& Encoding()
{
    static const std::unique_ptr<EncodingTable> table = [] {
        auto t = std::make_unique<EncodingTable>();
        t->fill(0);
        for (int row = 94; row >= 1; --row)
            for (int cell = Cells; cell >= 1; --cell)
                if (const char16_t c = Jis0212(row, cell))
                    (*t)[c] = static_cast<uint16_t>(((row + 0xA0) << 8) | (cell + 0x20));
        for (int row = 120; row >= 1; --row)
            for (int cell = Cells; cell >= 1; --cell)
                if (const char16_t c = Jis0208(row, cell))
                    (*t)[c] = static_cast<uint16_t>(((row + 0x20) << 8) | (cell + 0x20));
        for (int b = 0xFF; b >= 0x80; --b)
            if (const char16_t c = kSingleByte[b])
                (*t)[c] = static_cast<uint16_t>(b);
        for (int c = 0; c < 0x80; ++c)
            (*t)[c] = static_cast<uint16_t>(c);
        return t;
    }();
    return *table;
}

// The EUC-JP bytes a unit is written as, the first in the lowest byte, and how many.
struct EucJpBytes {
    uint32_t Bytes;
    size_t Length;
};

EucJpBytes EncodeEucJp(const EncodingTable& table, char16_t c) noexcept
{
    if (c == 0)
        return {0, 1};
    const uint16_t code = c >= 0xE000 && c <= 0xE757 ? 0 : table[c];
    if (code == 0)
        return {'?', 1};
    if (code >= 0xA1 && code <= 0xDF)
        return {0x8Eu | uint32_t{code} << 8, 2};
    if (code >= 0x2121 && code <= 0x7E7E)
        return {((code >> 8) + 0x80u) | ((code & 0xFFu) + 0x80u) << 8, 2};
    if (code >= 0xA121 && code <= 0xFE7E)
        return {0x8Fu | (code & 0xFF00u) | ((code & 0xFFu) + 0x80u) << 16, 3};
    return {code & 0xFFu, 1};
}

// Whether eight bytes are all below 0x80.
bool AsciiWord(const uint8_t* p, uint64_t& word) noexcept
{
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ull) == 0;
}

} // namespace

namespace {

// The decoders themselves; Out writes a unit (or, counting, does nothing), told the bytes it comes
// from where the decoder knows them; Out::Drop hears of bytes that give no unit, Out::Ascii of
// `count` bytes below 0x80 that each give their own value.
template <class Out>
size_t DecodeEucJp(std::string_view bytes, Out& out)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t o = 0;
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII, which most text is, eight bytes at a time.
        for (uint64_t word; i + 8 <= n && AsciiWord(p + i, word); i += 8, o += 8)
            out.Ascii(o, p + i, 8);
        if (i >= n)
            break;
        const uint8_t b = p[i];
        if (b == 0x8E) {
            if (i + 1 < n && ByteInRange(p[i + 1], 0xA1, 0xDF)) {
                out(o++, kSingleByte[p[i + 1]], p + i, 2);
                i += 2;
            } else {
                out.Drop();
                ++i;
            }
        } else if (b == 0x8F) {
            char16_t c = 0;
            if (i + 2 < n && ByteInRange(p[i + 1], 0xA1, 0xFE) && ByteInRange(p[i + 2], 0xA1, 0xFE))
                c = Jis0212(p[i + 1] - 0xA0, p[i + 2] - 0xA0);
            if (c) {
                out(o++, c, p + i, 3);
                i += 3;
            } else {
                out.Drop();
                ++i;
            }
        } else if (ByteInRange(b, 0xA1, 0xFE) && i + 1 < n && ByteInRange(p[i + 1], 0xA1, 0xFE)) {
            if (const char16_t c = Jis0208(b - 0xA0, p[i + 1] - 0xA0)) {
                out(o++, c, p + i, 2);
                i += 2;
            } else {
                out.Drop();
                ++i; // the second byte is looked at again as a first byte
            }
        } else {
            out(o++, b, p + i, 1);
            ++i;
        }
    }
    return o;
}

// Whether eight bytes below 0x80 hold SO (0x0E), SI (0x0F) or ESC (0x1B).
bool HasShiftOrEscape(uint64_t word) noexcept
{
    constexpr uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    const auto hasZero = [](uint64_t v) { return (v - Ones) & ~v & Highs; };
    return hasZero(word ^ (Ones * 0x0E)) | hasZero(word ^ (Ones * 0x0F)) | hasZero(word ^ (Ones * 0x1B));
}

template <class Out>
size_t DecodeJis(std::string_view bytes, Out& out)
{
    enum class Mode { Ascii, Jis0208, Jis0212, ShiftOutKatakana, EscapeKatakana };
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t o = 0;
    Mode mode = Mode::Ascii;
    size_t i = 0;
    while (i < n) {
        const uint8_t b = p[i];
        if (b == 0x0E) {
            if (mode == Mode::Ascii)
                mode = Mode::ShiftOutKatakana;
            else
                out(o++, u'\x0E');
            ++i;
            continue;
        }
        if (b == 0x0F) {
            if (mode == Mode::ShiftOutKatakana)
                mode = Mode::Ascii;
            else
                out(o++, u'\x0F');
            ++i;
            continue;
        }
        if (b == 0x1B) {
            const uint8_t b1 = i + 1 < n ? p[i + 1] : 0, b2 = i + 2 < n ? p[i + 2] : 0;
            size_t length = 0;
            if (i + 2 < n) {
                if (b1 == 0x24 && (b2 == 0x42 || b2 == 0x40))
                    mode = Mode::Jis0208, length = 3;
                else if (b1 == 0x28 && (b2 == 0x42 || b2 == 0x4A))
                    mode = Mode::Ascii, length = 3;
                else if (b1 == 0x28 && b2 == 0x49)
                    mode = Mode::EscapeKatakana, length = 3;
            }
            if (length == 0 && i + 3 < n && b1 == 0x24 && b2 == 0x28 && p[i + 3] == 0x44)
                mode = Mode::Jis0212, length = 4;
            if (length == 0) {
                out(o++, u'\x1B');
                length = 1;
            }
            i += length;
            continue;
        }
        switch (mode) {
        case Mode::Ascii:
            // Runs of bytes below 0x80 that neither shift nor escape, eight at a time: each is
            // itself here.
            for (uint64_t word; i + 8 <= n && AsciiWord(p + i, word) && !HasShiftOrEscape(word); i += 8, o += 8)
                out.Ascii(o, p + i, 8);
            if (i >= n || p[i] == 0x0E || p[i] == 0x0F || p[i] == 0x1B)
                break;
            out(o++, kSingleByte[p[i]] ? kSingleByte[p[i]] : static_cast<char16_t>(p[i]));
            ++i;
            break;
        case Mode::Jis0208:
        case Mode::Jis0212: {
            // Pairs in a row: their bytes are never a shift or an escape.
            const bool x0208 = mode == Mode::Jis0208;
            const uint8_t lastLead = x0208 ? 0x98 : 0x7E;
            bool dropped = false;
            while (i + 1 < n && ByteInRange(p[i], 0x21, lastLead) && ByteInRange(p[i + 1], 0x21, 0x7E)) {
                const char16_t c = x0208 ? Jis0208(p[i] - 0x20, p[i + 1] - 0x20) : Jis0212(p[i] - 0x20, p[i + 1] - 0x20);
                if (!c) {
                    ++i; // the second byte is looked at again as a first byte
                    dropped = true;
                    break;
                }
                out(o++, c);
                i += 2;
            }
            if (dropped || i >= n || p[i] == 0x0E || p[i] == 0x0F || p[i] == 0x1B)
                break;
            out(o++, p[i]); // a byte that starts no pair stands for itself
            ++i;
            break;
        }
        case Mode::ShiftOutKatakana:
        case Mode::EscapeKatakana:
            out(o++, ByteInRange(b, 0x21, 0x5F) ? kSingleByte[b + 0x80] : static_cast<char16_t>(b));
            ++i;
            break;
        }
    }
    return o;
}

struct Count {
    void operator()(size_t, char16_t, const uint8_t* = nullptr, size_t = 0) const noexcept {}
    void Ascii(size_t, const uint8_t*, size_t) const noexcept {}
    void Drop() const noexcept {}
};

struct Write {
    char16_t* To;
    void operator()(size_t at, char16_t c, const uint8_t* = nullptr, size_t = 0) const noexcept { To[at] = c; }
    void Ascii(size_t at, const uint8_t* from, size_t count) const noexcept
    {
        for (size_t k = 0; k < count; ++k)
            To[at + k] = from[k];
    }
    void Drop() const noexcept {}
};

// Counts, and tells whether each unit is written back by UnicodeToEucJp as the bytes it came from
// and no byte was dropped.
struct CountGivingBack {
    const EncodingTable& Table;
    bool Same = true;
    void operator()(size_t, char16_t c, const uint8_t* from, size_t length) noexcept
    {
        const EucJpBytes e = EncodeEucJp(Table, c);
        uint32_t read = 0;
        for (size_t k = 0; k < length; ++k)
            read |= uint32_t{from[k]} << (8 * k);
        Same = Same && e.Length == length && e.Bytes == read;
    }
    void Ascii(size_t, const uint8_t*, size_t) const noexcept {}
    void Drop() noexcept { Same = false; }
};

template <class Decoder>
String ToString(std::string_view bytes, Decoder decode)
{
    String out(bytes.size(), u'\0');
    Write write{out.data()};
    out.resize(decode(bytes, write));
    return out;
}

} // namespace

String EucJpToUnicode(std::string_view bytes) { return ToString(bytes, DecodeEucJp<Write>); }
String JisToUnicode(std::string_view bytes) { return ToString(bytes, DecodeJis<Write>); }

size_t EucJpToUnits(std::string_view bytes, char16_t* out)
{
    if (out) {
        Write write{out};
        return DecodeEucJp(bytes, write);
    }
    Count count;
    return DecodeEucJp(bytes, count);
}

size_t CountEucJpUnits(std::string_view bytes, bool& givesBack)
{
    CountGivingBack count{Encoding()};
    const size_t units = DecodeEucJp(bytes, count);
    givesBack = count.Same;
    return units;
}

size_t JisToUnits(std::string_view bytes, char16_t* out)
{
    if (out) {
        Write write{out};
        return DecodeJis(bytes, write);
    }
    Count count;
    return DecodeJis(bytes, count);
}

std::string UnicodeToEucJp(StringView text)
{
    const EncodingTable& table = Encoding();
    std::string out(text.size() * 3, '\0');
    size_t o = 0;
    for (const char16_t c : text) {
        const EucJpBytes e = EncodeEucJp(table, c);
        for (size_t k = 0; k < e.Length; ++k)
            out[o++] = static_cast<char>(e.Bytes >> (8 * k));
    }
    out.resize(o);
    return out;
}

std::string UnicodeToJis(StringView text)
{
    // Half-width katakana become full-width (a following sound mark joins its letter): ISO-2022-JP
    // has no room for them.
    String wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xFF61 && c <= 0xFF9F) {
            char16_t w = kWidening[c - 0xFF61];
            const char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
            if (next == 0xFF9E && c == 0xFF73) {
                w = 0x30F4, ++i;
            } else if (next == 0xFF9E && ((c >= 0xFF76 && c <= 0xFF84) || (c >= 0xFF8A && c <= 0xFF8E))) {
                w = static_cast<char16_t>(w + 1), ++i;
            } else if (next == 0xFF9F && c >= 0xFF8A && c <= 0xFF8E) {
                w = static_cast<char16_t>(w + 2), ++i;
            }
            wide.push_back(w);
        } else if (c == 0x0080 || (c >= 0xF8F0 && c <= 0xF8F3)) {
            wide.push_back(u'?');
        } else {
            wide.push_back(c);
        }
    }
    const std::string sjis = StringToCodePage(932, wide);
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2 + 8);
    bool twoByte = false;
    for (size_t i = 0; i < sjis.size(); ++i) {
        uint8_t first = static_cast<uint8_t>(sjis[i]);
        if (first < 0x81) {
            if (twoByte) {
                out += "\x1B(B";
                twoByte = false;
            }
            out.push_back(static_cast<char>(first));
            continue;
        }
        if (i + 1 >= sjis.size())
            break; // a lone lead byte at the very end has no character to write
        uint8_t second = static_cast<uint8_t>(sjis[++i]);
        if (!twoByte) {
            out += "\x1B$B";
            twoByte = true;
        }
        if (first >= 0xFA && first <= 0xFC && second >= 0x40 && second <= 0xFC) {
            if (const uint16_t nec = kIbmToNec[(first - 0xFA) * 189 + (second - 0x40)]) {
                first = static_cast<uint8_t>(nec >> 8);
                second = static_cast<uint8_t>(nec & 0xFF);
            }
        }
        uint8_t j1 = static_cast<uint8_t>((first - (first < 0xA0 ? 0x70 : 0xB0)) * 2);
        uint8_t j2;
        if (second > 0x9E) {
            j2 = static_cast<uint8_t>(second - 0x7E);
        } else {
            --j1;
            j2 = static_cast<uint8_t>(second - (second > 0x7F ? 0x20 : 0x1F));
        }
        out.push_back(static_cast<char>(j1));
        out.push_back(static_cast<char>(j2));
    }
    if (twoByte)
        out += "\x1B(B";
    return out;
}
