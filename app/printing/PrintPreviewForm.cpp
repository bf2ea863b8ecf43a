// The print preview: its commands, the cool bar with its menu bar and tool bar, the page picture with
// zoom and navigation, the dragging hand, dark mode and DPI changes, and its placement in the settings
// file.
#include "app/printing/PrintPreviewForm.h"

#include "app/printing/NotePadPrinter.h"
#include "app/printing/PreviewPages.h"
#include "app/printing/PrinterInfo.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/Format.h"
#include "base/IniFile.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/Screen.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/ScrollBox.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/ToolBarEx.h"

#include <windowsx.h>

namespace {

// Builds the modal preview window in its constructor and shows one metafile page at a time as a
// bitmap inside a scroll box. Commands, keys and the wheel change the page, the zoom or the scroll
// position; page and zoom changes end in DrawPage, which renders the bitmap, centres it and
// refreshes the status bar and the navigation commands. UpdateZoom sets the picture size that
// DrawPage and the page control rely on, so DoShow calls it once the layout is final. The saved
// placement is read at construction, applied on show and written back by the destructor.
constexpr const char16_t* PreviewFormSection = u"PrintPreviewForm";
// The program's own hand cursors (registered by the program's entry).
constexpr TCursor crOpenHand = 1, crGrabHand = 2;

// Falls back to the arrow when the slot holds no cursor, because SetCursor with null would remove
// the pointer from the screen.
HCURSOR HandCursor(TCursor cursor)
{
    HCURSOR c = Screen().Cursors(cursor);
    return c ? c : ::LoadCursorW(nullptr, IDC_ARROW);
}

} // namespace

// The page picture inside the scroll box; dragging it scrolls the box.
class TPreviewPage : public TCustomControl {
public:
    TPreviewPage(TComponent* owner, TPrintPreviewForm& form) : TCustomControl(owner), Form(form) {}
    void WndProc(TMessage& message) override
    {
        switch (message.Msg) {
        case WM_SETCURSOR:
            // Only the client area gets the hand. Returning TRUE without calling the base keeps
            // the default handling from setting another cursor.
            if (LOWORD(message.LParam) == HTCLIENT) {
                ::SetCursor(HandCursor(FDragging ? crGrabHand : crOpenHand));
                message.Result = TRUE;
                return;
            }
            break;
        case WM_LBUTTONDOWN:
            // The capture taken here keeps mouse messages coming when the pointer leaves the
            // picture, so a release outside it still ends the drag.
            FDragging = true;
            ::SetCapture(Handle());
            ::GetCursorPos(&FStart);
            ::SetCursor(HandCursor(crGrabHand));
            message.Result = 0;
            return;
        case WM_MOUSEMOVE:
            // The button state is tested along with the flag, so a move that arrives without the
            // button held does not scroll.
            if (FDragging && (message.WParam & MK_LBUTTON)) {
                POINT now;
                ::GetCursorPos(&now);
                // The positions compared are screen coordinates: the control itself moves as the
                // box scrolls, which would shift client coordinates even under a resting pointer.
                const TSize size = Form.PictureSize();
                TScrollBox& box = *Form.ScrollBox;
                if (size.cx > box.ClientWidth() || size.cy > box.ClientHeight()) {
                    // Subtracting makes the page follow the hand: a move of 10 pixels to the right
                    // lowers the horizontal position by 10.
                    box.HorzScrollBar().SetPosition(box.HorzScrollBar().Position() - (now.x - FStart.x));
                    box.VertScrollBar().SetPosition(box.VertScrollBar().Position() - (now.y - FStart.y));
                }
                // The start point advances with each move, so the next message scrolls by its own
                // step and not by the whole drag again.
                FStart = now;
            }
            break;
        case WM_LBUTTONUP:
            FDragging = false;
            ::ReleaseCapture();
            ::SetCursor(HandCursor(crOpenHand));
            message.Result = 0;
            return;
        default:
            break;
        }
        TCustomControl::WndProc(message);
    }
    bool Dragging() const noexcept { return FDragging; }

protected:
    void Paint() override
    {
        HBITMAP picture = Form.Picture();
        // There is no bitmap until the first DrawPage.
        if (!picture)
            return;
        const ScopedMemoryDC memory(Canvas().Handle());
        // The bitmap is selected only for the copy. As the later local, the selection ends before
        // the DC goes away, which leaves the bitmap free for DrawPage to replace.
        const ScopedSelectObject select(memory.Get(), picture);
        ::BitBlt(Canvas().Handle(), 0, 0, Form.PictureSize().cx, Form.PictureSize().cy, memory.Get(), 0, 0, SRCCOPY);
    }

private:
    TPrintPreviewForm& Form;
    bool FDragging = false;
    POINT FStart{};
};

TPrintPreviewForm::TPrintPreviewForm(TComponent* owner, TNotePadPrinter& printer, TPreviewPages& pages)
    : TCustomScaledForm(owner), FPrinter(printer), FPages(pages)
{
    PopupParent = dynamic_cast<::TForm*>(owner);
    SetCaption(u"印刷プレビュー");
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    // PopupParent is null when the owner is not a form; the window is then centred on the screen.
    SetPosition(PopupParent ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetBounds(0, 0, 651, 400);
    KeyPreview = true;

    ActionList = Make<TActionList>();
    const auto action = [&](const char16_t* name, const char16_t* caption, TShortCut key, std::function<void()> run) {
        TAction* a = ActionList->NewAction(name, caption, key);
        // The hint is the caption cut at its access key, or at its dots if it has no such key:
        // "印刷(&P)..." becomes "印刷".
        String hint(caption);
        if (const size_t amp = hint.find(u"(&"); amp != String::npos)
            hint.erase(amp);
        else if (const size_t dots = hint.find(u"..."); dots != String::npos)
            hint.erase(dots);
        a->SetHint(hint);
        a->OnExecute = [run = std::move(run)](TAction&) { run(); };
        return a;
    };
    // The modal result ends ShowModal, and ExecutePrintPreview passes it on to its caller.
    // Printing itself is not started here.
    FilePrintAction = action(u"FilePrintAction", u"印刷(&P)...", ShortCut('P', scCtrl), [this] { SetModalResult(mrOk); });
    FileCloseAction = action(u"FileCloseAction", u"閉じる(&C)", ShortCut(VK_ESCAPE), [this] { SetModalResult(mrCancel); });
    ViewFirstPageAction = action(u"ViewFirstPageAction", u"最初のページ(&F)", ShortCut(VK_HOME, scCtrl), [this] { GoToPage(0); });
    // The neighbouring index is passed unchecked, since GoToPage ignores one that is out of range.
    ViewPrevPageAction = action(u"ViewPrevPageAction", u"前のページ(&P)", ShortCut(VK_PRIOR), [this] { GoToPage(PageIndex - 1); });
    ViewNextPageAction = action(u"ViewNextPageAction", u"次のページ(&N)", ShortCut(VK_NEXT), [this] { GoToPage(PageIndex + 1); });
    ViewLastPageAction = action(u"ViewLastPageAction", u"最後のページ(&L)", ShortCut(VK_END, scCtrl),
                                [this] { GoToPage(FPages.Count() - 1); });
    ViewZoomOutAction = action(u"ViewZoomOutAction", u"縮小(&O)", ShortCut('O', scAlt), [this] { ZoomOut(); });
    ViewZoomInAction = action(u"ViewZoomInAction", u"拡大(&I)", ShortCut('I', scAlt), [this] { ZoomIn(); });
    ViewWholePageAction = action(u"ViewWholePageAction", u"ページ全体(&W)", 0, [this] { UpdateZoom(1); });
    ViewPageWidthAction = action(u"ViewPageWidthAction", u"ページ幅(&A)", 0, [this] { UpdateZoom(2); });

    // The menu bar's menus.
    const auto menu = [&](TPopupMenu*& popup, std::initializer_list<TAction*> actions) {
        popup = Make<TPopupMenu>();
        // A null entry stands for a separator, which a menu item gets by the caption "-".
        for (TAction* a : actions) {
            TMenuItem* item = Make<TMenuItem>();
            if (a)
                item->SetAction(a);
            else
                item->SetCaption(u"-");
            popup->Items()->Add(item);
        }
    };
    menu(FileMenu, {FilePrintAction, nullptr, FileCloseAction});
    menu(ViewMenu, {ViewFirstPageAction, ViewPrevPageAction, ViewNextPageAction, ViewLastPageAction, nullptr,
                    ViewZoomOutAction, ViewZoomInAction, nullptr, ViewWholePageAction, ViewPageWidthAction});

    CoolBar = Make<TCoolBarEx>();
    CoolBar->SetAlign(TAlign::alTop);
    CoolBar->SetParent(this);
    CoolBar->SetFixedOrder(true);
    MenuBar = Make<TMenuBar>();
    MenuBar->SetParent(CoolBar);
    MenuBar->SetShowCaptions(true);
    MenuBar->SetList(true);
    MenuBar->SetFlat(true);
    MenuBar->SetWrapable(false);
    for (auto [caption, popup] : {std::pair{u"ファイル(&F)", FileMenu}, std::pair{u"表示(&V)", ViewMenu}}) {
        TToolButton* button = Make<TToolButton>();
        button->SetCaption(caption);
        button->DropdownMenu = popup;
        button->SetGrouped(true);
        button->AllowAllUp = true;
        button->AutoSize = true;
        button->SetToolBar(MenuBar);
    }
    ToolBar = Make<TToolBarEx>();
    ToolBar->SetParent(CoolBar);
    ToolBar->SetFlat(true);
    ToolBar->SetWrapable(false);
    ToolBar->ShowHint = true;
    // The pictures of the main form's image lists.
    const struct {
        TAction* Action;
        int Image;
    } buttons[] = {{FilePrintAction, 6},     {nullptr, -1},         {ViewPrevPageAction, 49}, {ViewNextPageAction, 50},
                   {nullptr, -1},            {ViewZoomOutAction, 51}, {ViewZoomInAction, 52}, {nullptr, -1},
                   {ViewWholePageAction, 53}, {ViewPageWidthAction, 54}};
    for (const auto& b : buttons) {
        TToolButton* button = Make<TToolButton>();
        if (b.Action) {
            // The image is set on the action, which the View and File menu items share with this
            // button. The -1 beside a null action is not read.
            b.Action->SetImageIndex(b.Image);
            button->SetAction(b.Action);
        } else {
            button->SetStyle(TToolButtonStyle::tbsSeparator);
        }
        button->SetToolBar(ToolBar);
    }
    for (TToolBarEx* bar : {static_cast<TToolBarEx*>(MenuBar), ToolBar}) {
        TCoolBand& band = CoolBar->AddBand();
        band.SetControl(bar);
        // The break puts each bar on a row of its own. RBBS_USECHEVRON gives a band that is too
        // narrow for its buttons the chevron that CoolBarChevronClick answers.
        band.SetBreak(true);
        band.SetStyle(RBBS_USECHEVRON | RBBS_NOGRIPPER);
    }
    CoolBar->OnBandInfo = [this](TCoolBarEx&, REBARBANDINFOW*& info) {
        if (info)
            CoolBarBandInfo(*info);
    };
    CoolBar->OnChevronClick = [this](TCoolBarEx&, NMREBARCHEVRON& chevron) { CoolBarChevronClick(chevron); };
    FChevronMenu = Make<TPopupMenu>();

    StatusBar = Make<DarkModeClasses::TStatusBar>();
    StatusBar->SetParent(this);
    StatusBar->SetAlign(TAlign::alBottom);
    // These widths are only a start; UpdatePanels replaces them once the bar has a window and its
    // texts can be measured.
    for (int i = 0; i < 4; ++i)
        StatusBar->Panels().Add().SetWidth(i == 3 ? 20 : 100);

    ScrollBox = Make<DarkModeClasses::TScrollBox>();
    ScrollBox->SetParent(this);
    ScrollBox->SetAlign(TAlign::alClient);
    ScrollBox->SetColor(SystemColor(COLOR_APPWORKSPACE));
    Image = Make<TPreviewPage>(*this);
    Image->SetParent(ScrollBox);
    Image->SetCursor(crOpenHand);
    OnAfterMonitorDpiChanged = [this](::TForm&, int, int) { FormAfterMonitorDpiChanged(); };
    OnDarkModeChange = [this](DarkModeClasses::TForm&) { FormDarkModeChange(); };
    OnResize = [this](::TForm&) { Resized(); };
    OnKeyDown = [this](::TForm&, WORD& key, TShiftState) { FormKeyDown(key); };
    // Runs after SetBounds because the current bounds serve as defaults for values missing from
    // the section.
    ReadSettings();
}

TPrintPreviewForm::~TPrintPreviewForm()
{
    // A form that never got a window has no placement to save.
    if (HandleAllocated())
        WriteSettings();
}

TPreviewPaper TPrintPreviewForm::Paper() const
{
    TPreviewPaper p;
    // An index outside the pages, as with an empty set, leaves the page size at its defaults; the
    // offsets and the ratio are filled in regardless.
    if (PageIndex >= 0 && PageIndex < FPages.Count()) {
        const TMetafile& page = FPages.Page(PageIndex);
        p.PageWidth = page.Width;
        p.PageHeight = page.Height;
    }
    p.Offsets = FPrinter.GetPrintableOffsets();
    p.ScreenToPrinter = FPrinter.GetScreenToPrinterRatio();
    return p;
}

// Fits the picture to the scroll box's client area by the given mode and redraws it. Mode 0 works
// from the percentage already in Zoom, so ZoomIn and ZoomOut set that first. The call redraws even
// if the size stays the same.
void TPrintPreviewForm::UpdateZoom(int mode)
{
    ZoomMode = mode;
    const TSize box{ScrollBox->ClientWidth(), ScrollBox->ClientHeight()};
    const TZoomResult r = ComputeZoom(mode, Zoom, Paper(), box, GetScaledSystemMetrics(SM_CXVSCROLL),
                                      GetScaledSystemMetrics(SM_CYHSCROLL));
    // The size and the percentage are taken over together, so the status bar's figure matches the
    // picture. Without a change both keep their last values.
    if (r.Changed) {
        FImageSize = r.Image;
        Zoom = r.Zoom;
    }
    DrawPage();
}

// Renders the current page into a new bitmap of FImageSize, then brings the control, status bar
// and commands into line with it. Any change to PageIndex or FImageSize needs a call to this to
// become visible.
void TPrintPreviewForm::DrawPage()
{
    // A bitmap cannot be created with a zero side, so each side is at least one pixel.
    const int w = std::max(1, FImageSize.cx), h = std::max(1, FImageSize.cy);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    TDCHandle memory;
    {
        const ScopedWindowDC screen(nullptr);
        // The bitmap made here replaces the previous picture in FPicture. The screen DC is needed
        // only to create the two objects and is given back at the end of this block.
        FPicture.Reset(::CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        memory.Reset(::CreateCompatibleDC(screen.Get()));
    }
    HDC dc = memory.Get();
    {
        const ScopedSelectObject selectPicture(dc, FPicture.Get());
        // The white paper has to come first, as a metafile draws only its own marks and the new
        // bitmap starts out black.
        const RECT all{0, 0, w, h};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        if (PageIndex >= 0 && PageIndex < FPages.Count()) {
            const TRect r = PageInPicture(Paper(), w, h);
            const RECT target{r.Left, r.Top, r.Right, r.Bottom};
            ::SetStretchBltMode(dc, HALFTONE);
            ::PlayEnhMetaFile(dc, FPages.Page(PageIndex).Handle(), &target);
        }
        // With the null brush the rectangle draws just the page's border and does not fill over
        // the page drawn before it.
        const ScopedSelectObject selectBrush(dc, ::GetStockObject(NULL_BRUSH));
        const ScopedSelectObject selectPen(dc, ::GetStockObject(BLACK_PEN));
        ::Rectangle(dc, 0, 0, w, h);
    }
    // The selections above ended with their block, so the DC goes away with the picture no longer
    // selected and Paint can select it into its own DC.
    memory.Reset();
    CenterImage();
    Image->Invalidate();
    StatusBar->Panels()[1].SetText(Format(u"%d / %d ページ", {PageIndex + 1, FPages.Count()}));
    StatusBar->Panels()[2].SetText(Format(u"%d %%", {Zoom}));
    // Has to follow the two texts, because the panel widths are measured from them.
    UpdatePanels();
    ViewFirstPageAction->SetEnabled(PageIndex > 0);
    ViewPrevPageAction->SetEnabled(PageIndex > 0);
    // With no pages the count less one is -1, so both forward commands are disabled.
    ViewNextPageAction->SetEnabled(PageIndex < FPages.Count() - 1);
    ViewLastPageAction->SetEnabled(PageIndex < FPages.Count() - 1);
}

void TPrintPreviewForm::CenterImage()
{
    const int w = FImageSize.cx, h = FImageSize.cy;
    // Both bars go back to zero before the picture is placed, because a child's position inside a
    // scrolled box is relative to the scroll offset.
    ScrollBox->HorzScrollBar().SetPosition(0);
    ScrollBox->VertScrollBar().SetPosition(0);
    const int vsb = GetScaledSystemMetrics(SM_CXVSCROLL), hsb = GetScaledSystemMetrics(SM_CYHSCROLL);
    // A picture too wide for the box brings up the horizontal bar, which takes height, and the
    // other way round. With a 600 x 400 client area, an 800 x 300 picture and bars of 17, roomY is
    // 383 and roomX stays 600.
    const int roomY = ScrollBox->ClientHeight() - (w > ScrollBox->ClientWidth() ? hsb : 0);
    const int roomX = ScrollBox->ClientWidth() - (h > ScrollBox->ClientHeight() ? vsb : 0);
    const int top = CenterOffset(roomY, h), left = CenterOffset(roomX, w);
    Image->SetBounds(left, top, w, h);
    // An offset of 16 is taken as the margin of a picture that may need scrolling, and the range
    // then covers 16 on both sides: a width of 1000 gives 1032. Other offsets set the range to 0,
    // which means no bar.
    ScrollBox->HorzScrollBar().SetRange(left == 16 ? w + 32 : 0);
    ScrollBox->VertScrollBar().SetRange(top == 16 ? h + 32 : 0);
    ScrollBox->UpdateScrollBars();
}

void TPrintPreviewForm::ZoomIn()
{
    // Zoom also holds the percentage found by the last whole-page or page-width fit, so the step
    // starts from what is on screen. Mode 0 then ends that fit.
    Zoom = ZoomInStep(Zoom);
    UpdateZoom(0);
}

void TPrintPreviewForm::ZoomOut()
{
    Zoom = ZoomOutStep(Zoom);
    UpdateZoom(0);
}

void TPrintPreviewForm::GoToPage(int index)
{
    // Ignores an index out of range, and the page already shown, which saves rendering it again.
    if (index < 0 || index >= FPages.Count() || index == PageIndex)
        return;
    PageIndex = index;
    // Pending painting is finished first, as the page may be rendered for the first time below and
    // that can take a while.
    if (HandleAllocated())
        ::UpdateWindow(Handle());
    DrawPage();
}

void TPrintPreviewForm::FormKeyDown(WORD& key)
{
    TControlScrollBar& v = ScrollBox->VertScrollBar();
    TControlScrollBar& h = ScrollBox->HorzScrollBar();
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // Keys pressed with Ctrl are left alone, so Ctrl+Home and Ctrl+End stay with the first and
    // last page commands.
    if (ctrl)
        return;
    switch (key) {
    case VK_HOME: v.SetPosition(0); break;
    case VK_END: v.SetPosition(v.Range()); break;
    case VK_UP: v.SetPosition(v.Position() - v.Increment); break;
    case VK_DOWN: v.SetPosition(v.Position() + v.Increment); break;
    case VK_LEFT: h.SetPosition(h.Position() - h.Increment); break;
    case VK_RIGHT: h.SetPosition(h.Position() + h.Increment); break;
    default: return;
    }
    // A zeroed key marks it as handled. Other keys left through the default case and keep their
    // value.
    key = 0;
}

void TPrintPreviewForm::WndProc(TMessage& message)
{
    if (message.Msg == WM_MOUSEWHEEL) {
        const int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
        // With Ctrl each wheel message is one zoom step, whatever its delta. Without it the delta
        // is the distance in pixels: a notch of 120 away from the user lowers the position by 120.
        if (GET_KEYSTATE_WPARAM(message.WParam) & MK_CONTROL) {
            if (delta < 0)
                ZoomOut();
            else
                ZoomIn();
        } else {
            ScrollBox->VertScrollBar().SetPosition(ScrollBox->VertScrollBar().Position() - delta);
        }
        message.Result = 0;
        return;
    }
    // Messages can arrive while the constructor is still running, before the status bar exists.
    // This one also goes on to the base.
    if (message.Msg == WM_SETTINGCHANGE && StatusBar)
        UpdateFonts();
    TCustomScaledForm::WndProc(message);
}

void TPrintPreviewForm::Resized()
{
    // The resize event can come before these controls are made. Afterwards the picture keeps its
    // size and is only centred anew.
    if (!StatusBar || !ScrollBox)
        return;
    CenterImage();
    UpdatePanels();
}

void TPrintPreviewForm::UpdatePanels()
{
    if (!StatusBar->HandleAllocated())
        return;
    const ScopedWindowDC barDc(StatusBar->Handle());
    const HDC dc = barDc.Get();
    // The bar's own font is selected, since text measured in the DC's default font would give
    // wrong widths.
    const ScopedSelectObject selectFont(dc, reinterpret_cast<HFONT>(::SendMessageW(StatusBar->Handle(), WM_GETFONT, 0, 0)));
    const int frame = GetScaledSystemMetrics(SM_CXEDGE);
    // The bar draws a panel's text inside its frame with a margin on either side: three frame widths
    // alone clip the last character ("1 / 1 ページ" lost its "ジ"); an average character's width more
    // gives the margins room.
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    const int room = 3 * frame + metrics.tmAveCharWidth;
    int used = 0;
    for (int i = 1; i <= 2; ++i) {
        const String& text = StatusBar->Panels()[i].Text();
        SIZE size{};
        ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &size);
        StatusBar->Panels()[i].SetWidth(size.cx + room);
        used += size.cx + room;
    }
    StatusBar->Panels()[3].SetWidth(20);
    // The first panel takes what is left, but not less than 0. With a client width of 600, texts
    // of 60 and 30, a room of 12 and a frame of 2, used is 114 and the panel gets 600 - 114 - 20 -
    // 4 = 462.
    StatusBar->Panels()[0].SetWidth(std::max(0, StatusBar->ClientWidth() - used - 20 - 2 * frame));
}

TPreviewMonitor TPrintPreviewForm::Monitor(HWND wnd) const
{
    if (MonitorOf)
        return MonitorOf(wnd);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    // A failed query gives empty rectangles, which DoShow tests for before it places anything by
    // them.
    if (!::GetMonitorInfoW(::MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &mi))
        return {};
    const auto rect = [](const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; };
    return {rect(mi.rcMonitor), rect(mi.rcWork)};
}

void TPrintPreviewForm::DoShow()
{
    if (FPlacement.Read) {
        const int ppi = PixelsPerInch();
        // Only the size is scaled from the DPI it was saved at: a width of 800 saved at 96 becomes
        // 1200 at 144. Left and top are screen positions and stay as they are.
        SetBounds(FPlacement.Left, FPlacement.Top, ::MulDiv(FPlacement.Width, ppi, FPlacement.PixelsPerInch),
                  ::MulDiv(FPlacement.Height, ppi, FPlacement.PixelsPerInch));
    }
    const auto bounds = [this] { return TRect{Left(), Top(), Left() + Width(), Top() + Height()}; };
    const auto place = [this](const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); };
    // On the print dialog's monitor (or its owner's when the dialog is hidden).
    if (auto* dialog = dynamic_cast<::TForm*>(Owner()); dialog && dialog->HandleAllocated()) {
        // A hidden dialog may have no owner window. The anchor is then null and the form stays on
        // its own monitor.
        HWND anchor = ::IsWindowVisible(dialog->Handle()) ? dialog->Handle() : ::GetWindow(dialog->Handle(), GW_OWNER);
        if (anchor) {
            const TPreviewMonitor target = Monitor(anchor), mine = Monitor(Handle());
            if (!(target == mine) && !target.Bounds.IsEmpty())
                place(MoveToMonitor(bounds(), mine.Bounds, target.Bounds));
        }
    }
    // The monitor is asked for again because the form may just have moved. A restored placement is
    // only fitted into the work area, while a first showing gets its bounds from
    // FirstPreviewBounds.
    if (const TPreviewMonitor monitor = Monitor(Handle()); !monitor.WorkArea.IsEmpty())
        place(FitInWorkArea(FPlacement.Read ? bounds() : FirstPreviewBounds(bounds(), monitor.WorkArea),
                            monitor.WorkArea));
    TCustomScaledForm::DoShow();
    // Maximizing comes after the normal bounds are set, so restoring the window returns to them.
    if (FPrinter.Call.RestoreWindow && FMaximized)
        ::ShowWindow(Handle(), SW_MAXIMIZE);
    UpdateFonts();
    UpdateToolBarImages();
    // The fonts and button pictures can change the height of the bars, so the layout is settled
    // before the whole page is fitted to the scroll box. Each showing starts in that mode.
    Realign();
    UpdateZoom(1);
}

void TPrintPreviewForm::ReadSettings()
{
    const std::unique_ptr<TMemIniFile> ini = OpenSettingsFile();
    if (!ini)
        return;
    if (FPrinter.Call.RestoreWindow && ini->SectionExists(PreviewFormSection)) {
        FPlacement.Left = ini->ReadInteger(PreviewFormSection, u"Left", Left());
        FPlacement.Top = ini->ReadInteger(PreviewFormSection, u"Top", Top());
        FPlacement.Width = ini->ReadInteger(PreviewFormSection, u"Width", Width());
        FPlacement.Height = ini->ReadInteger(PreviewFormSection, u"Height", Height());
        // At least 1, because DoShow divides by this value.
        FPlacement.PixelsPerInch = std::max(1, ini->ReadInteger(PreviewFormSection, u"PixelsPerInch", PixelsPerInch()));
        FPlacement.Read = true;
    }
    // Read even when the placement is not wanted; DoShow tests RestoreWindow again before it uses
    // the flag.
    FMaximized = ini->ReadBool(PreviewFormSection, u"Maximized", false);
}

void TPrintPreviewForm::WriteSettings()
{
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!::GetWindowPlacement(Handle(), &wp))
        return;
    // The normal rectangle is in work-area coordinates.
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    int dx = 0, dy = 0;
    if (::GetMonitorInfoW(::MonitorFromRect(&wp.rcNormalPosition, MONITOR_DEFAULTTONEAREST), &mi)) {
        // Adding the work area's offset gives the screen coordinates that SetBounds takes. With a
        // 40 pixel taskbar at the top, dy is 40 and a normal top of 100 is saved as 140.
        dx = mi.rcWork.left - mi.rcMonitor.left;
        dy = mi.rcWork.top - mi.rcMonitor.top;
    }
    const RECT r = wp.rcNormalPosition;
    // Stored apart from the rectangle, which holds the restored size even while the window is
    // maximized.
    const bool maximized = ::IsZoomed(Handle()) != FALSE;
    const int ppi = PixelsPerInch();
    ChangeSettingsFile([&](TMemIniFile& ini) {
        ini.WriteInteger(PreviewFormSection, u"Left", r.left + dx);
        ini.WriteInteger(PreviewFormSection, u"Top", r.top + dy);
        ini.WriteInteger(PreviewFormSection, u"Width", r.right - r.left);
        ini.WriteInteger(PreviewFormSection, u"Height", r.bottom - r.top);
        ini.WriteInteger(PreviewFormSection, u"PixelsPerInch", ppi);
        ini.WriteBool(PreviewFormSection, u"Maximized", maximized);
    });
}

int ExecutePrintPreview(TNotePadPrinter& printer, TPreviewPages& pages)
{
    // The form keeps references to the printer and the pages, which must outlive it. It is
    // destroyed on return, and that writes the settings.
    auto form = std::make_unique<TPrintPreviewForm>(printer.Owner(), printer, pages);
    form->PageIndex = 0;
    const int result = form->ShowModal();
    // Every way of closing other than the print command counts as cancel.
    return result == mrOk ? mrOk : mrCancel;
}
