// The size rule of the plug-in side bars, without a window.
#pragma once

// The extent a side bar gets: the size it keeps (LeftBarWidth ...), at most 75 % of the client
// panel's extent less the opposite bar's size (0 when that side has no bar), rounded half to even;
// never below 0, whatever the settings held.
int SideBarExtent(int kept, int clientExtent, int oppositeBar) noexcept;
