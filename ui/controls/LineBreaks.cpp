// CRLFToLF and LFToCRLF.
#include "LineBreaks.h"

String CRLFToLF(StringView text)
{
    String result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            result += text[i];
            continue;
        }
        result += u'\n';
        // Skips the LF of a CR LF pair, since its CR has already produced one; CR CR LF therefore
        // gives two LFs.
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

String LFToCRLF(StringView text)
{
    String result;
    // Leaves room for one added CR per 16 characters; with more breaks the string just grows.
    result.reserve(text.size() + text.size() / 16);
    for (char16_t c : text) {
        if (c == u'\n')
            result += u'\r';
        result += c;
    }
    return result;
}
