// TTheme, its settings section and the built-in colours, and the program-wide theme lists.
#include "Theme.h"

#include "ConfigLibrary.h"
#include "app/common/TextHelpers.h"
#include "SettingsFileAccess.h"
#include "SettingsTexts.h"
#include "ThemeElements.h"
#include "base/IniFile.h"
#include "engine/language/NotePadMode.h"
#include "editor/view/NotePadOptions.h"


// The options record holds its colour block in the same layout, starting at General.
static_assert(offsetof(TNotePadOptions, CaretColor) - offsetof(TNotePadOptions, General) ==
              offsetof(TThemeRec, CaretColor));
// Together the checks compare a field near the start, one further on and one more against their
// distance from General. BlockOf depends on them, so a field added to one record must be added at
// the same place in the other.
static_assert(offsetof(TNotePadOptions, CurrentLine) - offsetof(TNotePadOptions, General) ==
              offsetof(TThemeRec, CurrentLine));
static_assert(offsetof(TNotePadOptions, Invalid) - offsetof(TNotePadOptions, General) == offsetof(TThemeRec, Invalid));
// Equal sizes keep the elements in step when one record is viewed as the other.
static_assert(sizeof(TColorItem) == sizeof(TThemeColorRec));

namespace {

// Fill value for the colours that DefaultThemeColors does not set otherwise.
constexpr int32_t NoColor = 0x1FFFFFFF;
// In these three the low byte is the Windows system colour index: 5 is COLOR_WINDOW, 8
// COLOR_WINDOWTEXT and 0x0D COLOR_HIGHLIGHT. The cast is needed because the literals are too large
// for a signed 32-bit number.
constexpr int32_t SystemWindow = static_cast<int32_t>(0xFF000005);
constexpr int32_t SystemWindowText = static_cast<int32_t>(0xFF000008);
constexpr int32_t SystemHighlight = static_cast<int32_t>(0xFF00000D);

// A view into the options and not a copy: writing through it changes the options themselves.
TThemeRec& BlockOf(TNotePadOptions& options) { return *reinterpret_cast<TThemeRec*>(&options.General); }
const TThemeRec& BlockOf(const TNotePadOptions& options)
{
    return *reinterpret_cast<const TThemeRec*>(&options.General);
}

// Copies colours and styles element by element (never the padding between them).
void CopyBlock(const TThemeRec& from, TThemeRec& to)
{
    // The table decides what is copied, and loading and saving walk the same one, so an element
    // absent from it would take part in none of the three.
    for (const ThemeElement& e : ThemeElements) {
        if (e.Single) {
            ThemeColorAt(to, e) = ThemeColorAt(from, e);
        } else {
            const TThemeColorRec& a = ThemeItemAt(from, e);
            TThemeColorRec& b = ThemeItemAt(to, e);
            b.ForeColor = a.ForeColor;
            b.BackColor = a.BackColor;
            b.Style = a.Style;
        }
    }
}

// The caption is part of the section name, as in Theme\Cobalt. After a change of caption the theme
// reads and writes another section, and the old one stays until it is erased under the old
// caption.
String ThemeSection(const String& caption) { return u"Theme\\" + caption; }

} // namespace

// Fills every listed element with NoColor and no style, then sets the exceptions; the loop must
// come first or it would overwrite them.
TThemeRec DefaultThemeColors()
{
    TThemeRec rec{};
    for (const ThemeElement& e : ThemeElements) {
        if (e.Single)
            ThemeColorAt(rec, e) = NoColor;
        else
            ThemeItemAt(rec, e) = TThemeColorRec{NoColor, NoColor, 0, {}};
    }
    rec.General = {SystemWindowText, SystemWindow, 0, {}};
    rec.Selection.BackColor = SystemHighlight;
    rec.Hyperlink.Style = rec.ColorString.Style = rec.AutoMarker.Style = 4;
    rec.Bracket.Style = 1;
    rec.Spell.Style = 8;
    // Steps through the fields as if they were an array, so those from ScrollBarModified to
    // ScrollBarCaret must stay adjacent and of the same type. Only the background changes; the
    // foreground keeps NoColor.
    for (TThemeColorRec* p = &rec.ScrollBarModified; p <= &rec.ScrollBarCaret; ++p)
        p->BackColor = SystemWindow;
    return rec;
}

TTheme::TTheme() : FColors(DefaultThemeColors()) {}

// Built from the upper-cased caption, so "Cobalt" and "COBALT" share one ID, in line with how Find
// compares names.
String TTheme::IDString() const { return u"Themes" + GetMD5IdString(AsciiUpperCase(FCaption)); }

// Takes caption and colours from another theme; any other source, null included, is left to the
// base class.
void TTheme::Assign(const TPersistent* source)
{
    if (const auto* theme = dynamic_cast<const TTheme*>(source)) {
        FCaption = theme->FCaption;
        CopyBlock(theme->FColors, FColors);
        return;
    }
    TPersistent::Assign(source);
}

void TTheme::LoadFromOptions(const TNotePadOptions& options) { CopyBlock(BlockOf(options), FColors); }

// Overwrites only the colour block; the other options and the theme's caption are not touched.
void TTheme::SaveToOptions(TNotePadOptions& options) const { CopyBlock(FColors, BlockOf(options)); }

// The caption must be set before the call, as it selects the section. Without a settings file the
// colours stay as they are.
void TTheme::LoadFromIni()
{
    const auto file = OpenSettingsFile();
    if (!file)
        return;
    const TMemIniFile& ini = *file;
    const String section = ThemeSection(FCaption);
    // A theme that was not saved takes its built-in colours by caption; a caption that is not
    // built in ends up with those of Windows Classic.
    if (!ini.SectionExists(section)) {
        LoadBuiltIn(FCaption);
        return;
    }
    // Every key defaults to the value the theme has now, so a missing key changes nothing.
    for (const ThemeElement& e : ThemeElements) {
        const String name = e.Name;
        if (e.Single) {
            int32_t& color = ThemeColorAt(FColors, e);
            color = ini.ReadInteger(section, name, color);
            continue;
        }
        TThemeColorRec& item = ThemeItemAt(FColors, e);
        item.ForeColor = ini.ReadInteger(section, name + u"ForeColor", item.ForeColor);
        item.BackColor = ini.ReadInteger(section, name + u"BackColor", item.BackColor);
        // Only the low four bits count as style: a stored 20 is read as 4.
        item.Style = static_cast<uint8_t>(ini.ReadInteger(section, name + u"Style", item.Style) & 0x0F);
    }
}

// Writes every element, including those still at their default, so a later load does not depend on
// the defaults of that time.
void TTheme::SaveToIni() const
{
    ChangeSettingsFile([this](TMemIniFile& ini) {
        const String section = ThemeSection(FCaption);
        for (const ThemeElement& e : ThemeElements) {
            const String name = e.Name;
            if (e.Single) {
                ini.WriteInteger(section, name, ThemeColorAt(FColors, e));
                continue;
            }
            const TThemeColorRec& item = ThemeItemAt(FColors, e);
            ini.WriteInteger(section, name + u"ForeColor", item.ForeColor);
            ini.WriteInteger(section, name + u"BackColor", item.BackColor);
            ini.WriteInteger(section, name + u"Style", item.Style & 0x0F);
        }
    });
}

// Once the section is gone, LoadFromIni falls back to the built-in colours for this caption.
void TTheme::EraseFromIni() const
{
    ChangeSettingsFile([this](TMemIniFile& ini) { ini.EraseSection(ThemeSection(FCaption)); });
}

// Changes the colours only; the caption stays even when name differs from it. An empty name gives
// the plain defaults and does not ask the library.
void TTheme::LoadBuiltIn(const String& name)
{
    if (name.empty()) {
        FColors = DefaultThemeColors();
        return;
    }
    const int index = ThemeNameToIndex(name);
    const TConfigLibrary library;
    // The function pointer is null when the library could not be used. The record is copied while
    // the local library object still exists, so nothing refers to it afterwards.
    if (library.GetThemeRec) {
        CopyBlock(*library.GetThemeRec(index), FColors);
        return;
    }
    // Without the library (reported once by the loader) the fallback record, Windows Classic, is
    // the editor's own default colour block.
    CopyBlock(BlockOf(TNotePadOptions{}), FColors);
}

TThemeItem::TThemeItem() : FTheme(std::make_unique<TTheme>()) {}

// Copies into the theme this item already owns, so pointers to that theme stay valid.
void TThemeItem::Assign(const TPersistent* source)
{
    if (const auto* item = dynamic_cast<const TThemeItem*>(source)) {
        FTheme->Assign(*item->FTheme);
        return;
    }
    TCollectionItem::Assign(source);
}

TThemeItems::TThemeItems() : TCollection(ItemClassOf<TThemeItem>()) {}

// Ignores the case of ASCII letters and returns the first match. Items without a caption are
// skipped, so an empty name yields null.
TThemeItem* TThemeItems::Find(const String& name) const
{
    const String key = AsciiUpperCase(name);
    for (int i = 0; i < Count(); ++i) {
        TThemeItem* item = GetItem(i);
        if (!item->Theme().Caption().empty() && AsciiUpperCase(item->Theme().Caption()) == key)
            return item;
    }
    return nullptr;
}

// Compares addresses, not captions; -1 when the item is not in this list.
int TThemeItems::IndexOf(const TThemeItem* item) const noexcept
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i) == item)
            return i;
    return -1;
}

std::unique_ptr<TThemeItemsEnumerator> TThemeItems::GetEnumerator() const
{
    return std::make_unique<TThemeItemsEnumerator>(*this);
}

bool TThemeItemsEnumerator::MoveNext()
{
    // Tested before the step, so the index never passes the last item. On an empty list an index
    // of -1 already ends the loop, as -1 >= 0 - 1.
    if (FIndex >= FItems.Count() - 1)
        return false;
    ++FIndex;
    return true;
}

// The result counts from 1: "cobalt" matches at i = 3 and gives 4. Empty and unknown names give
// the Windows Classic index, so the result does not tell whether the name was found.
int ThemeNameToIndex(const String& name)
{
    const String key = AsciiUpperCase(name);
    for (int i = 0; i < ConfigThemeCount; ++i)
        if (!key.empty() && AsciiUpperCase(SettingsTexts::BuiltInThemeNames[i]) == key)
            return i + 1;
    return ConfigClassicThemeIndex;
}

namespace {
// Made together on first use: the working list with the 23 built-in names, then its copy.
struct ThemeLists {
    // Sets captions only; the colours are those of the TTheme constructor until a theme is loaded.
    // The copy must follow the loop, or Defaults would stay empty.
    ThemeLists()
    {
        for (const char16_t* name : SettingsTexts::BuiltInThemeNames)
            Items.Add()->Theme().SetCaption(name);
        Defaults.Assign(Items);
    }
    TThemeItems Items;
    TThemeItems Defaults;
};
// A local static is built on the first call, exactly once even if threads race, and so does not
// depend on the start-up order of other globals.
ThemeLists& ThemeStore()
{
    static ThemeLists lists;
    return lists;
}
} // namespace

// The list callers may change; edits here do not reach DefaultThemeItems, which has items of its
// own.
TThemeItems& ThemeItems() { return ThemeStore().Items; }
const TThemeItems& DefaultThemeItems() { return ThemeStore().Defaults; }
