// TApplicationHook: lets a form see, and if it wishes consume, every message of the application's
// hidden window, through a collection of items each with its own OnMessage.
#pragma once

#include "base/Persistent.h"
#include "framework/Component.h"
#include "framework/Messages.h"

#include <functional>
#include <memory>

class TApplicationHook;

class THookItem : public TCollectionItem {
public:
    ~THookItem() override;
    // Sender is the TApplicationHook; setting handled ends the message's processing.
    using THookMessageEvent = std::function<void(TApplicationHook& sender, TMessage& message, bool& handled)>;
    THookMessageEvent OnMessage;

    void Assign(const TPersistent* source) override;
    using TPersistent::Assign;
    bool Hooked() const noexcept { return FHookId != 0; }

private:
    friend class TApplicationHook;
    bool HookProc(TMessage& message);
    void Install();
    void Uninstall() noexcept;

    int FHookId = 0;
};

class THookItems : public TCollection {
public:
    explicit THookItems(TApplicationHook& owner);
    TApplicationHook& Hook() const noexcept { return FHook; }
    THookItem* GetItem(int index) const { return ItemsAs<THookItem>(index); }
    THookItem* AddItem() { return static_cast<THookItem*>(Add()); }

private:
    TApplicationHook& FHook; // not owned: the component that holds this collection
};

class TApplicationHook : public TComponent {
public:
    explicit TApplicationHook(TComponent* owner);
    ~TApplicationHook() override;

    THookItems& Items() noexcept { return *FItems; }
    // Copies the given collection's items into this one.
    void SetItems(const THookItems& items) { FItems->Assign(&items); }

    // Installs every item's hook on the application window, in item order.
    void Hook();
    // Removes every item's hook; one that is not installed is left alone.
    void Unhook() noexcept;

private:
    std::unique_ptr<THookItems> FItems;
};
