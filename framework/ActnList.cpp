// TAction and TActionList: state, execution, shortcut matching with secondary keys and chords.
#include "ActnList.h"

#include "Application.h"
#include "Form.h"
#include "KeyState.h"

#include <algorithm>

// ---- TActionClient

void TActionClient::SetAction(TAction* action)
{
    // Setting the same action again does nothing: no second registration and no repeated
    // ActionChanged.
    if (action == FAction)
        return;
    if (FAction)
        FAction->UnregisterClient(this);
    FAction = action;
    // With a null action ActionChanged is not called, so the client keeps the state it last took.
    if (FAction) {
        FAction->RegisterClient(this);
        ActionChanged();
    }
}

// ---- TShortCutList

int TShortCutList::Add(const String& text)
{
    uint32_t value = 0;
    // Only a comma followed by a space splits the text. A first key of 0x0012 and a second of
    // 0x0034 are stored as 0x00120034; a single key 0x0034 stays 0x00000034.
    const size_t comma = text.find(u", ");
    if (comma != String::npos)
        value = (static_cast<uint32_t>(TextToShortCut(text.substr(0, comma))) << 16) |
                TextToShortCut(text.substr(comma + 2));
    else
        value = TextToShortCut(text);
    FItems.push_back({text, value});
    return Count() - 1;
}

int TShortCutList::IndexOfChord(TShortCut prefix, TShortCut key) const noexcept
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if ((FItems[i].second >> 16) == prefix && (FItems[i].second & 0xFFFF) == key)
            return static_cast<int>(i);
    return -1;
}

int TShortCutList::IndexOfChordPrefix(TShortCut key) const noexcept
{
    // Single keys have prefix 0, so a key of 0 would match them; IsShortCut rejects a zero value
    // before it asks.
    for (size_t i = 0; i < FItems.size(); ++i)
        if ((FItems[i].second >> 16) == key)
            return static_cast<int>(i);
    return -1;
}

int TShortCutList::IndexOfShortCut(TShortCut key) const noexcept
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if ((FItems[i].second & 0xFFFF) == key)
            return static_cast<int>(i);
    return -1;
}

// ---- TAction

TAction::TAction(TComponent* owner, TActionList* list) : TComponent(owner) { SetActionList(list); }

TAction::~TAction()
{
    // Leaving the list first means key matching and idle updates no longer find the action while
    // it goes.
    SetActionList(nullptr);
    // Clients unlink themselves in ActionDestroyed.
    const std::vector<TActionClient*> clients = FClients;
    for (TActionClient* client : clients)
        client->ActionDestroyed();
}

void TAction::SetActionList(TActionList* list)
{
    // The action's list pointer and the list's FActions change together here; the old list is left
    // before the new one is joined.
    if (list == FActionList)
        return;
    if (FActionList)
        FActionList->RemoveAction(this);
    FActionList = list;
    if (FActionList)
        FActionList->AddAction(this);
}

void TAction::Changed()
{
    // A client may link to another action from ActionChanged, which alters FClients, so the loop
    // walks a copy.
    const std::vector<TActionClient*> clients = FClients;
    for (TActionClient* client : clients)
        client->ActionChanged();
}

void TAction::SetCaption(const String& caption)
{
    // OnUpdate handlers may set the same caption on every idle pass; the comparison keeps clients
    // from being told when nothing changed.
    if (caption != FCaption) {
        FCaption = caption;
        Changed();
    }
}

void TAction::SetHint(const String& hint)
{
    if (hint != FHint) {
        FHint = hint;
        Changed();
    }
}

void TAction::SetImageIndex(int index)
{
    if (index != FImageIndex) {
        FImageIndex = index;
        Changed();
    }
}

void TAction::SetShortCut(TShortCut shortCut)
{
    if (shortCut != FShortCut) {
        FShortCut = shortCut;
        Changed();
    }
}

void TAction::SetEnabled(bool enabled)
{
    if (enabled != FEnabled) {
        FEnabled = enabled;
        Changed();
    }
}

void TAction::SetChecked(bool checked)
{
    if (checked == FChecked)
        return;
    FChecked = checked;
    // The nested calls pass false and so never enter this loop themselves. With A checked in group
    // 1, checking B unchecks A and tells A's clients, then B's clients hear last.
    if (checked && GroupIndex > 0 && FActionList)
        for (TAction* other : FActionList->FActions)
            if (other != this && other->GroupIndex == GroupIndex)
                other->SetChecked(false);
    Changed();
}

void TAction::SetVisible(bool visible)
{
    if (visible != FVisible) {
        FVisible = visible;
        Changed();
    }
}

void TAction::RegisterClient(TActionClient* client)
{
    // A client registered twice would be told twice of each change.
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end())
        FClients.push_back(client);
}

void TAction::UnregisterClient(TActionClient* client) noexcept
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
}

bool TAction::Update()
{
    bool handled = false;
    // The list's handler must set handled to keep the action's own OnUpdate from running as well.
    if (FActionList && FActionList->OnUpdate)
        FActionList->OnUpdate(*this, handled);
    if (!handled && OnUpdate) {
        OnUpdate(*this);
        handled = true;
    }
    return handled;
}

bool TAction::Execute()
{
    // The action's form (its owner) is not freed while the action runs.
    THandlingScope scope(this);
    // Any command ends a half-typed chord.
    if (FActionList && FActionList->ChordsEnabled)
        FActionList->CancelChord();
    // OnUpdate may enable or disable the action, so it runs before FEnabled is read instead of
    // relying on the last idle pass.
    Update();
    if (!FEnabled)
        return false;
    // A checked action in a group stays checked when run again, as a radio button does; with
    // GroupIndex 0 it toggles. This comes before the handlers, so they see the new state.
    if (AutoCheck && !(GroupIndex > 0 && FChecked))
        SetChecked(!FChecked);
    bool handled = false;
    if (FActionList && FActionList->OnExecute)
        FActionList->OnExecute(*this, handled);
    if (!handled && OnExecute) {
        OnExecute(*this);
        handled = true;
    }
    return handled;
}

// ---- TActionList

TActionList::TActionList(TComponent* owner) : TComponent(owner)
{
    if (auto* form = dynamic_cast<TForm*>(owner))
        form->FActionLists.push_back(this);
    Application().AddActionList(this);
}

TActionList::~TActionList()
{
    Application().RemoveActionList(this);
    if (auto* form = dynamic_cast<TForm*>(Owner()))
        form->FActionLists.erase(std::remove(form->FActionLists.begin(), form->FActionLists.end(), this),
                                 form->FActionLists.end());
    // Actions can outlive the list, since NewAction gives them to the list's owner. Clearing the
    // pointer keeps their destructors from calling RemoveAction on a destroyed list.
    for (TAction* action : FActions)
        action->FActionList = nullptr;
}

void TActionList::AddAction(TAction* action) { FActions.push_back(action); }

void TActionList::RemoveAction(TAction* action) noexcept
{
    FActions.erase(std::remove(FActions.begin(), FActions.end(), action), FActions.end());
}

TAction* TActionList::NewAction(const String& name, const String& caption, TShortCut shortCut)
{
    TComponent* owner = Owner() ? Owner() : this;
    // The list goes to the action's constructor, which adds the action to FActions through
    // SetActionList.
    TAction* action = owner->Make<TAction>(this);
    action->Name = name;
    action->SetCaption(caption);
    action->SetShortCut(shortCut);
    return action;
}

TAction* TActionList::FindAction(const String& name) const noexcept
{
    for (TAction* action : FActions)
        if (action->Name == name)
            return action;
    return nullptr;
}

void TActionList::CancelChord()
{
    if (!FPendingChord)
        return;
    // Cleared before the event, so a handler that calls CancelChord again finds nothing pending.
    FPendingChord = 0;
    if (OnEndChordMode)
        OnEndChordMode(*this);
}

void TActionList::UpdateActions()
{
    const std::vector<TAction*> actions = FActions;
    // An update handler may remove or free other actions. The search compares pointers only, so a
    // freed one is skipped without being touched; actions added meanwhile wait for the next pass.
    for (TAction* action : actions)
        if (std::find(FActions.begin(), FActions.end(), action) != FActions.end())
            action->Update();
}

bool TActionList::ExecuteShortCut(TAction* action)
{
    // A disabled action, or one that nothing handles, leaves the key to the focused control.
    action->ActionComponent = nullptr;
    return action->Execute();
}

bool TActionList::IsShortCut(const MSG& msg)
{
    // The raw key code goes along because the chord code must recognise VK_PROCESSKEY.
    return IsShortCut(ShortCutFromMessage(msg), static_cast<WORD>(msg.wParam));
}

bool TActionList::IsShortCut(TShortCut value, WORD keyCode)
{
    // AltGr arrives as Ctrl and the right Alt together: characters, not shortcuts.
    if (KeyIsDown(VK_RMENU) && KeyIsDown(VK_CONTROL))
        return false;
    const std::vector<TAction*> actions = FActions;
    if (!ChordsEnabled) {
        if (!value)
            return false;
        // The first match decides: if its Execute returns false, no later action is tried.
        for (TAction* a : actions)
            if (a->ShortCut() == value || a->SecondaryShortCuts.IndexOfShortCut(value) >= 0)
                return ExecuteShortCut(a);
        return false;
    }
    const WORD key = keyCode ? keyCode : static_cast<WORD>(value & 0xFF);
    // A modifier pressed alone neither starts nor ends a chord, so Ctrl can be released and
    // pressed again between the two keys.
    if (!value || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return false;
    if (!FPendingChord) {
        // Single keys come before chord prefixes, so a key that is both runs its action and starts
        // no chord. The test for ChordShortCut 0 keeps a chord's second key from firing alone.
        for (TAction* a : actions)
            if ((a->ChordShortCut == 0 && a->ShortCut() == value) || a->SecondaryShortCuts.IndexOfChord(0, value) >= 0)
                return ExecuteShortCut(a);
        for (TAction* a : actions)
            if (a->ChordShortCut == value || a->SecondaryShortCuts.IndexOfChordPrefix(value) >= 0) {
                // Only the prefix is kept, not the action: several chords may share it, and the
                // second key chooses among them.
                FPendingChord = value;
                if (OnBeginChordMode)
                    OnBeginChordMode(*this, value);
                return true;
            }
        return false;
    }
    // The input method hands the second key over as VK_PROCESSKEY: the real key is the lowest one down.
    if (key == VK_PROCESSKEY) {
        BYTE state[256] = {};
        // With the left Ctrl and C down, 0x11 is passed over and 0x43 is met before the left
        // Ctrl's own code 0xA2.
        if (::GetKeyboardState(state))
            for (int k = 0; k < 256; ++k)
                if (k != VK_SHIFT && k != VK_CONTROL && k != VK_MENU && (state[k] & 0x80)) {
                    value = ShortCutFromKeyState(static_cast<WORD>(k));
                    break;
                }
    }
    const TShortCut prefix = FPendingChord;
    for (TAction* a : actions)
        if ((a->ChordShortCut == prefix && a->ShortCut() == value) ||
            a->SecondaryShortCuts.IndexOfChord(prefix, value) >= 0) {
            // Executing ends the chord (TAction::Execute cancels it first).
            return ExecuteShortCut(a);
        }
    // A second key that completes no chord ends it and is consumed, so it does not reach the
    // focused control.
    CancelChord();
    return true;
}
