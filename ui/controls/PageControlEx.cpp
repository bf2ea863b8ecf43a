// TPageControlEx and TTabSheetEx: the document tabs' buttons and icons, their clicks and the drag hot tab.
#include "PageControlEx.h"

#include "AccentColor.h"
#include "DarkMode.h"
#include "framework/Form.h"
#include "framework/Screen.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

TTabSheetEx::TTabSheetEx(TComponent* owner) : DarkModeClasses::TTabSheet(owner) {}

TTabSheetEx::~TTabSheetEx()
{
    FCloseButton.reset();
    FReadOnlyIcon.reset();
    DestroyHandle();
}

TPageControlEx::TPageControlEx(TComponent* owner) : DarkModeClasses::TPageControl(owner) {}

TPageControlEx::~TPageControlEx()
{
    FDestroying = true;
    FreeButtons();
    DestroyHandle();
}

void TPageControlEx::FreeButtons()
{
    for (int i = 0; i < PageCount(); ++i)
        if (auto* sheet = dynamic_cast<TTabSheetEx*>(Pages(i))) {
            sheet->FReadOnlyIcon.reset();
            sheet->FCloseButton.reset();
        }
    FWindowCloseButton.reset();
}

void TPageControlEx::SetCloseButtonPosition(TCloseButtonPosition value)
{
    FCloseButtonPosition = value;
    UpdateTabButtons();
}

int TPageControlEx::GetPixelsPerInch() const
{
    if (const auto* form = dynamic_cast<const TForm*>(Owner()))
        return form->PixelsPerInch();
    return Screen().PixelsPerInch();
}

void TPageControlEx::ScaleToOwner(TControl& control) { control.ChangeScale(GetPixelsPerInch(), Screen().PixelsPerInch()); }

void TPageControlEx::AttachButton(TCloseButton& button)
{
    button.OnClick = [this](TCloseButton& sender) { CloseButtonClick(sender); };
    button.OnMouseDown = [this](TCloseButton& sender, TMouseButton mouseButton, TShiftState, int, int) {
        CloseButtonMouseDown(sender, mouseButton);
    };
}

std::unique_ptr<TCloseButton> TPageControlEx::MakeCloseButton(TTabSheetEx* sheet)
{
    auto button = std::make_unique<TCloseButton>(nullptr);
    if (sheet) {
        button->SetVisible(false);
        // A tab's button mostly stays hidden (it shows on the active tab by default): its window
        // waits until it first shows.
        button->WindowWhenShown = true;
    }
    button->Sheet = sheet;
    button->SetParent(this);
    AttachButton(*button);
    ScaleToOwner(*button);
    return button;
}

void TPageControlEx::CloseButtonClick(TCloseButton& button)
{
    if (!OnCloseButtonClick)
        return;
    const int index = button.Sheet ? button.Sheet->TabIndex() : ActivePageIndex();
    OnCloseButtonClick(*this, index);
}

void TPageControlEx::CloseButtonMouseDown(TCloseButton& button, TMouseButton mouseButton)
{
    if (mouseButton == TMouseButton::mbMiddle)
        CloseButtonClick(button);
}

TRect TPageControlEx::ButtonTabRect(TRect r, bool active) const
{
    if (TabPosition() != TTabPosition::tpTop && TabPosition() != TTabPosition::tpBottom)
        return r;
    const bool tabsPainted = OwnerPainted();
    if (active) {
        if (Style() == TTabStyle::tsTabs) {
            r.Top -= 2;
        } else if (tabsPainted) {
            r.Top -= 1;
        } else {
            r.Top += 1;
            r.Right += 1;
        }
    }
    if (tabsPainted && Style() == TTabStyle::tsFlatButtons)
        r.Right -= 1;
    return r;
}

namespace {

// Shows or hides a tab's button or icon; an unchanged state costs no system call.
void SetShown(TControl& control, bool shown)
{
    if (control.Visible() != shown)
        control.SetVisible(shown);
}

} // namespace

// Runs after nearly every change of a document, and the strip may hold hundreds of tabs: each shown
// tab's rectangle is asked once, and of the buttons and icons only those that show move their windows
// (most are hidden: the close button of the active tab and the icons of read-only documents show).
void TPageControlEx::UpdateTabButtons()
{
    if (FDestroying || Destroying() || !HandleAllocated())
        return;
    const bool buttons = TabCloseButtonsExist(FCloseButtonPosition, FDirtyIndicator);
    if (buttons && FCloseButtonPosition == TCloseButtonPosition::cbpRightSideOfWindow) {
        if (!FWindowCloseButton) {
            FWindowCloseButton = MakeCloseButton(nullptr);
            FWindowCloseButton->Transparent = false;
        }
        TCloseButton& button = *FWindowCloseButton;
        const int bw = button.Width(), bh = button.Height();
        button.SetBounds(Width() - bw - bw / 5, bh / 5, bw, bh);
        button.Active = false;
        button.SetVisible(ShowHint);
    } else {
        FWindowCloseButton.reset();
    }
    const bool topOrBottom = TabPosition() == TTabPosition::tpTop || TabPosition() == TTabPosition::tpBottom;
    int shownTabs = 0; // the tab index of the next page whose tab shows
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet* page = Pages(i);
        const int tab = page->TabVisible() ? shownTabs++ : -1;
        auto* sheet = dynamic_cast<TTabSheetEx*>(page);
        if (!sheet)
            continue;
        const bool active = sheet == ActivePage();
        if (!buttons)
            sheet->FCloseButton.reset();
        if (tab < 0) {
            if (sheet->FCloseButton)
                SetShown(*sheet->FCloseButton, false);
            if (sheet->FReadOnlyIcon)
                SetShown(*sheet->FReadOnlyIcon, false);
            continue;
        }
        const TRect tabRect = TabRect(tab);
        if (buttons) {
            const bool shown = TabCloseButtonVisible(FCloseButtonPosition, sheet->Modified(), active, true);
            if (!sheet->FCloseButton)
                sheet->FCloseButton = MakeCloseButton(sheet);
            TCloseButton& button = *sheet->FCloseButton;
            if (button.Parent() != this) {
                button.SetParent(this);
                AttachButton(button);
            }
            const TRect r = ButtonTabRect(tabRect, active);
            const int bw = button.Width(), bh = button.Height();
            // Hidden before its bounds are noted, placed before it shows.
            if (!shown)
                SetShown(button, false);
            button.Place(r.Right - bw - bw / 5, r.Top + bh / 5, shown);
            if (shown)
                SetShown(button, true);
            if (button.Active != active) {
                button.Active = active;
                button.Invalidate();
            }
        }

        TRect r = tabRect;
        if (active && topOrBottom)
            r.Top -= 2;
        if (!sheet->FReadOnlyIcon) {
            auto icon = std::make_unique<TIconImage>(nullptr);
            icon->SetVisible(false);
            // Most documents are not read-only: the icon's window waits until it first shows.
            icon->WindowWhenShown = true;
            icon->Sheet = sheet;
            icon->SetParent(this);
            ScaleToOwner(*icon);
            sheet->FReadOnlyIcon = std::move(icon);
        }
        TIconImage& icon = *sheet->FReadOnlyIcon;
        if (icon.Parent() != this)
            icon.SetParent(this);
        const bool iconShown = sheet->ReadOnly();
        if (!iconShown)
            SetShown(icon, false);
        const int iw = icon.Width(), ih = icon.Height();
        if (FCloseButtonPosition == TCloseButtonPosition::cbpNone ||
            FCloseButtonPosition == TCloseButtonPosition::cbpRightSideOfWindow) {
            icon.Place(r.Right - iw - iw / 5, r.Top + ih / 5, iconShown);
        } else if (TCloseButton* button = sheet->FCloseButton.get()) {
            icon.Place(button->Left() - iw, button->Top(), iconShown);
        }
        if (iconShown)
            SetShown(icon, true);
        if (icon.Active != active) {
            icon.Active = active;
            icon.Invalidate();
        }
    }
}

int TPageControlEx::GetTabButtonsWidth(int index)
{
    if (index < 0 || index >= PageCount())
        return 6;
    auto* sheet = dynamic_cast<TTabSheetEx*>(Pages(index));
    if (!sheet)
        return 6;
    const TRect r = TabRect(sheet->TabIndex());
    if (sheet->FReadOnlyIcon && sheet->FReadOnlyIcon->Visible())
        return r.Right - sheet->FReadOnlyIcon->Left();
    if (sheet->FCloseButton)
        return r.Right - sheet->FCloseButton->Left();
    return 6;
}

int TPageControlEx::TabButtonsWidth(int index)
{
    TTabSheet* page = PageOfTab(index);
    return GetTabButtonsWidth(page ? page->PageIndex() : -1);
}

void TPageControlEx::ReselectActiveTab(bool deselect)
{
    HWND wnd = Handle();
    if (deselect)
        ::SendMessageW(wnd, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The active page's place among the shown tabs (the page index differs once a tab is hidden).
    const int tab = ActivePage() ? ActivePage()->TabIndex() : -1;
    ::SendMessageW(wnd, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    NMHDR header{wnd, static_cast<UINT_PTR>(::GetDlgCtrlID(wnd)), static_cast<UINT>(TCN_SELCHANGE)};
    ::SendMessageW(::GetParent(wnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void TPageControlEx::DragOver(TDragObject& source, int x, int y, TDragState state, bool& accept)
{
    DarkModeClasses::TPageControl::DragOver(source, x, y, state, accept);
    auto* control = dynamic_cast<TWinControl*>(source.Control());
    if (!control || !control->HandleAllocated())
        return;
    POINT pt{x, y};
    ::ClientToScreen(Handle(), &pt);
    if (FindDragTarget({pt.x, pt.y}) == control)
        ::PostMessageW(control->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    else
        ::PostMessageW(control->Handle(), WM_MOUSELEAVE, 1, 0);
}

void TPageControlEx::DoEndDrag(TControl* target, int x, int y)
{
    if (HandleAllocated())
        ::PostMessageW(Handle(), WM_MOUSELEAVE, 0, 0);
    DarkModeClasses::TPageControl::DoEndDrag(target, x, y);
}

void TPageControlEx::HandleCreated()
{
    DarkModeClasses::TPageControl::HandleCreated();
    UpdateTabButtons();
}

void TPageControlEx::Change()
{
    DarkModeClasses::TPageControl::Change();
    UpdateTabButtons();
}

void TPageControlEx::MouseWheel(const TMessage& message)
{
    const int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
    const POINT pos{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
    const TShiftState shift = KeyboardShiftState();
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(*this, shift, delta, pos, handled);
    if (handled)
        return;
    if (delta < 0 && OnMouseWheelDown)
        OnMouseWheelDown(*this, shift, pos, handled);
    else if (delta > 0 && OnMouseWheelUp)
        OnMouseWheelUp(*this, shift, pos, handled);
}

namespace {

bool ShowsOneRow(HWND strip) { return (::GetWindowLongW(strip, GWL_STYLE) & TCS_MULTILINE) == 0; }

void SetRows(TPageControlEx& pages, bool rows)
{
    HWND strip = pages.Handle();
    const LONG style = ::GetWindowLongW(strip, GWL_STYLE);
    ::SetWindowLongW(strip, GWL_STYLE, rows ? style | TCS_MULTILINE : style & ~TCS_MULTILINE);
    ::SetWindowPos(strip, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

// With tabs in several rows (MultiLine), the rows take at most a third of the control's height: past
// that the strip shows one row with its scroll arrows (the text under it keeps its room), and rows
// again once the tabs fit with a row to spare.
void TPageControlEx::FitRows()
{
    static bool fitting = false; // the style changes below lay the strip out again
    if (fitting || !MultiLine() || !HandleAllocated() || TabPosition() == TTabPosition::tpLeft ||
        TabPosition() == TTabPosition::tpRight || Height() <= 0)
        return;
    HWND strip = Handle();
    const int count = TabCount();
    const bool oneRow = ShowsOneRow(strip);
    int maxRows = 0;
    if (count > 0) {
        const int rowHeight = TabRect(0).Height();
        if (rowHeight <= 0)
            return;
        maxRows = std::max(1, Height() / 3 / rowHeight);
    }
    const auto rowsFit = [&] { return count == 0 || ::SendMessageW(strip, TCM_GETROWCOUNT, 0, 0) <= maxRows; };
    const TRowsTrial trial{count, ClientWidth(), Height()};
    bool wantRows = true;
    if (!oneRow) {
        wantRows = rowsFit();
    } else if (count > 0) {
        // Rows that did not fit these tabs' room do not fit more tabs in it either: each new tab of
        // hundreds switched the style twice and laid every tab out again, and the scroll arrows
        // were hidden and shown (blank until the next paint).
        if (FRowsMissed.Count >= 0 && count >= FRowsMissed.Count && trial.Width == FRowsMissed.Width &&
            trial.Height == FRowsMissed.Height)
            return;
        // In one row the tabs have their own widths: rows are tried only with a row to spare, so that
        // a strip on the edge does not switch back and forth, and kept only when they fit. A tab
        // out of view has no rectangle in one row: it counts as wide as the tabs in view on average.
        // The sum stops once it is past the room: hundreds of tabs are not asked for each new one.
        const int64_t room = static_cast<int64_t>(ClientWidth()) * std::max(1, maxRows - 1);
        int64_t widths = 0;
        int known = 0;
        for (int i = 0; i < count && widths <= room; ++i)
            if (const int width = TabRect(i).Width(); width > 0) {
                widths += width;
                ++known;
            }
        if (known == 0)
            return;
        wantRows = widths <= room && widths + widths / known * (count - known) <= room;
    }
    if (wantRows == !oneRow)
        return;
    fitting = true;
    SetRows(*this, wantRows);
    if (wantRows && !rowsFit()) {
        // Rows leave gaps at their ends: these tabs need more of them than the widths said.
        SetRows(*this, false);
        wantRows = false;
    }
    FRowsMissed = wantRows ? TRowsTrial{} : trial;
    if (wantRows != !oneRow) {
        Realign();
        // One row scrolls: the active tab is brought into view.
        if (!wantRows && ActivePage())
            ::SendMessageW(strip, TCM_SETCURSEL, static_cast<WPARAM>(ActivePage()->TabIndex()), 0);
        ::InvalidateRect(strip, nullptr, TRUE);
    }
    fitting = false;
}

void TPageControlEx::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_MOUSELEAVE:
        // The system's leave while a tab is dragged would clear the hot tab the drag keeps.
        if (Dragging() && message.WParam == 0)
            return;
        break;
    case WM_GESTURENOTIFY: return;
    case WM_MOUSEWHEEL:
        MouseWheel(message);
        message.Result = 0;
        return;
    case WM_THEMECHANGED:
        DarkModeClasses::TPageControl::WndProc(message);
        // The glyphs are loaded again in the new colours.
        FreeButtons();
        UpdateTabButtons();
        return;
    default: break;
    }
    DarkModeClasses::TPageControl::WndProc(message);
    switch (message.Msg) {
    case TCM_INSERTITEMW:
    case TCM_DELETEITEM:
    case TCM_SETITEMW:
    case WM_SIZE: FitRows(); break;
    default: break;
    }
    switch (message.Msg) {
    case WM_ERASEBKGND:
    case WM_WINDOWPOSCHANGING: UpdateTabButtons(); break;
    case TCM_ADJUSTRECT:
        if (FWindowCloseButton)
            if (HWND arrows = ::FindWindowExW(Handle(), nullptr, UPDOWN_CLASSW, nullptr)) {
                RECT r{};
                ::GetWindowRect(arrows, &r);
                ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
                const int w = r.right - r.left;
                ::MoveWindow(arrows, ClientWidth() - w - FWindowCloseButton->Width() - 6, r.top, w, r.bottom - r.top,
                             TRUE);
            }
        break;
    default: break;
    }
}
