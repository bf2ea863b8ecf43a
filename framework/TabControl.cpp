// TCustomTabControl and TTabControl: a subclassed SysTabControl32 window.
#include "TabControl.h"

#include "Canvas.h"
#include "CommonControls.h"
#include "ImageList.h"

#include <commctrl.h>

#include <algorithm>

// Wraps the system tab window and keeps its settings in fields, so that the window can be made
// again at any time. CreateParams turns the fields into window styles, and HandleCreated then
// sends images, sizes and tabs. Setters for styles recreate the window, while the others send a
// message if a window exists. TTabStrings holds the texts for TTabControl and mirrors each edit to
// the window, and FillTabs replays them into a new one. Notifications come back through WndProc to
// CanChange, Change and DrawTab.
TCustomTabControl::TCustomTabControl(TComponent* owner) : TStdControl(owner), FCanvas(std::make_unique<TCanvas>())
{
    FWidth = 289;
    FHeight = 193;
    FTabStop = true;
}

// The window goes while this class's members and overrides still exist, as messages sent during
// its destruction can reach WndProc.
TCustomTabControl::~TCustomTabControl() { DestroyHandle(); }

void TCustomTabControl::CreateParams(TCreateParams& params)
{
    NeedCommonControls(ICC_TAB_CLASSES);
    TStdControl::CreateParams(params);
    params.WinClassName = u"SysTabControl32";
    params.SystemClass = true;
    switch (FTabPosition) {
    case TTabPosition::tpTop: break;
    case TTabPosition::tpBottom: params.Style |= TCS_BOTTOM; break;
    // Vertical tabs work only together with TCS_MULTILINE, so it is set here whatever FMultiLine
    // says.
    case TTabPosition::tpLeft: params.Style |= TCS_VERTICAL | TCS_MULTILINE; break;
    // TCS_RIGHT has the same bit value as TCS_BOTTOM; TCS_VERTICAL decides which meaning applies.
    case TTabPosition::tpRight: params.Style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE; break;
    }
    // The flat look only takes effect on buttons, which is why tsFlatButtons sets both bits.
    if (FStyle == TTabStyle::tsButtons)
        params.Style |= TCS_BUTTONS;
    else if (FStyle == TTabStyle::tsFlatButtons)
        params.Style |= TCS_BUTTONS | TCS_FLATBUTTONS;
    if (FMultiLine)
        params.Style |= TCS_MULTILINE;
    if (FOwnerDraw)
        params.Style |= TCS_OWNERDRAWFIXED;
    if (FHotTrack)
        params.Style |= TCS_HOTTRACK;
    // Scrolling unused rows to the opposite side needs several rows, hence the added
    // TCS_MULTILINE.
    if (FScrollOpposite)
        params.Style |= TCS_SCROLLOPPOSITE | TCS_MULTILINE;
    if (FRaggedRight)
        params.Style |= TCS_RAGGEDRIGHT;
    if (FTabWidth > 0)
        params.Style |= TCS_FIXEDWIDTH;
}

// A new window knows nothing of the earlier one's contents, so all of it is sent again. Images and
// sizes go in before the tabs, which are then laid out with them.
void TCustomTabControl::HandleCreated()
{
    if (FImages)
        ::SendMessageW(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages->Handle()));
    // The width goes in the low word and the height in the high word: 80 by 20 is sent as
    // 0x00140050.
    if (FTabWidth > 0 || FTabHeight > 0)
        ::SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(FTabWidth, FTabHeight));
    FillTabs();
    TStdControl::HandleCreated();
}

// Takes the field by reference so one routine serves all the on/off styles. An unchanged value
// returns early and spares the window being rebuilt.
void TCustomTabControl::SetStyleBit(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    RecreateWnd();
}

void TCustomTabControl::SetTabPosition(TTabPosition value)
{
    if (FTabPosition == value)
        return;
    FTabPosition = value;
    RecreateWnd();
}

void TCustomTabControl::SetStyle(TTabStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    RecreateWnd();
}

void TCustomTabControl::SetMultiLine(bool value) { SetStyleBit(FMultiLine, value); }
void TCustomTabControl::SetOwnerDraw(bool value) { SetStyleBit(FOwnerDraw, value); }
void TCustomTabControl::SetHotTrack(bool value) { SetStyleBit(FHotTrack, value); }
void TCustomTabControl::SetScrollOpposite(bool value) { SetStyleBit(FScrollOpposite, value); }
void TCustomTabControl::SetRaggedRight(bool value) { SetStyleBit(FRaggedRight, value); }

// TCS_FIXEDWIDTH depends on whether the width is above 0, so only crossing that line rebuilds the
// window: 0 to 80 recreates it, 80 to 100 just sends the new size. Realign follows because the
// tabs may now take a different share of the client area.
void TCustomTabControl::SetTabWidth(int value)
{
    const bool fixed = value > 0;
    const bool wasFixed = FTabWidth > 0;
    FTabWidth = value;
    if (fixed != wasFixed)
        RecreateWnd();
    else if (HandleAllocated())
        ::SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(FTabWidth, FTabHeight));
    Realign();
}

void TCustomTabControl::SetTabHeight(int value)
{
    FTabHeight = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(FTabWidth, FTabHeight));
    Realign();
}

// The list is only borrowed, by this field and by the window, so it must outlive both uses or be
// replaced with nullptr first.
void TCustomTabControl::SetImages(TImageList* images)
{
    FImages = images;
    if (HandleAllocated()) {
        ::SendMessageW(Handle(), TCM_SETIMAGELIST, 0, images ? reinterpret_cast<LPARAM>(images->Handle()) : 0);
        Realign();
    }
}

int TCustomTabControl::TabIndex() { return static_cast<int>(::SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)); }

// TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so neither CanChange nor Change runs
// for a selection made in code.
void TCustomTabControl::SetTabIndex(int index) { ::SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0); }

int TCustomTabControl::TabCount() { return static_cast<int>(::SendMessageW(Handle(), TCM_GETITEMCOUNT, 0, 0)); }

TRect TCustomTabControl::TabRect(int index)
{
    RECT r{};
    if (!::SendMessageW(Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)))
        return {};
    return {r.left, r.top, r.right, r.bottom};
}

int TCustomTabControl::IndexOfTabAt(int x, int y)
{
    TCHITTESTINFO hit{{x, y}, 0};
    return static_cast<int>(::SendMessageW(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

// With FALSE, TCM_ADJUSTRECT converts a window rectangle into the display area it leaves; the
// client rectangle is the input and is overwritten in place.
TRect TCustomTabControl::DisplayRect()
{
    RECT r{};
    ::GetClientRect(Handle(), &r);
    ::SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return {r.left, r.top, r.right, r.bottom};
}

// Before the window exists there are no tabs to measure, and rect stays as it was passed in.
void TCustomTabControl::AdjustClientRect(TRect& rect)
{
    if (HandleAllocated())
        rect = DisplayRect();
}

// The arrows are an up-down child window that the tab control makes itself, so it is looked up
// afresh on each call rather than stored.
HWND TCustomTabControl::ScrollArrows() const noexcept
{
    if (!HandleAllocated())
        return nullptr;
    return ::FindWindowExW(const_cast<TCustomTabControl*>(this)->Handle(), nullptr, UPDOWN_CLASSW, nullptr);
}

TCanvas& TCustomTabControl::Canvas() { return *FCanvas; }

// Starts from true, so without an OnChanging handler every change is allowed.
bool TCustomTabControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(*this, allow);
    return allow;
}

void TCustomTabControl::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TCustomTabControl::DrawTab(int tabIndex, const TRect& rect, bool active)
{
    if (OnDrawTab)
        OnDrawTab(*this, tabIndex, rect, active);
}

void TCustomTabControl::InsertTabItem(int index, const String& text, int imageIndex)
{
    PutTabItem(TCM_INSERTITEMW, index, text, imageIndex);
}

void TCustomTabControl::SetTabItem(int index, const String& text, int imageIndex)
{
    PutTabItem(TCM_SETITEMW, index, text, imageIndex);
}

// TCM_INSERTITEMW and TCM_SETITEMW take the same arguments, so both callers share this. Without a
// window nothing is sent; FillTabs supplies the tabs once there is one. Realign follows, as a new
// or longer text can alter the number of rows.
void TCustomTabControl::PutTabItem(UINT msg, int index, const String& text, int imageIndex)
{
    if (!HandleAllocated())
        return;
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    // The cast is only to suit the structure, as these two messages read the text and do not write
    // to it.
    item.pszText = const_cast<wchar_t*>(WStr(text));
    item.iImage = imageIndex;
    ::SendMessageW(Handle(), msg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    Realign();
}

void TCustomTabControl::DeleteTabItem(int index)
{
    if (!HandleAllocated())
        return;
    ::SendMessageW(Handle(), TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    Realign();
}

void TCustomTabControl::ClearTabItems()
{
    if (HandleAllocated())
        ::SendMessageW(Handle(), TCM_DELETEALLITEMS, 0, 0);
}

void TCustomTabControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CN_NOTIFY: {
        const auto code = reinterpret_cast<const NMHDR*>(message.LParam)->code;
        if (code == static_cast<UINT>(TCN_SELCHANGING)) {
            // TRUE keeps the current tab.
            message.Result = CanChange() ? FALSE : TRUE;
            return;
        }
        if (code == static_cast<UINT>(TCN_SELCHANGE)) {
            // The selection has already moved at this point, so a handler calling TabIndex() gets
            // the new tab.
            Change();
            message.Result = 0;
            return;
        }
        break;
    }
    case CN_DRAWITEM: {
        auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
        PrepareCanvas(*FCanvas);
        // The scope lasts until the case returns, so DrawTab and its handler run while the canvas
        // is tied to the item's device context.
        ScopedCanvasHandle scope(*FCanvas, item.hDC);
        DrawTab(static_cast<int>(item.itemID), {item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom},
                (item.itemState & ODS_SELECTED) != 0);
        message.Result = TRUE;
        return;
    }
    case WM_SIZE:
        // The window must take in its new size first, because Realign reaches DisplayRect, which
        // asks it for the current layout.
        TStdControl::WndProc(message);
        Realign();
        return;
    default: break;
    }
    TStdControl::WndProc(message);
}

void TTabStrings::SetStrings(int index, const String& s)
{
    // at() throws on a bad index before the window is touched, so list and window stay in step.
    FItems.at(static_cast<size_t>(index)) = s;
    FControl.SetTabItem(index, s, index);
}

int TTabStrings::Add(const String& s)
{
    Insert(Count(), s);
    return Count() - 1;
}

// index must lie in 0..Count(), as the iterator arithmetic does not check it. The position also
// serves as the tab's image index.
void TTabStrings::Insert(int index, const String& s)
{
    FItems.insert(FItems.begin() + index, s);
    FControl.InsertTabItem(index, s, index);
}

// index must name an existing tab, 0..Count() - 1; erase does not check it.
void TTabStrings::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
    FControl.DeleteTabItem(index);
}

void TTabStrings::Clear()
{
    FItems.clear();
    FControl.ClearTabItems();
}

// Finds the first exact match, case included; with duplicate texts the later ones are not
// reported.
int TTabStrings::IndexOf(const String& s) const noexcept
{
    const auto it = std::find(FItems.begin(), FItems.end(), s);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner), FTabs(*this) {}

// Destroys the window before FTabs goes, since FillTabs reads that list whenever a window is made.
TTabControl::~TTabControl() { DestroyHandle(); }

// Runs from HandleCreated, so a window exists and InsertTabItem does send. Ascending order makes
// each index the current end of the strip.
void TTabControl::FillTabs()
{
    for (int i = 0; i < FTabs.Count(); ++i)
        InsertTabItem(i, FTabs.Strings(i), i);
}
