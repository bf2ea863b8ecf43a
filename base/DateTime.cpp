// Calendar arithmetic and date-time text; the clock and the user's pictures live in DateTime_*.cpp.
#include "DateTime.h"

#include "Numbers.h"

#include <cmath>
#include <cstdlib>

namespace {

// Turns calendar dates and times into TDateTime values, takes them apart again and writes them as
// text. Dates pass through a day number counted from 1970-01-01, which kUnixEpochDay shifts to the
// TDateTime origin. Decoding first goes to a signed count of milliseconds, so that rounding can
// carry into the next day, and then splits it into parts. FormatDateTime decodes the value once
// and AppendDateTime walks the pattern over those parts, calling itself for the formats held in
// the settings.
constexpr int64_t kMsPerDay = 86400000;
// Days from 1899-12-30 to 1970-01-01.
constexpr int64_t kUnixEpochDay = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) noexcept
{
    // The year is counted from March, so the leap day comes last and January and February belong
    // to the year before.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 to round down, which
    // keeps yoe in 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // (153 * months + 2) / 5 is the number of days before a month counted from March: April is
    // month 1 and gives 155 / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is
    // 135080 and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year and 400-year eras.
void CivilFromDays(int64_t z, int& year, int& month, int& day) noexcept
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term keeps the final day of an era
    // in year 399: 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 is 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they were moved out of.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeapYear(int year) noexcept { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

String IntToStrPadded(int value, int width)
{
    String s = IntToStr(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width) - s.size(), u'0');
    return s;
}

} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& date) noexcept
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes days. On failure date is left as it was.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    const int limit = days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day > limit)
        return false;
    date = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& time) noexcept
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    // The sum is at most 86399999, which fits an int. 06:00 is 21600000 / 86400000 = 0.25.
    time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / kMsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError(u"Invalid argument to date encode");
    return date;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime time = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, time))
        throw EConvertError(u"Invalid argument to time encode");
    return time;
}

int64_t DateTimeToMilliseconds(TDateTime value) noexcept
{
    // A negative value's fraction still counts forwards: -1.25 is 1899-12-29 06:00.
    const double day = std::trunc(value);
    const double fraction = std::fabs(value - day);
    // Rounding can give a full 86400000, which simply adds up to midnight of the next day. -1.25
    // becomes -86400000 + 21600000 = -64800000.
    return static_cast<int64_t>(day) * kMsPerDay + static_cast<int64_t>(std::llround(fraction * kMsPerDay));
}

TDateTime MillisecondsToDateTime(int64_t milliseconds) noexcept
{
    int64_t day = milliseconds / kMsPerDay;
    int64_t rest = milliseconds % kMsPerDay;
    // The remainder takes the sign of the dividend, so a negative one borrows a day: -64800000
    // gives day 0 and rest -64800000, then day -1 and rest 21600000.
    if (rest < 0) {
        --day;
        rest += kMsPerDay;
    }
    const double fraction = static_cast<double>(rest) / kMsPerDay;
    // Before day 0 the fraction is subtracted, as DateTimeToMilliseconds reads it without its
    // sign: day -1 with 0.25 is -1.25.
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

TDateTimeParts DecodeDateTime(TDateTime value) noexcept
{
    TDateTimeParts parts;
    // The instant, split into its day and the time since that day's midnight.
    const int64_t ms = DateTimeToMilliseconds(value);
    int64_t day = ms / kMsPerDay;
    int64_t time = ms % kMsPerDay;
    if (time < 0) {
        --day;
        time += kMsPerDay;
    }
    CivilFromDays(day - kUnixEpochDay, parts.Year, parts.Month, parts.Day);
    parts.Hour = static_cast<int>(time / 3600000);
    parts.Minute = static_cast<int>(time / 60000 % 60);
    parts.Second = static_cast<int>(time / 1000 % 60);
    parts.Millisecond = static_cast<int>(time % 1000);
    // 1970-01-01 was a Thursday (5).
    const int64_t unixDay = day - kUnixEpochDay;
    // The second + 7 and % 7 keep days before 1970 in range: unixDay -5 gives -1, then 6, so
    // DayOfWeek is 7.
    parts.DayOfWeek = static_cast<int>(((unixDay + 4) % 7 + 7) % 7) + 1;
    return parts;
}

namespace {

char16_t Lower(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Folds the case of s alone, so prefix must be given in lower case.
bool StartsWithCaseless(StringView s, size_t at, StringView prefix) noexcept
{
    if (at + prefix.size() > s.size())
        return false;
    for (size_t k = 0; k < prefix.size(); ++k)
        if (Lower(s[at + k]) != prefix[k])
            return false;
    return true;
}

// Searches the pattern ahead of time because the hour may stand before the mark that makes it
// 12-hour.
bool HasHalfDay(StringView format) noexcept
{
    for (size_t i = 0; i < format.size(); ++i)
        if (StartsWithCaseless(format, i, u"am/pm") || StartsWithCaseless(format, i, u"a/p") ||
            StartsWithCaseless(format, i, u"ampm"))
            return true;
    return false;
}

void AppendDateTime(String& out, StringView format, const TDateTimeParts& t, const TFormatSettings& settings,
                    int depth)
{
    const bool twelve = HasHalfDay(format);
    char16_t lastLetter = 0; // the last date-time letter, for "m" after "h"
    size_t i = 0;
    const size_t n = format.size();
    // Length of the run of one letter starting at i, in either case.
    auto runOf = [&](char16_t letter) {
        size_t k = i;
        while (k < n && Lower(format[k]) == letter)
            ++k;
        return k - i;
    };
    while (i < n) {
        const char16_t c = format[i];
        const char16_t l = Lower(c);
        // Quoted text is copied without its quotes, and a quote left open runs to the end of the
        // pattern.
        if (c == u'\'' || c == u'"') {
            size_t k = i + 1;
            while (k < n && format[k] != c)
                out += format[k++];
            i = k < n ? k + 1 : k;
            continue;
        }
        // The half-day marks are tested before the switch, which would otherwise copy the "a" and
        // read the "m" as a month. The case of the first letter decides the case of the output.
        if (StartsWithCaseless(format, i, u"am/pm")) {
            out += t.Hour < 12 ? (format[i] == u'A' ? u"AM" : u"am") : (format[i] == u'A' ? u"PM" : u"pm");
            i += 5;
            continue;
        }
        if (StartsWithCaseless(format, i, u"a/p")) {
            out += t.Hour < 12 ? (format[i] == u'A' ? u'A' : u'a') : (format[i] == u'A' ? u'P' : u'p');
            i += 3;
            continue;
        }
        if (StartsWithCaseless(format, i, u"ampm")) {
            out += t.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
            i += 4;
            continue;
        }
        switch (l) {
        case u'y': {
            const size_t run = runOf(u'y');
            out += run <= 2 ? IntToStrPadded(t.Year % 100, 2) : IntToStrPadded(t.Year, 4);
            i += run;
            break;
        }
        case u'm': {
            const size_t run = runOf(u'm');
            // lastLetter passes over separators and literals, so the "mm" in "hh:mm" is minutes.
            // That "mm" then becomes the last letter itself, and a later "m" is the month again.
            const int value = lastLetter == u'h' ? t.Minute : t.Month;
            out += IntToStrPadded(value, run >= 2 ? 2 : 1);
            i += run;
            break;
        }
        case u'd': {
            const size_t run = runOf(u'd');
            if (run >= 6) {
                // Formats from the settings are expanded at depth 0 alone. A format that itself
                // contains "ddddd", "t" or "c" adds nothing for it one level down, so the
                // recursion ends.
                if (depth == 0)
                    AppendDateTime(out, settings.LongDateFormat, t, settings, depth + 1);
            } else if (run == 5) {
                if (depth == 0)
                    AppendDateTime(out, settings.ShortDateFormat, t, settings, depth + 1);
            } else {
                out += IntToStrPadded(t.Day, run >= 2 ? 2 : 1);
            }
            i += run;
            break;
        }
        case u'h': {
            const size_t run = runOf(u'h');
            int hour = t.Hour;
            if (twelve) {
                // Hour 0 becomes 12 and hour 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += IntToStrPadded(hour, run >= 2 ? 2 : 1);
            i += run;
            break;
        }
        case u'n': {
            const size_t run = runOf(u'n');
            out += IntToStrPadded(t.Minute, run >= 2 ? 2 : 1);
            i += run;
            break;
        }
        case u's': {
            const size_t run = runOf(u's');
            out += IntToStrPadded(t.Second, run >= 2 ? 2 : 1);
            i += run;
            break;
        }
        case u'z': {
            const size_t run = runOf(u'z');
            // 7 milliseconds are "007" for "zzz" and "7" for a shorter run.
            out += IntToStrPadded(t.Millisecond, run >= 3 ? 3 : 1);
            i += run;
            break;
        }
        case u't': {
            const size_t run = runOf(u't');
            if (depth == 0)
                AppendDateTime(out, run >= 2 ? settings.LongTimeFormat : settings.ShortTimeFormat, t, settings,
                               depth + 1);
            i += run;
            break;
        }
        case u'c': {
            if (depth == 0) {
                AppendDateTime(out, settings.ShortDateFormat, t, settings, depth + 1);
                // Tests the decoded parts, so a time that rounds to midnight is left out too.
                if (t.Hour || t.Minute || t.Second || t.Millisecond) {
                    out += u' ';
                    AppendDateTime(out, settings.LongTimeFormat, t, settings, depth + 1);
                }
            }
            ++i;
            break;
        }
        case u'/':
            out += settings.DateSeparator;
            ++i;
            break;
        case u':':
            out += settings.TimeSeparator;
            ++i;
            break;
        default:
            out += c;
            ++i;
            break;
        }
        if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u'n' || l == u's' || l == u'z' || l == u't')
            lastLetter = l;
    }
}

} // namespace

String FormatDateTime(StringView format, TDateTime value) { return FormatDateTime(format, value, FormatSettings); }

String FormatDateTime(StringView format, TDateTime value, const TFormatSettings& settings)
{
    String out;
    AppendDateTime(out, format, DecodeDateTime(value), settings, 0);
    return out;
}

String DateTimeToStr(TDateTime value) { return FormatDateTime(u"c", value); }
