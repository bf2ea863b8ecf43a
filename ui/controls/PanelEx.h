// TPanelEx: a panel that can host a foreign window filling it (the plug-in and output bars) and
// carries a process-wide sequence number; TPanelList, a typed list of such panels.
#pragma once

#include "framework/Panel.h"

#include <cstdint>
#include <vector>

class TPanelEx : public TCustomPanel {
public:
    explicit TPanelEx(TComponent* owner);
    ~TPanelEx() override;

    // The window that fills the panel; not owned (whoever put it there destroys it). Forgotten when
    // it is destroyed or leaves the panel.
    HWND HostedWindow = nullptr;
    // Whether the hosted window is still a window inside this panel (else HostedWindow is cleared).
    bool HostedStillHere();
    uint32_t SequenceNumber() const noexcept { return FSequenceNumber; }
    TRect GetPanelRect() const;

    void WndProc(TMessage& message) override;

protected:
    void Resize() override;

private:
    uint32_t FSequenceNumber;
};

// Sets the process-wide counter the next panel's number follows (tests of the wrap at $FFFFFFFF).
void SetPanelSequenceCounter(uint32_t value) noexcept;

// Panels in order; not owned.
class TPanelList {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TPanelEx* Get(int index) const { return FItems.at(static_cast<size_t>(index)); }
    void Add(TPanelEx* panel) { FItems.push_back(panel); }
    void Remove(TPanelEx* panel);
    void Clear() noexcept { FItems.clear(); }
    auto begin() const noexcept { return FItems.begin(); }
    auto end() const noexcept { return FItems.end(); }

private:
    std::vector<TPanelEx*> FItems;
};
