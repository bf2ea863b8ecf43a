// Reading the start of a file, with a mapped read when a plain read delivers nothing.
#include "TextFileReader.h"

#include <algorithm>

std::unique_ptr<InputFile> OpenFileForReading(const String& fileName)
{
    if (auto file = InputFile::Open(fileName, InputFile::Sharing::DenyWriters))
        return file;
    return InputFile::Open(fileName, InputFile::Sharing::All);
}

ETextFileTooLarge::ETextFileTooLarge(const String& fileName)
    : Exception(u"指定されたファイルは大きすぎて編集できません。\r\n\r\n" + fileName)
{
}

void ReadFileBytes(std::string& bytes, const String& fileName, int32_t maxLen, bool& failed, int64_t& fileSize,
                   bool wholeFile)
{
    failed = true;
    fileSize = 0;
    bytes.clear();
    const auto file = OpenFileForReading(fileName);
    if (!file)
        return;
    fileSize = file->Size();
    if (fileSize < 0)
        throw EFileReadError(LastSystemErrorText());
    if (wholeFile && fileSize > maxLen)
        throw ETextFileTooLarge(fileName);
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(fileSize, std::max<int32_t>(maxLen, 0)));
    bytes.resize(wanted);
    const int64_t got = file->Read(bytes.data(), wanted);
    if (got < 0)
        throw EFileReadError(LastSystemErrorText());
    if (got == 0 && wanted > 0) {
        // Some files give nothing to a plain read but can still be mapped.
        if (!file->ReadMapped(bytes.data(), wanted))
            bytes.clear();
    } else {
        bytes.resize(static_cast<size_t>(got));
    }
    failed = false;
}

bool IsTextFileEx(const String& fileName, bool& failed, int64_t& fileSize)
{
    std::string bytes;
    ReadFileBytes(bytes, fileName, 32, failed, fileSize);
    if (failed)
        return false;
    if (bytes.empty())
        return true;
    const bool control = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) <= 0x07; });
    if (!control)
        return true;
    // FF FE, FE FF or FF FF: a UTF-16 byte-order mark.
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) + static_cast<uint8_t>(bytes[1]) >= 509;
}

bool IsTextFile(const String& fileName, bool& failed)
{
    int64_t fileSize = 0;
    return IsTextFileEx(fileName, failed, fileSize);
}
