// The spelling commands' rules: the dictionaries a folder offers, bare dictionary names, kind bits.
#include "app/window/SpellRules.h"

#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A name is offered only when its .dic and .aff both lie directly in the folder, so en_US alone is
// left here.
TEST(SpellRules, DictionaryNamesAreCompletePairs)
{
    TestFolder folder;
    folder.Write("en_US.dic", "1\nword\n");
    folder.Write("en_US.aff", "SET UTF-8\n");
    folder.Write("de_DE.dic", "1\nwort\n");         // no .aff
    folder.Write("fr_FR.aff", "SET UTF-8\n");       // no .dic
    folder.Write("old.dicx", "x");                  // not the extension
    folder.Write("old.aff", "SET UTF-8\n");
    folder.Write("pair.d/x.dic", "1\nx\n");         // below a sub-folder
    EXPECT_EQ(SpellDictionaryNames(folder.Name()), std::vector<String>{u"en_US"});
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(SpellDictionaryNames(folder.Name() + u"-missing").empty());
}

TEST(SpellRules, DictionaryExtensionsMatchInAnyCaseButOnlyOnFiles)
{
    TestFolder folder;
    // "sub.dic/x.txt" makes sub.dic a folder beside the file sub.aff, so a match by name alone
    // would wrongly offer "sub".
    for (const char* name : {"EN_us.dic", "EN_us.aff", "de_DE.DIC", "de_DE.aff", "fr_FR.dicx", "fr_FR.aff", "lonely.dic",
                             "only.aff", "sub.dic/x.txt", "sub.aff"})
        folder.Write(name, "x");
    // With and without the folder's trailing separator.
    for (const String& path : {folder.Name(), folder.Name() + String(1, PathDelim)}) {
        std::vector<String> names = SpellDictionaryNames(path);
        std::sort(names.begin(), names.end()); // the listing's order is the file system's
        // Names keep the case they have on disk, and the sort puts "EN_us" first because capitals
        // compare below small letters.
        EXPECT_EQ(names, (std::vector<String>{u"EN_us", u"de_DE"}));
    }
}

TEST(SpellRules, OnlyBareNamesNameADictionary)
{
    // Either slash, a drive colon, a dot name or an empty string disqualifies a name, since it
    // could point somewhere other than a file of the dictionary folder.
    const struct {
        const char16_t* Name;
        bool Bare;
    } cases[] = {
        {u"en_US", true},         {u"de_DE_frami", true}, {u"", false},
        {u"..\\Dicts\\en_US", false}, {u"../en_US", false}, {u"C:en_US", false},
        {u"\\\\server\\share\\x", false}, {u"..", false},   {u".", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBareDictionaryName(c.Name), c.Bare) << StringToUtf8(c.Name);
}

TEST(SpellRules, KindClicksSetOrClearTheirBit)
{
    // Checking ORs the item's bits into the options and unchecking masks them out: 0xFF without
    // 0x04 is 0xFB, and the other bits stay as they were.
    EXPECT_EQ(SpellOptionsAfterClick(0x87, 0xFF, true), 0xFF) << "All checked";
    EXPECT_EQ(SpellOptionsAfterClick(0xFF, 0x04, false), 0xFB) << "comments unchecked";
    EXPECT_EQ(SpellOptionsAfterClick(0xFB, 0xFF, false), 0x00) << "All unchecked";
    EXPECT_EQ(SpellOptionsAfterClick(0x00, 0x40, true), 0x40);
}

} // namespace
