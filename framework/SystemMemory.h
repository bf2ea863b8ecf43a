// RAII for memory the system hands out or takes: COM task memory, BSTRs, global and local blocks.
#pragma once

#include "framework/OwnedHandle.h"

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

template <class P> struct TLocalMemoryTraits {
    using Handle = P;
    static void Free(P block) noexcept { ::LocalFree(reinterpret_cast<HLOCAL>(block)); }
};
// A LocalAlloc block, or one the system returns that way (FormatMessage, CommandLineToArgvW).
template <class P> using TLocalMemory = TOwnedHandle<TLocalMemoryTraits<P>>;
