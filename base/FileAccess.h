// Files as the program uses them: reading beside other programs (with a mapped fallback), writing a
// file's new contents so that a failed write never costs the old ones, asking whether a file is there,
// and the folder the program runs from.
#pragma once

#include "FileReaders.h"
#include "String.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A read-only mapping of the first bytes of a file, read in place instead of copied out. A page of it
// can fail to come in when the file was cut short by another program meanwhile or its device failed:
// reads of the view belong inside Read, where such a page does not end the program.
class TFileView {
public:
    virtual ~TFileView() = default;
    TFileView(const TFileView&) = delete;
    TFileView& operator=(const TFileView&) = delete;

    const char* Data() const noexcept { return FData; }
    size_t Size() const noexcept { return FSize; }
    // Runs work, which reads the view on this thread and on any threads it waits for. When a page of
    // the view cannot be read, zero pages take the view's place for the rest of work and the answer is
    // false: what work made of the view is not the file's. An exception from work passes on, with the
    // guard gone. One guarded read at a time in the process: a second waits for the first.
    [[nodiscard]] virtual bool Read(const std::function<void()>& work) = 0;
    // Whether a page failed in a Read (also one that an exception left): zero pages hold the view.
    bool Lost() const noexcept { return FZeroPages; }

protected:
    TFileView(const char* data, size_t size) noexcept : FData(data), FSize(size) {}
    const char* FData;
    size_t FSize;
    bool FZeroPages = false;
};

class InputFile {
public:
    enum class Sharing {
        DenyWriters, // others may read, nobody may have it open for writing
        All,         // others may read, write and delete it meanwhile
    };

    // Null when the file cannot be opened this way (missing, no access, locked, a folder).
    static std::unique_ptr<InputFile> Open(const String& path, Sharing sharing);

    virtual ~InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Bytes in the file; -1 when the system cannot tell.
    virtual int64_t Size() = 0;
    // Reads up to count bytes from the current position in one call; bytes read, -1 on error.
    virtual int64_t Read(void* buffer, size_t count) = 0;
    // Copies the first count bytes through a read-only mapping of the file; false when no mapping can be made.
    virtual bool ReadMapped(void* buffer, size_t count) = 0;
    // Reads the first count bytes of a file just opened, as Read does, the quickest way the system has
    // for a block of many megabytes; bytes read, -1 on error.
    virtual int64_t ReadLarge(void* buffer, size_t count) { return Read(buffer, count); }
    // A view of the first count bytes (count > 0) through a read-only mapping; null when the system
    // cannot map the file.
    virtual std::unique_ptr<TFileView> MapView(size_t count) = 0;

protected:
    InputFile() = default;
};

// Writes bytes as the whole new contents of path: into a new file in the same folder first, then that file
// takes the old one's name in one rename, so that at every moment the name holds either the old contents
// or the new ones. The new file gets the old one's attributes and permissions first (on Windows also its
// security descriptor, alternate data streams and creation time). False, with the old file untouched, no
// stray file left and the reason in the system's last error, when anything fails: a read-only or
// unwritable target, a folder that cannot take a new file, a write that fails or stops short (a full disk
// is told as such), or the rename itself.
// A symbolic link is followed: its target takes the new contents, and the link stays a link; a target
// that is missing is made through the link first (false, with nothing written, where it cannot be).
// A file of more than one name (hard links) is written in place, so that every name sees the new
// contents: first a complete copy of the old contents goes beside it, then the new contents over the old
// ones; a write that fails puts the copy's contents back. Under Wine, where a new file cannot take the
// old one's Unix mode, the old file itself takes the new contents too: it gets a second name for the
// time of the save, the complete new file takes the user's name in one rename, the old file is rewritten
// with the new contents and takes the name back, so the name still never holds anything but the old or
// the new contents.
// (On Windows it is also false when the new contents are in place but the old attributes could not be
// given back to them: such a file is not reported as saved as it was. And should the old file vanish
// while the new one cannot take its name, the new file is the only copy of the contents: it is kept,
// read-only, and named by KeptReplacementFile and in LastSystemErrorText; so is the copy of the old
// contents that a failed write in place could not put back.)
// After a success, what killed saves left in that folder goes (RemoveLeftoverReplacementFiles).
[[nodiscard]] bool ReplaceFileContents(const String& path, std::string_view bytes,
                                       TFileReaders readers = TFileReaders::AsBefore);
// The same for contents made piece by piece, so that they never have to be held whole: next returns
// the following bytes (valid until it is called again), and an empty piece once there are none left.
// An exception from next leaves the old file untouched, removes the new one and passes on.
[[nodiscard]] bool ReplaceFileContents(const String& path, const std::function<std::string_view()>& next,
                                       TFileReaders readers = TFileReaders::AsBefore);
// Test seam: called with the target and the new file once the new contents are complete and flushed,
// just before the new file takes the old one's place (the last moment a process can die with the old
// file in place). Unset in the program.
extern std::function<void(const String& path, const String& newFile)> OnReplacementWritten;

// The file that the last ReplaceFileContents of this thread kept because it had become the only copy of
// contents (see above); empty when that call kept none.
String KeptReplacementFile();

// The name of a file a save makes beside the file it saves ("vsk-", sixteen hexadecimal digits of
// nonce, "-", eight check digits derived from the nonce, ".tmp"), and whether a name is one of them:
// only such names are ever taken for leftovers, so that no file of a user's is.
String ReplacementFileName(uint64_t nonce);
bool IsReplacementFileName(StringView name);

// Removes the files that saves into folder left behind when their process was killed: only files of
// names IsReplacementFileName accepts, not read-only (a kept copy), not written to for minAge, and not
// open in any process (a save of another instance holds its new file open until the rename). Nothing
// fails: what cannot be removed stays. Returns how many went.
int RemoveLeftoverReplacementFiles(const String& folder, std::chrono::seconds minAge = std::chrono::minutes(10));

// A save's turn at a file: while one is held, no other turn at the same file is given, in this process or
// another of the user's session (two instances saving one file), so that a save that checks whether the
// file changed on disk and then writes it does both before another save can. Asked for by the file's
// final path, so symbolic links to it share it. A turn is not held when another save kept it for all of
// wait (Busy: that save is going on) or when the file cannot be opened (there is nothing to guard).
// Against saves of other sessions and machines the turn also holds the file (Windows): open, so that no
// other program may open it for writing, with a byte far past its end locked, which the turn of another
// session or machine must lock too; the save's ReplaceFileContents lets go of it once the new contents
// are complete, just before they take the file's place.
// A turn belongs to the thread that took it (Windows) and is released on that thread.
class TFileSaveTurn {
public:
    TFileSaveTurn() = default;
    TFileSaveTurn(const String& path, std::chrono::milliseconds wait);
    ~TFileSaveTurn();
    TFileSaveTurn(TFileSaveTurn&& other) noexcept;
    TFileSaveTurn& operator=(TFileSaveTurn&& other) noexcept;
    bool Held() const noexcept { return FHeld; }
    bool Busy() const noexcept { return FBusy; }
    void Release() noexcept;

private:
#ifdef _WIN32
    // Holds the file against writers outside the session until path is replaced (ReplaceFileContents
    // lets go of it then) or the turn ends; false when another save held it for all of the wait.
    bool Hold(const std::wstring& path, std::chrono::steady_clock::time_point deadline);
#endif
    intptr_t FFile = -1; // the mutex (Windows) or the descriptor holding a lock (elsewhere)
    intptr_t FHold = -1; // the token of the file's hold (Windows)
    std::wstring FName;  // the mutex's name (Windows)
    bool FHeld = false;
    bool FBusy = false;
};

#ifdef _WIN32
// The system calls through which ReplaceFileContents works, as seams: tests put stand-ins here to play a
// volume that cannot replace, a file another program holds, or a disk that fills up. Each is nonzero on
// success, with the reason in the thread's last error otherwise.
// Puts the complete new file over the existing one in one rename (by default: the rename that keeps
// other programs' open handles on the old file working where the volume offers it, else MoveFileExW).
using TReplaceFileCall = int (*)(const wchar_t* replaced, const wchar_t* replacement);
extern TReplaceFileCall ReplaceFileCall;
// Writes count bytes into the new file (by default WriteFile); written may come back smaller than count.
using TWriteFileCall = int (*)(void* file, const void* data, unsigned long count, unsigned long* written);
extern TWriteFileCall WriteFileCall;
#endif

// False for an empty name, for a name on a drive that is not ready (nothing can be read there) and for
// a folder; otherwise whether the file exists, following links.
bool FileExistsSafe(const String& fileName);

// Asks the system to back a large block that is about to be written whole (the block a file's text is
// loaded into, the new text of a replace-all) with large pages where it offers them without
// privileges: transparent huge pages on Linux. Touching fresh memory one small page at a time is most
// of what opening a file of 100 MB or replacing all through it costs.
// Nothing happens on Windows, which gives large pages only to accounts holding the lock-pages
// privilege, nor for a block smaller than one large page.
void AdviseLargePages(void* block, size_t bytes) noexcept;

// Takes the pages of a fresh block that is about to be written whole, several threads at once, each
// locking and unlocking its share of the pages a piece at a time (writing a zero into each page the
// system will not lock): the system makes a fresh small page ready one fault at a time, and a block of
// 100 MB costs more in faults than in writing it (under Wine, which has no large pages, the faults are
// most of an open; a lock takes a piece's pages in one call). Only for memory whose content does not
// matter yet; a block under 16 MB, or a machine of one core, is left to the writes that follow.
// Nothing happens on Linux, where AdviseLargePages already gives such blocks large pages.
void TouchPagesInParallel(void* block, size_t bytes) noexcept;

// Folder of the running program, without a separator at the end (empty when it cannot be told).
String ProgramFolder();

// The error text of the last failing system call of this thread (for messages and test output).
String LastSystemErrorText();
