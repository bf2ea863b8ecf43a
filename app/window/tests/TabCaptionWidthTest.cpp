// Tab-caption shortening measured with a real font under Wine.
#include "app/window/DocumentCaptions.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(TabCaptionWidthTest, ALongNameIsCutToFiftyPixels) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // Widths depend on the selected font; the previous object is kept because it must be selected
    // back before the DC is deleted.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    auto width = [dc](StringView text) {
        SIZE size{};
        // The length is passed because a view need not end in NUL.
        GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()), &size);
        return static_cast<int32_t>(size.cx);
    };
    String shortened = ShortenTabCaption(u"averyveryverylongfilenameindeed.txt *", width, 50);
    EXPECT_LE(width(shortened), 50);
    // The modified mark survives the cut; the name gives up characters instead.
    EXPECT_TRUE(shortened.ends_with(u" *"));
    EXPECT_NE(shortened.find(u".."), String::npos);
    EXPECT_EQ(shortened.front(), u'a');
    // What fits stays as it is.
    EXPECT_EQ(ShortenTabCaption(u"a.txt", width, 50), u"a.txt");
    SelectObject(dc, old);
    DeleteDC(dc);
}

} // namespace
