// The colour box and its dark replacement: owner-drawn items, the dark face, frame and hot tracking.
#include "ColorBox.h"

#include "DarkMode.h"
#include "DarkPaint.h"
#include "DarkPalette.h"
#include "SystemApi.h"
#include "ThemeStyle.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"

#include <uxtheme.h>
#include <vssym32.h>

// Shows a fixed list of named colours, with each colour kept in its item's object slot and
// DrawItem painting both the list rows and the closed face. The dark class passes messages
// straight to the base while dark mode is off. Otherwise it handles WM_PAINT itself: PaintFrame
// draws border and button, then Paint sends the control a WM_DRAWITEM so that the inherited
// DrawItem fills the face. Mouse messages set FMouseInside and FButtonHot, a timer clears them
// once the pointer has gone, and list notifications reach Notified, which records the index the
// face shows while the list is down.
TColorBox::TColorBox(TComponent* owner) : ::TComboBox(owner) { SetStyle(TComboBoxStyle::csDropDownList); }

TColorBox::~TColorBox() { DestroyHandle(); }

void TColorBox::CreateParams(TCreateParams& params)
{
    ::TComboBox::CreateParams(params);
    // The first flag makes the control ask for each item to be drawn at one fixed height; the
    // second makes it still store the names, which an owner-drawn box would otherwise not do.
    params.Style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
}

void TColorBox::HandleCreated()
{
    ::TComboBox::HandleCreated();
    // A newly created window knows nothing of a height set earlier, so the stored one is sent each
    // time.
    SetItemHeight(FItemHeight);
}

// Before the window exists the value is only stored, and HandleCreated passes it on.
void TColorBox::SetItemHeight(int value)
{
    FItemHeight = value;
    if (HandleAllocated()) {
        // The face (-1) and the items.
        ::SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), value);
        ::SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, value);
    }
}

int TColorBox::AddColor(const String& name, TColor color)
{
    const int index = Items().Add(name);
    // Uses the index Add returned, so the name and its colour stay paired wherever the item was
    // placed.
    Items().SetObjects(index, color);
    return index;
}

TColor TColorBox::Colors(int index) const
{
    auto& items = const_cast<TColorBox*>(this)->Items();
    // The range check also covers the -1 of an empty selection, which gives clNone.
    return index >= 0 && index < items.Count() ? static_cast<TColor>(items.Objects(index)) : clNone;
}

TColor TColorBox::Selected() { return Colors(ItemIndex()); }

void TColorBox::SetSelected(TColor color)
{
    // Compares the stored values as they are: a system colour constant does not match an item
    // holding the RGB value it stands for.
    for (int i = 0; i < Items().Count(); ++i)
        if (Colors(i) == color) {
            SetItemIndex(i);
            return;
        }
    SetItemIndex(-1);
}

void TColorBox::DrawItem(HDC dc, int index, const RECT& rect, bool selected)
{
    const bool dark = DarkModeActive();
    const TColor back = selected ? clHighlight : dark ? DarkPalette::EditBackground : clWindow;
    const TColor text = selected ? clHighlightText : dark ? DarkPalette::FormText : clWindowText;
    FillRectSolid(dc, rect, back);
    // The background is filled before this check, so a face without a selection (index -1) is
    // still painted.
    if (index < 0 || index >= Items().Count())
        return;
    // The swatch: a square of the item's height less 2 on each side, framed.
    const int side = (rect.bottom - rect.top) - 4;
    // In a row 16 high the side is 12: the frame spans 2 to 14, and the inset below leaves 10 by
    // 10 pixels for the colour itself.
    RECT swatch{rect.left + 2, rect.top + 2, rect.left + 2 + side, rect.top + 2 + side};
    FillRectSolid(dc, swatch, dark ? DarkPalette::FormText : clBlack);
    ::InflateRect(&swatch, -1, -1);
    FillRectSolid(dc, swatch, Colors(index));
    TCanvas canvas;
    PrepareCanvas(canvas);
    ScopedCanvasHandle scope(canvas, dc);
    // For the same row the text starts at 20, 6 pixels after the swatch.
    RECT label{rect.left + side + 8, rect.top, rect.right, rect.bottom};
    const String& name = Items()[index];
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(text));
    ::DrawTextW(dc, WStr(name), static_cast<int>(name.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TColorBox::WndProc(TMessage& message)
{
    if (message.Msg == CN_DRAWITEM || message.Msg == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
        // CN_DRAWITEM is accepted without a check, while a plain WM_DRAWITEM must name this
        // window; the dark Paint sends one that does.
        if (message.Msg == CN_DRAWITEM || item.hwndItem == Handle()) {
            // An itemID of 0xFFFFFFFF turns into index -1 here, which DrawItem handles as no item.
            DrawItem(item.hDC, static_cast<int>(item.itemID), item.rcItem, (item.itemState & ODS_SELECTED) != 0);
            message.Result = TRUE;
            return;
        }
    }
    ::TComboBox::WndProc(message);
}

namespace DarkModeClasses {

TColorBox::TColorBox(TComponent* owner) : ::TColorBox(owner) {}

TColorBox::~TColorBox()
{
    // The timer belongs to the window, so it is stopped while the handle still exists.
    StopLeaveTimer();
    DestroyHandle();
}

RECT TColorBox::ButtonRect()
{
    RECT r{};
    ::GetClientRect(Handle(), &r);
    ::InflateRect(&r, -2, -2);
    const int dpi = GetWindowDpi(Handle());
    const int v = WindowsBuildAtLeast(14393) ? SystemApi().GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(dpi))
                                             : ::GetSystemMetrics(SM_CXVSCROLL);
    // With a client width of 100 and a scroll bar width of 17, right is 98 and left is 82, so the
    // button is 16 wide.
    r.left = r.right - v + 1;
    return r;
}

void TColorBox::Repaint()
{
    if (HandleAllocated())
        ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TColorBox::StartLeaveTimer() { FLeaveTimer.Start(HandleAllocated() ? Handle() : nullptr); }

void TColorBox::StopLeaveTimer() { FLeaveTimer.Stop(HandleAllocated() ? Handle() : nullptr); }

void TColorBox::LeaveTimerTimer()
{
    // While the pointer is still here the timer simply keeps running and asks again at the next
    // tick.
    if (!TLeaveTimer::PointerGone(Handle()))
        return;
    StopLeaveTimer();
    FMouseInside = false;
    // An open list keeps the button's hot flag; Notified clears it when the list closes.
    if (!DroppedDown())
        FButtonHot = false;
    Repaint();
}

void TColorBox::Notified(WORD code)
{
    switch (code) {
    case CBN_DROPDOWN:
    // Remembered because Paint shows this index instead of ItemIndex while the list is down.
    case CBN_SELCHANGE: FDroppedIndex = ItemIndex(); [[fallthrough]];
    case CBN_CLOSEUP:
    case CBN_SELENDOK:
    case CBN_SELENDCANCEL:
        FButtonHot = false;
        Repaint();
        break;
    default: break;
    }
}

void TColorBox::CNCommand(WORD code)
{
    if (DarkModeActive())
        Notified(code);
    ::TColorBox::CNCommand(code);
}

void TColorBox::WndProc(TMessage& message)
{
    // The mode is tested for each message, so a switch takes effect without creating the window
    // again.
    if (!DarkModeActive()) {
        ::TColorBox::WndProc(message);
        return;
    }
    switch (message.Msg) {
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(Handle(), &client);
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        const int saved = ::SaveDC(dc);
        // A colour set on the control explicitly wins over the dark palette.
        FillRectSolid(dc, client, Color() == clDefault ? DarkPalette::EditBackground : Color());
        ::RestoreDC(dc, saved);
        message.Result = 1;
        return;
    }
    case WM_PAINT: Paint(message); return;
    case WM_TIMER:
        // Other timer ids go on to the base class.
        if (message.WParam == TLeaveTimer::Id) {
            LeaveTimerTimer();
            message.Result = 0;
            return;
        }
        break;
    case WM_NCMOUSEMOVE:
        // The pointer may reach the border before the client area, so entry is noticed here too.
        // The flag keeps the timer from being started again on each move.
        if (!FMouseInside) {
            FMouseInside = true;
            StartLeaveTimer();
            Repaint();
        }
        break;
    case WM_MOUSEMOVE: {
        ::TColorBox::WndProc(message);
        if (!FMouseInside) {
            FMouseInside = true;
            StartLeaveTimer();
            Repaint();
        }
        const POINT pt{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
        const RECT button = ButtonRect();
        const bool hot = ::PtInRect(&button, pt) != 0;
        // Crossing the button's edge repaints only the button's rectangle, not the whole control.
        if (hot != FButtonHot) {
            FButtonHot = hot;
            ::InvalidateRect(Handle(), &button, FALSE);
        }
        return;
    }
    case WM_COMMAND:
        // Only a command naming this window itself is taken; one from a child control carries
        // another handle and just goes to the base.
        if (reinterpret_cast<HWND>(message.LParam) == Handle())
            Notified(HIWORD(message.WParam));
        break;
    default: break;
    }
    ::TColorBox::WndProc(message);
}

void TColorBox::Paint(TMessage& message)
{
    HWND wnd = Handle();
    PAINTSTRUCT ps{};
    // A caller that supplies its own DC in WParam keeps ownership of it, so BeginPaint and
    // EndPaint are both skipped.
    HDC dc = message.WParam ? reinterpret_cast<HDC>(message.WParam) : ::BeginPaint(wnd, &ps);
    int saved = ::SaveDC(dc);
    // PaintFrame cuts the item's area out of the clip region; without the restore that follows,
    // the item drawn next would be clipped away.
    PaintFrame(dc);
    ::RestoreDC(dc, saved);
    // A box with an edit child leaves the text area to that child.
    if (!EditHandle()) {
        RECT item{};
        ::GetClientRect(wnd, &item);
        ::InflateRect(&item, -3, -3);
        item.right = ButtonRect().left - 1;
        saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, item.left, item.top, item.right, item.bottom);
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_COMBOBOX;
        draw.CtlID = static_cast<UINT>(::GetDlgCtrlID(wnd));
        draw.itemID = static_cast<UINT>(DroppedDown() ? FDroppedIndex : ItemIndex());
        draw.itemAction = ODA_DRAWENTIRE;
        // The focused face is drawn as selected, which gives it the highlight colours in DrawItem.
        draw.itemState = Focused() ? ODS_SELECTED | ODS_FOCUS : 0;
        draw.hwndItem = wnd;
        draw.hDC = dc;
        draw.rcItem = item;
        ::SendMessageW(wnd, WM_DRAWITEM, reinterpret_cast<WPARAM>(wnd), reinterpret_cast<LPARAM>(&draw));
        ::RestoreDC(dc, saved);
    }
    if (!message.WParam)
        ::EndPaint(wnd, &ps);
    message.Result = 0;
}

void TColorBox::PaintFrame(HDC dc)
{
    // Without themes no border or button is drawn, only the item.
    if (!SystemApi().ThemesInUse())
        return;
    HWND wnd = Handle();
    const int dpi = GetWindowDpi(wnd);
    const bool enabled = ::IsWindowEnabled(wnd) != 0;
    const bool dropped = DroppedDown();
    // Disabled outranks dropped, and dropped outranks hot. The border below ranks disabled, focus,
    // then hover.
    const int buttonState = !enabled ? CBXS_DISABLED : dropped ? CBXS_PRESSED : FButtonHot ? CBXS_HOT : CBXS_NORMAL;
    const int borderState = !enabled ? CBB_DISABLED : Focused() ? CBB_FOCUSED : FMouseInside ? CBB_HOT : CBB_NORMAL;
    const RECT client{0, 0, Width(), Height()};
    const RECT button = ButtonRect();
    // Border and button are composed off screen and copied in one step, so no half-drawn state is
    // visible.
    TBitmap bitmap;
    bitmap.SetSize(Width(), Height());
    HDC memory = bitmap.Canvas().Handle();
    ThemeStyle().DrawElement(memory, {teComboBox, CP_BORDER, borderState}, client, nullptr,
                             SystemApi().ScreenPixelsPerInch());
    ThemeStyle().DrawElement(memory, {teComboBox, CP_DROPDOWNBUTTON, buttonState}, button, nullptr, dpi);
    // The item stays as it is drawn.
    if (!EditHandle()) {
        // With nothing selected the face is not cut out, so the border element's background covers
        // it before the item is drawn.
        if (::SendMessageW(wnd, CB_GETCURSEL, 0, 0) >= 0) {
            RECT item = client;
            ::InflateRect(&item, -3, -3);
            // One pixel less than the width Paint gives the item, so the item later draws over
            // that last column.
            item.right = button.left - 2;
            ::ExcludeClipRect(dc, item.left, item.top, item.right, item.bottom);
        }
    } else {
        // The edit's rectangle comes in screen coordinates and is mapped to the client area as two
        // points before it is cut out.
        RECT edit{};
        ::GetWindowRect(EditHandle(), &edit);
        ::MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&edit), 2);
        ::ExcludeClipRect(dc, edit.left, edit.top, edit.right, edit.bottom);
    }
    ::BitBlt(dc, 0, 0, Width(), Height(), memory, 0, 0, SRCCOPY);
}

} // namespace DarkModeClasses
