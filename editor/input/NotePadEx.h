// TNotePadEx: the editor control that every document uses - TNotePad with scroll bars the program
// draws itself (style 1 flat in the editor's colours, style 2 in the window theme with markers and
// bar menus; style 0 leaves the system's bars alone). The system's bars keep range, page and
// position; overlay windows (TOverlayScrollBars) show the drawn picture.
#pragma once

#include "editor/input/NotePad.h"
#include "editor/input/ScrollBarMarkerLayout.h"
#include "framework/OverlayScrollBars.h"
#include "framework/GdiHandle.h"

#include <array>
#include <memory>
#include <vector>

class TPopupMenu;

class TNotePadEx : public TNotePad {
public:
    using TScrollWindow = TOverlayScrollWindow;

    explicit TNotePadEx(TComponent* owner);
    ~TNotePadEx() override;

    void WndProc(TMessage& message) override;
    void SetScrollBarStyle(TScrollBarStyle style) override;

    // The pop-up menus of the bars (style 2); not owned: a freed menu clears its field.
    TPopupMenu* VertScrollBarPopupMenu() const noexcept { return FVertScrollBarPopupMenu; }
    TPopupMenu* HorzScrollBarPopupMenu() const noexcept { return FHorzScrollBarPopupMenu; }
    void SetVertScrollBarPopupMenu(TPopupMenu* menu);
    void SetHorzScrollBarPopupMenu(TPopupMenu* menu);

    // Repaints the overlays; markersChanged: the marker bytes were recomputed (the cache rebuilds).
    // Inside a message of the editor the overlays are invalidated when it is handled.
    void InvalidateScrollBars(bool markersChanged);
    // Scrolls so that the thumb is centred on a screen point (the bar menus' "scroll here").
    void ScrollHereVert(TPoint p);
    void ScrollHereHorz(TPoint p);
    // Paint one bar into a DC whose origin maps the editor's window coordinates.
    void PaintVertScrollBar(HDC dc) { PaintBar(dc, true); }
    void PaintHorzScrollBar(HDC dc) { PaintBar(dc, false); }

    TOverlayScrollBars& Bars() noexcept { return *FBars; }
    // The DPI of the bars' metrics: that of the editor window hosting the document, else 96.
    int BarDpi() const;
    // The marker cache: valid while clean and of the current track size, line count, maximum, slots,
    // colours, kinds shown and DPI (so that a refresh of the marks that was not asked for still
    // draws what they are).
    bool MarkersDirty = false;
    int32_t CachedScrollMax = 0;
    int32_t CachedLineCount = 0;
    int MarkerCacheBuilds() const noexcept { return FMarkerCacheBuilds; }
    // The bitmaps the bars' pictures were made in so far (for tests).
    int BarBufferBuilds() const noexcept { return FBarBufferBuilds; }

protected:
    void Paint() override;
    // Compared by description, which holds the marks where a bar shows them: a changed mark leaves a
    // bar alone that shows none (the flat style, the bar across the rows).
    void InvalidateScrollBarMarkers() override { ScrollBarsChanged(true, false); }
    bool IsOwnSiblingWindow(HWND wnd) override;
    void Notification(TComponent* component) override;

private:
    bool OwnDrawn() const noexcept { return FScrollBarStyle != TScrollBarStyle::System; }
    // The non-client paint of the own-drawn styles: the frame only, as the default paint draws it,
    // without the system's bars under the overlays (the default draws them themed, which under Wine
    // is the costliest part of showing an editor). False when the default paint has to run: a frame
    // style not drawn here, the dark frame, or no parent to hold overlays.
    bool PaintFrame();
    void UpdateNonClient();
    void PaintSizeBox();
    void WMContextMenu(TMessage& message);
    void WMNCLButtonUp(TMessage& message);
    void SetBarMenu(TPopupMenu*& field, TPopupMenu* menu);
    // What the bars show may have changed: always, repaint them; else only those whose picture did.
    void ScrollBarsChanged(bool markersChanged, bool always);
    void RefreshScrollBars();
    void InvalidateStaleScrollBars(bool afterOwnPaint);
    // NotePadEx.Paint.cpp
    void PaintBar(HDC dc, bool vertical);
    // Appends everything PaintBar reads besides the rectangles and part states: what a bar shows is
    // the same while this is.
    void DescribeBar(bool vertical, const TBarRects& rects, std::vector<int32_t>& out) const;
    TColor BarBackground() const noexcept;
    bool MarkersShownOn(bool vertical) const noexcept;
    void PaintMarkers(HDC dc, bool vertical, const TRect& track);
    bool MarkerCacheStale(bool vertical, const TRect& track, int32_t lines, int32_t scrollMax,
                          const TMarkerColors& colors, int dpi) const noexcept;
    void RebuildMarkerCache(bool vertical, const TRect& track, int32_t lines, int32_t scrollMax);
    int32_t MarkerScrollMaximum() const noexcept;
    bool DrawArrow(HDC dc, uint8_t barState, const RECT& rect, int dpi);

    std::unique_ptr<TOverlayScrollBars> FBars;
    int FMessageDepth = 0;   // messages of this window being handled, nested
    bool FBarsStale = false; // the overlays wait to be invalidated at the end of the outermost one
    bool FBarsAlways = false; // ... whether or not their pictures changed
    TPopupMenu* FVertScrollBarPopupMenu = nullptr; // not owned
    TPopupMenu* FHorzScrollBarPopupMenu = nullptr; // not owned
    // The cached marks of each bar: colours on white, and the mask of the marked pixels.
    TBitmapHandle FVertMarkerBitmap, FVertMarkerMask, FHorzMarkerBitmap, FHorzMarkerMask;
    TSize FVertMarkerSize, FHorzMarkerSize;
    std::array<uint8_t, TNotePadStrings::ScrollBarMarkerCount> FCachedSlots{};
    TMarkerColors FCachedColors;
    uint8_t FCachedKinds = 0;
    int FCachedDpi = 0;
    int FMarkerCacheBuilds = 0;
    // The bitmap each bar's picture is made in ([0] vertical), kept while the bar keeps its size: a
    // new one at every paint paid the first touch of its pages again (under Wine a good part of it).
    TBitmapHandle FBarBuffers[2];
    TSize FBarBufferSizes[2];
    int FBarBufferBuilds = 0;
    int32_t FThemeChanges = 0; // theme changes seen: the themed parts may look different after each
    // The arrow buttons as the theme drew them, by state, size, DPI and dark mode: the bars are
    // painted after every edit, and the theme layer takes milliseconds per arrow (under Wine tens).
    struct TArrowPicture {
        uint8_t State;
        int Width, Height, Dpi;
        bool Dark;
        TBitmapHandle Bitmap;
    };
    std::vector<TArrowPicture> FArrowPictures;
};
