// TChildForm: the dynamic actions (modes, macros, plug-ins, tools, dictionaries, suggestions), kept
// in step with the program-wide lists by their ID strings.
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/window/ActionBinding.h"
#include "app/window/ChildForm.h"
#include "app/window/WindowRooms.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/DynamicActions.h"
#include "app/window/MacroHooks.h"
#include "app/window/ChildFormHost.h"
#include "app/window/PluginHooks.h"
#include "app/window/WindowPopups.h"
#include "app/window/WindowTexts.h"
#include "base/Format.h"
#include "engine/language/HunSpell.h"
#include "editor/view/SharedEngines.h"
#include "framework/ActnList.h"

#include <map>

namespace {

// Keeps one set of action objects per dynamic kind in step with a list of items. The Update
// methods turn a source (the mode list, a host service, the settings or the caller's names) into
// TDynamicItem rows and pass them to SyncDynamicActions, which matches rows to existing actions by
// ID string and calls a bind callback for the kind's own fields and handlers. The Execute and
// Update handlers run later from those actions and find their target through Index, ItemName or
// Mode, so a changed list needs a new sync before they are used.
String FileNameOnly(const String& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    // Either separator counts, so "C:\a/b.js" gives "b.js"; a path ending in a separator gives an
    // empty string.
    return slash == String::npos ? path : path.substr(slash + 1);
}

String WithoutExtension(const String& name)
{
    const size_t dot = name.find_last_of(u'.');
    // Only the last dot is cut at: "a.b.js" gives "a.b", and ".js" gives an empty string. Pass a
    // bare file name, because a dot in a folder name would count too: "x.y\z" becomes "x".
    return dot == String::npos ? name : name.substr(0, dot);
}

// Made through the window, because SyncDynamicActions later frees the action with the same
// window's FreeComponent.
template <class T> T* MakeDynamicAction(TChildForm& window) { return window.Make<T>(); }

// The class made here must fit the kind, since the bind callbacks static_cast to TModeAction,
// TMacroAction or TPluginAction without a check. A new kind needs its own case: the caller uses
// the result at once.
TDynamicAction* MakeOfKind(TChildForm& window, TDynamicKind kind)
{
    switch (kind) {
    case TDynamicKind::Dicts:
        return MakeDynamicAction<TDictAction>(window);
    case TDynamicKind::Modes:
        return MakeDynamicAction<TModeAction>(window);
    case TDynamicKind::Macros:
        return MakeDynamicAction<TMacroAction>(window);
    case TDynamicKind::Plugins:
        return MakeDynamicAction<TPluginAction>(window);
    case TDynamicKind::Tools:
        return MakeDynamicAction<TToolAction>(window);
    case TDynamicKind::Suggests:
        return MakeDynamicAction<TSuggestAction>(window);
    }
    return nullptr;
}

// Brings the window's actions of one kind in line with the list: an action whose ID string is still
// listed is kept (its shortcuts stay), a new item gets a new action, and an action whose item is gone
// is freed. The kept and new actions move to the end of the action list in the list's order.
void SyncDynamicActions(TChildForm& window, TDynamicKind kind, const std::vector<TDynamicItem>& items,
                        const std::function<void(TDynamicAction&, const TDynamicItem&)>& bind)
{
    TActionList& list = *window.Actions();
    // Starts as all present actions of this kind and shrinks as items claim them; what remains at
    // the end is freed. It is filled before the loop over the items because that loop reorders the
    // action list and would shift the positions being walked.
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
            // Takes the action off the list of those to free; without this the last loop would
            // destroy an action that was just reused.
            existing.erase(found);
        } else {
            action = MakeOfKind(window, kind);
            action->Name = id;
        }
        action->Category = info.Category;
        action->ItemName = item.Name;
        action->SetCaption(item.Caption);
        action->SetHint(item.Hint);
        action->SetImageIndex(item.ImageIndex);
        // Leaving and rejoining the list puts the action last. Done item by item, this yields the
        // items' order: a list X, B, A with items A, B becomes X, B, A and then X, A, B. The bar
        // builders walk the action list by position, so this is also their button order.
        action->SetActionList(nullptr);
        action->SetActionList(&list);
        // Set before bind runs, because the callbacks use Index to look up their row in a parallel
        // vector.
        action->Index = static_cast<int>(i);
        // Follows the position, not the item, so a kept action gets a new value when it moves.
        // With a Base of 1000 the third item would get 1002. ActionListExecute commits an open
        // inline composition only for actions whose value is above zero.
        action->HelpContext = info.Base + static_cast<int>(i);
        bind(*action, item);
    }
    // Standard bar buttons and popup items that used these actions are removed separately, by
    // FreeUnusedToolButtons and FreeBuiltPopupItems.
    for (auto& [name, action] : existing)
        window.FreeComponent(action);
}

std::vector<TDynamicItem> ModeListItems()
{
    std::vector<TDynamicItem> items;
    TModeItems& modes = ModeItems();
    for (int i = 0; i < modes.Count(); ++i) {
        TModeItem* item = modes.GetItem(i);
        const String caption = item->Mode().Caption();
        // The caption doubles as the name behind the ID string, so a renamed mode counts as a new
        // item: its old action is freed, along with the shortcuts it held.
        items.push_back({caption, caption, Format(ModeActionHintFormat, {caption, caption}), -1, item});
    }
    return items;
}

} // namespace

void TChildForm::InitActions()
{
    // The built-in actions got their identifiers from the action table when they were made; the
    // dictionaries and suggestions come when their menus are first built.
    UpdateModeActions();
    UpdateMacroActions();
    UpdatePluginActions();
    UpdateToolActions();
    BindAction(*ActionList, u"ToolsPluginsAction", [this] { ToolsPluginsActionExecute(); });
    BindAction(*ActionList, u"ToolsToolsAction", [this] { ToolsToolsActionExecute(); });
}

void TChildForm::UpdateModeActions()
{
    SyncDynamicActions(*this, TDynamicKind::Modes, ModeListItems(), [this](TDynamicAction& action, const TDynamicItem& item) {
        // The row carries its item as an untyped const pointer; the cast restores the TModeItem
        // that ModeListItems stored. It is assigned on every sync, as a kept action may now stand
        // for another object with the same caption.
        static_cast<TModeAction&>(action).Mode = static_cast<TModeItem*>(const_cast<void*>(item.Item));
        BindAction(action, [this](TAction& sender) { ModeActionExecute(sender); });
    });
}

void TChildForm::UpdateMacroActions()
{
    std::vector<TMacroActionItem> macros;
    // The host's list wins whenever a host is there, even if it is empty; the settings are read
    // only without one.
    if (IWindowMacros* host = WindowServices().Macros)
        macros = host->Items();
    else if (const TProgramSettings* settings = Settings(); settings && settings->Macros)
        for (int i = 0; i < settings->Macros->Count(); ++i) {
            const TMacroEntry entry = settings->Macros->Item(i);
            const String caption = WithoutExtension(FileNameOnly(entry.FileName));
            // The relative path becomes the ID name, so equal file names in different folders stay
            // apart. For "C:\m\a.js" the caption is "a" and the hint "a|C:\m\a.js", with the short
            // hint before the bar.
            macros.push_back({entry.RelativePath, entry.FileName, caption, caption + u"|" + entry.FileName, -1, entry.Visible});
        }
    std::vector<TDynamicItem> items;
    for (const TMacroActionItem& macro : macros)
        items.push_back({macro.RelativePath, macro.Caption, macro.Hint, macro.ImageIndex, nullptr});
    // Holding macros by reference works because bind is called only during this sync. The handler
    // bound inside outlives it and so captures just the window.
    SyncDynamicActions(*this, TDynamicKind::Macros, items, [this, &macros](TDynamicAction& action, const TDynamicItem&) {
        if (action.Index >= 0 && action.Index < static_cast<int>(macros.size())) {
            const TMacroActionItem& macro = macros[static_cast<size_t>(action.Index)];
            static_cast<TMacroAction&>(action).FileName = macro.FileName;
            static_cast<TMacroAction&>(action).BeginGroup = macro.BeginGroup;
            action.SetVisible(macro.Visible);
        }
        BindAction(action, [this](TAction& sender) {
            // The host is looked up at each run, so actions built from the settings do nothing
            // while there is no host.
            if (IWindowMacros* host = WindowServices().Macros)
                host->ExecuteMacroAction(*this, sender);
        });
    });
}

void TChildForm::UpdatePluginActions()
{
    std::vector<TDynamicItem> items;
    std::vector<TPluginActionItem> plugins;
    if (IWindowPlugins* host = WindowServices().Plugins)
        plugins = host->Items();
    else if (const TProgramSettings* settings = Settings(); settings && settings->Plugins)
        for (int i = 0; i < settings->Plugins->Count(); ++i) {
            const String path = settings->Plugins->FileName(i);
            const String name = WithoutExtension(FileNameOnly(path));
            plugins.push_back({path, name, name + u"|" + path, -1});
        }
    // Unlike macros, plug-ins are identified by file name without the folder, so one that moved to
    // another folder keeps its action and shortcuts.
    for (const TPluginActionItem& plugin : plugins)
        items.push_back({FileNameOnly(plugin.FileName), plugin.Caption, plugin.Hint, plugin.ImageIndex, nullptr});
    SyncDynamicActions(*this, TDynamicKind::Plugins, items, [this, &plugins](TDynamicAction& action, const TDynamicItem&) {
        if (action.Index >= 0 && action.Index < static_cast<int>(plugins.size()))
            static_cast<TPluginAction&>(action).FileName = plugins[static_cast<size_t>(action.Index)].FileName;
        action.AutoCheck = true;
        BindAction(action, [this](TAction& sender) { PluginActionExecute(sender); });
        action.OnUpdate = [this](TAction& sender) { PluginActionUpdate(sender); };
    });
}

void TChildForm::UpdateToolActions()
{
    std::vector<TDynamicItem> items;
    std::vector<bool> visible;
    // Without settings the item list stays empty, and the sync then frees all tool actions.
    if (const TProgramSettings* settings = Settings(); settings && settings->Tools)
        for (int i = 0; i < settings->Tools->Count(); ++i) {
            const TToolEntry entry = settings->Tools->Item(i);
            items.push_back({entry.Caption, entry.Caption, entry.Caption + u"|" + entry.FileName + u" " + entry.Parameters,
                             settings->Tools->ImageIndex(i), nullptr});
            visible.push_back(entry.Visible);
        }
    SyncDynamicActions(*this, TDynamicKind::Tools, items, [this, &visible](TDynamicAction& action, const TDynamicItem&) {
        // Needs no range check: visible gets one entry for each item, in the same order.
        action.SetVisible(visible[static_cast<size_t>(action.Index)]);
        BindAction(action, [this](TAction& sender) { ToolActionExecute(sender); });
    });
}

// The list given replaces the whole kind, so dictionaries left out lose their actions. Each name
// ends up in ItemName, which DictActionExecute passes to the spell checker.
void TChildForm::UpdateDictActions(const std::vector<String>& dictionaryNames)
{
    std::vector<TDynamicItem> items;
    for (const String& name : dictionaryNames)
        items.push_back({name, name, name + u"|" + DictActionHint, -1, nullptr});
    SyncDynamicActions(*this, TDynamicKind::Dicts, items, [this](TDynamicAction& action, const TDynamicItem&) {
        BindAction(action, [this](TAction& sender) { DictActionExecute(sender); });
    });
}

void TChildForm::UpdateSuggestActions(const TSuggestItems& words)
{
    std::vector<TDynamicItem> items;
    for (const String& word : words)
        items.push_back({word, word, word + u"|" + SuggestActionHint, -1, nullptr});
    SyncDynamicActions(*this, TDynamicKind::Suggests, items, [this](TDynamicAction& action, const TDynamicItem&) {
        BindAction(action, [this](TAction& sender) { SuggestActionExecute(sender); });
    });
}

void TChildForm::ModeActionExecute(TAction& sender)
{
    auto* action = dynamic_cast<TModeAction*>(&sender);
    TEditorForm* document = GetActiveEditor();
    if (!action || !action->Mode || !document)
        return;
    // Loads the definition when needed, copies it into the main editor, parses the whole text,
    // repaints the second pane, refreshes the actions and announces the change.
    SetDocumentMode(document, action->Mode->Mode().Caption());
}

void TChildForm::PluginActionExecute(TAction& sender)
{
    auto* action = dynamic_cast<TPluginAction*>(&sender);
    IWindowPlugins* plugins = WindowServices().Plugins;
    // Index is the plug-in's position in the list at the last sync, so the host must still hold
    // the same order when the command runs.
    if (action && plugins && HandleAllocated())
        plugins->Execute(action->Index, Handle());
}

void TChildForm::PluginActionUpdate(TAction& sender)
{
    auto* action = dynamic_cast<TPluginAction*>(&sender);
    bool checked = false;
    IWindowPlugins* plugins = WindowServices().Plugins;
    // The tests stop at the first failure, so QueryStatus is asked only with an action, a host and
    // a window handle; otherwise checked stays false.
    const bool enabled = action && plugins && HandleAllocated() && plugins->QueryStatus(action->Index, Handle(), checked);
    sender.SetEnabled(enabled);
    // A disabled plug-in is shown unchecked, whatever state it reported.
    sender.SetChecked(enabled && checked);
}

void TChildForm::DictActionExecute(TAction& sender)
{
    TProgramSettings* settings = Settings();
    if (!settings)
        return;
    // A sender that is not a dictionary action leaves the dictionary as it is but still switches
    // spelling on below.
    if (auto* action = dynamic_cast<TDictAction*>(&sender)) {
        if (SpellChecker)
            SpellChecker->LoadDictionary(action->ItemName);
        settings->Options.SpellDictName = action->ItemName;
    }
    settings->Options.SpellEnabled = true;
    if (!EditorForms)
        return;
    // The settings are shared by the program, so every document in EditorForms is updated, not
    // just the active one.
    for (TEditorForm* document : *EditorForms)
        ApplyDocumentSpelling(document, settings->Options.SpellOptions);
}

void TChildForm::SuggestActionExecute(TAction& sender)
{
    auto* action = dynamic_cast<TSuggestAction*>(&sender);
    TEditorForm* document = GetActiveEditor();
    if (!action || !document || FRooms->Popups->SuggestLength() <= 0)
        return;
    // The range comes from the popups object rather than the caret; a length of zero or less was
    // turned away above as nothing to replace.
    ReplaceDocumentWord(document, FRooms->Popups->SuggestStart(), FRooms->Popups->SuggestLength(), action->ItemName);
}
