// THtmlTidy: our binding of HTML Tidy's C library (tidy.dll beside the program; natively the
// system's libtidy), loaded at run time. One object is one Tidy document: options set by name in a
// given order, a UTF-8 text run through it, its reports handed on with level, line and column.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct THTMLOptions;

#ifdef _WIN32
inline constexpr const char16_t* TidyLibraryName = u"tidy.dll";
#else
inline constexpr const char16_t* TidyLibraryName = u"libtidy.so.5deb1";
#endif

// The folder the library is loaded from (default: the running program's; natively the system's
// search path when nothing lies there); tests point it elsewhere, while no THtmlTidy exists, and the
// library is then looked for again.
void SetTidyFolder(const String& folder);
// Whether the library can be loaded and offers every function the binding uses.
bool TidyLibraryAvailable();

// One option as Tidy reads it: its name and its value as text, or a number for the pick lists that
// the settings give by position (doctype).
struct TTidyOption {
    std::string Name;
    std::string Value;
    bool ByNumber = false;
};
// The HTML options as Tidy options, in the order they are applied, then the three encodings as UTF-8.
std::vector<TTidyOption> TidyOptionsOf(const THTMLOptions& options);

class THtmlTidy {
public:
    // Throws an Exception naming the library when it cannot be had.
    THtmlTidy();
    ~THtmlTidy();
    THtmlTidy(const THtmlTidy&) = delete;
    THtmlTidy& operator=(const THtmlTidy&) = delete;

    // Sets each option in order; an option this build of Tidy does not know keeps its default.
    // False when Tidy refused a value.
    bool SetOptions(const std::vector<TTidyOption>& options);
    // The document's add-xml-decl option as set now.
    bool AddXmlDecl() const;

    // Each report while a text runs: Tidy's level (350 information ... 359 footnote), line, column
    // and message.
    std::function<void(int32_t level, int32_t line, int32_t column, const String& message)> OnMessage;

    // Parses and repairs utf8 and writes the result to output (UTF-8). False when Tidy failed
    // outright; errors in the page are counted in ErrorCount, and with errors no output is written.
    bool Format(const std::string& utf8, std::string& output);
    // Parses and repairs utf8: the reports only (no summary).
    bool Check(const std::string& utf8);
    int32_t ErrorCount() const;

    // The library's version ("5.6.0").
    static String Version();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    bool Parse(const std::string& utf8);
};
