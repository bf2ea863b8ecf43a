// The window-free rules of the View commands and window modes: font sizes in points and the font
// menu's captions, the zen margins and their splitters, the fade steps, the backdrop values and glass
// extents of the frame effect, the command identifiers of the dynamic actions and the icon sizes.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <span>

// ---- Fonts ------------------------------------------------------------------------------------------

// |height| pixels at 96 dpi in half points: |height| × 1.5 rounded to the nearest integer, a half to
// the even one (-13 → 20, -15 → 22).
int FontHalfPoints(int32_t height) noexcept;
// The point size as the user reads it: the shortest general number with the user's decimal
// separator ("12", "9.5").
String FontPointSizeText(int32_t height);
// The larger-font and smaller-font heights (stored negative): one pixel more, at most 32767; one
// pixel less, at least 1. A positive height counts by its magnitude.
int32_t LargerFontHeight(int32_t height) noexcept;
int32_t SmallerFontHeight(int32_t height) noexcept;
// Whether the two commands are enabled for the height.
bool CanEnlargeFont(int32_t height) noexcept;
bool CanShrinkFont(int32_t height) noexcept;
// The caption of entry index (0-based) of the recent-font menu: its number prefix (entries 1 to 10),
// the name with "&" doubled and, when height is not 0, ", " and the point size.
String RecentFontCaption(int index, StringView name, int32_t height);
// The status text after a size change: the name with "&" doubled, ", ", the point size and " *" when
// the height is the default one.
String FontSizeStatusText(StringView name, int32_t height, int32_t defaultHeight);

// ---- Zen margins -------------------------------------------------------------------------------------

// The margins and splitters of zen mode in pixels, in the order left, top, right, bottom.
struct TZenMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TZenMargins&, const TZenMargins&) = default;
};

// What the margin layout starts from: the client size, the remembered margins, the margins' current
// sizes (a step uses the size another margin has at that moment), the splitters' sizes (widths of
// the side splitters, heights of the others) and their minimum sizes.
struct TZenLayoutInput {
    int ClientWidth = 0, ClientHeight = 0;
    TZenMargins Remembered;
    TZenMargins Current;
    TZenMargins Splitters;
    TZenMargins MinSizes{8, 8, 8, 8};
};

// The document keeps at least this many pixels in each direction.
inline constexpr int ZenMinDocumentSize = 200;

// The margin sizes of the layout: each as remembered, but no larger than leaves the document 200
// pixels, and never below the splitter's minimum size.
TZenMargins ZenMarginLayout(const TZenLayoutInput& in) noexcept;

// One axis of margins as a splitter sees it while being dragged.
struct TZenAxis {
    int Client = 0;    // client width (left/right) or height (top/bottom)
    int Splitters = 0; // both splitters of the axis together
    int This = 0;      // the dragged splitter's margin
    int Opposite = 0;  // the other margin of the axis
};
// The margins move together (symmetric editing): Alt is not held and both are at most half of what
// is left beside the document.
bool ZenMarginsSymmetric(const TZenAxis& axis, bool altDown) noexcept;
// Whether the dragged margin may take newSize: shrinking always, growing only while the document
// keeps 200 pixels (counting the opposite margin as growing along when the edit is symmetric).
bool ZenSplitterAccepts(const TZenAxis& axis, int newSize, bool altDown) noexcept;

// ---- Fading ------------------------------------------------------------------------------------------

// Fade states: shown, fading in, hidden, fading out.
inline constexpr uint8_t FadeShown = 0, FadeIn = 1, FadeHidden = 2, FadeOut = 3;
struct TFadeStep {
    uint8_t State = FadeHidden;
    float Level = 0.0f;
    bool Changed = false; // the level moved (repaint the frame and the counter)
};
// One 15 ms step: the level moves by 0.1 towards the state's end; the state settles when it gets there.
TFadeStep NextFadeStep(uint8_t state, float level) noexcept;

// ---- Frame effect ------------------------------------------------------------------------------------

// The system backdrop value for an effect (1 tabbed, 2 main window, 3 transient; 0 automatic).
int BackdropValue(uint8_t frameEffect) noexcept;

// What the glass frame depends on. Side-bar sizes are the panel's plus its splitter's (0 for none).
struct TGlassLayout {
    uint8_t FrameEffect = 0;
    bool TabsShown = true;   // false while zen mode hides the tabs
    bool SheetOfGlass = false;
    int PageCount = 0;
    int LeftBar = 0, TopBar = 0, RightBar = 0, BottomBar = 0;
    bool CoolBarVisible = false;
    int CoolBarHeight = 0;
    bool OutputBarVisible = false;
    int OutputBarHeight = 0; // the output bar with its splitter
    bool StatusBarVisible = false;
    int StatusBarHeight = 0;
    bool TabsEnabled = true;
    int TabRowHeight = 0;
};
struct TGlassFrame {
    bool Enabled = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool SheetOfGlass = false;
    friend bool operator==(const TGlassFrame&, const TGlassFrame&) = default;
};
TGlassFrame GlassFrameFor(const TGlassLayout& layout) noexcept;

// ---- Dynamic actions ---------------------------------------------------------------------------------

enum class TDynamicKind : uint8_t { Dicts, Modes, Macros, Plugins, Tools, Suggests };
struct TDynamicKindInfo {
    const char16_t* Prefix;   // of the ID string ("Modes")
    const char16_t* Category; // of the action ("_Modes")
    int32_t Base;             // first command identifier
    bool UpperCaseName;       // the name is upper-cased (a-z) before it is hashed
};
const TDynamicKindInfo& DynamicKindInfo(TDynamicKind kind) noexcept;
// The action's name: the kind's prefix and the MD5 of the (upper-cased) name.
String DynamicIdString(TDynamicKind kind, StringView name);
// The kind of a command identifier of 4096 and above; false for the built-in ones and beyond 10239.
bool DynamicKindOfCommandId(int32_t id, TDynamicKind& kind, int& index) noexcept;

// ---- Tool-bar icons and markers ---------------------------------------------------------------------

// The image size 0 (16 px) .. 3 (48 px) for the window's setting and DPI.
int ToolBarImageSize(int toolBarSize, bool fixedSize, int dpi) noexcept;
struct TButtonSize {
    int Width = 23, Height = 22;
};
TButtonSize ToolBarButtonSize(int imageSize) noexcept;
// The colour 0..7 of a new marker: the default colour (1..8) less one, else the least used colour of
// the bar's buttons (kinds outside 0..7 are not counted; among equals the lowest).
int NextMarkerColor(int defaultColor, std::span<const int> buttonKinds) noexcept;
