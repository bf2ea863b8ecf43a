// Small text routines that every part of the program must apply the same way: script and INI escaping,
// menu captions, path shortening, the packing of option sets into settings integers and grey pictures.
#pragma once

#include "base/String.h"

#include <cstddef>
#include <cstdint>

// Puts text in place of the one "%s" of a message.
String FormatMessageText(StringView format, StringView text);

// True when every character is 0-9, A-Z, a-z or "_" (true for the empty text).
bool IsAsciiWordText(StringView text) noexcept;

// The text as it stands inside a JScript or JavaScript string literal of a recorded statement.
String EscapeScriptString(StringView text);

// Multi-line values in one settings line: line feed as \n, carriage return as \r, backslash as \\.
String EscapeIniString(StringView text);
// The reverse; a backslash before any other character drops both, a backslash at the end is dropped.
String UnescapeIniString(StringView text);

// The text, or its beginning followed by "...", once its byte length in the code page reaches limit.
// A surrogate pair is one character here, so the cut never splits it.
String TruncateWithEllipsis(StringView text, int limit, int codePage);
// The same in the system's ANSI code page.
String TruncateWithEllipsis(StringView text, int limit);
// The ANSI code page of the system (932 where the system has none, as on POSIX).
int SystemAnsiCodePage() noexcept;

// "&1 " to "&9 " and "&0 " for 10; empty for any other number.
String GetMenuNumberPrefix(int number);
// Every "&" doubled, so the text shows literally in a menu.
String EscapeMenuCaption(StringView text);
String ReplaceTabsWithSpaces(StringView text);

// The path shortened folder by folder ("C:\...\c\file.txt") until its display width (wide and
// ambiguous-width characters count two columns) is at most limit; at worst the bare file name.
String ShortenPath(StringView path, int limit);
// One step of ShortenPath on a folder part with its trailing backslash.
void CutFirstFolder(String& folder);
String ExcludeTrailingChar(StringView text, char16_t c);

// Option sets stored as settings integers: the sets are already bit sets, so packing keeps the
// members' bits and unpacking keeps the low bits only.
int FontStylesToInt(uint8_t styles) noexcept;       // bold 1, italic 2, underline 4, strike-out 8
uint8_t IntToFontStyles(int value) noexcept;        // low 4 bits
int SpellOptionsToInt(uint8_t options) noexcept;    // 8 token kinds
uint8_t IntToSpellOptions(int value) noexcept;      // low 8 bits
int ScrollBarMarkersToInt(uint8_t markers) noexcept; // 4 marker kinds
uint8_t IntToScrollBarMarkers(int value) noexcept;  // low 4 bits

// The 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8 bytes (case kept: the
// callers upper-case names where their ID strings ask for it).
String GetMD5IdString(StringView text);

// Turns 32-bit pixels (bytes blue, green, red, alpha) grey in place, for disabled tool-bar pictures:
// grey = 0.299 red + 0.587 green + 0.114 blue rounded half to even; alpha loses 128 (0 at most 128).
void MakeGrayscalePixels(uint8_t* pixels, size_t pixelCount) noexcept;
