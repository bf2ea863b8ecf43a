// The bitmap-resource library of the tool-bar pictures: where it lies and whether it is complete.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <initializer_list>

// The bitmap library's path: "myveskres.dll" beside the program when it exists, else "veskres.dll".
String BitmapLibraryPath();
// Whether a loaded library holds the bitmaps with the given identifiers.
bool HasBitmaps(HMODULE library, std::initializer_list<int> ids);
