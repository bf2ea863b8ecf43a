// The dictionaries a folder offers: a ".dic" in any case with its ".aff" partner, nothing else.
#include "app/window/DictionaryList.h"

#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(DictionaryListTest, DicFilesWithTheirAffPartners)
{
    TestFolder folder;
    for (const char* name : {"EN_us.dic", "EN_us.aff", "de_DE.DIC", "de_DE.aff", "fr_FR.dicx", "fr_FR.aff", "lonely.dic",
                             "only.aff", "sub.dic/x.txt", "sub.aff"})
        folder.Write(name, "x");
    std::vector<String> names = ListDictionaries(folder.Name() + String(1, PathDelim));
    std::sort(names.begin(), names.end()); // the listing's order is the file system's
    EXPECT_EQ(names, (std::vector<String>{u"EN_us", u"de_DE"}));
    EXPECT_TRUE(ListDictionaries(folder.Name() + u"-missing" + String(1, PathDelim)).empty());
}
