// Fallback ranges and OpenType feature lines of the DirectWrite page.
#include "FontTexts.h"
#include "base/TextHelpers.h"

#include "base/Format.h"
#include "base/Numbers.h"
#include "base/StringList.h"
#include "editor/view/DWriteTexts.h"

#include <cmath>
#include <vector>

namespace {

// Converts between the stored font lines and the single line the user edits. Range texts are
// parsed and written again in one fixed form, then joined to the font name with a bar. Feature
// lines are merged by tag and quoted on the way out, and split at commas and unquoted on the way
// back. The functions share no state.
String CodePointText(uint32_t value) { return u"U+" + IntToHex(value, 4); }

String Unquoted(String text, char16_t quote)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == quote && text.back() == quote)
        return text.substr(1, text.size() - 2);
    return text;
}

// Double quotes come off first, so a single-quoted tag inside double quotes loses both pairs.
String UnquotedTag(const String& text) { return Unquoted(Unquoted(text, u'"'), u'\''); }

String QuotedTag(StringView tag)
{
    String quoted = u"\"";
    for (const char16_t c : tag) {
        // A quote inside the tag is doubled.
        if (c == u'"')
            quoted += c;
        quoted += c;
    }
    return quoted + u"\"";
}

} // namespace

String NormalizeUnicodeRanges(StringView text)
{
    std::vector<TDwriteUnicodeRange> ranges;
    float scale = 1.0f;
    ParseUnicodeRanges(text, ranges, scale);
    String result;
    for (const TDwriteUnicodeRange& range : ranges) {
        if (!result.empty())
            result += u", ";
        result += CodePointText(range.First);
        if (range.Last != range.First)
            result += u"-" + IntToHex(range.Last, 4);
    }
    // The scale starts at exactly 1.0, so the comparison is exact. A scale of 0.9 is written as
    // 90%, rounded to a whole percent.
    if (scale != 1.0f) {
        if (!result.empty())
            result += u", ";
        result += Format(u"%.0f%%", {static_cast<double>(scale) * 100});
    }
    return result;
}

String FallbackEntryName(StringView entry)
{
    const size_t bar = entry.find(u'|');
    // Without a bar, find gives npos and substr returns the whole entry.
    return String(entry.substr(0, bar));
}

String FallbackEntryRanges(StringView entry)
{
    const size_t bar = entry.find(u'|');
    return bar == StringView::npos ? String() : String(entry.substr(bar + 1));
}

String FallbackEntryWithRanges(StringView entry, StringView rangesText)
{
    const String ranges = NormalizeUnicodeRanges(rangesText);
    const String name = FallbackEntryName(entry);
    // The bar is left out together with the ranges, so an entry never ends in a bare bar.
    return ranges.empty() ? name : name + u"|" + ranges;
}

String FontFeaturesToText(const TStringList& features)
{
    // (tag, value) pairs in line order; a tag given twice keeps its first place and its last value.
    std::vector<std::pair<String, String>> items;
    auto put = [&](const String& tag, const String& value, bool hasValue) {
        for (auto& item : items)
            if (item.first == tag) {
                // A bare tag that comes again leaves the earlier value alone: the lines liga=0,
                // ss01, liga give liga with 0, then ss01.
                if (hasValue)
                    item.second = value;
                return;
            }
        items.emplace_back(tag, hasValue ? value : String());
    };
    for (int i = 0; i < features.Count(); ++i) {
        const String& line = features[i];
        const size_t eq = line.find(u'=');
        if (eq != String::npos)
            put(line.substr(0, eq), line.substr(eq + 1), true);
        else if (!line.empty())
            put(line, String(), false);
    }
    String text;
    for (const auto& [tag, value] : items) {
        if (!text.empty())
            text += u",";
        text += QuotedTag(tag);
        if (!value.empty())
            text += u" " + value;
    }
    String spaced;
    for (const char16_t c : text) {
        spaced += c;
        if (c == u',')
            spaced += u' ';
    }
    return spaced;
}

void FontFeaturesFromText(StringView text, TStringList& features)
{
    features.Clear();
    size_t start = 0;
    // The test includes text.size() so that an item after a final comma is still visited; it is
    // empty and skipped. After the last item start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(u',', start);
        if (comma == StringView::npos)
            comma = text.size();
        const String item = TrimBlanks(text.substr(start, comma - start));
        start = comma + 1;
        if (item.empty())
            continue;
        const size_t space = item.find(u' ');
        if (space != String::npos) {
            const String tag = UnquotedTag(item.substr(0, space));
            const String value = TrimBlanks(StringView(item).substr(space + 1));
            int found = -1;
            for (int i = 0; i < features.Count() && found < 0; ++i) {
                // Compares only the part before the equals sign, or the whole line when there is
                // none, so "liga 0" also replaces a bare liga line.
                const size_t eq = features[i].find(u'=');
                if (TrimBlanks(StringView(features[i]).substr(0, eq)) == tag)
                    found = i;
            }
            if (found >= 0)
                features.SetStrings(found, tag + u"=" + value);
            else
                features.Add(tag + u"=" + value);
        } else {
            const String tag = UnquotedTag(item);
            bool present = false;
            // Compares whole lines here: a bare liga is added even when liga=0 is present.
            for (int i = 0; i < features.Count() && !present; ++i)
                present = features[i] == tag;
            if (!tag.empty() && !present)
                features.Add(tag);
        }
    }
}
