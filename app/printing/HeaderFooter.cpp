// The expansion of the header and footer tokens.
#include "app/printing/HeaderFooter.h"

#include "base/Numbers.h"

namespace {

// The name after the last folder separator, whichever the path uses.
String NamePart(const String& path)
{
    const size_t slash = path.find_last_of(u"\\/:");
    return slash == String::npos ? path : path.substr(slash + 1);
}

} // namespace

String ExpandHeaderFooter(StringView text, const THeaderFooterValues& v)
{
    String result;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'&') {
            result += c;
            continue;
        }
        if (++i >= text.size())
            break;
        switch (text[i]) {
        case u'a': result += IntToStr(v.PageCount); break;
        case u'd': if (v.Date) result += v.Date(); break;
        case u'f': result += NamePart(v.FileName); break;
        case u'n': result += v.FileName; break;
        case u'p': result += IntToStr(v.CurrentPage); break;
        case u't': if (v.Time) result += v.Time(); break;
        default: result += text[i]; break;
        }
    }
    return result;
}
