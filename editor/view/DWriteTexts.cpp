// The fallback-entry and font-feature texts of the DirectWrite settings.
#include "DWriteTexts.h"
#include "base/TextHelpers.h"

#include "base/Numbers.h"

namespace {

// A bound: optional "U+" (either case), then one to eight hexadecimal digits.
bool ParseBound(StringView s, uint32_t& value) noexcept
{
    s = TrimBlanksView(s);
    if (s.size() >= 2 && (s[0] == u'U' || s[0] == u'u') && s[1] == u'+')
        s.remove_prefix(2);
    // Eight hexadecimal digits fill 32 bits exactly, so the sum below cannot overflow.
    if (s.empty() || s.size() > 8)
        return false;
    uint32_t v = 0;
    for (char16_t c : s) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    value = v;
    return true;
}

} // namespace

// Reads items parted by commas, each a range or a percentage that sets scale. Unreadable ranges
// are skipped, and of several percentages the last one counts.
void ParseUnicodeRanges(StringView text, std::vector<TDwriteUnicodeRange>& ranges, float& scale)
{
    ranges.clear();
    scale = 1.0f;
    size_t start = 0;
    // After the last item start is one past the size, which stops the loop; an empty text makes
    // one pass with an empty item.
    while (start <= text.size()) {
        size_t comma = text.find(u',', start);
        if (comma == StringView::npos)
            comma = text.size();
        const StringView item = TrimBlanksView(text.substr(start, comma - start));
        start = comma + 1;
        if (item.empty())
            continue;
        if (item.back() == u'%') {
            double percent = 100;
            if (!TryStrToFloat(item.substr(0, item.size() - 1), percent))
                percent = 100;
            scale = static_cast<float>(percent / 100);
            continue;
        }
        // An item must begin with U+, though ParseBound would do without it; that leniency lets
        // the second bound of U+4E00-9FFF go bare.
        if (item.size() < 2 || (item[0] != u'U' && item[0] != u'u') || item[1] != u'+')
            continue;
        const size_t dash = item.find(u'-');
        uint32_t first = 0, last = 0;
        const bool firstOk = ParseBound(item.substr(0, dash), first);
        const bool lastOk = dash == StringView::npos ? firstOk : ParseBound(item.substr(dash + 1), last);
        if (dash == StringView::npos)
            last = first;
        // One readable bound stands for both, so U+3000-xyz becomes the single code point 3000.
        if (!firstOk && !lastOk)
            continue;
        if (!firstOk)
            first = last;
        else if (!lastOk)
            last = first;
        if (first > last)
            std::swap(first, last);
        ranges.push_back({first, last});
    }
}

TFallbackEntry ParseFallbackEntry(StringView entry)
{
    TFallbackEntry result;
    // The last bar parts family and ranges, so a family may contain bars itself; without one the
    // whole entry is the family.
    const size_t bar = entry.rfind(u'|');
    result.Family = String(entry.substr(0, bar));
    if (bar != StringView::npos)
        ParseUnicodeRanges(entry.substr(bar + 1), result.Ranges, result.Scale);
    return result;
}

uint32_t FontFeatureTag(StringView name) noexcept
{
    uint32_t tag = 0;
    // The first character goes into the lowest byte, the order of DirectWrite's tags: liga gives
    // 0x6167696C.
    for (size_t i = 0; i < 4 && i < name.size(); ++i)
        tag |= static_cast<uint32_t>(name[i] & 0xFF) << (8 * i);
    return tag;
}

// The three ligature entries stay in front and a line for one of them changes it in place, so
// calt=0 turns off calt alone even with ligatures on. Other features are appended in the order of
// their lines.
std::vector<TFontFeature> MakeFontFeatures(bool ligatures, const std::vector<String>& lines)
{
    const uint32_t on = ligatures ? 1 : 0;
    std::vector<TFontFeature> features = {
        {FontFeatureTag(u"liga"), on}, {FontFeatureTag(u"clig"), on}, {FontFeatureTag(u"calt"), on}};
    for (const String& line : lines) {
        const size_t equals = line.find(u'=');
        const StringView name = StringView(line).substr(0, equals);
        if (name.size() != 4)
            continue;
        int value = 1;
        // A name alone, or one with an unreadable value, switches the feature on.
        if (equals == String::npos || !TryStrToInt(StringView(line).substr(equals + 1), value))
            value = 1;
        const TFontFeature feature{FontFeatureTag(name), static_cast<uint32_t>(value)};
        bool ligature = false;
        for (size_t i = 0; i < 3; ++i)
            if (features[i].Tag == feature.Tag) {
                features[i].Parameter = feature.Parameter;
                ligature = true;
            }
        if (!ligature)
            features.push_back(feature);
    }
    return features;
}
