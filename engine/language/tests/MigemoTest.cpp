// Romaji search: the character converters, the choice of dictionary folder, escaping of dictionary
// entries, and a query that finds Japanese text through the regular-expression engine.
#include "TestFolder.h"

#include "engine/language/DictionaryPath.h"
#include "engine/language/Migemo.h"
#include "engine/language/RegExEngine.h"

#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs a converter twice, first with a null buffer to measure and then to write, and checks that
// both calls report the same length. The string is built from that length and not from a
// terminating zero; the 8 bytes hold the longest result used here, four bytes for UTF-8.
std::string Written(int (*proc)(unsigned int, unsigned char*), unsigned int c)
{
    unsigned char buf[8] = {};
    const int measured = proc(c, nullptr);
    const int n = proc(c, buf);
    EXPECT_EQ(measured, n);
    return std::string(reinterpret_cast<char*>(buf), n);
}

TEST(Migemo, CharacterConverters)
{
    unsigned int c = 0;
    // A valid sequence gives its code point and length. A lead byte without proper continuation
    // bytes, or a stray continuation byte such as 0x80, is returned as its own value with length
    // 1, so a caller advances even through malformed text.
    const struct {
        const char* bytes;
        unsigned int expected;
        int used;
    } utf8[] = {{"a", 'a', 1}, {"\xE3\x81\x82", 0x3042, 3}, {"\xC3\xA9", 0xE9, 2}, {"\xF0\x9F\x98\x80", 0x1F600, 4},
                {"\xE3\x41\x42", 0xE3, 1}, {"\xC3", 0xC3, 1}, {"\x80", 0x80, 1}};
    for (const auto& u : utf8) {
        EXPECT_EQ(MigemoUtf8CharToInt(reinterpret_cast<const unsigned char*>(u.bytes), &c), u.used) << u.bytes;
        EXPECT_EQ(c, u.expected) << u.bytes;
        // With a null target only the length is reported.
        EXPECT_EQ(MigemoUtf8CharToInt(reinterpret_cast<const unsigned char*>(u.bytes), nullptr), u.used);
    }
    // Two-byte characters come back as lead byte times 256 plus trail byte, so 0x82 0xA0 gives
    // 0x82A0, which is a code page value and not Unicode. If the second byte cannot be a trail
    // byte, as 0x7F, the lead byte stands alone.
    const struct {
        const char* bytes;
        unsigned int expected;
        int used;
    } sjis[] = {{"\x82\xA0", 0x82A0, 2}, {"\xE0\x40", 0xE040, 2}, {"\x82\x7F", 0x82, 1}, {"\xA0\x40", 0xA0, 1},
                {"\xB1", 0xB1, 1}, {"a", 'a', 1}, {"\x81", 0x81, 1}};
    for (const auto& s : sjis) {
        EXPECT_EQ(MigemoCp932CharToInt(reinterpret_cast<const unsigned char*>(s.bytes), &c), s.used);
        EXPECT_EQ(c, s.expected);
    }
    // A single-byte character that ends the buffer: nothing after it is read (the sanitizer build sees
    // a read past the one byte).
    for (const unsigned char single : {static_cast<unsigned char>('a'), static_cast<unsigned char>(0xB1),
                                       static_cast<unsigned char>(0xA0), static_cast<unsigned char>(0x80)}) {
        // The single byte is on the heap with nothing allocated behind it, so that a read of a
        // second byte leaves the block.
        const auto one = std::make_unique<unsigned char[]>(1);
        one[0] = single;
        EXPECT_EQ(MigemoCp932CharToInt(one.get(), &c), 1) << int(single);
        EXPECT_EQ(c, single);
    }
    // Both converters put a backslash before characters with a meaning in regular expressions,
    // because their output becomes part of a pattern. Ordinary characters pass unchanged.
    for (auto proc : {MigemoUtf8IntToChar, MigemoCp932IntToChar}) {
        EXPECT_EQ(Written(proc, '.'), "\\.");
        EXPECT_EQ(Written(proc, '('), "\\(");
        EXPECT_EQ(Written(proc, '|'), "\\|");
        EXPECT_EQ(Written(proc, 'a'), "a");
        EXPECT_EQ(Written(proc, '@'), "@");
    }
    EXPECT_EQ(Written(MigemoUtf8IntToChar, 0x3042), "\xE3\x81\x82");
    EXPECT_EQ(Written(MigemoUtf8IntToChar, 0xE9), "\xC3\xA9");
    EXPECT_EQ(Written(MigemoUtf8IntToChar, 0x1F600), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Written(MigemoCp932IntToChar, 0x82A0), "\x82\xA0");
    EXPECT_EQ(Written(MigemoCp932IntToChar, 0xB1), "\xB1");
}

// Resets the dictionary folder after each test, so a temporary folder does not carry over to the
// test that uses the dictionaries beside the program and sets no folder itself.
class MigemoTest : public testing::Test {
protected:
    void TearDown() override { SetDictionaryBaseFolder(String()); }
};

// The dictionaries beside the program: "kanji" becomes an expression that finds 漢字.
TEST_F(MigemoTest, QueryFindsJapaneseThroughTheRegexEngine)
{
    TMigemo migemo;
    // Having the library and having a dictionary are separate states: Loaded() is checked before
    // LoadDictionaries(), IsEnabled() only after it.
    ASSERT_TRUE(migemo.Loaded()) << "the Migemo library did not load";
    migemo.LoadDictionaries();
    ASSERT_TRUE(migemo.IsEnabled());
    EXPECT_TRUE(migemo.Utf8Dictionary());
    const String pattern = migemo.Query(u"kanji");
    ASSERT_FALSE(pattern.empty());
    auto re = CreateRegEx();
    re->Compile(pattern, false);
    // A pattern that does not compile ends the test here, before a search is tried with it.
    ASSERT_TRUE(re->GetCompiled()) << StringToUtf8(pattern);
    const String text = U("これは漢字です");
    re->SetSubject(text.c_str());
    const int n = static_cast<int>(text.size());
    ASSERT_TRUE(re->Search(1, n, n, true, false, {}));
    // Match positions count from 1 while substr counts from 0. 漢字 follows three characters, so the
    // match is at position 4 and the substring starts at 3.
    EXPECT_EQ(text.substr(re->GetMatchPos() - 1, re->GetMatchLength()), U("漢字"));
}

// A folder layout of our own: the conversion tables and a one-entry main dictionary.
void MakeDictionary(const TestFolder& folder, const std::string& sub, const std::string& entry, bool cp932)
{
    // The conversion tables have to be in the same encoding as the main dictionary, so the flag
    // selects both the source folder of the tables and the encoding of the entry below.
    const auto tables = ProgramDirectory() / (cp932 ? "migemo-cp932" : "dict/utf-8");
    // roma2hira.dat turns the typed "kanji" into かんじ, the reading under which the entries of these
    // tests are filed.
    for (const char* f : {"roma2hira.dat", "hira2kata.dat", "han2zen.dat", "zen2han.dat"})
        folder.Write(std::filesystem::path(sub) / f, ReadAll(tables / f));
    folder.Write(std::filesystem::path(sub) / "migemo-dict",
                 cp932 ? StringToCodePage(932, U(entry)) : entry);
}

// Both folders exist but hold different entries for the same reading, so the pattern shows which
// one was loaded. The entry contains an opening bracket without a partner; unescaped, it would
// make the expression invalid.
TEST_F(MigemoTest, Utf8FolderPreferredAndEntriesEscaped)
{
    TestFolder folder;
    MakeDictionary(folder, "dict/utf-8", "かんじ\ta.b(c\n", false);
    MakeDictionary(folder, "dict/cp932", "かんじ\t漢字\n", true);
    SetDictionaryBaseFolder(folder.Name());
    // Declared after the folder and so destroyed before it, which means the dictionary object is
    // gone before its files' folder object is.
    TMigemo migemo;
    migemo.LoadDictionaries();
    ASSERT_TRUE(migemo.IsEnabled());
    EXPECT_TRUE(migemo.Utf8Dictionary());
    const String pattern = migemo.Query(u"kanji");
    EXPECT_NE(pattern.find(u"a\\.b\\(c"), String::npos) << StringToUtf8(pattern);
}

TEST_F(MigemoTest, Cp932Folder)
{
    TestFolder folder;
    MakeDictionary(folder, "dict/cp932", "かんじ\t漢字\n", true);
    SetDictionaryBaseFolder(folder.Name());
    TMigemo migemo;
    migemo.LoadDictionaries();
    ASSERT_TRUE(migemo.IsEnabled());
    EXPECT_FALSE(migemo.Utf8Dictionary());
    // The result is a Unicode string although the dictionary is in code page 932, and it offers
    // the reading かんじ besides the kanji.
    const String pattern = migemo.Query(u"kanji");
    EXPECT_NE(pattern.find(U("漢字")), String::npos) << StringToUtf8(pattern);
    EXPECT_NE(pattern.find(U("かんじ")), String::npos) << StringToUtf8(pattern);
}

// With no encoding subfolder, a dictionary placed directly in "dict" is found and taken as UTF-8.
TEST_F(MigemoTest, DictionaryDirectlyInDict)
{
    TestFolder folder;
    MakeDictionary(folder, "dict", "かんじ\t漢字\n", false);
    SetDictionaryBaseFolder(folder.Name());
    TMigemo migemo;
    migemo.LoadDictionaries();
    ASSERT_TRUE(migemo.IsEnabled());
    EXPECT_TRUE(migemo.Utf8Dictionary());
    EXPECT_NE(migemo.Query(u"kanji").find(U("漢字")), String::npos);
}

// An empty folder is no error: loading returns normally and the object just stays disabled.
TEST_F(MigemoTest, NoDictionary)
{
    TestFolder folder;
    SetDictionaryBaseFolder(folder.Name());
    TMigemo migemo;
    migemo.LoadDictionaries();
    EXPECT_FALSE(migemo.IsEnabled());
}

} // namespace
