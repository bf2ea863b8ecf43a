// TThemeStyle: one theme handle per kind and DPI, the shared handle where no per-DPI one is needed,
// and the DPI and icon-size helpers.
#include "FakeSystemApi.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/ThemeStyle.h"

#include <gtest/gtest.h>

// Checks which theme handle TThemeStyle hands out and when it opens or closes one, using the lists
// the fake system services keep of those calls. A per-DPI handle is cached on first use and stays
// until UpdateThemes closes it, while shared handles are neither opened nor closed here. The fake
// must exist before the style that calls it. The DPI and icon-size helpers are checked through the
// same fake.
TEST(ThemeStyle, HandlesOpenOncePerKindAndDpiAndAgainAfterAThemeChange)
{
    FakeSystemApi api;
    TThemeStyle style;
    const HTHEME first = style.GetThemeForDPI(teScrollBar, 144);
    EXPECT_EQ(style.GetThemeForDPI(teScrollBar, 144), first);
    ASSERT_EQ(api.Opened.size(), 1u);
    EXPECT_EQ(api.Opened[0], (std::pair<std::wstring, UINT>{L"scrollbar", 144}));
    // Another DPI and another kind each open their own.
    EXPECT_NE(style.GetThemeForDPI(teScrollBar, 192), first);
    style.GetThemeForDPI(teButton, 144);
    EXPECT_EQ(api.Opened.size(), 3u);
    style.UpdateThemes();
    EXPECT_EQ(api.Closed.size(), 3u);
    style.GetThemeForDPI(teScrollBar, 144);
    // The list keeps its earlier entries, so the one new opening takes it from 3 to 4.
    EXPECT_EQ(api.Opened.size(), 4u);
}

TEST(ThemeStyle, SharedHandleWhereNoPerDpiHandleIsNeeded)
{
    struct Case {
        const char* Name;
        // Major version and build. Build 15063 brought OpenThemeDataForDpi, so 15062 is the last
        // number that must do without it.
        TSystemVersion Version;
        bool Themed;
        TThemedElement Element;
        int Dpi;
    } cases[] = {
        {"the screen's own DPI", {10, 19045}, true, teScrollBar, 96},
        {"no DPI", {10, 19045}, true, teScrollBar, 0},
        {"a kind without a system class", {10, 19045}, true, teCategoryButtons, 144},
        {"build 15062", {10, 15062}, true, teScrollBar, 144},
        {"Windows 8.1", {6, 9600}, true, teScrollBar, 144},
        {"no visual styles", {10, 19045}, false, teScrollBar, 144},
    };
    for (const Case& c : cases) {
        // A new fake and style for each row: empty lists then speak for this row alone.
        FakeSystemApi api;
        api.FakeVersion = c.Version;
        api.Themed = c.Themed;
        TThemeStyle style;
        EXPECT_EQ(style.GetThemeForDPI(c.Element, c.Dpi), FakeSystemApi::SharedHandle(ThemeClassName(c.Element, false)))
            << c.Name;
        EXPECT_TRUE(api.Opened.empty()) << c.Name;
        // Shared handles were not opened by the style, so it must not close them either.
        style.UpdateThemes();
        EXPECT_TRUE(api.Closed.empty()) << c.Name;
    }
}

TEST(ThemeStyle, DarkModeOpensTheDarkScrollBarAndComboBoxClasses)
{
    FakeSystemApi api;
    ASSERT_TRUE(InitDarkMode());
    FakeSystemApi::SystemDark = true;
    ForceAppDarkMode(true);
    ASSERT_TRUE(DarkModeActive());
    TThemeStyle style;
    style.GetThemeForDPI(teScrollBar, 144);
    style.GetThemeForDPI(teComboBox, 144);
    style.GetThemeForDPI(teEdit, 144);
    ASSERT_EQ(api.Opened.size(), 3u);
    EXPECT_EQ(api.Opened[0].first, L"darkmode_explorer::scrollbar");
    EXPECT_EQ(api.Opened[1].first, L"darkmode_cfd::combobox");
    // The edit class has no dark variant here and keeps its plain name.
    EXPECT_EQ(api.Opened[2].first, L"edit");
    // The shared handles follow the theme services' dark flag too.
    EXPECT_EQ(style.GetThemeForDPI(teScrollBar, 96), FakeSystemApi::SharedHandle(L"darkmode_explorer::scrollbar"));
    // A mode change alone does not reopen: the theme change that comes with it does.
    ForceAppDarkMode(false);
    style.GetThemeForDPI(teScrollBar, 144);
    EXPECT_EQ(api.Opened.size(), 3u);
}

TEST(ThemeStyle, DrawingAndMeasuringUseThePerDpiHandle)
{
    FakeSystemApi api;
    TThemeStyle style;
    const HTHEME theme = style.GetThemeForDPI(teButton, 144);
    const RECT r{0, 0, 10, 10};
    EXPECT_TRUE(style.DrawElement(nullptr, {teButton, 3, 1}, r, nullptr, 144));
    ASSERT_EQ(api.Drawn.size(), 1u);
    EXPECT_EQ(api.Drawn[0], theme);
    SIZE size{};
    EXPECT_TRUE(style.GetElementSize(nullptr, {teButton, 3, 1}, nullptr, TElementSize::esStretch, size, 144));
    // The fake reports the request through the size: the width is the size kind it was given and
    // the height the low 16 bits of the handle. So the two checks show that esStretch becomes
    // TS_DRAW and that the 144 DPI handle was used.
    EXPECT_EQ(size.cx, TS_DRAW);
    EXPECT_EQ(size.cy, static_cast<LONG>(reinterpret_cast<INT_PTR>(theme) & 0xFFFF));
}

TEST(ThemeStyle, WindowDpiAndIconSizes)
{
    FakeSystemApi api;
    api.WindowDpi = 144;
    HWND desktop = ::GetDesktopWindow();
    // Without a window the answer is 96, although the fake would report 144.
    EXPECT_EQ(GetWindowDpi(nullptr), 96);
    EXPECT_EQ(GetWindowDpi(desktop), 144);
    // GetDpiForWindow came with build 14393; one build earlier the helper falls back to 96.
    api.FakeVersion = {10, 14392};
    EXPECT_EQ(GetWindowDpi(desktop), 96);
    // Each step is tested at its first DPI and just below it: 143 gives 16 and 144 gives 24. There
    // is nothing larger than 48.
    const std::pair<int, LONG> sizes[] = {{96, 16}, {143, 16}, {144, 24}, {191, 24}, {192, 32}, {287, 32}, {288, 48}, {480, 48}};
    for (auto [dpi, size] : sizes) {
        const SIZE s = GetIconSizeForDpi(dpi);
        EXPECT_EQ(s.cx, size) << dpi;
        EXPECT_EQ(s.cy, size) << dpi;
    }
}
