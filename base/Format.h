// Formatting numbers and texts for messages and labels: Format with its argument list, FormatFloat patterns,
// the locale's separators (FormatSettings), banker's rounding and MulDiv.
#pragma once

#include "Persistent.h"

#include <cstdint>
#include <initializer_list>
#include <variant>

// The separators and date-time pictures the formatting routines use. FormatSettings holds the user's,
// read from the system once (Windows: the user's locale; elsewhere fixed Japanese-style defaults).
struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u',';
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    // Pictures in FormatDateTime's notation ("yyyy/mm/dd", "h:nn", "h:nn:ss").
    String ShortDateFormat = u"yyyy/mm/dd";
    String LongDateFormat = u"yyyy'年'm'月'd'日'";
    String ShortTimeFormat = u"h:nn";
    String LongTimeFormat = u"h:nn:ss";
    String TimeAMString = u"午前";
    String TimePMString = u"午後";

    // The user's settings as the system gives them.
    static TFormatSettings FromSystem();
};

// The program's format settings: the user's, read at start-up.
extern TFormatSettings FormatSettings;

// One argument of Format.
class TVarRec {
public:
    TVarRec(int v) : FValue(static_cast<int64_t>(v)) {}
    TVarRec(long v) : FValue(static_cast<int64_t>(v)) {}
    TVarRec(long long v) : FValue(static_cast<int64_t>(v)) {}
    TVarRec(unsigned v) : FValue(static_cast<uint64_t>(v)) {}
    TVarRec(unsigned long v) : FValue(static_cast<uint64_t>(v)) {}
    TVarRec(unsigned long long v) : FValue(static_cast<uint64_t>(v)) {}
    TVarRec(double v) : FValue(v) {}
    TVarRec(const String& v) : FValue(StringView(v)) {}
    TVarRec(StringView v) : FValue(v) {}
    TVarRec(const char16_t* v) : FValue(StringView(v)) {}
    TVarRec(const void* v) : FValue(v) {}

    using Value = std::variant<int64_t, uint64_t, double, StringView, const void*>;
    const Value& Get() const noexcept { return FValue; }

private:
    Value FValue;
};

// Format with the placeholders %[index:][-][width][.precision]type:
//   d  signed integer; the precision is the least number of digits (zeros in front)
//   u  unsigned integer
//   x  hexadecimal in lower case, X in upper case; the precision pads with zeros
//   f  fixed-point float, precision decimals (2 when not given), rounded half away from zero
//   s  text; the precision is the most characters taken
//   p  a pointer as 16 upper-case hexadecimal digits
//   %% a percent sign
// The width pads with blanks in front, or behind with "-". "index:" picks the argument (later ones follow
// it). A placeholder without a fitting argument raises EConvertError "Format 'F' invalid or incompatible
// with argument".
String Format(StringView format, std::initializer_list<TVarRec> args);
String Format(StringView format, std::initializer_list<TVarRec> args, const TFormatSettings& settings);

// FormatFloat patterns: up to three sections "positive;negative;zero"; "0" a digit always shown, "#" a digit
// shown when significant, "." the decimal separator, "," anywhere in the integer part groups the integer
// digits by three with the thousand separator; quoted text ('..' or "..") and other characters stand as they
// are. The value is rounded half away from zero to the pattern's decimals.
String FormatFloat(StringView format, double value);
String FormatFloat(StringView format, double value, const TFormatSettings& settings);

// Rounds half to even ("banker's rounding"): 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
int64_t Round(double value) noexcept;
// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0 or the result does not
// fit 32 bits. On Windows this is the system's own (kernel32), declared here without <windows.h>.
#ifdef _WIN32
extern "C" __declspec(dllimport) int __stdcall MulDiv(int a, int b, int c);
#else
int MulDiv(int a, int b, int c) noexcept;
#endif

// A float rounded for text: to 15 significant digits first (the precision of a double's text), then to
// decimals places, half away from zero. Shared by the float formatters.
struct TDecimalText {
    bool Negative = false; // false when the rounded value is zero
    std::string IntDigits; // no leading zeros; "0" for none
    std::string FracDigits; // exactly decimals digits
};
TDecimalText DecimalRound(double value, int decimals);
