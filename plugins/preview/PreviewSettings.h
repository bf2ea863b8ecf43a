// The preview's settings: its own record TOptions with the defaults, the program-wide values of every
// window, where the host's and the plug-in's settings files are, and how they are read and written.
#pragma once

#include "base/IniFile.h"
#include "base/String.h"
#include "base/StringList.h"

#include <cstdint>

namespace vistel {

class TPluginItems;

// The settings of the page, the renderer, printing and export (not the editor's record of that name).
struct TOptions {
    bool Debug = false;
    uint8_t Theme = 0; // 0 light, 1 dark, 255 custom
    String StylePath;
    String FontFamily;
    String FontSize = u"16px";
    String LineHeight = u"1.5";
    bool ScrollPreviewWithEditor = true;
    bool ScrollEditorWithPreview = true;
    bool DoubleClickToSwitchToEditor = true;
    bool OpenMarkdownLinks = true;
    uint8_t TextSize = 2; // 0 smallest to 4 largest
    bool TrimWhitespace = false;
    bool Breaks = true;
    bool Linkify = true;
    bool Typographer = false;
    bool Mark = false;
    bool Katex = true;
    bool Mermaid = true;
    String MermaidTheme;
    String MermaidThemeVariables;
    bool Budoux = false;
    bool AbsoluteImgPath = true;
    bool ImgToBase64 = false;
    uint8_t PrintTheme = 0; // 0 colour, 1 monochrome, 255 custom
    String PrintStylePath;
    String PrintFontFamily;
    String PrintFontSize = u"10.5pt";
    String PrintLineHeight = u"1.5";
    String PandocPath;
    bool OpenFolder = false;

    TOptions();
};

String DefaultFontFamily();
String DefaultPrintFontFamily();

// Shared by every window of the process.
extern TOptions PreviewOptions;
extern bool AutoDisplay;
// Mode names, compared without case.
extern TStringList ModeList;
// Set once a write of the plug-in's settings file failed: no later write is tried.
extern bool IniWriteFailed;

// The section named after the plug-in.
inline constexpr char16_t PluginSection[] = u"Vistel";

// The host's settings file: beside the program ("<program>.ini" when it exists, or in portable mode),
// else in the application-data folder ("Vesk", or "VeskUWP" when packaged), whose folder is created.
// False when the host program file cannot be found.
bool GetHostIniFileName(String& path);
// "Plugins\<name>\<name>.ini" in the host settings' folder, <name> the plug-in's module name; the
// folder is created. False when that cannot be had.
bool GetPluginIniFileName(String& path);
// PandocPath, or "pandoc.exe" when it is empty.
String GetPandocPath();

// What a frame reads when it is created: its own two values, and AutoDisplay and ModeList.
struct TFrameSettings {
    bool OpenStartup = false;
    int32_t BarPos = 2; // 0 left, 1 top, 2 right, 3 bottom
};
void ReadFrameSettings(const TMemIniFile& ini, TFrameSettings& frame);

// Every field of options, then the user scripts (with a stored count: the list is cleared, then the
// entries whose files exist are added once each, expanded against hostFolder), with the current values
// as defaults.
void ReadPreviewSettings(const TMemIniFile& ini, TOptions& options, TPluginItems& scripts, const String& hostFolder);
// The window's write: its bar side, AutoDisplay and ModeList, every field but Debug, the scripts
// (sections beyond the list erased).
void WritePreviewSettings(TMemIniFile& ini, const TOptions& options, int32_t barPos, TPluginItems& scripts);

// The file round trips: nothing happens without a settings path or after a failed write.
void ReadFrameSettingsFile(TFrameSettings& frame);
void WriteOpenStartupFile(bool openStartup);
void ReadPreviewSettingsFile();
void WritePreviewSettingsFile(int32_t barPos);

} // namespace vistel
