// Identifier hashes of item names, the stable part of an item's ID string.
#pragma once

#include "base/String.h"

// The 32 lower-case hexadecimal digits of the MD5 digest of text's UTF-8 bytes (case kept as given).
String GetMD5IdString(const String& text);
