// The standalone HTML file that "Save as" writes: the document's title, the links to the public CDN's
// copies of the page's libraries (each with the integrity digest of exactly that file), the image and
// link rewriting of the rendered body and the whole file's text. Window-free: the files the images
// name are reached through THtmlImageFiles, which tests fill.
#pragma once

#include "plugins/preview/PageTemplate.h"
#include "plugins/preview/PreviewSettings.h"
#include "base/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vistel {

// The save dialog's filter index (1-based, as the dialog reports it).
inline constexpr int32_t HtmlFilterWithStyles = 1;
inline constexpr int32_t HtmlFilterHtmlOnly = 2;
inline constexpr int32_t HtmlFilterPdf = 3;
inline constexpr int32_t HtmlFilterAllFiles = 4;

// The document's title: "<!-- title:...-->" on the first line, else the first heading ("# " to
// "###### "), else the file name without folder and extension, else "無題". lineCount and line read
// the host document's logical lines (1-based).
String GetTitle(int32_t lineCount, const std::function<String(int32_t line)>& line, const String& fileName);

// A CDN file of the HTML export: its address and its integrity attribute's value.
struct TCdnFile {
    String Url;
    String Integrity; // "sha256-" + Base64 of the file's SHA-256 digest
};
enum class TCdnAsset { KatexCss, HighlightLightCss, HighlightDarkCss, MarkdownLightCss, MarkdownDarkCss, MermaidJs };
TCdnFile CdnFile(TCdnAsset asset);

// What the image rewriting needs of the system.
struct THtmlImageFiles {
    std::function<bool(const String& path)> Exists;
    // The file's bytes; false when it cannot be read.
    std::function<bool(const String& path, std::string& bytes)> Read;
    // The content type the file's bytes show ("image/png", ...).
    std::function<String(const String& path)> MimeType;
};

// Every <img ... src="..."> of html: web and data sources stay; others are made absolute against
// folder (the document's folder) and, with ImgToBase64, embedded when the file is an image on a local
// drive, else with AbsoluteImgPath written as a "file://" address.
String ReplaceImages(const String& html, const TOptions& options, const String& folder, const THtmlImageFiles& files);
// Every <a ... href="...md"> (any case) pointing at a Markdown file points at its ".html" instead.
String ReplaceLinks(const String& html);

// The security policy of the exported file: scripts only with the nonce, which only the scripts the
// export adds carry; styles, images, media and fonts from the file's own place, files, the web and
// data addresses (the document's own inline scripts and event attributes so never run).
String ExportSecurityPolicy(const String& nonce);

// html without its <meta> elements that carry http-equiv: in a saved file, a "refresh" one would send
// the browser to another address as the file opens, which the preview refuses; in a body none of
// them has any other use.
String RemoveHttpEquivMeta(const String& html);

// The file's text, each line ended by CR LF. styleSheet: the user's style sheet's text (empty: none);
// body: the rendered HTML, already rewritten, which goes in without its http-equiv <meta> elements;
// nonce: that of the policy (a fresh one by default).
String BuildExportHtml(const TOptions& options, int32_t filter, const String& title, const String& styleSheet,
                       const String& body, const String& nonce = NewNonce());

} // namespace vistel
