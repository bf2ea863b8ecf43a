// Reading the start of a file, with a mapped read when a plain read delivers nothing.
#include "TextFileReader.h"

#include <algorithm>
#include <string_view>

std::unique_ptr<InputFile> OpenFileForReading(const String& fileName)
{
    if (auto file = InputFile::Open(fileName, InputFile::Sharing::DenyWriters))
        return file;
    return InputFile::Open(fileName, InputFile::Sharing::All);
}

ETextFileTooLarge::ETextFileTooLarge(const String& fileName, int64_t fileSize, TLimitKind kind, int64_t limit)
    : Exception(u"指定されたファイルは大きすぎて編集できません。\r\n\r\n" + fileName), FileSize(fileSize),
      LimitKind(kind), Limit(limit)
{
}

namespace {

// Reads the first maxLen bytes of fileName into the block that allocate(count) gives and returns how
// many arrived; the rules of ReadFileBytes.
template <class Allocate>
size_t ReadInto(const String& fileName, int32_t maxLen, bool& failed, int64_t& fileSize, bool wholeFile,
                Allocate allocate)
{
    failed = true;
    fileSize = 0;
    const auto file = OpenFileForReading(fileName);
    if (!file)
        return 0;
    fileSize = file->Size();
    if (fileSize < 0)
        throw EFileReadError(LastSystemErrorText());
    if (wholeFile && fileSize > maxLen)
        throw ETextFileTooLarge(fileName, fileSize, ETextFileTooLarge::lkBytes, maxLen);
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(fileSize, std::max<int32_t>(maxLen, 0)));
    char* block = allocate(wanted);
    const int64_t got = file->ReadLarge(block, wanted);
    if (got < 0)
        throw EFileReadError(LastSystemErrorText());
    failed = false;
    if (got == 0 && wanted > 0) // some files give nothing to a plain read but can still be mapped
        return file->ReadMapped(block, wanted) ? wanted : 0;
    return static_cast<size_t>(got);
}

} // namespace

void ReadFileBytes(std::string& bytes, const String& fileName, int32_t maxLen, bool& failed, int64_t& fileSize,
                   bool wholeFile)
{
    bytes.clear();
    const size_t got = ReadInto(fileName, maxLen, failed, fileSize, wholeFile, [&](size_t count) {
        bytes.resize(count);
        return bytes.data();
    });
    bytes.resize(got);
}

void ReadWholeFileBytes(TFileBytes& bytes, const String& fileName, int32_t maxLen, bool& failed, int64_t& fileSize)
{
    bytes = TFileBytes();
    bytes.Size = ReadInto(fileName, maxLen, failed, fileSize, true, [&](size_t count) {
        bytes.Data = std::make_unique_for_overwrite<char[]>(std::max<size_t>(count, 1));
        return bytes.Data.get();
    });
}

size_t ReadWholeFileInto(const String& fileName, int32_t maxLen, bool& failed, int64_t& fileSize,
                         const std::function<char*(size_t count)>& allocate)
{
    return ReadInto(fileName, maxLen, failed, fileSize, true, allocate);
}

namespace {

constexpr size_t SniffedBytes = 32;
// Files up to this size are read whole before they are sniffed (ReadTextFileBytes).
constexpr int64_t WholeReadBytes = int64_t{1} << 20;

// The rule of IsTextFile over a file's first bytes (at most SniffedBytes of them).
bool LooksLikeText(std::string_view head)
{
    if (head.empty())
        return true;
    const bool control = std::any_of(head.begin(), head.end(), [](char c) { return static_cast<uint8_t>(c) <= 0x07; });
    if (!control)
        return true;
    // FF FE, FE FF or FF FF: a UTF-16 byte-order mark.
    return head.size() >= 2 && static_cast<uint8_t>(head[0]) + static_cast<uint8_t>(head[1]) >= 509;
}

} // namespace

void ReadTextFileBytes(TFileBytes& bytes, const String& fileName, int32_t maxLen, bool sniff, bool& failed,
                       bool& isText)
{
    bytes = TFileBytes();
    failed = true;
    isText = false;
    const auto file = OpenFileForReading(fileName);
    if (!file)
        return;
    const int64_t fileSize = file->Size();
    if (fileSize < 0)
        throw EFileReadError(LastSystemErrorText());
    // A file of a search through a tree is mostly small: it is read whole in one call and its start
    // sniffed there, as a read of its first bytes and then of the rest costs a second call for each
    // file, and under Wine every call is dearer than reading a few more kilobytes of a binary file.
    if (sniff && fileSize > 0 && fileSize <= std::min<int64_t>(maxLen, WholeReadBytes)) {
        const auto size = static_cast<size_t>(fileSize);
        bytes.Data = std::make_unique_for_overwrite<char[]>(size);
        const int64_t got = file->Read(bytes.Data.get(), size);
        if (got < 0)
            throw EFileReadError(LastSystemErrorText());
        if (got > 0) {
            const auto done = static_cast<size_t>(got); // fewer: the file became shorter meanwhile
            if (!LooksLikeText(std::string_view(bytes.Data.get(), std::min(done, SniffedBytes)))) {
                bytes = TFileBytes();
                failed = false;
                return;
            }
            bytes.Size = done;
            failed = false;
            isText = true;
            return;
        }
        // Nothing for a plain read: as below.
        bytes = TFileBytes();
        int64_t whole = 0;
        isText = IsTextFileEx(fileName, failed, whole);
        if (isText && !failed)
            ReadWholeFileBytes(bytes, fileName, maxLen, failed, whole);
        return;
    }
    char head[SniffedBytes];
    const size_t wantedHead = static_cast<size_t>(std::min<int64_t>(fileSize, SniffedBytes));
    int64_t gotHead = 0;
    if (sniff) {
        gotHead = file->Read(head, wantedHead);
        if (gotHead < 0)
            throw EFileReadError(LastSystemErrorText());
        if (gotHead == 0 && wantedHead > 0) {
            // A file that gives nothing to a plain read: the readers of single files take it in whole.
            int64_t size = 0;
            isText = IsTextFileEx(fileName, failed, size);
            if (isText && !failed)
                ReadWholeFileBytes(bytes, fileName, maxLen, failed, size);
            return;
        }
        if (!LooksLikeText(std::string_view(head, static_cast<size_t>(gotHead)))) {
            failed = false;
            return;
        }
    }
    if (fileSize > maxLen)
        throw ETextFileTooLarge(fileName, fileSize, ETextFileTooLarge::lkBytes, maxLen);
    const auto size = static_cast<size_t>(fileSize);
    bytes.Data = std::make_unique_for_overwrite<char[]>(std::max<size_t>(size, 1));
    std::copy_n(head, static_cast<size_t>(gotHead), bytes.Data.get());
    size_t done = static_cast<size_t>(gotHead);
    while (done < size) {
        const int64_t got = file->Read(bytes.Data.get() + done, size - done);
        if (got < 0)
            throw EFileReadError(LastSystemErrorText());
        if (got == 0)
            break; // the file became shorter meanwhile: what arrived is the file
        done += static_cast<size_t>(got);
    }
    if (done == 0 && size > 0 && file->ReadMapped(bytes.Data.get(), size))
        done = size;
    bytes.Size = done;
    failed = false;
    isText = true;
}

bool IsTextFileEx(const String& fileName, bool& failed, int64_t& fileSize)
{
    std::string bytes;
    ReadFileBytes(bytes, fileName, SniffedBytes, failed, fileSize);
    if (failed)
        return false;
    return LooksLikeText(bytes);
}

bool IsTextFile(const String& fileName, bool& failed)
{
    int64_t fileSize = 0;
    return IsTextFileEx(fileName, failed, fileSize);
}
