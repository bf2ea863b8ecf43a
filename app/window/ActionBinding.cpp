// Binding handlers to actions, and the report of a name no action has.
#include "app/window/ActionBinding.h"

#include "app/window/ActionTable.h"
#include "framework/ActnList.h"

#include <windows.h>

std::function<void(StringView name)> OnUnknownActionName;

namespace {

void ReportUnknownName(StringView name)
{
    if (OnUnknownActionName) {
        OnUnknownActionName(name);
        return;
    }
    const String text = u"Vesk: no action named " + String(name) + u"\n";
    ::OutputDebugStringW(reinterpret_cast<const wchar_t*>(text.c_str()));
}

} // namespace

TAction* ActionByName(const TActionList& list, StringView name)
{
    // The built-in actions open the list in table order: the table's index finds them without
    // comparing the name with every action before them.
    if (const int index = IndexOfActionDef(name); index >= 0 && index < list.ActionCount())
        if (TAction* action = list.Actions(index); action->Name == name)
            return action;
    return list.FindAction(String(name));
}

void BindAction(TAction& action, std::function<void(TAction& sender)> handler) { action.OnExecute = std::move(handler); }

void BindAction(TAction& action, std::function<void()> run)
{
    action.OnExecute = [run = std::move(run)](TAction&) { run(); };
}

TAction* BindAction(const TActionList& list, StringView name, std::function<void(TAction& sender)> handler)
{
    TAction* action = ActionByName(list, name);
    if (!action) {
        ReportUnknownName(name);
        return nullptr;
    }
    BindAction(*action, std::move(handler));
    return action;
}

TAction* BindAction(const TActionList& list, StringView name, std::function<void()> run)
{
    return BindAction(list, name, [run = std::move(run)](TAction&) { run(); });
}
