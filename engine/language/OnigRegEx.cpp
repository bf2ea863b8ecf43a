// TOnigRegEx and the conversion of typed replacement texts.
#include "OnigRegEx.h"

#include "OnigLibrary.h"

// Ties the shared engine to the process-wide Oniguruma object and rewrites typed replacement texts
// into templates for Expand. LibraryAvailable tries the load again after an earlier failure.
TOnigRegEx::TOnigRegEx() : OnigBinding(OnigurumaLibrary()) {}

String TOnigRegEx::GetAboutText() { return OnigurumaLibrary().AboutText(); }

bool TOnigRegEx::LibraryAvailable() { return OnigurumaLibrary().Load(); }

String TOnigRegEx::ConvertReplaceText(StringView text)
{
    String result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\\') {
            result += c;
            continue;
        }
        // Steps onto the escaped character, so the loop's own increment then moves past the whole
        // pair.
        if (++i >= text.size())
            break; // a lone backslash at the end adds nothing
        const char16_t e = text[i];
        switch (e) {
        case u'a': result += u'\x07'; break;
        case u'b': result += u'\x08'; break;
        case u'e': result += u'\x1B'; break;
        case u'f': result += u'\x0C'; break;
        case u'n': result += u'\n'; break;
        case u'r': result += u'\r'; break;
        case u't': result += u'\t'; break;
        case u'v': result += u'\x0B'; break;
        case u'k': result += u"\\k"; break; // \k<name> is left for Expand
        default:
            // Takes a single digit: \12 becomes \k<1>2, that is group 1 followed by a plain 2,
            // while \0 goes to the else branch and gives 0.
            if (e >= u'1' && e <= u'9') {
                result += u"\\k<";
                result += e;
                result += u'>';
            } else {
                result += e; // covers \\ too
            }
        }
    }
    return result;
}
