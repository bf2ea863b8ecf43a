// Fitting a wrapped label's text by whole words.
#include "LabelText.h"

String FitWrappedLabelText(const String& text, int clientHeight, int minHeight,
                           const std::function<int(const String&)>& measureHeight)
{
    String rest = text;
    String shown = rest;
    for (;;) {
        const int height = measureHeight(shown);
        if (height <= clientHeight || height <= minHeight)
            break;
        const size_t blank = rest.find_last_of(u" \t");
        if (blank == String::npos) {
            // A character at a time, a surrogate pair as one.
            rest.pop_back();
            if (!rest.empty() && rest.back() >= 0xD800 && rest.back() <= 0xDBFF)
                rest.pop_back();
        } else {
            rest.erase(blank);
        }
        shown = rest + u"...";
        if (rest.empty())
            break;
    }
    return rest.empty() ? String() : shown;
}
