// The progress window in real windows: what it disables and enables again, and that every way of
// closing it cancels once while the Cancel button alone leaves it up.
#include "app/shell/ProgressForm.h"

#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/ProgressBar.h"

#include <gtest/gtest.h>

namespace {

class ProgressFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Owner = CreateForm<::TForm>(&Root);
        Other = CreateForm<::TForm>(&Root);
        Hidden = CreateForm<::TForm>(&Root);
        for (::TForm* f : {Owner, Other}) {
            f->SetBounds(10, 10, 200, 100);
            f->Show();
        }
        Hidden->HandleNeeded();
        Progress = CreateForm<TProgressForm>(Owner);
        Progress->CancelAction->OnExecute = [this](TAction&) { ++Cancels; };
    }
    static bool Enabled(::TForm* f) { return ::IsWindowEnabled(f->Handle()) != FALSE; }

    TComponent Root{nullptr}; // owns the forms; the owner form owns the progress window
    ::TForm* Owner = nullptr;
    ::TForm* Other = nullptr;
    ::TForm* Hidden = nullptr;
    TProgressForm* Progress = nullptr;
    int Cancels = 0;
};

TEST_F(ProgressFormTest, DisablesTheVisibleFormsAndTheOwnerUntilClosed)
{
    ::TForm* forms[] = {Other, nullptr, Hidden};
    Progress->BeginProgress(forms);
    EXPECT_TRUE(Progress->Visible());
    EXPECT_EQ(::GetWindow(Progress->Handle(), GW_OWNER), Owner->Handle()) << "it stays above its owner";
    EXPECT_EQ(Progress->ClientWidth(), 393);
    EXPECT_FALSE(Enabled(Owner));
    EXPECT_FALSE(Enabled(Other));
    EXPECT_TRUE(Enabled(Hidden)) << "a hidden form is left alone";
    EXPECT_FALSE(Progress->ProgressBar->Visible());

    // The Cancel button runs the caller's handler; the window stays until the caller closes it.
    ::SendMessageW(Progress->CancelButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Cancels, 1);
    EXPECT_TRUE(Progress->Visible());
    EXPECT_FALSE(Enabled(Owner));

    // The close box: everything enabled again and one more cancel.
    ::SendMessageW(Progress->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Cancels, 2);
    EXPECT_TRUE(Enabled(Owner));
    EXPECT_TRUE(Enabled(Other));
    EXPECT_TRUE(Enabled(Hidden));
}

TEST_F(ProgressFormTest, ACallerThatFinishedDetachesItsHandlerBeforeClosing)
{
    Progress->BeginProgress({});
    EXPECT_FALSE(Enabled(Owner));
    Progress->CancelAction->OnExecute = nullptr;
    Progress->Close();
    EXPECT_EQ(Cancels, 0);
    EXPECT_TRUE(Enabled(Owner));
}

} // namespace
