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
#include "app/window/ChildForm.h"
#include "app/window/OutputConsole.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/DynamicActions.h"
#include "app/window/ItemActions.h"
#include "app/window/ViewDialogs.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowModes.h"
#include "base/TextServices.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"

std::function<bool(TChildForm& window, String& modeName)> ShowModeCustomizeDialog;

namespace {

constexpr const char16_t* WrapActionNames[] = {u"ViewWrapNoneAction", u"ViewWrapByCharAction", u"ViewWrapByWindowAction"};

// A display switch: the option it inverts and whether wrapped lines must be laid out again.
struct TOptionToggle {
    const char16_t* Action;
    bool TNotePadOptions::*Field;
    bool Rewrap;
};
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
constexpr const char16_t* LineNumberTypeActions[] = {u"ViewLineNumbersAbsoluteAction", u"ViewLineNumbersRelativeAction",
                                                     u"ViewLineNumbersIntervalAction"};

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
    const auto bind = [this](const char16_t* name, std::function<void(TAction&)> run) { BindAction(*FWindow.Actions(), name, std::move(run)); };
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
    for (const TOptionToggle& toggle : OptionToggles)
        bind(toggle.Action, [this, toggle](TAction&) {
            if (TProgramSettings* settings = FDoor.Settings()) {
                bool& field = settings->NotePadOptions.*toggle.Field;
                field = !field;
            }
            TChildForm::UpdateEditors(toggle.Rewrap);
            FWindow.RecordCommand(toggle.Action);
        });
    for (int type = 0; type < 3; ++type)
        bind(LineNumberTypeActions[type], [this, type](TAction&) {
            if (TProgramSettings* settings = FDoor.Settings())
                settings->NotePadOptions.LineNumbersType = static_cast<uint8_t>(type);
            TChildForm::UpdateEditors(false);
            FWindow.RecordCommand(LineNumberTypeActions[type]);
        });
    bind(u"ViewStatusBarAction", [this](TAction&) { ViewStatusBarActionExecute(); });
    bind(u"ViewOutputBarAction", [this](TAction&) { ViewOutputBarActionExecute(); });
}

void TViewCommands::ArrangeViewMenu()
{
    // The mode sub-menu's item in the View menu of the menu bar (its modes are made as it opens).
    if (!FWindow.MenuBarControl())
        return;
    for (int b = 0; b < FWindow.MenuBarControl()->ButtonCount(); ++b) {
        TPopupMenu* popup = FWindow.MenuBarControl()->Buttons(b)->DropdownMenu;
        if (TMenuItem* items = popup ? popup->Items() : nullptr)
            if (TMenuItem* modes = FindItemOfAction(*items, FWindow.Action(u"ViewModesAction")))
                FViewModesMenuItem = modes;
    }
}

void TViewCommands::ViewActionExecute()
{
    Application().ProcessMessages(); // may close or switch the active document
    TEditorForm* document = FWindow.GetActiveEditor();
    const TProgramSettings* settings = FDoor.Settings();
    if (!document || !settings)
        return;
    for (const char16_t* name :
         {u"ViewModesAction", u"ViewModeSelectAction", u"ViewWrapNoneAction", u"ViewWrapByCharAction",
          u"ViewWrapByWindowAction", u"ViewVerticalAction", u"ViewInvertColorAction", u"ViewShowLineNumbersAction",
          u"ViewLineNumbersAbsoluteAction", u"ViewLineNumbersRelativeAction", u"ViewLineNumbersIntervalAction",
          u"ViewLineNumbersLogicalAction", u"ViewShowRulerAction", u"ViewMarksAction", u"ViewIndentAction",
          u"ViewToolBarsAction", u"ViewStatusBarAction", u"ViewOutputBarAction", u"ViewFullScreenAction",
          u"ViewZenModeAction", u"ViewTypewriterScrollAction", u"ViewMarkersAction", u"ViewFontAction"})
        if (TAction* action = FWindow.Action(name))
            action->SetEnabled(true);
    const TNotePadOptions& np = settings->NotePadOptions;
    const int wrap = DocumentWrapMode(document);
    for (int i = 0; i < 3; ++i)
        FWindow.Action(WrapActionNames[i])->SetChecked(wrap == i);
    FWindow.Action(u"ViewVerticalAction")->SetChecked(DocumentVertical(document));
    FWindow.Action(u"ViewInvertColorAction")->SetChecked(np.InvertColor);
    FWindow.Action(u"ViewShowLineNumbersAction")->SetChecked(np.ShowLineNumbers);
    for (int type = 0; type < 3; ++type)
        FWindow.Action(LineNumberTypeActions[type])->SetChecked(np.LineNumbersType == type);
    FWindow.Action(u"ViewLineNumbersLogicalAction")->SetChecked(!np.LineColumnView);
    FWindow.Action(u"ViewShowRulerAction")->SetChecked(np.ShowRuler);
    FWindow.Action(u"ViewTypewriterScrollAction")->SetChecked(np.TypewriterScroll);
    FWindow.Action(u"ViewStatusBarAction")->SetChecked(FWindow.StatusBar()->Visible());
    FWindow.Action(u"ViewOutputBarAction")->SetChecked(FWindow.OutputBar()->Visible());
    FWindow.Action(u"ViewFullScreenAction")->SetChecked(FWindow.WindowModes().FullScreen());
    FWindow.Action(u"ViewZenModeAction")->SetChecked(FWindow.WindowModes().ZenMode());
}

void TViewCommands::ViewMarksActionExecute()
{
    const TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return;
    Application().ProcessMessages();
    // The marks are the toggles from the line ends to the changed lines.
    bool inMarks = false;
    for (const TOptionToggle& toggle : OptionToggles) {
        inMarks = inMarks || StringView(toggle.Action) == u"ViewShowCRLFAction";
        if (!inMarks)
            continue;
        TAction* action = FWindow.Action(toggle.Action);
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
    FWindow.Action(u"ViewAutoIndentAction")->SetEnabled(true);
    FWindow.Action(u"ViewAutoIndentAction")->SetChecked(settings->NotePadOptions.AutoIndent);
    FWindow.Action(u"ViewWrapIndentAction")->SetEnabled(true);
    FWindow.Action(u"ViewWrapIndentAction")->SetChecked(settings->NotePadOptions.WrapIndent);
}

void TViewCommands::ViewModesActionExecute()
{
    Application().ProcessMessages(); // may close or switch the active document
    TEditorForm* document = FWindow.GetActiveEditor();
    if (!document || !FViewModesMenuItem)
        return;
    TAction* customize = FWindow.Action(u"ViewModeCustomizeAction");
    customize->SetEnabled(true);
    // The items of the last opening go first; they are owned by this window.
    TMenuItem& menu = *FViewModesMenuItem;
    while (menu.Count() > 0 && menu.Items(0)->Action() != customize)
        FWindow.FreeComponent(menu.Items(0));
    int position = 0;
    if (ModeItems().Count() > 0) {
        TMenuItem* separator = FWindow.Make<TMenuItem>();
        separator->SetCaption(u"-");
        separator->SetHint(u" ");
        menu.Insert(0, separator);
    }
    const String modeName = DocumentModeName(document);
    for (int i = 0; i < FWindow.Actions()->ActionCount(); ++i) {
        auto* action = dynamic_cast<TModeAction*>(FWindow.Actions()->Actions(i));
        if (!action)
            continue;
        action->SetChecked(action->Mode && action->Mode->Mode().Caption() == modeName);
        TMenuItem* item = FWindow.Make<TMenuItem>();
        item->SetAction(action);
        item->SetCaption(EscapeMenuCaption(action->Caption()));
        menu.Insert(position++, item);
    }
}

void TViewCommands::ViewModeSelectActionExecute()
{
    TEditorForm* document = FWindow.GetActiveEditor();
    if (!document)
        return;
    // The window's mode popup when the popup menus have made one; else one of the mode actions.
    TPopupMenu* popup = nullptr;
    for (int i = 0; i < FWindow.ComponentCount() && !popup; ++i)
        if (FWindow.Components(i)->Name == u"ViewModesPopupMenu")
            popup = dynamic_cast<TPopupMenu*>(FWindow.Components(i));
    if (!popup) {
        if (!FModesPopup)
            FModesPopup = FWindow.Make<TPopupMenu>();
        popup = FModesPopup;
        while (popup->Items()->Count() > 0)
            FWindow.FreeComponent(popup->Items()->Items(0));
        const String modeName = DocumentModeName(document);
        for (int i = 0; i < FWindow.Actions()->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TModeAction*>(FWindow.Actions()->Actions(i))) {
                action->SetChecked(action->Mode && action->Mode->Mode().Caption() == modeName);
                TMenuItem* item = FWindow.Make<TMenuItem>();
                item->SetAction(action);
                item->SetCaption(EscapeMenuCaption(action->Caption()));
                popup->Items()->Add(item);
            }
    }
    POINT point{};
    if (DocumentCaretScreenPoint(document, point))
        popup->Popup(point.x, point.y);
    FWindow.RecordCommand(u"ViewModeSelectAction");
}

void TViewCommands::ViewModeCustomizeActionExecute()
{
    TEditorForm* document = FWindow.GetActiveEditor();
    if (!document)
        return;
    String name = DocumentModeName(document);
    // The dialog's answer does not matter: it may have changed the mode list either way.
    if (ShowModeCustomizeDialog)
        (void)ShowModeCustomizeDialog(FWindow, name);
    else
        (void)ExecuteModeCustomizeDialog(&FWindow, name);
    if (ShellMain)
        ShellMain->WriteSettings(2); // the modes
    if (ModeItems().Find(name))
        SetDocumentMode(document, name);
    if (!ChildForms)
        return;
    for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end())) {
        window->ItemActions().UpdateModeActions();
        FDoor.AnnounceModeChanged(*window);
    }
}

void TViewCommands::ViewWrapNoneActionExecute(TAction& executed)
{
    const StringView name = executed.Name;
    const int mode = name == u"ViewWrapByCharAction" ? 1 : name == u"ViewWrapByWindowAction" ? 2 : 0;
    for (int i = 0; i < 3; ++i)
        FWindow.Action(WrapActionNames[i])->SetChecked(i == mode);
    TProgramSettings* settings = FDoor.Settings();
    const int sync = settings ? settings->Options.SyncWrap : 0;
    const auto wrap = [mode](TEditorForm* document) { SetDocumentWrapMode(document, mode); };
    if (sync == 2) {
        if (EditorForms)
            for (TEditorForm* document : *EditorForms)
                wrap(document);
    } else if (TEditorForm* document = FWindow.GetActiveEditor()) {
        wrap(document);
    } else {
        return;
    }
    if (settings && sync != 0)
        settings->Options.WrapMode = static_cast<uint8_t>(mode);
    FWindow.RecordCommand(executed.Name);
}

void TViewCommands::ViewVerticalActionExecute()
{
    TEditorForm* document = FWindow.GetActiveEditor();
    if (!document)
        return;
    SetDocumentVertical(document, !DocumentVertical(document));
    FWindow.RecordMacroLine(DocumentVertical(document) ? u"document.Vertical = true;" : u"document.Vertical = false;");
}

void TViewCommands::ViewInvertColorActionExecute()
{
    if (TProgramSettings* settings = FDoor.Settings())
        settings->NotePadOptions.InvertColor = !settings->NotePadOptions.InvertColor;
    TChildForm::UpdateEditors(false);
    TChildForm::AnnounceModeChangedToAllWindows();
    FWindow.RecordCommand(u"ViewInvertColorAction");
}

void TViewCommands::ViewStatusBarActionExecute()
{
    FWindow.BarSettings().StatusBarVisible = FWindow.Action(u"ViewStatusBarAction")->Checked();
    // Borderless (full screen, zen mode): only remembered; the mode shows it when the chrome returns.
    if (FWindow.BorderStyle() != TFormBorderStyle::bsNone)
        FWindow.StatusBar()->SetVisible(FWindow.BarSettings().StatusBarVisible);
    FWindow.WriteStatusBarSetting();
}

void TViewCommands::ViewOutputBarActionExecute()
{
    if (FWindow.OutputBar()->Visible()) {
        FWindow.OutputConsole().HideOutputBar();
        FWindow.RecordMacroLine(u"outputBar.Visible = false;");
    } else {
        FWindow.OutputConsole().ShowOutputBar(true);
        FWindow.RecordMacroLine(u"outputBar.Visible = true;");
    }
}
