// The engine choice and its fallback to the other library.
#include "RegExEngine.h"

#include "OnigRegEx.h"
#include "OnigmoRegEx.h"

// Picks the library behind a new engine and keeps a step limit per thread, set by nested scopes.
bool FindOnig = false;
std::atomic<bool> RegExPrefilter{true};

std::unique_ptr<TCustomOnigRegEx> CreateRegEx()
{
    if (FindOnig) {
        // If both libraries fail to load, the preferred engine is still returned, never null.
        if (!TOnigRegEx::LibraryAvailable() && TOnigmoRegEx::LibraryAvailable())
            return std::make_unique<TOnigmoRegEx>();
        return std::make_unique<TOnigRegEx>();
    }
    if (!TOnigmoRegEx::LibraryAvailable() && TOnigRegEx::LibraryAvailable())
        return std::make_unique<TOnigRegEx>();
    return std::make_unique<TOnigmoRegEx>();
}

namespace {

thread_local unsigned long StepLimit = SearchRegExStepLimit;

} // namespace

TRegExStepLimit::TRegExStepLimit(unsigned long steps) noexcept : FOuter(StepLimit)
{
    StepLimit = steps;
}

TRegExStepLimit::~TRegExStepLimit()
{
    // Scopes must end in reverse order on the thread that began them, or a stale limit stays.
    StepLimit = FOuter;
}

unsigned long CurrentRegExStepLimit() noexcept
{
    return StepLimit;
}
