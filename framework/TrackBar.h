// TTrackBar: the common controls' track bar: a thumb on a range with ticks; OnChange fires when
// the position changes, by the user or by code.
#pragma once

#include "StdControl.h"

enum class TTrackBarOrientation : uint8_t { trHorizontal, trVertical };
enum class TTickMark : uint8_t { tmBottomRight, tmTopLeft, tmBoth };
enum class TTickStyle : uint8_t { tsNone, tsAuto };

class TTrackBar : public TStdControl {
public:
    explicit TTrackBar(TComponent* owner);
    ~TTrackBar() override;

    int Min() const noexcept { return FMin; }
    int Max() const noexcept { return FMax; }
    void SetMin(int value);
    void SetMax(int value);
    int Position() const noexcept { return FPosition; }
    void SetPosition(int value);
    // A tick every Frequency positions.
    int Frequency() const noexcept { return FFrequency; }
    void SetFrequency(int value);
    int PageSize() const noexcept { return FPageSize; }
    void SetPageSize(int value);
    int LineSize() const noexcept { return FLineSize; }
    void SetLineSize(int value);
    TTrackBarOrientation Orientation() const noexcept { return FOrientation; }
    void SetOrientation(TTrackBarOrientation value);
    // The thumb's length across the channel, in pixels.
    int ThumbLength() const noexcept { return FThumbLength; }
    void SetThumbLength(int value);
    TTickMark TickMarks() const noexcept { return FTickMarks; }
    void SetTickMarks(TTickMark value);
    TTickStyle TickStyle() const noexcept { return FTickStyle; }
    void SetTickStyle(TTickStyle value);
    bool SliderVisible() const noexcept { return FSliderVisible; }
    void SetSliderVisible(bool value);

    std::function<void(TTrackBar& sender)> OnChange;

    // Scales the thumb with the rest.
    void ChangeScale(int m, int d) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    virtual void Changed();

private:
    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FFrequency = 1;
    int FPageSize = 2;
    int FLineSize = 1;
    int FThumbLength = 20;
    TTrackBarOrientation FOrientation = TTrackBarOrientation::trHorizontal;
    TTickMark FTickMarks = TTickMark::tmBottomRight;
    TTickStyle FTickStyle = TTickStyle::tsAuto;
    bool FSliderVisible = true;
};
