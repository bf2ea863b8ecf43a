// The common-controls library's window classes, registered once per class group before use.
#pragma once

#include <windows.h>

// ICC_ flags of the classes about to be made.
void NeedCommonControls(DWORD classes);
