// Next and previous document over tab order and over activation order.
#include "app/window/DocumentCycling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DocumentCyclingTest, ByTabOrderWrapsAndSkipsTheActiveTab)
{
    struct Case {
        int active, count;
        bool next;
        int expected;
    };
    const Case cases[] = {
        {0, 3, true, 1},   {2, 3, true, 0},   {0, 3, false, 2}, {1, 3, false, 0},
        {1, 2, true, 0},   {0, 2, false, 1},  // two tabs: both ways reach the other one
        {0, 1, true, -1},  {0, 0, true, -1},  {-1, 3, true, -1}, {3, 3, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextTabIndex(c.active, c.count, c.next), c.expected) << c.active << '/' << c.count << ' ' << c.next;
}

TEST(DocumentCyclingTest, ByActivationWalksOlderDocumentsOfThisWindow)
{
    // Activation list, most recent last; x marks a document of another window.
    struct Case {
        std::vector<bool> inWindow;
        int active;
        bool next;
        int expected;
    };
    const Case cases[] = {
        // A, B, C activated in that order, C active: next shows B; with Ctrl held the order stays, so
        // next from B shows A, and from A wraps round to C.
        {{true, true, true}, 2, true, 1},
        {{true, true, true}, 1, true, 0},
        {{true, true, true}, 0, true, 2},
        // Previous goes the other way round.
        {{true, true, true}, 2, false, 0},
        {{true, true, true}, 0, false, 1},
        // Documents of other windows are passed over.
        {{true, false, true}, 2, true, 0},
        {{false, true, false, true}, 3, true, 1},
        {{true, false, true, false}, 0, false, 2},
        {{false, true, true, false}, 1, true, 2}, // wraps to the most recent of this window
        // Alone in its window, or nowhere: nothing to show.
        {{false, true, false}, 1, true, -1},
        {{false, true, false}, 1, false, -1},
        {{true, true}, 2, true, -1},
        {{}, 0, true, -1},
    };
    for (const Case& c : cases) {
        std::string list;
        for (bool b : c.inWindow)
            list += b ? 'o' : 'x';
        EXPECT_EQ(NextByActivationIndex(c.inWindow, c.active, c.next), c.expected)
            << list << " active " << c.active << (c.next ? " next" : " previous");
    }
}

} // namespace
