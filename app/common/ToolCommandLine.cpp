// Expanding the $(...) variables of a tool into its command, folder and parameters.
#include "app/common/ToolCommandLine.h"

#include "base/String.h"

namespace {

// Finds the next "$(name)" from pos: its start and the name's range; false when none.
bool NextReference(StringView text, size_t pos, size_t& start, size_t& nameStart, size_t& end)
{
    while ((start = text.find(u"$(", pos)) != StringView::npos) {
        nameStart = start + 2;
        const size_t close = text.find(u')', nameStart);
        if (close == StringView::npos)
            return false;
        end = close + 1;
        return true;
    }
    return false;
}

bool NeedsQuotes(StringView value)
{
    for (const char16_t c : value)
        switch (c) {
        case u' ': case u'\t': case u'\r': case u'\n': case u'\v': case u'"': case u'&': case u'|': case u'<':
        case u'>': case u'^': case u'%': case u'(': case u')': case u'!': case u',': case u';': case u'=':
            return true;
        default:
            break;
        }
    return false;
}

// The value's characters as they stand inside a quoted argument; closing: a quote follows the value
// directly, so trailing backslashes must be doubled too.
void AppendQuotedBody(String& out, StringView value, bool closing)
{
    size_t backslashes = 0;
    for (const char16_t c : value) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            out.append(backslashes * 2 + 1, u'\\');
            out += u'"';
        } else {
            out.append(backslashes, u'\\');
            out += c;
        }
        backslashes = 0;
    }
    out.append(closing ? backslashes * 2 : backslashes, u'\\');
}

// The first character of value that a command interpreter reads as its own syntax even inside
// quotes, or npos.
size_t UnsafeForInterpreter(StringView value)
{
    for (size_t i = 0; i < value.size(); ++i)
        if (const char16_t c = value[i]; c == u'"' || c == u'\r' || c == u'\n' || c == u'%' || c == u'\0')
            return i;
    return StringView::npos;
}

} // namespace

String ExpandToolText(StringView text, const TToolVariableLookup& lookup)
{
    String out;
    size_t pos = 0, start = 0, nameStart = 0, end = 0;
    while (NextReference(text, pos, start, nameStart, end)) {
        out.append(text.substr(pos, start - pos));
        String value;
        if (lookup && lookup(text.substr(nameStart, end - 1 - nameStart), value))
            out += value;
        else
            out.append(text.substr(start, end - start));
        pos = end;
    }
    out.append(text.substr(pos));
    return out;
}

String QuoteToolArgument(StringView value)
{
    if (!NeedsQuotes(value))
        return String(value);
    String out = u"\"";
    AppendQuotedBody(out, value, true);
    out += u'"';
    return out;
}

bool ExpandToolParameters(StringView text, const TToolVariableLookup& lookup, bool forInterpreter, String& out,
                          TToolRefusal& refused)
{
    out.clear();
    bool inQuotes = false;
    size_t backslashes = 0;
    const auto copy = [&](StringView part) {
        // Follows the parser's quoting state through the template's own text.
        for (const char16_t c : part) {
            if (c == u'"' && backslashes % 2 == 0)
                inQuotes = !inQuotes;
            backslashes = c == u'\\' ? backslashes + 1 : 0;
            out += c;
        }
    };
    size_t pos = 0, start = 0, nameStart = 0, end = 0;
    while (NextReference(text, pos, start, nameStart, end)) {
        copy(text.substr(pos, start - pos));
        String value;
        if (!lookup || !lookup(text.substr(nameStart, end - 1 - nameStart), value)) {
            copy(text.substr(start, end - start));
            pos = end;
            continue;
        }
        if (const size_t unsafe = forInterpreter ? UnsafeForInterpreter(value) : StringView::npos;
            unsafe != StringView::npos) {
            refused.Reference = String(text.substr(start, end - start));
            refused.Character = value[unsafe];
            return false;
        }
        if (inQuotes)
            AppendQuotedBody(out, value, end < text.size() && text[end] == u'"');
        else
            out += QuoteToolArgument(value);
        backslashes = 0;
        pos = end;
    }
    copy(text.substr(pos));
    return true;
}

bool IsCommandInterpreterProgram(StringView program)
{
    String name(program);
    while (!name.empty() && (name.back() == u'"' || name.back() == u' '))
        name.pop_back();
    for (char16_t& c : name)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    const auto endsWith = [&name](StringView suffix) {
        return name.size() >= suffix.size() && StringView(name).substr(name.size() - suffix.size()) == suffix;
    };
    return endsWith(u".bat") || endsWith(u".cmd") || endsWith(u"\\cmd.exe") || endsWith(u"/cmd.exe") || name == u"cmd.exe" ||
           name == u"cmd";
}
