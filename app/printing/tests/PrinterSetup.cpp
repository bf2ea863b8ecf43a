// Sets up the test prefix for the printing tests, idempotently: our own PostScript printer (the PPD
// beside this program) on the FILE: port with Wine's PostScript driver, made the default printer, and
// the Japanese print faces mapped to the IPA fonts. Run by ctest before the tests that print.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

namespace {

const wchar_t PrinterName[] = L"Vesk Test Printer";

bool SetReplacement(const wchar_t* face, const wchar_t* font)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG r = RegSetValueExW(key, face, 0, REG_SZ, reinterpret_cast<const BYTE*>(font),
                                  static_cast<DWORD>((wcslen(font) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

} // namespace

int wmain()
{
    // The print faces the program chooses by default, in their Japanese and Latin names.
    const bool fonts = SetReplacement(L"ＭＳ ゴシック", L"IPAGothic") && SetReplacement(L"ＭＳ 明朝", L"IPAMincho") &&
                       SetReplacement(L"MS Gothic", L"IPAGothic") && SetReplacement(L"MS Mincho", L"IPAMincho");
    if (!fonts) {
        std::fprintf(stderr, "cannot map the print faces\n");
        return 1;
    }

    HANDLE existing = nullptr;
    if (OpenPrinterW(const_cast<wchar_t*>(PrinterName), &existing, nullptr)) {
        ClosePrinter(existing);
    } else {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring ppd(self);
        ppd = ppd.substr(0, ppd.find_last_of(L'\\') + 1) + L"VeskTest.ppd";
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(PrinterName);
        driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDataFile = ppd.data();
        driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
        // The PPD is copied into the driver folder; the driver itself is Wine's own.
        if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)) {
            std::fprintf(stderr, "AddPrinterDriverEx failed: %lu\n", GetLastError());
            return 1;
        }
        PRINTER_INFO_2W info{};
        info.pPrinterName = const_cast<wchar_t*>(PrinterName);
        info.pPortName = const_cast<wchar_t*>(L"FILE:");
        info.pDriverName = const_cast<wchar_t*>(PrinterName);
        info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        info.pDatatype = const_cast<wchar_t*>(L"RAW");
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        if (!printer) {
            std::fprintf(stderr, "AddPrinter failed: %lu\n", GetLastError());
            return 1;
        }
        ClosePrinter(printer);
    }
    if (!SetDefaultPrinterW(PrinterName)) {
        std::fprintf(stderr, "SetDefaultPrinter failed: %lu\n", GetLastError());
        return 1;
    }
    return 0;
}
