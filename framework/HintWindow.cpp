// THintWindow: a popup window of our own class, painted by Paint.
#include "HintWindow.h"

#include "GdiHandle.h"
#include "Screen.h"

namespace {

// Pixels between the frame and the text.
constexpr int Margin = 3;
// CalcHintRect measures and Paint draws with these same flags; a flag in only one of them would
// break lines differently from the measured box. DT_NOPREFIX shows an ampersand as it is.
constexpr UINT TextFlags = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

} // namespace

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner)
{
    FVisible = false;
    FColor = SystemColor(COLOR_INFOBK);
}

// Destroyed here, while the object is still a THintWindow, so messages sent meanwhile reach its
// own overrides.
THintWindow::~THintWindow() { DestroyHandle(); }

void THintWindow::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Assigned, not added with |=, so none of the style bits set by the base call survive.
    params.Style = WS_POPUP | WS_CLIPSIBLINGS;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    params.WndParent = nullptr;
    params.WinClassName = u"THintWindow";
    params.ClassStyle = CS_SAVEBITS | CS_DROPSHADOW;
}

TRect THintWindow::CalcHintRect(int maxWidth, const String& hint)
{
    ScopedWindowDC dc(nullptr);
    ScopedSelectObject font(dc.Get(), Screen().MessageFont().Handle());
    // The extra pixel per side is the frame line. With maxWidth 200 the text may take 192; a text
    // measured as 100 by 15 gives a hint of 108 by 23.
    RECT r{0, 0, maxWidth - 2 * (Margin + 1), 0};
    ::DrawTextW(dc.Get(), WStr(hint), -1, &r, TextFlags | DT_CALCRECT);
    return {0, 0, r.right + 2 * (Margin + 1), r.bottom + 2 * (Margin + 1)};
}

void THintWindow::ActivateHint(const TRect& rect, const String& hint)
{
    FCaption = hint;
    SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    FVisible = true;
    ::SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A hint already showing in the same place would otherwise keep its old text on screen.
    Invalidate();
}

void THintWindow::ReleaseHandle()
{
    FVisible = false;
    DestroyHandle();
}

// Both are needed: a window can exist before ActivateHint has made it visible.
bool THintWindow::Showing() const { return HandleAllocated() && FVisible; }

void THintWindow::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    canvas.Brush().SetColor(FColor);
    canvas.FillRect(client);
    // The frame: one line in FrameColor, or the system's window frame.
    RECT frame{client.Left, client.Top, client.Right, client.Bottom};
    {
        TBrushHandle brush(::CreateSolidBrush(ColorToRGB(FrameColor == clDefault ? SystemColor(COLOR_WINDOWFRAME) : FrameColor)));
        ::FrameRect(canvas.Handle(), &frame, brush.Get());
    }
    canvas.Font().Assign(Screen().MessageFont());
    ::SetBkMode(canvas.Handle(), TRANSPARENT);
    ::SetTextColor(canvas.Handle(), ColorToRGB(TextColor == clDefault ? SystemColor(COLOR_INFOTEXT) : TextColor));
    // Undoes the enlargement of CalcHintRect: a client 108 wide leaves the text 4 to 104, the 100
    // measured.
    RECT text{client.Left + Margin + 1, client.Top + Margin + 1, client.Right - Margin - 1, client.Bottom - Margin - 1};
    ::DrawTextW(canvas.Handle(), WStr(FCaption), -1, &text, TextFlags);
}

void THintWindow::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCHITTEST:
        // The mouse passes through to the window below.
        message.Result = HTTRANSPARENT;
        return;
    case WM_MOUSEACTIVATE: message.Result = MA_NOACTIVATE; return;
    default: break;
    }
    TCustomControl::WndProc(message);
}
