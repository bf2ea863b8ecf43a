// The theme file: export and import of theme sections.
#include "ThemeFile.h"

#include "OptionsRules.h"
#include "app/common/CssColor.h"
#include "app/common/TextHelpers.h"
#include "app/settings/Theme.h"
#include "app/settings/ThemeElements.h"
#include "base/IniFile.h"
#include "base/Numbers.h"
#include "base/TextServices.h"

namespace {

// The program keeps system colours as 0xFF000000 + index; the CSS writer knows them as
// 0x80000000 + index.
uint32_t ToCssColorValue(int32_t color)
{
    // Compared as unsigned, because system colours are negative as int32_t. 0xFF000005 becomes
    // 0x80000005; other values pass unchanged.
    const uint32_t value = static_cast<uint32_t>(color);
    if ((value & 0xFF000000u) == 0xFF000000u)
        return clSystemColor | (value & 0xFFu);
    return value;
}

void ReadColor(const TMemIniFile& ini, StringView section, const String& key, int32_t& color)
{
    // A missing key and an empty value both read as empty text, and color then keeps what it held.
    // This is how the defaults of ReadThemeSection survive.
    const String text = LowerCase(ini.ReadString(section, key, String()));
    if (!text.empty())
        color = static_cast<int32_t>(CssStringToColor(text));
}

} // namespace

String ThemeColorToCss(int32_t color) { return ColorToCssString(ToCssColorValue(color)); }

void WriteThemeSection(TMemIniFile& ini, const String& caption, const TThemeRec& colors)
{
    // ReadThemeSection walks the same table and builds the same key names. A change to a name or
    // suffix here must be made there too, or exported values are no longer found.
    for (const ThemeElement& e : ThemeElements) {
        const String name = e.Name;
        // A single element has one colour under its plain name; the others have three keys with
        // the suffixes ForeColor, BackColor and Style.
        if (e.Single) {
            ini.WriteString(caption, name, ThemeColorToCss(ThemeColorAt(colors, e)));
            continue;
        }
        const TThemeColorRec& item = ThemeItemAt(colors, e);
        ini.WriteString(caption, name + u"ForeColor", ThemeColorToCss(item.ForeColor));
        ini.WriteString(caption, name + u"BackColor", ThemeColorToCss(item.BackColor));
        ini.WriteInteger(caption, name + u"Style", FontStylesToInt(item.Style));
    }
}

TThemeRec ReadThemeSection(const TMemIniFile& ini, StringView section, const TThemeRec& defaults)
{
    // Starting from a full copy lets a section list only some elements; the rest keep their
    // default values.
    TThemeRec colors = defaults;
    for (const ThemeElement& e : ThemeElements) {
        const String name = e.Name;
        if (e.Single) {
            ReadColor(ini, section, name, ThemeColorAt(colors, e));
            continue;
        }
        TThemeColorRec& item = ThemeItemAt(colors, e);
        ReadColor(ini, section, name + u"ForeColor", item.ForeColor);
        ReadColor(ini, section, name + u"BackColor", item.BackColor);
        int style = 0;
        // The style changes only if the key exists, parses as an integer and is not negative;
        // otherwise the default stays.
        if (ini.ValueExists(section, name + u"Style") &&
            TryStrToInt(ini.ReadString(section, name + u"Style", String()), style) && style >= 0)
            item.Style = IntToFontStyles(style);
    }
    return colors;
}

std::vector<String> ThemeFileSections(const TMemIniFile& ini, std::vector<String>* rawNames)
{
    TStringList sections;
    ini.ReadSections(sections);
    std::vector<String> names;
    for (int i = 0; i < sections.Count(); ++i) {
        // names and rawNames run in parallel: the cleaned name is for show, while the raw one is
        // still needed to find the section in the file. rawNames is appended to, not cleared, so
        // pass it empty.
        names.push_back(CleanThemeName(sections[i]));
        if (rawNames)
            rawNames->push_back(sections[i]);
    }
    return names;
}

String MakeUniqueThemeName(const TThemeItems& items, const String& name)
{
    return MakeUniqueName(name, [&items](const String& n) { return items.Find(n) != nullptr; });
}

std::vector<TThemeItem*> ImportThemeFile(const TMemIniFile& ini, TThemeItems& items)
{
    std::vector<String> raw;
    const std::vector<String> names = ThemeFileSections(ini, &raw);
    std::vector<TThemeItem*> added;
    for (size_t i = 0; i < names.size(); ++i) {
        // Each item joins the list before the next section is named, so two sections that clean to
        // the same name still get different captions.
        TThemeItem* item = items.Add();
        TTheme& theme = item->Theme();
        theme.SetCaption(MakeUniqueThemeName(items, names[i]));
        // Reads by the raw section name, since the cleaned or made-unique caption need not exist
        // in the file. The new theme's own colours serve as defaults for missing keys.
        theme.Colors() = ReadThemeSection(ini, raw[i], theme.Colors());
        added.push_back(item);
    }
    return added;
}
