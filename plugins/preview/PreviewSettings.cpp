// The preview's settings files and their keys.
#include "plugins/preview/PreviewSettings.h"

#include "base/Path.h"
#include "base/TextServices.h"
#include "plugins/preview/ExportFormats.h"
#include "plugins/preview/PreviewEnvironment.h"
#include "plugins/preview/UserScripts.h"

#include <algorithm>
#include <vector>

namespace vistel {

namespace {

// Moves the preview's settings between the process-wide variables and an ini file.
// GetPluginIniFileName builds the file's path from the one GetHostIniFileName finds; the functions
// ending in File load it into a TMemIniFile and pass that to the functions that map keys to
// fields. Writing changes the loaded copy first and UpdateFile then saves it, so settings the
// writer does not handle, such as Debug, keep their stored values. IniWriteFailed is shared by
// both writers, so a failure in one stops the other as well.
String QuotedList(std::initializer_list<const char*> quoted, std::initializer_list<const char*> plain)
{
    String result;
    // These names are quoted as CSS strings, which lets them hold spaces.
    for (const char* name : quoted) {
        if (!result.empty())
            result += u", ";
        result += u"\"" + U(name) + u"\"";
    }
    // Generic families such as sans-serif must stay unquoted, since CSS takes a quoted one for the
    // name of an actual font.
    for (const char* name : plain) {
        if (!result.empty())
            result += u", ";
        result += U(name);
    }
    return result;
}

// The numbers of the "Plugins\\Plugin<n>" sections below count that the file holds, in order. The
// count is as untrusted as the rest of the file: a huge one must not cost a lookup per number.
std::vector<int> StoredScriptNumbers(const TMemIniFile& ini, int count)
{
    static constexpr StringView prefix = u"Plugins\\Plugin";
    std::vector<int> numbers;
    ini.ForEachSection([&](const String& section) {
        const StringView name = section;
        if (name.size() <= prefix.size() || !SameText(name.substr(0, prefix.size()), prefix))
            return;
        const StringView digits = name.substr(prefix.size());
        // Only the spelling the writer uses: no sign, no leading zero, at most ten digits.
        if (digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0'))
            return;
        // Ten digits reach at most 9999999999, which is too large for an int but fits here; the
        // test against count then brings n into int range before the cast.
        int64_t n = 0;
        for (const char16_t c : digits) {
            if (c < u'0' || c > u'9')
                return;
            n = n * 10 + (c - u'0');
        }
        if (n < count)
            numbers.push_back(static_cast<int>(n));
    });
    // Sorting by value restores the order in which the scripts were written, with 2 before 10. The
    // prefix is matched without case, so two spellings of one section would give the same number
    // twice; unique needs the sorted order to drop the repeat.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

TStringList MakeModeList()
{
    TStringList list;
    list.SetCommaText(u"Markdown");
    return list;
}

const String Preview = u"Preview";
const String Markdown = u"Markdown";
const String Print = u"Print";
const String Export = u"Export";
const String Vistel = PluginSection;

// Keeps the low eight bits of the stored integer: 255 stays 255, -1 also becomes 255 and 256
// becomes 0.
uint8_t ReadByte(const TMemIniFile& ini, const String& section, const char16_t* key, uint8_t value)
{
    return static_cast<uint8_t>(ini.ReadInteger(section, key, value) & 0xFF);
}

} // namespace

String DefaultFontFamily()
{
    return QuotedList({"Helvetica", "Arial", "BIZ UDGothic", "Hiragino Kaku Gothic ProN", "Hiragino Sans", "メイリオ"},
                      {"Meiryo", "sans-serif"});
}

String DefaultPrintFontFamily()
{
    return QuotedList({"游明朝", "Yu Mincho", "游明朝体", "YuMincho", "ヒラギノ明朝 Pro W3", "Hiragino Mincho Pro",
                       "ＭＳ Ｐ明朝", "MS PMincho"},
                      {"serif"});
}

TOptions::TOptions() : FontFamily(DefaultFontFamily()), PrintFontFamily(DefaultPrintFontFamily()) {}

TOptions PreviewOptions;
bool AutoDisplay = false;
TStringList ModeList = MakeModeList();
bool IniWriteFailed = false;

bool GetHostIniFileName(String& path)
{
    const IPreviewEnvironment& env = PreviewEnvironment();
    const String program = env.HostProgramFile();
    if (program.empty() || !env.FileExists(program))
        return false;
    path = ChangeFileExt(program, u".ini");
    // A file beside the program wins when it exists. VeskPortable.ini only has to be present: it
    // keeps this same path even though the program's own ini is not there yet.
    if (env.FileExists(path))
        return !path.empty();
    if (env.FileExists(ExtractFilePath(program) + u"VeskPortable.ini"))
        return !path.empty();
    const String folder =
        IncludeTrailingPathDelimiter(env.AppDataFolder()) + (env.IsPackagedApp() ? u"VeskUWP" : u"Vesk");
    path = folder + PathDelim + ChangeFileExt(ExtractFileName(program), u".ini");
    env.ForceDirectories(folder);
    return !path.empty();
}

bool GetPluginIniFileName(String& path)
{
    path.clear();
    String host;
    if (!GetHostIniFileName(host))
        return false;
    // With a host file C:\App\Host.ini and a module Mod.dll the result is
    // C:\App\Plugins\Mod\Mod.ini.
    const String module = ExtractFileName(PreviewEnvironment().PluginModuleFile());
    const String name = ChangeFileExt(module, u"");
    path = ExtractFilePath(host) + u"Plugins" + PathDelim + name + PathDelim + name + u".ini";
    // When the folder cannot be made, path is already filled, so callers must go by the return
    // value.
    return PreviewEnvironment().ForceDirectories(ExcludeTrailingPathDelimiter(ExtractFilePath(path)));
}

String GetPandocPath() { return PreviewOptions.PandocPath.empty() ? String(u"pandoc.exe") : PreviewOptions.PandocPath; }

// Missing keys fall back to fixed defaults, not to the current values. AutoDisplay and ModeList
// belong to the whole process, so reading one frame's settings replaces them for the other windows
// too.
void ReadFrameSettings(const TMemIniFile& ini, TFrameSettings& frame)
{
    frame.OpenStartup = ini.ReadBool(Vistel, u"OpenStartup", false);
    frame.BarPos = ini.ReadInteger(Vistel, u"CustomBarPos", 2);
    AutoDisplay = ini.ReadBool(Vistel, u"AutoDisplay", false);
    ModeList.SetCommaText(ini.ReadString(Vistel, u"ModeList", u"Markdown"));
}

// The current value of a field is the default of its read, so a missing key changes nothing and
// the function can be run again on a record already in use.
void ReadPreviewSettings(const TMemIniFile& ini, TOptions& o, TPluginItems& scripts, const String& hostFolder)
{
    o.Debug = ini.ReadBool(Vistel, u"Debug", o.Debug);
    o.Theme = ReadByte(ini, Preview, u"Theme", o.Theme);
    o.StylePath = ini.ReadString(Preview, u"StylePath", o.StylePath);
    o.FontFamily = ini.ReadString(Preview, u"FontFamily", o.FontFamily);
    o.FontSize = ini.ReadString(Preview, u"FontSize", o.FontSize);
    o.LineHeight = ini.ReadString(Preview, u"LineHeight", o.LineHeight);
    o.ScrollPreviewWithEditor = ini.ReadBool(Preview, u"ScrollPreviewWithEditor", o.ScrollPreviewWithEditor);
    o.ScrollEditorWithPreview = ini.ReadBool(Preview, u"ScrollEditorWithPreview", o.ScrollEditorWithPreview);
    o.DoubleClickToSwitchToEditor =
        ini.ReadBool(Preview, u"DoubleClickToSwitchToEditor", o.DoubleClickToSwitchToEditor);
    o.OpenMarkdownLinks = ini.ReadBool(Preview, u"OpenMarkdownLinks", o.OpenMarkdownLinks);
    o.TextSize = ReadByte(ini, Preview, u"TextSize", o.TextSize);
    o.TrimWhitespace = ini.ReadBool(Markdown, u"TrimWhitespace", o.TrimWhitespace);
    o.Breaks = ini.ReadBool(Markdown, u"Breaks", o.Breaks);
    o.Linkify = ini.ReadBool(Markdown, u"Linkify", o.Linkify);
    o.Typographer = ini.ReadBool(Markdown, u"Typographer", o.Typographer);
    o.Mark = ini.ReadBool(Markdown, u"Mark", o.Mark);
    o.Katex = ini.ReadBool(Markdown, u"Katex", o.Katex);
    o.Mermaid = ini.ReadBool(Markdown, u"Mermaid", o.Mermaid);
    o.MermaidTheme = ini.ReadString(Markdown, u"MermaidTheme", o.MermaidTheme);
    o.MermaidThemeVariables = ini.ReadString(Markdown, u"MermaidThemeVariables", o.MermaidThemeVariables);
    o.Budoux = ini.ReadBool(Markdown, u"Budoux", o.Budoux);
    o.AbsoluteImgPath = ini.ReadBool(Markdown, u"AbsoluteImgPath", o.AbsoluteImgPath);
    o.ImgToBase64 = ini.ReadBool(Markdown, u"ImgToBase64", o.ImgToBase64);
    o.PrintTheme = ReadByte(ini, Print, u"PrintTheme", o.PrintTheme);
    o.PrintStylePath = ini.ReadString(Print, u"PrintStylePath", o.PrintStylePath);
    o.PrintFontFamily = ini.ReadString(Print, u"PrintFontFamily", o.PrintFontFamily);
    o.PrintFontSize = ini.ReadString(Print, u"PrintFontSize", o.PrintFontSize);
    o.PrintLineHeight = ini.ReadString(Print, u"PrintLineHeight", o.PrintLineHeight);

    const int count = ini.ReadInteger(u"Plugins", u"Count", -1);
    // Without a Count key the -1 leaves the present list alone, while a stored 0 empties it.
    if (count >= 0) {
        scripts.Clear();
        for (const int i : StoredScriptNumbers(ini, count)) {
            const String section = u"Plugins\\Plugin" + U(std::to_string(i));
            const String stored = ini.ReadString(section, u"FileName", u"");
            if (stored.empty())
                continue;
            const String path = ExpandFileNameFrom(hostFolder, stored);
            // A missing file is skipped, and so is a path already in the list, so the first entry
            // of a repeated script keeps its Use value.
            if (!PreviewEnvironment().FileExists(path) || scripts.FindByFileName(path))
                continue;
            // The entry is added before its file is set, so a throw from SetFileName must take it
            // out again; it is still the last one, at Count() - 1.
            TPlugin& script = scripts.Add();
            try {
                script.SetFileName(path);
            } catch (...) {
                scripts.Delete(scripts.Count() - 1);
                continue;
            }
            // The stored spelling goes in beside the expanded path, because RelativePath() is what
            // WritePreviewSettings puts back into the file.
            script.SetRelativePath(stored);
            script.SetUse(ini.ReadString(section, u"Use", u""));
        }
    }
    o.PandocPath = ini.ReadString(Export, u"PandocPath", o.PandocPath);
    o.OpenFolder = ini.ReadBool(Export, u"OpenFolder", o.OpenFolder);
    ReadExportFormats(ini, ExportFormats);
}

// Fills the in-memory ini only; the caller must call UpdateFile to save it. The section and key
// names are the ones ReadPreviewSettings and ReadFrameSettings look up, so a renamed key must
// change on both sides. OpenStartup is left to WriteOpenStartupFile.
void WritePreviewSettings(TMemIniFile& ini, const TOptions& o, int32_t barPos, TPluginItems& scripts)
{
    ini.WriteInteger(Vistel, u"CustomBarPos", barPos);
    ini.WriteBool(Vistel, u"AutoDisplay", AutoDisplay);
    ini.WriteString(Vistel, u"ModeList", ModeList.CommaText());
    ini.WriteInteger(Preview, u"Theme", o.Theme);
    ini.WriteString(Preview, u"StylePath", o.StylePath);
    ini.WriteString(Preview, u"FontFamily", o.FontFamily);
    ini.WriteString(Preview, u"FontSize", o.FontSize);
    ini.WriteString(Preview, u"LineHeight", o.LineHeight);
    ini.WriteBool(Preview, u"ScrollPreviewWithEditor", o.ScrollPreviewWithEditor);
    ini.WriteBool(Preview, u"ScrollEditorWithPreview", o.ScrollEditorWithPreview);
    ini.WriteBool(Preview, u"DoubleClickToSwitchToEditor", o.DoubleClickToSwitchToEditor);
    ini.WriteBool(Preview, u"OpenMarkdownLinks", o.OpenMarkdownLinks);
    ini.WriteInteger(Preview, u"TextSize", o.TextSize);
    ini.WriteBool(Markdown, u"TrimWhitespace", o.TrimWhitespace);
    ini.WriteBool(Markdown, u"Breaks", o.Breaks);
    ini.WriteBool(Markdown, u"Linkify", o.Linkify);
    ini.WriteBool(Markdown, u"Typographer", o.Typographer);
    ini.WriteBool(Markdown, u"Mark", o.Mark);
    ini.WriteBool(Markdown, u"Katex", o.Katex);
    ini.WriteBool(Markdown, u"Mermaid", o.Mermaid);
    ini.WriteString(Markdown, u"MermaidTheme", o.MermaidTheme);
    ini.WriteString(Markdown, u"MermaidThemeVariables", o.MermaidThemeVariables);
    ini.WriteBool(Markdown, u"Budoux", o.Budoux);
    ini.WriteBool(Markdown, u"AbsoluteImgPath", o.AbsoluteImgPath);
    ini.WriteBool(Markdown, u"ImgToBase64", o.ImgToBase64);
    ini.WriteInteger(Print, u"PrintTheme", o.PrintTheme);
    ini.WriteString(Print, u"PrintStylePath", o.PrintStylePath);
    ini.WriteString(Print, u"PrintFontFamily", o.PrintFontFamily);
    ini.WriteString(Print, u"PrintFontSize", o.PrintFontSize);
    ini.WriteString(Print, u"PrintLineHeight", o.PrintLineHeight);

    ini.WriteInteger(u"Plugins", u"Count", scripts.Count());
    TStringList sections;
    // The section names are collected before the first erase, so the loop runs over a list of its
    // own and not over the ini being changed. Removing the old sections keeps a shortened list
    // from leaving remains: after going from five scripts to three, Plugin3 and Plugin4 are gone.
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        if (sections[i].starts_with(u"Plugins\\"))
            ini.EraseSection(sections[i]);
    }
    // Numbers are handed out afresh from 0 to Count - 1, the range StoredScriptNumbers accepts.
    for (int i = 0; i < scripts.Count(); ++i) {
        const String section = u"Plugins\\Plugin" + U(std::to_string(i));
        ini.WriteString(section, u"FileName", scripts.Items(i).RelativePath());
        ini.WriteString(section, u"Use", scripts.Items(i).Use());
    }
    ini.WriteString(Export, u"PandocPath", o.PandocPath);
    ini.WriteBool(Export, u"OpenFolder", o.OpenFolder);
    WriteExportFormats(ini, ExportFormats);
}

void ReadFrameSettingsFile(TFrameSettings& frame)
{
    String path;
    if (!GetPluginIniFileName(path))
        return;
    try {
        const TMemIniFile ini(path);
        ReadFrameSettings(ini, frame);
    } catch (...) {
        // An unreadable file leaves the defaults.
    }
}

void WriteOpenStartupFile(bool openStartup)
{
    if (IniWriteFailed)
        return;
    String path;
    if (!GetPluginIniFileName(path))
        return;
    try {
        // The existing file is loaded first so that saving this one key keeps the others. A throw
        // at any point from here, loading included, counts as a failed write.
        TMemIniFile ini(path);
        ini.WriteBool(Vistel, u"OpenStartup", openStartup);
        if (!ini.UpdateFile())
            IniWriteFailed = true;
    } catch (...) {
        IniWriteFailed = true;
    }
}

void ReadPreviewSettingsFile()
{
    String path;
    if (!GetPluginIniFileName(path))
        return;
    try {
        const TMemIniFile ini(path);
        // Relative script paths are resolved against the program's own folder, even when the ini
        // lies in the application-data folder.
        ReadPreviewSettings(ini, PreviewOptions, UserScripts, ExtractFilePath(PreviewEnvironment().HostProgramFile()));
    } catch (...) {
        // An unreadable file leaves the values as they were.
    }
}

void WritePreviewSettingsFile(int32_t barPos)
{
    if (IniWriteFailed)
        return;
    String path;
    if (!GetPluginIniFileName(path))
        return;
    try {
        TMemIniFile ini(path);
        // barPos comes from the caller; the rest is taken from the process-wide values, so the
        // last save decides what is stored for every window.
        WritePreviewSettings(ini, PreviewOptions, barPos, UserScripts);
        if (!ini.UpdateFile())
            IniWriteFailed = true;
    } catch (...) {
        IniWriteFailed = true;
    }
}

} // namespace vistel
