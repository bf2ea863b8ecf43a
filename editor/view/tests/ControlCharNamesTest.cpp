// The bracketed names of control characters.
#include "editor/view/ControlCharNames.h"

#include <gtest/gtest.h>

namespace {

// Checks ControlCharName at the edges of both control ranges, on the space and no-break space that
// follow them, and on 0xE9, which yields empty brackets.
TEST(ControlCharNamesTest, BothTablesAndTheirEdges)
{
    struct Case {
        char16_t Code;
        const char16_t* Name;
    } cases[] = {
        {0x00, u"[NUL]"}, {0x1B, u"[ESC]"}, {0x1F, u"[US]"},   {0x20, u"[SP]"}, {0x80, u"[PAD]"},
        {0x85, u"[NEL]"}, {0x9F, u"[APC]"}, {0xA0, u"[NBSP]"}, {0xE9, u"[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlCharName(c.Code), c.Name) << static_cast<int>(c.Code);
}

} // namespace
