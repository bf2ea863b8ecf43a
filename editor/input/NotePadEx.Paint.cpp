// TNotePadEx: the picture of a bar - flat (style 1), themed or classic (style 2) - with the
// scroll-bar markers composed from their cached bitmaps and the caret mark.
#include "editor/input/NotePadEx.h"

#include "base/Format.h"
#include "editor/input/ScrollBarMarkerLayout.h"
#include "framework/DarkModeState.h"
#include "framework/ScrollBarTheme.h"
#include "editor/view/ColorUtils.h"
#include "framework/Graphics.h"

#include <algorithm>

namespace {

// Paints the half-open rectangle r: the pixel column at Right and the pixel row at Bottom stay
// untouched. An empty r creates no brush, so callers may pass rectangles that have shrunk to
// nothing. ColorToRGB lets color be a system colour such as clWindow as well as a plain value.
void Fill(HDC dc, const TRect& r, TColor color)
{
    if (r.IsEmpty())
        return;
    TBrushHandle brush(::CreateSolidBrush(ColorToRGB(color)));
    const RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    ::FillRect(dc, &rect, brush.Get());
}

RECT ToRECT(const TRect& r) noexcept { return {r.Left, r.Top, r.Right, r.Bottom}; }

// Moves both edges of each axis inwards, so the width shrinks by 2 * dx and the height by 2 * dy.
// Nothing stops the edges from crossing: callers pass at most a third of the size or a small
// inset.
TRect Deflate(const TRect& r, int dx, int dy) noexcept
{
    return {r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy};
}

// The 8 x 8 checkered brush of a classic scroll-bar track: scroll-bar grey and button highlight.
void FillCheckered(HDC dc, const TRect& r)
{
    // One WORD per pattern row, because CreateBitmap expects rows aligned to 16 bits; only the low
    // byte is used for 8 pixels. 0x55 is 01010101 and 0xAA is 10101010, so each row is the
    // previous one shifted by a pixel.
    static const WORD bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    TBitmapHandle pattern(::CreateBitmap(8, 8, 1, 1, bits));
    TBrushHandle brush(::CreatePatternBrush(pattern.Get()));
    // A monochrome pattern brush takes its colours from the DC when it paints: 0 bits get the text
    // colour, 1 bits the background colour. Both must therefore be set before FillRect, and the
    // old ones are put back so that later drawing on this DC is not affected.
    const COLORREF text = ::SetTextColor(dc, ::GetSysColor(COLOR_SCROLLBAR));
    const COLORREF back = ::SetBkColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    const RECT rect = ToRECT(r);
    ::FillRect(dc, &rect, brush.Get());
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);
}

bool Lit(uint8_t state, uint8_t hot, uint8_t pressed) noexcept { return state == hot || state == pressed; }

} // namespace

// An unset background (clNone) falls back to the window colour before the inversion, so
// InverseColor never receives clNone. The result may still be a system colour that needs
// ColorToRGB.
TColor TNotePadEx::BarBackground() const noexcept
{
    TColor color = FOptions.General.BackColor == clNone ? clWindow : FOptions.General.BackColor;
    return FOptions.InvertColor ? InverseColor(color) : color;
}

// At most one of the two bars carries markers: the vertical one while FVertical is off, the
// horizontal one while it is on. DescribeBar, the thumb and the marker drawing all ask here, so
// they agree on which bar that is.
bool TNotePadEx::MarkersShownOn(bool vertical) const noexcept
{
    return FScrollBarStyle == TScrollBarStyle::WindowTheme && FOptions.ShowScrollBarMarkers &&
           FOptions.ScrollBarMarkers != 0 && vertical != FVertical;
}

// Appends to out the values that the look of one bar depends on, so that two lists can be compared
// instead of two pictures. Anything new that PaintBar or PaintMarkers reads for its drawing
// belongs here too. The bar's rectangles and the hot and pressed states of its parts are not
// appended.
void TNotePadEx::DescribeBar(bool vertical, const TBarRects& rects, std::vector<int32_t>& out) const
{
    // clNone becomes -1, which no RGB value can equal, so an unset colour stays distinct from
    // black (0).
    const auto color = [](TColor c) { return c == clNone ? -1 : static_cast<int32_t>(ColorToRGB(c)); };
    const int dpi = BarDpi();
    out.insert(out.end(), {static_cast<int32_t>(FScrollBarStyle), dpi, DarkModeActive(), color(BarBackground()), static_cast<int32_t>(BarBackground()),
                           FShowDecorations, StyleServicesEnabled(), static_cast<bool>(DrawScrollBarPartHook),
                           FThemeChanges});
    // The flat style draws only with the background and tints of it, so system colours and markers
    // cannot change its picture.
    if (FScrollBarStyle == TScrollBarStyle::GeneralColors)
        return;
    // The classic parts: the checkered track, the raised thumb and the arrow buttons.
    for (int index : {COLOR_SCROLLBAR, COLOR_BTNHIGHLIGHT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_3DDKSHADOW,
                      COLOR_3DLIGHT, COLOR_BTNTEXT, COLOR_GRAYTEXT})
        out.push_back(static_cast<int32_t>(::GetSysColor(index)));
    if (!MarkersShownOn(vertical))
        return;
    // The markers (PaintMarkers): the places of the marks drawn (not the line count and scroll range
    // they come from, which change with most line breaks while the marks stay where they are), their
    // colours, and the caret mark.
    const TMarkerColors colors =
        ResolveMarkerColors(FOptions.ScrollBarModified.BackColor, FOptions.ScrollBarSaved.BackColor,
                            FOptions.ScrollBarBookmark.BackColor, FOptions.ScrollBarFound.BackColor,
                            FOptions.ScrollBarCaret.BackColor, DarkModeActive());
    out.insert(out.end(), {color(colors.Bookmark), color(colors.Found), color(colors.Caret)});
    const int32_t lines = FStrings->GetCount();
    const int32_t scrollMax = MarkerScrollMaximum();
    const TRect& track = vertical ? rects.VTrack : rects.HTrack;
    const int32_t extent = vertical ? track.Height() : track.Width();
    const int32_t count = FStrings->GetScrollBarMarkerCount();
    for (int32_t i = 0; i < count; ++i) {
        const TSlotMarks marks = SlotMarks(FStrings->GetScrollBarMarker(i), FOptions.ScrollBarMarkers, colors);
        if (marks.Changes == clNone && !marks.Bookmark && !marks.Found)
            continue;
        // Each slot with something to show adds ten numbers: these four and a start and end for
        // each of the three kinds. The slot index and flags come first because the spans are
        // appended for all kinds, also for those the slot does not show.
        out.insert(out.end(), {i, color(marks.Changes), marks.Bookmark, marks.Found});
        for (const TMarkKind kind : {TMarkKind::Changes, TMarkKind::Bookmark, TMarkKind::Found}) {
            // Same arguments as in RebuildMarkerCache, so a listed span is exactly the one drawn.
            // It counts from the start of the track, while the caret span below is in window
            // coordinates.
            const TSpan along = MarkerSpan(i, lines, scrollMax, extent, kind, dpi, !vertical);
            out.insert(out.end(), {along.Start, along.End});
        }
    }
    if ((FOptions.ScrollBarMarkers & MarkerKind::Caret) && colors.Caret != clNone) {
        const int32_t row = ViewCaret().Y;
        const TSpan s = vertical ? CaretMarkSpan(track.Top, track.Bottom, row, scrollMax, dpi, false)
                                 : CaretMarkSpan(track.Left, track.Right, row, scrollMax, dpi, true);
        out.insert(out.end(), {s.Start, s.End});
    }
}

// Composes the whole bar off screen and copies it to dc in one step, so no half-drawn state
// appears. Later parts cover earlier ones: track, thumb, markers, then arrows. Without a window, a
// DC or a bar of positive size nothing is drawn.
void TNotePadEx::PaintBar(HDC dc, bool vertical)
{
    if (!HandleAllocated() || !dc)
        return;
    using namespace BarState;
    const TBarRects r = FBars->Rects();
    const TRect bar = vertical ? r.VBar : r.HBar;
    if (bar.Width() <= 0 || bar.Height() <= 0)
        return;
    const int dpi = BarDpi();
    const TRect thumb = vertical ? r.VThumb : r.HThumb;
    const TRect arrow1 = vertical ? r.Up : r.Left, arrow2 = vertical ? r.Down : r.Right;
    const uint8_t thumbState = vertical ? FBars->States.VertThumb : FBars->States.HorzThumb;
    const uint8_t state1 = vertical ? FBars->States.Up : FBars->States.Left;
    const uint8_t state2 = vertical ? FBars->States.Down : FBars->States.Right;
    const TColor back = BarBackground();

    // The picture is made in a bitmap of the bar's size addressed in window coordinates, cleared as a
    // new one would be (the themed parts blend into what lies below them).
    TBitmapHandle& bitmap = FBarBuffers[vertical ? 0 : 1];
    TSize& size = FBarBufferSizes[vertical ? 0 : 1];
    // The buffer is kept between paints and replaced only when the bar's size changes. After a
    // failed creation the handle is empty, so the next paint tries again even though the size was
    // recorded.
    if (!bitmap || size.cx != bar.Width() || size.cy != bar.Height()) {
        bitmap.Reset(CreateBufferBitmap(bar.Width(), bar.Height()));
        size = {bar.Width(), bar.Height()};
        ++FBarBufferBuilds;
    }
    ScopedMemoryDC memory(dc);
    if (!memory.Get() || !bitmap)
        return;
    // Declared after the memory DC and so destroyed before it: the bitmap is out of the DC when
    // the DC goes, and stays free to be selected at the next paint.
    const ScopedSelectObject select(memory.Get(), bitmap.Get());
    // The clearing uses bitmap coordinates and must come before the origin is moved. Afterwards,
    // with bar.Left at 500, logical x 500 addresses bitmap column 0, so the layout's rectangles
    // and the final BitBlt need no conversion.
    HDC mem = memory.Get();
    ::PatBlt(mem, 0, 0, bar.Width(), bar.Height(), BLACKNESS);
    ::SetWindowOrgEx(mem, bar.Left, bar.Top, nullptr);

    if (FScrollBarStyle == TScrollBarStyle::GeneralColors) {
        Fill(mem, bar, back);
        const int thickness = vertical ? bar.Width() : bar.Height();
        // A part at rest is tinted by 0.15 and a hot or pressed one by 0.3. With decorations off
        // the tint equals the background, so thumb and arrows are painted but cannot be seen.
        auto tint = [&](bool lit) { return FShowDecorations ? TintColor(back, lit ? 0.3f : 0.15f) : back; };
        if (!thumb.IsEmpty()) {
            // The thumb loses a third of the bar's thickness on each side: with 17 pixels, 17 / 3
            // is 5 and a strip of 7 remains. Its length is kept.
            const TRect narrow = vertical ? Deflate(thumb, thickness / 3, 0) : Deflate(thumb, 0, thickness / 3);
            Fill(mem, narrow, tint(Lit(thumbState, vertical ? VertThumbHot : HorzThumbHot,
                                       vertical ? VertThumbPressed : HorzThumbPressed)));
            const bool lit1 = vertical ? Lit(state1, UpHot, UpPressed) : Lit(state1, LeftHot, LeftPressed);
            const bool lit2 = vertical ? Lit(state2, DownHot, DownPressed) : Lit(state2, RightHot, RightPressed);
            // The flat arrows are small blocks, a third of the button taken off each side: a 17 x
            // 17 button shows a 7 x 7 block. They are drawn only when there is a thumb, that is,
            // not on a bar with nothing to scroll.
            for (auto [a, lit] : {std::pair{arrow1, lit1}, std::pair{arrow2, lit2}}) {
                Fill(mem, a, back);
                Fill(mem, Deflate(a, a.Width() / 3, a.Height() / 3), tint(lit));
            }
        }
    } else {
        const bool styled = StyleServicesEnabled();
        // The track background runs from the end of the first arrow to the start of the second,
        // over the bar's full thickness and also beneath the thumb. When the arrows leave no room
        // it is empty, and neither track nor markers are drawn.
        const TRect trackArea = vertical ? TRect{bar.Left, arrow1.Bottom, bar.Right, arrow2.Top}
                                         : TRect{arrow1.Right, bar.Top, arrow2.Left, bar.Bottom};
        if (!trackArea.IsEmpty()) {
            // A themed part that cannot be drawn falls back to its classic counterpart by itself;
            // thumb and arrows below do the same, so a bar may mix both.
            if (!styled || !DrawScrollBarElement(mem, vertical ? UpperTrackVertNormal : UpperTrackHorzNormal,
                                                 ToRECT(trackArea), dpi))
                FillCheckered(mem, trackArea);
        }
        if (!thumb.IsEmpty()) {
            // A copy that DrawEdge may change: BF_ADJUST shrinks it to the area inside the raised
            // border, so the FillRect after it does not paint over the edge.
            RECT t = ToRECT(thumb);
            if (styled && FBars->Win11 && MarkersShownOn(vertical) && !trackArea.IsEmpty()) {
                // Four pixels at 96 DPI, scaled: 6 at 144 and 8 at 192. At 96 DPI a 17-pixel bar
                // gets a 9-pixel thumb.
                const int inset = MulDiv(4, dpi, 96);
                Fill(mem, vertical ? Deflate(thumb, inset, 0) : Deflate(thumb, 0, inset),
                     DarkModeActive() ? 0x959595 : 0x858585);
            } else if (!styled || !DrawScrollBarElement(mem, thumbState, t, dpi)) {
                ::DrawEdge(mem, &t, EDGE_RAISED, BF_RECT | BF_ADJUST);
                ::FillRect(mem, &t, ::GetSysColorBrush(COLOR_BTNFACE));
            }
        }
        // Drawn after the thumb, so marks remain visible where the thumb covers the track.
        if (MarkersShownOn(vertical) && !trackArea.IsEmpty())
            PaintMarkers(mem, vertical, vertical ? r.VTrack : r.HTrack);
        // An empty thumb disables both arrows, whatever state is recorded for them.
        const bool empty = thumb.IsEmpty();
        const uint8_t disabled1 = vertical ? UpDisabled : LeftDisabled;
        const uint8_t disabled2 = vertical ? DownDisabled : RightDisabled;
        const uint8_t pressed1 = vertical ? UpPressed : LeftPressed;
        const uint8_t pressed2 = vertical ? DownPressed : RightPressed;
        const UINT kind1 = vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
        const UINT kind2 = vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
        for (auto [a, s, disabled, pressed, kind] :
             {std::tuple{arrow1, state1, disabled1, pressed1, kind1}, std::tuple{arrow2, state2, disabled2, pressed2, kind2}}) {
            RECT ar = ToRECT(a);
            if (a.IsEmpty())
                continue;
            if (styled && DrawArrow(mem, empty ? disabled : s, ar, dpi))
                continue;
            // Inactive wins over pressed. The classic arrows have no hot look: a hot one is drawn
            // like one at rest.
            const UINT flags = empty ? kind | DFCS_INACTIVE : s == pressed ? kind | DFCS_FLAT | DFCS_PUSHED : kind;
            ::DrawFrameControl(mem, &ar, DFC_SCROLL, flags);
        }
    }
    ::BitBlt(dc, bar.Left, bar.Top, bar.Width(), bar.Height(), mem, bar.Left, bar.Top, SRCCOPY);
}

// Draws a themed arrow from a cache of finished pictures. False means the theme part could not be
// drawn and the caller must draw the classic arrow. The key is state, size, DPI and dark mode but
// not the position, so equal requests at different places share a picture.
bool TNotePadEx::DrawArrow(HDC dc, uint8_t barState, const RECT& rect, int dpi)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    auto found = std::find_if(FArrowPictures.begin(), FArrowPictures.end(), [&](const TArrowPicture& p) {
        return p.State == barState && p.Width == w && p.Height == h && p.Dpi == dpi && p.Dark == DarkModeActive();
    });
    if (found == FArrowPictures.end()) {
        // Drawn on a new bitmap, as the bar's own picture starts where the arrows go.
        TBitmapHandle bitmap(CreateBufferBitmap(w, h));
        ScopedMemoryDC memory(dc);
        // Without a bitmap or DC to cache with, the arrow is drawn straight onto the target.
        if (!bitmap || !memory.Get())
            return DrawScrollBarElement(dc, barState, rect, dpi);
        {
            // The inner block ends the selection before the bitmap is stored and selected into
            // another DC below; GDI allows a bitmap in only one DC at a time. A failed drawing
            // leaves nothing in the cache, so the next call tries again.
            const ScopedSelectObject select(memory.Get(), bitmap.Get());
            if (!DrawScrollBarElement(memory.Get(), barState, RECT{0, 0, w, h}, dpi))
                return false;
        }
        // A handful of states and sizes are in use at a time; a new DPI or theme starts over.
        if (FArrowPictures.size() >= 32)
            FArrowPictures.clear();
        FArrowPictures.push_back({barState, w, h, dpi, DarkModeActive(), std::move(bitmap)});
        // Taken anew because clear and push_back may invalidate earlier iterators.
        found = FArrowPictures.end() - 1;
    }
    ScopedMemoryDC source(dc);
    const ScopedSelectObject select(source.Get(), found->Bitmap.Get());
    ::BitBlt(dc, rect.left, rect.top, w, h, source.Get(), 0, 0, SRCCOPY);
    return true;
}

// The single source of the scroll range for DescribeBar and PaintMarkers, so the described and the
// drawn marks are placed by the same scale.
int32_t TNotePadEx::MarkerScrollMaximum() const noexcept
{
    TScrollMaxInput in;
    in.Lines = FStrings->GetCount();
    in.Page = VisibleRows;
    in.Top = FTopRow;
    in.Typewriter = FOptions.TypewriterScroll;
    in.TypewriterRow = TypewriterRow;
    in.OverScroll = FOptions.OverScroll;
    in.ScrollMargin = GetScrollMargin();
    return MarkerScrollMax(in);
}

// Lays the cached marks of all slots over the finished track and thumb, then draws the caret mark
// directly. The cache is checked first, so the bitmaps selected below have the track's size.
void TNotePadEx::PaintMarkers(HDC dc, bool vertical, const TRect& track)
{
    const TMarkerColors colors =
        ResolveMarkerColors(FOptions.ScrollBarModified.BackColor, FOptions.ScrollBarSaved.BackColor,
                            FOptions.ScrollBarBookmark.BackColor, FOptions.ScrollBarFound.BackColor,
                            FOptions.ScrollBarCaret.BackColor, DarkModeActive());
    if (track.Width() <= 0 || track.Height() <= 0)
        return;
    const int32_t lines = FStrings->GetCount();
    const int32_t scrollMax = MarkerScrollMaximum();
    const TSize size{track.Width(), track.Height()};
    if (MarkerCacheStale(vertical, track, lines, scrollMax, colors, BarDpi()))
        RebuildMarkerCache(vertical, track, lines, scrollMax);

    // Marked pixels turn white through the mask, then take their colour; the rest stays as it was.
    ScopedMemoryDC source(dc);
    // Copying a 1-bit bitmap to a colour DC turns 0 bits into the text colour and 1 bits into the
    // background colour. Black and white make the mask neutral or full for the OR: a pixel F0F0F0
    // stays as it is under 0 and becomes FFFFFF under 1.
    const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
    {
        const ScopedSelectObject mask(source.Get(), (vertical ? FVertMarkerMask : FHorzMarkerMask).Get());
        ::BitBlt(dc, track.Left, track.Top, size.cx, size.cy, source.Get(), 0, 0, SRCPAINT);
    }
    {
        // The AND must follow the OR. On a marked pixel FFFFFF AND the mark's colour gives exactly
        // that colour; elsewhere the bitmap is white and changes nothing. In the reverse order
        // every mark would end up white.
        const ScopedSelectObject color(source.Get(), (vertical ? FVertMarkerBitmap : FHorzMarkerBitmap).Get());
        ::BitBlt(dc, track.Left, track.Top, size.cx, size.cy, source.Get(), 0, 0, SRCAND);
    }
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);

    // The caret mark is drawn every time: it moves without the cache changing.
    if ((FOptions.ScrollBarMarkers & MarkerKind::Caret) && colors.Caret != clNone) {
        const int32_t row = ViewCaret().Y;
        const int dpi = BarDpi();
        if (vertical) {
            const TSpan s = CaretMarkSpan(track.Top, track.Bottom, row, scrollMax, dpi, false);
            // The mark spans the track's thickness except for its first pixel column, which stays
            // free; the horizontal case leaves out the first pixel row.
            Fill(dc, {track.Left + 1, s.Start, track.Right, s.End}, colors.Caret);
        } else {
            const TSpan s = CaretMarkSpan(track.Left, track.Right, row, scrollMax, dpi, true);
            Fill(dc, {s.Start, track.Top + 1, s.End, track.Bottom}, colors.Caret);
        }
    }
}

// Compares everything the cached bitmaps were built from, the single values first and the slots
// one by one last. The caret's row is missing on purpose, as its mark is not in the bitmaps. A new
// input of RebuildMarkerCache must be compared here as well.
bool TNotePadEx::MarkerCacheStale(bool vertical, const TRect& track, int32_t lines, int32_t scrollMax,
                                  const TMarkerColors& colors, int dpi) const noexcept
{
    const TSize size{track.Width(), track.Height()};
    if (MarkersDirty || !((vertical ? FVertMarkerSize : FHorzMarkerSize) == size) || CachedScrollMax != scrollMax ||
        CachedLineCount != lines || !(FCachedColors == colors) || FCachedKinds != FOptions.ScrollBarMarkers ||
        FCachedDpi != dpi)
        return true;
    for (int32_t i = 0; i < FStrings->GetScrollBarMarkerCount(); ++i)
        if (FCachedSlots[i] != FStrings->GetScrollBarMarker(i))
            return true;
    return false;
}

// Draws all marks into a colour bitmap and a mask, both in coordinates that start at the track's
// corner, and records the values MarkerCacheStale compares. PaintMarkers combines the two bitmaps.
void TNotePadEx::RebuildMarkerCache(bool vertical, const TRect& track, int32_t lines, int32_t scrollMax)
{
    ++FMarkerCacheBuilds;
    CachedLineCount = lines;
    CachedScrollMax = scrollMax;
    MarkersDirty = false;
    const int w = track.Width(), h = track.Height();
    TBitmapHandle& colorBitmap = vertical ? FVertMarkerBitmap : FHorzMarkerBitmap;
    TBitmapHandle& maskBitmap = vertical ? FVertMarkerMask : FHorzMarkerMask;
    (vertical ? FVertMarkerSize : FHorzMarkerSize) = {w, h};
    colorBitmap.Reset(CreateBufferBitmap(w, h));
    maskBitmap.Reset(::CreateBitmap(w, h, 1, 1, nullptr));
    // Created before the selections so that these are undone first; the bitmaps are then free for
    // PaintMarkers to select into its own DC.
    ScopedMemoryDC colorDC(nullptr), maskDC(nullptr);
    const ScopedSelectObject selectColor(colorDC.Get(), colorBitmap.Get());
    const ScopedSelectObject selectMask(maskDC.Get(), maskBitmap.Get());
    const TRect all{0, 0, w, h};
    // White is neutral for the AND and black for the OR, so a slot without marks leaves the bar's
    // picture unchanged.
    Fill(colorDC.Get(), all, clWhite);
    Fill(maskDC.Get(), all, clBlack);

    const TMarkerColors colors =
        ResolveMarkerColors(FOptions.ScrollBarModified.BackColor, FOptions.ScrollBarSaved.BackColor,
                            FOptions.ScrollBarBookmark.BackColor, FOptions.ScrollBarFound.BackColor,
                            FOptions.ScrollBarCaret.BackColor, DarkModeActive());
    const int32_t extent = vertical ? h : w, thickness = vertical ? w : h;
    const int dpi = BarDpi();
    // Paints one mark at the same place in both bitmaps. With only the mask set the mark would
    // come out white; with only the colour set it would blend with the track. The span along the
    // track comes from the slot, the band across it from the kind, and they swap axes for a
    // horizontal bar.
    auto mark = [&](int32_t slot, TMarkKind kind, TColor color) {
        const TSpan along = MarkerSpan(slot, lines, scrollMax, extent, kind, dpi, !vertical);
        const TSpan across = MarkerBand(kind, thickness);
        const TRect rect = vertical ? TRect{across.Start, along.Start, across.End, along.End}
                                    : TRect{along.Start, across.Start, along.End, across.End};
        Fill(colorDC.Get(), rect, color);
        Fill(maskDC.Get(), rect, clWhite);
    };
    FCachedColors = colors;
    FCachedKinds = FOptions.ScrollBarMarkers;
    FCachedDpi = dpi;
    const int32_t count = FStrings->GetScrollBarMarkerCount();
    for (int32_t i = 0; i < count; ++i) {
        // Recorded for every slot, also for one that shows nothing, because the staleness check
        // compares them all.
        FCachedSlots[i] = FStrings->GetScrollBarMarker(i);
        const TSlotMarks marks = SlotMarks(FStrings->GetScrollBarMarker(i), FOptions.ScrollBarMarkers, colors);
        // The order decides overlaps: a bookmark covers a change mark, and a found mark covers
        // both.
        if (marks.Changes != clNone)
            mark(i, TMarkKind::Changes, marks.Changes);
        if (marks.Bookmark)
            mark(i, TMarkKind::Bookmark, colors.Bookmark);
        if (marks.Found)
            mark(i, TMarkKind::Found, colors.Found);
    }
}
