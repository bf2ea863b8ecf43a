// The settings import and reset that take effect at the end of a run. A failure is reported once, as
// every failed settings write is: the user asked for the change and must learn that it did not happen.
#include "SettingsReplace.h"

#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "base/StringList.h"

bool MergeIniFile(const TMemIniFile& source, TMemIniFile& target)
{
    target.Clear();
    TStringList sections;
    source.ReadSections(sections);
    bool ours = false;
    for (int i = 0; i < sections.Count(); ++i) {
        const String& section = sections[i];
        if (section == u"MainForm")
            ours = true;
        TStringList values;
        source.ReadSectionValues(section, values);
        for (int j = 0; j < values.Count(); ++j)
            target.WriteString(section, values.Names(j), values.ValueFromIndex(j));
    }
    return ours;
}

void ImportSettings(const String& path)
{
    const String& settings = SettingsFilePath();
    if (settings.empty() || !FileExistsSafe(path))
        return;
    try {
        TMemIniFile target(settings);
        const TMemIniFile source(path);
        if (!MergeIniFile(source, target))
            return;
        if (target.UpdateFile())
            SettingsWriteSucceeded();
        else
            SettingsWriteFailed(settings);
    } catch (...) {
        SettingsWriteFailed(settings);
    }
}

void ResetSettings()
{
    const String& settings = SettingsFilePath();
    if (settings.empty())
        return;
    try {
        TMemIniFile ini(settings);
        ini.Clear();
        if (ini.UpdateFile())
            SettingsWriteSucceeded();
        else
            SettingsWriteFailed(settings);
    } catch (...) {
        SettingsWriteFailed(settings);
    }
}
