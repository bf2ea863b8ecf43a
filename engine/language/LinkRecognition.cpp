// Link terminators, the scheme table, colour strings, file-reference colons and link bodies.
#include "LinkRecognition.h"

namespace {

// length counts the UTF-16 units of text and must match the literal, because it bounds how far a
// comparison reads.
struct Scheme {
    TTokenClass cls;
    const char16_t* text;
    int32_t length;
};

// In class order; indexed by class - tcLinkFile.
constexpr Scheme schemes[] = {
    {tcLinkFile, u"file://", 7},       {tcLinkFTP, u"ftp://", 6},       {tcLinkGopher, u"gopher://", 9},
    {tcLinkHTTPS, u"https://", 8},     {tcLinkHTTP, u"http://", 7},     {tcLinkMailTo, u"mailto:", 7},
    {tcLinkNews, u"news://", 7},       {tcLinkNNTP, u"nntp://", 7},     {tcLinkProspero, u"prospero://", 11},
    {tcLinkTelnet, u"telnet://", 9},   {tcLinkTunnel, u"tunnel://", 9}, {tcLinkWAIS, u"wais://", 7},
    {tcLinkPNM, u"pnm://", 6},         {tcLinkRTSPU, u"rtspu://", 8},   {tcLinkRTSP, u"rtsp://", 7},
    {tcLinkMMSU, u"mmsu://", 7},       {tcLinkMMST, u"mmst://", 7},     {tcLinkMMS, u"mms://", 6},
};

// MatchLinkScheme turns away every first character outside 'f'..'w'.
constexpr bool SchemesBeginInRange()
{
    for (const Scheme& s : schemes)
        if (s.text[0] < u'f' || s.text[0] > u'w')
            return false;
    return true;
}
// A scheme added with another first letter breaks the build here; otherwise the inline test in the
// header would silently keep it from ever matching.
static_assert(SchemesBeginInRange());

// The schemes tried for each first letter, in order.
constexpr TTokenClass fSchemes[] = {tcLinkFile, tcLinkFTP, 0};
constexpr TTokenClass gSchemes[] = {tcLinkGopher, 0};
constexpr TTokenClass hSchemes[] = {tcLinkHTTP, tcLinkHTTPS, 0};
constexpr TTokenClass mSchemes[] = {tcLinkMailTo, tcLinkMMS, tcLinkMMST, tcLinkMMSU, 0};
constexpr TTokenClass nSchemes[] = {tcLinkNews, tcLinkNNTP, 0};
constexpr TTokenClass pSchemes[] = {tcLinkPNM, tcLinkProspero, 0};
constexpr TTokenClass rSchemes[] = {tcLinkRTSP, tcLinkRTSPU, 0};
constexpr TTokenClass tSchemes[] = {tcLinkTelnet, tcLinkTunnel, 0};
constexpr TTokenClass wSchemes[] = {tcLinkWAIS, 0};

// Gives a zero-terminated list, or null for a letter such as 'k' that begins no scheme. A scheme
// added to the table is tried only if its letter's list names it too.
const TTokenClass* SchemesFor(char16_t c) noexcept
{
    switch (c) {
    case u'f': return fSchemes;
    case u'g': return gSchemes;
    case u'h': return hSchemes;
    case u'm': return mSchemes;
    case u'n': return nSchemes;
    case u'p': return pSchemes;
    case u'r': return rSchemes;
    case u't': return tSchemes;
    case u'w': return wSchemes;
    default: return nullptr;
    }
}

bool IsHexDigit(char16_t c) noexcept
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Only ASCII counts, so a kana next to a colour string does not prevent the match.
bool IsIdentChar(char16_t c) noexcept
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

} // namespace

int IsLinkTerminator(char16_t c) noexcept
{
    if (c <= 0x20 || (c >= 0x7F && c <= 0x9F))
        return 1;
    switch (c) {
    case u'"': case u'\'': case u'<': case u'>':
    case 0x2018: case 0x2019: case 0x2026: case 0x3008: case 0x3009: case 0x300C: case 0x300D: case 0x300E:
    case 0x300F: case 0x3014: case 0x3015: case 0xFF08: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A:
    case 0xFF1B: case 0xFF3B: case 0xFF3D: case 0xFF40: case 0xFF5B: case 0xFF5D: case 0xFF5E: case 0xFF62:
    case 0xFF63:
        return 1;
    case u',': case u'.': case u':': case u';':
        // These may stand inside a link, as in "a.b", so scanning runs over them and TrimLinkBody
        // removes those left at the end.
        return 2;
    default:
        return 0;
    }
}

// cls must be a scheme class: the index is unchecked, so the 0 that means no match must not come
// here.
const char16_t* LinkSchemeText(TTokenClass cls) noexcept { return schemes[cls - tcLinkFile].text; }

int32_t LinkSchemeLength(TTokenClass cls) noexcept { return schemes[cls - tcLinkFile].length; }

TTokenClass MatchSchemeTable(const char16_t* text, int32_t length, int32_t p) noexcept
{
    const TTokenClass* candidates = SchemesFor(text[p]);
    if (!candidates)
        return 0;
    for (; *candidates; ++candidates) {
        const Scheme& s = schemes[*candidates - tcLinkFile];
        if (p + s.length >= length)
            continue;
        // The choice of list has already matched the first character.
        int32_t i = 1;
        while (i < s.length && text[p + i] == s.text[i])
            ++i;
        if (i == s.length && IsLinkTerminator(text[p + s.length]) != 1)
            return s.cls;
    }
    return 0;
}

// The caller has checked the '#'; this checks the digits and both neighbours.
TTokenClass MatchColorString(const char16_t* text, int32_t length, int32_t p) noexcept
{
    if (p + 3 >= length || !IsHexDigit(text[p + 1]) || !IsHexDigit(text[p + 2]) || !IsHexDigit(text[p + 3]))
        return 0;
    if (p > 0 && IsIdentChar(text[p - 1]))
        return 0;
    // Six digits are tried first and do not fall back to three: "#1234567" gives 0 because a
    // seventh digit follows.
    if (p + 6 < length && IsHexDigit(text[p + 4]) && IsHexDigit(text[p + 5]) && IsHexDigit(text[p + 6]))
        return p + 7 == length || !IsIdentChar(text[p + 7]) ? tcColor6 : 0;
    // Four or five digits fail here, since the fourth is itself an identifier character.
    return p + 4 == length || !IsIdentChar(text[p + 4]) ? tcColor3 : 0;
}

bool HasFileReferenceColon(const char16_t* text, int32_t length, int32_t p, int32_t limit) noexcept
{
    // Colons inside a path or before a number are passed over: in "C:\a: x" the first is followed
    // by '\', and the second one counts.
    for (int32_t q = p; q < limit && text[q] != u'\n'; ++q)
        if (IsFileReferenceColon(text, length, q))
            return true;
    return false;
}

// The first character never goes through Continues, so an opening bracket there has to be
// remembered here.
LinkBodyScanner::LinkBodyScanner(char16_t b, char16_t prefix) noexcept
    : FPrefix(prefix), FParenSeen(b == u'('), FBracketSeen(b == u'['), FInBracket(b == u'['), FBraceSeen(b == u'{')
{
}

bool LinkBodyScanner::Continues(char16_t d) noexcept
{
    switch (d) {
    case u'[':
        FInBracket = FBracketSeen = true;
        return true;
    case u']':
        FInBracket = false;
        return FBracketSeen;
    case u'(':
        FParenSeen = true;
        return true;
    case u')':
        // This is a flag and not a depth: after one '(' every later ')' continues the body.
        return FParenSeen;
    case u'{':
        FBraceSeen = true;
        return true;
    case u'}':
        return FBraceSeen;
    case u' ':
        // A space belongs to the body only between '[' and the next ']'.
        return FInBracket;
    case u'"': case u'\'': case u'`':
        if (d == FPrefix)
            return false;
        // Another kind of quote continues the body only when a quote stands before the link.
        return FPrefix == u'"' || FPrefix == u'\'' || FPrefix == u'`';
    case u'*':
        return FPrefix != u'*';
    case u'|':
        return FPrefix != u'|';
    default:
        return IsLinkTerminator(d) != 1;
    }
}

// With '(' before the link, "a(b))," first loses the comma and then one ')', leaving "a(b)".
// Punctuation uncovered by dropping the bracket stays.
int32_t TrimLinkBody(const char16_t* text, int32_t b, int32_t end, char16_t prefix, bool keepFirst) noexcept
{
    const int32_t keep = keepFirst ? 1 : 0;
    while (end - b > keep && IsLinkTerminator(text[end - 1]) == 2)
        --end;
    if (end - b >= (keepFirst ? 2 : 1)) {
        const char16_t last = text[end - 1];
        if ((prefix == u'(' && last == u')') || (prefix == u'[' && last == u']') || (prefix == u'{' && last == u'}'))
            --end;
    }
    return end;
}
