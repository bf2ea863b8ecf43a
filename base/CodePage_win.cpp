// Code-page conversion: the code pages with tables of our own by them, which give what the system gives
// (base/tests/CodePageTest.cpp compares every byte, pair and unit) many times faster than Wine's converter;
// UTF-7 and UTF-8 through MultiByteToWideChar / WideCharToMultiByte.
#include "CodePage.h"
#include "CodePageTable.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace {
// Converts text between byte code pages and UTF-16, choosing one of two routes by
// HasCodePageTable. A page with a table goes to the table routines; another page goes to Win32,
// where a first call measures the result and a second fills it. Win32 takes int lengths, so on
// that route empty input or input longer than INT_MAX gives an empty result or 0. The casts
// between char16_t and wchar_t rely on both being 16 bits wide on Windows.
constexpr int kCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65000, 65001};
}

bool IsCodePageSupported(int codePage) noexcept
{
    // Being listed is not enough: the system must also have the page installed.
    for (int cp : kCodePages)
        if (cp == codePage)
            return ::IsValidCodePage(codePage) != 0;
    return false;
}

String CodePageToString(int codePage, std::string_view bytes, size_t spare)
{
    if (HasCodePageTable(codePage))
        return TableCodePageToString(codePage, bytes, spare);
    if (bytes.empty() || bytes.size() > INT_MAX)
        return {};
    const int n = static_cast<int>(bytes.size());
    const int len = ::MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
    String out;
    // Reserving before resizing gets the text and the spare units in one allocation, so a caller
    // can append that many without moving the string.
    out.reserve(static_cast<size_t>(std::max(len, 0)) + spare);
    out.resize(static_cast<size_t>(std::max(len, 0)));
    if (len > 0)
        ::MultiByteToWideChar(codePage, 0, bytes.data(), n, reinterpret_cast<wchar_t*>(out.data()), len);
    return out;
}

size_t CodePageToUnits(int codePage, std::string_view bytes, char16_t* out, size_t capacity)
{
    if (HasCodePageTable(codePage))
        return TableCodePageToUnits(codePage, bytes, out, capacity);
    if (bytes.empty() || bytes.size() > INT_MAX)
        return 0;
    // A size of 0 makes Win32 return the needed length and write nothing, which is how
    // CountCodePageUnits uses a null out. A buffer that is too small makes the call fail, and the
    // result is 0.
    const int size = out ? static_cast<int>(std::min<size_t>(capacity, INT_MAX)) : 0;
    const int len = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                          reinterpret_cast<wchar_t*>(out), size);
    return static_cast<size_t>(std::max(len, 0));
}

size_t CountCodePageUnits(int codePage, std::string_view bytes, int& givesBack)
{
    // Stays -1 for a page without a table.
    givesBack = -1;
    if (HasCodePageTable(codePage))
        return TableCodePageCount(codePage, bytes, givesBack);
    return CodePageToUnits(codePage, bytes, nullptr, 0);
}

std::string StringToCodePage(int codePage, StringView text, bool* usedDefaultChar)
{
    if (HasCodePageTable(codePage))
        return StringToTableCodePage(codePage, text, usedDefaultChar);
    if (usedDefaultChar)
        *usedDefaultChar = false;
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const auto* w = reinterpret_cast<const wchar_t*>(text.data());
    const int n = static_cast<int>(text.size());
    // UTF-7 and UTF-8 reject the default-character arguments.
    const bool utf = codePage == CP_UTF7 || codePage == CP_UTF8;
    BOOL used = FALSE;
    const int len = ::WideCharToMultiByte(codePage, 0, w, n, nullptr, 0, nullptr, utf ? nullptr : &used);
    std::string out(static_cast<size_t>(len), '\0');
    if (len > 0)
        ::WideCharToMultiByte(codePage, 0, w, n, out.data(), len, nullptr, utf ? nullptr : &used);
    if (usedDefaultChar)
        *usedDefaultChar = used != FALSE;
    return out;
}
