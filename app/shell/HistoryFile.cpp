// The history file's image, its entries and their pruning.
#include "HistoryFile.h"

#include "app/common/FileHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "base/Stream.h"
#include "base/StringList.h"

TMemIniFile* HistoryIniFile = nullptr;

namespace {

constexpr char16_t PosKey[] = u"Pos";
constexpr char16_t VerticalKey[] = u"Vertical";

} // namespace

String HistoryFileName(const String& settingsPath) { return ChangeFileExt(settingsPath, u".his"); }

std::unique_ptr<TMemIniFile> CreateHistoryFile()
{
    // The settings file as the entry settled it (the same path GetIniFileName decided).
    const String& settings = SettingsFilePath();
    if (settings.empty())
        return nullptr;
    const String path = HistoryFileName(settings);
    auto ini = std::make_unique<TMemIniFile>(String());
    ini->Rename(path, false);
    if (!FileExistsSafe(path))
        return ini;
    // A file that cannot be read whole (locked, not our text) gives no history this run rather than an
    // image that would overwrite it at the end.
    try {
        const std::string bytes = ReadFileBytes(path);
        if (!IsSettingsText(bytes))
            return nullptr;
        TStringList lines;
        lines.SetTextBytes(bytes);
        ini->SetStrings(lines);
    } catch (const std::exception&) {
        return nullptr;
    }
    return ini;
}

void UpdateHistoryFile()
{
    if (!HistoryIniFile)
        return;
    bool written = false;
    try {
        written = HistoryIniFile->UpdateFile(TFileReaders::OwnerOnly);
    } catch (const std::exception&) {
        written = false; // noted as a failed settings write below
    }
    if (written)
        SettingsWriteSucceeded();
    else
        SettingsWriteFailed(HistoryIniFile->FileName());
}

void DeleteHistoryFile()
{
    if (!HistoryIniFile)
        return;
    const String& path = HistoryIniFile->FileName();
    if (FileExistsSafe(path) && !RemoveFile(path))
        SettingsWriteFailed(path);
}

void PruneHistoryFile(const std::function<bool(const String& path)>& fileExists,
                      const std::function<bool(const String& path)>& driveReady)
{
    if (!HistoryIniFile)
        return;
    TMemIniFile& ini = *HistoryIniFile;
    TStringList sections;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        const String& name = sections.Strings(i);
        bool keep = false;
        if (name.empty())
            keep = false;
        else if (fileExists(name))
            keep = ini.ValueExists(name, u"Mark0") || ini.ReadInteger(name, PosKey, 0) != 0 ||
                   ini.ReadBool(name, VerticalKey, false);
        else
            keep = !driveReady(name);
        if (!keep)
            ini.EraseSection(name);
    }
    UpdateHistoryFile();
}
