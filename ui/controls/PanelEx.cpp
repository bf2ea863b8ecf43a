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
    // A hosted window destroyed by its owner leaves the panel empty: its handle may be reused.
    if (message.Msg == WM_PARENTNOTIFY && LOWORD(message.WParam) == WM_DESTROY &&
        reinterpret_cast<HWND>(message.LParam) == HostedWindow)
        HostedWindow = nullptr;
    TCustomPanel::WndProc(message);
    if (message.Msg == WM_SETFOCUS && HostedStillHere())
        ::SetFocus(HostedWindow);
}

bool TPanelEx::HostedStillHere()
{
    if (HostedWindow && (!::IsWindow(HostedWindow) || !HandleAllocated() || ::GetParent(HostedWindow) != Handle()))
        HostedWindow = nullptr;
    return HostedWindow != nullptr;
}

void TPanelEx::Resize()
{
    TCustomPanel::Resize();
    if (HostedStillHere()) {
        const TRect r = GetPanelRect();
        ::MoveWindow(HostedWindow, r.Left, r.Top, r.Width(), r.Height(), TRUE);
    }
}

void TPanelList::Remove(TPanelEx* panel)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), panel), FItems.end());
}
