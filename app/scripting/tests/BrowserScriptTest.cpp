// The browser engine's wrapping lines and the reading of its result text into an error position.
#include "app/scripting/BrowserScript.h"

#include <gtest/gtest.h>

namespace {

// Fixes the exact lines put around a browser macro and checks how the script's result text is read
// into line, column, message and code. The two belong together: the epilogue makes the caught
// error's stack, or a "UserThrown" text, the value of the script, and ParseBrowserResult reads
// that value in its JSON form.
TEST(BrowserScriptTest, ThePreludeAndEpilogueTexts)
{
    const std::vector<String>& lines = BrowserPreludeLines();
    // In order: two opening lines (0 and 1), 46 window properties (2 to 47), the closing line
    // (48), the console (49), the try (50), two document constants (51 and 52) and Enumerator
    // (53), 54 in all.
    ASSERT_EQ(lines.size(), 2u + 46u + 1u + 1u + 1u + 2u + 1u);
    EXPECT_EQ(lines[0], u"const __ve = chrome.webview.hostObjects.sync.window;");
    EXPECT_EQ(lines[1], u"Object.defineProperties(window, {");
    EXPECT_EQ(lines[2], u"ClipboardData: { get() { return __ve.ClipboardData; }, set(val) { __ve.ClipboardData = val; }, },");
    EXPECT_EQ(lines[3], u"clipboardData: { get() { return __ve.ClipboardData; }, set(val) { __ve.ClipboardData = val; }, },");
    EXPECT_EQ(lines[28], u"Alert: { get() { return __ve.Alert; }, set(val) { __ve.Alert = val; }, },");
    EXPECT_EQ(lines[29], u"alert: { get() { return __ve.Alert; }, set(val) { __ve.Alert = val; }, },");
    EXPECT_EQ(lines[47], u"sleep: { get() { return __ve.Sleep; }, set(val) { __ve.Sleep = val; }, },");
    EXPECT_EQ(lines[48], u"});");
    // The \t is already a tab character in the script's source, which a JavaScript string literal
    // may contain; a line feed there would break the literal.
    EXPECT_EQ(lines[49], u"console = { clear: function() { __ve.outputBar.clear(); return; }, log: function() { var s = \"\"; "
                         u"for (var i = 0; i < arguments.length; i++) { if (i > 0) s += \"\t\"; s += arguments[i]; } "
                         u"__ve.outputBar.writeln(s); return; } };");
    // The epilogue closes this block. The constants after it are local to the block, so the macro
    // inside it sees them in place of the page's own document.
    EXPECT_EQ(lines[50], u"try {");
    EXPECT_EQ(lines[51], u"const Document = __ve.Document;");
    EXPECT_EQ(lines[52], u"const document = __ve.Document;");
    EXPECT_TRUE(lines[53].starts_with(u"class Enumerator { constructor(o) { try { this.o = o.Keys(); }"));
    EXPECT_TRUE(lines[53].ends_with(u"atEnd() { return this.i >= this.c; } };"));
    // Error lines are found by counting these entries, so a line feed inside one would shift each
    // reported macro line.
    for (const String& line : lines)
        EXPECT_EQ(line.find(u'\n'), String::npos) << "one line each";
    EXPECT_EQ(BrowserEpilogueLine(), u"} catch(e) { if (e && e.stack && e.message) { e.stack; } else { \"UserThrown: \" "
                                     u"+ e + \"\\n    at\"; } }");
}

TEST(BrowserScriptTest, ResultTextsGiveTheErrorPosition)
{
    struct Case {
        const char* Name;
        String Json;
        bool HasError;
        int Line, Column;
        String Message;
        uint32_t Code;
    } const cases[] = {
        {"an ordinary value", u"42", false, 0, 0, u"", BrowserErrorCode},
        {"a string value without a stack", u"\"done\"", false, 0, 0, u"", BrowserErrorCode},
        {"null", u"null", false, 0, 0, u"", BrowserErrorCode},
        {"an error with its stack", u"\"ReferenceError: nosuch is not defined\\n    at <anonymous>:120:7\\n    at x:1:1\"",
         true, 119, 0, u"nosuch is not defined", BrowserErrorCode}, // the next escape makes the column no number
        {"column followed by the closing quote", u"\"Error: boom\\n    at <anonymous>:61:5\"", true, 60, 0, u"boom",
         BrowserErrorCode},
        {"a line that is no number", u"\"Error: boom\\n    at f:x:5:1\"", true, 0, 5, u"boom", BrowserErrorCode},
        {"a thrown string", u"\"UserThrown: stop here\\n    at\"", false, 0, 0, u"", BrowserErrorCode},
        {"the abort code", u"\"Error: stopped (0xA00A01BD)\\n    at <anonymous>:3:1\\n\"", true, 2, 0,
         u"stopped (0xA00A01BD)", BrowserAbortCode},
        {"the abort code in lower case", u"\"Error: stopped (0xa00a01bd)\\n    at <anonymous>:3:1\\n\"", true, 2, 0,
         u"stopped (0xa00a01bd)", BrowserAbortCode},
        {"a failed search", u"\"Error: not found (0xE0000001)\\n    at <anonymous>:9:2\\n\"", true, 8, 0,
         u"not found (0xE0000001)", BrowserFindFailureCode},
        {"a failed search in lower case", u"\"Error: not found (0xe0000001)\\n    at <anonymous>:9:2\\n\"", true, 8, 0,
         u"not found (0xe0000001)", BrowserFindFailureCode},
        {"a stack that does not start the tail", u"\"Error: x\\n  at <anonymous>:9:2\"", false, 0, 0, u"",
         BrowserErrorCode},
        {"a column that is the last piece", u"Error: x\\n    at <anonymous>:4:12", true, 3, 12, u"x", BrowserErrorCode},
        {"too few pieces", u"\"Error: x\\n    at nowhere\"", false, 0, 0, u"", BrowserErrorCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TBrowserScriptError e = ParseBrowserResult(c.Json);
        EXPECT_EQ(e.HasError, c.HasError);
        // Without an error the other fields are not compared, so those rows' positions and codes
        // are only fillers.
        if (!c.HasError)
            continue;
        EXPECT_EQ(e.Line, c.Line);
        EXPECT_EQ(e.Column, c.Column);
        EXPECT_EQ(e.Message, c.Message);
        EXPECT_EQ(e.Code, c.Code);
    }
}

} // namespace
