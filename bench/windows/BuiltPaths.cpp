/*
 * Wraps the build's macros VESK_EXE and VESK_DIST in functions, so callers need neither defined.
 */
#include "bench/windows/BuiltPaths.h"

const char* BuiltVeskExe() { return VESK_EXE; }
const char* BuiltVeskDist() { return VESK_DIST; }
