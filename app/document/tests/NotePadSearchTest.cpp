// The document's searches on the real editor control under Wine: replace all through a long document
// undone in one step with its marks, a find that wraps, the highlight and find all's cursors.
#include "app/document/NotePadFindPane.h"
#include "app/document/SearchTexts.h"
#include "app/document/tests/SearchTestHost.h"
#include "editor/input/NotePad.h"
#include "editor/view/tests/NotePadFixture.h"

namespace {

// Runs TDocumentSearch against a real editor control and checks the text, marks, selection and
// undo it leaves there. The search reaches the control through the recording host and the find
// pane; a test sets its options on the host and reads the reported message back from it.
// FindState() outlives the fixture's objects, so it is reset before and after each test to keep
// one search from affecting the next.
class NotePadSearchTest : public TNotePadFixture<TNotePad> {
protected:
    // The order matters: the pane is built on the View, the host on the pane and the search on the
    // host.
    void SetUp() override
    {
        TNotePadFixture<TNotePad>::SetUp();
        Apply();
        FindState() = TFindState();
        Pane = std::make_unique<TNotePadFindPane>(*View);
        Host = std::make_unique<TRecordingHost>(*Pane);
        Search = std::make_unique<TDocumentSearch>(*Host);
    }
    // Taken down in reverse, so that no object outlives the one it was built on, and before the
    // base fixture ends.
    void TearDown() override
    {
        Search.reset();
        Host.reset();
        Pane.reset();
        FindState() = TFindState();
        TNotePadFixture<TNotePad>::TearDown();
    }
    std::unique_ptr<TNotePadFindPane> Pane;
    std::unique_ptr<TRecordingHost> Host;
    std::unique_ptr<TDocumentSearch> Search;
};

TEST_F(NotePadSearchTest, ReplaceAllOfALongDocumentUndoesInOneStep)
{
    String text;
    for (int i = 0; i < 10000; ++i)
        text += i % 3 == 0 ? u"the old word, old again\n" : u"nothing here\n";
    View->LoadText(text);
    for (int32_t line : {1, 4999, 9998})
        View->AddBookmark(line);
    TSearchSettings& o = Host->Options;
    o.FindText = u"old";
    o.ReplaceText = u"new\nline";
    // The second round starts from the text the first round's undo restored, so both settings must
    // give the same results.
    for (bool strict : {true, false}) {
        o.ReplaceStrict = strict;
        EXPECT_EQ(Search->ReplaceAll(), 2 * 3334) << strict;
        const String changed = View->Strings().GetBufferText();
        EXPECT_EQ(changed.find(u"old"), String::npos) << "every match changed";
        // 10001 because the text ends with a line break, which leaves an empty last line.
        EXPECT_EQ(View->Strings().GetCount(), 10001 + 2 * 3334) << "each replacement added a line";
        // Every bookmarked line still holds its text, moved down by the lines added above it.
        EXPECT_EQ(View->Strings().GetMarkedLines(), (std::vector<int32_t>{1 + 2, 4999 + 2 * 1667, 9998 + 2 * 3333}));
        EXPECT_TRUE(View->Strings().IsUnsavedChange(0));
        EXPECT_FALSE(View->Strings().IsUnsavedChange(1 + 2));
        EXPECT_TRUE(View->Undo());
        EXPECT_EQ(View->Strings().GetBufferText(), text) << "one undo restores the text";
        EXPECT_EQ(View->Strings().GetMarkedLines(), (std::vector<int32_t>{1, 4999, 9998}));
        EXPECT_FALSE(View->Strings().IsUnsavedChange(0)) << "and the change marks";
        // Nothing is left to undo, so the 6668 replacements were a single step.
        EXPECT_FALSE(View->GetCanUndo());
    }
}

TEST_F(NotePadSearchTest, FindWrapsSelectsAndHighlights)
{
    View->LoadText(u"alpha beta\ngamma beta\n");
    TSearchSettings& o = Host->Options;
    o.FindText = u"beta";
    o.FindAround = true;
    View->SetSelStart(17);
    EXPECT_TRUE(Search->Find(false, false));
    EXPECT_EQ(View->GetSelStart(), 21);
    // The length is negative because the selection runs backwards from its start: from 21 to 17,
    // where the second "beta" begins. The next search goes on from 21, finds nothing more and
    // wraps to the match ending at 10.
    EXPECT_EQ(View->GetSelLength(), -4);
    EXPECT_TRUE(Search->Find(false, false));
    EXPECT_EQ(View->GetSelStart(), 10) << "wrapped to the first match";
    EXPECT_EQ(Host->Message, SearchTexts::SearchedToEnd);
    EXPECT_EQ(View->SearchText(), u"beta") << "the control highlights the find text";

    EXPECT_EQ(Search->FindAll(), 2);
    EXPECT_TRUE(View->IsMultiCursor());
    EXPECT_EQ(View->Strings().Selections().Count(), 2);
}

} // namespace
