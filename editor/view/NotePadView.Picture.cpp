// TNotePadView: the background picture, composed once per buffer preparation at the view's opacity over
// its background colour into the picture buffer that the paints copy from.
#include "NotePadView.h"

#include "editor/view/ColorUtils.h"
#include "editor/view/DWriteContext.h"
#include "editor/view/PicturePlacement.h"
#include "framework/Graphic.h"

namespace {

// The picture the picture buffers were last composed from; compared by identity.
const TGraphic* LastPicture = nullptr;

} // namespace

bool TNotePadView::HasPicture() const noexcept { return FOptions.Graphic && !FOptions.Graphic->Empty(); }

TBitmap& TNotePadView::PictureBuffer() const noexcept
{
    return NotePadSharedBitmaps()->PictureBuffers[OwnerView ? 1 : 0];
}

bool TNotePadView::PictureStale() const noexcept
{
    if (!HasPicture())
        return false;
    const TNotePadSharedBitmaps& shared = *NotePadSharedBitmaps();
    for (int i = 0; i < 2; ++i)
        if (shared.PictureBuffers[i].Width() != shared.BackBuffers[i].Width() ||
            shared.PictureBuffers[i].Height() != shared.BackBuffers[i].Height())
            return true;
    return FOptions.Graphic != LastPicture;
}

void TNotePadView::ComposePicture()
{
    TGraphic& graphic = *FOptions.Graphic;
    TColor back = FOptions.General.BackColor == clNone ? clWindow : FOptions.General.BackColor;
    if (FOptions.InvertColor)
        back = InverseColor(back);

    TBitmap& buffer = PictureBuffer();
    const TBitmap& backBuffer = BackBuffer();
    buffer.SetSize(backBuffer.Width(), backBuffer.Height());
    TCanvas& canvas = buffer.Canvas();
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(back);
    canvas.FillRect({0, 0, buffer.Width(), buffer.Height()});

    // The picture over the background colour first, so that its transparent parts show that colour.
    const int w = graphic.Width(), h = graphic.Height();
    TBitmap picture;
    picture.SetSize(w, h);
    picture.Canvas().Brush().SetColor(back);
    picture.Canvas().FillRect({0, 0, w, h});
    graphic.Draw(picture.Canvas(), 0, 0);

    TPictureFrame frame;
    frame.BufferWidth = buffer.Width();
    frame.BufferHeight = buffer.Height();
    if (TWinControl* parent = Parent()) {
        // Placed in the parent's frame, so the panes of a split show one continuous picture.
        frame.ParentWidth = parent->Width();
        frame.ParentHeight = parent->Height();
        frame.ViewLeft = Left();
        frame.ViewTop = Top();
        frame.ViewWidth = Width();
        frame.ViewHeight = Height();
    } else {
        frame.ParentWidth = frame.ViewWidth = frame.BufferWidth;
        frame.ParentHeight = frame.ViewHeight = frame.BufferHeight;
    }
    frame.PictureWidth = w;
    frame.PictureHeight = h;
    frame.HorzMargin = FOptions.HorzMargin;
    frame.VertMargin = FOptions.VertMargin;
    frame.Align = FOptions.GraphicAlign;

    BLENDFUNCTION blend{AC_SRC_OVER, 0, FPictureAlpha, 0};
    for (const TRect& r : PlacePicture(frame))
        ::GdiAlphaBlend(canvas.Handle(), r.Left, r.Top, r.Width(), r.Height(), picture.Canvas().Handle(), 0, 0, w, h,
                        blend);
    ::GdiFlush();
    if (IsDWriteActive())
        GetDWriteContext()->SetBackgroundBitmap(buffer, OwnerView ? 1 : 0);
}

void TNotePadView::RestorePicture(TCanvas& canvas, const TRect& r)
{
    if (IsDWriteActive())
        GetDWriteContext()->DrawBackground(RECT{r.Left, r.Top, r.Right, r.Bottom}, OwnerView ? 1 : 0);
    else
        CopyPicture(canvas, r);
}

void TNotePadView::NotePicturePrepared() noexcept { LastPicture = FOptions.Graphic; }
