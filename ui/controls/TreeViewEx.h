// TTreeViewEx: a tree that keeps Enter and Esc for a label being edited, and turns its tooltips off
// on systems whose monitors differ in DPI (they show at the wrong place there). The colour a dark
// form gives it becomes the tree's background, with a readable text colour.
#pragma once

#include "DarkThemeClient.h"
#include "framework/TreeView.h"

#include <vector>

class TTreeViewEx : public TTreeView, public TDarkThemeClient {
public:
    using TTreeView::TTreeView;
    void WndProc(TMessage& message) override;

    TDarkThemeKind DarkThemeKind() const override { return TDarkThemeKind::TreeView; }
    void SetThemeColor(TColor color) override;

protected:
    void HandleCreated() override;

private:
    void ApplyColors();
};

// The effective DPI of every monitor, 0 where it cannot be read.
std::vector<int> MonitorEffectiveDpis();
