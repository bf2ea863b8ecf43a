// The virtual host's answers.
#include "plugins/preview/VirtualHost.h"

#include "base/Path.h"
#include "base/TextHelpers.h"
#include "plugins/preview/NetEncoding.h"
#include "plugins/preview/PageTemplate.h"
#include "plugins/preview/PreviewHelpers.h"
#include "plugins/preview/UserScripts.h"

#include <array>

namespace vistel {

namespace {

// Decides what a page's request gets by cutting its address after the folder that belongs to the
// request's context and looking up the rest. Styles, fonts and built-in scripts are found in fixed
// tables of resource ids, other script names in the user's list, and images as files relative to
// the document. Nothing is opened or sent here: the answer names a resource or a path with its
// headers, and its Kind stays None for a request that is not served.
struct TNamedId {
    const char16_t* Name;
    int Id;
};

// An id of 0 stands for "not found" in Lookup, so no entry of these tables may use it.
constexpr std::array<TNamedId, 7> Styles{{{u"github.min.css", 301},
                                          {u"github-dark.min.css", 302},
                                          {u"github-markdown-dark.min.css", 303},
                                          {u"github-markdown-light.min.css", 304},
                                          {u"github-markdown-color.min.css", 305},
                                          {u"github-markdown-monochrome.min.css", 306},
                                          {u"katex.min.css", 307}}};

constexpr std::array<TNamedId, 20> Fonts{{{u"KaTeX_AMS-Regular.woff2", 501},
                                          {u"KaTeX_Caligraphic-Bold.woff2", 502},
                                          {u"KaTeX_Caligraphic-Regular.woff2", 503},
                                          {u"KaTeX_Fraktur-Bold.woff2", 504},
                                          {u"KaTeX_Fraktur-Regular.woff2", 505},
                                          {u"KaTeX_Main-Bold.woff2", 506},
                                          {u"KaTeX_Main-BoldItalic.woff2", 507},
                                          {u"KaTeX_Main-Italic.woff2", 508},
                                          {u"KaTeX_Main-Regular.woff2", 509},
                                          {u"KaTeX_Math-BoldItalic.woff2", 510},
                                          {u"KaTeX_Math-Italic.woff2", 511},
                                          {u"KaTeX_SansSerif-Bold.woff2", 512},
                                          {u"KaTeX_SansSerif-Italic.woff2", 513},
                                          {u"KaTeX_SansSerif-Regular.woff2", 514},
                                          {u"KaTeX_Script-Regular.woff2", 515},
                                          {u"KaTeX_Size1-Regular.woff2", 516},
                                          {u"KaTeX_Size2-Regular.woff2", 517},
                                          {u"KaTeX_Size3-Regular.woff2", 518},
                                          {u"KaTeX_Size4-Regular.woff2", 519},
                                          {u"KaTeX_Typewriter-Regular.woff2", 520}}};

constexpr std::array<TNamedId, 13> Scripts{{{u"highlight.min.js", 401},
                                            {u"katex.min.js", 402},
                                            {u"mermaid.min.js", 403},
                                            {u"markdown-it.min.js", 404},
                                            {u"markdown-it-katex.min.js", 405},
                                            {u"markdown-it-mermaid.min.js", 406},
                                            {u"markdown-it-mark.min.js", 407},
                                            {u"markdown-it-task-lists.min.js", 408},
                                            {u"markdown-it-emoji.min.js", 409},
                                            {u"markdown-it-footnote.min.js", 410},
                                            {u"budoux-ja.min.js", 411},
                                            {u"script.min.js", 412},
                                            {u"string-trim.min.js", 413}}};

// The size is a template parameter so that the three tables of different lengths share one search.
// The comparison is exact, so "KATEX.min.css" finds nothing and yields 0.
template <size_t N>
int Lookup(const std::array<TNamedId, N>& table, StringView name)
{
    for (const TNamedId& entry : table) {
        if (name == entry.Name)
            return entry.Id;
    }
    return 0;
}

// The rest of uri after prefix (ASCII case ignored), decoded; false when uri does not begin with it.
bool RestAfter(StringView uri, const String& prefix, String& name)
{
    // The prefix is compared with the address as it was sent, and only the rest is decoded: after
    // "/images/", "a%20b.png" becomes "a b.png". When the prefix does not match, name keeps its
    // former value.
    if (!StartsWithAsciiText(uri, prefix))
        return false;
    name = URLDecode(uri.substr(prefix.size()));
    return true;
}

} // namespace

int StyleResourceId(StringView name) { return Lookup(Styles, name); }
int FontResourceId(StringView name) { return Lookup(Fonts, name); }
int ScriptResourceId(StringView name) { return Lookup(Scripts, name); }

TResourceAnswer AnswerResourceRequest(int context, StringView uri, const String& documentFile,
                                      const TPluginItems& scripts, bool (*fileExists)(const String& path))
{
    TResourceAnswer answer;
    const String host = VirtualHostAddress();
    String name;
    switch (context) {
    case ContextStylesheet:
        // RestAfter must come first, as it fills the name that the lookup reads. The id is stored
        // within the condition, and 0 leaves Kind at None.
        if (RestAfter(uri, host + u"/styles/", name) && (answer.ResourceId = StyleResourceId(name)) != 0) {
            answer.Kind = TResourceAnswer::TKind::Resource;
            answer.Headers = u"Content-Type: text/css";
        }
        break;
    case ContextFont:
        // These addresses also begin with "/styles/"; the context, not the prefix, keeps them
        // apart from the stylesheets.
        if (RestAfter(uri, host + u"/styles/fonts/", name) && (answer.ResourceId = FontResourceId(name)) != 0) {
            answer.Kind = TResourceAnswer::TKind::Resource;
            // Browsers load fonts under the cross-origin rules, so a page of another origin could
            // not use them without the first header.
            answer.Headers = u"Access-Control-Allow-Origin: *\r\nContent-Type: font/woff2";
        }
        break;
    case ContextScript:
        if (!RestAfter(uri, host + u"/scripts/", name))
            break;
        // The built-in table is asked first, so a user script is looked up only for a name that is
        // not in it.
        if ((answer.ResourceId = ScriptResourceId(name)) != 0) {
            answer.Kind = TResourceAnswer::TKind::Resource;
            answer.Headers = u"Content-Type: text/javascript";
        } else if (name.starts_with(u"plugin")) {
            const TPlugin* script = scripts.FindByScriptFileName(name);
            // The path comes from the user's list and never from the address. A listed script
            // whose file has gone is left unanswered.
            if (script && fileExists(script->FileName())) {
                answer.Kind = TResourceAnswer::TKind::File;
                answer.Path = script->FileName();
                answer.Headers = u"Content-Type: text/javascript";
            }
        }
        break;
    case ContextImage: {
        // An empty name would stand for the images folder itself, not for a file.
        if (!RestAfter(uri, host + u"/images/", name) || name.empty())
            break;
        // An untitled document has no folder of its own, so its relative image names start from
        // the current directory.
        const String folder = documentFile.empty() ? GetCurrentDir() : ExtractFilePath(documentFile);
        // The expanded path is tested below as well as the name, because it also takes in the
        // document's folder, which the name alone does not show.
        const String path = ExpandPathFrom(folder, name);
        // A document must not make the preview reach a network share or a device.
        if (!IsLocalFilePath(name) || !IsLocalFilePath(path) || !fileExists(path))
            break;
        answer.Kind = TResourceAnswer::TKind::File;
        answer.Path = path;
        // Lets the image be read even while another program has it open for writing.
        answer.ShareWrite = true;
        // Headers stays empty here: the content type is to be found from the file's bytes, not
        // from its name.
        answer.SniffContentType = true;
        break;
    }
    default:
        break;
    }
    // Keeps the rule that an answer of Kind None carries no resource id, whichever case left it
    // unfilled.
    if (answer.Kind == TResourceAnswer::TKind::None)
        answer.ResourceId = 0;
    return answer;
}

} // namespace vistel
