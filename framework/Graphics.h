// Colours and the GDI drawing objects of a canvas: TFont, TBrush and TPen.
#pragma once

#include "GdiHandle.h"
#include "base/GraphicsTypes.h"
#include "base/String.h"

#include <functional>

// A system colour becomes GetSysColor of its low byte; every other value keeps its three low bytes.
COLORREF ColorToRGB(TColor color) noexcept;

enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

// A logical font; its handle is made on first use and again after any property changed.
class TFont {
public:
    TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    const String& Name() const noexcept { return FName; }
    void SetName(const String& name);
    // Height in pixels as LOGFONT has it: negative is the character height, positive the cell height.
    int Height() const noexcept { return FHeight; }
    void SetHeight(int height);
    // Size in points at PixelsPerInch.
    int Size() const noexcept;
    void SetSize(int points);
    int PixelsPerInch() const noexcept { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) noexcept { FPixelsPerInch = ppi; }
    TFontStyles Style() const noexcept { return FStyle; }
    void SetStyle(TFontStyles style);
    uint8_t Charset() const noexcept { return FCharset; }
    void SetCharset(uint8_t charset);
    TFontPitch Pitch() const noexcept { return FPitch; }
    void SetPitch(TFontPitch pitch);
    // Escapement and orientation in tenths of a degree (2700 runs text downwards).
    int Orientation() const noexcept { return FOrientation; }
    void SetOrientation(int tenths);
    TColor Color() const noexcept { return FColor; }
    void SetColor(TColor color);

    // Copies every property (not the handle).
    void Assign(const TFont& source);
    LOGFONTW LogFont() const;
    HFONT Handle() const;
    // Adopts a font handle: the font takes its properties from it and deletes it later.
    void SetHandle(HFONT handle);

    std::function<void()> OnChange;

private:
    void Changed();

    String FName;
    int FHeight;
    int FPixelsPerInch;
    TFontStyles FStyle = 0;
    uint8_t FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = TFontPitch::fpDefault;
    int FOrientation = 0;
    TColor FColor = clWindowText;
    mutable TFontHandle FHandle;
};

enum class TBrushStyle : uint8_t { bsSolid, bsClear };

class TBrush {
public:
    TBrush() = default;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    TColor Color() const noexcept { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const noexcept { return FStyle; }
    void SetStyle(TBrushStyle style);
    // The null brush while the style is bsClear.
    HBRUSH Handle() const;

    std::function<void()> OnChange;

private:
    void Changed();

    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
    mutable TBrushHandle FHandle;
};

enum class TPenStyle : uint8_t { psSolid, psDot, psClear };

class TPen {
public:
    TPen() = default;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;

    TColor Color() const noexcept { return FColor; }
    void SetColor(TColor color);
    int Width() const noexcept { return FWidth; }
    void SetWidth(int width);
    TPenStyle Style() const noexcept { return FStyle; }
    void SetStyle(TPenStyle style);
    HPEN Handle() const;
    // Adopts a pen made elsewhere (a geometric pen with its own caps, joins or dash pattern) and
    // deletes it later. The properties keep their values; setting any of them afterwards makes a pen
    // of the pen's own again, even to the value it already has.
    void SetHandle(HPEN handle);

    std::function<void()> OnChange;

private:
    void Changed();

    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = TPenStyle::psSolid;
    bool FAdopted = false;
    mutable TPenHandle FHandle;
};
