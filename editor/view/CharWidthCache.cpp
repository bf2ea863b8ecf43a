// TCharWidthCache: base widths from one table and four dictionaries, then the cluster rules.
#include "CharWidthCache.h"

#include "ControlCharNames.h"
#include "EmojiProperties.h"
#include "engine/text/CharProperties.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr char32_t ZWNJ = 0x200C;
constexpr char32_t VS16 = 0xFE0F;

bool IsEmoji(char32_t cp) noexcept { return HasEmojiProperty(cp); }
bool IsPresentation(char32_t cp) noexcept { return IsEmojiPresentation(cp); }
bool IsModifierBase(char32_t cp) noexcept { return IsEmojiModifierBase(cp); }
// Ideographic variation selectors; an unpaired U+DB40 is the first half of one.
bool IsIVS(char32_t cp) noexcept { return (cp >= 0xE0100 && cp <= 0xE01EF) || cp == 0xDB40; }

// The code point at p and its length in units; 0 at the terminating zero. An unpaired surrogate
// counts as its own value.
char32_t CodePointAt(const char16_t* p, int* units) noexcept
{
    if (IsHighSurrogate(p[0]) && IsLowSurrogate(p[1])) {
        *units = 2;
        return 0x10000 + ((static_cast<char32_t>(p[0]) - 0xD800) << 10) + (p[1] - 0xDC00);
    }
    *units = p[0] ? 1 : 0;
    return p[0];
}

// The code point that ends just before p, never reading before lineStart; 0 when there is none.
char32_t CodePointBefore(const char16_t* lineStart, const char16_t* p, int* units) noexcept
{
    *units = 0;
    if (!lineStart || p <= lineStart)
        return 0;
    if (IsLowSurrogate(p[-1]) && p - lineStart >= 2 && IsHighSurrogate(p[-2])) {
        *units = 2;
        return 0x10000 + ((static_cast<char32_t>(p[-2]) - 0xD800) << 10) + (p[-1] - 0xDC00);
    }
    *units = 1;
    return p[-1];
}

// The end of an emoji sequence whose first code point ends at q: modifiers and inert code points
// belong to it, and a ZWJ joins the next code point when that is an emoji.
const char16_t* SequenceEnd(const char16_t* q) noexcept
{
    for (;;) {
        int n = 0;
        const char32_t d = CodePointAt(q, &n);
        if (d == 0)
            return q;
        if (IsSkinToneModifier(d) || IsInertEmojiPart(d)) {
            q += n;
            continue;
        }
        if (d != ZWJ)
            return q;
        q += n;
        int m = 0;
        const char32_t e = CodePointAt(q, &m);
        if (e == 0 || !IsEmoji(e))
            return q;
        q += m;
    }
}

String SplitJoiners(String text)
{
    std::replace(text.begin(), text.end(), static_cast<char16_t>(ZWJ), static_cast<char16_t>(ZWNJ));
    return text;
}

String CodePointText(char32_t cp)
{
    if (cp < 0x10000)
        return String(1, static_cast<char16_t>(cp));
    cp -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (cp >> 10)), static_cast<char16_t>(0xDC00 + (cp & 0x3FF))};
}

// Round(x / 2) with halves to the even neighbour, for x >= 0.
int32_t HalfToEven(int32_t x) noexcept
{
    const int32_t h = x / 2;
    return (x % 2) ? h + (h & 1) : h;
}

} // namespace

TCharWidthCache::TCharWidthCache(IRunMeasurer& measurer) : FMeasurer(measurer)
{
    // Nothing is measured before the first Reset: the measurer may not be ready yet.
    std::fill(std::begin(FCharWidths), std::end(FCharWidths), int16_t{-1});
    std::fill(std::begin(FPlain), std::end(FPlain), uint8_t{0});
    std::fill(std::begin(FPlainWidths), std::end(FPlainWidths), int16_t{-1});
}

void TCharWidthCache::Reset(const TCharWidthSettings& settings)
{
    std::fill(std::begin(FCharWidths), std::end(FCharWidths), int16_t{-1});
    std::fill(std::begin(FPlain), std::end(FPlain), uint8_t{0});
    std::fill(std::begin(FPlainWidths), std::end(FPlainWidths), int16_t{-1});
    FWideCharWidths.clear();
    FClusterWidths.clear();
    FSequenceWidths.clear();
    FOffsetWidths.clear();
    FSettings = settings;
    FMeasureColumnWidth = settings.ColumnWidth;
    if (settings.UseLegacyTabWidth) {
        FTabUnitWidth = FMeasureColumnWidth;
    } else {
        const char16_t space[] = u" ";
        FTabUnitWidth = std::max(2, GetCharWidth(nullptr, space, -1));
    }
}

int32_t TCharWidthCache::Spacing(char32_t cp) const noexcept
{
    return IsWideCodePoint(cp) ? 2 * FSettings.CharSpacing : FSettings.CharSpacing;
}

const TCharWidthCache::SequenceEntry& TCharWidthCache::MeasureSequence(const String& joined, const String& split,
                                                                       char32_t cp)
{
    const int32_t joinedWidth = Measure(joined);
    const int32_t splitWidth = Measure(split);
    const SequenceEntry entry{static_cast<int16_t>(std::max(2, joinedWidth) + Spacing(cp)),
                              static_cast<int16_t>(joinedWidth != splitWidth ? 1 : 0)};
    return FSequenceWidths[joined] = entry;
}

int32_t TCharWidthCache::BaseWidth(const char16_t* p, char32_t cp, int units)
{
    const int32_t minWidth = std::min(FSettings.CharacterMinWidth, FMeasureColumnWidth);
    if (units == 2) {
        auto it = FWideCharWidths.find(cp);
        if (it == FWideCharWidths.end()) {
            const int32_t w = std::max(minWidth, FMeasurer.MeasureRun(p, 2)) + Spacing(cp);
            it = FWideCharWidths.emplace(cp, static_cast<int16_t>(w)).first;
        }
        return it->second;
    }
    int16_t& cached = FCharWidths[*p];
    if (cached < 0) {
        cached = static_cast<int16_t>(std::max(minWidth, FMeasurer.MeasureRun(p, 1)) + Spacing(cp));
        NotePlainWidth(*p);
    }
    return cached;
}

int32_t TCharWidthCache::RegionalIndicatorWidth(const char16_t* lineStart, const char16_t* p, int32_t offset,
                                                int32_t width)
{
    if (auto it = FOffsetWidths.find(offset); it != FOffsetWidths.end())
        return it->second;
    // Indicators pair from the start of their run: count the unpaired ones before this one.
    int count = 0;
    for (std::ptrdiff_t k = (p - lineStart) - 2; k >= 0; k -= 2) {
        const char16_t* q = lineStart + k;
        int n = 0;
        if (!IsRegionalIndicator(CodePointAt(q, &n)))
            break;
        if (auto e = FSequenceWidths.find(String(q, 4)); e != FSequenceWidths.end() && e->second[1] == 0)
            break;
        const int32_t qOffset = offset - static_cast<int32_t>(p - q);
        if (auto o = FOffsetWidths.find(qOffset); o != FOffsetWidths.end() && o->second == 0)
            break; // that one closed an earlier flag
        ++count;
    }
    if (count % 2)
        width = 0;
    FOffsetWidths[offset] = static_cast<int16_t>(width);
    return width;
}

int32_t TCharWidthCache::GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t offset)
{
    const char16_t c = *p;
    int16_t& cached = FCharWidths[c];

    // Control characters are shown, and so measured, as their bracketed names.
    if (FSettings.ShowControlCharNames && (c <= 0x1F || (c >= 0x80 && c <= 0x9F))) {
        if (cached < 0) {
            const String name = ControlCharName(c);
            cached = static_cast<int16_t>(std::max(2, Measure(name)) +
                                          static_cast<int32_t>(name.size()) * FSettings.CharSpacing);
        }
        return cached;
    }
    // Upright digits (or all printable ASCII) in vertical writing take one column.
    if (FSettings.Vertical && FSettings.HorzInVert &&
        (FSettings.IncludeAlphaChars ? (c >= 0x21 && c <= 0x7E) : (c >= u'0' && c <= u'9'))) {
        if (cached < 0)
            cached = static_cast<int16_t>(std::max(2, FMeasureColumnWidth));
        return cached;
    }
    // A low surrogate: the pair's width sits at its high surrogate.
    if (IsLowSurrogate(c)) {
        if (cached < 0)
            cached = static_cast<int16_t>(std::max(2, FMeasurer.MeasureRun(p, 1)) + Spacing(c));
        if (lineStart && p > lineStart && IsHighSurrogate(p[-1]))
            return 0;
        return cached;
    }

    int units = 0;
    const char32_t cp = CodePointAt(p, &units);
    int nextUnits = 0;
    const char32_t next = CodePointAt(p + units, &nextUnits);
    int prevUnits = 0;
    const char32_t prev = CodePointBefore(lineStart, p, &prevUnits);
    int32_t result = BaseWidth(p, cp, units);

    // An emoji with VS16: the pair's width once it is known.
    if (IsEmoji(cp) && next == VS16) {
        const String joined = CodePointText(cp) + CodePointText(VS16);
        if (auto it = FSequenceWidths.find(joined); it != FSequenceWidths.end())
            result = it->second[0];
        else if (const SequenceEntry& e = MeasureSequence(joined, CodePointText(cp), cp); e[1])
            result = e[0];
    }
    // A skin-tone pair or a flag: the pair's width when the font joins them.
    if ((IsModifierBase(cp) && IsSkinToneModifier(next)) || (IsRegionalIndicator(cp) && IsRegionalIndicator(next))) {
        const String joined = CodePointText(cp) + CodePointText(next);
        if (auto it = FSequenceWidths.find(joined); it != FSequenceWidths.end()) {
            if (it->second[1])
                result = it->second[0];
        } else if (const SequenceEntry& e =
                       MeasureSequence(joined, CodePointText(cp) + CodePointText(ZWNJ) + CodePointText(next), cp);
                   e[1]) {
            result = e[0];
        }
    }

    // Of the rules below only the first whose condition holds applies.
    if (IsSkinToneModifier(cp)) {
        if (IsModifierBase(prev)) {
            auto it = FSequenceWidths.find(CodePointText(prev) + CodePointText(cp));
            if (it != FSequenceWidths.end() && it->second[1])
                result = 0;
        }
    } else if (IsRegionalIndicator(cp)) {
        if (IsRegionalIndicator(prev) && offset >= 0)
            result = RegionalIndicatorWidth(lineStart, p, offset, result);
    } else if (IsIVS(cp) || cp == ZWJ || IsInertEmojiPart(cp)) {
        result = 0;
    } else if ((IsPresentation(cp) || (IsEmoji(cp) && (IsSkinToneModifier(next) || next == ZWJ || next == VS16))) &&
               prev != ZWJ) {
        // The first code point of an emoji sequence carries the whole sequence.
        const String joined(p, SequenceEnd(p + units));
        if (auto it = FSequenceWidths.find(joined); it != FSequenceWidths.end()) {
            if (it->second[1])
                result = it->second[0];
        } else if (const SequenceEntry& e = MeasureSequence(joined, SplitJoiners(joined), cp); e[1]) {
            result = e[0];
        }
    } else if (IsEmoji(cp) && prev == ZWJ) {
        // Inside a joined sequence: 0 when its first code point carries the whole width.
        const char16_t* start = p;
        for (const char16_t* q = p; lineStart && q > lineStart && q[-1] == ZWJ;) {
            const char16_t* r = q - 1;
            int n = 0;
            char32_t d = CodePointBefore(lineStart, r, &n);
            while (n > 0 && (IsSkinToneModifier(d) || IsInertEmojiPart(d))) {
                r -= n;
                d = CodePointBefore(lineStart, r, &n);
            }
            if (n == 0 || !IsEmoji(d))
                break;
            r -= n;
            start = q = r;
        }
        auto it = FSequenceWidths.find(String(start, SequenceEnd(p + units)));
        if (it != FSequenceWidths.end() && it->second[1])
            result = 0;
    } else if (IsCombiningChar(next) && !IsCombiningChar(cp)) {
        // A base with its combining marks is measured as one cluster.
        const char16_t* end = p + units;
        for (int n = 0; IsCombiningChar(CodePointAt(end, &n)) && n > 0;)
            end += n;
        const String cluster(p, end);
        auto it = FClusterWidths.find(cluster);
        if (it == FClusterWidths.end()) {
            const int32_t minWidth = std::min(FSettings.CharacterMinWidth, FMeasureColumnWidth);
            const int32_t w = std::max(minWidth, Measure(cluster)) + Spacing(cp);
            it = FClusterWidths.emplace(cluster, static_cast<int16_t>(w)).first;
        }
        result = it->second;
    } else if ((cp == 0x2E5 && next == 0x2E9) || (cp == 0x2E9 && next == 0x2E5)) {
        // A pair of tone letters shares one glyph: the first letter takes half of it.
        const String pair(p, 2);
        auto it = FClusterWidths.find(pair);
        if (it == FClusterWidths.end()) {
            const int32_t minWidth = std::min(FSettings.CharacterMinWidth, FMeasureColumnWidth);
            it = FClusterWidths.emplace(pair, static_cast<int16_t>(std::max(minWidth, Measure(pair)))).first;
        }
        result = HalfToEven(it->second);
    } else if ((cp == 0x2E9 && prev == 0x2E5) || (cp == 0x2E5 && prev == 0x2E9)) {
        if (auto it = FClusterWidths.find(String(p - 1, 2)); it != FClusterWidths.end())
            result = it->second - HalfToEven(it->second) + FSettings.CharSpacing;
    } else if (IsCombiningChar(cp) && p != lineStart) {
        result = 0;
    }
    return result;
}

bool TCharWidthCache::IsPlain(char16_t c)
{
    uint8_t& known = FPlain[c];
    if (known == 0) {
        const bool upright = FSettings.Vertical && FSettings.HorzInVert &&
                             (FSettings.IncludeAlphaChars ? (c >= 0x21 && c <= 0x7E) : (c >= u'0' && c <= u'9'));
        const bool named = FSettings.ShowControlCharNames && (c <= 0x1F || (c >= 0x80 && c <= 0x9F));
        const bool special = upright || named || IsHighSurrogate(c) || IsLowSurrogate(c) || IsPresentation(c) || c == ZWJ ||
                             IsInertEmojiPart(c) || IsCombiningChar(c) || c == 0x2E5 || c == 0x2E9;
        known = special ? 2 : 1;
        NotePlainWidth(c);
    }
    return known == 1;
}

void TCharWidthCache::PreparePlainWidths(const bool* present)
{
    for (char32_t u = 0; u < 65536; ++u) {
        if (!present[u] || !IsPlain(static_cast<char16_t>(u)))
            continue;
        // A plain unit is never a surrogate: one unit, measured alone as GetCharWidth measures it.
        const char16_t text[2] = {static_cast<char16_t>(u), 0};
        (void)BaseWidth(text, u, 1);
    }
}

void TCharWidthCache::GetCharWidths(const char16_t* lineStart, const char16_t* p, int32_t count, int32_t offset,
                                    int32_t* widths)
{
    for (int32_t i = 0; i < count; ++i) {
        const char16_t c = p[i];
        if (c == u'\t') {
            widths[i] = 0;
            continue;
        }
        // The unit after the last one is still text (or the closing zero), as GetCharWidth reads it.
        const char16_t next = p[i + 1];
        const int16_t cached = FCharWidths[c];
        const bool afterJoiner = lineStart && p + i > lineStart && p[i - 1] == ZWJ;
        // The table answers for units already classified; IsPlain classifies the others once.
        const bool plain = FPlain[c] == 1 || (FPlain[c] == 0 && IsPlain(c));
        const bool nextPlain = next == 0 || FPlain[next] == 1 || (FPlain[next] == 0 && IsPlain(next));
        if (cached >= 0 && !afterJoiner && plain && nextPlain)
            widths[i] = cached;
        else
            widths[i] = GetCharWidth(lineStart, p + i, offset < 0 ? -1 : offset + i);
    }
}
