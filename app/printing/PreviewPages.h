// TPreviewPages: the pages a print preview shows, those of the print dialog's range, each drawn when it
// is first shown and kept while the user pages nearby.
#pragma once

#include "app/printing/PrinterInfo.h"

#include <vector>

class TNotePadPrinter;

class TPreviewPages {
public:
    explicit TPreviewPages(TNotePadPrinter& printer) : FPrinter(printer) {}
    TPreviewPages(const TPreviewPages&) = delete;
    TPreviewPages& operator=(const TPreviewPages&) = delete;

    // Lays the copy out and counts its pages under the progress window; false when the user cancelled.
    bool Begin();
    // The pages shown: those of the range, at least one (an empty page when the range holds none).
    int Count() const noexcept { return FCount; }
    // Page index (0-based) of the preview, drawn the first time it is asked for.
    TMetafile& Page(int index);

private:
    TNotePadPrinter& FPrinter;
    int FFirst = 1; // the document's page shown first; 0: the empty page
    int FCount = 1;
    // The pages drawn last, at most a few, with the document's page each holds.
    TMetaFileList FKept;
    std::vector<int> FKeptPages;
};
