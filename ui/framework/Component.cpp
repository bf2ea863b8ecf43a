// TComponent: the owner tree.
#include "Component.h"

#include <algorithm>

TComponent::~TComponent() { DestroyComponents(); }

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
