// The Standard bar's buttons built from and written to the settings file.
#include "app/window/ToolBarLayout.h"

#include "app/settings/SettingsFileAccess.h"
#include "base/IniFile.h"
#include "framework/ActnList.h"
#include "framework/Control.h"
#include "framework/ToolBar.h"


// Turns the slots of a bar's settings section into buttons and back. LoadToolBar empties the bar,
// reads the slots and adds a separator or the named action's button for each; SaveToolBar walks
// the buttons in order and writes their slots. Names are the only link between the two, so a slot
// whose action has been renamed is passed over when loading. Nothing is written once
// IniWriteFailed is set or while there is no settings path.
TAction* FindToolBarAction(TActionList& actions, StringView name)
{
    for (int i = 0; i < actions.ActionCount(); ++i)
        if (TAction* action = actions.Actions(i); action->Name == name)
            return action;
    return nullptr;
}

void SetToolButtonStyle(const TAction& action, TToolButton& button)
{
    switch (ToolBarButtonKindOf(action.Name)) {
    case TToolBarButtonKind::Check: button.SetStyle(TToolButtonStyle::tbsCheck); break;
    case TToolBarButtonKind::DropDown: button.SetStyle(TToolButtonStyle::tbsDropDown); break;
    case TToolBarButtonKind::Button: button.SetStyle(TToolButtonStyle::tbsButton); break;
    }
}

TToolButton* AddToolBarActionButton(TToolBar& bar, TAction& action)
{
    TToolButton* button = bar.Make<TToolButton>();
    // The action is attached before the hint and style are set, and the button joins the bar last,
    // when it is complete.
    button->SetAction(&action);
    button->AutoSize = true;
    // The tip shows the short hint; the status bar gets an empty long one.
    button->Hint = GetShortHint(action.Hint()) + u"|";
    SetToolButtonStyle(action, *button);
    button->SetToolBar(&bar);
    return button;
}

TToolButton* AddToolBarSeparator(TToolBar& bar)
{
    TToolButton* button = bar.Make<TToolButton>();
    button->SetStyle(TToolButtonStyle::tbsSeparator);
    button->SetWidth(8);
    button->SetToolBar(&bar);
    return button;
}

void LoadToolBar(TActionList& actions, TToolBar& bar)
{
    // Runs backwards because each button removed shortens the list. A button without an owner is
    // only taken off the bar, not freed.
    for (int i = bar.ButtonCount() - 1; i >= 0; --i) {
        TToolButton* button = bar.Buttons(i);
        if (TComponent* owner = button->Owner())
            owner->FreeComponent(button);
        else
            button->SetToolBar(nullptr);
    }
    const auto ini = OpenSettingsFile();
    if (!ini)
        return;
    for (const String& slot : ReadToolBarLayout(*ini, bar.Name)) {
        if (slot == u"-")
            AddToolBarSeparator(bar);
        else if (TAction* action = FindToolBarAction(actions, slot))
            AddToolBarActionButton(bar, *action);
    }
}

void SaveToolBar(TToolBar& bar)
{
    if (IniWriteFailed || SettingsFilePath().empty())
        return;
    std::vector<String> slots;
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        const TToolButton* button = bar.Buttons(i);
        // A button that is neither a separator nor tied to an action has no slot and is left out.
        if (button->Style() == TToolButtonStyle::tbsSeparator)
            slots.emplace_back(u"-");
        else if (const TAction* action = button->Action())
            slots.push_back(action->Name);
    }
    ChangeSettingsFile([&](TMemIniFile& ini) { WriteToolBarLayout(ini, bar.Name, slots); });
}

void SaveDefaultToolBar()
{
    if (IniWriteFailed || SettingsFilePath().empty())
        return;
    // The file is read first so that it is not rewritten when the section exists;
    // WriteDefaultToolBar tests again on the copy it changes.
    const auto ini = OpenSettingsFile();
    if (!ini || ini->SectionExists(StandardBarName))
        return;
    ChangeSettingsFile([](TMemIniFile& file) { WriteDefaultToolBar(file); });
}

int GetToolBarButtonsWidth(TToolBar& bar)
{
    int width = 0;
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (const TToolButton* button = bar.Buttons(i); button->Visible())
            width += button->BoundsRect().Width();
    return width;
}
