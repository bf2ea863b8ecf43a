// List and tree views on a real form: owner data asked for as rows show, items and nodes through
// their windows, in-place editing accepted and refused, expansion refused, navigation.
#include "ControlsFixture.h"

#include "framework/ImageList.h"
#include "framework/ListView.h"
#include "framework/TreeView.h"

#include <set>
#include <vector>

namespace {

using ListViewTest = ControlsTest;
using TreeViewTest = ControlsTest;

// Asks the window rather than the TListView for a cell's text, so it shows what the control itself
// would display. Sub 0 is the caption and higher numbers are the further columns. The buffer takes
// 127 characters and a terminator; if the window writes nothing, the result is empty.
String ItemText(HWND wnd, int index, int sub)
{
    wchar_t buffer[128] = {};
    LVITEMW item{};
    item.iSubItem = sub;
    item.pszText = buffer;
    item.cchTextMax = 128;
    ::SendMessageW(wnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return FromWStr(buffer);
}


TEST_F(ListViewTest, OwnerDataIsAskedForAsRowsShowAndFindsAndRangeSelectionsReachTheOwner)
{
    auto* view = Place<TListView>(10, 10, 300, 200);
    view->SetViewStyle(TViewStyle::vsReport);
    view->SetOwnerData(true);
    view->SetMultiSelect(true);
    view->AddColumn().SetCaption(u"Name");
    view->AddColumn().SetCaption(u"Size");
    std::set<int> asked;
    // Fills a row at the moment it is needed and records which rows were asked for. SubItems.Add
    // appends, so the second column is right only when the item arrives without the sub-items of
    // an earlier row.
    view->OnData = [&](TListView&, TListItem& item) {
        asked.insert(item.Index());
        item.SetCaption(Numbered(u"Item ", item.Index()));
        item.SubItems.Add(Numbered(u"", item.Index() * 10));
    };
    std::vector<String> finds;
    // Answers 42 whatever the text, so that finding row 42 selected afterwards proves the owner's
    // answer was used.
    view->OnDataFind = [&](TListView&, TItemFind, const String& text, int, bool, int& index) {
        finds.push_back(text);
        index = 42;
    };
    std::vector<std::pair<int, int>> ranges;
    view->OnDataStateChange = [&](TListView&, int from, int to, TItemStates, TItemStates) { ranges.emplace_back(from, to); };
    // Sets a mere count; no items are added, and their texts exist only as OnData supplies them.
    view->Items().SetCount(100000);
    HWND wnd = view->Handle();
    EXPECT_EQ(::SendMessageW(wnd, LVM_GETITEMCOUNT, 0, 0), 100000);
    ::UpdateWindow(wnd);
    EXPECT_TRUE(asked.count(0));
    EXPECT_LT(asked.size(), 100u); // only the rows on screen
    // Filling a row (its caption set in OnData) asks for no new drawing: once painted, nothing is
    // left to paint, or the list would paint itself forever.
    EXPECT_FALSE(::GetUpdateRect(wnd, nullptr, FALSE));
    // A row far off the screen is filled as well once its text is asked for.
    EXPECT_EQ(ItemText(wnd, 77777, 0), u"Item 77777");
    EXPECT_EQ(ItemText(wnd, 3, 1), u"30");
    // Reading through the item object, without the window, has to go through OnData too.
    EXPECT_EQ(view->Items().Item(12)->Caption(), u"Item 12");

    // Typing a letter makes the window look for an item starting with it.
    view->SetFocus();
    ::SendMessageW(wnd, WM_CHAR, u'I', 1);
    ASSERT_FALSE(finds.empty());
    EXPECT_EQ(finds.front(), u"I");
    EXPECT_EQ(view->ItemIndex(), 42);

    // A shift-click selects a range in one notification.
    const auto rowPoint = [&](int index) {
        // On entry the left field tells LVM_GETITEMRECT which rectangle is wanted; on return it
        // holds the real left edge. The result is a point five pixels into the row at half its
        // height, packed as mouse messages expect it.
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        ::SendMessageW(wnd, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return Point(r.left + 5, (r.top + r.bottom) / 2);
    };
    ::SendMessageW(wnd, LVM_ENSUREVISIBLE, 0, FALSE);
    ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, rowPoint(1));
    ::SendMessageW(wnd, WM_LBUTTONUP, 0, rowPoint(1));
    ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, rowPoint(5));
    ::SendMessageW(wnd, WM_LBUTTONUP, MK_SHIFT, rowPoint(5));
    // The plain click on row 1 sets the anchor and the shift-click extends to row 5, which makes
    // rows 1 to 5. The list was scrolled back to the top first, because the find had moved to row
    // 42 and both rows must be on screen to be clicked.
    EXPECT_EQ(view->SelCount(), 5);
    ASSERT_FALSE(ranges.empty());
    // The last notification spans the whole range instead of naming a single row.
    EXPECT_EQ(ranges.back(), (std::pair<int, int>{1, 5}));
}

// Gives each test a report view with two columns and five rows, "row 0" to "row 4" with "sub 0" to
// "sub 4". The base SetUp runs first, as the view is placed on what it prepares.
struct ListItemsTest : ControlsTest {
    void SetUp() override
    {
        ControlsTest::SetUp();
        View = Place<TListView>(10, 10, 300, 200);
        View->SetViewStyle(TViewStyle::vsReport);
        // A width set explicitly, so that a test can tell whether it survives when the window is
        // made anew.
        View->AddColumn().SetWidth(120);
        View->AddColumn();
        for (int i = 0; i < 5; ++i) {
            TListItem* item = View->Items().Add();
            item->SetCaption(Numbered(u"row ", i));
            item->SubItems.Add(Numbered(u"sub ", i));
        }
    }
    TListView* View = nullptr;
};

TEST_F(ListItemsTest, ItemsStateImagesAndSelectionRoundTripThroughTheWindow)
{
    TImageList states(nullptr, 16, 16);
    View->SetStateImages(&states);
    // Set before the window is replaced, so the state index has to be carried over to the new one.
    View->Items().Item(2)->SetStateIndex(3);
    View->SetMultiSelect(true); // a new window: items, columns and state come back
    HWND wnd = View->Handle();
    EXPECT_EQ(::SendMessageW(wnd, LVM_GETITEMCOUNT, 0, 0), 5);
    EXPECT_EQ(ItemText(wnd, 4, 1), u"sub 4");
    EXPECT_EQ(::SendMessageW(wnd, LVM_GETCOLUMNWIDTH, 0, 0), 120);
    // The state image index sits in bits 12 to 15 of the item state: index 3 is stored as 0x3000,
    // and shifting right by 12 gives 3 again.
    EXPECT_EQ((::SendMessageW(wnd, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12, 3);

    std::vector<std::pair<String, bool>> selections;
    // Attached after the window was remade, so the record holds just the two selections that
    // follow.
    View->OnSelectItem = [&](TListView&, TListItem* item, bool selected) {
        selections.emplace_back(item ? item->Caption() : u"-", selected);
    };
    View->Items().Item(1)->SetSelected(true);
    View->Items().Item(3)->SetSelected(true);
    EXPECT_EQ(View->SelCount(), 2);
    // With several rows selected, Selected gives the topmost one.
    EXPECT_EQ(View->Selected(), View->Items().Item(1));
    EXPECT_EQ(selections, (std::vector<std::pair<String, bool>>{{u"row 1", true}, {u"row 3", true}}));
    // The rows below move up: "row 1" becomes row 0 in the window, and the item object must report
    // the new index as well.
    View->Items().Delete(0);
    EXPECT_EQ(ItemText(wnd, 0, 0), u"row 1");
    EXPECT_EQ(View->Items().Item(0)->Index(), 0);
}

// SelectedRows: every selected row once, in ascending order, for item lists and owner-data lists alike
// (Wine's next-selected query can answer the start row again for the latter).
TEST_F(ListItemsTest, SelectedRowsListEachSelectedRowOnceInAscendingOrder)
{
    View->SetMultiSelect(true);
    // Row 3 is selected before row 1, so an ascending result cannot simply be the order of
    // selection.
    View->Items().Item(3)->SetSelected(true);
    View->Items().Item(1)->SetSelected(true);
    EXPECT_EQ(View->SelectedRows(), (std::vector<int>{1, 3}));
    View->ClearSelection();
    EXPECT_TRUE(View->SelectedRows().empty());

    auto* virtualView = Place<TListView>(10, 220, 300, 100);
    virtualView->SetViewStyle(TViewStyle::vsReport);
    virtualView->SetOwnerData(true);
    virtualView->SetMultiSelect(true);
    virtualView->AddColumn();
    virtualView->OnData = [](TListView&, TListItem& item) { item.SetCaption(Numbered(u"v ", item.Index())); };
    virtualView->Items().SetCount(50);
    LVITEMW state{};
    // The mask names the bits to change and state gives their new values; all other state bits of
    // the row stay as they are.
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    // Unsorted on purpose, with two neighbouring rows and one far away, to check both order and
    // duplicates.
    for (const int row : {40, 2, 3})
        ::SendMessageW(virtualView->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(virtualView->SelectedRows(), (std::vector<int>{2, 3, 40}));
}

TEST_F(ListItemsTest, InPlaceCaptionEditIsAcceptedChangedByOnEditedOrRefused)
{
    // The handler gets the text by reference, and what it leaves there becomes the caption:
    // "renamed" turns into "renamed!".
    View->OnEdited = [](TListView&, TListItem&, String& s) { s += u"!"; };
    TListItem* item = View->Items().Item(1);
    ASSERT_TRUE(item->EditCaption());
    HWND edit = View->EditHandle();
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextW(edit, L"renamed");
    ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    // Empties the message queue, so that anything posted while the editor closed is done before
    // the result is read.
    Application().ProcessMessages();
    EXPECT_FALSE(View->IsEditing());
    EXPECT_EQ(item->Caption(), u"renamed!");
    EXPECT_EQ(ItemText(View->Handle(), 1, 0), u"renamed!");

    // Escape cancels: the caption stays.
    ASSERT_TRUE(item->EditCaption());
    ::SetWindowTextW(View->EditHandle(), L"dropped");
    ::SendMessageW(View->EditHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Application().ProcessMessages();
    // OnEdited is still attached, so an edit accepted by mistake would read "dropped!".
    EXPECT_EQ(item->Caption(), u"renamed!");

    // Refused by OnEditing, and impossible on a read-only view.
    View->OnEditing = [](TListView&, TListItem& it, bool& allow) { allow = it.Index() != 2; };
    EXPECT_FALSE(View->Items().Item(2)->EditCaption());
    EXPECT_EQ(View->EditHandle(), nullptr);
    View->SetReadOnly(true);
    // OnEditing allows row 0, so this refusal can come only from the view being read-only.
    EXPECT_FALSE(View->Items().Item(0)->EditCaption());
}

// A node type with a field of its own, to show that the tree works with nodes supplied by the
// caller. The inherited constructors let the factory in the fixture build it from the owning
// collection.
struct TTaggedNode : TTreeNode {
    using TTreeNode::TTreeNode;
    // The longest text the in-place editor accepts for this node; 0 means no limit.
    int MaxLength = 0;
};

// Builds the same seven nodes for each test. In the tree's own order their absolute indices are a
// 0, a1 1, a1x 2, a2 3, b 4, b1 5 and c 6, which the tests rely on.
struct TreeFixture : ControlsTest {
    void SetUp() override
    {
        ControlsTest::SetUp();
        Tree = Place<TTreeView>(10, 10, 250, 300);
        // Has to be set before the first node is added: the tests cast nodes to TTaggedNode, which
        // is valid only for nodes this factory made.
        Tree->OnCreateNodeClass = [](TTreeView&, TTreeNodes& owner) { return std::make_unique<TTaggedNode>(owner); };
        // a (a1 (a1x), a2), b (b1), c
        A = Tree->Items().Add(nullptr, u"a");
        A1 = Tree->Items().AddChild(A, u"a1");
        A1x = Tree->Items().AddChild(A1, u"a1x");
        A2 = Tree->Items().AddChild(A, u"a2");
        // Add makes a sibling of the node it is given, not a child, so b becomes a root next to a.
        B = Tree->Items().Add(A, u"b");
        B1 = Tree->Items().AddChild(B, u"b1");
        C = Tree->Items().Add(nullptr, u"c");
    }
    TTreeView* Tree = nullptr;
    TTreeNode *A, *A1, *A1x, *A2, *B, *B1, *C;
};
using TreeNodesTest = TreeFixture;

TEST_F(TreeNodesTest, AbsoluteIndexAndVisibleNavigationFollowTheExpandedNodes)
{
    EXPECT_EQ(Tree->Items().Count(), 7);
    EXPECT_EQ(B1->AbsoluteIndex(), 5);
    EXPECT_EQ(Tree->Items()[3], A2);
    EXPECT_EQ(A1x->Level(), 2);
    EXPECT_NE(dynamic_cast<TTaggedNode*>(B1), nullptr);

    // Everything collapsed: the roots only.
    EXPECT_EQ(A->GetNextVisible(), B);
    EXPECT_EQ(A1->GetNextVisible(), nullptr); // hidden
    // The argument false opens this node alone; a1 stays collapsed, as the step from a1 straight
    // to a2 shows.
    A->Expand(false);
    EXPECT_EQ(A->GetNextVisible(), A1);
    EXPECT_EQ(A1->GetNextVisible(), A2); // a1 itself is collapsed
    EXPECT_EQ(A2->GetNextVisible(), B);
    EXPECT_EQ(B->GetPrevVisible(), A2);
    A1->Expand(false);
    // Going backwards enters the opened branch from its end, so the node above a2 is now a1x and
    // no longer a1.
    EXPECT_EQ(A2->GetPrevVisible(), A1x);
    EXPECT_EQ(C->GetNext(), nullptr);
    // GetPrev and GetNext walk all nodes whether shown or not: b is still collapsed, yet the node
    // before c is its child b1.
    EXPECT_EQ(C->GetPrev(), B1);

    // The window holds the same tree.
    HWND wnd = Tree->Handle();
    EXPECT_EQ(::SendMessageW(wnd, TVM_GETCOUNT, 0, 0), 7);
    EXPECT_TRUE(::SendMessageW(wnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(A->ItemId()), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(::SendMessageW(wnd, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE,
                                                         reinterpret_cast<LPARAM>(A2->ItemId()))),
              B->ItemId());

    // Deleting a branch takes its selection; a new window brings the tree and its state back.
    Tree->SetSelected(A1x);
    // Removes a1 together with a1x, leaving 7 - 2 = 5 nodes. The fixture's A1 and A1x must not be
    // used after this.
    A1->Delete();
    EXPECT_EQ(Tree->Items().Count(), 5);
    TTreeNode* selected = Tree->Selected(); // the window chose another node
    ASSERT_NE(selected, nullptr);
    // A valid index shows that the selected node still belongs to the tree and is not the deleted
    // one.
    EXPECT_GE(selected->AbsoluteIndex(), 0);
    Tree->SetShowLines(false);
    // The handle is fetched again because the old one belonged to the window just replaced.
    wnd = Tree->Handle();
    EXPECT_EQ(::SendMessageW(wnd, TVM_GETCOUNT, 0, 0), 5);
    EXPECT_TRUE(::SendMessageW(wnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(A->ItemId()), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(Tree->Selected(), selected);
}

TEST_F(TreeNodesTest, StateImagesOneToFourAndDataRoundTrip)
{
    TImageList states(nullptr, 16, 16);
    Tree->SetStateImages(&states);
    int payload = 7;
    TTreeNode* d = Tree->Items().AddChildObject(C, u"d", &payload);
    // As in list views, the state image index starts at bit 12, so state 4 is stored as 0x4000 and
    // reads back as 4.
    for (int state = 1; state <= 4; ++state) {
        d->SetStateIndex(state);
        EXPECT_EQ((::SendMessageW(Tree->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(d->ItemId()),
                                  TVIS_STATEIMAGEMASK) &
                   TVIS_STATEIMAGEMASK) >> 12,
                  static_cast<LRESULT>(state));
    }
    // The node keeps the bare address it was given, so the object behind it has to live as long as
    // it is used.
    EXPECT_EQ(d->Data, &payload);
    EXPECT_EQ(Tree->Items().Item(d->AbsoluteIndex()), d);
}

TEST_F(TreeNodesTest, CollapseByKeyCanBeRefusedAndSelectionChangesAreReported)
{
    A->Expand(false);
    std::vector<String> changes;
    Tree->OnChange = [&](TTreeView&, TTreeNode* node) { changes.push_back(node ? node->Text() : u"-"); };
    int collapsing = 0;
    // Refuses just node a and counts the questions, so a single key press can be shown to ask
    // exactly once.
    Tree->OnCollapsing = [&](TTreeView&, TTreeNode& node, bool& allow) {
        ++collapsing;
        allow = &node != A;
    };
    Tree->SetSelected(A);
    HWND wnd = Tree->Handle();
    ::SendMessageW(wnd, WM_KEYDOWN, VK_LEFT, 0); // collapse the selected node: refused
    EXPECT_EQ(collapsing, 1);
    EXPECT_TRUE(A->Expanded());
    EXPECT_TRUE(::SendMessageW(wnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(A->ItemId()), TVIS_EXPANDED) & TVIS_EXPANDED);
    ::SendMessageW(wnd, WM_KEYDOWN, VK_DOWN, 0); // the next visible node: a1
    EXPECT_EQ(Tree->Selected(), A1);
    // Both the selection made by code and the one made by key are reported, while the refused
    // collapse adds no entry.
    EXPECT_EQ(changes, (std::vector<String>{u"a", u"a1"}));

    // Collapsing b is allowed.
    B->Expand(false);
    // The left key acts on the selected node, so b has to be both open and selected for the key to
    // collapse it.
    Tree->SetSelected(B);
    ::SendMessageW(wnd, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FALSE(B->Expanded());
}

TEST_F(TreeNodesTest, InPlaceEditIsLimitedAcceptedChangedOrRefused)
{
    static_cast<TTaggedNode*>(B)->MaxLength = 4;
    // The editor window already exists when this handler runs, which is what allows the limit to
    // be set here. A refused node gets no limit, nor does one whose MaxLength is 0.
    Tree->OnEditing = [&](TTreeView& sender, TTreeNode& node, bool& allow) {
        allow = &node != C;
        if (int limit = static_cast<TTaggedNode&>(node).MaxLength; allow && limit > 0)
            ::SendMessageW(sender.EditHandle(), EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    };
    std::vector<String> edited;
    Tree->OnEdited = [&](TTreeView&, TTreeNode&, String& s) {
        edited.push_back(s);
        s = u"[" + s + u"]";
    };
    ASSERT_TRUE(B->EditText());
    HWND edit = Tree->EditHandle();
    ASSERT_NE(edit, nullptr);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    // A loop over a string literal also visits its terminating zero, which the check below skips.
    // The text is typed character by character because the limit applies to typing and not to text
    // set by the program. Five letters are sent and four get in.
    for (char16_t c : u"bravo")
        if (c)
            ::SendMessageW(edit, WM_CHAR, c, 1);
    // False accepts the text and true cancels, as the second edit below shows.
    B->EndEdit(false);
    Application().ProcessMessages();
    EXPECT_EQ(edited, std::vector<String>{u"brav"}); // the limit held
    // OnEdited saw "brav" and put brackets around it; the node keeps the handler's version.
    EXPECT_EQ(B->Text(), u"[brav]");
    wchar_t text[32] = {};
    TVITEMW item{};
    // Besides the text, the mask must name the handle field, as the handle tells the window which
    // node is meant.
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = B->ItemId();
    item.pszText = text;
    item.cchTextMax = 32;
    ::SendMessageW(Tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(FromWStr(text), u"[brav]");

    // Cancelled: the text stays and OnEdited hears nothing.
    ASSERT_TRUE(A->EditText());
    ::SetWindowTextW(Tree->EditHandle(), L"zzz");
    A->EndEdit(true);
    EXPECT_EQ(A->Text(), u"a");
    // Still the single entry from the first edit, so the cancelled one did not call the handler.
    EXPECT_EQ(edited.size(), 1u);

    // Refused: no editor opens.
    EXPECT_FALSE(C->EditText());
    EXPECT_EQ(Tree->EditHandle(), nullptr);
}

} // namespace
