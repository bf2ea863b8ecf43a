// The one way an action of an editor window gets its handler. Handlers are bound by name; a name the
// action list does not hold would bind nothing without a word, so it is reported instead.
#pragma once

#include "base/String.h"

#include <functional>

class TAction;
class TActionList;

// The action of that name: the built-in actions by their place in the action table, others by name.
TAction* ActionByName(const TActionList& list, StringView name);

void BindAction(TAction& action, std::function<void(TAction& sender)> handler);
void BindAction(TAction& action, std::function<void()> run);
// Binds the action of that name and gives it back; a name the list does not hold is reported and
// gives null.
TAction* BindAction(const TActionList& list, StringView name, std::function<void(TAction& sender)> handler);
TAction* BindAction(const TActionList& list, StringView name, std::function<void()> run);

// Hears of every name BindAction did not find (tests fail on them); unset, the name goes to the
// debugger's output.
extern std::function<void(StringView name)> OnUnknownActionName;
