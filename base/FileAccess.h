// Files as the program uses them: reading beside other programs (with a mapped fallback), writing a
// file's new contents so that a failed write never costs the old ones, asking whether a file is there,
// and the folder the program runs from.
#pragma once

#include "String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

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

protected:
    InputFile() = default;
};

// Writes bytes as the whole new contents of path: into a new file in the same folder first, then that file
// takes the place of the old one, which keeps its attributes and permissions (on Windows also its
// alternate data streams, security descriptor and creation time). False, with the old file
// untouched and no stray file left, when anything fails: a read-only or unwritable target, a folder that
// cannot take a new file, a write that fails part-way (disk full, lost share), or the replacement itself.
// (On Windows it is also false when the new contents are in place but the old attributes could not be
// given back to them: such a file is not reported as saved as it was.)
[[nodiscard]] bool ReplaceFileContents(const String& path, std::string_view bytes);
// The same for contents made piece by piece, so that they never have to be held whole: next returns
// the following bytes (valid until it is called again), and an empty piece once there are none left.
// An exception from next leaves the old file untouched, removes the new one and passes on.
[[nodiscard]] bool ReplaceFileContents(const String& path, const std::function<std::string_view()>& next);
// Test seam: called with the target and the new file once the new contents are complete and flushed,
// just before the new file takes the old one's place (the last moment a process can die with the old
// file in place). Unset in the program.
extern std::function<void(const String& path, const String& newFile)> OnReplacementWritten;

#ifdef _WIN32
// How ReplaceFileContents puts a new file over an existing one: the system's ReplaceFileW, nonzero on
// success with the reason in the thread's last error otherwise. Tests put a stand-in here to play a
// volume that cannot replace, or a file another program holds.
using TReplaceFileCall = int (*)(const wchar_t* replaced, const wchar_t* replacement);
extern TReplaceFileCall ReplaceFileCall;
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
// writing a zero into its share of the pages: the system makes a fresh small page ready one fault at a
// time, and a block of 100 MB costs more in faults than in writing it (under Wine, which has no large
// pages, the faults are most of an open). Only for memory whose content does not matter yet; a block
// under 16 MB, or a machine of one core, is left to the writes that follow. Nothing happens on Linux,
// where AdviseLargePages already gives such blocks large pages.
void TouchPagesInParallel(void* block, size_t bytes) noexcept;

// Folder of the running program, without a separator at the end (empty when it cannot be told).
String ProgramFolder();

// The error text of the last failing system call of this thread (for messages and test output).
String LastSystemErrorText();
