// TTreeViewEx: a tree that keeps Enter and Esc for a label being edited, and turns its tooltips off
// on systems whose monitors differ in DPI (they show at the wrong place there).
#pragma once

#include "ui/framework/TreeView.h"

#include <vector>

class TTreeViewEx : public TTreeView {
public:
    using TTreeView::TTreeView;
    void WndProc(TMessage& message) override;

protected:
    void HandleCreated() override;
};

// The effective DPI of every monitor, 0 where it cannot be read.
std::vector<int> MonitorEffectiveDpis();
