// The SQL formatter's options record, the ANSI conversion and the re-casing pass.
#include "app/extensions/SqlFormatCore.h"

#include "base/CodePage.h"

#include <cstring>

// Packs the formatter's settings into fixed byte offsets, converts the statement with a round-trip
// check, and changes the case of words in the formatted text. The functions share no state.
// RecaseSql makes one pass: word characters collect in a buffer, and any other character ends the
// word and may then open or close a quote or comment.
std::array<uint8_t, SqlOptionsRecordSize> MakeSqlOptionsRecord(StringView indent, int32_t lineBreakColumn,
                                                               int32_t lineBreakByte, int codePage)
{
    std::array<uint8_t, SqlOptionsRecordSize> record{};
    // Character by character, so that a double-byte character or a surrogate pair is never split.
    std::string bytes;
    for (size_t i = 0; i < indent.size();) {
        size_t units = 1;
        if (i + 1 < indent.size() && indent[i] >= 0xD800 && indent[i] <= 0xDBFF && indent[i + 1] >= 0xDC00 &&
            indent[i + 1] <= 0xDFFF)
            units = 2;
        const std::string part = StringToCodePage(codePage, indent.substr(i, units));
        // Keeps the last byte of the field zero. With 34 bytes taken, a two-byte character would
        // make 36, more than 35, so the indent ends at 34.
        if (bytes.size() + part.size() > SqlIndentFieldSize - 1)
            break;
        bytes += part;
        i += units;
    }
    std::memcpy(record.data(), bytes.data(), bytes.size());
    // Bytes 36 to 39 hold the column and 40 to 43 the byte limit. The rest, 44 to 51, stays zero
    // from the initialisation.
    std::memcpy(record.data() + 36, &lineBreakColumn, 4);
    std::memcpy(record.data() + 40, &lineBreakByte, 4);
    return record;
}

bool SqlTextToCodePage(StringView text, int codePage, std::string& out)
{
    // Neither a default character nor a best-fit look-alike ("é" as "e") may stand in: the text
    // must come back unchanged.
    bool lost = false;
    out = StringToCodePage(codePage, text, &lost);
    // The flag alone does not catch a look-alike substitution; converting back and comparing does.
    if (lost || CodePageToString(codePage, out) != text) {
        out.clear();
        return false;
    }
    return true;
}

namespace {

bool IsSqlWordChar(char16_t c) noexcept
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

String AsciiUpper(StringView s)
{
    String r(s);
    for (char16_t& c : r)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return r;
}

String AsciiLower(StringView s)
{
    String r(s);
    for (char16_t& c : r)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return r;
}

} // namespace

String RecaseSql(StringView text, int capitalization, const std::function<bool(const String& upper)>& isKeyword)
{
    enum class State { None, Single, Double, Block, Line };
    State state = State::None;
    String result;
    result.reserve(text.size());
    String word;
    // Appends the collected word, re-cased if the state is None. It must run before the state
    // changes, so that a word is judged by where it stood: in 'abc' the closing quote flushes abc
    // while the state is still Single.
    const auto flush = [&] {
        if (word.empty())
            return;
        if (state == State::None) {
            const String upper = AsciiUpper(word);
            switch (capitalization) {
            case 1:
                // Without an isKeyword function, modes 1 and 2 leave the words as they are.
                if (isKeyword && isKeyword(upper))
                    word = upper;
                break;
            case 2:
                if (isKeyword && isKeyword(upper))
                    word = AsciiLower(word);
                break;
            case 3:
                word = upper;
                break;
            case 4:
                word = AsciiLower(word);
                break;
            default:
                break;
            }
        }
        result += word;
        word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsSqlWordChar(c)) {
            word += c;
            continue;
        }
        flush();
        result += c;
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        switch (c) {
        case u'\'':
            // A doubled quote needs no special case. In 'it''s' the second quote closes the string
            // and the third reopens it, so the s is still flushed as quoted text.
            if (state == State::None)
                state = State::Single;
            else if (state == State::Single)
                state = State::None;
            break;
        case u'"':
            if (state == State::None)
                state = State::Double;
            else if (state == State::Double)
                state = State::None;
            break;
        case u'/':
            if (next == u'*' && state == State::None)
                state = State::Block;
            break;
        case u'*':
            if (next == u'/' && state == State::Block)
                state = State::None;
            break;
        case u'-':
            // The state changes at the first dash; the second finds it already Line and does
            // nothing. A quote inside the comment has no effect either.
            if (next == u'-' && state == State::None)
                state = State::Line;
            break;
        case u'\n':
            if (state == State::Line)
                state = State::None;
            break;
        default:
            break;
        }
    }
    // A word at the very end has no following character to flush it.
    flush();
    return result;
}
