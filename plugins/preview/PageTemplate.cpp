// The page the preview window loads.
#include "plugins/preview/PageTemplate.h"

#include "plugins/preview/PreviewRegex.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/UserScripts.h"

#include <climits>
#include <cmath>
#include <random>

namespace vistel {

namespace {

// Builds the preview page as one HTML string, and GetHtml is where the pieces meet. GetStyle turns
// font settings into CSS variables on the html element, and a nonce passed in by the caller goes
// into both the security policy and the script elements. Text that ends up inside scripts passes
// through ScriptStringLiteral or InlineScriptText, so that it cannot close the element early. The
// body is left empty; the document's text arrives later through a script call once the page has
// loaded.
String Number(int64_t value) { return U(std::to_string(value)); }

// The style attribute is written in double quotes, so a quoted font name such as "Segoe UI" would
// otherwise end it early.
String EscapeQuotes(StringView text)
{
    String result;
    for (const char16_t c : text) {
        if (c == u'"')
            result += u"&quot;";
        else
            result += c;
    }
    return result;
}

// Size 2 and every value outside 0 to 4 give the factor 1.0, so an unknown setting leaves the font
// size as it was.
double TextSizeFactor(uint8_t textSize) noexcept
{
    switch (textSize) {
    case 0: return 0.75;
    case 1: return 0.888;
    case 3: return 1.2;
    case 4: return 1.5;
    default: return 1.0;
    }
}

const char16_t* Bool(bool value) noexcept { return value ? u"true" : u"false"; }

} // namespace

String VirtualHostAddress() { return String(u"https://") + VirtualHostName; }

// Empty settings add no declaration, which leaves the style sheets' own values in force. TextSize
// scales just the screen font size; the print size is passed on as written.
String GetStyle(const TOptions& o)
{
    String style;
    if (!o.FontFamily.empty())
        style += u"--markdown-font-family: " + o.FontFamily + u";";
    if (!o.FontSize.empty()) {
        static const TRegex size(u"^(\\d+)(.*)");
        if (const auto groups = size.Match(o.FontSize)) {
            const TRegexGroup digits = (*groups)[1], unit = (*groups)[2];
            int64_t number = 0;
            // The bound is tested before each further digit, so a very long number stops just past
            // INT_MAX and cannot overflow 64 bits. Such a size then falls back to 16. The digits
            // start at offset 0 because the pattern is anchored there.
            for (ptrdiff_t i = 0; i < digits.Length && number <= INT_MAX; ++i)
                number = number * 10 + (o.FontSize[static_cast<size_t>(i)] - u'0');
            if (number > INT_MAX)
                number = 16;
            // "14px" with text size 3 gives 14 * 1.2 = 16.8, rounded to 17, and the unit is put
            // back unchanged: "17px". A size that does not start with a digit never gets here and
            // sets no variable.
            const auto scaled = static_cast<int64_t>(std::nearbyint(static_cast<double>(number) * TextSizeFactor(o.TextSize)));
            style += u"--markdown-font-size: " + Number(scaled) +
                     o.FontSize.substr(static_cast<size_t>(unit.Offset), static_cast<size_t>(unit.Length)) + u";";
        }
    }
    if (!o.LineHeight.empty())
        style += u"--markdown-line-height: " + o.LineHeight + u";";
    if (!o.PrintFontFamily.empty())
        style += u"--markdown-print-font-family: " + o.PrintFontFamily + u";";
    if (!o.PrintFontSize.empty())
        style += u"--markdown-print-font-size: " + o.PrintFontSize + u";";
    if (!o.PrintLineHeight.empty())
        style += u"--markdown-print-line-height: " + o.PrintLineHeight + u";";
    return style;
}

String NewNonce()
{
    static constexpr char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, seeded on that thread's first call, so concurrent calls need no
    // lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // Both bounds are inclusive: 0 to 61 covers the 62 characters and leaves out the array's
    // terminating null at index 62.
    std::uniform_int_distribution<int> pick(0, 61);
    String nonce;
    for (int i = 0; i < 64; ++i)
        nonce += alphabet[pick(generator)];
    return nonce;
}

String InlineScriptText(StringView code)
{
    String result;
    for (size_t i = 0; i < code.size(); ++i) {
        result += code[i];
        // "</script>" becomes "<\/script>" and "<!--" becomes "<\!--". A "<" at the very end has
        // no next character to test and stays as it is.
        if (code[i] == u'<' && i + 1 < code.size() && (code[i + 1] == u'/' || code[i + 1] == u'!'))
            result += u'\\';
    }
    return result;
}

String ScriptStringLiteral(StringView text)
{
    String result = u"'";
    for (const char16_t c : text) {
        switch (c) {
        case u'\\': result += u"\\\\"; break;
        case u'\'': result += u"\\'"; break;
        // Writing "<" as an escape means InlineScriptText later finds nothing to change in the
        // literal: a'</b becomes 'a\'\x3C/b'.
        case u'<': result += u"\\x3C"; break;
        case u'\n': result += u"\\n"; break;
        case u'\r': result += u"\\r"; break;
        // Older script engines treat U+2028 and U+2029 as line ends, which would break off a
        // quoted string.
        case 0x2028: result += u"\\u2028"; break;
        case 0x2029: result += u"\\u2029"; break;
        default: result += c;
        }
    }
    return result + u"'";
}

// The nonce must be the same in the policy and in every script element, so it is passed in once
// and used for both. An empty loadStyleSheet function is allowed and means no user style sheets.
String GetHtml(const TOptions& o, const TPluginItems& scripts, const String& nonce,
               const std::function<String(const String& path)>& loadStyleSheet)
{
    const String crlf = u"\r\n";
    const String host = VirtualHostName;
    const String wildcard = u"https://*." + host.substr(host.find(u'.') + 1);
    const String styles = VirtualHostAddress() + u"/styles/";
    const String scriptsAddress = VirtualHostAddress() + u"/scripts/";
    String html;
    auto line = [&](const String& text) { html += text + crlf; };
    auto sheet = [&](const char16_t* name, const char16_t* media) {
        String text = u"  <link rel=\"stylesheet\" type=\"text/css\" href=\"" + styles + name + u"\"";
        if (media)
            text += String(u" media=\"") + media + u"\"";
        line(text + u">");
    };
    auto script = [&](const String& name) {
        line(u"  <script src=\"" + scriptsAddress + name + u"\" nonce=\"" + nonce + u"\"></script>");
    };
    auto inlineScript = [&](const String& code) {
        line(u"  <script nonce=\"" + nonce + u"\">" + InlineScriptText(code) + u"</script>");
    };

    line(u"<!DOCTYPE html>");
    line(u"<html style=\"" + EscapeQuotes(GetStyle(o)) + u"\">");
    line(u"  <head>");
    line(u"  <meta http-equiv=\"Content-type\" content=\"text/html;charset=UTF-8\">");
    // Everything not listed is refused by default-src 'none'. Scripts are admitted by nonce alone,
    // so a script element written without the helpers above would not run.
    line(u"  <meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self' " + wildcard +
         u" https: data:; media-src 'self' " + wildcard + u" https: data:; script-src 'nonce-" + nonce +
         u"'; style-src 'self' " + wildcard + u" 'unsafe-inline' https: data:; font-src 'self' " + wildcard +
         u" https: data:;\">");
    if (o.Katex)
        sheet(u"katex.min.css", nullptr);
    // A theme other than 0 or 1 gets the light highlighting sheet but no github-markdown sheet,
    // which leaves the text's look to the user's own style sheet.
    sheet(o.Theme == 1 ? u"github-dark.min.css" : u"github.min.css", u"screen");
    if (o.Theme == 0)
        sheet(u"github-markdown-light.min.css", u"screen");
    else if (o.Theme == 1)
        sheet(u"github-markdown-dark.min.css", u"screen");
    // Any other print theme links no print sheet at all.
    if (o.PrintTheme == 0) {
        sheet(u"github.min.css", u"print");
        sheet(u"github-markdown-color.min.css", u"print");
    } else if (o.PrintTheme == 1) {
        sheet(u"github-markdown-monochrome.min.css", u"print");
    }
    // The bottom margin of almost a window's height lets the last lines scroll up to the top edge.
    // It survives the later "margin:0 auto" because a class selector outranks the body selector.
    line(String(u"  <style media=\"screen\">.markdown-body{margin-bottom:calc(100vh - 22px)}") +
         (o.Theme == 1 ? u":root{color-scheme:dark}" : u"") +
         u"body{box-sizing:border-box;min-width:200px;max-width:980px;margin:0 auto;padding:45px}"
         u".markdown-body sup>a:after,.markdown-body sup>a:before{content:\"\"}</style>");
    // The user's sheets follow the theme links, so at equal specificity their rules win. A sheet
    // that comes back empty writes no style element.
    for (const auto& [path, media] : {std::pair{o.StylePath, u"screen"}, std::pair{o.PrintStylePath, u"print"}}) {
        const String text = path.empty() || !loadStyleSheet ? String() : loadStyleSheet(path);
        if (text.empty())
            continue;
        line(String(u"  <style media=\"") + media + u"\">");
        line(text);
        line(u"  </style>");
    }
    // Script elements without async or defer run in document order, so each library must stand
    // before the scripts and inline calls that use it.
    script(u"highlight.min.js");
    if (o.Katex)
        script(u"katex.min.js");
    script(u"markdown-it.min.js");
    if (o.Katex)
        script(u"markdown-it-katex.min.js");
    if (o.Mermaid)
        script(u"markdown-it-mermaid.min.js");
    if (o.Mark)
        script(u"markdown-it-mark.min.js");
    script(u"markdown-it-task-lists.min.js");
    script(u"markdown-it-emoji.min.js");
    script(u"markdown-it-footnote.min.js");
    if (o.Budoux)
        script(u"budoux-ja.min.js");
    script(u"script.min.js");
    for (const auto& item : scripts) {
        script(item->ScriptFileName());
        // Use() is written as script source, not as a string, and must be an expression that fits
        // as setPlugin's argument. The call follows the item's own script, which has to run first.
        if (!item->Use().empty())
            inlineScript(u"setPlugin(" + item->Use() + u");");
    }
    if (!o.TrimWhitespace)
        script(u"string-trim.min.js");
    inlineScript(String(u"setOptions({breaks:") + Bool(o.Breaks) + u",linkify:" + Bool(o.Linkify) +
                 u",typographer:" + Bool(o.Typographer) + u"});");
    if (o.Mermaid) {
        // The diagram library loads with the first diagram shown (the page script's setMermaid).
        const String settings = u"{ startOnLoad: false, theme: " + ScriptStringLiteral(o.MermaidTheme) +
                                (o.MermaidTheme == u"base" && !o.MermaidThemeVariables.empty()
                                     ? u", themeVariables: {" + o.MermaidThemeVariables + u"} }"
                                     : String(u" }"));
        inlineScript(u"setMermaid(" + ScriptStringLiteral(scriptsAddress + u"mermaid.min.js") + u", " + settings + u");");
    }
    line(u"  <title></title>");
    line(u"  </head>");
    line(u"  <body class=\"markdown-body\">");
    line(u"  </body>");
    line(u"</html>");
    return html;
}

} // namespace vistel
