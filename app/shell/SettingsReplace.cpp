// The settings import and reset that take effect at the end of a run. A failure is reported once, as
// every failed settings write is: the user asked for the change and must learn that it did not happen.
#include "SettingsReplace.h"

#include "app/common/FileHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/settings/SettingsParts.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Numbers.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "base/StringList.h"
#include "base/TextServices.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// One entry of a list of code the settings run: its display name and what it is (compared to tell
// an entry changed).
struct TCodeItem {
    String Name;
    String Identity;
};

std::vector<TCodeItem> ListedItems(const TMemIniFile& ini, const char16_t* list, const char16_t* prefix,
                                   const std::function<bool(const String& section, TCodeItem& item)>& read)
{
    std::vector<TCodeItem> result;
    std::vector<int> numbers;
    if (!ReadListItems(ini, list, prefix, numbers))
        return result;
    for (const int n : numbers) {
        TCodeItem item;
        if (read(prefix + IntToStr(n), item))
            result.push_back(std::move(item));
    }
    return result;
}

// The plug-ins, the event macros (macros with events) and the tools a settings file lists.
std::vector<TCodeItem> CodeItems(const TMemIniFile& ini)
{
    std::vector<TCodeItem> items = ListedItems(ini, u"Plugins", u"Plugins\\Plugin", [&](const String& section, TCodeItem& item) {
        item.Identity = u"plugin:" + UpperCase(ini.ReadString(section, u"FileName", String()));
        item.Name = ini.ReadString(section, u"FileName", String());
        return !item.Name.empty();
    });
    for (TCodeItem& macro : ListedItems(ini, u"Macros", u"Macros\\Macro", [&](const String& section, TCodeItem& item) {
             if (ini.ReadInteger(section, u"Events", 0) == 0)
                 return false;
             item.Identity = u"macro:" + UpperCase(ini.ReadString(section, u"FileName", String()));
             item.Name = ini.ReadString(section, u"FileName", String());
             return !item.Name.empty();
         }))
        items.push_back(std::move(macro));
    for (TCodeItem& tool : ListedItems(ini, u"Tools", u"Tools\\Tool", [&](const String& section, TCodeItem& item) {
             const String file = ini.ReadString(section, u"FileName", String());
             item.Identity = u"tool:" + file + u"\n" + ini.ReadString(section, u"Parameters", String()) + u"\n" +
                             ini.ReadString(section, u"WorkingDir", String()) + u"\n" +
                             ini.ReadString(section, u"DosStr", String());
             item.Name = ini.ReadString(section, u"Caption", String());
             if (item.Name.empty())
                 item.Name = file;
             return !file.empty();
         }))
        items.push_back(std::move(tool));
    return items;
}

// The macro files a settings file lists (upper-cased), whatever their events.
std::vector<String> MacroFiles(const TMemIniFile& ini)
{
    std::vector<String> files;
    std::vector<int> numbers;
    if (ReadListItems(ini, u"Macros", u"Macros\\Macro", numbers))
        for (const int n : numbers)
            files.push_back(UpperCase(ini.ReadString(u"Macros\\Macro" + IntToStr(n), u"FileName", String())));
    return files;
}

std::unique_ptr<TMemIniFile> ReadIni(const String& path)
{
    try {
        return std::make_unique<TMemIniFile>(path);
    } catch (const std::exception&) {
        return nullptr; // the callers answer an unreadable file
    }
}

// The settings file kept as a numbered backup beside it; true when there was nothing to keep.
bool KeepBackup(const String& settings)
{
    if (!FileExistsSafe(settings))
        return true;
    return CopyFileTo(settings, MakeBackupName(settings), true);
}

} // namespace

bool MergeIniFile(const TMemIniFile& source, TMemIniFile& target)
{
    // A source the copy below would only rebuild (any file this program wrote) is shared as it is:
    // the copy takes heap blocks for every name and line, seconds for a large file under Wine.
    if (source.IsPlain()) {
        target.Assign(source);
        bool ours = false;
        source.ForEachSection([&](const String& section) { ours = ours || section == u"MainForm"; });
        return ours;
    }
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
        // Event macros this installation did not run come in with no events: the user turns them on.
        const std::vector<String> known = MacroFiles(target);
        {
            const TMemIniFile source(path);
            if (!MergeIniFile(source, target))
                return;
        } // the target alone holds what it took from the source: a change below copies nothing
        std::vector<int> numbers;
        if (ReadListItems(target, u"Macros", u"Macros\\Macro", numbers))
            for (const int n : numbers) {
                const String section = u"Macros\\Macro" + IntToStr(n);
                const String file = UpperCase(target.ReadString(section, u"FileName", String()));
                if (target.ReadInteger(section, u"Events", 0) != 0 &&
                    std::find(known.begin(), known.end(), file) == known.end())
                    target.WriteInteger(section, u"Events", 0);
            }
        if (!KeepBackup(settings)) {
            SettingsWriteFailed(settings);
            return;
        }
        if (target.UpdateFile(TFileReaders::OwnerOnly))
            SettingsWriteSucceeded();
        else
            SettingsWriteFailed(settings);
    } catch (const std::exception&) {
        SettingsWriteFailed(settings); // noted and told like any failed settings write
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
        if (!KeepBackup(settings)) {
            SettingsWriteFailed(settings);
            return;
        }
        if (ini.UpdateFile(TFileReaders::OwnerOnly))
            SettingsWriteSucceeded();
        else
            SettingsWriteFailed(settings);
    } catch (const std::exception&) {
        SettingsWriteFailed(settings); // noted and told like any failed settings write
    }
}

TImportFileCheck CheckImportFile(const String& path, const String& currentPath)
{
    TImportFileCheck check;
    if (!FileExistsSafe(path))
        return check;
    const std::unique_ptr<TMemIniFile> imported = ReadIni(path);
    if (!imported)
        return check;
    // The name compared exactly, as the import does.
    bool ours = false;
    imported->ForEachSection([&](const String& section) { ours = ours || section == u"MainForm"; });
    if (!ours) {
        check.Kind = TImportFileKind::NotSettings;
        return check;
    }
    if (imported->ReadInteger(u"Common", u"IniVersion", 0) > SettingsFormatVersion) {
        check.Kind = TImportFileKind::Newer;
        return check;
    }
    check.Kind = TImportFileKind::Settings;
    std::vector<TCodeItem> current;
    if (!currentPath.empty() && FileExistsSafe(currentPath))
        if (const std::unique_ptr<TMemIniFile> ini = ReadIni(currentPath))
            current = CodeItems(*ini);
    for (const TCodeItem& item : CodeItems(*imported))
        if (std::none_of(current.begin(), current.end(), [&](const TCodeItem& c) { return c.Identity == item.Identity; }))
            check.CodeItems.push_back(item.Name);
    return check;
}
