// TTrackBar: a subclassed msctls_trackbar32 window; its scroll notifications come back reflected.
#include "TrackBar.h"

#include "CommonControls.h"

#include <commctrl.h>

#include <algorithm>

TTrackBar::TTrackBar(TComponent* owner) : TStdControl(owner)
{
    FWidth = 150;
    FHeight = 45;
    FTabStop = true;
}

// Destroyed here because, once the base destructor runs, the object is no TTrackBar any more and
// virtual calls miss this class's overrides.
TTrackBar::~TTrackBar() { DestroyHandle(); }

void TTrackBar::CreateParams(TCreateParams& params)
{
    NeedCommonControls(ICC_BAR_CLASSES);
    TStdControl::CreateParams(params);
    params.WinClassName = u"msctls_trackbar32";
    params.SystemClass = true;
    // TBM_SETTHUMBLENGTH, which HandleCreated and SetThumbLength send, works only with
    // TBS_FIXEDLENGTH.
    params.Style |= TBS_FIXEDLENGTH | TBS_ENABLESELRANGE;
    params.Style |= FOrientation == TTrackBarOrientation::trVertical ? TBS_VERT : TBS_HORZ;
    // TBM_SETTICFREQ needs TBS_AUTOTICKS, so Frequency has no effect with tsNone.
    if (FTickStyle == TTickStyle::tsAuto)
        params.Style |= TBS_AUTOTICKS;
    else
        params.Style |= TBS_NOTICKS;
    if (FTickMarks == TTickMark::tmBoth)
        params.Style |= TBS_BOTH;
    else if (FTickMarks == TTickMark::tmTopLeft)
        params.Style |= TBS_TOP;
    if (!FSliderVisible)
        params.Style |= TBS_NOTHUMB;
}

void TTrackBar::HandleCreated()
{
    TStdControl::HandleCreated();
    // A new window starts with the control's own defaults, so the fields are sent to it. The range
    // goes ahead of the position, which the control limits to its current range: 150 sent before a
    // maximum of 200 would end at the default 100.
    HWND wnd = Handle();
    ::SendMessageW(wnd, TBM_SETRANGEMIN, FALSE, FMin);
    ::SendMessageW(wnd, TBM_SETRANGEMAX, FALSE, FMax);
    ::SendMessageW(wnd, TBM_SETTICFREQ, static_cast<WPARAM>(FFrequency), 0);
    ::SendMessageW(wnd, TBM_SETPAGESIZE, 0, FPageSize);
    ::SendMessageW(wnd, TBM_SETLINESIZE, 0, FLineSize);
    ::SendMessageW(wnd, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(FThumbLength), 0);
    ::SendMessageW(wnd, TBM_SETPOS, TRUE, FPosition);
}

void TTrackBar::SetMin(int value)
{
    FMin = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TBM_SETRANGEMIN, TRUE, value);
    // Raising the minimum to 5 with the position at 3 moves the position to 5 and reports one
    // change.
    if (FPosition < value)
        SetPosition(value);
}

void TTrackBar::SetMax(int value)
{
    FMax = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, value);
    if (FPosition > value)
        SetPosition(value);
}

void TTrackBar::SetPosition(int value)
{
    // The ends are sorted because std::clamp is undefined with crossed bounds, as they are when
    // SetMin(20) has run and SetMax has yet to raise 10: the bounds are then 10 and 20.
    value = std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
    if (value == FPosition)
        return;
    FPosition = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TBM_SETPOS, TRUE, value);
    // TBM_SETPOS sends no scroll notification, so WndProc does not report this move.
    Changed();
}

void TTrackBar::SetFrequency(int value)
{
    FFrequency = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(value), 0);
}

void TTrackBar::SetPageSize(int value)
{
    FPageSize = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TBM_SETPAGESIZE, 0, value);
}

void TTrackBar::SetLineSize(int value)
{
    FLineSize = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TBM_SETLINESIZE, 0, value);
}

void TTrackBar::SetOrientation(TTrackBarOrientation value)
{
    if (FOrientation == value)
        return;
    FOrientation = value;
    RecreateWnd();
}

void TTrackBar::SetThumbLength(int value)
{
    FThumbLength = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TBM_SETTHUMBLENGTH, static_cast<WPARAM>(value), 0);
}

void TTrackBar::SetTickMarks(TTickMark value)
{
    if (FTickMarks == value)
        return;
    FTickMarks = value;
    RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle value)
{
    if (FTickStyle == value)
        return;
    FTickStyle = value;
    RecreateWnd();
}

void TTrackBar::SetSliderVisible(bool value)
{
    if (FSliderVisible == value)
        return;
    FSliderVisible = value;
    RecreateWnd();
}

void TTrackBar::ChangeScale(int m, int d)
{
    // MulDiv rounds to the nearest and answers -1 for a zero divisor, hence the test of d. A
    // length of 20 scaled by 120/96 becomes 25.
    if (d != 0 && m != d)
        SetThumbLength(::MulDiv(FThumbLength, m, d));
    TStdControl::ChangeScale(m, d);
}

void TTrackBar::Changed()
{
    if (OnChange)
        OnChange(*this);
}

void TTrackBar::WndProc(TMessage& message)
{
    if (message.Msg == CN_HSCROLL || message.Msg == CN_VSCROLL) {
        // Asked of the control, as a scroll message carries the position only for thumb drags, not
        // for keys or clicks in the channel.
        const auto position = static_cast<int>(::SendMessageW(Handle(), TBM_GETPOS, 0, 0));
        // One move can bring several notifications; a repeat of the known position is dropped.
        if (position != FPosition) {
            FPosition = position;
            Changed();
        }
        message.Result = 0;
        return;
    }
    TStdControl::WndProc(message);
}
