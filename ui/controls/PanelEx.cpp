// TPanelEx and TPanelList.
#include "PanelEx.h"

#include <algorithm>
#include <atomic>

namespace {

// Incremented before use, so the first panel gets 1; wraps after $FFFFFFFF to 0.
std::atomic<uint32_t> PanelCounter{0};

} // namespace

void SetPanelSequenceCounter(uint32_t value) noexcept { PanelCounter = value; }

TPanelEx::TPanelEx(TComponent* owner) : TCustomPanel(owner), FSequenceNumber(++PanelCounter) {}

TPanelEx::~TPanelEx() = default;

TRect TPanelEx::GetPanelRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

void TPanelEx::WndProc(TMessage& message)
{
    TCustomPanel::WndProc(message);
    if (message.Msg == WM_SETFOCUS && HostedWindow)
        ::SetFocus(HostedWindow);
}

void TPanelEx::Resize()
{
    TCustomPanel::Resize();
    if (HostedWindow) {
        const TRect r = GetPanelRect();
        ::MoveWindow(HostedWindow, r.Left, r.Top, r.Width(), r.Height(), TRUE);
    }
}

void TPanelList::Remove(TPanelEx* panel)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), panel), FItems.end());
}
