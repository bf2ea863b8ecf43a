// The scroll box: bars shown while the content is larger than the client area, scroll requests
// clamped to the content, the children moved by the scroll.
#include "ui/framework/Form.h"
#include "ui/framework/ScrollBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TBoxHost : TForm {
    using TForm::TForm;
    void CreateParams(TCreateParams& params) override
    {
        TForm::CreateParams(params);
        // A plain popup has no caption or sizing frame. WS_VISIBLE is removed so that CreateHandle
        // can show the window itself, without activating it.
        params.Style = (params.Style & ~(WS_VISIBLE | WS_OVERLAPPEDWINDOW)) | WS_POPUP;
        params.WinClassName = u"VeskTestBoxHost";
    }
    void CreateHandle() override
    {
        TForm::CreateHandle();
        if (Visible())
            ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }
};

// Element 0 of rgstate is the state of the bar as a whole; the later ones describe its arrows,
// page areas and thumb. The call fails unless cbSize is set first.
bool BarShown(HWND wnd, LONG bar)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    ::GetScrollBarInfo(wnd, bar, &info);
    return !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

} // namespace

TEST(ScrollBoxTest, BarsFollowTheRangeAndScrollingMovesTheChildren)
{
    auto host = std::make_unique<TBoxHost>(nullptr);
    host->SetBounds(0, 0, 400, 300);
    host->Show();
    auto* box = host->Make<TScrollBox>();
    box->SetParent(host.get());
    box->SetBounds(0, 0, 200, 150);
    auto* page = box->Make<TWinControl>();
    page->SetParent(box);
    page->SetBounds(0, 0, 500, 600);
    HWND wnd = box->Handle();
    EXPECT_FALSE(BarShown(wnd, OBJID_VSCROLL)) << "no range, no bar";

    box->VertScrollBar().SetRange(600);
    EXPECT_TRUE(BarShown(wnd, OBJID_VSCROLL));
    EXPECT_FALSE(BarShown(wnd, OBJID_HSCROLL));
    box->HorzScrollBar().SetRange(500);
    EXPECT_TRUE(BarShown(wnd, OBJID_HSCROLL));

    ::SendMessageW(wnd, WM_VSCROLL, SB_LINEDOWN, 0);
    // One line step is 8 pixels, and the child's Top is the negated position.
    EXPECT_EQ(box->VertScrollBar().Position(), 8);
    EXPECT_EQ(page->Top(), -8) << "the content moved up";
    ::SendMessageW(wnd, WM_VSCROLL, SB_BOTTOM, 0);
    // Read after both bars show, as the horizontal bar takes height from the box. With a bar of 17
    // pixels and no border the client height is 133, the last position 600 - 133 = 467 and the
    // page's Top -467.
    const int client = box->ClientHeight();
    EXPECT_EQ(box->VertScrollBar().Position(), 600 - client) << "no further than the content's end";
    EXPECT_EQ(page->Top(), client - 600);
    box->VertScrollBar().SetPosition(-50);
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
    EXPECT_EQ(page->Top(), 0);
    // The range shrinks below the client area: the bar goes.
    box->VertScrollBar().SetRange(50);
    EXPECT_FALSE(BarShown(wnd, OBJID_VSCROLL));
}
