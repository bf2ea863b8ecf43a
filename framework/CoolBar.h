// TCoolBar: the common controls' rebar: bands that each hold a control (a tool bar) with a text,
// an image, a width, a minimum height and line breaks the user can rearrange; a band too narrow for
// its control may show a chevron. The bar's height follows its bands.
#pragma once

#include "StdControl.h"

#include <commctrl.h>

#include <memory>
#include <vector>

class TCoolBar;
class TImageList;

class TCoolBand {
public:
    explicit TCoolBand(TCoolBar& bar);
    TCoolBand(const TCoolBand&) = delete;
    TCoolBand& operator=(const TCoolBand&) = delete;

    TCoolBar& CoolBar() const noexcept { return FBar; }
    // The band's control; it becomes a child of the cool bar.
    TWinControl* Control() const noexcept { return FControl; }
    void SetControl(TWinControl* control);
    // The band starts a new row.
    bool Break();
    void SetBreak(bool value);
    // Pixels; read from the window, where the user may have dragged it.
    int Width();
    void SetWidth(int value);
    int MinHeight() const noexcept { return FMinHeight; }
    void SetMinHeight(int value);
    int MinWidth() const noexcept { return FMinWidth; }
    void SetMinWidth(int value);
    // The width the band wants (its control's), beyond which no chevron shows.
    int IdealWidth() const noexcept { return FIdealWidth; }
    void SetIdealWidth(int value);
    const String& Text() const noexcept { return FText; }
    void SetText(const String& text);
    int ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(int value);
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool value);
    // The band's identifier in the window's notifications; unique within the bar.
    UINT ID() const noexcept { return FID; }
    // Place among the bands, as the window orders them now.
    int Index();
    void SetIndex(int value);
    // RBBS_ flags beyond the ones the properties set (RBBS_USECHEVRON, RBBS_GRIPPERALWAYS...).
    UINT Style() const noexcept { return FStyle; }
    void SetStyle(UINT value);

private:
    friend class TCoolBar;
    void Apply();
    void Fill(REBARBANDINFOW& info, UINT mask) const;

    TCoolBar& FBar;
    TWinControl* FControl = nullptr; // not owned
    bool FBreak = false;
    int FWidth = 100;
    int FMinHeight = 25;
    int FMinWidth = 0;
    int FIdealWidth = 0;
    String FText;
    int FImageIndex = -1;
    bool FVisible = true;
    UINT FID;
    UINT FStyle = 0;
};

class TCoolBar : public TStdControl {
public:
    explicit TCoolBar(TComponent* owner);
    ~TCoolBar() override;

    int BandCount() const noexcept { return static_cast<int>(FBands.size()); }
    // Bands in the order the window shows them.
    TCoolBand& Bands(int index);
    TCoolBand& AddBand();
    void DeleteBand(int index);
    TCoolBand* FindBand(const TControl* control) const noexcept;
    bool Vertical() const noexcept { return FVertical; }
    void SetVertical(bool value);
    TImageList* Images() const noexcept { return FImages; }
    void SetImages(TImageList* images);
    // Bands stay in their order; the user can still resize them.
    bool FixedOrder() const noexcept { return FFixedOrder; }
    void SetFixedOrder(bool value);
    // The bar's height follows its rows of bands.
    bool AutoSize = true;

    // The user moved or resized bands (the program's own band changes and resizing of the bar
    // do not fire it).
    std::function<void(TCoolBar& sender)> OnChange;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    // A band whose control goes away keeps no link to it.
    void ControlRemoved(TControl* control) noexcept override;
    // A hidden band's control gets its window when the band is first shown.
    bool DefersChildHandle(const TWinControl& child) const noexcept override;
    void ChildHandleCreated(TWinControl& child) override;
    virtual void Change();

private:
    friend class TCoolBand;
    void InsertWindowBand(TCoolBand& band, int position);
    int WindowIndexOf(const TCoolBand& band);
    void SortByWindow();
    void FitHeight();

    std::vector<std::unique_ptr<TCoolBand>> FBands;
    bool FVertical = false;
    bool FFixedOrder = false;
    TImageList* FImages = nullptr; // not owned
    UINT FNextID = 100;
    // Mouse and keyboard messages being handled: the rebar's layout notifications meanwhile come
    // from the user's own changes.
    int FUserInput = 0;
    bool FDragging = false;
};
