// The emoji properties, from the generated range tables.
#include "EmojiProperties.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

struct EmojiRange {
    char32_t First, Last;
};
#include "EmojiTables.inc"

// The ranges must be ascending and must not overlap, with both bounds inclusive. The search finds
// the first range that starts after cp, so only the one before it can hold cp; at the table's
// beginning there is none.
template <size_t N> bool InRanges(const EmojiRange (&ranges)[N], char32_t cp) noexcept
{
    auto it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                               [](char32_t c, const EmojiRange& r) { return c < r.First; });
    return it != std::begin(ranges) && cp <= (it - 1)->Last;
}

} // namespace

bool IsEmojiPresentation(char32_t cp) noexcept { return InRanges(EmojiPresentationRanges, cp); }

bool HasEmojiProperty(char32_t cp) noexcept { return cp >= 0x203C && InRanges(EmojiRanges, cp); }

bool IsEmojiModifierBase(char32_t cp) noexcept { return InRanges(EmojiModifierBaseRanges, cp); }
