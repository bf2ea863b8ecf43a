// The window-free arithmetic of the dark bars and their extensions: status grip and panes, progress
// fill, track-bar colours, up-down halves and arrow states, cool-bar chevron, headers and grippers,
// band-information sizes, and the spin edit's clamping and key rules.
#pragma once

#include "base/String.h"
#include "base/GraphicsTypes.h"
#include "base/Types.h"

#include <cstdint>
#include <utility>

// ---- Status bar

// The size grip shows only on a form that is not maximised, for a bar not aligned to the top or the
// left, with the size-grip style.
bool StatusGripShown(bool parentIsForm, bool parentZoomed, bool alignedTopOrLeft, bool sizeGripStyle) noexcept;
// The grip square in the bottom right corner of the client rectangle: 17 pixels at 96 DPI.
TRect StatusGripRect(const TRect& client, int dpi) noexcept;
// The themed pane of a panel: the last one (and the simple text) reaches 10 pixels past the client
// width so that no pane edge shows at the right.
TRect StatusPaneRect(const TRect& reported, bool last, int clientWidth) noexcept;
// The text box of a panel: the reported rectangle shrunk by one, its left one further in and its
// bottom one further up.
TRect StatusTextRect(const TRect& reported) noexcept;
// The simple-mode pane from the client rectangle and the SB_GETBORDERS values (horizontal, vertical,
// between parts).
TRect StatusSimplePaneRect(const TRect& client, int horizontal, int vertical, int between, int clientWidth) noexcept;

// ---- Progress bar

// The part of the range the position has reached: 0 outside [min, max] and for an empty range.
float ProgressPosFraction(int position, int min, int max) noexcept;
// The filled part of the bar rectangle: from the left, or from the bottom for a vertical bar; its
// length is rounded half to even.
TRect ProgressFillRect(const TRect& bar, float fraction, bool vertical) noexcept;

// ---- Track bar

constexpr TColor DarkTrackChannel = 0x666666;
constexpr TColor DarkTrackDisabled = 0x333333;
constexpr TColor DarkTrackThumbPressed = 0x767676;
constexpr TColor DarkTrackThumbHot = 0xF2F2F2;
constexpr TColor DarkProgressTrack = 0x333333;
constexpr TColor DarkStatusBackground = 0x383838;
constexpr TColor DarkStatusText = 0xDFDFDF;

TColor TrackChannelColor(bool enabled) noexcept;
// Disabled wins over pressed, pressed over hot, hot over the accent colour.
TColor TrackThumbColor(bool enabled, bool pressed, bool hot, TColor accent) noexcept;
// A vertical track bar reports its channel with the axes swapped.
TRect TrackChannelRect(const TRect& reported, bool vertical) noexcept;

// ---- Up-down

// The two halves of an up-down's client rectangle: top and bottom (or left and right) rows of
// size div 2 each, so an odd size leaves the middle row or column to neither.
std::pair<TRect, TRect> UpDownHalves(const TRect& client, bool vertical) noexcept;
// The scroll-bar arrow-button state (ABS_UPNORMAL 1 ... ABS_RIGHTHOVER 20) an up-down's half shows:
// pressed, else hot while the hover is tracked, else hover on Windows 11, else normal.
int UpDownArrowState(bool firstHalf, bool vertical, bool pressed, bool hot, bool hoverTracking, bool windows11) noexcept;

// ---- Cool bar

constexpr TColor DarkCoolBarBackground = 0x1E1E1E;
constexpr TColor DarkCoolBarText = 0xDDDDDD;

// Width and height of the chevron image: 19 by 23 at 96 DPI.
TSize ChevronImageSize(int dpi) noexcept;
// The byte size of a band-information record: 108 before common controls 6.1 (major in the high
// word, minor in the low word), else 128 (with the chevron fields).
uint32_t RebarBandInfoSize(uint32_t commonControlsVersion) noexcept;
// The band's header (text and image) from its grown rectangle and its borders.
TRect CoolBandHeaderRect(const TRect& band, const TRect& borders, bool vertical) noexcept;
// Where the gripper of a band with RBBS_GRIPPERALWAYS goes.
TRect CoolBandGripperRect(const TRect& band, bool vertical, bool bandBorders) noexcept;
// The band rectangle grown by one and kept inside the client rectangle (negative sides raised to 0).
TRect CoolBandPaintRect(const TRect& band, const TRect& client) noexcept;

// ---- Spin edit

// v kept in [min, max]; min = max means no bounds.
int SpinCheckValue(int value, int min, int max) noexcept;
// The number a spin edit's text holds, min when it is none.
int SpinTextValue(const String& text, int min);
// Whether a typed character may reach the edit: signs, digits, the decimal separator and control
// characters other than carriage return; with the editor disabled nothing printable and no backspace.
bool SpinIsValidChar(char16_t key, char16_t decimalSeparator, bool editorEnabled) noexcept;
// The height below which a spin edit grows back: the font's height, a quarter of the smaller of
// the system's and the font's, four borders and two.
int SpinMinHeight(int systemTextHeight, int fontTextHeight, int borderHeight) noexcept;
