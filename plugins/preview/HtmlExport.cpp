/*
 * Builds the standalone HTML page of an export and prepares the parts that go into it. GetTitle
 * picks the page title from the document's lines or its file name, while ReplaceImages and
 * ReplaceLinks rewrite attributes in rendered HTML through the shared ReplaceAttribute.
 * BuildExportHtml then joins the head, the style sheets, the Mermaid script and the body into one
 * text. It writes the content policy itself and takes http-equiv meta tags out of the body, so the
 * head's own are the ones that remain. One nonce has to serve both the policy and the script tags.
 */
#include "plugins/preview/HtmlExport.h"

#include "plugins/preview/NetEncoding.h"
#include "plugins/preview/PageTemplate.h"
#include "plugins/preview/PreviewHelpers.h"
#include "plugins/preview/PreviewRegex.h"
#include "plugins/preview/VistelCdnDigests.h"
#include "base/Base64.h"
#include "base/Path.h"

#include <algorithm>
#include <vector>

namespace vistel {

namespace {

constexpr char16_t CdnHost[] = u"https://cdn.jsdelivr.net";

// Spaces and control characters off both ends.
String TrimText(StringView text)
{
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return String(text.substr(first, last - first));
}

// Expects hex digits in pairs, in either case, since setting bit 0x20 turns "F" into "f": "4f"
// gives 4 * 16 + 15 = 79. A single digit left at the end is dropped.
std::string BytesOfHex(std::string_view hex)
{
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return bytes;
}

// Widens each char by itself, so the input must be plain ASCII, as Base64 output is.
String Ascii(std::string_view text) { return String(text.begin(), text.end()); }

// Works on single characters, so an ampersand it has written is not escaped again, while an entity
// already in the title is shown literally.
String EscapeTitle(StringView text)
{
    String result;
    for (const char16_t c : text) {
        switch (c) {
        case u'&': result += u"&amp;"; break;
        case u'<': result += u"&lt;"; break;
        case u'>': result += u"&gt;"; break;
        case u'"': result += u"&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

// Folds only the ASCII letters, independent of the locale; other characters must match exactly.
bool StartsWithNoCase(StringView text, StringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t a = text[i], b = prefix[i];
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a + 32);
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

// Every match of pattern, whose three groups are the part before the value, the value and the part
// after it, replaced by replace(prefix, value, suffix).
String ReplaceAttribute(const String& html, const TRegex& pattern,
                        const std::function<String(const String&, const String&, const String&)>& replace)
{
    String result;
    size_t done = 0;
    while (const auto groups = pattern.Match(html, done)) {
        const auto part = [&](size_t i) {
            return html.substr(static_cast<size_t>((*groups)[i].Offset), static_cast<size_t>((*groups)[i].Length));
        };
        const TRegexGroup whole = (*groups)[0];
        // Text between two matches is copied unchanged, and the next search starts behind the
        // match, so replaced text is not searched again.
        result.append(html, done, static_cast<size_t>(whole.Offset) - done);
        result += replace(part(1), part(2), part(3));
        done = static_cast<size_t>(whole.Offset + whole.Length); // never empty: a tag is matched
    }
    result.append(html, done, String::npos);
    return result;
}

bool HtmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Where a <meta> start tag at html[at] (its "<") ends, past its ">" (html's end when it never closes),
// and whether it carries an http-equiv attribute; npos when no meta tag starts there. Attributes are
// read as a browser reads them: "/" parts them like a space and a quoted value may hold ">".
size_t MetaTagEnd(const String& html, size_t at, bool& httpEquiv)
{
    static constexpr StringView Name = u"<meta";
    // At least one character must follow the name, which makes the read of html[i] below valid.
    if (html.size() - at <= Name.size() || !StartsWithNoCase(StringView(html).substr(at), Name))
        return String::npos;
    size_t i = at + Name.size();
    if (!HtmlSpace(html[i]) && html[i] != u'/' && html[i] != u'>')
        return String::npos; // another tag (<metadata>) or text
    httpEquiv = false;
    const size_t n = html.size();
    while (i < n) {
        while (i < n && (HtmlSpace(html[i]) || html[i] == u'/'))
            ++i;
        if (i >= n)
            break;
        if (html[i] == u'>')
            return i + 1;
        // An attribute's name: up to a space, "/", ">" or "=" (a leading "=" belongs to the name).
        String name(1, LowerAscii(html[i++]));
        while (i < n && !HtmlSpace(html[i]) && html[i] != u'/' && html[i] != u'>' && html[i] != u'=')
            name += LowerAscii(html[i++]);
        // Once set it stays set, whatever attributes follow.
        httpEquiv = httpEquiv || name == u"http-equiv";
        size_t j = i;
        while (j < n && HtmlSpace(html[j]))
            ++j;
        // An attribute without a value: the outer loop skips the spaces and reads the next name.
        if (j >= n || html[j] != u'=')
            continue;
        i = j + 1;
        while (i < n && HtmlSpace(html[i]))
            ++i;
        // A quote that never closes swallows the rest of the text, so the tag then ends at the end
        // of html.
        if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
            const size_t close = html.find(html[i], i + 1);
            i = close == String::npos ? n : close + 1;
        } else {
            while (i < n && !HtmlSpace(html[i]) && html[i] != u'>')
                ++i;
        }
    }
    return n;
}

} // namespace

String RemoveHttpEquivMeta(const String& html)
{
    String text = html;
    // Taking a tag out can join the text around it into a new one: again until none is left.
    for (bool removed = true; removed;) {
        removed = false;
        String kept;
        size_t done = 0;
        for (size_t at = text.find(u'<'); at != String::npos; at = text.find(u'<', at + 1)) {
            bool httpEquiv = false;
            const size_t end = MetaTagEnd(text, at, httpEquiv);
            if (end == String::npos || !httpEquiv)
                continue;
            // Keeps what lies between the previous removed tag and this one; done then marks where
            // the next stretch to keep begins.
            kept.append(text, done, at - done);
            done = end;
            removed = true;
            if (end >= text.size())
                break;
            // The loop searches from at + 1, so this resumes exactly at the first character behind
            // the removed tag.
            at = end - 1;
        }
        kept.append(text, std::min(done, text.size()), String::npos);
        text = std::move(kept);
    }
    return text;
}

// Tries a title comment in the first line, then the first heading of level 1 to 6, then the file
// name without its extension, and at last a fixed word for an untitled document. Lines are
// numbered from 1.
String GetTitle(int32_t lineCount, const std::function<String(int32_t line)>& line, const String& fileName)
{
    if (lineCount >= 1) {
        const String first = line(1);
        static constexpr StringView Open = u"<!-- title:";
        if (first.starts_with(Open)) {
            const size_t close = first.find(u"-->", Open.size());
            if (close != String::npos) {
                String title = TrimText(StringView(first).substr(Open.size(), close - Open.size()));
                if (!title.empty())
                    return title;
            }
        }
    }
    for (int32_t i = 1; i <= lineCount; ++i) {
        const String text = line(i);
        if (text.empty() || text[0] != u'#')
            continue;
        size_t hashes = 0;
        while (hashes < text.size() && text[hashes] == u'#')
            ++hashes;
        // More than six hashes, or no space behind them, is not a heading: "#tag" is passed over
        // and the search goes on.
        if (hashes > 6 || hashes >= text.size() || text[hashes] != u' ')
            continue;
        // Hashes go from both ends, so "## Setup ##" gives "Setup".
        String title = TrimText(text);
        size_t start = 0;
        while (start < title.size() && title[start] == u'#')
            ++start;
        size_t end = title.size();
        while (end > start && title[end - 1] == u'#')
            --end;
        title = TrimText(StringView(title).substr(start, end - start));
        if (!title.empty())
            return title;
        // A first heading without text ends the search; later headings are not tried and the file
        // name is used.
        break;
    }
    const String name = ChangeFileExt(ExtractFileName(fileName), u"");
    return name.empty() ? String(u"無題") : name;
}

TCdnFile CdnFile(TCdnAsset asset)
{
    struct TEntry {
        const char16_t* Path;
        std::string_view Hex;
    };
    // Indexed by the value of TCdnAsset, so the order here must match the enum. Path and digest
    // belong together: a browser refuses a file whose content does not match its integrity value,
    // so a new version in a path needs its new digest.
    static const TEntry Entries[] = {
        {u"/npm/katex@0.16.10/dist/katex.min.css", CdnDigestKatexCss},
        {u"/npm/highlight.js@11.9.0/styles/github.min.css", CdnDigestHighlightLightCss},
        {u"/npm/highlight.js@11.9.0/styles/github-dark.min.css", CdnDigestHighlightDarkCss},
        {u"/npm/github-markdown-css@5.5.1/github-markdown-light.css", CdnDigestMarkdownLightCss},
        {u"/npm/github-markdown-css@5.5.1/github-markdown-dark.css", CdnDigestMarkdownDarkCss},
        {u"/npm/mermaid@10.9.0/dist/mermaid.min.js", CdnDigestMermaidJs},
    };
    const TEntry& entry = Entries[static_cast<int>(asset)];
    // The digests are kept as hex, but an integrity attribute takes the raw bytes in Base64.
    return {String(CdnHost) + entry.Path, u"sha256-" + Ascii(EncodeBase64(BytesOfHex(entry.Hex)))};
}

// Only src values in double quotes are matched. Embedding takes precedence over absolute paths:
// with ImgToBase64 set, an image that cannot be embedded keeps its src even if AbsoluteImgPath is
// set too.
String ReplaceImages(const String& html, const TOptions& options, const String& folder, const THtmlImageFiles& files)
{
    static const TRegex images(u"(<img[^>]+src=\")([^\"]+)(\"[^>]*>)");
    return ReplaceAttribute(html, images, [&](const String& prefix, const String& src, const String& suffix) {
        const String unchanged = prefix + src + suffix;
        // Web addresses and images already embedded have no local path to resolve.
        if (StartsWithNoCase(src, u"http") || StartsWithNoCase(src, u"data:"))
            return unchanged;
        const String path = ExpandPathFrom(folder, URLDecode(src));
        if (options.ImgToBase64) {
            // Only image files of local drives are embedded: a document must not pull other files,
            // shares or devices into the page it exports.
            if (!IsLocalFilePath(path) || !files.Exists(path))
                return unchanged;
            const String mime = files.MimeType(path);
            std::string bytes;
            // The type is tested before the read, so a file that is not an image is never loaded
            // here.
            if (!mime.starts_with(u"image/") || !files.Read(path, bytes))
                return unchanged;
            return prefix + u"data:" + mime + u";base64," + Ascii(EncodeBase64(bytes)) + suffix;
        }
        if (options.AbsoluteImgPath) {
            String slashed = path;
            for (char16_t& c : slashed)
                if (c == u'\\')
                    c = u'/';
            return prefix + u"file://" + URLEncodePath(slashed) + suffix;
        }
        return unchanged;
    });
}

// Points links between documents at their exported pages: "guide.md" becomes "guide.html". The
// value has to end in lower-case ".md", so "guide.md#top" and "GUIDE.MD" stay as they are.
String ReplaceLinks(const String& html)
{
    static const TRegex links(u"(<a[^>]+href=\")([^\"]+)(\"[^>]*>)");
    return ReplaceAttribute(html, links, [](const String& prefix, const String& href, const String& suffix) {
        const size_t n = href.size();
        // The length test comes first because n - 3 would wrap around for a shorter value.
        if (n < 3 || !StartsWithNoCase(StringView(href).substr(n - 3), u".md"))
            return prefix + href + suffix;
        if (!href.ends_with(u".md"))
            return prefix + href + suffix;
        return prefix + href.substr(0, n - 3) + u".html" + suffix;
    });
}

// Whatever has no rule of its own falls under default-src and is blocked. Scripts run only with
// the nonce, so script elements without it and inline event handlers in the body do nothing, while
// inline styles are allowed.
String ExportSecurityPolicy(const String& nonce)
{
    const String sources = u"'self' file: https: data:";
    return u"default-src 'none'; img-src " + sources + u"; media-src " + sources + u"; script-src 'nonce-" + nonce +
           u"'; style-src 'self' file: 'unsafe-inline' https: data:; font-src " + sources + u";";
}

String BuildExportHtml(const TOptions& options, int32_t filter, const String& title, const String& styleSheet,
                       const String& body, const String& nonce)
{
    String text;
    auto line = [&](const String& s) { text += s + u"\r\n"; };
    auto cdnLink = [&](TCdnAsset asset) {
        // The integrity check of a file from another origin needs a CORS request, hence
        // crossorigin.
        const TCdnFile file = CdnFile(asset);
        line(u"  <link rel=\"stylesheet\" href=\"" + file.Url + u"\" integrity=\"" + file.Integrity +
             u"\" crossorigin=\"anonymous\">");
    };
    line(u"<!DOCTYPE html>");
    line(u"<html>");
    line(u"  <head>");
    line(u"  <meta http-equiv=\"Content-type\" content=\"text/html;charset=UTF-8\">");
    // A policy in a meta tag does not cover what stands before it, so it has to precede the style
    // sheets and scripts.
    line(u"  <meta http-equiv=\"Content-Security-Policy\" content=\"" + ExportSecurityPolicy(nonce) + u"\">");
    // This choice leaves out styles and scripts, but the policy and the title are written all the
    // same.
    const bool htmlOnly = filter == HtmlFilterHtmlOnly;
    if (!htmlOnly) {
        if (options.Katex)
            cdnLink(TCdnAsset::KatexCss);
        // Any theme other than 1 gets the light highlighting, but the markdown style sheets are
        // tied to 0 and 1 exactly.
        cdnLink(options.Theme == 1 ? TCdnAsset::HighlightDarkCss : TCdnAsset::HighlightLightCss);
        if (options.Theme == 0)
            cdnLink(TCdnAsset::MarkdownLightCss);
        else if (options.Theme == 1)
            cdnLink(TCdnAsset::MarkdownDarkCss);
        line(u"  <style>body{box-sizing:border-box;min-width:200px;max-width:980px;margin:0 auto;padding:45px}"
             u".markdown-body sup>a:after,.markdown-body sup>a:before{content:\"\"}</style>");
        // Placed behind the linked sheets so that its rules win over theirs at equal specificity.
        if (!styleSheet.empty()) {
            line(u"  <style>");
            line(styleSheet);
            line(u"  </style>");
        }
        if (options.Mermaid) {
            const TCdnFile file = CdnFile(TCdnAsset::MermaidJs);
            // Loaded without async or defer, so the library has run before the inline script below
            // calls it.
            line(u"  <script src=\"" + file.Url + u"\" integrity=\"" + file.Integrity +
                 u"\" crossorigin=\"anonymous\" nonce=\"" + nonce + u"\"></script>");
            String code = u"mermaid.initialize({ theme: " + ScriptStringLiteral(options.MermaidTheme);
            // Mermaid lets theme variables modify its "base" theme only.
            if (options.MermaidTheme == u"base" && !options.MermaidThemeVariables.empty())
                code += u", themeVariables: {" + options.MermaidThemeVariables + u"}";
            line(u"  <script nonce=\"" + nonce + u"\">" + InlineScriptText(code + u" });") + u"</script>");
        }
    }
    line(u"  <title>" + EscapeTitle(title) + u"</title>");
    line(u"  </head>");
    line(htmlOnly ? u"  <body>" : u"  <body class=\"markdown-body\">");
    // Appended without the line helper, so no line break is added between the body's text and the
    // closing tag.
    text += RemoveHttpEquivMeta(body);
    line(u"  </body>");
    line(u"</html>");
    return text;
}

} // namespace vistel
