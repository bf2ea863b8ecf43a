// Where the scroll-bar marks go: the scroll maximum they are laid out on, each slot's mark along the
// bar, the band of each kind across it, the caret mark, and which colour a slot's byte takes.
// Window-free; the editor's bars draw what it answers (ScrollBarMarkers.cpp).
#pragma once

#include "base/GraphicsTypes.h"

#include <cstdint>

// Bits of a marker slot's byte, as the view fills them.
namespace SlotBit {
constexpr uint8_t Modified = 1, Saved = 2, Bookmark = 4, Found = 8;
} // namespace SlotBit
// Bits of the ScrollBarMarkers option: which kinds are drawn.
namespace MarkerKind {
constexpr uint8_t Changes = 1, Bookmarks = 2, Found = 4, Caret = 8;
} // namespace MarkerKind

// The scroll maximum of the line-direction bar, from the view's state: n display lines, `page`
// rows per page, `top` the first visible row.
struct TScrollMaxInput {
    int32_t Lines = 0;
    int32_t Page = 1;
    int32_t Top = 0;
    bool Typewriter = false;
    int32_t TypewriterRow = 0;
    uint8_t OverScroll = 0;
    int32_t ScrollMargin = 0;
};
int32_t MarkerScrollMax(const TScrollMaxInput& in) noexcept;

// A span [Start, End) in pixels, along or across the bar.
struct TSpan {
    int32_t Start = 0;
    int32_t End = 0;
    friend bool operator==(const TSpan&, const TSpan&) = default;
};

enum class TMarkKind : uint8_t { Changes, Found, Bookmark };

// The mark of slot `slot` (of 512) along a track `extent` pixels long, for n display lines on a
// scroll maximum m, at `dpi`. Horizontal bars run from right to left (vertical writing).
TSpan MarkerSpan(int32_t slot, int32_t lines, int32_t scrollMax, int32_t extent, TMarkKind kind, int dpi,
                 bool horizontal) noexcept;
// The band of a kind across a bar `thickness` pixels thick.
TSpan MarkerBand(TMarkKind kind, int32_t thickness) noexcept;
// The caret mark along a track [trackStart, trackEnd) for the caret on display row `row`.
TSpan CaretMarkSpan(int32_t trackStart, int32_t trackEnd, int32_t row, int32_t scrollMax, int dpi,
                    bool horizontal) noexcept;

// The colours of the marks, resolved from the elements' background colours: clNone is not drawn,
// clWindow the built-in colour of the light or dark look.
struct TMarkerColors {
    TColor Modified = clNone, Saved = clNone, Bookmark = clNone, Found = clNone, Caret = clNone;
    bool operator==(const TMarkerColors&) const = default;
};
TMarkerColors ResolveMarkerColors(TColor modified, TColor saved, TColor bookmark, TColor found, TColor caret,
                                  bool dark) noexcept;

// What one slot shows: the colour of its changes mark (clNone for none, modified before saved) and
// whether it shows a bookmark and a search-hit mark.
struct TSlotMarks {
    TColor Changes = clNone;
    bool Bookmark = false;
    bool Found = false;
};
TSlotMarks SlotMarks(uint8_t slotByte, uint8_t kinds, const TMarkerColors& colors) noexcept;
