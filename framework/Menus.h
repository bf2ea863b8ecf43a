// Menus: TMenuItem trees with captions, accelerators, hints, action links, checks, radio groups,
// sub-items and separators; TMainMenu as a form's menu bar; TPopupMenu shown at a screen point.
// Sub-menus are filled from the items each time they open, so they always show the current state.
#pragma once

#include "ActnList.h"
#include "base/Types.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

class TMenu;
class TForm;

class TMenuItem : public TComponent, public TActionClient {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    // "-" makes a separator; "&" marks the accelerator ("&&" is an ampersand).
    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& caption);
    bool IsLine() const noexcept { return FCaption == u"-"; }
    const String& Hint() const noexcept { return FHint; }
    void SetHint(const String& hint) { FHint = hint; }
    int HelpContext = 0;
    bool Checked() const noexcept { return FChecked; }
    void SetChecked(bool checked);
    bool RadioItem = false;
    int GroupIndex = 0;
    bool AutoCheck = false;
    bool Default = false;
    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool enabled);
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool visible);
    TShortCut ShortCut() const noexcept { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    int ImageIndex = -1;

    // The linked action (SetAction) gives the item its caption, hint, state and shortcut, and runs
    // on a click.

    std::function<void(TMenuItem& sender)> OnClick;
    // The action (with this item as its action component) or OnClick. Also runs for an item with
    // sub-items just before they show, so it can prepare them.
    virtual void Click();

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
    TMenuItem* Parent() const noexcept { return FParent; }
    int IndexOf(const TMenuItem* item) const noexcept;
    // Position among the parent's items; setting it moves the item.
    int MenuIndex() const noexcept { return FParent ? FParent->IndexOf(this) : -1; }
    void SetMenuIndex(int index);
    // Adding an item that sits in another menu moves it here.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the item out (it stays alive; its owner frees it).
    void Delete(int index);
    void Remove(TMenuItem* item);
    // Frees every sub-item through its owner.
    void Clear();
    // A new sub-item owned by the same owner as this item, appended.
    TMenuItem* NewSubItem(const String& caption, TAction* action = nullptr);
    // The menu this item belongs to, through its parents.
    TMenu* GetParentMenu() const noexcept;

    // The id of the item in WM_COMMAND, unique while the item lives.
    UINT Command() const noexcept { return FCommand; }
    // The sub-menu handle of an item with sub-items, made when first shown.
    HMENU Handle() const noexcept { return FHandle; }
    // Fills the sub-menu with the visible items (separators that would stand first, last or doubled
    // left out); called as it opens.
    void RebuildHandle();
    static TMenuItem* FromCommand(UINT command) noexcept;
    static TMenuItem* FromHandle(HMENU menu) noexcept;

    void ActionChanged() override;

private:
    friend class TMenu;
    friend class TMainMenu;
    void Changed();
    HMENU EnsureHandle();
    void DestroyHandle() noexcept;
    void AppendTo(HMENU menu);

    String FCaption;
    String FHint;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    TMenuItem* FParent = nullptr; // not owned
    TMenu* FMenu = nullptr;       // set on a menu's root item
    std::vector<TMenuItem*> FItems; // not owned (their owner frees them)
    UINT FCommand = 0;
    HMENU FHandle = nullptr;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    // The root item: its sub-items are the menu's items.
    TMenuItem* Items() const noexcept { return FItems.get(); }
    // Runs the enabled item whose shortcut a key message names; true when one ran.
    virtual bool IsShortCut(const MSG& msg);
    // The root's own handle changed (the bar shows its top items again).
    virtual void ItemsChanged() {}

protected:
    std::unique_ptr<TMenuItem> FItems;
};

class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
    ~TMainMenu() override;
    // Forms call these when the menu is set and when their window is made.
    void AttachTo(TForm& form);
    void DetachFrom(TForm& form);
    void ItemsChanged() override;

private:
    TForm* FForm = nullptr; // not owned
    HMENU FBar = nullptr;
};

class TPopupMenu : public TMenu {
public:
    using TMenu::TMenu;

    // Controls pop it up themselves on a right click when set; off: only code pops it up.
    bool AutoPopup = true;
    // Items can be chosen with the left button only (else with either).
    bool LeftButtonOnly = false;
    // Shown while another menu is still being tracked (a context menu of a menu item).
    bool Recursive = false;
    // The next Popup starts with the first item selected (a menu opened from the keyboard); Popup
    // clears it.
    bool SelectFirstItem = false;
    // Fires before the menu shows (items may still change).
    std::function<void(TPopupMenu& sender)> OnPopup;
    // Where the menu was last asked for, in screen pixels, and for which component.
    TPoint PopupPoint;
    // The component goes back to nullptr when it is destroyed: an item's command may free the very
    // thing the menu was opened on (a tool removed through its own properties).
    TComponent* PopupComponent() const noexcept { return FPopupComponent; }
    void SetPopupComponent(TComponent* component);

    // Shows the menu at a screen point and returns once it is closed; the chosen item's Click runs
    // after the menu has gone.
    virtual void Popup(int x, int y);
    // The same, for a window that asked for it.
    void Popup(HWND owner, int x, int y);

protected:
    void Notification(TComponent* component) override;

private:
    TComponent* FPopupComponent = nullptr; // not owned
};

// The hidden window that owns popup menus while they track (bring it to the foreground before a
// menu of the notification area, so the menu closes when the user clicks elsewhere). It is made
// at its first use: under Wine the first window of a process costs milliseconds of the start.
HWND PopupListWindow();
// Runs handler with the popup-list window once it exists: at once if it does, else when it is made
// (a program that takes over the window's messages). An empty handler drops one still waiting.
void WhenPopupListWindowMade(std::function<void(HWND)> handler);

// Message routing of the class library's windows: a menu command by id, a sub-menu opening, the
// item under the menu cursor (its hint goes to the application). True when the id was ours.
bool DispatchMenuCommand(UINT command);
void DispatchMenuPopup(HMENU menu);
void DispatchMenuSelect(UINT item, UINT flags, HMENU menu);
