// Settling the settings file before the main form reads it.
#include "SettingsVersion.h"

#include "FileHelpers.h"
#include "ShellGlobals.h"

bool SettleSettingsFile(const String& iniPath, const std::function<bool()>&)
{
    const IShellPaths& paths = SystemShellPaths();
    if (!paths.FileExists(iniPath) && paths.FileExists(FolderPart(ProgramFilePath()) + u"VeskPortable.ini"))
        InitialSettingsFromPortableFile = true;
    return true;
}
