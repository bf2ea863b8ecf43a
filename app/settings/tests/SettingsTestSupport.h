// A settings file of its own in a scratch folder for each test, and the configuration library
// beside the test program unless a test points elsewhere.
#pragma once

#include "app/settings/ConfigLibrary.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// A library beside the test program that is not the configuration library.
inline std::filesystem::path ForeignLibrary()
{
#ifdef _WIN32
    return "onig.dll";
#else
    return "libonigmo.so";
#endif
}

struct SettingsFixture : testing::Test {
    TestFolder Folder;
    String IniPath;
    std::vector<String> Problems; // messages about the configuration library

    void SetUp() override
    {
        IniPath = (Folder.Path() / "Vesk.ini").u16string();
        SetSettingsFilePath(IniPath);
        IniWriteFailed = false;
        SetConfigLibraryFolder(String());
        ResetConfigLibraryProblemReported();
        OnConfigLibraryProblem = [this](const String& message) { Problems.push_back(message); };
    }
    void TearDown() override
    {
        SetSettingsFilePath(String());
        IniWriteFailed = false;
        SetConfigLibraryFolder(String());
        OnConfigLibraryProblem = nullptr;
    }
    // Writes the settings file as a user would have it.
    void WriteIni(const char* utf8) { Folder.Write("Vesk.ini", utf8); }
    std::string IniText() const { return ReadAll(Folder.Path() / "Vesk.ini"); }
};
