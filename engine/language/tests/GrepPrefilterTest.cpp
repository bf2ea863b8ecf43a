// Skipping files before they are decoded: which bytes rule a literal out, that the files it rules out
// come back empty, and that a file whose decoded text holds a match is never skipped, whatever its
// bytes look like.
#include "TestFolder.h"

#include "engine/language/GrepOwner.h"
#include "engine/language/GrepPrefilter.h"
#include "engine/language/GrepReadAhead.h"
#include "engine/language/GrepThread.h"
#include "engine/language/Search.h"
#include "engine/text/LoadTextFile.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(GrepPrefilter, RulesOutPlainBytesWithoutThePattern)
{
    const std::string longLine = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do";
    const struct {
        const char* name;
        const char16_t* pattern;
        bool matchCase;
        TFileEncoding encoding;
        std::string bytes;
        bool ruledOut;
    } cases[] = {
        {"absent", u"zephyr", true, feNone, longLine + "\r\n" + longLine, true},
        {"present", u"zephyr", true, feNone, longLine + " zephyr\r\n", false},
        {"at the very start", u"lorem", true, feNone, longLine, false},
        {"at the very end, past the last whole block of sixteen", u"elit sed do", true, feNone, longLine, false},
        {"in a text shorter than a block", u"ab", true, feNone, "xab", false},
        {"the text shorter than the pattern", u"abcd", true, feNone, "abc", true},
        {"first and last byte in place, the middle not", u"zephyr", true, feNone, longLine + " zXXXXr", true},
        {"a pattern of one byte", u"q", true, feNone, longLine, true},
        {"the case differs and must match", u"ZEPHYR", true, feNone, longLine + " zephyr", true},
        {"the case differs and need not match", u"ZePhYr", false, feNone, longLine + " zEpHyR", false},
        {"ignoring case, letters only fold", u"a[", false, feNone, "A{ a{ A[", false},
        {"ignoring case, absent", u"a[", false, feNone, "A{ a{", true},
        {"tabs and line breaks are plain", u"x", true, feNone, "a\tb\r\nc\x0c", true},
        {"a byte from 0x80 on may start a character", u"zephyr", true, feNone, longLine + "\x82\xa0", false},
        {"NUL: UTF-16 without a mark", u"ab", true, feNone, std::string("a\0b\0", 4), false},
        {"ESC: ISO-2022-JP", u"zephyr", true, feNone, longLine + "\x1b(B", false},
        {"SO", u"zephyr", true, feNone, longLine + "\x0e", false},
        {"SI", u"zephyr", true, feNone, longLine + "\x0f", false},
        {"'+': UTF-7", u"zephyr", true, feNone, longLine + "+AGY-", false},
        {"UTF-8 chosen", u"zephyr", true, feUTF8NoBOM, longLine, true},
        {"Shift-JIS chosen", u"zephyr", true, feShiftJIS, longLine, true},
        {"EUC-JP chosen", u"zephyr", true, feEUC, longLine, true},
        {"UTF-16 chosen reads the bytes in pairs", u"zephyr", true, feUTF16LE, longLine, false},
        {"UTF-7 chosen", u"zephyr", true, feUTF7, longLine, false},
        {"ISO-2022-JP chosen", u"zephyr", true, feJIS, longLine, false},
        {"another script's code page chosen", u"zephyr", true, feCyrillic, longLine, false},
        {"a pattern beyond ASCII", u"z\u00e9phyr", true, feNone, longLine, false},
        {"a pattern with a control character", u"a\tb", true, feNone, longLine, false},
        {"an empty pattern", u"", true, feNone, longLine, false},
        // UTF-8: whole sequences beyond ASCII are characters beyond ASCII.
        {"UTF-8, absent", u"zephyr", true, feNone, "caf\xc3\xa9 \xe3\x81\x82 \xf0\x9f\x98\x80\r\n" + longLine, true},
        {"UTF-8, present", u"zephyr", true, feNone, "caf\xc3\xa9 zephyr\r\n", false},
        {"UTF-8, present right after a sequence", u"zephyr", true, feNone, "\xc3\xa9" "zephyr", false},
        {"UTF-8 chosen", u"zephyr", true, feUTF8NoBOM, "caf\xc3\xa9\r\n", true},
        {"UTF-8 with its mark chosen", u"zephyr", true, feUTF8BOM, "caf\xc3\xa9\r\n", true},
        {"UTF-8 also valid Shift-JIS", u"zephyr", true, feNone, "\xe3\x81\x82\xe3\x81\x84", true},
        {"UTF-8 with a mark is left to the loader", u"zephyr", true, feNone, "\xef\xbb\xbf" "caf\xc3\xa9", false},
        {"UTF-8 cut off at the end", u"zephyr", true, feNone, "caf\xe3\x81", false},
        {"an overlong form", u"zephyr", true, feNone, "a\xc0\xaf" "b", false},
        {"an overlong form of three bytes", u"zephyr", true, feNone, "a\xe0\x80\xaf" "b", false},
        {"an encoded surrogate", u"zephyr", true, feNone, "a\xed\xa0\x80" "b", false},
        {"past U+10FFFF", u"zephyr", true, feNone, "a\xf4\x90\x80\x80" "b", false},
        {"a lone continuation byte", u"zephyr", true, feNone, "a\x80" "b", false},
        {"UTF-8 between long plain runs", u"zephyr", true, feNone, longLine + "\xc3\xa9" + longLine, true},
        {"a bad sequence after long plain runs", u"zephyr", true, feNone, longLine + "\xc3\xa9" + longLine + "\xc0\xaf",
         false},
        {"ESC after long plain runs", u"zephyr", true, feNone, longLine + "\xc3\xa9" + longLine + "\x1b", false},
        {"UTF-8 and ESC", u"zephyr", true, feNone, "caf\xc3\xa9\x1b(B", false},
        {"UTF-8 and '+'", u"zephyr", true, feNone, "caf\xc3\xa9 +AGY-", false},
        {"UTF-8 bytes, Shift-JIS chosen", u"zephyr", true, feShiftJIS, "caf\xc3\xa9", false},
        {"UTF-8 bytes, EUC-JP chosen", u"zephyr", true, feEUC, "caf\xc3\xa9", false},
        {"UTF-8 ignoring case, no letter folds from beyond ASCII", u"zephyr", false, feNone, "caf\xc3\xa9", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TGrepPrefilter(c.pattern, c.matchCase, c.encoding).RulesOut(c.bytes), c.ruledOut);
    }
    EXPECT_FALSE(TGrepPrefilter().RulesOut(longLine)) << "an inactive prefilter";
}

// Whether bytes are plain UTF-8 as the prefilter means it, told code point by code point: no mark at
// the start, no byte below 0x80 that another encoding reads otherwise, and every sequence the shortest
// form of a code up to U+10FFFF that is not a surrogate.
bool PlainUtf8Model(const std::string& s)
{
    if (s.rfind("\xef\xbb\xbf", 0) == 0)
        return false;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            if (b == 0x00 || b == 0x0E || b == 0x0F || b == 0x1B || b == '+')
                return false;
            ++i;
            continue;
        }
        const size_t length = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > s.size())
            return false;
        uint32_t code = b & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = code << 6 | (c & 0x3Fu);
        }
        const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The UTF-8 check runs over blocks of bytes: a sequence or a fault may stand across the border of two
// blocks, at the end of a text, or in its short tail. Texts made of random pieces, well-formed and
// not, are ruled out exactly when the model calls them plain.
TEST(GrepPrefilter, RulesOutExactlyThePlainUtf8Texts)
{
    std::mt19937 random(20261217);
    const auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(random); };
    const auto encode = [](uint32_t u) {
        std::string out;
        if (u < 0x800) {
            out = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
        } else if (u < 0x10000) {
            out = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (u & 0x3F))};
        } else {
            out = {static_cast<char>(0xF0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
                   static_cast<char>(0x80 | ((u >> 6) & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
        }
        return out;
    };
    // Pieces: mostly plain ASCII and whole characters, now and then a fault.
    const auto piece = [&]() -> std::string {
        switch (pick(0, 19)) {
        case 0: return std::string(1, static_cast<char>(pick(0x80, 0xFF))); // any byte from 0x80 on
        case 1: return encode(pick(0x80, 0x7FF)).substr(0, 1);              // cut short
        case 2: return encode(pick(0x800, 0xFFFF)).substr(0, pick(1, 2));
        case 3: return encode(pick(0x10000, 0x10FFFF)).substr(0, pick(1, 3));
        case 4: { // overlong forms
            const uint32_t u = pick(0, 0x7F);
            return pick(0, 1) ? std::string{static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))}
                              : std::string{"\xe0"} + static_cast<char>(0x80 | pick(0, 0x1F)) + "\x80";
        }
        case 5: return encode(pick(0xD800, 0xDFFF)); // a surrogate
        case 6: { // past U+10FFFF
            const uint32_t u = pick(0x110000, 0x1FFFFF);
            return {static_cast<char>(0xF0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((u >> 6) & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
        }
        case 7: return std::string(1, "\0\x0e\x0f\x1b+"[pick(0, 4)]); // not plain below 0x80
        case 8: return "\xef\xbb\xbf";
        case 9:
        case 10: return encode(pick(0x80, 0x7FF));
        case 11:
        case 12: return encode(pick(0, 1) ? pick(0x800, 0xD7FF) : pick(0xE000, 0xFFFF));
        case 13: return encode(pick(0x10000, 0x10FFFF));
        default: return std::string(pick(1, 20), static_cast<char>(pick(0, 1) ? 'a' + pick(0, 24) : ' '));
        }
    };
    const TGrepPrefilter prefilter(u"zephyr", true, feNone);
    int plain = 0, faulty = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        // Mostly whole characters, so that one fault decides a text.
        const bool clean = pick(0, 1) != 0;
        for (uint32_t k = pick(0, 12); k > 0; --k) {
            std::string p = piece();
            while (clean && !PlainUtf8Model(p))
                p = piece();
            text += p;
        }
        if (clean && pick(0, 3) == 0) { // one fault somewhere
            const std::string fault = [&] {
                std::string f;
                do
                    f = piece();
                while (PlainUtf8Model(f));
                return f;
            }();
            text.insert(pick(0, static_cast<uint32_t>(text.size())), fault);
        }
        const bool expected = PlainUtf8Model(text);
        (expected ? plain : faulty)++;
        if (prefilter.RulesOut(text) != expected) {
            std::string hex;
            for (const char c : text)
                hex += "0123456789abcdef"[static_cast<uint8_t>(c) >> 4], hex += "0123456789abcdef"[c & 15], hex += ' ';
            ADD_FAILURE() << "bytes " << hex << "plain: " << expected;
            break;
        }
    }
    // Both kinds came up often enough for the comparison to mean something.
    EXPECT_GT(plain, 5000);
    EXPECT_GT(faulty, 5000);
}

// A file longer than a text store takes is refused when it is decoded, and its result line says so:
// the prefilter leaves it to the decoder.
TEST(GrepPrefilter, LeavesATextPastTheLimitToTheDecoder)
{
    const int32_t saved = LoadedTextLimit;
    LoadedTextLimit = 10;
    const TGrepPrefilter prefilter(u"zephyr", true, feNone);
    const bool atLimit = prefilter.RulesOut("0123456789"), pastLimit = prefilter.RulesOut("0123456789a");
    LoadedTextLimit = saved;
    EXPECT_TRUE(atLimit);
    EXPECT_FALSE(pastLimit);
}

// What the prefilter takes for granted: in each encoding it applies to, plain bytes are read as
// themselves, unit for unit.
TEST(GrepPrefilter, PlainBytesDecodeToThemselves)
{
    TestFolder folder;
    std::string printable; // detection skips a file of control characters as binary
    std::string all;
    for (int b = 1; b < 0x80; ++b) {
        if (b == 0x0E || b == 0x0F || b == 0x1B || b == '+')
            continue;
        all += static_cast<char>(b);
        if (b >= 0x20 || b == '\t')
            printable += static_cast<char>(b);
    }
    for (const TFileEncoding encoding : {feNone, feUTF8, feUTF8BOM, feUTF8NoBOM, feShiftJIS, feEUC}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const std::string& bytes = encoding == feNone ? printable : all;
        ASSERT_TRUE(TGrepPrefilter(u"x", true, encoding).Active());
        const TGrepFileRead file = ReadGrepFile(folder.Write("plain.txt", bytes).u16string(), encoding);
        ASSERT_EQ(file.Outcome, TGrepFileRead::roText);
        EXPECT_EQ(file.Text, String(bytes.begin(), bytes.end()));
    }
}

// What the prefilter takes for granted of UTF-8: well-formed UTF-8 without a mark is detected as UTF-8,
// also where its bytes pair up as Shift-JIS or EUC-JP as well, and decoded as such when chosen.
TEST(GrepPrefilter, PlainUtf8IsReadAsUtf8)
{
    TestFolder folder;
    const struct {
        const char* name;
        std::string bytes;
        const char16_t* text;
    } cases[] = {
        {"two to four bytes", "caf\xc3\xa9 \xe3\x81\x82 \xf0\x9f\x98\x80", u"caf\u00e9 \u3042 \U0001F600"},
        {"pairs as Shift-JIS too", "\xe3\x81\x82\xe3\x81\x84", u"\u3042\u3044"},
        {"pairs as EUC-JP too", "\xe4\xb8\xad\xe6\x96\x87 ab", u"\u4e2d\u6587 ab"},
        {"one character after ASCII", "abc\xc3\xa9", u"abc\u00e9"},
    };
    for (const auto& c : cases)
        for (const TFileEncoding encoding : {feNone, feUTF8, feUTF8BOM, feUTF8NoBOM}) {
            SCOPED_TRACE(std::string(c.name) + ", encoding " + std::to_string(static_cast<int>(encoding)));
            ASSERT_TRUE(TGrepPrefilter(u"zephyr", true, encoding).RulesOut(c.bytes));
            const TGrepFileRead file = ReadGrepFile(folder.Write("utf8.txt", c.bytes).u16string(), encoding);
            ASSERT_EQ(file.Outcome, TGrepFileRead::roText);
            EXPECT_EQ(file.Text, c.text);
            if (encoding == feNone) {
                EXPECT_EQ(file.Encoding, feUTF8NoBOM);
            }
        }
}

// Ignoring case, the search folds each unit to its upper case: a character beyond ASCII whose upper case
// were an ASCII letter would match that letter where the bytes do not hold it. No UTF-8 text of one
// character is ruled out for a letter that the search finds in it.
TEST(GrepPrefilter, IgnoringCaseNoCharacterBeyondAsciiIsRuledOutForALetterItMatches)
{
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const TGrepPrefilter prefilter(String(1, letter), false, feNone);
        TSearch search;
        search.SetMatchCase(false);
        search.SetPattern(String(1, letter));
        for (uint32_t u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u < 0xE000)
                continue;
            std::string bytes;
            if (u < 0x800) {
                bytes = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
            } else {
                bytes = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (u & 0x3F))};
            }
            const char16_t text[] = {static_cast<char16_t>(u), 0};
            if (prefilter.RulesOut(bytes) && search.Find(text, 1, 0, 1, true) != 0)
                ADD_FAILURE() << "U+" << std::hex << u << " matches " << static_cast<char>(letter);
        }
    }
}

// A file the prefilter rules out is neither detected nor decoded: it comes back as an empty text. One it
// cannot rule out comes back whole.
TEST(GrepPrefilter, ARuledOutFileComesBackEmpty)
{
    TestFolder folder;
    const String name = folder.Write("a.txt", "lorem ipsum\r\ndolor sit\r\n").u16string();
    const TGrepFileRead skipped = ReadGrepFile(name, feNone, false, TGrepPrefilter(u"zephyr", true, feNone));
    EXPECT_EQ(skipped.Outcome, TGrepFileRead::roText);
    EXPECT_EQ(skipped.Text, String());
    const TGrepFileRead read = ReadGrepFile(name, feNone, false, TGrepPrefilter(u"DOLOR", false, feNone));
    EXPECT_EQ(read.Outcome, TGrepFileRead::roText);
    EXPECT_EQ(read.Text, u"lorem ipsum\r\ndolor sit\r\n");
}

class InlineOwner : public TGrepOwner {
public:
    void Synchronize(const std::function<void()>& call) override { call(); }
};

// Through the worker: files whose bytes do not hold the word but whose text does are still found, and
// a file of plain bytes without the word gives nothing while its neighbours give their lines.
TEST(GrepPrefilter, TheWorkerStillFindsWhatTheTextHolds)
{
    const struct {
        const char* name;
        std::string bytes;
        const char16_t* search;
        bool matchCase;
        TFileEncoding encoding;
        const char16_t* expected; // after the file name; null: no line
    } cases[] = {
        {"UTF-7", "a +AGYAbwBv- b +AGYAbwBv-\r\n", u"foo", true, feNone, u"(1): a foo b foo"},
        {"ISO-2022-JP", "x\r\n\x1b$B$\"\x1b(Bfoo\r\n", u"foo", true, feNone, u"(2): \u3042foo"},
        {"UTF-16 with a mark", std::string("\xFF\xFEx\0\n\0f\0o\0o\0", 12), u"foo", true, feNone, u"(2): foo"},
        {"UTF-16 chosen", std::string("f\0o\0o\0", 6), u"foo", true, feUTF16LENoBOM, u"(1): foo"},
        {"Shift-JIS", "\x82\xa0 foo\r\n", u"foo", true, feNone, u"(1): \u3042 foo"},
        {"ignoring case", "x\r\nFoO\r\n", u"fOo", false, feNone, u"(2): FoO"},
        {"plain, absent", "x\r\nbar\r\n", u"foo", true, feNone, nullptr},
        {"UTF-8", "caf\xc3\xa9\r\n\xe3\x81\x82" "foo\r\n", u"foo", true, feNone, u"(2): \u3042foo"},
        {"UTF-8, absent", "caf\xc3\xa9\r\nbar\r\n", u"foo", true, feNone, nullptr},
        {"UTF-8 ignoring case", "x\r\nCaf\xc3\xa9 FoO\r\n", u"fOo", false, feNone, u"(2): Caf\u00e9 FoO"},
    };
    TestFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String file = folder.Write("a.txt", c.bytes).u16string();
        const String other = folder.Write("b.txt", "foo\n").u16string();
        InlineOwner owner;
        TGrepResults results;
        TFuzzyOptions fuzzy;
        fuzzy.SetDefault();
        TGrepThread worker(owner, c.search, u"*.*", u"C:\\x", c.matchCase, false, false, false, false, false, fuzzy,
                           c.encoding, false, String(), false, results);
        worker.FileList = {file, other};
        worker.Execute();
        String expected = c.expected ? file + c.expected + u"\n" : String();
        if (c.encoding == feNone) // read as UTF-16, the neighbour's bytes are other characters
            expected += other + u"(1): foo\n";
        EXPECT_EQ(results.Text(), expected);
    }
}

} // namespace
