// TCoolBarEx: the dark cool bar that lets its owner adjust each band's information record as bands
// are inserted or changed, and reports chevron clicks.
#pragma once

#include "CoolBar.h"

#include <commctrl.h>

class TCoolBarEx : public DarkModeClasses::TCoolBar {
public:
    using DarkModeClasses::TCoolBar::TCoolBar;

    // RB_INSERTBANDW and RB_SETBANDINFOW: the handler may change the record or point to another one,
    // which then goes on to the bar.
    std::function<void(TCoolBarEx& sender, REBARBANDINFOW*& bandInfo)> OnBandInfo;
    std::function<void(TCoolBarEx& sender, NMREBARCHEVRON& chevron)> OnChevronClick;

    void WndProc(TMessage& message) override;
};
