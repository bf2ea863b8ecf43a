// The preview's pages: the range of the print dialog, drawn on demand and kept a while.
#include "app/printing/PreviewPages.h"

#include "app/printing/NotePadPrinter.h"
#include "app/printing/PrintProgressForm.h"
#include "app/printing/PrintTexts.h"

#include <algorithm>

namespace {

// Paging back and forth over a few pages draws none of them twice.
constexpr size_t KeptPages = 8;

} // namespace

bool TPreviewPages::Begin()
{
    bool counted = false;
    {
        std::unique_ptr<TPrintProgressForm> progress = ShowPrintProgress(FPrinter, PrintTexts::Rendering);
        if (TNotePadPrinter::OnProgressShown)
            TNotePadPrinter::OnProgressShown(*progress);
        FPrinter.BeginPages();
        counted = FPrinter.CountPagesTo(*progress, PrintTexts::Rendering);
    }
    if (auto* form = dynamic_cast<TWinControl*>(FPrinter.Owner()); form && form->HandleAllocated() && ::IsWindowVisible(form->Handle()))
        ::SetFocus(form->Handle());
    if (!counted)
        return false;
    const int pages = FPrinter.Pages().Known();
    // The dialog's range, except for a selection, whose pages all show.
    const int first = FPrinter.SelectionOnly ? 1 : FPrinter.FromPage();
    const int last = FPrinter.SelectionOnly ? pages : std::min(pages, FPrinter.ToPage());
    FFirst = first <= last ? first : 0;
    FCount = first <= last ? last - first + 1 : 1;
    return true;
}

TMetafile& TPreviewPages::Page(int index)
{
    const int page = FFirst == 0 ? 0 : FFirst + std::clamp(index, 0, FCount - 1);
    if (const auto kept = std::find(FKeptPages.begin(), FKeptPages.end(), page); kept != FKeptPages.end())
        return FKept.GetMetaFile(static_cast<int>(kept - FKeptPages.begin()));
    if (FKeptPages.size() >= KeptPages) {
        FKept.Delete(0);
        FKeptPages.erase(FKeptPages.begin());
    }
    if (page > 0) {
        FPrinter.RenderPage(page, FKept);
    } else {
        TMetafile& empty = FKept.Add();
        empty.Width = FPrinter.PageWidth;
        empty.Height = FPrinter.PageHeight;
        FPrinter.RenderEmptyPage(empty);
    }
    FKeptPages.push_back(page);
    return FKept.GetMetaFile(FKept.Count() - 1);
}
