// The split link: a second view on the store of a first, and what each keeps of its own.
#include "NotePadFixture.h"

namespace {

// Puts a second view beside the fixture's View under one Host, with its own window and the same
// options but no link yet. The tests make the link themselves with SetPartner, so they can look at
// Second both before and after it.
class NotePadSplitTest : public NotePadFixture {
protected:
    void SetUp() override
    {
        NotePadFixture::SetUp();
        Second = Host->Make<TNotePadView>();
        Second->SetParent(Host.get());
        Second->SetBounds(0, 300, 400, 150);
        Second->HandleNeeded();
        Apply();
        // Both panes of a document have the same options.
        TNotePadOptions options;
        View->GetOptions(options);
        Second->SetOptions(options);
        // Repeats until a pass reports no more change, so the tests start from a settled layout.
        while (Second->UpdateWordWrap()) {
        }
    }
    TNotePadView* Second = nullptr;
};

TEST_F(NotePadSplitTest, TheSecondViewShowsTheFirstViewsStoreModeAndWords)
{
    View->SetText(u"shared text");
    Second->SetText(u"own text");
    // Taken before the link so that the address can be compared after unlinking; a linked view
    // sets its own store aside and does not destroy it.
    TNotePadStrings& own = Second->Strings();
    View->SetScrollY(0);
    Second->SetPartner(View);
    EXPECT_EQ(Second->OwnerView, View);
    EXPECT_EQ(View->SecondView, Second);
    // Addresses are compared, not contents: both views must use one and the same object.
    EXPECT_EQ(&Second->Strings(), &View->Strings());
    EXPECT_EQ(&Second->Mode(), &View->Mode());
    EXPECT_EQ(&Second->Dictionary(), &View->Dictionary());
    EXPECT_FALSE(Second->Initialising);
    // OwnsStrings tells which view's caret is live in the store, not who frees it.
    EXPECT_FALSE(Second->OwnsStrings()) << "the first view still holds the live caret";

    Second->SetPartner(View); // the same owner: nothing
    EXPECT_EQ(View->SecondView, Second);

    Second->SetPartner(nullptr);
    EXPECT_EQ(&Second->Strings(), &own);
    EXPECT_EQ(own.GetText(), u"own text");
    EXPECT_NE(&Second->Mode(), &View->Mode());
    EXPECT_EQ(View->SecondView, nullptr);
    // Unlinking also wipes what the store had parked for the second view and makes the first view
    // the focused one.
    TNotePadStrings& shared = View->Strings();
    EXPECT_TRUE(shared.FSavedCaret.IsZero());
    EXPECT_TRUE(shared.FSavedAnchor.IsZero());
    EXPECT_FALSE(shared.HasSavedSelections());
    EXPECT_EQ(shared.FFocusedView, View);

    Second->SetPartner(nullptr); // not linked: nothing
    EXPECT_EQ(Second->OwnerView, nullptr);
}

TEST_F(NotePadSplitTest, LinkingTakesTheFirstViewsPlaceAndSelections)
{
    String text;
    for (int i = 0; i < 100; ++i)
        text += u"line\n";
    View->SetText(text);
    Layout();
    View->SetScrollY(40);
    // Points are column, then row, so this box runs from row 3 to row 6 and gives four selections.
    View->Strings().SetAnchorPoint({1, 3});
    View->Strings().SetCaretPoint({2, 6});
    View->Strings().FBoxMode = true;
    Second->SetPartner(View);
    EXPECT_EQ(Second->TopRow(), 40);
    TNotePadStrings& store = View->Strings();
    EXPECT_FALSE(store.FBoxMode);
    EXPECT_EQ(store.Selections().Count(), 4) << "one selection per line of the box";
    // At the moment of linking the saved set equals the live one, so both panes start from the
    // same caret and selections.
    EXPECT_EQ(store.FSavedCaret, store.Caret());
    EXPECT_EQ(store.SavedSelections().Count(), 4);
}

TEST_F(NotePadSplitTest, DestroyingEitherPaneUnlinksBoth)
{
    View->SetText(u"main");
    Second->SetPartner(View);
    // Here the owner goes first, so the surviving pane must drop its pointer and fall back to its
    // own store.
    Host->FreeComponent(View);
    View = nullptr;
    EXPECT_EQ(Second->OwnerView, nullptr);
    EXPECT_EQ(Second->Strings().GetText(), u"") << "its own, empty store again";

    auto* third = Host->Make<TNotePadView>();
    third->SetParent(Host.get());
    third->HandleNeeded();
    // Now Second is the owner and the linked pane is the one freed.
    third->SetPartner(Second);
    Host->FreeComponent(third);
    EXPECT_EQ(Second->SecondView, nullptr);
}

TEST_F(NotePadSplitTest, ASecondPaneThatHoldsTheStoreHandsBackItsPlace)
{
    String text;
    for (int i = 0; i < 100; ++i)
        text += u"line\n";
    View->SetText(text);
    Layout();
    Second->SetPartner(View);
    Second->SetScrollY(25);
    // Set by hand in place of a real focus change; it makes the second pane's scroll position the
    // one that unlinking hands to the first, here row 25.
    View->Strings().FFocusedView = Second; // the second pane has the focus
    Second->SetPartner(nullptr);
    EXPECT_EQ(View->TopRow(), 25);
    EXPECT_EQ(Second->TopRow(), 0);
    EXPECT_EQ(Second->SavedCaretRowOffset, -1);
}

TEST_F(NotePadSplitTest, BothPanesWrapAtTheFirstPanesWidthAndKeepTheirRows)
{
    String text;
    for (int i = 0; i < 60; ++i)
        text += String(100, static_cast<char16_t>(u'a' + i % 26)) + u"\n";
    View->SetText(text);
    View->SetWrapMode(TWrapMode::Window);
    Layout();
    Second->SetPartner(View);
    Second->SetWrapMode(TWrapMode::Window);
    Second->SetBounds(0, 300, 200, 150); // narrower than the first pane
    View->SetScrollY(30);
    Second->SetScrollY(10);
    TNotePadStrings& store = View->Strings();
    // Text offsets are remembered because re-wrapping renumbers the rows.
    const int32_t firstTop = store.GetItem(View->TopRow())->Offset;
    const int32_t secondTop = store.GetItem(Second->TopRow())->Offset;

    View->SetBounds(0, 0, 300, 300); // narrower: both panes re-wrap at the new width
    Layout();
    EXPECT_FALSE(Second->UpdateWordWrap()) << "the second pane wraps at the first pane's width";
    // The new top row need not start at the remembered offset, only contain it; an offset equal to
    // the row's end counts too.
    auto covers = [&](int32_t row, int32_t offset) {
        const TLine& line = *store.GetItem(row);
        return line.Offset <= offset && offset <= line.Offset + line.Length;
    };
    EXPECT_TRUE(covers(View->TopRow(), firstTop));
    EXPECT_TRUE(covers(Second->TopRow(), secondTop));
}

} // namespace

namespace {

using NotePadSplitLinkTest = NotePadFixture;

// Uses the plain fixture, because NotePadSplitTest gives its second pane a window during SetUp.
TEST_F(NotePadSplitLinkTest, ASecondPaneLinkedBeforeItsWindowLeavesTheSharedTextAlone)
{
    Apply();
    View->SetText(u"the document");
    // Being a local, it is destroyed before the fixture tears down Host and View.
    TNotePadView second(nullptr);
    second.SetPartner(View); // before the pane has a window
    ASSERT_FALSE(second.HandleAllocated());
    second.SetParent(Host.get());
    second.SetBounds(0, 310, 400, 100);
    second.HandleNeeded(); // its first window clears a store: its own, not the shared one
    EXPECT_EQ(View->Strings().GetText(), u"the document");
    EXPECT_EQ(&second.Strings(), &View->Strings());
    second.SetPartner(nullptr);
    EXPECT_EQ(second.Strings().GetText(), u"");
}

} // namespace
