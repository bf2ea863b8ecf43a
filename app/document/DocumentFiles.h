// The window-free rules of saving, backups, auto-save and change detection: backup and auto-save
// names with their rotation, folders resolved against the document's folder, the name proposed for an
// untitled document, the save dialog's preselections, the auto-save timer's arming and the change test.
#pragma once

#include "app/common/DialogFilter.h"
#include "base/String.h"
#include "engine/text/FileEncoding.h"
#include "engine/text/TextFileReader.h"

#include <cstdint>
#include <vector>

// A backup or auto-save folder option made absolute: a name without any backslash is a sub-folder of
// the document's folder; a relative path with a backslash is taken against the program's folder; an
// absolute path stays. The process's current folder is not changed; a bare name of an untitled
// document (no document folder) stays relative, to the current folder.
String ResolveDocumentFolder(const String& option, const String& documentFolder, const String& programFolder);

// The name for the next numbered backup "%s.~%d~" of name after making room: with maxCount > 0 the
// copies move up one number (the oldest beyond maxCount is deleted) and number 1 is returned; with
// maxCount 0 or less nothing moves and the first free name (name itself, then 1, 2 ...) is returned.
// Empty when a copy could not be deleted or moved: the rotation stops there and no copy is overwritten.
String RotateNumberedBackups(const String& name, int32_t maxCount);

// Where Save copies the file before writing it. Empty when the option is off.
struct TBackupOptions {
    bool SaveToFolder = false;
    String Folder;
    bool SaveToSameFolder = false;
    bool RenameIfSameNameExists = false;
    int32_t MaxCount = 0;
};
// The copy in the backup folder (resolved): the folder and the file's name; with renaming the
// numbered name (made room for); without it "Backup-<name>" there when the plain name is taken.
// Both are empty when the numbered copies could not make room.
String FolderBackupName(const String& folder, const String& fileName, const TBackupOptions& options);
// The copy beside the file: "Backup-<name>" in the file's folder, numbered with renaming.
String SameFolderBackupName(const String& fileName, const TBackupOptions& options);

// The name proposed for an untitled document: its first line without the characters a file name
// cannot hold, at most 50 characters (when nameUntitled is on), else the untitled name; then "." and
// the mode's first extension when it has one.
String SuggestFileName(bool nameUntitled, const String& firstLine, const String& untitledName,
                       const String& defaultExt);

// The entry of the save dialog's encoding list for an encoding. An encoding without an entry of its
// own (feNone, feUTF16LE, feUTF16BE, feUTF8, which only detection gives) takes the entry that writes
// the same bytes, so the index always lies inside the list.
int SaveDialogEncodingIndex(TFileEncoding encoding);

// Whether a file counts as unchanged: its time could not be read (0), or it lies within 250 ms of
// the remembered one (both TDateTime, days).
bool FileDateUnchanged(double remembered, double current) noexcept;

// The auto-save timer's interval for a change: minutes × 60,000 when an interval is set and no
// auto-save is pending, else the delay (0 counts as 1 ms). stopFirst: the timer starts again from
// zero (pending, or no interval).
struct TAutoSaveArming {
    bool Arm = false;
    bool StopFirst = false;
    uint32_t Interval = 0;
};
TAutoSaveArming AutoSaveArming(bool enabled, bool imeComposing, bool pending, int32_t intervalMinutes,
                               int32_t delayMs) noexcept;

// The file name part of a document for an auto-save copy: the file's name, or the untitled name.
// An auto-save copy never lands on the document's own file or on the file or copy of another open
// document: such a name becomes the first free "%s.~%d~" that no document uses.
String DistinctAutoSaveName(const String& candidate, const String& ownFile, const std::vector<String>& taken);

// Whether saving text in encoding would lose characters: the code-page conversion needs its default
// character, or EUC-JP has no code for a character above U+007F, or UTF-8 (and UTF-7 where its
// converter drops one) meets a surrogate without its other half, or a code page writes a near character
// (a best fit) that reads back as another. UTF-16 loses nothing.
bool LosesCharacters(StringView text, TFileEncoding encoding);
// Whether an encoding can lose characters at all (UTF-16 cannot).
bool EncodingCanLoseCharacters(TFileEncoding encoding) noexcept;

// The message for a file too large to open: its size in bytes and the limit it passes (the bytes the
// loader reads or the characters a text store holds), or that its text did not fit in memory.
// fileSize -1: the size is not known and left out.
String TooLargeFileMessage(const String& fileName, int64_t fileSize, ETextFileTooLarge::TLimitKind kind,
                           int64_t limit);
// The message for a file of fileSize bytes that is too large to be read at all (longer than the loader
// reads), told before anything asks about its bytes; empty for a file that may be read.
String TooLargeToReadMessage(const String& fileName, int64_t fileSize);
