// Everything the settings file moves between disk and memory, gathered in one record: the option
// records, the dialogs' remembered states and placements, the histories and the item lists.
#pragma once

#include "Options.h"
#include "SettingsLists.h"
#include "base/StringList.h"
#include "engine/language/FuzzyOptions.h"
#include "editor/view/NotePadOptions.h"

#include <climits>
#include <cstdint>
#include <vector>

class TModeItems;
class TThemeItems;

// A dialog's remembered place; Left and Top at INT_MAX mean "not placed yet".
struct TDialogPos {
    int32_t Left = INT_MAX;
    int32_t Top = INT_MAX;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t PixelsPerInch = 96;
    friend bool operator==(const TDialogPos&, const TDialogPos&) = default;
};

// The taller multi-line form of a dialog.
struct TDialogExtended {
    int32_t PixelsPerInch = 0;
    int32_t Height = 0;
    friend bool operator==(const TDialogExtended&, const TDialogExtended&) = default;
};

// The find, replace and find-in-files dialogs' state ([Search]).
struct TSearchSettings {
    TSearchSettings();
    String FindText, ReplaceText, FindMaskText, FindDirText;
    TStringList FindList, ReplaceList, FindMaskList, FindDirList; // histories; the first two case-sensitive
    int32_t FindInit = 0, FindMaskInit = 0, FindDirInit = 0;
    String FindInitFixed, FindMaskInitFixed, FindDirInitFixed;
    bool FindMultiline = false, FindMultiline2 = false, FindWordWrap = false, FindWordWrap2 = false;
    bool FindMatchCase = false, FindRecursive = false, FindRegEx = false, FindOnig = false;
    bool FindMigemo = false, FindFuzzy = false, FindWholeWord = false, FindIncremental = false;
    bool FindAround = false, FindClose = false, FindClose2 = true, FindFileNamesOnly = false;
    bool ReplaceBackup = true, FindStrict = true, ReplaceStrict = true;
    bool OnigOptionNotBOL = false, OnigOptionNotEOL = false;
    TFuzzyOptions FindFuzzyOptions{0x403F, 66, 3};
};

// The run-macro dialog's state ([Macros] of the general sections) and the macro settings (sgMacros).
struct TMacroSettings {
    TMacroSettings();
    String MacroText;
    TStringList MacroList; // history, case-sensitive
    int32_t MacroInit = 0;
    String MacroInitFixed;
    bool MacroMultiline = false, MacroWordWrap = false;
    int32_t MacroFlags = 0, MacroRepeat = 1;
    String QuickMacro;
    String MacroFileName; // full path
    int32_t MacroEvents = 0; // union of the macros' event masks; bit 31: some event macro is on
    // Milliseconds before the event macros of each kind run.
    int32_t CaretMovedDelay = 1000, ScrollDelay = 1000, SelChangedDelay = 1000, ChangedDelay = 1000, CharDelay = 1000;
};

struct TDialogPlacements {
    TDialogPos FindFormPos, FindInFilesFormPos, MacroFormPos, QueryFormPos, CompletionFormPos;
    TDialogExtended FindFormExtended, ReplaceFormExtended, FindInFilesFormExtended, ReplaceInFilesFormExtended,
        MacroFormExtended, QueryFormExtended;
    friend bool operator==(const TDialogPlacements&, const TDialogPlacements&) = default;
};

// Owns the two lists its Options point to: not copied.
struct TProgramSettings {
    TProgramSettings();
    TProgramSettings(const TProgramSettings&) = delete;
    TProgramSettings& operator=(const TProgramSettings&) = delete;

    TOptions Options;
    THTMLOptions HTMLOptions;
    TSQLOptions SQLOptions;
    TNotePadOptions NotePadOptions;
    // The editor font (NotePadOptions.Font) as the settings file keeps it; the owner of the font
    // copies these in and out.
    String EditorFontName;
    int32_t EditorFontHeight = -13;
    // The lists Options.FallbackFonts and Options.FontFeatures point to.
    TStringList FallbackFonts, FontFeatures;

    // General sections.
    String DialogFontName; // face and size in points of the dialogs' font
    int32_t DialogFontSize = 9;
    int32_t MonitorCount = 1;
    int32_t FilterIndex = 2;
    bool TabsEnabled = true;
    TSearchSettings Search;
    TMacroSettings Macro;
    // Recent fonts: face names with their heights as the items' objects.
    TStringList FontList;
    int32_t DefaultFontHeight = -13;
    TStringList RecentFileList, PinnedFileList;
    TDialogPlacements Placements;

    // Option block: the theme in use, the colour dialog's custom colours and values of other parts.
    String ThemeName = u"Windows Classic";
    TStringList CustomColors; // ColorA=FFFFFF ... ColorP=FFFFFF
    bool ImeCandidatePos = false;
    int32_t MaxThreads = 4;
    int32_t RegExMode = 0;
    bool IgnoreUpperCase = true;

    // The item lists; a list that is null is neither read nor written.
    TModeItems* Modes = nullptr;
    TThemeItems* Themes = nullptr;
    IMacroList* Macros = nullptr;
    IPluginList* Plugins = nullptr;
    IToolList* Tools = nullptr;
    // Entries kept though they could not be used in this run (their drive was not ready, or the user
    // did not allow the plug-in): written back after the list's own items so they are not lost.
    std::vector<TMacroEntry> KeptMacros;
    std::vector<String> KeptPlugins; // as stored

    // The first read takes its values from "VeskPortable.ini" beside the program (set by the entry).
    bool PortableSeedPending = false;
    // The browser-data folder of the WebView2 script engine, set by a read of the settings file.
    String WebView2DataFolder;
};

// The start of the run, before the first read: every record to its defaults in the order the main form
// takes them (options, then their two lists, HTML, SQL, the editor options with the editor font), the
// lists emptied. The system's answers are the two DirectWrite defaults of TOptions::SetDefault.
void SetProgramDefaults(TProgramSettings& settings, bool colorFontSupported, bool dwriteAvailable,
                        const String& editorFontName, int32_t editorFontHeight);
