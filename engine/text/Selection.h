// TSelection: one anchor and caret with the view's cached caret x, kept x and sequence number.
#pragma once

#include "engine/text/TextPosition.h"

struct TSelection {
    TTextPosition Anchor;
    TTextPosition Caret;
    int32_t CaretX = -1; // pixel x cached by the view; -1 unset
    int32_t KeepX = -1;  // x kept for vertical caret movement; -1 none
    int32_t Id = 0;      // sequence number; the highest is the newest selection

    static TSelection Create(const TTextPosition& anchor, const TTextPosition& caret, int32_t keepX, int32_t id)
    {
        return {anchor, caret, -1, keepX, id};
    }
    TPoint AnchorPoint() const noexcept { return Anchor.Point(); }
    TPoint CaretPoint() const noexcept { return Caret.Point(); }

    // Both ends equal in all three fields; CaretX, KeepX and Id are ignored.
    bool Equals(const TSelection& other) const noexcept
    {
        return Anchor.Equals(other.Anchor) && Caret.Equals(other.Caret);
    }
    bool NotEquals(const TSelection& other) const noexcept { return !Equals(other); }
    bool IsEmpty() const noexcept { return Anchor.Offset == Caret.Offset; }
    int32_t StartOffset() const noexcept { return Anchor.Offset < Caret.Offset ? Anchor.Offset : Caret.Offset; }
    int32_t EndOffset() const noexcept { return Anchor.Offset > Caret.Offset ? Anchor.Offset : Caret.Offset; }

    // Anchor becomes the earlier position by (Y, X), its offset the smaller one; CaretX := -1.
    void Normalize() noexcept;
    // Offsets only; touching counts when either selection is empty.
    static bool Overlaps(const TSelection& a, const TSelection& b) noexcept;
    // One selection covering a (the earlier in list order) and b; its direction is not kept.
    static TSelection Union(const TSelection& a, const TSelection& b) noexcept;
};
