// The window's commands that edit the plug-in list and the tool list.
#pragma once

#include <functional>
#include <vector>

class TChildForm;
class TSharedImageLists;

// Run after the tool list was edited: the pictures the tools had (oldToolImages) go and every tool of
// the new list loads its icon (the program's entry knows which other icons lie after them).
using TToolIconsChanged = std::function<void(TSharedImageLists& images, const std::vector<int>& oldToolImages)>;

// The plug-in list dialog (index: the plug-in selected first). On OK the list takes the new order,
// the window's bars close, its plug-ins get HE_CLOSEFRAME and, with their new command ids,
// HE_CREATEFRAME; every window's plug-in actions and bar follow, and the settings keep the order.
bool CustomizePlugins(TChildForm& window, int index);
// The tool list dialog on the program's tools; on OK the tools' icons follow (iconsChanged), then every
// window's tool actions and bar, and the settings keep the tools.
bool CustomizeTools(TChildForm& window, int index, const TToolIconsChanged& iconsChanged);
