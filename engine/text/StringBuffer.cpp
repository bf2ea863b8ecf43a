// TStringBuffer: growth by doubling, the gap at the last edit, the NUL behind the text, and the
// 0x3FFFFFF6 limit of Insert.
#include "engine/text/StringBuffer.h"

#include "base/FileAccess.h"
#include "engine/text/OutOfMemory.h"
#include "engine/text/ReplaceHits.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

std::unique_ptr<char16_t[]> AllocateUnits(int64_t count)
{
    std::unique_ptr<char16_t[]> block;
    try {
        block = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    AdviseLargePages(block.get(), static_cast<size_t>(count) * sizeof(char16_t));
    return block;
}

// Stamps come from one counter for all buffers, so a buffer made where another was freed differs too.
std::atomic<uint64_t> LastStamp{0};

// Trades n units of a and b eight bytes at a time: a loop over single units traded a 100 MB text at
// a fraction of the memory's speed, a second of a whole document's indent under Wine.
void SwapUnits(char16_t* a, char16_t* b, size_t n) noexcept
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint64_t x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        std::memcpy(a + i, &y, sizeof y);
        std::memcpy(b + i, &x, sizeof x);
    }
    for (; i < n; ++i)
        std::swap(a[i], b[i]);
}

} // namespace

void TStringBuffer::Touch() noexcept
{
    FStamp = LastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    FReadBehind.store(false, std::memory_order_relaxed); // the text moved: the pointers read before are stale
    FHeldCopy.reset();
}

TStringBuffer::TStringBuffer(int32_t capacity)
    : FBlock(AllocateUnits(std::max<int32_t>(capacity, 2) + 1)), FCapacity(std::max<int32_t>(capacity, 2))
{
    FText = FBlock.get();
    FText[0] = 0;
    FText[FCapacity] = 0;
    Touch();
}

void TStringBuffer::MoveGap(int32_t index) const noexcept
{
    if (index == FGapStart)
        return;
    char16_t* text = FText;
    const int32_t gap = Gap();
    // A full buffer has no gap to move the text past (and a memmove onto itself is not free everywhere).
    if (gap == 0)
        ;
    else if (index < FGapStart) // the text between index and the gap goes behind the gap
        std::memmove(text + index + gap, text + index, static_cast<size_t>(FGapStart - index) * sizeof(char16_t));
    else // the text between the gap and index comes in front of it
        std::memmove(text + FGapStart, text + FGapStart + gap, static_cast<size_t>(index - FGapStart) * sizeof(char16_t));
    if (gap != 0)
        FMovedUnits += static_cast<uint64_t>(index < FGapStart ? FGapStart - index : index - FGapStart);
    FGapStart = index;
    if (index == FLength)
        text[FLength] = 0;
}

void TStringBuffer::ReadFrom(int32_t index) const noexcept
{
    if (index < FGapStart) {
        // Closing the gap moves the text behind it, so only while no pointer into that text is out.
        if (!FReadBehind.load(std::memory_order_relaxed) && FLength - FGapStart < FGapStart - index) {
            CloseGap();
            return;
        }
        MoveGap(index);
    }
    if (!FReadBehind.load(std::memory_order_relaxed))
        FReadBehind.store(true, std::memory_order_relaxed);
}

const char16_t* TStringBuffer::HeldRead() const noexcept
{
    if (FGapHolds == 0)
        return nullptr;
    if (!FHeldCopy) {
        // The holder reads the text through pointers on both sides of the gap: a paint or a save
        // running in its progress report gets the text without moving any of it.
        try {
            FHeldCopy = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(FLength) + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        const auto [before, after] = Parts(0, FLength);
        std::memcpy(FHeldCopy.get(), before.data(), before.size() * sizeof(char16_t));
        std::memcpy(FHeldCopy.get() + before.size(), after.data(), after.size() * sizeof(char16_t));
        FHeldCopy[static_cast<size_t>(FLength)] = 0;
    }
    return FHeldCopy.get();
}

bool TStringBuffer::MoveGapTowards(int32_t index, int32_t units) const noexcept
{
    index = std::clamp(index, 0, FLength);
    if (FGapHolds > 0)
        return FGapStart == index;
    units = std::max(units, 1);
    MoveGap(index < FGapStart ? std::max(index, FGapStart - units) : std::min(index, FGapStart + units));
    FReadBehind.store(false, std::memory_order_relaxed); // the text moved: the pointers read before are stale
    FHeldCopy.reset();
    return FGapStart == index;
}

bool TStringBuffer::WriteFreshRoom(int32_t units) const noexcept
{
    if (FGapHolds > 0)
        return HasFreshRoom();
    // What lies outside the gap now is text, which was written when it came there: only the part of
    // the fresh room that the gap still covers is left to write.
    const int32_t from = std::max(FFreshFrom, FGapStart);
    const int32_t to = std::min(FFreshTo, FGapStart + Gap());
    const int32_t end = from + std::min(std::max(units, 1), std::max(to - from, 0));
    if (from < end)
        std::memset(FText + from, 0, static_cast<size_t>(end - from) * sizeof(char16_t));
    FFreshFrom = end;
    if (end >= to)
        FFreshFrom = FFreshTo = 0;
    return HasFreshRoom();
}

void TStringBuffer::Grow(int64_t needed, int64_t limit)
{
    int64_t capacity = std::max<int64_t>(FCapacity, 2);
    while (capacity < needed)
        capacity *= 2;
    capacity = std::min(capacity, limit);
    if (capacity <= FCapacity)
        return;
    auto block = AllocateUnits(capacity + 1);
    // The text before the gap and the text after it go to either end of the new gap, so that growing
    // never moves the gap away from the edit that needed the room.
    const auto after = static_cast<size_t>(FLength - FGapStart);
    std::memcpy(block.get(), FText, static_cast<size_t>(FGapStart) * sizeof(char16_t));
    std::memcpy(block.get() + (static_cast<size_t>(capacity) - after), FText + FGapStart + Gap(), after * sizeof(char16_t));
    block[static_cast<size_t>(capacity)] = 0;
    if (FGapStart == FLength)
        block[static_cast<size_t>(FLength)] = 0;
    FBlock = std::move(block);
    FAdopted = String();
    FText = FBlock.get();
    FCapacity = static_cast<int32_t>(capacity);
    FFreshFrom = FFreshTo = 0;
}

char16_t* TStringBuffer::Append(StringView s)
{
    return AppendChars(s.data(), static_cast<int32_t>(s.size()));
}

char16_t* TStringBuffer::AppendChars(const char16_t* p, int32_t count)
{
    // No limit of its own: the 32-bit length is the only bound here.
    BeforeChange();
    Grow(static_cast<int64_t>(FLength) + count + 1, INT32_MAX - 1);
    CloseGap();
    std::memcpy(FText + FLength, p, static_cast<size_t>(count) * sizeof(char16_t));
    FLength += count;
    FGapStart = FLength;
    FText[FLength] = 0;
    Touch();
    return FText;
}

char16_t* TStringBuffer::Clear() noexcept
{
    BeforeChange();
    FLength = 0;
    FGapStart = 0;
    FText[0] = 0;
    Touch();
    return FText;
}

void TStringBuffer::Insert(int32_t index, const char16_t* s, int32_t count)
{
    if (static_cast<int64_t>(FLength) + count > MaxBufferLength)
        throw EOutOfMemory();
    BeforeChange();
    Grow(static_cast<int64_t>(FLength) + count + 1, MaxBufferLength); // leaves a gap of at least count
    MoveGap(index);
    std::memcpy(FText + index, s, static_cast<size_t>(count) * sizeof(char16_t));
    FLength += count;
    FGapStart = index + count;
    if (FGapStart == FLength)
        FText[FLength] = 0;
    Touch();
}

void TStringBuffer::Delete(int32_t index, int32_t count) noexcept
{
    // The deleted units join the gap: it stands in front of them, and then they are simply gone.
    BeforeChange();
    MoveGap(index);
    FLength -= count;
    if (FGapStart == FLength)
        FText[FLength] = 0;
    Touch();
}

void TStringBuffer::Exchange(int32_t index, int32_t count, String& text)
{
    const auto added = static_cast<int32_t>(std::min<size_t>(text.size(), static_cast<size_t>(INT32_MAX)));
    if (static_cast<int64_t>(FLength) - count + static_cast<int64_t>(text.size()) > MaxBufferLength)
        throw EOutOfMemory();
    text.reserve(static_cast<size_t>(std::max(count, added)));
    BeforeChange();
    if (added > count)
        Grow(static_cast<int64_t>(FLength) - count + added + 1, MaxBufferLength);
    // The range stands whole in front of the gap, which then opens where the lengths part.
    MoveGap(index + count);
    char16_t* range = FText + index;
    const int32_t common = std::min(count, added);
    SwapUnits(range, text.data(), static_cast<size_t>(common));
    if (count > added) {
        text.append(range + added, static_cast<size_t>(count - added)); // within the room reserved above
    } else if (added > count) {
        std::memcpy(range + count, text.data() + count, static_cast<size_t>(added - count) * sizeof(char16_t));
        text.resize(static_cast<size_t>(count));
    }
    FLength += added - count;
    FGapStart = index + added;
    if (FGapStart == FLength)
        FText[FLength] = 0;
    Touch();
}

void TStringBuffer::ReplaceHits(const TReplaceHits& hits, bool forward)
{
    if (hits.Empty())
        return;
    const int32_t fromLength = forward ? hits.OldLength() : hits.NewLength();
    const int32_t toLength = forward ? hits.NewLength() : hits.OldLength();
    const int64_t length = static_cast<int64_t>(FLength) - fromLength + toLength;
    if (length > MaxBufferLength)
        throw EOutOfMemory();
    BeforeChange();
    if (toLength > fromLength)
        Grow(length + 1, MaxBufferLength); // the gap behind the range takes the growth
    const int32_t offset = hits.Offset();
    MoveGap(offset + fromLength);
    char16_t* range = FText + offset;
    const size_t count = hits.Count();
    const auto newSize = static_cast<int32_t>(hits.NewText().size());
    const int32_t oldSize = hits.OldLength(0);
    const int32_t fromSize = forward ? oldSize : newSize;
    const int32_t toSize = forward ? newSize : oldSize;
    // Where hit i stands in the range now: as recorded (in the old text), or moved by the hits before.
    const auto from = [&](size_t i) {
        return hits.Start(i) - offset + (forward ? 0 : static_cast<int32_t>(i) * (newSize - oldSize));
    };
    const auto put = [&](size_t i, char16_t* at) {
        const StringView text = forward ? StringView(hits.NewText()) : hits.OldText(i);
        std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
    };
    const auto move = [](char16_t* to, const char16_t* source, int32_t units) {
        if (to != source && units > 0)
            std::memmove(to, source, static_cast<size_t>(units) * sizeof(char16_t));
    };
    if (toSize <= fromSize) { // the writer never passes the reader going forward
        int32_t read = 0, write = 0;
        for (size_t i = 0; i < count; ++i) {
            const int32_t start = from(i);
            move(range + write, range + read, start - read);
            write += start - read;
            put(i, range + write);
            write += toSize;
            read = start + fromSize;
        }
        move(range + write, range + read, fromLength - read);
    } else { // nor going backward, from the end of the grown range
        int32_t read = fromLength, write = toLength;
        for (size_t i = count; i-- > 0;) {
            const int32_t end = from(i) + fromSize;
            write -= read - end;
            move(range + write, range + end, read - end);
            write -= toSize;
            put(i, range + write);
            read = end - fromSize;
        }
    }
    FLength = static_cast<int32_t>(length);
    FGapStart = offset + toLength;
    if (FGapStart == FLength)
        FText[FLength] = 0;
    Touch();
}

void TStringBuffer::Adopt(String&& text)
{
    if (text.size() > static_cast<size_t>(MaxBufferLength))
        throw EOutOfMemory();
    BeforeChange();
    const auto length = static_cast<int32_t>(text.size());
    // The string's spare room is the gap; the NUL every string keeps behind its last unit is the
    // buffer's closing NUL.
    text.resize(std::clamp<size_t>(text.capacity(), 2, static_cast<size_t>(MaxBufferLength)));
    FAdopted = std::move(text);
    FBlock.reset();
    FText = FAdopted.data();
    FCapacity = static_cast<int32_t>(FAdopted.size());
    FFreshFrom = FFreshTo = 0;
    FLength = length;
    FGapStart = length;
    FText[FLength] = 0;
    Touch();
}

void TStringBuffer::Adopt(TTextBlock&& text)
{
    const bool front = text.Block && text.Front > 0;
    const int64_t room = front ? int64_t{text.Front} + text.Length : text.Capacity;
    if (!text.Block || room < std::max(text.Length, 2)) { // too small a block: as a string
        Adopt(text.Block ? String(text.Text, static_cast<size_t>(text.Length)) : std::move(text.Str));
        return;
    }
    if (text.Length > MaxBufferLength)
        throw EOutOfMemory();
    BeforeChange();
    FBlock = std::move(text.Block);
    FAdopted = String();
    FLength = text.Length;
    if (front) {
        // The room in front is the gap: the text stays where it lies, ending at the closing NUL (its
        // length may have shrunk since the loader wrote it; the units behind it are then left unused).
        const int32_t gap = static_cast<int32_t>(std::min<int64_t>(text.Front, MaxBufferLength - int64_t{FLength}));
        FText = text.Text - gap;
        FCapacity = gap + FLength;
        FGapStart = 0;
        FFreshFrom = 0;
        FFreshTo = gap;
        if (FLength == 0)
            FText[0] = 0;
    } else {
        FText = text.Text;
        FCapacity = std::min(text.Capacity, MaxBufferLength);
        FFreshFrom = FFreshTo = 0;
        FGapStart = FLength;
        FText[FLength] = 0;
    }
    FText[FCapacity] = 0;
    Touch();
}

String ReservedText(size_t units)
{
    String text;
    text.reserve(units);
    AdviseLargePages(text.data(), units * sizeof(char16_t));
    return text;
}

String TStringBuffer::Copy(int32_t index, int32_t count) const
{
    String result = ReservedText(static_cast<size_t>(count));
    // The removed text of a replace-all through a large document is most of it: its fresh pages are
    // taken on several threads before the one copy writes them.
    TouchPagesInParallel(result.data(), static_cast<size_t>(count) * sizeof(char16_t));
    if (index + count <= FGapStart || index >= FGapStart) {
        result.append(FText + (index < FGapStart ? index : index + Gap()), static_cast<size_t>(count));
        return result;
    }
    result.append(FText + index, static_cast<size_t>(FGapStart - index));
    result.append(FText + FGapStart + Gap(), static_cast<size_t>(index + count - FGapStart));
    return result;
}

std::pair<StringView, StringView> TStringBuffer::Parts(int32_t index, int32_t count) const noexcept
{
    if (index + count <= FGapStart || index >= FGapStart)
        return {StringView(FText + (index < FGapStart ? index : index + Gap()), static_cast<size_t>(count)), {}};
    return {StringView(FText + index, static_cast<size_t>(FGapStart - index)),
            StringView(FText + FGapStart + Gap(), static_cast<size_t>(index + count - FGapStart))};
}

StringView TStringBuffer::View(int32_t index, int32_t count) const noexcept
{
    if (FGapStart < FLength && index + count > FGapStart) { // see GetPtr
        if (index < FGapStart)
            if (const char16_t* held = HeldRead())
                return StringView(held + index, static_cast<size_t>(count));
        ReadFrom(index);
    }
    return StringView(FText + (index < FGapStart ? index : index + Gap()), static_cast<size_t>(count));
}
