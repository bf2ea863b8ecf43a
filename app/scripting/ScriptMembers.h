// The one numbering of the member names of the eleven script objects, shared program-wide: a name has
// one number whatever object answers it, and each object answers only its own names. Names compare
// without regard to ASCII case; other letters are never folded.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <span>

enum class TScriptObjectKind : uint8_t {
    Window,
    Editor,
    Editors,
    Document,
    Documents,
    Selection,
    OutputBar,
    ClipboardData,
    PopupMenu,
    Shell,
    FuzzyOptions,
};

struct TScriptMemberName {
    const char16_t* Name; // as scripts usually write it
    int32_t Number;
    uint16_t Owners; // bit 1 << TScriptObjectKind for every object that has the member
};

// All 163 names in number order.
std::span<const TScriptMemberName> ScriptMemberNames() noexcept;
// The number of name, 0 when no object has it.
int32_t ScriptMemberNumber(StringView name) noexcept;
// The number of name on that object, 0 when the object has no such member.
int32_t ScriptMemberNumber(TScriptObjectKind kind, StringView name) noexcept;
// The name of a number ("" for none).
const char16_t* ScriptMemberName(int32_t number) noexcept;
// Upper-cases a to z only.
String AsciiUpper(StringView text);
