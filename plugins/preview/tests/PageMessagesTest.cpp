// The navigation policy, the page's messages, task marks and the parts of a link.
#include "plugins/preview/PageMessages.h"

#include "base/Path.h"
#include "base/tests/TempFolder.h"

#include <gtest/gtest.h>

using namespace vistel;

// The scheme decides, whatever its letter case: http, https and mailto go to the shell, and the
// other schemes in the table need confirmation. One form of data address is let through, the one
// with HTML, UTF-8 and Base64. "data:text/html,<script>" lacks that form and has to be confirmed.
TEST(PageMessages, NavigationPolicy)
{
    struct Case {
        const char* Uri;
        TNavigation Expected;
    } cases[] = {
        {"data:text/html;charset=utf-8;base64,PGh0bWw+", TNavigation::Allow},
        {"DATA:TEXT/HTML;CHARSET=UTF-8;BASE64,PGh0bWw+", TNavigation::Allow},
        {"data:text/html,<script>", TNavigation::Confirm},
        {"https://example.com/", TNavigation::Shell},
        {"HTTP://example.com/", TNavigation::Shell},
        {"mailto:a@example.com", TNavigation::Shell},
        {"file:///C:/Windows/System32/calc.exe", TNavigation::Confirm},
        {"ms-settings:", TNavigation::Confirm},
        {"search-ms:query=x", TNavigation::Confirm},
        {"about:blank#a:b", TNavigation::Confirm},
        {"javascript:alert(1)", TNavigation::Confirm},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavigationPolicy(U(c.Uri)), c.Expected) << c.Uri;
}

TEST(PageMessages, KnownMessagesWithTheirFields)
{
    TWebMessage m = ParseWebMessage(u"{\"type\":\"revealLine\",\"line\":12}");
    EXPECT_EQ(m.Type, u"revealLine");
    EXPECT_EQ(m.Line, 12);
    m = ParseWebMessage(u"{\"type\":\"setChecked\",\"line\":3,\"checked\":true}");
    EXPECT_EQ(m.Type, u"setChecked");
    EXPECT_EQ(m.Line, 3);
    EXPECT_TRUE(m.Checked);
    m = ParseWebMessage(u"{\"type\":\"openLink\",\"href\":\"notes.md#part\"}");
    EXPECT_EQ(m.Href, u"notes.md#part");
    m = ParseWebMessage(u"{\"type\":\"didContextMenu\",\"clientX\":10.5,\"clientY\":20,\"fileName\":\"図\","
                        u"\"isPicture\":true,\"selected\":false}");
    EXPECT_EQ(m.Type, u"didContextMenu");
    // The position may have a fraction and is read as a floating-point number, unlike the line.
    EXPECT_DOUBLE_EQ(m.ClientX, 10.5);
    EXPECT_EQ(m.FileName, u"図");
    EXPECT_TRUE(m.IsPicture);
    EXPECT_FALSE(m.Selected);
    EXPECT_EQ(ParseWebMessage(u"{\"type\":\"didEscape\"}").Type, u"didEscape");
    // The HTML arrives percent-encoded, and the parser hands it on that way, so decoding is left
    // to the caller.
    EXPECT_EQ(ParseWebMessage(u"{\"type\":\"saveAsHtml\",\"html\":\"%3Cp%3E\"}").Data, u"%3Cp%3E");
}

TEST(PageMessages, BadMessagesAreIgnored)
{
    const char16_t* messages[] = {
        u"",
        u"not json",
        u"[1,2]",
        u"\"revealLine\"",
        u"{\"line\":1}",
        u"{\"type\":null,\"line\":1}",
        u"{\"type\":5}",
        u"{\"type\":\"revealLine\"}",
        u"{\"type\":\"revealLine\",\"line\":null}",
        u"{\"type\":\"revealLine\",\"line\":\"12\"}",
        u"{\"type\":\"didClick\",\"line\":1e300}",
        u"{\"type\":\"openLink\"}",
        u"{\"type\":\"openLink\",\"href\":7}",
        u"{\"type\":\"setChecked\",\"line\":1}",
        u"{\"type\":\"didContextMenu\",\"clientX\":1}",
        u"{\"type\":\"copyPicture\",\"data\":null}",
        u"{\"type\":\"somethingElse\"}",
        u"{\"type\":\"revealLine\",\"line\":1",
    };
    for (const char16_t* json : messages)
        EXPECT_EQ(ParseWebMessage(json).Type, u"") << StringToUtf8(json);
}

// The column counts from 0 and names the character between the brackets. In "  * [ ] task" the
// bracket is at 4 and the mark at 5. A tab counts as one character, so "\t- [ ] tab" gives 4.
TEST(PageMessages, TaskMarks)
{
    struct Case {
        const char* Line;
        int Column; // -1: none
    } cases[] = {
        {"  * [ ] task", 5}, {"10) [x] done", 5}, {"- [ ] a", 3},  {"+   [x] b", 5}, {"1. [ ] c", 4},
        {"- [X] done", -1},  {"> - [ ] quoted", -1}, {"-[ ] tight", -1}, {"- [ ]", 3}, {"- [", -1},
        {"a. [ ] x", -1},    {"\t- [ ] tab", 4},     {"- [  ] wide", -1},
    };
    for (const Case& c : cases) {
        const auto column = TaskMarkColumn(U(c.Line));
        EXPECT_EQ(column.value_or(-1), c.Column) << c.Line;
    }
}

TEST(PageMessages, LinksResolveAgainstTheDocumentsFolder)
{
    TempFolder folder;
    const String document = folder / "a.md";
    const String base = IncludeTrailingPathDelimiter(folder.Path().u16string());
    // The path ends at the first '#' and the fragment at the second, so "#more" is dropped. %20 is
    // decoded in the path.
    THrefParts parts = SplitHref(u"notes%20x.md#part#more", document);
    EXPECT_EQ(parts.Path, base + u"notes x.md");
    EXPECT_EQ(parts.Fragment, u"part");
    // A leading '/' still means the document's folder, not the root of the drive.
    parts = SplitHref(u"/docs/a.md", document);
    EXPECT_EQ(parts.Path, base + u"docs" + PathDelim + u"a.md");
    EXPECT_EQ(parts.Fragment, u"");
    // A link that names no file leaves both parts empty, the fragment included.
    parts = SplitHref(u"#only", document);
    EXPECT_EQ(parts.Path, u"");
    EXPECT_EQ(parts.Fragment, u"");
}

// An empty Path is the sign of refusal. %5C%5C turns into two backslashes when decoded, so the
// check has to see the decoded text. Windows also takes a device name with an extension or inside
// a folder for the device, hence "sub/nul.md".
TEST(PageMessages, LinksNeverReachSharesOrDevices)
{
    TempFolder folder;
    const String document = folder / "a.md";
    const char16_t* hrefs[] = {u"//server/share/x.md", u"%5C%5Cserver%5Cshare%5Cx.md", u"%5C%5C.%5Cpipe%5Cx",
                               u"CON", u"sub/nul.md"};
    for (const char16_t* href : hrefs)
        EXPECT_EQ(SplitHref(href, document).Path, u"") << StringToUtf8(href);
}
