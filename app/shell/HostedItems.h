// IHostedItems: the plug-ins, macros and external tools that the program hosts above the shell, as the
// main form reaches them.
#pragma once

class IMacroList;
class IPluginList;
class IToolList;
class TSharedImageLists;

// The items the program hosts above the shell (plug-ins, macros, external tools) as the main form
// reaches them: the program's entry makes the one answer and hands it to the main form
// (TMainFormStart); without it the main form keeps the plug-ins' file names only and no macros or
// tools.
class IHostedItems {
public:
    virtual ~IHostedItems() = default;
    // The plug-in host's list: the main form reads the settings' plug-in list into it and scans the
    // Plugins folder into it. Null: a list of file names only.
    virtual IPluginList* Plugins() = 0;
    // The macro list: the settings read their macro list into it.
    virtual IMacroList* Macros() = 0;
    // The external tools' list; the settings read and write it.
    virtual IToolList* Tools() = 0;
    // Every plug-in is loaded and the image lists exist: the icons load and the plug-ins start.
    virtual void PluginsLoaded(TSharedImageLists& images) = 0;
    // The built-in pictures changed set (dark or light): the items whose icon has a dark variant load
    // it anew.
    virtual void ItemIconsChanged(TSharedImageLists& images) = 0;
};
