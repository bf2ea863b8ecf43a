// TModeItems, the built-in mode table and the program-wide mode lists.
#include "ModeItems.h"

#include "SettingsTexts.h"
#include "veskcfg/ConfigRecords.h"

namespace {

// Extensions of the built-in modes, by configuration-library index, first the default one unless
// DefaultExts says otherwise.
constexpr const char16_t* BuiltInExtensions[ConfigModeCount] = {
    u"ino", u"bat,cmd", u"cs", u"cpp,cxx,c,h,hpp,inl,rc", u"cfm,cfc", u"css", u"pas,dpr,dpk", u"hsp,as",
    u"htm,html,asp,aspx,shtm,shtml", u"ini,inf,reg", u"java,jav", u"js", u"json", u"jsp",
    u"md,markdown,mdown,mkdn,mkd", u"pl,pm,cgi", u"pls", u"php,php3", u"ps1,psm1,psd1", u"py,pys", u"rhtml,erb",
    u"rb,rake", u"sql", u"tex,sty,cls,dtx,ins,ltx", u"txt", u"ts,tsx", u"uws", u"vbs", u"vb", u"wsf,wsc", u"asm",
    u"xml,xsd,xsl,manifest,hhc,hhk,xaml,rdf"};
// Counted from 1 like the library's indexes, while the arrays here count from 0; hence the i + 1
// where the two meet.
constexpr int HTMLIndex = 9;

// Builds both lists in one go. The modes get no words or delimiters here and are not marked
// Loaded; LoadFromIni fills them when they are needed.
struct ModeLists {
    ModeLists()
    {
        for (int i = 0; i < ConfigModeCount; ++i) {
            TMode& mode = Items.Add()->Mode();
            mode.SetCaption(SettingsTexts::BuiltInModeNames[i]);
            mode.Extensions().SetCommaText(BuiltInExtensions[i]);
            // HTML's new files get "html" though "htm" is listed first.
            mode.SetDefaultExt(i + 1 == HTMLIndex ? String(u"html") : mode.Extensions()[0]);
        }
        // Copied before Lists() hands out either list, so no change to the working list can reach
        // the defaults.
        Defaults.Assign(Items);
    }
    TModeItems Items;
    TModeItems Defaults;
};

ModeLists& Lists()
{
    static ModeLists lists;
    return lists;
}

} // namespace

TModeItem::TModeItem() : FMode(std::make_unique<TMode>()) {}

// Copies into the TMode the item already owns instead of replacing it, so references obtained from
// Mode() stay valid.
void TModeItem::Assign(const TPersistent* source)
{
    if (const auto* item = dynamic_cast<const TModeItem*>(source)) {
        FMode->Assign(item->Mode());
        return;
    }
    TCollectionItem::Assign(source);
}

TModeItems::TModeItems() : TCollection(ItemClassOf<TModeItem>()) {}

// Items with an empty caption are skipped, so looking for an empty name gives null.
TModeItem* TModeItems::Find(const String& name) const
{
    const String key = AsciiUpperCase(name);
    for (int i = 0; i < Count(); ++i) {
        TModeItem* item = GetItem(i);
        if (!item->Mode().Caption().empty() && AsciiUpperCase(item->Mode().Caption()) == key)
            return item;
    }
    return nullptr;
}

TModeItem* TModeItems::FindByExt(const String& ext) const
{
    // Drops the first character without checking that it is a dot: ".cpp" looks for "cpp", but
    // "cpp" would look for "pp".
    const String rest = ext.empty() ? String() : ext.substr(1);
    for (int i = 0; i < Count(); ++i) {
        TModeItem* item = GetItem(i);
        if (item->Mode().Extensions().Count() > 0 && item->Mode().Extensions().IndexOf(rest) >= 0)
            return item;
    }
    return nullptr;
}

std::unique_ptr<TModeItemsEnumerator> TModeItems::GetEnumerator() const
{
    return std::make_unique<TModeItemsEnumerator>(*this);
}

// FIndex starts at -1, so this must succeed once before GetCurrent is called. For an empty
// collection the test is -1 >= -1 and the first call returns false. At the end the index stays on
// the last item.
bool TModeItemsEnumerator::MoveNext()
{
    if (FIndex >= FItems.Count() - 1)
        return false;
    ++FIndex;
    return true;
}

TModeItems& ModeItems() { return Lists().Items; }
const TModeItems& DefaultModeItems() { return Lists().Defaults; }

// The Text entry is left out of the comparison because the fallback returns its index anyway.
// Callers therefore cannot tell "Text" from an unknown name by the result.
int ModeNameToIndex(const String& name)
{
    const String key = AsciiUpperCase(name);
    for (int i = 0; i < ConfigModeCount; ++i)
        if (i + 1 != ConfigTextModeIndex && !key.empty() && AsciiUpperCase(SettingsTexts::BuiltInModeNames[i]) == key)
            return i + 1;
    return ConfigTextModeIndex;
}

// Looks in the unchanging copy, so edits to the working list do not affect the answer.
String GetBuiltInModeDefaultExt(const String& name)
{
    const TModeItem* item = DefaultModeItems().Find(name);
    return item ? item->Mode().DefaultExt() : String();
}

// The entries are copies and do not follow later edits of the modes. A mode without extensions
// still gets an entry, with an empty list.
std::vector<TModeFilterEntry> ModeFilterEntries()
{
    std::vector<TModeFilterEntry> modes;
    for (int i = 0; i < ModeItems().Count(); ++i) {
        const TMode& mode = ModeItems().GetItem(i)->Mode();
        TModeFilterEntry entry{mode.Caption(), {}};
        for (int e = 0; e < mode.Extensions().Count(); ++e)
            entry.Extensions.push_back(mode.Extensions()[e]);
        modes.push_back(std::move(entry));
    }
    return modes;
}
