// Which regular-expression engine the program creates, and the one place that creates it.
#pragma once

#include "CustomOnigRegEx.h"

#include <atomic>
#include <memory>

// The option "FindOnig" of the section "Search": on, Oniguruma; off (the default), Onigmo.
// Read each time an engine is created.
extern bool FindOnig;

// While a find or replace runs inside selections (UseOnigOptions set for that run), a selection's start
// is not a line start (OnigOptionNotBOL) and its end not a line end (OnigOptionNotEOL) for every search
// of an engine; the options "OnigOptionNotBOL" and "OnigOptionNotEOL" of the section "Search".
extern bool UseOnigOptions;
extern bool OnigOptionNotBOL;
extern bool OnigOptionNotEOL;

// Forward searches of a pattern that lets them (RegExPrefilter.h) look for its literals first and run
// the engine only on the lines that hold one; the matches are the same. On unless a test or a
// benchmark turns it off to compare.
extern std::atomic<bool> RegExPrefilter;

// A new engine of the chosen kind. When the chosen library is missing and the other one is
// present, the other engine is made instead, so that searches and highlight words keep working
// rather than silently finding nothing; with neither library, the chosen engine (finds nothing).
std::unique_ptr<TCustomOnigRegEx> CreateRegEx();

// While one lives on a thread, each search of that thread stops with no match after this many steps
// of the library's matching loop, where the library offers such a limit (our Onigmo build): a
// pathological pattern then fails instead of running for ever. Scopes nest; the inner one holds.
class TRegExStepLimit {
public:
    explicit TRegExStepLimit(unsigned long steps) noexcept;
    ~TRegExStepLimit();
    TRegExStepLimit(const TRegExStepLimit&) = delete;
    TRegExStepLimit& operator=(const TRegExStepLimit&) = delete;

private:
    unsigned long FOuter;
};
// The steps a marker pattern may take on one line while the editor paints (a few milliseconds).
inline constexpr unsigned long MarkerRegExStepLimit = 1000000;
// The calling thread's step limit; 0 for none.
unsigned long CurrentRegExStepLimit() noexcept;
