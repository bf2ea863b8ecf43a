// TChildForm: the popup menu of a document's tab. Its items act on the document whose tab was
// clicked, which need not be the active one: save, close, close the others or those on one side,
// move it to a new or another window or along the strip, open its folder, copy its path, options.
#include "app/window/ChildForm.h"

#include "app/window/ChildFormHost.h"
#include "app/window/DocumentCaptions.h"
#include "app/window/ItemButtons.h"
#include "app/window/PopupRules.h"
#include "app/window/WindowDocuments.h"
#include "app/common/FormLists.h"
#include "base/Path.h"
#include "editor/input/Clipboard.h"
#include "ui/controls/PageControlEx.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"

#include <utility>

// Builds a tab's popup menu from one table and runs its commands on a remembered document.
// PopupTabMenu stores the clicked tab's document in TabMenuDocument and opens the menu; the menu's
// popup event then sets the enabled states and shortcuts for that document, and a click passes the
// same document to the chosen method. The table, the click wiring and the enabled states are tied
// together by item position alone. The closing commands share CloseTabsAround, while the window
// and strip moves go to methods that other parts of TChildForm use too.
extern String OptionsStartPage;

namespace {

// The tab menu in its order: the item's caption and the window action whose keys it shows ("-" a
// separator; no action: no keys shown).
struct TTabMenuRow {
    const char16_t* Caption;
    const char16_t* KeysOf;
};
// A row's position here is its item index in the menu, separators counted. The numbers passed to
// click and the entries of enabled follow it, so a row added or removed in the middle means
// changing both. For example, the copy path row is 20 because five separators stand before it.
constexpr TTabMenuRow TabMenuRows[] = {
    {u"上書き保存(&S)", u"FileSaveAction"},
    {u"閉じる(&C)", u"FileCloseAction"},
    {u"-", nullptr},
    {u"他のタブをすべて閉じる(&T)", u"FileCloseOthersAction"},
    {u"左のタブをすべて閉じる(&L)", u"FileCloseLeftAction"},
    {u"右のタブをすべて閉じる(&R)", u"FileCloseRightAction"},
    {u"-", nullptr},
    {u"新しいグループ(&G)", u"WindowNewGroupAction"},
    {u"新しい上下グループ(&H)", u"WindowNewGroupHorzAction"},
    {u"新しい左右グループ(&V)", u"WindowNewGroupVertAction"},
    {u"-", nullptr},
    {u"次のグループに移動(&N)", u"WindowMoveNextGroupAction"},
    {u"前のグループに移動(&P)", u"WindowMovePrevGroupAction"},
    {u"-", nullptr},
    {u"次へ移動(&E)", u"WindowMoveNextAction"},
    {u"前へ移動(&I)", u"WindowMovePrevAction"},
    {u"-", nullptr},
    {u"このフォルダーから開く(&F)...", nullptr},
    {u"エクスプローラーで開く(&X)", u"FileOpenInExplorerAction"},
    {u"-", nullptr},
    {u"パスのコピー(&A)", u"FileCopyPathAction"},
    {u"-", nullptr},
    {u"オプション(&O)...", nullptr},
};

} // namespace

// Must run before PopupTabMenu or TabPopupMenuPopup, which use TabPopupMenu without checking it.
void TChildForm::CreateTabPopupMenu()
{
    TabPopupMenu = Make<TPopupMenu>();
    TabPopupMenu->Name = u"TabPopupMenu";
    TabPopupMenu->AutoPopup = false;
    TabPopupMenu->OnPopup = [this](TPopupMenu&) { TabPopupMenuPopup(); };
    for (const TTabMenuRow& row : TabMenuRows) {
        TMenuItem* item = Make<TMenuItem>();
        SetUpMenuItem(*item, row.Caption, nullptr);
        TabPopupMenu->Items()->Add(item);
    }
    const auto click = [this](int index, void (TChildForm::*command)(TEditorForm*)) {
        // The handler keeps its own copy of the method pointer but reads TabMenuDocument at the
        // click, so the items are wired once and serve whichever tab was clicked last.
        TabPopupMenu->Items()->Items(index)->OnClick = [this, command](TMenuItem&) {
            if (TEditorForm* document = TabMenuDocument)
                (this->*command)(document);
        };
    };
    click(0, &TChildForm::TabSave);
    click(1, &TChildForm::TabClose);
    click(3, &TChildForm::TabCloseOthers);
    click(4, &TChildForm::TabCloseLeft);
    click(5, &TChildForm::TabCloseRight);
    click(7, &TChildForm::TabNewGroup);
    click(8, &TChildForm::TabNewGroupHorz);
    click(9, &TChildForm::TabNewGroupVert);
    click(11, &TChildForm::TabMoveNextGroup);
    click(12, &TChildForm::TabMovePrevGroup);
    click(14, &TChildForm::MoveTabNext);
    click(15, &TChildForm::MoveTabPrev);
    click(17, &TChildForm::TabOpenFromThisFolder);
    click(18, &TChildForm::TabOpenInExplorer);
    click(20, &TChildForm::TabCopyPath);
    click(22, &TChildForm::TabOptions);
}

void TChildForm::PopupTabMenu(int pageIndex, TPoint screenPoint)
{
    // Stored before the menu opens, because the popup event reads it. An index without a document
    // stores null, so no earlier document stays behind as the target.
    TabMenuDocument = DocumentAt(pageIndex);
    if (!TabMenuDocument)
        return;
    TabPopupMenu->Popup(screenPoint.X, screenPoint.Y);
}

void TChildForm::TabPopupMenuPopup()
{
    TEditorForm* document = TabMenuDocument;
    if (!document || !WindowDocuments)
        return;
    const TCaptionState state = WindowDocuments->CaptionState(document);
    const int index = PageIndexOf(document);
    // Without a window list this window counts as the only one.
    const TTabMenuStates s = TabMenuStates(PageCount(), index, ChildForms ? ChildForms->Count() : 1,
                                           !WindowDocuments->FileName(document).empty(), state.ReadOnly, state.Modified);
    // One entry per table row, in the same order; the false entries at 2, 6, 10, 13, 16, 19 and 21
    // only hold the places of separators.
    const bool enabled[] = {s.Save,      true,       false,      s.CloseOthers, s.CloseLeft, s.CloseRight,
                            false,       s.NewGroup, s.NewGroup, s.NewGroup,    false,       s.MoveGroup,
                            s.MoveGroup, false,      s.MoveNext, s.MovePrev,    false,       s.FileCommands,
                            s.FileCommands, false,   true,       false,         true};
    TMenuItem* root = TabPopupMenu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->IsLine())
            item->SetEnabled(enabled[i]);
        // The window's keys for the same commands, as they are now.
        if (const char16_t* name = TabMenuRows[i].KeysOf)
            if (const TAction* action = Action(name))
                item->SetShortCut(action->ShortCut());
    }
}

// Compares addresses only and gives -1 for a document that is not on a page of this window.
int TChildForm::PageIndexOf(TEditorForm* document) const
{
    for (int i = 0; i < PageCount(); ++i)
        if (DocumentAt(i) == document)
            return i;
    return -1;
}

void TChildForm::TabSave(TEditorForm* document)
{
    if (WindowDocuments)
        WindowDocuments->Execute(document, u"FileSaveAction");
}

void TChildForm::TabClose(TEditorForm* document)
{
    if (WindowDocuments)
        WindowDocuments->Close(document);
}

// Works in two passes: all questions first, then the freeing. With five tabs and the document at
// index 2, left alone frees 1 then 0, right alone frees 4 then 3, and both free 4, 3, 1, 0.
void TChildForm::CloseTabsAround(TEditorForm* document, bool left, bool right)
{
    if (!WindowDocuments)
        return;
    const int k = PageIndexOf(document);
    if (k < 0)
        return;
    // The document itself, at k, meets neither condition and so always stays.
    const auto counted = [&](int i) { return (left && i < k) || (right && i > k); };
    // Kept only to be compared by address at the end; the page may be gone by then, so it must not
    // be dereferenced.
    TTabSheet* before = PageControlControl->ActivePage();
    // First every modified document is asked, shown on its tab; one Cancel closes nothing at all.
    for (int i = 0; i < PageCount(); ++i) {
        TEditorForm* other = DocumentAt(i);
        if (!counted(i) || !other || !WindowDocuments->CaptionState(other).Modified)
            continue;
        if (PageControlControl->ActivePageIndex() != i) {
            PageControlControl->SetActivePageIndex(i);
            PageControlChange();
        }
        // A refusal leaves the tab that was asked about on view.
        if (!WindowDocuments->CloseQuery(other))
            return;
    }
    BeginUpdate();
    try {
        // Runs from the last tab down, so a page that goes away does not shift the positions still
        // to be visited, and k stays valid for the test.
        for (int i = PageCount() - 1; i >= 0; --i)
            if (counted(i))
                if (TEditorForm* other = DocumentAt(i))
                    WindowDocuments->Free(other);
    } catch (...) {
        // The update begun above is ended on this path too, before the exception travels on.
        EndUpdate();
        throw;
    }
    EndUpdate();
    PageControlControl->SetActivePage(WindowDocuments->PageOf(document));
    if (PageControlControl->ActivePage() != before)
        PageControlChange();
    // Focus goes to the document even when the active page is the same as at the start.
    WindowDocuments->Focus(document);
}

void TChildForm::TabCloseOthers(TEditorForm* document) { CloseTabsAround(document, true, true); }
void TChildForm::TabCloseLeft(TEditorForm* document) { CloseTabsAround(document, true, false); }
void TChildForm::TabCloseRight(TEditorForm* document) { CloseTabsAround(document, false, true); }
void TChildForm::TabNewGroup(TEditorForm* document) { MoveEditorToNewWindow(TNewWindowLayout::Cascade, document); }
void TChildForm::TabNewGroupHorz(TEditorForm* document) { MoveEditorToNewWindow(TNewWindowLayout::SplitHorz, document); }
void TChildForm::TabNewGroupVert(TEditorForm* document) { MoveEditorToNewWindow(TNewWindowLayout::SplitVert, document); }
void TChildForm::TabMoveNextGroup(TEditorForm* document) { MoveEditorToNextWindow(true, document); }
void TChildForm::TabMovePrevGroup(TEditorForm* document) { MoveEditorToNextWindow(false, document); }

void TChildForm::TabOpenFromThisFolder(TEditorForm* document)
{
    if (WindowDocuments)
        OpenFromFolderOf(WindowDocuments->FileName(document));
}

void TChildForm::TabOpenInExplorer(TEditorForm* document)
{
    if (WindowDocuments)
        ShowInExplorer(WindowDocuments->FileName(document));
}

void TChildForm::TabCopyPath(TEditorForm* document)
{
    if (!WindowDocuments)
        return;
    // A document without a file name has its untitled name copied instead of a path.
    const String name = WindowDocuments->FileName(document);
    (void)SetClipboardText(name.empty() ? WindowDocuments->CaptionState(document).UntitledName : name, false, false);
}

// Takes a document only to fit the method type that click expects; the options do not depend on
// the tab.
void TChildForm::TabOptions(TEditorForm*)
{
    // The start page is handed over through a global, so it is set before the call.
    OptionsStartPage = u"WindowTabSheet";
    ExecuteOptions(false);
}
