// The history file's image, its entries and their pruning.
#include "HistoryFile.h"

#include "app/common/FileHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/Drives.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "base/TextServices.h"

#include <unordered_map>
#include <unordered_set>

TMemIniFile* HistoryIniFile = nullptr;

namespace {

constexpr char16_t PosKey[] = u"Pos";
constexpr char16_t VerticalKey[] = u"Vertical";

// Whether a section still says something about its file: a bookmark, a caret past the start or
// vertical writing (the older form of bookmarks alone does not count, as the pruning has it).
bool CarriesHistory(const TMemIniFile& ini, const String& name)
{
    return ini.ValueExists(name, u"Mark0") || ini.ReadInteger(name, PosKey, 0) != 0 ||
           ini.ReadBool(name, VerticalKey, false);
}

// Whether a section just read is kept: not what no document would ever read back (sections without a
// name, sections that say nothing, and the later sections of a name that stands twice, since a read
// finds the first). A file grown with such entries would otherwise be held whole, written whole with
// every document's save and walked at every end. A later section of a name whose first was kept is
// told by the image, which then holds the name twice; only the names dropped are remembered apart, so
// that a large history of entries that say something is not held a second time as a set of names.
class TReadEntryFilter {
public:
    bool operator()(const TMemIniFile& ini, const String& name)
    {
        if (name.empty() || ini.SectionCount(name) > 1)
            return false;
        if (!FDropped.empty() && FDropped.count(UpperCase(name)))
            return false;
        if (CarriesHistory(ini, name))
            return true;
        FDropped.insert(UpperCase(name));
        return false;
    }

private:
    std::unordered_set<String> FDropped; // upper-cased
};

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
        ini->SetBytes(bytes, TReadEntryFilter());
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
                      const std::function<bool(const String& path)>& driveReady,
                      const std::function<bool(const String& folder)>& folderExists)
{
    if (!HistoryIniFile)
        return;
    TMemIniFile& ini = *HistoryIniFile;
    // Each drive is asked once whether it is ready, not once for each of its files.
    const TDriveReadyMemo drives;
    // Each folder once whether it is there (the upper-cased folder → whether it exists).
    std::unordered_map<String, bool> folders;
    const auto exists = [&](const String& name) {
        const String folder = ExtractFilePath(name);
        if (!folder.empty()) {
            const auto [it, added] = folders.try_emplace(UpperCase(folder), false);
            if (added)
                it->second = folderExists(folder);
            if (!it->second)
                return false;
        }
        return fileExists(name);
    };
    // One pass over the sections: erasing them one by one costs the square of a large file.
    ini.EraseSections([&](const String& name) {
        if (name.empty())
            return true;
        if (exists(name))
            return !CarriesHistory(ini, name);
        return driveReady(name);
    });
    UpdateHistoryFile();
}
