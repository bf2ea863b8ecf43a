// Paths of this source tree and of its build folder, for the tests that read files from them.
// They are compiled into one small file of their own (BuildPaths.cpp): a path of one clone in the flags
// of a test's own file would make that file compile anew in every other clone, where the compiler cache
// serves it otherwise.
#pragma once

#include <filesystem>

// The top of the source tree.
std::filesystem::path SourceFolder();
// The outside libraries and packages that scripts/deps.sh and gen_vistel_assets.sh put beside the
// build folder.
std::filesystem::path DepsFolder();
#ifdef _WIN32
// Vesk.exe as this build links it.
std::filesystem::path VeskExePath();
#endif
