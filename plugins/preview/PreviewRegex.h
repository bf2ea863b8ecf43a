// The plug-in's regular expressions: a pattern compiled once with PCRE2 (16-bit code units, so the
// plug-in's UTF-16 strings are matched as they are) and its groups' spans in a subject.
#pragma once

#include "base/String.h"

#include <memory>
#include <optional>
#include <vector>

namespace vistel {

// One capture: offset and length in UTF-16 code units; Offset is -1 for a group that took no part.
struct TRegexGroup {
    ptrdiff_t Offset = -1;
    ptrdiff_t Length = 0;
};

class TRegex {
public:
    // The pattern in PCRE2's syntax, case-sensitive, matched unit by unit (no UTF check, so a text
    // with a lone surrogate is matched like any other). A pattern that does not compile throws
    // std::invalid_argument with PCRE2's message and offset.
    explicit TRegex(StringView pattern);
    ~TRegex();
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    // The first match in subject at or after start: group 0 (the whole match), then each group
    // (offsets from the subject's beginning, so "^" and look-behinds see the whole subject); nothing
    // without one.
    std::optional<std::vector<TRegexGroup>> Match(StringView subject, size_t start = 0) const;

private:
    struct TCode;
    std::unique_ptr<TCode> FCode;
};

} // namespace vistel
