// The keyboard section: written in list order, read back to the same keys, a missing key meaning no
// keys and a missing section meaning the defaults.
#include "app/window/KeyboardSection.h"

#include "app/window/ActionTable.h"
#include "app/window/tests/FakeShortCuts.h"
#include "base/IniFile.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

namespace {

// Builds the action list with its default keys, writes it to an in-memory ini section and reads it
// back into a fresh default list. Reading overwrites the keys in the list it is given, so each
// test must fill that list first. Expected names and their order come from the same built-in table
// the list is built from.
std::vector<TActionKeyInfo> DefaultInfos() {
    std::vector<TActionKeyInfo> infos;
    for (const TActionDef& row : BuiltInActions())
        infos.push_back({row.Name, ActionCategoryName(row.Category), row.Hint, row.CommandId,
                         DefaultActionKeys(row, FakeShortCuts())});
    return infos;
}

// Returns a reference into the caller's list, so assigning to its keys edits that list. It holds
// only while the list is not resized.
TActionKeyInfo& Find(std::vector<TActionKeyInfo>& infos, const char16_t* name) {
    for (TActionKeyInfo& info : infos)
        if (info.Name == name) return info;
    throw std::logic_error("no such action");
}

TEST(KeyboardSectionTest, RoundTripInListOrder) {
    TMemIniFile ini(u"");
    std::vector<TActionKeyInfo> written = DefaultInfos();
    // A user's own keys: a chord with a secondary chord, and a removed key.
    Find(written, u"FileSaveAsAction").Keys = ParseShortCutsText(u"\"Ctrl+K, S\",\"Ctrl+K, Ctrl+S\",F12", FakeShortCuts());
    // An action without keys is still written, with an empty value, so the section keeps one entry
    // per action.
    Find(written, u"FileNewAction").Keys = {};
    WriteKeyboardSection(ini, written, FakeShortCuts());

    // The lower-case names show that section and key lookups ignore case.
    EXPECT_EQ(StringToUtf8(ini.ReadString(u"keyboard", u"filecloseaction", u"?")), "Ctrl+F4,Ctrl+W");
    // A chord's text contains a comma, the list separator, so it is quoted while a single key
    // stays bare.
    EXPECT_EQ(StringToUtf8(ini.ReadString(u"Keyboard", u"EditUpperCaseAction", u"?")),
              "Shift+Ctrl+U,\"Ctrl+K, Ctrl+U\"");
    EXPECT_EQ(StringToUtf8(ini.ReadString(u"Keyboard", u"FileSaveAsAction", u"?")),
              "\"Ctrl+K, S\",\"Ctrl+K, Ctrl+S\",F12");
    // The fallback "?" tells an entry that is present but empty from one that is missing.
    EXPECT_EQ(ini.ReadString(u"Keyboard", u"FileNewAction", u"?"), u"");

    TStringList names;
    ini.ReadSection(KeyboardSectionName, names);
    // Must stop the test on a mismatch, because the loop below indexes the built-in table by this
    // count.
    ASSERT_EQ(names.Count(), BuiltInActionCount);
    for (int i = 0; i < names.Count(); ++i) EXPECT_EQ(names.Strings(i), BuiltInActions()[static_cast<size_t>(i)].Name);

    // Starts from the defaults, so the two edited actions match only if reading really replaces
    // their keys.
    std::vector<TActionKeyInfo> read = DefaultInfos();
    EXPECT_TRUE(ReadKeyboardSection(ini, read, FakeShortCuts()));
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].Keys, written[i].Keys) << StringToUtf8(read[i].Name);
}

TEST(KeyboardSectionTest, AMissingKeyMeansNoKeysAndAMissingSectionTheDefaults) {
    TMemIniFile ini(u"");
    std::vector<TActionKeyInfo> infos = DefaultInfos();
    EXPECT_FALSE(ReadKeyboardSection(ini, infos, FakeShortCuts()));
    // Ctrl (0x4000) with F4 (0x73): the false result left the defaults in place.
    EXPECT_EQ(Find(infos, u"FileCloseAction").Keys.ShortCut, 0x4000 | 0x73);

    // One entry is enough for the section to exist, and that ends the defaults for the other
    // actions too.
    ini.WriteString(KeyboardSectionName, u"FileCloseAction", u"ctrl+shift+f");
    EXPECT_TRUE(ReadKeyboardSection(ini, infos, FakeShortCuts()));
    // Modifier order and letter case in the text do not matter. The default secondary Ctrl+W is
    // gone as well, since the entry replaces all keys of the action.
    EXPECT_EQ(Find(infos, u"FileCloseAction").Keys, (TActionKeys{0, 0x2000 | 0x4000 | 'F', {}}));
    EXPECT_EQ(Find(infos, u"FileNewAction").Keys, TActionKeys{});
    EXPECT_EQ(Find(infos, u"EditUpperCaseAction").Keys, TActionKeys{});
    EXPECT_EQ(Find(infos, u"ViewModeSelectAction").Keys, TActionKeys{});
}

} // namespace
