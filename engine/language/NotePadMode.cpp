// TNotePadMode: the delimiter blocks with their stored form, and the shared dictionaries.
#include "NotePadMode.h"

#include "OnigLibrary.h"

namespace {

struct SharedDictionaries {
    // The regular-expression libraries are made first so that they are freed after the words
    // whose engines they serve.
    SharedDictionaries()
    {
        OnigurumaLibrary();
        OnigmoLibrary();
    }
    TWordDictionary HTML, CSS, JavaScript, VBScript; // freed in reverse order
};

SharedDictionaries& Shared()
{
    // Made at the first call and kept until exit, so references to the dictionaries stay valid for
    // the whole run.
    static SharedDictionaries shared;
    return shared;
}

// Works on a copy and leaves tags, quotes and the escape character as given: a LineComment1 of
// "rem" is stored as "REM".
TConfig Stored(const TConfig& config)
{
    TConfig c = config;
    for (String* s : {&c.CommentBegin1, &c.CommentEnd1, &c.LineComment1, &c.CommentBegin2, &c.CommentEnd2,
                      &c.LineComment2})
        *s = AsciiUpperCase(*s);
    return c;
}

} // namespace

// The length never changes, so positions in the result are positions in s; 'é' and full-width
// letters stay as they are.
String AsciiUpperCase(StringView s)
{
    String result(s);
    for (auto& c : result)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
    return result;
}

TWordDictionary& SharedHTMLWords() { return Shared().HTML; }
TWordDictionary& SharedCSSWords() { return Shared().CSS; }
TWordDictionary& SharedJavaScriptWords() { return Shared().JavaScript; }
TWordDictionary& SharedVBScriptWords() { return Shared().VBScript; }

// Fetching the shared dictionaries here completes them before the mode, so even a static mode is
// destroyed before they are. Only FWords belongs to the mode.
TNotePadMode::TNotePadMode()
    : FWords(std::make_unique<TWordDictionary>()), FHTMLWords(&SharedHTMLWords()), FCSSWords(&SharedCSSWords()),
      FJavaScriptWords(&SharedJavaScriptWords()), FVBScriptWords(&SharedVBScriptWords())
{
}

TNotePadMode::~TNotePadMode() = default;

// Config() returns the upper-cased delimiters, not the spelling passed in.
void TNotePadMode::SetConfig(const TConfig& config) { FConfig = Stored(config); }
void TNotePadMode::SetHTMLConfig(const TConfig& config) { FHTMLConfig = Stored(config); }
void TNotePadMode::SetCSSConfig(const TConfig& config) { FCSSConfig = Stored(config); }
void TNotePadMode::SetJavaScriptConfig(const TConfig& config) { FJavaScriptConfig = Stored(config); }
void TNotePadMode::SetVBScriptConfig(const TConfig& config) { FVBScriptConfig = Stored(config); }
// Folded like the comment delimiters, so letters in the marker compare without regard to case once
// the text is folded too.
void TNotePadMode::SetScriptBegin(const String& s) { FScriptBegin = AsciiUpperCase(s); }
void TNotePadMode::SetScriptEnd(const String& s) { FScriptEnd = AsciiUpperCase(s); }
