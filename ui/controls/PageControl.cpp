// The dark page control and tab sheet: owner-painted tabs, hot tracking, the subclassed scroll arrows.
#include "PageControl.h"

#include "AccentColor.h"
#include "DarkMode.h"
#include "DarkPaint.h"
#include "DarkPalette.h"
#include "SystemApi.h"
#include "TabColors.h"
#include "TabHighlight.h"
#include "TabControlText.h"
#include "TabText.h"
#include "ThemeStyle.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Form.h"
#include "framework/ImageList.h"

#include <commctrl.h>

#include <algorithm>
#include <uxtheme.h>
#include <vssym32.h>

namespace DarkModeClasses {

namespace {

constexpr UINT_PTR ArrowSubclassId = 0x5641;
constexpr int BuildHoverArrows = 22000;

bool ThemesAvailable() { return SystemApi().ThemesInUse(); }

TTabPaintStyle PaintStyleOf(TTabStyle style) noexcept { return static_cast<TTabPaintStyle>(style); }
TTabPaintPosition PaintPositionOf(TTabPosition position) noexcept { return static_cast<TTabPaintPosition>(position); }

} // namespace

TPageControl::TPageControl(TComponent* owner) : ::TPageControl(owner) {}

TPageControl::~TPageControl()
{
    UnsubclassArrows();
    StopLeaveTimer();
    DestroyHandle();
}

String TPageControl::GetTabs(int index) { return ::GetTabs(Handle(), index); }

int TPageControl::GetTabCount() { return static_cast<int>(::SendMessageW(Handle(), TCM_GETITEMCOUNT, 0, 0)); }

bool TPageControl::OwnerPainted() const noexcept
{
    return DarkModeActive() || SystemAccentColor().Enabled() || IsTabHighlightOn();
}

void TPageControl::CreateHandle()
{
    ::TPageControl::CreateHandle();
    if (DarkModeActive() && FArrowWindow) {
        UnsubclassArrows();
        SubclassArrows();
    }
}

void TPageControl::DestroyHandle()
{
    // The arrow window goes with ours; its subclass and our timer go first.
    UnsubclassArrows();
    StopLeaveTimer();
    ::TPageControl::DestroyHandle();
}

void TPageControl::InvalidateTabs(int a, int b)
{
    if (!HandleAllocated())
        return;
    const int count = GetTabCount();
    for (int index : {a, b}) {
        if (index < 0 || index >= count)
            continue;
        const RECT r = ToRECT(TabRect(index));
        ::InvalidateRect(Handle(), &r, TRUE);
    }
}

TRect TPageControl::LastTabRect()
{
    if (!HandleAllocated())
        return {};
    const int count = GetTabCount();
    return count > 0 ? TabRect(count - 1) : TRect{};
}

// The system invalidates the row of tabs after a change only as far as its last tab now reaches:
// where tabs that got narrower or went had reached beyond that, the screen kept them (and a moved
// close button's old cross). That part is invalidated here.
void TPageControl::InvalidateTabsEnd(const TRect& lastTabBefore)
{
    const auto shown = [](const TRect& r) { return r.Right > r.Left && r.Bottom > r.Top; };
    if (!HandleAllocated() || !shown(lastTabBefore))
        return;
    const TRect now = LastTabRect();
    // Two pixels round the tab: the selected one reaches out of its rectangle.
    RECT gone = ToRECT(lastTabBefore);
    ::InflateRect(&gone, 2, 2);
    if (shown(now)) {
        const TTabPosition position = TabPosition();
        if (position == TTabPosition::tpTop || position == TTabPosition::tpBottom) {
            if (now.Top == lastTabBefore.Top) {
                if (now.Right >= lastTabBefore.Right)
                    return;
                gone.left = now.Right;
            }
        } else if (now.Left == lastTabBefore.Left) {
            if (now.Bottom >= lastTabBefore.Bottom)
                return;
            gone.top = now.Bottom;
        }
    }
    ::InvalidateRect(Handle(), &gone, FALSE);
}

void TPageControl::InvalidateArrowArea()
{
    if (!FArrowWindow)
        return;
    RECT arrow{};
    ::GetWindowRect(FArrowWindow, &arrow);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&arrow), 2);
    RECT client{};
    ::GetClientRect(Handle(), &client);
    RECT strip{arrow.left, 0, arrow.right, 0};
    if (TabPosition() == TTabPosition::tpTop) {
        strip.top = 0;
        strip.bottom = arrow.bottom + 5;
    } else {
        strip.top = arrow.top - 5;
        strip.bottom = client.bottom;
    }
    ::RedrawWindow(Handle(), &strip, nullptr, RDW_INVALIDATE);
}

void TPageControl::SubclassArrows()
{
    if (FArrowWindow || !HandleAllocated())
        return;
    HWND arrows = ::FindWindowExW(Handle(), nullptr, UPDOWN_CLASSW, nullptr);
    if (!arrows)
        return;
    if (::SetWindowSubclass(arrows, ArrowProc, ArrowSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        FArrowWindow = arrows;
}

void TPageControl::UnsubclassArrows()
{
    if (!FArrowWindow)
        return;
    if (::IsWindow(FArrowWindow))
        ::RemoveWindowSubclass(FArrowWindow, ArrowProc, ArrowSubclassId);
    FArrowWindow = nullptr;
    FArrowPressed1 = FArrowPressed2 = FArrowHot1 = FArrowHot2 = false;
}

void TPageControl::StartLeaveTimer() { FLeaveTimer.Start(HandleAllocated() ? Handle() : nullptr); }

void TPageControl::StopLeaveTimer() { FLeaveTimer.Stop(HandleAllocated() ? Handle() : nullptr); }

void TPageControl::LeaveTimerTimer()
{
    if (TLeaveTimer::PointerGone(Handle())) {
        StopLeaveTimer();
        FMouseInside = false;
    }
}

void TPageControl::MouseMoved()
{
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(Handle(), &pt);
    const int hot = IndexOfTabAt(pt.x, pt.y);
    if (hot != FHotTab) {
        const int old = FHotTab;
        FHotTab = hot;
        InvalidateTabs(old, hot);
    }
}

void TPageControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (OwnerPainted()) {
            PaintMessage(message);
            return;
        }
        if (message.Msg == WM_PAINT && !message.WParam) {
            // The system's tabs are drawn into a 32-bit bitmap and copied in one go: drawn straight on
            // the screen, each themed tab part made Wine ask the display for its format.
            SystemBufferedPaint(*this, message, FBufferedPaint, [this](TMessage& m) { ::TPageControl::WndProc(m); });
            return;
        }
        break;
    case WM_ERASEBKGND:
        if (FBufferedPaint) {
            // The ground goes into the paint's bitmap; the screen is not erased first.
            message.Result = 1;
            return;
        }
        if (OwnerPainted()) {
            if (message.LParam == 1 && ThemesAvailable()) {
                RECT client{};
                ::GetClientRect(Handle(), &client);
                ThemeStyle().DrawElement(reinterpret_cast<HDC>(message.WParam), {teTab, TABP_PANE, 0}, client, nullptr,
                                         GetWindowDpi(Handle()));
            }
            message.Result = 1;
            return;
        }
        if (::WindowFromDC(reinterpret_cast<HDC>(message.WParam)) == Handle()) {
            // Our own screen erased outside our paint, which draws the ground itself: Wine erases a
            // parent at once each time a child of it is created, sized or hidden (each new page is),
            // and the paint may be long in coming (among many opens the repaints wait for their
            // interval). Erased, the tabs were a blank band until then; kept, they show until the
            // paint draws them anew. A child asking for our ground under it still gets it.
            message.Result = 1;
            return;
        }
        break;
    case WM_NCMOUSEMOVE:
        if (OwnerPainted()) {
            ::TPageControl::WndProc(message);
            if (!FMouseInside) {
                FMouseInside = true;
                StartLeaveTimer();
            }
            return;
        }
        break;
    case WM_MOUSEMOVE:
        if (OwnerPainted()) {
            if (!FMouseInside) {
                FMouseInside = true;
                StartLeaveTimer();
            }
            // The system's leave message stands in for the class library's mouse-leave notification.
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
            ::TrackMouseEvent(&track);
            ::TPageControl::WndProc(message);
            MouseMoved();
            return;
        }
        break;
    case WM_MOUSELEAVE:
        if (OwnerPainted()) {
            if (!FMouseInside) {
                FMouseInside = true;
                StartLeaveTimer();
            }
            MouseMoved();
        }
        break;
    case WM_TIMER:
        if (message.WParam == TLeaveTimer::Id) {
            LeaveTimerTimer();
            message.Result = 0;
            return;
        }
        break;
    case CN_NOTIFY:
        if (DarkModeActive() && FArrowWindow) {
            const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
            if (header->hwndFrom == Handle() && header->code == static_cast<UINT>(TCN_SELCHANGE))
                InvalidateArrowArea();
        }
        break;
    case WM_PARENTNOTIFY:
        if (DarkModeActive())
            SubclassArrows();
        else
            UnsubclassArrows();
        break;
    default: break;
    }

    const bool layoutChanges = message.Msg == TCM_SETITEMW || message.Msg == TCM_DELETEITEM ||
                               message.Msg == TCM_DELETEALLITEMS || message.Msg == TCM_SETITEMSIZE ||
                               message.Msg == TCM_SETPADDING || message.Msg == WM_SETFONT;
    const TRect lastTab = layoutChanges ? LastTabRect() : TRect{};

    ::TPageControl::WndProc(message);

    if (layoutChanges)
        InvalidateTabsEnd(lastTab);

    if (message.Msg == WM_NOTIFY && DarkModeActive()) {
        const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
        if (header->code == static_cast<UINT>(UDN_DELTAPOS) && CloseButtonAtWindowSide()) {
            // The strip scrolls: repaint every tab that is (partly) in view, so its button room follows.
            RECT client{};
            ::GetClientRect(Handle(), &client);
            const int count = GetTabCount();
            for (int i = 0; i < count; ++i) {
                const TRect r = TabRect(i);
                if (r.Left <= client.right && r.Right >= 0)
                    InvalidateTabs(i, -1);
            }
        }
    } else if (message.Msg == TCM_ADJUSTRECT) {
        if (DarkModeActive())
            SubclassArrows();
        else
            UnsubclassArrows();
    }
}

void TPageControl::PaintMessage(TMessage& message)
{
    if (message.WParam) {
        PaintTabs(reinterpret_cast<HDC>(message.WParam));
        message.Result = 0;
        return;
    }
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(Handle(), &ps);
    // The buffer reaches to the end of the part to paint, not to the end of the control: the strip
    // spans the pages too, and a new or renamed tab invalidates the row of tabs alone. What lies
    // beyond the part would be clipped away on the screen anyway.
    const int width = std::min<int>(Width(), ps.rcPaint.right), height = std::min<int>(Height(), ps.rcPaint.bottom);
    if (width > 0 && height > 0) {
        TBitmap buffer;
        buffer.SetSize(width, height);
        HDC memory = buffer.Canvas().Handle();
        PaintTabBackground(memory);
        PaintTabs(memory);
        ::BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    }
    ::EndPaint(Handle(), &ps);
    message.Result = 0;
}

void TPageControl::PaintTabBackground(HDC dc)
{
    if (ThemesAvailable())
        SystemApi().DrawThemeParentBackground(Handle(), dc, nullptr);
}

void TPageControl::PaintTabs(HDC dc)
{
    const TRect display = DisplayRect();
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, display.Left, display.Top, display.Right, display.Bottom);
    PaintTabBackground(dc);
    ::RestoreDC(dc, saved);

    const int selected = TabIndex();
    const int count = GetTabCount();
    for (int i = 0; i < count; ++i)
        if (i != selected)
            DrawTab(dc, i);

    RECT frame = ToRECT(display);
    if (ScrollOpposite())
        ::InflateRect(&frame, 4, 4);
    else if (TabPosition() == TTabPosition::tpTop || TabPosition() == TTabPosition::tpLeft)
        ::InflateRect(&frame, Width() - display.Right, Height() - display.Bottom);
    else
        ::InflateRect(&frame, display.Left, display.Top);
    if (!DarkModeActive() && ShowHint && ThemesAvailable())
        ThemeStyle().DrawElement(dc, {teTab, TABP_PANE, 0}, frame, nullptr, GetWindowDpi(Handle()));

    if (selected >= 0)
        DrawTab(dc, selected);

    if (Style() != TTabStyle::tsFlatButtons || count < 2)
        return;
    const int width = ::MulDiv(1, GetWindowDpi(Handle()), 96);
    const COLORREF color = DarkModeActive() ? DarkPalette::FlatTabSeparator : DarkPalette::FlatTabSeparatorLight;
    TPenHandle pen;
    if (width > 1) {
        LOGBRUSH brush{BS_SOLID, color, 0};
        pen.Reset(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, static_cast<DWORD>(width),
                                 &brush, 0, nullptr));
    } else {
        pen.Reset(::CreatePen(PS_SOLID, 1, color));
    }
    ScopedSelectObject selectPen(dc, pen.Get());
    for (int i = 0; i + 1 < count; ++i) {
        TRect a = TabRect(i), b = TabRect(i + 1);
        a.Left += 1, a.Right -= 2, b.Left += 1, b.Right -= 2;
        if (a.Top != b.Top)
            continue;
        const int x = a.Right + (b.Left - a.Right) / 2;
        const int h = a.Height();
        ::MoveToEx(dc, x, a.Top + h / 6, nullptr);
        ::LineTo(dc, x, a.Bottom - h / 6);
    }
}

void TPageControl::DrawTab(HDC dc, int index)
{
    // A tab scrolled out of the strip is not drawn: a single row of hundreds of tabs shows a few. The
    // system gives such a tab an empty rectangle, or one outside the strip.
    TRect r = TabRect(index);
    if (r.Right <= r.Left || r.Bottom <= r.Top || r.Right < 0 || r.Bottom < 0 || r.Left >= Width() ||
        r.Top >= Height())
        return;
    // The tab's image, when the image list has it.
    int imageIndex = -1;
    TImageList* images = Images();
    int imageWidth = 0, imageHeight = 0, gap = 0;
    if (images) {
        TCITEMW item{};
        item.mask = TCIF_IMAGE;
        if (::SendMessageW(Handle(), TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) &&
            item.iImage >= 0 && item.iImage < images->Count()) {
            imageIndex = item.iImage;
            imageWidth = images->Width();
            imageHeight = images->Height();
            gap = 6;
        }
    }
    const TTabPosition position = TabPosition();
    const TTabStyle style = Style();
    const bool dark = DarkModeActive();
    const bool horizontal = position == TTabPosition::tpTop || position == TTabPosition::tpBottom;
    const bool selected = index == TabIndex();
    // The selected tab reaches out of the strip; the other tabs of a side strip stay two pixels short.
    if (selected) {
        if (horizontal) {
            if (style == TTabStyle::tsTabs)
                r.Top -= 2, r.Bottom += 2;
            else
                r.Top -= 1;
        } else if (position == TTabPosition::tpLeft) {
            r.Left -= 2;
        } else {
            r.Right += 2;
        }
    } else if (!horizontal) {
        r.Right -= 2;
    }
    // The fill leaves the edge pixels to the strip in dark mode and beside flat buttons; t keeps the
    // whole tab for the image and the text.
    TCanvas& canvas = Canvas();
    PrepareCanvas(canvas);
    ScopedCanvasHandle canvasScope(canvas, dc);
    TRect t = r;
    if (dark && style != TTabStyle::tsFlatButtons) {
        r.Left += 1, r.Right -= 1;
        if (style == TTabStyle::tsTabs) {
            r.Top += 1;
            if (selected)
                r.Bottom -= 1;
        }
    } else if (style == TTabStyle::tsFlatButtons) {
        r.Left += 1, r.Right -= 2;
    }
    // The theme part and state.
    const int part = position == TTabPosition::tpTop      ? TABP_TABITEM
                     : position == TTabPosition::tpBottom ? TABP_TABITEMBOTHEDGE
                     : position == TTabPosition::tpLeft   ? TABP_TABITEMLEFTEDGE
                                                          : TABP_TABITEMRIGHTEDGE;
    const TTabState state = selected                              ? TTabState::Selected
                            : (index == FHotTab && FMouseInside) ? TTabState::Hot
                                                                  : TTabState::Normal;
    const int themeState = state == TTabState::Selected ? TIS_SELECTED : state == TTabState::Hot ? TIS_HOT : TIS_NORMAL;
    const int dpi = GetWindowDpi(Handle());
    const TTabPaintMode mode{dark, SystemAccentColor().Enabled(), IsTabHighlightOn(), HighContrastActive(),
                             PaintStyleOf(style), PaintPositionOf(position)};
    const bool themes = ThemesAvailable();
    if (themes) {
        // The fill.
        const TTabFill fill = TabFill(mode, state, ActiveTabColors().Color);
        RECT fillRect = ToRECT(r);
        switch (fill.Kind) {
        case TTabFillKind::Solid: FillRectSolid(dc, fillRect, fill.Color); break;
        case TTabFillKind::ThemeElement:
            ThemeStyle().DrawElement(dc, {teTab, part, themeState}, fillRect, nullptr, dpi);
            break;
        case TTabFillKind::ParentBackground: SystemApi().DrawThemeParentBackground(Handle(), dc, &fillRect); break;
        }
        if (fill.AccentBar) {
            ::InflateRect(&fillRect, -fill.ShrinkX, -fill.ShrinkY);
            RECT bar = fillRect;
            bar.top = bar.bottom - ::MulDiv(2, dpi, 96);
            FillRectSolid(dc, bar, static_cast<TColor>(SystemAccentColor().GetColor()));
        }
    }
    // The image.
    if (imageIndex >= 0) {
        TRect image = t;
        if (horizontal) {
            image.Left += gap;
            image.Right = image.Left + imageWidth;
            t.Left = image.Right;
            image.Top = image.Top + image.Height() / 2 - imageHeight / 2;
            if (selected && position == TTabPosition::tpTop)
                image.Top -= style == TTabStyle::tsTabs ? 2 : 1;
            else if (selected)
                image.Top += 1;
        } else {
            if (position == TTabPosition::tpLeft) {
                image.Bottom -= gap;
                image.Top = image.Bottom - imageHeight;
                t.Bottom = image.Top;
            } else {
                image.Top += gap;
                t.Top = image.Top + imageHeight;
            }
            image.Left = image.Left + (image.Width() - imageWidth) / 2;
        }
        if (themes)
            ::ImageList_Draw(images->Handle(), imageIndex, dc, image.Left, image.Top, ILD_TRANSPARENT);
    }
    if (!themes)
        return;
    // The text moves with a selected tab of a tabs-style strip.
    if (style == TTabStyle::tsTabs) {
        if (position == TTabPosition::tpTop)
            ::OffsetRect(reinterpret_cast<RECT*>(&t), 0, selected ? -1 : 1);
        else if (position == TTabPosition::tpBottom && selected)
            ::OffsetRect(reinterpret_cast<RECT*>(&t), 0, 1);
    }
    // The text.
    const String text = GetTabs(index);
    RECT textRect = ToRECT(t);
    ::SetBkMode(dc, TRANSPARENT);
    if (!horizontal) {
        COLORREF color{};
        HTHEME theme = ThemeStyle().GetThemeForDPI(teTab, dpi);
        if (SystemApi().GetThemeColor(theme, part, themeState, TMT_TEXTCOLOR, color))
            ::SetTextColor(dc, color);
        else
            ::SetTextColor(dc, ColorToRGB(canvas.Font().Color()));
        LOGFONTW log{};
        ::GetObjectW(canvas.Font().Handle(), sizeof(log), &log);
        log.lfEscapement = log.lfOrientation = position == TTabPosition::tpLeft ? 900 : -900;
        TFontHandle rotated(::CreateFontIndirectW(&log));
        ScopedSelectObject selectFont(dc, rotated.Get());
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, WStr(text), static_cast<int>(text.size()), &extent);
        const int cx = (textRect.left + textRect.right) / 2, cy = (textRect.top + textRect.bottom) / 2;
        if (position == TTabPosition::tpLeft)
            ::ExtTextOutW(dc, cx - extent.cy / 2, cy + extent.cx / 2, 0, nullptr, WStr(text),
                          static_cast<UINT>(text.size()), nullptr);
        else
            ::ExtTextOutW(dc, cx + extent.cy / 2, cy - extent.cx / 2, 0, nullptr, WStr(text),
                          static_cast<UINT>(text.size()), nullptr);
        return;
    }
    const TColor textColor = TabTextColor(mode, state, ActiveTabColors().TextColor);
    ::SetTextColor(dc, ColorToRGB(textColor == clNone ? canvas.Font().Color() : textColor));
    if (TabWidth() != 0) {
        textRect.left += 6;
        textRect.right -= TabButtonsWidth(index);
        const String shown = ShortenTabText(text, textRect.right - textRect.left,
                                            [&canvas](const String& s) { return canvas.TextWidth(s); });
        UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
        if (!(::GetWindowLongPtrW(Handle(), GWL_STYLE) & TCS_RAGGEDRIGHT))
            flags |= DT_CENTER;
        ::DrawTextW(dc, WStr(shown), static_cast<int>(shown.size()), &textRect, flags);
        return;
    }
    ::DrawTextW(dc, WStr(text), static_cast<int>(text.size()), &textRect,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
}

LRESULT CALLBACK TPageControl::ArrowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    try {
        return reinterpret_cast<TPageControl*>(data)->ArrowMessage(wnd, msg, wParam, lParam);
    } catch (...) {
        // A subclass procedure: nothing crosses it, and the arrow control handles the message itself.
        return ::DefSubclassProc(wnd, msg, wParam, lParam);
    }
}

LRESULT TPageControl::ArrowMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RECT client{};
    ::GetClientRect(wnd, &client);
    const int w = client.right, h = client.bottom;
    const RECT left{0, 0, w / 2, h};
    const RECT right{w - w / 2 + 1, 0, w, h};
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    auto redraw = [wnd] { ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE); };
    // The system class would repaint its own arrows while it handles a press.
    auto quietly = [&] {
        ::DefSubclassProc(wnd, WM_SETREDRAW, FALSE, 0);
        const LRESULT result = ::DefSubclassProc(wnd, msg, wParam, lParam);
        ::DefSubclassProc(wnd, WM_SETREDRAW, TRUE, 0);
        return result;
    };
    switch (msg) {
    case WM_PAINT:
        if (wParam) {
            PaintArrows(reinterpret_cast<HDC>(wParam));
        } else {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(wnd, &ps);
            PaintArrows(dc);
            ::EndPaint(wnd, &ps);
        }
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        quietly();
        FArrowPressed1 = ::PtInRect(&left, pt) != 0;
        FArrowPressed2 = ::PtInRect(&right, pt) != 0;
        redraw();
        return 0;
    case WM_LBUTTONUP:
        quietly();
        FArrowPressed1 = FArrowPressed2 = false;
        redraw();
        InvalidateArrowArea();
        return 0;
    case WM_MOUSEMOVE: {
        ::DefSubclassProc(wnd, msg, wParam, lParam);
        const bool hot1 = ::PtInRect(&left, pt) != 0, hot2 = ::PtInRect(&right, pt) != 0;
        if (hot1 != FArrowHot1 || hot2 != FArrowHot2) {
            FArrowHot1 = hot1;
            FArrowHot2 = hot2;
            redraw();
        }
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, wnd, 0};
        ::TrackMouseEvent(&track);
        InvalidateTabs(FHotTab, -1);
        return 0;
    }
    case WM_MOUSELEAVE:
        FArrowPressed1 = FArrowPressed2 = FArrowHot1 = FArrowHot2 = false;
        redraw();
        return ::DefSubclassProc(wnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(wnd, ArrowProc, ArrowSubclassId);
        FArrowWindow = nullptr;
        return ::DefSubclassProc(wnd, msg, wParam, lParam);
    default: return ::DefSubclassProc(wnd, msg, wParam, lParam);
    }
}

void TPageControl::PaintArrows(HDC dc)
{
    RECT client{};
    ::GetClientRect(FArrowWindow, &client);
    if (::IsRectEmpty(&client) || !ThemesAvailable())
        return;
    const int w = client.right, h = client.bottom;
    TBitmap buffer;
    buffer.SetSize(w, h);
    HDC memory = buffer.Canvas().Handle();
    FillRectSolid(memory, client, clBtnFace);
    const bool hover = WindowsBuildAtLeast(BuildHoverArrows);
    const int leftState = FArrowPressed1 ? ABS_LEFTPRESSED
                          : FArrowHot1   ? ABS_LEFTHOT
                          : hover        ? ABS_LEFTHOVER
                                         : ABS_LEFTNORMAL;
    const int rightState = FArrowPressed2 ? ABS_RIGHTPRESSED
                           : FArrowHot2   ? ABS_RIGHTHOT
                           : hover        ? ABS_RIGHTHOVER
                                          : ABS_RIGHTNORMAL;
    const int dpi = GetWindowDpi(Handle());
    ThemeStyle().DrawElement(memory, {teScrollBar, SBP_ARROWBTN, leftState}, RECT{0, 0, w / 2, h}, nullptr, dpi);
    ThemeStyle().DrawElement(memory, {teScrollBar, SBP_ARROWBTN, rightState}, RECT{w - w / 2, 0, w, h}, nullptr, dpi);
    ::BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
}

TTabSheet::TTabSheet(TComponent* owner) : ::TTabSheet(owner) {}

TTabSheet::~TTabSheet() { DestroyHandle(); }

void TTabSheet::WndProc(TMessage& message)
{
    auto* pages = dynamic_cast<TPageControl*>(PageControl());
    if (message.Msg == WM_ERASEBKGND && pages && pages->OwnerPainted() && ThemesAvailable()) {
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        RECT r{0, 0, Width(), Height()};
        ::InflateRect(&r, Left(), Left());
        if (!DarkModeActive()) {
            ThemeStyle().DrawElement(dc, {teTab, TABP_PANE, 0}, r, nullptr, GetWindowDpi(Handle()));
        } else if (pages->Style() == TTabStyle::tsTabs) {
            FillRectSolid(dc, r, DarkPalette::TabSheetBackground);
        } else {
            TForm* form = GetParentForm(this, false);
            FillRectSolid(dc, r, form && form->Color() != clDefault ? form->Color() : clBtnFace);
        }
        message.Result = 1;
        return;
    }
    ::TTabSheet::WndProc(message);
}

} // namespace DarkModeClasses
