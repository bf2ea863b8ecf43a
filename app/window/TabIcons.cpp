// Tab icons from the shell's file information.
#include "app/window/TabIcons.h"

#include "framework/GdiHandle.h"
#include "framework/ImageList.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace {

// The extension of a file name with its dot, upper-cased; empty without one.
String ExtensionKey(const String& fileName) {
    size_t cut = fileName.find_last_of(u"\\/:.");
    if (cut == String::npos || fileName[cut] != u'.') return {};
    String key = fileName.substr(cut);
    for (char16_t& c : key)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return key;
}

// The shell's icon for a name that need not exist; nullptr when it has none.
HICON ShellIcon(const String& fileName, bool small) {
    SHFILEINFOW info{};
    UINT flags = SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | (small ? SHGFI_SMALLICON : 0u);
    if (SHGetFileInfoW(WStr(fileName), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), flags) == 0) return nullptr;
    return info.hIcon;
}

// Draws the icon on the mask colour into a 32-bit bitmap of the list's size and adds it.
int32_t AddIcon(TTabImageList& list, HICON icon) {
    const int32_t width = list.ImageWidth(), height = list.ImageHeight();
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !dc) {
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        return -1;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH mask = CreateSolidBrush(TabIconMaskColor);
    FillRect(dc, &all, mask);
    DeleteObject(mask);
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    SelectObject(dc, old);
    DeleteDC(dc);
    int32_t index = list.AddMasked(bitmap, TabIconMaskColor);
    DeleteObject(bitmap);
    return index;
}

} // namespace

int32_t TTabIcons::ImageIndexOf(const String& fileName) {
    if (fileName.empty()) return -1;
    const String key = ExtensionKey(fileName);
    if (auto it = FIndexByExtension.find(key); it != FIndexByExtension.end()) return it->second;

    HICON small = ShellIcon(fileName, true);
    // Without a small icon nothing is added anywhere, so the four lists stay parallel.
    if (!small) return -1;
    int32_t index = AddIcon(FSmall, small);
    DestroyIcon(small);
    if (index < 0) return -1;

    HICON large = ShellIcon(fileName, false);
    for (TTabImageList* list : {&FMedium, &FLarge, &FExtraLarge})
        if (!large || AddIcon(*list, large) < 0) list->AddCopyOfFirst();
    if (large) DestroyIcon(large);
    FIndexByExtension[key] = index;
    return index;
}

int32_t TImageListTabImages::ImageWidth() const { return FList.Width(); }
int32_t TImageListTabImages::ImageHeight() const { return FList.Height(); }

int32_t TImageListTabImages::AddMasked(HBITMAP bitmap, COLORREF maskColor) {
    return FList.AddMasked(bitmap, static_cast<TColor>(maskColor));
}

void TImageListTabImages::AddCopyOfFirst() {
    if (FList.Count() > 0) {
        if (HICON first = ImageList_GetIcon(FList.Handle(), 0, ILD_NORMAL)) {
            const int32_t index = FList.AddIcon(first);
            DestroyIcon(first);
            if (index >= 0) return;
        }
    }
    // Nothing to copy: a blank image of the mask colour keeps the lists parallel.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), FList.Width(), -FList.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    TBitmapHandle blank(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!blank) return;
    auto* pixels = static_cast<uint32_t*>(bits);
    std::fill(pixels, pixels + FList.Width() * FList.Height(), 0xFF00FFu);
    FList.AddMasked(blank.Get(), static_cast<TColor>(TabIconMaskColor));
}
