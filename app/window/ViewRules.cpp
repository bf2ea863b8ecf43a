// The window-free rules of the View commands and window modes.
#include "app/window/ViewRules.h"

#include "app/common/TextHelpers.h"
#include "base/Format.h"
#include "base/Numbers.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Works out sizes, texts, identifiers and fade steps for the window from plain values; the callers
// hold the state and apply the results. The font functions measure a height through Magnitude,
// which widens to 64 bits first so that even the lowest int32_t has a positive magnitude. Both
// size texts rest on FontHalfPoints, the splitter test on ZenMarginsSymmetric, and the dynamic
// action functions on one table of kinds. Apart from the decimal separator in FormatSettings,
// results depend on the arguments.
int64_t Magnitude(int32_t height) noexcept { return std::llabs(static_cast<int64_t>(height)); }

} // namespace

int FontHalfPoints(int32_t height) noexcept
{
    // |height| × 1.5 = 3|height| / 2: a remainder is exactly one half, which goes to the even neighbour.
    const int64_t triple = Magnitude(height) * 3;
    int64_t half = triple / 2;
    // For -13 the triple is 39 and half is 19 with a remainder, so the odd 19 goes up to 20. For
    // -15 it is 45 and 22, and the even 22 stays.
    if (triple % 2 != 0 && half % 2 != 0)
        ++half;
    return static_cast<int>(half);
}

String FontPointSizeText(int32_t height)
{
    const int halfPoints = FontHalfPoints(height);
    String text = IntToStr(halfPoints / 2);
    // Half points are whole or end in one half, so a single digit is enough: height -10 gives 15
    // half points and the text "7.5", height -12 gives 18 and "9".
    if (halfPoints % 2 != 0) {
        text += FormatSettings.DecimalSeparator;
        text += u'5';
    }
    return text;
}

int32_t LargerFontHeight(int32_t height) noexcept
{
    // The limit applies to the magnitude and the minus sign is put back last, so 12 and -12 both
    // become -13.
    return static_cast<int32_t>(-std::min<int64_t>(Magnitude(height) + 1, 32767));
}

int32_t SmallerFontHeight(int32_t height) noexcept
{
    return static_cast<int32_t>(-std::max<int64_t>(Magnitude(height) - 1, 1));
}

// -32766 is the last height that can still grow, to -32767. A positive height always passes here
// and never passes CanShrinkFont.
bool CanEnlargeFont(int32_t height) noexcept { return height >= -32766; }

bool CanShrinkFont(int32_t height) noexcept { return height < -1; }

String RecentFontCaption(int index, StringView name, int32_t height)
{
    String caption = GetMenuNumberPrefix(index + 1) + EscapeMenuCaption(name);
    if (height != 0)
        caption += u", " + FontPointSizeText(height);
    return caption;
}

String FontSizeStatusText(StringView name, int32_t height, int32_t defaultHeight)
{
    String text = EscapeMenuCaption(name) + u", " + FontPointSizeText(height);
    if (height == defaultHeight)
        text += u" *";
    return text;
}

TZenMargins ZenMarginLayout(const TZenLayoutInput& in) noexcept
{
    // Each step sees the sizes the other margins have at that moment: the right and bottom ones are
    // still the old ones when the left and top ones are sized.
    const TZenMargins& s = in.Splitters;
    // Starting from the current sizes and overwriting them one by one makes the order matter. With
    // client width 1000, side splitters of 8, both side margins remembered as 500 and the right
    // one now 100, Left becomes min(500, 684) = 500. Right then sees that new value and becomes
    // min(500, 284) = 284, which leaves the document exactly 200.
    TZenMargins m = in.Current;
    const int room = ZenMinDocumentSize;
    // The outer max wins over the room for the document: in a very small window the margin keeps
    // its minimum size and the document gets less than 200 pixels.
    m.Left = std::max(std::min(in.Remembered.Left, in.ClientWidth - s.Left - s.Right - m.Right - room), in.MinSizes.Left);
    m.Top = std::max(std::min(in.Remembered.Top, in.ClientHeight - s.Top - s.Bottom - m.Bottom - room), in.MinSizes.Top);
    m.Right = std::max(std::min(in.Remembered.Right, in.ClientWidth - m.Left - s.Left - s.Right - room), in.MinSizes.Right);
    m.Bottom =
        std::max(std::min(in.Remembered.Bottom, in.ClientHeight - m.Top - s.Top - s.Bottom - room), in.MinSizes.Bottom);
    return m;
}

bool ZenMarginsSymmetric(const TZenAxis& axis, bool altDown) noexcept
{
    const int half = (axis.Client - ZenMinDocumentSize) / 2;
    return !altDown && axis.This <= half && axis.Opposite <= half;
}

bool ZenSplitterAccepts(const TZenAxis& axis, int newSize, bool altDown) noexcept
{
    // Shrinking is accepted even when the document is already below its minimum, so the user can
    // drag out of that state.
    if (newSize < axis.This)
        return true;
    // A symmetric edit takes newSize from both sides. With Client 1000, Splitters 16 and both
    // margins 300, 392 is accepted (200 left) and 393 refused (198 left). With Alt held, only the
    // dragged margin grows and the limit is 484.
    if (ZenMarginsSymmetric(axis, altDown))
        return axis.Client - axis.Splitters - 2 * newSize >= ZenMinDocumentSize;
    return axis.Client - newSize - axis.Splitters - axis.Opposite >= ZenMinDocumentSize;
}

TFadeStep NextFadeStep(uint8_t state, float level) noexcept
{
    if (state == FadeShown || state == FadeHidden)
        return {state, level, false};
    // Computed in double precision, kept in single precision.
    double next = state == FadeIn ? static_cast<double>(level) + 0.1 : static_cast<double>(level) - 0.1;
    // Clamping gives exactly 0.0 or 1.0 at the ends, which the equality tests below rely on to
    // settle the state. A level that rounding leaves just short of the end takes one more step.
    next = std::clamp(next, 0.0, 1.0);
    TFadeStep step{state, static_cast<float>(next), true};
    if (state == FadeIn && step.Level == 1.0f)
        step.State = FadeShown;
    else if (state == FadeOut && step.Level == 0.0f)
        step.State = FadeHidden;
    return step;
}

int BackdropValue(uint8_t frameEffect) noexcept
{
    switch (frameEffect) {
    case 1:
        return 4; // tabbed window
    case 2:
        return 2; // main window
    case 3:
        return 3; // transient window
    default:
        return 0; // automatic
    }
}

TGlassFrame GlassFrameFor(const TGlassLayout& g) noexcept
{
    const bool wanted = g.FrameEffect != 0 && (g.TabsShown || g.SheetOfGlass) && g.PageCount > 0;
    if (!wanted)
        return {};
    // The frame starts with 4 pixels at the left, right and bottom and none at the top; the
    // visible bars add to that.
    TGlassFrame frame{true, 4, 0, 4, 4, g.SheetOfGlass};
    frame.Left += g.LeftBar;
    frame.Top += g.TopBar;
    frame.Right += g.RightBar;
    frame.Bottom += g.BottomBar;
    if (g.CoolBarVisible)
        frame.Top += g.CoolBarHeight;
    if (g.OutputBarVisible)
        frame.Bottom += g.OutputBarHeight;
    if (g.StatusBarVisible)
        frame.Bottom += g.StatusBarHeight;
    if (g.TabsEnabled)
        frame.Top += g.TabRowHeight;
    return frame;
}

const TDynamicKindInfo& DynamicKindInfo(TDynamicKind kind) noexcept
{
    // The rows must stay in the order of TDynamicKind, which indexes them, and the bases 1024
    // apart from 4096 on, because DynamicKindOfCommandId finds the kind by division.
    static const TDynamicKindInfo kinds[] = {
        {u"Dicts", u"_Dicts", 4096, true},          {u"Modes", u"_Modes", 5120, true},
        {u"Macros", u"_Macros", 6144, true},        {u"Plugins", u"_Plugins", 7168, true},
        {u"Tools", u"_Tools", 8192, false},         {u"Suggests", u"_Suggests", 9216, false},
    };
    return kinds[static_cast<size_t>(kind)];
}

String DynamicIdString(TDynamicKind kind, StringView name)
{
    const TDynamicKindInfo& info = DynamicKindInfo(kind);
    String text(name);
    // For the kinds with this flag, names that differ only in the case of a-z get the same
    // identifier. Other letters are hashed as they are.
    if (info.UpperCaseName)
        for (char16_t& c : text)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - u'a' + u'A');
    return String(info.Prefix) + GetMD5IdString(text);
}

bool DynamicKindOfCommandId(int32_t id, TDynamicKind& kind, int& index) noexcept
{
    // Each kind has 1024 identifiers from its base on.
    if (id < 4096 || id >= 9216 + 1024)
        return false;
    // Identifier 5125 gives slot 1, Modes, and index 5. An identifier out of range has returned
    // before this, with kind and index untouched.
    const int slot = (id - 4096) / 1024;
    kind = static_cast<TDynamicKind>(slot);
    index = id - DynamicKindInfo(kind).Base;
    return true;
}

int ToolBarImageSize(int toolBarSize, bool fixedSize, int dpi) noexcept
{
    // A fixed size ignores the DPI and is only limited to 0..3. Otherwise the setting is a
    // starting size that grows with the DPI: setting 1 gives 1 at 96, 2 at 144 and 3 at 192.
    if (fixedSize)
        return std::clamp(toolBarSize, 0, 3);
    switch (toolBarSize) {
    case 1:
        return dpi >= 192 ? 3 : dpi >= 144 ? 2 : 1;
    case 2:
        return dpi >= 144 ? 3 : 2;
    case 3:
        return 3;
    default:
        return dpi >= 288 ? 3 : dpi >= 192 ? 2 : dpi >= 144 ? 1 : 0;
    }
}

TButtonSize ToolBarButtonSize(int imageSize) noexcept
{
    switch (imageSize) {
    case 1:
        return {31, 30};
    case 2:
        return {39, 38};
    case 3:
        return {53, 54};
    default:
        return {23, 22};
    }
}

int NextMarkerColor(int defaultColor, std::span<const int> buttonKinds) noexcept
{
    if (defaultColor != 0)
        return defaultColor - 1;
    int counts[8]{};
    for (int kind : buttonKinds)
        if (kind >= 0 && kind < 8)
            ++counts[kind];
    // min_element returns the first of equal counts, hence the lowest colour: buttons of kinds 0,
    // 0 and 1 give 2, and no buttons give 0.
    return static_cast<int>(std::min_element(std::begin(counts), std::end(counts)) - std::begin(counts));
}
