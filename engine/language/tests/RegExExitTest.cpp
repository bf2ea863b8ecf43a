// The end of the process with engines still held by program-wide objects: the mode lists' keywords,
// the plug-ins' engines and the markers are made before the first engine loads a library and are
// destroyed after everything made later. A program of its own: the libraries' objects must not exist
// before the holder is made.
#include "engine/language/OnigLibrary.h"
#include "engine/language/OnigRegEx.h"
#include "engine/language/OnigmoRegEx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct TEngineHolder {
    std::vector<std::unique_ptr<TCustomOnigRegEx>> Engines;
};

// Made, filled and left to the exit in the child process; the exit code tells whether the engines'
// patterns were freed without a crash.
[[noreturn]] void HoldCompiledEnginesAndExit()
{
    static TEngineHolder holder; // made before either library object
    holder.Engines.push_back(std::make_unique<TOnigmoRegEx>());
    holder.Engines.push_back(std::make_unique<TOnigRegEx>());
    for (auto& engine : holder.Engines)
        engine->Compile(u"a+b", false);
    // Only a loaded library has patterns to free at exit.
    const bool ready = OnigmoLibrary().Loaded() && OnigurumaLibrary().Loaded() && holder.Engines[0]->GetCompiled()
                       && holder.Engines[1]->GetCompiled();
    std::exit(ready ? 0 : 3);
}

TEST(RegExExitTest, EnginesHeldByAnEarlierProgramWideObjectEndCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(HoldCompiledEnginesAndExit(), testing::ExitedWithCode(0), "");
}

} // namespace
