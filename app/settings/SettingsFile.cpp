// Reading and writing the settings file by group, and the general sections of a full run.
#include "SettingsFile.h"

#include "ProgramSettings.h"
#include "SettingsEnvironment.h"
#include "SettingsExchange.h"
#include "SettingsFileAccess.h"
#include "SettingsParts.h"
#include "app/common/TextHelpers.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "base/TextServices.h"

#include <algorithm>
#include <vector>

namespace {

// Moves the settings record between memory and the INI file, group by group, with the same
// functions serving both directions. ReadSettings picks the file and WriteSettings goes through
// ChangeSettingsFile; both end in a TIniExchange that ExchangeGroups hands to the function of each
// chosen group. A read replaces only what the file holds, apart from the lists that are cleared
// first, so the record needs its defaults beforehand. The list helpers and path helpers at
// namespace scope serve the item lists as well.
String Numbered(const char16_t* key, int i) { return key + IntToStr(i); }

// A text longer than a dialog's box takes by default comes from a selection, not from typing. The file
// does not keep it: it would be read and written whole at every start and every save of the settings
// (a selected 100 MB document made each start and each exit take seconds).
constexpr size_t MaxSavedText = 32767;

// The size counts UTF-16 units, and a text of exactly 32767 is still kept.
bool Savable(const String& text) { return text.size() <= MaxSavedText; }

// A history of 32 slots: reading empties the list and adds each non-empty slot; writing fills every
// slot, empty past the list's end. Entries beyond the 32nd, and entries too long to keep, are not kept.
void ExchangeHistory(TIniExchange& x, const String& section, const char16_t* key, TStringList& list, bool escaped,
                     bool expand = false)
{
    if (x.Reading()) {
        list.Clear();
        for (int i = 0; i < HistorySlots; ++i) {
            String value = x.Ini().ReadString(section, Numbered(key, i), String());
            if (escaped)
                value = UnescapeIniString(value);
            // Only the FindDirList call asks for this: a folder stored as a relative path is
            // absolute in memory, and the next write stores it in that form.
            if (expand)
                value = ExpandSettingsPath(x, value);
            // Gaps close up: if only slots 0 and 2 are filled, the second text moves to slot 1 at
            // the next write.
            if (!value.empty())
                list.Add(value);
        }
        return;
    }
    // Entries that are too long are left out before the slots are counted, so they use none up.
    // The pointers avoid copying the texts and stay valid because the list is not changed before
    // the loop below ends.
    std::vector<const String*> kept;
    for (int i = 0; i < list.Count() && static_cast<int>(kept.size()) < HistorySlots; ++i)
        if (Savable(list[i]))
            kept.push_back(&list[i]);
    // Blanking the rest removes leftovers: when a history shrinks from five entries to three,
    // slots 3 and 4 would otherwise come back at the next read.
    for (int i = 0; i < HistorySlots; ++i) {
        const String value = i < static_cast<int>(kept.size()) ? *kept[i] : String();
        x.WritableIni().WriteString(section, Numbered(key, i), escaped ? EscapeIniString(value) : value);
    }
}

// The search and replace texts: "Find" and "Find%d" (escaped); a file of the old format has only
// "FindText" and "FindList%d" (not escaped), which are read but never written or removed.
void ExchangeSearchText(TIniExchange& x, const char16_t* name, String& text, TStringList& list)
{
    const String section = u"Search";
    // The presence of the new key decides the format for the text and its history together. Once
    // it exists, the old keys are no longer consulted, even if the new text is empty.
    if (x.Reading() && !x.Ini().ValueExists(section, name)) {
        text = x.Ini().ReadString(section, name + String(u"Text"), text);
        ExchangeHistory(x, section, (name + String(u"List")).c_str(), list, false);
        return;
    }
    String none;
    // An oversized text is written as empty, not skipped, so that the text of an earlier save does
    // not stay in the file; the one in memory is untouched. A read must always get text itself, or
    // the result would be lost in none.
    x.Escaped(section, name, x.Reading() || Savable(text) ? text : none);
    ExchangeHistory(x, section, name, list, true);
}

// The font comes from the file if FontName is there, else from the system, else it stays as it
// was. As nothing is written, a font taken from the system is asked for again at the next read.
void ExchangeDialogFont(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env)
{
    if (!x.Reading())
        return; // never written
    if (x.Ini().ValueExists(u"MainForm", u"FontName")) {
        s.DialogFontName = x.Ini().ReadString(u"MainForm", u"FontName", s.DialogFontName);
        s.DialogFontSize = x.Ini().ReadInteger(u"MainForm", u"FontSize", s.DialogFontSize);
        return;
    }
    String name;
    int points = 0;
    if (env.IconTitleFont(name, points)) {
        s.DialogFontName = name;
        s.DialogFontSize = points;
    }
}

// A dialog not placed yet is stored with Left and Top at 2147483647 and so reads back as not
// placed.
void ExchangePos(TIniExchange& x, const String& section, TDialogPos& pos)
{
    x.Int(section, u"Left", pos.Left);
    x.Int(section, u"Top", pos.Top);
    x.Int(section, u"Width", pos.Width);
    x.Int(section, u"Height", pos.Height);
    x.Int(section, u"PixelsPerInch", pos.PixelsPerInch);
}

// Read pixels-per-inch first, written height first.
void ExchangeExtended(TIniExchange& x, const String& section, TDialogExtended& extended)
{
    if (x.Reading()) {
        x.Int(section, u"ExtendedPixelsPerInch", extended.PixelsPerInch);
        x.Int(section, u"ExtendedHeight", extended.Height);
    } else {
        x.Int(section, u"ExtendedHeight", extended.Height);
        x.Int(section, u"ExtendedPixelsPerInch", extended.PixelsPerInch);
    }
}

// sgAll runs every block, a single group only its own. The general sections, recent files and
// placements have no group of their own here and move only with sgAll.
void ExchangeGroups(TIniExchange& x, TProgramSettings& s, TSettingsGroup group, ISettingsEnvironment& env)
{
    // This relies on the order of the enumerators: a group declared after sgOptions does nothing
    // here, and sgAll must not come after it.
    if (group > sgOptions)
        return;
    const auto selected = [group](TSettingsGroup g) { return group == sgAll || group == g; };
    if (group == sgAll)
        ExchangeGeneralSections(x, s, env);
    if (selected(sgFontList))
        ExchangeFontList(x, s);
    if (selected(sgModes))
        ExchangeModeList(x, s);
    if (selected(sgMacros))
        ExchangeMacroSettings(x, s, env);
    if (selected(sgPlugins))
        ExchangePluginList(x, s, env);
    if (selected(sgTools))
        ExchangeToolList(x, s);
    if (selected(sgOptions))
        ExchangeOptionBlock(x, s, env);
    // Recent files follow the option block because Options.MaxRecentFile sets their slot count; a
    // limit changed there already applies here.
    if (group == sgAll) {
        ExchangeRecentFiles(x, s);
        ExchangeDialogPlacements(x, s);
    }
}

} // namespace

// An empty text means that no path is set, so it stays empty instead of being resolved against the
// base folder.
String ExpandSettingsPath(const TIniExchange& x, const String& stored)
{
    return stored.empty() ? stored : ExpandFileNameFrom(x.BaseFolder(), stored);
}

// The counterpart of ExpandSettingsPath for writing: with the program at C:\App\App.exe,
// C:\App\Plugins\a.dll is stored as Plugins\a.dll.
String RelativeSettingsPath(const String& path, ISettingsEnvironment& env)
{
    return path.empty() ? path : ExtractRelativePath(env.ProgramFileName(), path);
}

// Returns false with items empty when Count is missing or negative, so a caller can tell an
// unstored list from one stored with no entries. It walks the sections that exist instead of
// counting up to Count, so a huge Count costs nothing. With Count=3 and sections numbered 0, 2 and
// 7, items becomes 0 and 2.
bool ReadListItems(const TMemIniFile& ini, const String& section, StringView itemPrefix, std::vector<int>& items)
{
    items.clear();
    const int count = ini.ReadInteger(section, u"Count", -1);
    if (count <= -1)
        return false;
    ini.ForEachSection([&](const String& sectionName) {
        const StringView name = sectionName;
        // A name that is just the prefix carries no number and is skipped as well.
        if (name.size() <= itemPrefix.size() || !SameText(name.substr(0, itemPrefix.size()), itemPrefix))
            return;
        const StringView digits = name.substr(itemPrefix.size());
        // Ten digits are enough for any int, and they keep n far from overflowing 64 bits.
        // Refusing leading zeros leaves one spelling per item: "1" and "0" pass, "01" does not.
        if (digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0'))
            return;
        int64_t n = 0;
        bool number = true;
        // After the first character that is no digit, number stays false and n no longer means
        // anything.
        for (const char16_t c : digits) {
            number = number && c >= u'0' && c <= u'9';
            n = n * 10 + (c - u'0');
        }
        if (number && n < count)
            items.push_back(static_cast<int>(n));
    });
    // unique drops only neighbouring duplicates, so the sort has to come first; it also puts the
    // items in number order, whatever the order of the sections.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return true;
}

void EraseSectionsWithPrefix(TMemIniFile& ini, StringView prefix)
{
    // The names are collected first because erasing inside ForEachSection would change the
    // sections while they are being walked. An empty prefix would match every section.
    std::vector<String> sections;
    ini.ForEachSection([&](const String& section) {
        if (StringView(section).substr(0, prefix.size()) == prefix)
            sections.push_back(section);
    });
    for (const String& section : sections)
        ini.EraseSection(section);
}

void ExchangeGeneralSections(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env)
{
    ExchangeDialogFont(x, s, env);
    // A read yields the count stored by the last save, or the present one if none is stored. A
    // write stores the present count and not the record's field, which keeps the value read.
    if (x.Reading())
        s.MonitorCount = x.Ini().ReadInteger(u"MainForm", u"MonitorCount", env.MonitorCount());
    else
        x.WritableIni().WriteInteger(u"MainForm", u"MonitorCount", env.MonitorCount());
    x.Int(u"File", u"FilterIndex", s.FilterIndex);

    const String search = u"Search";
    TSearchSettings& f = s.Search;
    ExchangeSearchText(x, u"Find", f.FindText, f.FindList);
    ExchangeSearchText(x, u"Replace", f.ReplaceText, f.ReplaceList);
    x.Str(search, u"FindMaskText", f.FindMaskText);
    ExchangeHistory(x, search, u"FindMaskList", f.FindMaskList, false);
    x.Str(search, u"FindDirText", f.FindDirText);
    ExchangeHistory(x, search, u"FindDirList", f.FindDirList, false, true);
    x.Int(search, u"FindInit", f.FindInit);
    x.Str(search, u"FindInitFixed", f.FindInitFixed);
    x.Int(search, u"FindMaskInit", f.FindMaskInit);
    x.Str(search, u"FindMaskInitFixed", f.FindMaskInitFixed);
    x.Int(search, u"FindDirInit", f.FindDirInit);
    x.Str(search, u"FindDirInitFixed", f.FindDirInitFixed);
    x.Bool(search, u"FindMultiline", f.FindMultiline);
    x.Bool(search, u"FindMultiline2", f.FindMultiline2);
    x.Bool(search, u"FindWordWrap", f.FindWordWrap);
    x.Bool(search, u"FindWordWrap2", f.FindWordWrap2);
    x.Bool(search, u"FindMatchCase", f.FindMatchCase);
    x.Bool(search, u"FindRecursive", f.FindRecursive);
    x.Bool(search, u"FindRegEx", f.FindRegEx);
    x.Bool(search, u"FindOnig", f.FindOnig);
    x.Bool(search, u"FindMigemo", f.FindMigemo);
    x.Bool(search, u"FindFuzzy", f.FindFuzzy);
    x.Int(search, u"FindFuzzyFlags", f.FindFuzzyOptions.Flags);
    x.Int(search, u"FindFuzzyPercent", f.FindFuzzyOptions.Percent);
    x.Int(search, u"FindFuzzyMaxEditDistance", f.FindFuzzyOptions.MaxEditDistance);
    x.Bool(search, u"FindWholeWord", f.FindWholeWord);
    x.Bool(search, u"FindIncremental", f.FindIncremental);
    x.Bool(search, u"FindAround", f.FindAround);
    x.Bool(search, u"FindClose", f.FindClose);
    x.Bool(search, u"FindClose2", f.FindClose2);
    x.Bool(search, u"FindFileNamesOnly", f.FindFileNamesOnly);
    x.Bool(search, u"ReplaceBackup", f.ReplaceBackup);
    // Both strict flags are read only, so a change made to them in memory is not saved.
    x.Bool(search, u"FindStrict", f.FindStrict, true);
    x.Bool(search, u"ReplaceStrict", f.ReplaceStrict, true);
    x.Bool(search, u"OnigOptionNotBOL", f.OnigOptionNotBOL);
    x.Bool(search, u"OnigOptionNotEOL", f.OnigOptionNotEOL);

    const String macros = u"Macros";
    TMacroSettings& m = s.Macro;
    x.Escaped(macros, u"MacroText", m.MacroText);
    ExchangeHistory(x, macros, u"MacroList", m.MacroList, true);
    x.Int(macros, u"MacroInit", m.MacroInit);
    x.Str(macros, u"MacroInitFixed", m.MacroInitFixed);
    x.Bool(macros, u"MacroMultiline", m.MacroMultiline);
    x.Bool(macros, u"MacroWordWrap", m.MacroWordWrap);
    x.Int(macros, u"MacroFlags", m.MacroFlags);
    x.Int(macros, u"MacroRepeat", m.MacroRepeat);

    x.Bool(u"Window", u"TabsEnabled", s.TabsEnabled);
}

// Each font takes two keys with the same index, its name and its height; in memory the height is
// the item's object.
void ExchangeFontList(TIniExchange& x, TProgramSettings& s)
{
    const String view = u"View";
    if (x.Reading()) {
        s.FontList.Clear();
        for (int i = 0; i < FontListSlots; ++i) {
            const String name = x.Ini().ReadString(view, Numbered(u"FontName", i), String());
            const int height = x.Ini().ReadInteger(view, Numbered(u"FontHeight", i), 0);
            // A slot without a name is dropped together with its height, so names and heights stay
            // paired.
            if (!name.empty())
                s.FontList.AddObject(name, height);
        }
    } else {
        // Every slot is written, unused ones with an empty name and height 0, so that fonts
        // removed from the list do not return.
        for (int i = 0; i < FontListSlots; ++i) {
            const bool used = i < s.FontList.Count();
            x.WritableIni().WriteString(view, Numbered(u"FontName", i), used ? s.FontList[i] : String());
            x.WritableIni().WriteInteger(view, Numbered(u"FontHeight", i),
                                         used ? static_cast<int>(s.FontList.Objects(i)) : 0);
        }
    }
    x.Int(view, u"DefaultFontHeight", s.DefaultFontHeight);
}

void ExchangeRecentFiles(TIniExchange& x, TProgramSettings& s)
{
    const String history = u"History";
    // Slots at or past this limit are neither read nor written: with a limit of 10, FileList10 and
    // above stay in the file as they are. With a limit of 0, a read just empties the list.
    const int slots = s.Options.MaxRecentFile;
    if (x.Reading()) {
        s.RecentFileList.Clear();
        for (int i = 0; i < slots; ++i) {
            const String name = x.Ini().ReadString(history, Numbered(u"FileList", i), String());
            if (!name.empty())
                s.RecentFileList.Add(name);
        }
    } else {
        for (int i = 0; i < slots; ++i)
            x.WritableIni().WriteString(history, Numbered(u"FileList", i),
                                        i < s.RecentFileList.Count() ? s.RecentFileList[i] : String());
    }

    const String pinned = u"PinnedFile";
    if (x.Reading()) {
        const int count = x.Ini().ReadInteger(pinned, u"Count", -1);
        if (count <= -1)
            return; // no Count: the pinned list stays as it is
        // Clearing waits until Count is known to be there; a stored 0 does empty the list.
        s.PinnedFileList.Clear();
        // The cap keeps an oversized Count in the file from driving the loop.
        for (int i = 0; i < std::min(count, MaxPinnedFiles); ++i) {
            const String name = x.Ini().ReadString(pinned, Numbered(u"FileList", i), String());
            if (!name.empty())
                s.PinnedFileList.Add(name);
        }
        return;
    }
    TMemIniFile& ini = x.WritableIni();
    // Pinned files are stored with a count, so the section is rebuilt from nothing and entries
    // past the new count vanish without blank slots.
    ini.EraseSection(pinned);
    const int count = std::min(s.PinnedFileList.Count(), MaxPinnedFiles);
    // Written even when it is 0, since without a Count the next read would keep the old list.
    ini.WriteInteger(pinned, u"Count", count);
    for (int i = 0; i < count; ++i)
        ini.WriteString(pinned, Numbered(u"FileList", i), s.PinnedFileList[i]);
}

void ExchangeDialogPlacements(TIniExchange& x, TProgramSettings& s)
{
    TDialogPlacements& p = s.Placements;
    // A position and an extended form can share a section because the extended keys have their own
    // prefix. The two replace sections hold extended keys only.
    ExchangePos(x, u"FindForm", p.FindFormPos);
    ExchangeExtended(x, u"FindForm", p.FindFormExtended);
    ExchangeExtended(x, u"ReplaceForm", p.ReplaceFormExtended);
    ExchangePos(x, u"FindInFilesForm", p.FindInFilesFormPos);
    ExchangeExtended(x, u"FindInFilesForm", p.FindInFilesFormExtended);
    ExchangeExtended(x, u"ReplaceInFilesForm", p.ReplaceInFilesFormExtended);
    ExchangePos(x, u"MacroForm", p.MacroFormPos);
    ExchangeExtended(x, u"MacroForm", p.MacroFormExtended);
    ExchangePos(x, u"QueryForm", p.QueryFormPos);
    ExchangeExtended(x, u"QueryForm", p.QueryFormExtended);
    // The completion popup keeps only its size: it always opens at the caret.
    const String completion = u"CompletionForm";
    x.Int(completion, u"Width", p.CompletionFormPos.Width);
    x.Int(completion, u"Height", p.CompletionFormPos.Height);
    x.Int(completion, u"PixelsPerInch", p.CompletionFormPos.PixelsPerInch);
    // Left and Top have no keys here, so a read resets them to the mark for "not placed yet",
    // whatever the record held.
    if (x.Reading())
        p.CompletionFormPos.Left = p.CompletionFormPos.Top = INT_MAX;
}

void ReadSettingsFrom(const TMemIniFile& ini, TProgramSettings& settings, TSettingsGroup group, ISettingsEnvironment& env)
{
    TIniExchange x(ini);
    // The folder must be set before the exchange starts, since ExpandSettingsPath resolves stored
    // paths against it.
    x.SetBaseFolder(ExtractFilePath(env.ProgramFileName()));
    ExchangeGroups(x, settings, group, env);
}

void WriteSettingsTo(TMemIniFile& ini, TProgramSettings& settings, TSettingsGroup group, ISettingsEnvironment& env)
{
    // The explicit false selects writing; the constructor with one argument always reads.
    TIniExchange x(ini, false);
    x.SetBaseFolder(ExtractFilePath(env.ProgramFileName()));
    ExchangeGroups(x, settings, group, env);
}

// An empty path means the program's own settings file; only then are the WebView2 folder and the
// portable seed dealt with. Without a settings path, or when the file named by path does not
// exist, the record stays as it was.
void ReadSettings(TProgramSettings& settings, TSettingsGroup group, const String& path, ISettingsEnvironment& env)
{
    const String programFolder = ExtractFilePath(env.ProgramFileName());
    String source;
    if (!path.empty()) {
        source = ExpandFileNameFrom(programFolder, path);
        if (!env.FileExists(source))
            return;
    } else {
        source = SettingsFilePath();
        if (source.empty())
            return;
        // This must come before source can change below: the folder belongs beside the settings
        // file even when the values come from the seed. App.exe gives App.WebView2.
        settings.WebView2DataFolder =
            ExtractFilePath(source) + ChangeFileExt(ExtractFileName(env.ProgramFileName()), u".WebView2");
        // The flag is cleared at once, so just one read takes the seed and later ones use the
        // settings file.
        if (settings.PortableSeedPending) {
            settings.PortableSeedPending = false;
            source = programFolder + u"VeskPortable.ini";
        }
    }
    // The settings file's image is shared with the other readers of the start.
    const std::unique_ptr<TMemIniFile> ini =
        source == SettingsFilePath() ? OpenSettingsFile() : std::make_unique<TMemIniFile>(source);
    ReadSettingsFrom(*ini, settings, group, env);
}

// Only the keys of the chosen group are set in the image, so the rest of its content is left as it
// stands.
void WriteSettings(TProgramSettings& settings, TSettingsGroup group, ISettingsEnvironment& env)
{
    ChangeSettingsFile([&](TMemIniFile& ini) { WriteSettingsTo(ini, settings, group, env); });
}
