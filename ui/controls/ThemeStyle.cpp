// TThemeStyle: per-DPI theme handles over the late-bound OpenThemeDataForDpi.
#include "ThemeStyle.h"

#include "DarkMode.h"
#include "SystemApi.h"

namespace {

// Opens theme data per element kind and DPI, and draws or measures parts with it. DrawElement and
// GetElementSize both get their handle from GetThemeForDPI, which answers with the shared handle
// or one from the per-kind maps in FCaches. CloseThemes closes the cached handles, so a caller
// must not keep one across it. ClassNames is indexed by TThemedElement and has to stay in the
// order of that enumeration.
constexpr const wchar_t* ClassNames[ThemedElementCount] = {
    L"button", L"clock", L"combobox", L"datepicker", L"edit", L"explorerbar", L"flyout", L"header", L"link",
    L"listview", L"menu", L"menuband", L"monthcal", L"navigation", L"page", L"progress", L"rebar", L"scrollbar",
    L"spin", L"startpanel", L"status", L"tab", L"taskband", L"taskbar", L"taskdialog", L"textstyle", L"toolbar",
    L"tooltip", L"trackbar", L"traynotify", L"treeview", L"window", L"categorybuttons", L"categorypanelgroup",
    L"checklistbox", L"controlbar", L"datanavbuttons", L"grid", L"hint", L"panel", L"tabset", L"textlabel"};

constexpr int BuildThemeDpiFunctions = 14393, BuildThemeForDpi = 15063;

} // namespace

const wchar_t* ThemeClassName(TThemedElement element, bool dark) noexcept
{
    if (dark && element == teScrollBar)
        return L"darkmode_explorer::scrollbar";
    if (dark && element == teComboBox)
        return L"darkmode_cfd::combobox";
    // No range check here: GetThemeForDPI rejects bad kinds before it asks for a name.
    return ClassNames[element];
}

TThemeStyle::~TThemeStyle() { CloseThemes(); }

HTHEME TThemeStyle::GetThemeForDPI(TThemedElement element, int dpi)
{
    TSystemApi& api = SystemApi();
    if (element < 0 || element >= ThemedElementCount)
        return nullptr;
    const TSystemVersion version = api.Version();
    // With a screen DPI of 96 on build 15063, a request for 96 takes the shared handle and one for
    // 144 goes on to the cache. Shared handles never enter FCaches, so CloseThemes does not close
    // them.
    if (!api.ThemesInUse() || element > teWindow || dpi <= 0 || dpi == api.ScreenPixelsPerInch() ||
        version.Major < 10 || version.Build < BuildThemeForDpi)
        return api.SharedTheme(ThemeClassName(element, ThemeServicesDark()));
    // The key is kind and DPI without the dark flag: after a change of dark mode the cache must be
    // emptied before the other class can be opened.
    auto& cache = FCaches[static_cast<size_t>(element)];
    if (!cache)
        cache = std::make_unique<std::map<int, HTHEME>>();
    if (auto it = cache->find(dpi); it != cache->end())
        return it->second;
    // A failed open is remembered too: it is not retried until the themes change.
    HTHEME theme = api.OpenThemeDataForDpi(nullptr, ThemeClassName(element, DarkModeActive()), static_cast<UINT>(dpi));
    cache->emplace(dpi, theme);
    return theme;
}

bool TThemeStyle::DrawElement(HDC dc, const TThemedElementDetails& details, const RECT& rect, const RECT* clip,
                              int dpi)
{
    return SystemApi().DrawThemeBackground(GetThemeForDPI(details.Element, dpi), dc, details.Part, details.State,
                                           rect, clip);
}

bool TThemeStyle::GetElementSize(HDC dc, const TThemedElementDetails& details, const RECT* rect, TElementSize kind,
                                 SIZE& size, int dpi)
{
    // In the order of TElementSize, whose value is the index.
    const THEMESIZE sizes[] = {TS_MIN, TS_TRUE, TS_DRAW};
    return SystemApi().GetThemePartSize(GetThemeForDPI(details.Element, dpi), dc, details.Part, details.State, rect,
                                        sizes[static_cast<int>(kind)], size);
}

void TThemeStyle::CloseThemes()
{
    for (auto& cache : FCaches) {
        if (!cache)
            continue;
        for (const auto& [dpi, theme] : *cache)
            SystemApi().CloseThemeData(theme);
        // Dropping the map as well keeps closed handles from being found again.
        cache.reset();
    }
}

void TThemeStyle::UpdateThemes()
{
    if (SystemApi().ThemesInUse())
        CloseThemes();
}

TThemeStyle& ThemeStyle()
{
    static TThemeStyle instance;
    return instance;
}

int GetWindowDpi(HWND wnd)
{
    if (wnd && WindowsBuildAtLeast(BuildThemeDpiFunctions))
        return static_cast<int>(SystemApi().GetDpiForWindow(wnd));
    return 96;
}

SIZE GetIconSizeForDpi(int dpi) noexcept
{
    // A limit itself gets the larger size: 143 gives 16, 144 gives 24.
    const LONG size = dpi < 144 ? 16 : dpi < 192 ? 24 : dpi < 288 ? 32 : 48;
    return {size, size};
}
