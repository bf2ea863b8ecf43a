// Expanding the $(...) variables of a tool into its command, folder and parameters.
#include "app/common/ToolCommandLine.h"

#include "base/String.h"

#include <vector>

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

bool IsInterpreterSpecial(char16_t c)
{
    return c == u'&' || c == u'|' || c == u'<' || c == u'>' || c == u'^' || c == u'(' || c == u')';
}

// A caret before each character of a value that the command interpreter would read as its own syntax
// (fromValue marks the values' characters in line). The interpreter ignores its special characters
// only between double quotes, and a line for /c or /k loses its first and last quote when it begins
// with one, unless it holds exactly two quotes with blanks and no special character between them: so
// the quotes of "/k "cd /d $(Dir)"" are gone by the time the command is read, and a folder "x&calc"
// would run calc. Outside quotes a caret makes the next character plain.
void EscapeForInterpreter(String& line, const std::vector<bool>& fromValue)
{
    const auto blank = [&line](size_t i) { return line[i] == u' ' || line[i] == u'\t'; };
    size_t i = 0, command = StringView::npos;
    bool keepQuotesSwitch = false; // /s: the quotes are always stripped
    while (command == StringView::npos) {
        while (i < line.size() && blank(i))
            ++i;
        if (i + 1 >= line.size() || line[i] != u'/')
            break;
        const char16_t letter = static_cast<char16_t>(line[i + 1] | 0x20);
        if (letter == u'c' || letter == u'k' || letter == u'r') {
            command = i + 2;
            break;
        }
        keepQuotesSwitch = keepQuotesSwitch || letter == u's';
        while (i < line.size() && !blank(i))
            ++i;
    }
    size_t firstQuote = StringView::npos, lastQuote = StringView::npos;
    if (command != StringView::npos) {
        size_t start = command;
        while (start < line.size() && blank(start))
            ++start;
        if (start < line.size() && line[start] == u'"') {
            size_t quotes = 0, second = StringView::npos;
            for (size_t j = start; j < line.size(); ++j)
                if (line[j] == u'"' && ++quotes == 2)
                    second = j;
            bool kept = !keepQuotesSwitch && quotes == 2;
            if (kept) {
                bool blanks = false;
                for (size_t j = start + 1; j < second; ++j) {
                    kept = kept && !IsInterpreterSpecial(line[j]) && line[j] != u'@';
                    blanks = blanks || blank(j);
                }
                kept = kept && blanks; // then the quotes stay (or name a program: nothing special is inside)
            }
            if (!kept) {
                firstQuote = start;
                lastQuote = line.rfind(u'"');
            }
        }
    }
    String out;
    bool quoted = false;
    for (size_t j = 0; j < line.size(); ++j) {
        const char16_t c = line[j];
        if (c == u'"' && j != firstQuote && j != lastQuote)
            quoted = !quoted;
        if (!quoted && fromValue[j] && IsInterpreterSpecial(c))
            out += u'^';
        out += c;
    }
    line = std::move(out);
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
    std::vector<bool> fromValue; // per character of out: it belongs to a value
    const auto copy = [&](StringView part) {
        // Follows the parser's quoting state through the template's own text.
        for (const char16_t c : part) {
            if (c == u'"' && backslashes % 2 == 0)
                inQuotes = !inQuotes;
            backslashes = c == u'\\' ? backslashes + 1 : 0;
            out += c;
        }
        fromValue.resize(out.size(), false);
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
        fromValue.resize(out.size(), true);
        backslashes = 0;
        pos = end;
    }
    copy(text.substr(pos));
    if (forInterpreter)
        EscapeForInterpreter(out, fromValue);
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
