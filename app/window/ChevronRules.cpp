// The chevron menu's rules that need no window.
#include "app/window/ChevronRules.h"

#include "app/common/TextHelpers.h"
#include "base/Path.h"

// Plain calculations on values passed in: FirstCutOffButton first asks ButtonsWidth whether the
// bar is too narrow at all, and both caption builders end in ChevronCaption, so a name or text of
// "-" stays an entry.
int ButtonsWidth(std::span<const TChevronButton> buttons) noexcept
{
    int total = 0;
    for (const TChevronButton& button : buttons)
        if (button.Visible)
            total += button.Width;
    return total;
}

int FirstCutOffButton(int barWidth, std::span<const TChevronButton> buttons) noexcept
{
    if (barWidth >= ButtonsWidth(buttons))
        return -1;
    int sum = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Three widths of 30 on a bar 70 wide: the sums 30, 60, 90 reach 70 at index 2. On a bar
        // 60 wide the answer is index 1, because an equal sum counts too.
        sum += buttons[i].Width;
        if (sum >= barWidth)
            return static_cast<int>(i);
    }
    return -1;
}

String ChevronCaption(StringView caption)
{
    if (caption == u"-")
        return u"-\u200B";
    return String(caption);
}

String MacroChevronCaption(StringView buttonText, StringView macroFileName)
{
    if (!buttonText.empty())
        return ChevronCaption(buttonText);
    return ChevronCaption(EscapeMenuCaption(ExtractFileName(macroFileName)));
}

String MarkerChevronCaption(StringView buttonText, StringView markerText)
{
    const String text = buttonText.empty() ? TruncateWithEllipsis(markerText, 20) : String(buttonText);
    // Escaping follows the cut, so a doubled "&" is not split and does not use up the limit.
    return ChevronCaption(ReplaceTabsWithSpaces(EscapeMenuCaption(text)));
}
