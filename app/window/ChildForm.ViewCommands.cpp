// TChildForm: the View menu and its general commands. Display switches change the program-wide editor
// options and reach every editor of every window at once; wrap mode and vertical writing belong to
// one document; bars belong to the window.
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/shell/MainInterface.h"
#include "app/common/TextHelpers.h"
#include "app/window/ActionBinding.h"
#include "app/window/ChildForm.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/DynamicActions.h"
#include "app/window/FrameEffect.h"
#include "app/window/ViewDialogs.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowModes.h"
#include "app/window/ZenMode.h"
#include "base/TextServices.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/ApplicationEvents.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "ui/controls/PageControlEx.h"

// A hook for the mode dialog, empty until something assigns it, so it is tested before the call.
// modeName goes in as the document's mode and may come back as another one, which the caller then
// applies.
std::function<bool(TChildForm& window, String& modeName)> ExecuteModeCustomizeDialog;

namespace {

// The index is the wrap mode: 0 none, 1 by character, 2 by window. The check marks in
// ViewActionExecute and ViewWrapNoneActionExecute rely on this order.
constexpr const char16_t* WrapActionNames[] = {u"ViewWrapNoneAction", u"ViewWrapByCharAction", u"ViewWrapByWindowAction"};

// A display switch: the option it inverts and whether wrapped lines must be laid out again.
struct TOptionToggle {
    // Used both to bind the command and to record it in a macro.
    const char16_t* Action;
    // A pointer to member, so one handler can invert whichever option the row names.
    bool TNotePadOptions::*Field;
    // Handed to UpdateEditors after the option has been inverted.
    bool Rewrap;
};
// The order matters: ViewMarksActionExecute refreshes the run from ViewShowCRLFAction to
// ViewShowChangedAction, both included. A row placed inside that run is treated as a mark, and one
// placed outside it gets no refresh there.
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
// The index is the value stored in LineNumbersType: 0 absolute, 1 relative, 2 interval. Reordering
// the names would change the meaning of stored settings.
constexpr const char16_t* LineNumberTypeActions[] = {u"ViewLineNumbersAbsoluteAction", u"ViewLineNumbersRelativeAction",
                                                     u"ViewLineNumbersIntervalAction"};

// The submenus of the View menu: the header's action and the first and last action they hold.
struct TViewSubmenu {
    // The item that receives the others as its submenu.
    const char16_t* Header;
    // First and Last are both included and may be the same action, as in the row for the modes,
    // which moves a single item.
    const char16_t* First;
    const char16_t* Last;
};
constexpr TViewSubmenu ViewSubmenus[] = {
    {u"ViewModesAction", u"ViewModeCustomizeAction", u"ViewModeCustomizeAction"},
    {u"ViewMarksAction", u"ViewShowCRLFAction", u"ViewShowChangedAction"},
    {u"ViewIndentAction", u"ViewAutoIndentAction", u"ViewWrapIndentAction"},
    {u"ViewToolBarsAction", u"ViewStandardBarAction", u"ViewToolBarCustomizeAction"},
    {u"ViewMarkersAction", u"ViewAddRemoveMarkerAction", u"ViewMarkerCustomizeAction"},
    {u"ViewFontAction", u"ViewFont1Action", u"ViewFontCustomizeAction"},
};
// Actions that only stand for a list in customised popup menus: not in the menu bar's menus.
constexpr const char16_t* ListPlaceholders[] = {u"ViewModeListAction", u"ViewFontListAction"};

// Looks at the direct children and does not descend. Once an item has been moved into a submenu, a
// search of the top level no longer finds it.
TMenuItem* FindItemOfAction(TMenuItem& parent, const TAction* action)
{
    for (int i = 0; i < parent.Count(); ++i)
        if (parent.Items(i)->Action() == action)
            return parent.Items(i);
    return nullptr;
}

} // namespace

// Refreshes colours, plug-ins and event macros window by window. The loop walks a copy of the
// list, so its iterators stay valid if a plug-in or macro causes ChildForms to change. In each
// window the colours are updated before the plug-ins hear of the change.
void TChildForm::AnnounceModeChangedToAllWindows()
{
    if (!ChildForms)
        return;
    for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end())) {
        window->UpdateColors();
        window->NotifyPlugins(WindowEvent::HE_MODECHANGED, 0);
        window->PostEventMacros(WindowEvent::HE_MODECHANGED, 0);
    }
}

// Called to connect the window's View actions to their handlers, hook the message procedures and
// fold the flat View menu into submenus. The hooks wrap whatever procedure was installed before,
// so a second call would stack another layer on top of the first.
void TChildForm::BindViewCommands()
{
    const auto bind = [this](const char16_t* name, std::function<void(TAction&)> run) { BindAction(*ActionList, name, std::move(run)); };
    bind(u"ViewAction", [this](TAction&) { ViewActionExecute(); });
    bind(u"ViewModesAction", [this](TAction&) { ViewModesActionExecute(); });
    bind(u"ViewMarksAction", [this](TAction&) { ViewMarksActionExecute(); });
    bind(u"ViewIndentAction", [this](TAction&) { ViewIndentActionExecute(); });
    bind(u"ViewModeSelectAction", [this](TAction&) { ViewModeSelectActionExecute(); });
    bind(u"ViewModeCustomizeAction", [this](TAction&) { ViewModeCustomizeActionExecute(); });
    // The three wrap actions share one handler, which tells them apart by the name of the executed
    // action.
    for (const char16_t* name : WrapActionNames)
        bind(name, [this](TAction& executed) { ViewWrapNoneActionExecute(executed); });
    bind(u"ViewVerticalAction", [this](TAction&) { ViewVerticalActionExecute(); });
    bind(u"ViewInvertColorAction", [this](TAction&) { ViewInvertColorActionExecute(); });
    // The row is captured by value, so the handler does not depend on the loop variable. Without
    // settings nothing is inverted, yet the editors are still updated and the command is still
    // recorded.
    for (const TOptionToggle& toggle : OptionToggles)
        bind(toggle.Action, [this, toggle](TAction&) {
            if (TProgramSettings* settings = Settings()) {
                bool& field = settings->NotePadOptions.*toggle.Field;
                field = !field;
            }
            UpdateEditors(toggle.Rewrap);
            RecordCommand(toggle.Action);
        });
    // Unlike the toggles, these three set a fixed value, so executing the same one twice changes
    // nothing further.
    for (int type = 0; type < 3; ++type)
        bind(LineNumberTypeActions[type], [this, type](TAction&) {
            if (TProgramSettings* settings = Settings())
                settings->NotePadOptions.LineNumbersType = static_cast<uint8_t>(type);
            UpdateEditors(false);
            RecordCommand(LineNumberTypeActions[type]);
        });
    bind(u"ViewStatusBarAction", [this](TAction&) { ViewStatusBarActionExecute(); });
    bind(u"ViewOutputBarAction", [this](TAction&) { ViewOutputBarActionExecute(); });
    BindFontCommands();
    InitActions();
    FZenMode->Bind();
    FWindowModes->Bind();
    // Created before the procedures below are installed; they still test the pointer, since
    // messages can arrive after it has been released.
    FFrameEffect = std::make_unique<TFrameEffect>(*this);
    // The rooms go with the window's members, before its windows: late messages find them gone.
    PageControlControl->WindowProc = [this, inherited = PageControlControl->WindowProc](TMessage& message) {
        // The page control handles the message first, so on WM_SIZE the frame effect works with
        // the new size.
        inherited(message);
        if (message.Msg == WM_SIZE && FFrameEffect)
            FFrameEffect->PageControlResized();
    };
    // The init-capture copies the old procedure before the new one replaces it. Without that copy
    // the lambda would end up calling itself.
    WindowProc = [this, inherited = WindowProc](TMessage& message) {
        // When zen mode has painted the background the message ends here. The result 1 tells
        // Windows that erasing is done, so the default erase does not paint over it.
        if (message.Msg == WM_ERASEBKGND && FZenMode && FZenMode->EraseBackground(reinterpret_cast<HDC>(message.WParam))) {
            message.Result = 1;
            return;
        }
        // The window modes receive the inherited procedure along with the message and decide
        // themselves when to call it. Once they are gone, messages go straight to the inherited
        // procedure.
        if (FWindowModes)
            FWindowModes->WindowMessage(message, inherited);
        else
            inherited(message);
        // The backdrop from the option when the window is made and after a change of colour scheme.
        if ((message.Msg == WM_CREATE || message.Msg == WM_THEMECHANGED) && FFrameEffect)
            if (const TProgramSettings* settings = Settings())
                FFrameEffect->SetType(settings->Options.UseMica);
    };
    // Mouse messages go to the child window under the cursor, so the form's own procedure would
    // miss movement over an editor. The application-wide hook sees them all, and any handler
    // installed earlier still runs first.
    ApplicationEvents->OnMessage = [this, previous = ApplicationEvents->OnMessage](MSG& msg, bool& handled) {
        if (previous)
            previous(msg, handled);
        // The root window of the message's target must be this form, so movement over another
        // window does not count. HandleAllocated is tested before Handle is used for the
        // comparison.
        if ((msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) && HandleAllocated() &&
            ::GetAncestor(msg.hwnd, GA_ROOT) == Handle() && FZenMode)
            FZenMode->TrackMouse();
    };

    // The View menu of the menu bar: the submenus gather their actions under their header's item.
    if (!MenuBar)
        return;
    for (int b = 0; b < MenuBar->ButtonCount(); ++b) {
        TPopupMenu* popup = MenuBar->Buttons(b)->DropdownMenu;
        TMenuItem* items = popup ? popup->Items() : nullptr;
        // The View menu is recognised by holding the modes item at its top level; other drop-downs
        // are skipped.
        if (!items || !FindItemOfAction(*items, Action(u"ViewModesAction")))
            continue;
        // The placeholders are hidden rather than removed, so they remain in the menu as items.
        for (const char16_t* name : ListPlaceholders)
            if (TMenuItem* item = FindItemOfAction(*items, Action(name)))
                item->SetVisible(false);
        for (const TViewSubmenu& submenu : ViewSubmenus) {
            TMenuItem* header = FindItemOfAction(*items, Action(submenu.Header));
            TMenuItem* first = FindItemOfAction(*items, Action(submenu.First));
            TMenuItem* last = FindItemOfAction(*items, Action(submenu.Last));
            // A submenu is built only if its header and both ends are found; otherwise its items
            // stay where they are.
            if (!header || !first || !last)
                continue;
            // Both positions are read before anything moves, because the first move already shifts
            // the later items.
            const int from = first->MenuIndex(), to = last->MenuIndex();
            // The index stays at from on purpose: adding an item to the header takes it out of
            // this menu and the next one slides into its place. With from 5 and to 7, three passes
            // all read index 5 and move the old items 5, 6 and 7. Reading index i instead would
            // skip items.
            for (int i = from; i <= to; ++i)
                header->Add(items->Items(from));
        }
        // Remembered for ViewModesActionExecute, which fills this item's submenu with the mode
        // list on opening.
        FViewModesMenuItem = FindItemOfAction(*items, Action(u"ViewModesAction"));
    }
}

// Runs as the View menu opens: enables the commands, then sets their check marks from the active
// document, the program options and the window. It does not touch the marks inside the Marks and
// Indent submenus, which have handlers of their own. Without a document or settings the actions
// keep their previous state.
void TChildForm::ViewActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    const TProgramSettings* settings = Settings();
    if (!document || !settings)
        return;
    Application().ProcessMessages();
    for (const char16_t* name :
         {u"ViewModesAction", u"ViewModeSelectAction", u"ViewWrapNoneAction", u"ViewWrapByCharAction",
          u"ViewWrapByWindowAction", u"ViewVerticalAction", u"ViewInvertColorAction", u"ViewShowLineNumbersAction",
          u"ViewLineNumbersAbsoluteAction", u"ViewLineNumbersRelativeAction", u"ViewLineNumbersIntervalAction",
          u"ViewLineNumbersLogicalAction", u"ViewShowRulerAction", u"ViewMarksAction", u"ViewIndentAction",
          u"ViewToolBarsAction", u"ViewStatusBarAction", u"ViewOutputBarAction", u"ViewFullScreenAction",
          u"ViewZenModeAction", u"ViewTypewriterScrollAction", u"ViewMarkersAction", u"ViewFontAction"})
        if (TAction* action = Action(name))
            action->SetEnabled(true);
    const TNotePadOptions& np = settings->NotePadOptions;
    // The wrap mode is read from the document, not from the options, so two documents can show
    // different marks here. The same holds for vertical writing below.
    const int wrap = DocumentWrapMode(document);
    for (int i = 0; i < 3; ++i)
        Action(WrapActionNames[i])->SetChecked(wrap == i);
    Action(u"ViewVerticalAction")->SetChecked(DocumentVertical(document));
    Action(u"ViewInvertColorAction")->SetChecked(np.InvertColor);
    Action(u"ViewShowLineNumbersAction")->SetChecked(np.ShowLineNumbers);
    for (int type = 0; type < 3; ++type)
        Action(LineNumberTypeActions[type])->SetChecked(np.LineNumbersType == type);
    // The mark is the inverse of the option: the command appears checked while LineColumnView is
    // false. Its toggle still just inverts the field, which flips the mark as well.
    Action(u"ViewLineNumbersLogicalAction")->SetChecked(!np.LineColumnView);
    Action(u"ViewShowRulerAction")->SetChecked(np.ShowRuler);
    Action(u"ViewTypewriterScrollAction")->SetChecked(np.TypewriterScroll);
    // The marks of the two bars come from the controls' actual visibility. In a mode that hides
    // the status bar the command is therefore unchecked, whatever Bars.StatusBarVisible remembers.
    Action(u"ViewStatusBarAction")->SetChecked(StatusBarControl->Visible());
    Action(u"ViewOutputBarAction")->SetChecked(Memo->Visible());
    Action(u"ViewFullScreenAction")->SetChecked(FWindowModes->FullScreen());
    Action(u"ViewZenModeAction")->SetChecked(FWindowModes->ZenMode());
}

// Enables and checks the mark commands by walking the toggle table, so a new mark needs just a row
// inside the right stretch of it.
void TChildForm::ViewMarksActionExecute()
{
    const TProgramSettings* settings = Settings();
    if (!settings)
        return;
    Application().ProcessMessages();
    // The marks are the toggles from the line ends to the changed lines.
    bool inMarks = false;
    for (const TOptionToggle& toggle : OptionToggles) {
        // Latches to true at the first mark and stays true; earlier rows are skipped by the test
        // below.
        inMarks = inMarks || StringView(toggle.Action) == u"ViewShowCRLFAction";
        if (!inMarks)
            continue;
        TAction* action = Action(toggle.Action);
        action->SetEnabled(true);
        action->SetChecked(settings->NotePadOptions.*toggle.Field);
        // Tested after the row has been handled, so the last mark is refreshed too. The indent and
        // typewriter rows behind it are not reached.
        if (StringView(toggle.Action) == u"ViewShowChangedAction")
            break;
    }
}

// Refreshes the two indent commands by name. They follow the marks in the toggle table, so
// ViewMarksActionExecute does not cover them.
void TChildForm::ViewIndentActionExecute()
{
    const TProgramSettings* settings = Settings();
    if (!settings)
        return;
    Application().ProcessMessages();
    Action(u"ViewAutoIndentAction")->SetEnabled(true);
    Action(u"ViewAutoIndentAction")->SetChecked(settings->NotePadOptions.AutoIndent);
    Action(u"ViewWrapIndentAction")->SetEnabled(true);
    Action(u"ViewWrapIndentAction")->SetChecked(settings->NotePadOptions.WrapIndent);
}

// Rebuilds the mode list above the customise item, with the active document's mode checked. The
// menu item is the one found by BindViewCommands; without it, or without a document, nothing is
// done.
void TChildForm::ViewModesActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !FViewModesMenuItem)
        return;
    Application().ProcessMessages();
    TAction* customize = Action(u"ViewModeCustomizeAction");
    customize->SetEnabled(true);
    // The items of the last opening go first; they are owned by this window.
    TMenuItem& menu = *FViewModesMenuItem;
    // Freeing an item also takes it out of the menu, so index 0 is a new item on each pass. The
    // loop stops at the customise item, which is kept.
    while (menu.Count() > 0 && menu.Items(0)->Action() != customize)
        FreeComponent(menu.Items(0));
    int position = 0;
    // With no modes defined there is nothing to set apart, so no separator is made.
    if (ModeItems().Count() > 0) {
        TMenuItem* separator = Make<TMenuItem>();
        separator->SetCaption(u"-");
        separator->SetHint(u" ");
        menu.Insert(0, separator);
    }
    const String modeName = DocumentModeName(document);
    for (int i = 0; i < ActionList->ActionCount(); ++i) {
        auto* action = dynamic_cast<TModeAction*>(ActionList->Actions(i));
        if (!action)
            continue;
        // Modes are matched by caption. An action without a mode item is left unchecked.
        action->SetChecked(action->Mode && action->Mode->Mode().Caption() == modeName);
        TMenuItem* item = Make<TMenuItem>();
        item->SetAction(action);
        item->SetCaption(EscapeMenuCaption(action->Caption()));
        // Inserting at a rising position keeps the order of the action list and pushes the
        // separator down. With three modes they take 0, 1 and 2, the separator 3 and the customise
        // item 4.
        menu.Insert(position++, item);
    }
}

// Shows the mode list as a popup at the caret. An existing component named ViewModesPopupMenu is
// preferred and shown as it is; otherwise the window fills a popup of its own.
void TChildForm::ViewModeSelectActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    // The window's mode popup when the popup menus have made one; else one of the mode actions.
    TPopupMenu* popup = nullptr;
    // The search ends when popup is set. A component with the right name but another type leaves
    // it null, and the search goes on.
    for (int i = 0; i < ComponentCount() && !popup; ++i)
        if (Components(i)->Name == u"ViewModesPopupMenu")
            popup = dynamic_cast<TPopupMenu*>(Components(i));
    if (!popup) {
        // Made once and then reused; the items are replaced on each use so that the list and the
        // check mark are current.
        if (!FModesPopup)
            FModesPopup = Make<TPopupMenu>();
        popup = FModesPopup;
        while (popup->Items()->Count() > 0)
            FreeComponent(popup->Items()->Items(0));
        const String modeName = DocumentModeName(document);
        for (int i = 0; i < ActionList->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TModeAction*>(ActionList->Actions(i))) {
                action->SetChecked(action->Mode && action->Mode->Mode().Caption() == modeName);
                TMenuItem* item = Make<TMenuItem>();
                item->SetAction(action);
                item->SetCaption(EscapeMenuCaption(action->Caption()));
                popup->Items()->Add(item);
            }
    }
    POINT point{};
    // If the document cannot give a caret position the popup is not shown, but the command is
    // still recorded.
    if (DocumentCaretScreenPoint(document, point))
        popup->Popup(point.x, point.y);
    RecordCommand(u"ViewModeSelectAction");
}

// Runs the mode dialog, saves the modes, applies the resulting mode to the active document and
// then refreshes every window. The mode is set before the windows are told, so plug-ins and macros
// asking about the document find the new one.
void TChildForm::ViewModeCustomizeActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    String name = DocumentModeName(document);
    // The dialog's answer does not matter: it may have changed the mode list either way.
    if (ExecuteModeCustomizeDialog)
        (void)ExecuteModeCustomizeDialog(*this, name);
    if (ShellMain)
        ShellMain->WriteSettings(2); // the modes
    // The name is looked up after the dialog, since the mode may have been renamed or deleted
    // there. If it no longer exists, the document's mode is not set here.
    if (ModeItems().Find(name))
        SetDocumentMode(document, name);
    if (!ChildForms)
        return;
    for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end())) {
        // The actions stand for the modes, so they are rebuilt before plug-ins and macros of that
        // window hear of the change.
        window->UpdateModeActions();
        window->NotifyPlugins(WindowEvent::HE_MODECHANGED, 0);
        window->PostEventMacros(WindowEvent::HE_MODECHANGED, 0);
    }
}

// Handles all three wrap commands. SyncWrap decides the reach: 0 changes the active document
// alone, 2 changes every open document, and other values change the active document. Any value but
// 0 also stores the mode in the options.
void TChildForm::ViewWrapNoneActionExecute(TAction& executed)
{
    const StringView name = executed.Name;
    // Any name other than the two tested gives 0, which is the no-wrap command.
    const int mode = name == u"ViewWrapByCharAction" ? 1 : name == u"ViewWrapByWindowAction" ? 2 : 0;
    // Checks exactly one of the three, so they behave like radio buttons.
    for (int i = 0; i < 3; ++i)
        Action(WrapActionNames[i])->SetChecked(i == mode);
    TProgramSettings* settings = Settings();
    const int sync = settings ? settings->Options.SyncWrap : 0;
    const auto wrap = [mode](TEditorForm* document) { SetDocumentWrapMode(document, mode); };
    // This branch needs no active document: the mode is stored and the command recorded even when
    // no editor is open.
    if (sync == 2) {
        if (EditorForms)
            for (TEditorForm* document : *EditorForms)
                wrap(document);
    } else if (TEditorForm* document = GetActiveEditor()) {
        wrap(document);
    } else {
        // No document to change, so neither the option is written nor a command recorded.
        return;
    }
    if (settings && sync != 0)
        settings->Options.WrapMode = static_cast<uint8_t>(mode);
    RecordCommand(executed.Name);
}

void TChildForm::ViewVerticalActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    SetDocumentVertical(document, !DocumentVertical(document));
    // The state is read back after the change, so the macro line sets the value the document
    // really has. A fixed value also replays the same way whatever the document's state was, which
    // a toggle would not.
    RecordMacroLine(DocumentVertical(document) ? u"document.Vertical = true;" : u"document.Vertical = false;");
}

// Inverts a program-wide option, so the editors are updated first and then all windows refresh
// their colours and announce the change.
void TChildForm::ViewInvertColorActionExecute()
{
    if (TProgramSettings* settings = Settings())
        settings->NotePadOptions.InvertColor = !settings->NotePadOptions.InvertColor;
    UpdateEditors(false);
    AnnounceModeChangedToAllWindows();
    RecordCommand(u"ViewInvertColorAction");
}

void TChildForm::ViewStatusBarActionExecute()
{
    // Takes the new state from the action's check mark and does not invert anything itself, so the
    // mark must already have changed when this runs.
    Bars.StatusBarVisible = Action(u"ViewStatusBarAction")->Checked();
    // Borderless (full screen, zen mode): only remembered; the mode shows it when the chrome returns.
    if (BorderStyle() != TFormBorderStyle::bsNone)
        StatusBarControl->SetVisible(Bars.StatusBarVisible);
    // Written even when the bar itself was left alone, so a choice made in full screen is kept.
    WriteStatusBarSetting();
}

void TChildForm::ViewOutputBarActionExecute()
{
    if (Memo->Visible()) {
        // The splitter goes before the bar, so it is not left standing alone. Focus then returns
        // to the active document, since the hidden bar can no longer hold it.
        Splitter->SetVisible(false);
        Memo->SetVisible(false);
        if (TEditorForm* document = GetActiveEditor(); document && WindowDocuments)
            WindowDocuments->Focus(document);
        RecordMacroLine(u"outputBar.Visible = false;");
    } else {
        // The bar is shown first because the splitter is placed from the bar's Top. With the bar
        // at 500 and a splitter 4 high, the splitter goes to 496.
        Memo->SetVisible(true);
        // The splitter stands just above the bar.
        Splitter->SetBounds(Splitter->Left(), Memo->Top() - Splitter->Height(), Splitter->Width(), Splitter->Height());
        Splitter->SetVisible(true);
        // Windows cannot give the focus to a window that is not visible, so the handle and the
        // visibility of the whole parent chain are checked first.
        if (Memo->HandleAllocated() && ::IsWindowVisible(Memo->Handle()))
            Memo->SetFocus();
        RecordMacroLine(u"outputBar.Visible = true;");
    }
}
