// The 70 display elements of a colour block by name, with their places in TThemeRec; the settings
// keys of a theme are these names (items add "ForeColor", "BackColor" and "Style").
#pragma once

#include "veskcfg/ConfigRecords.h"

#include <cstddef>

struct ThemeElement {
    const char16_t* Name;
    size_t Offset; // bytes into TThemeRec
    bool Single;   // one colour (CaretColor, ImeCaretColor) rather than a colour item
};

inline constexpr size_t ThemeElementCount = 70;
extern const ThemeElement ThemeElements[ThemeElementCount];

inline TThemeColorRec& ThemeItemAt(TThemeRec& rec, const ThemeElement& e)
{
    return *reinterpret_cast<TThemeColorRec*>(reinterpret_cast<char*>(&rec) + e.Offset);
}
inline const TThemeColorRec& ThemeItemAt(const TThemeRec& rec, const ThemeElement& e)
{
    return *reinterpret_cast<const TThemeColorRec*>(reinterpret_cast<const char*>(&rec) + e.Offset);
}
inline int32_t& ThemeColorAt(TThemeRec& rec, const ThemeElement& e)
{
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&rec) + e.Offset);
}
inline int32_t ThemeColorAt(const TThemeRec& rec, const ThemeElement& e)
{
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(&rec) + e.Offset);
}
