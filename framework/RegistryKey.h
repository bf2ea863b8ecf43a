// RAII for an opened registry key.
#pragma once

#include "base/OwnedHandle.h"

#include <windows.h>

struct TRegistryKeyTraits {
    using Handle = HKEY;
    static void Free(HKEY key) noexcept { ::RegCloseKey(key); }
};
using TRegistryKey = TOwnedHandle<TRegistryKeyTraits>;
