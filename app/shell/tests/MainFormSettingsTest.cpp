// The main form and the settings file under faults and hostile values: a single hostile count or limit
// starts and ends in normal time and is written back bounded; an unreadable file gives the defaults,
// one message and no overwrite; the one colour dialog keeps the file's custom colours; a creation that
// fails leaves no global behind; a write cut off after its
// new file leaves the old file whole; the start reads the file once.
#include "app/shell/MainForm.h"
#include "ColourDialogDriver.h"

#include "app/common/FormLists.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/BitmapLibrary.h"
#include "app/shell/HistoryFile.h"
#include "app/shell/MainState.h"
#include "app/shell/ShellGlobals.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "base/StringList.h"
#include "engine/language/tests/TestFolder.h"
#include "editor/view/SharedEngines.h"
#include "engine/language/HunSpell.h"
#include "engine/language/RegExEngine.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace {

class NoWindows final : public IMainFormWindows {
public:
    bool QueryEndSession() override { return true; }
    void UpdateSystemFonts() override {}
};

class MainFormSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsFile = Folder.Path() / "Vesk.ini";
        Use(SettingsFile);
        OnSettingsReadFailed = [this](const String& path) { ReadFailures.push_back(path); };
    }
    void TearDown() override
    {
        Free();
        if (BitmapLibrary)
            ::FreeLibrary(BitmapLibrary);
        BitmapLibrary = nullptr;
        OnSettingsReadFailed = nullptr;
        OnReplacementWritten = nullptr;
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }
    // A fresh run on the file at path: the program's state of a new start.
    void Use(const std::filesystem::path& path)
    {
        SetSettingsFilePath(path.u16string());
        IniWriteFailed = false;
    }
    TVeskForm& Create()
    {
        if (!BitmapLibrary)
            BitmapLibrary = ::LoadLibraryExW(WStr((ProgramDirectory() / "veskres.dll").u16string()), nullptr,
                                             LOAD_LIBRARY_AS_DATAFILE);
        Form = CreateForm<TVeskForm>(&Root, TMainFormStart{}, &Windows);
        return *Form;
    }
    void Free()
    {
        if (Form)
            Root.FreeComponent(Form);
        Form = nullptr;
    }
    // The seconds from the main form's creation to the end of its exit write: the processor time this
    // program spent on it (what a hostile value can multiply, and what other programs running beside
    // this one barely change) and the wall time.
    struct TStartTimes {
        double Processor = 0;
        double Wall = 0;
    };
    static double ProcessorSeconds()
    {
        FILETIME created{}, exited{}, kernel{}, user{};
        ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
        const auto ticks = [](const FILETIME& t) {
            return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
        };
        return (ticks(kernel) + ticks(user)) / 1e7;
    }
    TStartTimes StartAndEnd()
    {
        const double processor = ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        Create();
        Free();
        return {ProcessorSeconds() - processor,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    }
    std::string Bytes() const { return ReadAll(SettingsFile); }
    // Every "section/key=value" of a file.
    static std::map<std::string, std::string> Values(const std::filesystem::path& file)
    {
        std::map<std::string, std::string> values;
        const TMemIniFile ini(file.u16string());
        TStringList sections, keys;
        ini.ReadSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            ini.ReadSection(sections[i], keys);
            for (int k = 0; k < keys.Count(); ++k)
                values[StringToUtf8(sections[i] + u"/" + keys[k])] =
                    StringToUtf8(ini.ReadString(sections[i], keys[k], String()));
        }
        return values;
    }

    TestFolder Folder;
    std::filesystem::path SettingsFile;
    TComponent Root{nullptr};
    NoWindows Windows;
    TVeskForm* Form = nullptr;
    std::vector<String> ReadFailures;
};

TEST_F(MainFormSettingsTest, ASingleHostileCountOrLimitStartsAndEndsInNormalTimeAndIsWrittenBackBounded)
{
    // The normal file: what a start on an empty folder writes at its end, with one pinned file.
    StartAndEnd();
    {
        TMemIniFile ini(SettingsFile.u16string());
        ini.WriteString(u"PinnedFile", u"Count", u"1");
        ini.WriteString(u"PinnedFile", u"FileList0", u"C:\\pinned.txt");
        ASSERT_TRUE(ini.UpdateFile());
    }
    StartAndEnd();
    const std::string normal = Bytes();
    const auto normalValues = Values(SettingsFile);
    ASSERT_EQ(normalValues.at("History/MaxRecentFile"), "16");
    // The reference: the quicker of two normal starts of this same run.
    TStartTimes reference{1e9, 1e9};
    for (int i = 0; i < 2; ++i) {
        Folder.Write("Vesk.ini", normal);
        Use(SettingsFile);
        const TStartTimes times = StartAndEnd();
        reference.Processor = std::min(reference.Processor, times.Processor);
        reference.Wall = std::min(reference.Wall, times.Wall);
    }

    const std::pair<const char16_t*, const char16_t*> keys[] = {
        {u"History", u"MaxRecentFile"}, {u"History", u"MaxFindHistory"}, {u"Modes", u"Count"},
        {u"Themes", u"Count"},          {u"Plugins", u"Count"},          {u"PinnedFile", u"Count"},
        {u"AutoSave", u"AutoSaveInterval"}, {u"General", u"TabWidth"},   {u"General", u"LineMargin"},
        {u"Scroll", u"ScrollMargin"},   {u"Display", u"AlphaBlend"},
    };
    const char16_t* const values[] = {u"100000", u"100000000", u"2147483647", u"-1", u"-2147483648", u"abc", u"1e9"};
    TStartTimes slowest;
    for (const auto& [section, key] : keys)
        for (const char16_t* value : values) {
            const std::string name = StringToUtf8(String(section) + u"/" + key + u"=" + value);
            Folder.Write("Vesk.ini", normal);
            {
                TMemIniFile ini(SettingsFile.u16string());
                ini.WriteString(section, key, value);
                ASSERT_TRUE(ini.UpdateFile());
            }
            Use(SettingsFile);
            const TStartTimes times = StartAndEnd();
            slowest.Processor = std::max(slowest.Processor, times.Processor);
            slowest.Wall = std::max(slowest.Wall, times.Wall);
            // The work of a start stays that of a normal one. Its wall time is only recorded: it grows
            // with whatever else shares the processors.
            EXPECT_LE(times.Processor, reference.Processor + 0.5) << name;
            // A hostile limit reads as the default it replaced: the file written back is the normal one.
            // A hostile list count reads at most the items present, or none when it means no count;
            // everything outside that list is written back as in the normal file.
            const auto written = Values(SettingsFile);
            const bool count = String(key) == u"Count";
            const std::string list = StringToUtf8(section);
            const auto inList = [&](const std::string& k) {
                return count && (k.rfind(list + "/", 0) == 0 || k.rfind(list + "\\", 0) == 0);
            };
            for (const auto& [k, v] : normalValues) {
                if (!inList(k)) {
                    EXPECT_EQ(written.count(k) ? written.at(k) : "(missing)", v) << name << ": " << k;
                }
            }
            for (const auto& [k, v] : written)
                EXPECT_TRUE(normalValues.count(k) || inList(k)) << name << ": wrote " << k;
            if (count) {
                const int normalCount = std::stoi(normalValues.at(list + "/Count"));
                const int writtenCount = std::stoi(written.at(list + "/Count"));
                EXPECT_GE(writtenCount, 0) << name;
                EXPECT_LE(writtenCount, normalCount) << name;
            }
        }
    ::testing::Test::RecordProperty("ReferenceProcessorSeconds", std::to_string(reference.Processor));
    ::testing::Test::RecordProperty("SlowestHostileProcessorSeconds", std::to_string(slowest.Processor));
    ::testing::Test::RecordProperty("ReferenceSeconds", std::to_string(reference.Wall));
    ::testing::Test::RecordProperty("SlowestHostileSeconds", std::to_string(slowest.Wall));
    EXPECT_TRUE(ReadFailures.empty());
}

TEST_F(MainFormSettingsTest, AnUnreadableSettingsFileGivesTheDefaultsOneMessageAndNoOverwrite)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Folder; // a folder in the file's place
        bool Locked;
    };
    const Case cases[] = {
        {"not UTF-8", "\xEF\xBB\xBF[History]\r\nMaxRecentFile=3\r\n[Search]\r\nFind=\x93\xFA\x96\x7B\r\n", false, false},
        {"cut off inside a character", "[History]\r\nMaxRecentFile=3\r\n[Search]\r\nFind=\xE6\x97", false, false},
        {"UTF-16 cut off inside a unit", std::string("\xFF\xFE[\0H\0]\0\r", 9), false, false},
        {"held by another program", "[History]\r\nMaxRecentFile=3\r\n", false, true},
        {"a folder in its place", "", true, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(SettingsFile);
        if (c.Folder)
            std::filesystem::create_directory(SettingsFile);
        else
            Folder.Write("Vesk.ini", c.Bytes);
        HANDLE lock = c.Locked ? ::CreateFileW(SettingsFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.Locked, lock != INVALID_HANDLE_VALUE) << c.Name;
        ReadFailures.clear();
        Use(SettingsFile);

        Create();
        EXPECT_EQ(MainState->Settings.Options.MaxRecentFile, 16) << c.Name << ": the defaults";
        ASSERT_EQ(ReadFailures.size(), 1u) << c.Name;
        EXPECT_EQ(ReadFailures[0], SettingsFile.u16string()) << c.Name;
        // What a window writes at its close is not the user's change either.
        ChangeSettingsFile([](TMemIniFile& ini) { ini.WriteInteger(u"MainForm", u"Left", 10); });
        Free();
        EXPECT_EQ(ReadFailures.size(), 1u) << c.Name << ": told once";

        if (lock != INVALID_HANDLE_VALUE)
            ::CloseHandle(lock);
        if (!c.Folder)
            EXPECT_EQ(Bytes(), c.Bytes) << c.Name << ": the file is left as it was";
        else
            EXPECT_TRUE(std::filesystem::is_directory(SettingsFile)) << c.Name;
        EXPECT_FALSE(IniWriteFailed) << c.Name << ": nothing tried to write it";
    }

    // A setting the user changes is written (what could not be read cannot be kept), and then the end
    // of the run writes the rest; told once all the same.
    std::filesystem::remove_all(SettingsFile);
    Folder.Write("Vesk.ini", cases[0].Bytes);
    ReadFailures.clear();
    Use(SettingsFile);
    Create();
    ShellMain->AddRecentFont(u"Consolas", -20);
    ShellMain->WriteSettings(1); // the fonts, as the font dialog's OK writes them
    EXPECT_EQ(TMemIniFile(SettingsFile.u16string()).ReadString(u"View", u"FontName0", String()), u"Consolas");
    Free();
    const TMemIniFile after(SettingsFile.u16string());
    EXPECT_EQ(after.ReadString(u"View", u"FontName0", String()), u"Consolas");
    EXPECT_EQ(after.ReadInteger(u"History", u"MaxRecentFile", 0), 16) << "the exit write followed";
    EXPECT_EQ(ReadFailures.size(), 1u);
}

TEST_F(MainFormSettingsTest, ACreationStepThatThrowsLeavesNoGlobalBehind)
{
    // The message about an unreadable file comes in the middle of the creation: a failure there (the
    // message box cannot be shown) ends the creation after the lists, the state, the history file and
    // the spell checker were made.
    std::filesystem::create_directory(SettingsFile);
    OnSettingsReadFailed = [](const String&) -> void { throw std::runtime_error("no message box"); };
    EXPECT_THROW(Create(), std::runtime_error);
    EXPECT_EQ(ShellMain, nullptr);
    EXPECT_EQ(MainState, nullptr);
    EXPECT_EQ(ChildForms, nullptr);
    EXPECT_EQ(ChildFormsByActivation, nullptr);
    EXPECT_EQ(EditorForms, nullptr);
    EXPECT_EQ(EditorFormsByActivation, nullptr);
    EXPECT_EQ(HistoryIniFile, nullptr);
    EXPECT_EQ(SpellChecker, nullptr);
    EXPECT_EQ(RegExEngine, nullptr);

    // The owner frees the half-made form later; a new one starts cleanly beside it.
    OnSettingsReadFailed = nullptr;
    std::filesystem::remove(SettingsFile);
    Use(SettingsFile);
    Create();
    EXPECT_EQ(ShellMain, static_cast<IMain*>(Form));
    Free();
    EXPECT_EQ(ShellMain, nullptr);
}

TEST_F(MainFormSettingsTest, AnExitWriteCutOffAfterItsNewFileLeavesThePreviousFilesWhole)
{
    const auto kept = Folder.Write("kept.txt", "x");
    Folder.Write("Vesk.ini", "\xEF\xBB\xBF[History]\r\nMaxRecentFile=3\r\nSaveHistory=1\r\n");
    Folder.Write("Vesk.his", "\xEF\xBB\xBF[" + kept.string() + "]\r\nPos=4\r\n");
    const std::string oldSettings = Bytes(), oldHistory = ReadAll(Folder.Path() / "Vesk.his");
    Use(SettingsFile);
    Create();
    MainState->Settings.Options.MaxRecentFile = 7;
    HistoryIniFile->WriteInteger(kept.u16string(), u"Pos", 9);

    // The moment each new file is complete: a process killed here leaves these files behind.
    struct Snapshot {
        std::string Old, New;
    };
    std::map<std::string, Snapshot> atKill;
    OnReplacementWritten = [&](const String& path, const String& newFile) {
        const std::filesystem::path target(path), fresh(newFile);
        EXPECT_EQ(fresh.parent_path(), target.parent_path()) << "the new file lies beside the old one";
        atKill[target.filename().string()] = {ReadAll(target), ReadAll(fresh)};
    };
    Free();
    OnReplacementWritten = nullptr;

    ASSERT_EQ(atKill.count("Vesk.ini"), 1u);
    ASSERT_EQ(atKill.count("Vesk.his"), 1u);
    EXPECT_EQ(atKill["Vesk.ini"].Old, oldSettings) << "the previous settings file is untouched";
    EXPECT_EQ(atKill["Vesk.his"].Old, oldHistory) << "the previous history file is untouched";
    EXPECT_EQ(atKill["Vesk.ini"].New, Bytes()) << "the new file was complete before it took the old one's place";
    EXPECT_EQ(atKill["Vesk.his"].New, ReadAll(Folder.Path() / "Vesk.his"));
    EXPECT_EQ(TMemIniFile(SettingsFile.u16string()).ReadInteger(u"History", u"MaxRecentFile", 0), 7);

    // Killed there for real: what a new start finds is the old file, whole, and reads it.
    Folder.Write("Vesk.ini", atKill["Vesk.ini"].Old);
    Use(SettingsFile);
    Create();
    EXPECT_EQ(MainState->Settings.Options.MaxRecentFile, 3);
    EXPECT_TRUE(ReadFailures.empty());
}

TEST_F(MainFormSettingsTest, TheStartReadsTheSettingsFileOnce)
{
    Folder.Write("Vesk.ini", "[History]\r\nMaxRecentFile=3\r\n");
    Use(SettingsFile);
    {
        const TSharedSettingsImage start;
        // The version check's read, as the entry makes it.
        ASSERT_NE(OpenSettingsFile(), nullptr);
        // From here on the file cannot be read: the main form must take the image already read.
        HANDLE lock = ::CreateFileW(SettingsFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        Create();
        ::CloseHandle(lock);
    }
    EXPECT_EQ(MainState->Settings.Options.MaxRecentFile, 3);
    EXPECT_TRUE(ReadFailures.empty());
    Free();
}

// A window's close during the run gathers its values into the image the start read while the file
// stays as it was, instead of parsing the file again (seconds for a large one): with the file held
// locked by another program meanwhile, nothing is reported unreadable and the exit write carries the
// window's values with every section of the file. An outside change of the file is read again.
TEST_F(MainFormSettingsTest, AWriteDuringTheRunTakesTheStartsImageWhileTheFileStaysAsItWas)
{
    Folder.Write("Vesk.ini", "[History]\r\nMaxRecentFile=3\r\n[SomePlugin]\r\nKey=kept\r\n");
    Use(SettingsFile);
    Create();
    {
        HANDLE lock = ::CreateFileW(SettingsFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        // As the last window's close makes its write.
        const TSettingsWriteBatch batch;
        KeepSettingsWritesForExit();
        ChangeSettingsFile([](TMemIniFile& ini) { ini.WriteInteger(u"Window", u"Left", 42); });
        ::CloseHandle(lock);
    }
    Free();
    EXPECT_TRUE(ReadFailures.empty()) << "the window's write read nothing";
    auto values = Values(SettingsFile);
    EXPECT_EQ(values["Window/Left"], "42");
    EXPECT_EQ(values["SomePlugin/Key"], "kept");
    EXPECT_EQ(values["History/MaxRecentFile"], "3");

    // Changed by another program after the start's read: the window's write starts from the new file.
    Use(SettingsFile);
    Create();
    Folder.Write("Vesk.ini", "[History]\r\nMaxRecentFile=3\r\n[SomePlugin]\r\nKey=changed outside\r\n");
    {
        const TSettingsWriteBatch batch;
        KeepSettingsWritesForExit();
        ChangeSettingsFile([](TMemIniFile& ini) { ini.WriteInteger(u"Window", u"Left", 7); });
    }
    Free();
    values = Values(SettingsFile);
    EXPECT_EQ(values["Window/Left"], "7");
    EXPECT_EQ(values["SomePlugin/Key"], "changed outside");
}

// The program's one colour dialog shows the custom colours the settings file keeps, and a colour the
// user adds there is in the file after the run; OK gives the colour chosen.
TEST_F(MainFormSettingsTest, TheColourDialogShowsAndKeepsTheCustomColoursOfTheSettingsFile)
{
    Folder.Write("Vesk.ini", "[Display]\r\nCustomColors=ColorA=FFFFFF,ColorB=123456\r\n");
    Use(SettingsFile);
    Create();
    // Blue typed into the dialog's red, green and blue boxes, added to the custom colours, then OK.
    ColourDialogDriver driver(RGB(0, 0, 255), true);
    uint32_t color = 0x0000FF;
    const bool chosen = Form->ExecuteColorDialog(color, nullptr);
    driver.Wait();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(driver.Shown, 0x0000FFu) << "opened with the colour given";
    EXPECT_EQ(color, 0xFF0000u) << "blue as a colour reference";
    const String custom = MainState->Settings.CustomColors.CommaText();
    Free();
    EXPECT_EQ(custom, u"ColorA=FF0000,ColorB=123456,ColorC=FFFFFF,ColorD=FFFFFF,ColorE=FFFFFF,ColorF=FFFFFF,"
                      u"ColorG=FFFFFF,ColorH=FFFFFF,ColorI=FFFFFF,ColorJ=FFFFFF,ColorK=FFFFFF,ColorL=FFFFFF,"
                      u"ColorM=FFFFFF,ColorN=FFFFFF,ColorO=FFFFFF,ColorP=FFFFFF");
    EXPECT_EQ(Values(SettingsFile).at("Display/CustomColors"), StringToUtf8(custom)) << "kept in the file";
}

} // namespace
