// The settings file's path, the state of its writes and its image shared during the start.
#include "SettingsFileAccess.h"

#include "base/DateTime.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/IniFile.h"
#include "base/Stream.h"
#include "base/StringList.h"

#include <cstdint>
#include <exception>

namespace {

String& IniFileName()
{
    static String path;
    return path;
}

// The time and size that tell a file rewritten since it was read.
struct FileStamp {
    bool Known = false;
    TDateTime Age = 0;
    int64_t Size = -1;
    bool operator==(const FileStamp&) const = default;
};

// From the folder's listing: it answers while another program holds the file locked.
FileStamp StampOf(const String& path)
{
    FileStamp stamp;
    TSearchRec rec;
    if (FindFirst(path, faAnyFile & ~faDirectory, rec) == FindResult::Found && !(rec.Attr & faDirectory)) {
        stamp.Known = true;
        stamp.Age = rec.TimeStamp;
        stamp.Size = rec.Size;
    }
    return stamp;
}

// The last image read or written, with the stamp the file had then.
bool OverwriteAllowed = false; // the user changed a setting while the file was unreadable

struct SharedImage {
    int Scopes = 0; // TSharedSettingsImage objects alive
    String Path;
    FileStamp Stamp;
    std::unique_ptr<TMemIniFile> Image; // shared with each reader until one changes its copy
    bool Valid = false;
};

SharedImage& Shared()
{
    static SharedImage image;
    return image;
}

void Share(const TMemIniFile& ini, const FileStamp& stamp)
{
    SharedImage& shared = Shared();
    if (shared.Scopes == 0)
        return;
    shared.Valid = stamp.Known;
    shared.Path = ini.FileName();
    shared.Stamp = stamp;
    shared.Image = std::make_unique<TMemIniFile>(String());
    shared.Image->Assign(ini);
}

std::unique_ptr<TMemIniFile> EmptyImage(const String& path)
{
    auto ini = std::make_unique<TMemIniFile>(String());
    ini->Rename(path, false);
    return ini;
}

// The writes gathered by TSettingsWriteBatch and KeepSettingsWritesForExit.
struct Gathering {
    bool ExitWriter = false;
    int Batches = 0;
    bool UntilExit = false;
    std::unique_ptr<TMemIniFile> Image; // null while no change came
    bool Active() const noexcept { return Batches > 0 || UntilExit; }
};

Gathering& Gathered()
{
    static Gathering gathering;
    return gathering;
}

std::unique_ptr<TMemIniFile> CopyOf(const TMemIniFile& ini)
{
    auto copy = EmptyImage(ini.FileName());
    copy->Assign(ini);
    return copy;
}

bool WriteGathered()
{
    Gathering& gathered = Gathered();
    if (gathered.Active() || !gathered.Image)
        return true;
    const std::unique_ptr<TMemIniFile> image = std::move(gathered.Image);
    if (image->FileName() != SettingsFilePath())
        return false;
    return UpdateSettingsFile(*image);
}

// Told once: the state stays set until the run's settings path changes or a write succeeds.
void ReportUnreadable(const String& path)
{
    if (SettingsFileUnreadable)
        return;
    SettingsFileUnreadable = true;
    if (OnSettingsReadFailed)
        OnSettingsReadFailed(path);
}

// The settings file read whole; null when it is there but cannot be read as a settings file.
std::unique_ptr<TMemIniFile> LoadSettingsImage(const String& path)
{
    if (DirectoryExists(path))
        return nullptr;
    auto ini = EmptyImage(path);
    if (!FileExistsSafe(path))
        return ini;
    try {
        const FileStamp stamp = StampOf(path);
        const std::string bytes = ReadFileBytes(path);
        if (!IsSettingsText(bytes))
            return nullptr;
        ini->SetBytes(bytes);
        Share(*ini, stamp);
    } catch (const std::exception&) {
        return nullptr;
    }
    return ini;
}

// The image a change starts from. While the shared image still stands for the file the change takes
// it over instead of a copy: a change copies what it shares, which for a large file costs as much as
// reading it, and the write that follows shares its own result again (a gathered change serves the
// readers meanwhile).
std::unique_ptr<TMemIniFile> ImageForChange(const String& path)
{
    SharedImage& shared = Shared();
    if (!shared.Valid || !shared.Image || shared.Path != path || !(StampOf(path) == shared.Stamp))
        return OpenSettingsFile();
    auto ini = EmptyImage(path);
    ini->Assign(*shared.Image);
    shared.Valid = false;
    shared.Image.reset();
    return ini;
}

} // namespace

bool IniWriteFailed = false;
std::function<void(const String& path)> OnSettingsWriteFailed;
bool SettingsFileUnreadable = false;
std::function<void(const String& path)> OnSettingsReadFailed;

const String& SettingsFilePath() { return IniFileName(); }

void SetSettingsFilePath(const String& path)
{
    IniFileName() = path;
    Shared().Valid = false;
    Gathered().UntilExit = false;
    Gathered().Image.reset();
    SettingsFileUnreadable = false;
    OverwriteAllowed = false;
}

void AllowSettingsOverwrite() { OverwriteAllowed = true; }

void SettingsWriteFailed(const String& path)
{
    if (IniWriteFailed)
        return;
    IniWriteFailed = true;
    if (OnSettingsWriteFailed)
        OnSettingsWriteFailed(path);
}

void SettingsWriteSucceeded() { IniWriteFailed = false; }

bool IsSettingsText(std::string_view bytes)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
        return bytes.size() % 2 == 0;
    size_t i = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < bytes.size()) {
        const uint8_t lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The shortest form only, no surrogates, nothing above U+10FFFF.
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        if (bytes.size() - i < length || byte(i + 1) < low || byte(i + 1) > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return false;
        i += length;
    }
    return true;
}

void ChangeIniFile(const String& path, const std::function<void(TMemIniFile& ini)>& change)
{
    if (path.empty())
        return;
    try {
        TMemIniFile ini(path);
        change(ini);
        if (ini.UpdateFile(TFileReaders::OwnerOnly))
            SettingsWriteSucceeded();
        else
            SettingsWriteFailed(path);
    } catch (const std::exception&) {
        SettingsWriteFailed(path);
    }
}

void ChangeSettingsFile(const std::function<void(TMemIniFile& ini)>& change)
{
    const String& path = SettingsFilePath();
    if (path.empty())
        return;
    try {
        Gathering& gathered = Gathered();
        if (gathered.Active() && gathered.Image && gathered.Image->FileName() == path) {
            change(*gathered.Image);
            return;
        }
        std::unique_ptr<TMemIniFile> ini = ImageForChange(path);
        if (SettingsFileUnreadable && !OverwriteAllowed)
            return;
        change(*ini);
        if (gathered.Active())
            gathered.Image = std::move(ini);
        else
            (void)UpdateSettingsFile(*ini);
    } catch (const std::exception&) {
        SettingsWriteFailed(path);
    }
}

std::unique_ptr<TMemIniFile> OpenSettingsFile()
{
    const String& path = SettingsFilePath();
    if (path.empty())
        return nullptr;
    if (const Gathering& gathered = Gathered(); gathered.Active() && gathered.Image && gathered.Image->FileName() == path)
        return CopyOf(*gathered.Image);
    const SharedImage& shared = Shared();
    if (shared.Valid && shared.Path == path && StampOf(path) == shared.Stamp) {
        auto ini = EmptyImage(path);
        ini->Assign(*shared.Image);
        return ini;
    }
    if (auto ini = LoadSettingsImage(path))
        return ini;
    ReportUnreadable(path);
    return EmptyImage(path);
}

bool UpdateSettingsFile(const TMemIniFile& ini)
{
    const String& path = SettingsFilePath();
    if (path.empty() || ini.FileName() != path)
        return false;
    if (Gathering& gathered = Gathered(); gathered.Active()) {
        gathered.Image = CopyOf(ini);
        return true;
    }
    Shared().Valid = false;
    bool written = false;
    try {
        written = ini.UpdateFile(TFileReaders::OwnerOnly);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        SettingsWriteFailed(path);
        return false;
    }
    SettingsWriteSucceeded();
    SettingsFileUnreadable = false;
    OverwriteAllowed = false;
    Share(ini, StampOf(path));
    return true;
}

TSharedSettingsImage::TSharedSettingsImage() { ++Shared().Scopes; }

TSharedSettingsImage::~TSharedSettingsImage()
{
    SharedImage& shared = Shared();
    if (--shared.Scopes == 0) {
        shared.Valid = false;
        shared.Image.reset();
    }
}

TSettingsWriteBatch::TSettingsWriteBatch() { ++Gathered().Batches; }

TSettingsWriteBatch::~TSettingsWriteBatch()
{
    if (--Gathered().Batches == 0)
        (void)WriteGathered(); // a failure is told through SettingsWriteFailed
}

void KeepSettingsWritesForExit()
{
    if (Gathered().ExitWriter)
        Gathered().UntilExit = true;
}

void SetSettingsExitWriter(bool present)
{
    Gathering& gathered = Gathered();
    gathered.ExitWriter = present;
    if (!present && gathered.UntilExit)
        (void)FinishSettingsWrites(true);
}

bool FinishSettingsWrites(bool write)
{
    Gathering& gathered = Gathered();
    gathered.UntilExit = false;
    if (!write)
        gathered.Image.reset();
    return WriteGathered();
}
