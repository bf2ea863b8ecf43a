// Quick macros and the run dialog's text rules: the engine prefixes, the captions that stand for the
// stored default macro, what the combo box is filled with and the limits it keeps.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

struct TMacroSettings;

// "js:" 1, "v8:" 2, "pls:" 4, "php:" 5, "pys:" 6, "rb:" 7, "vbs:" 8, matched in that order and with
// letter case. With a prefix: its code, the text after it and true; otherwise code 1, the whole text
// and false.
bool ParseQuickMacro(const String& text, String& rest, uint8_t& engineCode);

// The caption of the stored default text: the quick-macro caption when the text's first four
// characters begin with a prefix, else the clipboard caption when quickMacro is the clipboard marker,
// else the recorded-macro caption.
String GetMacroTextCaption(const String& text, const String& quickMacro);

int CountChar(StringView text, char16_t c) noexcept;

// The longest text the run dialog's combo box takes (UTF-16 units).
inline constexpr size_t MacroComboMaxLength = 30000;
// The most the combo box is filled with when the dialog opens: characters and line feeds.
inline constexpr size_t MacroComboInitMaxLength = 8000;
inline constexpr int MacroComboInitMaxLines = 100;

// The text the combo box shows when the dialog opens, by MacroInit (0 current macro, 1 selected text,
// 2 last used value, 3 fixed value); hasSelection and selection: the editor's. Empty when the text
// is over the opening limits: a cut-off piece of a macro would run as something else.
String InitialMacroComboText(const TMacroSettings& settings, bool hasSelection, const String& selection);

// A text about to go into the combo box (history entries, drops, chosen files): itself when it fits
// the box, else empty, never a cut-off piece.
String MacroComboFit(const String& text);

// One entry of the run dialog's drop-down menu ("-" a separator).
struct TMacroMenuEntry {
    String Caption;
    int Tag = 0; // the macro list's position plus 1 for its macros, else 0
    bool Checked = false;
    bool Visible = true;
    friend bool operator==(const TMacroMenuEntry&, const TMacroMenuEntry&) = default;
};
// The menu as it opens: the four opening choices (the one of MacroInit checked), a separator, the
// default macro (hidden without one), the clipboard, a separator, one entry per macro file, then (after
// a separator when there are macro files) the switches of the multi-line memo and its word wrap (shown
// in multi-line mode).
std::vector<TMacroMenuEntry> MacroMenuEntries(const TMacroSettings& settings, const String& comboText,
                                              const std::vector<String>& macroFiles);
// Number of entries before the macro files, and the positions of the default and the clipboard.
inline constexpr int MacroMenuFixedCount = 8, MacroMenuDefault = 5, MacroMenuClipboard = 6;
// Number of entries after the macro files, when there are some.
inline constexpr int MacroMenuSwitchCount = 3;

// What the dialog does after an entry was chosen.
enum class TMacroMenuChoice {
    Text,      // put the text given back into the combo box
    Refill,    // fill the combo box anew by InitialMacroComboText (an opening choice)
    Multiline, // apply the switched multi-line or word-wrap option; the text stays
    Nothing,
};
// What choosing the menu's entry (at index) does. An opening choice sets MacroInit; the fixed value
// takes comboText as the fixed text and keeps it in the box (Text).
TMacroMenuChoice ChooseMacroMenuEntry(TMacroSettings& settings, const TMacroMenuEntry& entry, int index,
                                      const String& comboText, const std::vector<String>& macroFiles, String& text);
