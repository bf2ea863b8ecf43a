// RAII for window-manager objects a program makes itself: icons and menus.
#pragma once

#include "base/OwnedHandle.h"

#include <windows.h>

struct TIconTraits {
    using Handle = HICON;
    static void Free(HICON icon) noexcept { ::DestroyIcon(icon); }
};
// An icon made or loaded as a copy (CreateIconIndirect, CopyIcon, ExtractIconEx, SHGetFileInfo);
// never a shared icon from LoadIcon.
using TIconHandle = TOwnedHandle<TIconTraits>;

struct TMenuTraits {
    using Handle = HMENU;
    static void Free(HMENU menu) noexcept { ::DestroyMenu(menu); }
};
// A menu not (yet) attached to a window or to another menu; once attached, its new owner destroys it.
using TMenuHandle = TOwnedHandle<TMenuTraits>;
