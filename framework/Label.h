// TLabel: the system's STATIC text: "&" marks an accelerator that focuses FocusControl, a text too
// long for its box may end in an ellipsis, and AutoSize fits the box to the text.
#pragma once

#include "StdControl.h"

enum class TEllipsisPosition : uint8_t { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };

class TLabel : public TStdControl {
public:
    explicit TLabel(TComponent* owner);
    ~TLabel() override;

    // The control that an Alt+accelerator of the caption focuses.
    TWinControl* FocusControl = nullptr; // not owned
    bool ShowAccelChar() const noexcept { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    TEllipsisPosition EllipsisPosition() const noexcept { return FEllipsisPosition; }
    void SetEllipsisPosition(TEllipsisPosition value);
    bool WordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool value);
    TAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment value);
    // The box follows the text's size whenever the caption changes.
    bool AutoSize() const noexcept { return FAutoSize; }
    void SetAutoSize(bool value);

    std::function<void(TLabel& sender)> OnClick;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void CNCommand(WORD code) override;
    bool DialogChar(char16_t key) override;
    void AdjustBounds();

private:
    bool FShowAccelChar = true;
    TEllipsisPosition FEllipsisPosition = TEllipsisPosition::epNone;
    bool FWordWrap = false;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FAutoSize = true;
};
