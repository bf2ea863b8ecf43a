// The window's parts: the bars by name and the documents of the tab strip's pages.
#include "app/window/WindowParts.h"

#include "app/window/ActionBinding.h"
#include "app/window/WindowDocuments.h"
#include "framework/ActnList.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/ToolBarEx.h"

// Finds the window's bars, actions and documents for the other code of the window. A document is
// reached through its tab page, which WindowDocuments maps to a form, and a lookup that finds
// nothing gives null.
TToolBarEx* TWindowParts::ToolBar(TWindowBar bar) const noexcept
{
    switch (bar) {
    case TWindowBar::Menu: return MenuBar;
    case TWindowBar::Standard: return StandardBar;
    case TWindowBar::Macros: return MacrosBar;
    case TWindowBar::Markers: return MarkersBar;
    case TWindowBar::Plugins: return PluginsBar;
    case TWindowBar::Tools: return ToolsBar;
    }
    return nullptr;
}

// Reads the action list without a null check, so the list must have been made first.
TAction* TWindowParts::Action(StringView name) const { return ActionByName(*ActionList, name); }

int TWindowParts::PageCount() const { return PageControlControl ? PageControlControl->PageCount() : 0; }

TEditorForm* TWindowParts::DocumentAt(int pageIndex) const
{
    // Any index outside 0 to PageCount() - 1 gives null; without a tab strip the count is 0, so
    // every index does.
    if (!WindowDocuments || pageIndex < 0 || pageIndex >= PageCount())
        return nullptr;
    return WindowDocuments->DocumentOfPage(PageControlControl->Pages(pageIndex));
}

TEditorForm* TWindowParts::ActiveDocument() const
{
    if (!PageControlControl || !WindowDocuments)
        return nullptr;
    TTabSheet* page = PageControlControl->ActivePage();
    return page ? WindowDocuments->DocumentOfPage(page) : nullptr;
}
