// The Standard bar's stored layout: the default only when the section is missing, the list ending at
// the first empty key, the default written once, and the button styles.
#include "app/window/ToolBarLayout.h"

#include "base/IniFile.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolBarLayoutTest, TheSectionDecidesBetweenFileAndDefault)
{
    TMemIniFile ini(u"");
    const std::vector<String> defaults = ReadToolBarLayout(ini, u"StandardBar");
    ASSERT_EQ(defaults.size(), 29u);
    EXPECT_EQ(defaults[0], u"FileNewAction");
    EXPECT_EQ(defaults[3], u"-");
    EXPECT_EQ(defaults[28], u"WindowSplitHorzAction");
    // Other bars have no default.
    EXPECT_TRUE(ReadToolBarLayout(ini, u"ToolsBar").empty());

    // "Button1" missing: the list ends there, whatever follows.
    ini.WriteString(u"StandardBar", u"Button0", u"-");
    ini.WriteString(u"StandardBar", u"Button2", u"FileOpenAction");
    EXPECT_EQ(ReadToolBarLayout(ini, u"StandardBar"), std::vector<String>{u"-"});
}

TEST(ToolBarLayoutTest, TheDefaultIsWrittenOnlyIntoAFileWithoutIt)
{
    TMemIniFile ini(u"");
    EXPECT_TRUE(WriteDefaultToolBar(ini));
    EXPECT_EQ(ini.ReadString(u"StandardBar", u"Button24", u""), u"MacrosRecordAction");
    EXPECT_EQ(ini.ReadString(u"StandardBar", u"Button29", u"none"), u"none");
    const std::vector<String> mine{u"FileOpenAction", u"-", u"Tools0123456789abcdef0123456789abcdef"};
    WriteToolBarLayout(ini, u"StandardBar", mine);
    EXPECT_FALSE(WriteDefaultToolBar(ini));
    EXPECT_EQ(ReadToolBarLayout(ini, u"StandardBar"), mine);
    // A shorter layout leaves no old keys behind.
    WriteToolBarLayout(ini, u"StandardBar", std::vector<String>{u"FileNewAction"});
    EXPECT_EQ(ini.ReadString(u"StandardBar", u"Button1", u"none"), u"none");
}

TEST(ToolBarLayoutTest, ButtonStylesByActionName)
{
    const struct {
        const char16_t* Name;
        TToolBarButtonKind Kind;
    } cases[] = {
        {u"EditReadOnlyAction", TToolBarButtonKind::Check},  {u"WindowCombineAction", TToolBarButtonKind::Check},
        {u"MacrosRecordAction", TToolBarButtonKind::Check},  {u"FileReloadAction", TToolBarButtonKind::DropDown},
        {u"ViewFontAction", TToolBarButtonKind::DropDown},   {u"FileNewAction", TToolBarButtonKind::Button},
        {u"viewfontaction", TToolBarButtonKind::Button},     // names match with their case
        {u"Tools0123456789abcdef0123456789abcdef", TToolBarButtonKind::Button},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolBarButtonKindOf(c.Name), c.Kind) << StringToUtf8(c.Name);
}

} // namespace
