// What the clipboard-history slots show: escapes, accelerators on the first ten, "&" shown as itself,
// shortened captions and longer hints.
#include "app/window/ClipboardHistoryTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardHistoryTexts, CaptionsAndHints)
{
    // Slot counts from zero while the shown digit counts from one: Slot 0 gives "&1", Slot 9 gives
    // "&0", and from Slot 10 on the caption is the bare text. The accelerator prefix belongs to
    // the caption alone, but escapes and the doubled "&" appear in the hint too.
    const struct {
        const char* Name;
        const char16_t* Entry;
        int Slot;
        const char16_t* Caption;
        const char16_t* Hint;
    } cases[] = {
        {"two lines show as one", u"first\r\nsecond", 0, u"&1 first\\r\\nsecond", u"first\\r\\nsecond"},
        {"a TAB", u"a\tb", 1, u"&2 a\\tb", u"a\\tb"},
        {"an ampersand shows literally", u"R&D", 2, u"&3 R&&D", u"R&&D"},
        {"the tenth slot's digit is 0", u"x", 9, u"&0 x", u"x"},
        {"slot 11 has no accelerator", u"x", 10, u"x", u"x"},
        {"slot 16 neither", u"y", 15, u"y", u"y"},
    };
    for (const auto& c : cases) {
        const TClipboardSlotTexts texts = ClipboardSlotTexts(c.Entry, c.Slot);
        EXPECT_EQ(texts.Caption, c.Caption) << c.Name;
        EXPECT_EQ(texts.Hint, c.Hint) << c.Name;
    }
}

TEST(ClipboardHistoryTexts, LongEntriesAreCutShorterInTheCaptionThanInTheHint)
{
    const String entry(100, u'w');
    const TClipboardSlotTexts texts = ClipboardSlotTexts(entry, 0);
    ASSERT_GT(texts.Caption.size(), 6u);
    EXPECT_EQ(texts.Caption.substr(0, 3), u"&1 ");
    EXPECT_EQ(texts.Caption.substr(texts.Caption.size() - 3), u"...");
    EXPECT_EQ(texts.Hint.substr(texts.Hint.size() - 3), u"...");
    // Taking 3 off removes the "&1 " prefix, which leaves at most 30 characters of entry text and
    // the three dots.
    EXPECT_LE(texts.Caption.size() - 3, 30u + 3u);
    EXPECT_GT(texts.Hint.size(), texts.Caption.size());
    // The hint has no prefix, so 83 is 80 characters of text and the dots.
    EXPECT_LE(texts.Hint.size(), 83u);
    // Cut after escaping: a line break counts as its two escape characters.
    const TClipboardSlotTexts lines = ClipboardSlotTexts(String(20, u'\n'), 0);
    // Twenty line feeds would fit in 30 characters, but escaped they are 40, so the dots must
    // appear.
    EXPECT_EQ(lines.Caption.substr(lines.Caption.size() - 3), u"...");
}

} // namespace
