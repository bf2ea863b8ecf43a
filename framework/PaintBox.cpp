// TPaintBox: painting through OnPaint, clicks and double clicks.
#include "PaintBox.h"

// Passes painting, clicks and double clicks to callbacks its owner may set; the mouse messages
// handled here still go on to the base class afterwards.
TPaintBox::TPaintBox(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 105;
    FHeight = 105;
    DoubleBuffered = true;
}

TPaintBox::~TPaintBox() { DestroyHandle(); }

void TPaintBox::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"TPaintBox";
}

void TPaintBox::Paint()
{
    // With a handler set, the background fill below is skipped, so the handler draws the
    // background too.
    if (OnPaint) {
        OnPaint(*this);
        return;
    }
    Canvas().Brush().SetColor(FColor == clDefault ? clBtnFace : FColor);
    Canvas().FillRect(ClientRect());
}

void TPaintBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONUP:
        // A click is a press and release inside the box.
        if (::GetCapture() == Handle())
            ::ReleaseCapture();
        if (OnClick) {
            // Under capture the pointer can be left of or above the box, so coordinates are
            // signed: 0xFFFB reads as -5, not 65531.
            const POINT pt{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
            const TRect r = ClientRect();
            if (pt.x >= r.Left && pt.x < r.Right && pt.y >= r.Top && pt.y < r.Bottom)
                OnClick(*this);
        }
        break;
    // Capture brings the button-up here even after the pointer leaves the box.
    case WM_LBUTTONDOWN: ::SetCapture(Handle()); break;
    case WM_LBUTTONDBLCLK:
        if (OnDblClick)
            OnDblClick(*this);
        break;
    default: break;
    }
    TCustomControl::WndProc(message);
}
