// PagePrinter.h: the page printed on paper. A headless browser has no print dialog, so the web view
// shows the system's print dialog, has its back end render the page laid out for print into one picture
// per sheet (Backend.h), and draws those pictures on the chosen printer's device context, honouring the
// dialog's copies, collation and page range.
#pragma once

#include "webview/Backend.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace webview {

// What the print dialog chose.
struct PrintChoices {
    int Copies = 1;
    bool Collate = true;
    int FromPage = 0, ToPage = 0; // 1-based and inclusive; 0 and 0: every page
};

// The chosen printer's sheet in device pixels: its size, resolution and the offset of the printable
// area (device coordinates start there).
struct PrinterSheet {
    int Width = 0, Height = 0;
    int DpiX = 0, DpiY = 0;
    int OffsetX = 0, OffsetY = 0;
};

// A printer with its dialog: the system's, or a test's stand-in.
class Printer {
public:
    virtual ~Printer() = default;
    // Shows the print dialog over owner; false when it was cancelled or no printer could be had.
    virtual bool Choose(HWND owner, PrintChoices& choices, PrinterSheet& sheet) = 0;
    virtual bool StartDoc(const std::u16string& name) = 0;
    // The device context of a new sheet; nullptr when the printer refused it.
    virtual HDC StartPage() = 0;
    virtual bool EndPage() = 0;
    virtual bool EndDoc() = 0;
    virtual void AbortDoc() = 0;
    // Tells the user that the page could not be printed.
    virtual void Failed(HWND owner) = 0;
};

// The system's print dialog and the printer's device context.
std::unique_ptr<Printer> MakeSystemPrinter();
// Tests print through their own printer; an empty function restores the system's.
void SetPrinterFactory(std::function<std::unique_ptr<Printer>()> factory);
std::unique_ptr<Printer> MakePrinter();

// The browser's print layout for a sheet: the sheet's size in inches and the browser's default margins.
PdfOptions PrintLayoutFor(const PrinterSheet& sheet);

// The pages to print, 0-based, in printing order: the chosen range clipped to the document, repeated
// for each copy, whole sets when collated, else each page's copies together.
std::vector<int> PrintOrder(int pageCount, const PrintChoices& choices);

// A picture (PNG, BMP, anything WIC decodes) as top-down 32-bit BGRA rows; false when it does not decode.
bool DecodePicture(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels);

// Prints the pictures, one per sheet, each scaled to the layout's width between its margins. False
// when the printer failed or a picture did not decode; the job is then aborted.
bool PrintSheets(Printer& printer, const std::u16string& name, const std::vector<std::string>& pictures,
                   const PrintChoices& choices, const PrinterSheet& sheet, const PdfOptions& layout);

} // namespace webview
