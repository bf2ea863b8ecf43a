// Reading a dropped file list (DROPFILES) from another program's memory block, bounded by its size.
#include "framework/DropFiles.h"

#include "base/CodePage.h"

#include <cstring>
#include <string_view>

namespace {

constexpr size_t HeaderSize = 20; // offset, point (x, y), non-client flag, wide flag

uint32_t ReadUInt32(const uint8_t* p) noexcept
{
    uint32_t value = 0;
    std::memcpy(&value, p, sizeof(value)); // the block may be unaligned
    return value;
}

} // namespace

std::vector<String> ReadDropFiles(const uint8_t* data, size_t size, int codePage)
{
    std::vector<String> names;
    if (!data || size < HeaderSize)
        return names;
    const size_t offset = ReadUInt32(data);
    const bool wide = ReadUInt32(data + 16) != 0;
    if (offset < HeaderSize || offset >= size)
        return names;
    size_t pos = offset;
    if (wide) {
        for (;;) {
            String name;
            // A unit needs two bytes inside the block; running out before the NUL is malformed.
            for (;;) {
                if (size - pos < 2)
                    return {};
                char16_t unit = 0;
                std::memcpy(&unit, data + pos, 2);
                pos += 2;
                if (unit == 0)
                    break;
                name.push_back(unit);
            }
            if (name.empty())
                return names;
            names.push_back(std::move(name));
        }
    }
    for (;;) {
        const auto* start = data + pos;
        const auto* nul = static_cast<const uint8_t*>(std::memchr(start, 0, size - pos));
        if (!nul)
            return {};
        const size_t length = static_cast<size_t>(nul - start);
        pos += length + 1;
        if (length == 0)
            return names;
        names.push_back(CodePageToString(codePage, std::string_view(reinterpret_cast<const char*>(start), length)));
        if (pos >= size)
            return {}; // no room left for the empty name that ends the list
    }
}
