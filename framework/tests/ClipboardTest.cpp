// The clipboard wrapper. A program of its own that runs alone: other tests listen to the clipboard.
#include "framework/Clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardTest, TextGoesAndComesBackWhole)
{
    const String text = u"一行目\r\n\u3042 tab\there";
    Clipboard().SetAsText(text);
    EXPECT_TRUE(Clipboard().HasFormat(CF_UNICODETEXT));
    EXPECT_EQ(Clipboard().AsText(), text);
    // A series of calls inside one opening: the first format replaces the old contents.
    Clipboard().Open();
    Clipboard().SetAsText(u"one");
    const UINT custom = ::RegisterClipboardFormatW(L"VeskTestFormat");
    Clipboard().SetAsHandle(custom, ::GlobalAlloc(GMEM_MOVEABLE, 4));
    Clipboard().Close();
    EXPECT_TRUE(Clipboard().HasFormat(custom));
    EXPECT_EQ(Clipboard().AsText(), u"one") << "the text of the same opening stays";
    Clipboard().Clear();
    EXPECT_EQ(Clipboard().AsText(), u"");
}

} // namespace
