// The current printer (TPrinter, a small stand-in of our own for the platform's printer object), what the
// print engine asks of it (TPrinterInfo: printer name, paper kind, name and size, with the driver's
// paper list), and the page metafiles of one print run (TMetaFileList).
#pragma once

#include "app/printing/PrintHandles.h"
#include "base/String.h"
#include "base/Types.h"

#include <windows.h>

#include <memory>
#include <vector>

// The program's current printer: the printers the spooler lists, which one is current (the default
// printer at first), its device mode, and the job's copies and output file.
class TPrinter {
public:
    static TPrinter& Current();

    // Reads the printer list again and makes the default printer current (-1 when there is none).
    void Refresh();
    const std::vector<String>& Printers() const noexcept { return FPrinters; }
    int PrinterIndex() const noexcept { return FIndex; }
    // Another printer becomes current with its driver's default device mode.
    void SetPrinterIndex(int index);
    String PrinterName() const;
    String Port() const { return FPort; }
    // The current printer's device mode (empty without a printer), changed by the set-up dialog.
    const std::vector<BYTE>& DevMode() const noexcept { return FDevMode; }
    void SetDevMode(const void* devMode, size_t size);
    DEVMODEW* DevModePtr() noexcept { return FDevMode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(FDevMode.data()); }
    bool Landscape() const noexcept;
    // A device context (or an information context) for the current printer; null without one.
    HDC CreatePrinterDC(bool information, int copies = 0) const;

    // Where a job is written instead of the printer's port (tests set it; empty: the port).
    String OutputFileName;

private:
    TPrinter() { Refresh(); }
    std::vector<String> FPrinters;
    int FIndex = -1;
    String FPort;
    std::vector<BYTE> FDevMode;
};

struct TPaperItem {
    String Name;  // the driver's name, at most 64 characters
    TPoint Size;  // millimetres
    WORD Paper = 0; // DMPAPER_ kind or the driver's own
};

class TPaperItemList {
public:
    void Clear() { FItems.clear(); }
    TPaperItem& Add() { return FItems.emplace_back(); }
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    const TPaperItem& GetPaperItem(int index) const { return FItems[static_cast<size_t>(index)]; }
    // Refills the list from the current printer's driver; errors leave it empty.
    void LoadFromPrinter();
    int LoadCount = 0; // how often the driver was asked (the tests count it)

private:
    std::vector<TPaperItem> FItems;
};

class TPrinterInfo {
public:
    // Reloads the paper items when the current printer changed.
    virtual void Refresh();
    virtual ~TPrinterInfo() = default;
    String GetPrinterName() const; // "不明" without a printer
    int GetPaperKind() const;      // 9 (A4) without a device mode
    String GetPaperName();
    TPoint GetPaperSize(); // millimetres
    TPaperItemList& PaperItems() noexcept { return FItems; }

private:
    int FPrinterIndex = -1;
    TPaperItemList FItems;
};

// One page: an enhanced metafile with its size in printer pixels.
class TMetafile {
public:
    TMetafile() = default;
    TMetafile(const TMetafile&) = delete;
    TMetafile& operator=(const TMetafile&) = delete;
    HENHMETAFILE Handle() const noexcept { return FHandle.Get(); }
    void SetHandle(HENHMETAFILE handle) { FHandle.Reset(handle); }
    int Width = 0, Height = 0;

private:
    TEnhMetafile FHandle;
};

class TMetaFileList {
public:
    TMetafile& Add();
    void Delete(int index);
    void Clear() { FItems.clear(); }
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TMetafile& GetMetaFile(int index) const { return *FItems[static_cast<size_t>(index)]; }

private:
    std::vector<std::unique_ptr<TMetafile>> FItems;
};
