// TStatusBar: a subclassed msctls_statusbar32 window laid out by its parent's alignment.
#include "StatusBar.h"

#include "Canvas.h"
#include "CommonControls.h"

#include <commctrl.h>

#include <algorithm>

// Keeps the panels' texts, widths and looks in its own objects and mirrors them into the system's
// status bar by messages. Panel setters store a value, then have the bar resend either one part or
// the whole layout. Both resends do nothing while there is no window, and HandleCreated sends the
// full state, so everything may be set beforehand. In the other direction, WndProc turns the bar's
// draw requests and clicks into OnDrawPanel and OnClick.
int TStatusPanel::Index() const { return FBar.Panels().IndexOf(this); }

void TStatusPanel::SetText(const String& text)
{
    // An unchanged text stops here, which spares the immediate repaint that a new one causes.
    if (text == FText)
        return;
    FText = text;
    FBar.UpdatePanelText(Index(), true);
}

void TStatusPanel::SetWidth(int width)
{
    if (width == FWidth)
        return;
    FWidth = width;
    // A width shifts the right edge of the later parts too, so the whole layout is sent again.
    FBar.UpdateParts();
}

void TStatusPanel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    FBar.UpdatePanelText(Index(), false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle value)
{
    FStyle = value;
    FBar.UpdatePanelText(Index(), false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel value)
{
    FBevel = value;
    FBar.UpdatePanelText(Index(), false);
}

// The returned reference survives later additions, because the vector holds pointers and only
// those move when it grows. It ends with Delete or Clear.
TStatusPanel& TStatusPanels::Add()
{
    FItems.push_back(std::make_unique<TStatusPanel>(FBar));
    FBar.UpdateParts();
    return *FItems.back();
}

// The index must name an existing panel; it is not checked. Later panels move down by one, and
// UpdateParts resends their texts under the new indices.
void TStatusPanels::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
    FBar.UpdateParts();
}

void TStatusPanels::Clear()
{
    FItems.clear();
    FBar.UpdateParts();
}

int TStatusPanels::IndexOf(const TStatusPanel* panel) const noexcept
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == panel)
            return static_cast<int>(i);
    // UpdatePanelText ignores this value, so a panel outside the list changes nothing in the bar.
    return -1;
}

TStatusBar::TStatusBar(TComponent* owner) : TStdControl(owner), FPanels(*this), FCanvas(std::make_unique<TCanvas>())
{
    FAlign = TAlign::alBottom;
    FWidth = 200;
    FHeight = 19;
}

TStatusBar::~TStatusBar() { DestroyHandle(); }

void TStatusBar::CreateParams(TCreateParams& params)
{
    // The window class must be registered before a window of it can be created.
    NeedCommonControls(ICC_BAR_CLASSES);
    TStdControl::CreateParams(params);
    params.WinClassName = u"msctls_statusbar32";
    params.SystemClass = true;
    // The parent's alignment places the bar; the bar must not move itself.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (FSizeGrip)
        params.Style |= SBARS_SIZEGRIP;
}

void TStatusBar::HandleCreated()
{
    TStdControl::HandleCreated();
    // A new window knows nothing of the stored state: parts and texts go first, then the simple
    // text, then the mode that chooses between them.
    UpdateParts();
    ::SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(WStr(FSimpleText)));
    ::SendMessageW(Handle(), SB_SIMPLE, FSimplePanel, 0);
}

void TStatusBar::SetPanelWidths(const std::vector<int>& widths)
{
    bool changed = false;
    for (int i = 0; i < FPanels.Count() && i < static_cast<int>(widths.size()); ++i) {
        TStatusPanel& panel = FPanels[i];
        // Compared before the store below overwrites the old width. FWidth is written directly,
        // since SetWidth would lay the bar out once per panel.
        changed = changed || panel.FWidth != widths[static_cast<size_t>(i)];
        panel.FWidth = widths[static_cast<size_t>(i)];
    }
    if (changed)
        UpdateParts();
}

// Right edges of the parts; the last part reaches the end of the bar.
void TStatusBar::UpdateParts()
{
    if (!HandleAllocated())
        return;
    std::vector<int> edges;
    int right = 0;
    for (int i = 0; i < FPanels.Count(); ++i) {
        right += FPanels[i].Width();
        // Widths 50, 80 and 60 give the edges 50, 130 and -1, so the last panel's own width has no
        // effect on the layout.
        edges.push_back(i + 1 == FPanels.Count() ? -1 : right);
    }
    // Without panels the bar still gets one part, across its full width.
    if (edges.empty())
        edges.push_back(-1);
    ::SendMessageW(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    // After an addition or a deletion a part may belong to another panel, so each text and look is
    // sent anew.
    for (int i = 0; i < FPanels.Count(); ++i)
        UpdatePanelText(i, false);
}

void TStatusBar::UpdatePanelText(int index, bool repaint)
{
    if (!HandleAllocated() || index < 0 || index >= FPanels.Count())
        return;
    const TStatusPanel& panel = FPanels[index];
    // The low byte carries the part's index and the drawing flags are added above it: a raised
    // panel 2 gives 0x0202. pbLowered adds no flag, being the bar's default.
    WPARAM type = static_cast<WPARAM>(index);
    if (panel.FStyle == TStatusPanelStyle::psOwnerDraw)
        type |= SBT_OWNERDRAW;
    if (panel.FBevel == TStatusPanelBevel::pbNone)
        type |= SBT_NOBORDERS;
    else if (panel.FBevel == TStatusPanelBevel::pbRaised)
        type |= SBT_POPOUT;
    // A tab before the text centres it, two right-align it.
    String text = panel.FAlignment == TAlignment::taCenter         ? u"\t" + panel.FText
                  : panel.FAlignment == TAlignment::taRightJustify ? u"\t\t" + panel.FText
                                                                   : panel.FText;
    // An owner-drawn part carries its index instead of a text.
    const LPARAM data = panel.FStyle == TStatusPanelStyle::psOwnerDraw ? static_cast<LPARAM>(index)
                                                                       : reinterpret_cast<LPARAM>(WStr(text));
    ::SendMessageW(Handle(), SB_SETTEXTW, type, data);
    // Status texts change during long operations: they show at once, not at the next idle paint.
    if (repaint)
        Update();
}

void TStatusBar::SetSimplePanel(bool value)
{
    FSimplePanel = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), SB_SIMPLE, value, 0);
}

void TStatusBar::SetSimpleText(const String& text)
{
    // Stored even without a window, for HandleCreated to send later.
    FSimpleText = text;
    if (HandleAllocated()) {
        ::SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(WStr(text)));
        Update();
    }
}

void TStatusBar::SetSizeGrip(bool value)
{
    if (FSizeGrip == value)
        return;
    FSizeGrip = value;
    // The grip is a window style that CreateParams sets, so a change takes a new window.
    RecreateWnd();
}

TCanvas& TStatusBar::Canvas() { return *FCanvas; }

TRect TStatusBar::PanelRect(int index)
{
    // Zeroed first, so an index the bar rejects yields an empty rectangle.
    RECT r{};
    ::SendMessageW(Handle(), SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return {r.left, r.top, r.right, r.bottom};
}

void TStatusBar::DrawPanel(TStatusPanel& panel, const TRect& rect)
{
    if (OnDrawPanel)
        OnDrawPanel(*this, panel, rect);
}

void TStatusBar::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CN_DRAWITEM: {
        auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
        const auto index = static_cast<int>(item.itemID);
        // The canvas is tied to the item's device context only inside this block, so OnDrawPanel
        // must do its drawing before it returns.
        if (index >= 0 && index < FPanels.Count()) {
            PrepareCanvas(*FCanvas);
            ScopedCanvasHandle scope(*FCanvas, item.hDC);
            DrawPanel(FPanels[index], {item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom});
        }
        message.Result = TRUE;
        return;
    }
    case CN_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(message.LParam)->code == static_cast<UINT>(NM_CLICK) && OnClick)
            OnClick(*this);
        // Each notification is answered with 0 here, and none of them reaches the base class.
        message.Result = 0;
        return;
    default: break;
    }
    TStdControl::WndProc(message);
}
