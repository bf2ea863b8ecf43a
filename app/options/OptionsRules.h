// The options dialog's window-free rules: how each control shows its field and how the field is
// read back, the theme names, and the query dialog's text.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

// A list whose entries carry values: the entry to show for a value (-1 when no entry carries it) and
// the value to store for an entry. No entry selected stores what the field held, so OK never turns a
// value the list does not offer into another one behind the user's back.
int IndexOfListValue(const std::vector<int32_t>& values, int32_t value) noexcept;
int32_t ListValueOf(const std::vector<int32_t>& values, int index, int32_t kept) noexcept;

// The file-change choices in list order: 0, 1, 3, 2.
const std::vector<int32_t>& CheckFileChangedValues();
// The default encodings in list order (23 of the 27: feNone, feUTF16LE, feUTF16BE and feUTF8 are not
// offered).
const std::vector<int32_t>& OfferedEncodings();
// The line endings 0, 1, 2.
const std::vector<int32_t>& LineEndingValues();

// The application-theme choices: DarkMode in the low 16 bits, UseMica in the high 16 bits. "ダーク" is
// left out where dark mode needs a restart (supported before build 18362); the three backdrops only
// where the system has them.
struct TDarkModeChoice {
    const char16_t* Text;
    int32_t Value;
};
std::vector<TDarkModeChoice> DarkModeChoices(bool darkModeSupported, uint32_t buildNumber, bool micaSupported);
inline int32_t PackDarkMode(uint8_t darkMode, uint8_t useMica) noexcept { return darkMode + 65536 * useMica; }
inline uint8_t DarkModeOf(int32_t value) noexcept { return static_cast<uint8_t>(value & 0xFF); }
inline uint8_t UseMicaOf(int32_t value) noexcept { return static_cast<uint8_t>(value >> 16); }
// The label asks for a restart where dark mode is supported but only before build 18362.
bool DarkModeNeedsRestart(bool darkModeSupported, uint32_t buildNumber) noexcept;

// The opacity edit shows per cent of 0..255, rounded half to even both ways.
int AlphaBlendToPercent(int alphaBlend) noexcept;
int PercentToAlphaBlend(int percent) noexcept;

// A number edit: the value clamped to [minValue, maxValue]; a text that is no number reads as minValue.
int ClampToRange(int value, int minValue, int maxValue) noexcept;
int NumberEditValue(StringView text, int minValue, int maxValue);

// A track bar edits a float in hundredths.
int TrackBarPosition(double value) noexcept;
float TrackBarValue(int position) noexcept;

// The third line-number entry: N " 行ごと", N being |countBy|, or 1 below 2.
String LineNumbersEveryText(int32_t countBy);

// A set of flags shown as check boxes: box i shows bit i; the value read back holds only the boxes'
// bits.
bool FlagOf(uint32_t value, int bit) noexcept;
uint32_t FlagsOf(const std::vector<bool>& boxes) noexcept;

// Theme names are settings-file section names ("Theme\<name>"): empty names, line breaks and "]"
// would break the file, so such names are refused when typed and cleaned when imported.
bool IsValidThemeName(StringView name) noexcept;
// Line breaks become blanks, "]" is dropped and blanks around are trimmed; "テーマ" when nothing is
// left.
String CleanThemeName(StringView name);
// name itself when taken(name) is false, else "name (n)" with the smallest n from 1 not taken.
template <class Taken> String MakeUniqueName(const String& name, Taken&& taken);
String UniqueNameCandidate(const String& name, int n);

// The font dialog's size list: 89 entries for the pixel heights 8 to 96; each shows its height in
// points (0.75 per pixel) rounded to halves, a half to the even half, without trailing zeros.
inline constexpr int FontSizeEntryCount = 89;
String FontSizeEntryText(int index, char16_t decimalSeparator = u'.');
// The entry of a font height (negative: character height), -1 outside the list.
int FontSizeEntryOf(int height) noexcept;

// The query dialog's text: CR LF, a lone CR and a lone LF all become CR LF.
String NormalizeToCRLF(StringView text);
// Every CR LF and lone CR becomes LF (a single-line drop).
String NormalizeToLF(StringView text);

template <class Taken> String MakeUniqueName(const String& name, Taken&& taken)
{
    if (!taken(name))
        return name;
    for (int n = 1;; ++n) {
        String candidate = UniqueNameCandidate(name, n);
        if (!taken(candidate))
            return candidate;
    }
}
