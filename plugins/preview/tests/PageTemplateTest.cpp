// The page the preview loads: style variables, policy and nonce, sheets per theme, script order,
// options, Mermaid, and settings text that cannot leave its script element.
#include "plugins/preview/PageTemplate.h"

#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/UserScripts.h"

#include <gtest/gtest.h>

#include <set>

using namespace vistel;

namespace {

// Splits at CR LF and drops the line endings. Text left after the last one is not returned but
// reported, so a page that ends without CR LF fails here even if its lines match.
std::vector<String> Lines(const String& html)
{
    std::vector<String> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = html.find(u"\r\n", start);
        if (end == String::npos) {
            EXPECT_EQ(start, html.size()) << "every line ends with CR LF";
            break;
        }
        lines.push_back(html.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Gives the tests a page with a known nonce and no disk access. The reader knows "user.css" alone
// and returns empty text for other paths, which stands for a sheet that cannot be read.
String Page(const TOptions& options, const TPluginItems& scripts = {})
{
    return GetHtml(options, scripts, u"NONCE", [](const String& path) { return path == u"user.css" ? String(u"p{}") : String(); });
}

} // namespace

// Text size 2 keeps the set size, and the other steps scale it: 16px becomes 24px at 4, 19px at 3
// and 12px at 0. Results are whole numbers, so 15px at 4 gives 22. The unit is kept, also when
// there is none. A number too large falls back to 16px, and the unknown step 9 leaves 20px alone.
TEST(PageTemplate, FontSizeFollowsTheTextSize)
{
    struct Case {
        const char* FontSize;
        uint8_t TextSize;
        const char* Declaration; // empty: none
    } cases[] = {
        {"16px", 4, "--markdown-font-size: 24px;"}, {"15px", 4, "--markdown-font-size: 22px;"},
        {"14", 2, "--markdown-font-size: 14;"},     {"abc", 2, ""},
        {"16px", 0, "--markdown-font-size: 12px;"}, {"10pt", 1, "--markdown-font-size: 9pt;"},
        {"16px", 3, "--markdown-font-size: 19px;"}, {"99999999999px", 2, "--markdown-font-size: 16px;"},
        {"20px", 9, "--markdown-font-size: 20px;"},
    };
    for (const Case& c : cases) {
        TOptions options;
        options.FontSize = U(c.FontSize);
        options.TextSize = c.TextSize;
        const String style = GetStyle(options);
        // An empty Declaration asks for more than a different value: the property must not appear
        // in the style at all.
        if (*c.Declaration)
            EXPECT_NE(style.find(U(c.Declaration)), String::npos) << c.FontSize << " " << int(c.TextSize);
        else
            EXPECT_EQ(style.find(u"--markdown-font-size"), String::npos) << c.FontSize;
    }
}

// The cleared line heights must leave no declaration behind, not even an empty one. The font size
// is not set here and shows its default.
TEST(PageTemplate, StyleHoldsOnlyTheSetValues)
{
    TOptions options;
    options.FontFamily = u"A";
    options.LineHeight.clear();
    options.PrintFontFamily = u"B";
    options.PrintFontSize = u"9pt";
    options.PrintLineHeight.clear();
    EXPECT_EQ(GetStyle(options), u"--markdown-font-family: A;--markdown-font-size: 16px;"
                                 u"--markdown-print-font-family: B;--markdown-print-font-size: 9pt;");
}

// Compares the page line by line, so the order of the sheets and scripts is checked along with
// their text.
TEST(PageTemplate, DefaultPageIsExact)
{
    TOptions options;
    // Both fonts are set so that the expected text does not depend on their defaults. The quotes
    // in this one must arrive as &quot;, or they would end the style attribute early.
    options.FontFamily = u"\"X\", sans-serif";
    options.PrintFontFamily = u"serif";
    // Adjacent literals join into one element, so a long line may span several rows here. A comma
    // forgotten between two lines would join them as well, and the comparison would then fail.
    const std::vector<String> expected = {
        u"<!DOCTYPE html>",
        u"<html style=\"--markdown-font-family: &quot;X&quot;, sans-serif;--markdown-font-size: 16px;"
        u"--markdown-line-height: 1.5;--markdown-print-font-family: serif;--markdown-print-font-size: 10.5pt;"
        u"--markdown-print-line-height: 1.5;\">",
        u"  <head>",
        u"  <meta http-equiv=\"Content-type\" content=\"text/html;charset=UTF-8\">",
        u"  <meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self' "
        u"https://*.vistel.example https: data:; media-src 'self' https://*.vistel.example https: data:; "
        u"script-src 'nonce-NONCE'; style-src 'self' https://*.vistel.example 'unsafe-inline' https: data:; "
        u"font-src 'self' https://*.vistel.example https: data:;\">",
        u"  <link rel=\"stylesheet\" type=\"text/css\" href=\"https://preview.vistel.example/styles/katex.min.css\">",
        u"  <link rel=\"stylesheet\" type=\"text/css\" href=\"https://preview.vistel.example/styles/github.min.css\" media=\"screen\">",
        u"  <link rel=\"stylesheet\" type=\"text/css\" href=\"https://preview.vistel.example/styles/github-markdown-light.min.css\" media=\"screen\">",
        u"  <link rel=\"stylesheet\" type=\"text/css\" href=\"https://preview.vistel.example/styles/github.min.css\" media=\"print\">",
        u"  <link rel=\"stylesheet\" type=\"text/css\" href=\"https://preview.vistel.example/styles/github-markdown-color.min.css\" media=\"print\">",
        u"  <style media=\"screen\">.markdown-body{margin-bottom:calc(100vh - 22px)}body{box-sizing:border-box;"
        u"min-width:200px;max-width:980px;margin:0 auto;padding:45px}.markdown-body sup>a:after,"
        u".markdown-body sup>a:before{content:\"\"}</style>",
        u"  <script src=\"https://preview.vistel.example/scripts/highlight.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/katex.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/markdown-it.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/markdown-it-katex.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/markdown-it-mermaid.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/markdown-it-task-lists.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/markdown-it-emoji.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/markdown-it-footnote.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/script.min.js\" nonce=\"NONCE\"></script>",
        u"  <script src=\"https://preview.vistel.example/scripts/string-trim.min.js\" nonce=\"NONCE\"></script>",
        u"  <script nonce=\"NONCE\">setOptions({breaks:true,linkify:true,typographer:false});</script>",
        // The diagram library is loaded by the page script when the first diagram shows.
        u"  <script nonce=\"NONCE\">setMermaid('https://preview.vistel.example/scripts/mermaid.min.js', "
        u"{ startOnLoad: false, theme: '' });</script>",
        u"  <title></title>",
        u"  </head>",
        u"  <body class=\"markdown-body\">",
        u"  </body>",
        u"</html>",
    };
    EXPECT_EQ(Lines(Page(options)), expected);
}

// Sets the switches against the default page, then looks for single pieces of text, because the
// exact layout is covered by DefaultPageIsExact.
TEST(PageTemplate, SheetsAndScriptsFollowTheSwitches)
{
    TOptions options;
    options.Theme = 1;
    options.PrintTheme = 1;
    options.Katex = false;
    options.Mermaid = false;
    options.Mark = true;
    options.Budoux = true;
    options.TrimWhitespace = true;
    options.Breaks = false;
    options.Typographer = true;
    options.StylePath = u"user.css";
    // The reader in Page returns nothing for this path, so no print style element may be written,
    // while "user.css" above gives one with "p{}" inside.
    options.PrintStylePath = u"missing.css";
    const String page = Page(options);
    auto has = [&](const char16_t* text) { return page.find(text) != String::npos; };
    EXPECT_TRUE(has(u"styles/github-dark.min.css\" media=\"screen\""));
    EXPECT_TRUE(has(u"styles/github-markdown-dark.min.css\" media=\"screen\""));
    EXPECT_TRUE(has(u"styles/github-markdown-monochrome.min.css\" media=\"print\""));
    EXPECT_FALSE(has(u"github-markdown-color"));
    EXPECT_FALSE(has(u"katex"));
    EXPECT_FALSE(has(u"mermaid"));
    // This switch works the other way round from the rest: the string-trim script is in the
    // default page and goes away when TrimWhitespace is on.
    EXPECT_FALSE(has(u"string-trim"));
    EXPECT_TRUE(has(u":root{color-scheme:dark}"));
    EXPECT_TRUE(has(u"  <style media=\"screen\">\r\np{}\r\n  </style>\r\n"));
    EXPECT_FALSE(has(u"<style media=\"print\">"));
    EXPECT_TRUE(has(u"setOptions({breaks:false,linkify:true,typographer:true});"));
    // The order matters because scripts run in the order of their elements. The plugins have to be
    // there before the page script, which comes after budoux.
    EXPECT_LT(page.find(u"markdown-it-mark.min.js"), page.find(u"markdown-it-task-lists.min.js"));
    EXPECT_LT(page.find(u"markdown-it-footnote.min.js"), page.find(u"budoux-ja.min.js"));
    EXPECT_LT(page.find(u"budoux-ja.min.js"), page.find(u"script.min.js"));

    // With 255 for both, neither screen nor print gets a Markdown sheet, and the search covers
    // both since it looks for the shared start of their names. Code on screen falls back to the
    // light style.
    options.Theme = 255;
    options.PrintTheme = 255;
    const String custom = Page(options);
    EXPECT_EQ(custom.find(u"github-markdown-"), String::npos);
    EXPECT_NE(custom.find(u"styles/github.min.css\" media=\"screen\""), String::npos);
}

// The theme name is compared with its letter case: "Base" is written out as given but does not
// count as "base", so its variables are left out. An empty setting with "base" adds no
// themeVariables key.
TEST(PageTemplate, MermaidThemeVariablesOnlyWithTheBaseTheme)
{
    struct Case {
        const char* Theme;
        const char* Variables;
        const char* Line;
    } cases[] = {
        {"base", "", "{ startOnLoad: false, theme: 'base' });"},
        {"Base", "primaryColor: '#f00'", "{ startOnLoad: false, theme: 'Base' });"},
        {"base", "primaryColor: '#f00'", "{ startOnLoad: false, theme: 'base', themeVariables: {primaryColor: '#f00'} });"},
        {"dark", "", "{ startOnLoad: false, theme: 'dark' });"},
    };
    for (const Case& c : cases) {
        TOptions options;
        options.MermaidTheme = U(c.Theme);
        options.MermaidThemeVariables = U(c.Variables);
        // The line is searched for with its closing tag and CR LF, so extra text after the
        // settings would be noticed.
        const String line = u"<script nonce=\"NONCE\">setMermaid('https://preview.vistel.example/scripts/mermaid.min.js', " +
                            U(c.Line) + u"</script>\r\n";
        EXPECT_NE(Page(options).find(line), String::npos) << c.Theme;
    }
}

TEST(PageTemplate, UserScriptsFollowThePageScript)
{
    TPluginItems scripts;
    // This reference is used again after the second Add, so the test relies on TPluginItems
    // keeping its items in place as it grows.
    TPlugin& a = scripts.Add();
    a.SetRelativePath(u"a.js");
    a.SetUse(u"markdownitFoo, {level: 2}");
    TPlugin& b = scripts.Add();
    b.SetRelativePath(u"b.js");
    const String page = Page(TOptions(), scripts);
    // A script's own element is followed at once by its setPlugin call, as the call needs the name
    // that the script defines. The text ends with the start of the next element, which belongs to
    // b.
    const String aLine = u"/scripts/" + a.ScriptFileName() + u"\" nonce=\"NONCE\"></script>\r\n  <script nonce=\"NONCE\">"
                                                             u"setPlugin(markdownitFoo, {level: 2});</script>\r\n  <script src=";
    EXPECT_NE(page.find(aLine), String::npos);
    // No Use was set for b, so no setPlugin line may stand between its element and the string-trim
    // script.
    EXPECT_NE(page.find(u"/scripts/" + b.ScriptFileName() + u"\" nonce=\"NONCE\"></script>\r\n  <script src=\"https://"
                                                             u"preview.vistel.example/scripts/string-trim"),
              String::npos);
    EXPECT_LT(page.find(u"script.min.js"), page.find(a.ScriptFileName()));
}

// Puts closing tags into the theme, the variables and a script's Use, then checks the finished
// pages line by line instead of looking for one particular way of escaping.
TEST(PageTemplate, SettingsTextCannotCloseItsScriptElement)
{
    TOptions options;
    options.MermaidTheme = u"base";
    options.MermaidThemeVariables = u"x: '</script><script>alert(1)</script>'";
    TPluginItems scripts;
    // The tag is in upper case because HTML ignores case in tag names. "<!--" is there because it
    // changes how a browser reads the rest of a script element.
    scripts.Add().SetUse(u"markdownitX</SCRIPT><!--");
    TOptions themed;
    themed.MermaidTheme = u"x'</script>";
    for (const String& page : {Page(options, scripts), Page(themed)}) {
        // Every script element that opens is closed by our own closing tag at the end of its line.
        for (const String& line : Lines(page)) {
            // Lowering the ASCII letters lets one search find the closing tag in whatever case it
            // was written.
            String lower = line;
            for (char16_t& c : lower) {
                if (c >= u'A' && c <= u'Z')
                    c = static_cast<char16_t>(c + 32);
            }
            const size_t first = lower.find(u"</script");
            if (first != String::npos) {
                // "</script>" has 9 characters, so the first match must stand exactly 9 before the
                // end of the line. An earlier one would mean that a setting had closed the
                // element.
                EXPECT_EQ(first, lower.size() - 9) << StringToUtf8(line);
            }
            EXPECT_EQ(lower.find(u"<!--"), String::npos) << StringToUtf8(line);
        }
    }
    // The quote gets a backslash and '<' becomes \x3C, so the script still reads the original text
    // x'</script> as its theme.
    EXPECT_NE(Page(themed).find(u"theme: 'x\\'\\x3C/script>'"), String::npos);
}

// Letters and digits need no escaping in an attribute or in the policy, so the nonce can be
// written into both as it is.
TEST(PageTemplate, NoncesAreFreshAndFromTheAlphabet)
{
    std::set<String> seen;
    for (int i = 0; i < 20; ++i) {
        const String nonce = NewNonce();
        ASSERT_EQ(nonce.size(), 64u);
        for (const char16_t c : nonce)
            EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
        seen.insert(nonce);
    }
    // The set keeps one copy of equal texts, so a count of 20 means that no nonce came twice.
    EXPECT_EQ(seen.size(), 20u);
}
