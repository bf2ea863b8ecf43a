// TDWriteContext: drawing runs through a text layout and a renderer of our own that keeps the
// editor's advances, draws colour glyphs and rotates vertical runs; measuring runs from glyph metrics
// or a layout; the analysis object of shaped measuring.
#include "DWriteInternal.h"

#include "framework/Graphics.h"

#include <cmath>

namespace {

// What TextOut hands through IDWriteTextLayout::Draw to the renderer.
struct TGlyphDrawContext {
    int32_t Color = 0;
    int32_t Count = 0;
    // The next editor advance to use. It runs on from one DrawRun call to the next, so a layout
    // split into several glyph runs still consumes the advances in order.
    int32_t Index = 0;
    const float* Advances = nullptr;
    // The sum of editor advance minus own advance over the runs drawn so far. DirectWrite places
    // each run by its own advances, so later runs are moved by this amount.
    float Total = 0;
    float BaselineY = 0;
    bool ColorGlyphs = false;
    bool Vertical = false;
};

bool IsPrintableAscii(char16_t c) noexcept { return c >= 0x20 && c <= 0x7E; }

// Cuts toward zero; callers add 0.5 first to round sizes, so 7.4 gives 7 and 7.5 gives 8.
int32_t Trunc(float v) noexcept { return static_cast<int32_t>(v); }

} // namespace

// Draws the glyph runs of a layout onto the context's target and brush. The vertical kind
// (TGdiTextRenderer1, with the analyser) also answers IDWriteTextRenderer1 and rotates its runs.
class TGdiTextRenderer : public TComObject<IDWriteTextRenderer1> {
public:
    TGdiTextRenderer(ID2D1RenderTarget* target, ID2D1SolidColorBrush* brush) : FTarget(target), FBrush(brush) {}

    // Without an analyser the newer interface is refused, so the layout draws through the overload
    // that has no angle. The object pointer is cleared, as COM requires of a failed query.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!FAnalyzer && riid == __uuidof(IDWriteTextRenderer1)) {
            if (object)
                *object = nullptr;
            return E_NOINTERFACE;
        }
        return QueryInterfaces<IDWriteTextRenderer1, IDWriteTextRenderer, IDWritePixelSnapping>(this, riid, object);
    }

    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, WINBOOL* disabled) override
    {
        *disabled = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* transform) override
    {
        FTarget->GetTransform(reinterpret_cast<D2D1_MATRIX_3X2_F*>(transform));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* pixelsPerDip) override
    {
        float x = 96, y = 96;
        FTarget->GetDpi(&x, &y);
        *pixelsPerDip = x / 96;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void* context, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                                           const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION* description,
                                           IUnknown*) override
    {
        return DrawRun(context, x, y, DWRITE_GLYPH_ORIENTATION_ANGLE_0_DEGREES, false, mode, run, description);
    }
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void* context, FLOAT x, FLOAT y, DWRITE_GLYPH_ORIENTATION_ANGLE angle,
                                           DWRITE_MEASURING_MODE mode, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION* description, IUnknown*) override
    {
        return DrawRun(context, x, y, angle, true, mode, run, description);
    }
    // Underlines are the view's own.
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, WINBOOL, WINBOOL,
                                               IUnknown*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, DWRITE_GLYPH_ORIENTATION_ANGLE,
                                            const DWRITE_UNDERLINE*, IUnknown*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, DWRITE_GLYPH_ORIENTATION_ANGLE,
                                                const DWRITE_STRIKETHROUGH*, IUnknown*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, DWRITE_GLYPH_ORIENTATION_ANGLE,
                                               IDWriteInlineObject*, WINBOOL, WINBOOL, IUnknown*) override
    {
        return E_NOTIMPL;
    }

protected:
    // Set only by the derived constructor, and tested as the sign of the vertical kind in
    // QueryInterface and DrawRun.
    TComRef<IDWriteTextAnalyzer1> FAnalyzer;

private:
    HRESULT DrawRun(void* context, float x, float y, DWRITE_GLYPH_ORIENTATION_ANGLE angle, bool rotatable,
                    DWRITE_MEASURING_MODE mode, const DWRITE_GLYPH_RUN* run,
                    const DWRITE_GLYPH_RUN_DESCRIPTION* description);

    // Neither pointer is counted, so both objects must outlive the renderer; TextOut keeps them in
    // its context and releases the renderer before returning.
    ID2D1RenderTarget* FTarget;
    ID2D1SolidColorBrush* FBrush;
};

class TGdiTextRenderer1 final : public TGdiTextRenderer {
public:
    TGdiTextRenderer1(ID2D1RenderTarget* target, IDWriteTextAnalyzer* analyzer, ID2D1SolidColorBrush* brush)
        : TGdiTextRenderer(target, brush)
    {
        TComRef<IDWriteTextAnalyzer> holder(analyzer);
        FAnalyzer = holder.As<IDWriteTextAnalyzer1>();
    }
};

// Draws one run in four steps: widths are replaced by the editor's, the origin is moved by the
// shift gathered in Total, the run is drawn as colour layers or in the plain text colour, and the
// shift it caused is added to Total for the next run.
HRESULT TGdiTextRenderer::DrawRun(void* context, float x, float y, DWRITE_GLYPH_ORIENTATION_ANGLE angle,
                                  bool rotatable, DWRITE_MEASURING_MODE mode, const DWRITE_GLYPH_RUN* run,
                                  const DWRITE_GLYPH_RUN_DESCRIPTION* description)
{
    auto& c = *static_cast<TGlyphDrawContext*>(context);
    const UINT32 g = run->glyphCount;
    DWRITE_GLYPH_RUN glyphs = *run;
    std::vector<float> advances(run->glyphAdvances, run->glyphAdvances + g);
    std::vector<DWRITE_GLYPH_OFFSET> offsets;
    float d = 0;
    if (c.Advances) {
        // The editor's advances replace DirectWrite's: a glyph made of several code units takes the
        // sum of theirs.
        const UINT32 n = description ? description->stringLength : g;
        UINT32 j = 0;
        for (UINT32 i = 0; i < g; ++i) {
            const float own = run->glyphAdvances[i];
            if (c.Index >= c.Count) {
                advances[i] = own;
            } else if (g < n && description && description->clusterMap) {
                // Fewer glyphs than code units: all units mapped to glyph i give it their
                // advances. A surrogate pair with the map 0, 0 and advances 20 and 0 yields one
                // glyph of width 20. A glyph to which no unit maps, such as a further glyph of a
                // cluster, gets 0.
                float sum = 0;
                while (j < n && description->clusterMap[j] == i && c.Index < c.Count) {
                    sum += c.Advances[c.Index++];
                    ++j;
                }
                advances[i] = sum;
            } else {
                advances[i] = c.Advances[c.Index++];
            }
            // With own widths of 8 and editor widths of 10, three glyphs make d 6, and the next
            // run starts 6 further on.
            d += advances[i] - own;
        }
        glyphs.glyphAdvances = advances.data();
    }
    const bool vertical = rotatable && c.Vertical && FAnalyzer;
    D2D1_POINT_2F origin = D2D1::Point2F(x + c.Total, c.BaselineY != 0 ? c.BaselineY : y);
    if (vertical) {
        // Moves each glyph to the middle of its editor cell: an own width of 8 in a cell of 10
        // shifts it by 1 along the run.
        offsets.resize(g);
        for (UINT32 i = 0; i < g; ++i)
            offsets[i] = {(advances[i] - run->glyphAdvances[i]) / 2, 0};
        glyphs.glyphOffsets = offsets.data();
        DWRITE_MATRIX m{};
        FAnalyzer->GetGlyphOrientationTransform(angle, run->isSideways, &m);
        FTarget->SetTransform(reinterpret_cast<const D2D1_MATRIX_3X2_F*>(&m));
        // The rotation also turns the coordinates, so the point is given in the turned system:
        // under a clockwise quarter turn, which sends (a, b) to (-b, a), the point (y, -x) lands
        // on (x, y). Total is added to the first coordinate because that axis now runs down the
        // page.
        origin = D2D1::Point2F(y + c.Total, -x);
    }
    HRESULT result = S_OK;
    bool drawn = false;
    if (c.ColorGlyphs) {
        TComRef<IDWriteColorGlyphRunEnumerator> layers;
        IDWriteFactory2* factory2 = GetDWriteFactory2();
        // For a run without colour glyphs this call fails with DWRITE_E_NOCOLOR, and the plain
        // drawing below takes over, as it does when there is no IDWriteFactory2.
        result = factory2 ? factory2->TranslateColorGlyphRun(origin.x, origin.y, &glyphs, description, mode, nullptr,
                                                            0, layers.Put())
                          : E_NOINTERFACE;
        if (SUCCEEDED(result)) {
            WINBOOL more = FALSE;
            while (SUCCEEDED(layers->MoveNext(&more)) && more) {
                const DWRITE_COLOR_GLYPH_RUN* layer = nullptr;
                if (FAILED(layers->GetCurrentRun(&layer)) || !layer)
                    break;
                // Palette index 0xFFFF marks a layer drawn in the text colour.
                FBrush->SetColor(layer->paletteIndex == 0xFFFF
                                     ? ColorToColorFAlpha(c.Color, 1.0f)
                                     : reinterpret_cast<const D2D1_COLOR_F&>(layer->runColor));
                FTarget->DrawGlyphRun(D2D1::Point2F(layer->baselineOriginX, layer->baselineOriginY),
                                      &layer->glyphRun, FBrush, mode);
            }
            drawn = true;
        }
    }
    if (!drawn) {
        FBrush->SetColor(ColorToColorFAlpha(c.Color, 1.0f));
        FTarget->DrawGlyphRun(origin, &glyphs, FBrush, mode);
    }
    if (vertical)
        FTarget->SetTransform(D2D1::Matrix3x2F::Identity());
    c.Total += d;
    // The translation's answer (S_OK when none was tried); the layout goes on with its other runs.
    return result;
}

// Only the first character decides, and it is read without a length check, so the text must not be
// empty; MeasureText has returned by then for a count of zero.
const std::vector<TFontFeature>& TDWriteContext::FeaturesFor(const char16_t* text) const noexcept
{
    return HalfWidth && IsPrintableAscii(text[0]) ? FHalfWidthFeatures : FFeatures;
}

// Builds the layout that TextOut draws and MeasureText measures. The layout takes alignment and
// directions from FTextFormat at creation, so callers set them there first. Weight, style and
// typography are then laid over the whole text.
HRESULT TDWriteContext::MakeLayout(const char16_t* text, int32_t count, float width, float height, bool bold,
                                   bool italic, TComRef<IDWriteTextLayout>& layout)
{
    IDWriteFactory* factory = GetDWriteFactory();
    if (!factory)
        return E_FAIL;
    HRESULT hr = factory->CreateTextLayout(reinterpret_cast<const wchar_t*>(text), static_cast<UINT32>(count),
                                           FTextFormat.Get(), width, height, layout.Put());
    if (FAILED(hr))
        return hr;
    const DWRITE_TEXT_RANGE all{0, static_cast<UINT32>(count)};
    if (bold)
        layout->SetFontWeight(static_cast<DWRITE_FONT_WEIGHT>(FBoldWeight), all);
    if (italic)
        layout->SetFontStyle(DWRITE_FONT_STYLE_ITALIC, all);
    if (FTypography)
        layout->SetTypography(FTypography.Get(), all);
    // Comes after the general typography, because a later SetTypography replaces the earlier one
    // in its range.
    if (HalfWidth && FHalfWidthTypography) {
        for (int32_t i = 0; i < count;) {
            if (!IsPrintableAscii(text[i])) {
                ++i;
                continue;
            }
            // One range for each unbroken stretch of printable ASCII: in a text of two letters,
            // one ideograph and one letter, the ranges are start 0 length 2 and start 3 length 1.
            const int32_t start = i;
            while (i < count && IsPrintableAscii(text[i]))
                ++i;
            layout->SetTypography(FHalfWidthTypography.Get(),
                                  {static_cast<UINT32>(start), static_cast<UINT32>(i - start)});
        }
    }
    return S_OK;
}

// Draws one run with the editor's widths in dx, or with DirectWrite's own if dx is null. A given
// dx must hold count entries. False means that drawing could not be set up or that Draw reported a
// failure.
bool TDWriteContext::TextOut(const TFont& font, const char16_t* text, int32_t count, int32_t x, int32_t y,
                             int32_t width, int32_t height, const int32_t* dx, bool colorGlyphs, bool vertical,
                             int textAlignment, int paragraphAlignment)
{
    if (!FTextFormat || count <= 0)
        return false;
    BeginDraw();
    if (!FDrawing || !FBrush)
        return false;
    if (vertical) {
        // For vertical text the caller's x is the right edge of the column, so the layout box
        // starts one width to the left, and the glyphs are centred across the column. Without dx
        // the run is also centred along its length; with dx the caller's alignment stays.
        paragraphAlignment = DWRITE_PARAGRAPH_ALIGNMENT_CENTER;
        x -= width;
        if (!dx)
            textAlignment = DWRITE_TEXT_ALIGNMENT_CENTER;
    }
    // MeasureText writes to the same format object, so every setting is made anew before the
    // layout is created.
    FTextFormat->SetTextAlignment(static_cast<DWRITE_TEXT_ALIGNMENT>(textAlignment));
    FTextFormat->SetParagraphAlignment(static_cast<DWRITE_PARAGRAPH_ALIGNMENT>(paragraphAlignment));
    FTextFormat->SetReadingDirection(vertical ? DWRITE_READING_DIRECTION_TOP_TO_BOTTOM
                                              : DWRITE_READING_DIRECTION_LEFT_TO_RIGHT);
    FTextFormat->SetFlowDirection(vertical ? DWRITE_FLOW_DIRECTION_RIGHT_TO_LEFT : DWRITE_FLOW_DIRECTION_TOP_TO_BOTTOM);

    TComRef<IDWriteTextLayout> layout;
    const TFontStyles style = font.Style();
    if (FAILED(MakeLayout(text, count, static_cast<float>(width), static_cast<float>(height),
                          (style & FontStyle::Bold) != 0, (style & FontStyle::Italic) != 0, layout)))
        return false;

    TGdiTextRenderer* renderer = vertical ? new TGdiTextRenderer1(FRenderTarget.Get(), FTextAnalyzer.Get(), FBrush.Get())
                                          : new TGdiTextRenderer(FRenderTarget.Get(), FBrush.Get());
    std::vector<float> advances;
    TGlyphDrawContext c;
    c.Color = static_cast<int32_t>(ColorToRGB(font.Color()));
    c.Count = count;
    if (dx) {
        advances.assign(dx, dx + count);
        c.Advances = advances.data();
    }
    // Baseline counts from y: y 100 and Baseline 13 give 113. Zero leaves the layout's own
    // baseline in use.
    c.BaselineY = Baseline != 0 ? static_cast<float>(y + Baseline) : 0;
    c.ColorGlyphs = colorGlyphs;
    c.Vertical = vertical;
    // Draw calls back into DrawRun before it returns and passes the address of c as the context,
    // so locals are enough for c and its advances.
    const HRESULT hr = layout->Draw(&c, renderer, static_cast<float>(x), static_cast<float>(y));
    renderer->Release();
    return SUCCEEDED(hr);
}

// Measures in one of three ways: by shaping when features or vertical form matter, from design
// metrics for a single glyph or a bracketed name, and otherwise through a layout. The size is zero
// for an empty run and when the way chosen fails.
void TDWriteContext::MeasureText(const char16_t* text, int32_t count, SIZE& size, bool vertical)
{
    size = SIZE{};
    if (!FTextFormat || !FFontFace || count <= 0)
        return;
    // Code points: a surrogate pair inside the run is one, any other unit stands for itself.
    std::vector<UINT32> points;
    for (int32_t i = 0; i < count; ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            points.push_back(0x10000 + ((static_cast<UINT32>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else {
            points.push_back(c);
        }
    }
    const UINT32 n = static_cast<UINT32>(points.size());
    std::vector<UINT16> indices(n);
    const bool named = n > 1 && points.front() == u'[' && points.back() == u']'; // a control character's name
    // Glyph index 0 is the font's missing-glyph box, so such a character goes to the layout. For a
    // bracketed name only the index of the opening bracket is tested.
    if (SUCCEEDED(FFontFace->GetGlyphIndices(points.data(), n, indices.data())) && indices[0] != 0 &&
        (n == 1 || named)) {
        // MakeFontFeatures puts three ligature entries first in each list, so more than three
        // means that a further feature may change widths. Plain design metrics ignore features,
        // hence the shaping.
        const bool shaped = vertical || (HalfWidth && IsPrintableAscii(text[0])) || FFeatures.size() > 3;
        if (shaped && FTextAnalyzer) {
            const auto* wide = reinterpret_cast<const wchar_t*>(text);
            FAnalysis->Analyze(FTextAnalyzer.Get(), wide, static_cast<UINT32>(count), vertical);
            const std::vector<TFontFeature>& list = FeaturesFor(text);
            // DirectWrite declares a non-const pointer here, so the const is cast away. The cast
            // also relies on TFontFeature having the layout of DWRITE_FONT_FEATURE, tag first and
            // then a 32-bit value.
            DWRITE_TYPOGRAPHIC_FEATURES features{reinterpret_cast<DWRITE_FONT_FEATURE*>(const_cast<TFontFeature*>(list.data())),
                                                 static_cast<UINT32>(list.size())};
            const DWRITE_TYPOGRAPHIC_FEATURES* featureList = &features;
            const UINT32 featureLength = static_cast<UINT32>(count);
            // Shaping can make more glyphs than there are characters. 4 units get 4 * 3 / 2 + 16 =
            // 22 places; if even that is too few, GetGlyphs fails and the size stays zero.
            const UINT32 room = static_cast<UINT32>(count) * 3 / 2 + 16;
            std::vector<UINT16> clusters(static_cast<size_t>(count)), glyphs(room);
            std::vector<DWRITE_SHAPING_TEXT_PROPERTIES> textProps(static_cast<size_t>(count));
            std::vector<DWRITE_SHAPING_GLYPH_PROPERTIES> glyphProps(room);
            UINT32 actual = 0;
            const BOOL sideways = FAnalysis->Sideways();
            DWRITE_SCRIPT_ANALYSIS script = FAnalysis->Script();
            if (FAILED(FTextAnalyzer->GetGlyphs(wide, static_cast<UINT32>(count), FFontFace.Get(), sideways, FALSE,
                                                &script, nullptr, nullptr, &featureList, &featureLength, 1, room,
                                                clusters.data(), textProps.data(), glyphs.data(), glyphProps.data(),
                                                &actual)))
                return;
            std::vector<FLOAT> advances(actual);
            std::vector<DWRITE_GLYPH_OFFSET> offsets(actual);
            if (FAILED(FTextAnalyzer->GetGlyphPlacements(wide, clusters.data(), textProps.data(),
                                                         static_cast<UINT32>(count), glyphs.data(), glyphProps.data(),
                                                         actual, FFontFace.Get(), FFontSize, sideways, FALSE, &script,
                                                         nullptr, &featureList, &featureLength, 1, advances.data(),
                                                         offsets.data())))
                return;
            // Each advance is rounded by itself before it is added: 7.6 and 7.6 make 16, not 15.
            for (FLOAT a : advances)
                size.cx += Trunc(a + 0.5f);
            size.cy = Trunc(FFontSize + 0.5f);
            return;
        }
        std::vector<DWRITE_GLYPH_METRICS> metrics(n);
        if (FAILED(FFontFace->GetDesignGlyphMetrics(indices.data(), n, metrics.data(), FALSE)))
            return;
        DWRITE_FONT_METRICS fm{};
        FFontFace->GetMetrics(&fm);
        // Turns design units into the font's size: 1024 units in an em of 2048 at size 16 give 8.
        // An em of zero is replaced by 1 to avoid dividing by zero.
        const float scale = FFontSize / static_cast<float>(fm.designUnitsPerEm ? fm.designUnitsPerEm : 1);
        for (const DWRITE_GLYPH_METRICS& m : metrics)
            size.cx += Trunc(static_cast<float>(m.advanceWidth) * scale + 0.5f);
        size.cy = Trunc(static_cast<float>(metrics[0].advanceHeight) * scale + 0.5f);
        return;
    }
    // Several code points, or one the face lacks: a layout, where the fallback fonts take over.
    FTextFormat->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_LEADING);
    FTextFormat->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
    FTextFormat->SetReadingDirection(vertical ? DWRITE_READING_DIRECTION_TOP_TO_BOTTOM
                                              : DWRITE_READING_DIRECTION_LEFT_TO_RIGHT);
    FTextFormat->SetFlowDirection(vertical ? DWRITE_FLOW_DIRECTION_RIGHT_TO_LEFT : DWRITE_FLOW_DIRECTION_TOP_TO_BOTTOM);
    TComRef<IDWriteTextLayout> layout;
    if (FAILED(MakeLayout(text, count, 0, 0, false, false, layout)))
        return;
    if (!vertical) {
        DWRITE_TEXT_METRICS m{};
        if (FAILED(layout->GetMetrics(&m)))
            return;
        // The plain width leaves out trailing blanks, so it is 0 for a run of blanks alone; the
        // second figure then supplies the size.
        size.cx = Trunc((m.width != 0 ? m.width : m.widthIncludingTrailingWhitespace) + 0.5f);
        size.cy = Trunc(m.height + 0.5f);
        return;
    }
    TComRef<IDWriteTextLayout2> layout2 = layout.As<IDWriteTextLayout2>();
    DWRITE_TEXT_METRICS1 m{};
    if (!layout2 || FAILED(layout2->GetMetrics(&m)))
        return;
    size.cy = Trunc((m.width != 0 ? m.width : m.widthIncludingTrailingWhitespace) + 0.5f);
    size.cx = Trunc((m.height != 0 ? m.height : m.heightIncludingTrailingWhitespace) + 0.5f);
}

// --- the analysis object

void TTextAnalysis::Analyze(IDWriteTextAnalyzer* analyzer, const wchar_t* text, UINT32 length, bool vertical)
{
    // The object is used again for each measurement, so the results of the last one are cleared
    // before the analyser runs.
    FText = text;
    FLength = length;
    FScript = DWRITE_SCRIPT_ANALYSIS{};
    FSideways = false;
    // The object is both source and sink: the analyser reads the text through GetTextAtPosition
    // and delivers through SetScriptAnalysis before this call returns, so Script() can be read
    // straight after.
    analyzer->AnalyzeScript(this, 0, length, this);
    if (vertical) {
        TComRef<IDWriteTextAnalyzer> holder(analyzer);
        if (TComRef<IDWriteTextAnalyzer1> analyzer1 = holder.As<IDWriteTextAnalyzer1>())
            analyzer1->AnalyzeVerticalGlyphOrientation(this, 0, length, this);
    }
}

HRESULT TTextAnalysis::QueryInterface(REFIID riid, void** object)
{
    return QueryInterfaces<IDWriteTextAnalysisSource1, IDWriteTextAnalysisSource, IDWriteTextAnalysisSink1,
                           IDWriteTextAnalysisSink>(this, riid, object);
}

// Gives the rest of the text from position on: with a length of 5, position 2 yields 3 characters.
// From the end onward the answer is null and 0, the sign that there is no more text.
HRESULT TTextAnalysis::GetTextAtPosition(UINT32 position, const WCHAR** text, UINT32* length)
{
    *text = position < FLength ? FText + position : nullptr;
    *length = position < FLength ? FLength - position : 0;
    return S_OK;
}

HRESULT TTextAnalysis::GetTextBeforePosition(UINT32 position, const WCHAR** text, UINT32* length)
{
    *text = position > 0 && position <= FLength ? FText : nullptr;
    *length = position > 0 && position <= FLength ? position : 0;
    return S_OK;
}

DWRITE_READING_DIRECTION TTextAnalysis::GetParagraphReadingDirection()
{
    return DWRITE_READING_DIRECTION_TOP_TO_BOTTOM;
}

HRESULT TTextAnalysis::GetLocaleName(UINT32, UINT32* length, const WCHAR** locale)
{
    *length = 0;
    *locale = nullptr;
    return E_NOTIMPL;
}

HRESULT TTextAnalysis::GetNumberSubstitution(UINT32, UINT32* length, IDWriteNumberSubstitution** substitution)
{
    *length = 0;
    *substitution = nullptr;
    return E_NOTIMPL;
}

HRESULT TTextAnalysis::GetVerticalGlyphOrientation(UINT32, UINT32* length,
                                                   DWRITE_VERTICAL_GLYPH_ORIENTATION* orientation, UINT8* bidiLevel)
{
    *length = 0;
    *orientation = DWRITE_VERTICAL_GLYPH_ORIENTATION_DEFAULT;
    *bidiLevel = 0;
    return S_OK;
}

// Every non-empty report overwrites the one before, so the whole run is shaped with the script of
// the range reported last.
HRESULT TTextAnalysis::SetScriptAnalysis(UINT32, UINT32 length, const DWRITE_SCRIPT_ANALYSIS* analysis)
{
    if (length > 0)
        FScript = *analysis;
    return S_OK;
}

// Analyze asks only for scripts and vertical orientation, so this result and the two after it are
// not expected.
HRESULT TTextAnalysis::SetLineBreakpoints(UINT32, UINT32, const DWRITE_LINE_BREAKPOINT*) { return E_NOTIMPL; }

HRESULT TTextAnalysis::SetBidiLevel(UINT32, UINT32, UINT8, UINT8) { return E_NOTIMPL; }

HRESULT TTextAnalysis::SetNumberSubstitution(UINT32, UINT32, IDWriteNumberSubstitution*) { return E_NOTIMPL; }

HRESULT TTextAnalysis::SetGlyphOrientation(UINT32, UINT32 length, DWRITE_GLYPH_ORIENTATION_ANGLE, UINT8, WINBOOL,
                                           WINBOOL isRightToLeft)
{
    if (length > 0)
        FSideways = isRightToLeft != FALSE;
    return S_OK;
}
