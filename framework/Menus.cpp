// Menus: item trees, command ids, sub-menus filled as they open, the menu bar and popup menus.
#include "Menus.h"

#include "MenuDrawing.h"

#include "Application.h"
#include "Form.h"
#include "UserHandle.h"
#include "base/Exception.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Command ids are 16 bits in WM_COMMAND: ids of freed items are used again.
std::map<UINT, TMenuItem*>& Commands()
{
    // Never destroyed: items owned by forms that the application frees at exit still leave it.
    static auto& commands = *new std::map<UINT, TMenuItem*>;
    return commands;
}

// Ids run from 1 to 0xFFFF and wrap: after 0xFFFF, 0xFFFF % 0xFFFF + 1 gives 1. Zero is never
// handed out, because TPopupMenu::Popup reads 0 as nothing chosen. The counter moves on after each
// item, so a freed id comes back only when the round reaches it again.
UINT AllocateCommand(TMenuItem* item)
{
    static UINT next = 0;
    auto& commands = Commands();
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        next = next % 0xFFFF + 1;
        // emplace leaves a taken id with its present item and reports false, so the test and the
        // claim are one step.
        if (commands.emplace(next, item).second)
            return next;
    }
    throw Exception(u"Too many menu items");
}

// Which item a sub-menu handle belongs to: EnsureHandle adds the entry and DestroyHandle takes it
// out, so DispatchMenuPopup can find the item from the bare handle.
std::map<HMENU, TMenuItem*>& SubMenus()
{
    static auto& menus = *new std::map<HMENU, TMenuItem*>; // never destroyed, as above
    return menus;
}

// Takes every entry out of a menu without destroying the sub-menus they point to.
void EmptyMenu(HMENU menu) noexcept
{
    // RemoveMenu only detaches a sub-menu, where DeleteMenu would destroy it under the item that
    // still holds its handle. A failed removal leaves the count as it was, so the loop has to stop
    // there.
    while (::GetMenuItemCount(menu) > 0)
        if (!::RemoveMenu(menu, 0, MF_BYPOSITION))
            break;
}

HWND PopupList = nullptr;

// One slot for a handler that waits for the window; a later handler replaces one still waiting.
std::function<void(HWND)>& PopupListMade()
{
    static std::function<void(HWND)> handler;
    return handler;
}

LRESULT CALLBACK PopupListProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // No exception may pass through the system's code that called this procedure, so whatever a
    // handler throws ends here.
    try {
        switch (msg) {
        case WM_INITMENUPOPUP: DispatchMenuPopup(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_MENUSELECT:
            DispatchMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
            return 0;
        case WM_COMMAND:
            // The high word is 0 for a menu choice; accelerators and control notifications carry
            // other values.
            if (HIWORD(wParam) == 0 && DispatchMenuCommand(LOWORD(wParam)))
                return 0;
            break;
        case WM_MEASUREITEM:
            if (DispatchMenuMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
                return TRUE;
            break;
        case WM_DRAWITEM:
            if (DispatchMenuDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
                return TRUE;
            break;
        case WM_MENUCHAR:
            // Position 0 is still a nonzero answer, since MNC_EXECUTE or MNC_SELECT stands in the
            // high word. Zero therefore means no match, and the default procedure answers.
            if (const LRESULT found = DispatchMenuChar(static_cast<char16_t>(LOWORD(wParam)), reinterpret_cast<HMENU>(lParam)))
                return found;
            break;
        default: break;
        }
    } catch (...) {
        Application().HandleException(std::current_exception());
        return 0;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace

HWND PopupListWindow()
{
    if (PopupList)
        return PopupList;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PopupListProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskPopupList";
    ::RegisterClassExW(&wc);
    // A real (hidden) top-level window: a message-only window cannot be brought to the foreground.
    HWND wnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    if (!wnd)
        throw Exception(u"The popup list window cannot be created");
    // Stored before the handler runs, so a handler that calls PopupListWindow gets this window and
    // does not make a second one.
    PopupList = wnd;
    // The exchange empties the slot before the call, so the handler runs once.
    if (const auto handler = std::exchange(PopupListMade(), nullptr))
        handler(wnd);
    return wnd;
}

void WhenPopupListWindowMade(std::function<void(HWND)> handler)
{
    // With the window already there the handler runs at once and is not kept. An empty handler
    // goes to the other branch and clears the slot.
    if (PopupList && handler)
        handler(PopupList);
    else
        PopupListMade() = std::move(handler);
}

// False for an id that no living item has, so the caller can pass the message on.
bool DispatchMenuCommand(UINT command)
{
    TMenuItem* item = TMenuItem::FromCommand(command);
    if (!item)
        return false;
    item->Click();
    return true;
}

void DispatchMenuPopup(HMENU menu)
{
    TMenuItem* item = TMenuItem::FromHandle(menu);
    if (!item)
        return;
    // The parent item prepares its sub-items (a category's refresh), then they are shown as they are.
    if (item->Parent())
        item->Click();
    // The click may have run code that freed the item or its handle. The pointer is only compared
    // with a fresh lookup, and used when the handle still leads to the same item.
    if (TMenuItem::FromHandle(menu) == item)
        item->RebuildHandle();
}

void DispatchMenuSelect(UINT id, UINT flags, HMENU menu)
{
    // Flags of 0xFFFF with no menu are the system's sign that the menu has closed.
    if (flags == 0xFFFF && !menu) {
        Application().SetHint({});
        return;
    }
    TMenuItem* item = nullptr;
    // For an entry that opens a sub-menu the id is its position in the menu, not a command, so the
    // item is found through the sub-menu's handle.
    if (flags & MF_POPUP) {
        if (HMENU sub = ::GetSubMenu(menu, static_cast<int>(id)))
            item = TMenuItem::FromHandle(sub);
    } else {
        item = TMenuItem::FromCommand(id);
    }
    Application().SetHint(item ? GetLongHint(item->Hint()) : String());
}

// ---- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), FCommand(AllocateCommand(this)) {}

// Unlinks the item from both sides before its handle goes. The sub-items are not freed here: they
// lose their parent and stay with their owners. Leaving the command table makes OwnMenuItem refuse
// menu entries that still carry this item's address.
TMenuItem::~TMenuItem()
{
    SetAction(nullptr);
    if (FParent)
        FParent->Remove(this);
    for (TMenuItem* item : FItems)
        item->FParent = nullptr;
    FItems.clear();
    DestroyHandle();
    ForgetMenuColumns(this);
    Commands().erase(FCommand);
}

TMenuItem* TMenuItem::FromCommand(UINT command) noexcept
{
    auto it = Commands().find(command);
    return it == Commands().end() ? nullptr : it->second;
}

TMenuItem* TMenuItem::FromHandle(HMENU menu) noexcept
{
    auto it = SubMenus().find(menu);
    return it == SubMenus().end() ? nullptr : it->second;
}

// Climbs to the root, the one item whose FMenu the TMenu constructor sets; null for a tree that
// belongs to no menu.
TMenu* TMenuItem::GetParentMenu() const noexcept
{
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

void TMenuItem::Changed()
{
    // Sub-menus are filled as they open; only the items of a menu bar show all the time.
    if (FParent && !FParent->FParent)
        if (TMenu* menu = FParent->FMenu)
            menu->ItemsChanged();
}

void TMenuItem::SetCaption(const String& caption)
{
    if (caption != FCaption) {
        FCaption = caption;
        Changed();
    }
}

void TMenuItem::SetChecked(bool checked)
{
    // Also ends the group's work early: siblings that are already unchecked return here, and one
    // being unchecked skips the loop below.
    if (checked == FChecked)
        return;
    FChecked = checked;
    // A checked radio item unchecks the others of its group among its siblings.
    if (checked && RadioItem && FParent)
        for (TMenuItem* other : FParent->FItems)
            if (other != this && other->RadioItem && other->GroupIndex == GroupIndex)
                other->SetChecked(false);
    Changed();
}

void TMenuItem::SetEnabled(bool enabled)
{
    if (enabled != FEnabled) {
        FEnabled = enabled;
        Changed();
    }
}

void TMenuItem::SetVisible(bool visible)
{
    if (visible != FVisible) {
        FVisible = visible;
        Changed();
    }
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    if (shortCut != FShortCut) {
        FShortCut = shortCut;
        Changed();
    }
}

void TMenuItem::ActionChanged()
{
    TAction* action = Action();
    if (!action)
        return;
    // The fields are written directly, so a menu bar is rebuilt once at the end instead of once
    // per property. This also bypasses SetChecked: a radio item checked through its action does
    // not uncheck its siblings here.
    FCaption = action->Caption();
    FHint = action->Hint();
    FEnabled = action->Enabled();
    FChecked = action->Checked();
    FVisible = action->Visible();
    FShortCut = action->ShortCut();
    ImageIndex = action->ImageIndex();
    HelpContext = action->HelpContext;
    GroupIndex = action->GroupIndex;
    Changed();
}

void TMenuItem::Click()
{
    // The item's form (its owner) is not freed while the item runs.
    THandlingScope scope(this);
    // An item with an action leaves everything to it: neither AutoCheck nor the item's own OnClick
    // is used.
    if (TAction* action = Action()) {
        action->ActionComponent = this;
        action->Execute();
        return;
    }
    // A plain item toggles, but a radio item that is already checked stays so, or its group could
    // end with none checked.
    if (AutoCheck && !(RadioItem && FChecked))
        SetChecked(!FChecked);
    if (OnClick)
        OnClick(*this);
}

int TMenuItem::IndexOf(const TMenuItem* item) const noexcept
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item || item == this)
        return;
    // Checked before anything is changed, so a refused insert leaves both trees as they were. A
    // loop of parents would keep GetParentMenu from ever ending.
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == item)
            throw Exception(u"A menu item cannot hold itself");
    if (item->FParent)
        item->FParent->Remove(item);
    // Clamped after the removal, which may have shortened this very list: moving the first of
    // three items to index 3 leaves two, so 3 becomes 2, the end.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    item->Changed();
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// Takes the item out of the list without freeing it; Clear is the one that frees. An index out of
// range throws at the lookup, before the list is touched.
void TMenuItem::Delete(int index)
{
    TMenuItem* item = FItems.at(static_cast<size_t>(index));
    FItems.erase(FItems.begin() + index);
    item->FParent = nullptr;
    // The item has no parent any more, so its own Changed could not reach the menu; the root tells
    // it instead.
    if (!FParent && FMenu)
        FMenu->ItemsChanged();
}

void TMenuItem::Remove(TMenuItem* item)
{
    if (const int index = IndexOf(item); index >= 0)
        Delete(index);
}

void TMenuItem::SetMenuIndex(int index)
{
    if (FParent) {
        // Kept in a local because Remove clears FParent. The index counts without this item: in A,
        // B, C, moving A to 2 gives B, C, A.
        TMenuItem* parent = FParent;
        parent->Remove(this);
        parent->Insert(index, this);
    }
}

void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        // Unlinked first, then freed through its owner; an item without an owner is only unlinked.
        TMenuItem* item = FItems.back();
        Delete(Count() - 1);
        if (item->Owner())
            item->Owner()->FreeComponent(item);
    }
}

TMenuItem* TMenuItem::NewSubItem(const String& caption, TAction* action)
{
    // The new item shares this item's owner, or belongs to this item when there is none.
    TComponent* owner = Owner() ? Owner() : this;
    auto* item = owner->Make<TMenuItem>();
    // Caption and action are set while the item has no parent, when Changed does nothing, so a
    // menu bar is rebuilt only by Add.
    item->SetCaption(caption);
    item->SetAction(action);
    Add(item);
    return item;
}

HMENU TMenuItem::EnsureHandle()
{
    if (!FHandle) {
        FHandle = ::CreatePopupMenu();
        if (!FHandle)
            throw Exception(u"CreatePopupMenu failed");
        SubMenus()[FHandle] = this;
    }
    return FHandle;
}

void TMenuItem::DestroyHandle() noexcept
{
    if (!FHandle)
        return;
    SubMenus().erase(FHandle);
    // Destroying a menu destroys the sub-menus still attached to it, and those handles belong to
    // the sub-items; hence it is emptied first.
    EmptyMenu(FHandle);
    const TMenuHandle menu(std::exchange(FHandle, nullptr)); // destroys it
}

void TMenuItem::AppendTo(HMENU menu)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
    info.wID = FCommand;
    // Separators get no item data and no owner-draw flag, so the system draws them and OwnMenuItem
    // does not match them.
    if (IsLine()) {
        info.fType = MFT_SEPARATOR;
        ::InsertMenuItemW(menu, static_cast<UINT>(::GetMenuItemCount(menu)), TRUE, &info);
        return;
    }
    String text = FCaption;
    if (const String keys = MenuItemShortCutText(*this); !keys.empty())
        text += u"\t" + keys;
    // The text stays with the item (the system finds accelerators and tests read it), but the class
    // library draws it: see DispatchMenuDrawItem.
    info.fMask |= MIIM_STRING | MIIM_DATA;
    info.dwTypeData = const_cast<wchar_t*>(WStr(text));
    // Together with wID this is the pair OwnMenuItem compares before it trusts the pointer.
    info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
    info.fType = (RadioItem ? MFT_RADIOCHECK : 0) | MFT_OWNERDRAW;
    info.fState = (FEnabled ? 0 : MFS_DISABLED) | (FChecked ? MFS_CHECKED : 0) | (Default ? MFS_DEFAULT : 0);
    if (!FItems.empty()) {
        info.fMask |= MIIM_SUBMENU;
        // The handle is enough for the system to show an arrow; the entries are put in by
        // DispatchMenuPopup when the sub-menu opens.
        info.hSubMenu = EnsureHandle();
    }
    ::InsertMenuItemW(menu, static_cast<UINT>(::GetMenuItemCount(menu)), TRUE, &info);
}

String MenuItemShortCutText(const TMenuItem& item)
{
    if (!item.ShortCut())
        return {};
    String keys = ShortCutToText(item.ShortCut());
    // The item's own shortcut is the last key of a chord, so the chord's first key goes in front.
    if (item.Action() && item.Action()->ChordShortCut)
        keys = ShortCutToText(item.Action()->ChordShortCut) + u", " + keys;
    return keys;
}

// Refills the menu under the same handle, so a parent menu or bar that points to it stays valid.
// With B hidden, the items line, A, line, B, line, C, line come out as A, line, C.
void TMenuItem::RebuildHandle()
{
    HMENU menu = EnsureHandle();
    EmptyMenu(menu);
    ForgetMenuColumns(this);
    std::vector<TMenuItem*> shown;
    for (TMenuItem* item : FItems)
        if (item->FVisible) {
            // No separator first, doubled or last.
            if (item->IsLine() && (shown.empty() || shown.back()->IsLine()))
                continue;
            shown.push_back(item);
        }
    while (!shown.empty() && shown.back()->IsLine())
        shown.pop_back();
    for (TMenuItem* item : shown)
        item->AppendTo(menu);
}

// ---- TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(std::make_unique<TMenuItem>(this))
{
    FItems->FMenu = this;
}

TMenu::~TMenu() = default;

bool TMenu::IsShortCut(const MSG& msg)
{
    const TShortCut value = ShortCutFromMessage(msg);
    if (!value)
        return false;
    // A std::function, so that the search can call itself. It goes depth first and the first match
    // wins: if that item is disabled, a later one with the same shortcut is not tried.
    std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
        for (int i = 0; i < parent->Count(); ++i) {
            TMenuItem* item = parent->Items(i);
            // The second key of a chord is no shortcut on its own.
            if (item->ShortCut() == value && !(item->Action() && item->Action()->ChordShortCut))
                return item;
            if (TMenuItem* found = find(item))
                return found;
        }
        return nullptr;
    };
    TMenuItem* item = find(FItems.get());
    if (!item)
        return false;
    // The action is updated before Enabled is read, so the answer follows its present state and
    // not that of the last update.
    if (item->Action())
        item->Action()->Update();
    if (!item->Enabled())
        return false;
    item->Click();
    return true;
}

// ---- TMainMenu

TMainMenu::~TMainMenu()
{
    if (FForm && FForm->Menu() == this)
        FForm->SetMenu(nullptr);
    if (FBar) {
        // The sub-menus on the bar belong to the items, which are freed after this body, so they
        // are detached before the bar is destroyed.
        EmptyMenu(FBar);
        const TMenuHandle bar(FBar); // destroys it
    }
}

void TMainMenu::AttachTo(TForm& form)
{
    WatchMenuKeys();
    FForm = &form;
    ItemsChanged();
}

void TMainMenu::DetachFrom(TForm& form)
{
    // Another form's request is ignored, so a form that no longer has this menu cannot detach it
    // from its present one.
    if (FForm != &form)
        return;
    if (form.HandleAllocated())
        ::SetMenu(form.Handle(), nullptr);
    FForm = nullptr;
}

void TMainMenu::ItemsChanged()
{
    // Without a window there is nothing to show the bar on; a later call builds it from the items
    // as they then are.
    if (!FForm || !FForm->HandleAllocated())
        return;
    // The bar is rebuilt whole: it holds only the top items, each with its (empty until opened) sub-menu.
    ForgetMenuColumns(FItems.get());
    HMENU bar = ::CreateMenu();
    if (!bar)
        return;
    for (int i = 0; i < FItems->Count(); ++i)
        if (TMenuItem* item = FItems->Items(i); item->Visible())
            item->AppendTo(bar);
    ::SetMenu(FForm->Handle(), bar);
    // The old bar goes only after the window has the new one. Both hold the same sub-menu handles
    // for a moment, so the old one is emptied first.
    if (FBar) {
        EmptyMenu(FBar);
        const TMenuHandle old(FBar); // destroys it
    }
    FBar = bar;
    ::DrawMenuBar(FForm->Handle());
}

// ---- TPopupMenu

void TPopupMenu::Popup(int x, int y)
{
    PopupPoint = {x, y};
    WatchMenuKeys();
    {
        // Keys typed right after the menu was asked for wait for it, even where OnPopup lets messages run.
        const TMenuOpeningScope opening;
        if (OnPopup)
            OnPopup(*this);
        FItems->RebuildHandle();
    }
    // TPM_RETURNCMD makes the call below return the chosen id, or 0 for none, instead of sending
    // WM_COMMAND.
    UINT flags = TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | (LeftButtonOnly ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON);
    if (Recursive)
        flags |= TPM_RECURSE;
    // The menu's own loop takes the posted key as its first: the first item is selected as the
    // user's Down key would.
    if (std::exchange(SelectFirstItem, false))
        ::PostMessageW(PopupListWindow(), WM_KEYDOWN, VK_DOWN, 0);
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenuEx(FItems->Handle(), flags, x, y, PopupListWindow(), nullptr));
    Application().SetHint({});
    // The command runs once the menu has gone (and its own items may be rebuilt by it).
    if (chosen)
        DispatchMenuCommand(chosen);
}

void TPopupMenu::Popup(HWND owner, int x, int y)
{
    // Set before the menu opens, so OnPopup can already ask for the component.
    SetPopupComponent(TWinControl::FromHandle(owner));
    Popup(x, y);
}

void TPopupMenu::SetPopupComponent(TComponent* component)
{
    if (component == FPopupComponent)
        return;
    if (FPopupComponent) {
        // Both sides forget each other; on destruction the component base does this.
        FPopupComponent->RemoveFreeNotification(this);
        RemoveFreeNotification(FPopupComponent);
    }
    // The notification asked for below lets Notification clear this pointer when the component is
    // freed first.
    FPopupComponent = component;
    if (FPopupComponent)
        FreeNotification(FPopupComponent);
}

void TPopupMenu::Notification(TComponent* component)
{
    if (component == FPopupComponent)
        FPopupComponent = nullptr;
    TMenu::Notification(component);
}
