// Which regular-expression engine the program creates, and the one place that creates it.
#pragma once

#include "CustomOnigRegEx.h"

#include <atomic>
#include <memory>

// The option "FindOnig" of the section "Search": on, Oniguruma; off (the default), Onigmo.
// Read each time an engine is created.
extern bool FindOnig;

// Forward searches of a pattern that lets them (RegExPrefilter.h) look for its literals first and run
// the engine only on the lines that hold one; the matches are the same. On unless a test or a
// benchmark turns it off to compare.
extern std::atomic<bool> RegExPrefilter;

// A new engine of the chosen kind. When the chosen library is missing and the other one is
// present, the other engine is made instead, so that searches and highlight words keep working
// rather than silently finding nothing; with neither library, the chosen engine (finds nothing).
std::unique_ptr<TCustomOnigRegEx> CreateRegEx();

// While one lives on a thread, each call of the library by that thread's searches gives up after this
// many steps of its matching loop (our Onigmo build) or retries (Oniguruma): the search then finds
// nothing and the engine's GetStopped() is true. Scopes nest; the inner one holds. Without one,
// SearchRegExStepLimit holds.
class TRegExStepLimit {
public:
    explicit TRegExStepLimit(unsigned long steps) noexcept;
    ~TRegExStepLimit();
    TRegExStepLimit(const TRegExStepLimit&) = delete;
    TRegExStepLimit& operator=(const TRegExStepLimit&) = delete;

private:
    unsigned long FOuter;
};
// The steps a marker or keyword pattern may take on one line while the editor paints (a few
// milliseconds).
inline constexpr unsigned long MarkerRegExStepLimit = 1000000;
// The steps of one call of the library in any other search (about 0.4 s of Onigmo's backtracking); a
// long search runs in portions of at most RegExSearchPortion start places, each one call, so that an
// ordinary pattern never comes near it and the caller is asked often.
inline constexpr unsigned long SearchRegExStepLimit = 10000000;
inline constexpr int RegExSearchPortion = 1 << 18;
// The calling thread's step limit: the innermost TRegExStepLimit's, else SearchRegExStepLimit.
unsigned long CurrentRegExStepLimit() noexcept;
