// The macro list: header lines in their forms and the fallbacks, ID strings, unreadable files, icon
// paths, the default list and the settings file's "Macros" sections.
#include "app/scripting/MacroFiles.h"
#include "app/scripting/MacroList.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsEnvironment.h"
#include "app/settings/SettingsFile.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Joins the lines with CRLF after each one, the last included, so an empty string in the middle
// gives a truly empty line: {"#tooltip = H", "", "#title = T"} becomes "#tooltip = H\r\n\r\n#title
// = T\r\n".
String Lines(std::initializer_list<const char*> lines)
{
    String text;
    for (const char* line : lines)
        text += U(line) + u"\r\n";
    return text;
}

// One header text and what a macro must hold after reading it. In the expected numbers -1 means
// the key gave nothing: no group, or no icon. An icon that has a path but no usable index expects
// 0 instead, so the two states stay apart.
struct HeaderCase {
    const char* Name;
    String Text;
    String Caption, Hint;
    int BeginGroup;
    String IconPath;
    int IconIndex;
    String IconDarkPath;
    int IconDarkIndex;
};

// Works on real files in a folder made for each test. The program's place and the macros folder
// are process-wide settings, so SetUp points both into that folder and TearDown clears both again.
class MacroListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program file is only named, not written. Its folder is what relative macro paths are
        // measured from, so a macro in the Macros folder below gets a RelativePath that starts
        // with "Macros".
        MacroPlace().ProgramFileName = Path(u"Vesk.exe");
        SetMacrosFolder(Path(u"Macros"));
    }
    void TearDown() override
    {
        // These settings outlive the fixture. Left as they are, the next code in this process
        // would still look into this test's folder.
        MacroPlace() = {};
        SetMacrosFolder(String());
    }
    // "/" in the relative part becomes the system's separator.
    String Path(String relative) const
    {
        // The parameter is taken by value, so the replacement changes a local copy and the
        // caller's text stays as it was.
        for (char16_t& c : relative)
            if (c == u'/')
                c = PathDelim;
        // The result has no delimiter at its end unless the argument had one, which is why tests
        // add PathDelim themselves when they build on Path(u"Macros").
        return IncludeTrailingPathDelimiter(Folder.Name()) + relative;
    }
    // Writes the bytes as given, zero bytes included, and returns the full name with the system's
    // separators, ready for SetFileName or for comparing with FileName().
    String Write(const String& relative, std::string_view bytes) const
    {
        Folder.Write(std::filesystem::path(relative), bytes);
        return Path(relative);
    }
    TestFolder Folder;
};

TEST_F(MacroListTest, HeaderLinesInTheirFormsAndTheirFallbacks)
{
    // Each row states all seven results, so a key that spills into another field fails too. For
    // the icon, "Icons\my.ico", 3 gives index 3, while a missing comma or the word "many" gives 0
    // and still keeps the path.
    const HeaderCase cases[] = {
        {"no header: file name as caption and hint", Lines({"editor.Close();"}), u"m.js", u"m.js", -1, u"", -1, u"", -1},
        {"quoted title", Lines({"#title = \"Sort \"\"all\"\"\""}), u"Sort \"all\"", u"m.js", -1, u"", -1, u"", -1},
        {"bare title, blanks around '='", Lines({"#title=  Sort  "}), u"Sort", u"m.js", -1, u"", -1, u"", -1},
        {"key in any case", Lines({"#TITLE = A", "#ToolTip = B"}), u"A", u"B", -1, u"", -1, u"", -1},
        {"tooltip", Lines({"#tooltip = \"Does it\""}), u"m.js", u"Does it", -1, u"", -1, u"", -1},
        {"begingroup true", Lines({"#begingroup = true"}), u"m.js", u"m.js", 1, u"", -1, u"", -1},
        {"begingroup TRUE quoted", Lines({"#begingroup = \"TRUE\""}), u"m.js", u"m.js", 1, u"", -1, u"", -1},
        {"begingroup 2", Lines({"#begingroup = 2"}), u"m.js", u"m.js", 2, u"", -1, u"", -1},
        {"begingroup false", Lines({"#begingroup = false"}), u"m.js", u"m.js", -1, u"", -1, u"", -1},
        {"begingroup word", Lines({"#begingroup = yes"}), u"m.js", u"m.js", -1, u"", -1, u"", -1},
        {"icon with index", Lines({"#icon = \"Icons\\my.ico\", 3"}), u"m.js", u"m.js", -1, u"Icons\\my.ico", 3, u"", -1},
        {"icon without comma", Lines({"#icon = \"my icon.ico\""}), u"m.js", u"m.js", -1, u"my icon.ico", 0, u"", -1},
        {"icon index not a number", Lines({"#icon = x.ico, many"}), u"m.js", u"m.js", -1, u"x.ico", 0, u"", -1},
        {"icondark", Lines({"#icondark = d.ico,2"}), u"m.js", u"m.js", -1, u"", -1, u"d.ico", 2},
        {"line without '=' skipped", Lines({"#language", "#title = T"}), u"T", u"m.js", -1, u"", -1, u"", -1},
        {"comment ends the header", Lines({"// about", "#title = T"}), u"m.js", u"m.js", -1, u"", -1, u"", -1},
        {"empty line ends the header", Lines({"#tooltip = H", "", "#title = T"}), u"m.js", u"H", -1, u"", -1, u"", -1},
        {"code ends the header", Lines({"var x;", "#title = T"}), u"m.js", u"m.js", -1, u"", -1, u"", -1},
        {"other keys ignored", Lines({"#include \"a.js\"", "#async = true", "#title=T"}), u"T", u"m.js", -1, u"", -1, u"", -1},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The macro must be new for each row. The rows share the name m.js, and setting a name
        // that a macro already has does not read the header again, so a reused object would keep
        // the first row's values.
        TMacro macro;
        macro.SetFileName(Write(u"m.js", StringToUtf8(c.Text)));
        EXPECT_EQ(macro.Caption, c.Caption);
        EXPECT_EQ(macro.Hint, c.Hint);
        EXPECT_EQ(macro.BeginGroup, c.BeginGroup);
        EXPECT_EQ(macro.IconPath, c.IconPath);
        EXPECT_EQ(macro.IconIndex, c.IconIndex);
        EXPECT_EQ(macro.IconDarkPath, c.IconDarkPath);
        EXPECT_EQ(macro.IconDarkIndex, c.IconDarkIndex);
        // A header that is missing, cut short or holds unusable values is no load error; the
        // fallbacks cover it.
        EXPECT_TRUE(macro.LoadError().empty());
    }
}

TEST_F(MacroListTest, SameTextKeepsSwitchesAndCaseDoesNotChangeTheId)
{
    const String file = Write(u"Macros/Sort.js", "#title = Sort\r\n");
    TMacro macro;
    macro.SetFileName(file);
    // The relative path keeps the folder name and the file name as written, joined by the system's
    // separator.
    EXPECT_EQ(macro.RelativePath, U("Macros") + String(1, PathDelim) + u"Sort.js");
    // Both values differ from what a fresh read would leave, so they show whether the second
    // SetFileName with the same text touched the macro.
    macro.Visible = false;
    macro.Events = 0x80000200;
    macro.SetFileName(file);
    EXPECT_FALSE(macro.Visible) << "the same name must not read the header again";
    // 0x80000200 does not fit a positive int32_t. The cast gives the negative number with the same
    // bits, so both sides compare as signed values.
    EXPECT_EQ(macro.Events, static_cast<int32_t>(0x80000200));

    TMacro upper;
    // Only the letter case of folder and file differs from the first macro. The IDs must still be
    // equal, or a macro would lose its identity when its name is spelled another way.
    upper.SetFileName(Path(u"MACROS") + String(1, PathDelim) + u"SORT.JS");
    EXPECT_EQ(upper.IDString(), macro.IDString());
    EXPECT_TRUE(macro.IDString().starts_with(u"Macros"));
    // The ID is the six letters of "Macros" followed by 32 more characters, a fixed length that
    // does not grow with the file name.
    EXPECT_EQ(macro.IDString().size(), 6u + 32u);
    TMacro otherFile;
    // Other.js is never written: an ID needs only the name, not a readable file.
    otherFile.SetFileName(Path(u"Macros/Other.js"));
    EXPECT_NE(otherFile.IDString(), macro.IDString());
}

TEST_F(MacroListTest, AFileThatCannotBeReadStaysInTheListWithItsReason)
{
    const String good = Write(u"Macros/Good.js", "#title = Good\r\n");
    // The length 6 is needed because the literal holds zero bytes. Without it the string would end
    // after "MZ" and the file would be plain text.
    const String binary = Write(u"Macros/Tool.js", std::string("MZ\0\0\x90\0", 6));
    const String missing = Path(u"Macros/Gone.js");
    TMacroItems items;
    // The unreadable files stand after a good one and one of them in the middle, so a dropped
    // entry would change the count and shift the indexes checked below: 0 good, 1 missing, 2
    // binary.
    for (const String& file : {good, missing, binary}) {
        TMacro& macro = items.Add();
        macro.SetFileName(file);
        macro.Visible = true;
    }
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Item(0).Caption, u"Good");
    EXPECT_TRUE(items.Item(0).LoadError().empty());
    // With no header to read, the caption falls back to the file name, as for a readable file
    // without a title.
    EXPECT_EQ(items.Item(1).Caption, u"Gone.js");
    EXPECT_NE(items.Item(1).LoadError().find(missing), String::npos) << "the reason names the file";
    EXPECT_EQ(items.Item(2).Caption, u"Tool.js");
    EXPECT_EQ(items.Item(2).BeginGroup, -1);
    EXPECT_FALSE(items.Item(2).LoadError().empty());
    // A missing file and a file that is not text must give different reasons, so that the user can
    // tell them apart.
    EXPECT_NE(items.Item(1).LoadError(), items.Item(2).LoadError());
}

TEST_F(MacroListTest, IconPathsAreTakenFromTheMacrosOwnFolderThenTheMacrosFolder)
{
    const String own = Write(u"Mine/Pic.ico", "x");
    Write(u"Macros/Shared.ico", "x");
    // A decoy: the second macro below lies in Other, so this copy in Mine must not be found for
    // it.
    Write(u"Mine/Shared.ico", "x");
    const String file = Write(u"Mine/m.js", "#icon = Pic.ico, 1\r\n#icondark = Dark.ico\r\n");
    TMacro macro;
    macro.SetFileName(file);
    // The argument picks the icon: false the normal one, true the dark one. Pic.ico lies beside
    // the macro and is found there. Dark.ico exists nowhere, so the dark call gives an empty
    // string and does not fall back to Pic.ico.
    EXPECT_EQ(macro.IconFile(false), own);
    EXPECT_EQ(macro.IconFile(true), String()) << "a missing icon gives the default image";
    const String elsewhere = Write(u"Other/m.js", "#icon = Shared.ico\r\n");
    TMacro second;
    second.SetFileName(elsewhere);
    // Other holds no Shared.ico, so the search goes on to the macros folder.
    EXPECT_EQ(second.IconFile(false), Path(u"Macros") + String(1, PathDelim) + u"Shared.ico");
    // A full path is used as it stands, although the icon lies neither beside this macro nor in
    // the macros folder.
    const String absolute = Write(u"Other/n.js", StringToUtf8(u"#icon = \"" + own + u"\",0\r\n"));
    TMacro third;
    third.SetFileName(absolute);
    EXPECT_EQ(third.IconFile(false), own);
}

TEST_F(MacroListTest, ListOperationsAndCopies)
{
    TMacroItems items;
    // None of these files exist. The list operations work on names alone, and a macro whose file
    // is missing still starts out visible, which the check on the copy relies on.
    for (const char16_t* name : {u"a.js", u"b.js", u"c.js"})
        items.Add().SetFileName(Path(name));
    EXPECT_EQ(items.Find(Path(u"B.JS")), &items.Item(1)) << "found without regard to case";
    EXPECT_EQ(items.Find(Path(u"d.js")), nullptr);
    // The target is the index after the move: a, b, c becomes b, c, a.
    items.Move(0, 2);
    EXPECT_EQ(ExtractFileName(items.Item(2).FileName()), u"a.js");
    EXPECT_EQ(ExtractFileName(items.Item(0).FileName()), u"b.js");
    TMacroItems copy(items);
    copy.Item(0).Visible = false;
    // Removes c.js from the copy, which leaves it b, a while the original keeps three entries.
    copy.Delete(1);
    EXPECT_TRUE(items.Item(0).Visible) << "a copy owns its own entries";
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(items.IndexOf(&items.Item(2)), 2);
    // Entries are told apart by address. The copy's first entry names b.js as well, but it is
    // another object and so is not in this list.
    EXPECT_EQ(items.IndexOf(&copy.Item(0)), -1);
}

TEST_F(MacroListTest, TheDefaultListHoldsTheBuiltInFilesThatExistInOrder)
{
    // The files are written in an order that differs from the expected one, and the expected one
    // is not alphabetical either, so it can only come from the built-in list. Other.js is in the
    // folder but not in that list and must stay out.
    Write(u"Macros/SortDescending.js", "");
    Write(u"Macros/RemoveEmptyLines.js", "#title=Remove\r\n");
    Write(u"Macros/FilterOut.js", "");
    Write(u"Macros/Other.js", "");
    TMacroItems defaults;
    LoadDefaultMacros(defaults, Path(u"Macros"));
    ASSERT_EQ(defaults.Count(), 3);
    EXPECT_EQ(defaults.Item(0).Caption, u"Remove");
    EXPECT_EQ(ExtractFileName(defaults.Item(1).FileName()), u"SortDescending.js");
    EXPECT_EQ(ExtractFileName(defaults.Item(2).FileName()), u"FilterOut.js");
}

// The settings reader's view of the machine. File checks go to the real disk, because the macro
// files are real; the other answers are fixed so that the result does not depend on the computer.
class ProgramFolderEnvironment final : public ISettingsEnvironment {
public:
    String Program;
    String ProgramFileName() const override { return Program; }
    bool FileExists(const String& path) const override { return FileExistsSafe(path); }
    bool DriveReady(const String&) const override { return true; }
    int MonitorCount() const override { return 1; }
    bool IsMicaSupported() const override { return false; }
    bool IconTitleFont(String&, int&) const override { return false; }
    bool AllowPlugin(const String&) override { return false; }
};

TEST_F(MacroListTest, TheMacrosSectionsRoundTrip)
{
    ProgramFolderEnvironment env;
    env.Program = Path(u"Vesk.exe");
    const String a = Write(u"Macros/A.js", "#title = A\r\n");
    const String b = Write(u"Macros/B.js", "#begingroup = 1\r\n");
    const String c = Write(u"Macros/C.js", "");
    TMacroItems items;
    // Stored as C, A, B, so a reader that sorted the entries would fail. Below, index 0 is C, 1 is
    // A and 2 is B.
    for (const String& file : {c, a, b})
        items.Add().SetFileName(file);
    items.Item(0).Visible = false;
    items.Item(1).Events = static_cast<int32_t>(0x80000000u | 0x200);
    items.Item(2).Events = 0x40; // events chosen but running on events switched off
    // The adapter works on the list itself and settings holds only a pointer to the adapter, so
    // both must live as long as the settings are written or read.
    TMacroListSettings list(items);
    TProgramSettings settings;
    settings.Macros = &list;
    TMemIniFile ini(Path(u"a.ini"));
    WriteSettingsTo(ini, settings, sgMacros, env);

    // Reads into a fresh list from the same ini object, so what is found there can only come from
    // the stored sections and the macro files.
    TMacroItems back;
    TMacroListSettings backList(back);
    TProgramSettings read;
    read.Macros = &backList;
    ReadSettingsFrom(ini, read, sgMacros, env);
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.Item(i).FileName(), items.Item(i).FileName());
        EXPECT_EQ(back.Item(i).Visible, items.Item(i).Visible);
        EXPECT_EQ(back.Item(i).Events, items.Item(i).Events);
        EXPECT_EQ(back.Item(i).Caption, items.Item(i).Caption) << "the header is read again";
        EXPECT_EQ(back.Item(i).IDString(), items.Item(i).IDString());
    }
    EXPECT_EQ(back.Item(2).BeginGroup, 1);
    // The events of the entries are joined bit by bit: 0x80000200 from A and 0x40 from B give
    // 0x80000240. B's event counts although its own top bit is clear.
    EXPECT_EQ(MacroEventsOf(back), static_cast<int32_t>(0x80000000u | 0x240));
}

TEST_F(MacroListTest, AMissingFileIsKeptAsWrittenUntilDeleted)
{
    ProgramFolderEnvironment env;
    env.Program = Path(u"Vesk.exe");
    Write(u"Macros/Here.js", "");
    TMemIniFile ini(Path(u"a.ini"));
    ini.WriteInteger(u"Macros", u"Count", 2);
    // A roundabout spelling on purpose. Tidied up it would be Macros\Away.js, so finding the same
    // text in the output shows that the stored name is written back untouched.
    ini.WriteString(u"Macros\\Macro0", u"FileName", u"Macros\\..\\Macros\\Away.js");
    ini.WriteBool(u"Macros\\Macro0", u"Visible", false);
    ini.WriteString(u"Macros\\Macro1", u"FileName", u"Macros" + String(1, PathDelim) + u"Here.js");
    TMacroItems items;
    TMacroListSettings list(items);
    TProgramSettings settings;
    settings.Macros = &list;
    ReadSettingsFrom(ini, settings, sgMacros, env);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_FALSE(items.Item(0).LoadError().empty()) << "shown as missing";
    // The switches stored beside the name are read even when the file is missing.
    EXPECT_FALSE(items.Item(0).Visible);

    // A separate, empty target, so the values checked can't be left over from the input.
    TMemIniFile out(Path(u"b.ini"));
    WriteSettingsTo(out, settings, sgMacros, env);
    EXPECT_EQ(out.ReadString(u"Macros\\Macro0", u"FileName", String()), u"Macros\\..\\Macros\\Away.js");
    // The default is true, so false proves that the value was really written.
    EXPECT_FALSE(out.ReadBool(u"Macros\\Macro0", u"Visible", true));

    // The settings still point at this list through the adapter, so the deletion shows in the next
    // write without further steps: Count goes from 2 to 1.
    items.Delete(0);
    TMemIniFile afterDelete(Path(u"c.ini"));
    WriteSettingsTo(afterDelete, settings, sgMacros, env);
    EXPECT_EQ(afterDelete.ReadInteger(u"Macros", u"Count", 0), 1);
}

} // namespace
