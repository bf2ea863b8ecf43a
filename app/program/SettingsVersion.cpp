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
        // The image read here is the one the main form and the first window read again.
        const std::unique_ptr<TMemIniFile> ini = OpenSettingsFile();
        if (!ini || SettingsFileUnreadable)
            return true; // the defaults; a file that cannot be read is not rewritten
        IniVersion = ini->ReadInteger(u"Common", u"IniVersion", IniVersion);
        if (IniVersion > CurrentIniVersion && !askUseNewer())
            return false;
        if (IniVersion != CurrentIniVersion) {
            ini->WriteInteger(u"Common", u"IniVersion", CurrentIniVersion);
            (void)UpdateSettingsFile(*ini);
        }
    } catch (...) {
        // A settings file that cannot be read or written does not stop the start.
    }
    return true;
}
