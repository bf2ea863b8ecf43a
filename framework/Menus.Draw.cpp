// The popup menus' items as the class library draws them: two columns (label, shortcut) measured in the
// menu's own font, check and radio marks, and colours that stay readable for a disabled item under the
// highlight, light or dark.
#include "MenuDrawing.h"

#include "Menus.h"

#include "DarkModeState.h"
#include "GdiHandle.h"
#include "StdControl.h"

#include <algorithm>
#include <map>

TMenuItem* OwnMenuItem(UINT id, ULONG_PTR data) noexcept
{
    auto* item = reinterpret_cast<TMenuItem*>(data);
    return item && TMenuItem::FromCommand(id) == item ? item : nullptr;
}

namespace {

int Scaled(int value, int dpi) { return ::MulDiv(value, dpi, 96); }

// The menu font of the system (bold for the default item), owned.
HFONT MakeMenuFont(bool bold)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    if (bold)
        metrics.lfMenuFont.lfWeight = FW_BOLD;
    return ::CreateFontIndirectW(&metrics.lfMenuFont);
}

int64_t TextsMeasured = 0;

SIZE TextSize(HDC dc, const String& text)
{
    ++TextsMeasured;
    RECT r{0, 0, 0, 0};
    if (!text.empty())
        ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &r,
                    DT_CALCRECT | DT_SINGLELINE);
    return {r.right - r.left, r.bottom - r.top};
}

// The columns of one menu: its widest label and widest shortcut in the menu font, its row height.
struct TMenuColumns {
    int Label = 0;
    int Keys = 0;
    int TextHeight = 0;
};

// The columns of each menu on screen, by its parent item, measured as its first item is and kept until
// the menu is filled again: measuring all the siblings for every item measured and drawn made a menu of
// hundreds of documents take many seconds to open and to paint.
std::map<const TMenuItem*, TMenuColumns>& MeasuredColumns()
{
    // Never destroyed: items that the application frees at exit still forget theirs.
    static auto& columns = *new std::map<const TMenuItem*, TMenuColumns>;
    return columns;
}

TMenuColumns MeasureColumns(HDC dc, const TMenuItem& item)
{
    const TMenuItem* parent = item.Parent();
    if (parent)
        if (const auto known = MeasuredColumns().find(parent); known != MeasuredColumns().end())
            return known->second;
    TMenuColumns c;
    const TFontHandle regular(MakeMenuFont(false)), bold(MakeMenuFont(true));
    const auto measure = [&](const TMenuItem& sibling) {
        if (!sibling.Visible() || sibling.IsLine())
            return;
        const ScopedSelectObject select(dc, sibling.Default ? bold.Get() : regular.Get());
        const SIZE label = TextSize(dc, sibling.Caption());
        const SIZE keys = TextSize(dc, MenuItemShortCutText(sibling));
        c.Label = std::max(c.Label, static_cast<int>(label.cx));
        c.Keys = std::max(c.Keys, static_cast<int>(keys.cx));
        c.TextHeight = std::max({c.TextHeight, static_cast<int>(label.cy), static_cast<int>(keys.cy)});
    };
    if (!parent) {
        measure(item);
        return c;
    }
    for (int i = 0; i < parent->Count(); ++i)
        measure(*parent->Items(i));
    MeasuredColumns()[parent] = c;
    return c;
}

// Widths at 96 DPI: the check column (the label starts after it), the gap between the columns, the room
// after the shortcut (the sub-menu arrow), and the padding of a row's height.
constexpr int CheckColumn = 24, ColumnGap = 28, RightRoom = 22, RowPadding = 6, MinRowHeight = 20;

struct TMenuColors {
    COLORREF Back, Text, Frame;
    bool Framed;
};

// A disabled item under the highlight keeps the menu's ground and its grey text, with the highlight
// as a frame: grey text on the highlight colour cannot be read.
TMenuColors ItemColors(bool selected, bool disabled, bool dark)
{
    if (dark) {
        const COLORREF ground = RGB(0x2B, 0x2B, 0x2B), hot = RGB(0x41, 0x41, 0x41);
        if (disabled)
            return {ground, selected ? RGB(0xA0, 0xA0, 0xA0) : RGB(0x8B, 0x8B, 0x8B), RGB(0x6D, 0x6D, 0x6D), selected};
        return {selected ? hot : ground, RGB(0xFF, 0xFF, 0xFF), 0, false};
    }
    if (disabled && selected) {
        // Halfway from the system's grey to the menu's text: still grey, but dark enough to read.
        const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT), text = ::GetSysColor(COLOR_MENUTEXT);
        const COLORREF mid = RGB((GetRValue(grey) + GetRValue(text)) / 2, (GetGValue(grey) + GetGValue(text)) / 2,
                                 (GetBValue(grey) + GetBValue(text)) / 2);
        return {::GetSysColor(COLOR_MENU), mid, ::GetSysColor(COLOR_HIGHLIGHT), true};
    }
    if (disabled)
        return {::GetSysColor(COLOR_MENU), ::GetSysColor(COLOR_GRAYTEXT), 0, false};
    if (selected)
        return {::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_HIGHLIGHTTEXT), 0, false};
    return {::GetSysColor(COLOR_MENU), ::GetSysColor(COLOR_MENUTEXT), 0, false};
}

void FillRectColor(HDC dc, const RECT& r, COLORREF color)
{
    const TBrushHandle brush(::CreateSolidBrush(color));
    ::FillRect(dc, &r, brush.Get());
}

} // namespace

void ForgetMenuColumns(const TMenuItem* parent) noexcept { MeasuredColumns().erase(parent); }

int64_t MenuTextsMeasured() noexcept { return TextsMeasured; }

bool DispatchMenuMeasureItem(MEASUREITEMSTRUCT& m)
{
    if (m.CtlType != ODT_MENU)
        return false;
    TMenuItem* item = OwnMenuItem(m.itemID, m.itemData);
    if (!item)
        return false;
    const ScopedWindowDC screen(nullptr);
    const int dpi = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
    const TMenuColumns c = MeasureColumns(screen.Get(), *item);
    m.itemWidth = static_cast<UINT>(Scaled(CheckColumn, dpi) + c.Label + (c.Keys ? Scaled(ColumnGap, dpi) + c.Keys : 0) +
                                    Scaled(RightRoom, dpi));
    m.itemHeight = static_cast<UINT>(std::max(c.TextHeight + Scaled(RowPadding, dpi), Scaled(MinRowHeight, dpi)));
    return true;
}

bool DispatchMenuDrawItem(const DRAWITEMSTRUCT& d)
{
    if (d.CtlType != ODT_MENU)
        return false;
    TMenuItem* item = OwnMenuItem(d.itemID, d.itemData);
    if (!item)
        return false;
    const HDC dc = d.hDC;
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    const bool disabled = (d.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const TMenuColors colors = ItemColors(selected, disabled, DarkModeActive());
    RECT r = d.rcItem;
    FillRectColor(dc, r, colors.Back);
    if (colors.Framed) {
        const TBrushHandle brush(::CreateSolidBrush(colors.Frame));
        ::FrameRect(dc, &r, brush.Get());
    }

    const TMenuColumns c = MeasureColumns(dc, *item);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dc, colors.Text);
    if (d.itemState & ODS_CHECKED) {
        // The check and the radio bullet of the system's symbol font, in the text's colour.
        LOGFONTW log{};
        log.lfHeight = -std::max(c.TextHeight, 1);
        log.lfCharSet = SYMBOL_CHARSET;
        wcscpy_s(log.lfFaceName, L"Marlett");
        const TFontHandle marlett(::CreateFontIndirectW(&log));
        const ScopedSelectObject select(dc, marlett.Get());
        RECT mark{r.left, r.top, r.left + Scaled(CheckColumn, dpi), r.bottom};
        ::DrawTextW(dc, item->RadioItem ? L"h" : L"a", 1, &mark, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    {
        const TFontHandle font(MakeMenuFont(item->Default));
        const ScopedSelectObject select(dc, font.Get());
        const UINT prefix = (d.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
        RECT label{r.left + Scaled(CheckColumn, dpi), r.top, r.right, r.bottom};
        const String& caption = item->Caption();
        ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(caption.c_str()), static_cast<int>(caption.size()), &label,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | prefix);
        if (const String keys = MenuItemShortCutText(*item); !keys.empty()) {
            RECT column{label.left + c.Label + Scaled(ColumnGap, dpi), r.top, r.right, r.bottom};
            ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(keys.c_str()), static_cast<int>(keys.size()), &column,
                        DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
    }
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    return true;
}
