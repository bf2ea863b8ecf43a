// The store's notifications as the view handles them: the order of events for one keystroke, the
// modified flag, caret scrolling with its margins, repainting by blitting or in full, split panes.
#include "NotePadFixture.h"

#include "engine/language/NotePadParser.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class NotePadNotifyTest : public NotePadFixture {
protected:
    // Records the store's five events (then hands them to the view) and the view's four.
    void Record(TNotePadView& view, const std::string& prefix = "")
    {
        TNotePadStrings& s = view.Strings();
        auto wrap = [&](TNotePadStrings::TNotifyEvent& event, const char* name) {
            event = [this, next = event, name = prefix + name](TNotePadStrings& sender) {
                Log.push_back(name);
                if (next)
                    next(sender);
            };
        };
        wrap(s.OnChanging, "Changing");
        wrap(s.OnModified, "Modified");
        wrap(s.OnBeforeWrap, "BeforeWrap");
        wrap(s.OnWrapped, "Wrapped");
        wrap(s.OnEndUpdate, "EndUpdate");
        view.OnModifiedChanged = [this, prefix](TNotePadView&) { Log.push_back(prefix + "ModifiedChanged"); };
        view.OnChange = [this, prefix](TNotePadView&) { Log.push_back(prefix + "Change"); };
        view.OnChanged = [this, prefix](TNotePadView&) { Log.push_back(prefix + "Changed"); };
        view.OnCaretMoved = [this, prefix](TNotePadView&) { Log.push_back(prefix + "CaretMoved"); };
    }
    String Lines(int count)
    {
        String text;
        for (int i = 0; i < count; ++i)
            text += u"line\n";
        return text;
    }
    bool Dirty(int x, int y)
    {
        TRegionHandle region(::CreateRectRgn(0, 0, 0, 0));
        ::GetUpdateRgn(View->Handle(), region.Get(), FALSE);
        return ::PtInRegion(region.Get(), x, y) != FALSE;
    }

    std::vector<std::string> Log;
};

using Events = std::vector<std::string>;

TEST_F(NotePadNotifyTest, AKeystrokeRaisesTheEventsInOrder)
{
    Apply();
    View->SetText(u"abc");
    View->SetModified(false); // as after loading a file
    Record(*View);
    View->InsertChar(u'x');
    EXPECT_EQ(Log, (Events{"Changing", "Modified", "ModifiedChanged", "BeforeWrap", "Wrapped", "Change", "EndUpdate",
                           "Changed", "CaretMoved"}));
    EXPECT_TRUE(View->Modified());
    Log.clear();
    View->InsertChar(u'y');
    EXPECT_EQ(Log, (Events{"Changing", "BeforeWrap", "Wrapped", "Change", "EndUpdate", "Changed", "CaretMoved"}))
        << "the modification is reported once";
}

TEST_F(NotePadNotifyTest, ClearingAndSavingReArmTheModifiedReport)
{
    Apply();
    int reports = 0;
    View->OnModifiedChanged = [&](TNotePadView&) { ++reports; };
    View->InsertText(u"typed");
    EXPECT_EQ(reports, 1);
    View->Clear();
    EXPECT_FALSE(View->Modified());
    EXPECT_EQ(reports, 1) << "clearing reports nothing";
    View->InsertChar(u'a');
    EXPECT_EQ(reports, 2);
    View->SetModified(false);
    EXPECT_EQ(reports, 2) << "saving is not a modification";
    View->SetModified(false);
    View->InsertChar(u'b');
    EXPECT_EQ(reports, 3) << "the next change after saving reports again";
}

TEST_F(NotePadNotifyTest, AnEditThatLeavesTheCaretRepaintsWithoutCaretMoved)
{
    Apply();
    View->SetText(u"abc\ndef");
    View->SetSelStart(5);
    Record(*View);
    View->Strings().DeleteRight(); // the Delete key: the caret keeps its point
    EXPECT_EQ(Log.back(), "Changed");
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "CaretMoved"), 0);
}

// The document form loads a file inside one update and sets the mode before the update ends: the
// text is parsed once, at the wrap that ends the update, not also when the mode is set.
TEST_F(NotePadNotifyTest, AModeSetDuringALoadParsesTheTextOnce)
{
    Apply();
    TNotePadStrings& s = View->Strings();
    const int64_t before = StateLinesParsed.load();
    s.BeginUpdate();
    s.SetText(Lines(3000));
    View->ParseAll(); // what setting the mode does
    s.EndUpdate();
    const int32_t count = s.GetCount();
    ASSERT_GE(count, 3000);
    EXPECT_EQ(StateLinesParsed.load() - before, count);
    // Outside a load, setting the mode parses the whole text.
    const int64_t again = StateLinesParsed.load();
    View->ParseAll();
    EXPECT_EQ(StateLinesParsed.load() - again, count);
}

TEST_F(NotePadNotifyTest, TheCaretKeepsTheScrollMarginBelowIt)
{
    Apply();
    View->SetText(Lines(100));
    View->BeginCompletion(); // caret updates may scroll without the focus while a completion list is up
    const int rows = View->VisibleRows;
    const int count = View->Strings().GetCount();
    for (int row = 1; row < count; ++row) {
        View->SetCaretRow(row);
        ASSERT_LE(row - View->TopRow(), rows - 4) << "two full rows and the partly visible one below the caret";
        ASSERT_LE(View->TopRow(), count + View->GetScrollMargin() - rows + 1) << row;
    }
    for (int row = count - 1; row >= 0; --row) {
        View->SetCaretRow(row);
        ASSERT_GE(row - View->TopRow(), row < 2 ? 0 : 2) << "two rows above the caret";
    }
    View->EndCompletion();
}

TEST_F(NotePadNotifyTest, WithoutTheFocusOnlyAScrollRequestScrolls)
{
    Apply();
    View->SetText(Lines(200));
    View->SetCaretRow(120);
    EXPECT_EQ(View->TopRow(), 0) << "a command moved the caret of a view without the focus";
    View->ScrollCaret(ScrollFlag::Centre);
    const int half = static_cast<int>(std::nearbyint((View->VisibleRows - 2) * 0.5));
    EXPECT_EQ(View->TopRow(), 120 - half);
    View->ScrollCaret(ScrollFlag::Always | ScrollFlag::Top);
    EXPECT_EQ(View->TopRow(), 120) << "even when the caret row is already in view";
}

TEST_F(NotePadNotifyTest, ShortCaretMovesBlitLongOnesRepaintAll)
{
    Apply();
    View->SetText(Lines(200));
    View->BeginCompletion();
    PaintNow();
    const int rows = View->VisibleRows;
    const int middle = View->HeaderHeight() + (rows / 2) * View->LineHeight() + 2;
    const int x = View->TextLeft() + 20;

    // Paint over the back buffer: whatever the move repaints comes back in the view's colours.
    TCanvas& back = View->BackBuffer().Canvas();
    back.Brush().SetColor(0xFF00FF);
    back.FillRect({0, 0, View->ClientWidth(), View->ClientHeight()});
    ::ValidateRect(View->Handle(), nullptr);
    View->SetCaretRow(rows - 3); // one row past the lower margin
    EXPECT_EQ(View->TopRow(), 1);
    ::GdiFlush();
    EXPECT_EQ(BackPixel(x, middle), 0xFF00FF) << "the pixels moved; the middle rows were not painted";
    EXPECT_EQ(BackPixel(x, View->ClientHeight() - 2), 0xFFFFFF) << "the exposed strip was painted at once";
    EXPECT_FALSE(Dirty(x, View->ClientHeight() - 2));

    PaintNow();
    ::ValidateRect(View->Handle(), nullptr);
    View->SetCaretRow(150);
    EXPECT_TRUE(Dirty(x, middle)) << "a move of more than a screen repaints everything";
    View->EndCompletion();
}

TEST_F(NotePadNotifyTest, TheSecondPaneIsHandledFirst)
{
    Apply();
    View->SetText(u"abc");
    TNotePadView second(nullptr);
    second.SetParent(Host.get());
    second.SetBounds(0, 320, 400, 100);
    second.SetPartner(View);
    Record(*View);
    second.OnChanged = [this](TNotePadView&) { Log.push_back("second Changed"); };
    View->InsertChar(u'x');
    const auto first = std::find(Log.begin(), Log.end(), "Changed");
    const auto other = std::find(Log.begin(), Log.end(), "second Changed");
    ASSERT_NE(first, Log.end());
    ASSERT_NE(other, Log.end());
    EXPECT_LT(other, first);
}

TEST_F(NotePadNotifyTest, TheBracketPairAtTheCaretIsTracked)
{
    Apply();
    View->SetText(u"f(a[1])\nx");
    View->SetSelStart(1);
    EXPECT_TRUE(View->BracketShown);
    EXPECT_EQ(View->BracketCol1, 1);
    EXPECT_EQ(View->BracketCol2, 6);
    View->SetSelStart(8);
    EXPECT_FALSE(View->BracketShown);
    Apply([](TNotePadOptions& o) { o.HighlightMatchingBrackets = false; });
    View->SetSelStart(1);
    EXPECT_FALSE(View->BracketShown);
}

} // namespace
