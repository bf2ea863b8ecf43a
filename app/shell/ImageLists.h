// The image lists every tool bar, menu and item list of the editor windows draws from: four sizes,
// each with a normal list, a grey list for disabled commands and a marker list. The built-in pictures
// come first; the icons of plug-ins, tools and macros follow, and the items keep their indexes.
#pragma once

#include "base/String.h"
#include "editor/view/NotePadOptions.h"

#include <windows.h>

#include <array>
#include <span>

class TComponent;
class TImageList;

inline constexpr int ImageSizeCount = 4;
inline constexpr std::array<int, ImageSizeCount> ImageSizes = {16, 24, 32, 48};
// Default pictures of the items without an icon of their own.
inline constexpr int DefaultMacroImage = 55;
inline constexpr int DefaultPluginImage = 56;
inline constexpr int DefaultToolImage = 57;

class TSharedImageLists {
public:
    // The lists are components of owner.
    explicit TSharedImageLists(TComponent* owner);

    TImageList* SmallImageList1;
    TImageList* SmallImageList2;
    TImageList* SmallImageList3;
    TImageList* MediumImageList1;
    TImageList* MediumImageList2;
    TImageList* MediumImageList3;
    TImageList* LargeImageList1;
    TImageList* LargeImageList2;
    TImageList* LargeImageList3;
    TImageList* ExtraLargeImageList1;
    TImageList* ExtraLargeImageList2;
    TImageList* ExtraLargeImageList3;
    // By size index (0 = 16 pixels … 3 = 48 pixels).
    TImageList& Normal(int size) const { return *FNormal[static_cast<size_t>(size)]; }
    TImageList& Grey(int size) const { return *FGrey[static_cast<size_t>(size)]; }
    TImageList& Marker(int size) const { return *FMarker[static_cast<size_t>(size)]; }

    int BuiltInImageCount = 0;
    // Which set the built-in pictures were taken from.
    bool DarkIcons = false;

    // Whether the bitmap library (loaded as data) holds all four bitmaps of the set.
    static bool HasBitmapSet(HMODULE library, bool dark);
    // At start: the built-in pictures of the dark set when dark is asked for and complete, else of the
    // light set.
    void FillBuiltIn(HMODULE library, bool dark);
    // A dark-mode change: the built-in pictures replaced in place, the item icons after them in their
    // order. Nothing changes unless the library holds both sets; DarkIcons follows dark either way.
    bool ReplaceBuiltIn(HMODULE library, bool dark);

    // An icon file (".ico") or the iconIndex-th icon of a program or library, one picture per size;
    // a size without an icon gets a copy of defaultIndex. The small list's index of the new picture.
    int LoadIconFile(const String& fileName, int iconIndex, int defaultIndex);
    // The icon resource id of a plug-in module, drawn on white; like LoadIconFile otherwise.
    int LoadPluginIcon(HMODULE module, int id, int defaultIndex);
    // In the eight normal and grey lists.
    void DeleteImageIndex(int index);
    void MoveImageIndex(int curIndex, int newIndex);

    // A macro's icon: the icon file taken from the macro's folder, else from the program's "Macros"
    // folder; DefaultMacroImage when neither gives a file or iconIndex is negative.
    int LoadMacroIcon(const String& macroFile, const String& iconFile, int iconIndex);
    // A tool's icon file, taken from the program's folder; DefaultToolImage when missing.
    int LoadToolIcon(const String& iconFile, int iconIndex);
    // Frees an item icon above the kind's default picture and lowers the other kind's indexes that lie
    // above it. Callers free the icons of one kind last to first, so the kind's own need no change.
    void FreeItemIcon(int index, int ownDefault, std::span<int> otherIndexes);

    // The eight marker squares (back colour, or fore colour without one) on a transparent frame, and
    // a ninth, silver one.
    void MakeMarkerIcons(std::span<const TColorItem, 8> markers);

private:
    static void AddMarkerSquares(TImageList& list, std::span<const TColorItem, 8> markers);

    std::array<TImageList*, ImageSizeCount> FNormal{};
    std::array<TImageList*, ImageSizeCount> FGrey{};
    std::array<TImageList*, ImageSizeCount> FMarker{};
};
