// The literal analysis of a regular expression and the vectorised scans the prefiltered search uses.
#include "RegExPrefilter.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Bounds that keep the analysis and the scans cheap: an exact set larger than this is dropped, and a
// search is given at most this many literals to look for.
constexpr size_t MaxExact = 16;
constexpr size_t MaxLiterals = 4;
constexpr size_t MaxLiteralLength = 64;
// A search scans for the first units of a match only when they form this many ranges or fewer.
constexpr size_t MaxFirstRanges = 4;

using Set = std::vector<std::u16string>;

// What is known about a piece of the pattern.
struct Info {
    bool HasExact = false; // Exact holds every text the piece can match
    Set Exact;
    bool HasRequired = false; // every match of the piece contains one of Required
    Set Required;
    bool UnitsKnown = false; // the units the piece may take are among Units
    TUnitRanges Units;
    bool ZeroWidth = false; // it takes nothing
    bool Consumes = false;  // every match of it takes a unit
    bool FirstKnown = false; // (when it consumes) every match of it begins with a unit of First
    TUnitRanges First;
    bool BestPrefixKnown = false; // Required came from a run of exact pieces preceded by these units
    TUnitRanges BestPrefix;
};

Info Empty()
{
    Info i;
    i.HasExact = true;
    i.Exact = {std::u16string()};
    i.UnitsKnown = true;
    i.ZeroWidth = true;
    return i;
}

// A piece that takes one or more units, of which nothing else is known.
Info AnyUnits()
{
    Info i;
    i.Consumes = true;
    return i;
}

void AddRanges(TUnitRanges& to, const TUnitRanges& from) { to.insert(to.end(), from.begin(), from.end()); }

TUnitRanges Normalised(TUnitRanges r)
{
    std::sort(r.begin(), r.end());
    TUnitRanges out;
    for (const auto& x : r) {
        if (!out.empty() && x.first <= out.back().second + 1)
            out.back().second = std::max(out.back().second, x.second);
        else
            out.push_back(x);
    }
    return out;
}

TUnitRanges Complement(const TUnitRanges& r)
{
    TUnitRanges out;
    uint32_t next = 0;
    for (const auto& x : Normalised(r)) {
        if (x.first > next)
            out.emplace_back(static_cast<char16_t>(next), static_cast<char16_t>(x.first - 1));
        next = uint32_t(x.second) + 1;
    }
    if (next <= 0xFFFF)
        out.emplace_back(static_cast<char16_t>(next), char16_t(0xFFFF));
    return out;
}

// The units of the code points [from, to].
void AddCodePoints(TUnitRanges& to, char32_t from, char32_t last)
{
    if (from <= 0xFFFF)
        to.emplace_back(static_cast<char16_t>(from), static_cast<char16_t>(std::min<char32_t>(last, 0xFFFF)));
    if (last >= 0x10000)
        to.emplace_back(char16_t(0xD800), char16_t(0xDFFF));
}

bool HasEmpty(const Set& s)
{
    return std::any_of(s.begin(), s.end(), [](const std::u16string& t) { return t.empty(); });
}

void Unique(Set& s)
{
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
}

// How much a set of literals narrows a search: its shortest member counts, then fewer members.
bool Better(const Set& a, const Set& b)
{
    if (b.empty())
        return !a.empty();
    if (a.empty())
        return false;
    auto shortest = [](const Set& s) {
        size_t n = SIZE_MAX;
        for (const auto& t : s)
            n = std::min(n, t.size());
        return n;
    };
    const size_t la = shortest(a), lb = shortest(b);
    return la != lb ? la > lb : a.size() < b.size();
}

// A set is worth searching for when it is small and no member is empty; a single unit must be
// outside ASCII to be rare enough.
bool Usable(const Set& s)
{
    if (s.empty() || s.size() > MaxLiterals)
        return false;
    for (const auto& t : s)
        if (t.empty() || (t.size() == 1 && t[0] < 0x80))
            return false;
    return true;
}

// Characters that case folding leaves alone and that no other character folds to.
bool Caseless(char16_t c)
{
    if (c < 0x80)
        return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xFF01 && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF9F);
}

class Parser {
public:
    Parser(StringView p, bool ignoreCase) : P(p), IgnoreCase(ignoreCase) {}

    // Empty when the pattern cannot be prefiltered.
    Set Run()
    {
        Info i = Alternation();
        if (Unsound || At != P.size())
            return {};
        Analysed = true;
        FirstKnown = i.Consumes && i.FirstKnown;
        First = Normalised(i.First);
        Set best = i.HasRequired ? i.Required : Set();
        if (!Usable(best))
            return {};
        PrefixKnown = i.BestPrefixKnown;
        Prefix = Normalised(i.BestPrefix);
        return best;
    }

    bool Analysed = false; // the whole pattern was read and keeps to its line
    bool PrefixKnown = false;
    TUnitRanges Prefix;
    bool FirstKnown = false;
    TUnitRanges First;

private:
    StringView P;
    bool IgnoreCase;
    size_t At = 0;
    bool Unsound = false;

    bool More() const { return At < P.size() && !Unsound; }

    Info Fail()
    {
        Unsound = true;
        return Info();
    }

    Info Alternation()
    {
        std::vector<Info> branches{Sequence()};
        while (More() && P[At] == u'|') {
            ++At;
            branches.push_back(Sequence());
        }
        if (branches.size() == 1)
            return branches[0];
        Info r;
        r.HasExact = r.HasRequired = true;
        r.UnitsKnown = r.ZeroWidth = r.Consumes = r.FirstKnown = true;
        for (const Info& b : branches) {
            r.UnitsKnown = r.UnitsKnown && b.UnitsKnown;
            AddRanges(r.Units, b.Units);
            r.ZeroWidth = r.ZeroWidth && b.ZeroWidth;
            r.Consumes = r.Consumes && b.Consumes;
            r.FirstKnown = r.FirstKnown && b.Consumes && b.FirstKnown;
            AddRanges(r.First, b.First);
            if (!b.HasExact)
                r.HasExact = false;
            else
                r.Exact.insert(r.Exact.end(), b.Exact.begin(), b.Exact.end());
            if (!b.HasRequired)
                r.HasRequired = false;
            else
                r.Required.insert(r.Required.end(), b.Required.begin(), b.Required.end());
        }
        Unique(r.Exact);
        Unique(r.Required);
        if (r.Exact.size() > MaxExact)
            r.HasExact = false;
        if (r.Required.size() > MaxLiterals || HasEmpty(r.Required))
            r.HasRequired = false;
        if (!r.HasExact)
            r.Exact.clear();
        if (!r.HasRequired)
            r.Required.clear();
        return r;
    }

    Info Sequence()
    {
        Set run{std::u16string()}; // the exact texts of the pieces since the last inexact one
        bool allExact = true;
        Set best;
        Info r;
        r.UnitsKnown = r.ZeroWidth = true; // (so far)
        bool firstSeen = false;
        // The units the pieces before the run may take.
        bool runPrefixKnown = true;
        TUnitRanges runPrefix;
        auto flush = [&] {
            if (!HasEmpty(run) && Better(run, best)) {
                best = run;
                r.BestPrefixKnown = runPrefixKnown;
                r.BestPrefix = runPrefix;
            }
        };
        while (More() && P[At] != u'|' && P[At] != u')') {
            Info piece = Quantified();
            if (Unsound)
                return Info();
            if (piece.HasRequired && Better(piece.Required, best) && !HasEmpty(piece.Required)) {
                best = piece.Required;
                r.BestPrefixKnown = false;
            }
            if (!firstSeen && !piece.ZeroWidth) {
                firstSeen = true;
                r.FirstKnown = piece.Consumes && piece.FirstKnown;
                r.First = piece.First;
            }
            const bool unitsBeforeKnown = r.UnitsKnown;
            const TUnitRanges unitsBefore = r.Units;
            r.UnitsKnown = r.UnitsKnown && piece.UnitsKnown;
            AddRanges(r.Units, piece.Units);
            r.ZeroWidth = r.ZeroWidth && piece.ZeroWidth;
            r.Consumes = r.Consumes || piece.Consumes;
            bool joined = false;
            if (piece.HasExact && run.size() * piece.Exact.size() <= MaxExact) {
                Set product;
                for (const auto& a : run)
                    for (const auto& b : piece.Exact)
                        product.push_back(a + b);
                Unique(product);
                const bool fits = std::all_of(product.begin(), product.end(),
                                              [](const std::u16string& t) { return t.size() <= MaxLiteralLength; });
                if (fits) {
                    run = std::move(product);
                    joined = true;
                }
            }
            if (!joined) {
                allExact = false;
                flush();
                const bool exact = piece.HasExact && piece.Exact.size() <= MaxExact;
                run = exact ? piece.Exact : Set{std::u16string()};
                // The new run begins with this piece, or after it.
                runPrefixKnown = exact ? unitsBeforeKnown : r.UnitsKnown;
                runPrefix = exact ? unitsBefore : r.Units;
            }
        }
        flush();
        r.HasExact = allExact;
        if (allExact)
            r.Exact = run;
        r.HasRequired = !best.empty();
        r.Required = best;
        return r;
    }

    Info Quantified()
    {
        Info atom = Atom();
        while (More()) {
            size_t min = 0, max = 0;
            const char16_t c = P[At];
            if (c == u'?' || c == u'*' || c == u'+') {
                min = c == u'+' ? 1 : 0;
                max = c == u'?' ? 1 : 2;
                ++At;
            } else if (c == u'{') {
                if (!Interval(min, max))
                    return Fail();
            } else {
                break;
            }
            // A lazy or possessive mark, or (in one syntax) a repeat of the repeat: neither changes
            // whether the piece can be empty.
            if (More() && (P[At] == u'?' || P[At] == u'+'))
                ++At;
            Info r;
            r.UnitsKnown = atom.UnitsKnown;
            r.Units = atom.Units;
            r.ZeroWidth = atom.ZeroWidth;
            r.Consumes = min >= 1 && atom.Consumes;
            r.FirstKnown = atom.FirstKnown;
            r.First = atom.First;
            if (min >= 1 && atom.HasRequired) {
                r.HasRequired = true;
                r.Required = atom.Required;
            }
            if (min == 1 && max == 1) {
                r = atom;
            } else if (min == 0 && max == 1 && atom.HasExact) {
                r.HasExact = true;
                r.Exact = atom.Exact;
                r.Exact.push_back(std::u16string());
                Unique(r.Exact);
            }
            atom = r;
        }
        return atom;
    }

    // {n}, {n,} or {n,m}; other forms read differently in the two syntaxes.
    bool Interval(size_t& min, size_t& max)
    {
        size_t i = At + 1;
        auto number = [&](size_t& out) {
            const size_t from = i;
            out = 0;
            while (i < P.size() && P[i] >= u'0' && P[i] <= u'9' && i - from < 6)
                out = out * 10 + (P[i++] - u'0');
            return i > from;
        };
        if (!number(min))
            return false;
        max = min;
        if (i < P.size() && P[i] == u',') {
            ++i;
            if (!number(max))
                max = SIZE_MAX;
            else if (max < min)
                return false;
        }
        if (i >= P.size() || P[i] != u'}')
            return false;
        At = i + 1;
        if (max > 1)
            max = 2;
        return true;
    }

    Info Char(char32_t c)
    {
        if (c == u'\n' || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return Fail();
        Info r;
        std::u16string text;
        if (c >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(c));
        }
        r.Consumes = true;
        if (IgnoreCase && (c >= 0x10000 || !Caseless(static_cast<char16_t>(c))))
            return r; // folding may match other characters
        r.HasExact = r.HasRequired = true;
        r.Exact = r.Required = {text};
        r.UnitsKnown = r.FirstKnown = true;
        for (const char16_t u : text)
            r.Units.emplace_back(u, u);
        r.First = {{text[0], text[0]}};
        return r;
    }

    // A hexadecimal number of up to max digits (at least one), or -1.
    long Hex(size_t max)
    {
        long v = 0;
        size_t n = 0;
        while (At < P.size() && n < max) {
            const char16_t d = P[At];
            const int x = d >= u'0' && d <= u'9' ? d - u'0'
                          : d >= u'a' && d <= u'f' ? d - u'a' + 10
                          : d >= u'A' && d <= u'F' ? d - u'A' + 10
                                                   : -1;
            if (x < 0)
                break;
            v = v * 16 + x;
            ++At;
            ++n;
        }
        return n == 0 ? -1 : v;
    }

    // The character of an escape that stands for one character, after the backslash; -1 for none.
    long EscapedChar(char16_t e)
    {
        switch (e) {
        case u't': return 0x09;
        case u'n': return 0x0A;
        case u'v': return 0x0B;
        case u'f': return 0x0C;
        case u'r': return 0x0D;
        case u'a': return 0x07;
        case u'e': return 0x1B;
        case u'x': {
            if (At < P.size() && P[At] == u'{') {
                ++At;
                const long v = Hex(8);
                if (v < 0 || v > 0x10FFFF || At >= P.size() || P[At] != u'}')
                    return -1;
                ++At;
                return v;
            }
            // \xHH above ASCII names a byte of the encoding, not a character.
            const long v = Hex(2);
            return v < 0x80 ? v : -1;
        }
        case u'u': {
            const size_t from = At;
            const long v = Hex(4);
            return At - from == 4 && (v < 0xD800 || v > 0xDFFF) ? v : -1;
        }
        default:
            // Escaped punctuation and escaped characters outside ASCII stand for themselves (not the
            // quotes and angle brackets, anchors in some syntaxes).
            if ((e < 0x80 && e > 0x20 && std::u16string_view(u".\\*+?()[]{}|^$/-#&~!\"%,:;=@_ ").find(e) !=
                                             std::u16string_view::npos) ||
                (e >= 0x80 && (e < 0xD800 || e > 0xDFFF)))
                return e;
            return -1;
        }
    }

    Info Atom()
    {
        const char16_t c = P[At];
        switch (c) {
        case u'(':
            return Group();
        case u'[':
            return Class();
        case u'.':
            ++At;
            return AnyUnits(); // any character but a line feed
        case u'^':
        case u'$':
            ++At;
            return Empty();
        case u'*':
        case u'+':
        case u'?':
        case u'{':
            return Fail(); // a repeat of nothing
        case u'\\': {
            if (At + 1 >= P.size())
                return Fail();
            const char16_t e = P[At + 1];
            At += 2;
            switch (e) {
            case u'b': case u'B': case u'A': case u'z': case u'Z':
                return Empty();
            case u'w': case u'd': case u'S': case u'h':
                return AnyUnits(); // classes without a line feed
            default: {
                const long v = EscapedChar(e);
                if (v < 0)
                    return Fail(); // \s, \W, \G, \K, \p, \k, \1, \R, \X, ... : left to the plain search
                return Char(static_cast<char32_t>(v));
            }
            }
        }
        default:
            break;
        }
        ++At;
        if (c >= 0xD800 && c <= 0xDBFF && At < P.size() && P[At] >= 0xDC00 && P[At] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (P[At] - 0xDC00);
            ++At;
            return Char(cp);
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            return Fail();
        return Char(c);
    }

    Info Group()
    {
        ++At;
        enum { Capture, LookAround } kind = Capture;
        if (At < P.size() && P[At] == u'?') {
            const char16_t k = At + 1 < P.size() ? P[At + 1] : 0;
            if (k == u':' || k == u'>') {
                At += 2;
            } else if (k == u'=' || k == u'!') {
                At += 2;
                kind = LookAround;
            } else if (k == u'<' && At + 2 < P.size() && (P[At + 2] == u'=' || P[At + 2] == u'!')) {
                At += 3;
                kind = LookAround;
            } else if (k == u'<' || k == u'\'') {
                // A named group: the name runs to its closing mark.
                const char16_t close = k == u'<' ? u'>' : u'\'';
                const size_t end = P.find(close, At + 2);
                if (end == StringView::npos || end == At + 2)
                    return Fail();
                for (size_t i = At + 2; i < end; ++i)
                    if (!(P[i] == u'_' || (P[i] >= u'0' && P[i] <= u'9') || (P[i] >= u'a' && P[i] <= u'z') ||
                          (P[i] >= u'A' && P[i] <= u'Z')))
                        return Fail();
                At = end + 1;
            } else {
                return Fail(); // options, comments, conditions, absence: left to the plain search
            }
        }
        Info inner = Alternation();
        if (Unsound || At >= P.size() || P[At] != u')')
            return Fail();
        ++At;
        return kind == LookAround ? Empty() : inner;
    }

    // A bracketed class: whether it may match a line feed decides soundness; a small one of single
    // characters is an exact set.
    Info Class()
    {
        ++At;
        bool negated = false;
        if (At < P.size() && P[At] == u'^') {
            negated = true;
            ++At;
        }
        if (At < P.size() && P[At] == u']')
            return Fail();
        bool lineFeed = false; // the listed items include a line feed
        bool exact = true;
        // Under ignore case the units are known when every listed one is caseless (nothing folds to
        // it, it folds to nothing): kana and kanji classes.
        bool unitsKnown = !IgnoreCase || !negated;
        TUnitRanges units;
        Set members;
        auto add = [&](char32_t from, char32_t to) {
            if (from <= 0x0A && 0x0A <= to)
                lineFeed = true;
            for (char32_t c = from; IgnoreCase && unitsKnown && c <= to; ++c)
                if (c >= 0x10000 || !Caseless(static_cast<char16_t>(c)))
                    unitsKnown = false;
            AddCodePoints(units, from, to);
            if (to - from >= MaxExact || members.size() + (to - from + 1) > MaxExact) {
                exact = false;
                return;
            }
            for (char32_t c = from; c <= to; ++c) {
                Info one = Char(c == 0x0A ? 0x20 : c); // (a line feed is noted above)
                if (c == 0x0A || !one.HasExact)
                    exact = false;
                else
                    members.push_back(one.Exact[0]);
            }
        };
        // One item's character, or -1 for a class escape (whose line feed is noted), -2 for unknown.
        auto item = [&]() -> long {
            const char16_t c = P[At];
            if (c == u'[')
                return -2; // nested classes and POSIX brackets
            if (c == u'&' && At + 1 < P.size() && P[At + 1] == u'&')
                return -2;
            if (c != u'\\') {
                ++At;
                if (c >= 0xD800 && c <= 0xDBFF && At < P.size() && P[At] >= 0xDC00 && P[At] <= 0xDFFF)
                    return 0x10000 + ((long(c) - 0xD800) << 10) + (P[At++] - 0xDC00);
                return c >= 0xD800 && c <= 0xDFFF ? -2 : c;
            }
            if (At + 1 >= P.size())
                return -2;
            const char16_t e = P[At + 1];
            At += 2;
            switch (e) {
            case u'w': case u'd': case u'S': case u'h':
                exact = unitsKnown = false;
                return -1;
            case u's': case u'W': case u'D': case u'H':
                exact = unitsKnown = false;
                lineFeed = true;
                return -1;
            case u'b':
                return 0x08; // a backspace inside a class
            default: {
                const long v = EscapedChar(e);
                return v < 0 ? -2 : v;
            }
            }
        };
        while (true) {
            if (At >= P.size())
                return Fail();
            if (P[At] == u']') {
                ++At;
                break;
            }
            const long from = item();
            if (from == -2)
                return Fail();
            if (from == -1)
                continue;
            if (At + 1 < P.size() && P[At] == u'-' && P[At + 1] != u']') {
                ++At;
                const long to = item();
                if (to < 0 || to < from)
                    return Fail();
                add(static_cast<char32_t>(from), static_cast<char32_t>(to));
            } else {
                add(static_cast<char32_t>(from), static_cast<char32_t>(from));
            }
        }
        if (negated ? !lineFeed : lineFeed)
            return Fail(); // the class may match a line feed
        Info r = AnyUnits();
        if (unitsKnown) {
            r.UnitsKnown = r.FirstKnown = true;
            r.Units = negated ? Complement(units) : Normalised(units);
            r.First = r.Units;
        }
        if (!negated && exact && !members.empty()) {
            Unique(members);
            r.HasExact = true;
            r.Exact = members;
            if (members.size() <= MaxLiterals) {
                r.HasRequired = true;
                r.Required = members;
            }
        }
        return r;
    }
};

// First units worth scanning for: a few ranges outside ASCII (ASCII is in every line), no surrogate (the
// search never begins at a pair's second unit) and, under ignore case, only units without case.
bool ScannableFirst(const TUnitRanges& first, bool ignoreCase)
{
    if (first.empty() || first.size() > MaxFirstRanges)
        return false;
    for (const auto& [from, to] : first) {
        if (from < 0x80 || (from <= 0xDFFF && to >= 0xD800))
            return false;
        for (char32_t c = from; ignoreCase && c <= to; ++c)
            if (!Caseless(static_cast<char16_t>(c)))
                return false;
    }
    return true;
}

} // namespace

bool InUnitRanges(const TUnitRanges& ranges, char16_t c) noexcept
{
    for (const auto& r : ranges)
        if (c >= r.first && c <= r.second)
            return true;
    return false;
}

TRegExLiterals AnalyseRegExPattern(StringView pattern, bool ignoreCase)
{
    TRegExLiterals r;
    Parser parser(pattern, ignoreCase);
    r.Literals = parser.Run();
    if (!r.Literals.empty()) {
        r.PrefixKnown = parser.PrefixKnown;
        r.Prefix = parser.Prefix;
        r.FirstKnown = parser.FirstKnown;
        r.First = parser.First;
    } else if (parser.Analysed && parser.FirstKnown && ScannableFirst(parser.First, ignoreCase)) {
        r.FirstKnown = r.ScanFirst = true;
        r.First = parser.First;
    }
    return r;
}

int FindUnitInRanges(const char16_t* text, int from, int to, const TUnitRanges& ranges) noexcept
{
    int i = from;
#ifdef __SSE2__
    if (!ranges.empty() && ranges.size() <= MaxFirstRanges) {
        // A unit c lies in [lo, hi] when c - lo, wrapped, is at most hi - lo: a saturated subtraction
        // of hi - lo from it gives zero.
        __m128i low[MaxFirstRanges], span[MaxFirstRanges];
        const size_t n = ranges.size();
        for (size_t k = 0; k < n; ++k) {
            low[k] = _mm_set1_epi16(static_cast<short>(ranges[k].first));
            span[k] = _mm_set1_epi16(static_cast<short>(ranges[k].second - ranges[k].first));
        }
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= to; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            __m128i hit = zero;
            for (size_t k = 0; k < n; ++k)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, low[k]), span[k]), zero));
            if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)))
                return i + __builtin_ctz(mask) / 2;
        }
    }
#endif
    for (; i < to; ++i)
        if (InUnitRanges(ranges, text[i]))
            return i;
    return -1;
}

int FindLiteralUnits(const char16_t* text, int from, int to, const std::u16string& literal) noexcept
{
    const int n = static_cast<int>(literal.size());
    if (n == 0 || to - from < n)
        return -1;
    const int lastStart = to - n; // the last index a match may begin at
    const char16_t first = literal[0], last = literal[n - 1];
    int i = from;
#ifdef __SSE2__
    const __m128i vf = _mm_set1_epi16(static_cast<short>(first));
    const __m128i vl = _mm_set1_epi16(static_cast<short>(last));
    // Eight alignments at once: the first and the last unit of the literal compared side by side.
    for (; i + 7 <= lastStart; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + n - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, vf), _mm_cmpeq_epi16(b, vl))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            const int at = i + bit / 2;
            if (n <= 2 || std::memcmp(text + at + 1, literal.data() + 1, sizeof(char16_t) * (n - 2)) == 0)
                return at;
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; i <= lastStart; ++i)
        if (text[i] == first && text[i + n - 1] == last &&
            (n <= 2 || std::memcmp(text + i + 1, literal.data() + 1, sizeof(char16_t) * (n - 2)) == 0))
            return i;
    return -1;
}

int FindLineFeed(const char16_t* text, int from, int to) noexcept
{
    int i = from;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(0x0A);
    for (; i + 8 <= to; i += 8) {
        const unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), lf)));
        if (mask)
            return i + __builtin_ctz(mask) / 2;
    }
#endif
    for (; i < to; ++i)
        if (text[i] == u'\n')
            return i;
    return -1;
}

int FindLastLineFeed(const char16_t* text, int from, int to) noexcept
{
    int i = to;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(0x0A);
    for (; i - 8 >= from; i -= 8) {
        const unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i - 8)), lf)));
        if (mask)
            return i - 8 + (31 - __builtin_clz(mask)) / 2;
    }
#endif
    for (; i > from; --i)
        if (text[i - 1] == u'\n')
            return i - 1;
    return -1;
}
