// The two regular-expression libraries that the parameterised tests run over, and their names in the
// tests' names.
#pragma once

#include "engine/language/OnigRegEx.h"
#include "engine/language/OnigmoRegEx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

enum class RegExLibrary { Onig, Onigmo };

inline std::unique_ptr<TCustomOnigRegEx> MakeRegEx(RegExLibrary library)
{
    if (library == RegExLibrary::Onig)
        return std::make_unique<TOnigRegEx>();
    return std::make_unique<TOnigmoRegEx>();
}

inline std::string RegExLibraryName(const testing::TestParamInfo<RegExLibrary>& info)
{
    return info.param == RegExLibrary::Onig ? "Onig" : "Onigmo";
}
