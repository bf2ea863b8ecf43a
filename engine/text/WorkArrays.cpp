// The per-row work arrays: one length for all three, grown by doubling.
#include "engine/text/WorkArrays.h"

#include <cstddef>

// Holds the shared per-row arrays, sized once and then grown together so that one index fits all
// three.
std::vector<char16_t> TokenBuffer;
std::vector<char16_t> MarkBuffer;
std::vector<int32_t> AdvanceBuffer;

void InitWorkArrays()
{
    TokenBuffer.assign(MaxLineLength + 80, 0);
    MarkBuffer.assign(MaxLineLength + 80, 0);
    AdvanceBuffer.assign(MaxLineLength + 80, 0);
}

int32_t GrowWorkArrays(int32_t n)
{
    size_t length = TokenBuffer.size();
    // A length of zero would never grow by doubling, so it returns here.
    if (length == 0 || length >= static_cast<size_t>(n))
        return static_cast<int32_t>(length);
    // From 8080, a request for 20000 passes 16160 and stops at 32320.
    while (length < static_cast<size_t>(n))
        length *= 2;
    TokenBuffer.resize(length);
    MarkBuffer.resize(length);
    AdvanceBuffer.resize(length);
    return static_cast<int32_t>(length);
}
