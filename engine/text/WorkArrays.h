// The program-wide work arrays of the one row being handled, and the wrap-column clamps.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t MinLineLength = 10;   // the narrowest wrap column
constexpr int32_t MaxLineLength = 8000; // the widest wrap column; also "wrap off"

// Token class, mark bits and advance width (pixels) per character of the row; index 0 = its first
// character. The three always have the same length. UI thread only.
extern std::vector<char16_t> TokenBuffer;
extern std::vector<char16_t> MarkBuffer;
extern std::vector<int32_t> AdvanceBuffer;

// Sets all three to MaxLineLength + 80 elements (once, by the first editor control).
void InitWorkArrays();
// Doubles all three until they hold n elements; returns the length. Needs InitWorkArrays first.
int32_t GrowWorkArrays(int32_t n);
