// Windows' character services for UTF-16 units (character types, case mapping), the same in both builds.
#pragma once

#include "String.h"

#include <cstddef>
#include <cstdint>

// Bits of GetCharType1 (CT_CTYPE1).
namespace CharType1 {
constexpr uint16_t Upper = 0x1, Lower = 0x2, Digit = 0x4, Space = 0x8, Punct = 0x10, Cntrl = 0x20, Blank = 0x40,
                   XDigit = 0x80, Alpha = 0x100, Defined = 0x200;
}

// Values of GetCharType2 (CT_CTYPE2): the bidirectional layout class.
namespace CharType2 {
constexpr uint16_t NotApplicable = 0, LeftToRight = 1, RightToLeft = 2, EuropeNumber = 3, EuropeSeparator = 4,
                   EuropeTerminator = 5, ArabicNumber = 6, CommonSeparator = 7, BlockSeparator = 8,
                   SegmentSeparator = 9, WhiteSpace = 10, OtherNeutral = 11;
}

// Bits of GetCharType3 (CT_CTYPE3).
namespace CharType3 {
constexpr uint16_t NonSpacing = 0x1, Diacritic = 0x2, VowelMark = 0x4, Symbol = 0x8, Katakana = 0x10,
                   Hiragana = 0x20, HalfWidth = 0x40, FullWidth = 0x80, Ideograph = 0x100, Kashida = 0x200,
                   Lexical = 0x400, HighSurrogate = 0x800, LowSurrogate = 0x1000, Alpha = 0x8000;
}

// GetStringTypeW(CT_CTYPE1 / CT_CTYPE2 / CT_CTYPE3) of one unit.
uint16_t GetCharType1(char16_t c) noexcept;
uint16_t GetCharType2(char16_t c) noexcept;
uint16_t GetCharType3(char16_t c) noexcept;

// One unit as CharUpperBuffW / CharLowerBuffW change it when it stands alone.
char16_t CharToUpper(char16_t c) noexcept;
char16_t CharToLower(char16_t c) noexcept;

// <windows.h> defines CharUpperBuff and CharLowerBuff as macros for the W functions; the declarations
// must keep their own names, and the overloads below keep such calls on char16_t text ours.
#ifdef _WIN32
#pragma push_macro("CharUpperBuff")
#pragma push_macro("CharLowerBuff")
#undef CharUpperBuff
#undef CharLowerBuff
#endif

// CharUpperBuffW / CharLowerBuffW: in place, n units; a surrogate pair is mapped as one character.
void CharUpperBuff(char16_t* s, size_t n) noexcept;
void CharLowerBuff(char16_t* s, size_t n) noexcept;

#ifdef _WIN32
inline void CharUpperBuffW(char16_t* s, size_t n) noexcept { CharUpperBuff(s, n); }
inline void CharLowerBuffW(char16_t* s, size_t n) noexcept { CharLowerBuff(s, n); }
#pragma pop_macro("CharUpperBuff")
#pragma pop_macro("CharLowerBuff")
#endif

String UpperCase(StringView s);
String LowerCase(StringView s);

// Ordinal comparison of UTF-16 units after upper-casing each (negative, zero, positive), and its equality.
int CompareText(StringView a, StringView b) noexcept;
bool SameText(StringView a, StringView b) noexcept;
