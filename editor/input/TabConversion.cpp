// Tabs and spaces of the editor's commands: columns, the Tab key's text, tabify and untabify.
#include "editor/input/TabConversion.h"

#include "engine/text/CharProperties.h"

namespace {

// Columns of the code point at text[i] (ambiguous ones wide) and the units it takes.
int32_t CharColumns(StringView text, size_t i, size_t& units) noexcept
{
    uint32_t cp = text[i];
    units = 1;
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        cp = 0x10000 + ((text[i] - 0xD800u) << 10) + (text[i + 1] - 0xDC00u);
        units = 2;
    }
    return IsWideCodePointEx(cp, true) ? 2 : 1;
}

// At a line start: a line that holds no `needle` (nothing the conversion changes) goes to out whole,
// without counting its columns, and i moves past it.
bool AppendUnchangedLine(StringView text, size_t& i, String& out, StringView needle)
{
    const size_t lf = text.find(u'\n', i);
    const size_t end = lf == StringView::npos ? text.size() : lf + 1;
    if (text.substr(i, end - i).find(needle) != StringView::npos)
        return false;
    out.append(text.substr(i, end - i));
    i = end;
    return true;
}

} // namespace

int32_t DisplayColumns(StringView text, int32_t tabWidth)
{
    int32_t column = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u'\t') {
            column += tabWidth - column % tabWidth;
            ++i;
            continue;
        }
        size_t units;
        column += CharColumns(text, i, units);
        i += units;
    }
    return column;
}

String TabText(int32_t column, int32_t tabWidth, bool insertSpaces)
{
    if (!insertSpaces)
        return String(1, u'\t');
    return String(static_cast<size_t>(tabWidth - column % tabWidth), u' ');
}

String Untabify(StringView text, int32_t tabWidth)
{
    String out;
    // At least as long as the text: reserved once, not grown by copies of a large text.
    out.reserve(text.size());
    int32_t column = 0;
    for (size_t i = 0; i < text.size();) {
        if (column == 0 && AppendUnchangedLine(text, i, out, u"\t"))
            continue;
        const char16_t c = text[i];
        if (c == u'\t') {
            const int32_t n = tabWidth - column % tabWidth;
            out.append(static_cast<size_t>(n), u' ');
            column += n;
            ++i;
        } else if (c == u'\n') {
            out += c;
            column = 0;
            ++i;
        } else {
            size_t units;
            column += CharColumns(text, i, units);
            out.append(text.substr(i, units));
            i += units;
        }
    }
    return out;
}

String Tabify(StringView text, int32_t tabWidth)
{
    String out;
    out.reserve(text.size());
    int32_t column = 0;
    for (size_t i = 0; i < text.size();) {
        // A space becomes a tab only beside another space.
        if (column == 0 && AppendUnchangedLine(text, i, out, u"  "))
            continue;
        const char16_t c = text[i];
        if (c == u'\t') {
            out += c;
            column += tabWidth - column % tabWidth;
            ++i;
        } else if (c == u'\n') {
            out += c;
            column = 0;
            ++i;
        } else if (c == u' ') {
            const size_t n = static_cast<size_t>(tabWidth - column % tabWidth);
            size_t run = 0;
            while (i + run < text.size() && text[i + run] == u' ')
                ++run;
            // The n-th space of the run stands at i + n - 1: it needs a space before or after it.
            const size_t last = i + n - 1;
            const bool neighbour = run >= n && ((last > 0 && text[last - 1] == u' ') ||
                                                (last + 1 < text.size() && text[last + 1] == u' '));
            if (neighbour) {
                out += u'\t';
                column += static_cast<int32_t>(n);
                i += n;
            } else {
                out += c;
                ++column;
                ++i;
            }
        } else {
            size_t units;
            column += CharColumns(text, i, units);
            out.append(text.substr(i, units));
            i += units;
        }
    }
    return out;
}
