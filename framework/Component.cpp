// TComponent: the owner tree.
#include "Component.h"

#include <algorithm>

namespace {

// The open handling scopes of the thread, innermost last (nullptr where the component went), and the
// actions waiting for a component's scopes to close.
struct TWaiting {
    TComponent* Component;
    std::function<void()> Action;
};
struct THandling {
    std::vector<TComponent*> Scopes;
    std::vector<TWaiting> Waiting;
};
// Made on a thread's first scope and kept for good: components are destroyed at the program's exit,
// after the thread's own thread-local objects are gone.
thread_local THandling* ThreadHandling = nullptr;

THandling& Handling()
{
    if (!ThreadHandling)
        ThreadHandling = new THandling;
    return *ThreadHandling;
}

// Whether component is root, owned by it at any depth, or a control inside it; owner and parent
// links may take turns on the way up.
bool Inside(const TComponent* component, const TComponent* root)
{
    std::vector<const TComponent*> todo{component}, seen;
    while (!todo.empty()) {
        const TComponent* c = todo.back();
        todo.pop_back();
        if (!c || std::find(seen.begin(), seen.end(), c) != seen.end())
            continue;
        if (c == root)
            return true;
        seen.push_back(c);
        todo.push_back(c->Owner());
        todo.push_back(c->ParentComponent());
    }
    return false;
}

// Runs the waiting actions whose components have no scope open any more.
void RunUnwound()
{
    std::vector<TWaiting>& waiting = Handling().Waiting;
    for (size_t i = 0; i < waiting.size();) {
        if (waiting[i].Component->MessagesInHand() != 0) {
            ++i;
            continue;
        }
        const std::function<void()> action = std::move(waiting[i].Action);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        if (action)
            action();
    }
}

} // namespace

TComponent::THandlingScope::THandlingScope(TComponent* component) : FIndex(Handling().Scopes.size())
{
    Handling().Scopes.push_back(component);
}

TComponent::THandlingScope::~THandlingScope()
{
    THandling& handling = Handling();
    handling.Scopes.resize(FIndex);
    if (!handling.Waiting.empty())
        RunUnwound();
}

TComponent* TComponent::THandlingScope::Component() const noexcept { return ThreadHandling->Scopes[FIndex]; }

TComponent* TComponent::THandlingScope::Innermost() noexcept
{
    return ThreadHandling && !ThreadHandling->Scopes.empty() ? ThreadHandling->Scopes.back() : nullptr;
}

size_t TComponent::THandlingScope::Depth() noexcept { return ThreadHandling ? ThreadHandling->Scopes.size() : 0; }

int TComponent::MessagesInHand() const
{
    int count = 0;
    if (ThreadHandling)
        for (const TComponent* c : ThreadHandling->Scopes)
            if (c && Inside(c, this))
                ++count;
    return count;
}

void TComponent::WhenMessagesUnwound(std::function<void()> action)
{
    if (MessagesInHand() == 0) {
        action();
        return;
    }
    Handling().Waiting.push_back({this, std::move(action)});
}

void TComponent::DropWhenMessagesUnwound() noexcept
{
    if (ThreadHandling)
        std::erase_if(ThreadHandling->Waiting, [this](const TWaiting& w) { return w.Component == this; });
}

TComponent::~TComponent()
{
    // Code still on the stack for this component learns that it went (its scope reads nullptr).
    if (ThreadHandling)
        std::replace(ThreadHandling->Scopes.begin(), ThreadHandling->Scopes.end(), static_cast<TComponent*>(this),
                     static_cast<TComponent*>(nullptr));
    DropWhenMessagesUnwound();
    DestroyComponents();
    const std::vector<TComponent*> notifies = std::move(FFreeNotifies);
    for (TComponent* component : notifies) {
        component->RemoveFreeNotification(this);
        component->Notification(this);
    }
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
        component->FFreeNotifies.end())
        component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) noexcept
{
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component)
{
    component->FOwner = this;
    FComponents.push_back(std::move(component));
}

void TComponent::FreeComponent(TComponent* component)
{
    auto it = std::find_if(FComponents.begin(), FComponents.end(),
                           [component](const auto& owned) { return owned.get() == component; });
    if (it == FComponents.end())
        return;
    // Take it out of the list before it runs its destructor, which may look at its owner's list.
    std::unique_ptr<TComponent> doomed = std::move(*it);
    FComponents.erase(it);
    doomed->FDestroying = true;
    doomed->BeforeDestruction();
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        std::unique_ptr<TComponent> last = std::move(FComponents.back());
        FComponents.pop_back();
        last->FDestroying = true;
        last->BeforeDestruction();
    }
}
