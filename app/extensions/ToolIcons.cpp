// The external tools' pictures: loaded from their icon files in list order, freed from the highest
// index down.
#include "app/extensions/ToolIcons.h"

#include "app/extensions/ToolItems.h"
#include "app/shell/ImageLists.h"

#include <algorithm>
#include <functional>

// Gives each tool the image index that the shared lists return for its icon, and later frees such
// indexes. ToolImageIndexes copies them out as plain numbers, so FreeToolIcons can still work
// after the tools themselves have been changed.
void LoadToolIcons(TToolItems& items, TSharedImageLists& images)
{
    for (int i = 0; i < items.Count(); ++i) {
        TTool& tool = items.GetItem(i).Tool;
        tool.ImageIndex = images.LoadToolIcon(tool.IconPath, tool.IconIndex);
    }
}

void FreeToolIcons(std::vector<int> indexes, TSharedImageLists& images)
{
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    // unique drops only neighbouring equals, so it relies on the sort: {12, 14, 12} becomes {14,
    // 12}, and a shared index is freed once.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int index : indexes)
        if (index >= images.BuiltInImageCount)
            images.FreeItemIcon(index, DefaultToolImage, {});
}

std::vector<int> ToolImageIndexes(const TToolItems& items)
{
    std::vector<int> indexes;
    for (int i = 0; i < items.Count(); ++i)
        indexes.push_back(items.GetItem(i).Tool.ImageIndex);
    return indexes;
}
