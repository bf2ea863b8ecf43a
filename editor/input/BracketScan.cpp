// Matching brackets over the whole text for the go-to-bracket command.
#include "editor/input/BracketScan.h"

#include <algorithm>

namespace {

int32_t IndexIn(const String& set, char16_t c) noexcept
{
    if (c == 0)
        return -1;
    const size_t i = set.find(c);
    return i == String::npos ? -1 : static_cast<int32_t>(i);
}

TBracketTarget Collapsed(int32_t at) noexcept { return {at, at}; }

} // namespace

int32_t FindPartnerForward(const TStringBuffer& text, int32_t from, char16_t self, char16_t partner)
{
    int32_t depth = 0;
    const int32_t length = text.Length();
    for (int32_t p = from; p < length; ++p) {
        const char16_t c = text.Get(p);
        if (c == 0)
            break;
        if (c == self)
            ++depth;
        else if (c == partner && --depth == 0)
            return p;
    }
    return -1;
}

int32_t FindPartnerBackward(const TStringBuffer& text, int32_t from, char16_t self, char16_t partner)
{
    int32_t depth = 0;
    for (int32_t p = from; p >= 0; --p) {
        const char16_t c = text.Get(p);
        if (c == self)
            ++depth;
        else if (c == partner && --depth == 0)
            return p;
    }
    return -1;
}

std::optional<TBracketTarget> BracketTarget(const TStringBuffer& text, int32_t anchor, int32_t caret, bool extend,
                                            const String& open, const String& close)
{
    const int32_t c = caret;
    const int32_t length = text.Length();
    const auto at = [&](int32_t p) -> char16_t { return p >= 0 && p < length ? text.Get(p) : u'\0'; };

    // An opening bracket at the caret: to its closing partner.
    if (const int32_t k = IndexIn(open, at(c)); k >= 0) {
        const int32_t f = FindPartnerForward(text, c, open[k], close[k]);
        if (f >= 0) {
            if (!extend)
                return Collapsed(f);
            return anchor == f + 1 ? Collapsed(f + 1) : TBracketTarget{c, f + 1};
        }
    }

    // A closing bracket at the caret, or else just before it: back to its opening partner.
    int32_t s = -1;
    int32_t k = IndexIn(close, at(c));
    if (k >= 0) {
        s = c;
    } else if (c > 0 && (k = IndexIn(close, at(c - 1))) >= 0) {
        s = c - 1;
    }
    if (s >= 0) {
        const int32_t f = FindPartnerBackward(text, s, close[k], open[k]);
        if (f >= 0) {
            if (!extend)
                return Collapsed(f);
            if (s == c - 1) // both brackets, the caret at the opening one
                return anchor == f ? Collapsed(f) : TBracketTarget{s + 1, f};
            return anchor == f + 1 ? Collapsed(f + 1) : TBracketTarget{s, f + 1}; // the inside only
        }
    }

    // The innermost pair around the caret: back over closed pairs to an opening bracket.
    int32_t o = -1, ko = -1;
    for (int32_t p = std::min(c, length); p >= 0;) {
        const char16_t ch = at(p);
        if (const int32_t kc = IndexIn(close, ch); kc >= 0) {
            const int32_t q = FindPartnerBackward(text, p, close[kc], open[kc]);
            p = q >= 0 ? q - 1 : p - 1;
            continue;
        }
        if ((ko = IndexIn(open, ch)) >= 0) {
            o = p;
            break;
        }
        --p;
    }
    if (o < 0)
        return std::nullopt;
    const int32_t f = FindPartnerForward(text, o, open[ko], close[ko]);
    if (f < 0 || f <= c)
        return std::nullopt;
    if (!extend)
        return Collapsed(f);
    return anchor == f && caret == o + 1 ? Collapsed(f) : TBracketTarget{o + 1, f};
}
