// The local clock and the user's locale settings through Win32.
#include "DateTime.h"

#include <windows.h>

namespace {

// Reads the local clock and builds the format settings from the user's locale. FromSystem starts
// from the built-in defaults and replaces what LocaleText can supply; LocaleText drops the
// terminating null that the system counts and gives an empty string on failure. The separators are
// read before the pictures because ConvertPicture needs them to recognise their places in the
// text.
String LocaleText(LCTYPE type)
{
    wchar_t buffer[128];
    const int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128);
    return n > 1 ? FromWStr(buffer, static_cast<size_t>(n - 1)) : String();
}

// A Windows date or time picture in FormatDateTime's notation: "M" month, "H"/"h" hour, "m" minute ("n"),
// "t"/"tt" the half of the day ("ampm"), the locale's separators as "/" and ":"; eras ("g") are dropped.
String ConvertPicture(const String& picture, bool time, char16_t dateSeparator, char16_t timeSeparator)
{
    String out;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char16_t c = picture[i];
        // Literals keep their quotes, since AppendDateTime removes them later. An unclosed one is
        // copied to the end, and i stops one short because the loop advances it.
        if (c == u'\'') {
            const size_t end = picture.find(u'\'', i + 1);
            const size_t stop = end == String::npos ? picture.size() : end + 1;
            out += picture.substr(i, stop - i);
            i = stop - 1;
        } else if (c == u'M') {
            out += u'm';
        } else if (c == u'g') {
        } else if (time && (c == u'H' || c == u'h')) {
            // "H" and "h" become the same letter: what makes the hour 12-hour is the "ampm"
            // written for "t". "h:mm tt" becomes "h:nn ampm", and "H:mm" becomes "h:nn".
            out += u'h';
        } else if (time && c == u'm') {
            out += u'n';
        } else if (time && c == u't') {
            while (i + 1 < picture.size() && picture[i + 1] == u't')
                ++i;
            out += u"ampm";
        } else if (!time && c == dateSeparator) {
            // With "." as the separator, "dd.MM.yyyy" becomes "dd/mm/yyyy", and formatting puts
            // the "." back from DateSeparator.
            out += u'/';
        } else if (time && c == timeSeparator) {
            out += u':';
        } else {
            out += c;
        }
    }
    return out;
}

char16_t FirstOr(const String& s, char16_t fallback) { return s.empty() ? fallback : s[0]; }

} // namespace

TDateTime Now()
{
    SYSTEMTIME t {};
    ::GetLocalTime(&t);
    // Date and time come from one reading of the clock, so midnight cannot fall between them.
    return EncodeDate(t.wYear, t.wMonth, t.wDay) + EncodeTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

TFormatSettings TFormatSettings::FromSystem()
{
    TFormatSettings s;
    s.DecimalSeparator = FirstOr(LocaleText(LOCALE_SDECIMAL), s.DecimalSeparator);
    s.ThousandSeparator = FirstOr(LocaleText(LOCALE_STHOUSAND), s.ThousandSeparator);
    s.DateSeparator = FirstOr(LocaleText(LOCALE_SDATE), s.DateSeparator);
    s.TimeSeparator = FirstOr(LocaleText(LOCALE_STIME), s.TimeSeparator);
    const String shortDate = LocaleText(LOCALE_SSHORTDATE), longDate = LocaleText(LOCALE_SLONGDATE);
    const String shortTime = LocaleText(LOCALE_SSHORTTIME), longTime = LocaleText(LOCALE_STIMEFORMAT);
    if (!shortDate.empty())
        s.ShortDateFormat = ConvertPicture(shortDate, false, s.DateSeparator, s.TimeSeparator);
    if (!longDate.empty())
        s.LongDateFormat = ConvertPicture(longDate, false, s.DateSeparator, s.TimeSeparator);
    if (!shortTime.empty())
        s.ShortTimeFormat = ConvertPicture(shortTime, true, s.DateSeparator, s.TimeSeparator);
    if (!longTime.empty())
        s.LongTimeFormat = ConvertPicture(longTime, true, s.DateSeparator, s.TimeSeparator);
    const String am = LocaleText(LOCALE_S1159), pm = LocaleText(LOCALE_S2359);
    // Taken even when empty, so a locale without these marks prints nothing for "ampm".
    s.TimeAMString = am;
    s.TimePMString = pm;
    return s;
}
