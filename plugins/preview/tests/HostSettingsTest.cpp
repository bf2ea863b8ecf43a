// The host's settings as the preview reads them: the dialog font, the pane keys, and the key lists.
#include "plugins/preview/HostSettings.h"

#include "base/QuotedList.h"

#include "base/IniFile.h"

#include <gtest/gtest.h>

using namespace vistel;

TEST(HostSettings, DialogFontOnlyWithAName)
{
    TMemIniFile ini(u"");
    EXPECT_FALSE(ReadHostSettings(ini, 9).FontName.has_value());
    EXPECT_EQ(ReadHostSettings(ini, 9).FontSize, 9);

    ini.WriteString(u"MainForm", u"FontSize", u"14"); // a size alone changes nothing
    EXPECT_FALSE(ReadHostSettings(ini, 9).FontName.has_value());
    EXPECT_EQ(ReadHostSettings(ini, 9).FontSize, 9);

    ini.WriteString(u"MainForm", u"FontName", u"Meiryo UI");
    THostSettings read = ReadHostSettings(ini, 9);
    EXPECT_EQ(read.FontName.value_or(u"-"), u"Meiryo UI");
    EXPECT_EQ(read.FontSize, 14);

    TMemIniFile nameOnly(u"");
    nameOnly.WriteString(u"MainForm", u"FontName", u"");
    read = ReadHostSettings(nameOnly, 11);
    EXPECT_EQ(read.FontName.value_or(u"-"), u"") << "an empty name is still a name";
    EXPECT_EQ(read.FontSize, 11) << "the size defaults to the current one";
}

TEST(HostSettings, PaneKeysOnlyWithAKeyboardSection)
{
    TMemIniFile ini(u"");
    ini.WriteString(u"Other", u"WindowNextPaneAction", u"F6");
    EXPECT_FALSE(ReadHostSettings(ini, 9).PaneKeys.has_value());

    ini.WriteString(u"Keyboard", u"WindowPrevPaneAction", u"Shift+F6,Ctrl+F6");
    ini.WriteString(u"Keyboard", u"FileNewAction", u"Ctrl+N");
    const THostSettings read = ReadHostSettings(ini, 9);
    ASSERT_TRUE(read.PaneKeys.has_value());
    EXPECT_EQ((*read.PaneKeys)[0], u"") << "a missing key clears the action's keys";
    EXPECT_EQ((*read.PaneKeys)[1], u"Shift+F6,Ctrl+F6");
    EXPECT_EQ((*read.PaneKeys)[2], u"");
}

TEST(HostSettings, KeyListsSplitAtEveryComma)
{
    struct Case {
        const char16_t* Text;
        std::vector<String> Items;
    } cases[] = {
        {u"", {}},
        {u"F6", {u"F6"}},
        {u"Shift+F6,Ctrl+F6", {u"Shift+F6", u"Ctrl+F6"}},
        {u"F6, F7", {u"F6", u" F7"}},                                 // spaces belong to the item
        {u"F6,", {u"F6", u""}},                                       // a trailing comma adds an empty item
        {u"\"Ctrl+K, Ctrl+U\",F8", {u"Ctrl+K, Ctrl+U", u"F8"}},       // a chord in quotes
        {u"\"a\"\"b\",c", {u"a\"b", u"c"}},                           // a doubled quote is one
        {u"Ctrl+\",F9", {u"Ctrl+\"", u"F9"}},                         // a quote inside an item is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitQuotedList(c.Text, u','), c.Items) << StringToUtf8(c.Text);
}
