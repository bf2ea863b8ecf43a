// The engines' program-wide switches and the regular-expression engine's exchange.
#include "app/window/ProgramEngines.h"

#include "app/settings/ProgramSettings.h"
#include "engine/language/NotePadParser.h"
#include "engine/language/RegExEngine.h"
#include "editor/view/SharedEngines.h"

void SetEngineSwitchesFromSettings(const TProgramSettings& settings)
{
    FindOnig = settings.Search.FindOnig;
    RegExMode = static_cast<uint8_t>(settings.RegExMode);
}

void ReplaceRegExEngine()
{
    // The controls read the global: it never points at a freed engine.
    TCustomOnigRegEx* old = RegExEngine;
    RegExEngine = CreateRegEx().release();
    delete old;
}
