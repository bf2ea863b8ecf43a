// Registration of the common controls' window classes.
#include "CommonControls.h"

#include <commctrl.h>

void NeedCommonControls(DWORD classes)
{
    static DWORD registered = 0;
    if ((registered & classes) == classes)
        return;
    INITCOMMONCONTROLSEX init{sizeof(init), classes};
    if (::InitCommonControlsEx(&init))
        registered |= classes;
}
