// The engines' program-wide switches and the regular-expression engine's exchange.
#include "app/window/ProgramEngines.h"

#include "app/settings/ProgramSettings.h"
#include "app/shell/MainInterface.h"
#include "engine/language/NotePadParser.h"
#include "engine/language/RegExEngine.h"

void SetEngineSwitchesFromSettings(const TProgramSettings& settings)
{
    FindOnig = settings.Search.FindOnig;
    RegExMode = static_cast<uint8_t>(settings.RegExMode);
}

void ReplaceRegExEngine()
{
    // The engine is the main form's; without one there is no engine to exchange.
    if (ShellMain)
        ShellMain->ReplaceRegExEngine();
}
