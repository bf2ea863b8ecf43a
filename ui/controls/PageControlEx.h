// The document tab control: TPageControlEx and its pages TTabSheetEx. Over the dark page control it
// puts close buttons on the tabs (or one at the right end of the strip), the modified mark on a
// modified document's button and the read-only icon, fires OnCloseButtonClick for a left click or a
// middle press on a close button, and keeps the dragged tab hot while a tab is dragged.
#pragma once

#include "CloseButton.h"
#include "PageControl.h"
#include "TabButtons.h"
#include "TabHighlight.h"

#include <functional>
#include <memory>

class TPageControlEx;

class TTabSheetEx : public DarkModeClasses::TTabSheet {
public:
    explicit TTabSheetEx(TComponent* owner);
    ~TTabSheetEx() override;

    // Setting them repaints nothing: the owner calls UpdateTabButtons afterwards.
    bool Modified() const noexcept { return FModified; }
    void SetModified(bool value) noexcept { FModified = value; }
    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool value) noexcept { FReadOnly = value; }

    TCloseButton* CloseButton() const noexcept { return FCloseButton.get(); }
    TIconImage* ReadOnlyIcon() const noexcept { return FReadOnlyIcon.get(); }

private:
    friend class TPageControlEx;
    bool FModified = false;
    bool FReadOnly = false;
    std::unique_ptr<TCloseButton> FCloseButton;
    std::unique_ptr<TIconImage> FReadOnlyIcon;
};

class TPageControlEx : public DarkModeClasses::TPageControl {
public:
    explicit TPageControlEx(TComponent* owner);
    ~TPageControlEx() override;

    TCloseButtonPosition CloseButtonPosition() const noexcept { return FCloseButtonPosition; }
    // Always lays the buttons out again, also for the same value.
    void SetCloseButtonPosition(TCloseButtonPosition value);
    // Modified documents show their button (with the modified mark) whatever the position.
    bool DirtyIndicator() const noexcept { return FDirtyIndicator; }
    void SetDirtyIndicator(bool value) noexcept { FDirtyIndicator = value; }
    TCloseButton* WindowCloseButton() const noexcept { return FWindowCloseButton.get(); }

    // Creates, frees, shows, hides and places every close button and read-only icon.
    void UpdateTabButtons();
    // Selects the active tab again (after deselecting every tab when asked) and tells the parent,
    // so the page switch runs as after a user's click.
    void ReselectActiveTab(bool deselect);
    // The width the tab painter keeps free at the right end of page index's tab.
    int GetTabButtonsWidth(int index);
    // The owner form's pixels per inch, else the screen's.
    int GetPixelsPerInch() const;
    bool IsTabHighlightOn() const noexcept override { return HighlightActiveTab(); }

    // While a tab of this control is dragged, the tab under the pointer stays hot; the end of the
    // drag clears it.
    void DragOver(TDragObject& source, int x, int y, TDragState state, bool& accept) override;
    void DoEndDrag(TControl* target, int x, int y) override;

    // Sender is this control; index the tab of the clicked button (its sheet's TabIndex, -1 when
    // hidden) or, for the strip's own button, the active page index.
    std::function<void(TPageControlEx& sender, int index)> OnCloseButtonClick;
    // The wheel over the strip (screen coordinates); handled stops the down/up events.
    std::function<void(TPageControlEx& sender, TShiftState shift, int wheelDelta, POINT mousePos, bool& handled)>
        OnMouseWheel;
    std::function<void(TPageControlEx& sender, TShiftState shift, POINT mousePos, bool& handled)> OnMouseWheelDown;
    std::function<void(TPageControlEx& sender, TShiftState shift, POINT mousePos, bool& handled)> OnMouseWheelUp;

    void WndProc(TMessage& message) override;

protected:
    void HandleCreated() override;
    void Change() override;
    int TabButtonsWidth(int index) override;
    bool CloseButtonAtWindowSide() const noexcept override
    {
        return FCloseButtonPosition == TCloseButtonPosition::cbpRightSideOfWindow;
    }

private:
    // A tab's rectangle as its close button sits on it.
    TRect ButtonTabRect(TRect tabRect, bool active) const;
    // A close button on this control for a page (none: the strip's own button).
    std::unique_ptr<TCloseButton> MakeCloseButton(TTabSheetEx* sheet);
    void AttachButton(TCloseButton& button);
    void ScaleToOwner(TControl& control);
    void CloseButtonClick(TCloseButton& button);
    void CloseButtonMouseDown(TCloseButton& button, TMouseButton mouseButton);
    void FreeButtons();
    void MouseWheel(const TMessage& message);
    // Rows of tabs while they take at most a third of the height, else one row that scrolls.
    void FitRows();

    // The tab count and the size of the strip when rows last did not fit (Count -1: none since).
    struct TRowsTrial {
        int Count = -1;
        int Width = 0;
        int Height = 0;
    };
    TRowsTrial FRowsMissed;

    TCloseButtonPosition FCloseButtonPosition = TCloseButtonPosition::cbpNone;
    bool FDirtyIndicator = false;
    bool FDestroying = false;
    std::unique_ptr<TCloseButton> FWindowCloseButton;
};
