// The preview's bars and looks in real windows: the cool bar's two bands, the tool bar's size class
// and pictures from the editor window, the answers to a DPI change and to dark mode, and the move to
// the print dialog's monitor.
#include "DarkModeSwitch.h"
#include "PrintTestSupport.h"

#include "app/printing/PrintForm.h"
#include "app/printing/PreviewPages.h"
#include "app/printing/PrintPreviewForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/ImageLists.h"
#include "base/IniFile.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "framework/Screen.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/ScrollBox.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/ToolBarEx.h"

// Builds what the preview tests share: a window with an editor, a print dialog on that editor, and
// the dialog's pages already begun. A test makes its own TPrintPreviewForm after setting the
// printer's Call hooks or the saved settings it needs.
class PrintPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion ends SetUp and googletest skips the test body but still runs
        // TearDown, where reset() on an empty pointer does nothing.
        ASSERT_TRUE(UseTestPrinter());
        // Set before ApplySettings runs, so that settings the tests write go to the test's own
        // folder.
        SetSettingsFilePath(String((Folder.Path() / "Vesk.ini").u16string()));
        Window = std::make_unique<TForm>(nullptr);
        Window->SetBounds(0, 0, 400, 300);
        Images = std::make_unique<TSharedImageLists>(Window.get());
        Editor = Window->Make<TNotePad>();
        Editor->SetParent(Window.get());
        Editor->SetBounds(0, 0, 400, 300);
        Editor->HandleNeeded();
        // The form feed splits the text into two pages. Later checks count on it: 1 / 2 in the
        // status bar and PageIndex 1 for the last page.
        Editor->SetText(u"一ページ目\f\n二ページ目");
        Dialog = std::make_unique<TPrintForm>(Window.get());
        Dialog->SetNotePad(*Editor, {});
        Dialog->SetFileName(u"C:\\memo.txt");
        Dialog->ApplySettings();
        Pages = std::make_unique<TPreviewPages>(Dialog->Printer());
        ASSERT_TRUE(Pages->Begin());
    }
    void TearDown() override
    {
        // The hook is static, and the monitor test's lambda captures locals of that test by
        // reference, so it must not outlive the test.
        TPrintPreviewForm::MonitorOf = nullptr;
        // Users go before what they use: the pages were built from the dialog's printer, and the
        // dialog was given the window and its editor.
        Pages.reset();
        Dialog.reset();
        Window.reset();
        SetSettingsFilePath(String());
    }
    // The editor window's tool-bar switches as the window hands them to the preview.
    void WindowBars(int size, bool fixed)
    {
        // size and fixed are captured by value because the hook is called after WindowBars has
        // returned. For a window other than the fixture's it answers false and leaves source as it
        // was.
        Dialog->Printer().Call.WindowBars = [this, size, fixed](::TForm& window, TPreviewBarSource& source) {
            if (&window != Window.get())
                return false;
            source.ToolBarSize = size;
            source.FixedSize = fixed;
            source.Images = Images.get();
            return true;
        };
    }
    static REBARBANDINFOW BandInfo(TCoolBar& bar, int index)
    {
        // A rebar fills just the members named in fMask, so a test that looks at another member
        // must add its flag. The message's result is not checked; on failure the zeroed info would
        // show no chevron and an ideal width of 0, failing the band checks.
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_CHILD;
        ::SendMessageW(bar.Handle(), RB_GETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
        return info;
    }

    TestFolder Folder;
    std::unique_ptr<TForm> Window;
    std::unique_ptr<TSharedImageLists> Images;
    TNotePad* Editor = nullptr;
    std::unique_ptr<TPrintForm> Dialog;
    std::unique_ptr<TPreviewPages> Pages;
};

TEST_F(PrintPreviewTest, CoolBarHoldsTheMenuBarAndThePictureBar)
{
    WindowBars(1, false);
    TPrintPreviewForm preview(Dialog.get(), Dialog->Printer(), *Pages);
    preview.Show();
    ASSERT_EQ(preview.CoolBar->BandCount(), 2);
    EXPECT_EQ(preview.CoolBar->Bands(0).Control(), preview.MenuBar);
    EXPECT_EQ(preview.CoolBar->Bands(1).Control(), preview.ToolBar);
    ASSERT_EQ(preview.MenuBar->ButtonCount(), 2);
    EXPECT_EQ(preview.MenuBar->Buttons(0)->Caption(), u"ファイル(&F)");
    EXPECT_EQ(preview.MenuBar->Buttons(0)->DropdownMenu, preview.FileMenu);
    EXPECT_EQ(preview.MenuBar->Buttons(1)->Caption(), u"表示(&V)");
    EXPECT_EQ(preview.FileMenu->Items()->Count(), 3);
    EXPECT_EQ(preview.ViewMenu->Items()->Count(), 10);
    // Both bands: no gripper, a chevron when narrow, no minimum width, the bar's buttons as the ideal.
    for (int i = 0; i < 2; ++i) {
        const REBARBANDINFOW info = BandInfo(*preview.CoolBar, i);
        EXPECT_TRUE(info.fStyle & RBBS_NOGRIPPER) << i;
        EXPECT_FALSE(info.fStyle & RBBS_GRIPPERALWAYS) << i;
        EXPECT_TRUE(info.fStyle & RBBS_USECHEVRON) << i;
        EXPECT_EQ(info.cxMinChild, 0u) << i;
        EXPECT_GT(info.cxIdeal, 0u) << i;
    }
    // The tool bar's buttons carry the main form's pictures of their commands, without captions.
    std::vector<int> images;
    for (int i = 0; i < preview.ToolBar->ButtonCount(); ++i)
        images.push_back(preview.ToolBar->Buttons(i)->ImageIndex());
    // Ten buttons in order, where -1 means no picture. The numbers index the shared image lists,
    // so a reordering there or in the bar must be followed here.
    EXPECT_EQ(images, (std::vector<int>{6, -1, 49, 50, -1, 51, 52, -1, 53, 54}));
    EXPECT_FALSE(preview.ToolBar->ShowCaptions());
    EXPECT_EQ(preview.CoolBar->Font().Name(), Screen().MenuFont().Name());
    preview.Hide();
}

TEST_F(PrintPreviewTest, ToolBarSizeFollowsTheWindowAndTheDpi)
{
    // With Window false no hook is set, so that row's Size and Fixed reach nobody: its 3 must not
    // lead to class 3, and the bar shows captions instead of pictures.
    struct Case {
        const char* Name;
        bool Window;
        int Size;
        bool Fixed;
        int Class;
    } cases[] = {
        {"no editor window: small, captions", false, 3, false, 0},
        {"medium at 96 DPI", true, 1, false, 1},
        {"fixed large", true, 2, true, 2},
        {"extra large", true, 3, false, 3},
    };
    for (const Case& c : cases) {
        if (c.Window)
            WindowBars(c.Size, c.Fixed);
        else
            Dialog->Printer().Call.WindowBars = nullptr;
        TPrintPreviewForm preview(Dialog.get(), Dialog->Printer(), *Pages);
        preview.Show();
        EXPECT_EQ(preview.ToolBarClass(), c.Class) << c.Name;
        EXPECT_EQ(preview.ToolBar->ButtonWidth(), PreviewButtonSize(c.Class).cx) << c.Name;
        EXPECT_EQ(preview.ToolBar->ButtonHeight(), PreviewButtonSize(c.Class).cy) << c.Name;
        EXPECT_EQ(preview.ToolBar->Images(), c.Window ? &Images->Normal(c.Class) : nullptr) << c.Name;
        EXPECT_EQ(preview.ToolBar->DisabledImages(), c.Window ? &Images->Grey(c.Class) : nullptr) << c.Name;
        EXPECT_EQ(preview.ToolBar->ShowCaptions(), !c.Window) << c.Name;
        EXPECT_GE(preview.ToolBar->Height(), PreviewButtonSize(c.Class).cy) << c.Name;
        preview.Hide();
    }
}

TEST_F(PrintPreviewTest, DpiChangeResizesTheBarAndFitsThePageAgain)
{
    WindowBars(1, false);
    TPrintPreviewForm preview(Dialog.get(), Dialog->Printer(), *Pages);
    preview.Show();
    ASSERT_EQ(preview.ToolBarClass(), 1);
    // Moves off the first page, so that the later check of PageIndex 1 can tell a kept page from a
    // return to page 0.
    preview.ViewLastPageAction->Execute();
    const TSize before = preview.PictureSize();
    // To a 144 DPI monitor, with the system's larger rectangle: class 2, and the whole page fitted
    // again into the larger box.
    const RECT suggested{preview.Left(), preview.Top(), preview.Left() + preview.Width() * 3 / 2,
                         preview.Top() + preview.Height() * 3 / 2};
    ::SendMessageW(preview.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(preview.PixelsPerInch(), 144);
    EXPECT_EQ(preview.ToolBarClass(), 2);
    EXPECT_EQ(preview.ToolBar->ButtonWidth(), 39);
    EXPECT_EQ(preview.ToolBar->Images(), &Images->Normal(2));
    EXPECT_EQ(preview.ZoomMode, 1);
    EXPECT_GT(preview.PictureSize().cy, before.cy);
    EXPECT_EQ(preview.PageIndex, 1) << "the page shown stays";
    // A zoom in percent keeps its percentage: the picture follows the paper, not the box.
    preview.Zoom = 50;
    preview.UpdateZoom(0);
    // Taken at 144 DPI and compared after the return to 96 DPI. In mode 0 the size depends on the
    // paper and the percentage, so both must be equal to the pixel.
    const TSize half = preview.PictureSize();
    ::SendMessageW(preview.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(preview.ToolBarClass(), 1);
    EXPECT_EQ(preview.ZoomMode, 0);
    EXPECT_EQ(preview.Zoom, 50);
    EXPECT_EQ(preview.PictureSize(), half);
    preview.Hide();
}

TEST_F(PrintPreviewTest, DarkModeTurnsTheBoxDarkAndRemakesTheStatusBar)
{
    DarkModeSwitch dark;
    TPrintPreviewForm preview(Dialog.get(), Dialog->Printer(), *Pages);
    preview.Show();
    EXPECT_EQ(preview.ScrollBox->Color(), SystemColor(COLOR_APPWORKSPACE));
    EXPECT_EQ(preview.ScrollBox->BorderStyle(), TBorderStyle::bsSingle);
    const HWND lightStatus = preview.StatusBar->Handle();

    // The switch goes first and WM_THEMECHANGED after it, as the preview is expected to take up
    // the new mode on that message.
    ASSERT_TRUE(dark.Set(true));
    ::SendMessageW(preview.Handle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(preview.ScrollBox->Color(), 0x282828);
    EXPECT_EQ(preview.ScrollBox->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_FALSE(::GetWindowLongPtrW(preview.ScrollBox->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_NE(preview.StatusBar->Handle(), lightStatus) << "the status bar's window is made again";
    EXPECT_TRUE(::IsWindow(preview.StatusBar->Handle()));
    EXPECT_EQ(preview.StatusBar->Panels()[1].Text(), u"1 / 2 ページ") << "the panels survive";

    ASSERT_TRUE(dark.Set(false));
    ::SendMessageW(preview.Handle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(preview.ScrollBox->Color(), SystemColor(COLOR_APPWORKSPACE));
    EXPECT_EQ(preview.ScrollBox->BorderStyle(), TBorderStyle::bsSingle);
    EXPECT_TRUE(::GetWindowLongPtrW(preview.ScrollBox->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    preview.Hide();
}

TEST_F(PrintPreviewTest, OpensOnThePrintDialogsMonitor)
{
    // Two monitors side by side; the right one's work area leaves 40 pixels for a task bar.
    const TPreviewMonitor leftMonitor{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}};
    const TPreviewMonitor rightMonitor{{1280, 0, 2560, 1024}, {1280, 0, 2560, 984}};
    // Replaces the system's answer, so the test does not depend on the real screens. A window
    // counts as on the right monitor when its left edge is at 1280 or beyond.
    TPrintPreviewForm::MonitorOf = [&](HWND wnd) {
        RECT r{};
        ::GetWindowRect(wnd, &r);
        return r.left >= 1280 ? rightMonitor : leftMonitor;
    };
    Dialog->Printer().Call.RestoreWindow = true;
    // Saved places lie on the left monitor, the dialog on the right one. First row: 100 + 1280 =
    // 1380, and it fits. Second row: 900 + 1280 = 2180 would end at 2780, so left becomes 2560 -
    // 600 = 1960; 700 + 400 = 1100 passes 984, so top becomes 584.
    struct Case {
        const char* Name;
        TRect Saved;
        TRect Expected;
    } cases[] = {
        {"same offset from the monitor's origin", {100, 60, 700, 460}, {1380, 60, 1980, 460}},
        {"pulled back to the right and bottom edges", {900, 700, 1500, 1100}, {1960, 584, 2560, 984}},
    };
    // The dialog centres itself as it shows: moved afterwards.
    Dialog->Show();
    Dialog->SetBounds(1400, 100, 300, 200);
    for (const Case& c : cases) {
        // The file holds width and height, not the right and bottom edges. They are saved for 96
        // DPI, and the expected sizes equal the saved ones.
        ChangeSettingsFile([&](TMemIniFile& ini) {
            ini.WriteInteger(u"PrintPreviewForm", u"Left", c.Saved.Left);
            ini.WriteInteger(u"PrintPreviewForm", u"Top", c.Saved.Top);
            ini.WriteInteger(u"PrintPreviewForm", u"Width", c.Saved.Width());
            ini.WriteInteger(u"PrintPreviewForm", u"Height", c.Saved.Height());
            ini.WriteInteger(u"PrintPreviewForm", u"PixelsPerInch", 96);
        });
        TPrintPreviewForm preview(Dialog.get(), Dialog->Printer(), *Pages);
        preview.Show();
        const TRect shown{preview.Left(), preview.Top(), preview.Left() + preview.Width(),
                          preview.Top() + preview.Height()};
        EXPECT_EQ(shown, c.Expected) << c.Name << ": " << shown.Left << "," << shown.Top << " " << shown.Width()
                                     << "x" << shown.Height();
        preview.Hide();
    }
    // With the dialog on the preview's own monitor the saved place stays, pulled into the work area.
    Dialog->SetBounds(100, 100, 300, 200);
    // Width and Height are still those of the last row, 600 x 400. This monitor's work area is the
    // whole monitor, so the limits are 1280 - 600 = 680 and 1024 - 400 = 624.
    ChangeSettingsFile([](TMemIniFile& ini) {
        ini.WriteInteger(u"PrintPreviewForm", u"Left", 900);
        ini.WriteInteger(u"PrintPreviewForm", u"Top", 700);
    });
    TPrintPreviewForm preview(Dialog.get(), Dialog->Printer(), *Pages);
    preview.Show();
    EXPECT_EQ(preview.Left(), 680) << "pulled back from the right edge of its own monitor";
    EXPECT_EQ(preview.Top(), 624);
    preview.Hide();
    Dialog->Hide();
}

namespace {

// Closes the window that becomes active over notThis (the preview), from a timer inside its modal loop.
HWND ClosingOver = nullptr;
// Global like ClosingOver, because a timer procedure is handed no data pointer; the test sets both
// before it starts the timer.
bool ClosedOne = false;
void CALLBACK CloseActive(HWND, UINT, UINT_PTR id, DWORD)
{
    // Gives this thread's active window, or null when another program is in front; the timer then
    // keeps running and the next tick tries again.
    const HWND active = ::GetActiveWindow();
    if (active && active != ClosingOver && ::IsWindowVisible(active)) {
        ::KillTimer(nullptr, id);
        // The timer is already stopped, so a later tick does not close a second window. The close
        // is posted, not sent, so this procedure returns before the modal loop handles it.
        ClosedOne = true;
        ::PostMessageW(active, WM_CLOSE, 0, 0);
    }
}

} // namespace

// The preview from the window's command: once it is closed the window the user worked in is active
// again, so the keys reach its editor.
TEST_F(PrintPreviewTest, TheWindowIsActiveAgainWhenThePreviewCloses)
{
    Window->Show();
    ::SetActiveWindow(Window->Handle());
    Application().ProcessMessages();
    ASSERT_EQ(::GetActiveWindow(), Window->Handle());
    ClosingOver = Window->Handle();
    ClosedOne = false;
    // Started before the command, which does not return until its preview is closed. With no
    // window given, the ticks arrive through this thread's message loop, here the modal one.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, CloseActive);
    ExecutePrintCommand(*Window, *Editor, u"C:\\memo.txt", true, {});
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(ClosedOne) << "the preview never showed";
    EXPECT_EQ(::GetActiveWindow(), Window->Handle());
    // A modal form disables the windows behind it, and one left disabled would take no keys from
    // the user.
    EXPECT_TRUE(::IsWindowEnabled(Window->Handle()));
    Window->Hide();
}
