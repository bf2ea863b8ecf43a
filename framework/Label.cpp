// TLabel: a subclassed STATIC window.
#include "Label.h"

#include "KeyboardFocus.h"

#include "GdiHandle.h"

// Wraps a system STATIC window and fits its size to the caption. Properties that become window
// styles are read in CreateParams, so their setters recreate the window. AdjustBounds does the
// fitting and needs a window, so it runs once the window is created and again after its text or
// font changes. Clicks arrive as a notification in CNCommand, and the caption's accelerator moves
// the focus to FocusControl.
TLabel::TLabel(TComponent* owner) : TStdControl(owner)
{
    FWidth = 65;
    FHeight = 15;
}

TLabel::~TLabel() { DestroyHandle(); }

void TLabel::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.WinClassName = u"STATIC";
    params.SystemClass = true;
    // Without SS_NOTIFY a STATIC sends no STN_CLICKED, and OnClick would not fire.
    params.Style |= SS_NOTIFY;
    switch (FAlignment) {
    // Left alignment has separate styles for wrapped and unwrapped text, so FWordWrap is consulted
    // here.
    case TAlignment::taLeftJustify: params.Style |= FWordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP; break;
    case TAlignment::taRightJustify: params.Style |= SS_RIGHT; break;
    case TAlignment::taCenter: params.Style |= SS_CENTER; break;
    }
    if (!FShowAccelChar)
        params.Style |= SS_NOPREFIX;
    switch (FEllipsisPosition) {
    case TEllipsisPosition::epNone: break;
    case TEllipsisPosition::epPathEllipsis: params.Style |= SS_PATHELLIPSIS; break;
    case TEllipsisPosition::epEndEllipsis: params.Style |= SS_ENDELLIPSIS; break;
    case TEllipsisPosition::epWordEllipsis: params.Style |= SS_WORDELLIPSIS; break;
    }
}

void TLabel::HandleCreated()
{
    TStdControl::HandleCreated();
    // Size requests made before now had no window to measure in and did nothing.
    AdjustBounds();
}

void TLabel::SetShowAccelChar(bool value)
{
    if (FShowAccelChar == value)
        return;
    FShowAccelChar = value;
    RecreateWnd();
}

void TLabel::SetEllipsisPosition(TEllipsisPosition value)
{
    if (FEllipsisPosition == value)
        return;
    FEllipsisPosition = value;
    RecreateWnd();
}

void TLabel::SetWordWrap(bool value)
{
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    RecreateWnd();
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    RecreateWnd();
}

void TLabel::SetAutoSize(bool value)
{
    // Turning it off leaves the present size; turning it on fits the label at once.
    FAutoSize = value;
    AdjustBounds();
}

// Measures the caption in the window's font as the STATIC draws it; a word-wrapped label keeps its
// width and takes the height.
void TLabel::AdjustBounds()
{
    if (!FAutoSize || !HandleAllocated())
        return;
    ScopedWindowDC dc(Handle());
    auto font = reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
    ScopedSelectObject select(dc.Get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    // DT_CALCRECT widens a zero width to the longest line; with wrapping, the given width decides
    // where lines break and the height follows.
    RECT r{0, 0, FWordWrap ? FWidth : 0, 0};
    // The prefix flag must match the window's SS_NOPREFIX, or a caption such as "&Name" would be
    // measured with a different width than it is drawn.
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
    // A space stands in for an empty caption, so the label keeps the height of one line.
    String text = FCaption.empty() ? String(u" ") : FCaption;
    ::DrawTextW(dc.Get(), WStr(text), -1, &r, flags);
    SetBounds(FLeft, FTop, FWordWrap ? FWidth : r.right, r.bottom);
}

void TLabel::WndProc(TMessage& message)
{
    // The base handles the message first, so the measuring sees the new text or font rather than
    // the old.
    TStdControl::WndProc(message);
    if (message.Msg == WM_SETTEXT || message.Msg == WM_SETFONT)
        AdjustBounds();
}

void TLabel::CNCommand(WORD code)
{
    if (code == STN_CLICKED && OnClick)
        OnClick(*this);
}

bool TLabel::DialogChar(char16_t key)
{
    // False leaves the key unclaimed; true is answered only after the focus has been given to
    // FocusControl.
    if (!FShowAccelChar || !FocusControl || !IsAccel(key, FCaption))
        return false;
    // A disabled or hidden control cannot take the focus, so the key is not claimed for it.
    if (!FocusControl->Enabled() || !FocusControl->Visible())
        return false;
    SetFocusFromKeyboard(*FocusControl);
    return true;
}
