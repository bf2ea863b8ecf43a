// TUpDown: the common controls' up-down arrows: a position in a range, stepped by the arrows or
// the arrow keys, optionally shown in a buddy control.
#pragma once

#include "StdControl.h"

enum class TUDOrientation : uint8_t { udVertical, udHorizontal };
// The arrow pressed: btNext raises the position, btPrev lowers it.
enum class TUDBtnType : uint8_t { btNext, btPrev };

class TUpDown : public TStdControl {
public:
    explicit TUpDown(TComponent* owner);
    ~TUpDown() override;

    int Min() const noexcept { return FMin; }
    int Max() const noexcept { return FMax; }
    void SetMin(int value);
    void SetMax(int value);
    int Position();
    void SetPosition(int value);
    int Increment() const noexcept { return FIncrement; }
    void SetIncrement(int value);
    TUDOrientation Orientation() const noexcept { return FOrientation; }
    void SetOrientation(TUDOrientation value);
    // From Max the next step goes to Min and back.
    bool Wrap() const noexcept { return FWrap; }
    void SetWrap(bool value);
    bool ArrowKeys() const noexcept { return FArrowKeys; }
    void SetArrowKeys(bool value);
    // The control that shows the position as its text.
    TWinControl* Associate() const noexcept { return FAssociate; }
    void SetAssociate(TWinControl* control);

    // An arrow moved the position (after the change).
    std::function<void(TUpDown& sender, TUDBtnType button)> OnClick;
    // Before an arrow moves the position; clearing allowChange keeps it.
    std::function<void(TUpDown& sender, bool& allowChange)> OnChanging;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    virtual void Click(TUDBtnType button);
    virtual bool CanChange();

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FIncrement = 1;
    TUDOrientation FOrientation = TUDOrientation::udVertical;
    bool FWrap = false;
    bool FArrowKeys = true;
    TWinControl* FAssociate = nullptr; // not owned
    TUDBtnType FLastButton = TUDBtnType::btNext;
    bool FRefused = false; // the step that OnChanging refused is not a click

};
