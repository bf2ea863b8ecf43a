// The "&" tokens of the header and footer texts.
#pragma once

#include "base/String.h"

#include <functional>

struct THeaderFooterValues {
    int32_t PageCount = 1;   // "&a"
    int32_t CurrentPage = 1; // "&p"
    String FileName;         // full path: "&n"; its name part: "&f"
    // Read once per token when it is expanded: "&d" and "&t".
    std::function<String()> Date, Time;
};

// "&a", "&d", "&f", "&n", "&p", "&t"; "&" before any other character gives that character; a lone "&"
// at the end ends the text.
String ExpandHeaderFooter(StringView text, const THeaderFooterValues& values);
