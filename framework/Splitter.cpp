// TSplitter: finding the resized control, the drag, the size rules and the moving bar.
#include "Splitter.h"

#include "GdiHandle.h"
#include "Screen.h"

#include <algorithm>

// Turns mouse input on the bar into a new size for the neighbouring control. A button press lets
// StartDrag pick that control, record its size and the room, and take the mouse capture; each move
// then goes through Drag, which works out a size and either applies it or shifts an inverted bar.
// EndDrag closes a drag, whether by release, Escape or lost capture. Sizes are measured from the
// state saved at the press, and FBarShown tells whether the inverted bar is on the screen, so
// InvertBar calls must stay paired.
TSplitter::TSplitter(TComponent* owner) : TCustomControl(owner)
{
    FAlign = TAlign::alLeft;
    FWidth = 3;
    FHeight = 100;
    FColor = clBtnFace;
}

// The window goes while TSplitter's overrides are still in force; once the base destructor runs,
// virtual calls no longer reach them.
TSplitter::~TSplitter() { DestroyHandle(); }

void TSplitter::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"TSplitter";
}

void TSplitter::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    canvas.Brush().SetColor(FColor == clDefault ? clBtnFace : FColor);
    canvas.FillRect(client);
    if (Beveled) {
        RECT r{client.Left, client.Top, client.Right, client.Bottom};
        ::DrawEdge(canvas.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
    }
    if (OnPaint)
        OnPaint(*this);
}

// The visible control of the same alignment whose edge touches the splitter.
TControl* TSplitter::FindControl() const
{
    TWinControl* parent = Parent();
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != FAlign)
            continue;
        // Edges must meet exactly: with alLeft, a control at Left 0 and 100 wide matches a
        // splitter at FLeft 100, but not one at 101.
        const bool touches = (FAlign == TAlign::alLeft && c->Left() + c->Width() == FLeft) ||
                             (FAlign == TAlign::alRight && c->Left() == FLeft + FWidth) ||
                             (FAlign == TAlign::alTop && c->Top() + c->Height() == FTop) ||
                             (FAlign == TAlign::alBottom && c->Top() == FTop + FHeight);
        if (touches)
            return c;
    }
    return nullptr;
}

// The handler sees a size already limited by SizeAt. What it writes back is not limited again,
// only snapped by Drag.
bool TSplitter::CanResize(int& newSize)
{
    bool accept = true;
    if (OnCanResize)
        OnCanResize(*this, newSize, accept);
    return accept;
}

void TSplitter::StartDrag(int x, int y)
{
    FControl = FindControl();
    // Without a neighbour FDragging stays false, so the moves and the release that follow do
    // nothing.
    if (!FControl)
        return;
    TWinControl* parent = Parent();
    FDownPos = {x, y};
    FOldSize = Vertical() ? FControl->Width() : FControl->Height();
    // The room: the parent's client size less every other control on this axis, less MinSize
    // kept for the rest.
    const TRect client = parent->ClientRect();
    FMaxSize = (Vertical() ? client.Width() : client.Height()) - MinSize;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible())
            continue;
        if (Vertical() && (c->Align() == TAlign::alLeft || c->Align() == TAlign::alRight))
            FMaxSize -= c->Width();
        else if (!Vertical() && (c->Align() == TAlign::alTop || c->Align() == TAlign::alBottom))
            FMaxSize -= c->Height();
    }
    // The loop also took off the resized control itself, so its size comes back here. Client width
    // 400, MinSize 30, control 100 and splitter 3 give 400 - 30 - 100 - 3 + 100 = 367.
    FMaxSize += FOldSize;
    FNewSize = FOldSize;
    FBarPos = 0;
    FDragging = true;
    ::SetCapture(Handle());
    if (ResizeStyle == TResizeStyle::rsLine || ResizeStyle == TResizeStyle::rsPattern)
        InvertBar();
}

int TSplitter::SizeAt(int x, int y) const
{
    int delta = 0;
    switch (FAlign) {
    case TAlign::alLeft: delta = x - FDownPos.x; break;
    case TAlign::alRight: delta = FDownPos.x - x; break;
    case TAlign::alTop: delta = y - FDownPos.y; break;
    case TAlign::alBottom: delta = FDownPos.y - y; break;
    default: break;
    }
    // std::clamp needs its low bound no greater than its high one. In a cramped parent with
    // FMaxSize 20 and MinSize 30, both bounds become 20.
    return std::clamp(FOldSize + delta, std::min(MinSize, FMaxSize), std::max(FMaxSize, 0));
}

void TSplitter::Drag(int x, int y)
{
    int size = SizeAt(x, y);
    if (!CanResize(size))
        return;
    // SizeAt lifts small sizes to MinSize, so the test has to include equality: with MinSize 30, a
    // drag to 10 arrives here as 30 and snaps to 0.
    if (AutoSnap && size <= MinSize)
        size = 0;
    if (size == FNewSize)
        return;
    // The old bar must be inverted away before FBarPos changes, or the second inversion would miss
    // its pixels.
    if (FBarShown)
        InvertBar();
    FNewSize = size;
    // The bar sits where the splitter will be: the control's edge moved by the size change.
    const int change = FNewSize - FOldSize;
    // A left control growing from 100 to 120 puts the bar at +20; a right one growing as much
    // moves its left edge back, so the bar goes to -20.
    FBarPos = (FAlign == TAlign::alLeft || FAlign == TAlign::alTop) ? change : -change;
    if (ResizeStyle == TResizeStyle::rsUpdate)
        ApplySize(FNewSize);
    else if (ResizeStyle != TResizeStyle::rsNone)
        InvertBar();
}

void TSplitter::ApplySize(int size)
{
    if (!FControl)
        return;
    const int current = Vertical() ? FControl->Width() : FControl->Height();
    // After a live drag the release usually finds the size already set, so OnMoved does not fire a
    // second time for it.
    if (size == current)
        return;
    switch (FAlign) {
    case TAlign::alLeft: FControl->SetBounds(FControl->Left(), FControl->Top(), size, FControl->Height()); break;
    case TAlign::alRight:
        // The far edge stays put: a control at Left 300, 100 wide, resized to 120 moves to Left
        // 280 and still ends at 400.
        FControl->SetBounds(FControl->Left() + FControl->Width() - size, FControl->Top(), size, FControl->Height());
        break;
    case TAlign::alTop: FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), size); break;
    case TAlign::alBottom:
        FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - size, FControl->Width(), size);
        break;
    default: break;
    }
    Parent()->Realign();
    Parent()->Update();
    if (OnMoved)
        OnMoved(*this);
}

void TSplitter::EndDrag(bool apply)
{
    if (!FDragging)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into WndProc at once; with
    // the flag still set, that would cancel the drag being completed.
    FDragging = false;
    if (FBarShown)
        InvertBar();
    if (::GetCapture() == Handle())
        ::ReleaseCapture();
    // A cancelled drag has something to undo only with rsUpdate, as the other styles leave the
    // control alone until the release.
    if (apply)
        ApplySize(FNewSize);
    else if (ResizeStyle == TResizeStyle::rsUpdate)
        ApplySize(FOldSize);
}

// Inverts the splitter-sized bar at its drag position on the parent, over the children; the
// second call takes it away again.
void TSplitter::InvertBar()
{
    TWinControl* parent = Parent();
    if (!parent || !parent->HandleAllocated())
        return;
    HWND wnd = parent->Handle();
    const ScopedWindowDC dc(wnd, DWORD{DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE});
    if (!dc.Get())
        return;
    const int x = Vertical() ? FLeft + FBarPos : FLeft;
    const int y = Vertical() ? FTop : FTop + FBarPos;
    ::PatBlt(dc.Get(), x, y, FWidth, FHeight, DSTINVERT);
    // Flipped only after drawing, so an early return leaves the flag matching the screen.
    FBarShown = !FBarShown;
}

void TSplitter::WndProc(TMessage& message)
{
    // Mouse positions in the parent's pixels: the splitter itself moves during a live drag.
    const int x = static_cast<short>(LOWORD(message.LParam)) + FLeft;
    // Captured moves can lie left of or above the splitter; the cast to short keeps them negative,
    // where LOWORD or HIWORD alone would turn -5 into 65531.
    const int y = static_cast<short>(HIWORD(message.LParam)) + FTop;
    switch (message.Msg) {
    case WM_LBUTTONDOWN: StartDrag(x, y); return;
    case WM_MOUSEMOVE:
        if (FDragging)
            Drag(x, y);
        return;
    case WM_LBUTTONUP:
        if (FDragging) {
            // The release position counts as a last move. With rsNone this and earlier moves only
            // set FNewSize, and EndDrag applies it.
            Drag(x, y);
            EndDrag(true);
        }
        return;
    case WM_CAPTURECHANGED:
        // LParam names the window gaining the capture; losing it to another one cancels the drag.
        if (FDragging && reinterpret_cast<HWND>(message.LParam) != Handle())
            EndDrag(false);
        break;
    case WM_KEYDOWN:
        if (FDragging && message.WParam == VK_ESCAPE) {
            EndDrag(false);
            return;
        }
        break;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(message.WParam) == Handle() && LOWORD(message.LParam) == HTCLIENT) {
            const TCursor cursor = FCursor != crDefault ? FCursor : Vertical() ? crHSplit : crVSplit;
            ::SetCursor(Screen().Cursors(cursor));
            message.Result = TRUE;
            return;
        }
        break;
    default: break;
    }
    TCustomControl::WndProc(message);
}
