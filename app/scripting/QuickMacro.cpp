// Quick-macro prefixes, captions and the run dialog's combo-box text rules.
#include "QuickMacro.h"

#include "app/scripting/EngineChoice.h"
#include "app/scripting/MacroTexts.h"
#include "app/settings/ProgramSettings.h"

namespace {

struct TPrefix {
    StringView Text;
    uint8_t Code;
};

constexpr TPrefix Prefixes[] = {{u"js:", ecJScriptChakra}, {u"v8:", ecBrowser},   {u"pls:", ecPerlScript},
                                {u"php:", ecPHPScript},    {u"pys:", ecPython},   {u"rb:", ecRubyScript},
                                {u"vbs:", ecVBScript}};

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
        if (!m.MacroFileName.empty()) {
            text = m.MacroFileName;
        } else if (!m.QuickMacro.empty()) {
            const String caption = GetMacroTextCaption(m.QuickMacro, m.QuickMacro);
            text = caption == SRecordedMacro ? caption : m.QuickMacro;
        } else if (m.MacroText != SRecordedMacro) {
            text = m.MacroText;
        }
        break;
    case 1:
        if (hasSelection) {
            text = selection;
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
    if (text.size() > MacroComboInitMaxLength || CountChar(text, u'\n') > MacroComboInitMaxLines)
        return String();
    return text;
}

String MacroComboFit(const String& text) { return text.size() > MacroComboMaxLength ? String() : text; }
