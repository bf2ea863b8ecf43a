// Synchronous repaints while many documents open at once. Outside a batch RepaintNow paints the window
// at once (UpdateWindow). Inside a batch (the command line, a hand-over, a drop of files, the workspace)
// the windows are only left invalid; at most once per interval the waiting windows paint, with the
// paint messages already queued (no input), so the screen follows; when the outermost batch ends, each
// window that waited is repainted once in full. The part of the window that shows the document just
// opened (its page) paints at once even in a batch: a new document's window comes up erased, and its
// text would otherwise stay blank until the next interval, for most of the batch. Each open checks
// that its file exists several times: in a batch each drive is asked once whether it is ready.
// What only the batch's end needs done (the page its last open asked for comes forward) is handed to
// WhenBatchEnds and runs once, before that final repaint.
#pragma once

#include "base/Drives.h"

#include <windows.h>

#include <cstdint>
#include <functional>

class TRepaintBatch {
public:
    explicit TRepaintBatch(uint32_t intervalMs = 200);
    ~TRepaintBatch();
    TRepaintBatch(const TRepaintBatch&) = delete;
    TRepaintBatch& operator=(const TRepaintBatch&) = delete;

    static bool Active() noexcept;
    // Runs action when the outermost batch ends, before its windows repaint (the batch still counts as
    // active while it runs); outside a batch at once. Actions run in the order they were handed over.
    static void WhenBatchEnds(std::function<void()> action);

private:
    TDriveReadyMemo FDrives;
};

// Paints window now, or in a batch when the interval has passed (see above); shown, a part of window
// that paints at once in a batch too (null for none).
void RepaintNow(HWND window, HWND shown = nullptr);

// The synchronous repaints RepaintNow and the end of a batch have made in this process.
uint64_t SynchronousRepaintCount() noexcept;
