// DetectEncoding: which Japanese or Unicode encoding a byte string is most likely in.
#pragma once

#include <cstdint>
#include <string_view>

// Answers of DetectEncoding.
namespace DetectedEncoding {
constexpr int32_t Undecided = 0, EucJp = 1, Iso2022Jp = 2, ShiftJis = 3, Utf8 = 4, Utf7 = 5, SevenBit = 6;
}

// Classifies the first count bytes (count is cut to the string's length); never fails.
int32_t DetectEncoding(std::string_view bytes, int32_t count);
