// Byte streams: the abstract TStream with whole-buffer and little-endian integer helpers, a growable memory
// stream and a file stream.
#pragma once

#include "Exception.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Reads up to count bytes; fewer (down to 0) at the end of the stream. Never raises for the end.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes count bytes; the number written, fewer when the medium refuses.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // The new position; -1 when the stream cannot seek there.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

    // Exactly count bytes or EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies count bytes from source at its position (count 0: all of source from its start).
    int64_t CopyFrom(TStream& source, int64_t count);

    // One byte; false, with nothing consumed, at the end of the stream.
    bool ReadByte(uint8_t& value);
    // A 32-bit little-endian integer; raises EReadError when fewer than 4 bytes remain.
    int32_t ReadInt32();
    void WriteInt32(int32_t value);
    void WriteBytes(std::string_view bytes) { WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); }
    // Everything from the position to the end.
    std::string ReadRest();

protected:
    TStream() = default;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t newSize) override;

    const uint8_t* Memory() const noexcept { return FData.data(); }
    std::string_view Bytes() const noexcept
    {
        return {reinterpret_cast<const char*>(FData.data()), FData.size()};
    }
    void Clear() noexcept;
    // The whole of the stream or the file replaces the contents; the position goes to 0.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const String& fileName);
    void SaveToStream(TStream& stream);
    // Written as a whole new file beside the old one (see ReplaceFileContents); raises EFCreateError.
    void SaveToFile(const String& fileName);

private:
    std::vector<uint8_t> FData;
    size_t FPosition = 0;
};

// Mode of a TFileStream: one access value, or fmCreate, combined with one share value.
namespace FileMode {
constexpr unsigned fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002;
constexpr unsigned fmShareDenyWrite = 0x0020, fmShareDenyNone = 0x0040;
constexpr unsigned fmCreate = 0xFF00; // a new, empty file (an existing one is cut to nothing), opened for writing
} // namespace FileMode

class TFileStream : public TStream {
public:
    // Raises EFOpenError "Cannot open file "name". reason" or EFCreateError "Cannot create file ...".
    TFileStream(const String& fileName, unsigned mode);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;
    const String& FileName() const noexcept { return FFileName; }

private:
    String FFileName;
    intptr_t FHandle = -1; // the system's handle or descriptor
};

// The bytes of a whole file; raises EFOpenError when it cannot be read.
std::string ReadFileBytes(const String& fileName);
