// Which regular-expression engine the program creates, and the one place that creates it.
#pragma once

#include "CustomOnigRegEx.h"

#include <memory>

// The option "FindOnig" of the section "Search": on, Oniguruma; off (the default), Onigmo.
// Read each time an engine is created.
extern bool FindOnig;

// A new engine of the chosen kind. When the chosen library is missing and the other one is
// present, the other engine is made instead, so that searches and highlight words keep working
// rather than silently finding nothing; with neither library, the chosen engine (finds nothing).
std::unique_ptr<TCustomOnigRegEx> CreateRegEx();
