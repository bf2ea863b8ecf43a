// The dark list view: while dark mode is active its header items are drawn in the header theme's
// text colour, and a DPI change gives the list and its header their dark window themes again. The
// colour a dark form gives it becomes the list's background (with light text on a dark one).
#pragma once

#include "DarkThemeClient.h"
#include "framework/ListView.h"

namespace DarkModeClasses {

class TListView : public ::TListView, public TDarkThemeClient {
public:
    using ::TListView::TListView;

    // The text colour of the header items, read from the header theme at each dark theme change.
    TColor HeaderTextColor() const noexcept { return FHeaderTextColor; }

    void ChangeScale(int m, int d) override;
    void WndProc(TMessage& message) override;

    TDarkThemeKind DarkThemeKind() const override { return TDarkThemeKind::ListView; }
    void SetThemeColor(TColor color) override;
    void SetDoubleBufferedDark(bool on) override;

protected:
    void HandleCreated() override;

private:
    void ApplyColors();
    HWND Header();
    void WMThemeChanged(TMessage& message);

    TColor FHeaderTextColor = 0;
};

} // namespace DarkModeClasses
