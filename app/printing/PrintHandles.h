// The printing layer's own handle kinds, each freed by its owner: a printer opened for its settings,
// a recorded metafile, and a metafile DC that is only measured on and never kept.
#pragma once

#include "base/OwnedHandle.h"

#include <windows.h>
#include <winspool.h>

struct TPrinterHandleTraits {
    using Handle = HANDLE;
    static void Free(HANDLE printer) noexcept { ::ClosePrinter(printer); }
};
using TPrinterHandle = TOwnedHandle<TPrinterHandleTraits>;

struct TEnhMetafileTraits {
    using Handle = HENHMETAFILE;
    static void Free(HENHMETAFILE metafile) noexcept { ::DeleteEnhMetaFile(metafile); }
};
using TEnhMetafile = TOwnedHandle<TEnhMetafileTraits>;

// A metafile DC whose recording is thrown away: closing it gives a metafile, deleted at once.
struct TScratchMetafileDcTraits {
    using Handle = HDC;
    static void Free(HDC dc) noexcept { ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc)); }
};
using TScratchMetafileDc = TOwnedHandle<TScratchMetafileDcTraits>;
