// The user's scripts: the name the page requests, the Use text found in the script, the list's lookups.
#include "plugins/preview/UserScripts.h"

#include "app/common/TextHelpers.h"
#include "base/Path.h"
#include "base/tests/TempFolder.h"
#include "plugins/preview/PreviewEnvironment.h"

#include <gtest/gtest.h>

using namespace vistel;

TEST(UserScripts, UseIsTheFirstMarkdownItWord)
{
    // The search ignores case and wants a word that starts with markdownit and goes on:
    // "xmarkdownitNo" has a letter before it and is passed over, and a bare "markdownit" followed
    // by a space or a bracket gives nothing.
    struct Case {
        const char* Script;
        const char* Use;
    } cases[] = {
        {"window.markdownitAbbr=function(){}", "markdownitAbbr"},
        {"// MarkdownItSub first\nmarkdownitSup", "MarkdownItSub"},
        {"var xmarkdownitNo = 1; markdownit_yes()", "markdownit_yes"},
        {"markdownit alone; markdownit(", ""},
        {"nothing here", ""},
        {"(markdownitDeflist)", "markdownitDeflist"},
        {"markdownitA", "markdownitA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindMarkdownItName(U(c.Script)), U(c.Use)) << c.Script;
}

// Two spellings of one path share a name, while the same file name in another folder gets its own.
TEST(UserScripts, ScriptFileNameHashesTheUpperCasedRelativePath)
{
    TPlugin a;
    a.SetRelativePath(u"Scripts\\abbr.js");
    TPlugin b;
    b.SetRelativePath(u"scripts\\ABBR.JS");
    TPlugin c;
    c.SetRelativePath(u"other\\abbr.js");
    EXPECT_EQ(a.ScriptFileName(), u"plugin" + GetMD5IdString(u"SCRIPTS\\ABBR.JS") + u".js");
    // "plugin" is 6 characters, the hash 32 and ".js" 3, 41 in all.
    EXPECT_EQ(a.ScriptFileName().size(), 6u + 32u + 3u);
    EXPECT_EQ(a.ScriptFileName(), b.ScriptFileName());
    EXPECT_NE(a.ScriptFileName(), c.ScriptFileName());
}

TEST(UserScripts, SettingTheSamePathKeepsAnEditedUse)
{
    TempFolder folder;
    const String path = folder.Write("s.js", "markdownitSub");
    TPlugin plugin;
    plugin.SetFileName(path);
    EXPECT_EQ(plugin.Use(), u"markdownitSub");
    EXPECT_FALSE(plugin.RelativePath().empty());
    plugin.SetUse(u"markdownitSub, {x: 1}");
    // The script now offers another name, so a second reading of it would show in Use. Setting an
    // unchanged path must leave the user's text alone.
    folder.Write("s.js", "markdownitOther");
    plugin.SetFileName(path);
    EXPECT_EQ(plugin.Use(), u"markdownitSub, {x: 1}");
}

TEST(UserScripts, ListLookups)
{
    TPluginItems items;
    EXPECT_EQ(items.FindByFileName(u""), nullptr);
    // The reference is used after the next Add, so the list must not move its items when it grows.
    TPlugin& unnamed = items.Add();
    unnamed.SetRelativePath(u"x.js");
    TPlugin& named = items.Add();
    TempFolder folder;
    named.SetFileName(folder.Write("Abbr.js", ""));
    EXPECT_EQ(items.FindByFileName(u""), nullptr); // an empty file name never matches
    String upper = named.FileName();
    // Raises ASCII letters by taking off 32, as from 97 (a) to 65 (A), to show that file names are
    // found whatever their case.
    for (char16_t& ch : upper) {
        if (ch >= u'a' && ch <= u'z')
            ch = static_cast<char16_t>(ch - 32);
    }
    EXPECT_EQ(items.FindByFileName(upper), &named);
    EXPECT_EQ(items.FindByScriptFileName(unnamed.ScriptFileName()), &unnamed);
    // Names requested by the page, unlike file names, must match in case.
    String wrongCase = unnamed.ScriptFileName();
    wrongCase[0] = u'P';
    EXPECT_EQ(items.FindByScriptFileName(wrongCase), nullptr);

    TPluginItems copy;
    copy.Assign(items);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(1).FileName(), named.FileName());
    EXPECT_EQ(copy.Items(1).RelativePath(), named.RelativePath());
}
