// The binding of the outside SQL formatter "sqlfmt.dll": loaded from the program's folder for each
// run, given the statement in the ANSI code page with its 52-byte options record; the program then
// re-cases the words of the result itself.
#pragma once

#include "base/String.h"

#include <cstdint>

inline constexpr const char16_t* SqlFormatLibraryName = u"sqlfmt.dll";
// The failure to load the library (or a library of that name without the export).
inline constexpr const char16_t* SqlFormatLoadErrorFormat = u"%s をロードできません";
// What the command says when the text could not be formatted.
inline constexpr const char16_t* SqlFormatFailedText = u"文書を整形できませんでした。";

// The folder the library is loaded from (default: the running program's); tests point it elsewhere.
void SetSqlFormatFolder(const String& folder);
// Loads the library and finds its export; true when both are there (a library without the export is
// freed again and never called).
bool LoadSQLFormatLibrary();
void UnloadSQLFormatLibrary();

class TSQLFormat {
public:
    // Raises the load error text when the library cannot be had.
    TSQLFormat();
    ~TSQLFormat();
    TSQLFormat(const TSQLFormat&) = delete;
    TSQLFormat& operator=(const TSQLFormat&) = delete;

    // The formatted and re-cased text; empty when the library reported a failure or when the text
    // holds a character the ANSI code page cannot carry (the library is then not called).
    String Format(const String& text);

    bool Loaded = false;
    uint8_t Capitalization = 0; // 0 none, 1/2 keywords upper/lower, 3/4 every word upper/lower
    int32_t LineBreakColumn = 8;
    int32_t LineBreakByte = 40;
    String Indent = u"\t";
};
