// A font sample: one line of text laid out one character at a time and drawn centred in a box, through
// DirectWrite when the rendering settings ask for it and the font allows it, else through GDI. The
// options dialog's two samples and the font dialog's sample draw with it.
#pragma once

#include "base/GraphicsTypes.h"
#include "base/String.h"
#include "framework/GdiHandle.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class TDWriteContext;
class TFont;
class TStringList;
struct TOptions;

// A sample's font and text laid out in its box (pixels): the advances of each code unit, the text's
// origin and the underline geometry.
struct TSampleLayout {
    LOGFONTW LogFont{};   // the box's font without style
    TFontHandle Font;     // made from LogFont
    TEXTMETRICW Metrics{};
    bool UseDW = false;   // drawn through DirectWrite
    int32_t Zero = 0;     // the width of "0"
    std::vector<int32_t> Advances;
    int32_t Total = 0, RowHeight = 0, X0 = 0, Y0 = 0;
    int32_t UnderSize = 1, UnderPosition = 0, UnderOffset = 0;
};

// What the sample is rendered with besides its font. The options dialog passes the values its controls
// hold while they are edited; the font dialog those of its options record.
struct TSampleRendering {
    const TOptions* Options = nullptr;           // DirectWrite on, automatic, its values, GDI-compatible
    bool Ligatures = false;
    bool HalfWidth = false;
    bool ColorFont = false;
    const TStringList* Features = nullptr;       // "tag=value" lines, or none
    const TStringList* Fallbacks = nullptr;      // fallback font entries in order, or none
    bool Display = false;                        // with the underline geometry and character spacing
    int32_t CharacterSpace = 0;                  // tenths of a "0" added to each character (Display only)
};

// The rendering settings of an options record itself.
TSampleRendering SampleRenderingOf(const TOptions& options);

class TFontSample {
public:
    TFontSample(); // with a DirectWrite context where DirectWrite is available
    ~TFontSample();
    TFontSample(const TFontSample&) = delete;
    TFontSample& operator=(const TFontSample&) = delete;

    String Text;
    // Double-clicking a sample switches between the kana sample and the code sample.
    void SwitchText();
    bool HasDirectWrite() const noexcept { return FContext != nullptr; }

    // The font (face, character set and height in pixels at the box's DPI) measured in dc.
    TSampleLayout LayOut(HDC dc, const LOGFONTW& font, const TSampleRendering& rendering, int width, int height);
    // The text in font's colour and style through DirectWrite over the whole box; false when that failed.
    bool DrawDW(HDC dc, int width, int height, const TFont& font, const TSampleLayout& layout, bool colorFont);
    void DrawGdi(HDC dc, const TSampleLayout& layout, TColor color, LONG weight, bool italic) const;
    // The plain sample: the box in back, the text in fore, upright and of the font's own weight.
    // False when DirectWrite failed to draw it.
    bool Paint(HDC dc, int width, int height, const LOGFONTW& font, const TSampleRendering& rendering, TColor fore,
               TColor back);

private:
    std::unique_ptr<TDWriteContext> FContext;
};
