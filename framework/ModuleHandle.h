// RAII for a library this program loaded (LoadLibrary): freed once, whichever way the owner goes.
#pragma once

#include "framework/OwnedHandle.h"

#include <windows.h>

struct TModuleTraits {
    using Handle = HMODULE;
    static void Free(HMODULE module) noexcept { ::FreeLibrary(module); }
};
using TModuleHandle = TOwnedHandle<TModuleTraits>;
