// TProgressBar: a subclassed msctls_progress32 window.
#include "ProgressBar.h"

#include "CommonControls.h"

#include <commctrl.h>

#include <algorithm>

// Keeps range, position and orientation in fields, so they can be set before the window exists and
// survive its recreation. CreateParams and HandleCreated carry the fields into a new window; later
// changes are sent to it directly. StepIt and StepBy go through SetPosition, which limits the
// result to the range.
TProgressBar::TProgressBar(TComponent* owner) : TStdControl(owner)
{
    FWidth = 150;
    FHeight = 17;
}

TProgressBar::~TProgressBar() { DestroyHandle(); }

void TProgressBar::CreateParams(TCreateParams& params)
{
    NeedCommonControls(ICC_PROGRESS_CLASS);
    TStdControl::CreateParams(params);
    params.WinClassName = u"msctls_progress32";
    params.SystemClass = true;
    if (FOrientation == TProgressBarOrientation::pbVertical)
        params.Style |= PBS_VERTICAL;
}

void TProgressBar::HandleCreated()
{
    // The range goes first, since the control limits a position to the range it has at that
    // moment.
    TStdControl::HandleCreated();
    ::SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
    ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::SetRange(int min, int max)
{
    FMin = min;
    FMax = max;
    // std::clamp needs its bounds in order, so a reversed range is sorted: SetRange(100, 0) turns
    // a position of 150 into 100.
    FPosition = std::clamp(FPosition, std::min(min, max), std::max(min, max));
    if (HandleAllocated())
        ::SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min), max);
}

int TProgressBar::Position()
{
    if (HandleAllocated())
        FPosition = static_cast<int>(::SendMessageW(Handle(), PBM_GETPOS, 0, 0));
    return FPosition;
}

void TProgressBar::SetPosition(int value)
{
    FPosition = std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
    if (HandleAllocated())
        ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::StepIt() { StepBy(Step); }

void TProgressBar::StepBy(int delta) { SetPosition(Position() + delta); }

void TProgressBar::SetOrientation(TProgressBarOrientation value)
{
    if (FOrientation == value)
        return;
    FOrientation = value;
    // CreateParams reads the orientation, so the style changes with a new window.
    RecreateWnd();
}
