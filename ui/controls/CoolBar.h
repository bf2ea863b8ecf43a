// The dark cool bar: while dark mode is active it paints its background, its bands (band part,
// image, text, gripper and a chevron image at the right end of each band) and its 2-pixel frame
// itself on $1E1E1E; otherwise it is the class library's.
#pragma once

#include "framework/CoolBar.h"

#include <cstdint>

namespace DarkModeClasses {

// Sides with an edge border (none by default: the class library's cool bar draws no edges).
namespace EdgeBorder {
constexpr uint8_t ebLeft = 1, ebTop = 2, ebRight = 4, ebBottom = 8;
}

class TCoolBar : public ::TCoolBar {
public:
    using ::TCoolBar::TCoolBar;

    uint8_t EdgeBorders = 0;

    int GetBandCount();
    TRect GetBandRect(int index);
    TRect GetBandBorders(int index);
    String GetBandText(int index);

    void WndProc(TMessage& message) override;

protected:
    void PaintBands(HDC dc);
    void PaintFrame(HDC dc);
};

// The byte size of a rebar band-information record for the loaded common controls (108 before 6.1,
// else 128).
UINT GetRebarBandInfoSize();

} // namespace DarkModeClasses
