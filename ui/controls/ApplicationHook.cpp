// TApplicationHook over the application's window hooks.
#include "ApplicationHook.h"

#include "framework/Application.h"

// Ties each collection item to the application's main-window hooks through a lambda that captures
// the item, so an item must be unhooked before it is destroyed, which its destructor does. A
// message passes from the application through HookProc to OnMessage, and the handled flag travels
// back as the result.
THookItem::~THookItem() { Uninstall(); }

void THookItem::Assign(const TPersistent* source)
{
    if (auto* item = dynamic_cast<const THookItem*>(source)) {
        OnMessage = item->OnMessage;
        return;
    }
    TCollectionItem::Assign(source);
}

bool THookItem::HookProc(TMessage& message)
{
    bool handled = false;
    if (OnMessage)
        OnMessage(static_cast<THookItems*>(Collection())->Hook(), message, handled);
    return handled;
}

void THookItem::Install()
{
    // A non-zero id marks an installed hook, so repeated Hook calls do not register an item twice.
    if (!FHookId)
        FHookId = Application().HookMainWindow([this](TMessage& message) { return HookProc(message); });
}

void THookItem::Uninstall() noexcept
{
    if (FHookId)
        Application().UnhookMainWindow(FHookId);
    FHookId = 0;
}

THookItems::THookItems(TApplicationHook& owner) : TCollection(TCollection::ItemClassOf<THookItem>()), FHook(owner) {}

TApplicationHook::TApplicationHook(TComponent* owner)
    : TComponent(owner), FItems(std::make_unique<THookItems>(*this))
{
}

TApplicationHook::~TApplicationHook() { Unhook(); }

void TApplicationHook::Hook()
{
    // Items added after this call stay unhooked until Hook runs again.
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->GetItem(i)->Install();
}

void TApplicationHook::Unhook() noexcept
{
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->GetItem(i)->Uninstall();
}
