// TOverlayScrollBars: the overlay windows over the system's scroll bars, their placement, the
// geometry read from the system, the part states under the mouse, the hover timer and the thumb drag.
#include "framework/OverlayScrollBars.h"
#include "framework/WindowsVersion.h"

#include "framework/Timer.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// GetSystemMetricsForDpi from the already loaded user32, bound at first use: older systems lack it.
int SystemMetricForDpi(int index, int dpi) noexcept
{
    using Proc = int(WINAPI*)(int, UINT);
    static const Proc proc = [] {
        const TWindowsVersion v = RealWindowsVersion();
        if (v.Major < 10 || v.Build < 14393)
            return Proc{};
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        return user32 ? reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(user32, "GetSystemMetricsForDpi")))
                      : Proc{};
    }();
    return proc ? proc(index, static_cast<UINT>(dpi)) : ::GetSystemMetrics(index);
}

} // namespace

bool TOverlayPicture::SameAs(const TOverlayPicture& other) const noexcept
{
    return Bits && other.Bits && Width == other.Width && Height == other.Height &&
           std::memcmp(Bits, other.Bits, static_cast<size_t>(Width) * Height * sizeof(uint32_t)) == 0;
}

bool IsWindows11OrLater() noexcept
{
    const TWindowsVersion v = RealWindowsVersion();
    return v.Major >= 10 && v.Build >= 22000;
}

void TOverlayScrollWindow::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.Style = (params.Style & ~WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_NOPARENTNOTIFY;
    params.WinClassName = u"VeskOverlayScrollBar";
    params.ClassBackground = nullptr;
}

void TOverlayScrollWindow::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCHITTEST:
        // The pointer falls through to the control below, which receives its non-client messages.
        message.Result = HTTRANSPARENT;
        return;
    case WM_ERASEBKGND:
        message.Result = 1;
        return;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(Handle(), &ps);
        if (Bars && dc)
            Bars->PaintOverlay(*this, dc);
        ::EndPaint(Handle(), &ps);
        message.Result = 0;
        return;
    }
    default: TWinControl::WndProc(message);
    }
}

TOverlayScrollBars::TOverlayScrollBars(TWinControl& owner, THorzThumbRule rule) : FOwner(owner), FRule(rule) {}

TOverlayScrollBars::~TOverlayScrollBars()
{
    FreeScrollWindows();
    StopHoverTimer();
}

int TOverlayScrollBars::BorderWidth() const
{
    if (!FOwner.HandleAllocated())
        return 0;
    HWND wnd = const_cast<TWinControl&>(FOwner).Handle();
    if (::GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
        return 2;
    return (::GetWindowLongPtrW(wnd, GWL_STYLE) & WS_BORDER) ? 1 : 0;
}

int TOverlayScrollBars::Metric(int index) const { return SystemMetricForDpi(index, Dpi ? Dpi() : 96); }

TBarMetrics TOverlayScrollBars::Metrics() const
{
    return {Metric(SM_CXVSCROLL), Metric(SM_CYHSCROLL), Metric(SM_CYVTHUMB), Metric(SM_CXHTHUMB)};
}

TSystemBar TOverlayScrollBars::SystemBar(bool vertical) const
{
    TSystemBar bar;
    if (!FOwner.HandleAllocated())
        return bar;
    HWND wnd = const_cast<TWinControl&>(FOwner).Handle();
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetScrollBarInfo(wnd, vertical ? OBJID_VSCROLL : OBJID_HSCROLL, &info))
        return bar;
    bar.Invisible = (info.rgstate[0] & STATE_SYSTEM_INVISIBLE) != 0;
    bar.Unavailable = (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) != 0;
    const RECT& r = info.rcScrollBar;
    bar.Thickness = vertical ? r.right - r.left : r.bottom - r.top;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::MapWindowPoints(nullptr, wnd, corners, 2);
    const int d = BorderWidth();
    bar.Bar = {corners[0].x + d, corners[0].y + d, corners[1].x + d, corners[1].y + d};
    // The thumb's ends lie along the bar measured from its start, which is 0 in client coordinates.
    bar.ThumbStart = info.xyThumbTop + d;
    bar.ThumbEnd = info.xyThumbBottom + d;
    return bar;
}

TScrollRange TOverlayScrollBars::Range(bool vertical) const
{
    TScrollRange range;
    if (!FOwner.HandleAllocated())
        return range;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    if (::GetScrollInfo(const_cast<TWinControl&>(FOwner).Handle(), vertical ? SB_VERT : SB_HORZ, &si))
        range = {si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos};
    return range;
}

TBarRects TOverlayScrollBars::Rects() const
{
    return ComputeBarRects(SystemBar(true), Range(true), SystemBar(false), Range(false), Metrics(), FRule);
}

TPoint TOverlayScrollBars::ScreenToWindow(POINT screen) const
{
    if (FOwner.HandleAllocated())
        ::ScreenToClient(const_cast<TWinControl&>(FOwner).Handle(), &screen);
    return ClientToWindow(screen);
}

TRect TOverlayScrollBars::OverlayRect(bool vertical, const TBarRects& rects) const
{
    HWND wnd = const_cast<TWinControl&>(FOwner).Handle();
    const bool leftBar = (::GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    TRect r = vertical ? rects.VBar : rects.HBar;
    if (leftBar && !r.IsEmpty()) {
        if (vertical) {
            const int w = r.Width();
            r.Left = BorderWidth();
            r.Right = r.Left + w;
        } else if (!rects.VBar.IsEmpty()) {
            r.Left += rects.VBar.Width();
            r.Right += rects.VBar.Width();
        }
    }
    return r;
}

void TOverlayScrollBars::PlaceOverlay(TOverlayScrollWindow& overlay, const TRect& rect, UINT flags)
{
    HWND wnd = FOwner.Handle();
    // The owner's place in its parent's client area, as the window system has it now.
    RECT owner{};
    ::GetWindowRect(wnd, &owner);
    ::MapWindowPoints(nullptr, ::GetParent(wnd), reinterpret_cast<POINT*>(&owner), 2);
    if (rect.IsEmpty()) {
        ::ShowWindow(overlay.Handle(), SW_HIDE);
        return;
    }
    const int left = owner.left + rect.Left, top = owner.top + rect.Top;
    // The owner places its overlays again at every size, move, position change and frame paint, many
    // times as a document opens: an overlay already where it goes, shown and above its siblings as
    // asked, is left alone (a move costs the window system a round of messages).
    RECT now{};
    ::GetWindowRect(overlay.Handle(), &now);
    ::MapWindowPoints(nullptr, ::GetParent(overlay.Handle()), reinterpret_cast<POINT*>(&now), 2);
    const bool placed = now.left == left && now.top == top && now.right - now.left == rect.Width() &&
                        now.bottom - now.top == rect.Height();
    const bool shown = !(flags & SWP_SHOWWINDOW) || (::GetWindowLongW(overlay.Handle(), GWL_STYLE) & WS_VISIBLE);
    if (placed && shown && ((flags & SWP_NOZORDER) || OnTop(overlay)))
        return;
    ::SetWindowPos(overlay.Handle(), HWND_TOP, left, top, rect.Width(), rect.Height(), flags | SWP_NOACTIVATE);
    // A window shown anew is invalid as a whole.
    if (!shown)
        overlay.DueWhole = true;
}

bool TOverlayScrollBars::OnTop(TOverlayScrollWindow& overlay)
{
    // The two overlays cannot both be the first sibling: the one right below the other is on top as
    // well, or each placement would raise them in turn, each raise a round of window messages.
    const HWND above = ::GetWindow(overlay.Handle(), GW_HWNDPREV);
    if (!above)
        return true;
    TOverlayScrollWindow* other = overlay.Vertical ? HorzScrollWindow.get() : VertScrollWindow.get();
    return other && other->HandleAllocated() && above == other->Handle() && !::GetWindow(above, GW_HWNDPREV);
}

void TOverlayScrollBars::CreateScrollWindows()
{
    if (Updating || !FOwner.HandleAllocated())
        return;
    HWND parent = ::GetParent(FOwner.Handle());
    if (!parent)
        return; // a top-level control has no parent to hold overlays
    Updating = true;
    States = TBarStates{};
    const TBarRects rects = Rects();
    for (bool vertical : {true, false}) {
        auto overlay = std::make_unique<TOverlayScrollWindow>(nullptr);
        overlay->Bars = this;
        overlay->Vertical = vertical;
        overlay->SetParentWindow(parent);
        overlay->HandleNeeded();
        const TRect r = OverlayRect(vertical, rects);
        PlaceOverlay(*overlay, r, SWP_NOZORDER);
        if (!r.IsEmpty()) {
            ::ShowWindow(overlay->Handle(), SW_SHOWNA);
            overlay->DueWhole = true;
        }
        (vertical ? VertScrollWindow : HorzScrollWindow) = std::move(overlay);
    }
    Updating = false;
}

void TOverlayScrollBars::UpdateScrollWindows()
{
    if (Updating || !FOwner.HandleAllocated())
        return;
    // The parent re-created its windows: the overlays went with them and are made again.
    if ((VertScrollWindow && !VertScrollWindow->HandleAllocated()) ||
        (HorzScrollWindow && !HorzScrollWindow->HandleAllocated())) {
        FreeScrollWindows();
        CreateScrollWindows();
        return;
    }
    const TBarRects rects = Rects();
    for (TOverlayScrollWindow* overlay : {VertScrollWindow.get(), HorzScrollWindow.get()})
        if (overlay && overlay->HandleAllocated())
            PlaceOverlay(*overlay, OverlayRect(overlay->Vertical, rects), SWP_SHOWWINDOW);
}

void TOverlayScrollBars::FreeScrollWindows()
{
    const bool wasUpdating = Updating;
    Updating = true;
    for (auto* overlay : {&VertScrollWindow, &HorzScrollWindow})
        if (*overlay) {
            (*overlay)->Bars = nullptr; // a paint still pending does nothing
            overlay->reset();
        }
    Updating = wasUpdating;
}

void TOverlayScrollBars::ShowScrollWindows(bool show)
{
    for (TOverlayScrollWindow* overlay : {VertScrollWindow.get(), HorzScrollWindow.get()})
        if (overlay && overlay->HandleAllocated()) {
            const bool wasShown = (::GetWindowLongW(overlay->Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
            ::ShowWindow(overlay->Handle(), show ? SW_SHOWNA : SW_HIDE);
            if (show && !wasShown)
                overlay->DueWhole = true;
        }
}

void TOverlayScrollBars::InvalidateWhole(TOverlayScrollWindow& overlay)
{
    ::InvalidateRect(overlay.Handle(), nullptr, FALSE);
    overlay.DueWhole = true;
}

void TOverlayScrollBars::InvalidateScrollWindows()
{
    if (Updating)
        return;
    for (TOverlayScrollWindow* overlay : {VertScrollWindow.get(), HorzScrollWindow.get()})
        if (overlay && overlay->HandleAllocated())
            InvalidateWhole(*overlay);
}

namespace {

// What a bar's picture depends on, for bars whose rectangles are r.
std::vector<int32_t> DescribeWith(const TOverlayScrollBars& bars, bool vertical, const TBarRects& r)
{
    const TBarStates& states = bars.States;
    std::vector<int32_t> out;
    out.reserve(64);
    const TRect* vert[] = {&r.VBar, &r.Up, &r.Down, &r.VTrack, &r.VThumb};
    const TRect* horz[] = {&r.HBar, &r.Left, &r.Right, &r.HTrack, &r.HThumb};
    for (const TRect* part : vertical ? vert : horz)
        out.insert(out.end(), {part->Left, part->Top, part->Right, part->Bottom});
    out.insert(out.end(), {states.VertThumb, states.Up, states.Down, states.HorzThumb, states.Left, states.Right, bars.Win11});
    bars.DescribeBar(vertical, r, out);
    return out;
}

} // namespace

void TOverlayScrollBars::InvalidateChangedScrollWindows(const std::function<void(HDC dc, bool vertical)>& draw)
{
    if (Updating)
        return;
    // Both bars' rectangles come from one reading of the system's bars (a round trip to the window
    // server under Wine for each bar and each question, after every key).
    std::optional<TBarRects> rects;
    for (TOverlayScrollWindow* overlay : {VertScrollWindow.get(), HorzScrollWindow.get()}) {
        // A hidden overlay is invalid as a whole once it is shown again.
        if (!overlay || !overlay->HandleAllocated() || !(::GetWindowLongW(overlay->Handle(), GWL_STYLE) & WS_VISIBLE))
            continue;
        if (DescribeBar) {
            if (overlay->DescriptionKnown && !rects)
                rects = Rects();
            if (!overlay->DescriptionKnown || DescribeWith(*this, overlay->Vertical, *rects) != overlay->ShownDescription)
                InvalidateWhole(*overlay);
        } else if (!overlay->Shown || !(Layout(overlay->Vertical) == overlay->ShownLayout) ||
                   !overlay->Shown.SameAs(MakePicture(overlay->Vertical, draw)))
            InvalidateWhole(*overlay);
    }
}

void TOverlayScrollBars::RepaintScrollWindows()
{
    if (Updating)
        return;
    for (TOverlayScrollWindow* overlay : {VertScrollWindow.get(), HorzScrollWindow.get()})
        if (overlay && overlay->HandleAllocated()) {
            InvalidateWhole(*overlay);
            ::UpdateWindow(overlay->Handle());
        }
}

void TOverlayScrollBars::PaintSizeBox(HBRUSH brush, bool singleBorder)
{
    HWND wnd = FOwner.Handle();
    const LONG_PTR style = ::GetWindowLongPtrW(wnd, GWL_STYLE);
    if ((style & (WS_HSCROLL | WS_VSCROLL)) != (WS_HSCROLL | WS_VSCROLL))
        return;
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ::OffsetRect(&r, -r.left, -r.top);
    if (singleBorder)
        ::InflateRect(&r, -2, -2);
    const int cx = Metric(SM_CXVSCROLL), cy = Metric(SM_CYHSCROLL);
    const bool leftBar = (::GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    const RECT box = leftBar ? RECT{r.left, r.bottom - cy, r.left + cx, r.bottom}
                             : RECT{r.right - cx, r.bottom - cy, r.right, r.bottom};
    const ScopedWindowDC dc(wnd, TWindowDCArea::Whole);
    ::FillRect(dc.Get(), &box, brush);
}

TRect TOverlayScrollBars::BarRect(bool vertical) const
{
    const TSystemBar system = SystemBar(vertical);
    const TBarMetrics m = Metrics();
    return vertical ? VertBarRect(system, m) : HorzBarRect(system, m);
}

TOverlayLayout TOverlayScrollBars::Layout(bool vertical) const
{
    const TBarRects r = Rects();
    const TRect& bar = vertical ? r.VBar : r.HBar;
    const TRect& thumb = vertical ? r.VThumb : r.HThumb;
    return {{bar.Left, bar.Top, bar.Right, bar.Bottom}, {thumb.Left, thumb.Top, thumb.Right, thumb.Bottom}, States};
}

std::vector<int32_t> TOverlayScrollBars::Describe(bool vertical) const { return DescribeWith(*this, vertical, Rects()); }

TOverlayPicture TOverlayScrollBars::MakePicture(bool vertical, const std::function<void(HDC dc, bool vertical)>& draw)
{
    TOverlayPicture picture;
    const TRect bar = BarRect(vertical);
    if (!draw || bar.Width() <= 0 || bar.Height() <= 0)
        return picture;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bar.Width();
    info.bmiHeader.biHeight = -bar.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ScopedMemoryDC memory;
    if (!bitmap || !bits || !memory.Get())
        return picture;
    {
        const ScopedSelectObject select(memory.Get(), bitmap.Get());
        ::SetWindowOrgEx(memory.Get(), bar.Left, bar.Top, nullptr);
        ++BarDraws;
        draw(memory.Get(), vertical);
    }
    ::GdiFlush();
    picture.Bitmap = std::move(bitmap);
    picture.Bits = static_cast<const uint32_t*>(bits);
    picture.Width = bar.Width();
    picture.Height = bar.Height();
    return picture;
}

void TOverlayScrollBars::PaintOverlay(TOverlayScrollWindow& overlay, HDC dc)
{
    const bool whole = std::exchange(overlay.DueWhole, false);
    // Whatever is not drawn now leaves the window's picture unknown.
    const TOverlayPicture shown = std::move(overlay.Shown);
    overlay.Shown = {};
    const bool described = std::exchange(overlay.DescriptionKnown, false);
    if (!PaintBar || !FOwner.HandleAllocated() || FOwner.Width() <= 0 || FOwner.Height() <= 0 ||
        !::IsWindowVisible(FOwner.Handle()))
        return;
    if (RepaintedByOwner && !OwnerJustPainted && ::GetUpdateRect(FOwner.Handle(), nullptr, FALSE))
        return;
    if (DescribeBar) {
        // The bar is drawn straight into the paint DC (its owner draws it through a buffer of its
        // own); what it shows is kept as its description.
        std::vector<int32_t> description = Describe(overlay.Vertical);
        const TRect bar = BarRect(overlay.Vertical);
        if (bar.Width() <= 0 || bar.Height() <= 0)
            return;
        POINT origin{};
        ::SetWindowOrgEx(dc, bar.Left, bar.Top, &origin);
        ++BarDraws;
        PaintBar(dc, overlay.Vertical);
        ::SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
        if (!whole && !(described && description == overlay.ShownDescription)) {
            InvalidateWhole(overlay);
            return;
        }
        overlay.ShownDescription = std::move(description);
        overlay.DescriptionKnown = true;
        return;
    }
    const TOverlayLayout layout = Layout(overlay.Vertical);
    TOverlayPicture picture = MakePicture(overlay.Vertical, PaintBar);
    if (!picture)
        return;
    {
        ScopedMemoryDC source(dc);
        const ScopedSelectObject select(source.Get(), picture.Bitmap.Get());
        ::BitBlt(dc, 0, 0, picture.Width, picture.Height, source.Get(), 0, 0, SRCCOPY);
    }
    // A paint of part of the window (one the system asked for) leaves the rest as it was: when the
    // picture changed meanwhile, the whole window is painted again.
    if (!whole && !picture.SameAs(shown)) {
        InvalidateWhole(overlay);
        return;
    }
    overlay.Shown = std::move(picture);
    overlay.ShownLayout = layout;
}

void TOverlayScrollBars::NcMouseMove(POINT screen)
{
    if (BarRules::NcMouseMove(States, Rects(), ScreenToWindow(screen), Win11))
        Changed();
}

void TOverlayScrollBars::ClientMouseMove()
{
    if (BarRules::ClientMouseMove(States, Win11))
        Changed();
}

bool TOverlayScrollBars::NcButtonDown(POINT screen)
{
    const TBarRects r = Rects();
    const TPoint p = ScreenToWindow(screen);
    const BarRules::TPress press = BarRules::NcButtonDown(States, r, p);
    if (press == BarRules::TPress::None) {
        Changed();
        return false;
    }
    const bool vertical = press == BarRules::TPress::VertThumb;
    ThumbDragging = true;
    Drag.DragPos = static_cast<float>(Range(vertical).Pos);
    Drag.DragMouse = vertical ? screen.y : screen.x;
    Drag.GrabOffset = vertical ? p.Y - r.VThumb.Top : p.X - r.HThumb.Left;
    Changed();
    ::SetCapture(FOwner.Handle());
    return true;
}

void TOverlayScrollBars::DragStep(POINT client)
{
    const bool vertical = States.VertThumb == BarState::VertThumbPressed;
    if (!vertical && States.HorzThumb != BarState::HorzThumbPressed)
        return;
    POINT screen = client;
    ::ClientToScreen(FOwner.Handle(), &screen);
    const TPoint p = ClientToWindow(client);
    const TBarRects r = Rects();
    int32_t pos = 0;
    const bool scrolls =
        vertical ? ThumbDragStep(Drag, Range(true), screen.y, p.Y, r.VThumb.Top, r.VTrack.Height(), pos)
                 : ThumbDragStep(Drag, Range(false), screen.x, p.X, r.HThumb.Left, r.HTrack.Width(), pos);
    if (!scrolls)
        return;
    PostScroll(vertical, SB_THUMBTRACK, pos);
    Changed();
}

bool TOverlayScrollBars::ButtonUp()
{
    for (bool vertical : {true, false}) {
        uint8_t& thumb = vertical ? States.VertThumb : States.HorzThumb;
        if (thumb != (vertical ? BarState::VertThumbPressed : BarState::HorzThumbPressed))
            continue;
        // A last step that was not applied (the pointer short of the grab point) is dropped here too,
        // as the next step would drop it: the release keeps the position the thumb shows.
        const TScrollRange range = Range(vertical);
        if (Nearest(Drag.DragPos) != range.Pos)
            Drag.DragPos = static_cast<float>(range.Pos);
        PostScroll(vertical, SB_THUMBPOSITION, Nearest(Drag.DragPos));
        ThumbDragging = false;
        thumb = vertical ? BarState::VertThumbNormal : BarState::HorzThumbNormal;
        Changed();
        ::ReleaseCapture();
        PostScroll(vertical, SB_ENDSCROLL, 0);
        return true;
    }
    BarRules::ButtonUpArrows(States, Win11);
    ThumbDragging = false;
    Changed();
    return false;
}

bool TOverlayScrollBars::NcButtonUp(POINT screen)
{
    if (States.VertThumb == BarState::VertThumbPressed || States.HorzThumb == BarState::HorzThumbPressed) {
        ThumbDragging = false;
        if (States.VertThumb == BarState::VertThumbPressed)
            States.VertThumb = BarState::VertThumbNormal;
        else
            States.HorzThumb = BarState::HorzThumbNormal;
        return true;
    }
    const TBarRects r = Rects();
    BarRules::NcButtonUpArrows(States, r, ScreenToWindow(screen));
    return !(r.VThumb.IsEmpty() && r.HThumb.IsEmpty());
}

void TOverlayScrollBars::CaptureChanged()
{
    if (BarRules::CaptureChanged(States))
        Changed();
}

void TOverlayScrollBars::StartHoverTimer()
{
    HoverTracking = true;
    HoverTimer = std::make_unique<TTimer>(nullptr);
    HoverTimer->SetInterval(100);
    HoverTimer->OnTimer = [this](TTimer&) { HoverTimerTick(); };
    HoverTimer->SetEnabled(true);
}

void TOverlayScrollBars::StopHoverTimer()
{
    HoverTimer.reset();
    HoverTracking = false;
}

void TOverlayScrollBars::HoverTimerTick()
{
    // With nothing lit, the pointer leaving would change nothing: the polling stops, and the next
    // move over the control starts it again. (Polled while the pointer rests over an editor, it
    // costs several calls to the window system ten times a second, each a server round trip under
    // Wine, in the middle of typing.) A capture keeps the polling as before.
    const bool heldCapture = FOwner.HandleAllocated() && ::GetCapture() == FOwner.Handle();
    if (TBarStates cooled = States; !heldCapture && !BarRules::ResetHotStates(cooled, Win11, false)) {
        if (HoverTimer)
            HoverTimer->SetEnabled(false);
        HoverTracking = false;
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (FOwner.HandleAllocated() && ::WindowFromPoint(cursor) == FOwner.Handle())
        return;
    // The timer object is inside its own call: it is stopped here and freed by the next start or stop.
    if (HoverTimer)
        HoverTimer->SetEnabled(false);
    HoverTracking = false;
    const bool captured = heldCapture;
    BarRules::ResetHotStates(States, Win11, captured);
    if (!(Win11 && captured))
        Changed();
}

void TOverlayScrollBars::ScrollHere(POINT screen, bool vertical)
{
    const TScrollRange range = Range(vertical);
    const TPoint p = ScreenToWindow(screen);
    const TBarRects r = Rects();
    const int32_t pos = vertical ? ScrollHerePos(range, p.Y, r.VTrack.Top, r.VTrack.Height(), r.VThumb.Height())
                                 : ScrollHerePos(range, p.X, r.HTrack.Left, r.HTrack.Width(), r.HThumb.Width());
    PostScroll(vertical, SB_THUMBTRACK, pos);
    Changed();
}

void TOverlayScrollBars::PostScroll(bool vertical, int code, int32_t pos)
{
    // Positions above 65535 do not fit the message: a tracking position goes into the bar first
    // (without redrawing it), and the owner reads it back from there.
    if (code == SB_THUMBTRACK) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_POS;
        si.nPos = pos;
        ::SetScrollInfo(FOwner.Handle(), vertical ? SB_VERT : SB_HORZ, &si, FALSE);
    }
    const auto low = static_cast<WORD>(code);
    const auto high = static_cast<WORD>(static_cast<uint32_t>(pos) & 0xFFFF);
    ::PostMessageW(FOwner.Handle(), vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(low, high), 0);
}
