// TToolBar and TToolButton: the common controls' tool bar: buttons with images (and grey images
// for disabled ones), captions beside or below them, check, separator and drop-down styles, an
// action or OnClick per button, a drop-down menu, hit testing and an insertion mark.
#pragma once

#include "ActnList.h"
#include "StdControl.h"

#include <commctrl.h>

#include <functional>
#include <vector>

class TImageList;
class TMenuItem;
class TPopupMenu;
class TToolBar;

enum class TToolButtonStyle : uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TComponent, public TActionClient {
public:
    explicit TToolButton(TComponent* owner);
    ~TToolButton() override;

    TToolBar* ToolBar() const noexcept { return FToolBar; }
    // Puts the button at the end of a tool bar (or takes it off).
    void SetToolBar(TToolBar* bar);
    int Index() const;
    // Moves the button to index on its bar (clamped to the bar's buttons).
    void SetIndex(int index);
    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& caption);
    int ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(int value);
    TToolButtonStyle Style() const noexcept { return FStyle; }
    void SetStyle(TToolButtonStyle value);
    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool value);
    // Pressed in (a check button's checked state).
    bool Down();
    void SetDown(bool value);
    // Check buttons in a row with Grouped set work as radio buttons.
    bool Grouped() const noexcept { return FGrouped; }
    void SetGrouped(bool value);
    bool AllowAllUp = false;
    // The button is as wide as its own caption and image, not the bar's widest button (read when
    // the button is put on its bar).
    bool AutoSize = false;
    // A line break after the button on a wrapping bar.
    bool Wrap() const noexcept { return FWrap; }
    void SetWrap(bool value);
    // A separator's width in pixels.
    int Width() const noexcept { return FSeparatorWidth; }
    void SetWidth(int value);
    String Hint;
    // Drops down below the button from its arrow (tbsDropDown) or from the button.
    TPopupMenu* DropdownMenu = nullptr; // not owned
    // Shown on a right click on the button instead of the bar's PopupMenu, with the button as its
    // PopupComponent.
    TPopupMenu* PopupMenu = nullptr; // not owned
    // The menu item a menu-bar button stands for.
    TMenuItem* MenuItem = nullptr; // not owned
    std::function<void(TToolButton& sender)> OnClick;

    // Runs the action or OnClick; a plain button then shows its DropdownMenu (as a menu bar's
    // button, TToolBar::TrackMenu).
    virtual void Click();
    // Shows DropdownMenu below the button; false without one.
    bool CheckMenuDropdown();
    // The command identifier of the button in the tool bar's window.
    int CommandId() const noexcept { return FCommandId; }
    TRect BoundsRect() const;
    void ActionChanged() override;

private:
    friend class TToolBar;
    void Fill(TBBUTTON& button) const;
    void UpdateButton();

    TToolBar* FToolBar = nullptr; // not owned
    String FCaption;
    int FImageIndex = -1;
    TToolButtonStyle FStyle = TToolButtonStyle::tbsButton;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDown = false;
    bool FGrouped = false;
    bool FWrap = false;
    int FSeparatorWidth = 8;
    int FCommandId;
};

class TToolBar : public TStdControl {
public:
    explicit TToolBar(TComponent* owner);
    ~TToolBar() override;

    int ButtonCount() const noexcept { return static_cast<int>(FButtons.size()); }
    TToolButton* Buttons(int index) const { return FButtons.at(static_cast<size_t>(index)); }
    // Button size in pixels (0 leaves the system's).
    int ButtonWidth() const noexcept { return FButtonWidth; }
    void SetButtonWidth(int value);
    int ButtonHeight() const noexcept { return FButtonHeight; }
    void SetButtonHeight(int value);
    TImageList* Images() const noexcept { return FImages; }
    void SetImages(TImageList* images);
    // Shown for disabled buttons; unset, the system greys the images.
    TImageList* DisabledImages() const noexcept { return FDisabledImages; }
    void SetDisabledImages(TImageList* images);
    // Captions beside the images instead of below them.
    bool List() const noexcept { return FList; }
    void SetList(bool value);
    bool ShowCaptions() const noexcept { return FShowCaptions; }
    void SetShowCaptions(bool value);
    bool Flat() const noexcept { return FFlat; }
    void SetFlat(bool value);
    bool Wrapable() const noexcept { return FWrapable; }
    void SetWrapable(bool value);
    // The bar's size follows its buttons.
    bool AutoSize = false;

    // The button at a client point (separators included), or -1.
    int HitTest(int x, int y);
    // The insertion mark before (or after) a button while something is dragged over the bar;
    // index -1 removes it.
    void SetInsertMark(int index, bool after);
    int InsertMark(bool* after = nullptr);

    // Menu buttons - plain, visible, enabled buttons with a DropdownMenu - make the bar a menu bar.
    // Shows the button's menu and follows the user to the neighbouring menus (the mouse over another
    // menu button, Left and Right in the menu) until the menus close; a menu opened from the keyboard
    // starts with its first item selected. Esc in the menu goes back to the bar's menu mode.
    void TrackMenu(TToolButton& button, bool byKeyboard);
    // The bar's menu mode (Alt pressed alone): a menu button is hot; Left and Right move it, Down,
    // Up and Enter open its menu, an accelerator letter opens that button's menu; Esc, Alt, a click
    // or the window losing activation end it. False when the bar has no menu button.
    bool EnterMenuMode();
    // The button whose menu is open or that is hot in menu mode, else null.
    TToolButton* MenuButton() const noexcept { return FMenuButton; }
    // When set, a menu button whose menu may not open now (this answers false) is no menu button: it
    // opens nothing, and the bar's menus and menu mode pass over it.
    std::function<bool(const TToolButton& button)> MenuButtonAvailable;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    // Whether buttons are drawn here; asked at each paint.
    virtual bool IsCustomDrawn() { return false; }
    // Draws one button; leaving defaultDraw set lets the system draw it.
    virtual void CustomDrawButton(TToolButton& button, NMTBCUSTOMDRAW& draw, bool& defaultDraw)
    {
        (void)button, (void)draw, (void)defaultDraw;
    }
    virtual void DropDown(TToolButton& button);
    // Alt+letter: a menu button with that accelerator opens its menu.
    bool DialogChar(char16_t key) override;

private:
    friend class TToolButton;
    void InsertButton(TToolButton* button);
    void RemoveButton(TToolButton* button);
    void MoveButton(TToolButton* button, int index);
    void InsertWindowButton(int index, TToolButton& button);
    void ApplyLayout();
    void FitSize();
    TToolButton* FindButton(int commandId) const noexcept;
    LRESULT Notify(NMHDR& header);
    // Menu-bar behaviour (ToolBar.Menu.cpp).
    bool IsMenuButton(const TToolButton& button) const noexcept;
    TToolButton* NeighbourMenuButton(const TToolButton* from, int step) const noexcept;
    TToolButton* MenuButtonOfAccel(char16_t key) const noexcept;
    TToolButton* MenuButtonAt(POINT screenPoint);
    TToolButton* RunMenus(TToolButton* button, bool byKeyboard);
    void MenuModeLoop(TToolButton* hot);
    void SetHotMenuButton(TToolButton* button);
    bool FilterMenuMessage(const MSG& msg);
    bool MenuWndProc(TMessage& message);
    static LRESULT CALLBACK MenuFilterProc(int code, WPARAM wParam, LPARAM lParam);

    std::vector<TToolButton*> FButtons; // not owned: buttons belong to their owner
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    TImageList* FImages = nullptr;         // not owned
    TImageList* FDisabledImages = nullptr; // not owned
    bool FList = false;
    bool FShowCaptions = false;
    bool FFlat = true;
    bool FWrapable = true;
    TToolButton* FMenuButton = nullptr;     // not owned
    TToolButton* FNextMenuButton = nullptr; // not owned: the menu to open once this one has closed
    bool FNextByKeyboard = false;
    bool FMenuEscaped = false;
};
