// The plug-ins' encoding values: every encoding reports a value that names it again, except the three
// plain ones, which report the plain value but set the variant without a byte-order mark.
#include "app/extensions/PluginEncodings.h"

#include <gtest/gtest.h>

// Turns each encoding from number 1 upwards into its value and back. A new encoding below
// FileEncodingCount is therefore checked without further work here and must have a value other
// than 0.
TEST(PluginEncodingsTest, EveryEncodingRoundTripsExceptThePlainThree)
{
    for (int i = 1; i < FileEncodingCount; ++i) {
        const auto encoding = static_cast<TFileEncoding>(i);
        const int32_t value = FileEncodingToCodePage(encoding);
        EXPECT_NE(value, 0) << i;
        const TFileEncoding back = CodePageToFileEncoding(value);
        // For these three the way back leads to another encoding: feUTF8 gives 65001, and 65001
        // gives feUTF8NoBOM.
        if (encoding == feUTF16LE)
            EXPECT_EQ(back, feUTF16LENoBOM);
        else if (encoding == feUTF16BE)
            EXPECT_EQ(back, feUTF16BENoBOM);
        else if (encoding == feUTF8)
            EXPECT_EQ(back, feUTF8NoBOM);
        else
            EXPECT_EQ(back, encoding) << i;
    }
}

// Pins the numbers themselves, which plug-ins exchange with the program. The round trip alone
// would still pass if both directions changed together.
TEST(PluginEncodingsTest, ValuesOfTheInterface)
{
    EXPECT_EQ(CodePageToFileEncoding(65001), feUTF8NoBOM);
    EXPECT_EQ(CodePageToFileEncoding(650011), feUTF8BOM);
    EXPECT_EQ(CodePageToFileEncoding(655381), feUTF16BEBOM);
    EXPECT_EQ(CodePageToFileEncoding(932), feShiftJIS);
    EXPECT_EQ(CodePageToFileEncoding(51932), feEUC);
    EXPECT_EQ(CodePageToFileEncoding(50222), feJIS);
    EXPECT_EQ(FileEncodingToCodePage(feUTF8), 65001);
    EXPECT_EQ(FileEncodingToCodePage(feUTF16LE), 65537);
    EXPECT_EQ(FileEncodingToCodePage(feNone), 0);
}

TEST(PluginEncodingsTest, UnknownValuesAndBytesGiveNone)
{
    EXPECT_EQ(CodePageToFileEncoding(0), feNone);
    EXPECT_EQ(CodePageToFileEncoding(437), feNone);
    EXPECT_EQ(CodePageToFileEncoding(-1), feNone);
    // Numbers cast to the enum without a matching encoding must give 0, the same answer as feNone.
    EXPECT_EQ(FileEncodingToCodePage(static_cast<TFileEncoding>(27)), 0);
    EXPECT_EQ(FileEncodingToCodePage(static_cast<TFileEncoding>(255)), 0);
}
