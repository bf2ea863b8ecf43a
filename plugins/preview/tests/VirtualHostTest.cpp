// The virtual host's four contexts: the plug-in's resources, user scripts and image files, with their
// headers, and nothing for anything else.
#include "plugins/preview/VirtualHost.h"

#include "base/Path.h"
#include "base/tests/TempFolder.h"
#include "plugins/preview/UserScripts.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vistel;
using TKind = TResourceAnswer::TKind;

namespace {

// A plain function, passed by its address as the file test; this one asks the real disk.
bool Exists(const String& path) { return std::filesystem::is_regular_file(std::filesystem::path(path)); }

const String Host = u"https://preview.vistel.example";

} // namespace

TEST(VirtualHost, ResourcesByContextAndName)
{
    // The context has to fit the folder: a style sheet request for a script gets nothing. The
    // folder's case does not matter but the file's does, so /STYLES/katex.min.css is found and
    // /styles/Katex.min.css is not. Escapes are decoded before the lookup, %2E being a dot.
    struct Case {
        int Context;
        const char* Path;
        int Id; // 0: no answer
        const char* Headers;
    } cases[] = {
        {ContextStylesheet, "/styles/github.min.css", 301, "Content-Type: text/css"},
        {ContextStylesheet, "/STYLES/katex.min.css", 307, "Content-Type: text/css"},
        {ContextStylesheet, "/styles/Katex.min.css", 0, ""},
        {ContextStylesheet, "/scripts/script.min.js", 0, ""},
        {ContextFont, "/styles/fonts/KaTeX_AMS-Regular.woff2", 501, "Access-Control-Allow-Origin: *\r\nContent-Type: font/woff2"},
        {ContextFont, "/styles/fonts/KaTeX_Typewriter-Regular.woff2", 520, "Access-Control-Allow-Origin: *\r\nContent-Type: font/woff2"},
        {ContextFont, "/styles/fonts/KaTeX_AMS-Regular.woff", 0, ""},
        {ContextFont, "/styles/fonts/KaTeX_AMS-Regular.ttf", 0, ""},
        {ContextScript, "/scripts/highlight.min.js", 401, "Content-Type: text/javascript"},
        {ContextScript, "/scripts/string-trim.min.js", 413, "Content-Type: text/javascript"},
        {ContextScript, "/scripts/script%2Emin.js", 412, "Content-Type: text/javascript"},
        {ContextStylesheet, "/styles/github.min.css", 301, "Content-Type: text/css"},
        {1, "/styles/github.min.css", 0, ""},
    };
    // With no user scripts in the list, a script answer has to come from the plug-in's own
    // resources.
    const TPluginItems none;
    for (const Case& c : cases) {
        const TResourceAnswer answer = AnswerResourceRequest(c.Context, Host + U(c.Path), u"", none, Exists);
        EXPECT_EQ(answer.ResourceId, c.Id) << c.Path;
        EXPECT_EQ(answer.Kind, c.Id ? TKind::Resource : TKind::None) << c.Path;
        EXPECT_EQ(answer.Headers, U(c.Headers)) << c.Path;
    }
    // The path is one the plug-in does serve, so the refusal is due to the host name alone.
    EXPECT_EQ(AnswerResourceRequest(ContextScript, u"https://other.example/scripts/script.min.js", u"", none, Exists).Kind,
              TKind::None);
}

TEST(VirtualHost, UserScriptsByTheirNames)
{
    TempFolder folder;
    TPluginItems scripts;
    TPlugin& script = scripts.Add();
    script.SetFileName(folder.Write("abbr.js", "markdownitAbbr"));
    // The page asks by the hashed name; the answer carries the script's real path, which the
    // page's address does not show.
    const String name = script.ScriptFileName();
    const TResourceAnswer answer = AnswerResourceRequest(ContextScript, Host + u"/scripts/" + name, u"", scripts, Exists);
    EXPECT_EQ(answer.Kind, TKind::File);
    EXPECT_EQ(answer.Path, script.FileName());
    EXPECT_FALSE(answer.ShareWrite);
    EXPECT_EQ(answer.Headers, u"Content-Type: text/javascript");

    String upper = name;
    upper[0] = u'P';
    EXPECT_EQ(AnswerResourceRequest(ContextScript, Host + u"/scripts/" + upper, u"", scripts, Exists).Kind, TKind::None);
    // The list still holds the script, but a file that is gone gets no answer.
    std::filesystem::remove(std::filesystem::path(script.FileName()));
    EXPECT_EQ(AnswerResourceRequest(ContextScript, Host + u"/scripts/" + name, u"", scripts, Exists).Kind, TKind::None);
}

TEST(VirtualHost, ImagesFromTheDocumentsFolder)
{
    TempFolder folder;
    const String picture = folder.Write("pic one.png", "\x89PNG");
    // The document itself is never written; its path is needed for its folder.
    const String document = folder / "a.md";
    const TPluginItems none;

    // The path after /images/ is decoded and taken from the document's folder, and the "./" is
    // gone from the result, so "./pic%20one.png" gives exactly the path that was written.
    const TResourceAnswer relative =
        AnswerResourceRequest(ContextImage, Host + u"/images/./pic%20one.png", document, none, Exists);
    EXPECT_EQ(relative.Kind, TKind::File);
    EXPECT_EQ(relative.Path, picture);
    // Images may be open for writing elsewhere while they are served; user scripts, above, are
    // answered with false.
    EXPECT_TRUE(relative.ShareWrite);
    EXPECT_TRUE(relative.SniffContentType);

    // An absolute path needs no document, so the document's name can be empty here.
    const String encoded = u"/images/" + picture;
    EXPECT_EQ(AnswerResourceRequest(ContextImage, Host + encoded, u"", none, Exists).Path, picture);
    EXPECT_EQ(AnswerResourceRequest(ContextImage, Host + u"/images/missing.png", document, none, Exists).Kind, TKind::None);
    // The picture exists, but its address is answered for image requests and not for a style
    // sheet.
    EXPECT_EQ(AnswerResourceRequest(ContextStylesheet, Host + u"/images/pic%20one.png", document, none, Exists).Kind,
              TKind::None);
}

TEST(VirtualHost, ImagesNeverReachSharesOrDevices)
{
    TempFolder folder;
    const String document = folder / "a.md";
    const TPluginItems none;
    // Says yes to whatever path it is asked about, so a refusal below comes from the path itself
    // and not from a missing file. The + where it is passed turns the lambda into a function
    // pointer.
    auto everything = [](const String&) { return true; };
    // %5C is a backslash and %3F a question mark, so the fourth path decodes to \\?\C:\x.png. The
    // tests must therefore look at the decoded text.
    const char* paths[] = {"//server/share/x.png", "%5C%5Cserver%5Cshare%5Cx.png", "%5C%5C.%5CPhysicalDrive0",
                           "%5C%5C%3F%5CC:%5Cx.png", "NUL.png", "C:/x/CON"};
    for (const char* path : paths) {
        const TResourceAnswer answer =
            AnswerResourceRequest(ContextImage, Host + u"/images/" + U(path), document, none, +everything);
        EXPECT_EQ(answer.Kind, TKind::None) << path;
    }
    // The counterpart: the same yes-to-all test with an ordinary name does give a file.
    EXPECT_EQ(AnswerResourceRequest(ContextImage, Host + u"/images/local.png", document, none, +everything).Kind,
              TKind::File);
}
