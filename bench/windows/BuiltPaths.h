// Where this build put Vesk.exe and its ready-to-run folder: the benchmarks' defaults when no other
// program or folder is named. Compiled in a file of their own, so that the build's own paths are in the
// flags of that small file only and the compiler cache serves the benchmarks themselves to any clone.
#pragma once

const char* BuiltVeskExe();
const char* BuiltVeskDist();
