// The size rule of the plug-in side bars, without a window.
#pragma once

// The size a side bar keeps until the user sizes one, in pixels.
inline constexpr int DefaultSideBarExtent = 180;

// The extent a side bar gets: the size it keeps (LeftBarWidth ...), at most 75 % of the client
// panel's extent less the opposite bar's size (0 when that side has no bar), rounded half to even;
// never below 0. A size of 0 or less (a broken settings value) counts as the default.
int SideBarExtent(int kept, int clientExtent, int oppositeBar) noexcept;
