// Skipping files before they are decoded: which bytes rule a literal out, that the files it rules out
// come back empty, and that a file whose decoded text holds a match is never skipped, whatever its
// bytes look like.
#include "TestFolder.h"

#include "engine/language/GrepOwner.h"
#include "engine/language/GrepPrefilter.h"
#include "engine/language/GrepReadAhead.h"
#include "engine/language/GrepThread.h"
#include "engine/text/LoadTextFile.h"

#include <gtest/gtest.h>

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TGrepPrefilter(c.pattern, c.matchCase, c.encoding).RulesOut(c.bytes), c.ruledOut);
    }
    EXPECT_FALSE(TGrepPrefilter().RulesOut(longLine)) << "an inactive prefilter";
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
