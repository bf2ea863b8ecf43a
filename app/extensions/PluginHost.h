// The plug-in host joined to the program: the program-wide list, the window's hooks (actions, events,
// messages, pre-translation) and the start and end of the plug-ins' life.
#pragma once

#include <windows.h>

class TPluginItems;
class TSharedImageLists;

// Makes PluginItems, fills the window's plug-in hooks and gives the main form the list; the list is
// freed (every DLL unloaded) by UninstallPluginHost. On the UI thread: from here on, a posted message
// of the plug-ins' range that carries an address is refused in every message loop of that thread.
void InstallPluginHost();
void UninstallPluginHost();

// Loads every plug-in's icon (the dark one when dark mode is active and the plug-in has one) into the
// shared image lists, then sends each its HE_CREATE with its own command id, in list order.
void StartPlugins(TSharedImageLists* images, bool darkMode, HWND applicationWindow);
// HE_CLOSE to every plug-in in list order.
void ClosePlugins(HWND applicationWindow);
