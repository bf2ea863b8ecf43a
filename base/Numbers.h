// Numbers to text and back, as the program writes and reads them in settings, messages and scripts.
#pragma once

#include "Exception.h"

#include <cstdint>

String IntToStr(int64_t value);
// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char16_t c) noexcept;
// Upper-case hexadecimal of the value's two's complement, at least digits wide ("$" is not added).
String IntToHex(uint64_t value, int digits);

// Optional blanks, an optional sign, then decimal digits, or hexadecimal digits after "$", "0x" or "0X";
// nothing may follow. Hexadecimal values may use all 32 (64) bits: "$FFFFFFFF" is -1. False for anything
// else, including decimal values out of range.
bool TryStrToInt(StringView text, int& value);
bool TryStrToInt64(StringView text, int64_t& value);
int StrToIntDef(StringView text, int defaultValue);
int64_t StrToInt64Def(StringView text, int64_t defaultValue);

// Float text with "." as the decimal separator and an optional exponent, blanks around allowed.
bool TryStrToFloat(StringView text, double& value);
double StrToFloatDef(StringView text, double defaultValue);
// The general float format with 15 significant digits: no trailing zeros, scientific ("1E15", "1.5E-5")
// below 0.0001 and from 1E15 on. A Single widened to double shows its binary value: 1.8f gives
// "1.79999995231628".
String FloatToStr(double value);
