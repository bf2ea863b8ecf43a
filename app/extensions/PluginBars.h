// The plug-in side bars and tool-bar bands of one editor window: the four sides with their splitters
// and kept sizes, the band panels in the cool bar, the bands laid out when the window first shows,
// the events that tell plug-ins about closing, showing and hiding, and the text last dropped on them.
#pragma once

#include "app/extensions/PluginInterface.h"
#include "base/String.h"

#include <windows.h>

#include <array>
#include <vector>

class TChildForm;
class TCoolBand;
class TDragDropTarget;
class TPanelEx;
class TSplitter;

// Why a side bar closes: HM_CLOSECUSTOMBAR; the window closes or the plug-ins are re-ordered; a new
// bar opens on that side.
inline constexpr int32_t BarClosedByMessage = 0, BarClosedWithWindow = 1, BarReplaced = 2;

class TPluginBars {
public:
    explicit TPluginBars(TChildForm& window);
    ~TPluginBars();
    TPluginBars(const TPluginBars&) = delete;
    TPluginBars& operator=(const TPluginBars&) = delete;

    // The messages: results as the plug-ins read them.
    LRESULT OpenCustomBar(PluginApi::TCustomBarInfo& info);
    void CloseCustomBar(int32_t barId);
    LRESULT AddBand(PluginApi::TToolBarInfo& info);
    void RemoveBand(int32_t barId);
    void ShowBand(int32_t barId, bool visible);
    LRESULT GetDropText(WPARAM size, PluginApi::WideChar* buffer) const;

    // Closes one side (0 left, 1 top, 2 right, 3 bottom); false when it has no bar.
    bool CloseSide(int side, int32_t reason);
    // The window closes or the plug-ins are re-ordered: the four sides close (left, top, right,
    // bottom), then every band goes.
    void CloseAll();
    void RemoveAllBands();
    // After every plug-in had HE_CREATEFRAME at the window's first show: the bands added meanwhile, in
    // the order of the indexes they asked for.
    void LayOutPendingBands();
    // Text dropped on a side bar or a band panel.
    void DropText(TPanelEx& panel, const String& text);
    // The tool-bars menus' entry of a band chosen: the band shows or hides as HM_SHOWBAND does.
    void ToggleBand(int32_t barId);

    // For the window's menus and for tests.
    TPanelEx* SidePanel(int side) const noexcept { return FSides[static_cast<size_t>(side)].Panel; }
    TSplitter* SideSplitter(int side) const noexcept { return FSides[static_cast<size_t>(side)].Splitter; }
    const std::vector<TPanelEx*>& BandPanels() const noexcept { return FBands; }
    TCoolBand* BandOf(const TPanelEx* panel) const;

private:
    struct TSide {
        TPanelEx* Panel = nullptr; // owned by the window
        TSplitter* Splitter = nullptr;
        TDragDropTarget* Target = nullptr;
    };
    struct TPending {
        TCoolBand* Band;
        PluginApi::TToolBarInfo Info;
    };
    TPanelEx* CreateSide(int side);
    TPanelEx* FindBand(int32_t barId) const;
    void Host(TPanelEx& panel, HWND client, const String& title);
    void WatchDrops(TPanelEx& panel, bool band);
    int& KeptSize(int side) const;
    void Notify(uint32_t event, const void* record) const;
    void RememberWidth(TCoolBand& band);
    void FreePanel(TPanelEx* panel);
    // The window's tool-bars menus list the bands as they now are (caption, visibility, bar id).
    void UpdateMenuItems();

    TChildForm& FWindow;
    std::array<TSide, 4> FSides{};
    std::vector<TPanelEx*> FBands; // owned by the window, freed here
    std::vector<TDragDropTarget*> FBandTargets;
    std::vector<TPending> FPending;
    String FDropText;
    bool FHasDropText = false;
};

// The bars of a window, made on first use and dropped when the window goes.
TPluginBars& PluginBarsOf(TChildForm& window);
TPluginBars* FindPluginBars(const TChildForm& window);
void ForgetPluginBars(TChildForm& window);
