// The spelling commands: the submenus' refreshes, the toggle with its dictionary check, the kinds,
// the dictionary list, stepping to misspellings and the context menu's ignore and add.
#include "app/window/SpellCommands.h"

#include "app/common/FormLists.h"
#include "app/common/TextHelpers.h"
#include "app/document/EditorForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/DynamicActions.h"
#include "app/window/FileCommandsUi.h"
#include "app/window/ItemActions.h"
#include "app/window/SpellRules.h"
#include "app/window/WindowPopups.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowTexts.h"
#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/SharedEngines.h"
#include "engine/language/DictionaryPath.h"
#include "engine/language/HunSpell.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"
#include "ui/controls/ToolBarEx.h"

#include <utility>

namespace {

// Keeps the spelling menus and the open documents in step with the program-wide spelling options.
// Some handlers only refresh a submenu, setting its marks or rebuilding the dictionary list; the
// toggle and the kinds change the options and pass them on through ApplyToAllDocuments; the rest
// work on the active document. Settings, main state, spell checker and document list may each be
// null and are tested before use. The toggle, kind and step commands record themselves last, once
// they have taken effect.
struct TKindAction {
    const char16_t* Name;
    uint8_t Bit;
};
// Each kind owns one bit and the eight together fill the byte, which is why 0xFF stands for all of
// them. Bind and the submenu refresh both walk this table.
constexpr TKindAction KindActions[] = {
    {u"EditSpellSingleQuotesAction", 0x01}, {u"EditSpellDoubleQuotesAction", 0x02},
    {u"EditSpellCommentsAction", 0x04},     {u"EditSpellScriptAction", 0x08},
    {u"EditSpellTagsAction", 0x10},         {u"EditSpellHighlightAction", 0x20},
    {u"EditSpellHyperlinkAction", 0x40},    {u"EditSpellOtherAction", 0x80},
};

// A name without an action in this window is passed over silently.
void SetEnabled(const TWindowParts& parts, const char16_t* name, bool enabled)
{
    if (TAction* action = parts.Action(name))
        action->SetEnabled(enabled);
}

void SetChecked(const TWindowParts& parts, const char16_t* name, bool checked)
{
    if (TAction* action = parts.Action(name))
        action->SetChecked(checked);
}

// The item of a menu, at any depth, that shows the action.
TMenuItem* FindItemOfAction(TMenuItem* menu, const TAction* action)
{
    // The null action has to be refused: items without an action would otherwise match it.
    if (!menu || !action)
        return nullptr;
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        if (item->Action() == action)
            return item;
        // Depth first: an item's submenu is searched before its next neighbour.
        if (TMenuItem* found = FindItemOfAction(item, action))
            return found;
    }
    return nullptr;
}

} // namespace

// Searches the drop-down menus of the menu bar from left to right and returns the first match.
// Without a bar, or for a null action, the result is null.
TMenuItem* TSpellCommands::MenuItemOfAction(const TAction* action)
{
    TMenuBar* bar = FParts.MenuBar;
    if (!bar)
        return nullptr;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (TPopupMenu* menu = bar->Buttons(i)->DropdownMenu)
            if (TMenuItem* found = FindItemOfAction(menu->Items(), action))
                return found;
    return nullptr;
}

String TSpellCommands::DictsFolder() { return JoinPath(DictionaryBaseFolder(), u"Dicts"); }

void TSpellCommands::Bind()
{
    const auto bind = [this](const char16_t* name, std::function<void(TAction&)> run) {
        BindAction(*FParts.ActionList, name, std::move(run));
    };
    bind(u"EditSpellAction", [this](TAction&) { EditSpellActionExecute(); });
    bind(u"EditToggleSpellAction", [this](TAction&) { EditToggleSpellActionExecute(); });
    bind(u"EditSpellInAction", [this](TAction&) { EditSpellInActionExecute(); });
    bind(u"EditSpellAllAction", [this](TAction& sender) { EditSpellKindActionExecute(sender, 0xFF); });
    // The bit is copied into each handler, so one method serves all the kinds.
    for (const TKindAction& kind : KindActions)
        bind(kind.Name, [this, bit = kind.Bit](TAction& sender) { EditSpellKindActionExecute(sender, bit); });
    bind(u"EditDictsAction", [this](TAction&) { EditDictsActionExecute(); });
    bind(u"EditNextSpellAction", [this](TAction&) { EditNextSpellActionExecute(true); });
    bind(u"EditPrevSpellAction", [this](TAction&) { EditNextSpellActionExecute(false); });
    bind(u"EditSpellIgnoreAction", [this](TAction&) { EditSpellIgnoreActionExecute(false); });
    bind(u"EditSpellAddAction", [this](TAction&) { EditSpellIgnoreActionExecute(true); });
}

// Gives both panes of each open document the current options, then has the document parsed again.
// withSwitch is set by the toggle only; a change of kinds leaves the panes' on/off state alone.
void TSpellCommands::ApplyToAllDocuments(bool withSwitch)
{
    const TProgramSettings* settings = FDoor.Settings();
    if (!settings || !EditorForms)
        return;
    const TOptions& o = settings->Options;
    for (TEditorForm* document : *EditorForms) {
        // Either pane may be null, for instance when there is no second one.
        for (TNotePadEx* pane : {document->NotePad, document->SubNotePad()}) {
            if (!pane)
                continue;
            if (withSwitch)
                pane->SetSpellCheck(o.SpellEnabled);
            pane->SetSpellOptions(o.SpellOptions);
        }
        // Comes after the loop, so that parsing already sees the options of both panes.
        if (document->NotePad)
            document->NotePad->ParseAll();
    }
}

void TSpellCommands::EditSpellActionExecute()
{
    // Lets waiting messages run first, so that the states below are read after whatever those
    // messages change.
    Application().ProcessMessages();
    const bool available = MainState && MainState->HunspellAvailable;
    for (const char16_t* name : {u"EditToggleSpellAction", u"EditSpellInAction", u"EditDictsAction",
                                 u"EditNextSpellAction", u"EditPrevSpellAction"})
        SetEnabled(FParts, name, available);
    const TProgramSettings* settings = FDoor.Settings();
    SetChecked(FParts, u"EditToggleSpellAction", settings && settings->Options.SpellEnabled);
}

void TSpellCommands::EditToggleSpellActionExecute()
{
    TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return;
    TOptions& o = settings->Options;
    // A name with a folder part would reach files outside the folder: it names no dictionary there.
    const String base = JoinPath(DictsFolder(), IsBareDictionaryName(o.SpellDictName) ? o.SpellDictName : String());
    // Both files are required and ".dic" is looked for first, so the message names the first one
    // missing. If only the ".aff" file is absent, the path shown ends in ".aff".
    for (const char16_t* ext : {u".dic", u".aff"}) {
        const String path = base + ext;
        // A refused name fails in the first round without any look at the disk.
        if (!IsBareDictionaryName(o.SpellDictName) || !FileExistsSafe(path)) {
            FileCommandsUi().MessageBox(Format(DictionaryMissingFormat, {path}), MB_OK | MB_ICONWARNING);
            o.SpellEnabled = false;
            SetChecked(FParts, u"EditToggleSpellAction", false);
            return;
        }
    }
    o.SpellEnabled = !o.SpellEnabled;
    // The dictionary is loaded before ApplyToAllDocuments, so that the new parse can use it.
    // Switching off needs no load.
    if (o.SpellEnabled && SpellChecker)
        SpellChecker->LoadDictionary(o.SpellDictName);
    SetChecked(FParts, u"EditToggleSpellAction", o.SpellEnabled);
    ApplyToAllDocuments(true);
    FServices.RecordCommand(u"EditToggleSpellAction");
}

void TSpellCommands::EditSpellInActionExecute()
{
    const TProgramSettings* settings = FDoor.Settings();
    const bool enabled = settings && settings->Options.SpellEnabled;
    const uint8_t options = settings ? settings->Options.SpellOptions : 0;
    SetEnabled(FParts, u"EditSpellAllAction", enabled);
    // Checked only when all eight bits are set: with 0xFE the single kinds show seven marks and
    // this one none.
    SetChecked(FParts, u"EditSpellAllAction", options == 0xFF);
    for (const TKindAction& kind : KindActions) {
        SetEnabled(FParts, kind.Name, enabled);
        // The mark does not depend on the enabled state, so the chosen kinds stay visible while
        // spelling is off.
        SetChecked(FParts, kind.Name, (options & kind.Bit) != 0);
    }
}

// The mask comes from Bind: 0xFF for the action of all kinds, otherwise a single bit. Recording
// uses the sender's name, so the shared handler still records the action that was clicked.
void TSpellCommands::EditSpellKindActionExecute(TAction& sender, uint8_t bit)
{
    TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return;
    settings->Options.SpellOptions = SpellOptionsAfterClick(settings->Options.SpellOptions, bit, sender.Checked());
    ApplyToAllDocuments(false);
    FServices.RecordCommand(sender.Name);
}

void TSpellCommands::EditDictsActionExecute()
{
    Application().ProcessMessages();
    const TDictItems names = SpellDictionaryNames(DictsFolder());
    // Has to come before the loops below, which go through the TDictAction objects in the action
    // list.
    FItemActions.UpdateDictActions(names);
    TAction* placeholder = FParts.Action(u"EditDictsSubAction");
    const TProgramSettings* settings = FDoor.Settings();
    for (int i = 0; i < FParts.ActionList->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TDictAction*>(FParts.ActionList->Actions(i)))
            action->SetChecked(settings && action->ItemName == settings->Options.SpellDictName);
    // The fixed entry shows only without dictionaries: on the action for every menu that shows it.
    if (placeholder)
        placeholder->SetVisible(names.empty());
    // The placeholder marks the place of the list in the menu. If no menu of the bar shows it,
    // only the actions are brought up to date.
    TMenuItem* placeholderItem = MenuItemOfAction(placeholder);
    if (!placeholderItem || !placeholderItem->Parent())
        return;
    TMenuItem* menu = placeholderItem->Parent();
    // Removes what stands before the placeholder, which is the list of the previous refresh. With
    // two old entries its index goes 2, 1, 0 and the loop ends; items after it are not touched.
    while (menu->IndexOf(placeholderItem) > 0) {
        TMenuItem* item = menu->Items(0);
        menu->Remove(item);
        // Remove only takes the item out of the menu. Its owner has to free it, or each refresh
        // would leave more unused items behind on the form.
        if (item->Owner())
            item->Owner()->FreeComponent(item);
    }
    // Counts dictionaries while i counts all actions: k is the insert position and k + 1 the
    // number shown, so the first entry gets number 1 at position 0.
    int k = 0;
    for (int i = 0; i < FParts.ActionList->ActionCount(); ++i) {
        auto* action = dynamic_cast<TDictAction*>(FParts.ActionList->Actions(i));
        if (!action)
            continue;
        // A numbered caption of its own: an item linked to the action would show the action's caption
        // again at its next change, so the item runs the action and shows its check mark instead.
        TMenuItem* item = FParts.Form->Make<TMenuItem>();
        // The name is escaped because an "&" in it would be taken for an access key mark.
        item->SetCaption(GetMenuNumberPrefix(k + 1) + EscapeMenuCaption(action->ItemName));
        item->SetHint(action->Hint());
        item->SetChecked(action->Checked());
        // Holds a plain pointer to the action, so the item must not be clicked after that action
        // is gone.
        item->OnClick = [action](TMenuItem&) { action->Execute(); };
        menu->Insert(k, item);
        ++k;
    }
    placeholderItem->SetVisible(names.empty());
}

void TSpellCommands::EditNextSpellActionExecute(bool next)
{
    TEditorForm* document = FServices.GetActiveEditor();
    const TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState)
        return;
    // Runs the toggle through its action, so that the dictionary check, the marks and the update
    // of the documents happen just as for a click.
    if (settings && !settings->Options.SpellEnabled)
        if (TAction* toggle = FParts.Action(u"EditToggleSpellAction"))
            toggle->Execute();
    // FindMisspelling takes no argument; the direction travels through MainState and must be set
    // before the call.
    MainState->SpellSearchForward = next;
    document->FindMisspelling();
    FServices.RecordCommand(next ? u"EditNextSpellAction" : u"EditPrevSpellAction");
}

void TSpellCommands::EditSpellIgnoreActionExecute(bool add)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document || !document->NotePad || !SpellChecker)
        return;
    // The test below subtracts the length instead of adding it to start, which could overflow. In
    // a text of 10 characters a range of 4 may start at 6 at the latest.
    const int32_t start = FPopups.SuggestStart(), length = FPopups.SuggestLength();
    TNotePadStrings& s = document->NotePad->Strings();
    // The range was taken when the menu opened; the text may have changed since.
    if (start < 0 || length <= 0 || start > s.GetTextLength() - length)
        return;
    const String word(s.TextPtr(start), static_cast<size_t>(length));
    if (add)
        (void)SpellChecker->AddWord(word);
    else
        SpellChecker->IgnoreWord(word);
    if (!EditorForms)
        return;
    // The checker is shared, so the same word may be marked in any document; all panes are
    // redrawn, not only the active one.
    for (TEditorForm* each : *EditorForms)
        for (TNotePadEx* pane : {each->NotePad, each->SubNotePad()})
            if (pane)
                pane->Invalidate();
}
