// The settings file's path and the write latch.
#include "SettingsFileAccess.h"

#include "base/IniFile.h"

#include <exception>

namespace {
String& IniFileName()
{
    static String path;
    return path;
}
} // namespace

bool IniWriteFailed = false;
std::function<void(const String& path)> OnSettingsWriteFailed;

const String& SettingsFilePath() { return IniFileName(); }

void SetSettingsFilePath(const String& path) { IniFileName() = path; }

void SettingsWriteFailed(const String& path)
{
    if (IniWriteFailed)
        return;
    IniWriteFailed = true;
    if (OnSettingsWriteFailed)
        OnSettingsWriteFailed(path);
}

void ChangeIniFile(const String& path, const std::function<void(TMemIniFile& ini)>& change)
{
    if (IniWriteFailed || path.empty())
        return;
    try {
        TMemIniFile ini(path);
        change(ini);
        if (!ini.UpdateFile())
            SettingsWriteFailed(path);
    } catch (const std::exception&) {
        SettingsWriteFailed(path);
    }
}

void ChangeSettingsFile(const std::function<void(TMemIniFile& ini)>& change)
{
    ChangeIniFile(SettingsFilePath(), change);
}

std::unique_ptr<TMemIniFile> OpenSettingsFile()
{
    if (SettingsFilePath().empty())
        return nullptr;
    return std::make_unique<TMemIniFile>(SettingsFilePath());
}
