// The buttons of the Macros and Markers bars, the menu entries that stand for marker buttons and
// the items the editor context menu generates.
#pragma once

#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include <cstdint>

class TMacroToolButton : public TToolButton {
public:
    using TToolButton::TToolButton;
    String FileName; // the macro file, full path
};

// The bits of a marker's Flags.
namespace MarkerFlag {
inline constexpr uint8_t WholeWord = 0x01;
inline constexpr uint8_t MatchCase = 0x04;
inline constexpr uint8_t RegEx = 0x10;
inline constexpr uint8_t Enabled = 0x20;
inline constexpr uint8_t Titled = 0x80;
} // namespace MarkerFlag

class TMarkerToolButton : public TToolButton {
public:
    using TToolButton::TToolButton;
    String Text;       // what the marker marks
    int Kind = 0;      // colour index 0 to 7, also the image while enabled; a disabled marker shows 8
    uint8_t Flags = 0; // MarkerFlag bits
    String Title;
};

// A menu entry for one marker word: checked while its marker is enabled.
class TMarkerMenuItem : public TMenuItem {
public:
    using TMenuItem::TMenuItem;
    TMarkerToolButton* Button() const noexcept { return FButton; }
    void SetButton(TMarkerToolButton* button)
    {
        if (FButton) {
            // Both sides forget each other; on destruction the component base does this.
            FButton->RemoveFreeNotification(this);
            RemoveFreeNotification(FButton);
        }
        FButton = button;
        if (FButton)
            FreeNotification(FButton);
    }

protected:
    void Notification(TComponent* component) override
    {
        if (component == FButton)
            FButton = nullptr;
        TMenuItem::Notification(component);
    }

private:
    TMarkerToolButton* FButton = nullptr; // not owned: a button of the Markers bar
};

// An item the editor context menu makes as it opens; all of them go before the next opening.
class TPopupMenuItem : public TMenuItem {
public:
    using TMenuItem::TMenuItem;
};

// An item made at run time: bound to action (whose caption it shows unless caption is given), or a
// text item; "-" makes a separator, whose hint is a space.
inline void SetUpMenuItem(TMenuItem& item, const String& caption, TAction* action)
{
    item.SetAction(action);
    if (!action || !caption.empty())
        item.SetCaption(caption);
    if (caption == u"-")
        item.SetHint(u" ");
}

// Such an item added at the end of parent's items; owner (the window) owns it.
inline TMenuItem* AddMenuItem(TComponent& owner, TMenuItem* parent, const String& caption, TAction* action = nullptr)
{
    TMenuItem* item = owner.Make<TMenuItem>();
    SetUpMenuItem(*item, caption, action);
    parent->Add(item);
    return item;
}
