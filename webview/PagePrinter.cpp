// PagePrinter.cpp: the system's print dialog and printer, the order of the printed pages, and the page
// pictures drawn on the printer's device context.
#include "webview/PagePrinter.h"

#include "webview/WebView2Callback.h"

#include "framework/GdiHandle.h"
#include "framework/SystemMemory.h"

#include <commdlg.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace webview {

namespace {

// Prints through GDI on the device context the print dialog returns. Choose must succeed first,
// since it stores the context that the later calls use; PrintSheets then runs StartDoc, a
// StartPage and EndPage pair for each printed page, and EndDoc, or AbortDoc once a started job
// fails.
class SystemPrinter : public Printer {
public:
    bool Choose(HWND owner, PrintChoices& choices, PrinterSheet& sheet) override
    {
        PRINTDLGW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        // Copies are printed here (no PD_USEDEVMODECOPIESANDCOLLATE): the count of pages is known only
        // once the page is laid out for the chosen paper.
        dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_ALLPAGES;
        dialog.nMinPage = 1;
        // The widest range a WORD can hold, since the real page count is not known yet; PrintOrder
        // later cuts the chosen range to the document.
        dialog.nMaxPage = 0xFFFF;
        dialog.nFromPage = 1;
        dialog.nToPage = 1;
        dialog.nCopies = 1;
        const bool chosen = ::PrintDlgW(&dialog) != FALSE;
        // The dialog allocates these two blocks and leaves them to the caller, so they are taken
        // over before the early return.
        const TGlobalMemory devMode(dialog.hDevMode), devNames(dialog.hDevNames);
        TDCHandle printerDC(dialog.hDC);
        if (!chosen || !printerDC)
            return false;
        // Stored only after a confirmed choice: a cancelled dialog leaves the earlier context and
        // the caller's choices as they were.
        FDc = std::move(printerDC);
        FToFile = (dialog.Flags & PD_PRINTTOFILE) != 0;
        choices.Copies = std::max<int>(1, dialog.nCopies);
        choices.Collate = (dialog.Flags & PD_COLLATE) != 0;
        // Without a page range both ends stay as the caller set them, and PrintOrder reads two
        // zeros as the whole document. A range typed backwards, such as 5 to 2, is turned into 2
        // to 5.
        if (dialog.Flags & PD_PAGENUMS) {
            choices.FromPage = std::min(dialog.nFromPage, dialog.nToPage);
            choices.ToPage = std::max(dialog.nFromPage, dialog.nToPage);
        }
        sheet.DpiX = ::GetDeviceCaps(FDc.Get(), LOGPIXELSX);
        sheet.DpiY = ::GetDeviceCaps(FDc.Get(), LOGPIXELSY);
        sheet.Width = ::GetDeviceCaps(FDc.Get(), PHYSICALWIDTH);
        sheet.Height = ::GetDeviceCaps(FDc.Get(), PHYSICALHEIGHT);
        // The offsets are the strip at the left and top edges that the printer cannot reach;
        // PrintSheets subtracts them, because device coordinates start after it.
        sheet.OffsetX = ::GetDeviceCaps(FDc.Get(), PHYSICALOFFSETX);
        sheet.OffsetY = ::GetDeviceCaps(FDc.Get(), PHYSICALOFFSETY);
        if (sheet.Width <= 0 || sheet.Height <= 0) { // not a printer: its drawing area is the sheet
            sheet.Width = ::GetDeviceCaps(FDc.Get(), HORZRES);
            sheet.Height = ::GetDeviceCaps(FDc.Get(), VERTRES);
            sheet.OffsetX = sheet.OffsetY = 0;
        }
        // PrintLayoutFor and PrintSheets divide by these resolutions, so a device reporting zero
        // must be refused here.
        return sheet.DpiX > 0 && sheet.DpiY > 0 && sheet.Width > 0 && sheet.Height > 0;
    }
    bool StartDoc(const std::u16string& name) override
    {
        DOCINFOW info{};
        info.cbSize = sizeof info;
        info.lpszDocName = reinterpret_cast<LPCWSTR>(name.c_str());
        info.lpszOutput = FToFile ? L"FILE:" : nullptr; // the spooler asks for the file's name
        return FDc && ::StartDocW(FDc.Get(), &info) > 0;
    }
    // Hands back the same context for each page; null means the page could not be started.
    HDC StartPage() override { return ::StartPage(FDc.Get()) > 0 ? FDc.Get() : nullptr; }
    bool EndPage() override { return ::EndPage(FDc.Get()) > 0; }
    bool EndDoc() override { return ::EndDoc(FDc.Get()) > 0; }
    void AbortDoc() override { ::AbortDoc(FDc.Get()); }
    // The owner may have been closed while the pages were prepared, in which case the message is
    // shown without one.
    void Failed(HWND owner) override
    {
        ::MessageBoxW(::IsWindow(owner) ? owner : nullptr, L"このページを印刷できませんでした。", L"印刷",
                      MB_OK | MB_ICONWARNING);
    }

private:
    TDCHandle FDc;
    bool FToFile = false;
};

// Guards Factory, which SetPrinterFactory may replace while MakePrinter reads it on another
// thread.
std::mutex FactoryLock;
std::function<std::unique_ptr<Printer>()> Factory;

// COM for WIC on this thread, for as long as the object lives.
class ComScope {
public:
    // S_FALSE (COM already initialised on this thread) counts as success and must be balanced by
    // CoUninitialize too. On a multithreaded-apartment thread the call fails and adds nothing to
    // undo, so the destructor then does nothing.
    ComScope() : FInitialized(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (FInitialized)
            ::CoUninitialize();
    }

private:
    bool FInitialized;
};

} // namespace

std::unique_ptr<Printer> MakeSystemPrinter() { return std::make_unique<SystemPrinter>(); }

// An empty function brings the system printer back.
void SetPrinterFactory(std::function<std::unique_ptr<Printer>()> factory)
{
    std::lock_guard lock(FactoryLock);
    Factory = std::move(factory);
}

std::unique_ptr<Printer> MakePrinter()
{
    std::lock_guard lock(FactoryLock);
    // The factory runs with the lock held, so it must not call MakePrinter or SetPrinterFactory
    // itself.
    return Factory ? Factory() : MakeSystemPrinter();
}

PdfOptions PrintLayoutFor(const PrinterSheet& sheet)
{
    PdfOptions layout; // the browser's default margins, no header and footer, no backgrounds
    // Device pixels become inches: a sheet 5100 pixels wide at 600 dpi gives 8.5. The DPI values
    // must not be zero.
    layout.PageWidth = static_cast<double>(sheet.Width) / sheet.DpiX;
    layout.PageHeight = static_cast<double>(sheet.Height) / sheet.DpiY;
    return layout;
}

// Returns zero-based page indexes in the order they leave the printer, one for each printed page.
std::vector<int> PrintOrder(int pageCount, const PrintChoices& choices)
{
    int first = 0, last = pageCount - 1;
    // Page numbers in the choices count from 1, and a zero end is open. For 5 pages, 2 to 9 gives
    // indexes 1 to 4.
    if (choices.FromPage > 0 || choices.ToPage > 0) {
        first = std::max(choices.FromPage, 1) - 1;
        last = std::min(choices.ToPage > 0 ? choices.ToPage : pageCount, pageCount) - 1;
    }
    std::vector<int> order;
    // Reached for a document without pages, or for a range past its end: from page 7 of 5 gives
    // first 6 and last 4.
    if (first > last)
        return order;
    const int copies = std::max(choices.Copies, 1);
    // Two copies of two pages give 0, 1, 0, 1 when collated and 0, 0, 1, 1 otherwise.
    if (choices.Collate) {
        for (int copy = 0; copy < copies; ++copy)
            for (int page = first; page <= last; ++page)
                order.push_back(page);
    } else {
        for (int page = first; page <= last; ++page)
            order.insert(order.end(), static_cast<size_t>(copies), page);
    }
    return order;
}

bool DecodePicture(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels)
{
    // Declared before the COM pointers so that it is destroyed after them: they must be released
    // while COM is still initialised.
    const ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return false;
    ComPtr<IStream> stream;
    stream = Adopt(::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT w = 0, h = 0;
    // The chain stops at the first failure, so each step can rely on the objects made before it.
    // The size limits are checked before any pixel memory is allocated.
    if (!stream || FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&w, &h)) || w == 0 || h == 0 || w > 32768 || h > 32768)
        return false;
    // Four bytes per pixel with no row padding, the layout PrintSheets describes to GDI. The first
    // factor is widened so the product is not computed in 32 bits.
    pixels.resize(static_cast<size_t>(w) * h * 4);
    if (FAILED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(pixels.size()), pixels.data())))
        return false;
    // Width and height are written only on success, but pixels may already have been resized when
    // copying fails.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PrintSheets(Printer& printer, const std::u16string& name, const std::vector<std::string>& pictures,
                   const PrintChoices& choices, const PrinterSheet& sheet, const PdfOptions& layout)
{
    const std::vector<int> order = PrintOrder(static_cast<int>(pictures.size()), choices);
    // Checked before StartDoc, so no empty job reaches the spooler.
    if (order.empty())
        return true; // the chosen range lies past the document's end
    if (!printer.StartDoc(name))
        return false;
    // The area between the margins, in device coordinates (which start at the printable area).
    const int left = static_cast<int>(std::lround(layout.MarginLeft * sheet.DpiX)) - sheet.OffsetX;
    // At 600 dpi a 0.4 inch margin is 240 pixels; with an offset of 100 drawing starts at 140. The
    // result is negative when the margin is narrower than the strip the printer cannot reach.
    const int top = static_cast<int>(std::lround(layout.MarginTop * sheet.DpiY)) - sheet.OffsetY;
    const int areaWidth = std::max(1, static_cast<int>(std::lround((layout.PageWidth - layout.MarginLeft - layout.MarginRight) * sheet.DpiX)));
    int decoded = -1, width = 0, height = 0;
    std::vector<uint8_t> pixels;
    for (const int page : order) {
        // Only the last picture is kept decoded. Uncollated copies follow one another and reuse
        // it, while collated copies of several pages decode each page again, which saves memory at
        // the cost of time.
        if (page != decoded) {
            if (!DecodePicture(pictures[static_cast<size_t>(page)], width, height, pixels)) {
                printer.AbortDoc();
                return false;
            }
            decoded = page;
        }
        const HDC dc = printer.StartPage();
        if (!dc) {
            printer.AbortDoc();
            return false;
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The picture keeps its proportions: its height follows from the area's width.
        const int drawnHeight = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * areaWidth / width *
                                                                          sheet.DpiY / sheet.DpiX)));
        ::SetStretchBltMode(dc, HALFTONE);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
        // With equal resolutions, a 1540 by 2000 picture on an area 4620 wide is drawn 6000 high;
        // the ratio of DpiY to DpiX corrects for printers whose resolutions differ.
        const int drawn = ::StretchDIBits(dc, left, top, areaWidth, drawnHeight, 0, 0, width, height, pixels.data(), &info,
                                          DIB_RGB_COLORS, SRCCOPY);
        // One failed page aborts the whole job, so EndDoc is not called for a partly drawn
        // document.
        if (drawn == 0 || drawn == static_cast<int>(GDI_ERROR) || !printer.EndPage()) {
            printer.AbortDoc();
            return false;
        }
    }
    return printer.EndDoc();
}

} // namespace webview
