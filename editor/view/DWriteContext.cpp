// TDWriteContext: availability, the shared factories, the render target and its primitives, the
// background bitmaps, the font objects with their fallback, features and rendering parameters.
#include "DWriteInternal.h"
#include "base/SystemHandles_win.h"
#include "framework/WindowsVersion.h"

#include "framework/Bitmap.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Paints rectangles, lines and background pictures with Direct2D onto a GDI DC, and builds the
// DirectWrite objects that text drawing needs. The factories are made on demand and shared by the
// process; the context borrows them and owns what it makes from them. A painter binds a DC, the
// primitives open drawing by themselves, and EndDraw closes it. A new font runs from SetFont
// through ResetFont and CreateTextFormat to CreateFontObjects, which also attaches the fallback.
// Failed steps leave members empty, and later calls test for that.
static_assert(sizeof(TFontFeature) == sizeof(DWRITE_FONT_FEATURE));

namespace {

bool WindowsAtLeast81() noexcept
{
    // Windows 8.1 is version 6.3, so 6.2 fails while 6.3 and 10.0 pass.
    const TWindowsVersion v = RealWindowsVersion();
    return v.Major > 6 || (v.Major == 6 && v.Minor >= 3);
}

// Settles a race between two first callers: one object stays in the slot and the slot takes over
// its creation reference. Callers therefore get a borrowed pointer and must not release it.
template <class T> T* Publish(std::atomic<T*>& slot, T* made) noexcept
{
    T* expected = nullptr;
    // A failed exchange writes the slot's present pointer into expected, which is how the loser
    // comes to return the winner's object.
    if (!slot.compare_exchange_strong(expected, made)) {
        made->Release(); // another caller was first
        return expected;
    }
    return made;
}

std::atomic<ID2D1Factory*> D2DFactory{nullptr};
std::atomic<IDWriteFactory*> DWriteFactory{nullptr};
std::atomic<IDWriteFactory2*> DWriteFactory2{nullptr};
std::unique_ptr<TDWriteContext> SharedContext;

template <class T> void ReleaseShared(std::atomic<T*>& slot) noexcept
{
    // The slot is emptied before the release, so a getter called later finds null and makes a new
    // factory, and a second release does nothing.
    if (T* f = slot.exchange(nullptr))
        f->Release();
}

// The owner of the shared objects above: they go as the program's statics end, while every thread
// and module still runs. The Direct2D factory keeps the Direct3D device of its render targets, with a
// thread of its own; left to the end of the process, the device and its thread met the system's own
// shutdown still alive, where Wine's Direct3D crashed.
struct TSharedDWriteOwner {
    // Declared after SharedContext and therefore destroyed before it, as statics of one file go in
    // reverse order; ReleaseSharedDWrite still finds a live pointer to reset.
    ~TSharedDWriteOwner() { ReleaseSharedDWrite(); }
} SharedDWriteOwner;

// Whether a DC render target starts from what its DC holds. Windows' does; Wine's starts from a blank
// surface and would paint the whole bound rectangle over the GDI background. -1: not asked yet.
int TargetKeepsDC = -1;

D2D1_RECT_F RectF(const RECT& r) noexcept
{
    return D2D1::RectF(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                       static_cast<float>(r.bottom));
}

} // namespace

bool LibraryExportsFunction(const wchar_t* library, const char* function) noexcept
{
    // Mapped as an image (sections at their addresses) for reading only; the handle's low bits mark it.
    const TModuleHandle mapped(::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE));
    if (!mapped)
        return false;
    // Masks off the two marker bits to get the real base: a handle of 0x10002 gives 0x10000. With
    // the sections laid out at their addresses, any relative address in the headers can simply be
    // added to it.
    const auto* base = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(mapped.Get()) & ~uintptr_t{3});
    bool found = false;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    // The order of the tests matters: the NT headers are read only once the DOS signature matches.
    // The magic must be that of this build, since IMAGE_NT_HEADERS has the 32-bit or the 64-bit
    // layout of the program itself.
    if (dos->e_magic == IMAGE_DOS_SIGNATURE && nt->Signature == IMAGE_NT_SIGNATURE &&
        nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR_MAGIC &&
        nt->OptionalHeader.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_EXPORT) {
        const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        if (entry.VirtualAddress && entry.Size >= sizeof(IMAGE_EXPORT_DIRECTORY) &&
            entry.VirtualAddress < nt->OptionalHeader.SizeOfImage) {
            const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
            const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
            // Each entry of the name table is itself a relative address of a zero-terminated
            // string. The comparison is exact, including case, and an export that has only an
            // ordinal is not found.
            for (DWORD i = 0; i < exports->NumberOfNames && !found; ++i)
                found = std::strcmp(reinterpret_cast<const char*>(base + names[i]), function) == 0;
        }
    }
    return found;
}

bool IsDWriteAvailable() noexcept
{
    // Loading d2d1.dll to ask would start Direct3D with it (under Wine OpenGL too), tens of
    // milliseconds of every start for a yes that the export table gives as well.
    static const bool available = LibraryExportsFunction(L"d2d1.dll", "D2D1CreateFactory");
    return available;
}

bool IsColorFontSupported() noexcept { return WindowsAtLeast81(); }
// Windows 8.1 brought the fallback builder; a system that reports an older version but offers the
// builder's factory (Wine) supports it all the same.
bool IsFontFallbackSupported() noexcept { return WindowsAtLeast81() || GetDWriteFactory2() != nullptr; }
bool IsVerticalDWriteSupported() noexcept { return WindowsAtLeast81(); }

// Looks the entry point up at run time, so the program starts without the library too. A failure
// is not remembered: the next call tries again.
ID2D1Factory* GetD2DFactory() noexcept
{
    if (ID2D1Factory* f = D2DFactory.load())
        return f;
    using CreateProc = HRESULT(WINAPI*)(D2D1_FACTORY_TYPE, REFIID, const D2D1_FACTORY_OPTIONS*, void**);
    HMODULE d2d = ::LoadLibraryW(L"d2d1.dll"); // kept loaded with the factory
    auto create = d2d ? reinterpret_cast<CreateProc>(reinterpret_cast<void*>(::GetProcAddress(d2d, "D2D1CreateFactory")))
                      : nullptr;
    ID2D1Factory* made = nullptr;
    // A single-threaded factory does no locking of its own, so it and the objects made from it
    // must not be used by two threads at once.
    if (!create || FAILED(create(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                 reinterpret_cast<void**>(&made))) || !made)
        return nullptr;
    return Publish(D2DFactory, made);
}

IDWriteFactory* GetDWriteFactory() noexcept
{
    if (IDWriteFactory* f = DWriteFactory.load())
        return f;
    using CreateProc = HRESULT(WINAPI*)(DWRITE_FACTORY_TYPE, REFIID, IUnknown**);
    HMODULE dwrite = ::LoadLibraryW(L"DWRITE.DLL");
    auto create = dwrite ? reinterpret_cast<CreateProc>(
                               reinterpret_cast<void*>(::GetProcAddress(dwrite, "DWriteCreateFactory")))
                         : nullptr;
    IUnknown* made = nullptr;
    if (!create || FAILED(create(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), &made)) || !made)
        return nullptr;
    // The cast is valid because the object was asked for by the identifier of IDWriteFactory, so
    // the pointer already is that interface.
    return Publish(DWriteFactory, static_cast<IDWriteFactory*>(made));
}

// Queries the basic factory for its newer interface. The query yields a reference of its own,
// which this slot holds apart from the one in DWriteFactory; systems without the interface give
// nullptr.
IDWriteFactory2* GetDWriteFactory2() noexcept
{
    if (IDWriteFactory2* f = DWriteFactory2.load())
        return f;
    IDWriteFactory* factory = GetDWriteFactory();
    IDWriteFactory2* made = nullptr;
    if (!factory || FAILED(factory->QueryInterface(__uuidof(IDWriteFactory2), reinterpret_cast<void**>(&made))) ||
        !made)
        return nullptr;
    return Publish(DWriteFactory2, made);
}

D2D1_COLOR_F ColorToColorF(int32_t color) noexcept
{
    // clNone becomes fully transparent here only; ColorToColorFAlpha applies the alpha it is given
    // to any colour.
    return ColorToColorFAlpha(color, color == clNone ? 0.0f : 1.0f);
}

D2D1_COLOR_F ColorToColorFAlpha(int32_t color, float alpha) noexcept
{
    const COLORREF rgb = ColorToRGB(static_cast<TColor>(color));
    // Direct2D takes channels from 0 to 1, so a red of 51 becomes 0.2.
    return D2D1::ColorF(GetRValue(rgb) / 255.0f, GetGValue(rgb) / 255.0f, GetBValue(rgb) / 255.0f, alpha);
}

TDWriteContext::TDWriteContext()
{
    FAnalysis = new TTextAnalysis;
    // Each step runs only if the one before succeeded. Without a factory all three members stay
    // empty, and the methods that use them check first.
    if (IDWriteFactory* factory = GetDWriteFactory()) {
        if (SUCCEEDED(factory->GetGdiInterop(FGdiInterop.Put())) &&
            SUCCEEDED(factory->CreateRenderingParams(FRenderingParams.Put())))
            factory->CreateTextAnalyzer(FTextAnalyzer.Put());
    }
    // No feature list is given yet, so this sets up the defaults with ligatures on; a later call
    // replaces them.
    SetFontFeatures(true, nullptr);
    LoadPrivateFonts();
}

TDWriteContext::~TDWriteContext()
{
    FAnalysis->Release();
}

// --- the render target

void TDWriteContext::BindDC(HDC dc, const RECT& rect)
{
    FDC = dc;
    FRect = rect;
    // An existing target is kept and only bound anew, after EndDraw has finished what was still
    // open. Without one, CreateRenderTarget does the binding as its last step.
    if (FRenderTarget) {
        EndDraw();
        BindTarget();
    } else {
        CreateRenderTarget();
    }
}

void TDWriteContext::BeginDraw()
{
    // Lets every primitive call this first at no cost. When no target can be made, FDrawing stays
    // false, and that is what the primitives test before they draw.
    if (FDrawing)
        return;
    CreateRenderTarget();
    if (!FRenderTarget)
        return;
    FRenderTarget->BeginDraw();
    FDrawing = true;
    // Has to follow the target's BeginDraw, because Direct2D hands out its GDI surface only while
    // drawing is open.
    if (TargetKeepsDC == 0)
        SeedFromDC();
}

void TDWriteContext::SeedFromDC()
{
    // Copies the bound rectangle of the DC into the target's surface, as Windows' target does itself.
    if (!FDC)
        return;
    // The target's origin is the corner of FRect, so the two sides of the copy differ: for a
    // rectangle from (10, 20) to (110, 70), 100 by 50 pixels go from (10, 20) of the DC to (0, 0)
    // of the surface.
    TComRef<ID2D1GdiInteropRenderTarget> interop = FRenderTarget.As<ID2D1GdiInteropRenderTarget>();
    HDC surface = nullptr;
    if (!interop || FAILED(interop->GetDC(D2D1_DC_INITIALIZE_MODE_CLEAR, &surface)) || !surface)
        return;
    ::BitBlt(surface, 0, 0, FRect.right - FRect.left, FRect.bottom - FRect.top, FDC, FRect.left, FRect.top, SRCCOPY);
    // nullptr declares the whole surface changed. Direct2D cannot go on drawing until the DC is
    // given back.
    interop->ReleaseDC(nullptr);
}

void TDWriteContext::EndDraw()
{
    if (!FDrawing)
        return;
    FDrawing = false;
    // This result means that the device behind the target is lost. The target, brush and stroke
    // are dropped and made again, and CreateRenderTarget binds the new target to the same FDC and
    // FRect.
    if (FRenderTarget->EndDraw() == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
        ReleaseRenderTarget();
        CreateRenderTarget();
    }
}

void TDWriteContext::CreateRenderTarget()
{
    if (FRenderTarget)
        return;
    ID2D1Factory* factory = GetD2DFactory();
    if (!factory)
        return;
    // A DC render target requires this blue-green-red-alpha format. The GDI-compatible usage is
    // what allows SeedFromDC to ask for the surface's DC.
    const D2D1_RENDER_TARGET_PROPERTIES props = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE), 0, 0,
        D2D1_RENDER_TARGET_USAGE_GDI_COMPATIBLE, D2D1_FEATURE_LEVEL_DEFAULT);
    bool ok = SUCCEEDED(factory->CreateDCRenderTarget(&props, FRenderTarget.Put()));
    // The results are chained through ok, so the brush is not asked of a target that was not made,
    // and the stroke is made only when the brush exists.
    ok = ok && SUCCEEDED(FRenderTarget->CreateSolidColorBrush(D2D1::ColorF(0, 0, 0, 1), FBrush.Put()));
    if (ok) {
        const D2D1_STROKE_STYLE_PROPERTIES stroke = D2D1::StrokeStyleProperties(
            D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_ROUND, D2D1_LINE_JOIN_ROUND, 10.0f,
            D2D1_DASH_STYLE_DASH, 0.0f);
        ok = SUCCEEDED(factory->CreateStrokeStyle(&stroke, nullptr, 0, FDashStyle.Put()));
    }
    // Antialiasing and text settings belong to the target, so each new one has to be given them
    // again.
    if (FRenderTarget)
        ApplyTextRendering();
    if (!ok)
        return;
    if (TargetKeepsDC < 0) {
        // Draw nothing into a one-pixel DC of a known colour and see whether the colour survives.
        TBitmap probe;
        probe.SetSize(1, 1);
        ::SetPixelV(probe.Canvas().Handle(), 0, 0, RGB(0x12, 0x34, 0x56));
        const RECT one{0, 0, 1, 1};
        // Taken as the answer if the bind fails, so that no seeding is done. The variable is
        // shared by the process, so the probe runs once, not for each new target.
        TargetKeepsDC = 1;
        if (SUCCEEDED(FRenderTarget->BindDC(probe.Canvas().Handle(), &one))) {
            FRenderTarget->BeginDraw();
            FRenderTarget->EndDraw();
            ::GdiFlush();
            TargetKeepsDC = ::GetPixel(probe.Canvas().Handle(), 0, 0) == RGB(0x12, 0x34, 0x56) ? 1 : 0;
        }
    }
    // Also moves the target off the probe's bitmap, to which it may still be bound, before the
    // bitmap's DC is used no more.
    BindTarget();
}

void TDWriteContext::ReleaseRenderTarget() noexcept
{
    // Cleared so that the next BeginDraw opens drawing on the new target instead of returning
    // early. The brush goes before the target that made it.
    FDrawing = false;
    FDashStyle.Reset();
    FBrush.Reset();
    FRenderTarget.Reset();
}

void TDWriteContext::BindTarget()
{
    if (!FRenderTarget)
        return;
    FRenderTarget->BindDC(FDC, &FRect);
    // Discards a transform left by earlier drawing, so that coordinates count from the corner of
    // the bound rectangle.
    FRenderTarget->SetTransform(D2D1::Matrix3x2F::Identity());
}

void TDWriteContext::ApplyTextRendering()
{
    // Turns off edge smoothing for shapes only; text has its own mode, set below. The caller must
    // have made sure that a target exists.
    FRenderTarget->SetAntialiasMode(D2D1_ANTIALIAS_MODE_ALIASED);
    if (!FRenderingParams)
        return;
    FRenderTarget->SetTextRenderingParams(FRenderingParams.Get());
    const DWRITE_RENDERING_MODE mode = FRenderingParams->GetRenderingMode();
    // Aliased and outline rendering take the default text antialiasing.
    const bool plain = mode == DWRITE_RENDERING_MODE_ALIASED || mode == DWRITE_RENDERING_MODE_OUTLINE;
    FRenderTarget->SetTextAntialiasMode(static_cast<D2D1_TEXT_ANTIALIAS_MODE>(plain ? 0 : FTextAntialiasMode));
}

// --- primitives

void TDWriteContext::FillRect(const TBrush& brush, const RECT& rect, uint8_t alpha)
{
    // A clear brush paints nothing, so it does not open drawing either.
    if (brush.Style() == TBrushStyle::bsClear)
        return;
    FillRect(brush.Color(), rect, alpha);
}

void TDWriteContext::FillRect(int32_t color, const RECT& rect, uint8_t alpha)
{
    BeginDraw();
    if (!FDrawing || !FBrush)
        return;
    // The one solid brush is recoloured before each use, so no primitive may rely on the colour
    // left by another. An alpha of 128 becomes about 0.5.
    FBrush->SetColor(ColorToColorFAlpha(color, alpha == 255 ? 1.0f : alpha / 255.0f));
    FRenderTarget->FillRectangle(RectF(rect), FBrush.Get());
}

void TDWriteContext::DrawLine(const TPen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    BeginDraw();
    if (!FDrawing || !FBrush)
        return;
    FBrush->SetColor(ColorToColorFAlpha(pen.Color(), 1.0f));
    // Both ends move together, which keeps length and slope. A vertical line from (5, 0) to (5,
    // 10) is drawn at x = 6 with y unchanged; Direct2D centres a stroke on its coordinates, so at
    // width 1 it spans 5.5 to 6.5 instead of 4.5 to 5.5.
    if (x1 >= x2) {
        ++x1;
        ++x2;
    }
    if (y1 >= y2) {
        ++y1;
        ++y2;
    }
    // A null stroke style means a solid line; psDot alone takes the dashed stroke that was made
    // along with the target.
    FRenderTarget->DrawLine(D2D1::Point2F(static_cast<float>(x1), static_cast<float>(y1)),
                            D2D1::Point2F(static_cast<float>(x2), static_cast<float>(y2)), FBrush.Get(),
                            static_cast<float>(pen.Width()),
                            pen.Style() == TPenStyle::psDot ? FDashStyle.Get() : nullptr);
}

void TDWriteContext::DrawDot(const TPen& pen, int32_t x, int32_t y)
{
    BeginDraw();
    if (!FDrawing || !FBrush)
        return;
    FBrush->SetColor(ColorToColorFAlpha(pen.Color(), 1.0f));
    // A dot is a short diagonal across one pixel: for (4, 7) the line runs to (5, 8), through the
    // pixel's centre at (4.5, 7.5).
    FRenderTarget->DrawLine(D2D1::Point2F(static_cast<float>(x), static_cast<float>(y)),
                            D2D1::Point2F(static_cast<float>(x + 1), static_cast<float>(y + 1)), FBrush.Get(),
                            static_cast<float>(pen.Width()));
}

void TDWriteContext::SetBackgroundBitmap(TBitmap& source, int index)
{
    // A Direct2D bitmap is made by a render target, so there has to be one even if nothing has
    // been painted yet.
    CreateRenderTarget();
    // The former picture goes first. An empty source or a failure on the way leaves the slot
    // empty, and DrawBackground then draws nothing.
    FBitmaps[index].Reset();
    const int w = source.Width(), h = source.Height();
    if (!FRenderTarget || w <= 0 || h <= 0)
        return;
    ::GdiFlush();
    // 32-bit rows, top row first, from the DIB section's own rows.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Any other format is read as three bytes per pixel, so the source must have 24 or 32 bits.
    // Both store blue, green, red, the order the target format wants.
    const bool wide = source.PixelFormat() == TPixelFormat::pf32bit;
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(source.ScanLine(y));
        // The packed copy has no row padding: at a width of 100, row 2 starts at byte 800. That is
        // also why the pitch given to CreateBitmap is w * 4.
        uint8_t* out = &pixels[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
        if (!row)
            return;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + x * (wide ? 4 : 3);
            out[4 * x] = p[0];
            out[4 * x + 1] = p[1];
            out[4 * x + 2] = p[2];
            out[4 * x + 3] = 0xFF;
        }
    }
    const D2D1_BITMAP_PROPERTIES props =
        D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE), 0, 0);
    FRenderTarget->CreateBitmap(D2D1::SizeU(static_cast<UINT32>(w), static_cast<UINT32>(h)), pixels.data(),
                                static_cast<UINT32>(w) * 4, &props, FBitmaps[index].Put());
}

void TDWriteContext::DrawBackground(const RECT& rect, int index)
{
    // Tested before BeginDraw, so that a view without a picture does not open drawing for nothing.
    if (!FBitmaps[index])
        return;
    BeginDraw();
    if (!FDrawing)
        return;
    const D2D1_RECT_F r = RectF(rect);
    // The same rectangle serves as destination and source, so the picture lies fixed to the
    // target's origin at its own size, and a partial repaint fits what is already there.
    FRenderTarget->DrawBitmap(FBitmaps[index].Get(), r, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, r);
}

// --- fonts and settings

void TDWriteContext::SetFont(HFONT font)
{
    // Only the handle is compared. ResetFont rebuilds the objects unconditionally, for when the
    // handle is the same but other settings have changed, such as the fallback fonts.
    if (font == FFont)
        return;
    FFont = font;
    ResetFont();
}

void TDWriteContext::ResetFont()
{
    LOGFONTW lf{};
    // Without a font, or with a handle GDI cannot describe, the present font objects stay as they
    // are.
    if (!FFont || !::GetObjectW(FFont, sizeof(lf), &lf))
        return;
    // The second attempt keeps the height and other fields and changes only the face. Its result
    // is dropped: if it fails too, there may be no text format, which TextFormat reports as
    // nullptr.
    if (FAILED(CreateTextFormat(lf))) {
        std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
        std::wcscpy(lf.lfFaceName, L"メイリオ");
        (void)CreateTextFormat(lf);
    }
}

HRESULT TDWriteContext::CreateTextFormat(LOGFONTW& lf)
{
    // The strings and vectors used on the way can throw when memory runs out; the callers expect
    // an HRESULT.
    try {
        IDWriteFontCollection* collection = nullptr;
        String family;
        HRESULT hr = CreateFontObjects(lf, collection, family);
        if (FAILED(hr))
            return hr;
        // With these three settings a run stays on one line and starts at the top left corner of
        // its layout box.
        FTextFormat->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_LEADING);
        FTextFormat->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
        FTextFormat->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
        DWRITE_FONT_METRICS m{};
        FFontFace->GetMetrics(&m);
        const float size = FTextFormat->GetFontSize();
        const float units = m.designUnitsPerEm ? m.designUnitsPerEm : 1.0f;
        // Scales design units to pixels and rounds to the nearest: an ascent of 1900 with 2048
        // units per em at size 16 is 14.84, so 15. TextHeight rounds the sum of ascent and descent
        // once, not each part.
        Ascent = static_cast<int32_t>(m.ascent * size / units + 0.5f);
        TextHeight = static_cast<int32_t>((m.ascent + m.descent) * size / units + 0.5f);
        LineGap = static_cast<int32_t>(m.lineGap * size / units + 0.5f);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TDWriteContext::CreateFontObjects(LOGFONTW& lf, IDWriteFontCollection*& collection, String& family)
{
    ++FFontObjectsMade;
    // Dropped before anything can fail, so that a failed build does not leave the previous font's
    // format in use.
    FTextFormat.Reset();
    IDWriteFactory* factory = GetDWriteFactory();
    if (!factory || !FGdiInterop)
        return E_FAIL;
    const String faceName = FromWStr(lf.lfFaceName);
    // The one-font collection belongs to a face name. It is kept while only the size changes and
    // thrown away as soon as another face is asked for.
    if (faceName != FFaceName) {
        FFaceCollection.Reset();
        FFaceName = faceName;
    }
    // 0 is FW_DONTCARE: the weight in the LOGFONT is ignored, and the regular face is looked up.
    // FBoldWeight holds the weight for bold text.
    lf.lfWeight = 0;
    TComRef<IDWriteFont> font;
    TComRef<IDWriteFontCollection> system;
    HRESULT hr = FGdiInterop->CreateFontFromLOGFONT(&lf, font.Put());
    if (FAILED(hr)) {
        // A face only GDI knows (registered privately with GDI): its file becomes a collection of one.
        {
            const TFontHandle gdiFont(::CreateFontIndirectW(&lf));
            const ScopedMemoryDC dc;
            const ScopedSelectObject select(dc.Get(), gdiFont.Get());
            hr = FGdiInterop->CreateFontFaceFromHdc(dc.Get(), FFontFace.Put());
        }
        if (FAILED(hr))
            return hr;
        if (!FFaceCollection) {
            UINT32 count = 1;
            TComRef<IDWriteFontFile> file;
            hr = FFontFace->GetFiles(&count, file.Put());
            if (FAILED(hr))
                return hr;
            std::vector<TComRef<IDWriteFontFile>> files{file};
            hr = MakeFontCollection(std::move(files), FFaceCollection);
            if (FAILED(hr))
                return hr;
        }
        // Turns the bare font face back into a font with weight, style and family, which the steps
        // shared by both branches need.
        hr = FFaceCollection->GetFontFromFontFace(FFontFace.Get(), font.Put());
        if (FAILED(hr))
            return hr;
        collection = FFaceCollection.Get();
    } else {
        hr = font->CreateFontFace(FFontFace.Put());
        if (FAILED(hr))
            return hr;
        hr = factory->GetSystemFontCollection(system.Put(), FALSE);
        if (FAILED(hr))
            return hr;
        collection = system.Get();
    }
    // Three steps of 100 above the face's own weight, capped at DirectWrite's maximum: 400 gives
    // 700, while 700 gives 999 and not 1000.
    FBoldWeight = std::min(static_cast<int32_t>(font->GetWeight()) + 300, 999);

    TComRef<IDWriteFontFamily> fontFamily;
    TComRef<IDWriteLocalizedStrings> names;
    wchar_t name[101] = {};
    // Takes the first of the localized names. The limit of 100 includes the closing zero, so a
    // family name of 100 characters or more makes the call fail.
    if (FAILED(hr = font->GetFontFamily(fontFamily.Put())) || FAILED(hr = fontFamily->GetFamilyNames(names.Put())) ||
        FAILED(hr = names->GetString(0, name, 100)))
        return hr;
    family = FromWStr(name);

    // A negative height is the em size itself: -16 gives 16.
    float size = static_cast<float>(-lf.lfHeight);
    if (lf.lfHeight >= 0) {
        // A cell height: the em is the cell's share of ascent plus descent.
        DWRITE_FONT_METRICS m{};
        font->GetMetrics(&m);
        // A cell height of 20 with 2048 units per em and ascent plus descent of 2400 gives an em
        // of 17.07. The lower bound of 1 avoids a division by zero.
        size = static_cast<float>(lf.lfHeight) * m.designUnitsPerEm / static_cast<float>(std::max(1, m.ascent + m.descent));
    }
    wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
    if (!::GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH))
        return HRESULT_FROM_WIN32(::GetLastError());
    hr = factory->CreateTextFormat(name, collection, font->GetWeight(), font->GetStyle(), font->GetStretch(), size,
                                   locale, FTextFormat.Put());
    if (FAILED(hr))
        return hr;
    // The format is usable only together with its fallback: if that cannot be built, the format is
    // dropped and the error passed on.
    if (IsFontFallbackSupported() && FAILED(hr = BuildFallback(FTextFormat.Get()))) {
        FTextFormat.Reset();
        return hr;
    }
    FFontSize = size;
    return S_OK;
}

HRESULT TDWriteContext::BuildFallback(IDWriteTextFormat* format)
{
    IDWriteFactory2* factory2 = GetDWriteFactory2();
    if (!factory2)
        return E_NOINTERFACE;
    TComRef<IDWriteFontFallbackBuilder> builder;
    TComRef<IDWriteFontCollection> system;
    HRESULT hr = factory2->CreateFontFallbackBuilder(builder.Put());
    if (FAILED(hr) || FAILED(hr = factory2->GetSystemFontCollection(system.Put(), FALSE)))
        return hr;
    // Flags take the emoji face.
    const DWRITE_UNICODE_RANGE flags{0x1F1E6, 0x1F1FF};
    // The builder wants plain pointers. These point into the strings of FEmojiFonts, which must
    // stay unchanged until AddMapping returns.
    std::vector<const wchar_t*> emoji;
    for (const String& f : FEmojiFonts)
        emoji.push_back(WStr(f));
    // Added first because earlier mappings take precedence: a user entry without ranges covers
    // every code point and would otherwise claim the flags too.
    if (FAILED(hr = builder->AddMapping(&flags, 1, emoji.data(), static_cast<UINT32>(emoji.size()), system.Get(),
                                        nullptr, nullptr, 1.0f)))
        return hr;
    // The order of the entries is their priority, for the same reason.
    for (const String& text : FFallbackFonts) {
        const TFallbackEntry entry = ParseFallbackEntry(text);
        std::vector<DWRITE_UNICODE_RANGE> ranges;
        for (const TDwriteUnicodeRange& r : entry.Ranges)
            ranges.push_back({r.First, r.Last});
        if (ranges.empty())
            ranges.push_back({0, 0xFFFFFFFF}); // no ranges: every code point
        const wchar_t* family = WStr(entry.Family);
        // The system's fonts are asked before the private ones, and a family present in both gets
        // a mapping for each. The private collection may be null, which the test below skips.
        for (IDWriteFontCollection* c : {system.Get(), FPrivateFonts.Get()}) {
            // Only a collection that has the family: Windows passes over a mapping whose family is
            // missing, Wine stops at it, and a font of the folder "Fonts" would never be reached.
            UINT32 index = 0;
            BOOL exists = FALSE;
            if (!c || FAILED(c->FindFamilyName(family, &index, &exists)) || !exists)
                continue;
            if (FAILED(hr = builder->AddMapping(ranges.data(), static_cast<UINT32>(ranges.size()), &family, 1, c,
                                                nullptr, nullptr, entry.Scale)))
                return hr;
        }
    }
    TComRef<IDWriteFontFallback> systemFallback, fallback;
    // The system's own fallback comes last. Wine implements no AddMappings: the user's mappings then
    // stand alone, as there is no system fallback to add anyway.
    if (SUCCEEDED(factory2->GetSystemFontFallback(systemFallback.Put())))
        builder->AddMappings(systemFallback.Get());
    if (FAILED(hr = builder->CreateFontFallback(fallback.Put())))
        return hr;
    // Takes an extra reference for the length of this method, just to reach the query in As; the
    // caller's own reference is untouched.
    TComRef<IDWriteTextFormat> holder(format);
    TComRef<IDWriteTextFormat1> format1 = holder.As<IDWriteTextFormat1>();
    if (!format1)
        return E_NOINTERFACE;
    return format1->SetFontFallback(fallback.Get());
}

void TDWriteContext::SetRenderingParams(TDWriteParams* params)
{
    IDWriteFactory* factory = GetDWriteFactory();
    if (!factory)
        return;
    // Built in a local first, so that a failure returns with the former parameters and mode still
    // in force.
    TComRef<IDWriteRenderingParams> made;
    int32_t mode = 0;
    if (params) {
        // The system's pixel geometry is carried on, and the caller's record now holds it.
        if (FRenderingParams)
            params->PixelGeometry = FRenderingParams->GetPixelGeometry();
        if (FAILED(factory->CreateCustomRenderingParams(params->Gamma, params->EnhancedContrast,
                                                        params->ClearTypeLevel,
                                                        static_cast<DWRITE_PIXEL_GEOMETRY>(params->PixelGeometry),
                                                        static_cast<DWRITE_RENDERING_MODE>(params->RenderingMode),
                                                        made.Put())))
            return;
        mode = params->TextAntiAliasMode;
    } else if (FAILED(factory->CreateRenderingParams(made.Put()))) {
        return;
    }
    // Parameters and antialiasing mode change together, as ApplyTextRendering reads both.
    FRenderingParams = made;
    FTextAntialiasMode = mode;
    if (FRenderTarget) {
        // Closes open drawing first, so text already drawn is finished under the former settings.
        EndDraw();
        ApplyTextRendering();
    }
}

void TDWriteContext::SetFontFeatures(bool ligatures, const std::vector<String>* features)
{
    FFeatures = MakeFontFeatures(ligatures, features ? *features : std::vector<String>());
    // Both typographies are dropped before the new ones are made, so neither can outlive the
    // feature list it was built from.
    FTypography.Reset();
    FHalfWidthTypography.Reset();
    FHalfWidthFeatures = FFeatures;
    // The half-width list is the normal list plus this one feature, switched on by the value 1; it
    // therefore has to be copied after FFeatures is set.
    FHalfWidthFeatures.push_back({FontFeatureTag(u"hwid"), 1});
    IDWriteFactory* factory = GetDWriteFactory();
    if (!factory)
        return;
    auto make = [factory](const std::vector<TFontFeature>& list, TComRef<IDWriteTypography>& typography) {
        if (FAILED(factory->CreateTypography(typography.Put())))
            return false;
        for (const TFontFeature& f : list)
            typography->AddFontFeature({static_cast<DWRITE_FONT_FEATURE_TAG>(f.Tag), f.Parameter});
        return true;
    };
    // The half-width typography is attempted only if the normal one could be made.
    if (make(FFeatures, FTypography))
        make(FHalfWidthFeatures, FHalfWidthTypography);
}

TDWriteContext* GetDWriteContext()
{
    // A context is not made again until ReleaseSharedDWrite has dropped it. Unlike the factory
    // slots, this pointer is not atomic, so callers must not race for the first use.
    if (!SharedContext && IsDWriteAvailable())
        SharedContext = std::make_unique<TDWriteContext>();
    return SharedContext.get();
}

void ReleaseSharedDWrite() noexcept
{
    // The context first: its render target and font objects came from the factories.
    SharedContext.reset();
    // Each slot has a reference of its own, even where two are interfaces of one object, so each
    // needs its own release. TargetKeepsDC is kept, and a new context does not probe again.
    ReleaseShared(DWriteFactory2);
    ReleaseShared(DWriteFactory);
    ReleaseShared(D2DFactory);
}
