// Streams: the portable part (TStream helpers, the memory stream); file handles live in FileStream_*.cpp.
#include "Stream.h"

#include "FileAccess.h"

#include <algorithm>
#include <cstring>

// The TStream helpers are built on the virtual Read, Write and Seek, so they serve every kind of
// stream. TMemoryStream keeps its bytes in FData and one shared position for reading and writing,
// which may lie past the end. Loading and saving whole files goes through ReadFileBytes and
// ReplaceFileContents, with failures turned into stream exceptions.
int64_t TStream::Size()
{
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    // A short read raises only after the bytes that were there have been consumed; the position is
    // not put back.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    // Zero means the whole source, so the source is rewound first; the destination is written from
    // wherever it stands.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(count, 1 << 20)) + 1);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(buffer.size()));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        done += n;
    }
    return done;
}

bool TStream::ReadByte(uint8_t& value) { return Read(&value, 1) == 1; }

int32_t TStream::ReadInt32()
{
    uint8_t b[4];
    ReadBuffer(b, 4);
    // Built by shifts, so the host's byte order does not matter: bytes 78 56 34 12 in hex give
    // 0x12345678. The casts keep the top byte from being shifted into the sign bit of an int.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

void TStream::WriteInt32(int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    WriteBuffer(b, 4);
}

std::string TStream::ReadRest()
{
    const int64_t position = Position();
    const int64_t size = Size();
    std::string bytes(static_cast<size_t>(std::max<int64_t>(size - position, 0)), '\0');
    // Cut to what Read really delivered, so no zero padding is left when it returns less or fails.
    bytes.resize(static_cast<size_t>(std::max<int64_t>(Read(bytes.data(), static_cast<int64_t>(bytes.size())), 0)));
    return bytes;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    if (count <= 0 || FPosition >= FData.size())
        return 0;
    const size_t n = std::min(static_cast<size_t>(count), FData.size() - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, n);
    FPosition += n;
    return static_cast<int64_t>(n);
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    const size_t n = static_cast<size_t>(count);
    // Overwrites in place and grows only for the part beyond the end: with 4 bytes and position
    // 10, writing 2 gives 12 bytes, of which 4 to 9 are zero.
    if (FPosition + n > FData.size())
        FData.resize(FPosition + n);
    std::memcpy(FData.data() + FPosition, buffer, n);
    FPosition += n;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = static_cast<int64_t>(FPosition);
    else if (origin == TSeekOrigin::soEnd)
        base = static_cast<int64_t>(FData.size());
    const int64_t target = base + offset;
    // A refused seek leaves the position as it was.
    if (target < 0)
        return -1;
    // A position past the end is allowed; a later write fills the gap with zeros.
    FPosition = static_cast<size_t>(target);
    return target;
}

void TMemoryStream::SetSize(int64_t newSize)
{
    FData.resize(static_cast<size_t>(std::max<int64_t>(newSize, 0)));
    // Shrinking pulls the position back to the new end; growing leaves it alone.
    FPosition = std::min(FPosition, FData.size());
}

void TMemoryStream::Clear() noexcept
{
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream)
{
    stream.SetPosition(0);
    const int64_t size = stream.Size();
    FData.resize(static_cast<size_t>(size));
    FPosition = 0;
    stream.ReadBuffer(FData.data(), size);
}

void TMemoryStream::LoadFromFile(const String& fileName)
{
    // Read completely before FData is touched, so a file that cannot be read leaves the old
    // contents in place.
    const std::string bytes = ReadFileBytes(fileName);
    FData.assign(bytes.begin(), bytes.end());
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) { stream.WriteBuffer(FData.data(), Size()); }

void TMemoryStream::SaveToFile(const String& fileName)
{
    if (!ReplaceFileContents(fileName, Bytes()))
        throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + LastSystemErrorText());
}

std::string ReadFileBytes(const String& fileName)
{
    auto file = InputFile::Open(fileName, InputFile::Sharing::DenyWriters);
    if (!file)
        throw EFOpenError(u"Cannot open file \"" + fileName + u"\". " + LastSystemErrorText());
    std::string bytes;
    // The size only sets the reservation. The loop reads until a read returns 0, so the result
    // stays right even if the reported size is not.
    const int64_t size = file->Size();
    if (size > 0)
        bytes.reserve(static_cast<size_t>(size));
    char chunk[65536];
    for (;;) {
        const int64_t n = file->Read(chunk, sizeof chunk);
        if (n < 0)
            throw EReadError(u"Stream read error");
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
}
