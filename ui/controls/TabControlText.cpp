// GetTabs over TCM_GETITEMW.
#include "TabControlText.h"

#include <commctrl.h>

String GetTabs(HWND tabControl, int index)
{
    wchar_t buffer[255] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 255;
    if (!::SendMessageW(tabControl, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
        return {};
    // The control may hand back its own buffer instead of filling ours.
    return FromWStr(item.pszText ? item.pszText : buffer);
}
