// The dark palette: the colours and window themes every dark control shares (0x00BBGGRR), with the
// value each role takes back when dark mode is off.
#pragma once

#include "base/GraphicsTypes.h"

constexpr TColor clInfoBk = SystemColor(24);

namespace DarkPalette {
constexpr TColor FormBackground = 0x282828;       // light: clBtnFace
constexpr TColor FormText = 0xDFDFDF;             // light: clWindowText
constexpr TColor EditBackground = 0x282828;       // edit, memo, combo box, colour box; light: clWindow
constexpr TColor SpinEditBackground = 0x282828;   // light: clBtnFace
constexpr TColor DisabledEditBackground = 0x383838;
constexpr TColor ListBackground = 0x1E1E1E;       // list box, tree view, list view; light: clWindow
constexpr TColor ToolBarGradient = 0x1E1E1E;
constexpr TColor ToolBarHotTrack = 0x444444;
constexpr TColor HintBackground = 0x2B2B2B;       // light: clInfoBk
constexpr TColor HintText = 0xDFDFDF;
constexpr TColor HintFrame = 0x767676;
constexpr TColor FrameLine = 0x3D3D3D;            // group box, bevel
constexpr TColor DisabledText = 0x636363;         // label, check box, radio button
constexpr TColor TabSheetBackground = 0x2F2F2F;
constexpr TColor TabNormal = 0x2E2E2E;
constexpr TColor TabNormalFlat = 0x1E1E1E;
constexpr TColor TabHot = 0x3D3D3D;
constexpr TColor TabSelected = 0x4D4D4D;
constexpr TColor TabSelectedAccent = 0x3D3D3D;
constexpr TColor TabTextNormal = 0xB2B2B2;
constexpr TColor TabTextHot = 0xFAFAFA;
constexpr TColor TabTextSelected = 0xFFFFFF;
constexpr TColor FlatTabSeparator = 0x626262;
constexpr TColor FlatTabSeparatorLight = 0x8C8C8C;

// Window themes: edit-like fields, lists/buttons/scroll bars, the list view's header.
constexpr const wchar_t* ThemeCfd = L"DarkMode_CFD";
constexpr const wchar_t* ThemeExplorer = L"DarkMode_Explorer";
constexpr const wchar_t* ThemeItemsView = L"DarkMode_ItemsView";
} // namespace DarkPalette
