// The popup menu of a document's tab and its commands.
#include "app/window/TabMenu.h"

#include "app/document/ChildFormServices.h"
#include "app/window/DocumentCaptions.h"
#include "app/window/ItemButtons.h"
#include "app/window/PopupRules.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowGeometry.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowPopups.h"
#include "app/common/FormLists.h"
#include "editor/input/Clipboard.h"
#include "ui/controls/PageControlEx.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"


namespace {

// The tab menu in its order: the item's caption, its hint (short|long, the long one shown in the status
// bar while the item is selected) and the window action whose keys it shows ("-" a separator; no
// action: no keys shown).
struct TTabMenuRow {
    const char16_t* Caption;
    const char16_t* Hint;
    // Used only to look up the keys to show. The command an item runs is set separately by its
    // index in the constructor, so changing this name does not change what a click does.
    const char16_t* KeysOf;
};
// The position of a row is its item's index in the menu, separators included. The click calls in
// the constructor and the enabled array in MenuPopup count by the same positions, so inserting,
// removing or moving a row means changing both. Save is 0, the first separator is 2 and the
// options are 22.
constexpr TTabMenuRow TabMenuRows[] = {
    {u"上書き保存(&S)", u"上書き保存|ファイルを保存します。", u"FileSaveAction"},
    {u"閉じる(&C)", u"閉じる|現在アクティブな文書を閉じます。", u"FileCloseAction"},
    {u"-", nullptr, nullptr},
    {u"他のタブをすべて閉じる(&T)", u"他のタブをすべて閉じる|他のタブをすべて閉じます。", u"FileCloseOthersAction"},
    {u"左のタブをすべて閉じる(&L)", u"左のタブをすべて閉じる|左のタブをすべて閉じます。", u"FileCloseLeftAction"},
    {u"右のタブをすべて閉じる(&R)", u"右のタブをすべて閉じる|右のタブをすべて閉じます。", u"FileCloseRightAction"},
    {u"-", nullptr, nullptr},
    {u"新しいグループ(&G)", u"新しいグループ|現在の文書を切り離して新しいグループにします。", u"WindowNewGroupAction"},
    {u"新しい上下グループ(&H)",
     u"新しい上下グループ|現在の文書を切り離して新しいグループにし、ウィンドウを上下に並べて表示します。",
     u"WindowNewGroupHorzAction"},
    {u"新しい左右グループ(&V)",
     u"新しい左右グループ|現在の文書を切り離して新しいグループにし、ウィンドウを左右に並べて表示します。",
     u"WindowNewGroupVertAction"},
    {u"-", nullptr, nullptr},
    {u"次のグループに移動(&N)", u"次のグループに移動|現在の文書を次のグループに移動して結合します。",
     u"WindowMoveNextGroupAction"},
    {u"前のグループに移動(&P)", u"前のグループに移動|現在の文書を前のグループに移動して結合します。",
     u"WindowMovePrevGroupAction"},
    {u"-", nullptr, nullptr},
    {u"次へ移動(&E)", u"次へ移動|現在の文書をタブの次の位置に移動します。", u"WindowMoveNextAction"},
    {u"前へ移動(&I)", u"前へ移動|現在の文書をタブの前の位置に移動します。", u"WindowMovePrevAction"},
    {u"-", nullptr, nullptr},
    {u"このフォルダーから開く(&F)...",
     u"このフォルダーから開く|このフォルダーを初期フォルダーとして開くダイアログ ボックスを表示します。", nullptr},
    {u"エクスプローラーで開く(&X)", u"エクスプローラーで開く|このファイルを Windows エクスプローラーで開きます。",
     u"FileOpenInExplorerAction"},
    {u"-", nullptr, nullptr},
    {u"パスのコピー(&A)", u"パスのコピー|選択した項目のパスをコピーしてクリップボードに保存します。", u"FileCopyPathAction"},
    {u"-", nullptr, nullptr},
    {u"オプション(&O)...", u"オプション|設定を変更します。", nullptr},
};

} // namespace

// Builds the items once. Their enabled states and keys are left to MenuPopup, because both can
// change between two openings.
TTabMenu::TTabMenu(const TWindowParts& parts, TChildFormServices& services, ITabMenuDoor& door, TWindowPopups& popups)
    : FParts(parts), FServices(services), FDoor(door), FPopups(popups)
{
    FMenu = FParts.Form->Make<TPopupMenu>();
    FMenu->Name = u"TabPopupMenu";
    FMenu->AutoPopup = false;
    // Runs at each opening, so the items show the state of the document that Popup has just
    // stored.
    FMenu->OnPopup = [this](TPopupMenu&) { MenuPopup(); };
    for (const TTabMenuRow& row : TabMenuRows) {
        TMenuItem* item = FParts.Form->Make<TMenuItem>();
        SetUpMenuItem(*item, row.Caption, nullptr);
        // Separators have a null hint and are skipped here.
        if (row.Hint)
            item->SetHint(row.Hint);
        // Added in table order without skipping a row, which keeps item index and row index equal.
        FMenu->Items()->Add(item);
    }
    // Ties the item at an index to a member function. The handler reads FDocument when the item is
    // clicked, not when the menu is built, so one set of handlers serves whichever tab was clicked
    // last; with no document the click does nothing.
    const auto click = [this](int index, void (TTabMenu::*command)(TEditorForm*)) {
        FMenu->Items()->Items(index)->OnClick = [this, command](TMenuItem&) {
            if (TEditorForm* document = FDocument)
                (this->*command)(document);
        };
    };
    // The gaps in the indices, 2, 6, 10, 13, 16, 19 and 21, are the separators, which get no
    // handler.
    click(0, &TTabMenu::Save);
    click(1, &TTabMenu::Close);
    click(3, &TTabMenu::CloseOthers);
    click(4, &TTabMenu::CloseLeft);
    click(5, &TTabMenu::CloseRight);
    click(7, &TTabMenu::NewGroup);
    click(8, &TTabMenu::NewGroupHorz);
    click(9, &TTabMenu::NewGroupVert);
    click(11, &TTabMenu::MoveNextGroup);
    click(12, &TTabMenu::MovePrevGroup);
    click(14, &TTabMenu::MoveNext);
    click(15, &TTabMenu::MovePrev);
    click(17, &TTabMenu::OpenFromThisFolder);
    click(18, &TTabMenu::OpenInExplorer);
    click(20, &TTabMenu::CopyPath);
    click(22, &TTabMenu::Options);
}

void TTabMenu::Popup(int pageIndex, TPoint screenPoint)
{
    // Stored before the test, so a page without a document also clears the target of an earlier
    // click.
    FDocument = FParts.DocumentAt(pageIndex);
    if (!FDocument)
        return;
    FMenu->Popup(screenPoint.X, screenPoint.Y);
}

void TTabMenu::MenuPopup()
{
    // Without a document or the document services the items keep the states and keys of the last
    // opening.
    TEditorForm* document = FDocument;
    if (!document || !WindowDocuments)
        return;
    const TCaptionState state = WindowDocuments->CaptionState(document);
    const int index = PageIndexOf(document);
    // With no list of child forms the window counts as the only one.
    const TTabMenuStates s = TabMenuStates(FParts.PageCount(), index, ChildForms ? ChildForms->Count() : 1,
                                           !WindowDocuments->FileName(document).empty(), state.ReadOnly, state.Modified);
    // One entry per table row, in the same order. The false entries at the separators are
    // placeholders that the loop never reads; they only keep the later entries at their item's
    // index. Close, copy path and options are available for any document.
    const bool enabled[] = {s.Save,      true,       false,      s.CloseOthers, s.CloseLeft, s.CloseRight,
                            false,       s.NewGroup, s.NewGroup, s.NewGroup,    false,       s.MoveGroup,
                            s.MoveGroup, false,      s.MoveNext, s.MovePrev,    false,       s.FileCommands,
                            s.FileCommands, false,   true,       false,         true};
    TMenuItem* root = FMenu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->IsLine())
            item->SetEnabled(enabled[i]);
        // The window's keys for the same commands, as they are now.
        if (const char16_t* name = TabMenuRows[i].KeysOf)
            if (const TAction* action = FParts.Action(name))
                item->SetShortCut(action->ShortCut());
    }
}

int TTabMenu::PageIndexOf(TEditorForm* document) const
{
    for (int i = 0; i < FParts.PageCount(); ++i)
        if (FParts.DocumentAt(i) == document)
            return i;
    // The document is on no page of this window; CloseTabsAround then closes nothing.
    return -1;
}

void TTabMenu::Save(TEditorForm* document)
{
    // Runs the action for the given document, which may be on a tab that is not the active one.
    if (WindowDocuments)
        WindowDocuments->Execute(document, u"FileSaveAction");
}

void TTabMenu::Close(TEditorForm* document)
{
    if (WindowDocuments)
        WindowDocuments->Close(document);
}

void TTabMenu::CloseTabsAround(TEditorForm* document, bool left, bool right)
{
    if (!WindowDocuments)
        return;
    const int k = PageIndexOf(document);
    if (k < 0)
        return;
    // The document's own tab never counts. With five tabs and k = 2, left alone gives 0 and 1,
    // right alone gives 3 and 4, and both give all four others.
    const auto counted = [&](int i) { return (left && i < k) || (right && i > k); };
    TPageControlEx& strip = *FParts.PageControlControl;
    TTabSheet* before = strip.ActivePage();
    // First every modified document is asked, shown on its tab; one Cancel closes nothing at all.
    for (int i = 0; i < FParts.PageCount(); ++i) {
        TEditorForm* other = FParts.DocumentAt(i);
        // Pages without a document and unmodified documents need no question.
        if (!counted(i) || !other || !WindowDocuments->CaptionState(other).Modified)
            continue;
        if (strip.ActivePageIndex() != i) {
            strip.SetActivePageIndex(i);
            FServices.PageControlChange();
        }
        // Nothing has been freed yet at this point, so returning leaves every tab open.
        if (!WindowDocuments->CloseQuery(other))
            return;
    }
    // Held over the whole run of closings. The catch below ends the update before passing the
    // exception on, so each begin has its end on both paths.
    FServices.BeginUpdate();
    try {
        // Goes from the last page down, so a page that disappears shifts only indices already
        // passed and k stays valid for the test. With five tabs and k = 2, closing the others
        // visits 4 and 3, skips 2, then visits 1 and 0.
        for (int i = FParts.PageCount() - 1; i >= 0; --i)
            if (counted(i))
                if (TEditorForm* other = FParts.DocumentAt(i))
                    WindowDocuments->Free(other);
    } catch (...) {
        FServices.EndUpdate();
        throw;
    }
    FServices.EndUpdate();
    strip.SetActivePage(WindowDocuments->PageOf(document));
    if (strip.ActivePage() != before)
        FServices.PageControlChange();
    WindowDocuments->Focus(document);
}

void TTabMenu::CloseOthers(TEditorForm* document) { CloseTabsAround(document, true, true); }
void TTabMenu::CloseLeft(TEditorForm* document) { CloseTabsAround(document, true, false); }
void TTabMenu::CloseRight(TEditorForm* document) { CloseTabsAround(document, false, true); }
// The three group commands differ only in the layout they pass on.
void TTabMenu::NewGroup(TEditorForm* document) { FDoor.MoveEditorToNewWindow(TNewWindowLayout::Cascade, document); }
void TTabMenu::NewGroupHorz(TEditorForm* document) { FDoor.MoveEditorToNewWindow(TNewWindowLayout::SplitHorz, document); }
void TTabMenu::NewGroupVert(TEditorForm* document) { FDoor.MoveEditorToNewWindow(TNewWindowLayout::SplitVert, document); }
// The flag is the direction: true for the next group, false for the previous one.
void TTabMenu::MoveNextGroup(TEditorForm* document) { FDoor.MoveEditorToNextWindow(true, document); }
void TTabMenu::MovePrevGroup(TEditorForm* document) { FDoor.MoveEditorToNextWindow(false, document); }
void TTabMenu::MoveNext(TEditorForm* document) { FDoor.MoveTabNext(document); }
void TTabMenu::MovePrev(TEditorForm* document) { FDoor.MoveTabPrev(document); }

void TTabMenu::OpenFromThisFolder(TEditorForm* document)
{
    if (WindowDocuments)
        FPopups.OpenFromFolderOf(WindowDocuments->FileName(document));
}

void TTabMenu::OpenInExplorer(TEditorForm* document)
{
    if (WindowDocuments)
        FPopups.ShowInExplorer(WindowDocuments->FileName(document));
}

void TTabMenu::CopyPath(TEditorForm* document)
{
    if (!WindowDocuments)
        return;
    // Empty for a document without a file; its untitled name, the one kept in the caption state,
    // is then copied instead.
    const String name = WindowDocuments->FileName(document);
    (void)SetClipboardText(name.empty() ? WindowDocuments->CaptionState(document).UntitledName : name, false, false);
}

void TTabMenu::Options(TEditorForm*)
{
    // The settings opened here do not depend on the document, which is a parameter only so that
    // the command fits the click table.
    FDoor.ExecuteOptions({u"WindowTabSheet", {}, {}});
}
