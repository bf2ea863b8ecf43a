// The engine codes of a macro run and how the code, the "#language" header and the file extension
// choose the engine, its language name and where the named constants go.
#pragma once

#include "base/String.h"

#include <cstdint>

// Engine codes 0 to 8 (the byte argument of TScript::ExecuteString).
enum : uint8_t {
    ecByLanguage = 0, // "#language" decides; with none, ecJScriptChakra
    ecJScriptChakra = 1,
    ecBrowser = 2, // the JavaScript engine of a hidden browser ("V8")
    ecJScript = 3,
    ecPerlScript = 4,
    ecPHPScript = 5,
    ecPython = 6,
    ecRubyScript = 7,
    ecVBScript = 8,
};

// ".js" 1, ".pls" 4, ".php" 5, ".pys" 6, ".rb" 7, ".vbs" 8 (without regard to case); else 0.
uint8_t EngineCodeFromExtension(StringView fileName);

enum class TConstantsPlace : uint8_t { None, FrontJScript, FrontBrowser, EndVBScript };

struct TEngineChoice {
    uint8_t Code = ecJScriptChakra;
    bool UseChakra = false;
    bool UseV8 = false;
    String ScriptLanguage; // handed to the engine host
    TConstantsPlace Constants = TConstantsPlace::None;
};

// The starter's code and the "#language" value (empty: none) to the engine of the run.
TEngineChoice ChooseEngine(uint8_t code, const String& language);

// The engine code of a nested run's language flags and of a plug-in's run-macro language field.
uint8_t EngineCodeFromMacroFlags(int32_t flags);
uint8_t EngineCodeFromPluginLanguage(int32_t language);
