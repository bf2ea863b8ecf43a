// The regular-expression engine over Oniguruma (onig.dll beside the program; natively Debian's libonig).
#pragma once

#include "OnigBinding.h"

class TOnigRegEx final : public OnigBinding {
public:
    TOnigRegEx();
    // The library's copyright line, or a fixed credit line when the library is missing.
    static String GetAboutText();
    String ClassAboutText() const override { return GetAboutText(); }
    // Turns a replacement typed by the user into an Expand template: backslash escapes become their
    // characters and \1..\9 become \k<1>..\k<9>. Serves both engines.
    static String ConvertReplaceText(StringView text);
    // Whether the library can be loaded (loads it when not yet loaded).
    static bool LibraryAvailable();
};
