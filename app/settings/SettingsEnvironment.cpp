// The system's answers to the settings reader and writer, and the kept answers about plug-ins.
#include "SettingsEnvironment.h"

#include "SettingsFileAccess.h"
#include "app/common/FileHelpers.h"
#include "app/common/TextHelpers.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "base/TextServices.h"

String TSystemSettingsEnvironment::ProgramFileName() const { return ProgramFilePath(); }

bool TSystemSettingsEnvironment::FileExists(const String& path) const { return FileExistsSafe(path); }

bool TSystemSettingsEnvironment::DriveReady(const String& path) const
{
    const String drive = ExtractFileDrive(path);
    if (drive.empty())
        return true;
    if (drive.size() == 2 && drive[1] == u':')
        return IsDriveReady(drive[0]);
    return DirectoryExistsSafe(IncludeTrailingPathDelimiter(drive)); // a network share
}

int TSystemSettingsEnvironment::MonitorCount() const { return Monitors; }

bool TSystemSettingsEnvironment::IsMicaSupported() const { return MicaSupported; }

bool TSystemSettingsEnvironment::IconTitleFont(String& name, int& points) const
{
    if (IconTitleFontName.empty())
        return false;
    name = IconTitleFontName;
    points = IconTitleFontSize;
    return true;
}

bool TSystemSettingsEnvironment::AllowPlugin(const String& path)
{
    return AllowPluginWithTrustFile(PluginTrustFileName(SettingsFilePath()), path, AskUser);
}

String PluginTrustFileName(const String& settingsPath)
{
    return settingsPath.empty() ? String() : ExtractFilePath(settingsPath) + u"PluginTrust.ini";
}

bool AllowPluginWithTrustFile(const String& trustFile, const String& path,
                              const std::function<bool(const String& path)>& ask)
{
    // Keys are hashes: a path may hold "=", which an INI key cannot.
    const String key = GetMD5IdString(UpperCase(path));
    const String section = u"Plugins";
    if (!trustFile.empty()) {
        try {
            const TMemIniFile trust(trustFile);
            if (trust.ValueExists(section, key))
                return trust.ReadBool(section, key, false);
        } catch (const std::exception&) {
            // An unreadable file holds no answer: ask again.
        }
    }
    if (!ask)
        return false;
    const bool allowed = ask(path);
    // An answer that cannot be kept holds for this run's read only; the next start asks again.
    if (!trustFile.empty()) {
        try {
            TMemIniFile trust(trustFile);
            trust.WriteBool(section, key, allowed);
            (void)trust.UpdateFile(TFileReaders::OwnerOnly);
        } catch (const std::exception&) {
        }
    }
    return allowed;
}
