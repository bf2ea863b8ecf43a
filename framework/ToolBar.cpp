// TToolBar and TToolButton: a subclassed ToolbarWindow32 window; each button is known to the window
// by its command identifier.
#include "ToolBar.h"

#include "CommonControls.h"
#include "ImageList.h"
#include "Menus.h"

#include <windowsx.h>

#include <algorithm>

namespace {
// Command identifiers of tool buttons, above the menu items' range.
int NextCommandId = 0x6000;
} // namespace

// The counter is shared by all bars and only goes up, so a button keeps one identifier while it
// moves between bars or its window is remade. The identifier has to fit in 16 bits, because
// WndProc takes it from the low word of the command.
TToolButton::TToolButton(TComponent* owner) : TComponent(owner), FCommandId(NextCommandId++) {}

TToolButton::~TToolButton()
{
    // Both links go while the button is still whole: leaving the bar calls back into Index(), and
    // the bar would otherwise keep a raw pointer to a dead button.
    SetAction(nullptr);
    SetToolBar(nullptr);
}

void TToolButton::SetToolBar(TToolBar* bar)
{
    if (bar == FToolBar)
        return;
    // The old bar must still be in FToolBar here, since RemoveButton finds the position through
    // Index(), which searches that bar.
    if (FToolBar)
        FToolBar->RemoveButton(this);
    FToolBar = bar;
    if (bar)
        bar->InsertButton(this);
}

void TToolButton::SetIndex(int index)
{
    if (FToolBar)
        FToolBar->MoveButton(this, index);
}

// A linear search in FButtons. The window holds its buttons in the same order, so the result also
// serves as the index for messages such as TB_DELETEBUTTON; -1 without a bar.
int TToolButton::Index() const
{
    if (!FToolBar)
        return -1;
    const auto& buttons = FToolBar->FButtons;
    return static_cast<int>(std::find(buttons.begin(), buttons.end(), this) - buttons.begin());
}

// Builds the window's whole record of the button from the fields. HandleCreated and
// InsertWindowButton both rely on it, so a property that is missing here is lost whenever the
// button or the window is rebuilt.
void TToolButton::Fill(TBBUTTON& button) const
{
    button = {};
    const bool separator = FStyle == TToolButtonStyle::tbsSeparator || FStyle == TToolButtonStyle::tbsDivider;
    // A separator's image field is its width.
    button.iBitmap = separator ? FSeparatorWidth : FImageIndex;
    button.idCommand = FCommandId;
    // Visibility is stored inverted, as a hidden flag. An enabled, visible button that is down and
    // does not wrap gets TBSTATE_ENABLED | TBSTATE_CHECKED, which is 4 | 1 = 5.
    button.fsState = static_cast<BYTE>((FEnabled ? TBSTATE_ENABLED : 0) | (FVisible ? 0 : TBSTATE_HIDDEN) |
                                       (FDown ? TBSTATE_CHECKED : 0) | (FWrap ? TBSTATE_WRAP : 0));
    BYTE style = BTNS_BUTTON;
    switch (FStyle) {
    case TToolButtonStyle::tbsButton: break;
    case TToolButtonStyle::tbsCheck: style = BTNS_CHECK; break;
    case TToolButtonStyle::tbsDropDown: style = BTNS_DROPDOWN; break;
    case TToolButtonStyle::tbsSeparator:
    case TToolButtonStyle::tbsDivider: style = BTNS_SEP; break;
    }
    // Grouping counts for check buttons alone; the window then releases the others of the group
    // when one is pressed. On another style FGrouped is kept but has no effect.
    if (FGrouped && FStyle == TToolButtonStyle::tbsCheck)
        style |= BTNS_GROUP;
    // Separators are left out because their width comes from iBitmap, not from a text or an image.
    if (AutoSize && !separator)
        style |= BTNS_AUTOSIZE;
    button.fsStyle = style;
    button.dwData = reinterpret_cast<DWORD_PTR>(this);
    button.iString = separator ? 0 : reinterpret_cast<INT_PTR>(WStr(FCaption));
}

// A changed style or caption is one delete and insert: the window keeps no other way to change both.
void TToolButton::UpdateButton()
{
    // Without a window the changed field is enough: HandleCreated fills every button from its
    // fields when the window is made.
    if (!FToolBar || !FToolBar->HandleAllocated())
        return;
    // FButtons is not touched, so the button returns to the same place. Its check state comes back
    // from FDown, which therefore has to be current.
    const int index = Index();
    ::SendMessageW(FToolBar->Handle(), TB_DELETEBUTTON, static_cast<WPARAM>(index), 0);
    FToolBar->InsertWindowButton(index, *this);
    FToolBar->FitSize();
}

void TToolButton::SetCaption(const String& caption)
{
    FCaption = caption;
    UpdateButton();
}

// The window has a message for the image alone, so the button is not deleted and inserted as it is
// for a new caption; the same goes for the enabled, hidden and checked states.
void TToolButton::SetImageIndex(int value)
{
    FImageIndex = value;
    if (FToolBar && FToolBar->HandleAllocated())
        ::SendMessageW(FToolBar->Handle(), TB_CHANGEBITMAP, static_cast<WPARAM>(FCommandId), value);
}

void TToolButton::SetStyle(TToolButtonStyle value)
{
    FStyle = value;
    UpdateButton();
}

void TToolButton::SetEnabled(bool value)
{
    FEnabled = value;
    if (FToolBar && FToolBar->HandleAllocated())
        ::SendMessageW(FToolBar->Handle(), TB_ENABLEBUTTON, static_cast<WPARAM>(FCommandId), value);
}

void TToolButton::SetVisible(bool value)
{
    FVisible = value;
    if (FToolBar && FToolBar->HandleAllocated()) {
        ::SendMessageW(FToolBar->Handle(), TB_HIDEBUTTON, static_cast<WPARAM>(FCommandId), !value);
        // A hidden button takes no room, so the bar's needed size changes with it.
        FToolBar->FitSize();
    }
}

// While a window exists it owns the check state, since it toggles check buttons itself. The call
// therefore also refreshes FDown, which is why it is not const; without a window the last known
// value is returned.
bool TToolButton::Down()
{
    if (FToolBar && FToolBar->HandleAllocated())
        FDown = ::SendMessageW(FToolBar->Handle(), TB_ISBUTTONCHECKED, static_cast<WPARAM>(FCommandId), 0) != 0;
    return FDown;
}

void TToolButton::SetDown(bool value)
{
    FDown = value;
    if (FToolBar && FToolBar->HandleAllocated())
        ::SendMessageW(FToolBar->Handle(), TB_CHECKBUTTON, static_cast<WPARAM>(FCommandId), value);
}

void TToolButton::SetGrouped(bool value)
{
    FGrouped = value;
    UpdateButton();
}

void TToolButton::SetWrap(bool value)
{
    FWrap = value;
    UpdateButton();
}

// Kept for every style, but Fill passes it on for separators and dividers only.
void TToolButton::SetWidth(int value)
{
    FSeparatorWidth = value;
    UpdateButton();
}

// An action takes precedence: OnClick runs only when there is none. Either one runs before the
// menu opens, so it can still prepare the menu, or disable the button, in which case RunMenus
// opens nothing.
void TToolButton::Click()
{
    if (TAction* action = Action()) {
        action->ActionComponent = this;
        action->Execute();
    } else if (OnClick) {
        OnClick(*this);
    }
    // A plain button with a drop-down menu shows it from the whole button (a menu bar's buttons).
    if (DropdownMenu && FToolBar && FStyle == TToolButtonStyle::tbsButton)
        FToolBar->TrackMenu(*this, false);
}

// In the bar's client coordinates; all zeros without a window. TB_GETRECT takes the command
// identifier, unlike TB_GETITEMRECT in HitTest, which takes an index.
TRect TToolButton::BoundsRect() const
{
    RECT r{};
    if (FToolBar && FToolBar->HandleAllocated())
        ::SendMessageW(FToolBar->Handle(), TB_GETRECT, static_cast<WPARAM>(FCommandId), reinterpret_cast<LPARAM>(&r));
    return {r.left, r.top, r.right, r.bottom};
}

// Shows the menu at the button's lower left corner and returns true once it has closed, whether or
// not an item was chosen. False means that there was no menu to show.
bool TToolButton::CheckMenuDropdown()
{
    if (!DropdownMenu || !FToolBar)
        return false;
    const TRect r = BoundsRect();
    POINT pt{r.Left, r.Bottom};
    ::ClientToScreen(FToolBar->Handle(), &pt);
    // The button stays pressed while its menu is up.
    ::SendMessageW(FToolBar->Handle(), TB_PRESSBUTTON, static_cast<WPARAM>(FCommandId), TRUE);
    DropdownMenu->SetPopupComponent(this);
    DropdownMenu->Popup(pt.x, pt.y);
    ::SendMessageW(FToolBar->Handle(), TB_PRESSBUTTON, static_cast<WPARAM>(FCommandId), FALSE);
    return true;
}

// Copies the action's state straight into the fields instead of using the setters, so the window's
// button is rebuilt once and not once per property.
void TToolButton::ActionChanged()
{
    TAction* action = Action();
    if (!action)
        return;
    FCaption = action->Caption();
    Hint = action->Hint();
    FImageIndex = action->ImageIndex();
    FEnabled = action->Enabled();
    FVisible = action->Visible();
    FDown = action->Checked();
    UpdateButton();
}

TToolBar::TToolBar(TComponent* owner) : TStdControl(owner)
{
    FAlign = TAlign::alTop;
    FWidth = 150;
    FHeight = 29;
}

TToolBar::~TToolBar()
{
    // Buttons can outlive the bar. With their pointer cleared, their own destructor finds no bar
    // to leave and does not call into this one.
    for (TToolButton* button : FButtons)
        button->FToolBar = nullptr;
    FButtons.clear();
    // The window goes while the object is still a TToolBar, and after FButtons is empty, so a
    // message sent during the destruction finds no button.
    DestroyHandle();
}

void TToolBar::CreateParams(TCreateParams& params)
{
    // Registers the toolbar window class, which must exist before the window is created.
    NeedCommonControls(ICC_BAR_CLASSES);
    TStdControl::CreateParams(params);
    params.WinClassName = u"ToolbarWindow32";
    params.SystemClass = true;
    // The CCS_ styles stop the window from placing and sizing itself in its parent; SetBounds and
    // the alignment decide that. The flat, list and wrapable styles are read here only, so their
    // setters recreate the window.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_TOOLTIPS;
    if (FFlat)
        params.Style |= TBSTYLE_FLAT | TBSTYLE_TRANSPARENT;
    if (FList)
        params.Style |= TBSTYLE_LIST;
    if (FWrapable)
        params.Style |= TBSTYLE_WRAPABLE;
}

// Brings a new window up to date from the fields, after every RecreateWnd as well.
// TB_BUTTONSTRUCTSIZE has to come before any button is added, as it tells the window which
// TBBUTTON layout to expect.
void TToolBar::HandleCreated()
{
    TStdControl::HandleCreated();
    HWND wnd = Handle();
    ::SendMessageW(wnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(wnd, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    ::SendMessageW(wnd, TB_SETIMAGELIST, 0, FImages ? reinterpret_cast<LPARAM>(FImages->Handle()) : 0);
    if (FDisabledImages)
        ::SendMessageW(wnd, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(FDisabledImages->Handle()));
    // The button size holds only when it is set before the buttons come.
    ApplyLayout();
    // All buttons in one message: the window lays itself out once, not once per button.
    std::vector<TBBUTTON> buttons(FButtons.size());
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->Fill(buttons[i]);
    if (!buttons.empty())
        ::SendMessageW(wnd, TB_ADDBUTTONSW, static_cast<WPARAM>(buttons.size()), reinterpret_cast<LPARAM>(buttons.data()));
    ::SendMessageW(wnd, TB_AUTOSIZE, 0, 0);
    // The FitSize inside ApplyLayout ran while the window had no buttons, so the size is taken
    // again now.
    FitSize();
}

// Changes the window only; the caller keeps FButtons in step and passes the index the button has
// there.
void TToolBar::InsertWindowButton(int index, TToolButton& button)
{
    if (!HandleAllocated())
        return;
    TBBUTTON b{};
    button.Fill(b);
    ::SendMessageW(Handle(), TB_INSERTBUTTONW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
}

// Captions show only when asked for: without them the text rows are 0 and buttons keep their size.
void TToolBar::ApplyLayout()
{
    if (!HandleAllocated())
        return;
    HWND wnd = Handle();
    ::SendMessageW(wnd, TB_SETMAXTEXTROWS, FShowCaptions ? 1 : 0, 0);
    // Both sizes must be positive, else the window keeps its own. For 23 by 22 without captions
    // the minimum and maximum width are both 23; with captions no limit is set, so a text can
    // widen its button.
    if (FButtonWidth > 0 && FButtonHeight > 0) {
        // The width limits first: setting them lays the bar out again with its own height.
        if (!FShowCaptions)
            ::SendMessageW(wnd, TB_SETBUTTONWIDTH, 0, MAKELPARAM(FButtonWidth, FButtonWidth));
        ::SendMessageW(wnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
    }
    ::SendMessageW(wnd, TB_AUTOSIZE, 0, 0);
    FitSize();
    Invalidate();
}

// Takes the size the window needs for its visible buttons. If that is 92 by 22, a bar 150 wide
// aligned to the top or bottom becomes 150 by 22, and one aligned otherwise 92 by 22.
void TToolBar::FitSize()
{
    if (!AutoSize || !HandleAllocated())
        return;
    SIZE size{};
    if (!::SendMessageW(Handle(), TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size)))
        return;
    SetBounds(FLeft, FTop, FAlign == TAlign::alTop || FAlign == TAlign::alBottom ? FWidth : size.cx, size.cy);
}

void TToolBar::InsertButton(TToolButton* button)
{
    // Added to the list first, so that ButtonCount() - 1 is the new button's index: 2 for the
    // third one.
    FButtons.push_back(button);
    InsertWindowButton(ButtonCount() - 1, *button);
    FitSize();
}

void TToolBar::RemoveButton(TToolButton* button)
{
    // Taken before anything is erased, as the same index serves the window and the list. The
    // button must belong to this bar.
    const int index = button->Index();
    if (HandleAllocated())
        ::SendMessageW(Handle(), TB_DELETEBUTTON, static_cast<WPARAM>(index), 0);
    FButtons.erase(FButtons.begin() + index);
    FitSize();
}

// The index is the position after the move: moving A to 2 in A B C D leaves B C D, then gives B C
// A D. Values out of range are clamped, so with four buttons -1 means 0 and 9 means 3.
void TToolBar::MoveButton(TToolButton* button, int index)
{
    const int from = button->Index();
    index = std::clamp(index, 0, ButtonCount() - 1);
    if (from == index)
        return;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TB_DELETEBUTTON, static_cast<WPARAM>(from), 0);
    FButtons.erase(FButtons.begin() + from);
    FButtons.insert(FButtons.begin() + index, button);
    InsertWindowButton(index, *button);
    FitSize();
}

TToolButton* TToolBar::FindButton(int commandId) const noexcept
{
    for (TToolButton* button : FButtons)
        if (button->FCommandId == commandId)
            return button;
    return nullptr;
}

void TToolBar::SetButtonWidth(int value)
{
    FButtonWidth = value;
    // A new window is made because HandleCreated sets the button size ahead of the buttons. The
    // value has no effect until the height is positive too.
    RecreateWnd();
}

void TToolBar::SetButtonHeight(int value)
{
    FButtonHeight = value;
    RecreateWnd();
}

// The bar keeps the pointer and does not free the list. HandleCreated reads it again for each new
// window, so the list has to stay alive until another one, or nullptr, is set.
void TToolBar::SetImages(TImageList* images)
{
    FImages = images;
    if (HandleAllocated()) {
        ::SendMessageW(Handle(), TB_SETIMAGELIST, 0, images ? reinterpret_cast<LPARAM>(images->Handle()) : 0);
        // Another list can have another image size, which affects the buttons; the disabled images
        // need a repaint only.
        ApplyLayout();
    }
}

void TToolBar::SetDisabledImages(TImageList* images)
{
    FDisabledImages = images;
    if (HandleAllocated()) {
        ::SendMessageW(Handle(), TB_SETDISABLEDIMAGELIST, 0, images ? reinterpret_cast<LPARAM>(images->Handle()) : 0);
        Invalidate();
    }
}

void TToolBar::SetList(bool value)
{
    if (FList == value)
        return;
    FList = value;
    RecreateWnd();
}

// The number of text rows can change in a living window, so this needs no RecreateWnd.
void TToolBar::SetShowCaptions(bool value)
{
    FShowCaptions = value;
    ApplyLayout();
}

void TToolBar::SetFlat(bool value)
{
    if (FFlat == value)
        return;
    FFlat = value;
    RecreateWnd();
}

void TToolBar::SetWrapable(bool value)
{
    if (FWrapable == value)
        return;
    FWrapable = value;
    RecreateWnd();
}

int TToolBar::HitTest(int x, int y)
{
    // The buttons' own rectangles: TB_HITTEST answers separators differently from one version of
    // the common controls to another.
    for (int i = 0; i < ButtonCount(); ++i) {
        RECT r{};
        // The right and bottom edges are outside: with buttons at 0 to 23 and 23 to 46, x = 23
        // hits the second only. The message fails for a hidden button, which is thus passed over.
        if (::SendMessageW(Handle(), TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) &&
            x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return i;
    }
    return -1;
}

// An index of -1 removes the mark.
void TToolBar::SetInsertMark(int index, bool after)
{
    TBINSERTMARK mark{index, after ? static_cast<DWORD>(TBIMHT_AFTER) : 0u};
    ::SendMessageW(Handle(), TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
}

int TToolBar::InsertMark(bool* after)
{
    // Starts as "no mark", so -1 is returned when the window reports none. The caller may pass
    // nullptr for the side.
    TBINSERTMARK mark{-1, 0};
    ::SendMessageW(Handle(), TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    if (after)
        *after = (mark.dwFlags & TBIMHT_AFTER) != 0;
    return mark.iButton;
}

// Shared by the arrow of a drop-down button and by RunMenus. CN_DROPDOWNCLOSED follows only when a
// menu was really shown, and after it has closed.
void TToolBar::DropDown(TToolButton& button)
{
    if (button.CheckMenuDropdown())
        Perform(CN_DROPDOWNCLOSED, 0, 0);
}

LRESULT TToolBar::Notify(NMHDR& header)
{
    switch (header.code) {
    case TBN_DROPDOWN: {
        auto& info = reinterpret_cast<NMTOOLBARW&>(header);
        if (TToolButton* button = FindButton(info.iItem))
            DropDown(*button);
        // This answer, unlike TBDDRET_TREATPRESSED, keeps the press on the arrow from counting as
        // a click too.
        return TBDDRET_DEFAULT;
    }
    case NM_CUSTOMDRAW: {
        auto& draw = reinterpret_cast<NMTBCUSTOMDRAW&>(header);
        // The window asks about single buttons only when this first stage answers
        // CDRF_NOTIFYITEMDRAW; a bar that is not custom drawn is spared those calls.
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
            return IsCustomDrawn() ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            // For a toolbar the item is given as its command identifier, not as an index.
            TToolButton* button = FindButton(static_cast<int>(draw.nmcd.dwItemSpec));
            bool defaultDraw = true;
            if (button)
                CustomDrawButton(*button, draw, defaultDraw);
            return defaultDraw ? CDRF_DODEFAULT : CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    }
    case TBN_GETINFOTIPW: {
        auto& tip = reinterpret_cast<NMTBGETINFOTIPW&>(header);
        if (TToolButton* button = FindButton(tip.iItem); button && tip.pszText && tip.cchTextMax > 0) {
            const String text = GetShortHint(button->Hint);
            // The window's limit includes the closing zero: with room for 80, a hint of 100
            // characters is cut to 79 and the zero goes to position 79. The test for cchTextMax >
            // 0 above keeps the subtraction from turning into a huge size_t.
            const size_t n = std::min(text.size(), static_cast<size_t>(tip.cchTextMax - 1));
            std::copy_n(text.data(), n, reinterpret_cast<char16_t*>(tip.pszText));
            tip.pszText[n] = 0;
        }
        return 0;
    }
    default: return 0;
    }
}

void TToolBar::WndProc(TMessage& message)
{
    // The menu code comes first: it takes the press on a menu button before the window sees it, so
    // the same press does not return as a CN_COMMAND and click the button twice.
    if (MenuWndProc(message))
        return;
    switch (message.Msg) {
    case CN_NOTIFY: message.Result = Notify(*reinterpret_cast<NMHDR*>(message.LParam)); return;
    case CN_COMMAND:
        // The identifier says which button was clicked; a check button has toggled already.
        if (TToolButton* button = FindButton(LOWORD(message.WParam))) {
            // Called for its effect: it copies the toggled state into FDown, so that the click
            // handler, or a later rebuild through Fill, works with the new state.
            button->Down();
            button->Click();
        }
        message.Result = 0;
        return;
    case WM_CONTEXTMENU:
        // A right click on a button with a menu of its own shows that menu; elsewhere the bar's.
        if (reinterpret_cast<HWND>(message.WParam) == Handle() && message.LParam != -1) {
            // Reached for the mouse only, since the keyboard sends -1 in place of a point. The
            // point is in screen coordinates, which can be negative with several monitors, so it
            // is read as signed values.
            POINT at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            POINT client = at;
            ::ScreenToClient(Handle(), &client);
            const int index = HitTest(client.x, client.y);
            TToolButton* button = index >= 0 && index < ButtonCount() ? Buttons(index) : nullptr;
            // A button without a menu, or one whose menu has AutoPopup off, falls through to the
            // inherited handling.
            if (button && button->PopupMenu && button->PopupMenu->AutoPopup) {
                button->PopupMenu->SetPopupComponent(button);
                button->PopupMenu->Popup(at.x, at.y);
                message.Result = 0;
                return;
            }
        }
        break;
    default: break;
    }
    TStdControl::WndProc(message);
}
