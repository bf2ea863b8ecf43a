// TItemActions: the dynamic actions (modes, macros, plug-ins, tools, dictionaries, suggestions), kept
// in step with the program-wide lists by their ID strings, and the submenus made from them.
#include "app/window/ItemActions.h"

#include "app/common/FormLists.h"
#include "app/common/TextHelpers.h"
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/ChildFormHost.h"
#include "app/window/DynamicActions.h"
#include "app/window/MacroHooks.h"
#include "app/window/PluginHooks.h"
#include "app/window/ToolRuns.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowTexts.h"
#include "base/Format.h"
#include "editor/view/SharedEngines.h"
#include "engine/language/HunSpell.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "ui/controls/ToolBarEx.h"

#include <map>

namespace {

// Gives a window one action for each listed mode, macro, plug-in, tool, dictionary and suggestion,
// and runs what the user picks. Each update method turns its source into TDynamicItem records and
// hands them to SyncDynamicActions, which reuses, creates or frees actions and calls back to
// attach the data and handler of that kind. The handlers later find their target through what the
// sync left in the action, such as its Index or ItemName, so a changed source needs a new sync.
// The plug-in and tool submenus are rebuilt from the action list when their holder actions run.
String FileNameOnly(const String& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == String::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot: "a.b.js" gives "a.b". It does not look for folders, so a path must pass
// through FileNameOnly first, or a dot in a folder name could be taken for the extension's.
String WithoutExtension(const String& name)
{
    const size_t dot = name.find_last_of(u'.');
    return dot == String::npos ? name : name.substr(0, dot);
}

template <class T> T* MakeDynamicAction(TForm& owner) { return owner.Make<T>(); }

// The form owns the new action, which is why SyncDynamicActions frees it through the form. A new
// kind needs its case here, because the caller uses the result at once, and the update methods
// cast it to the class chosen here.
TDynamicAction* MakeOfKind(TForm& owner, TDynamicKind kind)
{
    switch (kind) {
    case TDynamicKind::Dicts:
        return MakeDynamicAction<TDictAction>(owner);
    case TDynamicKind::Modes:
        return MakeDynamicAction<TModeAction>(owner);
    case TDynamicKind::Macros:
        return MakeDynamicAction<TMacroAction>(owner);
    case TDynamicKind::Plugins:
        return MakeDynamicAction<TPluginAction>(owner);
    case TDynamicKind::Tools:
        return MakeDynamicAction<TToolAction>(owner);
    case TDynamicKind::Suggests:
        return MakeDynamicAction<TSuggestAction>(owner);
    }
    return nullptr;
}

// Brings the window's actions of one kind in line with the list: an action whose ID string is still
// listed is kept (its shortcuts stay), a new item gets a new action, and an action whose item is gone
// is freed. The kept and new actions move to the end of the action list in the list's order.
void SyncDynamicActions(const TWindowParts& parts, TDynamicKind kind, const std::vector<TDynamicItem>& items,
                        const std::function<void(TDynamicAction&, const TDynamicItem&)>& bind)
{
    TActionList& list = *parts.ActionList;
    // Holds only actions of this kind, so that the ones left over at the end can be freed without
    // touching the other kinds.
    std::map<String, TDynamicAction*> existing;
    for (int i = 0; i < list.ActionCount(); ++i)
        if (auto* action = dynamic_cast<TDynamicAction*>(list.Actions(i)); action && action->Kind() == kind)
            existing[action->Name] = action;

    const TDynamicKindInfo& info = DynamicKindInfo(kind);
    for (size_t i = 0; i < items.size(); ++i) {
        const TDynamicItem& item = items[i];
        const String id = DynamicIdString(kind, item.Name);
        TDynamicAction* action = nullptr;
        if (auto found = existing.find(id); found != existing.end()) {
            action = found->second;
            // Taking the action out of the map marks it as still in use; whatever remains after
            // the loop has lost its item.
            existing.erase(found);
        } else {
            action = MakeOfKind(*parts.Form, kind);
            // The name is the key by which the next sync finds this action again.
            action->Name = id;
        }
        action->Category = info.Category;
        action->ItemName = item.Name;
        action->SetCaption(item.Caption);
        action->SetHint(item.Hint);
        action->SetImageIndex(item.ImageIndex);
        // Detaching and attaching again moves a kept action to the end. The submenu builders walk
        // the action list, so this is what gives them the order of the items.
        action->SetActionList(nullptr);
        action->SetActionList(&list);
        // Index is the zero-based position in the source list and must be set before bind runs,
        // since the callbacks use it to look up their own records. The third item gets Index 2 and
        // the help context info.Base + 2.
        action->Index = static_cast<int>(i);
        action->HelpContext = info.Base + static_cast<int>(i);
        bind(*action, item);
    }
    // The walk goes over the map, not the action list, so freeing actions cannot disturb it.
    for (auto& [name, action] : existing)
        parts.Form->FreeComponent(action);
}

std::vector<TDynamicItem> ModeListItems()
{
    std::vector<TDynamicItem> items;
    TModeItems& modes = ModeItems();
    for (int i = 0; i < modes.Count(); ++i) {
        TModeItem* item = modes.GetItem(i);
        const String caption = item->Mode().Caption();
        // The caption serves as the name too, so a mode with a changed caption gets a new action.
        // The record carries a plain pointer to the mode item, which the action keeps, so the
        // actions must be synced again when mode items are replaced.
        items.push_back({caption, caption, Format(ModeActionHintFormat, {caption, caption}), -1, item});
    }
    return items;
}

// Searches depth first, testing an item before its own submenu, and compares action pointers, not
// captions.
TMenuItem* FindItemWithAction(TMenuItem& parent, const TAction* action)
{
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (item->Action() == action)
            return item;
        if (TMenuItem* found = FindItemWithAction(*item, action))
            return found;
    }
    return nullptr;
}

} // namespace

// Dictionaries and suggestions are not filled here: their items come as arguments to their own
// update methods.
void TItemActions::Bind()
{
    UpdateModeActions();
    UpdateMacroActions();
    UpdatePluginActions();
    UpdateToolActions();
    BindAction(*FParts.ActionList, u"ToolsPluginsAction", [this] { ToolsPluginsActionExecute(); });
    BindAction(*FParts.ActionList, u"ToolsToolsAction", [this] { ToolsToolsActionExecute(); });
}

void TItemActions::UpdateModeActions()
{
    SyncDynamicActions(FParts, TDynamicKind::Modes, ModeListItems(), [this](TDynamicAction& action, const TDynamicItem& item) {
        // The item pointer travels as const void*, and ModeListItems stored a TModeItem* in it, so
        // the casts restore the original type. The cast of the action holds because MakeOfKind
        // makes a TModeAction for this kind.
        static_cast<TModeAction&>(action).Mode = static_cast<TModeItem*>(const_cast<void*>(item.Item));
        BindAction(action, [this](TAction& sender) { ModeActionExecute(sender); });
    });
}

void TItemActions::UpdateMacroActions()
{
    std::vector<TMacroActionItem> macros;
    // A macro host's own items take precedence. Without a host the settings' list is used, where
    // "C:\m\Sort.js" gets the caption "Sort" and the hint "Sort|C:\m\Sort.js". With neither, the
    // list stays empty and the sync frees the window's macro actions.
    if (IWindowMacros* host = WindowServices().Macros)
        macros = host->Items();
    else if (const TProgramSettings* settings = FDoor.Settings(); settings && settings->Macros)
        for (int i = 0; i < settings->Macros->Count(); ++i) {
            const TMacroEntry entry = settings->Macros->Item(i);
            const String caption = WithoutExtension(FileNameOnly(entry.FileName));
            macros.push_back({entry.RelativePath, entry.FileName, caption, caption + u"|" + entry.FileName, -1, entry.Visible});
        }
    std::vector<TDynamicItem> items;
    // The relative path is the identity, so files of the same name in different folders stay
    // apart.
    for (const TMacroActionItem& macro : macros)
        items.push_back({macro.RelativePath, macro.Caption, macro.Hint, macro.ImageIndex, nullptr});
    // Capturing the local list by reference works because the sync calls this callback only before
    // it returns. The handler bound inside outlives the list and therefore captures only this.
    SyncDynamicActions(FParts, TDynamicKind::Macros, items, [this, &macros](TDynamicAction& action, const TDynamicItem&) {
        if (action.Index >= 0 && action.Index < static_cast<int>(macros.size())) {
            const TMacroActionItem& macro = macros[static_cast<size_t>(action.Index)];
            static_cast<TMacroAction&>(action).FileName = macro.FileName;
            static_cast<TMacroAction&>(action).BeginGroup = macro.BeginGroup;
            action.SetVisible(macro.Visible);
        }
        BindAction(action, [this](TAction& sender) {
            // The host is looked up when the macro is run, not when the action is bound; without
            // one the action does nothing.
            if (IWindowMacros* host = WindowServices().Macros)
                FDoor.ExecuteMacroAction(*host, sender);
        });
    });
}

void TItemActions::UpdatePluginActions()
{
    std::vector<TDynamicItem> items;
    std::vector<TPluginActionItem> plugins;
    if (IWindowPlugins* host = WindowServices().Plugins)
        plugins = host->Items();
    else if (const TProgramSettings* settings = FDoor.Settings(); settings && settings->Plugins)
        for (int i = 0; i < settings->Plugins->Count(); ++i) {
            const String path = settings->Plugins->FileName(i);
            const String name = WithoutExtension(FileNameOnly(path));
            plugins.push_back({path, name, name + u"|" + path, -1});
        }
    // Items are made one for one and in the same order, so an action's Index also addresses
    // plugins. The identity is the file name with its extension but without its folder.
    for (const TPluginActionItem& plugin : plugins)
        items.push_back({FileNameOnly(plugin.FileName), plugin.Caption, plugin.Hint, plugin.ImageIndex, nullptr});
    SyncDynamicActions(FParts, TDynamicKind::Plugins, items, [this, &plugins](TDynamicAction& action, const TDynamicItem&) {
        if (action.Index >= 0 && action.Index < static_cast<int>(plugins.size()))
            static_cast<TPluginAction&>(action).FileName = plugins[static_cast<size_t>(action.Index)].FileName;
        action.AutoCheck = true;
        BindAction(action, [this](TAction& sender) { PluginActionExecute(sender); });
        // Execution and state both go back to the plug-in host, so the action itself stores no
        // answer that could grow old between updates.
        action.OnUpdate = [this](TAction& sender) { PluginActionUpdate(sender); };
    });
}

void TItemActions::UpdateToolActions()
{
    std::vector<TDynamicItem> items;
    // Filled in step with items, which keeps each action's Index within it. Without settings or a
    // tool list both stay empty, and the sync frees all tool actions.
    std::vector<bool> visible;
    if (const TProgramSettings* settings = FDoor.Settings(); settings && settings->Tools)
        for (int i = 0; i < settings->Tools->Count(); ++i) {
            const TToolEntry entry = settings->Tools->Item(i);
            // The caption is the identity here: a renamed tool gets a new action, while a changed
            // command line only changes the hint of the kept one.
            items.push_back({entry.Caption, entry.Caption, entry.Caption + u"|" + entry.FileName + u" " + entry.Parameters,
                             settings->Tools->ImageIndex(i), nullptr});
            visible.push_back(entry.Visible);
        }
    SyncDynamicActions(FParts, TDynamicKind::Tools, items, [this, &visible](TDynamicAction& action, const TDynamicItem&) {
        action.SetVisible(visible[static_cast<size_t>(action.Index)]);
        BindAction(action, [this](TAction& sender) { FToolRuns.ToolActionExecute(sender); });
    });
}

void TItemActions::UpdateDictActions(const TDictItems& dictionaries)
{
    std::vector<TDynamicItem> items;
    for (const TDict& name : dictionaries)
        items.push_back({name, name, name + u"|" + DictActionHint, -1, nullptr});
    SyncDynamicActions(FParts, TDynamicKind::Dicts, items, [this](TDynamicAction& action, const TDynamicItem&) {
        BindAction(action, [this](TAction& sender) { DictActionExecute(sender); });
    });
}

void TItemActions::UpdateSuggestActions(const TSuggestItems& words, int32_t wordStart, int32_t wordLength)
{
    // The range belongs to the whole set of suggestions, not to a single action. It is replaced
    // together with the words and waits here until SuggestActionExecute uses it.
    FSuggestStart = wordStart;
    FSuggestLength = wordLength;
    std::vector<TDynamicItem> items;
    for (const String& word : words)
        items.push_back({word, word, word + u"|" + SuggestActionHint, -1, nullptr});
    SyncDynamicActions(FParts, TDynamicKind::Suggests, items, [this](TDynamicAction& action, const TDynamicItem&) {
        BindAction(action, [this](TAction& sender) { SuggestActionExecute(sender); });
    });
}

void TItemActions::ModeActionExecute(TAction& sender)
{
    auto* action = dynamic_cast<TModeAction*>(&sender);
    TEditorForm* document = FServices.GetActiveEditor();
    if (!action || !action->Mode || !document)
        return;
    // Loads the definition when needed, copies it into the main editor, parses the whole text,
    // repaints the second pane, refreshes the actions and announces the change.
    SetDocumentMode(document, action->Mode->Mode().Caption());
}

void TItemActions::PluginActionExecute(TAction& sender)
{
    auto* action = dynamic_cast<TPluginAction*>(&sender);
    IWindowPlugins* plugins = WindowServices().Plugins;
    // Index is the position in the host's list as of the last sync, so the actions must be synced
    // whenever that list changes. The window handle is asked for only once it exists.
    if (action && plugins && FParts.Form->HandleAllocated())
        plugins->Execute(action->Index, FParts.Form->Handle());
}

void TItemActions::PluginActionUpdate(TAction& sender)
{
    auto* action = dynamic_cast<TPluginAction*>(&sender);
    bool checked = false;
    IWindowPlugins* plugins = WindowServices().Plugins;
    // The tests run from left to right, so the plug-in is asked only when there is an action, a
    // host and a window handle. Otherwise checked keeps its false.
    const bool enabled = action && plugins && FParts.Form->HandleAllocated() && plugins->QueryStatus(action->Index, FParts.Form->Handle(), checked);
    sender.SetEnabled(enabled);
    // A plug-in that reports itself checked but not enabled is shown unchecked.
    sender.SetChecked(enabled && checked);
}

void TItemActions::DictActionExecute(TAction& sender)
{
    TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return;
    // A sender that is not a dictionary action leaves the dictionary as it is but still turns
    // spelling on below.
    if (auto* action = dynamic_cast<TDictAction*>(&sender)) {
        if (SpellChecker)
            SpellChecker->LoadDictionary(action->ItemName);
        // The name is stored even when no spell checker exists, so the choice is not lost.
        settings->Options.SpellDictName = action->ItemName;
    }
    settings->Options.SpellEnabled = true;
    if (!EditorForms)
        return;
    // The settings and the spell checker are shared, so every open document is brought up to date,
    // not just the active one.
    for (TEditorForm* document : *EditorForms)
        ApplyDocumentSpelling(document, settings->Options.SpellOptions);
}

void TItemActions::SuggestActionExecute(TAction& sender)
{
    auto* action = dynamic_cast<TSuggestAction*>(&sender);
    TEditorForm* document = FServices.GetActiveEditor();
    // A length of zero or less means there is no word to replace, and the choice is ignored.
    if (!action || !document || FSuggestLength <= 0)
        return;
    ReplaceDocumentWord(document, FSuggestStart, FSuggestLength, action->ItemName);
}

TMenuItem* TItemActions::MenuBarItemOf(const TAction* action) const
{
    TMenuBar* menuBar = FParts.MenuBar;
    // A null action must not reach the search: it would match the first item that has no action of
    // its own.
    if (!menuBar || !action)
        return nullptr;
    for (int b = 0; b < menuBar->ButtonCount(); ++b)
        if (TPopupMenu* popup = menuBar->Buttons(b)->DropdownMenu)
            if (TMenuItem* item = FindItemWithAction(*popup->Items(), action))
                return item;
    return nullptr;
}

void TItemActions::FillItemSubmenu(const char16_t* holderName, const char16_t* customizeName,
                                   const std::vector<TAction*>& actions)
{
    // The customise action is also the mark at which clearing stops, so its item and everything
    // below it survive each rebuild. It is enabled even when the holder's submenu is not found.
    TAction* customize = FParts.Action(customizeName);
    if (customize)
        customize->SetEnabled(true);
    TMenuItem* menu = MenuBarItemOf(FParts.Action(holderName));
    if (!menu)
        return;
    // The items above the customise item are the last opening's.
    while (menu->Count() > 0 && menu->Items(0)->Action() != customize)
        FParts.Form->FreeComponent(menu->Items(0));
    // This test follows the clearing, so a list that has become empty also loses its old items and
    // separator, leaving the menu to start at the customise item.
    if (actions.empty())
        return;
    TMenuItem* separator = FParts.Form->Make<TMenuItem>();
    separator->SetCaption(u"-");
    separator->SetHint(u" ");
    // The separator goes in first and each item is then inserted just above it. Actions A and B
    // give A, B, separator, customise.
    menu->Insert(0, separator);
    int position = 0;
    for (TAction* action : actions) {
        TMenuItem* item = FParts.Form->Make<TMenuItem>();
        item->SetAction(action);
        // Set after the action is linked, so that the numbered caption is the last one written to
        // the item. Numbers start at 1 while positions start at 0.
        item->SetCaption(GetMenuNumberPrefix(position + 1) + EscapeMenuCaption(action->Caption()));
        menu->Insert(position++, item);
    }
}

void TItemActions::ToolsPluginsActionExecute()
{
    // Pending messages run before any action is collected: a handler among them could sync the
    // actions and free some, which would leave stale pointers in the list.
    Application().ProcessMessages();
    TActionList& list = *FParts.ActionList;
    std::vector<TAction*> actions;
    for (int i = 0; i < list.ActionCount(); ++i)
        if (auto* action = dynamic_cast<TPluginAction*>(list.Actions(i))) {
            PluginActionUpdate(*action); // enabled and checked as the plug-in answers for this window
            actions.push_back(action);
        }
    FillItemSubmenu(u"ToolsPluginsAction", u"ToolsPluginCustomizeAction", actions);
}

void TItemActions::ToolsToolsActionExecute()
{
    Application().ProcessMessages();
    // Terminating is offered only while a tool is running, as known at the moment the menu opens.
    if (TAction* terminate = FParts.Action(u"ToolsTerminateToolAction"))
        terminate->SetEnabled(FToolRuns.Running());
    TActionList& list = *FParts.ActionList;
    std::vector<TAction*> actions;
    // Hidden tools are left out before numbering: if the second of three is hidden, the third is
    // numbered 2, though its Index stays 2 counted from zero. Plug-ins have no such test and are
    // all listed.
    for (int i = 0; i < list.ActionCount(); ++i)
        if (auto* action = dynamic_cast<TToolAction*>(list.Actions(i)); action && action->Visible())
            actions.push_back(action);
    FillItemSubmenu(u"ToolsToolsAction", u"ToolsToolCustomizeAction", actions);
}
