// The options dialog's place between openings: the page shown and the export format's node selected
// when it last closed (kept until the plug-in is unloaded).
#pragma once

#include "base/String.h"

#include <cstdint>

namespace vistel {

extern String LastOptionsPage;    // the page's component name; empty at start
extern int32_t LastOptionsNode;   // the export format's index, -1 when none

} // namespace vistel
