// TCloseButton and TIconImage: glyphs from the program's icons, painting per mode, press tracking.
#include "CloseButton.h"

#include "AccentColor.h"
#include "ControlsTexts.h"
#include "DarkMode.h"
#include "DarkPaint.h"
#include "GlyphPixels.h"
#include "PageControlEx.h"
#include "SystemApi.h"
#include "TabButtons.h"
#include "TabHighlight.h"
#include "ThemeStyle.h"
#include "framework/Graphics.h"
#include "framework/UserHandle.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <vector>

namespace {

// Loads the tab glyphs from icon resources as premultiplied pixels, keeps them per size and mode,
// and blends them onto two small tab windows. WndProc turns mouse messages into calls that change
// FState, FMouseInControl and FDragging and then invalidate the window; Paint reads those fields
// later and picks the high contrast, unthemed, themed or hand-filled look. ChangeScale sets
// FGlyphSize, and the next paint reloads a glyph whose size or mode no longer fits. Event handlers
// may free the button, so code that runs after one must not touch members unless it has checked
// FAlive.
constexpr TColor DarkActiveAccent = 0x3D3D3D, DarkActive = 0x4D4D4D, DarkFlat = 0x1E1E1E, DarkNormal = 0x2E2E2E;

// Callers walk the whole bitmap from this pointer as one run, so it must already be pf32bit; at
// four bytes a pixel the rows have no padding between them.
uint32_t* Pixels(const TBitmap& bitmap) { return static_cast<uint32_t*>(bitmap.ScanLine(0)); }

size_t PixelCount(const TBitmap& bitmap)
{
    return static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height());
}

// The grey level of a glyph copy, -1 for the glyph as loaded: an inactive glyph in dark mode is mid
// grey, a highlighted one black on a light active-tab colour (dark mode) or white on a dark one.
int GlyphLevel(bool active)
{
    const bool useAccent = HighlightActiveTab() && active;
    const bool dark = DarkModeActive();
    if (!((dark && !active) || useAccent))
        return -1;
    // Only two cases get this far: an inactive glyph in dark mode, or a glyph on a highlighted
    // active tab.
    const TColor text = ActiveTabColors().TextColor;
    // With white text a highlighted glyph needs no recolouring here, because LoadTabGlyph has
    // already made it near-white for dark mode.
    if (dark)
        return !active ? 178 : (text != 0xFFFFFF ? 1 : -1);
    return text == 0xFFFFFF ? 250 : -1;
}

int DpiOf(HWND wnd) { return GetWindowDpi(wnd); }

} // namespace

// Splits the icon into its colour and mask bitmaps, reads both as 32-bit pixels and writes the
// combined result. The target bitmap is resized only after the colour pixels have been read, so
// the failure returns leave the caller's old glyph in place.
bool LoadTabGlyph(TBitmap& bitmap, int resourceId, int width, int height)
{
    // Not shared: a shared icon comes back at the size it was first loaded with.
    TIconHandle icon(static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, width, height, 0)));
    if (!icon)
        return false;
    ICONINFO info{};
    const bool got = ::GetIconInfo(icon.Get(), &info) != 0;
    // GetIconInfo hands out copies of the two bitmaps, so the icon can go now; the handles below
    // own the copies and free them on each return path.
    icon.Reset();
    if (!got)
        return false;
    TBitmapHandle color(info.hbmColor), mask(info.hbmMask);
    // A black-and-white icon has no colour bitmap, only a mask, and counts as a failure.
    if (!color)
        return false;
    BITMAP colorInfo{};
    ::GetObjectW(color.Get(), sizeof(colorInfo), &colorInfo);
    const int w = colorInfo.bmWidth, h = colorInfo.bmHeight;
    BITMAPINFO header{};
    // The negative height asks for top-down rows, so pixels[0] is the top left corner, the same
    // order in which the output is written.
    header.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::vector<uint32_t> maskPixels(pixels.size());
    ScopedWindowDC screen(nullptr);
    if (!::GetDIBits(screen.Get(), color.Get(), 0, static_cast<UINT>(h), pixels.data(), &header, DIB_RGB_COLORS))
        return false;
    // Icons without an alpha channel have zero in the top byte of each pixel. One nonzero byte is
    // enough to use the alpha; otherwise the mask decides, and its buffer stays all zero, meaning
    // opaque, if it can't be read.
    bool hasAlpha = false;
    for (uint32_t p : pixels)
        hasAlpha = hasAlpha || (p >> 24) != 0;
    if (!hasAlpha && mask)
        ::GetDIBits(screen.Get(), mask.Get(), 0, static_cast<UINT>(h), maskPixels.data(), &header, DIB_RGB_COLORS);
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    bitmap.SetSize(w, h);
    uint32_t* out = Pixels(bitmap);
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t p = pixels[i];
        // A white mask pixel means transparent and gives alpha 0, a black one gives 255.
        uint32_t a = hasAlpha ? p >> 24 : ((maskPixels[i] & 0xFFFFFF) ? 0 : 255);
        // Premultiplied, as AlphaBlend takes it.
        const uint32_t b = (p & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, r = ((p >> 16) & 0xFF) * a / 255;
        // With alpha 128 a red of 200 is stored as 200 * 128 / 255 = 100; with alpha 0 the whole
        // pixel becomes 0.
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    // The mode's colour is baked into the pixels, which is why TTabGlyph has to load again when
    // the mode changes.
    if (DarkModeActive())
        MakeMonochromeGlyph(out, PixelCount(bitmap), 250);
    return true;
}

// FSize and FDark change only after a successful load. A failed one therefore returns the previous
// bitmap, or an empty one at first, and is tried again on the next call. FSize starts at 0, so the
// first request for a real size loads.
const TBitmap& TTabGlyph::Get(int size)
{
    const bool dark = DarkModeActive();
    if ((size != FSize || dark != FDark) && LoadTabGlyph(FBitmap, FResourceId, size, size)) {
        FSize = size;
        FDark = dark;
    }
    return FBitmap;
}

void DrawTabGlyph(HDC dc, const TBitmap& glyph, int x, int y, int level)
{
    // A glyph whose loading has not yet succeeded is empty, and drawing it does nothing.
    if (glyph.Width() == 0 || glyph.Height() == 0)
        return;
    const TBitmap* source = &glyph;
    TBitmap copy;
    // Recolouring works on a copy, since the source is the cached glyph that later paints use in
    // its own colours.
    if (level >= 0) {
        copy.SetPixelFormat(TPixelFormat::pf32bit);
        copy.SetSize(glyph.Width(), glyph.Height());
        std::copy_n(Pixels(glyph), PixelCount(glyph), Pixels(copy));
        MakeMonochromeGlyph(Pixels(copy), PixelCount(copy), static_cast<uint8_t>(level));
        source = &copy;
    }
    // The constant alpha of 255 leaves the blending to the alpha of each pixel.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(dc, x, y, source->Width(), source->Height(), const_cast<TBitmap*>(source)->Canvas().Handle(), 0, 0,
                    source->Width(), source->Height(), blend);
}

// ---------------------------------------------------------------------------------------------------

TCloseButton::TCloseButton(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 16;
    FHeight = 16;
    DoubleBuffered = true;
    FColor = clBtnFace;
    Hint = ControlsText::CloseHint;
}

TCloseButton::~TCloseButton()
{
    *FAlive = false;
    // The window is destroyed here, while WndProc still resolves to this class; once the base
    // destructor runs, messages would no longer reach the override. FAlive is cleared first and
    // outlives the button through the copy MouseUp holds.
    DestroyHandle();
}

void TCloseButton::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"VeskTabCloseButton";
}

void TCloseButton::ChangeScale(int m, int d)
{
    (void)d;
    // The size comes straight from m rather than from scaling the current size by m / d, so
    // repeated changes add up no rounding errors.
    FGlyphSize = TabGlyphSize(m);
    SetBounds(FLeft, FTop, FGlyphSize, FGlyphSize);
}

void TCloseButton::Place(int left, int top, bool shown)
{
    if (shown)
        SetBounds(left, top, FWidth, FHeight);
    else
        UpdateBoundsFields(left, top, FWidth, FHeight);
}

void TCloseButton::SetEnabled(bool enabled)
{
    // The base call comes first because UpdateTracking tests FEnabled. On enabling, a pointer
    // already resting on the button lights it up; on disabling, UpdateTracking returns at once and
    // Paint moves FState to bsDisabled.
    TCustomControl::SetEnabled(enabled);
    UpdateTracking();
    Repaint();
}

// Only marks the window for painting, so several calls within one message end in a single Paint.
// Nothing is erased, as Paint draws the background itself.
void TCloseButton::Repaint()
{
    if (HandleAllocated())
        ::InvalidateRect(Handle(), nullptr, FALSE);
}

// In a 16 by 16 client area (5, 16) is inside and (16, 5) is not. Coordinates may be negative
// while the mouse is captured.
bool TCloseButton::Inside(int x, int y) const noexcept
{
    // The bottom edge counts as inside, as the platform's buttons test it.
    return x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
}

// Asks the system which window is under the pointer now, so it also gives the right answer when
// the button moved or was covered without a mouse message.
void TCloseButton::UpdateTracking()
{
    if (!FEnabled || !HandleAllocated())
        return;
    POINT pt{};
    ::GetCursorPos(&pt);
    if (::WindowFromPoint(pt) == Handle())
        MouseEnter();
    else
        MouseLeave();
}

void TCloseButton::MouseEnter()
{
    if (FMouseInControl)
        return;
    FMouseInControl = true;
    // A leave request is good for one WM_MOUSELEAVE only, so each entry asks anew; the check above
    // keeps further moves from repeating the request.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
    ::TrackMouseEvent(&track);
    if (FEnabled)
        Repaint();
}

// With themes in use the hover flag is cleared even during a press or while disabled. Without them
// it is kept until the press is over.
void TCloseButton::MouseLeave()
{
    if (SystemApi().ThemesInUse() || (FMouseInControl && FEnabled && !FDragging)) {
        FMouseInControl = false;
        if (FEnabled)
            Repaint();
    }
}

void TCloseButton::MouseDown(TMouseButton button, int x, int y)
{
    // The capture brings moves and the release here even when the pointer has left the button. A
    // disabled button takes it too, but FDragging stays false, so MouseUp raises no click.
    if (button == TMouseButton::mbLeft) {
        ::SetCapture(Handle());
        if (FEnabled) {
            FState = bsDown;
            Repaint();
            FDragging = true;
        }
    }
    // Last: the handler may close the button's document and free the button.
    if (OnMouseDown)
        OnMouseDown(*this, button, KeyboardShiftState(), x, y);
}

// During a press the look follows the pointer: dragging off the button raises it, dragging back
// pushes it down again, and only a change repaints. Without a press, the first move starts hover
// tracking.
void TCloseButton::MouseMove(int x, int y)
{
    if (FDragging) {
        const TButtonState state = Inside(x, y) ? bsDown : bsUp;
        if (state != FState) {
            FState = state;
            Repaint();
        }
    } else if (!FMouseInControl) {
        UpdateTracking();
    }
}

void TCloseButton::MouseUp(int x, int y)
{
    const bool wasDragging = FDragging;
    FDragging = false; // before the capture goes, so WM_CAPTURECHANGED sees no press to cancel
    if (::GetCapture() == Handle())
        ::ReleaseCapture();
    if (wasDragging) {
        FState = bsUp;
        // MouseEnter does nothing while this flag is set, so it is cleared to let UpdateTracking
        // below request the leave message again if the pointer is still here.
        FMouseInControl = false;
        if (Inside(x, y)) {
            Repaint();
            // The local copy keeps the flag itself alive when the handler destroys the button;
            // after that not even UpdateTracking may be called.
            const std::shared_ptr<bool> alive = FAlive;
            if (OnClick)
                OnClick(*this);
            if (!*alive)
                return;
        }
    }
    UpdateTracking();
}

void TCloseButton::DragOver(TDragObject& source, int x, int y, TDragState state, bool& accept)
{
    TCustomControl::DragOver(source, x, y, state, accept);
    // Set after the base call so that its answer is overridden.
    accept = true;
}

void TCloseButton::DragDrop(TDragObject& source, int x, int y)
{
    TCustomControl::DragDrop(source, x, y);
    auto* tabs = dynamic_cast<TPageControlEx*>(Parent());
    if (!tabs || !tabs->OnDragDrop)
        return;
    // x and y are relative to the button; the handler expects them relative to the tab control.
    POINT pt{x, y};
    ::MapWindowPoints(Handle(), tabs->Handle(), &pt, 1);
    tabs->OnDragDrop(*this, source, pt.x, pt.y);
}

void TCloseButton::WndProc(TMessage& message)
{
    // The casts through short keep the sign: a captured move 5 pixels left of the button arrives
    // as 0xFFFB and must become -5, not 65531.
    const int x = static_cast<short>(LOWORD(message.LParam)), y = static_cast<short>(HIWORD(message.LParam));
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    // In a quick series of clicks Windows sends this in place of every second button-down, so it
    // has to count as a press as well.
    case WM_LBUTTONDBLCLK:
        // The handler may have freed the button by the time this returns, so only the message is
        // written afterwards.
        MouseDown(TMouseButton::mbLeft, x, y);
        message.Result = 0;
        return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(TMouseButton::mbMiddle, x, y);
        message.Result = 0;
        return;
    case WM_RBUTTONDOWN:
        MouseDown(TMouseButton::mbRight, x, y);
        message.Result = 0;
        return;
    case WM_MOUSEMOVE:
        MouseMove(x, y);
        message.Result = 0;
        return;
    case WM_LBUTTONUP:
        MouseUp(x, y);
        message.Result = 0;
        return;
    case WM_MOUSELEAVE:
        MouseLeave();
        message.Result = 0;
        return;
    case WM_CAPTURECHANGED:
        // LParam names the window that gets the capture. Losing it to another one in mid-press
        // cancels the press without a click.
        if (FDragging && reinterpret_cast<HWND>(message.LParam) != Handle()) {
            FDragging = false;
            FState = bsUp;
            Repaint();
        }
        break;
    case CM_DIALOGCHAR:
        // The caption's accelerator letter clicks the button only while it is enabled, visible and
        // on a parent that is really on screen. After OnClick the code returns without using the
        // button again.
        if (!FCaption.empty() && IsAccel(static_cast<char16_t>(message.WParam), FCaption) && FEnabled && FVisible &&
            FParent && ::IsWindowVisible(FParent->Handle())) {
            message.Result = 1;
            if (OnClick)
                OnClick(*this);
            return;
        }
        break;
    default: break;
    }
    TCustomControl::WndProc(message);
}

void TCloseButton::Paint()
{
    HDC dc = Canvas().Handle();
    HWND wnd = Handle();
    const bool useAccent = HighlightActiveTab() && Active;
    // FState catches up with FEnabled only here. Disabling also ends a press under way, and
    // enabling again starts from bsUp.
    if (!FEnabled) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        FState = bsUp;
    }
    RECT r{0, 0, FWidth, FHeight};
    const bool down = FState == bsDown;
    if (HighContrastActive()) {
        const UINT extra = down ? DFCS_HOT | DFCS_PUSHED : FMouseInControl ? DFCS_HOT : 0;
        SystemApi().DrawThemeParentBackground(wnd, dc, nullptr);
        ::DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_MONO | extra);
        return;
    }
    SystemApi().DrawThemeParentBackground(wnd, dc, nullptr);
    if (!SystemApi().ThemesInUse()) {
        if (down || (FMouseInControl && FEnabled))
            ::DrawEdge(dc, &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        const int offset = down ? 1 : 0;
        // The modified mark gives way to the cross as soon as the pointer is over the button.
        const TBitmap& glyph = !FMouseInControl && Sheet && Sheet->Modified() ? ModifiedBitmap() : CloseBitmap();
        // Adding 1 before halving rounds an odd remainder up: 3 spare pixels give an offset of 2.
        DrawTabGlyph(dc, glyph, r.left + offset + (FWidth - FGlyphSize + 1) / 2,
                     r.top + offset + (FHeight - FGlyphSize + 1) / 2, -1);
        return;
    }
    enum { Normal, Hot, Pressed, Disabled } paintState = !FEnabled ? Disabled : down ? Pressed : FMouseInControl ? Hot : Normal;
    TThemedElementDetails details{teToolBar, TP_BUTTON, TS_NORMAL};
    switch (paintState) {
    // Only this state looks at Transparent; the other three keep TP_BUTTON and change just the
    // state.
    case Normal: details = Transparent ? TThemedElementDetails{teToolBar, TP_BUTTON, TS_NORMAL} : TThemedElementDetails{teToolBar, 0, 0}; break;
    case Hot: details.State = TS_HOT; break;
    case Pressed: details.State = TS_PRESSED; break;
    case Disabled: details.State = TS_DISABLED; break;
    }
    const int dpi = DpiOf(wnd);
    const bool dark = DarkModeActive();
    // Dark and accent colours are filled by hand instead of drawing the theme's toolbar button.
    if (dark || useAccent) {
        if (useAccent) {
            const TActiveTabColors& colors = ActiveTabColors();
            FillRectSolid(dc, r, paintState == Hot ? colors.HotColor : paintState == Pressed ? colors.PressedColor : colors.Color);
        } else {
            const auto* pages = dynamic_cast<TPageControlEx*>(FParent);
            const TColor base = Active ? (SystemAccentColor().Enabled() ? DarkActiveAccent : DarkActive)
                                : pages && pages->Style() == TTabStyle::tsFlatButtons ? DarkFlat
                                                                                      : DarkNormal;
            // The shift from the base colour is 20 for hot and 50 for pressed. In the normal state
            // an inactive transparent button fills nothing and keeps the parent's background drawn
            // above.
            if (paintState == Hot)
                FillRectSolid(dc, r, static_cast<TColor>(GetHighLightColor(static_cast<uint32_t>(base), 20)));
            else if (paintState == Pressed)
                FillRectSolid(dc, r, static_cast<TColor>(GetHighLightColor(static_cast<uint32_t>(base), 50)));
            else if (Active || !Transparent)
                FillRectSolid(dc, r, base);
        }
    } else {
        ThemeStyle().DrawElement(dc, details, r, nullptr, dpi);
    }
    // Stays the full rectangle when there is no theme handle to ask.
    RECT content = r;
    if (HTHEME theme = ThemeStyle().GetThemeForDPI(teToolBar, dpi))
        SystemApi().GetThemeBackgroundContentRect(theme, dc, details.Part, details.State, r, content);
    // The pressed glyph moves one pixel right only over the theme-drawn button; filled backgrounds
    // show the press by colour alone.
    const int offsetX = paintState == Pressed && !dark && !useAccent ? 1 : 0;
    // Unlike the unthemed branch, a disabled button shows the cross here even for a modified
    // sheet.
    const TBitmap& glyph = paintState == Normal && Sheet && Sheet->Modified() ? ModifiedBitmap() : CloseBitmap();
    const int cw = content.right - content.left, ch = content.bottom - content.top;
    DrawTabGlyph(dc, glyph, content.left + offsetX + (cw - FGlyphSize + 1) / 2,
                 content.top + (ch - FGlyphSize + 1) / 2, GlyphLevel(Active));
}

// ---------------------------------------------------------------------------------------------------

TIconImage::TIconImage(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 16;
    FHeight = 16;
    DoubleBuffered = true;
}

TIconImage::~TIconImage() { DestroyHandle(); }

void TIconImage::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"VeskTabIconImage";
}

void TIconImage::ChangeScale(int m, int d)
{
    (void)d;
    FGlyphSize = TabGlyphSize(m);
    SetBounds(FLeft, FTop, FGlyphSize, FGlyphSize);
}

void TIconImage::Place(int left, int top, bool shown)
{
    if (shown)
        SetBounds(left, top, FWidth, FHeight);
    else
        UpdateBoundsFields(left, top, FWidth, FHeight);
}

void TIconImage::WndProc(TMessage& message)
{
    // The icon never takes the mouse: clicks reach the tab under it.
    if (message.Msg == WM_NCHITTEST) {
        // Windows then offers the hit to the windows underneath that belong to the same thread.
        message.Result = HTTRANSPARENT;
        return;
    }
    TCustomControl::WndProc(message);
}

void TIconImage::Paint()
{
    HDC dc = Canvas().Handle();
    SystemApi().DrawThemeParentBackground(Handle(), dc, nullptr);
    int level = -1;
    if (HighContrastActive()) {
        const TColor text = Active && HighlightActiveTab() ? clHighlightText : clWindowText;
        // In high contrast the glyph follows the brightness of the text colour: near-white for
        // bright text, near-black for dark.
        level = ColorIsBright(ColorToRGB(text)) ? 250 : 1;
    } else {
        level = GlyphLevel(Active);
    }
    // Needs no centring, because ChangeScale gives the window exactly the glyph's size.
    DrawTabGlyph(dc, Bitmap(), 0, 0, level);
}
