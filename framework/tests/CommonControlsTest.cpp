// The common controls on a real form: status bar, progress and track bars, up-down, tab and page
// controls; properties through their windows, events from real input and notifications.
#include "ControlsFixture.h"

#include "base/Numbers.h"
#include "framework/Edit.h"
#include "framework/ImageList.h"
#include "framework/PageControl.h"
#include "framework/ProgressBar.h"
#include "framework/StatusBar.h"
#include "framework/TabControl.h"
#include "framework/TrackBar.h"
#include "framework/UpDown.h"

#include <vector>

namespace {

using CommonControlsTest = ControlsTest;

// Reads a part's text from the window itself, so a check sees what the control holds and not what
// the object remembers. SB_GETTEXTW is told no buffer size, so the text must fit the 256
// characters with its terminator.
String PartText(HWND bar, int part)
{
    wchar_t buffer[256] = {};
    ::SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer));
    return FromWStr(buffer);
}

// A status bar counting how often its parts are laid out.
class TCountingStatusBar : public TStatusBar {
public:
    using TStatusBar::TStatusBar;
    int Layouts = 0;
    // Counts SB_SETPARTS and then passes it on; without the inherited call the bar would never get
    // its parts. The test sets the public counter back to zero before the steps it measures.
    void WndProc(TMessage& message) override
    {
        if (message.Msg == SB_SETPARTS)
            ++Layouts;
        TStatusBar::WndProc(message);
    }
};

TEST_F(CommonControlsTest, StatusBarPanelsTextsAndSimpleModeRoundTripAndSurviveRecreation)
{
    auto* bar = Place<TCountingStatusBar>(0, 0, 0, 22);
    // Nine panels get the widths 40 to 48 and the texts p0 to p8, so a mixed-up index shows as a
    // wrong number or text.
    for (int i = 0; i < 9; ++i) {
        TStatusPanel& panel = bar->Panels().Add();
        panel.SetWidth(40 + i);
        panel.SetText(u"p" + String(1, static_cast<char16_t>(u'0' + i)));
    }
    // The native bar marks centred text with a leading tab character, which is why panel 2 later
    // reads back as "\tp2".
    bar->Panels()[2].SetAlignment(TAlignment::taCenter);
    HWND wnd = bar->Handle();
    EXPECT_EQ(bar->Top() + bar->Height(), Form->ClientHeight()); // aligned to the bottom
    // SB_GETPARTS returns the number of parts and fills in right edges, not widths: panel 1 ends
    // at 40 + 41 = 81.
    int edges[16] = {};
    ASSERT_EQ(::SendMessageW(wnd, SB_GETPARTS, 16, reinterpret_cast<LPARAM>(edges)), 9);
    EXPECT_EQ(edges[0], 40);
    EXPECT_EQ(edges[1], 40 + 41);
    EXPECT_EQ(edges[8], -1); // the last panel reaches the end
    EXPECT_EQ(PartText(wnd, 4), u"p4");
    EXPECT_EQ(PartText(wnd, 2), u"\tp2");

    // Widths set at once: the same ones leave the bar's parts alone, a changed one lays them out
    // again once; panels beyond the list keep theirs.
    bar->Layouts = 0;
    // This list equals the widths 40 + i given above, and panel 3 already has 43, so neither call
    // may send SB_SETPARTS.
    bar->SetPanelWidths({40, 41, 42, 43, 44, 45, 46, 47, 48});
    bar->Panels()[3].SetWidth(43);
    EXPECT_EQ(bar->Layouts, 0);
    // Only panel 1 changes, from 41 to 61. The seven panels after the list keep their widths, so
    // the first edges become 40, 101 and 143.
    bar->SetPanelWidths({40, 61});
    EXPECT_EQ(bar->Layouts, 1);
    ASSERT_EQ(::SendMessageW(wnd, SB_GETPARTS, 16, reinterpret_cast<LPARAM>(edges)), 9);
    EXPECT_EQ(edges[0], 40);
    EXPECT_EQ(edges[1], 40 + 61);
    EXPECT_EQ(edges[2], 40 + 61 + 42);
    EXPECT_EQ(bar->Panels()[1].Width(), 61);
    EXPECT_EQ(PartText(wnd, 2), u"\tp2");

    bar->SetSimplePanel(true);
    bar->SetSimpleText(u"hint text");
    EXPECT_TRUE(::SendMessageW(wnd, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(PartText(wnd, 0), u"hint text"); // in simple mode the one part is the simple text
    bar->SetSimplePanel(false);
    EXPECT_FALSE(::SendMessageW(wnd, SB_ISSIMPLE, 0, 0));

    bar->SetSizeGrip(false);
    // The handle is asked for again because changing the grip may replace the window. The text p8
    // read from it shows that the panels came along.
    wnd = bar->Handle();
    EXPECT_FALSE(HasStyle(wnd, SBARS_SIZEGRIP));
    EXPECT_EQ(PartText(wnd, 8), u"p8");
}

TEST_F(CommonControlsTest, StatusBarOwnerDrawnPanelAndDoubleClickReachTheirEvents)
{
    auto* bar = Place<TStatusBar>(0, 0, 0, 22);
    bar->Panels().Add().SetWidth(60);
    TStatusPanel& drawn = bar->Panels().Add();
    // The reference is used only before the next Add, so the test does not rely on it staying
    // valid while the list grows.
    drawn.SetWidth(80);
    drawn.SetStyle(TStatusPanelStyle::psOwnerDraw);
    bar->Panels().Add();
    std::vector<int> drawnPanels;
    TRect drawnRect;
    // Records the panel's index and rectangle for the checks below, then fills it with a plain
    // colour that can be found again as a pixel.
    bar->OnDrawPanel = [&](TStatusBar& sender, TStatusPanel& panel, const TRect& rect) {
        drawnPanels.push_back(panel.Index());
        drawnRect = rect;
        sender.Canvas().Brush().SetColor(0x00FF00);
        sender.Canvas().FillRect(rect);
    };
    int doubleClicks = 0;
    bar->OnDblClick = [&](TWinControl&) { ++doubleClicks; };
    HWND wnd = bar->Handle();
    ::InvalidateRect(wnd, nullptr, TRUE);
    ::UpdateWindow(wnd);
    // Stops the test here if nothing was drawn, since front() on an empty vector is undefined.
    ASSERT_FALSE(drawnPanels.empty());
    EXPECT_EQ(drawnPanels.front(), 1);
    // Panel 1 starts after the 60 of panel 0 and is 80 wide, so it spans 60 to 140. The
    // inequalities leave room for borders inside that span.
    EXPECT_GE(drawnRect.Left, 60);
    EXPECT_LE(drawnRect.Right, 140);
    {
        ScopedWindowDC dc(wnd);
        EXPECT_EQ(::GetPixel(dc.Get(), (drawnRect.Left + drawnRect.Right) / 2, (drawnRect.Top + drawnRect.Bottom) / 2),
                  RGB(0, 255, 0));
    }
    ::SendMessageW(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(70, 5));
    // The double-click message is sent straight to the window, so the result does not depend on
    // the system's double-click time.
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(CommonControlsTest, ProgressBarRangeAndPositionRoundTrip)
{
    auto* bar = Place<TProgressBar>(10, 10, 200, 20);
    // The range comes before the position, because a position is clamped to the range in force.
    bar->SetRange(-50, 150);
    bar->SetPosition(20);
    bar->Step = 30;
    // One step moves the position from 20 by the Step of 30 to 50, the value the window must
    // report below.
    bar->StepIt();
    HWND wnd = bar->Handle();
    // The message's return value carries one limit only; the structure receives both, including
    // the negative low one.
    PBRANGE range{};
    ::SendMessageW(wnd, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, -50);
    EXPECT_EQ(range.iHigh, 150);
    EXPECT_EQ(::SendMessageW(wnd, PBM_GETPOS, 0, 0), 50);
    bar->SetPosition(400); // clamped to the range
    EXPECT_EQ(bar->Position(), 150);
    // Orientation is a window style, so the handle is fetched anew for each check and the clamped
    // position of 150 must still be there.
    bar->SetOrientation(TProgressBarOrientation::pbVertical);
    EXPECT_TRUE(HasStyle(bar->Handle(), PBS_VERTICAL));
    EXPECT_EQ(::SendMessageW(bar->Handle(), PBM_GETPOS, 0, 0), 150);
}

TEST_F(CommonControlsTest, TrackBarKeysFireOnChangeAndPropertiesRoundTrip)
{
    auto* track = Place<TTrackBar>(10, 10, 200, 40);
    // With the maximum raised first, the minimum of 100 set next stays below it.
    track->SetMax(300);
    track->SetMin(100);
    track->SetPageSize(10);
    track->SetLineSize(5);
    track->SetThumbLength(18);
    std::vector<int> changes;
    track->OnChange = [&](TTrackBar& sender) { changes.push_back(sender.Position()); };
    // Setting the position from code also fires OnChange, so the recorded list begins with 200
    // before a key is pressed.
    track->SetPosition(200);
    HWND wnd = track->Handle();
    EXPECT_EQ(::SendMessageW(wnd, TBM_GETRANGEMIN, 0, 0), 100);
    EXPECT_EQ(::SendMessageW(wnd, TBM_GETRANGEMAX, 0, 0), 300);
    EXPECT_EQ(::SendMessageW(wnd, TBM_GETPOS, 0, 0), 200);
    EXPECT_EQ(::SendMessageW(wnd, TBM_GETTHUMBLENGTH, 0, 0), 18);

    PressKey(wnd, VK_RIGHT); // one line
    PressKey(wnd, VK_NEXT);  // one page
    // The right arrow adds the line size, 200 + 5 = 205, and Page Down adds the page size, 205 +
    // 10 = 215. Each key gives one event.
    EXPECT_EQ(track->Position(), 215);
    EXPECT_EQ(changes, (std::vector<int>{200, 205, 215}));

    // Scaling for a higher DPI scales the thumb.
    track->ChangeScale(2, 1);
    // The factor is 2 / 1, so the thumb of 18 becomes 36. The old handle is used on purpose:
    // scaling is expected to keep the window.
    EXPECT_EQ(::SendMessageW(wnd, TBM_GETTHUMBLENGTH, 0, 0), 36);
}

TEST_F(CommonControlsTest, UpDownArrowClickStepsItsBuddyAndChangingCanRefuse)
{
    auto* edit = Place<TEdit>(10, 10, 80, 24);
    auto* updown = Place<TUpDown>(90, 10, 17, 24);
    updown->SetMax(10);
    updown->SetIncrement(3);
    updown->SetAssociate(edit);
    std::vector<TUDBtnType> clicks;
    updown->OnClick = [&](TUpDown&, TUDBtnType button) { clicks.push_back(button); };
    HWND wnd = updown->Handle();
    RECT r{};
    ::GetClientRect(wnd, &r);
    Click(wnd, r.right / 2, 2); // the upper arrow
    // Lets pending messages run before the position and the buddy's text are read.
    Application().ProcessMessages();
    // One click moves by the increment, 0 + 3 = 3, and the lower arrow takes it back to 0. The
    // upper arrow reports btNext, the lower one btPrev.
    EXPECT_EQ(updown->Position(), 3);
    EXPECT_EQ(edit->Text(), u"3");
    Click(wnd, r.right / 2, r.bottom - 2); // the lower arrow
    Application().ProcessMessages();
    EXPECT_EQ(updown->Position(), 0);
    EXPECT_EQ(clicks, (std::vector<TUDBtnType>{TUDBtnType::btNext, TUDBtnType::btPrev}));

    // The upper arrow would move from 0 to 3 if allowed. After a refusal the position stays and
    // OnClick is not fired, so the count remains 2.
    updown->OnChanging = [](TUpDown&, bool& allow) { allow = false; };
    Click(wnd, r.right / 2, 2);
    Application().ProcessMessages();
    EXPECT_EQ(updown->Position(), 0);
    EXPECT_EQ(clicks.size(), 2u);
}

// A number edit as the program builds one: a multi-line edit whose formatting rectangle leaves room
// for an up-down that is the edit's own child.
struct TSpinProbe : TCustomEdit {
    explicit TSpinProbe(TComponent* owner) : TCustomEdit(owner)
    {
        // The edit is made the parent of the up-down, so the arrows' window lies inside the edit
        // and their notifications arrive there.
        Arrows = Make<TUpDown>();
        Arrows->SetBounds(80, 0, 15, 20);
        Arrows->SetParent(this);
        Arrows->OnClick = [this](TUpDown&, TUDBtnType button) {
            // Works on a single digit, as only the first character is read: "4" gives 4, and the
            // upper arrow makes it 5. Empty text counts as 0, which also avoids reading a
            // character that is not there.
            SetText(Numbered(u"", (button == TUDBtnType::btNext ? 1 : -1) + static_cast<int>(Text().empty() ? 0 : Text()[0] - u'0')));
        };
    }
    void CreateParams(TCreateParams& params) override
    {
        TCustomEdit::CreateParams(params);
        // The bits are added after the inherited call has filled in the style. WS_CLIPCHILDREN
        // keeps the edit from painting over the up-down inside it.
        params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
    }
    // Sets a value that no single arrow step from 5 could give, so the test can tell the key's
    // path from the arrows'. The key still goes on to the inherited handling.
    void KeyDown(WORD& key, TShiftState shift) override
    {
        if (key == VK_UP)
            SetText(u"9");
        TCustomEdit::KeyDown(key, shift);
    }
    TUpDown* Arrows;
};

TEST_F(CommonControlsTest, SpinEditBaseHostsItsUpDownAndSeesItsKeys)
{
    auto* spin = Place<TSpinProbe>(10, 10, 100, 22);
    spin->SetText(u"4");
    HWND arrows = spin->Arrows->Handle();
    EXPECT_EQ(::GetParent(arrows), spin->Handle());
    EXPECT_TRUE(HasStyle(spin->Handle(), ES_MULTILINE));
    RECT r{};
    ::GetClientRect(arrows, &r);
    // The up-down's scroll message goes to the edit, which hands it to the up-down's object.
    Click(arrows, r.right / 2, 2);
    // The click steps 4 to 5 through the handler set in the probe's constructor.
    Application().ProcessMessages();
    EXPECT_EQ(spin->Text(), u"5");
    PressKey(spin->Handle(), VK_UP);
    EXPECT_EQ(spin->Text(), u"9");
}

// Gives each test a page control with three pages, One, Two and Three, the first being active
// without having been selected.
struct PagesTest : ControlsTest {
    void SetUp() override
    {
        // The base must run first, since placing the control and making the sheets need the form.
        ControlsTest::SetUp();
        Pages = Place<TPageControl>(10, 10, 400, 300);
        for (const char16_t* caption : {u"One", u"Two", u"Three"}) {
            auto* sheet = Form->Make<TTabSheet>();
            sheet->SetCaption(caption);
            sheet->SetPageControl(Pages);
            Sheets.push_back(sheet);
        }
    }
    TPageControl* Pages = nullptr;
    // Plain pointers in order of creation, not in page order: after a page is moved or hidden,
    // Sheets[2] is still the page made third.
    std::vector<TTabSheet*> Sheets;
};

TEST_F(PagesTest, TabClicksSwitchPagesAndHiddenTabsLeaveTheStrip)
{
    HWND wnd = Pages->Handle();
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    EXPECT_TRUE(::IsWindowVisible(Sheets[0]->Handle()));
    EXPECT_EQ(Pages->TabCount(), 3);
    // The sheet fills the page area inside the tabs.
    const TRect display = Pages->DisplayRect();
    EXPECT_EQ(Sheets[0]->BoundsRect(), display);

    std::vector<String> log;
    Pages->OnChanging = [&](TCustomTabControl&, bool&) { log.push_back(u"changing"); };
    Pages->OnChange = [&](TCustomTabControl&) { log.push_back(u"change " + Pages->ActivePage()->Caption()); };
    const TRect tab = Pages->TabRect(2);
    Click(wnd, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    EXPECT_TRUE(::IsWindowVisible(Sheets[2]->Handle()));
    EXPECT_FALSE(::IsWindowVisible(Sheets[0]->Handle()));
    // OnChanging comes before the switch and OnChange after it, so the caption logged by the
    // second handler is already the new page's.
    EXPECT_EQ(log, (std::vector<String>{u"changing", u"change Three"}));

    // A hidden tab: the strip has two tabs, the third page's tab is the second, the active page
    // moves on when its own tab goes.
    Sheets[1]->SetTabVisible(false);
    EXPECT_EQ(Pages->TabCount(), 2);
    EXPECT_EQ(Sheets[1]->TabIndex(), -1);
    // Tab indexes count visible tabs only: with Two hidden, Three moves from 2 to 1, and the
    // hidden page itself has -1.
    EXPECT_EQ(Sheets[2]->TabIndex(), 1);
    EXPECT_EQ(Pages->TabIndex(), 1);
    // Three is the active page and Two is hidden already, so One is the only page left to become
    // active.
    Sheets[2]->SetTabVisible(false);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    EXPECT_EQ(Pages->TabIndex(), 0);

    // Refused: the click leaves the page as it is.
    Sheets[2]->SetTabVisible(true);
    // Showing Three again makes the strip One, Three, so tab 1 is Three's. The new handler
    // replaces the logging one and refuses the switch.
    Pages->OnChanging = [](TCustomTabControl&, bool& allow) { allow = false; };
    const TRect second = Pages->TabRect(1);
    Click(wnd, (second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
}

TEST_F(PagesTest, CaptionsImagesOwnerDrawingAndScrollArrowsReachTheStrip)
{
    TImageList images(nullptr, 16, 16);
    Pages->SetImages(&images);
    // No image is ever added to the list; the test only follows the index to the tab item.
    Sheets[1]->SetImageIndex(4);
    Sheets[1]->SetCaption(u"Renamed");
    HWND wnd = Pages->Handle();
    wchar_t text[64] = {};
    TCITEMW item{};
    // The mask names the fields the control is to fill in, and cchTextMax limits how much text it
    // writes to the buffer.
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = 64;
    ASSERT_TRUE(::SendMessageW(wnd, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(FromWStr(text), u"Renamed");
    EXPECT_EQ(item.iImage, 4);
    // The image list is a local of this test and dies before the page control, so it is detached
    // here.
    Pages->SetImages(nullptr);

    std::vector<int> drawn;
    Pages->OnDrawTab = [&](TCustomTabControl&, int index, const TRect&, bool active) {
        // Packs index and state into one number: active tabs become negative, inactive ones keep
        // their index. The extra -1 keeps an active tab 0, stored as -1, apart from an inactive
        // one, stored as 0.
        drawn.push_back(active ? -index - 1 : index);
    };
    Pages->SetOwnerDraw(true); // a new window: pages and tabs come back
    wnd = Pages->Handle();
    EXPECT_TRUE(HasStyle(wnd, TCS_OWNERDRAWFIXED));
    EXPECT_EQ(Pages->TabCount(), 3);
    ::InvalidateRect(wnd, nullptr, TRUE);
    ::UpdateWindow(wnd);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), -1), drawn.end()); // tab 0, the active one
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end());

    // Too many tabs for the width: the control shows its scroll arrows.
    EXPECT_EQ(Pages->ScrollArrows(), nullptr);
    Pages->SetOwnerDraw(false);
    // With these the strip has 23 tabs in a control 400 wide, far more than fit.
    for (int i = 0; i < 20; ++i) {
        auto* sheet = Form->Make<TTabSheet>();
        sheet->SetCaption(u"A long page caption");
        sheet->SetPageControl(Pages);
    }
    EXPECT_NE(Pages->ScrollArrows(), nullptr);
}

// Adding, renaming, hiding, showing and moving a page touches its own tab item only: every item was
// rebuilt for each change, so that opening many documents cost the cube of their number. The strip's
// items follow the pages all the same.
TEST_F(PagesTest, EachChangeTouchesOnlyItsOwnTabItem)
{
    int inserted = 0, deleted = 0, cleared = 0;
    // The capture takes the old WindowProc before the assignment replaces it. Calling
    // Pages->WindowProc inside the lambda instead would call the lambda itself without end.
    Pages->WindowProc = [&, inherited = Pages->WindowProc](TMessage& message) {
        inserted += message.Msg == TCM_INSERTITEMW;
        deleted += message.Msg == TCM_DELETEITEM;
        cleared += message.Msg == TCM_DELETEALLITEMS;
        inherited(message);
    };
    for (int i = 0; i < 40; ++i) {
        auto* sheet = Form->Make<TTabSheet>();
        sheet->SetCaption(u"Page " + IntToStr(i));
        sheet->SetPageControl(Pages);
        Sheets.push_back(sheet);
    }
    // One insertion per page. Rebuilding the strip each time would have taken 4 + 5 + ... + 43 =
    // 940.
    EXPECT_EQ(inserted, 40);
    Sheets[4]->SetCaption(u"Renamed");
    Sheets[4]->SetImageIndex(2);
    EXPECT_EQ(inserted, 40) << "a caption or an image changes its item in place";
    Sheets[1]->SetTabVisible(false);
    Sheets[2]->SetPageIndex(40);
    Sheets[1]->SetTabVisible(true);
    // Hiding deletes one item, moving deletes one and inserts one, showing inserts one: 40 + 2
    // insertions and 2 deletions, with no clearing of the whole strip.
    EXPECT_EQ(inserted, 42);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(cleared, 0);
    // Takes the page out of the control. Its tab was visible, so exactly one more item is deleted.
    Sheets[0]->SetPageControl(nullptr);
    EXPECT_EQ(deleted, 3);

    std::vector<String> expected;
    // Page and tab indexes can be compared directly here because the hidden page has been shown
    // again and every page has a tab.
    for (int i = 0; i < Pages->PageCount(); ++i)
        expected.push_back(Pages->Pages(i)->Caption());
    // The loop below indexes the expected captions by tab, so a differing count has to end the
    // test first.
    ASSERT_EQ(Pages->TabCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < Pages->TabCount(); ++i) {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        ASSERT_TRUE(::SendMessageW(Pages->Handle(), TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(FromWStr(text), expected[static_cast<size_t>(i)]) << i;
    }
    // The page taken out was the active one, so this also checks that the strip's selection
    // followed to its successor.
    EXPECT_EQ(Pages->TabIndex(), Pages->ActivePage()->TabIndex());
}

TEST_F(CommonControlsTest, TabControlTabsAndSelectionRoundTrip)
{
    auto* tabs = Place<TTabControl>(10, 10, 300, 100);
    tabs->Tabs().Add(u"left");
    tabs->Tabs().Add(u"right");
    tabs->SetTabPosition(TTabPosition::tpBottom);
    HWND wnd = tabs->Handle();
    EXPECT_TRUE(HasStyle(wnd, TCS_BOTTOM));
    EXPECT_EQ(tabs->TabCount(), 2);
    int changes = 0;
    tabs->OnChange = [&](TCustomTabControl&) { ++changes; };
    const TRect tab = tabs->TabRect(1);
    // TabRect and IndexOfTabAt must agree: the middle of tab 1's rectangle leads back to index 1.
    EXPECT_EQ(tabs->IndexOfTabAt((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2), 1);
    Click(wnd, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(changes, 1);
    // Tabs at the bottom: the page area ends above them.
    EXPECT_LE(tabs->DisplayRect().Bottom, tab.Top);
    // Deleting a string from the list must remove its tab as well, leaving one.
    tabs->Tabs().Delete(0);
    EXPECT_EQ(tabs->TabCount(), 1);
}

} // namespace
