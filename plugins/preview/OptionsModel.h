// The options dialog without its window: working copies of every setting it edits (bar side,
// automatic display and its modes, the page, renderer and print settings, the user scripts and the
// export formats), written back only on OK; the rules of its controls (what is enabled, the
// arguments shown for an export format, the scripts' Use text) and the script list's edits.
#pragma once

#include "plugins/preview/ExportFormats.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/UserScripts.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vistel {

// The dialog's place between openings (kept until the plug-in is unloaded).
extern String LastOptionsPage;  // the page's component name; empty at start
extern int32_t LastOptionsNode; // the export format's index, -1 when none

// The dialog's pages by their component names, in the tree's order.
inline constexpr const char16_t* OptionsPageNames[] = {u"GeneralTabSheet", u"PreviewTabSheet", u"MarkdownTabSheet",
                                                       u"PrintTabSheet", u"PluginsTabSheet", u"ExportTabSheet",
                                                       u"ExportFormatTabSheet"};
inline constexpr const char16_t* OptionsPageCaptions[] = {u"全般", u"プレビュー", u"Markdown", u"印刷", u"プラグイン",
                                                          u"エクスポート"};

// The theme boxes' numbers, in their items' order.
inline constexpr uint8_t ThemeNumbers[] = {0, 1, 255};
// The item of a stored theme number; -1 (no selection) for any other number.
int ThemeItem(uint8_t number);
inline constexpr const char16_t* MermaidThemes[] = {u"default", u"neutral", u"dark", u"forest", u"base"};

struct TModeRow {
    String Name;
    bool Checked = false;
};

class TOptionsModel {
public:
    int32_t BarPos = 2;
    bool AutoDisplay = false;
    std::vector<TModeRow> Modes;
    TPluginItems Plugins;
    TExportFormatItems Formats;
    TOptions Options;

    // Working copies of the program's values; modes: the host's mode names, a row checked when
    // modeList holds it (case ignored).
    void Load(int32_t barPos, bool autoDisplay, const TStringList& modeList, const std::vector<String>& modes,
              const TPluginItems& plugins, const TExportFormatItems& formats, const TOptions& options);
    // OK: everything back; the mode list becomes the checked rows' names in row order.
    void Store(int32_t& barPos, bool& autoDisplay, TStringList& modeList, TPluginItems& plugins,
               TExportFormatItems& formats, TOptions& options) const;

    // The export format page's read-only arguments: the format's arguments, then the two extra values
    // formatted as typed (the ExtraArguments text is not shown).
    String ArgumentsPreview(int32_t format, const String& extra2, const String& extra3) const;
    static bool MermaidThemeEnabled(bool mermaid) { return mermaid; }
    static bool MermaidThemeVariablesEnabled(bool mermaid, StringView theme) { return mermaid && theme == u"base"; }

    // The scripts page. selected: the selected rows in ascending order.
    // Adds the file unless a script has it already (ASCII case ignored) or it does not exist; true
    // when added. read: reads the script for its Use text (a file that cannot be read raises).
    bool AddScript(const String& path, const std::function<bool(const String&)>& exists);
    // Deletes the selected rows; the first of them stays the current row (clamped); -1 when none left.
    int32_t DeleteScripts(const std::vector<int32_t>& selected);
    // Moves the selected rows up by one, or to the top; the moved rows' new indexes.
    std::vector<int32_t> MoveScriptsUp(const std::vector<int32_t>& selected, bool toTop);
    std::vector<int32_t> MoveScriptsDown(const std::vector<int32_t>& selected, bool toBottom);
    // A dragged row: moved when both indexes are valid.
    bool MoveScript(int32_t from, int32_t to);
    // The Use text shown for the selection: the common one, empty when they differ or none is selected.
    String UseOf(const std::vector<int32_t>& selected) const;
    void SetUse(const std::vector<int32_t>& selected, const String& use);

    // Button states of the scripts page.
    bool CanDelete(int32_t current) const { return Plugins.Count() > 0 && current >= 0; }
    static bool CanMoveUp(int32_t current) { return current > 0; }
    bool CanMoveDown(int32_t lastSelected) const { return lastSelected >= 0 && lastSelected <= Plugins.Count() - 2; }

private:
    void MoveScriptTo(int32_t from, int32_t to);
};

} // namespace vistel
