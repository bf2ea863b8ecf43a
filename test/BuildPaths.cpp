// The paths handed in by the build as definitions of this file alone (see BuildPaths.h).
#include "test/BuildPaths.h"

std::filesystem::path SourceFolder() { return std::filesystem::path(u8"" VESK_SOURCE_FOLDER); }

std::filesystem::path DepsFolder() { return std::filesystem::path(u8"" VESK_DEPS_FOLDER); }

#ifdef _WIN32
std::filesystem::path VeskExePath() { return std::filesystem::path(u8"" VESK_EXE_PATH); }
#endif
