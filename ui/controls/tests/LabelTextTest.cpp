// Fitting a disabled wrapped label's text: whole words go from the end, "..." follows what is left.
#include "ui/controls/LabelText.h"

#include <gtest/gtest.h>

namespace {

// Ten characters to a line of height 10.
int Lines(const String& s) { return static_cast<int>((s.size() + 9) / 10) * 10; }

} // namespace

TEST(LabelTextTest, WordsGoFromTheEndUntilTheTextFits)
{
    struct Case {
        const char* Name;
        String Text;
        int ClientHeight, MinHeight;
        String Expected;
    };
    const Case cases[] = {
        {"fits as it is", u"one two", 10, 10, u"one two"},
        {"last words dropped", u"alpha beta gamma delta", 20, 10, u"alpha beta gamma..."},
        {"tabs count as blanks", u"alpha\tbeta\tgamma\tdelta epsilon", 20, 10, u"alpha\tbeta\tgamma..."},
        {"a word longer than the box loses characters", u"abcdefghijklmnopqrstuvwxyz", 10, 10, u"abcdefg..."},
        {"one line's height is always enough", u"alpha beta gamma delta", 0, 30, u"alpha beta gamma delta"},
        {"nothing left draws nothing", u"abcdef", -1, -1, u""},
        {"a surrogate pair goes whole", u"abcdefgh\U0001F600z", 10, 10, u"abcdefg..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWrappedLabelText(c.Text, c.ClientHeight, c.MinHeight, Lines), c.Expected) << c.Name;
}
