// TNotePadView: the eight font handles, the metrics derived from the view font, and the width cache.
#include "NotePadView.h"

#include "editor/view/DWriteContext.h"
#include "editor/view/FontUtils.h"
#include "framework/GdiHandle.h"

#include <algorithm>
#include <cmath>

namespace {

// The vertical face: "@" and the face without its leading characters up to U+0040, at most 31 units.
void MakeVerticalFace(LOGFONTW& lf)
{
    // Digits, spaces and punctuation at the front go too: "@Abc" stays "@Abc", while "12Abc"
    // becomes "@Abc".
    String face = FromWStr(lf.lfFaceName);
    size_t first = 0;
    while (first < face.size() && face[first] <= u'@')
        ++first; // a face that already begins with "@" is not doubled
    face = String(u"@").append(face, first);
    // One of the LF_FACESIZE units is kept for the terminating zero, and the fill below clears the
    // tail of a longer old name.
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
    std::copy(face.begin(), face.end(), reinterpret_cast<char16_t*>(lf.lfFaceName));
    // Tenths of a degree: the baseline is turned by 270 degrees, so the text runs downwards.
    lf.lfEscapement = 2700;
}

} // namespace

// Fills all eight slots of FFonts at 2 for bold + 4 for italic + 1 for vertical. GetFont computes
// the same index, so the two must change together.
void TNotePadView::CreateFonts(LOGFONTW lf)
{
    const LONG weight = lf.lfWeight;
    // Bold is 300 above the regular weight, capped at 1000: 400 gives 700, and 700 gives 1000.
    const LONG bold = weight + 300 < 1000 ? weight + 300 : 1000;
    for (int vertical = 0; vertical < 2; ++vertical) {
        LOGFONTW f = lf;
        if (vertical)
            MakeVerticalFace(f);
        for (int italic = 0; italic < 2; ++italic)
            for (int isBold = 0; isBold < 2; ++isBold) {
                f.lfWeight = isBold ? bold : weight;
                f.lfItalic = static_cast<BYTE>(italic);
                FFonts[2 * isBold + 4 * italic + vertical].Reset(::CreateFontIndirectW(&f));
            }
    }
}

// Handles taken from GetFont earlier must not be used after this; UpdateFontMetrics calls
// CreateFonts straight afterwards.
void TNotePadView::ReleaseFonts() noexcept
{
    for (TFontHandle& font : FFonts)
        font.Reset();
}

// Only the bold and italic bits choose the font, so bold vertical text takes slot 2 + 1 = 3. The
// handle still belongs to FFonts, and the caller must not delete it.
HFONT TNotePadView::GetFont(TFontStyles style, bool vertical) const noexcept
{
    const int index = ((style & FontStyle::Bold) ? 2 : 0) + ((style & FontStyle::Italic) ? 4 : 0) + (vertical ? 1 : 0);
    return FFonts[index].Get();
}

bool TNotePadView::IsDWriteActive() const noexcept
{
    // Kind 0, set by UpdateFontMetrics, is a TrueType or device vector font; the other kinds are
    // drawn by GDI.
    return FDWriteEnabled && FFontKind == 0 && IsDWriteAvailable() && (!FVertical || IsVerticalDWriteSupported());
}

// Measures by DirectWrite or GDI, without adding FCharSpacing. The choice is not quite that of
// IsDWriteActive: a fixed-pitch font in GDI-compatible mode is measured by GDI even where
// DirectWrite draws it.
void TNotePadView::GetTextExtent(HDC dc, const char16_t* text, int32_t count, SIZE& size, bool vertical)
{
    size = SIZE{};
    // Fixed-pitch fonts keep their GDI widths when GDI-compatible layout is asked for.
    TDWriteContext* context = FDWriteEnabled && FFontKind == 0 && IsDWriteAvailable() &&
                                      (!vertical || IsVerticalDWriteSupported()) && !(FGdiCompatible && !FVariablePitch)
                                  ? GetDWriteContext()
                                  : nullptr;
    if (!context) {
        // GDI has the measuring font of the direction selected.
        ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text), count, &size);
        return;
    }
    // The context is shared by the whole program, so font and baseline are set again before each
    // measurement. In the rounding below, a zero width of 8 turns 15 or 17 into 16; "0" itself is
    // left out because FZeroWidth is derived from it.
    context->SetFont(FFont->Handle());
    context->Baseline = FAscent;
    context->MeasureText(text, count, size, vertical);
    // A wide character within a pixel of two columns is exactly two columns.
    if (count == 1 && text[0] != u'0' && (!FVariablePitch || context->HalfWidth) &&
        std::abs(size.cx - 2 * FZeroWidth) <= 1)
        size.cx = 2 * FZeroWidth;
}

// Rebuilds everything derived from FFont, and the order matters: the fonts first, then the line
// metrics, then the width of "0", then the column width, and last the width cache, which needs the
// column width.
void TNotePadView::UpdateFontMetrics()
{
    LOGFONTW lf = FFont->LogFont();
    // Before the window exists the screen's DC serves for measuring.
    ScopedWindowDC dc(HandleAllocated() ? Handle() : nullptr);
    TEXTMETRICW tm{};
    {
        // A request for bold becomes the weight the face really has.
        TFontHandle probe(::CreateFontIndirectW(&lf));
        // Declared after the probe, so it is destroyed first and the font is no longer selected
        // when it is deleted.
        ScopedSelectObject select(dc.Get(), probe.Get());
        ::GetTextMetricsW(dc.Get(), &tm);
    }
    lf.lfWeight = tm.tmWeight;
    ReleaseFonts();
    CreateFonts(lf);

    // This selection also serves the measurement of "0" below, where the GDI path uses whatever
    // font the DC holds.
    ScopedSelectObject select(dc.Get(), GetFont(0, FVertical));
    ::GetTextMetricsW(dc.Get(), &tm);
    // With a height of 16, no external leading and LineSpace 2, the gap is 17 / 10 * 2 = 3.4,
    // rounded to 3, and the line height is 16 + 3 + 1 = 20.
    FLineGap = RoundHalfEven((tm.tmHeight + tm.tmExternalLeading + 1) / 10.0 * FOptions.LineSpace);
    FLineHeight = tm.tmHeight + tm.tmExternalLeading + FLineGap + 1;
    FTextHeight = tm.tmHeight;
    FFontWeight = std::min<int32_t>(tm.tmWeight, 1000);
    int32_t halfLeading = tm.tmInternalLeading / 2;
    FAscent = FOutlineAscent = tm.tmAscent;
    // TMPF_FIXED_PITCH is set for variable-pitch fonts.
    FVariablePitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
    if (!(tm.tmPitchAndFamily & TMPF_VECTOR))
        FFontKind = 1;
    else if (tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_DEVICE))
        FFontKind = 0;
    else
        FFontKind = 2;

    OUTLINETEXTMETRICW otm{};
    // Fails for fonts without outlines, such as bitmap fonts; they get a one-pixel underline just
    // below the baseline.
    if (::GetOutlineTextMetricsW(dc.Get(), sizeof(otm), &otm)) {
        if (FFontKind == 0)
            FOutlineAscent = static_cast<int32_t>(otm.otmAscent);
        FUnderlinePos = otm.otmsUnderscorePosition;
        FUnderlineSize = std::max(1, static_cast<int32_t>(otm.otmsUnderscoreSize));
    } else {
        FUnderlinePos = -1;
        FUnderlineSize = 1;
    }
    // Moves the position by half the thickness, in whole pixels: -2 with a thickness of 3 becomes
    // -3, and a thickness of 1 changes nothing.
    FUnderlinePos -= FUnderlineSize / 2;

    // DirectWrite measures and draws with the view font; vertical rows take its line metrics.
    if (FDWriteEnabled && FFontKind == 0 && (!FVertical || IsVerticalDWriteSupported()))
        if (TDWriteContext* context = GetDWriteContext()) {
            const HFONT handle = FFont->Handle();
            if (context->Font() == handle)
                context->ResetFont();
            else
                context->SetFont(handle);
            if (FVertical) {
                FLineGap = RoundHalfEven((context->TextHeight + context->LineGap + 1) / 10.0 * FOptions.LineSpace);
                FLineHeight = context->TextHeight + context->LineGap + FLineGap + 1;
                FTextHeight = context->TextHeight;
                FAscent = context->Ascent;
                halfLeading = 0;
            }
            context->Baseline = FAscent;
        }

    SIZE zero{};
    GetTextExtent(dc.Get(), u"0", 1, zero, FVertical);
    FZeroWidth = zero.cx;
    FCharSpacing = RoundHalfEven(FZeroWidth / 10.0 * FOptions.CharacterSpace);
    // At least 2, so that the mark offset cannot go negative. A "0" 8 pixels wide with
    // CharacterSpace 1 gets a spacing of 1 and a column of 9.
    const int32_t w = std::max(2, FZeroWidth);
    FMarkOffsetX = (w - 2) / 2;
    FMarkOffsetY = (FAscent - halfLeading) / 2;
    FColumnWidth = w + FCharSpacing;

    // The 0 keeps the FCharSpacing computed above.
    InitFont(*FFont, FColumnWidth, 0);
    FMetricsValid = true;
    FLaidOutWithMetrics = false;
    FImeFontStale = true; // the IME takes the new font at the next caret placement
}

void TNotePadView::UpdateLineNumberWidth()
{
    const int32_t count = FStrings->GetCount();
    // Rows are counted in line-column view, logical lines otherwise. The test for 0 avoids asking
    // for the logical line of row -1.
    const int32_t lines =
        FOptions.LineColumnView || count == 0 ? count : FStrings->RowLogicalLine(count - 1) + 1;
    int32_t digits = 1;
    for (int32_t n = lines; n >= 10; n /= 10)
        ++digits;
    const int32_t shown = FLineNumbersShown;
    // Room for the digits and one more column, at least five columns, plus half a column. With
    // 8-pixel columns, 999 lines take 40 + 4 = 44 pixels and 12345 lines take 48 + 4 = 52; with
    // FLineNumbersShown 0 only the half column remains.
    const int32_t width =
        std::max((digits + 1) * FColumnWidth * shown, 5 * FColumnWidth * shown) + FColumnWidth / 2;
    if (width != FLineNumberWidth) {
        FLineNumberWidth = width;
        Invalidate();
    }
}

// Prepares the measuring canvas and restarts the width cache with the current settings. The font
// left on the canvas is the one MeasureRun measures with when GDI is used.
void TNotePadView::InitFont(TFont& font, int32_t columnWidth, int32_t charSpacing)
{
    // Widths are measured at the face's regular weight, whatever the view font's style.
    TCanvas& canvas = FMeasureBitmap->Canvas();
    canvas.Font().Assign(font);
    LOGFONTW lf = canvas.Font().LogFont();
    // Weight 0 lets GDI choose; the weight it really found is read back and requested explicitly
    // for the final font.
    lf.lfWeight = 0;
    canvas.Font().SetHandle(::CreateFontIndirectW(&lf));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(canvas.Handle(), &tm);
    lf.lfWeight = tm.tmWeight;
    if (FVertical)
        MakeVerticalFace(lf);
    canvas.Font().SetHandle(::CreateFontIndirectW(&lf));

    // Zero means "keep the present spacing", so this parameter cannot set the spacing to zero.
    if (charSpacing != 0)
        FCharSpacing = charSpacing;
    TCharWidthSettings settings;
    settings.ColumnWidth = columnWidth;
    settings.CharSpacing = FCharSpacing;
    settings.CharacterMinWidth = FOptions.CharacterMinWidth;
    settings.ShowControlCharNames = FShowControlCharNames;
    settings.Vertical = FVertical;
    settings.HorzInVert = FOptions.HorzInVert;
    settings.IncludeAlphaChars = FOptions.IncludeAlphaChars;
    settings.UseLegacyTabWidth = FOptions.UseLegacyTabWidth;
    FWidths.Reset(settings);
}

// The callers in the view pass the row's start, the character within it, and that character's
// offset in the whole text (line.Offset plus the column).
int32_t TNotePadView::GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t offset)
{
    return FWidths.GetCharWidth(lineStart, p, offset);
}

// InitFont must have run for the current font and direction, because the GDI path relies on the
// font it left on the canvas.
int32_t TNotePadView::MeasureRun(const char16_t* text, int32_t count)
{
    SIZE size{};
    GetTextExtent(FMeasureBitmap->Canvas().Handle(), text, count, size, FVertical);
    return size.cx;
}
