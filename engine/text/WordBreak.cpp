// IsWordBreakChar through the shared character-type services, the same natively and on Windows.
#include "engine/text/WordBreak.h"

#include "base/TextServices.h"

bool IsWordBreakChar(char16_t c) noexcept
{
    return c == 0 || (GetCharType1(c) & (CharType1::Space | CharType1::Punct)) != 0;
}
