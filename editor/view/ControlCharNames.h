// The names under which the editor shows control characters, such as "[ESC]" for U+001B.
#pragma once

#include "base/String.h"

// Names of U+0000..U+0020 and of U+0080..U+00A0.
extern const char16_t* const ControlCharNamesC0[33];
extern const char16_t* const ControlCharNamesC1[33];

// "[" + name + "]" for U+0000..U+0020 and U+0080..U+00A0; "[]" for any other code unit.
String ControlCharName(char16_t code);
