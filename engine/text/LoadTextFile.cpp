// Loading: byte-order marks, the requested or detected encoding, and the NUL rule.
#include "LoadTextFile.h"

#include "EncodingDetection.h"
#include "JapaneseCodecs.h"
#include "SaveTextFile.h"
#include "TextScan.h"
#include "Utf8Units.h"

#include "base/CodePage.h"
#include "base/FileAccess.h"
#include "base/HelperThreads.h"
#include "base/LongPath.h"
#include "base/Processors.h"

#include "base/Utf7Decode.h"
#include "base/Utf8Decode.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

int32_t LoadedTextLimit = MaxBufferLength;
size_t LoadPieceBytes = size_t{1} << 20;
int LoadThreads = 0;
size_t MappedLoadBytes = size_t{4} << 20;
std::function<void(const char* view, size_t size)> OnLoadViewMapped;

namespace {

size_t TextLimit() noexcept { return static_cast<size_t>(std::max(LoadedTextLimit, 0)); }

bool IsUtf16LE(TFileEncoding e) noexcept { return e == feUTF16LE || e == feUTF16LEBOM || e == feUTF16LENoBOM; }
bool IsUtf16BE(TFileEncoding e) noexcept { return e == feUTF16BE || e == feUTF16BEBOM || e == feUTF16BENoBOM; }

// UTF-16 in either byte order; a leading mark of that order is skipped and an odd last byte ignored.
String DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE"))
        bytes.remove_prefix(2);
    // Copied in the machine's order, then turned round where the file's differs: both are one pass
    // the compiler vectorises.
    String text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    if (bigEndian != (std::endian::native == std::endian::big))
        for (char16_t& c : text)
            c = static_cast<char16_t>(c << 8 | c >> 8);
    return text;
}

String DecodeCodePage(int codePage, std::string_view bytes, const String& fileName, size_t spare = 0)
{
    try {
        return CodePageToString(codePage, bytes, spare);
    } catch (const std::bad_alloc&) {
        throw ETextFileTooLarge(fileName);
    }
}

void NulCheck(TTextBlock& text, bool replaceNul, bool& nulFound)
{
    char16_t* const begin = text.Data();
    char16_t* const end = begin + text.Size();
    char16_t* const first = begin + (FindUnit(begin, end, u'\0') - begin);
    if (first == end)
        return;
    nulFound = true;
    if (replaceNul)
        std::replace(first, end, u'\0', u' ');
    else
        text = TTextBlock();
}

TTextBlock AsBlock(String text)
{
    TTextBlock block;
    block.Str = std::move(text);
    return block;
}

// Whether a text decoded from bytes gives the same bytes back: a code page or EUC-JP that met bytes it
// cannot map put something else in their place. Encoded a piece at a time (each character's bytes
// stand on their own in these encodings), so the check never holds a second copy of the file.
bool RoundTrips(StringView text, std::string_view bytes, int codePage)
{
    constexpr size_t PieceUnits = size_t{1} << 16;
    size_t at = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.size(), start + PieceUnits);
        if (end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF)
            ++end; // a surrogate pair stays whole
        const StringView piece = text.substr(start, end - start);
        const std::string encoded = codePage == 0 ? UnicodeToEucJp(piece) : StringToCodePage(codePage, piece);
        if (encoded.size() > bytes.size() - at || bytes.compare(at, encoded.size(), encoded) != 0)
            return false;
        at += encoded.size();
        start = end;
    }
    return at == bytes.size();
}

// Whether every byte is below 0x80. Shift-JIS holds these as the same characters, one byte each.
// Every file of a search through plain ASCII files passes here: a byte at a time took as long as the
// rest of reading it.
bool IsAscii(std::string_view bytes) noexcept { return IsAsciiBytes(bytes); }

// Shift-JIS bytes as text; undecodable: a byte the code page cannot map. Plain ASCII, the common case
// of a search over a source tree, is widened here: the system's converter and the check of the bytes
// it gives back would cost more than reading the file.
TTextBlock DecodeShiftJis(std::string_view bytes, const String& fileName, size_t spare, bool& undecodable)
{
    if (bytes.size() > TextLimit() && IsAscii(bytes))
        throw ETextFileTooLarge(fileName, static_cast<int64_t>(bytes.size()), ETextFileTooLarge::lkCharacters,
                                LoadedTextLimit);
    if (!IsAscii(bytes)) {
        TTextBlock text = AsBlock(DecodeCodePage(932, bytes, fileName, spare));
        undecodable = !RoundTrips(text.Str, bytes, 932);
        return text;
    }
    String text;
    try {
        text.reserve(bytes.size() + spare);
        text.resize(bytes.size());
    } catch (const std::bad_alloc&) {
        throw ETextFileTooLarge(fileName);
    }
    // ASCII is UTF-8 of one unit a byte: the UTF-8 decoder widens it sixteen bytes at a time.
    DecodeCleanUtf8(bytes, text.data());
    undecodable = false;
    return AsBlock(std::move(text));
}

// A decoder puts U+FFFD where UTF-8 bytes do not decode; only then are the bytes looked at, so that a
// clean file costs one fast scan of its text.
bool HasReplacement(const char16_t* begin, const char16_t* end) { return std::find(begin, end, u'\uFFFD') != end; }

// A file's bytes: either in a block of their own, or at the end of a block of UTF-16 units large
// enough for the text they decode to (one unit a byte, and room to spare), where UTF-8 is decoded in
// place so that an open touches little more memory than the text itself needs, or in a read-only
// view of the file (Units null, Mapped set), decoded into a block made once the text's length is known.
struct TLoadBytes {
    TFileBytes File;
    std::unique_ptr<char16_t[]> Units;
    size_t UnitCount = 0;
    char* Data = nullptr;
    size_t Size = 0;
    bool Mapped = false; // Data is a view that must not be written
    std::string_view View() const noexcept { return {Data, Size}; }
};

// Raised where bytes in a view would have to be changed before they are decoded (NULs made spaces):
// such a file is read into memory of its own instead.
struct TViewNeedsCopy {};

// Room left behind a loaded text for what is typed into it, in units.
size_t SpareUnits(size_t bytes) noexcept { return bytes / 64 + 4096; }

// How a file's bytes are cut into pieces that decode on their own, each exactly as within the whole,
// and how a piece is decoded and checked.
struct TPieceCodec {
    enum TKind : uint8_t { ckCodePage, ckEucJp, ckJis, ckUtf16LE, ckUtf16BE, ckUtf7, ckUtf8 } Kind;
    int CodePage = 0; // ckCodePage
    bool Check = true; // whether a piece's text must give its bytes back (undecodable otherwise)

    // Where a piece meant to end at `at` (0 < at < n) ends: the first place at or after it where every
    // decoder starts afresh, whatever came before; n when there is none.
    size_t Cut(const uint8_t* p, size_t n, size_t at) const noexcept
    {
        if (Kind == ckCodePage && !IsDoubleByte())
            return at; // one byte, one unit
        if (Kind == ckUtf16LE || Kind == ckUtf16BE)
            return std::min(at + (at & 1), n); // whole units
        if (Kind == ckUtf7)
            return Utf7PieceEnd(p, n, at); // outside a run, with only the state the bytes before leave
        if (Kind == ckUtf8) {
            // Not before a continuation byte whose lead stands within the three bytes before it: past
            // that character, so that each piece decodes as within the whole (as Utf8ChunkEnd cuts).
            const auto startsAfresh = [&](size_t end) {
                if ((p[end] & 0xC0) != 0x80)
                    return true;
                for (size_t k = 1; k <= 3 && k <= end; ++k) {
                    if (p[end - k] >= 0xC0)
                        return false;
                    if (p[end - k] < 0x80)
                        return true;
                }
                return true;
            };
            for (size_t end = at; end < n; ++end)
                if (startsAfresh(end))
                    return end;
            return n;
        }
        if (Kind == ckJis) {
            // Before an escape sequence that sets the mode, whatever the mode was: an escape byte is
            // never part of a character or of another sequence.
            const char* const begin = reinterpret_cast<const char*>(p);
            for (size_t i = at; i < n; ++i) {
                i = static_cast<size_t>(FindByte(begin + i, begin + n, '\x1B') - begin);
                if (i + 2 < n && ((p[i + 1] == 0x24 && (p[i + 2] == 0x42 || p[i + 2] == 0x40)) ||
                                  (p[i + 1] == 0x28 && (p[i + 2] == 0x42 || p[i + 2] == 0x4A || p[i + 2] == 0x49))))
                    return i;
                if (i + 3 < n && p[i + 1] == 0x24 && p[i + 2] == 0x28 && p[i + 3] == 0x44)
                    return i;
            }
            return n;
        }
        // Double-byte code pages and EUC-JP: after a byte below 0x80, which is never a lead byte, so
        // that the character after it starts there whether it ended a pair or stood alone, and the
        // decoding of a lead byte before it, which looks at the next byte, sees it too.
        for (size_t i = at; i < n; ++i)
            if (p[i] < 0x80)
                return i + 1;
        return n;
    }

    bool IsDoubleByte() const noexcept
    {
        return CodePage == 932 || CodePage == 936 || CodePage == 949 || CodePage == 950;
    }

    // givesBack of a piece of a code page whose bytes are all below 0x80: every code page a file is
    // read in holds these as the same characters, one byte each (a lead byte is never below 0x80), so
    // the piece's text is its bytes widened, which gives them back. The system's converter and the
    // check of the bytes it gives back took most of an open of a large ASCII file under Wine.
    static constexpr int AsciiPiece = 2;

    // The units of a piece, counted; givesBack as CountCodePageUnits tells it (-1: not told). state:
    // what the bytes before leave, and then what the piece leaves (UTF-7 only).
    size_t Count(std::string_view bytes, int& givesBack, TUtf7State& state) const
    {
        givesBack = -1;
        if (Kind == ckUtf8) {
            // Well-formed pieces are counted by our own pass; the platform's decoder counts the
            // others, so that every count is exactly what the piece's decoder writes.
            size_t units = 0;
            if (CountCleanUtf8(bytes, units)) {
                givesBack = 1;
                return units;
            }
            givesBack = 0;
            return CodePageToUnits(65001, bytes, nullptr, 0);
        }
        if (Kind == ckCodePage && IsAsciiBytes(bytes)) {
            givesBack = AsciiPiece;
            return bytes.size();
        }
        if (Kind == ckCodePage && Check)
            return CountCodePageUnits(CodePage, bytes, givesBack);
        if (Kind == ckEucJp) {
            // Told only when every character gives its bytes back; else the text is encoded to see.
            bool same = false;
            const size_t units = CountEucJpUnits(bytes, same);
            givesBack = same ? 1 : -1;
            return units;
        }
        return Decode(bytes, nullptr, 0, state);
    }

    // The units of a piece written to out, or with out null only counted. givesBack: what Count told of
    // the piece; UTF-8 it found well-formed, and ASCII in a code page, our own decoder writes.
    size_t Decode(std::string_view bytes, char16_t* out, size_t units, TUtf7State& state, int givesBack = -1) const
    {
        if (Kind == ckCodePage && givesBack == AsciiPiece && out)
            return DecodeCleanUtf8(bytes, out); // ASCII is UTF-8 of one unit a byte
        switch (Kind) {
        case ckUtf8:
            return givesBack == 1 && out ? DecodeCleanUtf8(bytes, out) : CodePageToUnits(65001, bytes, out, units);
        case ckUtf7: return Utf7ToUnits(bytes, out, state);
        case ckUtf16LE:
        case ckUtf16BE:
            if (out) {
                // Copied in the machine's order, then turned round where the file's differs.
                std::memcpy(out, bytes.data(), bytes.size() / 2 * 2);
                if ((Kind == ckUtf16BE) != (std::endian::native == std::endian::big))
                    for (size_t i = 0; i < bytes.size() / 2; ++i)
                        out[i] = static_cast<char16_t>(out[i] << 8 | out[i] >> 8);
            }
            return bytes.size() / 2; // an odd last byte is left out
        case ckEucJp: return EucJpToUnits(bytes, out);
        case ckJis: return JisToUnits(bytes, out);
        default: return CodePageToUnits(CodePage, bytes, out, units);
        }
    }

    // Whether a piece's text gives its bytes back.
    bool RoundTrips(StringView text, std::string_view bytes) const
    {
        if (!Check)
            return true;
        const std::string encoded = Kind == ckEucJp ? UnicodeToEucJp(text) : StringToCodePage(CodePage, text);
        return encoded == bytes;
    }
};

// The threads a decoding of `bytes` bytes in `pieces` pieces takes.
size_t PieceThreads(size_t bytes, size_t pieces) noexcept
{
    constexpr size_t OneThreadBytes = size_t{4} << 20; // below this a thread costs more than it saves
    size_t threads = LoadThreads > 0 ? static_cast<size_t>(LoadThreads)
                     : bytes < OneThreadBytes ? 1
                                              : std::min<size_t>(ProcessorCount(), 8);
    return std::max<size_t>(std::min(threads, pieces), 1);
}

// The first NUL byte of a file's bytes, or their end. A large file is searched in parts on several
// threads: it is the first pass over a view of the file, and its pages come in one fault at a time.
char* FindNul(char* begin, char* end)
{
    const auto n = static_cast<size_t>(end - begin);
    const size_t parts = PieceThreads(n, n / (size_t{1} << 20) + 1);
    if (parts < 2)
        return begin + (FindByte(begin, end, '\0') - begin);
    std::vector<size_t> found(parts, n);
    const size_t share = n / parts + 1;
    RunInParts(static_cast<int>(parts), [&](int k) {
        const size_t from = std::min(n, static_cast<size_t>(k) * share), to = std::min(n, from + share);
        found[static_cast<size_t>(k)] = static_cast<size_t>(FindByte(begin + from, begin + to, '\0') - begin);
        if (found[static_cast<size_t>(k)] == to)
            found[static_cast<size_t>(k)] = n;
    });
    return begin + *std::min_element(found.begin(), found.end());
}

// Runs work(i) for every i below count on `threads` threads (this one and the shared helpers), each
// taking the next i as it is done with one; the first exception a work raised is raised again when all
// are done.
template <class Work>
void ForEachPiece(size_t count, size_t threads, Work work)
{
    std::atomic<size_t> next{0};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto run = [&] {
        for (size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    RunInParts(static_cast<int>(std::max<size_t>(threads, 1)), [&](int) { run(); });
    if (error)
        std::rethrow_exception(error);
}

// Whether ISO-2022-JP or UTF-7 bytes are what saving their text writes. Their decoders never fail, and
// a character has more than one spelling in them (an escape repeated or left open, the JIS Roman or
// half-width katakana sets, a run of UTF-7 ended or not, a letter written in base64), besides bytes
// that are no part of the encoding at all: only encoding the text again tells. Checked on the bytes
// before they are decoded, as the block decoder writes its text over them. A piece that runs out of
// memory counts as not giving its bytes back, so that a save still asks.
//
// The bytes are checked in pieces on several threads, cut where the encoder writes the whole as it
// writes the pieces one after the other: ISO-2022-JP just after a return to ASCII that a plain ASCII
// byte follows (the encoder, back in ASCII, writes that character the same either way), UTF-7 just
// after a character written for itself outside a run (Utf7PieceEnd). Bytes the encoder wrote put
// every cut in that state, so they pass piece by piece; bytes that pass piece by piece are the
// encodings of their pieces, whose text reads back the same whole.
bool ShiftedBytesRoundTrip(std::string_view bytes, TFileEncoding encoding)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    const auto cut = [&](size_t at) -> size_t {
        if (encoding != feJIS)
            return Utf7PieceEnd(p, n, at);
        for (size_t i = std::max<size_t>(at, 3); i < n; ++i)
            if (p[i - 3] == 0x1B && p[i - 2] == 0x28 && p[i - 1] == 0x42 && p[i] >= 0x20 && p[i] < 0x7F)
                return i;
        return n;
    };
    const size_t size = std::max<size_t>(LoadPieceBytes, 1);
    std::vector<std::pair<size_t, size_t>> pieces;
    for (size_t i = 0; i < n;) {
        const size_t end = n - i <= size ? n : cut(i + size);
        pieces.emplace_back(i, end);
        i = end;
    }
    std::atomic<bool> same{true};
    ForEachPiece(pieces.size(), PieceThreads(n, pieces.size()), [&](size_t k) {
        if (!same)
            return;
        const std::string_view piece = bytes.substr(pieces[k].first, pieces[k].second - pieces[k].first);
        try {
            String text;
            if (encoding == feJIS) {
                text = JisToUnicode(piece);
            } else {
                // Read as the loader reads it, invalid bytes included.
                TUtf7State counted, decoded;
                text.resize(Utf7ToUnits(piece, nullptr, counted));
                text.resize(Utf7ToUnits(piece, text.data(), decoded));
            }
            if (EncodeTextFile(text, encoding) != piece)
                same = false;
        } catch (const std::bad_alloc&) {
            same = false;
        }
    });
    return same;
}

// Decodes the bytes in `bytes`, which lie at the end of in.Units, into the same block in pieces on
// several threads. As for UTF-8 the text is put as high as it can go with each piece's text ending at
// or below where the piece's bytes begin; a piece whose text lands on bytes of earlier pieces waits
// until those are decoded. Null when the block is too small for that. tooLong is called, before
// anything is written, when the text counts more units than a store holds.
template <class TooLong>
std::optional<TTextBlock> DecodePiecesInPlace(TLoadBytes& in, std::string_view bytes, const TPieceCodec& codec,
                                              bool& undecodable, TooLong tooLong)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    // Bytes in a view decode into a block of their own: no piece waits for another.
    const bool inPlace = !in.Mapped;
    const auto bytesAt =
        inPlace ? static_cast<size_t>(bytes.data() - reinterpret_cast<const char*>(in.Units.get())) : size_t{0};
    const size_t spare = SpareUnits(in.Size);
    const size_t size = std::max<size_t>(std::min(LoadPieceBytes, spare), 1);
    struct Piece {
        size_t Begin = 0, End = 0, Units = 0;
        size_t Need = 0; // the pieces from the first that must be decoded before this one is written
        int GivesBack = -1; // whether the text gives the bytes back, as the count told it (-1: not told)
        TUtf7State In, Out; // what the bytes before the piece leave, and what the piece leaves
    };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < n;) {
        const size_t end = n - i <= size ? n : codec.Cut(p, n, i + size);
        Piece& piece = pieces.emplace_back();
        piece.Begin = i;
        piece.End = end;
        i = end;
    }
    // UTF-16's text is as long as its bytes: each piece's text lands on the bytes of the one before,
    // so the pieces go one after another, each a copy.
    const bool copy = inPlace && (codec.Kind == TPieceCodec::ckUtf16LE || codec.Kind == TPieceCodec::ckUtf16BE);
    const size_t threads = copy ? 1 : PieceThreads(n, pieces.size());
    ForEachPiece(pieces.size(), threads, [&](size_t k) {
        Piece& piece = pieces[k];
        piece.Out = piece.In;
        piece.Units = codec.Count(bytes.substr(piece.Begin, piece.End - piece.Begin), piece.GivesBack, piece.Out);
    });
    // Each piece was counted from a fresh state; one that follows a piece leaving bits behind (only
    // a run broken off by a byte of 0x80 or above does) is counted again from them, in order.
    for (size_t k = 1; k < pieces.size(); ++k) {
        Piece& piece = pieces[k];
        if (piece.In == pieces[k - 1].Out)
            continue;
        piece.In = piece.Out = pieces[k - 1].Out;
        piece.Units = codec.Count(bytes.substr(piece.Begin, piece.End - piece.Begin), piece.GivesBack, piece.Out);
    }
    // Flawed UTF-8 is the platform decoder's to read, and where it resumes after a flaw depends on
    // the bytes that follow, which a cut would hide from it. A cut after a clean piece is safe, as
    // its characters are whole; after a flawed one the cut moves on to follow four ASCII bytes, past
    // the reach of any step of a decoder (a character is at most four bytes long).
    if (codec.Kind == TPieceCodec::ckUtf8) {
        const auto recount = [&](Piece& piece) {
            piece.Units = codec.Count(bytes.substr(piece.Begin, piece.End - piece.Begin), piece.GivesBack, piece.Out);
        };
        for (size_t k = 0; k + 1 < pieces.size(); ++k) {
            if (pieces[k].GivesBack != 0)
                continue;
            size_t end = pieces[k].End;
            while (end < n && !(end >= 4 && p[end - 1] < 0x80 && p[end - 2] < 0x80 && p[end - 3] < 0x80 &&
                                p[end - 4] < 0x80))
                ++end;
            size_t next = k + 1;
            while (next < pieces.size() && pieces[next].End <= end)
                ++next;
            pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(k + 1), pieces.begin() + static_cast<ptrdiff_t>(next));
            pieces[k].End = end;
            recount(pieces[k]);
            if (k + 1 < pieces.size() && pieces[k + 1].Begin != end) {
                pieces[k + 1].Begin = end;
                recount(pieces[k + 1]);
            }
        }
    }
    size_t total = 0;
    for (const Piece& piece : pieces)
        total += piece.Units;
    if (total > TextLimit())
        tooLong();
    if (!inPlace) {
        in.UnitCount = total + spare + 1;
        in.Units = std::make_unique_for_overwrite<char16_t[]>(in.UnitCount);
        AdviseLargePages(in.Units.get(), in.UnitCount * sizeof(char16_t));
    }
    const size_t last = in.UnitCount - 1; // the closing NUL's unit
    if (total + spare > last)
        return std::nullopt;
    // A block of its own takes the text against its end, the spare room in front: the store's gap
    // then stands at the start, where the caret is, and the first key there moves nothing. In place
    // the text must stay below its bytes, and the room goes behind it.
    int64_t start = static_cast<int64_t>(last - total - (inPlace ? spare : 0));
    size_t written = 0;
    for (const Piece& piece : pieces) {
        written += piece.Units;
        if (inPlace)
            start = std::min(start, static_cast<int64_t>((bytesAt + piece.Begin) / 2) - static_cast<int64_t>(written));
    }
    if (start < 0)
        return std::nullopt;
    char16_t* const text = in.Units.get() + start;
    std::vector<size_t> at(pieces.size()); // where each piece's text begins
    written = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        at[k] = written;
        written += pieces[k].Units;
        // The earlier pieces whose bytes begin below where this piece's text ends.
        const size_t textEnd = 2 * (static_cast<size_t>(start) + written);
        const auto below = std::partition_point(pieces.begin(), pieces.begin() + static_cast<ptrdiff_t>(k),
                                                [&](const Piece& q) { return bytesAt + q.Begin < textEnd; });
        pieces[k].Need = inPlace ? static_cast<size_t>(below - pieces.begin()) : 0;
    }
    if (!inPlace)
        TouchPagesInParallel(text, total * sizeof(char16_t));
    else if (const auto below = static_cast<int64_t>(bytesAt / 2) - start; below > 0)
        TouchPagesInParallel(text, static_cast<size_t>(below) * sizeof(char16_t));
    std::mutex lock;
    std::condition_variable decoded;
    std::vector<char> done(pieces.size(), 0);
    size_t donePrefix = 0; // pieces [0, donePrefix) are decoded
    std::atomic<bool> flawed{false};
    ForEachPiece(pieces.size(), threads, [&](size_t k) {
        const Piece& piece = pieces[k];
        {
            std::unique_lock wait(lock);
            decoded.wait(wait, [&] { return donePrefix >= piece.Need; });
        }
        // Done (so that no piece waits forever) even when the decoding raised.
        struct Done {
            size_t K;
            std::mutex& Lock;
            std::condition_variable& Decoded;
            std::vector<char>& Flags;
            size_t& Prefix;
            ~Done()
            {
                {
                    const std::lock_guard hold(Lock);
                    Flags[K] = 1;
                    while (Prefix < Flags.size() && Flags[Prefix])
                        ++Prefix;
                }
                Decoded.notify_all();
            }
        } markDone{k, lock, decoded, done, donePrefix};
        const std::string_view pieceBytes = bytes.substr(piece.Begin, piece.End - piece.Begin);
        char16_t* const out = text + at[k];
        TUtf7State state = piece.In;
        codec.Decode(pieceBytes, out, piece.Units, state, piece.GivesBack);
        if (piece.GivesBack >= 0 ? piece.GivesBack == 0 : !codec.RoundTrips(StringView(out, piece.Units), pieceBytes))
            flawed = true;
    });
    undecodable = flawed;
    TTextBlock result;
    result.Text = text;
    result.Length = static_cast<int32_t>(total);
    result.Capacity = static_cast<int32_t>(std::min<size_t>(last - static_cast<size_t>(start), MaxBufferLength));
    if (!inPlace)
        result.Front = static_cast<int32_t>(std::min<int64_t>(start, MaxBufferLength));
    result.Block = std::move(in.Units);
    return result;
}

} // namespace

bool IsCleanUtf8(std::string_view bytes) noexcept
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII, which most text is, eight bytes at a time.
        uint64_t word;
        while (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0))
            i += 8;
        if (i >= n)
            break;
        const uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4)
            length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        else
            return false;
        if (n - i < length || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

namespace {

// The text of a file's bytes, read already (file), as LoadTextUnchecked gives it.
TTextBlock DecodeLoaded(TLoadBytes& file, const String& fileName, TFileEncoding& encoding, bool replaceNul,
                        bool& nulFound, TFileEncoding defaultEncoding, bool inBlock, bool& undecodable)
{
    const std::string_view bytes = file.View();
    // A text a store cannot hold is refused as soon as its length is known, before it is decoded.
    const auto tooLong = [&] {
        throw ETextFileTooLarge(fileName, static_cast<int64_t>(bytes.size()), ETextFileTooLarge::lkCharacters,
                                LoadedTextLimit);
    };
    // The code pages and the Japanese codecs go into that block too, in pieces on several threads.
    const auto inPieces = [&](TPieceCodec codec, std::string_view from) -> std::optional<TTextBlock> {
        if (!inBlock || from.empty())
            return std::nullopt;
        try {
            return DecodePiecesInPlace(file, from, codec, undecodable, tooLong);
        } catch (const std::bad_alloc&) {
            throw ETextFileTooLarge(fileName);
        }
    };
    // UTF-8 goes into the block the bytes were read into when there is one.
    const auto utf8 = [&](std::string_view from) {
        if (auto pieces = inPieces({TPieceCodec::ckUtf8, 65001, false}, from))
            return std::move(*pieces);
        size_t units = 0;
        if (CountCleanUtf8(from, units)) {
            if (units > TextLimit())
                tooLong();
            String decoded;
            try {
                decoded.reserve(units + SpareUnits(bytes.size()));
                decoded.resize(units);
            } catch (const std::bad_alloc&) {
                throw ETextFileTooLarge(fileName);
            }
            DecodeCleanUtf8(from, decoded.data());
            return AsBlock(std::move(decoded));
        }
        TTextBlock text = AsBlock(DecodeCodePage(65001, from, fileName, SpareUnits(bytes.size())));
        undecodable = HasReplacement(text.Str.data(), text.Str.data() + text.Str.size()) && !IsCleanUtf8(from);
        return text;
    };

    const auto pageCodec = [](int page) { return TPieceCodec{TPieceCodec::ckCodePage, page}; };
    const TPieceCodec eucJp{TPieceCodec::ckEucJp}, jis{TPieceCodec::ckJis, 0, false},
        utf7{TPieceCodec::ckUtf7, 65000, false};
    // UTF-16 in either order, without its mark; undecodable with an odd last byte, which is left out.
    const auto utf16 = [&](bool bigEndian) {
        undecodable = bytes.size() % 2 != 0;
        std::string_view units = bytes;
        if (units.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE"))
            units.remove_prefix(2);
        const bool flawed = undecodable;
        if (auto pieces =
                inPieces({bigEndian ? TPieceCodec::ckUtf16BE : TPieceCodec::ckUtf16LE, 0, false}, units)) {
            undecodable = flawed;
            return std::move(*pieces);
        }
        if (bytes.size() / 2 > TextLimit() + 1) // a mark may take one unit
            tooLong();
        return AsBlock(DecodeUtf16(bytes, bigEndian));
    };

    TTextBlock text;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    // The text the store adopts keeps this much room for what is typed into it.
    const size_t spare = SpareUnits(bytes.size());
    // A UTF-8 byte-order mark wins over whatever was asked for.
    if (bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        text = utf8(bytes.substr(3));
        encoding = feUTF8BOM;
        NulCheck(text, replaceNul, nulFound);
        return text;
    }

    if (encoding != feNone) {
        if (IsUtf16LE(encoding) || IsUtf16BE(encoding)) {
            if (bytes.size() < 2) {
                undecodable = bytes.size() % 2 != 0; // a truncated last unit
                return {};
            }
            text = utf16(IsUtf16BE(encoding));
        } else if (encoding == feEUC) {
            if (auto pieces = inPieces(eucJp, bytes)) {
                text = std::move(*pieces);
            } else {
                text = AsBlock(EucJpToUnicode(bytes));
                undecodable = !RoundTrips(text.Str, bytes, 0);
            }
        } else if (encoding == feJIS) {
            const bool roundTrips = ShiftedBytesRoundTrip(bytes, feJIS);
            if (auto pieces = inPieces(jis, bytes))
                text = std::move(*pieces);
            else
                text = AsBlock(JisToUnicode(bytes));
            undecodable = undecodable || !roundTrips;
        } else {
            char* const end = file.Data + file.Size;
            if (encoding == feWesternEuropean && file.Mapped && FindNul(file.Data, end) != end)
                throw TViewNeedsCopy();
            if (encoding == feWesternEuropean)
                std::replace(file.Data, file.Data + file.Size, '\0', ' ');
            const int codePage = FileEncodingCodePage(encoding);
            const bool roundTrips = codePage != 65000 || ShiftedBytesRoundTrip(bytes, feUTF7);
            if (codePage == 65001) {
                text = utf8(bytes);
            } else if (auto pieces = inPieces(codePage == 65000 ? utf7 : pageCodec(codePage ? codePage : 932), bytes)) {
                text = std::move(*pieces);
            } else {
                text = AsBlock(DecodeCodePage(codePage ? codePage : 932, bytes, fileName, spare));
                undecodable = codePage != 65000 && !RoundTrips(text.Str, bytes, codePage ? codePage : 932);
            }
            undecodable = undecodable || !roundTrips;
            if (encoding == feUTF8 || encoding == feUTF8BOM)
                encoding = feUTF8NoBOM;
        }
        file = TLoadBytes(); // the raw bytes are not needed past this point
        NulCheck(text, replaceNul, nulFound);
        return text;
    }

    // Detection. What a file without evidence of its own is reported as: never UTF-16 or UTF-8 with a
    // mark, as it shows none.
    if (bytes.empty())
        encoding = defaultEncoding;
    else if (defaultEncoding == feUTF16LEBOM || defaultEncoding == feUTF16LENoBOM || defaultEncoding == feUTF16BEBOM ||
             defaultEncoding == feUTF16BENoBOM || defaultEncoding == feUTF8BOM)
        encoding = feUTF8NoBOM;
    else
        encoding = defaultEncoding;

    if (bytes.size() >= 2 && ((b[0] >= 0xFE && b[1] >= 0xFE) || ((b[0] == 0) != (b[1] == 0)))) {
        if (b[0] == 0xFE && b[1] == 0xFF) {
            encoding = feUTF16BEBOM;
        } else if (b[0] == 0x00) {
            encoding = feUTF16BENoBOM;
        } else {
            encoding = b[0] == 0xFF && b[1] == 0xFE ? feUTF16LEBOM : feUTF16LENoBOM;
        }
        text = utf16(IsUtf16BE(encoding));
        NulCheck(text, replaceNul, nulFound);
        return text;
    }

    // Our own scan: the C runtime's memchr runs a byte at a time under Wine.
    char* const nul = FindNul(file.Data, file.Data + file.Size);
    if (nul != file.Data + file.Size) {
        nulFound = true;
        if (!replaceNul)
            return {};
        if (file.Mapped)
            throw TViewNeedsCopy();
        std::replace(nul, file.Data + file.Size, '\0', ' ');
    }

    const auto checked = [&](TTextBlock decoded, int codePage) {
        undecodable = !RoundTrips(decoded.Str, bytes, codePage);
        return decoded;
    };
    switch (DetectEncoding(bytes, static_cast<int32_t>(bytes.size()))) {
    case DetectedEncoding::EucJp:
        encoding = feEUC;
        if (auto pieces = inPieces(eucJp, bytes))
            return std::move(*pieces);
        return checked(AsBlock(EucJpToUnicode(bytes)), 0);
    case DetectedEncoding::Iso2022Jp: {
        encoding = feJIS;
        const bool roundTrips = ShiftedBytesRoundTrip(bytes, feJIS);
        std::optional<TTextBlock> pieces = inPieces(jis, bytes);
        undecodable = !roundTrips;
        return pieces ? std::move(*pieces) : AsBlock(JisToUnicode(bytes));
    }
    case DetectedEncoding::ShiftJis:
        encoding = feShiftJIS;
        if (auto pieces = inPieces(pageCodec(932), bytes))
            return std::move(*pieces);
        return DecodeShiftJis(bytes, fileName, spare, undecodable);
    case DetectedEncoding::Utf8:
        encoding = feUTF8NoBOM;
        return utf8(bytes);
    case DetectedEncoding::Utf7: {
        encoding = feUTF7;
        const bool roundTrips = ShiftedBytesRoundTrip(bytes, feUTF7);
        std::optional<TTextBlock> pieces = inPieces(utf7, bytes);
        undecodable = !roundTrips;
        return pieces ? std::move(*pieces) : AsBlock(DecodeCodePage(65000, bytes, fileName));
    }
    default:
        // Read as Shift-JIS whatever the reported encoding is.
        if (auto pieces = inPieces(pageCodec(932), bytes))
            return std::move(*pieces);
        return DecodeShiftJis(bytes, fileName, spare, undecodable);
    }
}

// A large file is decoded straight from a read-only mapping of it, under the view's guard, while it
// stays open against other writers. False (with encoding as it came) when that cannot be done: the
// file is too small for it to pay, cannot be opened or mapped, a page of the view failed meanwhile
// (the file was cut short by another program, its device failed; what was decoded is not the file's),
// or its bytes would have to be changed first. The file is then read as any other, as it is now.
bool LoadFromView(const String& fileName, TFileEncoding& encoding, bool replaceNul, bool& failed, bool& nulFound,
                  TFileEncoding defaultEncoding, bool& undecodable, TTextBlock& text)
{
    const auto input = OpenFileForReading(fileName);
    if (!input)
        return false;
    const int64_t fileSize = input->Size();
    if (fileSize < 0 || fileSize > MaxTextFileBytes || static_cast<uint64_t>(fileSize) < std::max<size_t>(MappedLoadBytes, 1))
        return false;
    const auto view = input->MapView(static_cast<size_t>(fileSize));
    if (!view)
        return false;
    if (OnLoadViewMapped)
        OnLoadViewMapped(view->Data(), view->Size());
    TLoadBytes file;
    file.Data = const_cast<char*>(view->Data()); // only read: Mapped
    file.Size = view->Size();
    file.Mapped = true;
    const TFileEncoding requested = encoding;
    bool whole = false;
    try {
        whole = view->Read([&] {
            text = DecodeLoaded(file, fileName, encoding, replaceNul, nulFound, defaultEncoding, true, undecodable);
        });
    } catch (const TViewNeedsCopy&) {
        whole = false;
    } catch (...) {
        // What zero pages decoded to is no reason to refuse the file: it is read again.
        if (!view->Lost())
            throw;
    }
    if (whole) {
        failed = false;
        return true;
    }
    text = TTextBlock();
    encoding = requested;
    nulFound = undecodable = false;
    return false;
}

// readBytes: the file's bytes, read already (taken over), or null to read them here.
TTextBlock LoadTextUnchecked(const String& fileName, TFileEncoding& encoding, bool replaceNul, bool& failed,
                             bool& nulFound, TFileEncoding defaultEncoding, bool inBlock, bool& undecodable,
                             TFileBytes* readBytes)
{
    nulFound = false;
    undecodable = false;
    TLoadBytes file;
    int64_t fileSize = 0;
    TTextBlock text;
    if (readBytes) {
        file.File = std::move(*readBytes);
        file.Data = file.File.begin();
        file.Size = file.File.Size;
        failed = false;
    } else if (inBlock) {
        if (LoadFromView(fileName, encoding, replaceNul, failed, nulFound, defaultEncoding, undecodable, text))
            return text;
        file.Size = ReadWholeFileInto(fileName, MaxTextFileBytes, failed, fileSize, [&](size_t count) {
            file.UnitCount = count + SpareUnits(count) + 1;
            try {
                file.Units = std::make_unique_for_overwrite<char16_t[]>(file.UnitCount);
            } catch (const std::bad_alloc&) {
                throw ETextFileTooLarge(fileName);
            }
            AdviseLargePages(file.Units.get(), file.UnitCount * sizeof(char16_t));
            file.Data = reinterpret_cast<char*>(file.Units.get() + file.UnitCount) - count;
            // The bytes' pages are taken before the read: its one thread would otherwise fault them
            // one by one (under Wine twice, as the system first probes every page of the buffer).
            TouchPagesInParallel(file.Data, count);
            return file.Data;
        });
    } else {
        ReadWholeFileBytes(file.File, fileName, MaxTextFileBytes, failed, fileSize);
        file.Data = file.File.begin();
        file.Size = file.File.Size;
    }
    if (failed)
        return {};
    return DecodeLoaded(file, fileName, encoding, replaceNul, nulFound, defaultEncoding, inBlock, undecodable);
}

size_t Units(const TTextBlock& text) noexcept { return text.Block ? static_cast<size_t>(text.Length) : text.Str.size(); }

// Every text the loader gives fits a store: one that does not is refused here with the file's size and
// the store's limit, not later by the store with a bare "Out of memory".
TTextBlock LoadText(const String& fileName, TFileEncoding& encoding, bool replaceNul, bool& failed, bool& nulFound,
                    TFileEncoding defaultEncoding, bool inBlock, bool& undecodable, TFileBytes* readBytes = nullptr)
{
    const int64_t givenSize = readBytes ? static_cast<int64_t>(readBytes->Size) : -1;
    TTextBlock text = LoadTextUnchecked(fileName, encoding, replaceNul, failed, nulFound, defaultEncoding, inBlock,
                                        undecodable, readBytes);
    if (Units(text) > TextLimit()) {
        int64_t size = givenSize;
        if (size < 0) {
            std::error_code error;
            const auto bytes = std::filesystem::file_size(std::filesystem::path(SystemPathName(fileName)), error);
            size = error ? -1 : static_cast<int64_t>(bytes);
        }
        throw ETextFileTooLarge(fileName, size, ETextFileTooLarge::lkCharacters, LoadedTextLimit);
    }
    return text;
}

} // namespace

String LoadTextFile(const String& fileName, TFileEncoding& encoding, bool replaceNul, bool& failed, bool& nulFound,
                    TFileEncoding defaultEncoding, bool* undecodable)
{
    bool flawed = false;
    String text = std::move(LoadText(fileName, encoding, replaceNul, failed, nulFound, defaultEncoding, false, flawed).Str);
    if (undecodable)
        *undecodable = flawed;
    return text;
}

String DecodeTextFile(TFileBytes& bytes, const String& fileName, TFileEncoding& encoding, bool replaceNul,
                      bool& nulFound, TFileEncoding defaultEncoding, bool* undecodable)
{
    bool flawed = false, failed = false;
    String text = std::move(
        LoadText(fileName, encoding, replaceNul, failed, nulFound, defaultEncoding, false, flawed, &bytes).Str);
    if (undecodable)
        *undecodable = flawed;
    return text;
}

TTextBlock LoadTextFileBlock(const String& fileName, TFileEncoding& encoding, bool replaceNul, bool& failed,
                             bool& nulFound, TFileEncoding defaultEncoding, bool* undecodable)
{
    bool flawed = false;
    TTextBlock text = LoadText(fileName, encoding, replaceNul, failed, nulFound, defaultEncoding, true, flawed);
    if (undecodable)
        *undecodable = flawed;
    return text;
}
