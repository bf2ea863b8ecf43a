// The named script constants and their lines per engine syntax.
#include "ScriptConstants.h"

#include "base/Numbers.h"

namespace {

// Turns a table fixed at compile time into source text, one declaration per constant in the chosen
// engine's syntax, which TScript::ExecuteString adds to the macro's script items.
constexpr TNameValuePair Constants[] = {
#include "ScriptConstants.inc"
};

} // namespace

std::span<const TNameValuePair> ScriptConstants() noexcept { return Constants; }

std::vector<String> ConstantLines(TConstantSyntax syntax)
{
    std::vector<String> lines;
    lines.reserve(std::size(Constants));
    for (const TNameValuePair& constant : Constants) {
        const String value = IntToStr(constant.Value);
        switch (syntax) {
        // Declared with var, the name can still be reassigned by the macro, unlike in the two
        // const forms.
        case TConstantSyntax::JScript: lines.push_back(u"var " + String(constant.Name) + u" = " + value + u";"); break;
        case TConstantSyntax::Browser: lines.push_back(u"const " + String(constant.Name) + u" = " + value + u";"); break;
        // VBScript ends a statement at the line break, so no semicolon follows the value.
        case TConstantSyntax::VBScript: lines.push_back(u"Const " + String(constant.Name) + u" = " + value); break;
        }
    }
    return lines;
}
