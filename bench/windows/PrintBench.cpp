// PrintBench: the print preview and a print of one page of a large document under Wine, through the
// print dialog as File > Print Preview runs it, with the dialog's default settings (colours; the
// header and footer texts are there but their bands are off, so no page prints the count). It times:
//
//   copy          a print dialog taking its copy of the document (SetNotePad), once for each step below
//   first page    the preview asked for until its window shows its first page
//   last page     from there, the preview's last-page command until that page shows
//   count         the page count alone (CountPages: the copy's layout and the walk over every line)
//   print page 1  a print of page 1 alone to a PostScript file on the test printer
//
// The document is the first `megabytes` of the file, cut at a line end (all of it when 0). The
// program uses only what the print dialog and the preview offered before pages were laid out on
// demand, so the same source built on an older tree times that tree's code on the same document.
//
//   PrintBench <file> [megabytes=0] [settings folder=the temporary folder]
// Run PrinterSetup.exe (app/printing/tests) in the same prefix first: it registers the test printer.
#include "app/printing/NotePadPrinter.h"
#include "app/printing/PrintForm.h"
#include "app/printing/PrintPreviewForm.h"
#include "app/printing/PrinterInfo.h"
#include "app/settings/SettingsFileAccess.h"
#include "engine/text/NotePadStrings.h"
#include "framework/ActnList.h"
#include "framework/Form.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// What the timer finds of the preview while the dialog's preview runs modally.
struct TPreviewWatch {
    Clock::time_point Start;
    double FirstPage = -1, LastPage = -1;
    int Pages = 0;
} Watch;

TPrintPreviewForm* FindPreview()
{
    struct Found {
        TPrintPreviewForm* Form = nullptr;
    } found;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM param) -> BOOL {
            if (!::IsWindowVisible(wnd))
                return TRUE;
            if (auto* form = dynamic_cast<TPrintPreviewForm*>(TWinControl::FromHandle(wnd))) {
                reinterpret_cast<Found*>(param)->Form = form;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.Form;
}

void CALLBACK WatchPreview(HWND, UINT, UINT_PTR id, DWORD)
{
    TPrintPreviewForm* preview = FindPreview();
    if (!preview || !preview->Picture())
        return;
    ::KillTimer(nullptr, id);
    Watch.FirstPage = Seconds(Watch.Start);
    const Clock::time_point last = Clock::now();
    preview->ViewLastPageAction->Execute();
    Watch.LastPage = Seconds(last);
    Watch.Pages = preview->PageIndex + 1;
    preview->SetModalResult(mrCancel);
}

String ReadDocument(const std::filesystem::path& path, size_t megabytes)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (megabytes > 0 && bytes.size() > megabytes * 1000000) {
        const size_t end = bytes.rfind('\n', megabytes * 1000000);
        bytes.resize(end == std::string::npos ? megabytes * 1000000 : end + 1);
    }
    return Utf8ToString(bytes);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: PrintBench <file> [megabytes=0] [settings folder]\n");
        return 2;
    }
    const std::filesystem::path file = argv[1];
    const size_t megabytes = argc > 2 ? static_cast<size_t>(_wtoi(argv[2])) : 0;
    const std::filesystem::path folder = argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder / "PrintBench.ini");
    SetSettingsFilePath(String((folder / "PrintBench.ini").u16string()));

    TPrinter& printer = TPrinter::Current();
    printer.Refresh();
    for (size_t i = 0; i < printer.Printers().size(); ++i)
        if (printer.Printers()[i] == u"Vesk Test Printer")
            printer.SetPrinterIndex(static_cast<int>(i));
    std::printf("printer: %s\n", printer.PrinterIndex() >= 0 ? StringToUtf8(printer.PrinterName()).c_str() : "none");

    auto window = std::make_unique<TForm>(nullptr);
    window->SetBounds(0, 0, 800, 600);
    TNotePad* editor = window->Make<TNotePad>();
    editor->SetParent(window.get());
    editor->SetBounds(0, 0, 800, 600);
    editor->HandleNeeded();
    editor->SetText(ReadDocument(file, megabytes));
    std::printf("document: %d logical lines, %d units, wrap column %d\n", editor->Strings().RowLogicalLine(editor->Strings().GetCount() - 1) + 1,
                editor->Strings().GetTextLength(), editor->Strings().WrapColumn());

    // Each step from a print dialog of its own, as the user opens one for each preview or print.
    const auto openDialog = [&](const char* step) {
        auto dialog = std::make_unique<TPrintForm>(window.get());
        const Clock::time_point t = Clock::now();
        dialog->SetNotePad(*editor, {});
        dialog->SetFileName(u"C:\\large.txt");
        std::printf("copy          %8.3f s  (before %s)\n", Seconds(t), step);
        dialog->ApplySettings();
        return dialog;
    };

    auto dialog = openDialog("the preview");
    Watch.Start = Clock::now();
    ::SetTimer(nullptr, 0, 10, WatchPreview);
    dialog->ExecutePreview();
    std::printf("first page    %8.3f s\n", Watch.FirstPage);
    std::printf("last page     %8.3f s  (page %d)\n", Watch.LastPage, Watch.Pages);
    dialog.reset();

    dialog = openDialog("the count");
    Clock::time_point t = Clock::now();
    dialog->Printer().CountPages();
    std::printf("count         %8.3f s  (%d pages, %d display lines)\n", Seconds(t), dialog->Printer().PageCount,
                dialog->Printer().Strings().GetCount());
    dialog.reset();

    if (printer.PrinterIndex() >= 0) {
        dialog = openDialog("the print");
        const std::filesystem::path out = folder / "PrintBench.ps";
        printer.OutputFileName = String(out.u16string());
        dialog->Printer().PageRangeOnly = true;
        dialog->Printer().SetFromPage(1);
        dialog->Printer().SetToPage(1);
        t = Clock::now();
        const bool printed = dialog->Printer().Print();
        std::printf("print page 1  %8.3f s  (%s, %ju bytes)\n", Seconds(t), printed ? "sent" : "cancelled",
                    static_cast<uintmax_t>(std::filesystem::exists(out) ? std::filesystem::file_size(out) : 0));
        printer.OutputFileName.clear();
        std::filesystem::remove(out);
    }
    dialog.reset();
    window.reset();
    std::filesystem::remove(folder / "PrintBench.ini");
    return 0;
}
