// The tool records: the built-in list on machines with and without Edge and PowerShell, the lookup by
// caption, ID strings, hints and copies.
#include "app/extensions/ToolItems.h"

#include "app/common/TextHelpers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the tool records against a pretend machine, so the results do not depend on what is
// installed where the tests run. MachineWith supplies the two callbacks of TToolEnvironment: one
// expands three folder variables to fixed short paths, the other reports just the given paths as
// existing. The first test feeds such machines to AddDefaultTools and compares the captions in
// order, then fills the global lists through InitToolItems and leaves ToolItems() empty. The
// second works on local lists and checks lookup, ID strings, hints, copying and moving.
TToolEnvironment MachineWith(std::set<String> files)
{
    TToolEnvironment env;
    env.Expand = [](const String& s) {
        // Replaces the first occurrence of each variable, with case counting. "%ProgramFiles%"
        // does not match inside "%ProgramFiles(x86)%", because a "(" stands where its closing
        // percent sign would be.
        String r = s;
        const std::pair<const char16_t*, const char16_t*> vars[] = {{u"%ProgramFiles(x86)%", u"C:\\PF86"},
                                                                     {u"%ProgramFiles%", u"C:\\PF"},
                                                                     {u"%WinDir%", u"C:\\Windows"}};
        for (const auto& [name, value] : vars)
            if (const size_t at = r.find(name); at != String::npos)
                r.replace(at, String(name).size(), value);
        return r;
    };
    // The set is captured by value, so the callback stays valid after MachineWith returns. Paths
    // must match exactly, in the expanded form, e.g. under C:\PF86.
    env.FileExists = [files](const String& path) { return files.count(path) != 0; };
    return env;
}

std::vector<String> Captions(const TToolItems& items)
{
    std::vector<String> captions;
    for (const auto& item : items)
        captions.push_back(item->Tool.Caption);
    return captions;
}

} // namespace

TEST(ToolItemsTest, DefaultsFollowTheMachine)
{
    // These are the expanded paths the fake machine knows. The expected BrowserCommand below keeps
    // the variables, which shows that a path is expanded for the existence check but stored as
    // written.
    const String edge86 = u"C:\\PF86\\Microsoft\\Edge\\Application\\msedge.exe";
    const String edge = u"C:\\PF\\Microsoft\\Edge\\Application\\msedge.exe";
    const String ps = u"C:\\Windows\\system32\\WindowsPowerShell\\v1.0\\powershell.exe";
    struct Case {
        const char* Name;
        std::set<String> Files;
        std::vector<String> Expected;
        String BrowserCommand;
    } cases[] = {
        {"bare machine", {}, {u"Internet Explorer", u"エクスプローラー", u"コマンド プロンプト", u"既定のプログラム"},
         u"%ProgramFiles%\\Internet Explorer\\iexplore.exe"},
        {"Edge in the x86 folder, PowerShell", {edge86, ps},
         {u"Microsoft Edge", u"エクスプローラー", u"コマンド プロンプト", u"PowerShell", u"既定のプログラム"},
         u"%ProgramFiles(x86)%\\Microsoft\\Edge\\Application\\msedge.exe"},
        {"Edge in the 64-bit folder only", {edge}, {u"Microsoft Edge", u"エクスプローラー", u"コマンド プロンプト", u"既定のプログラム"},
         u"%ProgramFiles%\\Microsoft\\Edge\\Application\\msedge.exe"},
    };
    for (const Case& c : cases) {
        TToolItems items;
        AddDefaultTools(items, MachineWith(c.Files));
        EXPECT_EQ(Captions(items), c.Expected) << c.Name;
        const TTool& browser = items.GetItem(0).Tool;
        EXPECT_EQ(browser.FileName, c.BrowserCommand) << c.Name << ": stored unexpanded";
        EXPECT_EQ(browser.IconPath, c.BrowserCommand) << c.Name;
        EXPECT_EQ(browser.Parameters, u"\"$(Path)\"") << c.Name;
        EXPECT_TRUE(browser.SaveFile) << c.Name;
    }

    // The fixed indexes below hold for a machine without PowerShell: with it, the last tool would
    // move from index 3 to 4.
    TToolItems items;
    AddDefaultTools(items, MachineWith({}));
    const TTool& explorer = items.GetItem(1).Tool;
    EXPECT_EQ(explorer.Parameters, u"/select,\"$(Path)\"");
    EXPECT_EQ(explorer.IconIndex, 1);
    const TTool& prompt = items.GetItem(2).Tool;
    EXPECT_EQ(prompt.Parameters, u"/k \"cd /d $(Dir)\"");
    // Unlike the browser's command, the working folder is stored already expanded.
    EXPECT_EQ(prompt.WorkingDir, u"C:\\Windows\\system32");
    EXPECT_FALSE(prompt.SaveFile);
    const TTool& program = items.GetItem(3).Tool;
    EXPECT_EQ(program.FileName, u"$(Path)");
    EXPECT_EQ(program.IconIndex, -1);
    EXPECT_TRUE(program.SaveFile);
    for (const auto& item : items) {
        const TTool& t = item->Tool;
        EXPECT_FALSE(t.UseDos || t.DosClose || t.DosEof) << t.Caption.size();
        EXPECT_EQ(t.DosEncoding, 21);
        EXPECT_TRUE(t.Visible);
    }

    // With PowerShell but no Edge the list has five tools: browser, Explorer, prompt, PowerShell
    // and default program.
    InitToolItems(MachineWith({ps}));
    EXPECT_EQ(ToolItems().Count(), 5);
    EXPECT_EQ(Captions(DefaultToolItems()), Captions(ToolItems())) << "the defaults are a copy";
    // Emptying the working list must leave the defaults at five, which fails if both share their
    // items.
    ToolItems().Clear();
    EXPECT_EQ(DefaultToolItems().Count(), 5);
}

TEST(ToolItemsTest, FindIdentityHintAndCopies)
{
    TToolItems items;
    // This item keeps its empty caption, so the search for an empty title below has something it
    // could wrongly match.
    items.AddItem();
    items.AddItem().Tool.Caption = u"Grep";
    items.AddItem().Tool.Caption = u"grep";
    EXPECT_EQ(items.Find(u""), nullptr) << "an empty title never matches";
    ASSERT_NE(items.Find(u"grep"), nullptr);
    EXPECT_EQ(items.IndexOf(items.Find(u"grep")), 2) << "case counts";
    EXPECT_TRUE(items.Contains(u"Grep"));
    EXPECT_FALSE(items.Contains(u"GREP"));

    // The ID string is "Tools" plus the MD5 string of the caption, so captions that differ in case
    // alone give different IDs.
    TTool a, b;
    a.Caption = u"Grep";
    b.Caption = u"grep";
    EXPECT_NE(a.IDString(), b.IDString());
    EXPECT_EQ(a.IDString(), u"Tools" + GetMD5IdString(u"Grep"));

    a.FileName = u"grep.exe";
    EXPECT_EQ(a.Hint(), u"Grep|grep.exe ") << "one blank after the command without parameters";

    a.ImageIndex = 7;
    a.Visible = false;
    a.DosStr.Add(u"x");
    TToolItems source;
    source.AddItem().Tool = a;
    TToolItems copy;
    copy.Assign(source);
    // Changes the source after the copy was made: with shared lines the copy would count 2 instead
    // of 1.
    source.GetItem(0).Tool.DosStr.Add(u"y");
    EXPECT_EQ(copy.GetItem(0).Tool.ImageIndex, 7);
    EXPECT_FALSE(copy.GetItem(0).Tool.Visible);
    EXPECT_EQ(copy.GetItem(0).Tool.DosStr.Count(), 1) << "the lines are copied, not shared";

    TToolItems three;
    for (const char16_t* name : {u"a", u"b", u"c"})
        three.AddItem().Tool.Caption = name;
    // Remembered before the move, to show that an ID follows its item from index 2 to index 0.
    const int32_t idOfC = three.GetItem(2).ID;
    // Takes the item out and inserts it, so a, b, c becomes c, a, b; a swap would give c, b, a.
    three.Move(2, 0);
    EXPECT_EQ(Captions(three), (std::vector<String>{u"c", u"a", u"b"}));
    EXPECT_EQ(three.FindID(idOfC), &three.GetItem(0));
    // Index 3 equals the count; the valid targets are 0 to 2.
    three.Move(0, 3);
    EXPECT_EQ(Captions(three), (std::vector<String>{u"c", u"a", u"b"})) << "an index out of range moves nothing";
}
