// The document form's action update: the document on view hands its state to the window's actions
// and shows its read-only state on its tab; a document behind another tab changes nothing.
#include "DocumentFormFixture.h"

#include "editor/input/NotePadEx.h"
#include "ui/controls/PageControlEx.h"
#include "framework/PageControl.h"

namespace {

using DocumentActionsTest = DocumentFormTest;

TEST_F(DocumentActionsTest, OnlyTheDocumentOnViewSetsTheWindowsActions)
{
    TEditorForm* first = Open(File("a.txt", "a\n"));
    TEditorForm* second = Open(File("b.txt", "b\n"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Window->GetActiveEditor(), second);

    Window->ActionUpdates.clear();
    first->NotePad->SetReadOnly(true);
    first->UpdateChildActions();
    EXPECT_TRUE(Window->ActionUpdates.empty()) << "a document behind another tab";

    Window->Pages->SetActivePage(first->TabSheet());
    first->UpdateChildActions();
    EXPECT_EQ(Window->ActionUpdates, std::vector<TEditorForm*>{first});
    auto* tab = dynamic_cast<TTabSheetEx*>(first->TabSheet());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->ReadOnly()) << "the tab shows the read-only state";
    EXPECT_EQ(tab->Caption(), u"a.txt");

    // While the form is busy (a find all runs), the actions are set but the tab is left alone.
    first->NotePad->SetReadOnly(false);
    first->SetBusy(true);
    first->UpdateChildActions();
    EXPECT_EQ(Window->ActionUpdates.size(), 2u);
    EXPECT_TRUE(tab->ReadOnly());
    first->SetBusy(false);
}

} // namespace
