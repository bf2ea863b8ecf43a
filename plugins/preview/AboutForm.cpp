// The About box over an in-memory template; the top band, the picture and the links drawn by the box.
#include "plugins/preview/AboutForm.h"

#include "app/common/FileHelpers.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "framework/GdiHandle.h"
#include "plugins/preview/DialogTemplate.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/VistelTexts.h"
#include "ui/controls/AccentColor.h"
#include "ui/controls/DarkMode.h"

#include <shellapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <vector>

// Shows a modal About box built from a template in memory and paints its upper part itself.
// ShowAboutDialog keeps the box's state on its stack and hands its address to the dialog
// procedure, which stores it as window user data and finds it there for later messages.
// WM_INITDIALOG loads the picture and makes the brush and link font that the drawing messages then
// use. A change of colour scheme or theme makes the brush anew and repaints everything. Without a
// usable picture the box still opens, with plain band colour in its place.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vistel {

namespace {

using Microsoft::WRL::ComPtr;

// The picture's side in pixels: the resource "About" is a square PNG of this size.
constexpr int PictureSize = 256;

// TAboutForm: the open box, held by its dialog window: the picture, the link font and the band's brush
// of the current colours.
struct TAboutForm {
    std::vector<uint32_t> Picture; // premultiplied BGRA rows, top first; empty when it did not load
    TFontHandle LinkFont;
    // WM_CTLCOLORSTATIC hands this brush to the system, which doesn't take ownership, so it has to
    // outlive the painting.
    TBrushHandle Band;
    bool Dark = false;
};

std::function<bool()>& DarkModeForTest()
{
    // Empty unless a test sets it; an empty function means that the real dark mode state is asked.
    static std::function<bool()> darkActive;
    return darkActive;
}

bool AboutDarkActive() { return DarkModeForTest() ? DarkModeForTest()() : DarkModeActive(); }

// The RCDATA "About" of this module decoded to premultiplied BGRA; empty when it is missing or unreadable.
std::vector<uint32_t> LoadPicture()
{
    // The address of the image base is the handle of the module holding this code, which for a DLL
    // differs from the host program's.
    const auto module = reinterpret_cast<HMODULE>(&__ImageBase);
    HRSRC found = ::FindResourceW(module, L"About", MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    // Resource memory belongs to the loaded module, so nothing here frees it, and the stream below
    // reads it in place.
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    if (!bytes || size == 0)
        return {};
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    struct TComScope {
        HRESULT Started;
        ~TComScope()
        {
            // S_FALSE, for COM already started on this thread, counts as success and needs its
            // CoUninitialize too. If the thread runs in another mode the call fails and must not
            // be balanced, yet COM stays usable.
            if (SUCCEEDED(Started))
                ::CoUninitialize();
        }
    } scope{com};
    // Declared after the scope object, so these pointers are released before CoUninitialize runs.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // The chain stops at the first failure. The size check at its end matters for the buffer and
    // the drawing, which both count on exactly PictureSize by PictureSize pixels.
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), size)) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width != PictureSize || height != PictureSize)
        return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(PictureSize) * PictureSize);
    // A row is 256 * 4 = 1024 bytes without padding.
    if (FAILED(converter->CopyPixels(nullptr, PictureSize * 4, static_cast<UINT>(pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(pixels.data()))))
        return {};
    return pixels;
}

// The picture over the band's colour, stretched into the rectangle with the halftone mode.
void PaintPicture(HDC dc, const RECT& target, const std::vector<uint32_t>& picture, COLORREF ground)
{
    std::vector<uint32_t> opaque(picture.size());
    const uint32_t r = GetRValue(ground), g = GetGValue(ground), b = GetBValue(ground);
    for (size_t i = 0; i < picture.size(); ++i) {
        const uint32_t p = picture[i];
        // The colours are already multiplied by alpha, so only the ground is weighted, by what
        // alpha leaves. With alpha 128, blue 64 and a ground of 255, rest is 127 and the result 64
        // + 127 = 191.
        const uint32_t rest = 255 - (p >> 24);
        const uint32_t blue = (p & 0xFF) + b * rest / 255;
        const uint32_t green = ((p >> 8) & 0xFF) + g * rest / 255;
        const uint32_t red = ((p >> 16) & 0xFF) + r * rest / 255;
        // The DIB wants blue in the lowest byte, while a COLORREF has red there. The limit of 255
        // keeps a sum that is too large from spilling into the next channel.
        opaque[i] = std::min<uint32_t>(blue, 255) | std::min<uint32_t>(green, 255) << 8 | std::min<uint32_t>(red, 255) << 16;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = PictureSize;
    info.bmiHeader.biHeight = -PictureSize; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // After HALFTONE is set, GDI requires the brush origin to be set again. The old mode is put
    // back because the DC is the caller's.
    const int old = ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0,
                    PictureSize, PictureSize, opaque.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    ::SetStretchBltMode(dc, old);
}

// The band's height: 97 pixels at 96 dpi.
int BandHeight(HWND dialog) { return ::MulDiv(97, static_cast<int>(::GetDpiForWindow(dialog)), 96); }

// Brush, text background and picture ground all take their colour from here, so no edges show
// between them.
COLORREF BandColor(const TAboutForm& state) { return state.Dark ? RGB(0x2F, 0x2F, 0x2F) : RGB(255, 255, 255); }

// The colours follow the dark state as it is now: the band, and the links in the accent colour when dark.
void Recolor(HWND dialog, TAboutForm& state)
{
    // State and brush are renewed before the redraw, since the repainted children ask for both
    // through WM_CTLCOLORSTATIC and WM_DRAWITEM.
    state.Dark = AboutDarkActive();
    state.Band.Reset(::CreateSolidBrush(BandColor(state)));
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

COLORREF LinkColor(const TAboutForm& state)
{
    return state.Dark ? static_cast<COLORREF>(SystemAccentColor().GetColor()) : ::GetSysColor(COLOR_HOTLIGHT);
}

void OpenSettingsFolder()
{
    // With no ini file name, or when its folder doesn't exist, the double-click does nothing.
    String ini;
    if (!GetPluginIniFileName(ini))
        return;
    const String folder = ExtractFilePath(ini);
    if (!folder.empty() && DirectoryExistsSafe(folder))
        ::ShellExecuteW(nullptr, L"OPEN", WStr(folder), nullptr, nullptr, SW_SHOWNORMAL);
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer.
    auto* state = reinterpret_cast<TAboutForm*>(::GetWindowLongPtrW(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        // The local was read before the pointer was stored, so it is set again for the rest of
        // this case.
        state = reinterpret_cast<TAboutForm*>(lParam);
        state->Picture = LoadPicture();
        state->Dark = AboutDarkActive();
        state->Band.Reset(::CreateSolidBrush(BandColor(*state)));
        // The link font is the dialog's own font with an underline, so face and size follow the
        // template and the dpi.
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
        font.lfUnderline = TRUE;
        state->LinkFont.Reset(::CreateFontIndirectW(&font));
        for (const int id : {IdAboutLink1, IdAboutLink2})
            ::SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(state->LinkFont.Get()), FALSE);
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
        // At 144 dpi this is 97 * 144 / 96 = 145.5, which MulDiv rounds to 146.
        band.bottom = BandHeight(dialog);
        ::FillRect(dc, &band, state->Band.Get());
        RECT rest = client;
        rest.top = band.bottom;
        ::FillRect(dc, &rest, ::GetSysColorBrush(COLOR_BTNFACE));
        if (!state->Dark) {
            RECT line = band;
            // The line takes the last pixel row of the band rather than adding one below it.
            line.top = band.bottom - 1;
            ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_3DSHADOW));
        }
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != IdAboutPicture)
            return FALSE;
        if (state->Picture.empty())
            ::FillRect(item->hDC, &item->rcItem, state->Band.Get());
        else
            PaintPicture(item->hDC, item->rcItem, state->Picture, BandColor(*state));
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        ::SetBkColor(dc, BandColor(*state));
        const bool link = id == IdAboutLink1 || id == IdAboutLink2;
        ::SetTextColor(dc, link ? LinkColor(*state) : state->Dark ? RGB(0xDF, 0xDF, 0xDF) : ::GetSysColor(COLOR_WINDOWTEXT));
        // For this message a dialog procedure returns the brush itself, not TRUE with a result in
        // DWLP_MSGRESULT.
        return reinterpret_cast<INT_PTR>(state->Band.Get());
    }
    case WM_SETTINGCHANGE:
        // The system switched between light and dark while the box is open: the state is asked again.
        if (state && IsColorSchemeChangeMessage(reinterpret_cast<const wchar_t*>(lParam))) {
            // The stored state must be renewed first, because Recolor reads it through
            // AboutDarkActive.
            UpdateDarkModeState();
            Recolor(dialog, *state);
        }
        return FALSE;
    case WM_THEMECHANGED:
        if (state)
            Recolor(dialog, *state);
        return FALSE;
    case WM_SETCURSOR:
        // wParam is the window under the pointer. The real result goes into DWLP_MSGRESULT, as the
        // return value only says that the message was handled; TRUE there keeps the hand from
        // being replaced.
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
                // The link's visible text is also what gets opened, so its label must be a
                // complete address of at most 511 characters.
                wchar_t address[512] = {};
                ::GetDlgItemTextW(dialog, LOWORD(wParam), address, 512);
                ::ShellExecuteW(dialog, L"OPEN", address, nullptr, nullptr, SW_SHOWNORMAL);
            }
            return TRUE;
        case IDOK:
        // Esc and the close box arrive as IDCANCEL and end the box just as OK does.
        case IDCANCEL: ::EndDialog(dialog, IDOK); return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY:
        if (state) {
            state->LinkFont.Reset();
            state->Band.Reset();
        }
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

// An empty function brings back the real state. An open box isn't repainted by this; it asks again
// at the next scheme or theme change.
void SetAboutDarkModeForTest(std::function<bool()> darkActive) { DarkModeForTest() = std::move(darkActive); }

void ShowAboutDialog(HWND owner)
{
    // The dialog keeps a pointer to this local, so it must stay alive until Run has returned.
    TAboutForm state;
    // Client 281 x 137 pixels at 96 dpi in dialog units of the 9-point face (about 1.5 x 1.6 pixels each).
    TDialogTemplate t(u"バージョン情報", 187, 86);
    // SS_OWNERDRAW brings WM_DRAWITEM and SS_NOTIFY the double-click. 32 x 30 units are about 48 x
    // 48 pixels at 96 dpi, so the picture stays square.
    t.Add(L"STATIC", u"", IdAboutPicture, SS_OWNERDRAW | SS_NOTIFY, 9, 7, 32, 30);
    // Name and version stay empty here and are filled in by WM_INITDIALOG.
    t.Add(L"STATIC", u"", IdAboutName, SS_LEFT | SS_NOPREFIX, 50, 6, 130, 9);
    t.Add(L"STATIC", u"", IdAboutVersion, SS_LEFT | SS_NOPREFIX, 50, 16, 130, 9);
    t.Add(L"STATIC", FromWStr(AboutNoticeText), IdAboutNotice, SS_LEFT | SS_NOPREFIX, 50, 26, 134, 9);
    // Without SS_NOTIFY a static control reports no clicks. SS_NOPREFIX keeps an ampersand in the
    // address from becoming an underline mark.
    t.Add(L"STATIC", FromWStr(AboutLink1), IdAboutLink1, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 50, 37, 134, 9);
    t.Add(L"STATIC", FromWStr(AboutLink2), IdAboutLink2, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 50, 47, 134, 9);
    // Its top, 66 units or about 106 pixels, lies below the 97 pixels of the band.
    t.Add(L"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 130, 66, 50, 14);
    t.Run(owner, &AboutDialogProc, reinterpret_cast<LPARAM>(&state));
}

} // namespace vistel
