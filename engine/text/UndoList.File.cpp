// TUndoList: the undo-history file - both stacks as one zlib stream, written with progress and abort,
// read without trusting a single count or length in it.
//
// The history image (what the zlib stream holds), every integer a 32-bit little-endian value:
//   undo count, the undo records oldest first, redo count, the redo records from the bottom up.
// A record: Offset; OldAnchor and OldCaret as X, Y, Offset; NewAnchorOffset; NewCaretOffset; OldText and
// NewText as a byte count and that many UTF-8 bytes; OldBookmarks and NewBookmarks as a count and that
// many line numbers; OldLineEnding, NewLineEnding and BoxMode as one byte each; Group.
//
// zlib's stream interface is used directly rather than base's whole-buffer helpers: the writer reports
// progress per block of compressed output and can stop there; the reader inflates block by block and
// parses records as they arrive, keeps what a stream that was cut off still holds, and stops at
// MaxHistoryImageSize, so a small file that would unpack to gigabytes is never unpacked whole.
#include "engine/text/UndoList.h"

#include "base/FileAccess.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr size_t CompressedBlockSize = 65536;

// Room reserved ahead for a count read from the file; more comes only as the records arrive.
constexpr size_t MaxReservedItems = 4096;

EHistoryReadError TooLarge() { return EHistoryReadError(u"The undo history is larger than any real history."); }

} // namespace

// The history image as the stream unpacks it: Take hands out the next bytes, inflating more blocks
// only when they are asked for, and refuses to pass the image's bound.
struct TUndoList::TImageReader {
    TImageReader(std::span<const uint8_t> stream, size_t maxImageSize) : FStream(stream), FMaxImageSize(maxImageSize)
    {
        if (inflateInit(&FZs) != Z_OK)
            throw EHistoryDecompressionError(u"The undo history could not be decompressed.");
    }
    ~TImageReader() { inflateEnd(&FZs); }
    TImageReader(const TImageReader&) = delete;
    TImageReader& operator=(const TImageReader&) = delete;

    const uint8_t* Take(size_t count)
    {
        if (count > FMaxImageSize - Position())
            throw TooLarge();
        while (FBuffer.size() - FPos < count) {
            if (FEnded)
                throw EHistoryReadError(u"The undo history ends inside a record.");
            InflateBlock();
        }
        const uint8_t* p = FBuffer.data() + FPos;
        FPos += count;
        return p;
    }

    // Unpacks what follows the records, so that a damaged end or a wrong checksum is still noticed.
    void Finish()
    {
        while (!FEnded) {
            FBase += FBuffer.size();
            FBuffer.clear();
            FPos = 0;
            InflateBlock();
        }
    }

private:
    size_t Position() const noexcept { return FBase + FPos; }

    void InflateBlock()
    {
        // Bytes already taken go; the rest moves to the front.
        if (FPos > 0) {
            FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(FPos));
            FBase += FPos;
            FPos = 0;
        }
        if (FZs.avail_in == 0 && FFed < FStream.size()) {
            const size_t take = std::min<size_t>(FStream.size() - FFed, UINT_MAX / 2);
            FZs.next_in = const_cast<Bytef*>(FStream.data() + FFed);
            FZs.avail_in = static_cast<uInt>(take);
            FFed += take;
        }
        const size_t held = FBuffer.size();
        FBuffer.resize(held + CompressedBlockSize);
        FZs.next_out = FBuffer.data() + held;
        FZs.avail_out = static_cast<uInt>(CompressedBlockSize);
        const int rc = inflate(&FZs, Z_NO_FLUSH);
        FBuffer.resize(held + CompressedBlockSize - FZs.avail_out);
        if (FBase + FBuffer.size() > FMaxImageSize)
            throw TooLarge();
        if (rc == Z_STREAM_END || (rc == Z_BUF_ERROR && FZs.avail_in == 0 && FFed == FStream.size())) {
            FEnded = true; // the end, or a stream that was cut off
            return;
        }
        if (rc == Z_OK)
            return;
        if (rc == Z_MEM_ERROR)
            throw std::bad_alloc();
        throw EHistoryDecompressionError(u"The undo history is not a valid compressed stream.");
    }

    z_stream FZs{};
    std::span<const uint8_t> FStream;
    size_t FFed = 0;              // bytes of the stream handed to zlib
    size_t FMaxImageSize;
    std::vector<uint8_t> FBuffer; // unpacked bytes from image position FBase on
    size_t FBase = 0;
    size_t FPos = 0;              // bytes of FBuffer taken
    bool FEnded = false;
};

void TUndoList::WriteInteger(std::vector<uint8_t>& image, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    image.insert(image.end(), bytes, bytes + 4);
}

void TUndoList::WriteByte(std::vector<uint8_t>& image, uint8_t value) { image.push_back(value); }

void TUndoList::WriteString(std::vector<uint8_t>& image, const String& text)
{
    const std::string utf8 = StringToUtf8(text); // an unpaired surrogate is written as U+FFFD
    WriteInteger(image, static_cast<int32_t>(utf8.size()));
    image.insert(image.end(), utf8.begin(), utf8.end());
}

void TUndoList::WriteRecord(std::vector<uint8_t>& image, const TUndoData& record)
{
    const auto writePosition = [&](const TTextPosition& p) {
        WriteInteger(image, p.X);
        WriteInteger(image, p.Y);
        WriteInteger(image, p.Offset);
    };
    const auto writeLines = [&](const std::vector<int32_t>& lines) {
        WriteInteger(image, static_cast<int32_t>(lines.size()));
        for (int32_t line : lines)
            WriteInteger(image, line);
    };
    WriteInteger(image, record.Offset);
    writePosition(record.OldAnchor);
    writePosition(record.OldCaret);
    WriteInteger(image, record.NewAnchorOffset);
    WriteInteger(image, record.NewCaretOffset);
    WriteString(image, record.OldText);
    WriteString(image, record.NewText);
    writeLines(record.OldBookmarks);
    writeLines(record.NewBookmarks);
    WriteByte(image, record.OldLineEnding);
    WriteByte(image, record.NewLineEnding);
    WriteByte(image, record.BoxMode);
    WriteInteger(image, record.Group);
}

bool TUndoList::DoSaveProgress(int64_t position)
{
    if (!OnSaveProgress)
        return true;
    bool abort = false;
    OnSaveProgress(*this, position, FTotalSize, abort);
    return !abort;
}

void TUndoList::SaveToStream(std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> image;
    CompleteUndoInBuffer();
    CompleteRedoInBuffer();
    WriteInteger(image, static_cast<int32_t>(FUndoList.size()));
    for (const TUndoData& record : FUndoList)
        WriteRecord(image, record);
    WriteInteger(image, static_cast<int32_t>(FRedoList.size()));
    for (const TUndoData& record : FRedoList)
        WriteRecord(image, record);
    FTotalSize = static_cast<int64_t>(image.size());

    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EHistoryWriteError(u"The undo history could not be compressed.");
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, deflateEnd);
    std::vector<uint8_t> block(CompressedBlockSize);
    size_t used = 0; // bytes of block filled
    size_t fed = 0;
    for (;;) {
        if (zs.avail_in == 0 && fed < image.size()) {
            const size_t take = std::min<size_t>(image.size() - fed, UINT_MAX / 2);
            zs.next_in = image.data() + fed;
            zs.avail_in = static_cast<uInt>(take);
            fed += take;
        }
        zs.next_out = block.data() + used;
        zs.avail_out = static_cast<uInt>(CompressedBlockSize - used);
        const int rc = deflate(&zs, fed == image.size() ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR)
            throw EHistoryWriteError(u"The undo history could not be compressed.");
        used = CompressedBlockSize - zs.avail_out;
        if (used == CompressedBlockSize) {
            // A full block of compressed output: written out, then reported.
            stream.insert(stream.end(), block.begin(), block.end());
            used = 0;
            if (!DoSaveProgress(static_cast<int64_t>(fed - zs.avail_in)))
                throw EHistoryWriteError(u"Saving the undo history was aborted.");
        }
        if (rc == Z_STREAM_END)
            break;
    }
    stream.insert(stream.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(used));
}

void TUndoList::SaveToFile(const String& fileName)
{
    std::vector<uint8_t> bytes;
    SaveToStream(bytes);
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A history is kept only in the program's own side files: its user's alone.
    if (!ReplaceFileContents(fileName, view, TFileReaders::OwnerOnly))
        throw EHistoryWriteError(u"The undo history could not be written: " + LastSystemErrorText());
}

int32_t TUndoList::ReadInteger(TImageReader& reader)
{
    const uint8_t* p = reader.Take(4);
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

uint8_t TUndoList::ReadByte(TImageReader& reader) { return *reader.Take(1); }

String TUndoList::ReadString(TImageReader& reader)
{
    const int32_t length = ReadInteger(reader);
    if (length <= 0)
        return String();
    // Take checks the length against the bytes that remain before anything is allocated.
    const uint8_t* p = reader.Take(static_cast<size_t>(length));
    return Utf8ToString(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(length)));
}

TUndoData TUndoList::ReadRecord(TImageReader& reader)
{
    const auto damaged = [] { return EHistoryReadError(u"The undo history holds a damaged record."); };
    const auto readOffset = [&] {
        const int32_t value = ReadInteger(reader);
        if (value < 0)
            throw damaged(); // no position of a text is negative
        return value;
    };
    const auto readPosition = [&] {
        TTextPosition p;
        p.X = readOffset();
        p.Y = readOffset();
        p.Offset = readOffset();
        return p;
    };
    const auto readLines = [&] {
        const int32_t count = ReadInteger(reader);
        if (count < 0)
            throw EHistoryReadError(u"The undo history holds a negative count.");
        std::vector<int32_t> lines;
        lines.reserve(std::min<size_t>(static_cast<size_t>(count), MaxReservedItems));
        for (int32_t i = 0; i < count; ++i)
            lines.push_back(ReadInteger(reader));
        return lines;
    };
    const auto readLineEnding = [&] {
        const uint8_t value = ReadByte(reader);
        if (value > 2)
            throw damaged(); // CR+LF, CR and LF are all there are
        return value;
    };

    TUndoData record;
    record.Offset = readOffset();
    record.OldAnchor = readPosition();
    record.OldCaret = readPosition();
    record.NewAnchorOffset = readOffset();
    record.NewCaretOffset = readOffset();
    record.OldText = ReadString(reader);
    record.NewText = ReadString(reader);
    record.OldBookmarks = readLines();
    record.NewBookmarks = readLines();
    record.OldLineEnding = readLineEnding();
    record.NewLineEnding = readLineEnding();
    record.BoxMode = ReadByte(reader);
    if (record.BoxMode > 1)
        throw damaged();
    record.Group = ReadInteger(reader);
    // What the file does not hold: counters are not replayed for such a record, and it marks no save.
    record.Kind = 2;
    record.Saved = 0;
    return record;
}

void TUndoList::RenumberLoadedGroups()
{
    // One new number per loaded number keeps the grouping as it was: records that were one group stay
    // one, neighbouring groups stay apart.
    std::map<int32_t, int32_t> numbers;
    const auto renumber = [&](std::vector<TUndoData>& stack) {
        for (TUndoData& record : stack) {
            if (record.Group == 0)
                continue;
            auto [it, added] = numbers.try_emplace(record.Group, 0);
            if (added)
                it->second = TakeUndoGroupNumber();
            record.Group = it->second;
        }
    };
    renumber(FUndoList);
    renumber(FRedoList);
    // A group open at this moment continues under a number that no loaded group has.
    if (UndoGrouping && !numbers.empty())
        TakeUndoGroupNumber();
}

void TUndoList::LoadFromStream(std::span<const uint8_t> stream, size_t maxImageSize)
{
    Clear();
    try {
        TImageReader reader(stream, maxImageSize);
        for (std::vector<TUndoData>* stack : {&FUndoList, &FRedoList}) {
            const int32_t count = ReadInteger(reader);
            if (count < 0)
                throw EHistoryReadError(u"The undo history holds a negative count.");
            // A count says nothing until the records are there.
            stack->reserve(std::min<size_t>(static_cast<size_t>(count), MaxReservedItems));
            for (int32_t i = 0; i < count; ++i)
                stack->push_back(ReadRecord(reader));
        }
        reader.Finish();
    } catch (const EHistoryDecompressionError&) {
        Clear(); // a stream damaged anywhere: nothing of it is trusted
        throw;
    } catch (...) {
        RenumberLoadedGroups();
        throw;
    }
    RenumberLoadedGroups();
}

void TUndoList::LoadFromFile(const String& fileName)
{
    std::unique_ptr<InputFile> file = InputFile::Open(fileName, InputFile::Sharing::DenyWriters);
    if (!file)
        throw EHistoryReadError(u"The undo history could not be opened: " + LastSystemErrorText());
    std::vector<uint8_t> bytes;
    const int64_t size = file->Size();
    if (size >= 0) {
        bytes.resize(static_cast<size_t>(size));
        const int64_t read = file->Read(bytes.data(), bytes.size());
        if (read < 0)
            throw EHistoryReadError(u"The undo history could not be read: " + LastSystemErrorText());
        bytes.resize(static_cast<size_t>(read));
    } else {
        uint8_t chunk[65536];
        for (;;) {
            const int64_t read = file->Read(chunk, sizeof chunk);
            if (read < 0)
                throw EHistoryReadError(u"The undo history could not be read: " + LastSystemErrorText());
            if (read == 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + read);
        }
    }
    file.reset();
    LoadFromStream(bytes);
}
