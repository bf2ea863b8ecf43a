// Folders and files through the system: listing with attributes, attributes, last-write times, copying,
// moving, deleting and creating folders. Results are values: 0 / true for success.
#pragma once

#include "DateTime.h"

#include <cstdint>
#include <memory>

// File attributes, the Windows bits. Elsewhere: read-only = no write permission, hidden = a name that
// begins with ".", directory and symbolic link from the file's type.
constexpr int faReadOnly = 0x1, faHidden = 0x2, faSysFile = 0x4, faDirectory = 0x10, faArchive = 0x20,
              faNormal = 0x80, faTemporary = 0x100, faSymLink = 0x400, faCompressed = 0x800, faAnyFile = 0x1FF;

// Results of FindFirst / FindNext: 0, or the system's error number (the Windows numbers on every system).
namespace FindResult {
constexpr int Found = 0, FileNotFound = 2, PathNotFound = 3, NoMoreFiles = 18;
}

struct TSearchRec {
    String Name;           // the entry's name, without folder
    int64_t Size = 0;      // bytes
    int Attr = 0;          // fa... bits
    TDateTime TimeStamp = 0; // last write, local time

    TSearchRec();
    ~TSearchRec();
    TSearchRec(const TSearchRec&) = delete;
    TSearchRec& operator=(const TSearchRec&) = delete;

    struct Finder;
    std::unique_ptr<Finder> FFinder; // the open listing, null when closed
    int FExcludeAttr = 0;
};

// Lists the entries of a folder that match a name pattern ("C:\dir\*.txt": "*" and "?" in the last part).
// Entries with the hidden, system or directory attribute are listed only when attr asks for it; "." and ".."
// come with faDirectory. FindClose ends the listing (the record's destructor does it too).
int FindFirst(const String& path, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec) noexcept;

// -1 when the file or folder cannot be reached.
int FileGetAttr(const String& fileName);
// 0 on success, else the system's error number. Elsewhere only faReadOnly has an effect.
int FileSetAttr(const String& fileName, int attr);

// The last-write time in local time; false when it cannot be read.
bool FileAge(const String& fileName, TDateTime& localTime);
// Sets the last-write time (local time).
[[nodiscard]] bool FileSetDate(const String& fileName, TDateTime localTime);

bool DirectoryExists(const String& folder);
// Creates the folder and every missing folder above it; true when it exists afterwards.
bool ForceDirectories(const String& folder);
bool CreateDir(const String& folder);
bool RemoveDir(const String& folder);
// Each false on failure, with the reason in LastSystemErrorText (FileAccess.h).
bool RemoveFile(const String& fileName);
bool RenameFile(const String& oldName, const String& newName);
// Copies contents, attributes and the last-write time; failIfExists keeps an existing target.
bool CopyFileTo(const String& source, const String& target, bool failIfExists);
// Moves a file (also across drives); an existing target is not replaced.
bool MoveFileTo(const String& source, const String& target);
