// The View menu and its general commands. Display switches change the program-wide editor
// options and reach every editor of every window at once; wrap mode and vertical writing belong to
// one document; bars belong to the window.
#include "app/window/ViewCommands.h"

#include "app/options/ModeDialogs.h"
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/shell/MainInterface.h"
#include "app/common/TextHelpers.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/OutputConsole.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/DynamicActions.h"
#include "app/window/ItemActions.h"
#include "app/window/ViewDialogs.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowModes.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowSettings.h"
#include "base/TextServices.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"

// Binds the View menu's commands and refreshes their check marks when its menus open. Switches for
// program-wide options change the settings and then have FDoor update the editors, while wrap mode
// and vertical writing go to documents through the document helper functions. The table of option
// toggles drives both the switching handlers and the refresh of the marks menu. Refresh handlers
// let pending messages run before they set the states. ArrangeViewMenu has to find the modes item
// first, otherwise ViewModesActionExecute has no menu to fill.
std::function<bool(TForm& owner, String& modeName)> ShowModeCustomizeDialog;

namespace {

// The position in this array is the wrap mode itself: 0 none, 1 by character, 2 by window.
// ViewActionExecute and ViewWrapNoneActionExecute both compare the index with the mode, so the
// order must not change.
constexpr const char16_t* WrapActionNames[] = {u"ViewWrapNoneAction", u"ViewWrapByCharAction", u"ViewWrapByWindowAction"};

// A display switch: the option it inverts and whether wrapped lines must be laid out again.
struct TOptionToggle {
    const char16_t* Action;
    // A pointer to member lets one handler flip any of the switches, and lets the marks menu read
    // them, without a case for each option.
    bool TNotePadOptions::*Field;
    bool Rewrap;
};
// The order of the rows matters. ViewMarksActionExecute treats everything from ViewShowCRLFAction
// through ViewShowChangedAction as a mark, so a switch that is not a mark must go before or after
// that stretch.
constexpr TOptionToggle OptionToggles[] = {
    {u"ViewShowLineNumbersAction", &TNotePadOptions::ShowLineNumbers, false},
    {u"ViewLineNumbersLogicalAction", &TNotePadOptions::LineColumnView, false},
    {u"ViewShowRulerAction", &TNotePadOptions::ShowRuler, false},
    {u"ViewShowCRLFAction", &TNotePadOptions::ShowCRLF, false},
    {u"ViewShowWrapAction", &TNotePadOptions::ShowWrap, false},
    {u"ViewShowEOFAction", &TNotePadOptions::ShowEOF, false},
    {u"ViewShowTabsAction", &TNotePadOptions::ShowTabs, false},
    {u"ViewShowSBSpacesAction", &TNotePadOptions::ShowSBSpaces, false},
    {u"ViewShowDBSpacesAction", &TNotePadOptions::ShowDBSpaces, false},
    {u"ViewCRLFDifferentAction", &TNotePadOptions::CRLFDifferent, false},
    {u"ViewShowLineNumbersLineAction", &TNotePadOptions::ShowLineNumbersLine, false},
    {u"ViewShowWrapLineAction", &TNotePadOptions::ShowWrapLine, false},
    {u"ViewShowIndentGuidesAction", &TNotePadOptions::ShowIndentGuides, true},
    {u"ViewShowCaretLineAction", &TNotePadOptions::ShowCaretLine, false},
    {u"ViewShowChangedAction", &TNotePadOptions::ShowChanged, false},
    {u"ViewAutoIndentAction", &TNotePadOptions::AutoIndent, false},
    {u"ViewWrapIndentAction", &TNotePadOptions::WrapIndent, true},
    {u"ViewTypewriterScrollAction", &TNotePadOptions::TypewriterScroll, false},
};
// The index is the value stored in LineNumbersType, so the order here is part of the settings'
// meaning.
constexpr const char16_t* LineNumberTypeActions[] = {u"ViewLineNumbersAbsoluteAction", u"ViewLineNumbersRelativeAction",
                                                     u"ViewLineNumbersIntervalAction"};

// Looks at the direct children only, not into sub-menus; the first match wins, and null means
// there is none.
TMenuItem* FindItemOfAction(TMenuItem& parent, const TAction* action)
{
    for (int i = 0; i < parent.Count(); ++i)
        if (parent.Items(i)->Action() == action)
            return parent.Items(i);
    return nullptr;
}

} // namespace

void TViewCommands::Bind()
{
    // Every handler gets the action that was executed, though only the wrap commands use it: they
    // share one method and tell themselves apart by the action's name.
    const auto bind = [this](const char16_t* name, std::function<void(TAction&)> run) { BindAction(*FParts.ActionList, name, std::move(run)); };
    bind(u"ViewAction", [this](TAction&) { ViewActionExecute(); });
    bind(u"ViewModesAction", [this](TAction&) { ViewModesActionExecute(); });
    bind(u"ViewMarksAction", [this](TAction&) { ViewMarksActionExecute(); });
    bind(u"ViewIndentAction", [this](TAction&) { ViewIndentActionExecute(); });
    bind(u"ViewModeSelectAction", [this](TAction&) { ViewModeSelectActionExecute(); });
    bind(u"ViewModeCustomizeAction", [this](TAction&) { ViewModeCustomizeActionExecute(); });
    for (const char16_t* name : WrapActionNames)
        bind(name, [this](TAction& executed) { ViewWrapNoneActionExecute(executed); });
    bind(u"ViewVerticalAction", [this](TAction&) { ViewVerticalActionExecute(); });
    bind(u"ViewInvertColorAction", [this](TAction&) { ViewInvertColorActionExecute(); });
    // The row is captured by value, so the handler does not depend on the loop variable, which is
    // gone by the time the command runs.
    for (const TOptionToggle& toggle : OptionToggles)
        bind(toggle.Action, [this, toggle](TAction&) {
            if (TProgramSettings* settings = FDoor.Settings()) {
                bool& field = settings->NotePadOptions.*toggle.Field;
                field = !field;
            }
            // Rewrap is true only for the indent guides and the wrap indent; the other switches
            // ask for an update without a new layout.
            FDoor.UpdateEditors(toggle.Rewrap);
            FServices.RecordCommand(toggle.Action);
        });
    // The number is captured by value for each of the three actions and stored as the type, so
    // choosing the same one twice changes nothing, unlike the toggles above.
    for (int type = 0; type < 3; ++type)
        bind(LineNumberTypeActions[type], [this, type](TAction&) {
            if (TProgramSettings* settings = FDoor.Settings())
                settings->NotePadOptions.LineNumbersType = static_cast<uint8_t>(type);
            FDoor.UpdateEditors(false);
            FServices.RecordCommand(LineNumberTypeActions[type]);
        });
    bind(u"ViewStatusBarAction", [this](TAction&) { ViewStatusBarActionExecute(); });
    bind(u"ViewOutputBarAction", [this](TAction&) { ViewOutputBarActionExecute(); });
}

void TViewCommands::ArrangeViewMenu()
{
    // The mode sub-menu's item in the View menu of the menu bar (its modes are made as it opens).
    if (!FParts.MenuBar)
        return;
    // Buttons without a drop-down menu are skipped. If no menu holds the item, FViewModesMenuItem
    // is not set here, and ViewModesActionExecute does nothing while it is null.
    for (int b = 0; b < FParts.MenuBar->ButtonCount(); ++b) {
        TPopupMenu* popup = FParts.MenuBar->Buttons(b)->DropdownMenu;
        if (TMenuItem* items = popup ? popup->Items() : nullptr)
            if (TMenuItem* modes = FindItemOfAction(*items, FParts.Action(u"ViewModesAction")))
                FViewModesMenuItem = modes;
    }
}

void TViewCommands::ViewActionExecute()
{
    Application().ProcessMessages(); // may close or switch the active document
    TEditorForm* document = FServices.GetActiveEditor();
    const TProgramSettings* settings = FDoor.Settings();
    if (!document || !settings)
        return;
    // This loop skips names the window has no action for. The check states below use their actions
    // without such a test, so those must exist in every window that opens this menu.
    for (const char16_t* name :
         {u"ViewModesAction", u"ViewModeSelectAction", u"ViewWrapNoneAction", u"ViewWrapByCharAction",
          u"ViewWrapByWindowAction", u"ViewVerticalAction", u"ViewInvertColorAction", u"ViewShowLineNumbersAction",
          u"ViewLineNumbersAbsoluteAction", u"ViewLineNumbersRelativeAction", u"ViewLineNumbersIntervalAction",
          u"ViewLineNumbersLogicalAction", u"ViewShowRulerAction", u"ViewMarksAction", u"ViewIndentAction",
          u"ViewToolBarsAction", u"ViewStatusBarAction", u"ViewOutputBarAction", u"ViewFullScreenAction",
          u"ViewZenModeAction", u"ViewTypewriterScrollAction", u"ViewMarkersAction", u"ViewFontAction"})
        if (TAction* action = FParts.Action(name))
            action->SetEnabled(true);
    const TNotePadOptions& np = settings->NotePadOptions;
    // Wrap mode and vertical writing are asked of the document; the option states around them come
    // from the program-wide settings.
    const int wrap = DocumentWrapMode(document);
    for (int i = 0; i < 3; ++i)
        FParts.Action(WrapActionNames[i])->SetChecked(wrap == i);
    FParts.Action(u"ViewVerticalAction")->SetChecked(DocumentVertical(document));
    FParts.Action(u"ViewInvertColorAction")->SetChecked(np.InvertColor);
    FParts.Action(u"ViewShowLineNumbersAction")->SetChecked(np.ShowLineNumbers);
    for (int type = 0; type < 3; ++type)
        FParts.Action(LineNumberTypeActions[type])->SetChecked(np.LineNumbersType == type);
    // The check is the reverse of the option: it shows while LineColumnView is off. The toggle
    // still just flips the field.
    FParts.Action(u"ViewLineNumbersLogicalAction")->SetChecked(!np.LineColumnView);
    FParts.Action(u"ViewShowRulerAction")->SetChecked(np.ShowRuler);
    FParts.Action(u"ViewTypewriterScrollAction")->SetChecked(np.TypewriterScroll);
    FParts.Action(u"ViewStatusBarAction")->SetChecked(FParts.StatusBarControl->Visible());
    // For the bars the check follows what is on the screen, not a stored setting.
    FParts.Action(u"ViewOutputBarAction")->SetChecked(FParts.Memo->Visible());
    FParts.Action(u"ViewFullScreenAction")->SetChecked(FModes.FullScreen());
    FParts.Action(u"ViewZenModeAction")->SetChecked(FModes.ZenMode());
}

void TViewCommands::ViewMarksActionExecute()
{
    const TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return;
    Application().ProcessMessages();
    // The marks are the toggles from the line ends to the changed lines.
    bool inMarks = false;
    // The flag stays set once the CRLF row is reached, and the loop ends after the changed-lines
    // row. The first three rows (line numbers, logical numbering, ruler) and the last three (both
    // indents, typewriter scrolling) are thus left alone.
    for (const TOptionToggle& toggle : OptionToggles) {
        inMarks = inMarks || StringView(toggle.Action) == u"ViewShowCRLFAction";
        if (!inMarks)
            continue;
        TAction* action = FParts.Action(toggle.Action);
        action->SetEnabled(true);
        action->SetChecked(settings->NotePadOptions.*toggle.Field);
        if (StringView(toggle.Action) == u"ViewShowChangedAction")
            break;
    }
}

void TViewCommands::ViewIndentActionExecute()
{
    const TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return;
    Application().ProcessMessages();
    FParts.Action(u"ViewAutoIndentAction")->SetEnabled(true);
    FParts.Action(u"ViewAutoIndentAction")->SetChecked(settings->NotePadOptions.AutoIndent);
    FParts.Action(u"ViewWrapIndentAction")->SetEnabled(true);
    FParts.Action(u"ViewWrapIndentAction")->SetChecked(settings->NotePadOptions.WrapIndent);
}

void TViewCommands::ViewModesActionExecute()
{
    Application().ProcessMessages(); // may close or switch the active document
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document || !FViewModesMenuItem)
        return;
    TAction* customize = FParts.Action(u"ViewModeCustomizeAction");
    customize->SetEnabled(true);
    // The items of the last opening go first; they are owned by this window.
    TMenuItem& menu = *FViewModesMenuItem;
    // The customize item marks the end of the generated part, so everything before it goes. Index
    // 0 is freed again and again, which relies on FreeComponent also taking the item out of the
    // menu.
    while (menu.Count() > 0 && menu.Items(0)->Action() != customize)
        FParts.Form->FreeComponent(menu.Items(0));
    int position = 0;
    // The separator is put in first and the modes are then inserted before it. With modes A and B
    // the menu grows from separator, customize to A, separator, customize and then A, B,
    // separator, customize.
    if (ModeItems().Count() > 0) {
        TMenuItem* separator = FParts.Form->Make<TMenuItem>();
        separator->SetCaption(u"-");
        separator->SetHint(u" ");
        menu.Insert(0, separator);
    }
    const String modeName = DocumentModeName(document);
    for (int i = 0; i < FParts.ActionList->ActionCount(); ++i) {
        auto* action = dynamic_cast<TModeAction*>(FParts.ActionList->Actions(i));
        if (!action)
            continue;
        // A mode action without a mode is still listed, but never checked.
        action->SetChecked(action->Mode && action->Mode->Mode().Caption() == modeName);
        TMenuItem* item = FParts.Form->Make<TMenuItem>();
        item->SetAction(action);
        // The caption is set after the action so that the escaped text is the one that stays on
        // the item.
        item->SetCaption(EscapeMenuCaption(action->Caption()));
        menu.Insert(position++, item);
    }
}

void TViewCommands::ViewModeSelectActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    // The window's mode popup when the popup menus have made one; else one of the mode actions.
    TPopupMenu* popup = nullptr;
    // The search stops at the first component that has this name and really is a popup menu; one
    // of another type leaves popup null and the search goes on.
    for (int i = 0; i < FParts.Form->ComponentCount() && !popup; ++i)
        if (FParts.Form->Components(i)->Name == u"ViewModesPopupMenu")
            popup = dynamic_cast<TPopupMenu*>(FParts.Form->Components(i));
    if (!popup) {
        // The fallback popup is made once and kept. Later calls empty and refill it, so it follows
        // changes to the mode actions without piling up menus in the form.
        if (!FModesPopup)
            FModesPopup = FParts.Form->Make<TPopupMenu>();
        popup = FModesPopup;
        while (popup->Items()->Count() > 0)
            FParts.Form->FreeComponent(popup->Items()->Items(0));
        const String modeName = DocumentModeName(document);
        for (int i = 0; i < FParts.ActionList->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TModeAction*>(FParts.ActionList->Actions(i))) {
                action->SetChecked(action->Mode && action->Mode->Mode().Caption() == modeName);
                TMenuItem* item = FParts.Form->Make<TMenuItem>();
                item->SetAction(action);
                item->SetCaption(EscapeMenuCaption(action->Caption()));
                popup->Items()->Add(item);
            }
    }
    POINT point{};
    // Without a screen position for the caret no menu is shown, but the command is still recorded.
    if (DocumentCaretScreenPoint(document, point))
        popup->Popup(point.x, point.y);
    FServices.RecordCommand(u"ViewModeSelectAction");
}

void TViewCommands::ViewModeCustomizeActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    String name = DocumentModeName(document);
    // The dialog's answer does not matter: it may have changed the mode list either way.
    if (ShowModeCustomizeDialog)
        (void)ShowModeCustomizeDialog(*FParts.Form, name);
    else
        (void)ExecuteModeCustomizeDialog(FParts.Form, name);
    if (ShellMain)
        ShellMain->WriteSettings(2); // the modes
    // The dialog may have removed or renamed the mode, so it is set again only if the list still
    // has one of that name. Setting it again also lets the document take up a changed definition.
    if (ModeItems().Find(name))
        SetDocumentMode(document, name);
    // Announced even when the document's mode was not set, since the list itself may differ.
    FDoor.ModeListChanged();
}

void TViewCommands::ViewWrapNoneActionExecute(TAction& executed)
{
    const StringView name = executed.Name;
    // Any name other than the two tested counts as no wrapping.
    const int mode = name == u"ViewWrapByCharAction" ? 1 : name == u"ViewWrapByWindowAction" ? 2 : 0;
    for (int i = 0; i < 3; ++i)
        FParts.Action(WrapActionNames[i])->SetChecked(i == mode);
    TProgramSettings* settings = FDoor.Settings();
    // With 0 only the active document changes and nothing is stored. With 2 every open document
    // changes and the mode is stored in the settings. Another value changes the active document
    // and stores the mode too.
    const int sync = settings ? settings->Options.SyncWrap : 0;
    const auto wrap = [mode](TEditorForm* document) { SetDocumentWrapMode(document, mode); };
    if (sync == 2) {
        if (EditorForms)
            for (TEditorForm* document : *EditorForms)
                wrap(document);
    } else if (TEditorForm* document = FServices.GetActiveEditor()) {
        wrap(document);
    } else {
        // Without a document to change, the mode is neither stored nor recorded. The check marks
        // have already moved by then; the next opening of the View menu with a document sets them
        // anew.
        return;
    }
    if (settings && sync != 0)
        settings->Options.WrapMode = static_cast<uint8_t>(mode);
    FServices.RecordCommand(executed.Name);
}

void TViewCommands::ViewVerticalActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    SetDocumentVertical(document, !DocumentVertical(document));
    // The state is read back after the switch and recorded as a fixed value, not as a toggle, so
    // replaying the macro gives the same result whatever the document's state was before.
    FServices.RecordMacroLine(DocumentVertical(document) ? u"document.Vertical = true;" : u"document.Vertical = false;");
}

void TViewCommands::ViewInvertColorActionExecute()
{
    // This switch is not in the toggle table because it has a further step: all windows are told
    // of the change after the editors are updated.
    if (TProgramSettings* settings = FDoor.Settings())
        settings->NotePadOptions.InvertColor = !settings->NotePadOptions.InvertColor;
    FDoor.UpdateEditors(false);
    FDoor.AnnounceModeChangedToAllWindows();
    FServices.RecordCommand(u"ViewInvertColorAction");
}

void TViewCommands::ViewStatusBarActionExecute()
{
    // The wanted state is read from the action's check mark, so the check must already have been
    // switched when this handler runs.
    FDoor.BarSettings().StatusBarVisible = FParts.Action(u"ViewStatusBarAction")->Checked();
    // Borderless (full screen, zen mode): only remembered; the mode shows it when the chrome returns.
    if (FParts.Form->BorderStyle() != TFormBorderStyle::bsNone)
        FParts.StatusBarControl->SetVisible(FDoor.BarSettings().StatusBarVisible);
    // Written in the borderless case too, so the choice is kept although the bar itself was not
    // touched.
    FDoor.WriteStatusBarSetting();
}

void TViewCommands::ViewOutputBarActionExecute()
{
    // The bar's real visibility decides the direction, so the command also works after a tool run
    // has shown or hidden the bar. As with vertical writing, the macro line names the resulting
    // state.
    if (FParts.Memo->Visible()) {
        FConsole.HideOutputBar();
        FServices.RecordMacroLine(u"outputBar.Visible = false;");
    } else {
        FConsole.ShowOutputBar(true);
        FServices.RecordMacroLine(u"outputBar.Visible = true;");
    }
}
