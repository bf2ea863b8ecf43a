// The line-break converters between the program's LF text and edit controls' CR LF.
#include "ui/controls/LineBreaks.h"

#include <gtest/gtest.h>

TEST(LineBreaks, Converters)
{
    struct Case {
        const char* Name;
        String In, ToLF, ToCRLF;
    } cases[] = {
        {"empty", u"", u"", u""},
        {"no breaks", u"abc", u"abc", u"abc"},
        {"CR LF", u"a\r\nb", u"a\nb", u"a\r\r\nb"},
        {"lone LF", u"a\nb", u"a\nb", u"a\r\nb"},
        {"CR CR LF is two breaks", u"a\r\r\nb", u"a\n\nb", u"a\r\r\r\nb"},
        {"trailing lone CR", u"a\r", u"a\n", u"a\r"},
        {"mixed", u"1\r2\n3\r\n", u"1\n2\n3\n", u"1\r2\r\n3\r\r\n"},
        {"breaks only", u"\n\n", u"\n\n", u"\r\n\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRLFToLF(c.In), c.ToLF) << c.Name;
        EXPECT_EQ(LFToCRLF(c.In), c.ToCRLF) << c.Name;
        EXPECT_LE(CRLFToLF(c.In).size(), c.In.size()) << c.Name;
    }
    // The round trip the multi-line combo makes: program text -> memo -> program text.
    const String program = u"first line\nsecond line";
    EXPECT_EQ(CRLFToLF(LFToCRLF(program)), program);
}
