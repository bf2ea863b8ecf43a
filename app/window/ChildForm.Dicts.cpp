// TChildForm: the Edit menu's dictionary submenu, made from the dictionaries beside the program each
// time it opens.
#include "app/common/TextHelpers.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildForm.h"
#include "app/window/DictionaryList.h"
#include "app/window/DynamicActions.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"

namespace {

// Rebuilds the dictionary submenu in steps: the Dicts folder's list updates the dictionary
// actions, the current one is checked, and then the old entries give way to one new entry for each
// action. The actions must be up to date before the menu is filled, because the entries are made
// from the action list and not from the folder.
String ProgramFolderWithDelimiter()
{
    wchar_t path[MAX_PATH]{};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const String file(reinterpret_cast<const char16_t*>(path));
    return file.substr(0, file.find_last_of(u"\\/") + 1);
}

} // namespace

void TChildForm::EditDictsActionExecute()
{
    Application().ProcessMessages();
    UpdateDictActions(ListDictionaries(ProgramFolderWithDelimiter() + u"Dicts\\"));
    TAction* fixed = Action(u"EditDictsSubAction");
    TAction* holder = Action(u"EditDictsAction");
    TMenuItem* menu = MenuBarItemOf(holder);
    const TProgramSettings* settings = Settings();
    const String current = settings ? settings->Options.SpellDictName : String();
    int count = 0;
    for (int i = 0; i < ActionList->ActionCount(); ++i)
        if (auto* dict = dynamic_cast<TDictAction*>(ActionList->Actions(i))) {
            dict->SetChecked(dict->ItemName == current);
            ++count;
        }
    // The fixed entry stands in for an empty list: one dictionary is enough to hide it.
    if (fixed)
        fixed->SetVisible(count == 0);
    if (!menu)
        return;
    // The entries of the last opening go; the fixed entry stays last.
    while (menu->Count() > 0 && menu->Items(0)->Action() != fixed)
        FreeComponent(menu->Items(0));
    // Counts dictionary actions alone, so it serves as insert index and as number: the first goes
    // to index 0 with the prefix for 1, and the fixed entry is pushed down behind them.
    int position = 0;
    for (int i = 0; i < ActionList->ActionCount(); ++i)
        if (auto* dict = dynamic_cast<TDictAction*>(ActionList->Actions(i))) {
            TMenuItem* item = Make<TMenuItem>();
            item->SetAction(dict);
            item->SetCaption(GetMenuNumberPrefix(position + 1) + EscapeMenuCaption(dict->Caption()));
            menu->Insert(position++, item);
        }
}
