// The dropped file list read from another program's block: names in order, UTF-16 and ANSI, and a
// malformed block (short header, offsets outside it, unterminated names or list) yielding nothing.
#include "framework/DropFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A DROPFILES header with the names' offset and the wide flag, followed by payload.
std::vector<uint8_t> Block(uint32_t offset, bool wide, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> block(20 + payload.size(), 0);
    std::memcpy(block.data(), &offset, 4);
    const uint32_t flag = wide ? 1 : 0;
    std::memcpy(block.data() + 16, &flag, 4);
    std::copy(payload.begin(), payload.end(), block.begin() + 20);
    return block;
}

std::vector<uint8_t> WideNames(const std::u16string& names)
{
    std::vector<uint8_t> bytes(names.size() * 2);
    std::memcpy(bytes.data(), names.data(), bytes.size());
    return bytes;
}

// A literal with its embedded NULs (the last one is the literal's own).
template <size_t N> std::u16string Names(const char16_t (&text)[N]) { return std::u16string(text, N - 1); }

std::vector<String> Read(const std::vector<uint8_t>& block, int codePage = 932)
{
    return ReadDropFiles(block.data(), block.size(), codePage);
}

TEST(DropFilesTest, NamesArriveInOrderInBothForms)
{
    const std::u16string wide = Names(u"C:\\a.txt\0D:\\日本\\b.md\0\0");
    EXPECT_EQ(Read(Block(20, true, WideNames(wide))), (std::vector<String>{u"C:\\a.txt", U("D:\\日本\\b.md")}));

    // ANSI names in the given code page ("日本" in Shift_JIS), after a gap the offset skips.
    const std::vector<uint8_t> ansi{'x', 'y', 'C', ':', '\\', 0x93, 0xfa, 0x96, 0x7b, 0, 'e', 0, 0};
    EXPECT_EQ(Read(Block(22, false, ansi)), (std::vector<String>{U("C:\\日本"), u"e"}));

    // An odd offset into a wide list is read byte-wise, not misaligned.
    std::vector<uint8_t> odd{0};
    const std::vector<uint8_t> names = WideNames(Names(u"z.txt\0\0"));
    odd.insert(odd.end(), names.begin(), names.end());
    EXPECT_EQ(Read(Block(21, true, odd)), (std::vector<String>{u"z.txt"}));

    EXPECT_TRUE(Read(Block(20, true, WideNames(Names(u"\0")))).empty()) << "an empty list";
}

TEST(DropFilesTest, MalformedBlocksYieldNothing)
{
    const std::vector<uint8_t> good = WideNames(Names(u"a.txt\0\0"));
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
    };
    std::vector<uint8_t> shortHeader = Block(20, true, good);
    shortHeader.resize(19);
    std::vector<uint8_t> halfUnit = Block(20, true, WideNames(Names(u"a.txt")));
    halfUnit.push_back(0); // one byte of the NUL only
    const Case cases[] = {
        {"header shorter than 20 bytes", shortHeader},
        {"offset inside the header", Block(4, true, good)},
        {"offset at the end of the block", Block(20 + static_cast<uint32_t>(good.size()), true, good)},
        {"offset far beyond the block", Block(0x7fffffff, true, good)},
        {"offset wrapping round", Block(0xffffffff, true, good)},
        {"wide name without its NUL", Block(20, true, WideNames(Names(u"a.txt")))},
        {"wide NUL cut in half", halfUnit},
        {"wide list without its empty name", Block(20, true, WideNames(Names(u"a.txt\0b")))},
        {"ANSI name without its NUL", Block(20, false, {'a', 'b'})},
        {"ANSI list without its empty name", Block(20, false, {'a', 0, 'b', 0})},
        {"no names at all", Block(20, true, {})},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Read(c.block).empty()) << c.name;
    EXPECT_TRUE(ReadDropFiles(nullptr, 100, 932).empty());
}

} // namespace
