// Tab icons from the shell's file information.
#include "app/window/TabIcons.h"

#include "framework/GdiHandle.h"
#include "framework/ImageList.h"
#include "framework/UserHandle.h"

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

// The shell's icon for a name that need not exist; empty when it has none.
TIconHandle ShellIcon(const String& fileName, bool small) {
    SHFILEINFOW info{};
    UINT flags = SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | (small ? SHGFI_SMALLICON : 0u);
    if (SHGetFileInfoW(WStr(fileName), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), flags) == 0) return {};
    return TIconHandle(info.hIcon);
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
    TBitmapHandle bitmap;
    TDCHandle dc;
    {
        const ScopedWindowDC screen(nullptr);
        bitmap.Reset(CreateDIBSection(screen.Get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
        dc.Reset(CreateCompatibleDC(screen.Get()));
    }
    if (!bitmap || !dc) return -1;
    {
        const ScopedSelectObject select(dc.Get(), bitmap.Get());
        RECT all{0, 0, width, height};
        FillRect(dc.Get(), &all, TBrushHandle(CreateSolidBrush(TabIconMaskColor)).Get());
        DrawIconEx(dc.Get(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    }
    dc.Reset(); // the bitmap is free of the DC before the list takes its copy
    return list.AddMasked(bitmap.Get(), TabIconMaskColor);
}

} // namespace

int32_t TTabIcons::ImageIndexOf(const String& fileName) {
    if (fileName.empty()) return -1;
    const String key = ExtensionKey(fileName);
    if (auto it = FIndexByExtension.find(key); it != FIndexByExtension.end()) return it->second;

    // Without a small icon nothing is added anywhere, so the four lists stay parallel.
    const int32_t index = [&] {
        const TIconHandle small = ShellIcon(fileName, true);
        return small ? AddIcon(FSmall, small.Get()) : -1;
    }();
    if (index < 0) return -1;

    const TIconHandle large = ShellIcon(fileName, false);
    for (TTabImageList* list : {&FMedium, &FLarge, &FExtraLarge})
        if (!large || AddIcon(*list, large.Get()) < 0) list->AddCopyOfFirst();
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
        if (const TIconHandle first(ImageList_GetIcon(FList.Handle(), 0, ILD_NORMAL)); first) {
            if (FList.AddIcon(first.Get()) >= 0) return;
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

std::vector<String> ShellIconWarmUpNames(const std::vector<String>& arguments) {
    constexpr size_t MaxNames = 4;
    std::vector<String> names, keys;
    // The first argument is the program itself; switches carry no extension (a macro file after /mf is
    // asked about too, which costs only its look-up).
    for (size_t i = 1; i < arguments.size() && names.size() < MaxNames; ++i) {
        const String& argument = arguments[i];
        const String key = ExtensionKey(argument);
        if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        names.push_back(argument);
    }
    return names;
}

TShellIconWarmUp::TShellIconWarmUp(std::vector<String> fileNames) {
    if (fileNames.empty()) return;
    FThread = std::thread([names = std::move(fileNames)] {
        // No COM on this thread: setting it up cost more processor time than the look-up saves, and the
        // look-up only fills the shell's cache. A type whose icon needs a shell extension fails here
        // at no harm; the tab's own look-up asks again on the UI thread.
        for (const String& name : names)
            for (const bool small : {true, false}) (void)ShellIcon(name, small);
    });
}

TShellIconWarmUp::~TShellIconWarmUp() {
    if (FThread.joinable()) FThread.join();
}
