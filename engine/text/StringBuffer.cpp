// TStringBuffer: growth by doubling, the NUL behind the text, and the 0x3FFFFFF6 limit of Insert.
#include "engine/text/StringBuffer.h"

#include "engine/text/OutOfMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

std::unique_ptr<char16_t[]> AllocateUnits(int64_t count)
{
    try {
        return std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

} // namespace

TStringBuffer::TStringBuffer(int32_t capacity)
    : FText(AllocateUnits(std::max<int32_t>(capacity, 2) + 1)), FCapacity(std::max<int32_t>(capacity, 2))
{
    FText[0] = 0;
}

void TStringBuffer::Grow(int64_t needed, int64_t limit)
{
    int64_t capacity = std::max<int64_t>(FCapacity, 2);
    while (capacity < needed)
        capacity *= 2;
    capacity = std::min(capacity, limit);
    if (capacity <= FCapacity)
        return;
    auto text = AllocateUnits(capacity + 1);
    std::memcpy(text.get(), FText.get(), (static_cast<size_t>(FLength) + 1) * sizeof(char16_t));
    FText = std::move(text);
    FCapacity = static_cast<int32_t>(capacity);
}

char16_t* TStringBuffer::Append(StringView s)
{
    return AppendChars(s.data(), static_cast<int32_t>(s.size()));
}

char16_t* TStringBuffer::AppendChars(const char16_t* p, int32_t count)
{
    // No limit of its own: the 32-bit length is the only bound here.
    Grow(static_cast<int64_t>(FLength) + count + 1, INT32_MAX - 1);
    std::memcpy(FText.get() + FLength, p, static_cast<size_t>(count) * sizeof(char16_t));
    FLength += count;
    FText[FLength] = 0;
    return FText.get();
}

char16_t* TStringBuffer::Clear() noexcept
{
    FLength = 0;
    FText[0] = 0;
    return FText.get();
}

void TStringBuffer::Insert(int32_t index, const char16_t* s, int32_t count)
{
    if (static_cast<int64_t>(FLength) + count > MaxBufferLength)
        throw EOutOfMemory();
    Grow(static_cast<int64_t>(FLength) + count + 1, MaxBufferLength);
    char16_t* at = FText.get() + index;
    std::memmove(at + count, at, (static_cast<size_t>(FLength - index) + 1) * sizeof(char16_t));
    std::memcpy(at, s, static_cast<size_t>(count) * sizeof(char16_t));
    FLength += count;
}

void TStringBuffer::Delete(int32_t index, int32_t count) noexcept
{
    char16_t* at = FText.get() + index;
    std::memmove(at, at + count, (static_cast<size_t>(FLength - index - count) + 1) * sizeof(char16_t));
    FLength -= count;
}
