// The margins of zen mode, their splitters, the counter and the fade.
#include "app/window/ZenMode.h"

#include "app/settings/ProgramSettings.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/ViewRules.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowSettings.h"
#include "editor/view/ColorUtils.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Application.h"
#include "framework/Canvas.h"
#include "framework/Form.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/PaintBox.h"
#include "framework/Splitter.h"
#include "framework/Timer.h"

#include <algorithm>

namespace {

// Surrounds the document with four resizable margins and draws a counter and a thin frame that
// fade out while the mouse rests. Margins and splitters share one index order (left, top, right,
// bottom), so entry i of one array belongs to entry i of the other. The constructor makes the
// hidden controls, then Bind attaches the handlers and makes the animation timer. TrackMouse
// starts a fade-in and a five-second countdown; its end starts a fade-out, and the animation timer
// moves FFadeLevel, which the painting reads. HideTabs clears the tab strip's ShowHint and
// ShowTabs sets it, and other methods read it as the zen-mode flag.
bool AltDown() { return (::GetKeyState(VK_MENU) & 0x8000) != 0; }

// A margin's new width or height (-1: kept).
void SizeMargin(TControl& margin, int width, int height)
{
    // Only the side across the alignment is given: SizeMargin(margin, 180, -1) makes a side margin
    // 180 wide and leaves its height alone.
    margin.SetBounds(margin.Left(), margin.Top(), width < 0 ? margin.Width() : width, height < 0 ? margin.Height() : height);
}

// Moves an aligned splitter to a place; the alignment then puts it beside its margin.
void PlaceSplitter(TSplitter& splitter, int left, int top)
{
    splitter.SetBounds(left, top, splitter.Width(), splitter.Height());
}

} // namespace

TZenMode::TZenMode(const TWindowParts& parts, TChildFormSettings& layout, ISettingsDoor& door)
    : FParts(parts), FLayout(layout), FDoor(door)
{
    const char16_t* const paintNames[] = {u"PaintBox1", u"PaintBox2", u"PaintBox3", u"PaintBox4"};
    const char16_t* const splitterNames[] = {u"Splitter1", u"Splitter2", u"Splitter3", u"Splitter4"};
    // This order is relied on everywhere: even indices resize in width, odd ones in height, and (i
    // + 2) % 4 is the opposite side.
    const TAlign sides[] = {TAlign::alLeft, TAlign::alTop, TAlign::alRight, TAlign::alBottom};
    for (size_t i = 0; i < 4; ++i) {
        FMargins[i] = FParts.Form->Make<TPaintBox>();
        FMargins[i]->Name = paintNames[i];
        // The margins and their splitters show only in zen mode: their windows wait for it.
        FMargins[i]->SetVisible(false);
        FMargins[i]->WindowWhenShown = true;
        FMargins[i]->SetAlign(sides[i]);
        // The 105 is only a start value; LayoutMargins replaces it along the side that can be
        // resized.
        FMargins[i]->SetBounds(0, 0, 105, 105);
        FMargins[i]->SetParent(FParts.Form);
        FSplitters[i] = FParts.Form->Make<TSplitter>();
        FSplitters[i]->Name = splitterNames[i];
        FSplitters[i]->SetVisible(false);
        FSplitters[i]->WindowWhenShown = true;
        FSplitters[i]->AutoSnap = false;
        // LayoutMargins also hands this minimum to ZenMarginLayout, so dragging and laying out
        // work from the same number.
        FSplitters[i]->MinSize = 8;
        FSplitters[i]->SetAlign(sides[i]);
        FSplitters[i]->SetBounds(0, 0, 9, 9);
        FSplitters[i]->SetParent(FParts.Form);
    }
    // The timers wait for their first use: each one started and stopped costs two server requests.
    FHideControlTimer = FParts.Form->Make<TTimer>(false);
}

// Call it once, after the constructor: it makes FAnimationTimer, and until then SetFadeState only
// stores the state.
void TZenMode::Bind()
{
    for (size_t i = 0; i < 4; ++i) {
        FSplitters[i]->ResizeStyle = TResizeStyle::rsUpdate;
        // Each handler keeps its own copy of i, so it still names its splitter after the loop. It
        // also keeps this, so the object must live as long as the handlers can be called.
        FSplitters[i]->OnCanResize = [this, i](TSplitter&, int& newSize, bool& accept) {
            SplitterCanResize(i, newSize, accept);
        };
        FSplitters[i]->OnMoved = [this, i](TSplitter&) { SplitterMoved(i); };
        FSplitters[i]->OnPaint = [this, i](TSplitter&) { SplitterPaint(i); };
    }
    FMargins[3]->OnPaint = [this](TPaintBox& box) {
        // A whole repaint: the box shows the window's background under the counter.
        box.Canvas().Brush().SetColor(FParts.Form->Color());
        box.Canvas().FillRect(box.ClientRect());
        // The fill has just removed the old text, so an empty rectangle tells PaintCounter that
        // nothing is left to erase.
        FCounterRect = {};
        PaintCounter();
    };
    FAnimationTimer = FParts.Form->Make<TTimer>(false);
    FAnimationTimer->SetInterval(15);
    FAnimationTimer->OnTimer = [this](TTimer&) { AnimationTimerTimer(); };
    FHideControlTimer->SetInterval(5000);
    FHideControlTimer->OnTimer = [this](TTimer&) { HideControlTimerTimer(); };
}

// Falls back to clWindow without settings or when no background colour is chosen.
TColor TZenMode::BaseColor() const
{
    const TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return clWindow;
    const TNotePadOptions& np = settings->NotePadOptions;
    TColor base = np.General.BackColor == clNone ? clWindow : np.General.BackColor;
    // System colours such as clWindow are indices, not RGB values, so the colour is resolved
    // before it can be inverted.
    base = static_cast<TColor>(ColorToRGB(base));
    return np.InvertColor ? InverseColor(base) : base;
}

void TZenMode::ApplyColors()
{
    FParts.Form->SetColor(BaseColor());
    for (TPaintBox* box : FMargins) {
        box->SetColor(FParts.Form->Color());
        box->Invalidate();
    }
    for (TSplitter* splitter : FSplitters) {
        splitter->SetColor(FParts.Form->Color());
        splitter->Invalidate();
    }
}

// Collects client size, remembered and current margins, splitter widths and minimum sizes, and
// lets ZenMarginLayout decide. The remembered sizes in FLayout are only read here; SplitterMoved
// is what changes them.
void TZenMode::LayoutMargins()
{
    const TChildFormSettings& layout = FLayout;
    TZenLayoutInput in;
    in.ClientWidth = FParts.Form->ClientWidth();
    in.ClientHeight = FParts.Form->ClientHeight();
    in.Remembered = {layout.ZenLeftMargin, layout.ZenTopMargin, layout.ZenRightMargin, layout.ZenBottomMargin};
    in.Current = {FMargins[0]->Width(), FMargins[1]->Height(), FMargins[2]->Width(), FMargins[3]->Height()};
    in.Splitters = {FSplitters[0]->Width(), FSplitters[1]->Height(), FSplitters[2]->Width(), FSplitters[3]->Height()};
    in.MinSizes = {FSplitters[0]->MinSize, FSplitters[1]->MinSize, FSplitters[2]->MinSize, FSplitters[3]->MinSize};
    const TZenMargins m = ZenMarginLayout(in);
    FMargins[0]->SetVisible(true);
    SizeMargin(*FMargins[0], m.Left, -1);
    FMargins[1]->SetVisible(true);
    SizeMargin(*FMargins[1], -1, m.Top);
    FMargins[2]->SetVisible(true);
    SizeMargin(*FMargins[2], m.Right, -1);
    FMargins[3]->SetVisible(true);
    SizeMargin(*FMargins[3], -1, m.Bottom);
    // Each splitter on the inner side of its margin.
    PlaceSplitter(*FSplitters[0], FMargins[0]->Left() + FMargins[0]->Width(), FSplitters[0]->Top());
    PlaceSplitter(*FSplitters[1], FSplitters[1]->Left(), FMargins[1]->Top() + FMargins[1]->Height());
    PlaceSplitter(*FSplitters[2], FMargins[2]->Left() - FSplitters[2]->Width(), FSplitters[2]->Top());
    PlaceSplitter(*FSplitters[3], FSplitters[3]->Left(), FMargins[3]->Top() - FSplitters[3]->Height());
    for (TSplitter* splitter : FSplitters)
        splitter->SetVisible(true);
}

void TZenMode::HideMargins()
{
    for (TSplitter* splitter : FSplitters)
        splitter->SetVisible(false);
    for (TPaintBox* box : FMargins)
        box->SetVisible(false);
}

void TZenMode::HideTabs()
{
    TPageControlEx& strip = *FParts.PageControlControl;
    // More than a hint switch: TrackMouse and EraseBackground take a cleared ShowHint to mean that
    // the tabs are hidden.
    strip.ShowHint = false;
    strip.SetStyle(TTabStyle::tsButtons);
    // Remembered before the loop and selected again after it, so that changing the tabs'
    // visibility cannot leave another page active.
    TTabSheet* active = strip.ActivePage();
    for (int i = 0; i < strip.PageCount(); ++i) {
        strip.Pages(i)->SetTabVisible(false);
        if (TEditorForm* document = FParts.DocumentAt(i))
            SetDocumentZenLook(document, true, 0);
    }
    strip.SetActivePage(active);
}

void TZenMode::ShowTabs()
{
    const TProgramSettings* settings = FDoor.Settings();
    TPageControlEx& strip = *FParts.PageControlControl;
    strip.ShowHint = true;
    // A stored style above 2 is cut to 2 before the cast, so 7 becomes 2; without settings the
    // style is 0.
    strip.SetStyle(static_cast<TTabStyle>(settings ? std::min<uint8_t>(settings->Options.TabStyle, 2) : 0));
    const int bars = settings && settings->Options.UseSystemScrollBar ? 0 : 2; // system or window theme
    TTabSheet* active = strip.ActivePage();
    for (int i = 0; i < strip.PageCount(); ++i) {
        strip.Pages(i)->SetTabVisible(true);
        if (TEditorForm* document = FParts.DocumentAt(i))
            SetDocumentZenLook(document, false, bars);
    }
    strip.SetActivePage(active);
}

// Gathers one axis for the drag rules: the client length, both splitters on it, and the two facing
// margins. For splitter 3 (bottom) the opposite index is (3 + 2) % 4 = 1, the top margin, and
// heights are used.
TZenAxis TZenMode::AxisOf(size_t splitter) const
{
    const bool horizontal = splitter == 0 || splitter == 2; // left and right margins
    const size_t opposite = (splitter + 2) % 4;
    TZenAxis axis;
    axis.Client = horizontal ? FParts.Form->ClientWidth() : FParts.Form->ClientHeight();
    axis.Splitters = horizontal ? FSplitters[0]->Width() + FSplitters[2]->Width()
                                : FSplitters[1]->Height() + FSplitters[3]->Height();
    axis.This = horizontal ? FMargins[splitter]->Width() : FMargins[splitter]->Height();
    axis.Opposite = horizontal ? FMargins[opposite]->Width() : FMargins[opposite]->Height();
    return axis;
}

// The size arrives by value, so the rule can accept or refuse a drag but not adjust it. The Alt
// key is read anew on each call.
void TZenMode::SplitterCanResize(size_t splitter, int newSize, bool& accept)
{
    accept = ZenSplitterAccepts(AxisOf(splitter), newSize, AltDown());
}

void TZenMode::SplitterMoved(size_t splitter)
{
    const bool horizontal = splitter == 0 || splitter == 2;
    const size_t opposite = (splitter + 2) % 4;
    // Measured before the move took effect: the sizes now are this margin's new and the other's old.
    TZenAxis axis = AxisOf(splitter);
    // When the rule asks for symmetry, the facing margin takes this margin's size; otherwise it
    // keeps its own.
    if (ZenMarginsSymmetric(axis, AltDown())) {
        if (horizontal)
            SizeMargin(*FMargins[opposite], axis.This, -1);
        else
            SizeMargin(*FMargins[opposite], -1, axis.This);
    }
    TChildFormSettings& layout = FLayout;
    // Both margins of the axis are stored, because the symmetric case may have changed the
    // opposite one too. The values are read back from the controls after any resize.
    if (horizontal) {
        layout.ZenLeftMargin = FMargins[0]->Width();
        layout.ZenRightMargin = FMargins[2]->Width();
    } else {
        layout.ZenTopMargin = FMargins[1]->Height();
        layout.ZenBottomMargin = FMargins[3]->Height();
    }
}

void TZenMode::SplitterPaint(size_t splitter)
{
    TSplitter& bar = *FSplitters[splitter];
    TCanvas& canvas = bar.Canvas();
    canvas.Pen().SetWidth(1);
    // The level scales the tint: at 0 the line has the background's colour and disappears, at 1 it
    // has the full 0.3 tint.
    canvas.Pen().SetColor(TintColor(BaseColor(), 0.3f * FFadeLevel));
    const int w = bar.Width(), h = bar.Height();
    if (splitter == 0 || splitter == 2) {
        canvas.MoveTo(w / 2, 0);
        canvas.LineTo(w / 2, h);
        return;
    }
    // The top and bottom sides with their corners, joining the side splitters' lines.
    const int w1 = FSplitters[0]->Width() / 2;
    // The middle of the right splitter, seen from this bar's right end. With w = 858 and 9-pixel
    // splitters, w1 is 4 and x3 is 858 - 9 + 4 = 853. This fits only while AlignInsets keeps the
    // bar between the side margins.
    const int x3 = w - FSplitters[2]->Width() + FSplitters[2]->Width() / 2;
    if (splitter == 1) {
        canvas.MoveTo(w1, h);
        canvas.LineTo(w1, h / 2);
        canvas.LineTo(x3, h / 2);
        canvas.LineTo(x3, h);
    } else {
        canvas.MoveTo(w1, 0);
        canvas.LineTo(w1, h / 2);
        canvas.LineTo(x3, h / 2);
        // LineTo leaves out its end point, so the line runs to -1 to include the pixel in row 0.
        canvas.LineTo(x3, -1);
    }
}

bool TZenMode::CounterVisible() const { return FMargins[3]->Visible(); }

// Only marks the margin for repainting; the text is measured and drawn when the paint handler
// runs.
void TZenMode::SetCounterText(const String& text)
{
    FCounterText = text;
    FMargins[3]->Invalidate();
}

// Called both by the margin's paint handler and by RepaintCounter, so the canvas must already have
// a DC. FCounterRect carries the last text's place from one call to the next.
void TZenMode::PaintCounter()
{
    TPaintBox& box = *FMargins[3];
    TCanvas& canvas = box.Canvas();
    if (!canvas.Handle())
        return;
    const TProgramSettings* settings = FDoor.Settings();
    const bool fades = settings ? settings->Options.HideWordCount : true;
    const TColor base = BaseColor();
    // With HideWordCount off the tint stays at 0.6 whatever the fade level, so the counter remains
    // visible while the frame fades.
    const TColor textColor = TintColor(base, fades ? 0.6f * FFadeLevel : 0.6f);
    canvas.Font().SetColor(textColor);
    canvas.Brush().SetColor(base);
    // DrawTextW takes the colours from the DC, not from the canvas's objects.
    ::SetTextColor(canvas.Handle(), ColorToRGB(textColor));
    ::SetBkMode(canvas.Handle(), TRANSPARENT);
    const String& text = FCounterText;
    RECT measured{};
    ::DrawTextW(canvas.Handle(), reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &measured,
                DT_CALCRECT | DT_SINGLELINE | DT_CENTER);
    const int textWidth = measured.right - measured.left, textHeight = measured.bottom - measured.top;
    TRect next;
    // Centred by whole pixels: a box 800 wide and a text 101 wide give 400 - 50 = 350.
    next.Left = box.Width() / 2 - textWidth / 2;
    // Twelve pixels at 96 DPI, scaled to the window: 18 at 144 DPI.
    next.Top = MulDiv(12, FParts.Form->PixelsPerInch(), 96);
    next.Right = next.Left + textWidth;
    next.Bottom = next.Top + textHeight;
    // What the old text covered outside the new one is erased; the new text is drawn over the rest.
    const TRegionHandle oldRegion(
        ::CreateRectRgn(FCounterRect.Left, FCounterRect.Top, FCounterRect.Right, FCounterRect.Bottom));
    const TRegionHandle newRegion(::CreateRectRgn(next.Left, next.Top, next.Right, next.Bottom));
    ::CombineRgn(oldRegion.Get(), oldRegion.Get(), newRegion.Get(), RGN_XOR);
    const TBrushHandle brush(::CreateSolidBrush(ColorToRGB(base)));
    ::FillRgn(canvas.Handle(), oldRegion.Get(), brush.Get());
    FCounterRect = next;
    RECT target{next.Left, next.Top, next.Right, next.Bottom};
    // The text's own background first, so fading redraws do not pile up on the old pixels.
    ::FillRect(canvas.Handle(), &target, brush.Get());
    ::DrawTextW(canvas.Handle(), reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &target,
                DT_CENTER | DT_SINGLELINE);
}

void TZenMode::RepaintCounter()
{
    TPaintBox& box = *FMargins[3];
    if (!box.Visible() || !box.HandleAllocated())
        return;
    // Straight onto the box: only the counter's old and new places change.
    const ScopedWindowDC dc(box.Handle());
    box.Canvas().SetHandle(dc.Get());
    try {
        PaintCounter();
    } catch (...) {
        // The counter's repaint is cosmetic; the canvas must let go of the DC either way.
    }
    // Reached after a failed paint as well, so the canvas does not keep a DC that is released when
    // this method ends.
    box.Canvas().SetHandle(nullptr);
}

// The animation timer runs only in the two moving states, so reaching a resting state also stops
// the ticks.
void TZenMode::SetFadeState(uint8_t state)
{
    FFadeState = state;
    if (FAnimationTimer)
        FAnimationTimer->SetEnabled(state == FadeIn || state == FadeOut);
}

// Covers the documents on all pages, not just the active one, so switching tabs finds them in the
// same state. Pages without a document are skipped.
void TZenMode::SetDecorationsShown(bool show)
{
    SetFadeState(show ? FadeIn : FadeOut);
    for (int i = 0; i < FParts.PageCount(); ++i)
        if (TEditorForm* document = FParts.DocumentAt(i))
            SetDocumentDecorations(document, show);
}

void TZenMode::RestartHideCountdown()
{
    FHideControlTimer->SetEnabled(false);
    FHideControlTimer->SetInterval(5000);
    FHideControlTimer->SetEnabled(true);
}

void TZenMode::StopHideCountdown() { FHideControlTimer->SetEnabled(false); }

void TZenMode::AnimationTimerTimer()
{
    if (FFadeState == FadeShown || FFadeState == FadeHidden) {
        FAnimationTimer->SetEnabled(false);
        return;
    }
    // The step is worked out from the current state and level. The level is stored before
    // repainting, since SplitterPaint and PaintCounter read it.
    const TFadeStep step = NextFadeStep(FFadeState, FFadeLevel);
    FFadeLevel = step.Level;
    for (TSplitter* splitter : FSplitters)
        splitter->Invalidate();
    RepaintCounter();
    if (step.State != FFadeState)
        SetFadeState(step.State);
}

void TZenMode::HideControlTimerTimer()
{
    // Makes the countdown fire once. TrackMouse reads the stopped timer as a sign that the
    // decorations must be brought back.
    FHideControlTimer->SetEnabled(false);
    SetDecorationsShown(false);
}

// The order of the checks matters: outside zen mode, under a modal dialog, without real movement
// or outside the window, nothing changes, and the last position is kept.
void TZenMode::TrackMouse()
{
    if (FParts.PageControlControl->ShowHint || Application().ModalLevel() > 0)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (cursor.x == FLastMousePos.X && cursor.y == FLastMousePos.Y)
        return;
    RECT bounds{};
    ::GetWindowRect(FParts.Form->Handle(), &bounds);
    if (!::PtInRect(&bounds, cursor))
        return;
    // A running countdown means the decorations are already shown or fading in, so further
    // movement only restarts the five seconds.
    if (!FHideControlTimer->Enabled())
        SetDecorationsShown(true);
    RestartHideCountdown();
    FLastMousePos = {cursor.x, cursor.y};
}

bool TZenMode::EraseBackground(HDC dc)
{
    const TPageControlEx* strip = FParts.PageControlControl;
    if (!strip || strip->ShowHint)
        return false;
    const int cw = FParts.Form->ClientWidth(), ch = FParts.Form->ClientHeight();
    const TSplitter& top = *FSplitters[1];
    const TSplitter& bottom = *FSplitters[3];
    // With a client of 1200 by 800, 180-pixel margins and 9-pixel splitters, the bottom splitter
    // starts at 611 and this is 620. The bands are then rows 0 to 180, columns 0 to 180 and 1020
    // to 1200 beside the document, and rows 620 to 800.
    const int bandBottom = bottom.Top() + bottom.Height();
    const RECT bands[] = {
        {0, 0, cw, top.Top()},
        {0, top.Top(), FSplitters[0]->Left(), bandBottom},
        {FSplitters[2]->Left() + FSplitters[2]->Width(), top.Top(), cw, bandBottom},
        {0, bandBottom, cw, ch},
    };
    const TBrushHandle brush(::CreateSolidBrush(ColorToRGB(FParts.Form->Color())));
    for (const RECT& band : bands)
        ::FillRect(dc, &band, brush.Get());
    // True reports the background as handled although the middle was left unpainted, which avoids
    // flicker behind the document.
    return true;
}

void TZenMode::AlignInsets()
{
    if (FAligning || !FMargins[0]->Visible())
        return;
    // SetBounds can make the window align its controls again and come back here; the flag ends
    // that recursion.
    FAligning = true;
    const int left = FMargins[0]->Width(), right = FMargins[2]->Width();
    // A client of 1200 with margins of 180 leaves 840; a window narrower than its margins gives 0,
    // not a negative width.
    const int width = std::max(FParts.Form->ClientWidth() - left - right, 0);
    for (TControl* inset : {static_cast<TControl*>(FSplitters[1]), static_cast<TControl*>(FSplitters[3]),
                            static_cast<TControl*>(FMargins[3])})
        if (inset->Visible())
            inset->SetBounds(left, inset->Top(), width, inset->Height());
    FAligning = false;
}
