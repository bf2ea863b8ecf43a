// The plug-in side bars and tool-bar bands of an editor window.
#include "app/extensions/PluginBars.h"

#include "app/window/WindowPopups.h"

#include "app/extensions/Plugin.h"
#include "app/extensions/PluginBarRules.h"
#include "app/extensions/PluginBuffers.h"
#include "app/window/ChildForm.h"
#include "app/window/CoolBandWidths.h"
#include "app/window/WindowMessages.h"
#include "framework/CoolBar.h"
#include "framework/Screen.h"
#include "framework/Splitter.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/PanelEx.h"
#include "ui/controls/ToolBarEx.h"

#include <algorithm>
#include <map>
#include <memory>

using PluginApi::TCustomBarCloseInfo;
using PluginApi::TCustomBarInfo;
using PluginApi::WideChar;
using PluginApi::HE_CUSTOMBARCLOSED;
using PluginApi::HE_CUSTOMBARCLOSING;
using PluginApi::HE_CUSTOMBARDROPTEXT;
using PluginApi::HE_TOOLBARCLOSED;
using PluginApi::HE_TOOLBARDROPTEXT;
using PluginApi::HE_TOOLBARSHOW;

namespace {

// Holds the plug-in bars of each window, made on first request by PluginBarsOf, looked up by
// FindPluginBars and dropped by ForgetPluginBars. A plug-in's window is hosted either in one of
// four side bars, kept in FSides as 0 left, 1 top, 2 right and 3 bottom, or in a cool bar band,
// whose panels are in FBands. Callers name a bar by its panel's sequence number. Bands added while
// the window initializes wait in FPending until LayOutPendingBands places them.
std::map<const TChildForm*, std::unique_ptr<TPluginBars>>& AllBars()
{
    static std::map<const TChildForm*, std::unique_ptr<TPluginBars>> bars;
    return bars;
}

String TextOf(const WideChar* text) { return text ? String(reinterpret_cast<const char16_t*>(text)) : String(); }

// Indexed by side number; opposite sides lie two apart, which CreateSide uses to find the other
// bar.
constexpr TAlign SideAlign[4] = {TAlign::alLeft, TAlign::alTop, TAlign::alRight, TAlign::alBottom};

} // namespace

TPluginBars::TPluginBars(TChildForm& window) : FWindow(window)
{
    // The bars of the window are looked up at each choice: they may be gone before the window.
    FWindow.Popups().OnTogglePluginBand = [w = &window](int barId) {
        if (TPluginBars* bars = FindPluginBars(*w))
            bars->ToggleBand(barId);
    };
}

TPluginBars::~TPluginBars() = default;

// Returns a reference into the window's layout settings, so assigning to it changes the settings
// directly.
int& TPluginBars::KeptSize(int side) const
{
    TChildFormSettings& layout = FWindow.LayoutSettings();
    switch (side) {
    case 0:
        return layout.LeftBarWidth;
    case 1:
        return layout.TopBarHeight;
    case 2:
        return layout.RightBarWidth;
    default:
        return layout.BottomBarHeight;
    }
}

// The record is read during the call only: callers pass locals, so a plug-in must copy what it
// wants to keep.
void TPluginBars::Notify(uint32_t event, const void* record) const
{
    if (PluginItems && FWindow.HandleAllocated())
        PluginItems->OnEvents(FWindow.Handle(), event, reinterpret_cast<LPARAM>(record));
}

void TPluginBars::Host(TPanelEx& panel, HWND client, const String& title)
{
    // A handle that is no window makes these calls fail quietly; the panel then keeps none.
    const TRect r = panel.GetPanelRect();
    if (client && ::IsWindow(client)) {
        ::MoveWindow(client, r.Left, r.Top, r.Width(), r.Height(), TRUE);
        ::SetParent(client, panel.Handle());
        panel.HostedWindow = client;
    }
    // The title is set even when no window was taken in; for a band, UpdateMenuItems uses it as
    // the menu text.
    panel.SetCaption(title);
}

void TPluginBars::WatchDrops(TPanelEx& panel, bool band)
{
    // Text dragged from another program onto the panel becomes the window's drop text.
    try {
        auto* target = FWindow.Make<TDragDropTarget>();
        target->OnDragDropText = [this, &panel](TWinControl&, int, int, const String& text) { DropText(panel, text); };
        target->SetTarget(&panel);
        // Band targets go into one list that FreePanel searches by panel, while a side keeps its
        // target in its own slot for CloseSide.
        if (band)
            FBandTargets.push_back(target);
        else
            for (TSide& side : FSides)
                if (side.Panel == &panel)
                    side.Target = target;
    } catch (...) {
        // Without OLE the bar works without drops.
    }
}

TPanelEx* TPluginBars::CreateSide(int side)
{
    TSide& s = FSides[static_cast<size_t>(side)];
    // The splitter marks a side as open; an open side is handed back unchanged.
    if (s.Splitter)
        return s.Panel;
    FWindow.BeginUpdate();
    TPanel* client = FWindow.ClientPanel();
    const bool horizontal = side == 0 || side == 2;
    const int opposite = (side + 2) % 4;
    const int clientExtent = horizontal ? client->ClientWidth() : client->ClientHeight();
    const int oppositeSize = FSides[static_cast<size_t>(opposite)].Splitter ? KeptSize(opposite) : 0;
    // With a client width of 1000, an opposite bar of 200 and a kept size of 700, the limit is 75
    // % of 800, so the bar gets 600.
    const int extent = SideBarExtent(KeptSize(side), clientExtent, oppositeSize);

    auto* panel = FWindow.Make<TPanelEx>();
    panel->SetBevelOuter(TBevelCut::bvNone);
    auto* splitter = FWindow.Make<TSplitter>();
    splitter->MinSize = 20;
    splitter->ResizeStyle = TResizeStyle::rsUpdate;
    splitter->SetCursor(horizontal ? crHSplit : crVSplit);
    // The side number is captured and the slot looked up at each move, so a slot that has been
    // emptied meanwhile is noticed.
    splitter->OnMoved = [this, side](TSplitter&) {
        const TSide& moved = FSides[static_cast<size_t>(side)];
        if (moved.Splitter && moved.Panel)
            KeptSize(side) = side == 0 || side == 2 ? moved.Panel->Width() : moved.Panel->Height();
    };
    const int cw = client->ClientWidth(), ch = client->ClientHeight();
    // The splitter is put on the inner edge of the panel and at least 20 pixels from the client's
    // edge, even for a smaller panel. On the right, with width 1000 and extent 180, the panel
    // starts at 820 and the 3 pixel splitter at 817; with extent 0 the splitter starts at 977.
    switch (side) {
    case 0:
        panel->SetBounds(0, 0, extent, ch);
        splitter->SetBounds(std::max(extent, 20), 0, 3, ch);
        break;
    case 1:
        panel->SetBounds(0, 0, cw, extent);
        splitter->SetBounds(0, std::max(extent, 20), cw, 3);
        break;
    case 2:
        panel->SetBounds(cw - extent, 0, extent, ch);
        splitter->SetBounds(std::min(cw - extent, cw - 20) - 3, 0, 3, ch);
        break;
    default:
        panel->SetBounds(0, ch - extent, cw, extent);
        splitter->SetBounds(0, std::min(ch - extent, ch - 20) - 3, cw, 3);
        break;
    }
    panel->SetAlign(SideAlign[side]);
    splitter->SetAlign(SideAlign[side]);
    panel->SetParent(client);
    splitter->SetParent(client);
    s.Panel = panel;
    s.Splitter = splitter;
    // The size the panel really got becomes the kept size, so a bar cut down by the limit opens at
    // the smaller size next time.
    KeptSize(side) = horizontal ? panel->Width() : panel->Height();
    FWindow.EndUpdate();
    // WatchDrops finds the side by comparing panels, so s.Panel has to be set by now.
    WatchDrops(*panel, false);
    return panel;
}

LRESULT TPluginBars::OpenCustomBar(TCustomBarInfo& info)
{
    const int side = info.iPos;
    // A position outside 0 to 3 opens nothing and answers 0 in place of a bar number.
    if (side < 0 || side > 3)
        return 0;
    // A side holds one bar. The plug-ins hear that the old one closes, with BarReplaced as reason,
    // before the new panel exists.
    CloseSide(side, BarReplaced);
    TPanelEx* panel = CreateSide(side);
    Host(*panel, static_cast<HWND>(info.hwndClient), TextOf(info.pszTitle));
    info.hwndBar = panel->Handle();
    // On a monitor whose DPI differs from the screen's the plug-ins are told the window's value.
    // The message is posted, so it is handled when the queue is next read and not inside this
    // call.
    if (FWindow.PixelsPerInch() != Screen().PixelsPerInch() && FWindow.HandleAllocated())
        ::PostMessageW(FWindow.Handle(), VM_NOTIFYPLUGINS, WindowEvent::HE_DPICHANGED, FWindow.PixelsPerInch());
    return static_cast<LRESULT>(panel->SequenceNumber());
}

void TPluginBars::CloseCustomBar(int32_t barId)
{
    for (int side = 0; side < 4; ++side)
        if (TPanelEx* panel = FSides[static_cast<size_t>(side)].Panel;
            panel && static_cast<int32_t>(panel->SequenceNumber()) == barId) {
            CloseSide(side, BarClosedByMessage);
            return;
        }
}

bool TPluginBars::CloseSide(int side, int32_t reason)
{
    TSide& s = FSides[static_cast<size_t>(side)];
    if (!s.Splitter)
        return false;
    FWindow.BeginUpdate();
    // Number, side and reason are copied now because HE_CUSTOMBARCLOSED reports them after the
    // panel is gone.
    const TCustomBarCloseInfo info{static_cast<int32_t>(s.Panel->SequenceNumber()), side, reason};
    // While the plug-ins hear this their window is still in the panel: one that keeps it takes it out.
    Notify(HE_CUSTOMBARCLOSING, &info);
    // The drop target refers to the panel in its handler, so it is freed before the panel.
    if (s.Target)
        FWindow.FreeComponent(s.Target);
    FWindow.FreeComponent(s.Splitter);
    FWindow.FreeComponent(s.Panel); // destroys the panel's window and any plug-in window left in it
    // The slot is emptied before the closed event goes out, so lookups made during that event no
    // longer find the freed panel.
    s = TSide{};
    // A control that goes leaves its room as it was: the editor takes the bar's room back now, not at
    // the window's next resize.
    if (TPanel* client = FWindow.ClientPanel())
        client->Realign();
    Notify(HE_CUSTOMBARCLOSED, &info);
    FWindow.EndUpdate();
    return true;
}

// Accepts null, so the result of FindBand can be passed in unchecked; an unknown bar number then
// ends as no band.
TCoolBand* TPluginBars::BandOf(const TPanelEx* panel) const
{
    TCoolBarEx* bar = FWindow.CoolBarControl();
    return bar && panel ? bar->FindBand(panel) : nullptr;
}

TPanelEx* TPluginBars::FindBand(int32_t barId) const
{
    for (TPanelEx* panel : FBands)
        if (static_cast<int32_t>(panel->SequenceNumber()) == barId)
            return panel;
    return nullptr;
}

void TPluginBars::RememberWidth(TCoolBand& band) { FWindow.BandWidths().Remember(band, band.Width()); }

LRESULT TPluginBars::AddBand(PluginApi::TToolBarInfo& info)
{
    TCoolBarEx* coolBar = FWindow.CoolBarControl();
    if (!coolBar)
        return 0;
    auto* panel = FWindow.Make<TPanelEx>();
    panel->SetBevelOuter(TBevelCut::bvNone);
    FBands.push_back(panel);
    TToolBarEx* standard = FWindow.ToolBar(TWindowBar::Standard);
    // A band is as high as the standard tool bar, or 22 pixels when the window has none.
    const int height = standard ? standard->Height() : 22;
    panel->SetBounds(0, 0, 100, height);
    TCoolBand& band = coolBar->AddBand();
    // Hidden while it is being set up; its visibility is decided below or in LayOutPendingBands.
    band.SetVisible(false);
    band.SetControl(panel);
    band.SetMinHeight(height);
    band.SetStyle(RBBS_USECHEVRON | RBBS_GRIPPERALWAYS);
    panel->SetParent(coolBar);
    if (FWindow.IsInitializing()) {
        // The band exists at once but stays hidden, and its wanted place, break and width wait
        // until LayOutPendingBands can weigh them against the saved layout.
        FPending.push_back({&band, info});
    } else {
        band.SetVisible(info.bVisible != 0);
        // An index outside the present bands leaves the new band where AddBand put it.
        if (info.nIndex >= 0 && info.nIndex < coolBar->BandCount())
            band.SetIndex(info.nIndex);
        band.SetBreak(info.bBreak != 0);
        if (info.nWidth > 0)
            band.SetWidth(info.nWidth);
        RememberWidth(band);
    }
    const String title = TextOf(info.pszTitle);
    Host(*panel, static_cast<HWND>(info.hwndClient), title);
    band.SetText(title);
    // The plug-in gets the panel's handle through its own record and the bar number as the result.
    info.hwndBar = panel->Handle();
    WatchDrops(*panel, true);
    UpdateMenuItems();
    return static_cast<LRESULT>(panel->SequenceNumber());
}

// Removes a band without telling the plug-ins; RemoveAllBands sends its events before coming here.
void TPluginBars::FreePanel(TPanelEx* panel)
{
    if (TCoolBand* band = BandOf(panel)) {
        // FPending holds plain band pointers. The entry must go before DeleteBand, or
        // LayOutPendingBands would later use a deleted band.
        FPending.erase(std::remove_if(FPending.begin(), FPending.end(), [band](const TPending& p) { return p.Band == band; }),
                       FPending.end());
        FWindow.BandWidths().Forget(*band);
        TCoolBarEx* coolBar = FWindow.CoolBarControl();
        coolBar->DeleteBand(band->Index());
    }
    for (auto it = FBandTargets.begin(); it != FBandTargets.end(); ++it)
        if ((*it)->Target() == panel) {
            FWindow.FreeComponent(*it);
            FBandTargets.erase(it);
            break;
        }
    // Taken out of the list before it is freed, because UpdateMenuItems walks FBands and reads
    // each panel.
    FBands.erase(std::remove(FBands.begin(), FBands.end(), panel), FBands.end());
    FWindow.FreeComponent(panel); // and with it the plug-in window inside it
    UpdateMenuItems();
}

void TPluginBars::UpdateMenuItems()
{
    // The whole list is built anew each time, so each change to a band's presence or visibility
    // has to end with this call.
    std::vector<TWindowPopups::TPluginBandItem> items;
    for (const TPanelEx* panel : FBands) {
        const TCoolBand* band = BandOf(panel);
        items.push_back({panel->Caption(), band && band->Visible(), static_cast<int>(panel->SequenceNumber())});
    }
    FWindow.Popups().SetPluginBandItems(std::move(items));
}

void TPluginBars::ToggleBand(int32_t barId)
{
    if (const TCoolBand* band = BandOf(FindBand(barId)))
        ShowBand(barId, !band->Visible());
}

void TPluginBars::RemoveBand(int32_t barId)
{
    if (TPanelEx* panel = FindBand(barId))
        FreePanel(panel);
}

void TPluginBars::ShowBand(int32_t barId, bool visible)
{
    TPanelEx* panel = FindBand(barId);
    TCoolBand* band = BandOf(panel);
    // A band already in the wanted state causes no event and no width change.
    if (!band || band->Visible() == visible)
        return;
    PluginApi::TToolBarInfo info{};
    info.nBarID = static_cast<int32_t>(panel->SequenceNumber());
    info.bVisible = visible ? 1 : 0;
    info.nIndex = band->Index();
    info.bBreak = band->Break() ? 1 : 0;
    // The remembered width is reported rather than the band's present one, and 0 when none is
    // remembered.
    info.nWidth = FWindow.BandWidths().Remembered(*band).value_or(0);
    // Hiding saves the visible widths before the change, and showing restores them after it, so
    // both steps see the right set of visible bands.
    if (!visible)
        FWindow.BandWidths().SaveVisible();
    band->SetVisible(visible);
    if (visible)
        FWindow.BandWidths().RestoreVisible();
    UpdateMenuItems();
    Notify(HE_TOOLBARSHOW, &info);
}

void TPluginBars::RemoveAllBands()
{
    // The plug-ins hear about each band first, while all the panels and the windows in them still
    // exist; only then does the second loop free them.
    for (TPanelEx* panel : FBands) {
        PluginApi::TToolBarInfo info{};
        info.nBarID = static_cast<int32_t>(panel->SequenceNumber());
        info.nReason = 1;
        if (TCoolBand* band = BandOf(panel)) {
            info.bVisible = band->Visible() ? 1 : 0;
            info.nIndex = band->Index();
            info.bBreak = band->Break() ? 1 : 0;
            info.nWidth = FWindow.BandWidths().Remembered(*band).value_or(0);
        }
        Notify(HE_TOOLBARCLOSED, &info);
    }
    // FreePanel takes the panel out of FBands, which is what brings this loop to its end.
    while (!FBands.empty())
        FreePanel(FBands.back());
}

void TPluginBars::CloseAll()
{
    for (int side = 0; side < 4; ++side)
        CloseSide(side, BarClosedWithWindow);
    RemoveAllBands();
}

void TPluginBars::LayOutPendingBands()
{
    TCoolBarEx* coolBar = FWindow.CoolBarControl();
    // The list is taken over whole, so each waiting band is laid out once; without a cool bar the
    // wishes are dropped.
    std::vector<TPending> pending = std::move(FPending);
    FPending.clear();
    if (!coolBar)
        return;
    // Lower wished positions are placed first, so that a band asking for 1 is in place before one
    // asking for 2. Equal wishes keep the order in which the bands were added.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const TPending& a, const TPending& b) { return a.Info.nIndex < b.Info.nIndex; });
    for (const TPending& entry : pending) {
        TCoolBand& band = *entry.Band;
        if (!band.Visible())
            band.SetVisible(entry.Info.bVisible != 0);
        int index = entry.Info.nIndex;
        bool brk = entry.Info.bBreak != 0;
        int width = entry.Info.nWidth;
        // What was saved for this band ID goes before the plug-in's wish, value by value: the
        // break always, the index when it is in range, the width when above 0. A wish of index 2
        // and width 120 with saved index 1 and width 0 gives index 1 and width 120.
        for (const ::TToolBarInfo& saved : SavedPluginBands)
            if (saved.BandId == static_cast<int32_t>(band.ID())) {
                if (saved.Index >= 0 && saved.Index < coolBar->BandCount())
                    index = saved.Index;
                brk = saved.Break;
                if (saved.Width > 0)
                    width = saved.Width;
                break;
            }
        if (index >= 0 && index < coolBar->BandCount())
            band.SetIndex(index);
        band.SetBreak(brk);
        if (width > 0)
            band.SetWidth(width);
        RememberWidth(band);
    }
    UpdateMenuItems();
}

void TPluginBars::DropText(TPanelEx& panel, const String& text)
{
    // Stored before the event goes out, since the event carries just the bar's number and the text
    // is fetched through GetDropText. One text is kept for all bars of the window, so the next
    // drop replaces it.
    FDropText = text;
    FHasDropText = true;
    const bool band = std::find(FBands.begin(), FBands.end(), &panel) != FBands.end();
    if (PluginItems && FWindow.HandleAllocated())
        PluginItems->OnEvents(FWindow.Handle(), band ? HE_TOOLBARDROPTEXT : HE_CUSTOMBARDROPTEXT,
                              static_cast<LPARAM>(panel.SequenceNumber()));
}

LRESULT TPluginBars::GetDropText(WPARAM size, WideChar* buffer) const
{
    // Reading does not clear the text, so it can be fetched again until the next drop.
    if (!FHasDropText || FDropText.empty())
        return 0;
    return AnswerText(FDropText, BufferSize(size), buffer);
}

TPluginBars& PluginBarsOf(TChildForm& window)
{
    // Looking up the key adds an empty slot, which is filled right after; FindPluginBars uses find
    // so that a mere question adds nothing.
    auto& slot = AllBars()[&window];
    if (!slot)
        slot = std::make_unique<TPluginBars>(window);
    return *slot;
}

TPluginBars* FindPluginBars(const TChildForm& window)
{
    const auto found = AllBars().find(&window);
    return found == AllBars().end() ? nullptr : found->second.get();
}

// Destroying the entry sends no events and closes no bars, so CloseAll has to run first if the
// plug-ins are to hear of it. The key is the window's address, so the entry must not outlive the
// window.
void ForgetPluginBars(TChildForm& window) { AllBars().erase(&window); }
