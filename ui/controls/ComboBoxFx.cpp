// TComboBoxFx: the multi-line memo, its button and filter, and the history list placed for it.
#include "ComboBoxFx.h"

#include "DarkMode.h"
#include "DarkPalette.h"
#include "LineBreaks.h"
#include "SystemApi.h"
#include "framework/Clipboard.h"
#include "framework/Form.h"

namespace {

// Keeps one logical text field that has two faces: the plain combo box, or a memo with a drop-down
// button once SetMultiline switches over. While IsMultiline holds, text, focus and selection calls
// go to the memo, and the box stays hidden as the holder of the history list. DropDown copies the
// memo's text into the box and opens the list; Change copies a picked entry back, and CloseUp
// returns the focus to the memo. Text crosses between the two through the line-break conversions,
// LF on the box's side and CR LF on the memo's.
constexpr int ComboEditId = 1001;

} // namespace

TComboBoxFx::TComboBoxFx(TComponent* owner) : DarkModeClasses::TComboBox(owner) {}

TComboBoxFx::~TComboBoxFx()
{
    // The memo and the button belong to the parent but call back into this box: they go with it.
    FreeMemo();
    // FMemo is null by now, so IsMultiline is false and messages sent while the window goes take
    // the plain combo box paths.
    DestroyHandle();
}

void TComboBoxFx::FreeMemo()
{
    for (TComponent* component : {static_cast<TComponent*>(FButton), static_cast<TComponent*>(FMemo)})
        if (component) {
            // Both registrations are dropped before the free, so that freeing the component does
            // not come back through Notification.
            component->RemoveFreeNotification(this);
            RemoveFreeNotification(component);
            if (component->Owner())
                component->Owner()->FreeComponent(component);
        }
    FButton = nullptr;
    FMemo = nullptr;
}

// FMultiline stays set when the parent frees the memo. IsMultiline also tests FMemo, so later
// calls fall back to the combo box instead of using a dead pointer.
void TComboBoxFx::Notification(TComponent* component)
{
    DarkModeClasses::TComboBox::Notification(component);
    // The parent freed them first (it is going).
    if (component == FMemo)
        FMemo = nullptr;
    if (component == FButton)
        FButton = nullptr;
}

void TComboBoxFx::ThemeDark(TWinControl& control)
{
    if (!DarkModeActive())
        return;
    if (&control == FMemo)
        control.SetColor(DarkPalette::EditBackground);
    SystemApi().SetWindowTheme(control.Handle(), DarkPalette::ThemeExplorer, nullptr);
    SetWindowDarkModeAllowed(control.Handle(), true);
}

void TComboBoxFx::SetMultiline(bool value)
{
    if (value == FMultiline)
        return;
    FMultiline = value;
    TWinControl* parent = Parent();
    if (value) {
        SetVisible(false);
        if (!FMemo) {
            // The parent becomes the owner when there is one, otherwise this box's own owner does.
            // FreeMemo therefore releases the memo through Owner().
            FMemo = (parent ? static_cast<TComponent*>(parent) : Owner())->Make<DarkModeClasses::TMemo>();
            FMemo->FreeNotification(this);
            // The memo's own procedure is kept before the filter replaces it; MemoFilter passes on
            // to it whatever it does not handle.
            FMemoWindowProc = FMemo->WindowProc;
            FMemo->WindowProc = [this](TMessage& message) { MemoFilter(message); };
        }
        // FMultiline is already set, so GetText would read the memo here; the base class is asked
        // for the box's text, and before the next line empties it.
        SetMemoText(LFToCRLF(DarkModeClasses::TComboBox::Text()));
        DarkModeClasses::TComboBox::SetText(u"");
        FMemo->SetMaxLength(MaxLength());
        FMemo->WantReturns = false;
        FMemo->SetScrollBars(FWordWrap ? TScrollStyle::ssVertical : TScrollStyle::ssBoth);
        FMemo->SetWordWrap(FWordWrap);
        // OnChange is looked up when the memo changes, so a handler assigned to the box later is
        // still called.
        FMemo->OnChange = [this](TCustomEdit&) {
            if (OnChange)
                OnChange(*this);
        };
        FMemo->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState shift) {
            if ((shift & (Shift::ssAlt | Shift::ssCtrl)) && (key == VK_UP || key == VK_DOWN)) {
                DropDown(false);
                // A zeroed key counts as handled, so the memo does not also move its caret.
                key = 0;
            }
        };
        FMemo->SetBounds(Left(), Top(), Width(), Height());
        FMemo->SetParent(parent);
        if (parent && HandleAllocated())
            // The memo takes the combo box's place in the tab order.
            ::SetWindowPos(FMemo->Handle(), Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (parent)
            ThemeDark(*FMemo);
        if (!FButton) {
            FButton = (parent ? static_cast<TComponent*>(parent) : Owner())->Make<DarkModeClasses::TButton>();
            FButton->FreeNotification(this);
            FButton->SetCaption(u"v");
            FButton->SetTabStop(false);
            FButton->OnClick = [this](TButton&) { DropDownFromMemo(); };
            // The button's bottom edge sits on the memo's: a memo at top 40 with height 80 puts
            // the 21-pixel button at 40 + 80 - 21 = 99.
            FButton->SetBounds(FButtonLeft, FMemo->Top() + FMemo->Height() - FButtonHeight, FButtonWidth,
                               FButtonHeight);
            FButton->SetParent(parent);
            if (parent)
                ThemeDark(*FButton);
        }
        return;
    }
    if (!FMemo || !FButton)
        return;
    FMemo->SetVisible(false);
    // The text must be taken back before FreeMemo destroys the memo.
    DarkModeClasses::TComboBox::SetText(CRLFToLF(FMemo->Text()));
    // SetMemoHeight may have moved the box down to the memo's bottom edge; it returns to the
    // memo's top.
    SetBounds(Left(), FMemo->Top(), Width(), Height());
    FreeMemo();
    SetVisible(true);
}

void TComboBoxFx::SetWordWrap(bool value)
{
    if (value == FWordWrap)
        return;
    FWordWrap = value;
    // Outside multi-line mode the flag is only stored; SetMultiline applies it when it sets up the
    // memo.
    if (!IsMultiline())
        return;
    FMemo->SetScrollBars(value ? TScrollStyle::ssVertical : TScrollStyle::ssBoth);
    FMemo->SetWordWrap(value);
    // Both recreate the memo's window, which forgets its theme.
    if (FMemo->Parent())
        ThemeDark(*FMemo);
}

String TComboBoxFx::GetText() const
{
    if (IsMultiline())
        return CRLFToLF(FMemo->Text());
    return DarkModeClasses::TComboBox::Text();
}

void TComboBoxFx::SetText(const String& text)
{
    if (IsMultiline())
        SetMemoText(LFToCRLF(text));
    else
        DarkModeClasses::TComboBox::SetText(text);
}

// Needs an existing memo. The handler is moved out while the text is set and put back afterwards,
// so OnChange reports only edits made in the memo itself.
void TComboBoxFx::SetMemoText(const String& text)
{
    auto onChange = std::move(FMemo->OnChange);
    FMemo->OnChange = nullptr;
    FMemo->SetText(text);
    FMemo->OnChange = std::move(onChange);
}

void TComboBoxFx::SetButtonLeft(int value)
{
    FButtonLeft = value;
    if (FButton)
        FButton->SetBounds(value, FButton->Top(), FButton->Width(), FButton->Height());
}

void TComboBoxFx::SetMemoHeight(int value)
{
    if (!FMemo)
        return;
    FMemo->SetBounds(FMemo->Left(), FMemo->Top(), FMemo->Width(), value);
    // With the memo at top 40 and a value of 80 the bottom is 120: a box 24 high moves to 96 and a
    // button 21 high to 99.
    const int bottom = FMemo->Top() + value;
    SetBounds(Left(), bottom - Height(), Width(), Height());
    if (FButton)
        FButton->SetBounds(FButton->Left(), bottom - FButton->Height(), FButton->Width(), FButton->Height());
}

int TComboBoxFx::GetMemoTop() const noexcept { return FMemo ? FMemo->Top() : Top(); }

// Moves the memo alone; the box and the button line up with it again at the next SetMemoHeight.
void TComboBoxFx::SetMemoTop(int value)
{
    if (FMemo)
        FMemo->SetBounds(FMemo->Left(), value, FMemo->Width(), FMemo->Height());
}

void TComboBoxFx::DropDownFromMemo()
{
    if (IsMultiline())
        DropDown(false);
}

void TComboBoxFx::DropDown(bool checkMode)
{
    if (checkMode && !IsMultiline())
        return;
    // The box has to hold the memo's current text before the list opens.
    if (FMemo)
        DarkModeClasses::TComboBox::SetText(CRLFToLF(FMemo->Text()));
    SetDroppedDown(true);
    // The keyboard goes to the box's edit field while the list is open; CloseUp hands it back to
    // the memo.
    if (HWND edit = ::GetDlgItem(Handle(), ComboEditId))
        ::SetFocus(edit);
}

void TComboBoxFx::SaveSelection()
{
    DWORD start = 0, end = 0;
    ::SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    FSelStart = static_cast<int>(start);
    FSelEnd = static_cast<int>(end);
}

void TComboBoxFx::RestoreSelection()
{
    ::SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(FSelStart, FSelEnd));
}

void TComboBoxFx::SetFocus()
{
    if (IsMultiline())
        FMemo->SetFocus();
    else
        DarkModeClasses::TComboBox::SetFocus();
}

bool TComboBoxFx::Focused() const noexcept
{
    if (IsMultiline())
        return FMemo->Focused();
    return DarkModeClasses::TComboBox::Focused();
}

void TComboBoxFx::SelectAll()
{
    if (IsMultiline())
        FMemo->SelectAll();
    else
        DarkModeClasses::TComboBox::SelectAll();
}

void TComboBoxFx::Change()
{
    DarkModeClasses::TComboBox::Change();
    // A history entry picked in the list lands in the box first and is mirrored here, without the
    // memo's own OnChange firing as well.
    if (IsMultiline())
        SetMemoText(LFToCRLF(DarkModeClasses::TComboBox::Text()));
}

void TComboBoxFx::CloseUp()
{
    DarkModeClasses::TComboBox::CloseUp();
    if (IsMultiline()) {
        // The selection that follows is posted, not sent, so it is applied after the close-up has
        // been dealt with; 0 to -1 selects the whole text.
        FMemo->SetFocus();
        ::PostMessageW(FMemo->Handle(), EM_SETSEL, 0, -1);
    }
}

void TComboBoxFx::EditWndProc(TMessage& message)
{
    // The edit field's selection is noted before the base class handles the loss of focus. It
    // shares its fields with SaveSelection, so RestoreSelection can bring it back.
    if (message.Msg == WM_KILLFOCUS) {
        DWORD start = 0, end = 0;
        ::SendMessageW(EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        FSelStart = static_cast<int>(start);
        FSelEnd = static_cast<int>(end);
    }
    DarkModeClasses::TComboBox::EditWndProc(message);
}

void TComboBoxFx::MemoFilter(TMessage& message)
{
    if (message.Msg == WM_PASTE && !FMemo->ReadOnly()) {
        String text;
        try {
            Clipboard().Open();
            text = Clipboard().AsText();
            Clipboard().Close();
        } catch (...) {
            // The clipboard stayed busy: nothing to paste.
        }
        if (!text.empty()) {
            // Going through LF first makes mixed breaks uniform: a CR LF b LF c becomes a LF b LF
            // c, then CR LF at both places. The TRUE below keeps the paste undoable.
            const String normal = LFToCRLF(CRLFToLF(text));
            ::SendMessageW(FMemo->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WStr(normal)));
        }
        // The memo's own procedure is skipped, or it would paste the clipboard a second time.
        message.Result = 0;
        return;
    }
    FMemoWindowProc(message);
}

void TComboBoxFx::WndProc(TMessage& message)
{
    if (message.Msg == WM_CTLCOLORLISTBOX && Style() != TComboBoxStyle::csSimple && IsMultiline()) {
        // The list is about to show: above the memo when it would run off the monitor below it.
        HWND list = reinterpret_cast<HWND>(message.LParam);
        RECT listRect{}, memoRect{};
        ::GetWindowRect(list, &listRect);
        ::GetWindowRect(FMemo->Handle(), &memoRect);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        ::GetMonitorInfoW(::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
        const int listHeight = listRect.bottom - listRect.top;
        // A memo from 900 to 1000 and a list 200 high would reach 1200 on a monitor ending at
        // 1080, so the list moves to 900 - 200 = 700.
        if (memoRect.bottom + listHeight > monitor.rcMonitor.bottom)
            ::MoveWindow(list, listRect.left, memoRect.top - listHeight, listRect.right - listRect.left, listHeight,
                         TRUE);
        ::ShowWindow(Handle(), SW_HIDE);
    }
    DarkModeClasses::TComboBox::WndProc(message);
}
