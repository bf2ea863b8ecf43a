// The About box over an in-memory template; the top band, the picture and the links drawn by the box.
#include "plugins/preview/AboutForm.h"

#include "app/common/FileHelpers.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "plugins/preview/DialogTemplate.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/VistelTexts.h"

#include <shellapi.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vistel {

namespace {

struct TAboutState {
    HICON Picture = nullptr;
    HFONT LinkFont = nullptr;
    HBRUSH Band = nullptr;
    bool Dark = false;
};

// The band's height: 97 pixels at 96 dpi.
int BandHeight(HWND dialog) { return ::MulDiv(97, static_cast<int>(::GetDpiForWindow(dialog)), 96); }

COLORREF BandColor(const TAboutState& state) { return state.Dark ? RGB(0x2F, 0x2F, 0x2F) : RGB(255, 255, 255); }

void OpenSettingsFolder()
{
    String ini;
    if (!GetPluginIniFileName(ini))
        return;
    const String folder = ExtractFilePath(ini);
    if (!folder.empty() && DirectoryExistsSafe(folder))
        ::ShellExecuteW(nullptr, L"OPEN", WStr(folder), nullptr, nullptr, SW_SHOWNORMAL);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<TAboutState*>(::GetWindowLongPtrW(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        state = reinterpret_cast<TAboutState*>(lParam);
        state->Picture = static_cast<HICON>(::LoadImageW(reinterpret_cast<HINSTANCE>(&__ImageBase),
                                                        MAKEINTRESOURCEW(state->Dark ? IdIconDark : IdIconLight),
                                                        IMAGE_ICON, 256, 256, 0));
        state->Band = ::CreateSolidBrush(BandColor(*state));
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
        font.lfUnderline = TRUE;
        state->LinkFont = ::CreateFontIndirectW(&font);
        for (const int id : {IdAboutLink1, IdAboutLink2})
            ::SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(state->LinkFont), FALSE);
        const std::wstring name = std::wstring(DisplayName) + L" (x64)";
        ::SetDlgItemTextW(dialog, IdAboutName, name.c_str());
        const std::wstring version = std::wstring(L"Version ") + VersionText;
        ::SetDlgItemTextW(dialog, IdAboutVersion, version.c_str());
        CenterOnOwner(dialog, ::GetWindow(dialog, GW_OWNER));
        return TRUE;
    }
    case WM_ERASEBKGND: {
        // The band at the top with its line, the dialog's face below.
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client{};
        ::GetClientRect(dialog, &client);
        RECT band = client;
        band.bottom = BandHeight(dialog);
        ::FillRect(dc, &band, state->Band);
        RECT rest = client;
        rest.top = band.bottom;
        ::FillRect(dc, &rest, ::GetSysColorBrush(COLOR_BTNFACE));
        if (!state->Dark) {
            RECT line = band;
            line.top = band.bottom - 1;
            ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_3DSHADOW));
        }
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != IdAboutPicture)
            return FALSE;
        ::FillRect(item->hDC, &item->rcItem, state->Band);
        if (state->Picture) {
            const int old = ::SetStretchBltMode(item->hDC, HALFTONE);
            ::DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, state->Picture, item->rcItem.right - item->rcItem.left,
                         item->rcItem.bottom - item->rcItem.top, 0, nullptr, DI_NORMAL);
            ::SetStretchBltMode(item->hDC, old);
        }
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        ::SetBkColor(dc, BandColor(*state));
        const bool link = id == IdAboutLink1 || id == IdAboutLink2;
        ::SetTextColor(dc, link ? ::GetSysColor(COLOR_HOTLIGHT) : state->Dark ? RGB(0xDF, 0xDF, 0xDF) : ::GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<INT_PTR>(state->Band);
    }
    case WM_SETCURSOR:
        if (const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(wParam)); id == IdAboutLink1 || id == IdAboutLink2) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IdAboutPicture:
            if (HIWORD(wParam) == STN_DBLCLK)
                OpenSettingsFolder();
            return TRUE;
        case IdAboutLink1:
        case IdAboutLink2:
            if (HIWORD(wParam) == STN_CLICKED) {
                wchar_t address[512] = {};
                ::GetDlgItemTextW(dialog, LOWORD(wParam), address, 512);
                ::ShellExecuteW(dialog, L"OPEN", address, nullptr, nullptr, SW_SHOWNORMAL);
            }
            return TRUE;
        case IDOK:
        case IDCANCEL: ::EndDialog(dialog, IDOK); return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY:
        if (state) {
            if (state->Picture)
                ::DestroyIcon(state->Picture);
            ::DeleteObject(state->LinkFont);
            ::DeleteObject(state->Band);
        }
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

void ShowAboutDialog(HWND owner, bool dark)
{
    TAboutState state;
    state.Dark = dark;
    // Client 281 x 137 pixels at 96 dpi in dialog units of the 9-point face (about 1.5 x 1.6 pixels each).
    TDialogTemplate t(u"バージョン情報", 187, 86);
    t.Add(L"STATIC", u"", IdAboutPicture, SS_OWNERDRAW | SS_NOTIFY, 9, 7, 32, 30);
    t.Add(L"STATIC", u"", IdAboutName, SS_LEFT | SS_NOPREFIX, 50, 6, 130, 9);
    t.Add(L"STATIC", u"", IdAboutVersion, SS_LEFT | SS_NOPREFIX, 50, 16, 130, 9);
    t.Add(L"STATIC", FromWStr(AboutNoticeText), IdAboutNotice, SS_LEFT | SS_NOPREFIX, 50, 26, 134, 9);
    t.Add(L"STATIC", FromWStr(AboutLink1), IdAboutLink1, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 50, 37, 134, 9);
    t.Add(L"STATIC", FromWStr(AboutLink2), IdAboutLink2, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 50, 47, 134, 9);
    t.Add(L"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 130, 66, 50, 14);
    t.Run(owner, &DialogProc, reinterpret_cast<LPARAM>(&state));
}

} // namespace vistel
