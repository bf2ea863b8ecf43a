// The drop target's readers of dropped data (bounded by the data's size; malformed data gives
// nothing), the internet-shortcut parser, and the effect and format priority of a drop.
#include "ui/controls/DropData.h"

#include "base/StringList.h"

#include <gtest/gtest.h>


// Both readers stop at the first null or at the end of the block, whichever comes first, so a
// block without a null is never read past its end.
TEST(DropData, TextsEndAtTheirNullOrTheBlock)
{
    const std::u16string text = u"ドロップ";
    // Four characters and their null take 10 bytes; what is added after them must not show up in
    // the text.
    std::string block(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
    block += "garbage";
    EXPECT_EQ(ReadDroppedUnicodeText(block), text);
    // Five bytes hold two whole UTF-16 units and one byte over.
    EXPECT_EQ(ReadDroppedUnicodeText(block.substr(0, 5)), u"ドロ") << "no null: the block's end, an odd byte dropped";
    EXPECT_EQ(ReadDroppedUnicodeText(""), u"");
    EXPECT_EQ(ReadDroppedAnsiText(std::string_view("abc\0def", 7)), "abc");
    EXPECT_EQ(ReadDroppedAnsiText("abc"), "abc");
}

TEST(DropData, InternetShortcuts)
{
    const String long300(300, u'x');
    // The rows together fix the rule: the first line must begin with the header in this exact
    // case, and the value is what follows the first = on the rest of that line or, if nothing
    // follows the header, on the next line. A trailing space therefore already counts as the line
    // to read, and it has no =.
    const struct {
        const char* Name;
        const char16_t* Text;
        bool Found;
        String Url;
    } cases[] = {
        {"usual file", u"[InternetShortcut]\r\nURL=https://例え.jp/パス\r\nIconIndex=0\r\n", true, u"https://例え.jp/パス"},
        {"any key counts", u"[InternetShortcut]\r\nWorkingDirectory=C:\\\r\nURL=x\r\n", true, u"C:\\"},
        {"key on the header line", u"[InternetShortcut]URL=http://a/\r\nURL=http://b/\r\n", true, u"http://a/"},
        {"first = only", u"[InternetShortcut]\r\nURL=http://a/?q=1\r\n", true, u"http://a/?q=1"},
        {"header in another case", u"[internetshortcut]\r\nURL=http://a/\r\n", false, u""},
        {"other section first", u"[DEFAULT]\r\nBASEURL=http://a/\r\n[InternetShortcut]\r\nURL=http://b/\r\n", false, u""},
        {"no = on the line read", u"[InternetShortcut]\r\nhttp://a/\r\n", false, u""},
        {"header only", u"[InternetShortcut]", false, u""},
        {"empty file", u"", false, u""},
        {"header with trailing space", u"[InternetShortcut] \r\nURL=http://a/\r\n", false, u""},
        {"hostile: binary junk", u"\x01\x02\xFFFE\x7F=\x00", false, u""},
    };
    for (const auto& c : cases) {
        TStringList lines;
        lines.SetText(c.Text);
        String url;
        EXPECT_EQ(InternetShortcutUrl(lines, url), c.Found) << c.Name;
        // The URL is compared just for rows that should be found; its content after a failure is
        // left open.
        if (c.Found) {
            EXPECT_EQ(url, c.Url) << c.Name;
        }
    }
    TStringList lines;
    lines.Add(u"[InternetShortcut]");
    // The limit applies to the value alone: 300 characters become 250, and the four of "URL=" do
    // not count.
    lines.Add(u"URL=" + long300);
    String url;
    ASSERT_TRUE(InternetShortcutUrl(lines, url));
    EXPECT_EQ(url, String(250, u'x')) << "cut to 250 characters";
}

TEST(DropData, EffectAndFormatPriority)
{
    EXPECT_EQ(ChooseDropEffect(true, true, true), DropEffectCopy) << "files first";
    // Either of the last two flags is enough for copy and link together.
    EXPECT_EQ(ChooseDropEffect(false, true, false), DropEffectCopy | DropEffectLink);
    EXPECT_EQ(ChooseDropEffect(false, false, true), DropEffectCopy | DropEffectLink);
    EXPECT_EQ(ChooseDropEffect(false, false, false), DropEffectLink) << "anything else is entered as a link";
    using F = TDropFormat;
    EXPECT_EQ(DropFormatOrder(false),
              (std::vector<F>{F::Files, F::UnicodeText, F::AnsiText, F::UnicodeUrl, F::AnsiUrl}));
    // The argument adds file contents ahead of the rest; without it the order above does not list
    // them at all.
    EXPECT_EQ(DropFormatOrder(true).front(), F::FileContents);
}
