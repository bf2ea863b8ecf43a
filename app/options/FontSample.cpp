// TFontSample: measuring a sample one character at a time and drawing it centred.
#include "FontSample.h"

#include "OptionsTexts.h"
#include "SamplePlan.h"
#include "app/settings/Options.h"
#include "base/StringList.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/DWriteContext.h"
#include "engine/text/CharProperties.h"
#include "framework/Graphics.h"

#include <algorithm>

// Lays out a sample's text one UTF-16 unit at a time and draws it centred, through DirectWrite or
// GDI. Paint fills the box, calls LayOut for the advances and origin, then hands the layout to
// DrawDW or DrawGdi. LayOut also loads the font, features, fallbacks and baseline into FContext,
// so DrawDW must follow the LayOut of the same sample, with Text unchanged in between.
TSampleRendering SampleRenderingOf(const TOptions& options)
{
    TSampleRendering r;
    // The rendering keeps pointers to the record and its lists, so options must outlive it.
    r.Options = &options;
    r.Ligatures = options.LigaturesEnabled;
    r.HalfWidth = options.HalfWidthEnabled;
    r.ColorFont = options.ColorFontEnabled;
    r.Features = options.FontFeatures;
    r.Fallbacks = options.FallbackFonts;
    return r;
}

TFontSample::TFontSample() : Text(OptionsTexts::SampleText)
{
    // Without a context LayOut leaves UseDW false and the sample is drawn by GDI.
    if (IsDWriteAvailable())
        FContext = std::make_unique<TDWriteContext>();
}

TFontSample::~TFontSample() = default;

void TFontSample::SwitchText()
{
    Text = Text == OptionsTexts::SampleText ? OptionsTexts::SampleTextCode : OptionsTexts::SampleText;
}

TSampleLayout TFontSample::LayOut(HDC dc, const LOGFONTW& font, const TSampleRendering& r, int width, int height)
{
    TSampleLayout l;
    // The box's font without style, of normal weight and upright.
    l.LogFont = font;
    l.LogFont.lfWeight = 0;
    l.LogFont.lfItalic = FALSE;
    l.LogFont.lfUnderline = FALSE;
    l.LogFont.lfStrikeOut = FALSE;
    l.Font.Reset(::CreateFontIndirectW(&l.LogFont));
    ScopedSelectObject select(dc, l.Font.Get());
    ::GetTextMetricsW(dc, &l.Metrics);
    // The pitch bit set means a variable-pitch font.
    const bool proportional = (l.Metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
    // A bitmap font has neither bit; DirectWrite cannot draw it, so it stays with GDI.
    const bool scalable = (l.Metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
    const TOptions* o = r.Options;
    // UseDW implies that o and FContext are both non-null; the code below dereferences them on
    // that basis.
    l.UseDW = o && o->DWriteEnabled && scalable && FContext;
    if (r.Display) {
        OUTLINETEXTMETRICW outline{};
        outline.otmSize = sizeof(outline);
        // The call returns 0 for a font without outlines, and the layout keeps its underline
        // defaults. Thickness 3 and position -2 give the offset -2 - 3 / 2 = -3.
        if (::GetOutlineTextMetricsW(dc, sizeof(outline), &outline)) {
            l.UnderSize = std::max<int32_t>(static_cast<int32_t>(outline.otmsUnderscoreSize), 1);
            l.UnderPosition = outline.otmsUnderscorePosition;
            l.UnderOffset = l.UnderPosition - l.UnderSize / 2;
        }
    }
    if (l.UseDW) {
        TDWriteContext& context = *FContext;
        TDWriteParams params{o->Gamma, o->EnhancedContrast, o->ClearTypeLevel,
                             o->PixelGeometry, o->RenderingMode, o->TextAntiAliasMode};
        context.SetRenderingParams(o->DWriteAutoDetect ? nullptr : &params);
        std::vector<String> features;
        if (r.Features)
            for (int i = 0; i < r.Features->Count(); ++i)
                features.push_back((*r.Features)[i]);
        context.SetFontFeatures(r.Ligatures, &features);
        context.HalfWidth = r.HalfWidth;
        // The context is kept from one layout to the next, so the earlier entries go first.
        context.ClearFallbackFonts();
        if (r.Fallbacks)
            for (int i = 0; i < r.Fallbacks->Count(); ++i)
                context.AddFallbackFont((*r.Fallbacks)[i]);
        // GDI can reuse a deleted font's handle value, so an equal handle may stand for a
        // different face and does not mean that nothing changed.
        if (context.Font() == l.Font.Get())
            context.ResetFont();
        else
            context.SetFont(l.Font.Get());
        context.Baseline = l.Metrics.tmAscent;
    }
    // A fixed-pitch font in GDI-compatible mode is measured with GDI although DirectWrite draws
    // it.
    const bool measureDW = l.UseDW && (!o->GdiCompatible || proportional);
    auto measure = [&](const char16_t* text, int32_t count) {
        SIZE size{};
        if (measureDW)
            FContext->MeasureText(text, count, size, false);
        else
            ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text), count, &size);
        return size;
    };
    l.Zero = measure(u"0", 1).cx;
    const int32_t extra = r.Display ? SampleExtraSpacing(l.Zero, r.CharacterSpace) : 0;
    l.RowHeight = l.Metrics.tmHeight;
    for (size_t i = 0; i < Text.size(); ++i) {
        const SIZE size = measure(&Text[i], 1);
        int32_t advance = size.cx;
        if (measureDW && !proportional)
            advance = SnapWideAdvance(advance, l.Zero);
        // A wide character gets twice the spacing: with extra 2 it gains 4 pixels.
        advance += IsWideCodePoint(Text[i]) ? 2 * extra : extra;
        l.Advances.push_back(advance);
        l.Total += advance;
        if (size.cy > l.RowHeight) {
            l.RowHeight = size.cy;
            // The baseline moves down by the extra height: ascent 12, height 15 and a character 18
            // high give 12 + 18 - 15 = 15.
            if (l.UseDW)
                FContext->Baseline = l.Metrics.tmAscent + size.cy - l.Metrics.tmHeight;
            if (r.Display)
                l.UnderOffset = l.UnderPosition + l.Metrics.tmHeight - size.cy;
        }
    }
    // A 150-pixel text in a 200-pixel box starts at 25; a text wider than the box gets a negative
    // origin and overhangs both sides.
    l.X0 = (width - l.Total) / 2;
    l.Y0 = (height - l.RowHeight) / 2;
    return l;
}

bool TFontSample::DrawDW(HDC dc, int width, int height, const TFont& font, const TSampleLayout& l, bool colorFont)
{
    TDWriteContext& context = *FContext;
    context.BindDC(dc, RECT{0, 0, width, height});
    const bool drawn = context.TextOut(font, Text.c_str(), static_cast<int32_t>(Text.size()), l.X0, l.Y0, l.Total,
                                       l.RowHeight, l.Advances.data(), colorFont, false);
    // Runs also when TextOut failed; only TextOut's result is returned.
    context.EndDraw();
    return drawn;
}

// Makes a styled font from the layout's LOGFONTW but keeps the advances measured without style, so
// bold or italic does not move the characters.
void TFontSample::DrawGdi(HDC dc, const TSampleLayout& l, TColor color, LONG weight, bool italic) const
{
    LOGFONTW lf = l.LogFont;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? TRUE : FALSE;
    const TFontHandle font(::CreateFontIndirectW(&lf));
    ScopedSelectObject select(dc, font.Get());
    std::vector<INT> dx(l.Advances.begin(), l.Advances.end());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(color));
    ::ExtTextOutW(dc, l.X0, l.Y0, 0, nullptr, reinterpret_cast<const wchar_t*>(Text.c_str()),
                  static_cast<UINT>(Text.size()), dx.data());
}

bool TFontSample::Paint(HDC dc, int width, int height, const LOGFONTW& font, const TSampleRendering& rendering,
                        TColor fore, TColor back)
{
    const RECT box{0, 0, width, height};
    const TBrushHandle brush(::CreateSolidBrush(ColorToRGB(back)));
    ::FillRect(dc, &box, brush.Get());
    const TSampleLayout layout = LayOut(dc, font, rendering, width, height);
    if (layout.UseDW) {
        TFont colour; // the context draws its own face: only the colour and the style count
        colour.SetColor(fore);
        return DrawDW(dc, width, height, colour, layout, rendering.ColorFont);
    }
    // lfWeight goes up to 1000, so the measured weight is capped there.
    DrawGdi(dc, layout, fore, std::min<LONG>(layout.Metrics.tmWeight, 1000), false);
    return true;
}
