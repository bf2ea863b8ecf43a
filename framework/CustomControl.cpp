// TCustomControl: painting through Paint.
#include "CustomControl.h"

#include "Bitmap.h"

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl()
{
    // The window goes before the canvas, so no late WM_PAINT meets a destroyed canvas.
    DestroyComponents();
    DestroyHandle();
}

void TCustomControl::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = u"TCustomControl";
}

void TCustomControl::PaintHandler(TMessage& message)
{
    // Whatever Paint does, the canvas lets go of the DC and the paint cycle is closed.
    if (message.WParam) {
        ScopedCanvasHandle scope(*FCanvas, reinterpret_cast<HDC>(message.WParam));
        Paint();
        return;
    }
    struct PaintCycle {
        HWND Wnd;
        PAINTSTRUCT PS{};
        HDC DC;
        explicit PaintCycle(HWND wnd) : Wnd(wnd), DC(::BeginPaint(wnd, &PS)) {}
        ~PaintCycle() { ::EndPaint(Wnd, &PS); }
    } cycle(Handle());
    if (DoubleBuffered) {
        const TRect client = ClientRect();
        TBitmap buffer;
        buffer.SetSize(client.Width(), client.Height());
        HDC memory = buffer.Canvas().Handle();
        {
            ScopedCanvasHandle scope(*FCanvas, memory);
            Paint();
        }
        ::BitBlt(cycle.DC, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
        return;
    }
    ScopedCanvasHandle scope(*FCanvas, cycle.DC);
    Paint();
}

void TCustomControl::WndProc(TMessage& message)
{
    if (message.Msg == WM_PAINT) {
        PaintHandler(message);
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_ERASEBKGND && DoubleBuffered) {
        message.Result = 1;
        return;
    }
    TWinControl::WndProc(message);
}
