// The window's commands that edit the plug-in list and the tool list.
#pragma once

#include <functional>
#include <vector>

class TChildForm;
class TSharedImageLists;

// Run after the tool list was edited: the pictures the tools had (oldToolImages) go and every tool of
// the new list loads its icon (the program's entry knows which other icons lie after them).
using TToolIconsChanged = std::function<void(TSharedImageLists& images, const std::vector<int>& oldToolImages)>;

// The plug-in list dialog (index: the plug-in selected first). On OK the list takes the new order;
// every window's plug-in actions follow, the menu items and Standard-bar buttons of removed plug-ins
// go and the Plugins bar is built again; this window's Standard bar and the plug-in settings are
// written; the window's bars close, its plug-ins get HE_CLOSEFRAME and, with their new command ids,
// HE_CREATEFRAME; then the window's tool-bar settings are written.
bool CustomizePlugins(TChildForm& window, int index);
// The tool list edited through runDialog (true: the list changed); then the tools' icons follow
// (iconsChanged), every window's tool actions follow, the menu items and Standard-bar buttons of
// removed tools go and the Tools bar is built again, and this window's Standard bar and the tool
// settings are written.
bool EditToolList(TChildForm& window, const std::function<bool()>& runDialog, const TToolIconsChanged& iconsChanged);
// The tool list dialog on the program's tools (index: the tool selected first), through EditToolList.
bool CustomizeTools(TChildForm& window, int index, const TToolIconsChanged& iconsChanged);
// The properties dialog of the program's tool at index, through EditToolList: a tool changed on OK is
// shown and stored at once.
bool EditToolProperties(TChildForm& window, int index, const TToolIconsChanged& iconsChanged);
