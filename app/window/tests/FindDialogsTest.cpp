// The fuzzy-options and go-to-line dialogs under Wine, driven from a timer inside their modal loops:
// the boxes they show for the settings, what OK stores and what Cancel leaves.
#include "app/window/FindDialogTexts.h"
#include "app/shell/FindFormBase.h"
#include "app/window/FuzzyOptionsForm.h"
#include "base/StringList.h"
#include "framework/ComboBox.h"

#include "DialogDriver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(FindDialogs, GoToLineMovesRelatively)
{
    // wchar_t is 16 bits wide on Windows, so the text can be viewed through the cast without
    // converting it.
    const std::wstring caption(reinterpret_cast<const wchar_t*>(FindDialogTexts::GoToLineCaption));
    std::wstring shown;
    // Registered before the dialog is opened, because ShowGoToLineDialog doesn't return until its
    // modal loop ends. The captured locals are therefore still alive when the lambda runs.
    DriveNextDialog(caption.c_str(), [&](HWND dialog) {
        const std::vector<HWND> edits = Children(dialog, L"Edit");
        ASSERT_EQ(edits.size(), 1u);
        wchar_t text[32] = {};
        ::GetWindowTextW(edits[0], text, 32);
        // Copied out here, since the edit box can only be read while the dialog is open.
        shown = text;
        ::SetWindowTextW(edits[0], L"+5");
        ::SendMessageW(Button(dialog, L"OK"), BM_CLICK, 0, 0);
    });
    int32_t line = 10;
    EXPECT_TRUE(ShowGoToLineDialog(nullptr, line));
    EXPECT_TRUE(Driven);
    EXPECT_EQ(shown, L"10") << "the current line is shown";
    EXPECT_EQ(line, 15);
}

TEST(FindDialogs, FuzzyOptionsShowAndStore)
{
    const std::wstring caption(reinterpret_cast<const wchar_t*>(FindDialogTexts::FuzzyCaption));
    const std::wstring cancel(reinterpret_cast<const wchar_t*>(FindDialogTexts::Cancel));
    std::vector<LRESULT> selected;
    // Both start at the opposite of what is expected below, so the checks fail if the lambda never
    // runs.
    bool listsEnabled = true, listsEnabledAfterClick = false;
    DriveNextDialog(caption.c_str(), [&](HWND dialog) {
        // The order matters: the first list is the percentage and the second the distance, as the
        // expected indices 1 and 4 show.
        const std::vector<HWND> lists = Children(dialog, L"ComboBox");
        ASSERT_EQ(lists.size(), 2u);
        for (HWND list : lists)
            selected.push_back(::SendMessageW(list, CB_GETCURSEL, 0, 0));
        listsEnabled = ::IsWindowEnabled(lists[0]) != FALSE;
        // Match similar on: the lists take input.
        const std::vector<HWND> checks = Children(dialog, L"Button");
        ::SendMessageW(checks[8], BM_CLICK, 0, 0);
        listsEnabledAfterClick = ::IsWindowEnabled(lists[0]) && ::IsWindowEnabled(lists[1]);
        ::SendMessageW(Button(dialog, L"OK"), BM_CLICK, 0, 0);
    });
    // 78 and 9 are not list values, so they show as 75 and 5. The click on the ninth box adds
    // 0x4000 to 0x0003, and OK stores 0x4003, 75 and 5.
    TFuzzyOptions options{0x0003, 78, 9};
    EXPECT_TRUE(ShowFuzzyOptionsDialog(nullptr, options));
    EXPECT_EQ(selected, (std::vector<LRESULT>{1, 4})) << "3/4 (75%) and 5";
    EXPECT_FALSE(listsEnabled) << "without similar matches the lists are off";
    EXPECT_TRUE(listsEnabledAfterClick);
    EXPECT_EQ(options, (TFuzzyOptions{0x4003, 75, 5}));

    // A box is changed before Cancel, so there is an edit that has to be discarded.
    DriveNextDialog(caption.c_str(), [&](HWND dialog) {
        const std::vector<HWND> checks = Children(dialog, L"Button");
        ::SendMessageW(checks[0], BM_CLICK, 0, 0);
        ::SendMessageW(Button(dialog, cancel.c_str()), BM_CLICK, 0, 0);
    });
    // Values that the dialog can't represent: a write-back would show at once, since 0x7FFF, 78
    // and 9 can't survive the mapping.
    TFuzzyOptions kept{0x7FFF, 78, 9};
    EXPECT_FALSE(ShowFuzzyOptionsDialog(nullptr, kept));
    EXPECT_EQ(kept, (TFuzzyOptions{0x7FFF, 78, 9})) << "Cancel leaves every field, also the other bits";
}

} // namespace

namespace {

// A borderless owner shown without activation.
struct THost : TForm {
    using TForm::TForm;
    void CreateParams(TCreateParams& params) override
    {
        // The base class fills in the style first; the line after it then edits that result.
        // Clearing WS_VISIBLE keeps the window hidden when its handle is created, so the test can
        // show it without activation.
        TForm::CreateParams(params);
        params.Style = (params.Style & ~(WS_VISIBLE | WS_OVERLAPPEDWINDOW)) | WS_POPUP;
    }
};

// The smallest form that exercises the shared base: a fixed size, a known height difference for
// extended mode and one combo box for the history part.
struct TTestFindForm : TCustomFindForm {
    explicit TTestFindForm(TComponent* owner) : TCustomFindForm(owner)
    {
        SetBounds(0, 0, 400, 150);
        Constraints.MinWidth = 400;
        // The pixels that extended mode adds to the height.
        FExtendedDelta = 40;
        Box = Make<TComboBox>();
        Box->SetParent(this);
        Box->SetBounds(8, 8, 200, 21);
    }
    TComboBox* Box;
};

// WM_NCHITTEST takes screen coordinates, so client points must be converted before they are passed
// in.
LRESULT HitAt(HWND wnd, int x, int y) { return ::SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }

TEST(FindDialogs, FindFormBasePlacementGripAndExtendedMode)
{
    THost host(nullptr);
    host.SetBounds(100, 100, 800, 600);
    host.HandleNeeded();
    ::ShowWindow(host.Handle(), SW_SHOWNOACTIVATE);
    // Made through the host, which thereby becomes the owner that the placement is measured from.
    auto* dialog = host.Make<TTestFindForm>();
    dialog->Show();
    EXPECT_EQ(dialog->Left(), 100 + (800 - dialog->Width()) / 2) << "centred on the owner";
    EXPECT_EQ(dialog->Top(), 100 + (600 - dialog->Height()) / 2);
    EXPECT_EQ(::SendMessageW(dialog->Handle(), WM_GETICON, ICON_BIG, 0), 0) << "no large icon";

    // Normal mode: the grip sizes the width, the bottom edge sizes nothing.
    ::UpdateWindow(dialog->Handle());
    const TRect grip = dialog->GripRect();
    // The middle of the grip, away from the window edges, so that the answer comes from the grip
    // and not from the border. GripRect is in client coordinates.
    POINT inGrip{(grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2};
    ::ClientToScreen(dialog->Handle(), &inGrip);
    EXPECT_EQ(HitAt(dialog->Handle(), inGrip.x, inGrip.y), HTRIGHT);
    RECT window{};
    ::GetWindowRect(dialog->Handle(), &window);
    // Half way along the width, clear of the corners and the grip. A window rectangle's bottom is
    // exclusive, hence the -1 for the last row of pixels.
    const int midX = (window.left + window.right) / 2;
    EXPECT_EQ(HitAt(dialog->Handle(), midX, window.bottom - 1), HTBORDER);

    // Extended mode: 40 pixels taller, the border sizes both ways; back to the normal height.
    dialog->RememberNormalHeight();
    // The height that leaving extended mode must return to; RememberNormalHeight has to run before
    // the switch.
    const int normal = dialog->Height();
    dialog->SetExtended(true);
    EXPECT_EQ(dialog->Height(), normal + 40);
    // In extended mode the user may shrink the dialog to 20 pixels below its opening height; in
    // normal mode the minimum is the height itself.
    EXPECT_EQ(dialog->Constraints.MinHeight, normal + 40 - 20);
    ::GetWindowRect(dialog->Handle(), &window);
    // The rectangle was read again because the bottom edge has moved down by 40; midX still holds,
    // as the width is unchanged.
    EXPECT_EQ(HitAt(dialog->Handle(), midX, window.bottom - 1), HTBOTTOM);
    dialog->SetExtended(false);
    EXPECT_EQ(dialog->Height(), normal);
    EXPECT_EQ(dialog->Constraints.MinHeight, normal);

    // The saved placement: relative to the owner; the width scaled by DPI, the height only from the
    // extended record and only when multi-line.
    TDialogPos placement;
    TDialogExtended extended;
    dialog->StorePlacement(placement, extended, false);
    // The owner's left of 100 is taken off, so the saved position follows the owner when it moves.
    EXPECT_EQ(placement.Left, dialog->Left() - 100);
    EXPECT_EQ(placement.Width, dialog->Width());
    EXPECT_EQ(extended, TDialogExtended{}) << "not multi-line: no extended height";
    // Saved at 192 DPI and restored at 96: the width 1000 becomes 500, and the offsets 10 and 20
    // are added unscaled to the owner's 100. The 999 must have no effect.
    dialog->RestorePlacement({10, 20, 1000, 999, 192}, {192, 400}, false);
    EXPECT_EQ(dialog->Left(), 110);
    EXPECT_EQ(dialog->Top(), 120);
    EXPECT_EQ(dialog->Width(), 500);
    EXPECT_EQ(dialog->Height(), normal) << "the placement's height is never used";
    dialog->RestorePlacement({10, 20, 1000, 999, 192}, {192, 400}, true);
    // The extended record's 400 at 192 DPI, halved.
    EXPECT_EQ(dialog->Height(), 200);
    // TRect merely holds four numbers here; the last two are width and height, not right and
    // bottom.
    const TRect before{dialog->Left(), dialog->Top(), dialog->Width(), dialog->Height()};
    dialog->RestorePlacement({}, {}, true);
    EXPECT_EQ((TRect{dialog->Left(), dialog->Top(), dialog->Width(), dialog->Height()}), before)
        << "no saved width: the first placement stays";

    // The history box's delete.
    TStringList list;
    // The list and the box get the same items in the same order, because one index is used to
    // delete from both.
    for (const char16_t* item : {u"a", u"b", u"c"}) {
        list.Add(item);
        dialog->Box->Items().Add(item);
    }
    // Deleting the last item, index 2 of three, leaves no item at that index, so the selection has
    // to step back to 1.
    dialog->Box->SetItemIndex(2);
    DeleteSelectedHistoryItem(*dialog->Box, list);
    EXPECT_EQ(dialog->Box->Items().Count(), 2);
    EXPECT_EQ(dialog->Box->ItemIndex(), 1) << "the new last item";
    EXPECT_EQ(list.Count(), 2);
    dialog->Box->SetItemIndex(-1);
    DeleteSelectedHistoryItem(*dialog->Box, list);
    EXPECT_EQ(list.Count(), 2) << "nothing selected: nothing deleted";
    dialog->Hide();
}

} // namespace
