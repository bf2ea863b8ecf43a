// Quick-macro prefixes, captions and the run dialog's combo-box text rules.
#include "QuickMacro.h"

#include "app/scripting/EngineChoice.h"
#include "app/scripting/MacroTexts.h"
#include "app/settings/ProgramSettings.h"
#include "base/Path.h"
#include "base/TextServices.h"

namespace {

// Decides which text the run dialog's combo box gets and what its menu entries do, without
// touching a control. One prefix table serves both ParseQuickMacro, which picks the engine, and
// GetMacroTextCaption, which picks a caption. MacroMenuEntries builds the menu and
// ChooseMacroMenuEntry interprets the chosen entry by caption, tag or index, so the two must agree
// on all three. Only ChooseMacroMenuEntry changes the settings.
struct TPrefix {
    StringView Text;
    uint8_t Code;
};

// The longest prefix has four characters with its colon, which the cut in GetMacroTextCaption
// relies on. No prefix begins another, so at most one can match.
constexpr TPrefix Prefixes[] = {{u"js:", ecJScriptChakra}, {u"v8:", ecBrowser},   {u"pls:", ecPerlScript},
                                {u"php:", ecPHPScript},    {u"pys:", ecPython},   {u"rb:", ecRubyScript},
                                {u"vbs:", ecVBScript}};

// A text shorter than the prefix yields a shorter piece that cannot be equal, so no length check
// is needed. The result points into the constant table and stays valid.
const TPrefix* FindPrefix(StringView text) noexcept
{
    for (const TPrefix& prefix : Prefixes)
        if (text.substr(0, prefix.Text.size()) == prefix.Text)
            return &prefix;
    return nullptr;
}

} // namespace

bool ParseQuickMacro(const String& text, String& rest, uint8_t& engineCode)
{
    if (const TPrefix* prefix = FindPrefix(text)) {
        engineCode = prefix->Code;
        rest = text.substr(prefix->Text.size());
        return true;
    }
    engineCode = ecJScriptChakra;
    rest = text;
    return false;
}

String GetMacroTextCaption(const String& text, const String& quickMacro)
{
    // Only the first four characters count: a prefix longer than what is there is no prefix.
    if (FindPrefix(StringView(text).substr(0, 4)))
        return SQuickMacroCaption;
    if (quickMacro == SClipboardMacro)
        return SClipboardMacro;
    // Text with neither a prefix nor the clipboard marker counts as the recording.
    return SRecordedMacro;
}

int CountChar(StringView text, char16_t c) noexcept
{
    int count = 0;
    for (const char16_t x : text)
        if (x == c)
            ++count;
    return count;
}

String InitialMacroComboText(const TMacroSettings& m, bool hasSelection, const String& selection)
{
    String text;
    switch (m.MacroInit) {
    case 0:
        // The current macro is the file if one is set, then the stored quick macro, then the last
        // used text.
        if (!m.MacroFileName.empty()) {
            text = m.MacroFileName;
        } else if (!m.QuickMacro.empty()) {
            const String caption = GetMacroTextCaption(m.QuickMacro, m.QuickMacro);
            // A recording appears as its caption, not as its source text.
            text = caption == SRecordedMacro ? caption : m.QuickMacro;
        } else if (m.MacroText != SRecordedMacro) {
            text = m.MacroText;
        }
        break;
    case 1:
        if (hasSelection) {
            text = selection;
            // One final line feed goes, so selecting a whole line "abc" with its break offers just
            // "abc".
            if (!text.empty() && text.back() == u'\n')
                text.pop_back();
        } else {
            text = m.MacroText;
        }
        break;
    case 2: text = m.MacroText; break;
    case 3: text = m.MacroInitFixed; break;
    default: break;
    }
    // Both limits are inclusive: 8000 characters or 100 line feeds still pass, while 101 line
    // feeds empty the box.
    if (text.size() > MacroComboInitMaxLength || CountChar(text, u'\n') > MacroComboInitMaxLines)
        return String();
    return text;
}

String MacroComboFit(const String& text) { return text.size() > MacroComboMaxLength ? String() : text; }

namespace {

// Menus take a single ampersand as the access-key mark, so "R&D.js" must become "R&&D.js" to show
// as written.
String DoubleAmpersands(const String& text)
{
    String doubled;
    for (char16_t c : text) {
        doubled += c;
        if (c == u'&')
            doubled += c;
    }
    return doubled;
}

} // namespace

std::vector<TMacroMenuEntry> MacroMenuEntries(const TMacroSettings& settings, const String& comboText,
                                              const std::vector<String>& macroFiles)
{
    std::vector<TMacroMenuEntry> entries;
    // These eight entries must match MacroMenuFixedCount, with the default at position 5 and the
    // clipboard at 6. The first four stand in the order of the MacroInit values.
    for (const char16_t* caption :
         {SMacroInitCurrent, SMacroInitSelection, SMacroInitLastUsed, SMacroInitFixed, u"-", SDefaultMacro, SClipboardMacro, u"-"})
        entries.push_back({caption});
    for (int i = 0; i < 4; ++i)
        entries[static_cast<size_t>(i)].Checked = settings.MacroInit == i;
    // The reference points into the vector and may dangle once entries are added, so it is used
    // only before the macro files are appended.
    TMacroMenuEntry& defaultEntry = entries[MacroMenuDefault];
    if (!settings.MacroFileName.empty()) {
        defaultEntry.Caption += u" - " + DoubleAmpersands(ExtractFileName(settings.MacroFileName));
        defaultEntry.Checked = SameText(comboText, settings.MacroFileName);
    } else if (!settings.QuickMacro.empty()) {
        defaultEntry.Caption += u" - " + GetMacroTextCaption(settings.QuickMacro, settings.QuickMacro);
        defaultEntry.Checked = comboText == SRecordedMacro;
    } else {
        // Hidden rather than removed, so the positions after it do not shift.
        defaultEntry.Visible = false;
    }
    entries[MacroMenuClipboard].Checked = comboText == SClipboardMacro;
    // Tags start at 1 because 0 marks an entry that is no macro file.
    for (size_t i = 0; i < macroFiles.size(); ++i)
        entries.push_back({DoubleAmpersands(ExtractFileName(macroFiles[i])), static_cast<int>(i) + 1});
    // The fixed part ends with a separator of its own.
    if (!macroFiles.empty())
        entries.push_back({u"-"});
    entries.push_back({SMacroMultiline, 0, settings.MacroMultiline});
    entries.push_back({SMacroWordWrap, 0, settings.MacroWordWrap, settings.MacroMultiline});
    return entries;
}

TMacroMenuChoice ChooseMacroMenuEntry(TMacroSettings& settings, const TMacroMenuEntry& entry, int index,
                                      const String& comboText, const std::vector<String>& macroFiles, String& text)
{
    // Compared by its beginning because MacroMenuEntries may have appended " - " and a name.
    if (entry.Caption.starts_with(SDefaultMacro)) {
        text = !settings.MacroFileName.empty() ? settings.MacroFileName : settings.QuickMacro;
        return TMacroMenuChoice::Text;
    }
    if (entry.Caption == SClipboardMacro) {
        text = SClipboardMacro;
        return TMacroMenuChoice::Text;
    }
    // Tag 3 stands for macroFiles[2]. The upper bound guards the access if the list is shorter
    // than the tag implies.
    if (entry.Tag >= 1 && entry.Tag <= static_cast<int>(macroFiles.size())) {
        text = macroFiles[static_cast<size_t>(entry.Tag - 1)];
        return TMacroMenuChoice::Text;
    }
    if (entry.Caption == SMacroMultiline) {
        settings.MacroMultiline = !settings.MacroMultiline;
        return TMacroMenuChoice::Multiline;
    }
    if (entry.Caption == SMacroWordWrap) {
        settings.MacroWordWrap = !settings.MacroWordWrap;
        return TMacroMenuChoice::Multiline;
    }
    // What is left is an opening choice at 0 to 3 or an entry without effect, such as the
    // separator at 4.
    if (index < 0 || index > 3)
        return TMacroMenuChoice::Nothing;
    settings.MacroInit = index;
    // Choices 0 to 2 name a source to fill the box from again; choice 3 keeps what the box holds
    // now.
    if (index != 3)
        return TMacroMenuChoice::Refill;
    settings.MacroInitFixed = comboText;
    text = comboText; // the box keeps its text
    return TMacroMenuChoice::Text;
}
