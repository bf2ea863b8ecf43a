// The small types and program-wide switches of the editor control: indent styles, scroll-bar styles,
// wrap modes, movement flags, scroll requests, and what a host form offers. Its border style is the
// class library's TBorderStyle.
#pragma once

#include "framework/BorderStyle.h"

#include <cmath>
#include <cstdint>

class TForm;

// Rounded to the nearest whole number, halves to the even one (the rule of the metrics the editor
// scales: caret heights, typewriter rows).
inline int32_t RoundHalfEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// How Tab indents: as the InsertSpaces option says, with tabs, or with spaces.
enum class TIndentStyle : uint8_t { FollowOption = 0, Tabs = 1, Spaces = 2 };
// System scroll bars, or own-drawn ones in the General colours or in the window theme.
enum class TScrollBarStyle : uint8_t { System = 0, GeneralColors = 1, WindowTheme = 2 };

// How a caret movement moves (TNotePad::Cursor*, and the keyboard selection mode): extending the
// selection, as a box, and the command's variant - by word (Left, Right), to the text's start or end
// (Home, End), or scrolling one line (Up, Down; with Box: adding a cursor).
enum class TMoveFlags : uint16_t { None = 0x00, Extend = 0x01, Box = 0x02, Variant = 0x04 };
constexpr TMoveFlags operator|(TMoveFlags a, TMoveFlags b) noexcept
{
    return static_cast<TMoveFlags>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}
constexpr TMoveFlags& operator|=(TMoveFlags& a, TMoveFlags b) noexcept { return a = a | b; }
// Whether flags hold every one of bits.
constexpr bool Has(TMoveFlags flags, TMoveFlags bits) noexcept
{
    return (static_cast<uint16_t>(flags) & static_cast<uint16_t>(bits)) == static_cast<uint16_t>(bits);
}

// Scroll requests for the next caret update (TNotePadView::ScrollFlags).
namespace ScrollFlag {
constexpr uint8_t Follow = 0x01; // follow the caret as a focused view does, whatever has the focus
constexpr uint8_t Centre = 0x02; // centre the caret row
constexpr uint8_t Top = 0x04;    // put the caret row at the top
constexpr uint8_t Always = 0x08; // even when the caret row is inside the margins
} // namespace ScrollFlag

// True while editor controls use the system scroll bars (scroll-bar style 0): the accessibility
// provider then reports the view itself as its host window.
extern bool SystemScrollBars;
// No wrapping, wrapping at FixedWrapWidth columns, or at the window width; other values act as None.
enum class TWrapMode : uint8_t { None = 0, Columns = 1, Window = 2 };

// What a document form offers the editor controls it owns; the document form's base implements it.
class IEditorHost {
public:
    virtual ~IEditorHost() = default;
    // The editor window that shows the document form, or nullptr.
    virtual TForm* HostWindow() const = 0;
};
