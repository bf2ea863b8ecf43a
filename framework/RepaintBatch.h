// Synchronous repaints while many documents open at once. Outside a batch RepaintNow paints the window
// at once (UpdateWindow). Inside a batch (the command line, a hand-over, a drop of files, the workspace)
// the windows are only left invalid; at most once per interval the waiting windows paint, with the
// paint messages already queued (no input), so the screen follows; when the outermost batch ends, each
// window that waited is repainted once in full.
#pragma once

#include <windows.h>

#include <cstdint>

class TRepaintBatch {
public:
    explicit TRepaintBatch(uint32_t intervalMs = 200);
    ~TRepaintBatch();
    TRepaintBatch(const TRepaintBatch&) = delete;
    TRepaintBatch& operator=(const TRepaintBatch&) = delete;

    static bool Active() noexcept;
};

// Paints window now, or in a batch when the interval has passed (see above).
void RepaintNow(HWND window);

// The synchronous repaints RepaintNow and the end of a batch have made in this process.
uint64_t SynchronousRepaintCount() noexcept;
