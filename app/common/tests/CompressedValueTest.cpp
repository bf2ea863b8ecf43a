// Compressed settings values: the frame, round trips and damaged data.
#include "app/common/CompressedValue.h"
#include "base/IniFile.h"
#include "base/Zlib.h"

#include <gtest/gtest.h>

namespace {

// Checks how a settings text is packed and read back. The text becomes UTF-8 behind a four-byte
// length, lowest byte first, and the whole is compressed with zlib; in an ini file the result is
// kept as hexadecimal digits. Reading reverses these steps and throws ECompressedValueError on
// damaged data, while a missing or empty ini value gives the caller's default.
TEST(CompressedValueTest, FrameIsLengthThenUtf8InsideAZlibStream)
{
    const std::string packed = CompressTextValue(u"abc");
    Bytes frame;
    ASSERT_TRUE(ZlibDecompress({reinterpret_cast<const uint8_t*>(packed.data()), packed.size()}, frame));
    EXPECT_EQ(frame, (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78); // zlib header
}

TEST(CompressedValueTest, TextsComeBackIdentical)
{
    // The samples cover line breaks, characters of several UTF-8 bytes, a surrogate pair and a
    // text that unpacks to far more than its packed size.
    for (const String& text : {String(u"one line"), String(u"a\r\nb\r\n\r\nc"), String(u"日本語 \U0001F600 end"),
                              String(20000, u'x') + u"\n"})
        EXPECT_EQ(DecompressTextValue(CompressTextValue(text)), text);
}

TEST(CompressedValueTest, DamagedDataRaises)
{
    EXPECT_THROW(DecompressTextValue("not zlib at all"), ECompressedValueError);
    // Wraps a hand-made frame in a valid zlib stream, so a failure comes from the frame and not
    // from unpacking.
    const auto pack = [](Bytes frame) {
        const Bytes packed = ZlibCompress(frame);
        return std::string(packed.begin(), packed.end());
    };
    EXPECT_THROW(DecompressTextValue(pack({1, 0})), ECompressedValueError);              // shorter than the length
    EXPECT_THROW(DecompressTextValue(pack({5, 0, 0, 0, 'a', 'b'})), ECompressedValueError); // shorter than the text
    EXPECT_EQ(DecompressTextValue(pack({0, 0, 0, 0})), u"");
    EXPECT_EQ(DecompressTextValue(pack({0xFF, 0xFF, 0xFF, 0xFF, 'a'})), u""); // a negative length is empty
    std::string cut = CompressTextValue(u"some text that is long enough");
    // A zlib stream ends with a four-byte checksum, so this cuts into the checksum only; the
    // damage must be noticed although the text's data is all there.
    cut.resize(cut.size() - 3);
    EXPECT_THROW(DecompressTextValue(cut), ECompressedValueError);
}

TEST(CompressedValueTest, IniValuesAndClearingAValue)
{
    TMemIniFile ini(u"unused-compressed-test.ini");
    WriteCompressedIniValue(ini, u"Macros", u"QuickMacro", u"line1\r\nline2");
    EXPECT_EQ(ReadCompressedIniValue(ini, u"Macros", u"QuickMacro", u"default"), u"line1\r\nline2");
    const String stored = ini.ReadString(u"Macros", u"QuickMacro", u"");
    EXPECT_EQ(stored.substr(0, 2), u"78"); // upper-case hexadecimal of the zlib stream
    // Clearing the value removes the key, so the next read gives the default, not the old text.
    WriteCompressedIniValue(ini, u"Macros", u"QuickMacro", u"");
    EXPECT_FALSE(ini.ValueExists(u"Macros", u"QuickMacro"));
    EXPECT_EQ(ReadCompressedIniValue(ini, u"Macros", u"QuickMacro", u"default"), u"default");
    // A key that exists but is empty reads like a missing one.
    ini.WriteString(u"Macros", u"Empty", u"");
    EXPECT_EQ(ReadCompressedIniValue(ini, u"Macros", u"Empty", u"default"), u"default");
    // ZZ is not hexadecimal; a damaged value raises and is not replaced by the default.
    ini.WriteString(u"Macros", u"Damaged", u"0102ZZ");
    EXPECT_THROW(ReadCompressedIniValue(ini, u"Macros", u"Damaged", u""), ECompressedValueError);
}

} // namespace
