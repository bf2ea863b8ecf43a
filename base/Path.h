// Path text: folder, name and extension parts, trailing separators, relative and full paths. The separator
// is the platform's ("\" on Windows, where ":" also ends a drive; "/" elsewhere).
#pragma once

#include "String.h"

#ifdef _WIN32
constexpr char16_t PathDelim = u'\\';
#else
constexpr char16_t PathDelim = u'/';
#endif

// The separator, or on Windows also the drive colon.
bool IsPathDelimiter(StringView path, size_t index) noexcept;

// Everything up to and including the last separator (or drive colon).
String ExtractFilePath(StringView fileName);
// The same without the trailing separator, except for a root ("C:\", "/").
String ExtractFileDir(StringView fileName);
// Everything after the last separator (or drive colon).
String ExtractFileName(StringView fileName);
// The text from the last "." that comes after the last separator, with the dot; empty without one.
String ExtractFileExt(StringView fileName);
// "C:" or "\\server\share" on Windows; empty elsewhere and for relative paths.
String ExtractFileDrive(StringView fileName);
// The name with its extension replaced by extension (which brings its own dot), or extension appended.
String ChangeFileExt(StringView fileName, StringView extension);
String IncludeTrailingPathDelimiter(StringView path);
String ExcludeTrailingPathDelimiter(StringView path);
// destName relative to the folder of baseName ("..\" for each folder to go up); destName unchanged when the
// two are on different drives (names compared without case on Windows).
String ExtractRelativePath(StringView baseName, StringView destName);

// The full, normalised path: relative paths are taken from the current folder; "." and ".." are resolved.
String ExpandFileName(const String& fileName);
// The same with relative paths taken from folder instead: the current folder is neither read nor
// changed, so other threads may rely on it meanwhile.
String ExpandFileNameFrom(StringView folder, const String& fileName);
String GetCurrentDir();
[[nodiscard]] bool SetCurrentDir(const String& folder);
