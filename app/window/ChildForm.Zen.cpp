// TChildForm: the margins of zen mode. Four resizable margins around the document with a thin frame,
// the counter text in the bottom margin, and the fade of the frame, the counter and the editors'
// decorations after 5 seconds without mouse movement.
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildForm.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/ViewRules.h"
#include "editor/view/ColorUtils.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Application.h"
#include "framework/Canvas.h"
#include "framework/Graphics.h"
#include "framework/PaintBox.h"
#include "framework/Splitter.h"
#include "framework/Timer.h"

#include <algorithm>

namespace {

// The high bit of GetKeyState tells that the key is down; the low bit is the toggle state and is
// masked out.
bool AltDown() { return (::GetKeyState(VK_MENU) & 0x8000) != 0; }

// A margin's new width or height (-1: kept).
void SizeMargin(TControl& margin, int width, int height)
{
    // Left and Top are passed on unchanged; for an aligned margin the alignment determines the
    // final place.
    margin.SetBounds(margin.Left(), margin.Top(), width < 0 ? margin.Width() : width, height < 0 ? margin.Height() : height);
}

// Moves an aligned splitter to a place; the alignment then puts it beside its margin.
void PlaceSplitter(TSplitter& splitter, int left, int top)
{
    splitter.SetBounds(left, top, splitter.Width(), splitter.Height());
}

} // namespace

// The background that the margins, frame and counter colours are derived from. A background of
// clNone falls back to the window colour, and without settings clWindow is returned as it is.
TColor TChildForm::ZenBaseColor()
{
    const TProgramSettings* settings = Settings();
    if (!settings)
        return clWindow;
    const TNotePadOptions& np = settings->NotePadOptions;
    TColor base = np.General.BackColor == clNone ? clWindow : np.General.BackColor;
    // System colours are indexes, not RGB values, so they are resolved before the colour can be
    // inverted or tinted.
    base = static_cast<TColor>(ColorToRGB(base));
    return np.InvertColor ? InverseColor(base) : base;
}

void TChildForm::ApplyZenColors()
{
    // The form's colour is set first, because the boxes and splitters below copy it.
    SetColor(ZenBaseColor());
    for (TPaintBox* box : PaintBoxes) {
        box->SetColor(Color());
        box->Invalidate();
    }
    for (TSplitter* splitter : ZenSplitters) {
        splitter->SetColor(Color());
        splitter->Invalidate();
    }
}

// Sizes and shows the four margins, then puts the splitters beside them. The arrays run left, top,
// right, bottom throughout, so even indexes are widths and odd ones heights.
void TChildForm::LayoutZenMargins()
{
    TZenLayoutInput in;
    in.ClientWidth = ClientWidth();
    in.ClientHeight = ClientHeight();
    in.Remembered = {Layout.ZenLeftMargin, Layout.ZenTopMargin, Layout.ZenRightMargin, Layout.ZenBottomMargin};
    // All measurements are collected before a control is shown or resized, because each such
    // change can realign the others.
    in.Current = {PaintBoxes[0]->Width(), PaintBoxes[1]->Height(), PaintBoxes[2]->Width(), PaintBoxes[3]->Height()};
    in.Splitters = {ZenSplitters[0]->Width(), ZenSplitters[1]->Height(), ZenSplitters[2]->Width(), ZenSplitters[3]->Height()};
    in.MinSizes = {ZenSplitters[0]->MinSize, ZenSplitters[1]->MinSize, ZenSplitters[2]->MinSize, ZenSplitters[3]->MinSize};
    const TZenMargins m = ZenMarginLayout(in);
    PaintBoxes[0]->SetVisible(true);
    SizeMargin(*PaintBoxes[0], m.Left, -1);
    PaintBoxes[1]->SetVisible(true);
    SizeMargin(*PaintBoxes[1], -1, m.Top);
    PaintBoxes[2]->SetVisible(true);
    SizeMargin(*PaintBoxes[2], m.Right, -1);
    PaintBoxes[3]->SetVisible(true);
    SizeMargin(*PaintBoxes[3], -1, m.Bottom);
    // Each splitter on the inner side of its margin.
    PlaceSplitter(*ZenSplitters[0], PaintBoxes[0]->Left() + PaintBoxes[0]->Width(), ZenSplitters[0]->Top());
    PlaceSplitter(*ZenSplitters[1], ZenSplitters[1]->Left(), PaintBoxes[1]->Top() + PaintBoxes[1]->Height());
    PlaceSplitter(*ZenSplitters[2], PaintBoxes[2]->Left() - ZenSplitters[2]->Width(), ZenSplitters[2]->Top());
    PlaceSplitter(*ZenSplitters[3], ZenSplitters[3]->Left(), PaintBoxes[3]->Top() - ZenSplitters[3]->Height());
    // The splitters are shown last, once they stand at their places.
    for (TSplitter* splitter : ZenSplitters)
        splitter->SetVisible(true);
}

// Gathers the sizes along the direction in which a splitter moves: client extent, both splitters
// of that direction, this margin and the one facing it.
TZenAxis TChildForm::ZenAxisOf(size_t splitter)
{
    const bool horizontal = splitter == 0 || splitter == 2; // left and right margins
    // Two steps round the order left, top, right, bottom lead to the facing side: 0 and 2 are a
    // pair, and so are 1 and 3 (3 + 2 = 5, remainder 1).
    const size_t opposite = (splitter + 2) % 4;
    TZenAxis axis;
    axis.Client = horizontal ? ClientWidth() : ClientHeight();
    axis.Splitters = horizontal ? ZenSplitters[0]->Width() + ZenSplitters[2]->Width()
                                : ZenSplitters[1]->Height() + ZenSplitters[3]->Height();
    axis.This = horizontal ? PaintBoxes[splitter]->Width() : PaintBoxes[splitter]->Height();
    axis.Opposite = horizontal ? PaintBoxes[opposite]->Width() : PaintBoxes[opposite]->Height();
    return axis;
}

// newSize comes by value, so a size can be accepted or refused here but not adjusted. The Alt key
// is passed on because it affects which sizes are acceptable.
void TChildForm::ZenSplitterCanResize(size_t splitter, int newSize, bool& accept)
{
    accept = ZenSplitterAccepts(ZenAxisOf(splitter), newSize, AltDown());
}

void TChildForm::ZenSplitterMoved(size_t splitter)
{
    const bool horizontal = splitter == 0 || splitter == 2;
    const size_t opposite = (splitter + 2) % 4;
    // Measured before the move took effect: the sizes now are this margin's new and the other's old.
    TZenAxis axis = ZenAxisOf(splitter);
    // Alt is read again at this point, so its state when the move is reported decides whether the
    // facing margin follows.
    if (ZenMarginsSymmetric(axis, AltDown())) {
        if (horizontal)
            SizeMargin(*PaintBoxes[opposite], axis.This, -1);
        else
            SizeMargin(*PaintBoxes[opposite], -1, axis.This);
    }
    // Both margins of the direction are remembered, since the facing one may just have been
    // resized too. LayoutZenMargins hands these values back as the remembered sizes.
    if (horizontal) {
        Layout.ZenLeftMargin = PaintBoxes[0]->Width();
        Layout.ZenRightMargin = PaintBoxes[2]->Width();
    } else {
        Layout.ZenTopMargin = PaintBoxes[1]->Height();
        Layout.ZenBottomMargin = PaintBoxes[3]->Height();
    }
}

// Draws one side of the frame. The strength is 0.3 times the fade level, so the line merges into
// the background as the level nears 0.
void TChildForm::ZenSplitterPaint(size_t splitter)
{
    TSplitter& bar = *ZenSplitters[splitter];
    TCanvas& canvas = bar.Canvas();
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(TintColor(ZenBaseColor(), 0.3f * FadeLevel));
    const int w = bar.Width(), h = bar.Height();
    if (splitter == 0 || splitter == 2) {
        canvas.MoveTo(w / 2, 0);
        canvas.LineTo(w / 2, h);
        return;
    }
    // The top and bottom sides with their corners, joining the side splitters' lines.
    const int w1 = ZenSplitters[0]->Width() / 2;
    // The middle of the right splitter in this bar's coordinates; the bar spans both side
    // splitters. With a bar 800 wide and a right splitter 9 wide, x3 is 800 - 9 + 4 = 795, the
    // column where that splitter draws its own line.
    const int x3 = w - ZenSplitters[2]->Width() + ZenSplitters[2]->Width() / 2;
    if (splitter == 1) {
        canvas.MoveTo(w1, h);
        canvas.LineTo(w1, h / 2);
        canvas.LineTo(x3, h / 2);
        canvas.LineTo(x3, h);
    } else {
        canvas.MoveTo(w1, 0);
        canvas.LineTo(w1, h / 2);
        canvas.LineTo(x3, h / 2);
        // LineTo leaves out its end point, so the line runs to -1 to cover row 0. The top bar does
        // the same with h at its lower end.
        canvas.LineTo(x3, -1);
    }
}

// Draws the counter text centred in the bottom margin and erases the place it had before. Used
// both by the box's own painting and by RepaintCounter, so it works on whatever DC the canvas
// holds and does nothing without one.
void TChildForm::PaintBox4Paint()
{
    TPaintBox& box = *PaintBoxes[3];
    TCanvas& canvas = box.Canvas();
    if (!canvas.Handle())
        return;
    const TProgramSettings* settings = Settings();
    // When the counter is not to be hidden it keeps the full 0.6 tint; otherwise the tint follows
    // the fade level. Without settings it fades.
    const bool fades = settings ? settings->Options.HideWordCount : true;
    const TColor base = ZenBaseColor();
    const TColor textColor = TintColor(base, fades ? 0.6f * FadeLevel : 0.6f);
    canvas.Font().SetColor(textColor);
    canvas.Brush().SetColor(base);
    // DrawTextW takes the colours from the DC, not from the canvas's objects.
    ::SetTextColor(canvas.Handle(), ColorToRGB(textColor));
    ::SetBkMode(canvas.Handle(), TRANSPARENT);
    const String& text = FPaintBox4Text;
    RECT measured{};
    ::DrawTextW(canvas.Handle(), reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &measured,
                DT_CALCRECT | DT_SINGLELINE | DT_CENTER);
    const int textWidth = measured.right - measured.left, textHeight = measured.bottom - measured.top;
    TRect next;
    next.Left = box.Width() / 2 - textWidth / 2;
    // 12 pixels at 96 DPI, scaled to the window: at 144 DPI it is 18.
    next.Top = MulDiv(12, PixelsPerInch(), 96);
    next.Right = next.Left + textWidth;
    next.Bottom = next.Top + textHeight;
    // What the old text covered outside the new one is erased; the new text is drawn over the rest.
    HRGN oldRegion = ::CreateRectRgn(ZenCounterRect.Left, ZenCounterRect.Top, ZenCounterRect.Right, ZenCounterRect.Bottom);
    // XOR keeps what lies in just one of the two rectangles. An old span of 100 to 200 and a new
    // one of 110 to 190 leave two strips, 100 to 110 and 190 to 200, to be filled.
    HRGN newRegion = ::CreateRectRgn(next.Left, next.Top, next.Right, next.Bottom);
    ::CombineRgn(oldRegion, oldRegion, newRegion, RGN_XOR);
    HBRUSH brush = ::CreateSolidBrush(ColorToRGB(base));
    ::FillRgn(canvas.Handle(), oldRegion, brush);
    ::DeleteObject(brush);
    ::DeleteObject(oldRegion);
    ::DeleteObject(newRegion);
    // Stored after the old rectangle has been used above; the next call erases from here.
    ZenCounterRect = next;
    RECT target{next.Left, next.Top, next.Right, next.Bottom};
    // The text's own background first, so fading redraws do not pile up on the old pixels.
    HBRUSH back = ::CreateSolidBrush(ColorToRGB(base));
    ::FillRect(canvas.Handle(), &target, back);
    ::DeleteObject(back);
    ::DrawTextW(canvas.Handle(), reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &target,
                DT_CENTER | DT_SINGLELINE);
}

// Redraws the counter outside WM_PAINT, which spares the whole margin a repaint at each fade step.
void TChildForm::RepaintCounter()
{
    TPaintBox& box = *PaintBoxes[3];
    if (!box.Visible() || !box.HandleAllocated())
        return;
    // Straight onto the box: only the counter's old and new places change.
    HDC dc = ::GetDC(box.Handle());
    box.Canvas().SetHandle(dc);
    // An exception must not skip the lines below: the canvas has to let go of the DC and the DC
    // has to be released.
    try {
        PaintBox4Paint();
    } catch (...) {
    }
    box.Canvas().SetHandle(nullptr);
    ::ReleaseDC(box.Handle(), dc);
}

// The animation timer runs just during the two moving states and stops in the resting ones.
void TChildForm::SetFadeState(uint8_t state)
{
    FadeState = state;
    if (AnimationTimer)
        AnimationTimer->SetEnabled(state == FadeIn || state == FadeOut);
}

// Starts the fade and switches the decorations of all this window's documents at once. The fade
// level is not reset, so a change of direction continues from the level reached.
void TChildForm::SetDecorationsShown(bool show)
{
    SetFadeState(show ? FadeIn : FadeOut);
    for (int i = 0; i < PageCount(); ++i)
        if (TEditorForm* document = DocumentAt(i))
            SetDocumentDecorations(document, show);
}

// One step of the fade: takes the next level, redraws the frame and counter, and moves on to the
// state that the step returns. Reaching a resting state stops the timer through SetFadeState.
void TChildForm::AnimationTimerTimer()
{
    if (FadeState == FadeShown || FadeState == FadeHidden) {
        AnimationTimer->SetEnabled(false);
        return;
    }
    const TFadeStep step = NextFadeStep(FadeState, FadeLevel);
    FadeLevel = step.Level;
    for (TSplitter* splitter : ZenSplitters)
        splitter->Invalidate();
    RepaintCounter();
    if (step.State != FadeState)
        SetFadeState(step.State);
}

void TChildForm::HideControlTimerTimer()
{
    // Turns itself off, so it fires once for each pause; its being off also tells TrackZenMouse
    // that the decorations must be shown again.
    HideControlTimer->SetEnabled(false);
    SetDecorationsShown(false);
}

// Shows the decorations on real mouse movement over the window and restarts the 5-second wait. It
// is ignored while a modal dialog is open or the page control's ShowHint is set.
void TChildForm::TrackZenMouse()
{
    if (PageControlControl->ShowHint || Application().ModalLevel() > 0)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // Windows also sends mouse-move messages when the cursor has not moved, for instance after
    // windows change beneath it. Without this test they would keep the decorations from fading.
    if (cursor.x == LastMousePos.X && cursor.y == LastMousePos.Y)
        return;
    RECT bounds{};
    ::GetWindowRect(Handle(), &bounds);
    if (!::PtInRect(&bounds, cursor))
        return;
    // A running timer means the decorations are already shown or fading in, so the documents are
    // not switched again for every movement.
    if (!HideControlTimer->Enabled())
        SetDecorationsShown(true);
    // Switching the timer off and on restarts the full interval from this movement.
    HideControlTimer->SetEnabled(false);
    HideControlTimer->SetInterval(5000);
    HideControlTimer->SetEnabled(true);
    LastMousePos = {cursor.x, cursor.y};
}

// Fills the area outside the frame with the form's colour and returns true; false leaves the
// erasing to the caller.
bool TChildForm::ZenEraseBackground(HDC dc)
{
    if (!PageControlControl || PageControlControl->ShowHint)
        return false;
    const int cw = ClientWidth(), ch = ClientHeight();
    const TSplitter& top = *ZenSplitters[1];
    const TSplitter& bottom = *ZenSplitters[3];
    const int bandBottom = bottom.Top() + bottom.Height();
    // Four bands round the frame: above, left, right and below. The rectangle inside the
    // splitters' outer edges is left out, so it is not painted over.
    const RECT bands[] = {
        {0, 0, cw, top.Top()},
        {0, top.Top(), ZenSplitters[0]->Left(), bandBottom},
        {ZenSplitters[2]->Left() + ZenSplitters[2]->Width(), top.Top(), cw, bandBottom},
        {0, bandBottom, cw, ch},
    };
    HBRUSH brush = ::CreateSolidBrush(ColorToRGB(Color()));
    for (const RECT& band : bands)
        ::FillRect(dc, &band, brush);
    ::DeleteObject(brush);
    return true;
}

// After the normal alignment, narrows the top and bottom splitters and the bottom margin to the
// space between the side margins. With a client width of 1000 and side margins of 100 they start
// at 100 and are 800 wide. The early return also covers alignment before the boxes exist.
void TChildForm::AlignControls(TControl* control, TRect& rect)
{
    TCustomScaledForm::AlignControls(control, rect);
    if (FAligningZen || !PaintBoxes[0] || !PaintBoxes[0]->Visible())
        return;
    // SetBounds can trigger another alignment; the flag makes that nested call stop after the
    // inherited part.
    FAligningZen = true;
    const int left = PaintBoxes[0]->Width(), right = PaintBoxes[2]->Width();
    // Kept at 0 or more when the window is narrower than its two side margins.
    const int width = std::max(ClientWidth() - left - right, 0);
    for (TControl* inset : {static_cast<TControl*>(ZenSplitters[1]), static_cast<TControl*>(ZenSplitters[3]),
                            static_cast<TControl*>(PaintBoxes[3])})
        if (inset->Visible())
            inset->SetBounds(left, inset->Top(), width, inset->Height());
    FAligningZen = false;
}

void TChildForm::BindZenMargins()
{
    // The index is captured by value, so each handler keeps the side it was made for.
    for (size_t i = 0; i < 4; ++i) {
        ZenSplitters[i]->ResizeStyle = TResizeStyle::rsUpdate;
        ZenSplitters[i]->OnCanResize = [this, i](TSplitter&, int& newSize, bool& accept) {
            ZenSplitterCanResize(i, newSize, accept);
        };
        ZenSplitters[i]->OnMoved = [this, i](TSplitter&) { ZenSplitterMoved(i); };
        ZenSplitters[i]->OnPaint = [this, i](TSplitter&) { ZenSplitterPaint(i); };
    }
    PaintBoxes[3]->OnPaint = [this](TPaintBox& box) {
        // A whole repaint: the box shows the window's background under the counter.
        box.Canvas().Brush().SetColor(Color());
        box.Canvas().FillRect(box.ClientRect());
        // The fill has wiped the old text, so its remembered place is cleared and PaintBox4Paint
        // has no old area to erase.
        ZenCounterRect = {};
        PaintBox4Paint();
    };
}
