// The current printer, its papers and the page metafiles.
#include "app/printing/PrinterInfo.h"

#include "app/printing/PaperTable.h"
#include "app/printing/PrintTexts.h"

#include <winspool.h>

#include <string_view>

namespace {

// The driver's default device mode of a printer; empty when it cannot be had.
std::vector<BYTE> DefaultDevMode(const String& name)
{
    std::vector<BYTE> result;
    TPrinterHandle printer;
    if (!::OpenPrinterW(const_cast<wchar_t*>(WStr(name)), printer.Put(), nullptr))
        return result;
    // A call with no output buffer returns the byte count the driver needs. That can exceed
    // sizeof(DEVMODEW), because drivers may append private data, so the mode is kept as bytes
    // rather than as a struct.
    const LONG size =
        ::DocumentPropertiesW(nullptr, printer.Get(), const_cast<wchar_t*>(WStr(name)), nullptr, nullptr, 0);
    if (size > 0) {
        result.resize(static_cast<size_t>(size));
        // A failed fill must end as an empty vector: a zeroed buffer would pass the emptiness and
        // size checks made elsewhere.
        if (::DocumentPropertiesW(nullptr, printer.Get(), const_cast<wchar_t*>(WStr(name)),
                                  reinterpret_cast<DEVMODEW*>(result.data()), nullptr, DM_OUT_BUFFER) != IDOK)
            result.clear();
    }
    return result;
}

} // namespace

TPrinter& TPrinter::Current()
{
    // Built on the first call, whose constructor runs Refresh, so the spooler is first queried
    // here.
    static TPrinter printer;
    return printer;
}

void TPrinter::Refresh()
{
    // Everything is reset before the spooler is asked, so each early return below leaves a
    // consistent "no printer" state.
    FPrinters.clear();
    FIndex = -1;
    FPort.clear();
    FDevMode.clear();
    DWORD needed = 0, count = 0;
    ::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0)
        return;
    std::vector<BYTE> buffer(needed);
    if (!::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, buffer.data(), needed, &needed,
                         &count))
        return;
    // The name pointers in these records point into buffer, which has to outlive the loop.
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        FPrinters.push_back(FromWStr(info[i].pPrinterName));
    wchar_t name[512];
    DWORD length = 512;
    // The first printer is the fallback when the default is unknown or not listed. With three
    // printers and the third as default, index goes from 0 to 2; an empty list gives -1.
    int index = FPrinters.empty() ? -1 : 0;
    if (::GetDefaultPrinterW(name, &length))
        for (size_t i = 0; i < FPrinters.size(); ++i)
            if (FPrinters[i] == FromWStr(name))
                index = static_cast<int>(i);
    SetPrinterIndex(index);
}

void TPrinter::SetPrinterIndex(int index)
{
    // An index outside the list selects no printer: with three printers, both 3 and -5 become -1.
    FIndex = index >= 0 && index < static_cast<int>(FPrinters.size()) ? index : -1;
    FPort.clear();
    FDevMode.clear();
    if (FIndex < 0)
        return;
    const String& name = FPrinters[static_cast<size_t>(FIndex)];
    TPrinterHandle printer;
    if (::OpenPrinterW(const_cast<wchar_t*>(WStr(name)), printer.Put(), nullptr)) {
        DWORD needed = 0;
        ::GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
        if (needed > 0) {
            std::vector<BYTE> buffer(needed);
            if (::GetPrinterW(printer.Get(), 2, buffer.data(), needed, &needed))
                FPort = FromWStr(reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPortName);
        }
    }
    // Runs even if the port could not be read, so a printer can have a device mode and an empty
    // port.
    FDevMode = DefaultDevMode(name);
}

String TPrinter::PrinterName() const
{
    return FIndex >= 0 ? FPrinters[static_cast<size_t>(FIndex)] : String();
}

// The size is in bytes and has to cover the driver's private data after the DEVMODEW. The source
// must not lie inside FDevMode, which is overwritten.
void TPrinter::SetDevMode(const void* devMode, size_t size)
{
    const auto* p = static_cast<const BYTE*>(devMode);
    FDevMode.assign(p, p + size);
}

bool TPrinter::Landscape() const noexcept
{
    if (FDevMode.size() < sizeof(DEVMODEW))
        return false;
    // dmOrientation counts only when its bit in dmFields is set; otherwise the answer is portrait.
    const auto* dm = reinterpret_cast<const DEVMODEW*>(FDevMode.data());
    return (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
}

HDC TPrinter::CreatePrinterDC(bool information, int copies) const
{
    if (FIndex < 0)
        return nullptr;
    // Works on a copy, so the copy count of one job does not stay in the current device mode.
    std::vector<BYTE> mode = FDevMode;
    DEVMODEW* dm = mode.size() >= sizeof(DEVMODEW) ? reinterpret_cast<DEVMODEW*>(mode.data()) : nullptr;
    if (dm && copies > 0) {
        // dmCopies is a short, so 40000 becomes 32767. With copies at 0 this is skipped and the
        // mode's own count stands.
        dm->dmCopies = static_cast<short>(std::min(copies, 32767));
        dm->dmFields |= DM_COPIES;
    }
    const String name = PrinterName();
    // The caller owns the returned context and releases it with DeleteDC.
    return information ? ::CreateICW(nullptr, WStr(name), nullptr, dm) : ::CreateDCW(nullptr, WStr(name), nullptr, dm);
}

void TPaperItemList::LoadFromPrinter()
{
    Clear();
    TPrinter& printer = TPrinter::Current();
    DEVMODEW* dm = printer.DevModePtr();
    if (!dm)
        return;
    // Counted only once a device mode exists, so switching to no printer clears the list without
    // adding to the count.
    ++LoadCount;
    const String name = printer.PrinterName(), port = printer.Port();
    const int n = ::DeviceCapabilitiesW(WStr(name), WStr(port), DC_PAPERS, nullptr, dm);
    if (n <= 0)
        return;
    // The driver fills three parallel arrays, one entry per paper: 64 characters of name, a POINT
    // in tenths of a millimetre, and a WORD kind. The casts below are needed because the call
    // takes its output buffer as a wide-character pointer.
    std::vector<wchar_t> names(static_cast<size_t>(n) * 64);
    std::vector<POINT> sizes(static_cast<size_t>(n));
    std::vector<WORD> papers(static_cast<size_t>(n));
    if (::DeviceCapabilitiesW(WStr(name), WStr(port), DC_PAPERNAMES, names.data(), dm) < 0 ||
        ::DeviceCapabilitiesW(WStr(name), WStr(port), DC_PAPERSIZE, reinterpret_cast<wchar_t*>(sizes.data()), dm) < 0 ||
        ::DeviceCapabilitiesW(WStr(name), WStr(port), DC_PAPERS, reinterpret_cast<wchar_t*>(papers.data()), dm) < 0)
        return;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        TPaperItem& item = Add();
        const wchar_t* text = names.data() + i * 64;
        size_t length = 0;
        // A name that fills all 64 characters has no terminator, hence the bound.
        while (length < 64 && text[length])
            ++length;
        item.Name.assign(reinterpret_cast<const char16_t*>(text), length);
        // A4 arrives as 2100 by 2970 and is stored as 210 by 297.
        item.Size = PaperSizeFromTenths({sizes[i].x, sizes[i].y});
        item.Paper = papers[i];
    }
}

void TPrinterInfo::Refresh()
{
    const int index = TPrinter::Current().PrinterIndex();
    if (index == FPrinterIndex)
        return;
    // Stored before loading, so a driver that fails is not asked again until the index changes.
    FPrinterIndex = index;
    try {
        FItems.LoadFromPrinter();
    } catch (...) {
        // A driver that fails its queries leaves the list empty: the paper sizes then come from the
        // built-in table of paper kinds.
        FItems.Clear();
    }
}

String TPrinterInfo::GetPrinterName() const
{
    const String name = TPrinter::Current().PrinterName();
    return name.empty() ? String(PrintTexts::UnknownPrinter) : name;
}

int TPrinterInfo::GetPaperKind() const
{
    TPrinter& printer = TPrinter::Current();
    const DEVMODEW* dm = printer.DevModePtr();
    return dm && (dm->dmFields & DM_PAPERSIZE) ? dm->dmPaperSize : PaperKindA4;
}

String TPrinterInfo::GetPaperName()
{
    Refresh();
    const int kind = GetPaperKind();
    // The driver's own name wins over the table; with duplicate kinds the first entry is taken.
    for (int i = 0; i < FItems.Count(); ++i)
        if (FItems.GetPaperItem(i).Paper == kind)
            return FItems.GetPaperItem(i).Name;
    // The table's identifier as a user reads it: "DMPAPER_A4" shows as "A4", "DMPAPER_ENV_DL" as "ENV DL".
    const TPaperKind* entry = FindPaperKind(kind);
    if (!entry)
        return {};
    String name = entry->Name;
    constexpr std::u16string_view prefix = u"DMPAPER_";
    // The prefix goes before the underscores are replaced, since it contains one itself and would
    // no longer match.
    if (name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    for (char16_t& c : name)
        if (c == u'_')
            c = u' ';
    return name;
}

// The size follows the paper kind alone; width and height are not swapped for landscape.
TPoint TPrinterInfo::GetPaperSize()
{
    Refresh();
    const int kind = GetPaperKind();
    for (int i = 0; i < FItems.Count(); ++i)
        if (FItems.GetPaperItem(i).Paper == kind)
            return FItems.GetPaperItem(i).Size;
    // A kind the table lacks is taken as A4.
    const TPaperKind* entry = FindPaperKind(kind);
    // The fallback relies on the table holding an A4 entry, as the result is used without another
    // check.
    if (!entry)
        entry = FindPaperKind(PaperKindA4);
    return {entry->Width, entry->Height};
}

TMetafile& TMetaFileList::Add()
{
    // Each page is allocated separately, so the returned reference survives later calls to Add,
    // even when the vector grows. It ends with Delete or Clear.
    return *FItems.emplace_back(std::make_unique<TMetafile>());
}

void TMetaFileList::Delete(int index)
{
    // The index must be in range. Later pages move down by one: after deleting 0, the former page
    // 1 is page 0.
    FItems.erase(FItems.begin() + index);
}
