// TRowPainter: paints one row of an editor view into the back buffer - line bands, selections, the
// text in runs, whitespace and line-end marks, guides and rules. One object per painted row.
#pragma once

#include "NotePadView.h"
#include "RunCutter.h"

class TRowPainter final : public IRowCells {
public:
    TRowPainter(TNotePadView& view, TCanvas& canvas, int32_t row, bool caretLine, bool imeInline, int32_t guideWidth);
    TRowPainter(const TRowPainter&) = delete;
    TRowPainter& operator=(const TRowPainter&) = delete;

    // Draws every layer of the row in its order (RowPainter.cpp).
    void Paint();

    // The cells of the character loop: runs (RowPainter.Runs.cpp), whitespace (RowPainter.Marks.cpp).
    int32_t TabCell(int32_t index, int32_t pen) override;
    int32_t ControlCell(int32_t index, int32_t pen) override;
    int32_t SpaceCell(int32_t index, int32_t pen) override;
    int32_t WideSpaceCell(int32_t index, int32_t pen) override;
    void TextRun(const TTextRun& run, int32_t pen) override;

private:
    enum class PenKind : uint8_t { Solid, Dot, Flat, Dashed };

    // Geometry is computed horizontally; these map to the window in vertical writing (rows from the
    // right edge leftwards, text downwards).
    TRect Map(const TRect& r) const noexcept;
    TPoint Map(int32_t x, int32_t y) const noexcept;
    void Segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    TColor Ink(TColor c) const;
    void Fill(const TRect& r, TColor color);
    void Overlay(const TRect& r, TBitmap& bitmap, uint8_t alpha);
    void Invert(const TRect& r);
    void SetPen(TColor color, int32_t width, PenKind kind);
    // Opaque and translucent layers (RowPainter.cpp).
    void LineBand(TColor back, TBitmap& bitmap, uint8_t alpha);
    void MultiSelections(bool opaque);
    void MainSelection(bool opaque);
    // A cell's background in a back colour that may carry the marker bits.
    TRect CellRect(int32_t x0, int32_t width, bool band) const noexcept;
    void FillCell(int32_t x0, int32_t width, TColor back);
    // Straight, wavy and composition lines under a run or a control character (RowPainter.Runs.cpp).
    void Underlines(int32_t x0, int32_t width, TFontStyles style, TColor fontColor, TColor back);
    void CompositionLine(int32_t x0, int32_t width, int32_t first, TColor back);
    void UnderlineSegment(int32_t x0, int32_t width);
    void DrawRunText(const TTextRun& run, int32_t x0, int32_t sum);
    // The mark after the row's text (RowPainter.Marks.cpp).
    void LineEndMark(int32_t pen);

    TNotePadView& V;
    TCanvas& C;
    TNotePadStrings& S;
    const TNotePadOptions& O;
    const int32_t Row;
    const int32_t LineIndex;
    const TLine& L;
    const char16_t* const Text;
    const bool CaretLine;
    const bool ImeInline;
    const int32_t GuideWidth;
    const bool OwnsStrings;
    const bool MarksVisible;

    int32_t ClientW = 0, ClientH = 0, Along = 0; // Along: the client extent in the text direction
    int32_t RowTop = 0, RowBottom = 0, TextTop = 0, TextLeft = 0;
    int32_t Column0X = 0, WrapX = 0, MarkBase = 0, TabStop = 0;
    TColor LineText = clNone, LineBack = clNone;
    TFontStyles LineStyle = 0;
    uint8_t Alpha = 102;
};
