// TComboBox: a subclassed COMBOBOX window and its subclassed edit part.
#include "ComboBox.h"

#include "Application.h"

#include <commctrl.h>

namespace {
// The identifier and the procedure together name the subclass, so setting and removing it must use
// the same pair.
constexpr UINT_PTR EditSubclassId = 2;
}

// The edit part's messages go to the combo box object; no exception leaves here.
LRESULT CALLBACK ComboEditSubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<TComboBox*>(data);
    TMessage message{msg, wParam, lParam, 0};
    try {
        self->EditWndProc(message);
    } catch (...) {
        Application().HandleException(std::current_exception());
        message.Result = 0;
    }
    // Done only after EditWndProc has run, because DefaultEditHandler passes this last message on
    // through FEditHandle.
    if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(wnd, ComboEditSubclassProc, EditSubclassId);
        self->FEditHandle = nullptr;
    }
    return message.Result;
}

TComboBox::TComboBox(TComponent* owner)
    : TStdControl(owner), FItems(*this, {CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT})
{
    FWidth = 145;
    FHeight = 23;
    FTabStop = true;
}

// The window goes while the object is still a whole TComboBox, as messages of the edit part reach
// it until the end.
TComboBox::~TComboBox() { DestroyHandle(); }

// The defaults ask for a height of 23 + 8 * 16 + 2 = 153. The 16 stands in for the item height,
// which can't be asked before the window exists.
void TComboBox::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.WinClassName = u"COMBOBOX";
    params.SystemClass = true;
    params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
    switch (FStyle) {
    case TComboBoxStyle::csDropDown: params.Style |= CBS_DROPDOWN; break;
    case TComboBoxStyle::csSimple: params.Style |= CBS_SIMPLE; break;
    case TComboBoxStyle::csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
    }
    // Without the common controls' own setting, the window height is the dropped-down list's.
    if (FStyle != TComboBoxStyle::csSimple)
        params.Height = FHeight + FDropDownCount * 16 + 2;
    // An editable box gets its text in HandleCreated instead.
    if (FStyle != TComboBoxStyle::csDropDownList)
        params.Caption.clear();
}

void TComboBox::HandleCreated()
{
    TStdControl::HandleCreated();
    // The items must be in the list before CB_SETCURSEL below can select one.
    FItems.Fill();
    ::SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(FDropDownCount), 0);
    if (FMaxLength > 0)
        ::SendMessageW(Handle(), CB_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (FStyle != TComboBoxStyle::csDropDownList && ::GetComboBoxInfo(Handle(), &info) && info.hwndItem) {
        FEditHandle = info.hwndItem;
        ::SetWindowSubclass(FEditHandle, ComboEditSubclassProc, EditSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    // A selected item brings its own text; only without one is the stored text put in the edit
    // part.
    if (FItemIndex >= 0)
        ::SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
    else if (FStyle != TComboBoxStyle::csDropDownList)
        ::SetWindowTextW(Handle(), WStr(FCaption));
    // The window reports its own height (the edit's, not the list's).
    RECT r{};
    ::GetWindowRect(Handle(), &r);
    // Keeps the closed height in the fields. If 153 were kept, the next creation would add the
    // list again and ask for 283.
    UpdateBoundsFields(FLeft, FTop, FWidth, r.bottom - r.top);
}

void TComboBox::DestroyHandle()
{
    // Read while the window can still answer, so that HandleCreated can select the same item after
    // a recreation.
    if (HandleAllocated())
        FItemIndex = ItemIndex();
    TStdControl::DestroyHandle();
}

void TComboBox::Clear()
{
    FItems.Clear();
    FItemIndex = -1;
    SetText(String());
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    if (FStyle == style)
        return;
    FStyle = style;
    RecreateWnd();
}

// The window's selection counts while there is a window; FItemIndex serves before and after.
int TComboBox::ItemIndex()
{
    if (!HandleAllocated())
        return FItemIndex;
    return static_cast<int>(::SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made here raises neither OnSelect nor
// OnChange.
void TComboBox::SetItemIndex(int index)
{
    FItemIndex = index;
    if (index >= 0 && index < FItems.Count())
        FCaption = FItems[index];
    else if (FStyle == TComboBoxStyle::csDropDownList)
        FCaption.clear();
    if (HandleAllocated())
        ::SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TComboBox::SetText(const String& text)
{
    // A fixed list can't show free text: the matching item is selected, and an index of -1 clears
    // both selection and text.
    if (FStyle == TComboBoxStyle::csDropDownList) {
        SetItemIndex(FItems.IndexOf(text));
        return;
    }
    FCaption = text;
    FItemIndex = FItems.IndexOf(text);
    if (HandleAllocated())
        ::SetWindowTextW(Handle(), WStr(text));
}

// Values below 1 become 1. Here the real item height is known: 10 items of 15 pixels under a
// height of 23 give 23 + 150 + 2 = 175.
void TComboBox::SetDropDownCount(int value)
{
    FDropDownCount = value < 1 ? 1 : value;
    if (HandleAllocated()) {
        ::SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(FDropDownCount), 0);
        RECT r{};
        ::GetWindowRect(Handle(), &r);
        const auto itemHeight = static_cast<int>(::SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0));
        ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, FHeight + FDropDownCount * itemHeight + 2,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TComboBox::SetMaxLength(int value)
{
    // 0 means no limit: CB_LIMITTEXT with 0 lifts an earlier one, and HandleCreated then sends
    // nothing.
    FMaxLength = value < 0 ? 0 : value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), CB_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

bool TComboBox::DroppedDown()
{
    return HandleAllocated() && ::SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::SetDroppedDown(bool value) { ::SendMessageW(Handle(), CB_SHOWDROPDOWN, value, 0); }

int TComboBox::SelStart()
{
    DWORD start = 0;
    ::SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

int TComboBox::SelLength()
{
    DWORD start = 0, end = 0;
    ::SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The end is the position after the last selected unit: 2 to 5 is a length of 3.
    return static_cast<int>(end - start);
}

void TComboBox::SetSel(int start, int length)
{
    // A negative length selects from start to the end of the text, as SelectAll does; start 2 with
    // length 3 ends at 5.
    const int end = length < 0 ? -1 : start + length;
    ::SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, end));
}

void TComboBox::ReadText()
{
    const int length = ::GetWindowTextLengthW(Handle());
    String text(static_cast<size_t>(length), u'\0');
    // The count includes the terminating null, which falls on the string's own: 5 units are read
    // with a count of 6.
    if (length > 0)
        ::GetWindowTextW(Handle(), reinterpret_cast<wchar_t*>(text.data()), length + 1);
    FCaption = std::move(text);
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TComboBox::Select()
{
    if (OnSelect)
        OnSelect(*this);
}

void TComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(*this);
}

void TComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(*this);
}

// FCaption and FItemIndex are updated before the events run, so a handler that reads Text() gets
// the new text. A choice from the list raises OnSelect before OnChange.
void TComboBox::CNCommand(WORD code)
{
    switch (code) {
    case CBN_SELCHANGE: {
        // The edit part shows the new item only after this notification: take the item's text.
        const int index = ItemIndex();
        FItemIndex = index;
        if (index >= 0 && index < FItems.Count())
            FCaption = FItems[index];
        Select();
        Change();
        break;
    }
    // By now the edit part holds the typed text, so it can be read from the window. Typed text
    // counts as no item, even if it equals one.
    case CBN_EDITCHANGE:
        ReadText();
        FItemIndex = -1;
        Change();
        break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    default: break;
    }
}

void TComboBox::DefaultEditHandler(TMessage& message)
{
    message.Result = ::DefSubclassProc(FEditHandle, message.Msg, message.WParam, message.LParam);
}

void TComboBox::EditWndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        // A key that KeyMessage reports as handled stops here and never reaches the edit part.
        if (KeyMessage(message))
            return;
        break;
    case WM_SETFOCUS:
        // The edit part handles the focus change first, so DoEnter, and DoExit below, run after
        // its own work is done.
        DefaultEditHandler(message);
        DoEnter();
        return;
    case WM_KILLFOCUS:
        DefaultEditHandler(message);
        DoExit();
        return;
    default: break;
    }
    DefaultEditHandler(message);
}
