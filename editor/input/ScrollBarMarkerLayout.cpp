// Scroll-bar marks: scroll maximum, placement along and across the bar, colours.
#include "editor/input/ScrollBarMarkerLayout.h"

#include "base/Format.h"

#include <algorithm>
#include <cmath>

// With 100 lines, a page of 20 and OverScroll 1, the end is 100 + 9 = 109. Typewriter takes
// precedence over OverScroll.
int32_t MarkerScrollMax(const TScrollMaxInput& in) noexcept
{
    const int32_t n = in.Lines, p = in.Page;
    int32_t end;
    if (in.Typewriter)
        end = n + p - in.TypewriterRow - 2;
    else if (in.OverScroll == 1)
        end = n + (p - 2) / 2;
    else if (in.OverScroll == 2)
        end = n + p - in.ScrollMargin - 2;
    else
        end = n + in.ScrollMargin;
    // The maximum never drops below the last row of the current page: with Top at 100 in that
    // example, 119 wins over 109.
    return std::max(end, in.Top + p - 1);
}

// Slot 511 stands for the last line. The span is relative to the start of the track, unlike that
// of CaretMarkSpan.
TSpan MarkerSpan(int32_t slot, int32_t lines, int32_t scrollMax, int32_t extent, TMarkKind kind, int dpi,
                 bool horizontal) noexcept
{
    // Zero or one line would otherwise divide by zero.
    const int32_t d = std::max(lines - 1, 1);
    // 511 * M overflows 32 bits from about 4.2 million rows: the product is taken in 64 bits.
    double s = static_cast<double>(511LL * scrollMax) / d;
    if (s <= 1.0)
        s = 1.0;
    const int32_t e = extent;
    // With 101 lines, a maximum of 200 and an extent of 401, s is 1022 and slot 511 lands at pixel
    // 200, halfway down.
    const int32_t c = static_cast<int32_t>(static_cast<double>((e - 1) * slot) / s);
    const int32_t m = std::max(scrollMax, 1);
    int32_t l = kind == TMarkKind::Found ? MulDiv(6, dpi, 96) : std::max(MulDiv(3, dpi, 96) + e / m, MulDiv(6, dpi, 96));
    // A mark covers at least one row's share of the bar plus 2 pixels: extent 400 over 50 rows at
    // 96 DPI gives 10 for Found, while the other kinds keep their 11.
    l = std::max(l, static_cast<int32_t>(std::ceil(static_cast<double>(e) / m)) + 2);
    if (!horizontal) {
        // Near an end the span is shifted, not cut: c = 0 with l = 10 gives 0 to 10.
        const int32_t top = std::min(std::max(c - l / 2, 0), e - l);
        const int32_t bottom = std::min(std::max(c + l / 2, l), e);
        return {top, bottom};
    }
    // Lines run from right to left: the first line's marks are at the right end.
    const int32_t c2 = e - c;
    const int32_t left = std::max(std::min(c2 - l / 2, e - l), 0);
    const int32_t right = std::max(std::min(c2 + l / 2, e), l);
    return {left, right};
}

// Splits the bar's width into thirds: w = 17 gives 1-5, 6-11 and 12-16.
TSpan MarkerBand(TMarkKind kind, int32_t w) noexcept
{
    switch (kind) {
    case TMarkKind::Changes: return {1, w / 3};
    case TMarkKind::Found: return {w / 3 + 1, w - w / 3 - 1};
    default: return {w - w / 3, w - 1};
    }
}

TSpan CaretMarkSpan(int32_t trackStart, int32_t trackEnd, int32_t row, int32_t scrollMax, int dpi,
                    bool horizontal) noexcept
{
    const int32_t l = MulDiv(2, dpi, 96);
    // (length - 1) * row overflows 32 bits in long texts: the product is taken in 64 bits.
    const auto offset = static_cast<int32_t>(static_cast<double>(static_cast<int64_t>(trackEnd - trackStart - 1) * row) /
                                             std::max(scrollMax, 1));
    // A track from 20 to 121 with row 50 of 100 gives y = 70, so 69 to 71 at 96 DPI.
    if (!horizontal) {
        const int32_t y = trackStart + offset;
        const int32_t top = std::min(std::max(y - l / 2, trackStart), trackEnd - l);
        const int32_t bottom = std::min(std::max(y + l / 2, trackStart + l), trackEnd);
        return {top, bottom};
    }
    const int32_t x = trackEnd - offset;
    const int32_t left = std::max(std::min(x - l / 2, trackEnd - l), trackStart);
    const int32_t right = std::max(std::min(x + l / 2, trackEnd), trackStart + l);
    return {left, right};
}

TMarkerColors ResolveMarkerColors(TColor modified, TColor saved, TColor bookmark, TColor found, TColor caret,
                                  bool dark) noexcept
{
    // clWindow means no colour of its own was set. clNone passes through, and SlotMarks then drops
    // that mark.
    auto pick = [](TColor element, TColor light, TColor darkColor, bool isDark) {
        return element == clWindow ? (isDark ? darkColor : light) : element;
    };
    TMarkerColors c;
    c.Modified = pick(modified, 0x008CAE, 0x32B1D0, dark);
    c.Saved = pick(saved, 0x107C10, 0x55B155, dark);
    c.Bookmark = pick(bookmark, 0x404040, 0xC0C4C0, dark);
    c.Found = pick(found, 0x21A7F4, 0x003877, dark);
    c.Caret = pick(caret, 0xCD0000, 0xDCDCDC, dark);
    return c;
}

TSlotMarks SlotMarks(uint8_t b, uint8_t kinds, const TMarkerColors& colors) noexcept
{
    TSlotMarks marks;
    if (kinds & MarkerKind::Changes) {
        // Modified wins when both bits are set, but if its colour is clNone the slot still shows
        // Saved.
        if (colors.Modified != clNone && (b & SlotBit::Modified))
            marks.Changes = colors.Modified;
        else if (colors.Saved != clNone && (b & SlotBit::Saved))
            marks.Changes = colors.Saved;
    }
    marks.Bookmark = (kinds & MarkerKind::Bookmarks) && colors.Bookmark != clNone && (b & SlotBit::Bookmark);
    marks.Found = (kinds & MarkerKind::Found) && colors.Found != clNone && (b & SlotBit::Found);
    return marks;
}
