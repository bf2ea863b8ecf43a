// DetectEncoding: short byte samples of each encoding, the early decisions, and realistic Japanese text.
#include "engine/text/EncodingDetection.h"
#include "engine/text/JapaneseCodecs.h"

#include "base/CodePage.h"

#include "test/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace {

using namespace DetectedEncoding;

struct DetectCase {
    const char* name;
    std::string bytes;
    int32_t expected;
};

TEST(EncodingDetectionTest, ShortSamples)
{
    const DetectCase cases[] = {
        {"empty", "", SevenBit},
        {"plain ASCII", "abc", SevenBit},
        {"UTF-7 run at the end", "a+-b", Utf7},
        {"UTF-7 second run decides at once", "a+-b+-c", Utf7},
        {"UTF-7 run with base64", "Hi +ZeVnLIqe-", Utf7},
        {"equals sign ends a run without minus", "1+1=2", SevenBit},
        {"run with bits left over", "+AB-", SevenBit},
        {"two runs on different lines", "first +ZeVnLIqe- line\r\nsecond +MEIwRA- line\r\n", Utf7},
        {"character outside the direct set", "a+-b;c", SevenBit},
        {"run reaching the end stays alive", "x+-y+ZeVn", Utf7},
        {"ISO-2022-JP designation of JIS X 0208", "abc\x1b$B$\"\x1b(B", Iso2022Jp},
        {"ISO-2022-JP katakana escape", "\x1b(I1", Iso2022Jp},
        {"ISO-2022-JP JIS X 0212 designation", "\x1b$(D", Iso2022Jp},
        {"escape after an 8-bit byte is not looked for", Hex("82a01b2442"), ShiftJis},
        {"unknown escape", "\x1b[0m", SevenBit},
        {"UTF-8 hiragana a", Hex("e38182"), Utf8},
        {"Shift_JIS hiragana a decides at its first byte", Hex("82a0"), ShiftJis},
        {"EUC-JP hiragana a beats single-byte katakana", Hex("a4a2"), EucJp},
        {"two EUC-JP kanji that are also Shift_JIS katakana", Hex("b0a1b0a1"), EucJp},
        {"two Shift_JIS kanji", Hex("889f889f"), ShiftJis},
        {"lone 0x85 rules everything out", Hex("8520"), Undecided},
        {"UTF-8 encoded surrogate passes", Hex("eda080"), Utf8},
        {"UTF-8 overlong form is refused", Hex("c0af"), EucJp},
        {"EUC-JP three-byte code outweighs its Shift_JIS reading", Hex("8fb0a1"), EucJp},
        {"EUC-JP half-width katakana: a tie goes to Shift_JIS", Hex("8eb1"), ShiftJis},
        {"cut-off UTF-8 at the end", Hex("41e381"), ShiftJis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectEncoding(c.bytes, static_cast<int32_t>(c.bytes.size())), c.expected) << c.name;
}

TEST(EncodingDetectionTest, LongAsciiRunsAreReadAsEachOfTheirBytes)
{
    // ASCII runs long enough to be passed over a block at a time: before the evidence, between its
    // pieces, and cut by the count; seven-bit text with UTF-7 still possible and ruled out (";").
    const std::string letters(40, 'w'), words = "plain words, and more plain words here";
    const DetectCase cases[] = {
        {"letters before a UTF-7 run", letters + "a+ZeVnLIqe-", Utf7},
        {"letters before an escape, UTF-7 alive", letters + "\x1b$B$\"\x1b(B", Iso2022Jp},
        {"an escape after UTF-7 was ruled out", ";" + letters + "\x1b$B$\"\x1b(B", Iso2022Jp},
        {"an escape at every place of a block", ";" + std::string(17, 'x') + "\x1b(I1", Iso2022Jp},
        {"an unknown escape in a long run", ";" + letters + "\x1b[0m" + letters, SevenBit},
        {"only ASCII, UTF-7 ruled out", ";" + letters + words, SevenBit},
        {"UTF-8 between long runs", letters + Hex("e38182") + letters + Hex("e697a5") + letters, Utf8},
        {"Shift_JIS between long runs", words + Hex("82a0") + letters + Hex("889f"), ShiftJis},
        {"EUC-JP between long runs", letters + Hex("a4a2") + words + Hex("b0a1b0a1") + letters, EucJp},
        {"UTF-8 then bytes that only EUC-JP reads", Hex("e697a5") + letters + Hex("a4a2"), ShiftJis},
        {"a Shift_JIS pair whose trail is ASCII, then a run", Hex("8341") + letters + Hex("e38182"), ShiftJis},
        {"a cut-off UTF-8 character after a run", letters + Hex("41e381"), ShiftJis},
        {"a lone 0x85 after a run", words + Hex("8520") + letters, Undecided},
        // Runs of UTF-7's direct characters, read while UTF-7 is still possible.
        {"direct characters, then a run with bits left over", words + " +ZeVn- " + words + "+MEIwRA-", SevenBit},
        {"direct characters, then one UTF-7 run", words + "\r\n" + words + " +ZeVnLIqe-", Utf7},
        {"direct characters, then a character outside them", words + ";" + words + "+-x+-", SevenBit},
        {"direct characters, then an escape", words + "\x1b$B$\"\x1b(B", Iso2022Jp},
        {"direct characters, then Shift_JIS", words + Hex("82a0") + words, ShiftJis},
        {"direct characters, then UTF-8", words + Hex("e38182") + words, Utf8},
        {"a UTF-7 run, a direct run, then a second UTF-7 run", "+ZeVnLIqe-" + letters + "+-", Utf7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectEncoding(c.bytes, static_cast<int32_t>(c.bytes.size())), c.expected) << c.name;
    // Text that reads as both UTF-8 and Shift_JIS (and soon not as EUC-JP) for far longer than the
    // stretch the recognisers first read together, then bytes that decide it, or nothing.
    std::string both;
    while (both.size() < 100000)
        both += "The quick brown fox " + Hex("e697a5e69cace8aa9ee381aee69687e7aba0") + "\r\n";
    EXPECT_EQ(DetectEncoding(both, static_cast<int32_t>(both.size())), Utf8);
    const std::string sjisAtTheEnd = both + Hex("82a0");
    EXPECT_EQ(DetectEncoding(sjisAtTheEnd, static_cast<int32_t>(sjisAtTheEnd.size())), ShiftJis);
    const std::string neitherAtTheEnd = both + Hex("ff41");
    EXPECT_EQ(DetectEncoding(neitherAtTheEnd, static_cast<int32_t>(neitherAtTheEnd.size())), Utf8);
    // The count ends the look inside a run and right after it.
    const std::string bytes = ";" + letters + Hex("82a0");
    EXPECT_EQ(DetectEncoding(bytes, 30), SevenBit);
    EXPECT_EQ(DetectEncoding(bytes, 41), SevenBit);
    EXPECT_EQ(DetectEncoding(bytes, 43), ShiftJis);
    // The count ends a run of direct characters too.
    const std::string direct = letters + "+ZeVnLIqe-" + letters + "+-";
    EXPECT_EQ(DetectEncoding(direct, 20), SevenBit);
    EXPECT_EQ(DetectEncoding(direct, 50), Utf7);
    EXPECT_EQ(DetectEncoding(direct, static_cast<int32_t>(direct.size())), Utf7);
}

// A run of UTF-7's direct characters is passed over a block at a time: it has to end at exactly the
// first byte outside them, wherever that byte stands in a block. Each byte value at each place of a
// block, inside a long run, before two UTF-7 runs: a direct byte leaves UTF-7 possible, any other
// rules it out there.
TEST(EncodingDetectionTest, ADirectRunEndsAtTheFirstByteOutsideIt)
{
    const std::string directMarks = "\t\n\r '(),-./:?";
    for (int b = 0; b < 256; ++b) {
        if (b == '+')
            continue; // begins a UTF-7 run of its own
        const auto byte = static_cast<char>(b);
        const bool direct = std::isalnum(b) || directMarks.find(byte) != std::string::npos;
        for (size_t before = 1; before <= 34; ++before) {
            const std::string bytes = std::string(before, 'w') + byte + std::string(40, 'w') + "+-x+-";
            const int32_t found = DetectEncoding(bytes, static_cast<int32_t>(bytes.size()));
            if (direct)
                EXPECT_EQ(found, Utf7) << "byte " << b << " after " << before;
            else if (b < 0x80)
                EXPECT_EQ(found, SevenBit) << "byte " << b << " after " << before;
            else
                EXPECT_NE(found, Utf7) << "byte " << b << " after " << before;
        }
    }
}

TEST(EncodingDetectionTest, CountLimitsTheBytesLookedAt)
{
    const std::string bytes = "abc" + Hex("82a0");
    EXPECT_EQ(DetectEncoding(bytes, 3), SevenBit);
    EXPECT_EQ(DetectEncoding(bytes, 1000), ShiftJis);
    EXPECT_EQ(DetectEncoding(bytes, -5), SevenBit);
    // A count beyond the string must not read past it: the cut-off lead byte rules Shift_JIS out.
    EXPECT_EQ(DetectEncoding(std::string_view(bytes).substr(0, 4), 1000), Undecided);
}

const char* const kJapanese =
    "吾輩は猫である。名前はまだ無い。\r\n"
    "どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で\r\n"
    "ニャーニャー泣いていた事だけは記憶している。ABC-123, ｶﾀｶﾅ.\r\n";

TEST(EncodingDetectionTest, EucJpThatAlsoReadsAsShiftJisIsEucJp)
{
    // Two EUC-JP kanji whose bytes are also a katakana, a Shift_JIS kanji and a katakana.
    EXPECT_EQ(DetectEncoding(Hex("b8e3c7da"), 4), EucJp);
    // Every byte in a Shift_JIS pair as well: the tie goes to Shift_JIS.
    EXPECT_EQ(DetectEncoding(Hex("e0a1e0a1"), 4), ShiftJis);
}

TEST(EncodingDetectionTest, RealisticJapaneseText)
{
    const String text = U(kJapanese);
    const std::string sjis = StringToCodePage(932, text);
    const std::string euc = UnicodeToEucJp(text);
    const std::string jis = UnicodeToJis(text);
    const std::string utf8 = StringToUtf8(text);
    EXPECT_EQ(DetectEncoding(sjis, static_cast<int32_t>(sjis.size())), ShiftJis);
    EXPECT_EQ(DetectEncoding(euc, static_cast<int32_t>(euc.size())), EucJp);
    EXPECT_EQ(DetectEncoding(jis, static_cast<int32_t>(jis.size())), Iso2022Jp);
    EXPECT_EQ(DetectEncoding(utf8, static_cast<int32_t>(utf8.size())), Utf8);
}

TEST(EncodingDetectionTest, RecognisersReadingInPartsDecideAsOneReadingAll)
{
    struct Restore {
        size_t Piece = DetectPieceBytes;
        ~Restore() { DetectPieceBytes = Piece; }
    } restore;
    // Texts in each encoding and in one that reads as two (UTF-8 Japanese is long read as Shift_JIS),
    // with a few bytes changed at random, so that recognisers are ruled out at every kind of place,
    // inside and between the parts the run is cut into, and the counts the decision weighs differ.
    const String text = U(kJapanese);
    std::string both;
    while (both.size() < 3000)
        both += "The quick brown fox " + Hex("e697a5e69cace8aa9ee381aee69687e7aba0") + "\r\n";
    const std::string bases[] = {StringToCodePage(932, text), UnicodeToEucJp(text), StringToUtf8(text), both};
    std::mt19937 random(7);
    for (int round = 0; round < 80; ++round) {
        std::string bytes;
        const std::string& base = bases[static_cast<size_t>(round) % std::size(bases)];
        while (bytes.size() < 2000)
            bytes += base;
        for (uint32_t changes = random() % 4; changes > 0; --changes)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        DetectPieceBytes = SIZE_MAX;
        const int32_t whole = DetectEncoding(bytes, static_cast<int32_t>(bytes.size()));
        for (const size_t piece : {size_t{1}, size_t{200}}) {
            DetectPieceBytes = piece;
            EXPECT_EQ(DetectEncoding(bytes, static_cast<int32_t>(bytes.size())), whole)
                << "round " << round << ", parts of at least " << piece << " bytes";
        }
    }
}

} // namespace
