// TPageControl and TTabSheet: a tab strip whose tabs each show one sheet of controls; a sheet's tab
// can be hidden, and the selected sheet is the only one shown.
#pragma once

#include "CustomControl.h"
#include "TabControl.h"

#include <functional>

class TPageControl;

class TTabSheet : public TCustomControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const noexcept { return FPageControl; }
    // Moves the sheet to a page control (as its last page) or out of one.
    void SetPageControl(TPageControl* pageControl);
    // The sheet's place among all pages.
    int PageIndex() const;
    void SetPageIndex(int index);
    // The sheet's place among the shown tabs; -1 while its tab is hidden.
    int TabIndex() const;
    bool TabVisible() const noexcept { return FTabVisible; }
    void SetTabVisible(bool value);
    int ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(int value);
    // The caption is the tab's text.
    void SetCaption(const String& caption);
    // The sheet's window and its controls' were made: a sheet that waits for its first show
    // (WindowWhenShown) is made when the user turns to it or when one of its controls' windows is asked
    // for; its owner then does what needs the windows.
    std::function<void(TTabSheet&)> OnWindowMade;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr; // not owned
    bool FTabVisible = true;
    int FImageIndex = -1;
};

class TPageControl : public TCustomTabControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const noexcept { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int index) const { return FPages.at(static_cast<size_t>(index)); }
    TTabSheet* ActivePage() const noexcept { return FActivePage; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The next (or previous) page after current whose tab is shown, wrapping around; nullptr when
    // there is none.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward, bool checkTabVisible = true);
    // The page of a shown tab, or nullptr.
    TTabSheet* PageOfTab(int tabIndex) const;

protected:
    void FillTabs() override;
    void Change() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    void PageTabChanged(TTabSheet* page);
    void ShowPage(TTabSheet* page);
    void UpdateTabs();

    std::vector<TTabSheet*> FPages; // not owned: a sheet belongs to its owner
    TTabSheet* FActivePage = nullptr;
};
