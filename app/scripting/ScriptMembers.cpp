// The member numbering table and its lookups.
#include "ScriptMembers.h"

#include "base/TextHelpers.h"

namespace {

// Holds the table of member names, numbers and owner bits and answers lookups by scanning it.
// ScriptMemberName goes the other way by index instead, so the row with number n has to stand at
// position n - 1.
constexpr TScriptMemberName Members[] = {
#include "ScriptMembers.inc"
};

} // namespace

std::span<const TScriptMemberName> ScriptMemberNames() noexcept { return Members; }

int32_t ScriptMemberNumber(StringView name) noexcept
{
    for (const TScriptMemberName& m : Members)
        if (SameAsciiText(m.Name, name))
            return m.Number;
    return 0;
}

int32_t ScriptMemberNumber(TScriptObjectKind kind, StringView name) noexcept
{
    // Document is kind 3 and gives the mask 8; a row counts when its Owners has that bit set.
    const auto bit = static_cast<uint16_t>(1u << static_cast<unsigned>(kind));
    for (const TScriptMemberName& m : Members)
        if ((m.Owners & bit) != 0 && SameAsciiText(m.Name, name))
            return m.Number;
    return 0;
}

const char16_t* ScriptMemberName(int32_t number) noexcept
{
    return number >= 1 && static_cast<size_t>(number) <= std::size(Members) ? Members[number - 1].Name : u"";
}

String AsciiUpper(StringView text)
{
    String result(text);
    for (char16_t& c : result)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return result;
}
