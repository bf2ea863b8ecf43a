// The dark group box, label, edits, combo box, button, list box and bevel.
#include "SimpleControls.h"

#include "DarkMode.h"
#include "DarkPaint.h"
#include "DarkPalette.h"
#include "LabelText.h"
#include "SystemApi.h"
#include "framework/Canvas.h"

namespace DarkModeClasses {

namespace {

// WM_PAINT into the DC of the message, or between BeginPaint and EndPaint.
template <class F> void PaintMessage(HWND wnd, TMessage& message, F paint)
{
    // A DC in WParam comes from a caller who wants the picture there, so BeginPaint is not used.
    // Without one, BeginPaint must run even if little is drawn: it validates the update region,
    // and WM_PAINT would otherwise keep coming.
    if (message.WParam) {
        paint(reinterpret_cast<HDC>(message.WParam));
    } else {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(wnd, &ps);
        paint(dc);
        ::EndPaint(wnd, &ps);
    }
    message.Result = 0;
}

} // namespace

// ---- TGroupBox ----------------------------------------------------------------------------------

void TGroupBox::WndProc(TMessage& message)
{
    // Both conditions are needed for the dark frame. Dark mode without the style services takes
    // the other branch, like light mode.
    if (DarkModeActive() && SystemApi().ThemesInUse()) {
        if (message.Msg == WM_ERASEBKGND) {
            // Reported as erased without drawing, since PaintDark fills the whole client area
            // itself.
            message.Result = 1;
            return;
        }
        if (message.Msg == WM_PAINT || message.Msg == WM_PRINTCLIENT) {
            PaintMessage(Handle(), message, [this](HDC dc) { PaintDark(dc); });
            return;
        }
    } else if (message.Msg == WM_ERASEBKGND) {
        // The system's group frame leaves its inside to the parent, which clips its children: without
        // the parent's background drawn here, the inside keeps whatever was on the screen before (a
        // page shown after another kept that page's controls).
        RECT client{};
        ::GetClientRect(Handle(), &client);
        SystemApi().DrawThemeParentBackground(Handle(), reinterpret_cast<HDC>(message.WParam), &client);
        message.Result = 1;
        return;
    }
    ::TGroupBox::WndProc(message);
}

void TGroupBox::PaintDark(HDC dc)
{
    const RECT client{0, 0, Width(), Height()};
    FillRectSolid(dc, client, ParentBackgroundColor(*this));
    TCanvas canvas;
    PrepareCanvas(canvas);
    ScopedCanvasHandle scope(canvas, dc);
    const String& caption = Caption();
    RECT captionRect{};
    if (!caption.empty()) {
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, WStr(caption), static_cast<int>(caption.size()), &extent);
        captionRect = {8, 0, 8 + extent.cx, extent.cy};
    }
    RECT frame = client;
    // The top line runs through the middle of the caption: a caption 16 high puts it at y 8.
    // Without a caption the rectangle is all zero and the frame starts at 0.
    frame.top = (captionRect.bottom - captionRect.top) / 2;
    // The caption's rectangle is cut out of the clip region so that the frame line leaves a gap.
    // The saved state must be restored before the caption is drawn, or its text would be clipped
    // away too.
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, captionRect.left, captionRect.top, captionRect.right, captionRect.bottom);
    TPenHandle pen(::CreatePen(PS_SOLID, 1, ColorToRGB(DarkPalette::FrameLine)));
    {
        ScopedSelectObject selectPen(dc, pen.Get());
        // The null brush keeps Rectangle from filling the inside. Both selections end with this
        // block, before the pen is deleted.
        ScopedSelectObject selectBrush(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    }
    ::RestoreDC(dc, saved);
    if (caption.empty())
        return;
    // Only the left edge and the height are set here. The DT_CALCRECT call then widens the
    // rectangle to the caption, and the last call draws into it.
    RECT text{8, 0, 0, canvas.TextExtent(u"0").cy};
    ::DrawTextW(dc, WStr(caption), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_CALCRECT);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(canvas.Font().Color()));
    ::DrawTextW(dc, WStr(caption), static_cast<int>(caption.size()), &text, DT_SINGLELINE);
}

// ---- TLabel -------------------------------------------------------------------------------------

void TLabel::WndProc(TMessage& message)
{
    // Only a disabled label in dark mode is painted here; an enabled one stays with the class
    // library in both modes.
    if (DarkModeActive() && !Enabled()) {
        if (message.Msg == WM_ERASEBKGND) {
            message.Result = 1;
            return;
        }
        if (message.Msg == WM_PAINT || message.Msg == WM_PRINTCLIENT) {
            PaintMessage(Handle(), message, [this](HDC dc) { PaintDisabled(dc); });
            return;
        }
    }
    ::TLabel::WndProc(message);
    // The system repaints an enabled or disabled static its own way; ours must follow the change.
    if (message.Msg == WM_ENABLE && DarkModeActive())
        Invalidate();
}

void TLabel::PaintDisabled(HDC dc)
{
    const RECT client{0, 0, Width(), Height()};
    FillRectSolid(dc, client, ParentBackgroundColor(*this));
    String text = Caption();
    if (text.empty())
        return;
    UINT flags = DT_EXPANDTABS;
    switch (Alignment()) {
    case TAlignment::taLeftJustify: flags |= DT_LEFT; break;
    case TAlignment::taRightJustify: flags |= DT_RIGHT; break;
    case TAlignment::taCenter: flags |= DT_CENTER; break;
    }
    if (WordWrap())
        flags |= DT_WORDBREAK;
    // Without this flag DrawText would take an ampersand as the mark of an accelerator and not
    // show it.
    if (!ShowAccelChar())
        flags |= DT_NOPREFIX;
    TCanvas canvas;
    PrepareCanvas(canvas);
    ScopedCanvasHandle scope(canvas, dc);
    RECT rect = client;
    // An auto-sized label is not shortened, so its ellipsis setting is ignored.
    if (EllipsisPosition() != TEllipsisPosition::epNone && !AutoSize()) {
        // DrawText does not allow tab expansion together with the ellipsis flags, so it is dropped
        // before one of them is added.
        flags &= ~static_cast<UINT>(DT_EXPANDTABS);
        switch (EllipsisPosition()) {
        case TEllipsisPosition::epPathEllipsis: flags |= DT_PATH_ELLIPSIS; break;
        case TEllipsisPosition::epEndEllipsis: flags |= DT_END_ELLIPSIS; break;
        case TEllipsisPosition::epWordEllipsis: flags |= DT_WORD_ELLIPSIS; break;
        case TEllipsisPosition::epNone: break;
        }
        // Wrapped text is shortened beforehand by measuring, except with the path ellipsis, which
        // is left to DrawText.
        if (WordWrap() && EllipsisPosition() != TEllipsisPosition::epPathEllipsis) {
            const int dots = canvas.TextWidth(u"...");
            // Gives the height of the wrapped text without drawing it. The box is narrower by the
            // width of the dots, to leave them room: a client 100 wide with dots of 9 wraps at 91.
            auto measure = [&](const String& s) {
                RECT box{client.left, client.top, client.right - dots, client.bottom};
                ::DrawTextW(dc, WStr(s), static_cast<int>(s.size()), &box, flags | DT_CALCRECT);
                return static_cast<int>(box.bottom - box.top);
            };
            // The client height is the limit and the height of "Wq" stands for one line. If
            // nothing is left to show, only the background stays.
            text = FitWrappedLabelText(text, client.bottom, canvas.TextExtent(u"Wq").cy, measure);
            if (text.empty())
                return;
        }
    }
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(DarkPalette::DisabledText));
    ::DrawTextW(dc, WStr(text), static_cast<int>(text.size()), &rect, flags);
}

TColor ParentBackgroundColor(const TControl& control) noexcept
{
    // Walks up from the direct parent and stops at the first colour that is not clDefault. A label
    // in a group box with clDefault on a form with clWindow gets clWindow.
    for (const TWinControl* parent = control.Parent(); parent; parent = parent->Parent())
        if (parent->Color() != clDefault)
            return parent->Color();
    return clBtnFace;
}

// ---- TEdit, TMemo -------------------------------------------------------------------------------

TColor EditColor(bool enabled, bool dark) noexcept
{
    if (enabled)
        return dark ? DarkPalette::EditBackground : clWindow;
    return dark ? DarkPalette::DisabledEditBackground : clBtnFace;
}

void TEdit::SetEnabled(bool enabled)
{
    ::TEdit::SetEnabled(enabled);
    // The colour is chosen from the mode at this moment. A later change of mode does not reach it
    // until SetEnabled or other code sets the colour again.
    SetColor(EditColor(enabled, DarkModeActive()));
}

void TMemo::SetEnabled(bool enabled)
{
    ::TMemo::SetEnabled(enabled);
    if (ScrollBars() == TScrollStyle::ssNone)
        SetColor(EditColor(enabled, DarkModeActive()));
}

// ---- TComboBox, TButton, TListBox ---------------------------------------------------------------

void TComboBox::WndProc(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND && DarkModeActive()) {
        message.Result = 1;
        return;
    }
    ::TComboBox::WndProc(message);
}

void TButton::WndProc(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND && DarkModeActive()) {
        message.Result = 1;
        return;
    }
    ::TButton::WndProc(message);
}

void TListBox::HandleCreated()
{
    ::TListBox::HandleCreated();
    // A window theme belongs to the window handle, so it has to be set again for every new one,
    // once the class library has finished creating it.
    SystemApi().SetWindowTheme(Handle(), DarkModePreferred() ? DarkPalette::ThemeExplorer : L"", nullptr);
}

// ---- TBevel -------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 50;
    FHeight = 50;
}

// The window is destroyed while the object is still a TBevel. Once this body ends, virtual calls
// no longer reach the overrides of this class.
TBevel::~TBevel() { DestroyHandle(); }

void TBevel::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"VeskBevel";
}

void TBevel::SetShape(TBevelShape value)
{
    FShape = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value)
{
    FStyle = value;
    Invalidate();
}

void TBevel::Paint()
{
    HDC dc = Canvas().Handle();
    const int w = FWidth, h = FHeight;
    FillRectSolid(dc, {0, 0, w, h}, ParentBackgroundColor(*this));
    // LineTo leaves out the end point, so a line from 0 to w covers the pixels 0 to w - 1. The pen
    // is deselected before it is deleted, because the selection is declared after it.
    auto line = [dc](TColor color, int x1, int y1, int x2, int y2) {
        TPenHandle pen(::CreatePen(PS_SOLID, 1, ColorToRGB(color)));
        ScopedSelectObject select(dc, pen.Get());
        ::MoveToEx(dc, x1, y1, nullptr);
        ::LineTo(dc, x2, y2);
    };
    // In dark mode the four line shapes become one flat line each and the spacer draws nothing.
    // Box and frame fall through to the 3-D drawing below, with the system's colours.
    if (DarkModeActive() && FShape != TBevelShape::bsBox && FShape != TBevelShape::bsFrame) {
        const TColor c = DarkPalette::FrameLine;
        switch (FShape) {
        case TBevelShape::bsTopLine: line(c, 0, 0, w, 0); break;
        case TBevelShape::bsBottomLine: line(c, 0, h - 2, w, h - 2); break;
        case TBevelShape::bsLeftLine: line(c, 0, 0, 0, h); break;
        case TBevelShape::bsRightLine: line(c, w - 2, 0, w - 2, h); break;
        default: break;
        }
        return;
    }
    // The 3-D look: lowered is shadow above and left of highlight, raised the other way round.
    const TColor shadow = SystemColor(COLOR_BTNSHADOW), light = SystemColor(COLOR_BTNHIGHLIGHT);
    const TColor first = FStyle == TBevelStyle::bsLowered ? shadow : light;
    const TColor second = FStyle == TBevelStyle::bsLowered ? light : shadow;
    // Right and bottom are the last pixels drawn, hence w - 1 from the callers. Each side starts
    // where the one before ended, which fills in the end point LineTo leaves out; the last runs to
    // left - 1 to include the left pixel. The bottom left corner is drawn twice and keeps the
    // second colour.
    auto box = [&](int left, int top, int right, int bottom, TColor topLeft, TColor bottomRight) {
        line(topLeft, left, bottom, left, top);
        line(topLeft, left, top, right, top);
        line(bottomRight, right, top, right, bottom);
        line(bottomRight, right, bottom, left - 1, bottom);
    };
    switch (FShape) {
    case TBevelShape::bsBox: box(0, 0, w - 1, h - 1, first, second); break;
    case TBevelShape::bsFrame:
        // Two outlines of one colour each, shifted by a pixel, make a groove or a ridge. At 50 by
        // 50 the first spans 0 to 48 and the second 1 to 49, and the second wins where they cross.
        box(0, 0, w - 2, h - 2, first, first);
        box(1, 1, w - 1, h - 1, second, second);
        break;
    case TBevelShape::bsTopLine:
        line(first, 0, 0, w, 0);
        line(second, 0, 1, w, 1);
        break;
    case TBevelShape::bsBottomLine:
        // The pair takes the last two rows: at a height of 50 these are 48 and 49. The dark line
        // uses the first of them.
        line(first, 0, h - 2, w, h - 2);
        line(second, 0, h - 1, w, h - 1);
        break;
    case TBevelShape::bsLeftLine:
        line(first, 0, 0, 0, h);
        line(second, 1, 0, 1, h);
        break;
    case TBevelShape::bsRightLine:
        line(first, w - 2, 0, w - 2, h);
        line(second, w - 1, 0, w - 1, h);
        break;
    // Shows nothing but the parent's background, filled in above.
    case TBevelShape::bsSpacer: break;
    }
}

} // namespace DarkModeClasses
