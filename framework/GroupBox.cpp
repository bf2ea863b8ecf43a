// TGroupBox: a subclassed BUTTON window of the group-box style.
#include "GroupBox.h"

#include "GdiHandle.h"

TGroupBox::TGroupBox(TComponent* owner) : TStdControl(owner)
{
    FWidth = 185;
    FHeight = 105;
}

TGroupBox::~TGroupBox() { DestroyHandle(); }

void TGroupBox::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.WinClassName = u"BUTTON";
    params.SystemClass = true;
    params.Style |= BS_GROUPBOX;
}

// The caption's line height at the top, the frame's two pixels elsewhere.
void TGroupBox::AdjustClientRect(TRect& rect)
{
    int captionHeight = 16;
    if (HandleAllocated()) {
        ScopedWindowDC dc(Handle());
        auto font = reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
        ScopedSelectObject select(dc.Get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW metrics{};
        if (::GetTextMetricsW(dc.Get(), &metrics))
            captionHeight = metrics.tmHeight;
    }
    rect = {rect.Left + 2, rect.Top + captionHeight, rect.Right - 2, rect.Bottom - 2};
}
