// Colours and the GDI drawing objects of a canvas.
#include "Graphics.h"

#include "Screen.h"

#include <algorithm>
#include <utility>

// The portable colour constants name the same system colours as Win32.
static_assert(clWindow == SystemColor(COLOR_WINDOW) && clWindowText == SystemColor(COLOR_WINDOWTEXT) &&
              clHighlight == SystemColor(COLOR_HIGHLIGHT) && clHighlightText == SystemColor(COLOR_HIGHLIGHTTEXT) &&
              clBtnFace == SystemColor(COLOR_BTNFACE) && clGrayText == SystemColor(COLOR_GRAYTEXT));

COLORREF ColorToRGB(TColor color) noexcept
{
    if (color < 0)
        return ::GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}

// ---- TFont

TFont::TFont() : FName(u"Tahoma"), FHeight(-11), FPixelsPerInch(Screen().PixelsPerInch()) {}

void TFont::Changed()
{
    // The old handle lives until the canvas has selected the new one: GDI does not delete an object
    // that is still selected into a DC.
    TFontHandle old = std::move(FHandle);
    if (OnChange)
        OnChange();
}

void TFont::SetName(const String& name)
{
    if (name != FName) {
        FName = name;
        Changed();
    }
}

void TFont::SetHeight(int height)
{
    if (height != FHeight) {
        FHeight = height;
        Changed();
    }
}

int TFont::Size() const noexcept { return -::MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-::MulDiv(points, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles style)
{
    if (style != FStyle) {
        FStyle = style;
        Changed();
    }
}

void TFont::SetCharset(uint8_t charset)
{
    if (charset != FCharset) {
        FCharset = charset;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (pitch != FPitch) {
        FPitch = pitch;
        Changed();
    }
}

void TFont::SetOrientation(int tenths)
{
    if (tenths != FOrientation) {
        FOrientation = tenths;
        Changed();
    }
}

void TFont::SetColor(TColor color)
{
    // The colour is not part of the GDI font: no new handle.
    if (color != FColor) {
        FColor = color;
        if (OnChange)
            OnChange();
    }
}

void TFont::Assign(const TFont& source)
{
    if (&source == this)
        return;
    FName = source.FName;
    FHeight = source.FHeight;
    FPixelsPerInch = source.FPixelsPerInch;
    FStyle = source.FStyle;
    FCharset = source.FCharset;
    FPitch = source.FPitch;
    FOrientation = source.FOrientation;
    FColor = source.FColor;
    Changed();
}

LOGFONTW TFont::LogFont() const
{
    if (FHandle) {
        // An adopted handle may carry fields we do not model (weight, quality): report them as they are.
        LOGFONTW lf{};
        if (::GetObjectW(FHandle.Get(), sizeof(lf), &lf) == sizeof(lf))
            return lf;
    }
    LOGFONTW lf{};
    lf.lfHeight = FHeight;
    lf.lfEscapement = FOrientation;
    lf.lfOrientation = FOrientation;
    lf.lfWeight = (FStyle & FontStyle::Bold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (FStyle & FontStyle::Italic) ? 1 : 0;
    lf.lfUnderline = (FStyle & FontStyle::Underline) ? 1 : 0;
    lf.lfStrikeOut = 0; // the fourth style is the editor's wavy line, never GDI's strike-out
    lf.lfCharSet = FCharset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = FPitch == TFontPitch::fpFixed ? FIXED_PITCH
                          : FPitch == TFontPitch::fpVariable ? VARIABLE_PITCH
                                                              : DEFAULT_PITCH;
    const size_t n = std::min<size_t>(FName.size(), LF_FACESIZE - 1);
    std::copy_n(FName.data(), n, reinterpret_cast<char16_t*>(lf.lfFaceName));
    return lf;
}

HFONT TFont::Handle() const
{
    if (!FHandle) {
        LOGFONTW lf = LogFont();
        FHandle.Reset(::CreateFontIndirectW(&lf));
    }
    return FHandle.Get();
}

void TFont::SetHandle(HFONT handle)
{
    TFontHandle given(handle); // a font that cannot be read is deleted, not kept
    LOGFONTW lf{};
    if (!given || ::GetObjectW(handle, sizeof(lf), &lf) != sizeof(lf))
        return;
    FName = FromWStr(lf.lfFaceName);
    FHeight = lf.lfHeight;
    FStyle = static_cast<TFontStyles>((lf.lfWeight >= FW_SEMIBOLD ? FontStyle::Bold : 0) |
                                      (lf.lfItalic ? FontStyle::Italic : 0) |
                                      (lf.lfUnderline ? FontStyle::Underline : 0));
    FCharset = lf.lfCharSet;
    const int pitch = lf.lfPitchAndFamily & 3;
    FPitch = pitch == FIXED_PITCH ? TFontPitch::fpFixed
             : pitch == VARIABLE_PITCH ? TFontPitch::fpVariable
                                       : TFontPitch::fpDefault;
    FOrientation = lf.lfEscapement;
    TFontHandle old = std::exchange(FHandle, std::move(given)); // deleted once the canvas holds the new one
    if (OnChange)
        OnChange();
}

// ---- TBrush

void TBrush::Changed()
{
    TBrushHandle old = std::move(FHandle); // deleted once the canvas holds the new one
    if (OnChange)
        OnChange();
}

void TBrush::SetColor(TColor color)
{
    if (color != FColor || FStyle != TBrushStyle::bsSolid) {
        FColor = color;
        FStyle = TBrushStyle::bsSolid;
        Changed();
    }
}

void TBrush::SetStyle(TBrushStyle style)
{
    if (style != FStyle) {
        FStyle = style;
        Changed();
    }
}

HBRUSH TBrush::Handle() const
{
    if (FStyle == TBrushStyle::bsClear)
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    if (!FHandle)
        FHandle.Reset(::CreateSolidBrush(ColorToRGB(FColor)));
    return FHandle.Get();
}

// ---- TPen

void TPen::Changed()
{
    TPenHandle old = std::move(FHandle); // deleted once the canvas holds the new one
    FAdopted = false;
    if (OnChange)
        OnChange();
}

void TPen::SetColor(TColor color)
{
    if (color != FColor || FAdopted) {
        FColor = color;
        Changed();
    }
}

void TPen::SetWidth(int width)
{
    if (width != FWidth || FAdopted) {
        FWidth = width;
        Changed();
    }
}

void TPen::SetStyle(TPenStyle style)
{
    if (style != FStyle || FAdopted) {
        FStyle = style;
        Changed();
    }
}

void TPen::SetHandle(HPEN handle)
{
    TPenHandle old = std::exchange(FHandle, TPenHandle(handle));
    FAdopted = handle != nullptr;
    if (OnChange)
        OnChange();
}

HPEN TPen::Handle() const
{
    if (!FHandle) {
        const int style = FStyle == TPenStyle::psClear ? PS_NULL : FStyle == TPenStyle::psDot ? PS_DOT : PS_SOLID;
        FHandle.Reset(::CreatePen(style, FWidth, ColorToRGB(FColor)));
    }
    return FHandle.Get();
}
