// The regular-expression engine over Onigmo (onigmo.dll beside the program; natively libonigmo.so).
#pragma once

#include "OnigBinding.h"

class TOnigmoRegEx final : public OnigBinding {
public:
    TOnigmoRegEx();
    // The library's copyright line, or a fixed credit line when the library is missing.
    static String GetAboutText();
    String ClassAboutText() const override { return GetAboutText(); }
    // Whether the library can be loaded (loads it when not yet loaded).
    static bool LibraryAvailable();
};
