// The plug-in's regular expressions over PCRE2's 16-bit library.
#include "plugins/preview/PreviewRegex.h"

// Compiles a pattern once in the constructor and runs it through Match on one subject after
// another. The width is set before pcre2.h because the header derives its generic names from it.
// TCode owns the compiled pattern, which Match only reads; the match data is allocated anew for
// each call.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>
#include <string>

namespace vistel {

namespace {

PCRE2_SPTR16 Units(StringView text) noexcept { return reinterpret_cast<PCRE2_SPTR16>(text.data()); }

} // namespace

struct TRegex::TCode {
    pcre2_code* Code = nullptr;
    ~TCode() { pcre2_code_free(Code); }
};

TRegex::TRegex(StringView pattern) : FCode(std::make_unique<TCode>())
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    FCode->Code = pcre2_compile(Units(pattern), pattern.size(), 0, &error, &offset, nullptr);
    // When this throws, the finished FCode member is still destroyed; pcre2_code_free accepts the
    // null Code.
    if (!FCode->Code) {
        PCRE2_UCHAR16 message[256] = {};
        pcre2_get_error_message(error, message, 256);
        throw std::invalid_argument(StringToUtf8(reinterpret_cast<const char16_t*>(message)) + " at " +
                                    std::to_string(offset));
    }
}

// Defined here, where TCode is complete, because unique_ptr needs the full type to delete it.
TRegex::~TRegex() = default;

std::optional<std::vector<TRegexGroup>> TRegex::Match(StringView subject, size_t start) const
{
    if (start > subject.size())
        return std::nullopt;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(FCode->Code, nullptr), &pcre2_match_data_free);
    if (!data)
        throw std::bad_alloc();
    const int found = pcre2_match(FCode->Code, Units(subject), subject.size(), start, 0, data.get(), nullptr);
    if (found <= 0)
        return std::nullopt; // no match, or a match limit reached
    const PCRE2_SIZE* spans = pcre2_get_ovector_pointer(data.get());
    const uint32_t pairs = pcre2_get_ovector_count(data.get());
    std::vector<TRegexGroup> groups(pairs);
    // found is one more than the highest group that matched. For "(a)|(b)" on "a" it is 2 of 3
    // pairs, so group 2 keeps Offset -1; on "b" it is 3 and group 1 is skipped as unset.
    for (uint32_t i = 0; i < pairs && i < static_cast<uint32_t>(found); ++i) {
        if (spans[2 * i] == PCRE2_UNSET)
            continue;
        groups[i].Offset = static_cast<ptrdiff_t>(spans[2 * i]);
        groups[i].Length = static_cast<ptrdiff_t>(spans[2 * i + 1] - spans[2 * i]);
    }
    return groups;
}

} // namespace vistel
