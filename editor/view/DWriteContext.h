// TDWriteContext: the one object through which the editor draws with Direct2D and DirectWrite - a DC
// render target bound to the back buffer, its brush and dashed stroke, the text format and font face
// of the view font, the OpenType features, the font fallback, the rendering parameters, the text
// analyser and the private fonts. All editor views share one (GetDWriteContext). The libraries are
// loaded at run time; every failure is an HRESULT or a skipped step, never an exception or a message.
#pragma once

#include "base/String.h"
#include "framework/ComRef.h"
#include "editor/view/DWriteTexts.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

struct ID2D1Factory;
struct ID2D1DCRenderTarget;
struct ID2D1SolidColorBrush;
struct ID2D1StrokeStyle;
struct ID2D1Bitmap;
struct IDWriteFactory;
struct IDWriteFactory2;
struct IDWriteGdiInterop;
struct IDWriteRenderingParams;
struct IDWriteTextAnalyzer;
struct IDWriteTypography;
struct IDWriteTextFormat;
struct IDWriteFontCollection;
struct IDWriteFontFace;
struct IDWriteTextLayout;
class TBitmap;
class TBrush;
class TFont;
class TPen;
class TTextAnalysis;

// Whether "d2d1.dll" loads and exports "D2D1CreateFactory"; asked once per process.
bool IsDWriteAvailable() noexcept;
// Whether a library, found as LoadLibraryW finds it, exports a function by that name; its export table
// is read from the mapped file, so none of its code runs and none of its imports load.
bool LibraryExportsFunction(const wchar_t* library, const char* function) noexcept;
// Windows 8.1 or later: colour glyphs, a font fallback of our own and vertical DirectWrite.
bool IsColorFontSupported() noexcept;
bool IsFontFallbackSupported() noexcept;
bool IsVerticalDWriteSupported() noexcept;
// The shared factories, made on first use and kept; nullptr when the library is missing.
ID2D1Factory* GetD2DFactory() noexcept;
IDWriteFactory* GetDWriteFactory() noexcept;
IDWriteFactory2* GetDWriteFactory2() noexcept;

// The rendering values of the settings (section "Display"), in this order.
struct TDWriteParams {
    float Gamma = 1.8f;
    float EnhancedContrast = 0.5f;
    float ClearTypeLevel = 1.0f;
    int32_t PixelGeometry = 1;     // DWRITE_PIXEL_GEOMETRY
    int32_t RenderingMode = 0;     // DWRITE_RENDERING_MODE: 1 aliased ... 6 outline
    int32_t TextAntiAliasMode = 0; // D2D1_TEXT_ANTIALIAS_MODE: 0 default, 1 ClearType, 2 greyscale, 3 aliased
};

class TDWriteContext {
public:
    TDWriteContext();
    ~TDWriteContext();
    TDWriteContext(const TDWriteContext&) = delete;
    TDWriteContext& operator=(const TDWriteContext&) = delete;

    // The render target (DWriteContext.cpp). BindDC once per painted region; drawing opens lazily and
    // stays open until EndDraw, which painters call before they draw into the same buffer with GDI.
    void BindDC(HDC dc, const RECT& rect);
    void BeginDraw();
    void EndDraw();
    bool Drawing() const noexcept { return FDrawing; }

    // Primitives, in device pixels; colours are TColor values (system colours resolved).
    void FillRect(const TBrush& brush, const RECT& rect, uint8_t alpha);
    void FillRect(int32_t color, const RECT& rect, uint8_t alpha);
    void DrawLine(const TPen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawDot(const TPen& pen, int32_t x, int32_t y);
    // The composed background picture of back buffer index (0 or 1), and a rectangle of it.
    void SetBackgroundBitmap(TBitmap& source, int index);
    void DrawBackground(const RECT& rect, int index);

    // Fonts and settings.
    void SetFont(HFONT font);
    void ResetFont();
    HFONT Font() const noexcept { return FFont; }
    HRESULT CreateTextFormat(LOGFONTW& lf);
    // nullptr: the system's defaults. The record's PixelGeometry is overwritten with the system's.
    void SetRenderingParams(TDWriteParams* params);
    void SetFontFeatures(bool ligatures, const std::vector<String>* features);
    void AddFallbackFont(const String& entry) { FFallbackFonts.push_back(entry); }
    void ClearFallbackFonts() { FFallbackFonts.clear(); }

    // Text (DWriteText.cpp). TextOut draws a run in the font's colour and bold and italic styles with
    // the context's face and size; dx, when given, holds the editor's advance of each code unit.
    bool TextOut(const TFont& font, const char16_t* text, int32_t count, int32_t x, int32_t y, int32_t width,
                 int32_t height, const int32_t* dx, bool colorGlyphs, bool vertical, int textAlignment = 0,
                 int paragraphAlignment = 0);
    // Width (cx) and height (cy) of a run in whole pixels; (0, 0) without a font.
    void MeasureText(const char16_t* text, int32_t count, SIZE& size, bool vertical);

    // Private fonts and families (DWriteFonts.cpp).
    void LoadPrivateFonts();
    // The localized family names of the system and private fonts, sorted, without duplicates.
    const std::vector<String>& GetFontFamilies();

    // The current text format (nullptr before a font is set), for callers that lay text out themselves.
    IDWriteTextFormat* TextFormat() const noexcept { return FTextFormat.Get(); }
    IDWriteFontCollection* PrivateFonts() const noexcept { return FPrivateFonts.Get(); }
    float FontSize() const noexcept { return FFontSize; }
    // How many times font objects were made; tests read it to see that unchanged fonts are kept.
    int32_t FontObjectsMade() const noexcept { return FFontObjectsMade; }

    // Set by the view: its ascent as the baseline of every horizontal run (0: DirectWrite's own).
    int32_t Baseline = 0;
    // Printable ASCII takes the half-width feature ("hwid").
    bool HalfWidth = false;
    // DirectWrite's metrics of the current font in pixels.
    int32_t Ascent = 0;
    int32_t TextHeight = 0;
    int32_t LineGap = 0;

private:
    void CreateRenderTarget();
    void ReleaseRenderTarget() noexcept;
    void BindTarget();
    void ApplyTextRendering();
    void SeedFromDC();
    HRESULT CreateFontObjects(LOGFONTW& lf, IDWriteFontCollection*& collection, String& family);
    HRESULT BuildFallback(IDWriteTextFormat* format);
    // A layout of the run with the weight, style and typographies of drawing.
    HRESULT MakeLayout(const char16_t* text, int32_t count, float width, float height, bool bold, bool italic,
                       TComRef<IDWriteTextLayout>& layout);
    const std::vector<TFontFeature>& FeaturesFor(const char16_t* text) const noexcept;

    HDC FDC = nullptr;
    RECT FRect{};
    bool FDrawing = false;
    TComRef<ID2D1DCRenderTarget> FRenderTarget;
    TComRef<ID2D1SolidColorBrush> FBrush;
    TComRef<ID2D1StrokeStyle> FDashStyle;
    TComRef<ID2D1Bitmap> FBitmaps[2];
    TComRef<IDWriteGdiInterop> FGdiInterop;
    TComRef<IDWriteRenderingParams> FRenderingParams;
    int32_t FTextAntialiasMode = 0;
    TComRef<IDWriteTextAnalyzer> FTextAnalyzer;
    TTextAnalysis* FAnalysis = nullptr; // counted; one reference held
    std::vector<TFontFeature> FFeatures, FHalfWidthFeatures;
    TComRef<IDWriteTypography> FTypography, FHalfWidthTypography;
    TComRef<IDWriteTextFormat> FTextFormat;
    TComRef<IDWriteFontCollection> FFaceCollection;
    TComRef<IDWriteFontCollection> FPrivateFonts;
    TComRef<IDWriteFontFace> FFontFace;
    String FFaceName;
    float FFontSize = 0;
    HFONT FFont = nullptr;
    int32_t FBoldWeight = 700;
    std::vector<String> FFallbackFonts;
    std::vector<String> FEmojiFonts{u"Twemoji Mozilla"};
    std::vector<String> FFamilies;
    int32_t FFontObjectsMade = 0;
};

// The program-wide context of the editor views, made on first use; nullptr when DirectWrite is not
// available.
TDWriteContext* GetDWriteContext();
// Releases the context and the shared factories (the next use makes them anew); done as the program's
// statics end. No view may draw with the context across the call.
void ReleaseSharedDWrite() noexcept;
