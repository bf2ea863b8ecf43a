// TCustomPanel and TPanel: a painted container with bevels, a border and an optional centred
// caption; it lays out its aligned children inside the bevels.
#pragma once

#include "CustomControl.h"
#include "StdControl.h"

enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* owner);
    ~TCustomPanel() override;

    TBevelCut BevelInner() const noexcept { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const noexcept { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const noexcept { return FBevelWidth; }
    void SetBevelWidth(int value);
    // Space in pixels between the bevels and the children.
    int BorderWidth() const noexcept { return FBorderWidth; }
    void SetBorderWidth(int value);
    bool ShowCaption() const noexcept { return FShowCaption; }
    void SetShowCaption(bool value);
    TAlignment Alignment = TAlignment::taCenter;

    std::function<void(TCustomPanel& sender)> OnResize;
    std::function<void(TCustomPanel& sender)> OnDblClick;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void AdjustClientRect(TRect& rect) override;
    void Paint() override;
    virtual void Resize();

private:
    int BevelSize() const noexcept;

    TBevelCut FBevelInner = TBevelCut::bvNone;
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    bool FShowCaption = true;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
};
