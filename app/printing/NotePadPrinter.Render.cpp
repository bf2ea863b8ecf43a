// TNotePadPrinter's drawing pass: one metafile per page with header, footer and line numbers, and the
// preview and the print that use it.
#include "app/printing/NotePadPrinter.h"

#include "app/printing/HeaderFooter.h"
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
    TPageRecorder(TNotePadPrinter& printer, TMetaFileList& pages, TPrintProgressForm& progress, const String& caption)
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
        Progress_.UpdateProgress(Caption, index, P.Strings().GetCount() - 1);
        return !Progress_.Cancelled;
    }
    void ParseLine(int32_t index) override
    {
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
    void DrawLine(int32_t index, const TRect& text) override { P.DrawLine(index, DC, text); }

    TNotePadPrinter& P;
    TMetaFileList& Pages;
    TPrintProgressForm& Progress_;
    String Caption;
    std::unique_ptr<TNotePadParser> Parser;
    HDC DC = nullptr;
    TMetafile* FPage = nullptr;
};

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
    // The focus goes back to the print dialog whatever ends the pass.
    struct Refocus {
        TComponent* Owner;
        ~Refocus()
        {
            if (auto* form = dynamic_cast<TWinControl*>(Owner); form && form->HandleAllocated() && ::IsWindowVisible(form->Handle()))
                ::SetFocus(form->Handle());
        }
    } refocus{Owner()};
    bool done = false;
    {
        TPageRecorder recorder(*this, pages, *progress, caption);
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

bool TNotePadPrinter::Preview()
{
    TMetaFileList pages;
    if (!RenderPages(pages, PrintTexts::Rendering))
        return false;
    TrimToRange(pages);
    return ExecutePrintPreview(*this, pages) == mrOk;
}

bool TNotePadPrinter::Print()
{
    TPrinter& printer = TPrinter::Current();
    if (printer.PrinterIndex() < 0)
        throw EPrintError("no printer");
    TMetaFileList pages;
    if (!RenderPages(pages, PrintTexts::Printing))
        return false;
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
    for (int i = 1; i <= pages.Count() && ok; ++i) {
        if (PageRangeOnly && (i < FFromPage || i > FToPage))
            continue;
        ok = ::StartPage(dc) > 0 && ::PlayEnhMetaFile(dc, pages.GetMetaFile(i - 1).Handle(), &whole) &&
             ::EndPage(dc) > 0;
    }
    // The document ends in every case, also after a failed page.
    const bool ended = ::EndDoc(dc) > 0;
    if (!ok || !ended)
        throw EPrintError("a page could not be printed");
    return true;
}
