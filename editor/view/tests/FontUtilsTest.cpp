// Font helpers: font file names, private fonts from a folder, a face's character set.
#include "editor/view/FontUtils.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(FontUtilsTest, FontFileNamesByExtension)
{
    struct Case {
        const char16_t* Name;
        bool Font;
    } cases[] = {
        {u"a.TTF", true},   {u"b.otf", true},       {u"c.ttc", true},      {u"readme.txt", false},
        {u"c.tt", true},    {u"d.f", true},         {u"noextension", false}, {u"dir.ttf\\file", false},
        {u"e.pfm", true},   {u"x:\\a.ttf", true},   {u"f.ttf.bak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFontFileName(c.Name), c.Font) << StringToUtf8(c.Name);
}

TEST(FontUtilsTest, PrivateFontsAreRegisteredAndRemoved)
{
    const String folder = ProgramFontsFolder();
    ASSERT_EQ(folder.substr(folder.size() - 6), u"\\Fonts");
    std::vector<String> paths;
    {
        TPrivateFonts fonts(folder);
        paths = fonts.Paths();
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0], folder + u"\\ipag.ttf");
    }
    // Removing again succeeds only for a font that is still registered: the destructor removed it.
    EXPECT_FALSE(::RemoveFontResourceExW(WStr(paths[0]), FR_PRIVATE, nullptr));

    TPrivateFonts none(folder + u"\\missing");
    EXPECT_TRUE(none.Paths().empty());
}

TEST(FontUtilsTest, CharsetOfAFace)
{
    EXPECT_EQ(GetFontCharset(u"No Such Face Anywhere"), DEFAULT_CHARSET);
    // The test font lists real character sets (Western, Japanese), never the "default" one.
    EXPECT_NE(GetFontCharset(u"IPAGothic"), DEFAULT_CHARSET);
}

} // namespace
