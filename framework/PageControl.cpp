// TPageControl and TTabSheet: sheets as child windows of the tab strip, one tab per shown sheet.
#include "PageControl.h"

#include <commctrl.h>

#include <algorithm>

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner)
{
    FAlign = TAlign::alClient;
    FVisible = false;
}

TTabSheet::~TTabSheet()
{
    SetPageControl(nullptr);
    DestroyHandle();
}

void TTabSheet::HandleCreated()
{
    TCustomControl::HandleCreated();
    if (OnWindowMade)
        OnWindowMade(*this);
}

void TTabSheet::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WinClassName = u"TTabSheet";
}

void TTabSheet::SetPageControl(TPageControl* pageControl)
{
    if (pageControl == FPageControl)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    FPageControl = pageControl;
    if (pageControl) {
        SetParent(pageControl);
        pageControl->InsertPage(this);
    } else {
        SetParent(nullptr);
    }
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index)
{
    if (FPageControl)
        FPageControl->MovePage(this, index);
}

int TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    int tab = 0;
    for (TTabSheet* page : FPageControl->FPages) {
        if (page == this)
            return tab;
        if (page->FTabVisible)
            ++tab;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool value)
{
    if (FTabVisible == value)
        return;
    FTabVisible = value;
    if (FPageControl)
        FPageControl->PageTabChanged(this);
}

void TTabSheet::SetImageIndex(int value)
{
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    if (FPageControl)
        FPageControl->PageTabChanged(this);
}

void TTabSheet::SetCaption(const String& caption)
{
    if (caption == Caption())
        return;
    TCustomControl::SetCaption(caption);
    if (FPageControl)
        FPageControl->PageTabChanged(this);
}

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

TPageControl::~TPageControl()
{
    // The sheets outlive the control only when someone else owns them: let them go first.
    while (!FPages.empty())
        FPages.back()->SetPageControl(nullptr);
    DestroyHandle();
}

namespace {

void SelectActiveTab(TPageControl& pages)
{
    TTabSheet* active = pages.ActivePage();
    ::SendMessageW(pages.Handle(), TCM_SETCURSEL, static_cast<WPARAM>(active ? active->TabIndex() : -1), 0);
}

} // namespace

// Each change touches the one tab item it concerns: rebuilding every item (and laying the strip out
// again after each) for every page added made opening many documents cost the cube of their number.
void TPageControl::InsertPage(TTabSheet* page)
{
    FPages.push_back(page);
    if (page->FTabVisible && HandleAllocated()) {
        InsertTabItem(page->TabIndex(), page->Caption(), page->FImageIndex);
        SelectActiveTab(*this);
    }
    if (!FActivePage && page->FTabVisible)
        SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page)
{
    TTabSheet* next = page == FActivePage ? FindNextPage(page, true, true) : FActivePage;
    const int tab = page->TabIndex();
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    if (page == FActivePage) {
        FActivePage = nullptr;
        page->SetVisible(false);
    }
    if (tab >= 0 && HandleAllocated()) {
        DeleteTabItem(tab);
        SelectActiveTab(*this);
    }
    SetActivePage(next == page ? nullptr : next);
}

void TPageControl::MovePage(TTabSheet* page, int index)
{
    const int oldTab = page->TabIndex();
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    index = std::clamp(index, 0, static_cast<int>(FPages.size()));
    FPages.insert(FPages.begin() + index, page);
    const int newTab = page->TabIndex();
    if (oldTab >= 0 && oldTab != newTab && HandleAllocated()) {
        DeleteTabItem(oldTab);
        InsertTabItem(newTab, page->Caption(), page->FImageIndex);
    }
    if (HandleAllocated())
        SelectActiveTab(*this);
}

// A page's caption or image changed, or its tab was shown or hidden: the strip holds one item less
// or more than the shown tabs then.
void TPageControl::PageTabChanged(TTabSheet* page)
{
    if (HandleAllocated()) {
        // The tabs before it are the same either way: its place is theirs counted.
        int tab = 0, shown = 0;
        for (TTabSheet* p : FPages) {
            if (p == page)
                tab = shown;
            if (p->FTabVisible)
                ++shown;
        }
        if (shown == TabCount())
            SetTabItem(tab, page->Caption(), page->FImageIndex);
        else if (page->FTabVisible)
            InsertTabItem(tab, page->Caption(), page->FImageIndex);
        else
            DeleteTabItem(tab);
        SelectActiveTab(*this);
    }
    // A page whose tab goes away cannot stay selected.
    if (page == FActivePage && !page->FTabVisible)
        SetActivePage(FindNextPage(page, true, true));
    else if (!FActivePage && page->FTabVisible)
        SetActivePage(page);
}

// Rebuilds the tab items from the pages whose tabs are shown and selects the active one's.
void TPageControl::UpdateTabs()
{
    if (!HandleAllocated())
        return;
    ClearTabItems();
    FillTabs();
}

void TPageControl::FillTabs()
{
    int tab = 0;
    for (TTabSheet* page : FPages)
        if (page->FTabVisible)
            InsertTabItem(tab++, page->Caption(), page->FImageIndex);
    SelectActiveTab(*this);
}

TTabSheet* TPageControl::PageOfTab(int tabIndex) const
{
    if (tabIndex < 0)
        return nullptr;
    for (TTabSheet* page : FPages)
        if (page->FTabVisible && tabIndex-- == 0)
            return page;
    return nullptr;
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index)
{
    SetActivePage(index >= 0 && index < PageCount() ? FPages[static_cast<size_t>(index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    if (page && page->FPageControl != this)
        return;
    ShowPage(page);
    if (HandleAllocated())
        ::SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(page ? page->TabIndex() : -1), 0);
}

void TPageControl::ShowPage(TTabSheet* page)
{
    if (page == FActivePage)
        return;
    // The new sheet shows before the old one hides, so the area never flashes empty.
    if (page) {
        page->SetVisible(true);
        page->Realign();
    }
    if (FActivePage)
        FActivePage->SetVisible(false);
    FActivePage = page;
}

void TPageControl::Change()
{
    ShowPage(PageOfTab(TabIndex()));
    TCustomTabControl::Change();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const
{
    if (FPages.empty())
        return nullptr;
    const int count = PageCount();
    int start = current ? current->PageIndex() : -1;
    if (start < 0 || start >= count)
        start = goForward ? count - 1 : 0;
    int i = start;
    for (int n = 0; n < count; ++n) {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet* page = FPages[static_cast<size_t>(i)];
        if (page != current && (!checkTabVisible || page->FTabVisible))
            return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible)
{
    TTabSheet* page = FindNextPage(FActivePage, goForward, checkTabVisible);
    if (!page || page == FActivePage || !CanChange())
        return;
    SetActivePage(page);
    TCustomTabControl::Change();
}
