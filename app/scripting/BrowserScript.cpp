// The browser engine's prelude and epilogue, and the result text read back into an error.
#include "BrowserScript.h"

#include "base/Numbers.h"

namespace {

// Wraps a macro in page script and reads its outcome back. The prelude publishes the host object's
// members as globals and opens a try block, and the epilogue closes it, so an exception becomes
// the script's result text instead of escaping. ParseBrowserResult then recognises such a text by
// its shape and takes the position, message and code from it. The wrapper's lines and the parser
// depend on each other: a changed error text in the epilogue needs a matching change in the
// parser.
constexpr const char16_t* WindowMembers[] = {
    u"ClipboardData", u"Editor", u"Editors", u"OutputBar", u"Redraw", u"ScriptFullName", u"ScriptName", u"ScrollX",
    u"ScrollY", u"Shell", u"Status", u"Tag", u"AddUndo", u"Alert", u"BeginUndoGroup", u"Close", u"Confirm",
    u"CreatePopupMenu", u"EndUndoGroup", u"Print", u"Prompt", u"Quit", u"Sleep"};

String Accessor(const String& property, const String& member)
{
    return property + u": { get() { return __ve." + member + u"; }, set(val) { __ve." + member + u" = val; }, },";
}

// The hexadecimal code in parentheses, in any case of its digits.
bool HasCode(StringView head, StringView code)
{
    if (head.size() < code.size())
        return false;
    for (size_t at = 0; at + code.size() <= head.size(); ++at) {
        bool same = true;
        for (size_t i = 0; i < code.size() && same; ++i) {
            char16_t a = head[at + i], b = code[i];
            if (a >= u'a' && a <= u'z')
                a = static_cast<char16_t>(a - 32);
            if (b >= u'a' && b <= u'z')
                b = static_cast<char16_t>(b - 32);
            same = a == b;
        }
        if (same)
            return true;
    }
    return false;
}

std::vector<StringView> SplitAtColons(StringView text)
{
    std::vector<StringView> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == u':') {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return pieces;
}

} // namespace

const std::vector<String>& BrowserPreludeLines()
{
    static const std::vector<String> lines = [] {
        std::vector<String> l;
        // The sync proxy makes each host call wait for its answer, so a macro can use the values
        // without await.
        l.push_back(u"const __ve = chrome.webview.hostObjects.sync.window;");
        l.push_back(u"Object.defineProperties(window, {");
        for (const char16_t* name : WindowMembers) {
            const String member = name;
            String lower = member;
            if (lower[0] >= u'A' && lower[0] <= u'Z')
                lower[0] = static_cast<char16_t>(lower[0] + 32);
            // Both spellings lead to the same host member: "Tag" gives the globals Tag and tag,
            // and each reads and writes __ve.Tag.
            l.push_back(Accessor(member, member));
            l.push_back(Accessor(lower, member));
        }
        l.push_back(u"});");
        l.push_back(u"console = { clear: function() { __ve.outputBar.clear(); return; }, log: function() { var s = \"\"; "
                    u"for (var i = 0; i < arguments.length; i++) { if (i > 0) s += \"\t\"; s += arguments[i]; } "
                    u"__ve.outputBar.writeln(s); return; } };");
        // The constants below must stay inside this block: at the top level of the script, "const
        // document" would clash with the page's own document and stop the whole script from
        // running.
        l.push_back(u"try {");
        l.push_back(u"const Document = __ve.Document;");
        l.push_back(u"const document = __ve.Document;");
        // Takes a dictionary's keys when the object has Keys, otherwise the object itself, then
        // walks it by Item and Count or as an array, from index 0.
        l.push_back(u"class Enumerator { constructor(o) { try { this.o = o.Keys(); } catch (e) { this.o = o; } "
                    u"this.a = typeof this.o.Item === \"function\"; this.c = this.a ? this.o.Count : this.o.length; "
                    u"this.i = 0; } item() { return this.atEnd() ? null : (this.a ? this.o.Item(this.i) : "
                    u"this.o[this.i]); } moveNext() { this.i++; } atEnd() { return this.i >= this.c; } };");
        return l;
    }();
    return lines;
}

const String& BrowserEpilogueLine()
{
    static const String line = u"} catch(e) { if (e && e.stack && e.message) { e.stack; } else { \"UserThrown: \" + e + "
                               u"\"\\n    at\"; } }";
    return line;
}

TBrowserScriptError ParseBrowserResult(StringView json)
{
    TBrowserScriptError error;
    // The result is JSON, so a line feed in it is still a backslash and an n, two characters to
    // skip.
    const size_t a = json.find(u"\\n");
    const StringView head = a == StringView::npos ? StringView() : json.substr(0, a);
    const StringView tail = a == StringView::npos ? json : json.substr(a + 2);
    const size_t c = head.find(u": ");
    // The stack's first position must follow the line feed at once.
    if (c == StringView::npos || !tail.starts_with(u"    at"))
        return error;
    const std::vector<StringView> pieces = SplitAtColons(tail);
    if (pieces.size() <= 2)
        return error;
    int line = 0, column = 0;
    if (!TryStrToInt(pieces[1], line))
        line = 1;
    if (!TryStrToInt(pieces[2], column))
        column = 0;
    error.HasError = true;
    error.Line = line - 1;
    error.Column = column;
    error.Message = String(head.substr(c + 2));
    if (HasCode(head, u"(0xA00A01BD)"))
        error.Code = BrowserAbortCode;
    else if (HasCode(head, u"(0xE0000001)"))
        error.Code = BrowserFindFailureCode;
    return error;
}
