// TComponent: the owner tree.
#include "Component.h"

#include <algorithm>

TComponent::~TComponent()
{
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
