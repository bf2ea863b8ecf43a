// DetectEncoding: which Japanese or Unicode encoding a byte string is most likely in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Answers of DetectEncoding.
namespace DetectedEncoding {
constexpr int32_t Undecided = 0, EucJp = 1, Iso2022Jp = 2, ShiftJis = 3, Utf8 = 4, Utf7 = 5, SevenBit = 6;
}

// The fewest bytes a recogniser reads on a thread of its own when it reads far (up to eight threads;
// one below twice this). A test seam: tests cut short texts into many parts.
extern size_t DetectPieceBytes;

// Classifies the first count bytes (count is cut to the string's length); never fails.
int32_t DetectEncoding(std::string_view bytes, int32_t count);
