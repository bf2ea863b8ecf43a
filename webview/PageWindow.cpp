// PageWindow.cpp: screencast frames drawn with GDI after decoding through WIC; input forwarded.
#include "webview/PageWindow.h"

#include "base/String.h"

#include "webview/Browser.h"

#include "webview/WebView2Callback.h"
#include "webview/WebViewCore.h"

#include <shlwapi.h>
#include <wincodec.h>
#include <wrl/client.h>
#include <windowsx.h>

namespace webview {

namespace {

// Shows a page as pictures in a child window and sends the user's input back to it. An encoded
// picture given to SetFrame is decoded into a 32-bit bitmap, and WM_PAINT draws the latest one
// scaled by the zoom. In the other direction, mouse, wheel and key messages become DevTools input
// events passed to FInput, with positions divided by the same zoom. WindowProc finds the object
// through the window's user data and passes messages to Handle. Bitmap, zoom and button bits are
// used without a lock, so calls belong on the window's own thread.
constexpr wchar_t kClassName[] = L"VeskWebView";
constexpr UINT_PTR kQuietTimer = 1;

// Looks the module up by the address of this very function, so the class is registered for the
// right module even when the code lives in a DLL. The reference count is left alone, so there is
// nothing to release.
HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// The key names the page's scripts read (KeyboardEvent.key) for the keys that are not characters.
const char* KeyName(WPARAM key)
{
    switch (key) {
    case VK_ESCAPE: return "Escape";
    case VK_RETURN: return "Enter";
    case VK_TAB: return "Tab";
    case VK_BACK: return "Backspace";
    case VK_DELETE: return "Delete";
    case VK_LEFT: return "ArrowLeft";
    case VK_RIGHT: return "ArrowRight";
    case VK_UP: return "ArrowUp";
    case VK_DOWN: return "ArrowDown";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "PageUp";
    case VK_NEXT: return "PageDown";
    case VK_SHIFT: return "Shift";
    case VK_CONTROL: return "Control";
    case VK_MENU: return "Alt";
    // Tells Key to work out the character itself.
    default: return nullptr;
    }
}

} // namespace

PageWindow::PageWindow(HWND parent, Input input) : FInput(std::move(input))
{
    WNDCLASSW windowClass{};
    // Without this style Windows sends no WM_LBUTTONDBLCLK, and a click count of 2 would never
    // reach the page.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &PageWindow::WindowProc;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassW(&windowClass);
    // The last argument carries the object to WM_NCCREATE, where WindowProc stores it. The window
    // starts 0 by 0 and shows nothing until it is given a size.
    FWindow = ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                                windowClass.hInstance, this);
}

PageWindow::~PageWindow()
{
    // With the user data cleared first, the messages DestroyWindow sends go to DefWindowProcW
    // instead of an object that is being torn down.
    if (FWindow) {
        ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
        ::DestroyWindow(FWindow);
    }
}

// Everything is decoded into locals and moved into the members at the end, so a picture that fails
// leaves the previous frame on display.
bool PageWindow::SetFrame(const std::string& picture)
{
    static const bool comReady = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) || true;
    (void)comReady;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return false;
    ComPtr<IStream> stream;
    stream = Adopt(::SHCreateMemStream(reinterpret_cast<const BYTE*>(picture.data()), static_cast<UINT>(picture.size())));
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // The chain stops at the first failure, so each step uses only what the earlier ones made. The
    // size limit also keeps the arithmetic below in range: 16384 * 16384 * 4 is 1,073,741,824
    // bytes, which still fits a UINT.
    if (!stream || FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel memory behind bits belongs to the bitmap and is freed with it.
    TBitmapHandle bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return false;
    // Rows of 32-bit pixels need no padding: 801 pixels make a stride of 3204 bytes, the same for
    // WIC and for the DIB.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits))))
        return false;
    FFrame = std::move(bitmap);
    FFrameSize = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
    ++FFrames;
    ::InvalidateRect(FWindow, nullptr, FALSE);
    return true;
}

void PageWindow::AfterQuiet(UINT milliseconds, std::function<void()> quiet)
{
    // Setting a timer with an id already in use replaces it, and the earlier callback is dropped.
    // Calls at 0 and 300 ms with a wait of 500 run only the second callback, at about 800 ms.
    FQuiet = std::move(quiet);
    ::SetTimer(FWindow, kQuietTimer, milliseconds, nullptr);
}

void PageWindow::SetBackground(COLORREF color)
{
    FBackground = color;
    ::InvalidateRect(FWindow, nullptr, FALSE);
}

// GetKeyState gives the state as of the message being handled, negative while the key is down.
// Ctrl and Shift together give 2 | 8 = 10.
int PageWindow::Modifiers()
{
    // DevTools modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8.
    return (::GetKeyState(VK_MENU) < 0 ? 1 : 0) | (::GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (::GetKeyState(VK_SHIFT) < 0 ? 8 : 0);
}

// lParam must hold client coordinates. They are read as signed, since a captured drag can go left
// of or above the window. At zoom 1.5, x 300 becomes 200.
void PageWindow::Mouse(const char* type, LPARAM lParam, const char* button, int clickCount, double deltaX, double deltaY)
{
    // The page's coordinates are CSS pixels: the window's divided by the zoom.
    nlohmann::json params = {{"type", type},
                             {"x", GET_X_LPARAM(lParam) / FZoom},
                             {"y", GET_Y_LPARAM(lParam) / FZoom},
                             {"modifiers", Modifiers()},
                             {"button", button},
                             {"buttons", FButtons},
                             {"clickCount", clickCount}};
    // Compared as a string because type is a pointer, and == on it would compare addresses.
    if (std::string(type) == "mouseWheel") {
        params["deltaX"] = deltaX;
        params["deltaY"] = deltaY;
    }
    FInput("Input.dispatchMouseEvent", std::move(params));
}

void PageWindow::Key(const char* type, WPARAM wParam, LPARAM lParam)
{
    // Bit 30 of lParam is the key's previous state: set on a key-down, it means the key was
    // already held and is repeating.
    nlohmann::json params = {{"type", type},
                             {"windowsVirtualKeyCode", static_cast<int>(wParam)},
                             {"nativeVirtualKeyCode", static_cast<int>(wParam)},
                             {"modifiers", Modifiers()},
                             {"autoRepeat", (lParam & 0x40000000) != 0}};
    if (const char* name = KeyName(wParam)) {
        params["key"] = name;
    } else {
        // A character key: the character it gives without modifiers (what KeyboardEvent.key shows).
        BYTE state[256]{};
        // Shift is the one modifier copied into the otherwise empty state. Shift+A gives "A",
        // while Ctrl+A still gives "a" and not a control character.
        if (::GetKeyState(VK_SHIFT) < 0)
            state[VK_SHIFT] = 0x80;
        wchar_t text[4]{};
        const int n = ::ToUnicode(static_cast<UINT>(wParam), static_cast<UINT>((lParam >> 16) & 0xFF), state, text, 4, 0);
        // Only a single printable ASCII character is passed on. Dead keys, which return a negative
        // count, and other characters send the event without "key".
        if (n == 1 && text[0] >= 0x20 && text[0] < 0x7F)
            params["key"] = std::string(1, static_cast<char>(text[0]));
    }
    FInput("Input.dispatchKeyEvent", std::move(params));
}

LRESULT CALLBACK PageWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<PageWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Null before WM_NCCREATE has stored the pointer and again once the destructor has cleared it.
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    try {
        return self->Handle(window, message, wParam, lParam);
    } catch (...) {
        return 0; // no exception crosses the window procedure
    }
}

LRESULT PageWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // FWindow is not set yet while the window is being created.
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background is erased: WM_PAINT covers the whole client area itself, and
        // erasing first would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(FWindow, &paint);
        RECT client;
        ::GetClientRect(FWindow, &client);
        int drawnWidth = 0, drawnHeight = 0;
        if (FFrame) {
            // Frames come in CSS pixels: drawn at the zoom, they fill the window.
            drawnWidth = static_cast<int>(FFrameSize.cx * FZoom + 0.5);
            drawnHeight = static_cast<int>(FFrameSize.cy * FZoom + 0.5);
            const ScopedMemoryDC memory(dc);
            const ScopedSelectObject frame(memory.Get(), FFrame.Get());
            // An unscaled frame is copied pixel for pixel. Otherwise HALFTONE averages the pixels,
            // and that mode needs the brush origin set again after it is chosen.
            if (drawnWidth == FFrameSize.cx && drawnHeight == FFrameSize.cy) {
                ::BitBlt(dc, 0, 0, FFrameSize.cx, FFrameSize.cy, memory.Get(), 0, 0, SRCCOPY);
            } else {
                ::SetStretchBltMode(dc, HALFTONE);
                ::SetBrushOrgEx(dc, 0, 0, nullptr);
                ::StretchBlt(dc, 0, 0, drawnWidth, drawnHeight, memory.Get(), 0, 0, FFrameSize.cx, FFrameSize.cy,
                             SRCCOPY);
            }
            if (Tracing())
                Trace("frame drawn");
        }
        // Where no frame covers the window yet, the page's background colour.
        const TBrushHandle brush(::CreateSolidBrush(FBackground));
        // Two strips that do not overlap: a 900 by 700 frame in a 1000 by 800 window leaves 100 by
        // 800 on the right and 900 by 100 below. With no frame, the right strip is the whole
        // window.
        RECT right{drawnWidth, 0, client.right, client.bottom}, below{0, drawnHeight, drawnWidth, client.bottom};
        ::FillRect(dc, &right, brush.Get());
        ::FillRect(dc, &below, brush.Get());
        ::EndPaint(FWindow, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        // A move names the button held during a drag, left before right.
        Mouse("mouseMoved", lParam, FButtons & 1 ? "left" : FButtons & 2 ? "right" : "none", 0);
        return 0;
    // A double click's second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, so
    // both set the button bit. The capture brings the release here even when it happens outside
    // the window; without it the bit would stay set.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ::SetFocus(FWindow);
        ::SetCapture(FWindow);
        FButtons |= 1;
        Mouse("mousePressed", lParam, "left", message == WM_LBUTTONDBLCLK ? 2 : 1);
        return 0;
    case WM_LBUTTONUP:
        // Cleared before Mouse runs, so the event's "buttons" holds what is still down after the
        // release.
        FButtons &= ~1;
        ::ReleaseCapture();
        Mouse("mouseReleased", lParam, "left", 1);
        return 0;
    case WM_RBUTTONDOWN:
        ::SetFocus(FWindow);
        FButtons |= 2;
        Mouse("mousePressed", lParam, "right", 1);
        return 0;
    case WM_RBUTTONUP:
        FButtons &= ~2;
        Mouse("mouseReleased", lParam, "right", 1);
        return 0;
    case WM_MBUTTONDOWN:
        FButtons |= 4;
        Mouse("mousePressed", lParam, "middle", 1);
        return 0;
    case WM_MBUTTONUP:
        FButtons &= ~4;
        Mouse("mouseReleased", lParam, "middle", 1);
        return 0;
    case WM_MOUSEWHEEL: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; // screen coordinates
        ::ScreenToClient(FWindow, &at);
        // One notch (120) scrolls 100 CSS pixels, down for a wheel turned towards the user.
        const double delta = -GET_WHEEL_DELTA_WPARAM(wParam) * 100.0 / WHEEL_DELTA;
        // The client position is packed again because Mouse expects an lParam. A fine wheel that
        // reports 30 instead of 120 gives -25.
        Mouse("mouseWheel", MAKELPARAM(at.x, at.y), "none", 0, 0, delta);
        return 0;
    }
    // The raw event carries no text; that follows from WM_CHAR, so a character is not typed twice.
    // System keys also go on to DefWindowProcW, which keeps Alt+F4 and the like working.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Key("rawKeyDown", wParam, lParam);
        return message == WM_SYSKEYDOWN ? ::DefWindowProcW(window, message, wParam, lParam) : 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        Key("keyUp", wParam, lParam);
        return message == WM_SYSKEYUP ? ::DefWindowProcW(window, message, wParam, lParam) : 0;
    case WM_CHAR:
        // Enter passes as '\r'. Other control characters, such as Backspace or Ctrl+A, are dropped
        // here, as the page already had their key-down.
        if (wParam >= 0x20 || wParam == '\r') {
            const auto unit = static_cast<char16_t>(wParam);
            if (unit >= 0xD800 && unit <= 0xDBFF) { // the first half of a pair: wait for the second
                FHighSurrogate = unit;
                return 0;
            }
            std::u16string text;
            // U+1F600 comes as D83D and then DE00; both are joined and sent as one event with four
            // UTF-8 bytes.
            if (unit >= 0xDC00 && unit <= 0xDFFF && FHighSurrogate)
                text += FHighSurrogate;
            text += unit;
            // Cleared after each character, so a leftover first half cannot join a later one.
            FHighSurrogate = 0;
            const std::string utf8 = StringToUtf8(text);
            FInput("Input.dispatchKeyEvent", {{"type", "char"}, {"text", utf8}, {"unmodifiedText", utf8},
                                              {"modifiers", Modifiers()}});
        }
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog, Tab, Enter, Escape and the arrows would otherwise be taken for dialog
        // navigation.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_TIMER:
        if (wParam != kQuietTimer)
            return ::DefWindowProcW(window, message, wParam, lParam);
        ::KillTimer(FWindow, kQuietTimer);
        if (FQuiet) {
            // Moved out before the call, so the callback may itself call AfterQuiet without its
            // new callback being wiped.
            const auto quiet = std::move(FQuiet);
            FQuiet = nullptr;
            quiet();
        }
        return 0;
    default:
        // Uses the window parameter because WM_NCCREATE itself comes through here while FWindow is
        // still null.
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace webview
