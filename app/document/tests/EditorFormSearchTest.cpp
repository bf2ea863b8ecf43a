// Find and replace of a document form in real windows: the form's panes, its window's status line and
// recording, the progress of searches and one undo step for a replace all.
#include "DocumentFormFixture.h"

#include "app/document/EditorFormSearch.h"
#include "app/document/SearchTexts.h"
#include "app/shell/MainState.h"
#include "base/Format.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/StringBuffer.h"

namespace {

class EditorFormSearchTest : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        MainState = &State;
        FindState() = TFindState();
    }
    void TearDown() override
    {
        FindState() = TFindState();
        MainState = nullptr;
        DocumentFormTest::TearDown();
    }
    TMainState State;
    TSearchSettings& O = State.Settings.Search;
};

TEST_F(EditorFormSearchTest, FindReplaceAllAndRecordThroughTheForm)
{
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    doc->NotePad->SetText(u"one two one\nthree one\n");
    TEditorFormSearch& search = doc->Search();
    Window->IsRecording = true;

    O.FindText = u"one";
    O.FindAround = true;
    doc->NotePad->SetSelStart(5);
    EXPECT_TRUE(doc->Find(false, true));
    EXPECT_EQ(doc->NotePad->GetSelStart(), 11);
    EXPECT_EQ(doc->NotePad->GetSelLength(), -3);
    EXPECT_EQ(doc->NotePad->SearchText(), u"one") << "the pane's highlight";
    EXPECT_EQ(doc->SearchCount(), -1) << "the search's progress was closed";

    O.ReplaceText = u"1";
    EXPECT_EQ(doc->ReplaceAll(), 3);
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"1 two 1\nthree 1\n");
    EXPECT_FALSE(doc->Busy());
    ASSERT_FALSE(Window->Panel0Texts.empty());
    EXPECT_EQ(Window->Panel0Texts.back(), Format(SearchTexts::ReplacedCount, {u"3"}));
    doc->NotePad->Undo();
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"one two one\nthree one\n") << "one undo step";

    ASSERT_EQ(Window->Recorded.size(), 2u);
    EXPECT_EQ(Window->Recorded[0], uR"(document.selection.Find("one", veFindNext | veFindAround);)");
    EXPECT_EQ(Window->Recorded[1], uR"(document.selection.Replace("one", "1", veFindNext | veFindAround | veReplaceAll);)");

    // Nothing found: the message of the whole text in the status line.
    O.FindText = u"zz";
    EXPECT_FALSE(search.Find(false, false));
    EXPECT_EQ(Window->Panel0Texts.back(), Format(SearchTexts::NotFoundAnywhere, {u"zz"}));
}

// A long search reports its progress through the form, and the report lets window messages run while
// the search reads the text through pointers: the view's idle step must leave the store's gap where it
// stands until the search is over, and move it to the caret afterwards.
TEST_F(EditorFormSearchTest, ProgressReportsHoldTheStoresGap)
{
    TEditorForm* doc = Open();
    ASSERT_NE(doc, nullptr);
    String text;
    for (int i = 0; i < 200000; ++i)
        text += u"alpha beta gamma\n";
    doc->NotePad->SetText(text); // millions of units: the idle step moves them a slice at a time
    const TStringBuffer& buffer = doc->NotePad->Strings().TextBuffer();
    const int32_t length = buffer.Length();
    ASSERT_EQ(buffer.GapStart(), length) << "a text taken over: the gap at its end, the caret at its start";
    doc->BeginSearchProgress(false, true);
    for (int i = 0; i < 5; ++i) {
        ::Sleep(20); // the idle step's timer is due
        doc->UpdateSearchProgress(i, 5);
    }
    EXPECT_EQ(buffer.GapStart(), length) << "the gap moved under the search's reports";
    doc->EndSearchProgress();
    EXPECT_TRUE(PumpUntil([&] { return buffer.GapStart() == 0; })) << "idle again, the gap goes to the caret";
}

} // namespace
