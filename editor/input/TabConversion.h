// Tabs and spaces of the editor's commands over plain strings: display columns, the spaces that
// reach the next tab stop, and the tabify and untabify conversions.
#pragma once

#include "base/String.h"

#include <cstdint>

// Display columns of text from a line start: a tab goes to the next multiple of tabWidth, a wide or
// East Asian ambiguous code point counts 2, every other code point 1.
int32_t DisplayColumns(StringView text, int32_t tabWidth);
// The text Tab types at a column: tabWidth - column mod tabWidth spaces (1..tabWidth) or one tab.
String TabText(int32_t column, int32_t tabWidth, bool insertSpaces);
// Every tab to the spaces up to its tab stop; columns restart after each LF.
String Untabify(StringView text, int32_t tabWidth);
// Spaces that reach a tab stop become a tab, where the run holds at least the spaces up to the stop
// and its last one there has a space beside it (a lone space never becomes a tab).
String Tabify(StringView text, int32_t tabWidth);
