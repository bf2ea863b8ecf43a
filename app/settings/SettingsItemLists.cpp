// The item lists of the settings file: modes, macros, plug-ins, tools and themes, each a [List] Count
// and one section "List\Item%d" per item; and the macro settings before the macro list.
#include "ModeItems.h"
#include "ProgramSettings.h"
#include "SettingsEnvironment.h"
#include "SettingsExchange.h"
#include "SettingsFile.h"
#include "SettingsParts.h"
#include "Theme.h"
#include "app/common/CompressedValue.h"
#include "base/FileAccess.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "base/TextServices.h"

#include <vector>

namespace {

String ItemSection(const char16_t* pattern, int index) { return pattern + IntToStr(index); }

// Erases the old item sections and writes the new Count; the caller writes the items.
void BeginListWrite(TMemIniFile& ini, const String& countSection, StringView itemPrefix, int count)
{
    ini.WriteInteger(countSection, u"Count", count);
    EraseSectionsWithPrefix(ini, itemPrefix);
}

// A plug-in in the program's own Plugins folder loads as the settings list it; any other DLL only when
// the user allows it.
bool InPluginsFolder(const String& path, ISettingsEnvironment& env)
{
    const String folder = ExtractFilePath(env.ProgramFileName()) + u"Plugins" + String(1, PathDelim);
    return path.size() > folder.size() && SameText(StringView(path).substr(0, folder.size()), folder);
}

// A file that is missing only because its drive (or share) cannot be read now is kept for later.
bool MissingForNow(const String& path, ISettingsEnvironment& env) { return !env.DriveReady(path); }

} // namespace

TToolEntry::TToolEntry()
{
    DosStr.SetStrictDelimiter(true);
}

void ExchangeModeList(TIniExchange& x, TProgramSettings& s)
{
    if (!s.Modes)
        return;
    TModeItems& modes = *s.Modes;
    if (x.Reading()) {
        std::vector<int> items;
        if (!ReadListItems(x.Ini(), u"Modes", u"Modes\\Mode", items))
            return;
        modes.Clear();
        for (const int i : items) {
            const String section = ItemSection(u"Modes\\Mode", i);
            const String caption = x.Ini().ReadString(section, u"Caption", String());
            if (modes.Find(caption))
                continue;
            TMode& mode = modes.Add()->Mode();
            mode.SetCaption(caption);
            mode.Extensions().SetCommaText(x.Ini().ReadString(section, u"Extensions", String()));
            mode.SetDefaultExt(x.Ini().ReadString(section, u"DefaultExt", GetBuiltInModeDefaultExt(caption)));
            mode.SetLoaded(false);
        }
        return;
    }
    TMemIniFile& ini = x.WritableIni();
    BeginListWrite(ini, u"Modes", u"Modes\\", modes.Count());
    for (int i = 0; i < modes.Count(); ++i) {
        const TMode& mode = modes.GetItem(i)->Mode();
        const String section = ItemSection(u"Modes\\Mode", i);
        ini.WriteString(section, u"Caption", mode.Caption());
        ini.WriteString(section, u"Extensions", mode.Extensions().CommaText());
        ini.WriteString(section, u"DefaultExt", mode.DefaultExt());
    }
}

void ExchangeMacroSettings(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env)
{
    const String macros = u"Macros";
    TMacroSettings& m = s.Macro;
    if (x.Reading()) {
        // Damaged stored data keeps the quick macro in memory.
        try {
            m.QuickMacro = ReadCompressedIniValue(x.Ini(), macros, u"QuickMacro", m.QuickMacro);
        } catch (const ECompressedValueError&) {
        }
        m.MacroFileName = ExpandSettingsPath(x, x.Ini().ReadString(macros, u"MacroFileName", m.MacroFileName));
    } else {
        // An empty quick macro removes the key, so a cleared macro stays cleared.
        WriteCompressedIniValue(x.WritableIni(), macros, u"QuickMacro", m.QuickMacro);
        x.WritableIni().WriteString(macros, u"MacroFileName", RelativeSettingsPath(m.MacroFileName, env));
    }
    x.Int(macros, u"MacroEvents", m.MacroEvents);
    x.Int(macros, u"CaretMovedDelay", m.CaretMovedDelay);
    x.Int(macros, u"ScrollDelay", m.ScrollDelay);
    x.Int(macros, u"SelChangedDelay", m.SelChangedDelay);
    x.Int(macros, u"ChangedDelay", m.ChangedDelay);
    x.Int(macros, u"CharDelay", m.CharDelay);

    if (!s.Macros)
        return;
    IMacroList& list = *s.Macros;
    if (x.Reading()) {
        std::vector<int> items;
        if (!ReadListItems(x.Ini(), macros, u"Macros\\Macro", items))
            return;
        list.Clear();
        s.KeptMacros.clear();
        for (const int i : items) {
            const String section = ItemSection(u"Macros\\Macro", i);
            TMacroEntry entry;
            entry.RelativePath = x.Ini().ReadString(section, u"FileName", String());
            entry.FileName = ExpandSettingsPath(x, entry.RelativePath);
            entry.Visible = x.Ini().ReadBool(section, u"Visible", entry.Visible);
            entry.Events = x.Ini().ReadInteger(section, u"Events", entry.Events);
            // A missing file stays in the list (shown as missing) until the user deletes it.
            if (!env.FileExists(entry.FileName) && (entry.FileName.empty() || MissingForNow(entry.FileName, env))) {
                if (!entry.FileName.empty())
                    s.KeptMacros.push_back(entry);
                continue;
            }
            if (list.Contains(entry.FileName))
                continue;
            list.Add(entry);
        }
        return;
    }
    TMemIniFile& ini = x.WritableIni();
    const int count = list.Count();
    BeginListWrite(ini, macros, u"Macros\\", count + static_cast<int>(s.KeptMacros.size()));
    const auto writeEntry = [&](int index, const String& stored, const TMacroEntry& entry) {
        const String section = ItemSection(u"Macros\\Macro", index);
        ini.WriteString(section, u"FileName", stored);
        ini.WriteBool(section, u"Visible", entry.Visible);
        ini.WriteInteger(section, u"Events", entry.Events);
    };
    for (int i = 0; i < count; ++i) {
        const TMacroEntry entry = list.Item(i);
        // A missing file's entry goes back as it was written.
        const bool keepStored = !entry.RelativePath.empty() && !env.FileExists(entry.FileName);
        writeEntry(i, keepStored ? entry.RelativePath : RelativeSettingsPath(entry.FileName, env), entry);
    }
    for (size_t k = 0; k < s.KeptMacros.size(); ++k)
        writeEntry(count + static_cast<int>(k), s.KeptMacros[k].RelativePath, s.KeptMacros[k]);
}

void ExchangePluginList(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env)
{
    if (!s.Plugins)
        return;
    IPluginList& list = *s.Plugins;
    const String plugins = u"Plugins";
    if (x.Reading()) {
        std::vector<int> items;
        if (!ReadListItems(x.Ini(), plugins, u"Plugins\\Plugin", items))
            return;
        list.Clear();
        s.KeptPlugins.clear();
        for (const int i : items) {
            const String stored = x.Ini().ReadString(ItemSection(u"Plugins\\Plugin", i), u"FileName", String());
            const String fileName = ExpandSettingsPath(x, stored);
            if (!env.FileExists(fileName)) {
                if (!fileName.empty() && MissingForNow(fileName, env))
                    s.KeptPlugins.push_back(stored);
                continue;
            }
            if (list.Contains(fileName))
                continue;
            if (!InPluginsFolder(fileName, env) && !env.AllowPlugin(fileName)) {
                s.KeptPlugins.push_back(stored); // not loaded, but not removed from the user's list
                continue;
            }
            try {
                list.Add(fileName);
            } catch (...) {
                // A DLL that does not load is skipped without a message.
            }
        }
        return;
    }
    TMemIniFile& ini = x.WritableIni();
    const int count = list.Count();
    BeginListWrite(ini, plugins, u"Plugins\\", count + static_cast<int>(s.KeptPlugins.size()));
    for (int i = 0; i < count; ++i)
        ini.WriteString(ItemSection(u"Plugins\\Plugin", i), u"FileName", RelativeSettingsPath(list.FileName(i), env));
    for (size_t k = 0; k < s.KeptPlugins.size(); ++k)
        ini.WriteString(ItemSection(u"Plugins\\Plugin", count + static_cast<int>(k)), u"FileName", s.KeptPlugins[k]);
}

namespace {
void ExchangeTool(TIniExchange& x, const String& section, TToolEntry& t)
{
    if (!x.Reading())
        x.Str(section, u"Caption", t.Caption);
    x.Str(section, u"FileName", t.FileName);
    x.Str(section, u"Parameters", t.Parameters);
    x.Str(section, u"WorkingDir", t.WorkingDir);
    x.Str(section, u"IconPath", t.IconPath);
    x.Int(section, u"IconIndex", t.IconIndex);
    x.Bool(section, u"SaveFile", t.SaveFile);
    x.Bool(section, u"UseDos", t.UseDos);
    x.Bool(section, u"DosClose", t.DosClose);
    x.Byte(section, u"DosIn", t.DosIn);
    // Only "," separates the custom input's lines: blanks are part of a line and need no quotes.
    t.DosStr.SetDelimiter(u',');
    t.DosStr.SetQuoteChar(u'"');
    t.DosStr.SetStrictDelimiter(true);
    if (x.Reading())
        t.DosStr.SetDelimitedText(x.Ini().ReadString(section, u"DosStr", t.DosStr.DelimitedText()));
    else
        x.WritableIni().WriteString(section, u"DosStr", t.DosStr.DelimitedText());
    x.Bool(section, u"DosEof", t.DosEof);
    x.Byte(section, u"DosOut", t.DosOut);
    x.Byte(section, u"DosEncoding", t.DosEncoding);
    x.Bool(section, u"Visible", t.Visible);
}
} // namespace

void ExchangeToolList(TIniExchange& x, TProgramSettings& s)
{
    if (!s.Tools)
        return;
    IToolList& list = *s.Tools;
    if (x.Reading()) {
        std::vector<int> items;
        if (!ReadListItems(x.Ini(), u"Tools", u"Tools\\Tool", items))
            return;
        list.Clear();
        for (const int i : items) {
            const String section = ItemSection(u"Tools\\Tool", i);
            TToolEntry tool;
            tool.Caption = x.Ini().ReadString(section, u"Caption", String());
            if (list.Contains(tool.Caption))
                continue;
            ExchangeTool(x, section, tool);
            list.Add(tool);
        }
        return;
    }
    BeginListWrite(x.WritableIni(), u"Tools", u"Tools\\", list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        TToolEntry tool = list.Item(i);
        ExchangeTool(x, ItemSection(u"Tools\\Tool", i), tool);
    }
}

void ExchangeThemeList(TIniExchange& x, TProgramSettings& s)
{
    x.Str(u"Themes", u"ThemeName", s.ThemeName);
    if (!s.Themes)
        return;
    TThemeItems& themes = *s.Themes;
    if (x.Reading()) {
        std::vector<int> items;
        if (!ReadListItems(x.Ini(), u"Themes", u"Themes\\Theme", items))
            return;
        themes.Clear();
        for (const int i : items) {
            const String caption = x.Ini().ReadString(ItemSection(u"Themes\\Theme", i), u"Caption", String());
            if (!themes.Find(caption))
                themes.Add()->Theme().SetCaption(caption);
        }
        return;
    }
    BeginListWrite(x.WritableIni(), u"Themes", u"Themes\\", themes.Count());
    for (int i = 0; i < themes.Count(); ++i)
        x.WritableIni().WriteString(ItemSection(u"Themes\\Theme", i), u"Caption", themes.GetItem(i)->Theme().Caption());
}
