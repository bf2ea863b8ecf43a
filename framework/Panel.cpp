// TCustomPanel: painting of the face, bevels and caption.
#include "Panel.h"

// Paints a container's face, two bevel rings and caption, and keeps the same space free of
// children. Property setters store the value and then ask for a new layout, a repaint or both.
// BevelSize gives the margin that AdjustClientRect takes off each side, and Paint shrinks its
// rectangle by the same parts, so a change to one must be made in the other. WndProc turns size
// and double-click messages into the panel's events.
TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
}

// The window is destroyed here because virtual calls made after this body resolve to the base
// class, not to the overrides above and below.
TCustomPanel::~TCustomPanel() { DestroyHandle(); }

void TCustomPanel::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"TPanel";
}

void TCustomPanel::SetBevelInner(TBevelCut value)
{
    FBevelInner = value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut value)
{
    FBevelOuter = value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int value)
{
    // A bevel is removed with bvNone, not with a width of zero, so the width stays at least 1.
    FBevelWidth = value < 1 ? 1 : value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int value)
{
    FBorderWidth = value < 0 ? 0 : value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetShowCaption(bool value)
{
    FShowCaption = value;
    Invalidate();
}

// With a border of 2, a bevel width of 1, a raised outer and no inner bevel this gives 3; bvSpace
// counts like a drawn bevel.
int TCustomPanel::BevelSize() const noexcept
{
    int size = FBorderWidth;
    if (FBevelOuter != TBevelCut::bvNone)
        size += FBevelWidth;
    if (FBevelInner != TBevelCut::bvNone)
        size += FBevelWidth;
    return size;
}

void TCustomPanel::AdjustClientRect(TRect& rect)
{
    const int size = BevelSize();
    rect = {rect.Left + size, rect.Top + size, rect.Right - size, rect.Bottom - size};
}

namespace {

// One bevel ring of the given width: the light edge top and left for raised, bottom and right for
// lowered; bvSpace is a ring of the face colour.
void DrawBevel(HDC dc, RECT& r, TBevelCut cut, int width)
{
    if (cut == TBevelCut::bvNone)
        return;
    // Each pass shrinks the caller's rectangle by a pixel, so the next ring or the caption starts
    // inside this one.
    for (int i = 0; i < width; ++i) {
        if (cut != TBevelCut::bvSpace)
            ::DrawEdge(dc, &r, cut == TBevelCut::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        ::InflateRect(&r, -1, -1);
    }
}

} // namespace

void TCustomPanel::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    canvas.Brush().SetColor(FColor == clDefault ? clBtnFace : FColor);
    canvas.FillRect(client);
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    DrawBevel(canvas.Handle(), r, FBevelOuter, FBevelWidth);
    ::InflateRect(&r, -FBorderWidth, -FBorderWidth);
    DrawBevel(canvas.Handle(), r, FBevelInner, FBevelWidth);
    if (!FShowCaption || FCaption.empty())
        return;
    // Without a parent form the canvas keeps the font it has.
    if (TForm* form = GetParentForm(this, false))
        canvas.Font().Assign(form->Font());
    ::SetBkMode(canvas.Handle(), TRANSPARENT);
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    flags |= Alignment == TAlignment::taCenter ? DT_CENTER : Alignment == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
    ::DrawTextW(canvas.Handle(), WStr(FCaption), -1, &r, flags);
}

void TCustomPanel::Resize()
{
    if (OnResize)
        OnResize(*this);
}

void TCustomPanel::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_SIZE:
        // The base class handles the new size before OnResize handlers run.
        TCustomControl::WndProc(message);
        // Bevels and a centred caption move with the size.
        Invalidate();
        Resize();
        return;
    case WM_LBUTTONDBLCLK:
        if (OnDblClick)
            OnDblClick(*this);
        break;
    default: break;
    }
    TCustomControl::WndProc(message);
}
