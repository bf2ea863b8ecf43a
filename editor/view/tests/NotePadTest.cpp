// The editor control's life cycle, shared set-up, window, cursors and options record.
#include "NotePadFixture.h"
#include "editor/view/TouchGestures.h"

#include "engine/language/Search.h"
#include "framework/Screen.h"

namespace {

using NotePadTest = NotePadFixture;

// Exercises the live editor control through Google Test: the bitmaps that views share, what
// creating and re-creating the window does to the text, and how an options record reaches the view
// and its text store. Tests on View use the fixture, whose Apply hands over a changed options
// record; tests that need a control without a window build their own TNotePadView with a null
// parent. Results are read from GetOptions, from the store behind Strings() or from the view's own
// fields. The scaling tests go from 96 to 144 DPI, so their sizes grow by one half.
TEST_F(NotePadTest, SharedBitmapsAreMadeOnceAndOutliveTheViews)
{
    TNotePadSharedBitmaps* shared = NotePadSharedBitmaps();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(SharedSearch(), nullptr) << "the shared set-up made the search engine";
    const HBITMAP currentLine = shared->CurrentLineBitmap.Handle();
    BITMAP info{};
    // GetObjectW returns the number of bytes it wrote, so this equality shows that info is filled
    // before its fields are read; an invalid handle gives 0 and ends the test here.
    ASSERT_EQ(::GetObjectW(currentLine, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmBitsPixel, 24);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(shared->BackBuffers[0].PixelFormat(), TPixelFormat::pf24bit);
    {
        TNotePadView second(nullptr);
        EXPECT_EQ(NotePadSharedBitmaps(), shared);
    }
    // From here on the test may use only the pointer and the handle saved above, because the
    // fixture's view goes with its host.
    Host.reset(); // no view is left
    EXPECT_EQ(NotePadSharedBitmaps(), shared);
    EXPECT_EQ(shared->CurrentLineBitmap.Handle(), currentLine);
}

// A view with a null parent has no window, yet its store already takes text. Creating the window
// empties the store and must do so silently: the counter stays at 0 through both steps and reaches
// 1 only with the first change made afterwards.
TEST_F(NotePadTest, TheFirstWindowClearsTheStoreWithoutReportingAModification)
{
    TNotePadView view(nullptr);
    int modified = 0;
    view.OnModifiedChanged = [&](TNotePadView&) { ++modified; };
    view.SetText(u"typed before the window");
    EXPECT_EQ(modified, 0) << "the store reports to the view only once the window exists";
    view.SetParent(Host.get());
    // The checks below depend on the window existing, so its creation is forced here and not left
    // to the first use of the handle.
    view.HandleNeeded();
    EXPECT_EQ(view.Strings().GetText(), u"");
    EXPECT_EQ(modified, 0);
    EXPECT_FALSE(view.Modified());
    EXPECT_FALSE(view.Strings().Modified());
    // The view's handler is bound: the next change reports.
    view.SetText(u"x");
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(view.Modified());

    // A re-created window keeps the text.
    view.SetBorderStyle(TBorderStyle::bsNone);
    EXPECT_EQ(view.Strings().GetText(), u"x");
}

TEST_F(NotePadTest, BorderStyleShapesTheWindow)
{
    // The old handle is saved to prove the re-creation: IsWindow turns false for a destroyed
    // window, while Handle() already returns the new one.
    HWND before = View->Handle();
    EXPECT_TRUE(::GetWindowLongW(before, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // Without these two class styles Windows does not invalidate the whole client area each time
    // the width or height changes.
    EXPECT_FALSE(::GetClassLongPtrW(before, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW));
    View->SetBorderStyle(TBorderStyle::bsNone);
    EXPECT_FALSE(::IsWindow(before)) << "a new border style re-creates the window";
    EXPECT_FALSE(::GetWindowLongW(View->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const HWND now = View->Handle();
    View->SetBorderStyle(TBorderStyle::bsNone);
    EXPECT_EQ(View->Handle(), now) << "the same style changes nothing";
}

TEST_F(NotePadTest, CursorsOfTheEditor)
{
    TNotePadView::RegisterCursors(); // as the pointer's first trip over the line numbers does
    const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    for (TCursor n : {TNotePadView::crRightArrow, TNotePadView::crVerticalIBeam, TNotePadView::crMirroredArrow})
        EXPECT_NE(Screen().Cursors(n), arrow) << n;
    ICONINFO system{}, mirrored{};
    ASSERT_TRUE(::GetIconInfo(arrow, &system));
    ASSERT_TRUE(::GetIconInfo(Screen().Cursors(TNotePadView::crMirroredArrow), &mirrored));
    BITMAP mask{};
    ::GetObjectW(system.hbmMask, sizeof(mask), &mask);
    // Mirroring moves column x to width - 1 - x: in a mask 32 pixels wide, a hot spot in column 0
    // lands in column 31. The row stays the same.
    EXPECT_EQ(mirrored.xHotspot, static_cast<DWORD>(mask.bmWidth) - system.xHotspot - 1);
    EXPECT_EQ(mirrored.yHotspot, system.yHotspot);
    // GetIconInfo makes new bitmaps that the caller owns, so both sets are deleted here. A
    // monochrome cursor has no colour bitmap, hence the null test.
    for (ICONINFO* info : {&system, &mirrored}) {
        ::DeleteObject(info->hbmMask);
        if (info->hbmColor)
            ::DeleteObject(info->hbmColor);
    }
}

TEST_F(NotePadTest, OptionDefaultsOfANewView)
{
    TNotePadView view(nullptr);
    TNotePadOptions options;
    view.GetOptions(options);
    ASSERT_NE(options.Font, nullptr);
    // The record carries a pointer to the font and no copy: for a new view it is the view's own
    // font, so the record must not be used after the view is gone.
    EXPECT_EQ(options.Font, &view.Font());
    EXPECT_EQ(view.Font().Name(), u"ＭＳ ゴシック");
    EXPECT_EQ(view.Font().Size(), 10);
    EXPECT_EQ(options.TabColumns, 4);
    EXPECT_EQ(options.LineSpace, 2);
    EXPECT_EQ(options.AlphaBlend, 51);
    EXPECT_EQ(options.QuoteCharacter, u"> ");
    EXPECT_TRUE(options.ShowRuler);
    EXPECT_TRUE(options.ShowLineNumbers);
    EXPECT_EQ(view.FixedWrapWidth(), 80);
    EXPECT_EQ(view.TopRow(), 0);
    // -1 means that no caret row is remembered; the typewriter tests below rely on the same value.
    EXPECT_EQ(view.SavedCaretRowOffset, -1);
    EXPECT_TRUE(view.Initialising);
}

// Values out of range are pulled to the nearest limit and not refused: line space stays within -2
// to 30, tab columns within 1 to 255, and character space does not go below -2. GetOptions returns
// the corrected value, not the one handed in.
TEST_F(NotePadTest, SetOptionsClampsAndGetOptionsReadsBack)
{
    struct Case {
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own change and its own check.
        const char* Name;
        void (*Change)(TNotePadOptions&);
        void (*Check)(const TNotePadOptions&);
    } cases[] = {
        {"line space 40", [](TNotePadOptions& o) { o.LineSpace = 40; },
         [](const TNotePadOptions& o) { EXPECT_EQ(o.LineSpace, 30); }},
        {"line space -9", [](TNotePadOptions& o) { o.LineSpace = -9; },
         [](const TNotePadOptions& o) { EXPECT_EQ(o.LineSpace, -2); }},
        {"tab columns 0", [](TNotePadOptions& o) { o.TabColumns = 0; },
         [](const TNotePadOptions& o) { EXPECT_EQ(o.TabColumns, 1); }},
        {"tab columns 300", [](TNotePadOptions& o) { o.TabColumns = 300; },
         [](const TNotePadOptions& o) { EXPECT_EQ(o.TabColumns, 255); }},
        {"character space -5", [](TNotePadOptions& o) { o.CharacterSpace = -5; },
         [](const TNotePadOptions& o) { EXPECT_EQ(o.CharacterSpace, -2); }},
        {"alpha 0x1FF", [](TNotePadOptions& o) { o.AlphaBlend = 0x1FF; },
         [](const TNotePadOptions& o) { EXPECT_EQ(o.AlphaBlend, 0xFF); }},
        {"rulers and numbers off", [](TNotePadOptions& o) { o.ShowRuler = o.ShowLineNumbers = false; },
         [](const TNotePadOptions& o) { EXPECT_FALSE(o.ShowRuler || o.ShowLineNumbers); }},
    };
    for (const Case& c : cases) {
        // The expectations inside Check do not name their case, so the trace adds the name to any
        // failure they report.
        SCOPED_TRACE(c.Name);
        Apply(c.Change);
        TNotePadOptions back;
        View->GetOptions(back);
        c.Check(back);
        // The view gives back the very pointer it was handed, so the caller's font must still be
        // alive when the record is read.
        EXPECT_EQ(back.Font, &TestFont);
    }
}

// The view passes these settings on to the store it owns, whose fields are read directly here. The
// tab width of 8 differs from the default of 4, so a setting that was not passed on would show.
TEST_F(NotePadTest, OptionsReachTheOwnStore)
{
    Apply([](TNotePadOptions& o) {
        o.TabColumns = 8;
        o.WrapIndent = true;
        o.ShowIndentGuides = true;
        o.IndentChars = String(u"*");
        o.BulletIndent = true;
        o.InsertSpaces = true;
        o.LineBreak = false;
    });
    TNotePadStrings& store = View->Strings();
    EXPECT_EQ(store.TabWidth(), 8);
    // The option is a bool but the store keeps a number, so true must arrive as 1.
    EXPECT_EQ(store.FWrapIndent, 1);
    EXPECT_TRUE(store.FShowIndentGuides);
    EXPECT_EQ(store.FIndentChars, u"*");
    EXPECT_TRUE(store.FBulletIndent);
    EXPECT_TRUE(store.FInsertSpaces);
    EXPECT_FALSE(store.FLineBreak);
}

// Positions 0 to 4 stand for a quarter, a third, a half, two thirds and three quarters. Values
// past the list, tried here with 5 and 9, fall back to a half.
TEST_F(NotePadTest, TypewriterRatioFollowsTheRowOption)
{
    const std::pair<uint8_t, float> cases[] = {{0, 0.25f}, {1, 1.0f / 3.0f}, {2, 0.5f}, {3, 2.0f / 3.0f},
                                               {4, 0.75f}, {5, 0.5f},        {9, 0.5f}};
    for (auto [pos, ratio] : cases) {
        Apply([pos](TNotePadOptions& o) { o.TypewriterScrollPos = pos; });
        // The cast to int makes a failure print the position as a number; a uint8_t would be
        // streamed as a character.
        EXPECT_FLOAT_EQ(View->TypewriterRatio, ratio) << int(pos);
    }
}

TEST_F(NotePadTest, TypewriterScrollingRemembersTheCaretRowOnlyInALongText)
{
    Apply();
    View->SetText(u"short");
    Apply([](TNotePadOptions& o) { o.TypewriterScroll = true; });
    EXPECT_EQ(View->SavedCaretRowOffset, -1) << "fewer rows than half the window";

    // Switches typewriter scrolling off again. The row is remembered only when a typewriter switch
    // changes, so the next Apply must find it off.
    Apply();
    String text;
    for (int i = 0; i < 200; ++i)
        text += u"line\n";
    View->SetText(text);
    // The remembered offset is the caret's row minus the top row: caret in row 30, view scrolled
    // to row 25, so 5 is expected.
    View->Strings().SetCaretPoint({0, 30});
    View->SetScrollY(25);
    Apply([](TNotePadOptions& o) { o.TypewriterScroll = true; });
    EXPECT_EQ(View->SavedCaretRowOffset, 5);
    // Applied alone: the re-wrap that follows is an edit of its own, which keeps the row again.
    TNotePadOptions same;
    View->GetOptions(same);
    // Handing back unchanged options still resets the offset: it goes from 5 to -1, because the
    // value is kept only across a change of the switches.
    View->SetOptions(same);
    EXPECT_EQ(View->SavedCaretRowOffset, -1) << "no change of the typewriter switches";
}

TEST_F(NotePadTest, AssignTakesAnotherViewsOptionsWithoutScaling)
{
    // The host's DPI is set before Apply, because applying is the step that scales: 144 / 96 is
    // 1.5, which turns a font height of -16 into -24.
    Host->SetPixelsPerInch(144);
    Apply([](TNotePadOptions& o) { o.TabColumns = 6; });
    EXPECT_EQ(View->Font().Height(), -24) << "applying scales the font to the host's 144 DPI";
    TNotePadView copy(nullptr);
    // The copy has no window and receives the unscaled option font, so its height is -16 although
    // the source view shows -24. Its line height stays 0 until metrics are computed.
    copy.Assign(*View);
    TNotePadOptions options;
    copy.GetOptions(options);
    EXPECT_EQ(options.TabColumns, 6);
    EXPECT_EQ(copy.Strings().TabWidth(), 6);
    EXPECT_EQ(copy.Font().Height(), -16) << "Assign takes the option font as it is";
    EXPECT_EQ(copy.LineHeight(), 0) << "and computes no metrics";
}

TEST_F(NotePadTest, CellColoursComeFromTheViewsOptions)
{
    Apply([](TNotePadOptions& o) {
        o.Keyword2.ForeColor = 0x010203;
        o.Selection.Style = FontStyle::Fourth;
    });
    // The first argument is the token class, the second holds mark bits. With no bits, class 56
    // takes the colour of Keyword2; with 0x0020 the Selection item decides instead.
    EXPECT_EQ(View->GetForeColor(56, 0), 0x010203);
    EXPECT_EQ(View->GetBackColor(56, 0x0020), 0xD77800);
    EXPECT_EQ(View->GetFontStyle(56, 0x0020), 0);
}

} // namespace

namespace {

using NotePadStateTest = NotePadFixture;

// Scaling is tried first by direct calls to ChangeScale(new, old) and then through the form.
// Heights are compared with the line height measured at 96 DPI, so that measurement must come
// before any scaling.
TEST_F(NotePadStateTest, ADpiChangeOfTheFormScalesTheOptionFontAndTheBounds)
{
    Apply();
    const int lineHeight = View->LineHeight();
    View->ChangeScale(96, 96);
    EXPECT_EQ(View->LineHeight(), lineHeight) << "an unchanged scale changes nothing";
    EXPECT_EQ(View->Font().Height(), -16);

    // With the focus, the caret of the old size is hidden, to be made again in the new size.
    View->SetFocus();
    // Brings the caret up, so that CaretPending is false beforehand and its later change can only
    // come from the scaling.
    View->UpdateCaretPos();
    ASSERT_TRUE(View->Focused());
    ASSERT_FALSE(View->CaretPending) << "the focused view shows its caret";
    View->ChangeScale(120, 96);
    EXPECT_TRUE(View->CaretPending) << "hidden while it scales";
    // Undoes the step above: 120 / 96 enlarges by a quarter and 96 / 120 takes it back, so the
    // form's change starts from the original size.
    View->ChangeScale(96, 120);

    // The form's DPI change reaches the control, which scales its bounds as well as its font.
    const int width = View->Width(), height = View->Height();
    // An aligned control gets its bounds from its parent's layout; without alignment the new width
    // and height come from the scaling alone.
    View->SetAlign(TAlign::alNone);
    Host->ScaleForPPI(144);
    EXPECT_EQ(View->Width(), width * 3 / 2);
    EXPECT_EQ(View->Height(), height * 3 / 2);
    EXPECT_EQ(View->Font().Height(), -24);
    EXPECT_EQ(View->DefaultCaretWidth, 3);
    EXPECT_GT(View->LineHeight(), lineHeight);
    EXPECT_EQ(View->ColumnWidth(), 12);
    EXPECT_EQ(View->GetRulerHeight(), View->LineHeight()) << "no classic ruler away from 96 DPI";
}

// The system call is replaced by a recorder, and WM_GESTURENOTIFY is sent twice to show that the
// configuration is set for each gesture and not just once.
TEST_F(NotePadStateTest, EachGestureStartsWithPanningAndPressAndTapSetOnTheWindow)
{
    std::vector<std::pair<HWND, std::vector<GESTURECONFIG>>> calls;
    const auto saved = SetGestureConfigCall;
    SetGestureConfigCall = [&](HWND wnd, const std::vector<GESTURECONFIG>& configs) {
        calls.emplace_back(wnd, configs);
        return TRUE;
    };
    GESTURENOTIFYSTRUCT notify{sizeof(GESTURENOTIFYSTRUCT), 0, View->Handle(), {10, 10}, 0};
    ::SendMessageW(View->Handle(), WM_GESTURENOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    ::SendMessageW(View->Handle(), WM_GESTURENOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    // Restored before the first ASSERT, which would leave the function early. The recorder refers
    // to the local vector and must not stay installed after it is gone.
    SetGestureConfigCall = saved;
    ASSERT_EQ(calls.size(), 2u) << "set again at every gesture: the system forgets it";
    EXPECT_EQ(calls[0].first, View->Handle());
    const auto find = [&](DWORD id) -> GESTURECONFIG {
        for (const GESTURECONFIG& c : calls[0].second)
            if (c.dwID == id)
                return c;
        // An id that was not configured comes back with both masks zero. Every row below expects
        // at least one non-zero mask, so a missing entry fails.
        return {id, 0, 0};
    };
    const struct {
        const char* Name;
        DWORD Id, Want, Block;
    } cases[] = {
        {"pan: vertical with one finger, inertia and gutter", GID_PAN,
         GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_INERTIA | GC_PAN_WITH_GUTTER,
         GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY},
        {"press and tap", GID_PRESSANDTAP, GC_PRESSANDTAP, 0},
        {"no zoom", GID_ZOOM, 0, GC_ZOOM},
        {"no rotation", GID_ROTATE, 0, GC_ROTATE},
        {"no two-finger tap", GID_TWOFINGERTAP, 0, GC_TWOFINGERTAP},
    };
    for (const auto& c : cases) {
        const GESTURECONFIG config = find(c.Id);
        EXPECT_EQ(config.dwWant, c.Want) << c.Name;
        EXPECT_EQ(config.dwBlock, c.Block) << c.Name;
    }
}

// Opening and closing strings match by position. The pair strings add the quote characters, which
// close themselves, after the brackets; in HTML mode the angle bracket goes between the two
// groups, so positions still match.
TEST_F(NotePadStateTest, BracketPairsFollowTheMode)
{
    Apply();
    EXPECT_EQ(View->OpenBrackets(), u"([{「『【（［");
    EXPECT_EQ(View->CloseBrackets(), u")]}」』】）］");
    EXPECT_EQ(View->OpenPairs(), u"([{「『【（［\"'`");
    View->Mode().SetSpecialSyntax(ssHTML);
    // The syntax is changed directly on the mode, so the bracket strings are rebuilt here before
    // they are read again.
    View->UpdateBrackets();
    EXPECT_EQ(View->OpenBrackets(), u"([{「『【（［<");
    EXPECT_EQ(View->ClosePairs(), u")]}」』】）］>\"'`");
}

// For WM_NCLBUTTONDOWN the wParam is the hit-test code, and only HTCLIENT may take the focus. The
// focus is cleared before each press that should set it, so an earlier success cannot hide a
// failure.
TEST_F(NotePadStateTest, OnlyAPressOnTheClientAreaTakesTheFocus)
{
    HWND wnd = View->Handle();
    ::SetFocus(nullptr);
    ::SendMessageW(wnd, WM_NCLBUTTONDOWN, HTNOWHERE, 0);
    EXPECT_FALSE(View->Focused());
    ::SendMessageW(wnd, WM_NCLBUTTONDOWN, HTCLIENT, 0);
    EXPECT_TRUE(View->Focused());
    ::SetFocus(nullptr);
    ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    EXPECT_TRUE(View->Focused());
}

} // namespace
