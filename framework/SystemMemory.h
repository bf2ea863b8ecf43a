// RAII for memory the system hands out or takes: COM task memory, BSTRs and global blocks (local blocks,
// TLocalMemory, are base's, beside the kernel handles).
#pragma once

#include "base/OwnedHandle.h"
#include "base/SystemHandles_win.h"

#include <windows.h>

#include <oleauto.h>

template <class P> struct TCoTaskMemTraits {
    using Handle = P;
    static void Free(P block) noexcept { ::CoTaskMemFree(const_cast<void*>(static_cast<const void*>(block))); }
};
// A block from CoTaskMemAlloc, or one a COM call returns (a path, an item id list).
template <class P> using TCoTaskMem = TOwnedHandle<TCoTaskMemTraits<P>>;

struct TBstrTraits {
    using Handle = BSTR;
    static void Free(BSTR text) noexcept { ::SysFreeString(text); }
};
using TBstr = TOwnedHandle<TBstrTraits>;

struct TGlobalMemoryTraits {
    using Handle = HGLOBAL;
    static void Free(HGLOBAL block) noexcept { ::GlobalFree(block); }
};
// A GlobalAlloc block; SetClipboardData takes it over on success (Release it then).
using TGlobalMemory = TOwnedHandle<TGlobalMemoryTraits>;
