// The regular-expression engine as the editor sees it; TOnigRegEx and TOnigmoRegEx implement it.
#pragma once

#include "base/String.h"

#include <functional>

// What one search is told beside its range. Each search gets its own: engines of other threads (find
// in files) never see another search's options.
struct TRegExSearchOptions {
    bool NotBOL = false; // the subject's first unit does not start a line
    bool NotEOL = false; // textEnd does not end a line
    // Asked between the portions of a long search with the offset it has reached (0-based) and
    // textEnd; false stops the search, which then finds nothing and GetStopped() is true. Not owned.
    const std::function<bool(int reached, int textEnd)>* Progress = nullptr;
};

// All positions handed out are 1-based UTF-16 units; text offsets passed in are 0-based units.
class TCustomOnigRegEx {
public:
    virtual ~TCustomOnigRegEx() = default;
    TCustomOnigRegEx(const TCustomOnigRegEx&) = delete;
    TCustomOnigRegEx& operator=(const TCustomOnigRegEx&) = delete;

    // True when the last Compile succeeded.
    virtual bool GetCompiled() const = 0;
    virtual const String& GetPattern() const = 0;
    // True when the pattern was compiled without match case.
    virtual bool GetIgnoreCase() const = 0;
    virtual int GetMatchLength() const = 0;
    // 1-based start of the last match.
    virtual int GetMatchPos() const = 0;
    // The text that Search runs over; the caller keeps it alive and unchanged while searching.
    virtual void SetSubject(const char16_t* text) = 0;
    virtual void Compile(const String& pattern, bool matchCase) = 0;
    // The credit line of this engine's class (each class also has a static GetAboutText).
    virtual String ClassAboutText() const = 0;
    // start: 1-based; textEnd, rangeEnd: 0-based offsets from the subject. Forward, a match begins in
    // [start - 1, rangeEnd); backward, in [0, start - 1].
    virtual bool Search(int start, int textEnd, int rangeEnd, bool forward, bool allowEmptyAtStart,
                        const TRegExSearchOptions& options) = 0;
    // True when the last Search ended without an answer: the library gave up under its step limit
    // (RegExEngine.h), the caller's Progress said stop, or the library failed. Compile clears it.
    virtual bool GetStopped() const = 0;
    // The replacement for the last successful Search.
    virtual String Expand(StringView templ) = 0;

protected:
    TCustomOnigRegEx() = default;
};
