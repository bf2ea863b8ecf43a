// The vector routines of the loader and the line-break scans: every length and offset around their
// blocks of sixteen bytes or eight units, against the plain reading of the same text.
#include "engine/text/TextScan.h"
#include "engine/text/Utf8Units.h"
#include "engine/text/LoadTextFile.h"

#include "base/String.h"

#include "test/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Shown(const std::string& bytes)
{
    std::string shown;
    for (const char c : bytes) {
        static const char digits[] = "0123456789abcdef";
        shown += digits[static_cast<uint8_t>(c) >> 4];
        shown += digits[static_cast<uint8_t>(c) & 15];
    }
    return shown;
}

TEST(FastScanTest, WellFormedUtf8IsCountedAndDecodedAsTheReferenceDecoderDoes)
{
    // Each sample behind every ASCII lead-in of 0 to 33 bytes and before an ASCII tail, so that its
    // characters fall on every place of a sixteen-byte block.
    const std::string samples[] = {
        "", "a", Hex("c3a9"), Hex("e38182"), Hex("f09f9880"), Hex("efbfbd"), Hex("e6978ae69cace8aa9e") + "abc",
        Hex("c2a0dfbfe0a080ed9fbfee8080efbfbff0908080f48fbfbf"), "plain ASCII long enough for a block or two",
        Hex("e38182") + std::string(40, 'x') + Hex("f09f9880e38182"),
    };
    for (const std::string& sample : samples)
        for (size_t lead = 0; lead <= 33; ++lead)
            for (const std::string& tail : {std::string(), std::string("z"), std::string(17, 'q')}) {
                const std::string bytes = std::string(lead, 'a') + sample + tail;
                const String expected = Utf8ToString(bytes);
                size_t units = 12345;
                ASSERT_TRUE(CountCleanUtf8(bytes, units)) << Shown(bytes);
                ASSERT_EQ(units, expected.size()) << Shown(bytes);
                // A guard unit behind the text shows that nothing is written past it.
                std::vector<char16_t> out(units + 1, u'#');
                EXPECT_EQ(DecodeCleanUtf8(bytes, out.data()), units);
                EXPECT_EQ(String(out.data(), units), expected) << Shown(bytes);
                EXPECT_EQ(out[units], u'#') << Shown(bytes);
            }
}

TEST(FastScanTest, AsciiIsToldFromAnyHighByteWhereverItStands)
{
    // Every length around one and two blocks of sixteen, and a byte of 0x80 or 0xFF at every place:
    // the text a Shift-JIS file widens a unit a byte only when no byte is high.
    for (size_t n = 0; n <= 40; ++n) {
        const std::string plain(n, '\x7f');
        EXPECT_TRUE(IsAsciiBytes(plain)) << n;
        for (size_t at = 0; at < n; ++at)
            for (const char high : {'\x80', '\xff'}) {
                std::string bytes = plain;
                bytes[at] = high;
                EXPECT_FALSE(IsAsciiBytes(bytes)) << Shown(bytes);
            }
    }
}

TEST(FastScanTest, IllFormedUtf8IsRefusedWhereverItStands)
{
    const std::string flaws[] = {
        Hex("80"), Hex("bf"), Hex("c0af"), Hex("c1bf"), Hex("c3"), Hex("e381"), Hex("e0809f"), Hex("eda080"),
        Hex("f08f8080"), Hex("f4908080"), Hex("f5808080"), Hex("ff"), Hex("e3814161"), Hex("f09f98"),
    };
    for (const std::string& flaw : flaws)
        for (size_t lead = 0; lead <= 20; ++lead)
            for (const std::string& tail : {std::string(), std::string(20, 'b') + Hex("e38182")}) {
                const std::string bytes = std::string(lead, 'a') + flaw + tail;
                size_t units = 0;
                EXPECT_FALSE(CountCleanUtf8(bytes, units)) << Shown(bytes);
                EXPECT_FALSE(IsCleanUtf8(bytes)) << Shown(bytes);
            }
}

TEST(FastScanTest, ByteAndUnitScansFindTheFirstAtEveryPlace)
{
    for (size_t length = 0; length <= 40; ++length) {
        for (size_t at = 0; at <= length; ++at) {
            // One target at `at` (none when at == length), others after it, and near misses: the
            // byte 0x0A in the high half of a unit must not count as an LF.
            std::string bytes(length, 'x');
            String units(length, u'\u0A0A');
            if (at < length) {
                bytes[at] = '\0';
                units[at] = u'\n';
                for (size_t k = at + 3; k < length; k += 5) {
                    bytes[k] = '\0';
                    units[k] = u'\n';
                }
            }
            const char* b = bytes.data();
            EXPECT_EQ(FindByte(b, b + length, '\0') - b, static_cast<ptrdiff_t>(at)) << length << " " << at;
            const char16_t* u = units.data();
            EXPECT_EQ(FindLF(u, u + length) - u, static_cast<ptrdiff_t>(at)) << length << " " << at;
            EXPECT_EQ(FindUnit(u, u + length, u'\n') - u, static_cast<ptrdiff_t>(at));
            EXPECT_EQ(CountLF(u, u + length), std::count(units.begin(), units.end(), u'\n')) << length << " " << at;
            // The same count with the CR test of one pass: a CR anywhere is seen, 0x0D0D units are not CRs.
            EXPECT_EQ(CountBreaks(u, u + length).LFs, CountLF(u, u + length)) << length << " " << at;
            EXPECT_FALSE(CountBreaks(u, u + length).CR);
            const String nearCR(length, u'\u0D0D');
            EXPECT_FALSE(CountBreaks(nearCR.data(), nearCR.data() + length).CR);
            if (at < length) {
                String withCR = units;
                withCR[at] = u'\r';
                EXPECT_TRUE(CountBreaks(withCR.data(), withCR.data() + length).CR) << length << " " << at;
            }
            // A scan that starts past the first target finds the next one or the end.
            if (at < length) {
                const auto next = std::find(units.begin() + static_cast<ptrdiff_t>(at) + 1, units.end(), u'\n');
                EXPECT_EQ(FindLF(u + at + 1, u + length), u + (next - units.begin()));
            }
        }
    }
}

TEST(FastScanTest, LineBreaksBecomeLineFeedsAsOneUnitAtATimeWouldMakeThem)
{
    // Random texts of CR, LF and other units, with runs long and short, against the plain rule.
    uint32_t seed = 3;
    const auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        String text;
        const size_t length = next() % 90;
        while (text.size() < length) {
            const uint32_t r = next() % 10;
            text += r == 0 ? String(u"\r") : r == 1 ? String(u"\n") : r == 2 ? String(u"\r\n")
                                                                      : String(next() % 20, u'\u3042');
        }
        String expected;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            expected += text[i] == u'\r' ? u'\n' : text[i];
        }
        String normalized = text;
        NormalizeLineBreaks(normalized, leCRLF);
        ASSERT_EQ(normalized, expected) << round;
    }
}

TEST(FastScanTest, LineBreaksMadeLineFeedsInPartsGiveTheTextAndCountsOfOnePass)
{
    // Random texts cut into one to nine parts, so that parts begin on every kind of unit, inside a
    // CR+LF pair too (which must stay one break), and some parts are empty.
    uint32_t seed = 11;
    const auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int round = 0; round < 400; ++round) {
        String text;
        const size_t length = next() % 60;
        while (text.size() < length) {
            const uint32_t r = next() % 8;
            text += r == 0 ? String(u"\r") : r == 1 ? String(u"\n") : r == 2 ? String(u"\r\n")
                                                                      : String(next() % 12, u'x');
        }
        String expected;
        int64_t pairs = 0, loneCRs = 0, lineFeeds = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            lineFeeds += text[i] == u'\n';
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++pairs;
                continue;
            }
            loneCRs += text[i] == u'\r';
            expected += text[i] == u'\r' ? u'\n' : text[i];
        }
        String plain = text;
        const TLineEnding ending = NormalizeLineBreaks(plain, leCR);
        const int parts = 1 + static_cast<int>(next() % 9);
        String inParts = text;
        size_t units = inParts.size();
        const TBreakTally tally = NormalizeLineBreaksInParts(inParts.data(), units, leCR, parts);
        inParts.resize(units);
        const std::string what = "round " + std::to_string(round) + ", " + std::to_string(parts) + " parts";
        ASSERT_EQ(inParts, expected) << what;
        EXPECT_EQ(tally.Ending, ending) << what;
        EXPECT_EQ(tally.Pairs, pairs) << what;
        EXPECT_EQ(tally.LoneCRs, loneCRs) << what;
        EXPECT_EQ(tally.LineFeeds, lineFeeds) << what;
        EXPECT_EQ(tally.LFs(), static_cast<int64_t>(std::count(expected.begin(), expected.end(), u'\n'))) << what;
    }
}

// Copying a selection writes its line feeds as the document's line break. The result is exactly as
// long as the text it holds: room for a break at every unit kept twice a copied document's memory.
TEST(FastScanTest, LineFeedsWrittenAsTheLineBreakTakeOnlyTheRoomTheyNeed)
{
    const String text = String(40000, u'a') + u"\nb\n\nc";
    const struct {
        StringView Break;
        String Expected;
    } cases[] = {
        {u"\r\n", String(40000, u'a') + u"\r\nb\r\n\r\nc"},
        {u"\r", String(40000, u'a') + u"\rb\r\rc"},
        {u"\n", text},
    };
    for (const auto& c : cases) {
        const String result = ReplaceLF(text, c.Break);
        EXPECT_TRUE(result == c.Expected) << c.Break.size();
        EXPECT_LT(result.capacity(), c.Expected.size() + 64) << c.Break.size();
    }
    EXPECT_EQ(ReplaceLF(u"\n\n", u"\r\n"), u"\r\n\r\n");
    EXPECT_EQ(ReplaceLF(u"", u"\r\n"), u"");
}

// The store's text in two parts around its gap is written as the text in one piece: a line feed at
// either side of the cut, at either end or alone in a part is one break, and nothing is lost or doubled.
TEST(FastScanTest, LineFeedsOfATextInTwoPartsAreWrittenAsInOnePiece)
{
    const String text = u"\nab\n\ncd" + String(3000, u'e') + u"\nf\n";
    for (const StringView lineBreak : {StringView(u"\r\n"), StringView(u"\r"), StringView(u"\n")}) {
        const String whole = ReplaceLF(text, lineBreak);
        for (size_t cut = 0; cut <= text.size(); cut += cut < 12 ? 1 : 997) {
            const StringView all(text);
            const String parts = ReplaceLF(all.substr(0, cut), all.substr(cut), lineBreak);
            EXPECT_TRUE(parts == whole) << "cut at " << cut << ", break of " << lineBreak.size();
            EXPECT_LT(parts.capacity(), whole.size() + 64) << "cut at " << cut;
        }
    }
}

} // namespace
