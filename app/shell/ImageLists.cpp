// The shared image lists: the bitmap library's strips, their grey copies, item icons and markers.
#include "ImageLists.h"

#include "app/common/FileHelpers.h"
#include "app/common/TextHelpers.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "base/TextServices.h"
#include "framework/Component.h"
#include "framework/GdiHandle.h"
#include "framework/UserHandle.h"
#include "framework/Graphics.h"
#include "framework/ImageList.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr TColor Magenta = 0xFF00FF;
constexpr int LightStripId = 101; // 101 … 104 by size
constexpr int DarkStripId = 201;  // 201 … 204

// A 32-bit top-down DIB section that no DC holds, as image lists want to copy from.
TBitmapHandle NewPicture(int width, int height, uint32_t*& pixels)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    TBitmapHandle picture(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    pixels = static_cast<uint32_t*>(bits);
    return picture;
}

// The grey twin of a strip; its magenta stays magenta, so it is transparent in the grey list too.
TBitmapHandle GreyCopy(HBITMAP strip)
{
    BITMAP info{};
    if (!::GetObjectW(strip, sizeof(info), &info))
        return {};
    uint32_t* pixels = nullptr;
    TBitmapHandle grey = NewPicture(info.bmWidth, info.bmHeight, pixels);
    if (!grey)
        return {};
    {
        const ScopedMemoryDC from, to;
        const ScopedSelectObject selectFrom(from.Get(), strip), selectTo(to.Get(), grey.Get());
        ::BitBlt(to.Get(), 0, 0, info.bmWidth, info.bmHeight, from.Get(), 0, 0, SRCCOPY);
        ::GdiFlush();
    }
    const size_t count = static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight);
    // A strip without an alpha channel is opaque: the grey twin then fades by the grey rule's alpha,
    // and a disabled command's picture looks disabled even where the picture has no colour to lose.
    const bool opaque = std::all_of(pixels, pixels + count, [](uint32_t p) { return (p >> 24) == 0; });
    for (size_t i = 0; i < count; ++i)
        if ((pixels[i] & 0xFFFFFF) != 0xFF00FF) {
            if (opaque)
                pixels[i] |= 0xFF000000u;
            MakeGrayscalePixels(reinterpret_cast<uint8_t*>(pixels + i), 1);
        }
    return grey;
}

TBitmapHandle LoadStrip(HMODULE library, int id)
{
    return TBitmapHandle(static_cast<HBITMAP>(
        ::LoadImageW(library, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

// A path as seen from folder: relative names are taken from it.
String FullPathFrom(const String& folder, const String& path)
{
    const bool absolute = (path.size() >= 2 && path[1] == u':') || (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\');
    return ExpandFileName(absolute ? path : IncludeTrailingPathDelimiter(folder) + path);
}

// Adds an icon, or else a copy of the list's default picture; the new index.
int AddIconOrDefault(TImageList& list, HICON icon, int defaultIndex)
{
    const int index = icon ? list.AddIcon(icon) : -1;
    return index >= 0 ? index : list.AddCopy(defaultIndex);
}

// A change of the item pictures (an icon added, freed or moved) made in a list that holds its
// pictures now; a list not used yet makes it when it is first used, after its built-in pictures and
// the changes before, in their order. The sizes no bar or menu shows then never extract or draw their
// item icons: extracting a program's icon at one size costs several milliseconds under Wine, and the
// first picture added to a list made its whole strip.
void ChangeWhenUsed(TImageList& list, std::function<void(TImageList&)> change)
{
    if (!list.OnFill) {
        change(list);
        return;
    }
    list.OnFill = [before = std::move(list.OnFill), change = std::move(change)](TImageList& filled) {
        before(filled);
        change(filled);
    };
}

// A file's icon at one size, extracted when the first list of that size needs it.
struct FileIcon {
    String FileName;
    int IconIndex = 0;
    int Side = 0;
    bool Extracted = false;
    HICON Icon = nullptr;   // extracted, or the system's shared icon of an ".ico" file
    TIconHandle Own;        // an icon of a program's own; shared icons (LR_SHARED) belong to the system

    HICON Get()
    {
        if (Extracted)
            return Icon;
        Extracted = true;
        if (LowerCase(ExtractFileExt(FileName)) == u".ico")
            Icon = static_cast<HICON>(
                ::LoadImageW(nullptr, WStr(FileName), IMAGE_ICON, Side, Side, LR_LOADFROMFILE | LR_SHARED));
        else if (::PrivateExtractIconsW(WStr(FileName), IconIndex, Side, Side, Own.Put(), nullptr, 1, 0) == 1)
            Icon = Own.Get();
        return Icon;
    }
};

// A plug-in's icon at one size drawn on white, drawn when the first list of that size needs it. The
// icon itself is loaded at once: the plug-in's module may be gone by then.
struct PluginPicture {
    TIconHandle Icon;
    int Side = 0;
    bool Drawn = false;
    TBitmapHandle Picture;

    HBITMAP Get()
    {
        if (Drawn)
            return Picture.Get();
        Drawn = true;
        uint32_t* pixels = nullptr;
        if (!Icon || !(Picture = NewPicture(Side, Side, pixels)))
            return nullptr;
        std::fill(pixels, pixels + Side * Side, 0xFFFFFFu);
        const ScopedMemoryDC dc;
        const ScopedSelectObject select(dc.Get(), Picture.Get());
        ::DrawIconEx(dc.Get(), 0, 0, Icon.Get(), Side, Side, 0, nullptr, DI_NORMAL);
        ::GdiFlush();
        return Picture.Get();
    }
};

} // namespace

TSharedImageLists::TSharedImageLists(TComponent* owner)
{
    TImageList** named[ImageSizeCount][3] = {
        {&SmallImageList1, &SmallImageList2, &SmallImageList3},
        {&MediumImageList1, &MediumImageList2, &MediumImageList3},
        {&LargeImageList1, &LargeImageList2, &LargeImageList3},
        {&ExtraLargeImageList1, &ExtraLargeImageList2, &ExtraLargeImageList3},
    };
    for (size_t s = 0; s < ImageSizeCount; ++s) {
        for (TImageList** list : named[s])
            *list = owner->Make<TImageList>(ImageSizes[s], ImageSizes[s]);
        FNormal[s] = *named[s][0];
        FGrey[s] = *named[s][1];
        FMarker[s] = *named[s][2];
    }
}

bool TSharedImageLists::HasBitmapSet(HMODULE library, bool dark)
{
    if (!library)
        return false;
    for (int s = 0; s < ImageSizeCount; ++s)
        if (!::FindResourceW(library, MAKEINTRESOURCEW((dark ? DarkStripId : LightStripId) + s), RT_BITMAP))
            return false;
    return true;
}

void TSharedImageLists::FillBuiltIn(HMODULE library, bool dark)
{
    DarkIcons = dark;
    const int first = dark && HasBitmapSet(library, true) ? DarkStripId : LightStripId;
    // The strips are taken now (the library goes after the start); a size's lists take their
    // pictures when first used, which most windows never do for the sizes their bars do not show.
    for (int s = 0; s < ImageSizeCount; ++s) {
        auto strip = std::make_shared<TBitmapHandle>(LoadStrip(library, first + s));
        if (!*strip)
            continue;
        Normal(s).OnFill = [strip](TImageList& list) { list.AddMasked(strip->Get(), Magenta); };
        Grey(s).OnFill = [strip](TImageList& list) {
            const TBitmapHandle grey = GreyCopy(strip->Get());
            list.AddMasked(grey ? grey.Get() : strip->Get(), Magenta);
        };
    }
    BuiltInImageCount = SmallImageList1->Count();
}

bool TSharedImageLists::ReplaceBuiltIn(HMODULE library, bool dark)
{
    DarkIcons = dark;
    if (!HasBitmapSet(library, false) || !HasBitmapSet(library, true))
        return false;
    for (int s = 0; s < ImageSizeCount; ++s) {
        const TBitmapHandle strip = LoadStrip(library, (dark ? DarkStripId : LightStripId) + s);
        if (!strip)
            continue;
        const TBitmapHandle grey = GreyCopy(strip.Get());
        for (TImageList* list : {&Normal(s), &Grey(s)}) {
            // The item icons are taken out, the list refilled with the new pictures and the icons put
            // back after them in their order: the same indexes as before, at a cost of one pass.
            std::vector<TIconHandle> items;
            for (int i = BuiltInImageCount; i < list->Count(); ++i)
                items.emplace_back(::ImageList_GetIcon(list->Handle(), i, ILD_NORMAL));
            list->Clear();
            list->AddMasked(list == &Grey(s) && grey ? grey.Get() : strip.Get(), Magenta);
            for (const TIconHandle& icon : items)
                if (!icon || list->AddIcon(icon.Get()) < 0)
                    list->AddCopy(0); // keeps the later items at their indexes
        }
    }
    return true;
}

int TSharedImageLists::LoadIconFile(const String& fileName, int iconIndex, int defaultIndex)
{
    int result = -1;
    for (int s = 0; s < ImageSizeCount; ++s) {
        auto icon = std::make_shared<FileIcon>();
        icon->FileName = fileName;
        icon->IconIndex = iconIndex;
        icon->Side = ImageSizes[static_cast<size_t>(s)];
        const auto add = [icon, defaultIndex](TImageList& list) { return AddIconOrDefault(list, icon->Get(), defaultIndex); };
        // The small list answers the index, which every list shares.
        if (s == 0)
            result = add(Normal(s));
        else
            ChangeWhenUsed(Normal(s), add);
        ChangeWhenUsed(Grey(s), add);
    }
    return result;
}

int TSharedImageLists::LoadPluginIcon(HMODULE module, int id, int defaultIndex)
{
    int result = -1;
    for (int s = 0; s < ImageSizeCount; ++s) {
        auto picture = std::make_shared<PluginPicture>();
        picture->Side = ImageSizes[static_cast<size_t>(s)];
        picture->Icon.Reset(static_cast<HICON>(
            ::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, picture->Side, picture->Side, LR_DEFAULTCOLOR)));
        const auto addNormal = [picture, defaultIndex](TImageList& list) {
            const HBITMAP drawn = picture->Get();
            const int index = drawn ? list.AddMasked(drawn, Magenta) : -1;
            return index >= 0 ? index : list.AddCopy(defaultIndex);
        };
        const auto addGrey = [picture, defaultIndex](TImageList& list) {
            const HBITMAP drawn = picture->Get();
            const TBitmapHandle grey = drawn ? GreyCopy(drawn) : TBitmapHandle();
            const int index = drawn ? list.AddMasked(grey ? grey.Get() : drawn, Magenta) : -1;
            if (index < 0)
                list.AddCopy(defaultIndex);
        };
        if (s == 0)
            result = addNormal(Normal(s));
        else
            ChangeWhenUsed(Normal(s), addNormal);
        ChangeWhenUsed(Grey(s), addGrey);
    }
    return result;
}

void TSharedImageLists::DeleteImageIndex(int index)
{
    for (int s = 0; s < ImageSizeCount; ++s) {
        ChangeWhenUsed(Normal(s), [index](TImageList& list) { list.Delete(index); });
        ChangeWhenUsed(Grey(s), [index](TImageList& list) { list.Delete(index); });
    }
}

void TSharedImageLists::MoveImageIndex(int curIndex, int newIndex)
{
    for (int s = 0; s < ImageSizeCount; ++s) {
        ChangeWhenUsed(Normal(s), [curIndex, newIndex](TImageList& list) { list.Move(curIndex, newIndex); });
        ChangeWhenUsed(Grey(s), [curIndex, newIndex](TImageList& list) { list.Move(curIndex, newIndex); });
    }
}

int TSharedImageLists::LoadMacroIcon(const String& macroFile, const String& iconFile, int iconIndex)
{
    if (iconIndex < 0 || iconFile.empty())
        return DefaultMacroImage;
    const String program = ProgramFolder();
    const String name = ExpandEnvironmentVariables(iconFile);
    for (const String& folder : {ExtractFilePath(FullPathFrom(program, macroFile)), FullPathFrom(program, u"Macros")}) {
        const String path = FullPathFrom(folder, name);
        if (FileExistsSafe(path))
            return LoadIconFile(path, iconIndex, DefaultMacroImage);
    }
    return DefaultMacroImage;
}

int TSharedImageLists::LoadToolIcon(const String& iconFile, int iconIndex)
{
    if (iconIndex < 0 || iconFile.empty())
        return DefaultToolImage;
    const String path = FullPathFrom(ProgramFolder(), ExpandEnvironmentVariables(iconFile));
    return FileExistsSafe(path) ? LoadIconFile(path, iconIndex, DefaultToolImage) : DefaultToolImage;
}

void TSharedImageLists::FreeItemIcon(int index, int ownDefault, std::span<int> otherIndexes)
{
    if (index <= ownDefault)
        return;
    DeleteImageIndex(index);
    for (int& other : otherIndexes)
        if (other > index)
            --other;
}

void TSharedImageLists::MakeMarkerIcons(std::span<const TColorItem, 8> markers)
{
    std::array<TColorItem, 8> colours;
    std::copy(markers.begin(), markers.end(), colours.begin());
    for (int s = 0; s < ImageSizeCount; ++s) {
        TImageList& list = Marker(s);
        list.OnFill = nullptr;
        list.Clear();
        // Made when the size is first used.
        list.OnFill = [colours](TImageList& filled) { AddMarkerSquares(filled, colours); };
    }
}

void TSharedImageLists::AddMarkerSquares(TImageList& list, std::span<const TColorItem, 8> markers)
{
    const int side = list.Width();
    const int inner0 = side / 4, inner1 = side * 3 / 4;
    auto add = [&](TColor square, COLORREF frame) {
        uint32_t* pixels = nullptr;
        const TBitmapHandle picture = NewPicture(side, side, pixels);
        if (!picture)
            return;
        // DIB pixels are 00RRGGBB; COLORREF is 00BBGGRR.
        auto dib = [](COLORREF c) {
            return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
        };
        std::fill(pixels, pixels + side * side, dib(frame));
        if (square != clNone)
            for (int y = inner0; y < inner1; ++y)
                std::fill(pixels + y * side + inner0, pixels + y * side + inner1, dib(ColorToRGB(square)));
        list.AddMasked(picture.Get(), static_cast<TColor>(frame));
    };
    for (const TColorItem& item : markers) {
        const TColor colour = item.BackColor != clNone ? item.BackColor : item.ForeColor;
        const bool white = colour != clNone && ColorToRGB(colour) == RGB(255, 255, 255);
        add(colour, white ? RGB(255, 0, 255) : RGB(255, 255, 255));
    }
    add(0xC0C0C0, RGB(255, 255, 255));
}
