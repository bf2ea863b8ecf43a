// TMigemo: romaji queries turned into regular expressions for Japanese text by the C/Migemo library.
#pragma once

#include "base/String.h"

// One per program, made at the first romaji search; main thread only.
class TMigemo {
public:
    // Makes the library's object; without the library (or when it cannot make one) the instance does
    // nothing and the next construction tries to load the library again.
    TMigemo();
    ~TMigemo();
    TMigemo(const TMigemo&) = delete;
    TMigemo& operator=(const TMigemo&) = delete;

    // Reads the dictionaries of dict/utf-8, dict/cp932 or dict itself (in that order of preference).
    void LoadDictionaries();
    // A dictionary is loaded and queries give expressions.
    bool IsEnabled() const;
    // The regular expression for a romaji query, or an empty string.
    String Query(const String& s);

    bool Loaded() const noexcept { return FLoaded; }
    // The dictionaries in use are UTF-8 (else code page 932).
    bool Utf8Dictionary() const noexcept { return FUtf8Dictionary; }

private:
    void* FHandle = nullptr; // migemo*
    bool FLoaded = false;
    bool FUtf8Dictionary = false;
};

// The character converters the library calls while it reads dictionaries and builds expressions
// (exposed for their tests): each reads one character and returns the bytes used, or writes one
// (out may be null to measure) and returns the bytes written.
int MigemoUtf8CharToInt(const unsigned char* in, unsigned int* out);
int MigemoCp932CharToInt(const unsigned char* in, unsigned int* out);
int MigemoUtf8IntToChar(unsigned int in, unsigned char* out);
int MigemoCp932IntToChar(unsigned int in, unsigned char* out);
