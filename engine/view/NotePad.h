// TNotePad: the editor control - one text store shown with its options, colours, fonts, width cache,
// coordinates, scrolling and wrap width.
#pragma once

#include "engine/language/NotePadMode.h"
#include "engine/language/WordDictionary.h"
#include "engine/text/NotePadStrings.h"
#include "engine/view/CharWidthCache.h"
#include "engine/view/NotePadOptions.h"
#include "ui/framework/Bitmap.h"
#include "ui/framework/CustomControl.h"

#include <memory>

// <windows.h> maps GetCharWidth to the GDI function GetCharWidthW; here it is the store's measuring
// call (the GDI function stays reachable by its W name).
#undef GetCharWidth

class TForm;

enum TBorderStyle : uint8_t { bsNone, bsSingle };
// 0 no wrapping, 1 at FixedWrapWidth columns, 2 at the window width; other values act as 0.
using TWrapMode = uint8_t;

// What a document form offers the editor controls it owns; the document form's base implements it.
class IEditorHost {
public:
    virtual ~IEditorHost() = default;
    // The editor window that shows the document form, or nullptr.
    virtual TForm* HostWindow() const = 0;
};

class TNotePad : public TCustomControl, public ITextMeasurer, private IRunMeasurer {
public:
    explicit TNotePad(TComponent* owner);
    ~TNotePad() override;

    // Takes another view's options (no DPI scaling, no metrics, no repaint).
    void Assign(TNotePad& source);
    TNotePadStrings& Strings() noexcept { return *FStrings; }
    // The highlighting mode and the marker words; a second view of a split uses its owner view's.
    TNotePadMode& Mode() noexcept { return *FMode; }
    TWordDictionary& Dictionary() noexcept { return *FDictionary; }

    // Options (NotePad.Options.cpp).
    void GetOptions(TNotePadOptions& options);
    void SetOptions(const TNotePadOptions& options);
    const TNotePadOptions& Options() const noexcept { return FOptions; }
    TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    void Clear();
    void SetText(const String& text);
    // The bracket pairs for the mode: "([{「『【（［" and their closers, with "<" ">" for HTML, and
    // the same followed by the three quote characters.
    void UpdateBrackets();
    const String& OpenBrackets() const noexcept { return FOpenBrackets; }
    const String& CloseBrackets() const noexcept { return FCloseBrackets; }
    const String& OpenPairs() const noexcept { return FOpenPairs; }
    const String& ClosePairs() const noexcept { return FClosePairs; }

    // Colours of a character cell (NotePad.Options.cpp).
    TColor GetBackColor(uint16_t kind, uint16_t flags) const noexcept;
    TColor GetForeColor(uint16_t kind, uint16_t flags) const noexcept;
    TFontStyles GetFontStyle(uint16_t kind, uint16_t flags) const noexcept;

    // Fonts and metrics (NotePad.Fonts.cpp).
    TFont& Font() noexcept { return *FFont; }
    HFONT GetFont(TFontStyles style, bool vertical) const noexcept;
    void GetTextExtent(HDC dc, const char16_t* text, int32_t count, SIZE& size, bool vertical);
    void UpdateFontMetrics();
    void UpdateLineNumberWidth();
    bool IsDWriteActive() const noexcept;
    int32_t LineHeight() const noexcept { return FLineHeight; }
    int32_t LineGap() const noexcept { return FLineGap; }
    int32_t TextHeight() const noexcept { return FTextHeight; }
    int32_t Ascent() const noexcept { return FAscent; }
    int32_t ColumnWidth() const noexcept { return FColumnWidth; }
    int32_t CharSpacing() const noexcept { return FCharSpacing; }
    int32_t ZeroWidth() const noexcept { return FZeroWidth; }
    int32_t LineNumberWidth() const noexcept { return FLineNumberWidth; }
    int32_t FontWeight() const noexcept { return FFontWeight; }
    uint8_t FontKind() const noexcept { return FFontKind; }
    bool VariablePitch() const noexcept { return FVariablePitch; }
    int32_t UnderlinePos() const noexcept { return FUnderlinePos; }
    int32_t UnderlineSize() const noexcept { return FUnderlineSize; }
    int32_t MarkOffsetX() const noexcept { return FMarkOffsetX; }
    int32_t MarkOffsetY() const noexcept { return FMarkOffsetY; }

    // The width cache (NotePad.Fonts.cpp): the store measures through these three.
    void InitFont(TFont& font, int32_t columnWidth, int32_t charSpacing);
    int32_t GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t offset) override;
    int32_t GetColumnWidth() override { return FWidths.ColumnWidth(); }
    int32_t GetSpaceWidth() override { return FWidths.TabUnitWidth(); }

    // Coordinates (NotePad.Coords.cpp).
    int32_t GetRulerHeight() const noexcept;
    bool IsClassicRuler() const noexcept { return FAt96Dpi && FOptions.UseClassicRuler; }
    int32_t HeaderHeight() const noexcept { return FRulerShown * GetRulerHeight() + FOptions.TopMargin; }
    int32_t TextLeft() const noexcept { return FLineNumberWidth + FOptions.LeftMargin + 7; }
    TPoint PosToClient(int32_t col, int32_t row);
    TPoint ClientToText(int32_t x, int32_t y, bool round, bool noSnap);
    TPoint ClientToPos(int32_t x, int32_t y);

    // Scrolling (NotePad.Scroll.cpp).
    int32_t MaxTopRow() const noexcept;
    int32_t GetScrollMargin() const noexcept;
    void UpdateScrollBars();
    void SetScrollY(int32_t row);
    void SetScrollX(int32_t pixels);
    void InvalidateLines(int32_t first, int32_t last);

    // The split link (NotePad.Split.cpp): this view becomes the second pane of view, showing its
    // store, mode and marker words; nullptr unlinks.
    void SetPartner(TNotePad* view);
    // Whether this pane holds the store's live caret and selections (the other uses the saved ones).
    bool OwnsStrings() const noexcept { return FStrings->FFocusedView == this; }
    // Box mode with anchor and caret on different rows.
    bool HasBoxSelection() const noexcept;

    // Wrap width and writing direction (NotePad.Wrap.cpp).
    bool UpdateWordWrap();
    void SetWrapMode(TWrapMode mode);
    void SetMaxLineLength(int32_t columns);
    void SetVertical(bool value);

    void WndProc(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    // A DPI change of the form: m is the new pixels per inch, d the old.
    void ChangeScale(int m, int d);

    // View state that other parts of the program read and set directly.
    int32_t TopRow = 0;  // first visible display row (the rightmost one in vertical writing)
    int32_t ScrollX = 0; // pixels, a multiple of the column width
    int32_t VisibleRows = 1;
    int32_t VisibleColumns = 0;
    int32_t TypewriterRow = 0;
    float TypewriterRatio = 0.5f;
    int32_t SavedCaretRowOffset = -1;
    TWrapMode WrapMode = 0;
    int32_t FixedWrapWidth = 80; // columns, for wrap mode 1
    bool Vertical = false;
    bool Initialising = true; // until the first re-wrap
    bool NotifyEnabled = true;
    bool CaretFollow = true;
    uint8_t ScrollFlags = 0;
    int32_t DefaultCaretWidth = 2;
    TColor CaretColorSetting = clNone;
    TNotePad* SecondView = nullptr; // the view that shows this view's store; not owned
    TNotePad* OwnerView = nullptr;  // the view whose store this view shows; not owned

    // Cursor numbers the editor registers with the screen: an arrow pointing right (over the line
    // numbers), an I-beam lying on its side (over vertical text), the system arrow mirrored.
    static constexpr TCursor crRightArrow = 3;
    static constexpr TCursor crVerticalIBeam = 4;
    static constexpr TCursor crMirroredArrow = 5;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandle() override;
    void Paint() override;

private:
    int32_t MeasureRun(const char16_t* text, int32_t count) override;
    void CreateFonts(LOGFONTW lf);
    void ReleaseFonts() noexcept;
    void ApplyFontFromOptions(int pixelsPerInch);
    int HostPixelsPerInch() const;
    void ResetKeepX();
    // A box over several rows becomes one selection per line, unless a multi-selection exists.
    void BoxToSelectionsIfSpanning();
    void ApplyStoreOptions();
    void BindStore();
    int32_t ScrollColumnLimit() const noexcept;
    void WMSize();

    TNotePadOptions FOptions;
    TBorderStyle FBorderStyle = bsSingle;
    std::unique_ptr<TNotePadStrings> FOwnStrings;
    TNotePadStrings* FStrings = nullptr; // the own store, or OwnerView's while split; not owned
    std::unique_ptr<TNotePadMode> FOwnMode;
    std::unique_ptr<TWordDictionary> FOwnDictionary;
    TNotePadMode* FMode = nullptr;           // not owned: the own mode, or OwnerView's while split
    TWordDictionary* FDictionary = nullptr;  // likewise
    String FOpenBrackets, FCloseBrackets, FOpenPairs, FClosePairs;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBitmap> FMeasureBitmap;
    std::unique_ptr<TBitmap> FSelectionBitmap;
    std::unique_ptr<TBitmap> FMultiSelectionBitmap;
    TCharWidthCache FWidths;
    HFONT FFonts[8] = {}; // index 2 x bold + 4 x italic + vertical; owned

    // Metrics, in pixels.
    int32_t FZeroWidth = 0;
    int32_t FAscent = 0;
    int32_t FOutlineAscent = 0;
    int32_t FCharSpacing = 0;
    int32_t FTextHeight = 0;
    int32_t FFontWeight = 0;
    int32_t FColumnWidth = 0;
    int32_t FLineHeight = 0;
    int32_t FLineGap = 0;
    int32_t FLineNumberWidth = 0;
    int32_t FMarkOffsetX = 0;
    int32_t FMarkOffsetY = 0;
    int32_t FUnderlinePos = 0;
    int32_t FUnderlineSize = 0;
    uint8_t FFontKind = 0; // 0 TrueType or device vector, 1 raster, 2 other vector
    bool FVariablePitch = false;
    bool FMetricsValid = false;
    bool FDWriteEnabled = false;
    bool FGdiCompatible = false;
    bool FAt96Dpi = true;
    uint8_t FPictureAlpha = 51;
    int32_t FLineNumbersShown = 1; // 0 or 1, used as a multiplier
    int32_t FRulerShown = 1;
    int32_t FKeepX = -1;
    int32_t FIndentSize = -1; // -1: the TabColumns option
    uint8_t FIndentStyle = 0;
    bool FFirstHandle = true;
    bool FBuffersInvalid = true;
    bool FModified = false;
    bool FShowControlCharNames = true; // the printer's measuring view turns it off
    uint8_t FScrollBarStyle = 0;
};

// The bitmaps that all editor controls share (24 bits per pixel), made by the first one and kept
// until the program ends.
struct TNotePadSharedBitmaps {
    TBitmap BackBuffers[2];    // [0] views without an owner view, [1] the second view of a split
    TBitmap PictureBuffers[2];
    TBitmap CurrentLineBitmap; // 1 x 1
    TBitmap EvenLinesBitmap;   // 1 x 1
    TBitmap RulerGlyphsH, RulerGlyphsV, RulerMaskH, RulerMaskV;
    TBitmap CaretBitmap, ExtraCaretBitmap;
};
// nullptr until the first editor control was made.
TNotePadSharedBitmaps* NotePadSharedBitmaps() noexcept;
