// TNotePadPrinter's drawing pass: one metafile per page with header, footer and line numbers, and the
// preview and the print that use it.
#include "app/printing/NotePadPrinter.h"

#include "app/printing/HeaderFooter.h"
#include "app/printing/PreviewPages.h"
#include "app/printing/PrintPreviewForm.h"
#include "app/printing/PrintProgressForm.h"
#include "app/printing/PrintTexts.h"
#include "base/Numbers.h"
#include "engine/language/NotePadParser.h"
#include "engine/text/NotePadStrings.h"
#include "framework/Graphics.h"

namespace {

String NamePart(const String& path)
{
    const size_t slash = path.find_last_of(u"\\/:");
    return slash == String::npos ? path : path.substr(slash + 1);
}

String LocaleText(DWORD flags, bool date)
{
    wchar_t buffer[128] = {};
    const int n = date ? ::GetDateFormatW(LOCALE_USER_DEFAULT, flags, nullptr, nullptr, buffer, 128)
                       : ::GetTimeFormatW(LOCALE_USER_DEFAULT, flags, nullptr, nullptr, buffer, 128);
    return n > 0 ? String(reinterpret_cast<const char16_t*>(buffer)) : String();
}

// A metafile recorded against the screen whose logical units are w x h printer pixels.
HDC CreatePageDC(int w, int h)
{
    const ScopedWindowDC screenDc(nullptr);
    HDC screen = screenDc.Get();
    const RECT frame{0, 0, ::MulDiv(w, ::GetDeviceCaps(screen, HORZSIZE) * 100, ::GetDeviceCaps(screen, HORZRES)),
                     ::MulDiv(h, ::GetDeviceCaps(screen, VERTSIZE) * 100, ::GetDeviceCaps(screen, VERTRES))};
    HDC dc = ::CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
    if (!dc)
        throw EPrintError("CreateEnhMetaFile failed");
    return dc;
}

} // namespace

// The drawing pass's side of the walk: pages, header and footer, parsing, numbers and lines.
class TPageRecorder : public IPageWalkSink {
public:
    // progress: null for one page, which is drawn without letting messages run.
    TPageRecorder(TNotePadPrinter& printer, TMetaFileList& pages, TPrintProgressForm* progress, const String& caption)
        : P(printer), Pages(pages), Progress_(progress), Caption(caption)
    {
    }
    ~TPageRecorder() override { ClosePage(); }

    void StartPage()
    {
        TMetafile& page = Pages.Add();
        page.Width = P.PageWidth;
        page.Height = P.PageHeight;
        FPage = &page;
        DC = CreatePageDC(P.PageWidth, P.PageHeight);
        const RECT all{0, 0, P.PageWidth, P.PageHeight};
        ::FillRect(DC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetBkMode(DC, TRANSPARENT);
    }
    // Freeing the canvas ends the recording; the list keeps the page.
    void ClosePage()
    {
        if (!DC)
            return;
        ::SelectObject(DC, ::GetStockObject(SYSTEM_FONT));
        FPage->SetHandle(::CloseEnhMetaFile(DC));
        DC = nullptr;
    }
    void HeaderFooter(uint8_t align, const String& text, const TRect& band)
    {
        if (align == 0 || text.empty())
            return;
        THeaderFooterValues v;
        v.PageCount = P.PageCount;
        v.CurrentPage = P.CurrentPage;
        v.FileName = P.FileName;
        v.Date = [] { return LocaleText(DATE_SHORTDATE, true); };
        v.Time = [] { return LocaleText(0, false); };
        const String expanded = ExpandHeaderFooter(text, v);
        SetHeaderFooterColors();
        ::SelectObject(DC, P.GetFont(0, false));
        RECT r{band.Left, band.Top, band.Right, band.Bottom};
        const UINT h = align == 2 ? DT_CENTER : align == 3 ? DT_RIGHT : DT_LEFT;
        ::DrawTextW(DC, WStr(expanded), static_cast<int>(expanded.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_TOP | h);
    }
    void SetHeaderFooterColors()
    {
        ::SetTextColor(DC, RGB(0, 0, 0));
        ::SetBkMode(DC, TRANSPARENT);
    }

    bool Progress(int32_t index) override
    {
        if (!Progress_)
            return true;
        Progress_->UpdateProgress(Caption, index, P.Strings().GetCount() - 1);
        return !Progress_->Cancelled;
    }
    // The pass over every page parses every line in order. One page alone parses only the lines it
    // draws, right before drawing them: a parser takes up a line from the states of the lines before
    // it as a parse through them leaves them.
    void ParseLine(int32_t index) override
    {
        if (!OnePage)
            Parse(index);
    }
    void Parse(int32_t index)
    {
        if (!Parser)
            return;
        Parser->ParseLine(index);
        Parser->MatchKeywords(index);
        Parser->MatchMarkers(index);
    }
    void PageBreak() override
    {
        HeaderFooter(P.FooterAlign, P.Footer, P.FPage.FooterBand);
        ClosePage();
        StartPage();
        ++P.CurrentPage;
        HeaderFooter(P.HeaderAlign, P.Header, P.FPage.HeaderBand);
    }
    void NumberLine(int32_t number, const TRect& strip, const TRect& first) override
    {
        P.LineNumber = number;
        SetHeaderFooterColors();
        ::SelectObject(DC, P.GetFont(0, P.Vertical()));
        const String text = IntToStr(number) + u": ";
        if (!P.Vertical()) {
            RECT r{first.Left, strip.Top, first.Right, first.Bottom};
            ::DrawTextW(DC, WStr(text), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT | DT_TOP);
        } else {
            ::SetTextAlign(DC, TA_RIGHT);
            ::ExtTextOutW(DC, strip.Right, first.Bottom, 0, nullptr, WStr(text), static_cast<UINT>(text.size()), nullptr);
            ::SetTextAlign(DC, TA_LEFT);
        }
    }
    void DrawLine(int32_t index, const TRect& text) override
    {
        if (OnePage)
            Parse(index);
        P.DrawLine(index, DC, text);
    }

    TNotePadPrinter& P;
    TMetaFileList& Pages;
    TPrintProgressForm* Progress_;
    bool OnePage = false;
    String Caption;
    std::unique_ptr<TNotePadParser> Parser;
    HDC DC = nullptr;
    TMetafile* FPage = nullptr;
};

namespace {

// The focus goes back to the print dialog (the printer's owner) whatever ends a pass.
struct TRefocusOwner {
    TComponent* Owner;
    ~TRefocusOwner()
    {
        if (auto* form = dynamic_cast<TWinControl*>(Owner); form && form->HandleAllocated() && ::IsWindowVisible(form->Handle()))
            ::SetFocus(form->Handle());
    }
};

} // namespace

bool TNotePadPrinter::RenderPages(TMetaFileList& pages, const String& caption)
{
    ++FRenderingCount;
    struct Leave {
        ~Leave() { --FRenderingCount; }
    } leave;
    CountPages();
    LineNumber = FFirstLineNumber - 1;
    CurrentPage = 1;
    std::unique_ptr<TPrintProgressForm> progress = ShowPrintProgress(*this, caption);
    if (OnProgressShown)
        OnProgressShown(*progress);
    const TRefocusOwner refocus{Owner()};
    bool done = false;
    {
        TPageRecorder recorder(*this, pages, progress.get(), caption);
        recorder.StartPage();
        recorder.HeaderFooter(HeaderAlign, Header, FPage.HeaderBand);
        TWordDictionary& markers = FWordDictionary ? *FWordDictionary : FNotePad->Dictionary();
        recorder.Parser = FNotePad->Mode().CreateParser(*FStrings, markers);
        TWalkSettings s;
        s.SelectionOnly = SelectionOnly;
        s.FirstLine = FFirstLine;
        s.LastLine = FLastLine;
        s.FirstLineNumber = FFirstLineNumber;
        s.IncludeLineNumbers = IncludeLineNumbers;
        s.LineColumnView = FOptions.LineColumnView;
        const TWalkResult result = WalkLines(*FStrings, FInput, FPage, s, &recorder);
        recorder.Parser.reset();
        if (!result.Cancelled) {
            recorder.HeaderFooter(FooterAlign, Footer, FPage.FooterBand);
            done = true;
        }
    }
    progress.reset();
    return done;
}

void TNotePadPrinter::RenderPage(int32_t page, TMetaFileList& pages)
{
    CurrentPage = page;
    TPageRecorder recorder(*this, pages, nullptr, String());
    recorder.OnePage = true;
    recorder.StartPage();
    recorder.HeaderFooter(HeaderAlign, Header, FPage.HeaderBand);
    // Without colours the drawing reads nothing the parser writes.
    if (UseColors) {
        TWordDictionary& markers = FWordDictionary ? *FWordDictionary : FNotePad->Dictionary();
        recorder.Parser = FNotePad->Mode().CreateParser(*FStrings, markers);
    }
    (void)FIndex->WalkPage(page, recorder); // no progress, no cancel
    recorder.Parser.reset();
    recorder.HeaderFooter(FooterAlign, Footer, FPage.FooterBand);
}

bool TNotePadPrinter::CountPagesTo(TPrintProgressForm& progress, const String& caption, int32_t upTo)
{
    // A few hundredths of a second of walking between two looks at the progress window.
    constexpr int32_t SliceLines = 100000;
    ++FRenderingCount;
    struct Leave {
        ~Leave() { --FRenderingCount; }
    } leave;
    const int32_t lines = std::max(1, FStrings->GetCount());
    for (;;) {
        progress.UpdateProgress(caption, FIndex->Line(), lines);
        if (progress.Cancelled)
            return false;
        if (FIndex->Known() >= upTo || FIndex->Complete())
            break;
        for (int32_t n = 0; n < SliceLines && FIndex->Known() < upTo && !FIndex->Complete(); ++n)
            FIndex->CountAhead(1);
    }
    PageCount = FIndex->Known();
    return true;
}

bool TNotePadPrinter::Preview()
{
    TPreviewPages pages(*this);
    if (!pages.Begin())
        return false;
    return ExecutePrintPreview(*this, pages) == mrOk;
}

bool TNotePadPrinter::Print()
{
    TPrinter& printer = TPrinter::Current();
    if (printer.PrinterIndex() < 0)
        throw EPrintError("no printer");
    ++FRenderingCount;
    struct Leave {
        ~Leave() { --FRenderingCount; }
    } leave;
    std::unique_ptr<TPrintProgressForm> progress = ShowPrintProgress(*this, PrintTexts::Printing);
    if (OnProgressShown)
        OnProgressShown(*progress);
    const TRefocusOwner refocus{Owner()};
    BeginPages();
    // Only as far as the last page sent, unless a page prints the count.
    const int32_t last = PageRangeOnly && !ShowsPageCount() ? FToPage : INT32_MAX;
    if (!CountPagesTo(*progress, PrintTexts::Printing, last))
        return false;
    const int32_t from = PageRangeOnly ? FFromPage : 1;
    const int32_t to = std::min(PageRangeOnly ? FToPage : INT32_MAX, FIndex->Known());

    const TDCHandle printerDc(printer.CreatePrinterDC(false, Copies));
    HDC dc = printerDc.Get();
    if (!dc)
        throw EPrintError("the printer cannot be opened");
    const String title = NamePart(FileName);
    DOCINFOW info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = WStr(title);
    if (!printer.OutputFileName.empty())
        info.lpszOutput = WStr(printer.OutputFileName);
    if (::StartDocW(dc, &info) <= 0)
        throw EPrintError("the document cannot be started");
    const RECT whole{0, 0, ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES)};
    bool ok = true;
    // Each page is drawn just before it goes and freed after: a long document never holds its pages.
    for (int32_t page = from; page <= to && ok; ++page) {
        progress->UpdateProgress(PrintTexts::Printing, page - from, to - from);
        if (progress->Cancelled) {
            ::AbortDoc(dc);
            return false;
        }
        TMetaFileList one;
        RenderPage(page, one);
        ok = ::StartPage(dc) > 0 && ::PlayEnhMetaFile(dc, one.GetMetaFile(0).Handle(), &whole) && ::EndPage(dc) > 0;
    }
    // The document ends in every case, also after a failed page.
    const bool ended = ::EndDoc(dc) > 0;
    if (!ok || !ended)
        throw EPrintError("a page could not be printed");
    return true;
}
