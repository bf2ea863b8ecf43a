// TCustomEdit and TMemo: subclassed EDIT windows.
#include "Edit.h"

#include <memory>

// Wraps the system's EDIT window, one line or many. Settings live in fields, so they can be made
// before the window exists and survive its re-creation: CreateParams turns them into window
// styles, HandleCreated sends what has no style, and the setters store the value, then message the
// window if there is one or re-create it. The text is mirrored in FCaption, which CNCommand
// refreshes on EN_CHANGE before OnChange runs. TMemoStrings keeps no lines of its own; it combines
// offsets from the window with that mirrored text.
TCustomEdit::TCustomEdit(TComponent* owner) : TStdControl(owner)
{
    FWidth = 121;
    FHeight = 23;
    FTabStop = true;
}

TCustomEdit::~TCustomEdit() { DestroyHandle(); }

void TCustomEdit::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.WinClassName = u"EDIT";
    params.SystemClass = true;
    params.Style |= ES_AUTOHSCROLL;
    if (FReadOnly)
        params.Style |= ES_READONLY;
    if (FNumbersOnly)
        params.Style |= ES_NUMBER;
    // The style is the reverse of the field. HideSelection has no setter, so a change reaches an
    // existing window when it is next created.
    if (!HideSelection)
        params.Style |= ES_NOHIDESEL;
    if (FBorderStyle == TBorderStyle::bsSingle)
        params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::HandleCreated()
{
    TStdControl::HandleCreated();
    // Neither the limit nor the selection has a window style, so a new window is sent them here; a
    // limit of 0 leaves the window its own.
    if (FMaxLength > 0)
        ::SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
    ::SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(FSelStart),
                   static_cast<LPARAM>(FSelStart + FSelLength));
}

void TCustomEdit::SetReadOnly(bool value)
{
    FReadOnly = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), EM_SETREADONLY, value, 0);
}

void TCustomEdit::SetMaxLength(int value)
{
    FMaxLength = value < 0 ? 0 : value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TCustomEdit::SetNumbersOnly(bool value)
{
    FNumbersOnly = value;
    if (HandleAllocated()) {
        // The style word is read first so that the other bits stay as they are; only ES_NUMBER is
        // switched.
        const LONG style = ::GetWindowLongW(Handle(), GWL_STYLE);
        ::SetWindowLongW(Handle(), GWL_STYLE, value ? style | ES_NUMBER : style & ~ES_NUMBER);
    }
}

void TCustomEdit::SetBorderStyle(TBorderStyle value)
{
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    RecreateWnd();
}

int TCustomEdit::SelStart()
{
    if (!HandleAllocated())
        return FSelStart;
    // The position is fetched through the pointer because the message's return value has just 16
    // bits for it.
    DWORD start = 0;
    ::SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

void TCustomEdit::SetSelStart(int value)
{
    FSelStart = value;
    FSelLength = 0;
    if (HandleAllocated())
        ::SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(value), static_cast<LPARAM>(value));
}

int TCustomEdit::SelLength()
{
    if (!HandleAllocated())
        return FSelLength;
    DWORD start = 0, end = 0;
    ::SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void TCustomEdit::SetSelLength(int value)
{
    // The start is asked from the window, as the user may have moved it since it was stored. Start
    // 4 and value 3 select units 4 to 6.
    const int start = SelStart();
    FSelStart = start;
    FSelLength = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + value));
}

String TCustomEdit::SelText()
{
    const int start = SelStart();
    const int length = SelLength();
    const String& text = Text();
    // A start past the text would make substr throw. A length past the end is cut: start 3, length
    // 10 in a text of 5 gives 2 units.
    if (start < 0 || length <= 0 || static_cast<size_t>(start) >= text.size())
        return {};
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

void TCustomEdit::SetSelText(const String& text)
{
    ::SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WStr(text)));
}

void TCustomEdit::SelectAll()
{
    if (HandleAllocated())
        ::SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

void TCustomEdit::ClearSelection() { SetSelText(String()); }
void TCustomEdit::CopyToClipboard() { ::SendMessageW(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { ::SendMessageW(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { ::SendMessageW(Handle(), WM_PASTE, 0, 0); }
bool TCustomEdit::CanUndo() { return HandleAllocated() && ::SendMessageW(Handle(), EM_CANUNDO, 0, 0) != 0; }
void TCustomEdit::Undo() { ::SendMessageW(Handle(), WM_UNDO, 0, 0); }
bool TCustomEdit::Modified() { return HandleAllocated() && ::SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0; }
void TCustomEdit::SetModified(bool value) { ::SendMessageW(Handle(), EM_SETMODIFY, value, 0); }

void TCustomEdit::SetText(const String& text)
{
    // A one-line edit reports WM_SETTEXT as a change and a many-line one does not: the change is
    // reported here instead, once for both, and for a control that has no window yet.
    FSettingText = true;
    // Clears the flag on leaving, also when an OnChange handler throws; left set, it would silence
    // later typing.
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{FSettingText};
    SetCaption(text);
    Change();
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TCustomEdit::CNCommand(WORD code)
{
    if (code != EN_CHANGE)
        return;
    // The field follows the window, so Text reads without a round trip and survives re-creation.
    const int length = ::GetWindowTextLengthW(Handle());
    String text(static_cast<size_t>(length), u'\0');
    if (length > 0)
        ::GetWindowTextW(Handle(), reinterpret_cast<wchar_t*>(text.data()), length + 1);
    // Stored before Change runs, so that a handler reading Text gets the new text.
    FCaption = std::move(text);
    if (!FSettingText)
        Change();
}

void TCustomEdit::DoEnter()
{
    // A click places the caret itself; only the keyboard (Tab, an accelerator) selects everything.
    if (AutoSelect && !(::GetKeyState(VK_LBUTTON) < 0) && !(GetWindowLongW(Handle(), GWL_STYLE) & ES_MULTILINE))
        SelectAll();
    TStdControl::DoEnter();
}

int TMemoStrings::Count() const
{
    TMemo& memo = FMemo;
    if (memo.Text().empty())
        return 0;
    // The window counts the empty line after a final break: a, CR LF, b, CR LF is 3 lines there
    // and 2 here.
    int lines = static_cast<int>(::SendMessageW(memo.Handle(), EM_GETLINECOUNT, 0, 0));
    // A text ending in a line break has no further line, as the lines of a text file.
    if (memo.Text().size() >= 2 && memo.Text().compare(memo.Text().size() - 2, 2, u"\r\n") == 0)
        --lines;
    return lines;
}

String TMemoStrings::Strings(int index) const
{
    HWND wnd = FMemo.Handle();
    // An index past the last line gives -1, answered with an empty string.
    const auto start = ::SendMessageW(wnd, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
    if (start < 0)
        return {};
    // EM_LINELENGTH takes a character position, not a line number, and leaves out the line break.
    const auto length = ::SendMessageW(wnd, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    return FMemo.Text().substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

void TMemoStrings::Add(const String& line)
{
    // A copy, because SetText changes the string that Text refers to. Each Add rewrites the whole
    // text and fires OnChange.
    String text = FMemo.Text();
    text += line;
    text += u"\r\n";
    FMemo.SetText(text);
}

void TMemoStrings::Clear() { FMemo.SetText(String()); }
String TMemoStrings::Text() const { return FMemo.Text(); }
void TMemoStrings::SetText(const String& text) { FMemo.SetText(text); }

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner)
{
    FWidth = 185;
    FHeight = 89;
    AutoSelect = false;
}

void TMemo::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    // An EDIT wraps words when ES_AUTOHSCROLL is absent, so the base class's bit is removed and
    // put back only without word wrap.
    params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    if (!FWordWrap)
        params.Style |= ES_AUTOHSCROLL;
    if (FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth)
        params.Style |= WS_HSCROLL;
    if (FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth)
        params.Style |= WS_VSCROLL;
}

void TMemo::HandleCreated()
{
    TCustomEdit::HandleCreated();
    if (!FTabStops.empty())
        ::SendMessageW(Handle(), EM_SETTABSTOPS, FTabStops.size(), reinterpret_cast<LPARAM>(FTabStops.data()));
}

void TMemo::SetScrollBars(TScrollStyle value)
{
    if (FScrollBars == value)
        return;
    FScrollBars = value;
    // Scroll bars, like word wrap, come from the styles in CreateParams, so the field is set first
    // and a new window made.
    RecreateWnd();
}

void TMemo::SetWordWrap(bool value)
{
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    RecreateWnd();
}

void TMemo::SetTabStops(const std::vector<int>& stops)
{
    FTabStops = stops;
    if (HandleAllocated()) {
        ::SendMessageW(Handle(), EM_SETTABSTOPS, FTabStops.size(),
                       FTabStops.empty() ? 0 : reinterpret_cast<LPARAM>(FTabStops.data()));
        // EM_SETTABSTOPS does not redraw the text already shown.
        Invalidate();
    }
}

void TMemo::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE) {
        // The edit answers first and single bits are adjusted afterwards, so its other wishes
        // stay.
        TCustomEdit::WndProc(message);
        // The edit wants every key; Enter and Tab go to the form unless the memo types them.
        message.Result &= ~DLGC_WANTALLKEYS;
        if (message.WParam == VK_RETURN && WantReturns)
            message.Result |= DLGC_WANTALLKEYS;
        if (WantTabs)
            message.Result |= DLGC_WANTTAB;
        else
            message.Result &= ~DLGC_WANTTAB;
        return;
    }
    TCustomEdit::WndProc(message);
}
