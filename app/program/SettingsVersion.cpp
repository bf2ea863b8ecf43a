// Settling the settings file's version before the main form reads it.
#include "SettingsVersion.h"

#include "app/common/FileHelpers.h"
#include "app/shell/ShellGlobals.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/IniFile.h"

bool SettleSettingsFile(const String& iniPath, const std::function<bool()>& askUseNewer)
{
    try {
        const IShellPaths& paths = SystemShellPaths();
        if (!paths.FileExists(iniPath) && paths.FileExists(FolderPart(ProgramFilePath()) + u"VeskPortable.ini"))
            InitialSettingsFromPortableFile = true;
        TMemIniFile ini(iniPath);
        IniVersion = ini.ReadInteger(u"Common", u"IniVersion", IniVersion);
        if (IniVersion > CurrentIniVersion && !askUseNewer())
            return false;
        if (IniVersion != CurrentIniVersion && !IniWriteFailed) {
            ini.WriteInteger(u"Common", u"IniVersion", CurrentIniVersion);
            if (!ini.UpdateFile())
                SettingsWriteFailed(iniPath);
        }
    } catch (...) {
        // A settings file that cannot be read or written does not stop the start.
    }
    return true;
}
