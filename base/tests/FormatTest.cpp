// Format, FormatFloat, the float text of widened singles, rounding, MulDiv, number parsing and date-time
// text; under Wine the grouping and the date-time pictures are checked against the system's own formatting.
#include "base/DateTime.h"
#include "base/Format.h"
#include "base/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Passed explicitly wherever separators or date forms show in the result, so that the expected
// texts do not depend on the region set on the machine.
const TFormatSettings kJapanese; // the built-in defaults: "." and ",", yyyy/mm/dd, h:nn

TEST(Format, PlaceholdersWidthsAndPrecisions)
{
    const struct {
        // For integers the precision is a minimum number of digits without the sign, so -7 with
        // "%.2d" gives "-07"; for strings it is a maximum length. Halves round away from zero on
        // the decimal value: 1.005 gives "1.01" although its binary form lies slightly below. A
        // result that rounds to zero loses its minus sign.
        const char* format;
        // An index such as "%1:s" also moves the position for what follows: in "%1:s %0:s %s" the
        // last placeholder takes the argument after 0, so a, b, c give "b a b". The arrays behind
        // these lists live as long as the table that holds them.
        std::initializer_list<TVarRec> args;
        const char* expected;
    } cases[] = {
        {"%s 個、検索されました。", {u"1,234"}, "1,234 個、検索されました。"},
        {"%d", {42}, "42"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"%.2d", {7}, "07"},
        {"%.2d", {-7}, "-07"},
        {"%d", {INT32_MIN}, "-2147483648"},
        {"%d", {int64_t{1} << 40}, "1099511627776"},
        {"%u", {4000000000u}, "4000000000"},
        {"%x", {255}, "ff"},
        {"%X", {255}, "FF"},
        {"%.8x", {0x1A}, "0000001a"},
        {"%s (0x%8x)", {u"見つかりません", 0xE0000001u}, "見つかりません (0xe0000001)"},
        {"[%8x]", {255}, "[      ff]"},
        {"%x", {-1}, "ffffffff"},
        {"%.2f", {1.8}, "1.80"},
        {"%.2f", {1.005}, "1.01"},
        {"%.0f%%", {90.0}, "90%"},
        {"%.0f%%", {2.5}, "3%"},
        {"%.0f", {-2.5}, "-3"},
        {"%.1f 秒", {0.3}, "0.3 秒"},
        {"%f", {3.14159}, "3.14"},
        {"%.2f", {-0.001}, "0.00"},
        {"%.2f", {3}, "3.00"},
        {"%s", {u"abc"}, "abc"},
        {"%.2s", {u"abc"}, "ab"},
        {"[%5s][%-4s]", {u"ab", u"cd"}, "[   ab][cd  ]"},
        {"%1:s %0:s %s", {u"a", u"b", u"c"}, "b a b"},
        {"%s Service Pack %4:d (Version %1:d.%2:d, Build %3:d, %5:s)", {u"Windows", 10, 0, 19045, 1, u"x64"},
         "Windows Service Pack 1 (Version 10.0, Build 19045, x64)"},
        {"%p", {reinterpret_cast<const void*>(uintptr_t{0x1234ABCD})}, "000000001234ABCD"},
        {"100%% %s", {u"done"}, "100% done"},
        {"%s-%s.ini", {u"Vesk", u"2024-03-01-0905"}, "Vesk-2024-03-01-0905.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToUtf8(Format(U(c.format), c.args, kJapanese)), c.expected) << c.format;

    const struct {
        const char* format;
        // A wrong argument type, too few arguments, an unknown letter and a lone percent sign must
        // all throw instead of giving partial text.
        std::initializer_list<TVarRec> args;
    } errors[] = {
        {"%d", {u"x"}}, {"%s", {1}}, {"%s %s", {u"one"}}, {"%q", {1}}, {"%", {}}, {"%f", {u"1"}},
    };
    for (const auto& c : errors)
        EXPECT_THROW(Format(U(c.format), c.args), EConvertError) << c.format;
}

TEST(Format, FormatFloatPatterns)
{
    const struct {
        // "0" always shows a digit and "#" only a significant one, so 0.5 is ".5" with "#.##" and
        // 1 is "1.0" with "0.0#". Rounding comes before grouping and before the choice of section:
        // 999999.5 becomes "1,000,000", and 0.2 uses the zero section because it rounds to 0. A
        // negative section replaces the minus sign, so -5 is "(5)".
        const char* pattern;
        double value;
        const char* expected;
    } cases[] = {
        {"#,###,##0", 0, "0"},
        {"#,###,##0", 999, "999"},
        {"#,###,##0", 1000, "1,000"},
        {"#,###,##0", 1200000, "1,200,000"},
        {"#,###,##0", -1234567, "-1,234,567"},
        {"#,###,##0", 2147483647, "2,147,483,647"},
        {"#,###,##0", 1234.5, "1,235"},
        {"#,###,##0", 999999.5, "1,000,000"},
        {"#,###,##0", -0.4, "0"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 2, "2.00"},
        {"#.##", 0.5, ".5"},
        {"#.##", 1, "1"},
        {"0.0#", 1.256, "1.26"},
        {"0.0#", 1, "1.0"},
        {"000", 7, "007"},
        {"0 'files'", 3, "3 files"},
        {"0;(0);'zero'", 5, "5"},
        {"0;(0);'zero'", -5, "(5)"},
        {"0;(0);'zero'", 0, "zero"},
        {"0;(0);'zero'", 0.2, "zero"},
        {"", 1.5, "1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToUtf8(FormatFloat(U(c.pattern), c.value, kJapanese)), c.expected)
            << c.pattern << " of " << c.value;
    TFormatSettings german = kJapanese;
    german.ThousandSeparator = u'.';
    german.DecimalSeparator = u',';
    // In a pattern "," and "." are fixed symbols for grouping and the decimal point; only the
    // output takes its characters from the settings.
    EXPECT_EQ(FormatFloat(u"#,##0.00", 1234567.891, german), u"1.234.567,89");
}

TEST(Format, FloatTextOfWidenedSinglesAndOtherValues)
{
    const struct {
        // The text has at most 15 significant digits. That exposes the error of a widened single,
        // as 1.8f is not 1.8, but hides that of 0.1 + 0.2. Exponents start where 15 digits no
        // longer hold the whole part (1E15) and below 0.0001.
        double value;
        const char* expected;
    } cases[] = {
        {static_cast<double>(1.8f), "1.79999995231628"},
        {static_cast<double>(0.5f), "0.5"},
        {static_cast<double>(1.0f), "1"},
        {static_cast<double>(2.2f), "2.20000004768372"},
        {static_cast<double>(0.1f), "0.100000001490116"},
        {1.8, "1.8"},
        {-3.25, "-3.25"},
        {100, "100"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.25e-7, "-1.25E-7"},
        {0.1 + 0.2, "0.3"},
        {0, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToUtf8(FloatToStr(c.value)), c.expected);
        double back = 0;
        // Only acceptance is checked, not equality, since 15 digits do not always restore the same
        // double: 0.1 + 0.2 comes back as 0.3.
        EXPECT_TRUE(TryStrToFloat(FloatToStr(c.value), back)) << c.expected;
    }
    const struct {
        // Blanks are allowed on both sides, but a comma, an exponent without digits and
        // hexadecimal are refused.
        const char* text;
        bool ok;
        double value;
    } parses[] = {
        {"1.5", true, 1.5}, {" -2 ", true, -2}, {".5", true, 0.5}, {"1e3", true, 1000}, {"1E-5", true, 1e-5},
        {"1,5", false, 0},  {"", false, 0},     {"abc", false, 0},  {"1e", false, 0},   {"0x10", false, 0},
    };
    for (const auto& p : parses) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(U(p.text), v), p.ok) << p.text;
        if (p.ok) {
            EXPECT_EQ(v, p.value) << p.text;
        }
    }
}

TEST(Format, IntegersRoundingAndMulDiv)
{
    const struct {
        const char* text;
        // Hexadecimal after "$" or "0x" may fill all 32 bits, so "$FFFFFFFF" is -1, whereas
        // decimal 2147483648 is out of range and gives the default. A leading blank is accepted
        // and a trailing one is not, unlike in the float parser.
        int64_t expected; // 999 = the default
    } ints[] = {
        {"42", 42}, {"-42", -42}, {" 7", 7}, {"$1F", 31}, {"0x1f", 31}, {"-$10", -16}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"2147483648", 999}, {"12 ", 999}, {"", 999}, {"0x", 999}, {"1e3", 999},
    };
    for (const auto& c : ints)
        EXPECT_EQ(StrToIntDef(U(c.text), 999), c.expected) << c.text;
    EXPECT_EQ(StrToInt64Def(u"9223372036854775807", 0), INT64_MAX);
    EXPECT_EQ(StrToInt64Def(u"0xFFFFFFFFFFFFFFFF", 0), -1);
    EXPECT_EQ(StrToInt64Def(u"9223372036854775808", 5), 5);
    EXPECT_EQ(IntToHex(0x3000, 4), u"3000");
    // The second argument is a minimum: a value that needs five digits is not cut to four.
    EXPECT_EQ(IntToHex(0x1F600, 4), u"1F600");
    EXPECT_EQ(IntToHex(0xA, 8), u"0000000A");

    const struct {
        double value;
        // Exact halves go to the even neighbour, so 0.5 and 2.5 become 0 and 2 while 1.5 and 3.5
        // become 2 and 4. Format rounds 2.5 to 3, so the two must not be swapped. The last row
        // needs a 64-bit result.
        int64_t expected;
    } rounds[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                  {2.5001, 3}, {-2.6, -3}, {1e10 + 0.5, 10000000000}};
    for (const auto& r : rounds)
        EXPECT_EQ(Round(r.value), r.expected) << r.value;

    const struct {
        // Halves round away from zero: 5 * 3 / 2 = 7.5 gives 8 and 7 / -2 = -3.5 gives -4. The
        // product needs 64 bits, as 0x7FFFFFFF * 2 / 2 must come back whole. A zero divisor or a
        // result too large for int gives -1, which can also be a genuine result.
        int a, b, c, expected;
    } muldivs[] = {{-13, 120, 96, -16}, {2, 144, 96, 3}, {5, 3, 2, 8}, {-5, 3, 2, -8}, {7, 1, -2, -4},
                   {1, 1, 0, -1},       {0x7FFFFFFF, 2, 1, -1}, {0x7FFFFFFF, 2, 2, 0x7FFFFFFF}, {-13, 96, 120, -10}};
    for (const auto& m : muldivs)
        EXPECT_EQ(MulDiv(m.a, m.b, m.c), m.expected) << m.a << "*" << m.b << "/" << m.c;
}

TEST(DateTime, PartsAndText)
{
    const TDateTime t = EncodeDate(2024, 3, 1) + EncodeTime(9, 5, 7, 42);
    const struct {
        // "mm" means the month, except right after an hour, where it means minutes: "h:mm" gives
        // "9:05" but "yyyy-mm-dd" gives "03". "nn" is minutes in either place. Quoted text is
        // copied as it stands, and letters work in either case.
        const char* format;
        const char* expected;
    } cases[] = {
        {"yyyy-mm-dd-hhnn", "2024-03-01-0905"},
        {"yyyy-mm-dd-hhnnss", "2024-03-01-090507"},
        {"ddddd t", "2024/03/01 9:05"},
        {"t ddddd", "9:05 2024/03/01"},
        {"tt", "9:05:07"},
        {"h:mm", "9:05"},
        {"yy/m/d", "24/3/1"},
        {"hh:nn:ss.zzz", "09:05:07.042"},
        {"'yyyy' \"h\"", "yyyy h"},
        {"YYYY", "2024"},
        {"ampm h", "午前 9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToUtf8(FormatDateTime(U(c.format), t, kJapanese)), c.expected) << c.format;
    const TDateTime afternoon = EncodeDate(2024, 12, 31) + EncodeTime(13, 0, 0, 0);
    // A marker anywhere in the picture switches "h" to the 12-hour clock, even for an hour written
    // before it, so 13:00 gives 1.
    EXPECT_EQ(FormatDateTime(u"am/pm h a/p", afternoon, kJapanese), u"pm 1 p");
    EXPECT_EQ(FormatDateTime(u"c", afternoon, kJapanese), u"2024/12/31 13:00:00");
    EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 12, 31), kJapanese), u"2024/12/31") << "midnight has no time";

    const TDateTimeParts p = DecodeDateTime(t);
    EXPECT_EQ(p.Year * 10000 + p.Month * 100 + p.Day, 20240301);
    EXPECT_EQ(p.Hour * 10000 + p.Minute * 100 + p.Second, 90507);
    EXPECT_EQ(p.Millisecond, 42);
    // Days of the week count from 1 for Sunday, which makes Friday 6.
    EXPECT_EQ(p.DayOfWeek, 6) << "a Friday";
    // Day 0 of the scale; dates are whole days from here and the time of day is the fraction.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    const TDateTimeParts before = DecodeDateTime(-1.25);
    // -1.25 is day -1, 29 December 1899, plus a quarter of a day, so 06:00: 29 * 100 + 6 = 2906.
    // The milliseconds below must follow the same rule both ways to return -1.25.
    EXPECT_EQ(before.Day * 100 + before.Hour, 2906) << "a negative value's time counts forwards from its day";
    EXPECT_EQ(MillisecondsToDateTime(DateTimeToMilliseconds(-1.25)), -1.25);
    // 1 March 2024 is day 45352, and 9:05:07.042 is 32,400,000 + 300,000 + 7,000 + 42 ms. The
    // product is far beyond 32 bits, hence the int64_t.
    EXPECT_EQ(DateTimeToMilliseconds(t), int64_t{45352} * 86400000 + 32707042);
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

#ifdef _WIN32
TEST(FormatWindows, GroupingMatchesGetNumberFormat)
{
    const TFormatSettings user = TFormatSettings::FromSystem();
    // These texts stay in place if the locale query fails. fmt keeps pointers to both buffers, so
    // they have to outlive every call that uses it.
    wchar_t decimal[8] = L".", thousand[8] = L",";
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, 8);
    // In order: no decimals, a leading zero, groups of three, the two separators, and a minus sign
    // directly before the number. This is what the pattern "#,###,##0" has to reproduce.
    NUMBERFMTW fmt{0, 1, 3, decimal, thousand, 1};
    // Not compared: a round-up that carries into a new group ("999999.5"), which Wine 8 groups as "1000,000".
    for (const char* value : {"0", "5", "999", "1000", "12345", "999999", "1000000", "1200000", "-1234567",
                              "2147483647", "1234.5", "999999.4", "0.4", "1234.4", "-0.6", "99.5"}) {
        wchar_t expected[64];
        const String input = U(value);
        // The system takes the number as text with "." as the decimal point, so the same string
        // can feed both sides. It returns 0 on failure.
        ASSERT_GT(::GetNumberFormatW(LOCALE_USER_DEFAULT, 0, WStr(input), &fmt, expected, 64), 0) << value;
        double v = 0;
        ASSERT_TRUE(TryStrToFloat(input, v));
        EXPECT_EQ(FormatFloat(u"#,###,##0", v, user), FromWStr(expected)) << value;
    }
}

TEST(FormatWindows, DateTimePicturesMatchTheSystem)
{
    const TFormatSettings user = TFormatSettings::FromSystem();
    // SYSTEMTIME holds the day of the week before the day, counted from 0 for Sunday: {2024, 3, 5,
    // 1} is Friday, 1 March. The first moment has one-digit parts, which show padding, and the
    // second is an afternoon with two-digit ones.
    for (const SYSTEMTIME st : {SYSTEMTIME{2024, 3, 5, 1, 9, 5, 7, 0}, SYSTEMTIME{2023, 12, 0, 31, 23, 59, 58, 0}}) {
        const TDateTime t = EncodeDate(st.wYear, st.wMonth, st.wDay) + EncodeTime(st.wHour, st.wMinute, st.wSecond, 0);
        wchar_t date[64], time[64], longTime[64];
        ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64);
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, longTime, 64);
        EXPECT_EQ(FormatDateTime(u"ddddd", t, user), FromWStr(date));
        EXPECT_EQ(FormatDateTime(u"t", t, user), FromWStr(time));
        // Flags of 0 give the user's long time with seconds, the counterpart of "tt"; "t" is
        // matched with TIME_NOSECONDS.
        EXPECT_EQ(FormatDateTime(u"tt", t, user), FromWStr(longTime));
    }
}
#endif

} // namespace
