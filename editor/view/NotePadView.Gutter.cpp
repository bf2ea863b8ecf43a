// TNotePadView: the gutter of every row (line numbers, bookmark and change marks, separator) and the
// ruler (ticks, column numbers, the caret column), with the bitmap digits of the classic ruler.
#include "NotePadView.h"

#include "engine/text/WorkArrays.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/DWriteContext.h"
#include "editor/view/LineNumberText.h"
#include "editor/view/RulerGlyphs.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The classic ruler's digits, 5 x 7 pixels each: one row per string, most significant bit leftmost,
// set bits paper and clear bits ink. Horizontal: digit d in columns 6d..6d+5; vertical (the digits
// turned clockwise): digit d in columns 9d..9d+8.
constexpr const char* RulerMaskHRows[9] = {
    "FFFFFFFFFFFFFFFF", "C77C71F60E60C71F", "BA7BAEE6FDFEBAEF", "BB7FBED6FBFDBAEF", "BB7E79B6187DC70F",
    "BB7DFE83EBBBBBEF", "BB7BEEF7EBBBBBDF", "C77831F61C7BC73F", "FFFFFFFFFFFFFFFF",
};
// One string is 24 hex digits, so 96 pixels: ten digits of 9 columns take 90 and the last 6
// columns are unused. The horizontal rows work alike, 60 of 64 columns.
constexpr const char* RulerMaskVRows[6] = {
    "FFFFFFFFFFFFFFFFFFFFFFFF", "C1FEE77BBE7D870FFDC9FCFF", "BEC06BB7DEBDB6D7FDB6DB7F",
    "BEFFEDB6DEDDB6DB1DB6DB7F", "BEFFEDB6D80DB6DBE5B6EB7F", "C1FFEE793EFE773FF9C9F0FF",
};

// A monochrome pattern copied into a 24-bit bitmap: white paper, black ink.
template <size_t Rows> void MakeMask(TBitmap& target, int width, const char* const (&rows)[Rows])
{
    // CreateBitmap expects each row to fill whole 16-bit words. The rows are packed without
    // padding, which fits because 64 and 96 pixels make 8 and 12 bytes; a width that is not a
    // multiple of 16 would shift the following rows.
    std::vector<BYTE> bits;
    // Two hex characters make one byte; a single character left at the end of a string would be
    // dropped.
    for (const char* row : rows)
        for (const char* p = row; p[0] && p[1]; p += 2)
            bits.push_back(static_cast<BYTE>(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
    const TBitmapHandle mono(::CreateBitmap(width, static_cast<int>(Rows), 1, 1, bits.data()));
    target.SetSize(width, static_cast<int>(Rows));
    const ScopedMemoryDC dc;
    const ScopedSelectObject select(dc.Get(), mono.Get());
    const HDC to = target.Canvas().Handle();
    // A monochrome source takes the destination's text colour for 0 bits and its background for 1.
    ::SetTextColor(to, RGB(0, 0, 0));
    ::SetBkColor(to, RGB(255, 255, 255));
    ::BitBlt(to, 0, 0, width, static_cast<int>(Rows), dc.Get(), 0, 0, SRCCOPY);
}

// clNone stands for "not set" in the options. Calls are nested where a colour has more than one
// fallback.
TColor OrDefault(TColor c, TColor fallback) noexcept { return c == clNone ? fallback : c; }

} // namespace

// Builds both masks together. They hold just black and white, so a change of colours leaves them
// valid and only the glyph strips made from them are renewed.
void CreateRulerMasks()
{
    TNotePadSharedBitmaps& shared = *NotePadSharedBitmaps();
    MakeMask(shared.RulerMaskH, 64, RulerMaskHRows);
    MakeMask(shared.RulerMaskV, 96, RulerMaskVRows);
}

// Recolours the digit strips that the classic branch of PaintRuler copies. It has to run again
// when the general or ruler foreground or InvertColor changes, because painting reads the finished
// strips and not these options. The strips are shared, so a call replaces the colour for whoever
// draws from them.
void TNotePadView::UpdateRulerGlyphs()
{
    TNotePadSharedBitmaps& shared = *NotePadSharedBitmaps();
    // The width of the horizontal mask answers for both, as CreateRulerMasks makes them as a pair.
    if (shared.RulerMaskH.Width() == 0)
        CreateRulerMasks();
    TColor fore = OrDefault(FOptions.General.ForeColor, clWindowText);
    if (FOptions.Ruler.ForeColor != clNone)
        fore = FOptions.Ruler.ForeColor;
    // Inverted after the choice, so that a fallback colour is inverted like a configured one.
    if (FOptions.InvertColor)
        fore = InverseColor(fore);
    // The paper has to end up black because PaintRuler adds the strip with OR, where black leaves
    // the ruler's background alone. With a red foreground, an ink pixel gives red AND NOT 0 = red
    // and a paper pixel gives red AND NOT white = 0.
    const auto colour = [fore](TBitmap& glyphs, TBitmap& mask) {
        glyphs.SetSize(mask.Width(), mask.Height());
        TCanvas& canvas = glyphs.Canvas();
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(fore);
        canvas.FillRect({0, 0, glyphs.Width(), glyphs.Height()});
        // The colour stays under ink and paper turns black (destination AND NOT mask); the mask
        // itself is left as it was.
        constexpr DWORD DSna = 0x00220326;
        ::BitBlt(canvas.Handle(), 0, 0, mask.Width(), mask.Height(), mask.Canvas().Handle(), 0, 0, DSna);
    };
    colour(shared.RulerGlyphsH, shared.RulerMaskH);
    colour(shared.RulerGlyphsV, shared.RulerMaskV);
}

// Works out the two values PaintGutter needs for a row but can't tell from the row alone: whether
// its logical line is touched by a selection, and what relative numbering counts from. A view that
// doesn't own the strings uses the saved caret, anchor and selections instead of the live ones.
void TNotePadView::GutterInputs(int32_t line, bool& selectedLine, int32_t& ref) const
{
    TNotePadStrings& s = *FStrings;
    const int32_t count = s.GetCount();
    const bool exists = line >= 0 && line < count;
    const bool own = OwnsStrings();
    const TTextPosition& caret = own ? s.Caret() : s.FSavedCaret;
    const TTextPosition& anchor = own ? s.Anchor() : s.FSavedAnchor;
    // Rows that come from a caret, anchor or selection pass this check before logical() uses them
    // as an index.
    auto valid = [count](int32_t row) { return row >= 0 && row < count; };
    auto logical = [&s](int32_t row) { return s.GetItem(row)->LogicalLine; };

    selectedLine = false;
    const TColorItem& selected = FOptions.SelectedLineNumbers;
    // The search is skipped when no option would show its result, so a false selectedLine does not
    // prove that the line is outside the selection.
    if (exists && (selected.ForeColor != clNone || selected.BackColor != clNone || selected.Style != 0)) {
        const int32_t here = logical(line);
        const TSelectionList& list = own ? s.Selections() : s.SavedSelections();
        if (FOptions.MultiSelectEnabled && !list.IsEmpty()) {
            // The selections that end on a logical line above this one are passed over at once.
            const int32_t first = list.FirstNotEndingBefore([&](const TSelection& sel) {
                const int32_t last = std::max(sel.Anchor.Y, sel.Caret.Y);
                return valid(last) && logical(last) < here;
            });
            for (int32_t i = first; i < list.Count(); ++i) {
                const TSelection& sel = list[i];
                if (!valid(sel.Anchor.Y) || !valid(sel.Caret.Y))
                    break;
                const int32_t a = logical(sel.Anchor.Y), b = logical(sel.Caret.Y);
                if (std::min(a, b) <= here && here <= std::max(a, b)) {
                    selectedLine = true;
                    break;
                }
                if (here < std::min(a, b))
                    break;
            }
        } else if (valid(anchor.Y) && valid(caret.Y)) {
            // The anchor may lie below the caret, hence min and max. With nothing selected both
            // are the same line, so the caret's line counts as selected.
            const int32_t a = logical(anchor.Y), b = logical(caret.Y);
            selectedLine = std::min(a, b) <= here && here <= std::max(a, b);
        }
    }

    ref = -1;
    if (FOptions.LineNumbersType != 0 && exists && valid(caret.Y)) {
        if (FOptions.LineColumnView)
            ref = line == caret.Y ? 0 : caret.Y + 1;
        else
            ref = logical(line) == logical(caret.Y) ? 0 : logical(caret.Y) + 1;
    }
}

// Source and target use the same coordinates, so the picture buffer has to be laid out like the
// client area.
void TNotePadView::CopyPicture(TCanvas& canvas, const TRect& r)
{
    const TBitmap& picture = PictureBuffer();
    ::BitBlt(canvas.Handle(), r.Left, r.Top, r.Width(), r.Height(), const_cast<TBitmap&>(picture).Canvas().Handle(),
             r.Left, r.Top, SRCCOPY);
}

// Paints one row in layers, each over the one before: background, number strip, bookmark, change
// colour, change indicator, separator, number. The order decides what stays visible. y is the
// row's distance from the first edge, which is the top, or the right side in vertical mode.
void TNotePadView::PaintGutter(TCanvas& canvas, int32_t line, int32_t y, bool selectedLine, int32_t ref)
{
    TNotePadStrings& s = *FStrings;
    const TNotePadOptions& o = FOptions;
    const int32_t width = ClientWidth();
    const int32_t X0 = TextLeft();
    // A rectangle along the row from a to b (pixels from the row's start).
    auto along = [&](int32_t a, int32_t b) {
        // In vertical mode rows advance leftwards and a..b runs down. With a width of 800, a line
        // height of 20 and y = 40, the row covers x 740 to 760.
        return FVertical ? TRect{width - y - FLineHeight, a, width - y, b} : TRect{a, y, b, y + FLineHeight};
    };
    auto fill = [&](const TRect& r, TColor c) {
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(o.InvertColor ? InverseColor(c) : c);
        FillRect(canvas, r);
    };
    const TColor generalBack = OrDefault(o.General.BackColor, clWindow);

    const TRect gutter = along(0, X0);
    // The background comes before the early returns, so rows past the end of the text and gutters
    // without decorations are repainted too.
    if (HasPicture())
        RestorePicture(canvas, gutter);
    else
        fill(gutter, generalBack);
    if (!FShowDecorations && o.HideLineNumbers)
        return;

    const bool exists = line >= 0 && line < s.GetCount();
    if (!exists)
        return;
    const bool shown = FLineNumbersShown == 1;
    // With FLineNumberWidth 40 and FColumnWidth 8, the strip covers 0 to 42 and the bar 0 to 4.
    // Marks fill the strip when numbers are shown and otherwise just the bar.
    const int32_t stripRight = FLineNumberWidth + 2;
    const TRect strip = along(0, stripRight), bar = along(0, FColumnWidth / 2);
    // Marks are looked up by logical line, so the continuation rows of a wrapped line carry them
    // as well.
    const int32_t logical = s.GetItem(line)->LogicalLine;
    const bool unsaved = s.IsUnsavedChange(logical);

    if (shown) {
        if (selectedLine && o.SelectedLineNumbers.BackColor != clNone)
            fill(strip, o.SelectedLineNumbers.BackColor);
        else if (o.LineNumbers.BackColor != clNone)
            fill(strip, o.LineNumbers.BackColor);
    }
    // Stays clNone when no bookmark was filled; the layers below test it to choose between
    // covering and blending.
    TColor mark = clNone; // the bookmark colour as filled
    if (o.Bookmark.BackColor != clNone && s.IsBookmarked(logical)) {
        fill(shown ? strip : bar, o.Bookmark.BackColor);
        mark = o.InvertColor ? InverseColor(o.Bookmark.BackColor) : o.Bookmark.BackColor;
    }
    if (o.ChangedLineNumbers.BackColor != clNone && unsaved) {
        TColor c = o.ChangedLineNumbers.BackColor;
        if (mark != clNone)
            c = BlendColor(c, mark, generalBack);
        fill(shown ? strip : bar, c);
    }
    // An unsaved change takes precedence over a saved one, provided that its colour is set.
    if (o.ShowChanged) {
        TColor c = clNone;
        if (o.IndicatorModified.BackColor != clNone && unsaved)
            c = o.IndicatorModified.BackColor;
        else if (o.IndicatorSaved.BackColor != clNone && s.IsSavedChange(logical))
            c = o.IndicatorSaved.BackColor;
        if (c != clNone) {
            // Without numbers the bookmark filled this same bar and would vanish under the
            // indicator, so the two are blended. With numbers it filled the wider strip and still
            // shows to the right of the bar.
            if (mark != clNone && !shown)
                c = BlendColor(c, mark, generalBack);
            fill(bar, c);
        }
    }
    if (!shown)
        return;

    const TColor generalFore = OrDefault(o.General.ForeColor, clWindowText);
    if (o.ShowLineNumbersLine) {
        const TColor c = OrDefault(o.LineNumbersLine.ForeColor, OrDefault(o.LineNumbers.ForeColor, generalFore));
        canvas.Pen().SetColor(o.InvertColor ? InverseColor(c) : c);
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetStyle(TPenStyle::psSolid);
        if (FVertical)
            DrawLine(canvas, width - y - FLineHeight, stripRight, width - y, stripRight);
        else
            DrawLine(canvas, stripRight, y, stripRight, y + FLineHeight);
    }

    int32_t number;
    if (o.LineColumnView)
        number = line + 1;
    else if (line > 0 && s.GetItem(line - 1)->LineEnd == leSoftWrap)
        return; // a continuation row has no number
    else
        number = logical + 1;
    // Read without paying the offsets an edit above still owes to every row down to the last.
    const bool last = o.LineColumnView ? number == s.GetCount() : number - 1 == s.RowLogicalLine(s.GetCount() - 1);
    // An empty text means that this row goes without a number under the chosen type and interval.
    const String text = LineNumberText(number, o.LineNumbersType, o.LineNumbersCountBy, ref, last);
    if (text.empty())
        return;

    // The box for the number keeps clear of both ends of the strip. With the widths 40 and 8 it
    // runs from 8 - 2 = 6 to 42 - 4 = 38.
    TRect r;
    if (FVertical)
        r = {width - y - FLineHeight, FColumnWidth - FColumnWidth / 3, width - y - FLineGap / 2,
             stripRight - FColumnWidth / 2};
    else
        r = {FColumnWidth - FColumnWidth / 3, y + FLineGap / 2, stripRight - FColumnWidth / 2, y + FLineHeight};

    // Later choices win. A changed line replaces colour and style, while a selected line replaces
    // the colour and adds its style. If either sets just a style, the colour becomes the general
    // foreground and not that of the line numbers.
    TColor colour = OrDefault(o.LineNumbers.ForeColor, generalFore);
    TFontStyles style = o.LineNumbers.Style;
    const TColorItem& changed = o.ChangedLineNumbers;
    if ((changed.ForeColor != clNone || changed.Style != 0) && unsaved) {
        colour = OrDefault(changed.ForeColor, generalFore);
        style = changed.Style;
    }
    const TColorItem& sel = o.SelectedLineNumbers;
    if (selectedLine && (sel.ForeColor != clNone || sel.Style != 0)) {
        colour = OrDefault(sel.ForeColor, generalFore);
        style |= sel.Style;
    }
    // The fourth style bit is dropped before the style reaches the canvas font and GetFont.
    style &= static_cast<TFontStyles>(~FontStyle::Fourth);
    canvas.Font().SetColor(o.InvertColor ? InverseColor(colour) : colour);
    canvas.Font().SetStyle(style);

    const int32_t n = static_cast<int32_t>(text.size());
    // The buffer is shared with PaintRuler and just grows here, so it may hold old widths beyond
    // n; the code below goes by n and not by its size.
    if (static_cast<int32_t>(AdvanceBuffer.size()) < n)
        AdvanceBuffer.resize(n);
    for (int32_t k = 0; k < n; ++k)
        AdvanceBuffer[k] = GetCharWidth(text.c_str(), text.c_str() + k, -1);

    // The caret's own row of relative numbering shows its absolute number, left-aligned.
    const bool left = o.LineNumbersType == 1 && ref == 0;
    // This path is given a starting point and so aligns right by subtracting the text width. Three
    // digits of 8 pixels in a box ending at 38 start at 14. GDI gets the end of the box and
    // TA_RIGHT instead.
    if (IsDWriteActive()) {
        int32_t w = 0;
        for (int32_t k = 0; k < n; ++k)
            w += AdvanceBuffer[k];
        TDWriteContext& context = *GetDWriteContext();
        if (FVertical)
            context.TextOut(canvas.Font(), text.c_str(), n, r.Right, left ? r.Top : r.Bottom - w, FTextHeight,
                            w + FMarkOffsetX, AdvanceBuffer.data(), false, true);
        else
            context.TextOut(canvas.Font(), text.c_str(), n, left ? r.Left : r.Right - w, r.Top, w + FMarkOffsetX,
                            FTextHeight + FLineGap / 2, AdvanceBuffer.data(), false, false);
        return;
    }
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    const HDC dc = canvas.Handle();
    ::SetTextAlign(dc, left ? TA_LEFT : TA_RIGHT);
    ::SelectObject(dc, GetFont(style, FVertical));
    int x, yy;
    // Vertical text runs downwards, so its start is the top of the box and its end the bottom; x
    // stays at the right side, from which the row begins.
    if (FVertical) {
        x = r.Right;
        yy = left ? r.Top : r.Bottom;
    } else {
        x = left ? r.Left : r.Right;
        yy = r.Top;
    }
    // The widths are passed to GDI by a pointer cast, which needs both integer types to have the
    // same size. The alignment is set back afterwards because it stays in the device context.
    static_assert(sizeof(int32_t) == sizeof(INT));
    ::ExtTextOutW(dc, x, yy, 0, nullptr, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<UINT>(n),
                  reinterpret_cast<const INT*>(AdvanceBuffer.data()));
    ::SetTextAlign(dc, TA_LEFT);
}

// Paints background, ticks with numbers, the inverted caret column and the base line, in that
// order. The ruler is the top H pixels of the view, or in vertical mode the right H pixels
// starting at R0.
void TNotePadView::PaintRuler(TCanvas& canvas, const TRect& rect)
{
    const TNotePadOptions& o = FOptions;
    TNotePadStrings& s = *FStrings;
    const int32_t width = ClientWidth(), height = ClientHeight();
    const int32_t H = GetRulerHeight(), R0 = width - H, X0 = TextLeft();
    // At least 1, since the column width is a divisor below.
    const int32_t W = std::max(FColumnWidth, 1);
    const bool classic = IsClassicRuler();
    auto invert = [&o](TColor c) { return o.InvertColor ? InverseColor(c) : c; };

    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    // A ruler colour hides the picture; the general background is used when neither exists.
    if (o.Ruler.BackColor != clNone) {
        canvas.Brush().SetColor(invert(o.Ruler.BackColor));
        FillRect(canvas, rect);
    } else if (HasPicture()) {
        RestorePicture(canvas, rect);
    } else {
        canvas.Brush().SetColor(invert(OrDefault(o.General.BackColor, clWindow)));
        FillRect(canvas, rect);
    }

    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    const TColor generalFore = OrDefault(o.General.ForeColor, clWindowText);
    canvas.Pen().SetColor(invert(OrDefault(o.RulerLine.ForeColor, OrDefault(o.Ruler.ForeColor, generalFore))));
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Font().SetColor(invert(OrDefault(o.Ruler.ForeColor, generalFore)));
    canvas.Font().SetStyle(0);

    TNotePadSharedBitmaps& shared = *NotePadSharedBitmaps();
    TDWriteContext* context = IsDWriteActive() ? GetDWriteContext() : nullptr;
    if (classic && context)
        context->EndDraw(); // the classic ruler is GDI's: its lines and digit strips
    // A tick: GDI's line (whose end point is not drawn) in the classic ruler, else the view's primitive.
    auto tick = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // The open end leaves the base line free: with H = 20, a tick from H - 6 to H - 1 colours
        // rows 14 to 18 and row 19 belongs to the base line.
        if (classic) {
            canvas.MoveTo(x1, y1);
            canvas.LineTo(x2, y2);
        } else {
            DrawLine(canvas, x1, y1, x2, y2);
        }
    };
    const HDC dc = canvas.Handle();
    const int32_t ticks = (FVertical ? height : width) / W;
    for (int32_t i = 0; i <= ticks; ++i) {
        const int32_t p = X0 + i * W;
        // The number of the column at this tick. With W = 8 and FScrollX = 80, i = 3 gives column
        // 13, a short tick at X0 + 24.
        const int32_t c = FScrollX / W + i;
        const int32_t unit = c % 10;
        if (unit == 5) {
            if (classic)
                FVertical ? tick(R0 + 5, p, R0, p) : tick(p, H - 6, p, H - 1);
            else
                FVertical ? tick(width - H / 2 - 1, p, R0, p) : tick(p, H / 2, p, H - 1);
            continue;
        }
        if (unit != 0) {
            if (classic)
                FVertical ? tick(R0 + 3, p, R0, p) : tick(p, H - 4, p, H - 1);
            else
                FVertical ? tick(width - H + H / 4 - 1, p, R0, p) : tick(p, H - H / 4, p, H - 1);
            continue;
        }
        const String digits = Utf8ToString(std::to_string(c));
        // Each character picks its cell in the strips, which hold just 0 to 9, so c must not be
        // negative.
        if (classic) {
            int32_t at = p + 1;
            for (char16_t ch : digits) {
                const int32_t d = ch - u'0';
                // The 1 takes 4 pixels instead of 6, in the copy and in the advance. In "10" it
                // covers p + 1 to p + 4 and the 0 starts at p + 5.
                const int32_t size = d == 1 ? 4 : 6;
                // Two copies make a transparent digit: AND with the mask blackens the ink and
                // keeps the background elsewhere, then OR puts the coloured ink into the black.
                // Reversing them would erase the colour around the ink of the strip's source and
                // mix it with the background.
                if (FVertical) {
                    ::BitBlt(dc, width - 9, at, 9, size, shared.RulerMaskV.Canvas().Handle(), 9 * d, 0, SRCAND);
                    ::BitBlt(dc, width - 9, at, 9, size, shared.RulerGlyphsV.Canvas().Handle(), 9 * d, 0, SRCPAINT);
                } else {
                    ::BitBlt(dc, at, 0, size, 9, shared.RulerMaskH.Canvas().Handle(), 6 * d, 0, SRCAND);
                    ::BitBlt(dc, at, 0, size, 9, shared.RulerGlyphsH.Canvas().Handle(), 6 * d, 0, SRCPAINT);
                }
                at += size;
            }
        } else {
            const int32_t n = static_cast<int32_t>(digits.size());
            if (static_cast<int32_t>(AdvanceBuffer.size()) < n)
                AdvanceBuffer.resize(n);
            int32_t sum = 0;
            for (int32_t k = 0; k < n; ++k)
                sum += AdvanceBuffer[k] = GetCharWidth(digits.c_str(), digits.c_str() + k, -1);
            if (FVertical)
                DrawChars(canvas, digits.c_str(), n, width - o.LineSpace / 2, p + 2, FTextHeight, sum + FMarkOffsetX,
                          AdvanceBuffer.data(), false, true);
            else
                DrawChars(canvas, digits.c_str(), n, p + 2, o.LineSpace / 2, sum + FMarkOffsetX,
                          FLineGap / 2 + FTextHeight, AdvanceBuffer.data(), false, false);
        }
        FVertical ? tick(R0, p, width, p) : tick(p, 0, p, H - 1);
    }
    // The caret column and the base line are GDI's.
    if (context)
        context->EndDraw();

    const int32_t offset = OwnsStrings() ? s.ColToX(s.Caret().X, s.Caret().Y)
                                         : s.ColToXEx(s.FSavedCaret.X, s.FSavedCaret.Y, false);
    // Turns the caret's offset in the text into a client coordinate: gutter and margin are added
    // and the scrolled distance is taken off.
    const int32_t x = offset + FLineNumberWidth + o.LeftMargin - FScrollX + 8;
    // Copying an area onto itself with NOTSRCCOPY inverts it, and a second time would undo that,
    // so it relies on the background painted above. A caret scrolled behind the gutter is left
    // out. The base line follows, so it keeps its colour across the caret column.
    if (FVertical) {
        if (x > rect.Top + X0)
            ::BitBlt(dc, R0, x, H, W - 1, dc, R0, x, NOTSRCCOPY);
        canvas.MoveTo(R0, rect.Top + X0);
        canvas.LineTo(R0, rect.Bottom);
    } else {
        if (x > rect.Left + X0)
            ::BitBlt(dc, x, 0, W - 1, H, dc, x, 0, NOTSRCCOPY);
        canvas.MoveTo(rect.Left + X0, H - 1);
        canvas.LineTo(rect.Right, H - 1);
    }
}
