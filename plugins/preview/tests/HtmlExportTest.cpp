// The HTML export: the title rule, image and link rewriting, the file's text per filter and
// theme, and the CDN digests checked against the npm packages' files.
#include "plugins/preview/HtmlExport.h"

#include "plugins/preview/NetEncoding.h"
#include "plugins/preview/PreviewHelpers.h"
#include "base/Base64.h"
#include "base/Path.h"

#include "test/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace vistel;

// The rows show the order in which a title is chosen: a title comment on the first line, then the
// first heading, then the file name without its extension, then a set text. A blank title comment
// counts as none, so that row falls to "# Heading". "#NoSpace" and seven marks are no headings, so
// d/notes.md gives "notes".
TEST(HtmlExport, TitleRule)
{
    struct Case {
        std::vector<const char*> Lines;
        const char* FileName;
        const char* Title;
    } cases[] = {
        {{"<!-- title: Report -->", "# Heading"}, "d/a.md", "Report"},
        {{"<!-- title:   -->", "# Heading"}, "d/a.md", "Heading"},
        {{"text", "## Intro ##", "# Later"}, "d/a.md", "Intro"},
        {{"#NoSpace", "####### seven", "text"}, "d/notes.md", "notes"},
        {{"x <!-- title: not first -->"}, "", "無題"},
        {{}, "", "無題"},
    };
    for (const Case& c : cases) {
        const auto line = [&](int32_t i) { return U(c.Lines[static_cast<size_t>(i - 1)]); };
        String fileName = U(c.FileName);
        // The table writes its paths with '/', and they must carry PathDelim before GetTitle looks
        // for the file name in them.
        for (char16_t& ch : fileName)
            if (ch == u'/')
                ch = PathDelim;
        EXPECT_EQ(GetTitle(static_cast<int32_t>(c.Lines.size()), line, fileName), U(c.Title)) << c.Title;
    }
}

// A link changes when the href of an a element ends in lower-case ".md". A fragment after it, the
// upper-case README.MD, plain text and an img source stay. The row with the empty href checks that
// an empty value does not keep the next link from being rewritten.
TEST(HtmlExport, LinksToMarkdownFilesPointAtTheirHtml)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a href=\"readme.md\">r</a>", "<a href=\"readme.html\">r</a>"},
        {"<a class=\"x\" href=\"sub/Doc.md\" title=\"t\">", "<a class=\"x\" href=\"sub/Doc.html\" title=\"t\">"},
        {"<a href=\"readme.md#top\">", "<a href=\"readme.md#top\">"},
        {"<a href=\"README.MD\">", "<a href=\"README.MD\">"},
        {"<a href=\"\">x</a><a href=\"b.md\">", "<a href=\"\">x</a><a href=\"b.html\">"},
        {"<p>a.md</p><img src=\"c.md\">", "<p>a.md</p><img src=\"c.md\">"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(ReplaceLinks(U(html)), U(expected)) << html;
}

namespace {

// Stands in for the disk. Files is keyed by full path, so a test must build its keys the same way
// ReplaceImages resolves a source, or the picture counts as missing.
struct FakeFiles {
    std::map<String, std::pair<String, std::string>> Files; // path -> content type, bytes
    std::vector<String> Asked;
    // The three callbacks hold this pointer, so the FakeFiles object must outlive what Access
    // returns. Their order is that of the members they fill: existence, bytes, content type. The
    // first one also records the path it was asked about.
    THtmlImageFiles Access()
    {
        return {[this](const String& path) {
                    Asked.push_back(path);
                    return Files.count(path) > 0;
                },
                [this](const String& path, std::string& bytes) {
                    // at() throws for an unknown path, so reading a file that was never found to
                    // exist fails the test instead of yielding empty bytes.
                    bytes = Files.at(path).second;
                    return true;
                },
                [this](const String& path) { return Files.at(path).first; }};
    }
};

} // namespace

// One options object is carried through the steps, so each step starts from the settings the one
// before left behind: both switches at their defaults, then absolute paths, then embedding as
// well, then both off.
TEST(HtmlExport, ImagesAreResolvedAgainstTheDocumentsFolder)
{
    const String folder = IncludeTrailingPathDelimiter(ExpandPathFrom(u"", u"doc"));
    const String picture = ExpandPathFrom(folder, u"img/a b.png");
    FakeFiles files;
    // The escape ends after 89 because P is no hex digit, so the content is the four bytes 89 50
    // 4E 47. In Base64 that is "iVBORw==", the text expected further down.
    files.Files[picture] = {u"image/png", std::string("\x89PNG", 4)};
    files.Files[ExpandPathFrom(folder, u"notes.txt")] = {u"text/plain", "secret"};
    TOptions options;

    // Web and data sources never change, in any case.
    for (const char* html : {"<img src=\"HTTPS://x/a.png\">", "<img src=\"Data:image/png;base64,AA\">"})
        EXPECT_EQ(ReplaceImages(U(html), options, folder, files.Access()), U(html));

    options.AbsoluteImgPath = true;
    // A file address parts its folders with '/', so the backslashes of a Windows path are turned
    // before URLEncodePath gets it.
    String slashed = picture;
    for (char16_t& c : slashed)
        if (c == u'\\')
            c = u'/';
    const String fileAddress = u"file://" + URLEncodePath(slashed);
    // The source is written with %20 while the file on disk has a blank. It has to be decoded
    // before it is resolved and encoded again for the address, and the attributes around src must
    // come through untouched.
    EXPECT_EQ(ReplaceImages(u"<img alt=\"a\" src=\"img/a%20b.png\" width=\"3\">", options, folder, files.Access()),
              u"<img alt=\"a\" src=\"" + fileAddress + u"\" width=\"3\">");
    // The expected address was built with URLEncodePath itself, so this literal is the independent
    // check that the blank is written as %20 and not as %2520.
    EXPECT_NE(fileAddress.find(u"a%20b.png"), String::npos);

    // AbsoluteImgPath is still on here, and the expected result is a data address: embedding wins
    // when both switches are set.
    options.ImgToBase64 = true;
    EXPECT_EQ(ReplaceImages(u"<img src=\"img/a b.png\">", options, folder, files.Access()),
              u"<img src=\"data:image/png;base64,iVBORw==\">");
    // A file that is no image, a missing file, a share and a device stay as they were.
    for (const char* html : {"<img src=\"notes.txt\">", "<img src=\"gone.png\">", "<img src=\"//server/share/a.png\">",
                             "<img src=\"NUL.png\">"})
        EXPECT_EQ(ReplaceImages(U(html), options, folder, files.Access()), U(html)) << html;
    // Asking whether a file on a share exists can already contact the server. An unchanged tag is
    // therefore not enough, and the recorded questions from the calls above are checked too.
    for (const String& asked : files.Asked)
        EXPECT_TRUE(IsLocalFilePath(asked)) << "asked about " << StringToUtf8(asked);

    // The picture is in the map, yet with both switches off its source keeps the text it had,
    // blank included.
    options.ImgToBase64 = false;
    options.AbsoluteImgPath = false;
    EXPECT_EQ(ReplaceImages(u"<img src=\"img/a b.png\">", options, folder, files.Access()), u"<img src=\"img/a b.png\">");
}

namespace {

// The last line gets its CR LF as well, so a body can be set between two blocks. The body itself
// keeps its plain line feeds.
String Expected(std::initializer_list<String> lines)
{
    String text;
    for (const String& line : lines)
        text += line + u"\r\n";
    return text;
}

// Address and digest come from CdnFile, so a new package version needs no change here.
// CdnAddressesAtThePinnedVersions checks the values themselves.
String Link(TCdnAsset asset)
{
    const TCdnFile file = CdnFile(asset);
    return u"  <link rel=\"stylesheet\" href=\"" + file.Url + u"\" integrity=\"" + file.Integrity +
           u"\" crossorigin=\"anonymous\">";
}

// Every export carries the policy; the nonce is the one the test passes.
const String Nonce = u"Nonce0";
// The policy spells the nonce out, and so do the script lines in the Mermaid test. Whoever changes
// Nonce has to change those texts with it. This text ends in CR LF because it is joined in front
// of Expected's lines.
const String Head = u"<!DOCTYPE html>\r\n<html>\r\n  <head>\r\n"
                    u"  <meta http-equiv=\"Content-type\" content=\"text/html;charset=UTF-8\">\r\n"
                    u"  <meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self' file: "
                    u"https: data:; media-src 'self' file: https: data:; script-src 'nonce-Nonce0'; style-src 'self' file: "
                    u"'unsafe-inline' https: data:; font-src 'self' file: https: data:;\">\r\n";
// There is no line ending here, unlike in Head, because this text is passed to Expected, which
// adds one.
const String BodyStyle = u"  <style>body{box-sizing:border-box;min-width:200px;max-width:980px;margin:0 auto;"
                         u"padding:45px}.markdown-body sup>a:after,.markdown-body sup>a:before{content:\"\"}</style>";

} // namespace

// Whole files are compared, so the order of the head's lines is part of what is checked, and so is
// the escaping of '&', '<', '>' and '"' in the title.
TEST(HtmlExport, FileTextPerFilterAndTheme)
{
    TOptions options;
    // With diagrams off the expected text needs no script lines, which have a test of their own.
    options.Mermaid = false;
    const String body = u"<h1>T</h1>\n";
    const String withStyles = Head + Expected({Link(TCdnAsset::KatexCss), Link(TCdnAsset::HighlightLightCss),
                                               Link(TCdnAsset::MarkdownLightCss), BodyStyle, u"  <title>A &amp; &lt;b&gt; &quot;c&quot;</title>",
                                               u"  </head>", u"  <body class=\"markdown-body\">"}) +
                              body + Expected({u"  </body>", u"</html>"});
    EXPECT_EQ(BuildExportHtml(options, HtmlFilterWithStyles, u"A & <b> \"c\"", u"", body, Nonce), withStyles);
    EXPECT_EQ(BuildExportHtml(options, HtmlFilterAllFiles, u"A & <b> \"c\"", u"", body, Nonce), withStyles);
    // The HTML-only filter leaves out the sheet links, the inline style and the body's class. The
    // custom sheet "h1{}" is passed in to show that it is dropped too.
    EXPECT_EQ(BuildExportHtml(options, HtmlFilterHtmlOnly, u"T", u"h1{}", body, Nonce),
              Head + Expected({u"  <title>T</title>", u"  </head>", u"  <body>"}) + body +
                  Expected({u"  </body>", u"</html>"}));

    // Theme 1 swaps both sheets for the dark ones, and switching Katex off takes away the first
    // link. The body is empty, so the closing tag follows the opening one directly.
    options.Theme = 1;
    options.Katex = false;
    EXPECT_EQ(BuildExportHtml(options, HtmlFilterWithStyles, u"T", u"", u"", Nonce),
              Head + Expected({Link(TCdnAsset::HighlightDarkCss), Link(TCdnAsset::MarkdownDarkCss), BodyStyle,
                               u"  <title>T</title>", u"  </head>", u"  <body class=\"markdown-body\">", u"  </body>",
                               u"</html>"}));

    // A custom theme: the light code style, no Markdown sheet, the user's sheet inline.
    options.Theme = 255;
    EXPECT_EQ(BuildExportHtml(options, HtmlFilterWithStyles, u"T", u"h1{color:red}", u"", Nonce),
              Head + Expected({Link(TCdnAsset::HighlightLightCss), BodyStyle, u"  <style>", u"h1{color:red}",
                               u"  </style>", u"  <title>T</title>", u"  </head>", u"  <body class=\"markdown-body\">",
                               u"  </body>", u"</html>"}));
}

// A <meta http-equiv> written in the Markdown would act as the saved file opens (a refresh sends the
// browser elsewhere, which the preview refuses): the file leaves every one of them out, read as a
// browser reads tags; other elements and escaped text stay.
TEST(HtmlExport, MetaElementsThatActOnTheirOwnAreLeftOut)
{
    struct TCase {
        const char* Name;
        const char16_t* Body;
        // Null means that the body must come back unchanged, which saves writing it twice in the
        // row.
        const char16_t* Kept;
    };
    // The row that joins shows why one pass is not enough: taking the inner tag out of "<me<meta
    // http-equiv=refresh>ta http-equiv=refresh content=0>b" leaves a complete new meta element,
    // which has to go as well, so "b" remains. A tag that is never closed is dropped up to the end
    // of the text.
    const TCase cases[] = {
        {"refresh in double quotes", u"<p>a</p><meta http-equiv=\"refresh\" content=\"0;url=https://example.com/\">\n<p>b</p>",
         u"<p>a</p>\n<p>b</p>"},
        {"upper case, single quotes, self-closed", u"<META HTTP-EQUIV='Refresh' CONTENT='0; URL=x'/>b", u"b"},
        {"slashes part the attributes", u"<meta/http-equiv=refresh/content=0;url=x>b", u"b"},
        {"attributes on lines of their own", u"<meta\r\n  content=\"0;url=x\"\n\thttp-equiv = refresh>b", u"b"},
        {"a '>' inside a quoted value", u"<meta content=\"0;url=x>y\" http-equiv=\"refresh\">b", u"b"},
        {"the value written as entities", u"<meta http-equiv=\"&#114;efresh\" content=\"0;url=x\">b", u"b"},
        {"joined into a new one by the removal", u"<me<meta http-equiv=refresh>ta http-equiv=refresh content=0>b", u"b"},
        {"never closed", u"a<meta http-equiv=refresh content=\"0;url=x\"", u"a"},
        {"a meta without http-equiv", u"<meta charset=\"utf-8\"><meta name=\"http-equiv\" content=\"x\">", nullptr},
        {"another tag and escaped text", u"<metadata>x</metadata><code>&lt;meta http-equiv=refresh&gt;</code>", nullptr},
    };
    for (const TCase& c : cases) {
        const String kept = c.Kept ? String(c.Kept) : String(c.Body);
        EXPECT_EQ(RemoveHttpEquivMeta(c.Body), kept) << c.Name;
    }
    // The table calls RemoveHttpEquivMeta directly. This part shows that BuildExportHtml applies
    // it to the body, even with the plainest filter.
    TOptions options;
    const String file = BuildExportHtml(options, HtmlFilterHtmlOnly, u"T", u"",
                                        u"<meta http-equiv=\"refresh\" content=\"0;url=https://example.com/\"><p>x</p>\n", Nonce);
    // Neither the title nor the head contains "refresh", so a match could come from the body
    // alone.
    EXPECT_EQ(file.find(u"refresh"), String::npos) << StringToUtf8(file);
    EXPECT_NE(file.find(u"<p>x</p>\n  </body>"), String::npos) << "the rest of the body stays";
}

TEST(HtmlExport, MermaidScriptsAndTheirSettings)
{
    TOptions options;
    options.Katex = false;
    options.Theme = 255;
    const TCdnFile mermaid = CdnFile(TCdnAsset::MermaidJs);
    const String loader = u"  <script src=\"" + mermaid.Url + u"\" integrity=\"" + mermaid.Integrity +
                          u"\" crossorigin=\"anonymous\" nonce=\"Nonce0\"></script>";
    // Cuts out the text from the first script with a source up to the title line, which follows
    // the scripts in the head. Without such a script the result is empty, and the last check
    // relies on that.
    const auto scripts = [&](const TOptions& o) {
        const String text = BuildExportHtml(o, HtmlFilterWithStyles, u"T", u"", u"", Nonce);
        const size_t at = text.find(u"  <script src=");
        return at == String::npos ? String() : text.substr(at, text.find(u"  <title>") - at);
    };
    // Variables are set along with the "dark" theme to show that they are left out there. They are
    // written once the theme is "base".
    options.MermaidTheme = u"dark";
    options.MermaidThemeVariables = u"primaryColor: '#f00'";
    EXPECT_EQ(scripts(options), Expected({loader, u"  <script nonce=\"Nonce0\">mermaid.initialize({ theme: 'dark' });</script>"}));
    options.MermaidTheme = u"base";
    EXPECT_EQ(scripts(options),
              Expected({loader, u"  <script nonce=\"Nonce0\">mermaid.initialize({ theme: 'base', themeVariables: {primaryColor: '#f00'} });"
                                u"</script>"}));
    // Settings text cannot end the script element early.
    options.MermaidThemeVariables = u"a: '</script><script>alert(1)//'";
    // The loader's and the settings' own closing tags remain in this text, so the search is for
    // the sequence that the setting would bring in.
    const String closing = scripts(options);
    EXPECT_EQ(closing.find(u"</script><script>alert"), String::npos) << StringToUtf8(closing);
    options.Mermaid = false;
    EXPECT_EQ(scripts(options), u"");
}

TEST(HtmlExport, CdnAddressesAtThePinnedVersions)
{
    const std::pair<TCdnAsset, const char*> cases[] = {
        {TCdnAsset::KatexCss, "/npm/katex@0.16.10/dist/katex.min.css"},
        {TCdnAsset::HighlightLightCss, "/npm/highlight.js@11.9.0/styles/github.min.css"},
        {TCdnAsset::HighlightDarkCss, "/npm/highlight.js@11.9.0/styles/github-dark.min.css"},
        {TCdnAsset::MarkdownLightCss, "/npm/github-markdown-css@5.5.1/github-markdown-light.css"},
        {TCdnAsset::MarkdownDarkCss, "/npm/github-markdown-css@5.5.1/github-markdown-dark.css"},
        {TCdnAsset::MermaidJs, "/npm/mermaid@10.9.0/dist/mermaid.min.js"},
    };
    for (const auto& [asset, path] : cases) {
        const TCdnFile file = CdnFile(asset);
        EXPECT_TRUE(file.Url.starts_with(u"https://")) << path;
        EXPECT_TRUE(file.Url.ends_with(U(path))) << path;
        // "sha256-" and the 44 characters of a 32-byte digest.
        EXPECT_EQ(file.Integrity.size(), 7u + 44u) << path;
#ifndef _WIN32
        // The digest of the package's own file, computed here by another program.
        // "name@version/path" on the CDN is "name/path" in the packages' folder.
        std::string relative = StringToUtf8(file.Url.substr(file.Url.find(u"/npm/") + 5));
        const size_t at = relative.find('@');
        relative.erase(at, relative.find('/', at) - at);
        const std::string fixed = "sha256sum '" + (DepsFolder() / "vistel-npm/node_modules" / relative).string() + "'";
        FILE* pipe = popen(fixed.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        // sha256sum prints 64 hex digits before the file name, so reading stops there and the last
        // element stays zero. For a missing file nothing reaches the pipe, and the short read
        // fails with the command as its message.
        char hex[65] = {};
        ASSERT_EQ(fread(hex, 1, 64, pipe), 64u) << fixed;
        pclose(pipe);
        std::string bytes;
        // The integrity value encodes the raw digest, not its hex text. Two digits make one byte,
        // so 64 digits give 32 bytes, and these give 44 Base64 characters.
        for (int i = 0; i < 64; i += 2)
            bytes.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
        EXPECT_EQ(file.Integrity, u"sha256-" + U(EncodeBase64(bytes))) << path;
#endif
    }
}
