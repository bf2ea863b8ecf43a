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

bool GetIniFileName(String& path)
{
    if (IniFileName().empty())
        return false;
    path = IniFileName();
    return true;
}

void SetIniFileName(const String& path) { IniFileName() = path; }

void ChangeSettingsFile(const std::function<void(TMemIniFile& ini)>& change)
{
    String path;
    if (IniWriteFailed || !GetIniFileName(path))
        return;
    try {
        TMemIniFile ini(path);
        change(ini);
        if (!ini.UpdateFile())
            IniWriteFailed = true;
    } catch (const std::exception&) {
        IniWriteFailed = true;
    }
}

std::unique_ptr<TMemIniFile> OpenSettingsFile()
{
    String path;
    if (!GetIniFileName(path))
        return nullptr;
    return std::make_unique<TMemIniFile>(path);
}
