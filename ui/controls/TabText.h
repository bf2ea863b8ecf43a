// The text of a fixed-width tab shortened to fit: the end of the file name goes first, the extension
// and the modified marker " *" stay as long as they can.
#pragma once

#include "base/String.h"

#include <functional>

// measure answers the width of a text in the units of width (pixels of the tab's font).
String ShortenTabText(const String& text, int width, const std::function<int(const String&)>& measure);
