// The page the preview window loads: the CSS variables of the settings, the security policy with a
// fresh nonce, the style sheets of the themes, the scripts in their order, the user's scripts and the
// inline calls that pass the settings to the page script.
#pragma once

#include "base/String.h"

#include <functional>

namespace vistel {

struct TOptions;
class TPluginItems;

// The virtual host that serves the page's resources, under the reserved ".example" domain.
inline constexpr char16_t VirtualHostName[] = u"preview.vistel.example";
String VirtualHostAddress(); // "https://" + the host name

// The declarations of the html element's style attribute.
String GetStyle(const TOptions& options);
// 64 characters, each drawn uniformly from the 62 ASCII letters and digits.
String NewNonce();
// Text put into an inline script element: nothing in it can end the element ("</" and "<!--" are
// written with a backslash, which a script reads the same way inside its strings).
String InlineScriptText(StringView code);
// A script string literal in single quotes that stands for text.
String ScriptStringLiteral(StringView text);

// The whole page, each line ended by CR LF. loadStyleSheet gives the text of a user's style sheet
// (empty: none).
String GetHtml(const TOptions& options, const TPluginItems& scripts, const String& nonce,
               const std::function<String(const String& path)>& loadStyleSheet);

} // namespace vistel
