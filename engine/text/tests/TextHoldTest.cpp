// The store's hold on its text while an edit, undo or redo runs: set in every progress report, and
// released once, when the whole command is over - after a cancelled run's take-back too - so that
// what waited for it (a save that came due) finds the text as the command left it.
#include "engine/text/tests/StoreTestSupport.h"

#include <functional>

namespace {

class TextHoldTest : public testing::Test, protected EditFixture {};

TEST_F(TextHoldTest, HeldThroughEveryReportReleasedOnceTheCommandIsOver)
{
    const struct {
        const char* name;
        std::function<void(TNotePadStrings&)> before; // set-up, not watched
        std::function<void(TNotePadStrings&)> run;
        bool cancel;    // Cancel at the second report
        String after;   // the text once the command is over
    } cases[] = {
        {"typing at every caret", {}, [](TNotePadStrings& s) { s.ReplaceSelections(u"x", false); }, false,
         u"0x12x34x56x78x9"},
        {"typing at every caret, cancelled", {}, [](TNotePadStrings& s) { s.ReplaceSelections(u"x", false); }, true,
         u"0123456789"},
        {"backspace at every caret, cancelled", {}, [](TNotePadStrings& s) { s.DeleteLeft(); }, true, u"0123456789"},
        {"undo of the typing", [](TNotePadStrings& s) { s.ReplaceSelections(u"x", false); },
         [](TNotePadStrings& s) { s.Undo(); }, false, u"0123456789"},
        {"redo of the typing",
         [](TNotePadStrings& s) {
             s.ReplaceSelections(u"x", false);
             s.Undo();
         },
         [](TNotePadStrings& s) { s.Redo(); }, false, u"0x12x34x56x78x9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"0123456789");
        Carets({1, 3, 5, 7, 9});
        if (c.before)
            c.before(Store);
        ASSERT_FALSE(Store.TextHeld());
        int reports = 0, heldReports = 0, releases = 0;
        String released;
        Store.TickCount = SlowTicks;
        Store.OnProgress = [&](TNotePadStrings& s, uint8_t, int32_t, int32_t) {
            ++reports;
            heldReports += s.TextHeld() ? 1 : 0;
            if (c.cancel && reports == 2)
                s.Abort();
        };
        Store.OnReleased = [&](TNotePadStrings& s) {
            ++releases;
            EXPECT_FALSE(s.TextHeld());
            released = s.GetBufferText();
        };
        c.run(Store);
        Store.OnProgress = nullptr;
        Store.OnReleased = nullptr;
        Store.TickCount = TNotePadStrings::SteadyTickCount;
        EXPECT_GT(reports, 1);
        EXPECT_EQ(heldReports, reports) << "every report runs while the text is held";
        EXPECT_EQ(releases, 1) << "released once, at the very end";
        EXPECT_EQ(released, c.after) << "released on the text the command leaves";
        EXPECT_EQ(Text(), c.after);
        EXPECT_FALSE(Store.TextHeld());
    }
}

} // namespace
