// The size rule of the plug-in side bars, without a window.
#pragma once

// The extent a side bar gets: the size it keeps (LeftBarWidth ...), at most 75 % of the client
// panel's extent less the opposite bar's size (0 when that side has no bar), rounded half to even;
// never below 0. With no size kept (0, or a negative one from the settings) the bar takes 40 % of
// that room: a fixed default of 180 pixels is too narrow for a page beside a wide window.
int SideBarExtent(int kept, int clientExtent, int oppositeBar) noexcept;
