// The options dialog's window-free rules.
#include "OptionsRules.h"

#include "OptionsTexts.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "engine/text/FileEncoding.h"

#include <algorithm>
#include <cmath>

// Converts between option values and what the dialog's controls show, in pairs that undo each
// other as far as rounding and clamping allow. A list entry is found by value and later read back
// by index, and flags, opacity and track bar positions have similar two-way conversions. Text
// helpers check or repair theme names, unify line breaks and label font sizes. Nothing here
// touches a window, and the only lasting data are the constant lists, each built on the first call
// of its function.
int IndexOfListValue(const std::vector<int32_t>& values, int32_t value) noexcept
{
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

int32_t ListValueOf(const std::vector<int32_t>& values, int index, int32_t kept) noexcept
{
    // The -1 that IndexOfListValue gives for an unlisted value fails this test, so kept comes back
    // unchanged.
    return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)] : kept;
}

const std::vector<int32_t>& CheckFileChangedValues()
{
    // Position is the list entry and the element is what gets stored, so entry 2 stores 3 and
    // entry 3 stores 2; sorting the values would change what the entries mean.
    static const std::vector<int32_t> values{0, 1, 3, 2};
    return values;
}

const std::vector<int32_t>& OfferedEncodings()
{
    static const std::vector<int32_t> values{
        feUTF16LEBOM, feUTF16LENoBOM, feUTF16BEBOM,         feUTF16BENoBOM,         feUTF8BOM, feUTF8NoBOM,
        feUTF7,       feArabic,       feBaltic,             feCentralEuropean,      feChineseSimplified,
        feChineseTraditional,         feCyrillic,           feGreek,                feHebrew,  feEUC,
        feJIS,        feShiftJIS,     feKorean,             feThai,                 feTurkish, feVietnamese,
        feWesternEuropean};
    return values;
}

const std::vector<int32_t>& LineEndingValues()
{
    static const std::vector<int32_t> values{0, 1, 2};
    return values;
}

bool DarkModeNeedsRestart(bool darkModeSupported, uint32_t buildNumber) noexcept
{
    return darkModeSupported && buildNumber < 18362;
}

std::vector<TDarkModeChoice> DarkModeChoices(bool darkModeSupported, uint32_t buildNumber, bool micaSupported)
{
    std::vector<TDarkModeChoice> choices{{OptionsTexts::DarkModeLight, 0}};
    if (!DarkModeNeedsRestart(darkModeSupported, buildNumber))
        choices.push_back({OptionsTexts::DarkModeDark, 1});
    if (micaSupported) {
        // Both halves are packed: 0x10001 splits into DarkModeOf 1 and UseMicaOf 1, and 0x30001
        // into 1 and 3.
        choices.push_back({OptionsTexts::DarkModeMica, 0x10001});
        choices.push_back({OptionsTexts::DarkModeMicaAlt, 0x20001});
        choices.push_back({OptionsTexts::DarkModeAcrylic, 0x30001});
    }
    choices.push_back({OptionsTexts::DarkModeSystem, 2});
    return choices;
}

int AlphaBlendToPercent(int alphaBlend) noexcept
{
    return static_cast<int>(Round(static_cast<double>(alphaBlend) * 100 / 255));
}

int PercentToAlphaBlend(int percent) noexcept
{
    // The trip through per cent can shift a value: 127 shows as 50, and 50 gives 127.5, which
    // rounds to 128.
    return static_cast<int>(Round(static_cast<double>(percent) * 255 / 100));
}

int ClampToRange(int value, int minValue, int maxValue) noexcept
{
    // std::clamp requires low <= high; raising the upper bound makes minValue win when the range
    // is reversed.
    return std::clamp(value, minValue, std::max(minValue, maxValue));
}

int NumberEditValue(StringView text, int minValue, int maxValue)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        return minValue;
    return ClampToRange(value, minValue, maxValue);
}

int TrackBarPosition(double value) noexcept { return static_cast<int>(Round(value * 100)); }

float TrackBarValue(int position) noexcept { return static_cast<float>(position) / 100; }

String LineNumbersEveryText(int32_t countBy)
{
    // Widened before taking the absolute value, because the negation of the lowest int32_t does
    // not fit in 32 bits.
    const int64_t n = std::llabs(static_cast<long long>(countBy));
    return IntToStr(n < 2 ? 1 : n) + OptionsTexts::LineNumbersEvery;
}

bool FlagOf(uint32_t value, int bit) noexcept { return (value >> bit) & 1; }

uint32_t FlagsOf(const std::vector<bool>& boxes) noexcept
{
    uint32_t value = 0;
    // Boxes {on, off, on} give 1 + 4 = 5. The shift limits the list to 32 boxes.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i])
            value |= 1u << i;
    return value;
}

bool IsValidThemeName(StringView name) noexcept
{
    if (name.empty())
        return false;
    return name.find_first_of(u"\r\n]") == StringView::npos;
}

String CleanThemeName(StringView name)
{
    String out;
    for (char16_t c : name) {
        if (c == u']')
            continue;
        // Each character is replaced singly, so a CR LF inside a name leaves two blanks.
        out += (c == u'\r' || c == u'\n') ? u' ' : c;
    }
    const size_t first = out.find_first_not_of(u" \t");
    if (first == String::npos)
        return u"テーマ";
    const size_t last = out.find_last_not_of(u" \t");
    return out.substr(first, last - first + 1);
}

String UniqueNameCandidate(const String& name, int n) { return Format(OptionsTexts::UniqueThemeFormat, {name, n}); }

String NormalizeToLF(StringView text)
{
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            // Skips the LF of a pair, which would otherwise count as a second line break.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

String NormalizeToCRLF(StringView text)
{
    // Going through LF first keeps an existing CR LF from becoming CR CR LF.
    const String lf = NormalizeToLF(text);
    String out;
    out.reserve(lf.size() + lf.size() / 16);
    for (char16_t c : lf) {
        if (c == u'\n')
            out += u'\r';
        out += c;
    }
    return out;
}

String FontSizeEntryText(int index, char16_t decimalSeparator)
{
    // Counts half points, 1.5 per pixel: index 2 is 10 pixels, 15 halves, "7.5"; index 3 is 16.5
    // halves, rounded to 16, "8".
    const int64_t halves = Round((index + 8) * 1.5);
    String text = IntToStr(halves / 2);
    if (halves % 2) {
        text += decimalSeparator;
        text += u'5';
    }
    return text;
}

int FontSizeEntryOf(int height) noexcept
{
    // Height -16 and 16 both give entry 8; 97 gives 89, one past the end, so -1.
    const int entry = (height < 0 ? -height : height) - 8;
    return entry >= 0 && entry < FontSizeEntryCount ? entry : -1;
}
