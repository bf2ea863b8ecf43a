// The keyword file, the CSV word list and the clipboard lines of a mode's keywords.
#include "ModeFiles.h"
#include "base/TextHelpers.h"

#include "base/Format.h"
#include "base/Numbers.h"
#include "base/StringList.h"
#include "base/TextServices.h"
#include "engine/language/Word.h"
#include "engine/language/WordList.h"

#include <algorithm>

namespace {

// Converts a mode's syntax settings and keywords to and from three text forms: a keyword file with
// header lines and word groups, a CSV list with one word per line, and tab-separated clipboard
// lines. HeaderLines and FlagNames drive both writing and reading, so a change to either table
// changes the formats in both directions. Both file formats go through FileBytes and LinesOf,
// which handle UTF-8 and the byte-order mark. The readers append new words to a vector and leave
// it to the caller to put them into a word list.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// One pass from left to right; inserted text is not searched again, so replacing ^ by ^^ ends.
// from must not be empty, because i advances by its length.
String ReplaceAll(StringView text, StringView from, StringView to)
{
    String result;
    size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, from.size()) == from) {
            result += to;
            i += from.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

String BoolText(bool value) { return value ? u"True" : u"False"; }

// Text of a file: a leading byte-order mark skipped, the rest read as UTF-8, split at CR LF, CR or LF.
TStringList LinesOf(std::string_view bytes)
{
    // Input shorter than the mark is fine: substr just returns what there is, and the comparison
    // fails.
    if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        bytes.remove_prefix(ByteOrderMark.size());
    TStringList lines;
    lines.SetText(Utf8ToString(bytes));
    return lines;
}

std::string FileBytes(const TStringList& lines)
{
    return std::string(ByteOrderMark) + StringToUtf8(lines.Text());
}

// The header lines in the order the file writes them.
enum class THeader { Text, SpecialSyntax, ScriptBegin, ScriptEnd, QuoteSingle, QuoteDouble, QuoteContinue };
// Text points to the TConfig member that holds the value and is null for every Kind but Text, so
// it may be used only in that case.
struct THeaderLine {
    const char16_t* Name;
    THeader Kind;
    String TConfig::*Text;
};
const THeaderLine HeaderLines[] = {
    {u"#TagBegin", THeader::Text, &TConfig::TagBegin},
    {u"#TagEnd", THeader::Text, &TConfig::TagEnd},
    {u"#CommentBegin1", THeader::Text, &TConfig::CommentBegin1},
    {u"#CommentEnd1", THeader::Text, &TConfig::CommentEnd1},
    {u"#LineComment1", THeader::Text, &TConfig::LineComment1},
    {u"#CommentBegin2", THeader::Text, &TConfig::CommentBegin2},
    {u"#CommentEnd2", THeader::Text, &TConfig::CommentEnd2},
    {u"#LineComment2", THeader::Text, &TConfig::LineComment2},
    {u"#SpecialSyntax", THeader::SpecialSyntax, nullptr},
    {u"#ScriptBegin", THeader::ScriptBegin, nullptr},
    {u"#ScriptEnd", THeader::ScriptEnd, nullptr},
    {u"#QuoteSingle", THeader::QuoteSingle, nullptr},
    {u"#QuoteDouble", THeader::QuoteDouble, nullptr},
    {u"#QuoteContinue", THeader::QuoteContinue, nullptr},
    {u"#EscapeCharacter", THeader::Text, &TConfig::EscapeCharacter},
};

// Indexed by the SpecialSyntax value, 0 to 2; ReadKeywordFile maps the names back to the same
// numbers.
const char16_t* const SpecialSyntaxNames[] = {u"None", u"HTML", u"Embed"};

// The array's order fixes the CSV columns, which have no names, so reordering it would make
// existing CSV files read wrongly. Keyword files name each flag and do not depend on the order
// when read.
struct TFlagName {
    const char16_t* Name;
    TWordFlags Flag;
};
// In the order of the group line and of the CSV columns.
const TFlagName FlagNames[] = {
    {u"WholeWord", WordFlag::WholeWord}, {u"RightSide", WordFlag::RightSide}, {u"RightAll", WordFlag::RightAll},
    {u"MatchCase", WordFlag::MatchCase}, {u"InsideTag", WordFlag::InsideTag}, {u"RegEx", WordFlag::RegEx}};

String GroupLine(const TWord& word)
{
    String line = u"#Word Color=" + IntToStr(word.Kind());
    for (const TFlagName& f : FlagNames)
        line += u", " + String(f.Name) + u"=" + BoolText((word.Flags() & f.Flag) != 0);
    return line;
}

} // namespace

int ClampKeywordGroup(int64_t group) noexcept
{
    // Clamped while still 64 bits wide: 4294967296 becomes 7, whereas converting it to int first
    // could turn it into 0.
    return static_cast<int>(std::clamp<int64_t>(group, 0, 7));
}

bool ReadBooleanText(StringView text)
{
    if (SameText(text, u"True"))
        return true;
    if (SameText(text, u"False"))
        return false;
    // Other text counts as a number, true unless zero: 2 is true, 0 and yes are false.
    int64_t number = 0;
    return TryStrToInt64(text, number) && number != 0;
}

std::string WriteKeywordFile(const TModeSyntaxFields& fields, const TWordList& words)
{
    TStringList lines;
    for (const THeaderLine& h : HeaderLines) {
        String value;
        switch (h.Kind) {
        case THeader::Text: value = fields.Delimiters.*h.Text; break;
        case THeader::SpecialSyntax:
            // A value without a name leaves the whole line out, and a reader then keeps its own
            // setting.
            if (fields.SpecialSyntax < 0 || fields.SpecialSyntax > 2)
                continue;
            value = SpecialSyntaxNames[fields.SpecialSyntax];
            break;
        case THeader::ScriptBegin: value = fields.ScriptBegin; break;
        case THeader::ScriptEnd: value = fields.ScriptEnd; break;
        case THeader::QuoteSingle: value = BoolText(fields.Delimiters.QuoteSingle); break;
        case THeader::QuoteDouble: value = BoolText(fields.Delimiters.QuoteDouble); break;
        case THeader::QuoteContinue: value = BoolText(fields.Delimiters.QuoteContinue); break;
        }
        lines.Add(String(h.Name) + u"=" + value);
    }
    const TWord* previous = nullptr;
    for (int32_t i = 0; i < words.Count(); ++i) {
        const TWord& word = *words.Items(i);
        // Words keep their list order, so a group line is written whenever color or flags differ
        // from the word before. Colors 0, 0, 2, 0 with equal flags give three group lines, the
        // last repeating the first.
        if (!previous || previous->Kind() != word.Kind() || previous->Flags() != word.Flags()) {
            lines.Add(String());
            lines.Add(GroupLine(word));
        }
        // Escaped so that no word line begins with "#": "^" doubled first, then "#" marked.
        lines.Add(ReplaceAll(ReplaceAll(word.Text(), u"^", u"^^"), u"#", u"^#"));
        previous = &word;
    }
    return FileBytes(lines);
}

void ReadKeywordFile(std::string_view bytes, TModeSyntaxFields& fields, std::vector<std::unique_ptr<TWord>>& words)
{
    const TStringList lines = LinesOf(bytes);
    // Each header is searched for in the whole file, so the order of the lines does not matter and
    // the first match counts. Word lines cannot be mistaken for headers, since WriteKeywordFile
    // puts ^ before each #.
    for (const THeaderLine& h : HeaderLines) {
        String value;
        bool found = false;
        for (int i = 0; i < lines.Count() && !found; ++i) {
            const String& line = lines[i];
            const size_t eq = line.find(u'=');
            if (eq != String::npos && SameText(StringView(line).substr(0, eq), h.Name)) {
                // Cut at the first equals sign only, so the value may contain more of them.
                value = line.substr(eq + 1);
                found = true;
            }
        }
        // A header that is missing or has no value leaves the field as the caller set it.
        if (value.empty())
            continue;
        switch (h.Kind) {
        case THeader::Text: fields.Delimiters.*h.Text = value; break;
        case THeader::SpecialSyntax: {
            const String upper = UpperCase(value);
            // Compared in upper case; an unknown name counts as None.
            fields.SpecialSyntax = upper == u"HTML" ? 1 : upper == u"EMBED" ? 2 : 0;
            break;
        }
        case THeader::ScriptBegin: fields.ScriptBegin = value; break;
        case THeader::ScriptEnd: fields.ScriptEnd = value; break;
        case THeader::QuoteSingle: fields.Delimiters.QuoteSingle = ReadBooleanText(value); break;
        case THeader::QuoteDouble: fields.Delimiters.QuoteDouble = ReadBooleanText(value); break;
        case THeader::QuoteContinue: fields.Delimiters.QuoteContinue = ReadBooleanText(value); break;
        }
    }

    // Words before the first group line get color 0 and no flags.
    int group = 0;
    TWordFlags flags = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const String& line = lines[i];
        if (line.empty())
            continue;
        if (UpperCase(StringView(line).substr(0, 5)) == u"#WORD") {
            // Each group line starts afresh, so a flag it leaves out is off and nothing carries
            // over from the group before.
            group = 0;
            flags = 0;
            TStringList items;
            // Skips the five characters of #Word and the blank after them; a bare #Word has no
            // items and keeps the defaults.
            items.SetCommaText(line.size() > 6 ? StringView(line).substr(6) : StringView());
            for (int k = 0; k < items.Count(); ++k) {
                const String& item = items[k];
                const size_t eq = item.find(u'=');
                // Without an equals sign eq is npos and the whole item becomes the name, with an
                // empty value that sets no flag.
                const StringView name = StringView(item).substr(0, eq);
                const StringView value = eq == String::npos ? StringView() : StringView(item).substr(eq + 1);
                if (SameText(name, u"Color")) {
                    int64_t number = 0;
                    group = TryStrToInt64(value, number) ? ClampKeywordGroup(number) : 0;
                    continue;
                }
                for (const TFlagName& f : FlagNames)
                    if (SameText(name, f.Name) && ReadBooleanText(value))
                        flags |= f.Flag;
            }
            continue;
        }
        // The remaining # lines are headers, already read above.
        if (line[0] == u'#')
            continue;
        // Undone in the reverse order of writing. The word ^# is stored as ^^^#; the first
        // replacement gives ^^#, the second ^#. Undoing ^^ first would give ^^# instead.
        const String text = ReplaceAll(ReplaceAll(line, u"^#", u"#"), u"^^", u"^");
        if (!text.empty())
            words.push_back(std::make_unique<TWord>(text, group, flags));
    }
}

std::string WriteCsvWordFile(const TWordList& words)
{
    TStringList lines;
    for (int32_t i = 0; i < words.Count(); ++i) {
        const TWord& word = *words.Items(i);
        TStringList fields;
        fields.SetDelimiter(u',');
        fields.SetQuoteChar(u'"');
        fields.Add(word.Text());
        fields.Add(IntToStr(word.Kind()));
        // Color is written as stored, 0 to 7 for a clamped group, unlike the clipboard lines,
        // which count from 1.
        for (const TFlagName& f : FlagNames)
            fields.Add((word.Flags() & f.Flag) ? u"1" : u"0");
        lines.Add(fields.DelimitedText());
    }
    return FileBytes(lines);
}

void ReadCsvWordFile(std::string_view bytes, std::vector<std::unique_ptr<TWord>>& words)
{
    const TStringList lines = LinesOf(bytes);
    for (int i = 0; i < lines.Count(); ++i) {
        TStringList fields;
        fields.SetDelimiter(u',');
        fields.SetQuoteChar(u'"');
        fields.SetDelimitedText(lines[i]);
        if (fields.Count() == 0 || fields[0].empty())
            continue;
        int64_t number = 0;
        // A missing or unreadable color becomes 0, and one out of range goes to the nearest end,
        // so 12 becomes 7.
        const int group = fields.Count() > 1 && TryStrToInt64(TrimBlanks(fields[1]), number) ? ClampKeywordGroup(number) : 0;
        TWordFlags flags = 0;
        for (size_t f = 0; f < std::size(FlagNames); ++f) {
            // Columns 0 and 1 hold the word and its color, so MatchCase, index 3 in FlagNames, is
            // read from column 5. Lines with fewer columns leave the remaining flags off.
            const int column = static_cast<int>(f) + 2;
            if (column < fields.Count() && TrimBlanks(fields[column]) == u"1")
                flags |= FlagNames[f].Flag;
        }
        words.push_back(std::make_unique<TWord>(fields[0], group, flags));
    }
}

String KeywordsToClipboardText(const TWordList& words, const std::vector<int>& rows)
{
    String text;
    for (const int row : rows) {
        if (row < 0 || row >= words.Count())
            continue;
        const TWord& word = *words.Items(row);
        TStringList fields;
        fields.SetDelimiter(u'\t');
        fields.SetQuoteChar(u'"');
        // Only the tab separates fields, so a word containing blanks stays in one field.
        fields.SetStrictDelimiter(true);
        fields.Add(word.Text());
        // Kind 0 is written as group 1; KeywordsFromClipboardText subtracts the 1 again.
        fields.Add(IntToStr(word.Kind() + 1));
        fields.Add(WordFlagsToStr(word.Flags(), false));
        text += fields.DelimitedText() + u"\r\n";
    }
    return text;
}

std::vector<std::unique_ptr<TWord>> KeywordsFromClipboardText(StringView text)
{
    std::vector<std::unique_ptr<TWord>> words;
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) {
        TStringList fields;
        fields.SetDelimiter(u'\t');
        fields.SetQuoteChar(u'"');
        fields.SetStrictDelimiter(true);
        fields.SetDelimitedText(lines[i]);
        // Lines of any other shape are skipped, so unrelated text on the clipboard mostly yields
        // no words.
        if (fields.Count() != 3)
            continue;
        int64_t number = 1; // a group that is no number is group 1, shown as such: Kind 0
        if (!TryStrToInt64(fields[1], number))
            number = 1;
        // Clamped after the subtraction: group 1 gives Kind 0, group 0 also ends at 0, and group 9
        // ends at 7.
        words.push_back(std::make_unique<TWord>(fields[0], ClampKeywordGroup(number - 1), StrToWordFlags(fields[2], false)));
    }
    return words;
}
