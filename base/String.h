// UTF-16 text as the whole program holds it, and its conversions to UTF-8 and to Win32 calls.
#pragma once

#include <string>
#include <string_view>

using String = std::u16string;
using StringView = std::u16string_view;

// Invalid UTF-8 becomes U+FFFD, one per maximal invalid subsequence (the Unicode recommendation).
String Utf8ToString(std::string_view utf8);
// Lone surrogates become U+FFFD; everything else round-trips.
std::string StringToUtf8(StringView text);

// Convenience for ASCII and UTF-8 literals in code and tests.
inline String U(std::string_view utf8) { return Utf8ToString(utf8); }

#ifdef _WIN32
// Hands a String to a Win32 call: wchar_t is 16 bits on Windows, so the bytes are the same.
inline const wchar_t* WStr(const String& s) noexcept { return reinterpret_cast<const wchar_t*>(s.c_str()); }
inline String FromWStr(const wchar_t* s) { return s ? String(reinterpret_cast<const char16_t*>(s)) : String(); }
inline String FromWStr(const wchar_t* s, size_t length) { return String(reinterpret_cast<const char16_t*>(s), length); }
#endif
