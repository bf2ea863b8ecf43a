// TCustomTabControl and TTabControl: the common controls' tab strip: tabs with texts and images at
// any side, as tabs or buttons, owner-drawn on request; the page area inside is DisplayRect.
#pragma once

#include "StdControl.h"

#include <memory>
#include <vector>

class TCanvas;
class TImageList;

enum class TTabPosition : uint8_t { tpTop, tpBottom, tpLeft, tpRight };
enum class TTabStyle : uint8_t { tsTabs, tsButtons, tsFlatButtons };

class TCustomTabControl : public TStdControl {
public:
    explicit TCustomTabControl(TComponent* owner);
    ~TCustomTabControl() override;

    TTabPosition TabPosition() const noexcept { return FTabPosition; }
    void SetTabPosition(TTabPosition value);
    TTabStyle Style() const noexcept { return FStyle; }
    void SetStyle(TTabStyle value);
    bool MultiLine() const noexcept { return FMultiLine; }
    void SetMultiLine(bool value);
    // The tabs are drawn by OnDrawTab (or DrawTab of a derived class).
    bool OwnerDraw() const noexcept { return FOwnerDraw; }
    void SetOwnerDraw(bool value);
    bool HotTrack() const noexcept { return FHotTrack; }
    void SetHotTrack(bool value);
    bool ScrollOpposite() const noexcept { return FScrollOpposite; }
    void SetScrollOpposite(bool value);
    // Rows of several lines of tabs keep their natural widths instead of being stretched to the edge.
    bool RaggedRight() const noexcept { return FRaggedRight; }
    void SetRaggedRight(bool value);
    // A fixed tab size in pixels; 0 sizes each tab to its text.
    int TabWidth() const noexcept { return FTabWidth; }
    void SetTabWidth(int value);
    int TabHeight() const noexcept { return FTabHeight; }
    void SetTabHeight(int value);
    TImageList* Images() const noexcept { return FImages; }
    void SetImages(TImageList* images);

    // The selected tab among the shown tabs, -1 for none.
    int TabIndex();
    void SetTabIndex(int index);
    int TabCount();
    // A tab's rectangle in client pixels (empty for an index out of range).
    TRect TabRect(int index);
    // The tab at a client point, -1 for none.
    int IndexOfTabAt(int x, int y);
    // The area inside the tabs and the frame, in client pixels.
    TRect DisplayRect();
    // The arrows the control shows when its tabs do not fit on one line, or nullptr.
    HWND ScrollArrows() const noexcept;

    // After another tab was selected by the user.
    std::function<void(TCustomTabControl& sender)> OnChange;
    // Before the selection moves; clearing allowChange keeps the current tab.
    std::function<void(TCustomTabControl& sender, bool& allowChange)> OnChanging;
    // Draws an owner-drawn tab on Canvas().
    std::function<void(TCustomTabControl& sender, int tabIndex, const TRect& rect, bool active)> OnDrawTab;
    TCanvas& Canvas();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void AdjustClientRect(TRect& rect) override;
    virtual bool CanChange();
    virtual void Change();
    virtual void DrawTab(int tabIndex, const TRect& rect, bool active);
    // Puts the tabs into a new window.
    virtual void FillTabs() = 0;

    void InsertTabItem(int index, const String& text, int imageIndex);
    void SetTabItem(int index, const String& text, int imageIndex);
    void DeleteTabItem(int index);
    void ClearTabItems();

private:
    void SetStyleBit(bool& field, bool value);
    void PutTabItem(UINT msg, int index, const String& text, int imageIndex);

    TTabPosition FTabPosition = TTabPosition::tpTop;
    TTabStyle FStyle = TTabStyle::tsTabs;
    bool FMultiLine = false;
    bool FOwnerDraw = false;
    bool FHotTrack = false;
    bool FScrollOpposite = false;
    bool FRaggedRight = false;
    int FTabWidth = 0;
    int FTabHeight = 0;
    TImageList* FImages = nullptr; // not owned
    std::unique_ptr<TCanvas> FCanvas;
};

// The tab texts of a TTabControl, kept in step with its window.
class TTabStrings {
public:
    explicit TTabStrings(class TTabControl& control) : FControl(control) {}
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    const String& Strings(int index) const { return FItems.at(static_cast<size_t>(index)); }
    void SetStrings(int index, const String& s);
    int Add(const String& s);
    void Insert(int index, const String& s);
    void Delete(int index);
    void Clear();
    int IndexOf(const String& s) const noexcept;

private:
    TTabControl& FControl;
    std::vector<String> FItems;
};

class TTabControl : public TCustomTabControl {
public:
    explicit TTabControl(TComponent* owner);
    ~TTabControl() override;

    TTabStrings& Tabs() noexcept { return FTabs; }

protected:
    void FillTabs() override;

private:
    friend class TTabStrings;
    TTabStrings FTabs;
    int FTabIndex = -1;
};
