// Dates and times as TDateTime (days since 1899-12-30, the fraction the time of day), their parts, the local
// clock and their text.
#pragma once

#include "Format.h"

#include <cstdint>

using TDateTime = double;

// Raises EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& date) noexcept;
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& time) noexcept;

struct TDateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    int DayOfWeek = 7; // 1 Sunday .. 7 Saturday
};
// The parts, the time rounded to the millisecond.
TDateTimeParts DecodeDateTime(TDateTime value) noexcept;

// Milliseconds since 1899-12-30 00:00 and back (the time of a negative TDateTime counts forwards from its day).
int64_t DateTimeToMilliseconds(TDateTime value) noexcept;
TDateTime MillisecondsToDateTime(int64_t milliseconds) noexcept;

// The local date and time now.
TDateTime Now();

// Date and time text by pattern, letters without regard to case:
//   yyyy yy  year;  m mm  month (minutes right after an hour);  d dd  day
//   h hh  hour (12-hour when the pattern has am/pm, a/p or ampm);  n nn  minute;  s ss  second;  z zzz  ms
//   ddddd  the short date format;  dddddd  the long date format;  t  the short time format;  tt  the long time
//   format;  c  short date and long time (the time left out at midnight);  am/pm a/p ampm  the half of the day
//   /  the date separator;  :  the time separator;  '...' and "..." literal text; any other character itself.
String FormatDateTime(StringView format, TDateTime value);
String FormatDateTime(StringView format, TDateTime value, const TFormatSettings& settings);
// FormatDateTime("c").
String DateTimeToStr(TDateTime value);
