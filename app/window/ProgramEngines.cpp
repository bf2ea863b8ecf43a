// The program-wide regular-expression engine.
#include "app/window/ProgramEngines.h"

#include "app/settings/ProgramSettings.h"
#include "engine/language/NotePadParser.h"
#include "engine/language/RegExEngine.h"
#include "engine/view/SharedEngines.h"

#include <memory>

namespace {

std::unique_ptr<TCustomOnigRegEx>& Engine()
{
    static std::unique_ptr<TCustomOnigRegEx> engine;
    return engine;
}

} // namespace

void SetProgramEnginesFromSettings(const TProgramSettings& settings)
{
    FindOnig = settings.Search.FindOnig;
    RegExMode = static_cast<uint8_t>(settings.RegExMode);
    ReplaceRegExEngine();
}

void ReplaceRegExEngine()
{
    // The controls read the global: it never points at a freed engine.
    std::unique_ptr<TCustomOnigRegEx> engine = CreateRegEx();
    RegExEngine = engine.get();
    Engine() = std::move(engine);
}

void FreeProgramEngines()
{
    RegExEngine = nullptr;
    Engine().reset();
}
