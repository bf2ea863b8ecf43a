// The progress window in real windows: what it disables and enables again, that every way of
// closing it cancels once while the Cancel button alone leaves it up, that the window the user
// worked in comes back in front of its owner when it ends, and that its lines show whole.
#include "app/shell/ProgressForm.h"

#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/GdiHandle.h"
#include "framework/Label.h"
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

    // The line's text in its own font, as the label draws it.
    static int TextWidth(TLabel& label)
    {
        const ScopedWindowDC dc(label.Handle());
        const auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(label.Handle(), WM_GETFONT, 0, 0));
        const ScopedSelectObject select(dc.Get(), font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        RECT r{};
        ::DrawTextW(dc.Get(), WStr(label.Caption()), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        return static_cast<int>(r.right - r.left);
    }
    // Both lines whole inside the window, the bar and the button inside it too.
    void ExpectShownWhole(const char* where)
    {
        SCOPED_TRACE(where);
        const int client = Progress->ClientWidth();
        for (TLabel* label : {Progress->CaptionLabel, Progress->MessageLabel}) {
            const int needed = TextWidth(*label);
            EXPECT_GE(label->Width(), needed) << StringToUtf8(label->Caption());
            EXPECT_LE(label->Left() + needed, client) << StringToUtf8(label->Caption());
        }
        EXPECT_LE(Progress->ProgressBar->Left() + Progress->ProgressBar->Width(), client);
        EXPECT_EQ(Progress->CancelButton->Left() + Progress->CancelButton->Width(),
                  Progress->ProgressBar->Left() + Progress->ProgressBar->Width())
            << "the button keeps to the bar's right end";
    }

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

// Counts and positions of a large text make a long line: the window widens to show it whole, when
// shown with it and when it grows while the window is up, and is made narrow again for the next run.
TEST_F(ProgressFormTest, TheLinesShowWholeWithWideNumbers)
{
    const String widest = u"2,147,483,647 個、見つかりました。2,147,483,647 / 2,147,483,647 を検索中。";
    struct Case {
        const char* Name;
        String Caption;
        String Message;
    } cases[] = {
        {"found and searched", u"置換: 日本語の検索文字列",
         u"1,333,335 個、見つかりました。1,333,335 / 1,333,335 を検索中。"},
        {"widest numbers", u"置換", widest},
        {"a long caption", u"ファイルから置換: 指定したフォルダー内のファイルを数えています... 2,147,483,647 個",
         u"1 / 3"},
    };
    for (const Case& c : cases) {
        Progress->CaptionLabel->SetCaption(c.Caption);
        Progress->MessageLabel->SetCaption(c.Message);
        Progress->ProgressBar->SetVisible(true);
        Progress->BeginProgress({});
        Application().ProcessMessages();
        ExpectShownWhole(c.Name);
        Progress->CancelAction->OnExecute = nullptr;
        Progress->Close();
    }

    // Shown with a short line first, as a search starts, then counting up while it is up.
    Progress->CaptionLabel->SetCaption(u"置換");
    Progress->MessageLabel->SetCaption(u"1 / 1,333,335 を検索中。");
    Progress->BeginProgress({});
    EXPECT_EQ(Progress->ClientWidth(), 393) << "a short line leaves the window as it was made";
    const TRect before = Progress->BoundsRect();
    Progress->MessageLabel->SetCaption(widest);
    Application().ProcessMessages();
    ASSERT_GT(TextWidth(*Progress->MessageLabel), 377) << "the line must be wider than the window was made";
    ExpectShownWhole("grown while up");
    const TRect after = Progress->BoundsRect();
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_NEAR((after.Left + after.Right) / 2.0, (before.Left + before.Right) / 2.0, 1.0) << "it stays centred";
    Progress->CancelAction->OnExecute = nullptr;
    Progress->Close();

    Progress->MessageLabel->SetCaption(u"1 / 3");
    Progress->BeginProgress({});
    EXPECT_EQ(Progress->ClientWidth(), 393) << "the next run starts narrow again";
    ExpectShownWhole("narrow again");
    Progress->Close();
}

// The user starts a long search from a dialog of the window (a sizeable window owned by it, as the
// find dialog is): when the progress ends, by its caller or by Cancel, the dialog is active again and
// in front of the window, not pushed behind it by the window's activation.
TEST_F(ProgressFormTest, TheWindowActiveBeforeComesBackInFrontOfItsOwner)
{
    struct Case {
        const char* Name;
        bool Cancel;
    } cases[] = {{"the caller closes it", false}, {"the user cancels", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* dialog = CreateForm<::TForm>(&Root);
        dialog->PopupParent = Owner;
        dialog->SetBounds(40, 40, 200, 100);
        dialog->Show();
        ::SetActiveWindow(dialog->Handle());
        ASSERT_EQ(::GetActiveWindow(), dialog->Handle());
        ::TForm* forms[] = {dialog};
        Progress->BeginProgress(forms);
        ASSERT_EQ(::GetActiveWindow(), Progress->Handle()) << "showing the window activates it";
        Application().ProcessMessages();
        // Wine's X11 driver hands the activation to its desktop when it reads a focus-out event of the
        // window in front while the X focus is on none of its windows. On a loaded machine such an
        // event of an earlier step (this window hidden in the case before, the dialog giving the focus
        // to it) is read only now, and the X focus requests carry times that the X server may refuse.
        // On Windows the window stays active while its operation runs: so it is here.
        if (::GetActiveWindow() != Progress->Handle())
            ::SetActiveWindow(Progress->Handle());
        ASSERT_EQ(::GetActiveWindow(), Progress->Handle());
        if (c.Cancel) {
            ::SendMessageW(Progress->Handle(), WM_CLOSE, 0, 0);
        } else {
            Progress->CancelAction->OnExecute = nullptr;
            Progress->Close();
        }
        // Read before the pump below, where such a late focus event may land again.
        EXPECT_EQ(::GetActiveWindow(), dialog->Handle());
        Application().ProcessMessages();
        EXPECT_FALSE(Progress->Visible());
        EXPECT_TRUE(dialog->Visible());
        bool dialogFirst = false;
        for (HWND w = ::GetWindow(Owner->Handle(), GW_HWNDFIRST); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
            if (w == dialog->Handle()) {
                dialogFirst = true;
                break;
            }
            if (w == Owner->Handle())
                break;
        }
        EXPECT_TRUE(dialogFirst) << "the dialog went behind its owner";
        Progress->CancelAction->OnExecute = [this](TAction&) { ++Cancels; };
        dialog->Hide();
    }
}

} // namespace
