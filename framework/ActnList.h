// TAction and TActionList: commands with a caption, hint, image, shortcuts (secondary ones and
// two-key chords), state and handlers; lists match key messages to them and update them when idle.
#pragma once

#include "Component.h"
#include "ShortCuts.h"

#include <functional>
#include <utility>
#include <vector>

class TActionList;

class TAction;

// Menu items and buttons linked to an action show its state; it tells them when that changes.
class TActionClient {
public:
    TAction* Action() const noexcept { return FAction; }
    // Moves the link to another action (or none) and takes that action's state.
    void SetAction(TAction* action);
    // Copies the action's state into the client.
    virtual void ActionChanged() = 0;
    void ActionDestroyed() noexcept { FAction = nullptr; }

protected:
    ~TActionClient() = default;

private:
    TAction* FAction = nullptr; // not owned
};

// Further keys of an action: each entry a text and its value, the chord prefix in the high 16 bits
// and the key in the low 16 bits (prefix 0 for a single key).
class TShortCutList {
public:
    // Parses the text: "first, second" is a chord, anything else one key.
    int Add(const String& text);
    void AddValue(const String& text, uint32_t value) { FItems.push_back({text, value}); }
    void Clear() noexcept { FItems.clear(); }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    const String& Strings(int index) const { return FItems.at(static_cast<size_t>(index)).first; }
    uint32_t ShortCuts(int index) const { return FItems.at(static_cast<size_t>(index)).second; }
    // The first entry that is exactly (prefix, key); whose prefix is key; whose key is key.
    int IndexOfChord(TShortCut prefix, TShortCut key) const noexcept;
    int IndexOfChordPrefix(TShortCut key) const noexcept;
    int IndexOfShortCut(TShortCut key) const noexcept;

private:
    std::vector<std::pair<String, uint32_t>> FItems;
};

class TAction : public TComponent {
public:
    explicit TAction(TComponent* owner, TActionList* list = nullptr);
    ~TAction() override;

    TActionList* ActionList() const noexcept { return FActionList; }
    void SetActionList(TActionList* list);

    String Category;
    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& caption);
    const String& Hint() const noexcept { return FHint; }
    void SetHint(const String& hint);
    int ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(int index);
    TShortCut ShortCut() const noexcept { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    // The first key of a two-key chord whose second key is ShortCut; 0 for a single key.
    TShortCut ChordShortCut = 0;
    TShortCutList SecondaryShortCuts;
    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool enabled);
    bool Checked() const noexcept { return FChecked; }
    // Checking one action of a group index above 0 unchecks the others of its list's group.
    void SetChecked(bool checked);
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool visible);
    bool AutoCheck = false;
    int GroupIndex = 0;
    int HelpContext = 0;
    // The component that ran the action last (a menu item, a button), or nullptr.
    TComponent* ActionComponent = nullptr; // not owned

    std::function<void(TAction& sender)> OnExecute;
    std::function<void(TAction& sender)> OnUpdate;

    // Runs the update, then, when enabled: the auto-check toggle, the list's OnExecute and, unless
    // that handled it, the action's own. True when a handler ran.
    virtual bool Execute();
    // OnUpdate of the list, else of the action; true when some handler ran.
    virtual bool Update();

    void RegisterClient(TActionClient* client);
    void UnregisterClient(TActionClient* client) noexcept;

private:
    friend class TActionList;
    void Changed();

    TActionList* FActionList = nullptr; // not owned
    String FCaption;
    String FHint;
    int FImageIndex = -1;
    TShortCut FShortCut = 0;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    std::vector<TActionClient*> FClients; // not owned
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* owner);
    ~TActionList() override;

    int ActionCount() const noexcept { return static_cast<int>(FActions.size()); }
    TAction* Actions(int index) const { return FActions.at(static_cast<size_t>(index)); }
    // Makes an action owned by the list's owner (or the list when it has none) and adds it.
    TAction* NewAction(const String& name, const String& caption = {}, TShortCut shortCut = 0);
    TAction* FindAction(const String& name) const noexcept;
    // An image list for the actions' pictures (not owned).
    void* Images = nullptr;

    // Two-key chords: off unless set. While a first key is pending the next key completes it.
    bool ChordsEnabled = false;
    TShortCut PendingChord() const noexcept { return FPendingChord; }
    void CancelChord();
    std::function<void(TActionList& sender, TShortCut shortCut)> OnBeginChordMode;
    std::function<void(TActionList& sender)> OnEndChordMode;

    // Runs before an action's own handler; Handled stops it.
    std::function<void(TAction& action, bool& handled)> OnExecute;
    std::function<void(TAction& action, bool& handled)> OnUpdate;

    // Matches a key-down message and runs the action it names; true when the key is consumed.
    bool IsShortCut(const MSG& msg);
    // The same with a shortcut value formed already.
    bool IsShortCut(TShortCut value, WORD keyCode = 0);
    // Updates every action (what the application does when idle).
    void UpdateActions();

private:
    friend class TAction;
    void AddAction(TAction* action);
    void RemoveAction(TAction* action) noexcept;
    bool ExecuteShortCut(TAction* action);

    std::vector<TAction*> FActions; // not owned
    TShortCut FPendingChord = 0;
};
