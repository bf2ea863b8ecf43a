// The text-file tests, the loader and the saver against real files in a scratch folder.
#include "base/CodePage.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/SaveTextFile.h"
#include "engine/text/StringBuffer.h"
#include "engine/text/TextScan.h"
#include "engine/text/TextFileReader.h"
#include "engine/text/tests/FixedWidthMeasurer.h"

#include "test/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

class TextFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        FFolder = fs::temp_directory_path() / ("vesk-textfile-" + std::to_string(rd()));
        fs::create_directories(FFolder);
    }
    void TearDown() override
    {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(FFolder, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, ec);
        fs::remove_all(FFolder, ec);
    }

    String Path(const char* name) const { return (FFolder / name).u16string(); }
    void Write(const char* name, std::string_view bytes) const
    {
        std::ofstream(FFolder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(const char* name) const
    {
        std::ifstream in(FFolder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The names in the scratch folder, to see that nothing was left beside a saved file.
    std::string Listing() const
    {
        std::string names;
        for (const auto& entry : fs::directory_iterator(FFolder))
            names += entry.path().filename().string() + " ";
        return names;
    }

    String Load(const char* name, TFileEncoding& encoding, bool replaceNul = true, TFileEncoding defaultEncoding = feShiftJIS)
    {
        bool failed = true;
        const String text = LoadTextFile(Path(name), encoding, replaceNul, failed, FNulFound, defaultEncoding);
        EXPECT_FALSE(failed) << name;
        return text;
    }

    // LoadTextFileBlock of the same file gives what LoadTextFile gave (text, encoding, NUL report).
    // Returns the block, for a case that goes on with it.
    TTextBlock ExpectTheBlockLoadsTheSame(const String& path, TFileEncoding requested, bool replaceNul,
                                          TFileEncoding defaultEncoding, const String& text, TFileEncoding encoding,
                                          bool nulFound, const char* name)
    {
        TFileEncoding blockEncoding = requested;
        bool failed = true, blockNul = !nulFound;
        TTextBlock block = LoadTextFileBlock(path, blockEncoding, replaceNul, failed, blockNul, defaultEncoding);
        EXPECT_FALSE(failed) << name;
        EXPECT_EQ(String(block.Data(), static_cast<size_t>(block.Size())), text) << name << ": the block's text";
        EXPECT_EQ(blockEncoding, encoding) << name;
        EXPECT_EQ(blockNul, nulFound) << name;
        if (block.Block) {
            EXPECT_GE(int64_t{block.Front} + block.Capacity - block.Length, 4096) << name << ": room to type into";
        }
        return block;
    }

    fs::path FFolder;
    bool FNulFound = false;
};

TEST_F(TextFileTest, TextTestLooksAtTheFirst32Bytes)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool text;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"control bytes after the first 32", std::string(32, 'a') + Hex("000102"), true},
        {"UTF-16 mark before zero bytes", Hex("fffe4100"), true},
        {"UTF-16 without a mark", Hex("41004200"), false},
        {"backspace and escape", Hex("41081b42"), true},
        {"bell", Hex("4107"), false},
        {"a single NUL", Hex("00"), false},
    };
    for (const auto& c : cases) {
        Write("t.txt", c.bytes);
        bool failed = true;
        int64_t size = -1;
        EXPECT_EQ(IsTextFileEx(Path("t.txt"), failed, size), c.text) << c.name;
        EXPECT_FALSE(failed) << c.name;
        EXPECT_EQ(size, static_cast<int64_t>(c.bytes.size())) << c.name;
        EXPECT_EQ(IsTextFile(Path("t.txt"), failed), c.text) << c.name;
    }
    bool failed = false;
    int64_t size = -1;
    EXPECT_FALSE(IsTextFileEx(Path("missing.txt"), failed, size));
    EXPECT_TRUE(failed);
}

struct DetectLoadCase {
    const char* name;
    std::string bytes;
    TFileEncoding defaultEncoding;
    bool replaceNul;
    StringView text;
    TFileEncoding encoding;
    bool nulFound;
};

TEST_F(TextFileTest, LoadWithDetection)
{
    const DetectLoadCase cases[] = {
        {"empty file reports the default exactly", "", feUTF8BOM, true, u"", feUTF8BOM, false},
        {"empty file, UTF-16 default", "", feUTF16BEBOM, true, u"", feUTF16BEBOM, false},
        {"7-bit file never takes a marked default", "abc\r\n", feUTF8BOM, true, u"abc\r\n", feUTF8NoBOM, false},
        {"7-bit file, UTF-16 default", "abc", feUTF16LEBOM, true, u"abc", feUTF8NoBOM, false},
        {"7-bit file, Shift_JIS default", "abc", feShiftJIS, true, u"abc", feShiftJIS, false},
        {"UTF-16LE without a mark", Hex("4100"), feShiftJIS, true, u"A", feUTF16LENoBOM, false},
        {"UTF-16BE without a mark", Hex("0041"), feShiftJIS, true, u"A", feUTF16BENoBOM, false},
        {"UTF-16LE with a mark", Hex("fffe4100"), feShiftJIS, true, u"A", feUTF16LEBOM, false},
        {"UTF-16BE with a mark", Hex("feff0041"), feShiftJIS, true, u"A", feUTF16BEBOM, false},
        {"FE FE stays in the text", Hex("fefe4100"), feShiftJIS, true, u"\uFEFEA", feUTF16LENoBOM, false},
        {"UTF-16 mark, odd last byte ignored", Hex("fffe410042"), feShiftJIS, true, u"A", feUTF16LEBOM, false},
        {"unmarked UTF-16 of U+3042 is not taken for UTF-16", Hex("4230"), feUTF8NoBOM, true, u"B0", feUTF8NoBOM, false},
        {"UTF-8 mark", Hex("efbbbf616263"), feShiftJIS, true, u"abc", feUTF8BOM, false},
        {"UTF-8", Hex("e38182"), feShiftJIS, true, u"\u3042", feUTF8NoBOM, false},
        {"Shift_JIS", Hex("82a0"), feUTF8NoBOM, true, u"\u3042", feShiftJIS, false},
        {"EUC-JP", Hex("a4a2"), feUTF8NoBOM, true, u"\u3042", feEUC, false},
        {"ISO-2022-JP", Hex("1b244224221b2842"), feUTF8NoBOM, true, u"\u3042", feJIS, false},
        {"UTF-7", "a+MEI-b+-c", feUTF8NoBOM, true, u"a\u3042b+c", feUTF7, false},
        {"undecided reads as Shift_JIS under the preset", Hex("8520"), feUTF8NoBOM, true, u"\u30FB", feUTF8NoBOM, false},
        {"NUL byte replaced", Hex("616200630d0a"), feShiftJIS, true, u"ab c\r\n", feShiftJIS, true},
        {"NUL byte empties the text", Hex("616200"), feShiftJIS, false, u"", feShiftJIS, true},
        {"NUL in UTF-16 replaced", Hex("fffe410000004200"), feShiftJIS, true, u"A B", feUTF16LEBOM, true},
        {"NUL in UTF-16 empties the text", Hex("fffe410000004200"), feShiftJIS, false, u"", feUTF16LEBOM, true},
        {"line breaks come back as they are", "a\rb\nc\r\n", feShiftJIS, true, u"a\rb\nc\r\n", feShiftJIS, false},
    };
    for (const auto& c : cases) {
        Write("d.txt", c.bytes);
        TFileEncoding encoding = feNone;
        bool failed = true, nulFound = !c.nulFound;
        const String text = LoadTextFile(Path("d.txt"), encoding, c.replaceNul, failed, nulFound, c.defaultEncoding);
        EXPECT_EQ(text, String(c.text)) << c.name;
        EXPECT_EQ(encoding, c.encoding) << c.name;
        EXPECT_EQ(nulFound, c.nulFound) << c.name;
        EXPECT_FALSE(failed) << c.name;
        ExpectTheBlockLoadsTheSame(Path("d.txt"), feNone, c.replaceNul, c.defaultEncoding, text, encoding, nulFound,
                                   c.name);
    }
}

// 7-bit text read as Shift_JIS comes back as the code page itself decodes it: each byte the same
// character (backslash and tilde included), nothing reported as undecodable, in both loads.
TEST_F(TextFileTest, SevenBitTextReadsAsTheCodePageHasIt)
{
    std::string bytes = "\t\r\n";
    for (int b = 0x20; b < 0x7F; ++b)
        if (b != '+') // a plus sign may start UTF-7
            bytes += static_cast<char>(b);
    Write("a.txt", bytes);
    const String widened(bytes.begin(), bytes.end());
    ASSERT_EQ(CodePageToString(932, bytes), widened);
    for (const TFileEncoding requested : {feNone, feShiftJIS}) {
        for (const bool block : {false, true}) {
            TFileEncoding encoding = requested;
            bool failed = true, nulFound = true, undecodable = true;
            String text;
            if (block) {
                TTextBlock loaded =
                    LoadTextFileBlock(Path("a.txt"), encoding, true, failed, nulFound, feShiftJIS, &undecodable);
                text.assign(loaded.Data(), static_cast<size_t>(loaded.Size()));
            } else {
                text = LoadTextFile(Path("a.txt"), encoding, true, failed, nulFound, feShiftJIS, &undecodable);
            }
            EXPECT_EQ(text, widened) << requested << block;
            EXPECT_EQ(encoding, feShiftJIS) << requested << block;
            EXPECT_FALSE(failed || nulFound || undecodable) << requested << block;
        }
    }
}

struct RequestedLoadCase {
    const char* name;
    std::string bytes;
    TFileEncoding requested;
    bool replaceNul;
    StringView text;
    TFileEncoding encoding;
    bool nulFound;
};

TEST_F(TextFileTest, LoadWithARequestedEncoding)
{
    const RequestedLoadCase cases[] = {
        {"UTF-8 mark wins over the request", Hex("efbbbfe38182"), feShiftJIS, true, u"\u3042", feUTF8BOM, false},
        {"no mark: nothing dropped", Hex("efbb80"), feUTF8, true, u"\uFEC0", feUTF8NoBOM, false},
        {"UTF-8 family reports no mark", "abc", feUTF8BOM, true, u"abc", feUTF8NoBOM, false},
        {"UTF-16 one byte: empty, family kept", "A", feUTF16LE, true, u"", feUTF16LE, false},
        {"UTF-16LE skips its mark", Hex("fffe41004200"), feUTF16LE, true, u"AB", feUTF16LE, false},
        {"UTF-16BE swaps and skips its mark", Hex("feff00410042"), feUTF16BENoBOM, true, u"AB", feUTF16BENoBOM, false},
        {"UTF-16LE without mark keeps U+FFFE", Hex("feff4100"), feUTF16LENoBOM, true, u"\uFFFEA", feUTF16LENoBOM, false},
        {"Western European NUL bytes become spaces silently", Hex("610062e9"), feWesternEuropean, false, u"a b\u00E9", feWesternEuropean, false},
        {"Shift_JIS NUL empties the text", Hex("610062"), feShiftJIS, false, u"", feShiftJIS, true},
        {"Shift_JIS NUL replaced", Hex("610062"), feShiftJIS, true, u"a b", feShiftJIS, true},
        {"EUC-JP", Hex("a4a2a4a4"), feEUC, true, u"\u3042\u3044", feEUC, false},
        {"ISO-2022-JP", Hex("1b2442242224241b2842"), feJIS, true, u"\u3042\u3044", feJIS, false},
        {"UTF-7", "+MEIwRA-", feUTF7, true, u"\u3042\u3044", feUTF7, false},
        {"Cyrillic", Hex("c4ee"), feCyrillic, true, u"\u0414\u043E", feCyrillic, false},
        {"Korean", Hex("c7d1"), feKorean, true, u"\uD55C", feKorean, false},
        {"Shift_JIS bytes read as EUC-JP do not fail", Hex("82a0"), feEUC, true, u"\u0082\u00A0", feEUC, false},
    };
    for (const auto& c : cases) {
        Write("r.txt", c.bytes);
        TFileEncoding encoding = c.requested;
        bool failed = true, nulFound = !c.nulFound;
        const String text = LoadTextFile(Path("r.txt"), encoding, c.replaceNul, failed, nulFound, feShiftJIS);
        EXPECT_EQ(text, String(c.text)) << c.name;
        EXPECT_EQ(encoding, c.encoding) << c.name;
        EXPECT_EQ(nulFound, c.nulFound) << c.name;
        EXPECT_FALSE(failed) << c.name;
        ExpectTheBlockLoadsTheSame(Path("r.txt"), c.requested, c.replaceNul, feShiftJIS, text, encoding, nulFound,
                                   c.name);
    }
}

TEST_F(TextFileTest, UTF8DecodedInTheBlockItWasReadIntoIsTheWholeFilesText)
{
    // Texts of many pieces, where the text's place in the block is set by the bytes it must not
    // overtake: ASCII before Japanese (the text grows fastest first), Japanese before ASCII, four-byte
    // characters and ill-formed bytes across the pieces' cuts, a mark, CR LF breaks.
    std::string ascii, japanese, mixed, broken;
    for (int i = 0; i < 40000; ++i)
        ascii += "line of ascii text " + std::to_string(i) + "\n";
    for (int i = 0; i < 20000; ++i)
        japanese += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xA1\x8C\r\n";
    for (int i = 0; i < 30000; ++i)
        mixed += i % 3 ? "word \xF0\x9F\x98\x80 " : "\xE3\x81\x82x";
    for (int i = 0; i < 30000; ++i)
        broken += i % 5 == 0 ? "\x80\xBF" : i % 5 == 1 ? "\xE3\x81" : i % 5 == 2 ? "\xF0\x9F\x98" : "ab\xC3\xA9";
    // Large enough that the block's fresh pages are taken by several threads before the read and
    // before the decoding (in the Windows build): neither may reach bytes already read or text
    // already written.
    std::string large;
    for (int i = 0; i < 13; ++i) // 17 MB
        large += ascii + japanese;
    const struct {
        const char* name;
        std::string bytes;
        TFileEncoding requested;
        bool wellFormed; // else Windows' converter replaces the bytes its own way
    } cases[] = {
        {"ASCII, then Japanese", ascii + japanese, feNone, true},
        {"Japanese, then ASCII", japanese + ascii, feNone, true},
        {"only ASCII, asked for as UTF-8", ascii, feUTF8, true},
        {"four-byte characters throughout", mixed, feNone, true},
        {"ill-formed sequences throughout, asked for", japanese + broken + ascii, feUTF8NoBOM, false},
        {"with a mark", "\xEF\xBB\xBF" + mixed + ascii, feNone, true},
        {"a short text", "\xE3\x81\x82\n", feNone, true},
        {"a text of many megabytes", large, feNone, true},
    };
    for (const auto& c : cases) {
        Write("u.txt", c.bytes);
        TFileEncoding encoding = c.requested;
        bool failed = true, nulFound = false;
        const String text = LoadTextFile(Path("u.txt"), encoding, true, failed, nulFound, feShiftJIS);
        ASSERT_FALSE(failed) << c.name;
        if (c.wellFormed) {
            EXPECT_EQ(text, Utf8ToString(c.bytes.starts_with("\xEF\xBB\xBF") ? c.bytes.substr(3) : c.bytes)) << c.name;
        }
        TTextBlock block =
            ExpectTheBlockLoadsTheSame(Path("u.txt"), c.requested, true, feShiftJIS, text, encoding, false, c.name);

        // The store takes the block over as it is, and edits and undo work in it as in any text.
        EXPECT_TRUE(block.Block) << c.name << ": decoded in the block it was read into";
        FixedWidthMeasurer measurer;
        TNotePadStrings store(&measurer);
        store.SetText(std::move(block));
        String lf = text;
        NormalizeLineBreaks(lf, leCRLF);
        EXPECT_EQ(store.GetBufferText(), lf) << c.name;
        store.SetAnchorOffset(store.GetTextLength() / 2);
        store.SetCaretOffset(store.GetTextLength() / 2);
        store.ReplaceSelection(u"typed", false);
        store.Undo();
        EXPECT_EQ(store.GetBufferText(), lf) << c.name << ": after an edit and its undo";
    }
}

TEST_F(TextFileTest, MissingFileFailsWithoutAnException)
{
    TFileEncoding encoding = feEUC;
    bool failed = false, nulFound = true;
    EXPECT_EQ(LoadTextFile(Path("missing.txt"), encoding, true, failed, nulFound, feUTF8NoBOM), u"");
    EXPECT_TRUE(failed);
    EXPECT_FALSE(nulFound);
    EXPECT_EQ(encoding, feEUC);
}

TEST_F(TextFileTest, FileTooLargeIsRefusedNotTruncated)
{
    // A sparse file one byte longer than the loader can hold: reading its head would lose its tail
    // at the next save.
    Write("big.txt", "");
    fs::resize_file(FFolder / "big.txt", 2147483648ull);
    TFileEncoding encoding = feNone;
    bool failed = false, nulFound = false;
    try {
        LoadTextFile(Path("big.txt"), encoding, true, failed, nulFound, feUTF8NoBOM);
        ADD_FAILURE() << "a 2 GB file loaded";
    } catch (const ETextFileTooLarge& e) {
        EXPECT_NE(e.Message().find(Path("big.txt")), String::npos);
        EXPECT_EQ(e.Message().find(u"指定されたファイルは大きすぎて編集できません。\r\n\r\n"), 0u);
        EXPECT_EQ(e.FileSize, 2147483648ll);
        EXPECT_EQ(e.LimitKind, ETextFileTooLarge::lkBytes);
        EXPECT_EQ(e.Limit, 2147483647);
    }
    // The text test reads only the head and is not troubled.
    int64_t size = 0;
    EXPECT_FALSE(IsTextFileEx(Path("big.txt"), failed, size)); // zero bytes
    EXPECT_EQ(size, 2147483648ll);
}

// A text longer than a store holds is refused by the loader with the file's size and the store's limit,
// whichever way it is read and decoded, and one exactly at the limit loads. The limit is lowered to
// twelve characters so that the files stay small.
TEST_F(TextFileTest, ATextLongerThanAStoreHoldsIsRefusedWithItsSizeAndTheLimit)
{
    struct LimitGuard {
        int32_t Saved = LoadedTextLimit;
        ~LimitGuard() { LoadedTextLimit = Saved; }
    } guard;
    LoadedTextLimit = 12;
    const struct {
        const char* name;
        std::string bytes;     // 13 characters
        TFileEncoding encoding; // asked for; feNone detects
    } cases[] = {
        {"ASCII, detected", "abcdefghijklm", feNone},
        {"UTF-8, detected", "\xE6\x97\xA5" "bcdefghijklm", feNone},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "abcdefghijklm", feNone},
        {"UTF-8 with a flaw", "\xFF" "bcdefghijklm", feUTF8NoBOM},
        {"UTF-16 LE with its mark", std::string("\xFF\xFE", 2) + std::string("a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0k\0l\0m\0", 26), feNone},
        {"UTF-16 BE asked for", std::string("\0a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0k\0l\0m", 26), feUTF16BENoBOM},
        {"Western European", "caf\xE9" "efghijklm", feWesternEuropean},
        {"Shift_JIS", "\x93\xfa" "bcdefghijklm", feShiftJIS},
        {"EUC-JP", "\xC6\xFC" "bcdefghijklm", feEUC},
    };
    for (const auto& c : cases) {
        for (const bool block : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (block ? " (block)" : " (string)"));
            Write("long.txt", c.bytes);
            TFileEncoding encoding = c.encoding;
            bool failed = false, nulFound = false;
            try {
                if (block)
                    (void)LoadTextFileBlock(Path("long.txt"), encoding, true, failed, nulFound, feUTF8NoBOM);
                else
                    (void)LoadTextFile(Path("long.txt"), encoding, true, failed, nulFound, feUTF8NoBOM);
                ADD_FAILURE() << "a text past the limit loaded";
            } catch (const ETextFileTooLarge& e) {
                EXPECT_EQ(e.FileSize, static_cast<int64_t>(c.bytes.size()));
                EXPECT_EQ(e.LimitKind, ETextFileTooLarge::lkCharacters);
                EXPECT_EQ(e.Limit, 12);
            }
        }
    }
    // Exactly at the limit (with a mark that is not part of the text): loaded.
    Write("fits.txt", "\xEF\xBB\xBF" "abcdefghijkl");
    TFileEncoding encoding = feNone;
    bool failed = false, nulFound = false;
    EXPECT_EQ(LoadTextFileBlock(Path("fits.txt"), encoding, true, failed, nulFound, feUTF8NoBOM).Size(), 12);
    EXPECT_EQ(LoadTextFile(Path("fits.txt"), encoding, true, failed, nulFound, feUTF8NoBOM).size(), 12u);
}

struct SaveCase {
    const char* name;
    StringView text;
    TFileEncoding encoding;
    const char* hex;
};

TEST_F(TextFileTest, BytesWrittenForEachEncoding)
{
    const SaveCase cases[] = {
        {"empty UTF-8 with mark", u"", feUTF8BOM, "efbbbf"},
        {"empty UTF-8 family", u"", feUTF8, "efbbbf"},
        {"empty UTF-16LE family", u"", feUTF16LE, "fffe"},
        {"empty UTF-8 without mark", u"", feUTF8NoBOM, ""},
        {"empty Shift_JIS", u"", feShiftJIS, ""},
        {"empty none", u"", feNone, ""},
        {"UTF-16LE family", u"A\u3042", feUTF16LE, "fffe41004230"},
        {"UTF-16LE with mark", u"A", feUTF16LEBOM, "fffe4100"},
        {"UTF-16LE without mark", u"A", feUTF16LENoBOM, "4100"},
        {"UTF-16BE family", u"A", feUTF16BE, "feff0041"},
        {"UTF-16BE with mark", u"A\u3042", feUTF16BEBOM, "feff00413042"},
        {"UTF-16BE without mark", u"A", feUTF16BENoBOM, "0041"},
        {"UTF-16 surrogate pair passes", u"\U0001F600", feUTF16BENoBOM, "d83dde00"},
        {"UTF-8 with mark", u"\u3042", feUTF8BOM, "efbbbfe38182"},
        {"UTF-8 without mark", u"\u3042\r\n", feUTF8NoBOM, "e381820d0a"},
        {"UTF-7", u"A\u3042", feUTF7, "412b4d45492d"},
        {"Shift_JIS", u"\u3042\uFF71", feShiftJIS, "82a0b1"},
        {"none saves as Shift_JIS", u"\u3042", feNone, "82a0"},
        {"e acute in Shift_JIS is a best fit", u"\u00E9", feShiftJIS, "65"},
        {"EUC-JP", u"\u3042\uFF71\u4E02", feEUC, "a4a28eb18fb0a1"},
        {"ISO-2022-JP", u"a\u3042", feJIS, "611b244224221b2842"},
        {"Arabic", u"\u0645", feArabic, "e3"},
        {"Baltic", u"\u0113", feBaltic, "e7"},
        {"Central European", u"\u0159", feCentralEuropean, "f8"},
        {"Chinese Simplified", u"\u4E2D", feChineseSimplified, "d6d0"},
        {"Chinese Traditional", u"\u4E2D", feChineseTraditional, "a4a4"},
        {"Cyrillic", u"\u0414", feCyrillic, "c4"},
        {"Greek", u"\u03A9", feGreek, "d9"},
        {"Hebrew", u"\u05D0", feHebrew, "e0"},
        {"Korean", u"\uD55C", feKorean, "c7d1"},
        {"Thai", u"\u0E01", feThai, "a1"},
        {"Turkish", u"\u011F", feTurkish, "f0"},
        {"Vietnamese", u"\u0110", feVietnamese, "d0"},
        {"Western European", u"\u00E9\u20AC", feWesternEuropean, "e980"},
        {"unknown value saves as Shift_JIS", u"\u3042", static_cast<TFileEncoding>(40), "82a0"},
    };
    for (const auto& c : cases) {
        const String text(c.text);
        ASSERT_TRUE(SaveTextFile(Path("s.txt"), text, c.encoding)) << c.name;
        EXPECT_EQ(Read("s.txt"), Hex(c.hex)) << c.name;
        EXPECT_EQ(text, String(c.text)) << c.name; // the caller's text is untouched
    }
    EXPECT_EQ(Listing(), "s.txt "); // nothing left beside it
}

// A text each encoding can hold completely, several lines with the line breaks the editor writes.
String RepertoireText(TFileEncoding e)
{
    switch (e) {
    case feArabic: return U("مرحبا بالعالم\r\nسطر ثان\r\n");
    case feBaltic: return U("Labdien pasaulē\r\nĀčēģīķļņšūž\r\n");
    case feCentralEuropean: return U("Příliš žluťoučký kůň\r\núpěl ďábelské ódy\r\n");
    case feChineseSimplified: return U("简体中文文本\r\n第二行，标点。\r\n");
    case feChineseTraditional: return U("繁體中文文字\r\n第二行，標點。\r\n");
    case feCyrillic: return U("Съешь же ещё\r\nэтих мягких булок\r\n");
    case feGreek: return U("Καλημέρα κόσμε\r\nΞεσκεπάζω\r\n");
    case feHebrew: return U("שלום עולם\r\nשורה שנייה\r\n");
    case feKorean: return U("한국어 텍스트\r\n둘째 줄입니다.\r\n");
    case feThai: return U("ภาษาไทย\r\nบรรทัดที่สอง\r\n");
    case feTurkish: return U("Günaydın şeker\r\nİğdır ÇÖÜ\r\n");
    case feVietnamese: return U("Đ Ơ Ư ơ ư à ₫\r\nTiê\u0301ng Viê\u0323t\r\n");
    case feWesternEuropean: return U("Café €5 naïve\r\nœuvre ß Ø\r\n");
    case feJIS: return U("吾輩は猫である。\r\n名前はまだ無い。①㈱ ABC\r\n");
    case feEUC:
    case feShiftJIS:
    case feNone: return U("吾輩は猫である。\r\n名前はまだ無い。①㈱ ｶﾀｶﾅ ABC\r\n");
    default: return U("吾輩は猫である。Ünïcödé 😀\r\nмир 한국 עולם\r\n");
    }
}

TEST_F(TextFileTest, EveryEncodingRoundTrips)
{
    for (int e = feUTF16LE; e < FileEncodingCount; ++e) {
        const auto encoding = static_cast<TFileEncoding>(e);
        const String text = RepertoireText(encoding);
        ASSERT_TRUE(SaveTextFile(Path("rt.txt"), text, encoding)) << e;
        TFileEncoding read = encoding;
        EXPECT_EQ(Load("rt.txt", read), text) << e;
    }
}

// The block loader cuts a file into pieces and decodes them on several threads. Whatever the cuts,
// it gives what the sequential decoder gives for the whole file: the same text, encoding, NUL and
// undecodable flags. The pieces are forced down to a byte, so that cuts fall wherever they can: after
// a lead byte, between CR and LF, inside an escape sequence's run, inside a UTF-7 run or after one a
// high byte broke off (whose bits the next run takes up), beside invalid bytes and NULs, in a file
// shorter than one piece; a larger text, ASCII before double-byte text and after it, makes
// pieces wait for the earlier ones whose bytes their text overwrites.
TEST_F(TextFileTest, TextsDecodedInPiecesAreWhatTheSequentialDecoderGives)
{
    struct Restore {
        size_t Piece = LoadPieceBytes;
        int Threads = LoadThreads;
        ~Restore()
        {
            LoadPieceBytes = Piece;
            LoadThreads = Threads;
        }
    } restore;
    // Bytes that are awkward in one encoding or another: lead bytes in a row and before CR LF, a NUL
    // and the end; EUC-JP's single-shifts; ISO-2022-JP's escapes, shifts and broken escapes.
    const std::string soup = Hex("41810d0a82a081818141e381828eb18fa1a1a4a20d0d0a0a1b2442242230210d0a1b28420e310f1b"
                                 "24284430211b2849311b284a5c1b1b241b28ff007885a0fdfe80a0dfe040fcfc811b24420d0a3021"
                                 "1b28420a8fa2af8e8ee382");
    std::mt19937 random(86);
    std::string noise;
    const char picks[] = "\x1b$(BJ@ID\r\n\x0e\x0f\x00A";
    for (int i = 0; i < 600; ++i)
        noise += random() % 3 ? static_cast<char>(0x80 + random() % 0x80) : picks[random() % (sizeof picks - 1)];
    // UTF-7's runs closed every way, broken off by high bytes before other bytes and later runs, "+-",
    // and '+' at the end; then random bytes weighted the same way.
    std::string runs = "+AGF\x80 x+AGE- +ZeVnLIqe-. a+-b +AGF\xe9\xff, +AGF\x80 \x80+AG\n+AAA+/-x\r\n+ZeV\x80\n+nL-+";
    const char utf7Picks[] = "++--AZaz09/. \n\x80\xff";
    for (int i = 0; i < 600; ++i)
        runs += utf7Picks[random() % (sizeof utf7Picks - 1)];
    for (int e = feNone; e < FileEncodingCount; ++e) {
        const auto encoding = static_cast<TFileEncoding>(e);
        String repertoire;
        for (int i = 0; i < 6; ++i)
            repertoire += RepertoireText(encoding) + u"ascii " + String(static_cast<size_t>(i), u'x') + u"\r\n";
        const std::string saved = EncodeTextFile(repertoire, encoding == feNone ? feShiftJIS : encoding);
        std::string larger;
        for (int i = 0; i < 1300; ++i)
            larger += i < 1000 ? "line of ascii text " + std::to_string(i) + "\r\n" : saved;
        // The bytes of each case, the sizes of its pieces, and whether they are the encoding's own (the
        // others are detected only once).
        const struct {
            const char* name;
            std::string bytes;
            std::vector<size_t> pieces;
            bool own;
        } cases[] = {
            {"awkward bytes", soup, {1, 2, 3, 5, 16, size_t{1} << 20}, false},
            {"what the encoding wrote", saved, {1, 3, 64}, true},
            {"random bytes", noise, {1, 7, 256}, false},
            {"UTF-7 runs", runs, {1, 2, 5, 64}, false},
            {"a short file", soup.substr(0, 5), {1, size_t{1} << 20}, false},
            {"ASCII, then the encoding's text", larger, {4096}, true},
        };
        for (const auto& c : cases) {
            Write("p.txt", c.bytes);
            for (const TFileEncoding requested : {encoding, feNone}) {
                if (requested == feNone && e != feNone && !c.own)
                    continue;
                TFileEncoding sequential = requested;
                bool failed = true, nulFound = false, undecodable = false;
                LoadPieceBytes = restore.Piece;
                LoadThreads = restore.Threads;
                const String text = LoadTextFile(Path("p.txt"), sequential, true, failed, nulFound, feShiftJIS,
                                                 &undecodable);
                ASSERT_FALSE(failed);
                for (const size_t piece : c.pieces) {
                    LoadPieceBytes = piece;
                    LoadThreads = 4; // even for a few bytes
                    TFileEncoding blockEncoding = requested;
                    bool blockNul = !nulFound, blockUndecodable = !undecodable;
                    TTextBlock block = LoadTextFileBlock(Path("p.txt"), blockEncoding, true, failed, blockNul,
                                                         feShiftJIS, &blockUndecodable);
                    const std::string where = std::string(c.name) + ", encoding " + std::to_string(requested) +
                                              " (" + std::to_string(e) + "), pieces of " + std::to_string(piece);
                    ASSERT_FALSE(failed) << where;
                    EXPECT_EQ(String(block.Data(), static_cast<size_t>(block.Size())), text) << where;
                    EXPECT_EQ(blockEncoding, sequential) << where;
                    EXPECT_EQ(blockNul, nulFound) << where;
                    EXPECT_EQ(blockUndecodable, undecodable) << where;
                    // Every encoding is decoded in the block it was read into.
                    if (block.Size() > 0) {
                        EXPECT_TRUE(block.Block) << where;
                        EXPECT_GE(int64_t{block.Front} + block.Capacity - block.Length, 4096) << where << ": room to type into";
                    }
                }
            }
        }
    }
}

// Bytes that saving in the same encoding could not give back are reported, by both loaders; text that
// any encoding wrote is not.
TEST_F(TextFileTest, BytesThatDoNotDecodeCleanlyAreReported)
{
    const struct {
        const char* name;
        std::string bytes;
        TFileEncoding requested;
        bool undecodable;
    } cases[] = {
        {"valid UTF-8 detected", Hex("41e38182f09f9880"), feNone, false},
        {"invalid UTF-8 detected", Hex("41e38182ff42e381"), feNone, true},
        {"UTF-8 cut inside its last character", Hex("41e381"), feUTF8NoBOM, true},
        {"overlong UTF-8", Hex("c0af41"), feUTF8NoBOM, true},
        {"UTF-8 surrogate", Hex("eda080"), feUTF8NoBOM, true},
        {"UTF-8 beyond U+10FFFF", Hex("f4908080"), feUTF8NoBOM, true},
        {"invalid UTF-8 after a mark", Hex("efbbbf41fe"), feNone, true},
        {"valid UTF-8 after a mark", Hex("efbbbfe38182"), feShiftJIS, false},
        {"UTF-16LE with a mark and an odd last byte", Hex("fffe410042"), feNone, true},
        {"UTF-16LE of even length", Hex("fffe41004200"), feNone, false},
        {"UTF-16BE requested, odd length", Hex("004100"), feUTF16BENoBOM, true},
        {"UTF-16 of one byte", "A", feUTF16LE, true},
        {"Shift_JIS lead byte without its trail", Hex("8341"), feShiftJIS, false},
        {"Shift_JIS lead byte at the end", Hex("4182"), feShiftJIS, true},
        {"Shift_JIS undefined pair", Hex("85a0"), feShiftJIS, true},
        {"EUC-JP that is not", Hex("82a0"), feEUC, true},
        {"EUC-JP", Hex("a4a2a4a4"), feEUC, false},
        {"Western European", Hex("610062e9"), feWesternEuropean, false},
        // ISO-2022-JP and UTF-7 never fail to decode: what saving would write otherwise is reported.
        {"ISO-2022-JP as written", Hex("1b2442242224241b28420d0a616263"), feJIS, false},
        {"ISO-2022-JP with a Shift_JIS pair", Hex("616282a063"), feJIS, true},
        {"ISO-2022-JP detected, with a Shift_JIS pair", Hex("1b2442242224241b2842206182a0"), feNone, true},
        {"ISO-2022-JP half-width katakana set", Hex("1b28493132331b2842"), feJIS, true},
        {"ISO-2022-JP half-width katakana by shift-out", Hex("0e3132330f61"), feJIS, true},
        {"ISO-2022-JP left in kanji mode", Hex("1b24422422"), feJIS, true},
        {"ISO-2022-JP JIS Roman set", Hex("1b284a5c1b2842"), feJIS, true},
        {"UTF-7 with a byte above 0x7F", Hex("6162e96364"), feUTF7, true},
        {"UTF-7 detected, with a byte above 0x7F", "Hi +MEIwRA- \xE9", feNone, true},
        {"UTF-7 letter written in base64", "a+AGI-c", feUTF7, true},
    };
    for (const auto& c : cases) {
        Write("u.txt", c.bytes);
        for (const bool block : {false, true}) {
            TFileEncoding encoding = c.requested;
            bool failed = true, nulFound = false, undecodable = !c.undecodable;
            if (block)
                (void)LoadTextFileBlock(Path("u.txt"), encoding, true, failed, nulFound, feUTF8NoBOM, &undecodable);
            else
                (void)LoadTextFile(Path("u.txt"), encoding, true, failed, nulFound, feUTF8NoBOM, &undecodable);
            EXPECT_FALSE(failed) << c.name;
            EXPECT_EQ(undecodable, c.undecodable) << c.name << (block ? " (block)" : "");
        }
    }
    for (int e = feUTF16LE; e < FileEncodingCount; ++e) {
        const auto encoding = static_cast<TFileEncoding>(e);
        ASSERT_TRUE(SaveTextFile(Path("rt.txt"), RepertoireText(encoding), encoding)) << e;
        TFileEncoding read = encoding;
        bool failed = true, nulFound = false, undecodable = true;
        (void)LoadTextFile(Path("rt.txt"), read, true, failed, nulFound, feShiftJIS, &undecodable);
        EXPECT_FALSE(undecodable) << "what was saved reads back clean: " << e;
    }
}

TEST_F(TextFileTest, ATextOfManyPiecesIsWrittenAsItsWholeEncodes)
{
    // Longer than a few of the saver's pieces, with a surrogate pair across where the first piece would
    // end; the store's buffer holds it with its gap in the middle and LF breaks.
    const String unit = U("吾輩は猫である。Ünïcödé 😀 ABC\n");
    String text = String(65535, u'a') + U("😀") + u"\n";
    while (text.size() < 250000)
        text += unit;
    TStringBuffer buffer;
    buffer.Append(text);
    buffer.Insert(100000, u"x");
    buffer.Delete(100000, 1);
    for (const TFileEncoding encoding : {feUTF8BOM, feUTF8NoBOM, feUTF16LEBOM, feUTF16BENoBOM, feShiftJIS, feEUC, feJIS,
                                         feUTF7, feVietnamese, feWesternEuropean}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        ASSERT_TRUE(SaveTextFile(Path("p.txt"), text, encoding));
        EXPECT_TRUE(Read("p.txt") == EncodeTextFile(text, encoding)) << "from a string";
        for (const TLineEnding ending : {leCRLF, leCR, leLF}) {
            ASSERT_TRUE(SaveTextFile(Path("p.txt"), buffer, ending, encoding));
            EXPECT_TRUE(Read("p.txt") == EncodeTextFile(ReplaceLF(text, LineBreakOf(ending)), encoding))
                << "from the store's buffer, line ending " << static_cast<int>(ending);
        }
    }
    EXPECT_EQ(Listing(), "p.txt ");
}

TEST_F(TextFileTest, ALargeFileLoadsAsItsPlainlyReadBytesDecode)
{
    // Past the size from which a file's bytes are copied out of a mapping instead of read: the block's
    // text, encoding and flags are those of the same bytes read plainly and decoded.
    const String unit = U("吾輩は猫である。The quick brown fox 0123456789\r\n");
    String text;
    while (text.size() < (size_t{7} << 20) / 2)
        text += unit;
    for (const TFileEncoding encoding : {feUTF8NoBOM, feShiftJIS, feUTF16LEBOM, feEUC}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        ASSERT_TRUE(SaveTextFile(Path("large.txt"), text, encoding));
        TFileBytes bytes;
        bool failed = true, isText = false;
        ReadTextFileBytes(bytes, Path("large.txt"), MaxTextFileBytes, false, failed, isText);
        ASSERT_FALSE(failed);
        ASSERT_GE(bytes.Size, size_t{4} << 20);
        TFileEncoding plainEncoding = feNone;
        bool plainNul = true;
        const String plain = DecodeTextFile(bytes, Path("large.txt"), plainEncoding, true, plainNul, feShiftJIS);
        ASSERT_EQ(plain, text);
        ExpectTheBlockLoadsTheSame(Path("large.txt"), feNone, true, feShiftJIS, plain, plainEncoding, plainNul,
                                   "large");
    }
}

// The loader's seams for a file decoded straight from its mapping, put back after a test.
struct MappedLoadSeams {
    size_t Mapped = MappedLoadBytes, Piece = LoadPieceBytes;
    int Threads = LoadThreads;
    ~MappedLoadSeams()
    {
        MappedLoadBytes = Mapped;
        LoadPieceBytes = Piece;
        LoadThreads = Threads;
        OnLoadViewMapped = nullptr;
    }
};

// Lines of text in an encoding, each break the given one (or, for "mixed", CR LF, LF and CR in turn).
String LinesOf(TFileEncoding encoding, const char* ending, int lines)
{
    const String breaks[] = {u"\r\n", u"\n", u"\r"};
    String line = RepertoireText(encoding);
    line.erase(std::remove_if(line.begin(), line.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }), line.end());
    String text;
    for (int i = 0; i < lines; ++i) {
        text += line + u" ascii " + String(static_cast<size_t>(i % 7), u'x');
        text += std::string_view(ending) == "mixed" ? breaks[i % 3] : Utf8ToString(ending);
    }
    return text;
}

TEST_F(TextFileTest, AFileDecodedStraightFromItsMappingGivesThePlainTextAndLines)
{
    // Every encoding and line break decoded from a view of the file, in pieces on several threads,
    // gives what the plain loader gives for the same file, and the store lays it out into the same
    // lines: nothing of the copy the view replaces was needed after decoding.
    MappedLoadSeams seams;
    const struct {
        TFileEncoding Saved, Requested; // Requested feNone: detected
        bool Nul;                       // a NUL in the first line, which becomes a space
    } encodings[] = {
        {feUTF8NoBOM, feNone, false},
        {feUTF8BOM, feNone, false},
        {feShiftJIS, feNone, false},
        {feEUC, feNone, false},
        {feJIS, feNone, false},
        {feUTF16LEBOM, feNone, false},
        {feUTF16BEBOM, feNone, false},
        {feUTF7, feUTF7, false},
        {feUTF16LENoBOM, feUTF16LENoBOM, false},
        {feCyrillic, feCyrillic, false},
        {feWesternEuropean, feWesternEuropean, false},
        {feChineseSimplified, feChineseSimplified, false},
        {feShiftJIS, feNone, true},
        {feWesternEuropean, feWesternEuropean, true},
        {feUTF16LEBOM, feNone, true},
    };
    for (const auto& e : encodings) {
        for (const char* ending : {"\r\n", "\n", "\r", "mixed"}) {
            const std::string where = "encoding " + std::to_string(e.Saved) + (e.Nul ? " with a NUL" : "") +
                                      ", breaks " +
                                      (std::string_view(ending) == "mixed" ? "mixed" : std::to_string(ending[0]));
            String text = LinesOf(e.Saved, ending, 400);
            if (e.Nul)
                text.insert(3, 1, u'\0');
            Write("m.txt", EncodeTextFile(text, e.Saved));
            MappedLoadBytes = seams.Mapped;
            LoadPieceBytes = seams.Piece;
            LoadThreads = seams.Threads;
            TFileEncoding plainEncoding = e.Requested;
            bool failed = true, plainNul = false, plainUndecodable = true;
            const String plain = LoadTextFile(Path("m.txt"), plainEncoding, true, failed, plainNul, feShiftJIS,
                                              &plainUndecodable);
            ASSERT_FALSE(failed) << where;

            MappedLoadBytes = 1;
            LoadPieceBytes = 997; // pieces that end inside characters and line breaks
            LoadThreads = 4;
            int mapped = 0;
            OnLoadViewMapped = [&](const char*, size_t) { ++mapped; };
            TFileEncoding viewEncoding = e.Requested;
            bool viewNul = true, viewUndecodable = !plainUndecodable;
            TTextBlock block = LoadTextFileBlock(Path("m.txt"), viewEncoding, true, failed, viewNul, feShiftJIS,
                                                 &viewUndecodable);
            OnLoadViewMapped = nullptr;
            ASSERT_FALSE(failed) << where;
            EXPECT_EQ(mapped, 1) << where << ": decoded from a view";
            EXPECT_EQ(String(block.Data(), static_cast<size_t>(block.Size())), plain) << where;
            EXPECT_EQ(viewEncoding, plainEncoding) << where;
            EXPECT_EQ(viewNul, plainNul) << where;
            EXPECT_EQ(viewUndecodable, plainUndecodable) << where;
            EXPECT_GE(int64_t{block.Front} + block.Capacity - block.Length, 4096) << where << ": room to type into";

            FixedWidthMeasurer measurer;
            TNotePadStrings fromView(&measurer), fromPlain(&measurer);
            fromView.LoadText(std::move(block));
            fromPlain.SetText(plain);
            EXPECT_EQ(fromView.GetCount(), fromPlain.GetCount()) << where << ": lines";
            EXPECT_EQ(fromView.LineEnding(), fromPlain.LineEnding()) << where;
            EXPECT_EQ(fromView.MixedLineEndings(), fromPlain.MixedLineEndings()) << where;
            EXPECT_EQ(fromView.GetBufferText(), fromPlain.GetBufferText()) << where;
            if (!e.Nul) { // a NUL to replace has the bytes read and changed first, and decoded where they lie
                EXPECT_EQ(fromView.TextBuffer().GapStart(), 0) << where << ": the gap at the caret";
            }
        }
    }
}

TEST_F(TextFileTest, TheFirstKeyAtTheStartOfAMappedFileMovesNoneOfItsText)
{
    // A file decoded from its view is laid out with the spare room in front of it: the caret of a text
    // just opened stands at its start, and a store whose gap stood behind the text carried all of it
    // (tens of megabytes for a large file) across the gap for the first key. The key moves nothing
    // now, and the text, its undo and the bytes saved are those of the text as it was.
    MappedLoadSeams seams;
    MappedLoadBytes = 1;
    LoadThreads = 4;
    for (const TFileEncoding encoding : {feUTF8NoBOM, feShiftJIS, feUTF16LEBOM}) {
        const std::string where = "encoding " + std::to_string(encoding);
        const String text = LinesOf(encoding, "\r\n", 3000);
        const std::string bytes = EncodeTextFile(text, encoding);
        Write("k.txt", bytes);
        TFileEncoding loaded = feNone;
        bool failed = true, nulFound = true;
        TTextBlock block = LoadTextFileBlock(Path("k.txt"), loaded, true, failed, nulFound, feShiftJIS);
        ASSERT_FALSE(failed) << where;
        ASSERT_EQ(loaded, encoding) << where;
        FixedWidthMeasurer measurer;
        TNotePadStrings s(&measurer);
        s.LoadText(std::move(block));
        const TStringBuffer& buffer = s.TextBuffer();
        const String stored = s.GetBufferText();
        const char16_t* const first = buffer.GetPtr(0);
        ASSERT_EQ(first[0], stored[0]) << where;

        s.SetAnchorOffset(0);
        s.SetCaretOffset(0);
        s.ReplaceSelection(u"K", false);
        EXPECT_EQ(buffer.GetPtr(1), first) << where << ": the text moved for the key";
        EXPECT_EQ(s.GetBufferText(), u"K" + stored) << where;
        s.SetAnchorOffset(1);
        s.SetCaretOffset(1);
        s.ReplaceSelection(u"ey", false);
        EXPECT_EQ(buffer.GetPtr(3), first) << where << ": the text moved for the second key";
        ASSERT_TRUE(SaveTextFile(Path("k2.txt"), buffer, s.LineEnding(), encoding)) << where;
        EXPECT_EQ(Read("k2.txt"), EncodeTextFile(u"Key" + text, encoding)) << where;

        while (s.CanUndo())
            s.Undo();
        EXPECT_EQ(s.GetBufferText(), stored) << where << ": undone";
        ASSERT_TRUE(SaveTextFile(Path("k2.txt"), buffer, s.LineEnding(), encoding)) << where;
        EXPECT_EQ(Read("k2.txt"), bytes) << where << ": saved as it was read";
    }
}

TEST_F(TextFileTest, AMappedFileWhosePagesFailWhileDecodingIsReadAgainNotShownInPart)
{
    // A page of the view that cannot be read while the file is decoded from it, on several threads:
    // on Windows a page made unreadable stands for a device that fails; elsewhere another program
    // cuts the file short. The program lives on, and the text is what a plain read of the file gives
    // now, never what zero pages decoded to.
    MappedLoadSeams seams;
    for (const TFileEncoding encoding : {feUTF8NoBOM, feShiftJIS, feUTF16LEBOM}) {
        const std::string where = "encoding " + std::to_string(encoding);
        const String text = LinesOf(encoding, "\r\n", 3000);
        Write("f.txt", EncodeTextFile(text, encoding));
        MappedLoadBytes = 1;
        LoadPieceBytes = 4096;
        LoadThreads = 4;
        int mapped = 0;
        OnLoadViewMapped = [&](const char* view, size_t size) {
            ++mapped;
            ASSERT_GT(size, size_t{4} << 12);
#ifdef _WIN32
            const auto page = (reinterpret_cast<uintptr_t>(view) + size / 2) & ~uintptr_t{4095};
            DWORD old = 0;
            ASSERT_TRUE(::VirtualProtect(reinterpret_cast<void*>(page), 4096, PAGE_NOACCESS, &old));
#else
            (void)view;
            fs::resize_file(FFolder / "f.txt", size / 2);
#endif
        };
        TFileEncoding loaded = feNone;
        bool failed = true, nulFound = true;
        TTextBlock block = LoadTextFileBlock(Path("f.txt"), loaded, true, failed, nulFound, feShiftJIS);
        OnLoadViewMapped = nullptr;
        ASSERT_FALSE(failed) << where;
        EXPECT_EQ(mapped, 1) << where;

        MappedLoadBytes = seams.Mapped;
        TFileEncoding plainEncoding = feNone;
        bool plainNul = true;
        const String plain = LoadTextFile(Path("f.txt"), plainEncoding, true, failed, plainNul, feShiftJIS);
        ASSERT_FALSE(failed) << where;
#ifdef _WIN32
        EXPECT_EQ(plain, text) << where << ": the file is whole";
#else
        EXPECT_LT(plain.size(), text.size()) << where << ": the file was cut short";
#endif
        EXPECT_EQ(String(block.Data(), static_cast<size_t>(block.Size())), plain) << where;
        EXPECT_EQ(loaded, plainEncoding) << where;
        EXPECT_EQ(nulFound, plainNul) << where;
    }
}

TEST_F(TextFileTest, DetectionFindsWhatWasSaved)
{
    const struct {
        TFileEncoding saved, detected;
    } cases[] = {
        {feShiftJIS, feShiftJIS}, {feEUC, feEUC}, {feJIS, feJIS}, {feUTF8NoBOM, feUTF8NoBOM},
        {feUTF8BOM, feUTF8BOM}, {feUTF16LEBOM, feUTF16LEBOM}, {feUTF16BEBOM, feUTF16BEBOM},
    };
    for (const auto& c : cases) {
        const String text = RepertoireText(c.saved);
        ASSERT_TRUE(SaveTextFile(Path("det.txt"), text, c.saved));
        TFileEncoding read = feNone;
        EXPECT_EQ(Load("det.txt", read, true, feWesternEuropean), text) << c.saved;
        EXPECT_EQ(read, c.detected) << c.saved;
    }
}

TEST_F(TextFileTest, SaveRefusesReadOnlyTargetsAndFolders)
{
    Write("ro.txt", "old");
    fs::permissions(FFolder / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(SaveTextFile(Path("ro.txt"), u"new", feUTF8NoBOM));
    EXPECT_EQ(Read("ro.txt"), "old");
    fs::create_directory(FFolder / "sub");
    EXPECT_FALSE(SaveTextFile(Path("sub"), u"new", feUTF8NoBOM));
    EXPECT_FALSE(SaveTextFile(Path("no-such-folder/x.txt"), u"new", feUTF8NoBOM));
    EXPECT_EQ(Listing().size(), std::string("ro.txt sub ").size());
}

TEST_F(TextFileTest, SaveCreatesAMissingFile)
{
    ASSERT_TRUE(SaveTextFile(Path("new.txt"), u"", feUTF8NoBOM));
    EXPECT_EQ(Listing(), "new.txt ");
}

#ifdef _WIN32
TEST_F(TextFileTest, SaveKeepsTheFileAttributes)
{
    Write("hidden.txt", "old");
    ASSERT_TRUE(::SetFileAttributesW(WStr(Path("hidden.txt")), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(SaveTextFile(Path("hidden.txt"), u"new", feUTF8NoBOM));
    EXPECT_EQ(Read("hidden.txt"), "new");
    EXPECT_TRUE(::GetFileAttributesW(WStr(Path("hidden.txt"))) & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(TextFileTest, FailedReplacementLeavesTheOldFile)
{
    // Another program holds the file open without letting it be deleted or renamed: the new
    // contents cannot take its place.
    Write("held.txt", "old contents");
    const HANDLE h = ::CreateFileW(WStr(Path("held.txt")), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SaveTextFile(Path("held.txt"), u"new", feUTF8NoBOM));
    ::CloseHandle(h);
    EXPECT_EQ(Read("held.txt"), "old contents");
    EXPECT_EQ(Listing(), "held.txt ");
}

TEST_F(TextFileTest, LockedFileFailsAndAFileBeingWrittenIsStillRead)
{
    Write("locked.txt", "text");
    const HANDLE locked = ::CreateFileW(WStr(Path("locked.txt")), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    TFileEncoding encoding = feNone;
    bool failed = false, nulFound = false;
    EXPECT_EQ(LoadTextFile(Path("locked.txt"), encoding, true, failed, nulFound, feUTF8NoBOM), u"");
    EXPECT_TRUE(failed);
    int64_t size = 0;
    EXPECT_FALSE(IsTextFileEx(Path("locked.txt"), failed, size));
    EXPECT_TRUE(failed);
    ::CloseHandle(locked);

    const HANDLE writer = ::CreateFileW(WStr(Path("locked.txt")), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LoadTextFile(Path("locked.txt"), encoding, true, failed, nulFound, feUTF8NoBOM), u"text");
    EXPECT_FALSE(failed);
    ::CloseHandle(writer);
}
#else
TEST_F(TextFileTest, SaveKeepsThePermissions)
{
    Write("mode.txt", "old");
    ::chmod((FFolder / "mode.txt").c_str(), 0640);
    ASSERT_TRUE(SaveTextFile(Path("mode.txt"), u"new", feUTF8NoBOM));
    struct stat st {};
    ASSERT_EQ(::stat((FFolder / "mode.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read("mode.txt"), "new");
}

TEST_F(TextFileTest, WriteFailingPartWayLeavesTheOldFile)
{
    // The file-size limit makes the write fail after 4 KB, as a full disk would.
    Write("full.txt", "old contents");
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveTextFile(Path("full.txt"), String(100000, u'x'), feUTF8NoBOM);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Read("full.txt"), "old contents");
    EXPECT_EQ(Listing(), "full.txt ");
}
#endif

TEST(FileEncodingNames, EachEncodingHasItsOwnRowOfNames)
{
    // A row out of step would label every later encoding with its neighbour's name.
    const struct {
        TFileEncoding encoding;
        const char* list;
        const char* status;
    } cases[] = {
        {feNone, "自動選択", "自動選択"},
        {feUTF16BENoBOM, "UTF-16BE (BOM 無し)", "UTF-16BE (BOM 無し)"},
        {feUTF7, "UTF-7", "UTF-7"},
        {feArabic, "アラビア語 (Windows 1256)", "アラビア語"},
        {feChineseTraditional, "繁体字中国語 (Big5)", "繁体字中国語"},
        {feEUC, "日本語 (EUC)", "日本語 (EUC)"},
        {feShiftJIS, "日本語 (シフト JIS)", "日本語 (シフト JIS)"},
        {feKorean, "韓国語 (KS_C_5601-1987)", "韓国語"},
        {feWesternEuropean, "西ヨーロッパ言語 (Windows 1252)", "西ヨーロッパ言語"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(String(EncodingNames[c.encoding]), U(c.list)) << c.list;
        EXPECT_EQ(String(EncodingStatusNames[c.encoding]), U(c.status)) << c.list;
    }
    // Lists find an encoding by its name, so no two may share one; the status bar's is the list
    // name or its beginning.
    for (int a = 0; a < FileEncodingCount; ++a) {
        EXPECT_FALSE(EncodingNames[a].empty()) << a;
        EXPECT_TRUE(EncodingNames[a].starts_with(EncodingStatusNames[a])) << a;
        for (int b = a + 1; b < FileEncodingCount; ++b)
            EXPECT_NE(EncodingNames[a], EncodingNames[b]) << a << " " << b;
    }
}

} // namespace

namespace {

// One open for a search: the sniff, the read and the decoding give what IsTextFile and LoadTextFile give
// for each kind of file, detected or in a chosen encoding.
TEST_F(TextFileTest, ReadForSearchAgreesWithSniffAndLoad)
{
    std::string big(100000, 'a');
    big[70000] = '\0';
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"ascii", "abc\r\ndef\n"},
        {"utf8 bom", "\xEF\xBB\xBFh\xC3\xA9llo\n"},
        {"utf16 le bom", std::string("\xFF\xFEh\0i\0", 6)},
        {"utf16 be without bom", std::string("\0h\0i", 4)},
        {"shift jis", "\x82\xA0\x82\xA2\n"},
        {"control byte in the first 32", std::string("ab\x01" "cd")},
        {"NUL in the first 32", std::string("ab\0cd", 5)},
        {"NUL past the first 32", big},
        {"control byte at 33", std::string(32, 'x') + "\x02"},
    };
    for (const TFileEncoding chosen : {feNone, feUTF8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (chosen == feNone ? " detected" : " as UTF-8"));
            Write(c.name, c.bytes);
            const String path = Path(c.name);
            bool sniffFailed = false;
            const bool text = chosen != feNone || IsTextFile(path, sniffFailed);
            TFileEncoding loadedEncoding = chosen, readEncoding = chosen;
            bool loadFailed = false, loadNul = false, readNul = false;
            const String loaded = text ? LoadTextFile(path, loadedEncoding, false, loadFailed, loadNul, feNone) : String();

            TFileBytes bytes;
            bool failed = true, isText = false;
            ReadTextFileBytes(bytes, path, INT32_MAX, chosen == feNone, failed, isText);
            EXPECT_FALSE(failed);
            EXPECT_EQ(isText, text);
            if (!isText) {
                EXPECT_EQ(bytes.Size, 0u) << "a binary file is not read on";
                continue;
            }
            EXPECT_EQ(bytes.View(), c.bytes);
            EXPECT_TRUE(DecodeTextFile(bytes, path, readEncoding, false, readNul, feNone) == loaded);
            EXPECT_EQ(readEncoding, loadedEncoding);
            EXPECT_EQ(readNul, loadNul);
        }
    }
    TFileBytes bytes;
    bool failed = false, isText = true;
    ReadTextFileBytes(bytes, Path("missing"), INT32_MAX, true, failed, isText);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(isText);
    // The size limit holds for a file that is read on, never for one the sniff turned away.
    Write("long", std::string(100, 'x'));
    EXPECT_THROW(ReadTextFileBytes(bytes, Path("long"), 99, true, failed, isText), ETextFileTooLarge);
    Write("long binary", std::string(100, '\x01'));
    ReadTextFileBytes(bytes, Path("long binary"), 99, true, failed, isText);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(isText);
}

} // namespace
