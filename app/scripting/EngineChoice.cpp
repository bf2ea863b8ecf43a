// Engine codes and the choice of the engine of a run.
#include "EngineChoice.h"

#include "base/FileMask.h"
#include "base/Path.h"
#include "base/TextServices.h"

// Turns the different ways a starter names a script language into one engine code, and that code
// into the settings of a run. The lookups by extension, macro flags and plug-in field fall back to
// a default code for input they do not know. ChooseEngine then weighs the code against the
// "#language" text and fills in the language name and the place of the constants. Nothing is
// remembered between calls.
uint8_t EngineCodeFromExtension(StringView fileName)
{
    const String ext = LowerCase(ExtractFileExt(fileName));
    if (ext == u".js")
        return ecJScriptChakra;
    if (ext == u".pls")
        return ecPerlScript;
    if (ext == u".php")
        return ecPHPScript;
    if (ext == u".pys")
        return ecPython;
    if (ext == u".rb")
        return ecRubyScript;
    if (ext == u".vbs")
        return ecVBScript;
    return ecByLanguage;
}

TEngineChoice ChooseEngine(uint8_t code, const String& language)
{
    TEngineChoice choice;
    // ecJScript wins whatever the language says. Codes 0, 1 and 2 take their short way only with
    // an empty language; otherwise the patterns decide.
    if (code == ecBrowser && language.empty())
        choice.UseV8 = true;
    else if (code == ecJScriptChakra && language.empty())
        choice.UseChakra = true;
    else if (code == ecJScript)
        choice.UseChakra = false;
    else if (code == ecByLanguage && language.empty()) {
        code = ecJScriptChakra;
        choice.UseChakra = true;
    } else {
        // The first pattern that matches wins; with none the code stays.
        static constexpr struct {
            const char16_t* Pattern;
            uint8_t Code;
        } patterns[] = {{u"V8", ecBrowser},         {u"J*Script", ecJScript},     {u"PerlScript", ecPerlScript},
                        {u"PHPScript", ecPHPScript}, {u"Python", ecPython},         {u"RubyScript", ecRubyScript},
                        {u"VBScript", ecVBScript}};
        // For example, code 1 with "JavaScript" matches "J*Script", so the run becomes code 3
        // without Chakra.
        for (const auto& p : patterns)
            if (MatchesFileSpec(language, p.Pattern, PMSF_NORMAL | PMSF_DONT_STRIP_SPACES)) {
                code = p.Code;
                break;
            }
        // A browser run keeps its engine when the language names none of the others.
        choice.UseV8 = code == ecBrowser;
        choice.UseChakra = false;
    }
    choice.Code = code;
    switch (code) {
    case ecJScriptChakra:
    case ecJScript:
        choice.ScriptLanguage = u"JScript";
        choice.Constants = TConstantsPlace::FrontJScript;
        break;
    case ecBrowser:
        choice.ScriptLanguage = u"JScript";
        choice.Constants = TConstantsPlace::FrontBrowser;
        break;
    case ecPerlScript: choice.ScriptLanguage = u"PerlScript"; break;
    case ecPHPScript: choice.ScriptLanguage = u"PHPScript"; break;
    case ecPython: choice.ScriptLanguage = u"Python"; break;
    case ecRubyScript: choice.ScriptLanguage = u"RubyScript"; break;
    case ecVBScript:
        choice.ScriptLanguage = u"VBScript";
        choice.Constants = TConstantsPlace::EndVBScript;
        break;
    // Code 0 with a language no pattern knows ends here, and the text itself becomes the engine's
    // name.
    default: choice.ScriptLanguage = language; break;
    }
    return choice;
}

uint8_t EngineCodeFromMacroFlags(int32_t flags)
{
    // The language bits 16 to 64 (veMacroLangJScript, veMacroLangVBScript, veMacroLangChakra,
    // veMacroLangV8) as one field.
    switch (flags & 0x70) {
    // The field is compared as a whole: 16 + 32 = 48 matches no case and takes the default, as 0
    // does.
    case 16: return ecJScript;
    case 32: return ecVBScript;
    case 64: return ecBrowser;
    default: return ecJScriptChakra;
    }
}

uint8_t EngineCodeFromPluginLanguage(int32_t language)
{
    // These numbers are not engine codes: 0 means ecJScript here, not ecByLanguage.
    switch (language) {
    case 0: return ecJScript;
    case 1: return ecVBScript;
    case 3: return ecBrowser;
    default: return ecJScriptChakra;
    }
}
