// The rules that find links (URLs by scheme), file references and colour strings in text; shared
// by the highlighting parser and the link tokenizer.
#pragma once

#include "TokenClass.h"

#include <cstdint>

// How a character ends a link: 1 stop, 2 trailing punctuation (",", ".", ":", ";"), 0 other.
int IsLinkTerminator(char16_t c) noexcept;

// MatchLinkScheme for a character at p that begins some scheme.
TTokenClass MatchSchemeTable(const char16_t* text, int32_t length, int32_t p) noexcept;
// The class (tcLinkFile .. tcLinkMMS) of a scheme that matches at p, or 0. A scheme matches when
// its text stands at p (case-sensitive) and a character that is not a stop character follows it.
// The parser asks at every token: the schemes begin with lower-case letters from 'f' to 'w', and any
// other character is turned away without a call.
inline TTokenClass MatchLinkScheme(const char16_t* text, int32_t length, int32_t p) noexcept
{
    return text[p] >= u'f' && text[p] <= u'w' ? MatchSchemeTable(text, length, p) : 0;
}
// The scheme text of a scheme class ("http://"), and its length.
const char16_t* LinkSchemeText(TTokenClass cls) noexcept;
int32_t LinkSchemeLength(TTokenClass cls) noexcept;

// tcColor6 or tcColor3 for a colour string "#rrggbb" / "#rgb" whose '#' is at p, else 0.
TTokenClass MatchColorString(const char16_t* text, int32_t length, int32_t p) noexcept;

// A character that may begin a file reference: above U+0020, not '-', not a digit, not ':'.
inline bool CanStartFileReference(char16_t c) noexcept { return c > 0x20 && c != u'-' && !(c >= u'0' && c <= u':'); }
// A colon that ends a file reference: the text's last character, or one not followed by '-', a
// digit or '\'.
inline bool IsFileReferenceColon(const char16_t* text, int32_t length, int32_t q) noexcept
{
    if (text[q] != u':')
        return false;
    if (q + 1 >= length)
        return true;
    const char16_t n = text[q + 1];
    return n != u'-' && n != u'\\' && !(n >= u'0' && n <= u'9');
}
// Whether such a colon lies in [p, limit) before the first line feed; limit is at most the text's
// length.
bool HasFileReferenceColon(const char16_t* text, int32_t length, int32_t p, int32_t limit) noexcept;
// How far from the start of its logical line the colon of a file reference may lie.
constexpr int32_t FileReferenceReach = 32770;

// The bracket memories of a link body while it is scanned.
class LinkBodyScanner {
public:
    // b: the body's first character (taken unchecked); prefix: the character before the link.
    LinkBodyScanner(char16_t b, char16_t prefix) noexcept;
    // Whether d continues the body; updates the memories.
    bool Continues(char16_t d) noexcept;

private:
    char16_t FPrefix;
    bool FParenSeen, FBracketSeen, FInBracket, FBraceSeen;
};

// Trims a stopped body [b, end): trailing punctuation, then a character that closes the bracket
// standing before the link. keepFirst: the link tokenizer keeps the body's first character and
// drops a closing bracket only from two or more characters; the highlighter may empty the body.
int32_t TrimLinkBody(const char16_t* text, int32_t b, int32_t end, char16_t prefix, bool keepFirst) noexcept;
