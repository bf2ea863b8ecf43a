// The buffer rules of the plug-in messages: texts cut to fit and terminated, never a character past
// the size; the size query; tab selectors; line queries with their line ends; the mode list; the
// version number.
#include "app/extensions/PluginBuffers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PluginApi;

namespace {

// A buffer of size characters with guard characters after it.
struct Guarded {
    // Fills everything with '#', so the two characters past Size show an overrun and the first one
    // shows whether anything was written.
    explicit Guarded(size_t size) : Chars(size + 2, u'#'), Size(size) {}
    WideChar* Data() { return reinterpret_cast<WideChar*>(Chars.data()); }
    // Reads up to the first zero, so it is meant only for cases in which a terminated text was
    // written.
    String Text() const { return String(Chars.data()); }
    bool GuardsKept() const { return Chars[Size] == u'#' && Chars[Size + 1] == u'#'; }
    std::vector<char16_t> Chars;
    size_t Size;
};

} // namespace

TEST(PluginBuffersTest, TextAnswersCutToTheBufferAndAlwaysTerminate)
{
    struct Case {
        const char* Name;
        int64_t Size;
        // With "hello", a size of 0 asks for the room needed: five characters and the zero make 6.
        // Any other size gives 0, even when the text was cut, so the result does not tell a caller
        // about a cut.
        intptr_t Result;
        const char16_t* Written; // nullptr: nothing written
    } cases[] = {
        {"size query", 0, 6, nullptr},
        {"fits", 10, 0, u"hello"},
        {"exact fit with terminator", 6, 0, u"hello"},
        {"one short: cut", 5, 0, u"hell"},
        {"one character: terminator only", 1, 0, u""},
        {"negative size refused", -4, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Sizes of zero and below still get four characters of storage, so that an unwanted write
        // would show.
        Guarded buffer(c.Size > 0 ? static_cast<size_t>(c.Size) : 4);
        const intptr_t result = AnswerText(u"hello", c.Size, buffer.Data());
        EXPECT_EQ(result, c.Result) << c.Name;
        if (c.Written)
            EXPECT_EQ(buffer.Text(), c.Written) << c.Name;
        else
            EXPECT_EQ(buffer.Chars[0], u'#') << c.Name << ": nothing written";
        EXPECT_TRUE(buffer.GuardsKept()) << c.Name;
    }
    // The size is large enough here, so only the null pointer can stop the copy.
    EXPECT_EQ(AnswerText(u"x", 8, nullptr), 0) << "a null buffer is not written";
}

TEST(PluginBuffersTest, BufferSizeIsTheSignedLowHalfOfWParam)
{
    EXPECT_EQ(BufferSize(260), 260);
    // All bits set leaves 0xFFFFFFFF in the low half, which is -1 as a signed number.
    EXPECT_EQ(BufferSize(static_cast<uintptr_t>(-1)), -1);
    // Only the low 32 bits count, so 0x100000005 is read as 5.
    EXPECT_EQ(BufferSize(0x100000000ull + 5), 5) << "the high half of a 64-bit wParam is not a size";
}

TEST(PluginBuffersTest, TabSelectorNamesATabOrTheActiveDocument)
{
    EXPECT_EQ(TabOfSelector(0x00000001, 3), -1) << "0 in the high word: active";
    EXPECT_EQ(TabOfSelector(0x00010000, 3), 0);
    // The high word counts tabs from 1 and the result counts from 0, so 3 gives 2. The low word
    // plays no part in the choice; here it is 1.
    EXPECT_EQ(TabOfSelector(0x00030001, 3), 2);
    EXPECT_EQ(TabOfSelector(0x00040000, 3), -1) << "past the tabs: active";
    // A high word of 0xFFFF names no tab among three and falls back to the active document, given
    // as -1.
    EXPECT_EQ(TabOfSelector(0xFFFF0000, 3), -1);
}

TEST(PluginBuffersTest, LineQueriesWithAndWithoutTheLineEnd)
{
    struct Case {
        const char* Name;
        bool HardEnd;
        TLineEnding Ending;
        int32_t Cch;
        uint32_t Flags;
        // Sizes include the zero: "abc" needs 4, with LF 5 and with CR+LF 6. A last line has no
        // line end to add and stays at 4 even when one is asked for.
        intptr_t Result;
        // The line end is cut like the text: a buffer of 5 holds "abc", the CR and the zero, and
        // the LF is lost.
        const char16_t* Written;
        // The call starts with 9, a value no report uses, so 9 here means the field was left
        // alone. A report gives 0 for CR+LF or no line end, 1 for CR and 2 for LF.
        uint8_t CrLf;
    } cases[] = {
        {"size of the text", true, leCRLF, 0, 0, 4, nullptr, 9},
        {"size with CR+LF appended", true, leCRLF, 0, 2, 6, nullptr, 9},
        {"size with LF appended", true, leLF, 0, 2, 5, nullptr, 9},
        {"last line: no line end to add", false, leCRLF, 0, 3, 4, nullptr, 9},
        {"copy with CR+LF", true, leCRLF, 10, 2, 0, u"abc\r\n", 9},
        {"cut so text, end and zero fit", true, leCRLF, 5, 2, 0, u"abc\r", 9},
        {"logical with report: CR", true, leCR, 10, 5, 0, u"abc", 1},
        {"logical with report: LF", true, leLF, 10, 5, 0, u"abc", 2},
        {"logical with report: CR+LF is 0", true, leCRLF, 10, 5, 0, u"abc", 0},
        {"report without hard end is 0", false, leLF, 10, 5, 0, u"abc", 0},
    };
    for (const Case& c : cases) {
        Guarded buffer(c.Cch > 0 ? static_cast<size_t>(c.Cch) : 4);
        TGetLineInfo info{c.Cch, c.Flags, 0, 9};
        EXPECT_EQ(AnswerLine(u"abc", c.HardEnd, c.Ending, info, buffer.Data()), c.Result) << c.Name;
        if (c.Written)
            EXPECT_EQ(buffer.Text(), c.Written) << c.Name;
        else
            EXPECT_EQ(buffer.Chars[0], u'#') << c.Name;
        EXPECT_TRUE(buffer.GuardsKept()) << c.Name;
        EXPECT_EQ(info.byCrLf, c.CrLf) << c.Name;
    }
}

TEST(PluginBuffersTest, ModeListEndsWithTwoZerosAndIsCutToWholeNames)
{
    const std::vector<String> names{u"Text", u"HTML"};
    // Each name of four characters takes five with its zero, which makes 10, and one more zero
    // ends the list.
    EXPECT_EQ(AnswerModeList(names, 0, nullptr), 11) << "10 characters of names and zeros, + 1";
    Guarded whole(11);
    EXPECT_EQ(AnswerModeList(names, 11, whole.Data()), 0);
    // The length is given explicitly, as the list contains zeros and would otherwise be read only
    // up to the first.
    EXPECT_EQ(String(whole.Chars.data(), 11), String(u"Text\0HTML\0\0", 11));
    EXPECT_TRUE(whole.GuardsKept());
    // A smaller buffer: the names that fit whole, then the zero that ends the list, inside the buffer.
    const struct {
        // "Text" needs five characters and the list's end one more, so 6 is the smallest size that
        // keeps it. At 10 "HTML" is dropped whole because the last zero would not fit, and at 5
        // only the ending zero is left.
        int Size;
        String Written;
    } cuts[] = {
        {10, String(u"Text\0\0", 6)},
        {6, String(u"Text\0\0", 6)},
        {5, String(u"\0", 1)},
        {1, String(u"\0", 1)},
    };
    for (const auto& cut : cuts) {
        Guarded buffer(static_cast<size_t>(cut.Size));
        AnswerModeList(names, cut.Size, buffer.Data());
        EXPECT_EQ(String(buffer.Chars.data(), cut.Written.size()), cut.Written) << "size " << cut.Size;
        EXPECT_TRUE(buffer.GuardsKept()) << "size " << cut.Size;
    }
}

TEST(PluginBuffersTest, VersionNumberJoinsTwoDigitParts)
{
    // Each part adds two decimal digits: 3 * 10000 + 7 * 100 + 13 = 30713. The first part may be
    // larger, so 10.0.1 gives 100001.
    EXPECT_EQ(VersionNumber(u"3.7.13"), 30713);
    EXPECT_EQ(VersionNumber(u"3.10.2"), 31002);
    EXPECT_EQ(VersionNumber(u"10.0.1"), 100001);
    // The fourth part is ignored: 1 * 10000 + 2 * 100 + 3 = 10203.
    EXPECT_EQ(VersionNumber(u"1.2.3.4"), 10203) << "at most three parts";
}
