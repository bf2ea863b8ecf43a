// The file reader of the loader and the text-file tests: opening beside other programs, reading the
// first bytes of a file, and telling text from binary files.
#pragma once

#include "base/Exception.h"
#include "base/FileAccess.h"
#include "base/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// A read that fails after the file was opened.
class EFileReadError : public Exception {
public:
    using Exception::Exception;
};

// A file too large to edit: longer than the loader can hold, its text longer than a text store holds,
// or its text does not fit in memory.
class ETextFileTooLarge : public Exception {
public:
    // What is exceeded, for the message that names the file's size and the limit.
    enum TLimitKind {
        lkMemory,     // no limit of the program's own: the memory ran out
        lkBytes,      // Limit is the most bytes the loader reads
        lkCharacters, // Limit is the most UTF-16 units a text store holds
    };
    explicit ETextFileTooLarge(const String& fileName, int64_t fileSize = -1, TLimitKind kind = lkMemory,
                               int64_t limit = 0);
    int64_t FileSize; // bytes; -1 when not known
    TLimitKind LimitKind;
    int64_t Limit;
};

// Opens for reading while denying other writers; failing that, sharing everything; null when both fail.
std::unique_ptr<InputFile> OpenFileForReading(const String& fileName);

// Reads the first maxLen bytes (all of the file when shorter) into bytes. failed: the file could not be
// opened; fileSize: the whole file's size in bytes. A read error after opening raises EFileReadError.
// With wholeFile, a file longer than maxLen is refused with ETextFileTooLarge before anything is read,
// so that no caller ever gets a truncated text it might save back.
void ReadFileBytes(std::string& bytes, const String& fileName, int32_t maxLen, bool& failed, int64_t& fileSize,
                   bool wholeFile = false);

// A whole file's bytes in a block of their own, read without filling the block first.
struct TFileBytes {
    std::unique_ptr<char[]> Data;
    size_t Size = 0;
    char* begin() const noexcept { return Data.get(); }
    char* end() const noexcept { return Data.get() + Size; }
    std::string_view View() const noexcept { return {Data.get(), Size}; }
};
// ReadFileBytes of a whole file (wholeFile on) into such a block.
void ReadWholeFileBytes(TFileBytes& bytes, const String& fileName, int32_t maxLen, bool& failed, int64_t& fileSize);
// The same into the memory allocate(count) gives for a file of count bytes; returns the bytes read.
size_t ReadWholeFileInto(const String& fileName, int32_t maxLen, bool& failed, int64_t& fileSize,
                         const std::function<char*(size_t count)>& allocate);

// A whole file for a search over many files, in one open: with sniff, its first bytes are judged as
// IsTextFile judges them and only a file that looks like text is read on (isText false, bytes empty,
// otherwise), so a binary file costs a short read. failed and the exceptions as ReadWholeFileBytes,
// whose size limit applies only to a file that is read on.
void ReadTextFileBytes(TFileBytes& bytes, const String& fileName, int32_t maxLen, bool sniff, bool& failed,
                       bool& isText);

// Whether the file looks like text: no byte 0x00-0x07 among its first 32 bytes, unless it begins with a
// UTF-16 byte-order mark. failed: the file could not be opened (the answer is then false).
bool IsTextFileEx(const String& fileName, bool& failed, int64_t& fileSize);
bool IsTextFile(const String& fileName, bool& failed);
