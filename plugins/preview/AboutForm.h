// TAboutForm: the plug-in's About box: its picture, name and platform, version, a legal notice and two
// links; a double click on the picture opens the plug-in's settings folder.
#pragma once

#include <windows.h>

#include <functional>

namespace vistel {

// Control ids (tests find the controls by them).
enum : WORD { IdAboutPicture = 201, IdAboutName, IdAboutVersion, IdAboutNotice, IdAboutLink1, IdAboutLink2 };

inline constexpr wchar_t AboutNoticeText[] = L"Copyright (C) The Vesk authors. All rights reserved.";
inline constexpr wchar_t AboutLink1[] = L"https://github.com/markdown-it/markdown-it";
inline constexpr wchar_t AboutLink2[] = L"https://pandoc.org/";

// Shows the box modally over owner and frees it. It is dark (a dark band, light text, links in the
// accent colour) while the host's dark mode is active, "follow the system" included, and re-colours
// when the system's colour scheme or the theme changes while it is open.
void ShowAboutDialog(HWND owner);

// Tests: what the box asks for the dark state instead of the dark-mode layer (empty: the layer).
void SetAboutDarkModeForTest(std::function<bool()> darkActive);

} // namespace vistel
