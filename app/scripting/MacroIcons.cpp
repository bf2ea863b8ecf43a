// The macros' pictures: loaded by their header's icon lines, freed from the highest index down.
#include "MacroIcons.h"

#include "app/scripting/MacroList.h"
#include "app/shell/ImageLists.h"

#include <algorithm>
#include <functional>
#include <vector>

// Keeps each macro's ImageIndex in step with the shared image lists: loading stores an index,
// freeing collects the indexes and resets them. After a free, the icons must be loaded again
// before ImageIndex can be used.
void LoadMacroIcon(TMacro& macro, TSharedImageLists& images, bool dark)
{
    const bool useDark = dark && !macro.IconDarkPath.empty();
    macro.ImageIndex = images.LoadMacroIcon(macro.FileName(), useDark ? macro.IconDarkPath : macro.IconPath,
                                            useDark ? macro.IconDarkIndex : macro.IconIndex);
}

void LoadMacroIcons(TMacroItems& items, TSharedImageLists& images, bool dark)
{
    for (int i = 0; i < items.Count(); ++i)
        LoadMacroIcon(items.Item(i), images, dark);
}

void FreeMacroIcons(TMacroItems& items, TSharedImageLists& images)
{
    std::vector<int> indexes;
    for (int i = 0; i < items.Count(); ++i) {
        TMacro& macro = items.Item(i);
        // Only pictures of their own: the built-in default stays.
        if (macro.ImageIndex >= images.BuiltInImageCount)
            indexes.push_back(macro.ImageIndex);
        macro.ImageIndex = -1;
    }
    // Sorting serves two needs: the descending order of freeing, and the adjacent duplicates that
    // std::unique relies on. Without the latter, an index held by two macros would be freed twice,
    // the second time hitting whatever had moved into its place.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int index : indexes)
        images.FreeItemIcon(index, DefaultMacroImage, {});
}
