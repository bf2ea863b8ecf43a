// The 108 named constants every macro sees, and their declarations in the syntax of each engine.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <span>
#include <vector>

struct TNameValuePair {
    const char16_t* Name;
    int32_t Value;
};

// The table in its fixed order (generated: ScriptConstants.inc).
std::span<const TNameValuePair> ScriptConstants() noexcept;

enum class TConstantSyntax : uint8_t {
    JScript,  // "var name = value;"
    Browser,  // "const name = value;" (the browser engine)
    VBScript, // "Const name = value"
};

// One line per constant, in table order.
std::vector<String> ConstantLines(TConstantSyntax syntax);
