// TComponent: the owner tree; an owner frees the components it owns when it is destroyed.
#pragma once

#include "base/String.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TComponent {
public:
    // The owner only records itself here; owned components are made through the owner's Make.
    explicit TComponent(TComponent* owner) : FOwner(owner) {}
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const noexcept { return FOwner; }
    int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<size_t>(index)).get(); }

    // Creates a component owned by this one; it lives until this one is destroyed or frees it.
    template <class T, class... Args> T* Make(Args&&... args)
    {
        auto component = std::make_unique<T>(this, std::forward<Args>(args)...);
        T* raw = component.get();
        InsertComponent(std::move(component));
        return raw;
    }
    // Destroys one owned component now; a component this one does not own is left alone.
    void FreeComponent(TComponent* component);
    // Runs once, while the whole object still exists, before an owner destroys it (forms fire
    // OnDestroy here). Whoever destroys a component without its owner may call it first.
    virtual void BeforeDestruction() {}
    // Set from the moment an owner starts destroying this component.
    bool Destroying() const noexcept { return FDestroying; }
    // Free notification, both ways: whichever of the two is destroyed first tells the other through
    // Notification, so neither keeps a dangling reference to it.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component) noexcept;

    // The control this one sits in, for controls; nullptr for the rest.
    virtual TComponent* ParentComponent() const noexcept { return nullptr; }

    // Marks a message or event of a component as being handled for as long as the scope lives (the
    // window procedures, timers, menu items and actions open one). The component may be destroyed
    // meanwhile; the scope then holds nullptr. Scopes nest and close innermost first, on one thread.
    class THandlingScope {
    public:
        explicit THandlingScope(TComponent* component);
        ~THandlingScope();
        THandlingScope(const THandlingScope&) = delete;
        THandlingScope& operator=(const THandlingScope&) = delete;
        // The component, or nullptr once it was destroyed inside the scope.
        TComponent* Component() const noexcept;
        // The component of the innermost open scope of this thread (nullptr: none, or destroyed).
        static TComponent* Innermost() noexcept;
        // How many scopes this thread has open: 0 outside any message or event.
        static size_t Depth() noexcept;

    private:
        size_t FIndex;
    };
    // How many open scopes of this thread belong to this component, to one it owns (at any depth) or
    // to a control inside it: while there are any, code of this component is on the stack and
    // freeing it would pull the object from under that code.
    int MessagesInHand() const;
    // Runs action once MessagesInHand() is 0: at once when it already is, else when the last of those
    // scopes closes. The action is dropped when this component is destroyed first; it must not throw.
    void WhenMessagesUnwound(std::function<void()> action);

    String Name;
    int Tag = 0;

protected:
    // A component this one asked to hear of (FreeNotification) is being destroyed; only its address
    // may be used.
    virtual void Notification(TComponent* component) { (void)component; }
    // Frees every owned component, the last made first.
    void DestroyComponents();
    // Drops what WhenMessagesUnwound holds for this component (the destructor does it too; a class
    // whose own destructor handles messages calls it first).
    void DropWhenMessagesUnwound() noexcept;

private:
    void InsertComponent(std::unique_ptr<TComponent> component);

    TComponent* FOwner; // not owned
    bool FDestroying = false;
    std::vector<std::unique_ptr<TComponent>> FComponents;
    std::vector<TComponent*> FFreeNotifies; // not owned
};
