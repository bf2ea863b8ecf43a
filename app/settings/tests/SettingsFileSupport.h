// A scripted system and the settings record with lists of its own (FakeSettingsLists.h) for the
// settings-file tests.
#pragma once

#include "SettingsTestSupport.h"

#include "app/settings/tests/FakeSettingsLists.h"

#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsEnvironment.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/Theme.h"
#include "base/TextServices.h"

#include <set>
#include <stdexcept>
#include <vector>

// Answers the settings code's questions about the system from plain fields that a test sets
// beforehand, and records which plug-ins it was asked to allow. Files are the exception:
// FileExists looks at the real disk, but first lets DriveReady refuse the path. The fixture below
// places an empty program file in its test folder and points the environment at it.
class FakeEnvironment : public ISettingsEnvironment {
public:
    String Program;           // the program file
    std::vector<String> UnreadyDrives; // path prefixes whose drive is not ready
    int Monitors = 1;
    bool Mica = true;
    String IconFont;          // empty: no icon-title font
    int IconFontSize = 0;
    bool AllowAnswer = false;
    std::vector<String> Asked; // plug-ins the user was asked about

    String ProgramFileName() const override { return Program; }
    bool FileExists(const String& path) const override { return DriveReady(path) && FileExistsSafe(path); }
    bool DriveReady(const String& path) const override
    {
        // Matches by leading text and exact case, so a prefix must be written as the code under
        // test spells the path.
        for (const String& prefix : UnreadyDrives)
            if (path.compare(0, prefix.size(), prefix) == 0)
                return false;
        return true;
    }
    int MonitorCount() const override { return Monitors; }
    bool IsMicaSupported() const override { return Mica; }
    bool IconTitleFont(String& name, int& points) const override
    {
        // Without a font the outputs are left untouched, so the caller keeps the values it passed
        // in.
        if (IconFont.empty())
            return false;
        name = IconFont;
        points = IconFontSize;
        return true;
    }
    bool AllowPlugin(const String& path) override
    {
        Asked.push_back(path);
        return AllowAnswer;
    }
};

struct SettingsFileFixture : SettingsFixture {
    FakeEnvironment Env;
    void SetUp() override
    {
        // The base set-up runs first, before Folder is used.
        SettingsFixture::SetUp();
        Env.Program = (Folder.Path() / "Vesk.exe").u16string();
        // The empty file makes FileExists succeed for the program's own path.
        Folder.Write("Vesk.exe", "");
    }
    String PathOf(const char* relative) const
    {
        // Tests write paths with forward slashes; on Windows a/b.ini becomes a\b.ini under the
        // folder.
        return (Folder.Path() / std::filesystem::path(relative).make_preferred()).u16string();
    }
    // "section/key" of every key of a file in memory.
    static std::set<String> KeysOf(const TMemIniFile& ini)
    {
        // A set makes the comparison independent of file order. Key Word of section Mode\M becomes
        // "Mode\M/Word", and a section without keys adds nothing.
        std::set<String> keys;
        TStringList sections, names;
        ini.ReadSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            ini.ReadSection(sections[i], names);
            for (int k = 0; k < names.Count(); ++k)
                keys.insert(sections[i] + u"/" + names[k]);
        }
        return keys;
    }
};
