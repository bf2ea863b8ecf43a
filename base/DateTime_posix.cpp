// The local clock through POSIX; the format settings are the built-in defaults (the program is Japanese).
#include "DateTime.h"

#include <algorithm>
#include <ctime>
#include <sys/time.h>

TDateTime Now()
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const time_t seconds = ts.tv_sec;
    tm local {};
    ::localtime_r(&seconds, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(ts.tv_nsec / 1000000));
}

TFormatSettings TFormatSettings::FromSystem() { return TFormatSettings(); }
