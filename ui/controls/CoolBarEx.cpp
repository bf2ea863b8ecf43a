// TCoolBarEx: band information and chevron hooks.
#include "CoolBarEx.h"

// Offers each band record to OnBandInfo before the bar sees it and reports chevron clicks through
// OnChevronClick. Every message still reaches the dark bar, with LParam replaced if the handler
// chose another record.
void TCoolBarEx::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case RB_INSERTBANDW:
    case RB_SETBANDINFOW:
        if (OnBandInfo) {
            auto* info = reinterpret_cast<REBARBANDINFOW*>(message.LParam);
            OnBandInfo(*this, info);
            message.LParam = reinterpret_cast<LPARAM>(info);
        }
        break;
    case CN_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(message.LParam)->code == static_cast<UINT>(RBN_CHEVRONPUSHED) &&
            OnChevronClick)
            OnChevronClick(*this, *reinterpret_cast<NMREBARCHEVRON*>(message.LParam));
        break;
    default: break;
    }
    DarkModeClasses::TCoolBar::WndProc(message);
}
