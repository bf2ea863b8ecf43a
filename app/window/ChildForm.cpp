// TChildForm: the components of an editor window and its life cycle from creation to destruction.
#include "app/window/ChildForm.h"

#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/document/DocumentRules.h"
#include "app/document/EditorForm.h"
#include "app/document/TextFreeWait.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/FileWatcher.h"
#include "app/shell/ImageLists.h"
#include "app/shell/MainState.h"
#include "app/shell/ProgramEnd.h"
#include "app/shell/ShellGlobals.h"
#include "app/window/ActionBinding.h"
#include "app/window/ActionTable.h"
#include "app/window/ContextMenuLayout.h"
#include "app/window/ChildFormHost.h"
#include "app/window/MacroHooks.h"
#include "app/window/PluginHooks.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/MainMenuLayout.h"
#include "app/window/TabIcons.h"
#include "app/window/ToolBarLayout.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowRooms.h"
#include "app/window/WindowTexts.h"
#include "base/Format.h"
#include "engine/text/UndoList.h"
#include "base/IniFile.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/ApplicationEvents.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/PanelEx.h"
#include "ui/controls/PopupMenuEx.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/CoolBar.h"
#include "framework/Edit.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/Screen.h"
#include "framework/ShortCuts.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"
#include "framework/ToolBar.h"
#include "framework/UserHandle.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

int CloseCommandCount = 0;
bool FirstWindowShown = false;
std::vector<TToolBarInfo> SavedPluginBands;
IWindowDocuments* WindowDocuments = nullptr;
IChildFormHost* ChildFormHost = nullptr;

TWindowServices WindowServices() { return ChildFormHost ? ChildFormHost->Services() : TWindowServices{}; }
TProgramEnd* WindowProgramEnd() { return ChildFormHost ? ChildFormHost->ProgramEnd() : nullptr; }

namespace {

// The mouse messages of a window refused while a macro runs in it: its buttons and wheels (moves pass,
// for hovering and hints).
bool RefusedWhileMacroRuns(UINT message) { return message > WM_MOUSEMOVE && message <= WM_MOUSELAST; }

bool IsMouseButtonUp(UINT message)
{
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP || message == WM_XBUTTONUP;
}

// The items of a menu-bar menu or sub-menu, holders with their sub-menus.
void AddMainMenuItems(TChildForm& window, TMenuItem& parent, const std::vector<TMainMenuNode>& items)
{
    for (const TMainMenuNode& node : items) {
        TMenuItem* item = parent.NewSubItem(node.Action->Caption, window.Action(node.Action->Name));
        AddMainMenuItems(window, *item, node.Items);
    }
}

// The panel that holds the tab strip, the output bar and the plug-in side bars. A left or top side bar
// that its splitter has squeezed to nothing is put back at the splitter after each alignment: left
// where alignment put it, behind the splitter, the splitter would no longer touch it and the bar could
// not be dragged open again. The right and bottom bars need no such care.
class TClientPanel final : public TPanel {
public:
    using TPanel::TPanel;

protected:
    void AlignControls(TControl* control, TRect& rect) override
    {
        TPanel::AlignControls(control, rect);
        KeepCollapsedSideBar(TAlign::alLeft);
        KeepCollapsedSideBar(TAlign::alTop);
    }

private:
    void KeepCollapsedSideBar(TAlign side)
    {
        TPanelEx* bar = nullptr;
        TSplitter* splitter = nullptr;
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (!c->Visible() || c->Align() != side)
                continue;
            if (auto* panel = dynamic_cast<TPanelEx*>(c))
                bar = panel;
            else if (auto* s = dynamic_cast<TSplitter*>(c))
                splitter = s;
        }
        if (!bar || !splitter)
            return;
        if (side == TAlign::alLeft && bar->Width() == 0 && bar->Left() != splitter->Left())
            bar->SetBounds(splitter->Left(), bar->Top(), 0, bar->Height());
        else if (side == TAlign::alTop && bar->Height() == 0 && bar->Top() != splitter->Top())
            bar->SetBounds(bar->Left(), splitter->Top(), bar->Width(), 0);
    }
};

} // namespace

TChildForm::TChildForm(TComponent* owner)
    : TCustomScaledForm(owner), FRoomDoor(MakeRoomDoor()),
      FRooms(std::make_unique<TWindowRooms>(Parts(), *this, Layout, *FRoomDoor))
{
    Form = this;
    HasOwner = owner != nullptr;
    ActionList = Make<TActionList>();
    ActionList->Name = u"ActionList";
    CreateBuiltInActions(*ActionList);
    if (!HasOwner)
        return;
    SetPosition(TPosition::poDefault);
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    Font().SetName(u"Tahoma");
    Font().SetHeight(-11);
    CreateComponents();
    OnShow = [this](::TForm&) { FormShow(); };
    OnActivate = [this](::TForm&) { FormActivate(); };
    OnDeactivate = [this](::TForm&) { FormDeactivate(); };
    OnCloseQuery = [this](::TForm&, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](::TForm&, TCloseAction& action) { FormClose(action); };
    OnDestroy = [this](::TForm&) { FormDestroy(); };
    OnResize = [this](::TForm&) { FormResize(); };
}

TChildForm::~TChildForm() = default;

TProgramSettings* TChildForm::Settings() { return ChildFormHost ? &ChildFormHost->Settings() : nullptr; }

TPageControl* TChildForm::PageControl() { return PageControlControl; }

std::vector<::TForm*> TChildForm::SearchDialogs() { return FRooms->FindDialogs->Dialogs(); }

void TChildForm::AfterConstruction()
{
    FormCreate();
    TCustomScaledForm::AfterConstruction();
}

void TChildForm::BeforeDestruction()
{
    FDestroying = true;
    TCustomScaledForm::BeforeDestruction();
}

void TChildForm::CreateComponents()
{
    CoolBar = Make<TCoolBarEx>();
    CoolBar->Name = u"CoolBar";
    CoolBar->SetAlign(TAlign::alTop);
    CoolBar->SetParent(this);

    // The zen margins align next, inside the cool bar and around everything else.
    FRooms->MakeModes();

    CreateStatusBar();

    Panel = Make<TClientPanel>();
    Panel->Name = u"Panel";
    Panel->SetBevelOuter(TBevelCut::bvNone);
    Panel->SetAlign(TAlign::alClient);
    Panel->ShowHint = true;
    Panel->SetParent(this);

    Memo = Make<TMemo>();
    Memo->Name = u"Memo";
    Memo->SetVisible(false);
    // The output bar's text box gets its window when the bar first shows, or when text is put in.
    Memo->WindowWhenShown = true;
    Memo->SetScrollBars(TScrollStyle::ssVertical);
    Memo->WantTabs = true;
    Memo->SetAlign(TAlign::alBottom);
    Memo->SetBounds(0, 0, 100, 180);
    Memo->SetParent(Panel);
    Splitter = Make<TSplitter>();
    Splitter->Name = u"Splitter";
    Splitter->SetVisible(false);
    Splitter->WindowWhenShown = true; // shows with the output bar
    Splitter->MinSize = 20;
    Splitter->SetAlign(TAlign::alBottom);
    Splitter->SetBounds(0, 0, 100, 3);
    Splitter->SetParent(Panel);

    PageControlControl = Make<TPageControlEx>();
    PageControlControl->Name = u"PageControl";
    PageControlControl->SetAlign(TAlign::alClient);
    PageControlControl->SetTabStop(false);
    PageControlControl->ShowHint = true; // off only while zen mode hides the tabs
    PageControlControl->SetParent(Panel);
    PageControlControl->OnChange = [this](TCustomTabControl&) { PageControlChange(); };
    PageControlControl->OnCloseButtonClick = [this](TPageControlEx&, int index) {
        // A tab's close button (or the strip's own, for the active tab) closes that document.
        if (TEditorForm* document = DocumentAt(index); document && WindowDocuments)
            WindowDocuments->Close(document);
    };
    // A tab is dragged with the class library's drag: a drop on the strip, or on one of its close
    // buttons, moves it within the strip; the end of the drag moves it to another window or a new one.
    PageControlControl->DragCursor = crSizeAll;
    PageControlControl->OnDragOver = [](TControl&, TDragObject&, int, int, TDragState, bool& accept) {
        accept = true;
    };
    PageControlControl->OnDragDrop = [this](TControl&, TDragObject& source, int x, int y) {
        PageControlDragDrop(source, {x, y});
    };
    PageControlControl->OnEndDrag = [this](TControl&, TControl*, int, int) { PageControlEndDrag(); };
    HookPageControl();

    SmallImageList = Make<TImageList>(16, 16);
    MediumImageList = Make<TImageList>(24, 24);
    LargeImageList = Make<TImageList>(32, 32);
    ExtraLargeImageList = Make<TImageList>(48, 48);

    PopupMenuControl = Make<TPopupMenuEx>();
    PopupMenuControl->Name = u"PopupMenu";
    WindowHorzPopupMenuControl = Make<TPopupMenu>();
    WindowHorzPopupMenuControl->Name = u"WindowHorzPopupMenu";
    WindowVertPopupMenuControl = Make<TPopupMenu>();
    WindowVertPopupMenuControl->Name = u"WindowVertPopupMenu";
    FRooms->MakeChevronMenus();

    // The timers wait for their first use: each one started and stopped costs two server requests.
    HideStatusTextTimer = Make<TTimer>(false);
    HideStatusTextTimer->SetInterval(1000);
    HideStatusTextTimer->OnTimer = [this](TTimer&) {
        if (StatusBarControl->Panels().Count() > 0 && StatusBarControl->Panels()[0].Text() == ChordText) {
            StatusBarControl->Panels()[0].SetText(u"");
            // A document's message that ended does not come back with its tab.
            if (TEditorForm* document = GetActiveEditor();
                !ChordText.empty() && DocumentStatusMessage(document) == ChordText)
                SetDocumentStatusMessage(document, u"");
        }
        ChordText.clear();
    };
    ChordModeTimer = Make<TTimer>(false);
    ChordModeTimer->OnTimer = [this](TTimer& timer) {
        if (timer.Interval() == 1500) {
            ChordText = GetShortCutsText(TActionKeys{0, ChordShortCut, {}}, ClassLibraryShortCuts());
            StatusBarControl->Panels()[0].SetText(ChordText);
            timer.SetInterval(3500);
        } else {
            ActionList->CancelChord();
        }
    };
    MacroRunShownTimer = Make<TTimer>(false);
    MacroRunShownTimer->SetInterval(500);
    MacroRunShownTimer->OnTimer = [this](TTimer& timer) {
        timer.SetEnabled(false);
        if (!FMacroRunning || FMacroRunShown)
            return;
        FMacroRunShown = true;
        UpdateWindowCaption();
    };
    EventMacrosAfterRunWait = std::make_unique<TTextFreeWait>([this] {
        for (const auto& [events, document] : std::exchange(FEventMacrosAfterRun, {}))
            ::PostMessageW(Handle(), VM_RUNEVENTMACROS, events, document);
    });
    ScriptCloseTimer = Make<TTimer>(false);
    ScriptCloseTimer->SetInterval(200);
    ScriptCloseTimer->OnTimer = [this](TTimer& timer) {
        if (ScriptRunning())
            return;
        timer.SetEnabled(false);
        CloseByProgram();
    };
    DragDropSource = Make<TDragDropSource>();

    ApplicationEvents = Make<TApplicationEvents>();
    ApplicationEvents->OnDeactivate = [this] {
        if (CtrlTabCycling) {
            CtrlTabCycling = false;
            MarkActiveEditorRecent();
        }
    };
    ApplicationEvents->OnIdle = [this](bool&) {
        // Edits after an idle moment start new undo steps (a macro groups its own).
        if (!ScriptRunning())
            SetUndoGrouping(false);
        if (Initializing || FIdleOff)
            return;
        try {
            NotifyPlugins(WindowEvent::HE_IDLE, 0);
            if (const TProgramSettings* settings = Settings();
                settings && EventMacrosWanted(static_cast<uint32_t>(settings->Macro.MacroEvents), WindowEvent::HE_IDLE))
                RunEventMacros(static_cast<int32_t>(WindowEvent::HE_IDLE), nullptr);
        } catch (...) {
            FIdleOff = true; // an idle notification that fails is not sent again in this window
        }
    };
    ApplicationEvents->OnShowHint = [](String&, bool& canShow, THintInfo& info) {
        // The editor control shows no hint.
        auto* control = dynamic_cast<TWinControl*>(info.HintControl);
        wchar_t name[32]{};
        if (control && control->HandleAllocated() && ::GetClassNameW(control->Handle(), name, 32) &&
            wcscmp(name, L"TNotePadView") == 0)
            canShow = false;
    };
    ApplicationEvents->OnMessage = [this](MSG& msg, bool& handled) {
        handled = false;
        if (!HandleAllocated() || ::GetAncestor(msg.hwnd, GA_ROOTOWNER) != Handle())
            return;
        if (FMacroRunning && RefusedWhileMacroRuns(msg.message) && ::GetAncestor(msg.hwnd, GA_ROOT) == Handle() &&
            !ReachesMacroStop(msg)) {
            // A running macro owns the window, as it owns its keys: a click would re-enter a command
            // (a save, a close) while the macro is in its middle. A press begun before the run ends
            // without its click. The macro's own boxes and the title bar stay usable: the window can
            // still be moved and closed, and closing stops the macro first. So do the clicks that
            // stop the macro.
            if (IsMouseButtonUp(msg.message))
                if (const HWND capture = ::GetCapture(); capture && ::GetAncestor(capture, GA_ROOT) == Handle())
                    ::ReleaseCapture();
            msg = MSG{};
            handled = true;
            return;
        }
        if (CtrlTabCycling && msg.message == WM_KEYUP && msg.wParam == VK_CONTROL) {
            CtrlTabCycling = false;
            MarkActiveEditorRecent();
        }
        if (IWindowPlugins* plugins = WindowServices().Plugins;
            plugins && PluginPreTranslateWanted(msg) && plugins->PreTranslate(Handle(), msg)) {
            msg = MSG{};
            handled = true;
        }
    };

    CreateToolBars();
    CreateMenus();
    BindActions();
    // The Standard bar's buttons as the settings file keeps them (or its default), once every action
    // is there: a stored button of a tool, macro, mode or plug-in names an action made with the lists.
    LoadToolBar(*ActionList, *StandardBar);
    // The context menu's layout from the settings file (or its default); rebuilt at each opening.
    LoadPopupMenu(*ActionList, *PopupMenuControl, *this);
}

void TChildForm::CreateStatusBar()
{
    StatusBarControl = Make<DarkModeClasses::TStatusBar>();
    StatusBarControl->Name = u"StatusBar";
    StatusBarControl->SetAlign(TAlign::alBottom);
    StatusBarControl->SetBounds(0, 0, 100, 20);
    for (int i = 0; i < 9; ++i)
        StatusBarControl->Panels().Add().SetWidth(50);
    StatusBarControl->SetParent(this);
    StatusBarControl->WindowProc = [this, inherited = StatusBarControl->WindowProc](TMessage& message) {
        if (message.Msg == WM_LBUTTONDBLCLK) {
            StatusBarDblClick(static_cast<int16_t>(LOWORD(message.LParam)));
            message.Result = 0;
            return;
        }
        inherited(message);
    };
}

void TChildForm::CreateToolBars()
{
    const auto setUp = [this](TToolBarEx* bar, const char16_t* name) {
        bar->Name = name;
        bar->ShowHint = true;
        bar->SetWrapable(false);
        bar->SetParent(CoolBar);
        return bar;
    };
    const auto makeBar = [&](const char16_t* name) { return setUp(Make<TToolBarEx>(), name); };
    MenuBar = static_cast<TMenuBar*>(setUp(Make<TMenuBar>(), u"MenuBar"));
    MenuBar->SetShowCaptions(true);
    MenuBar->SetList(true);
    StandardBar = makeBar(u"StandardBar");
    MacrosBar = makeBar(u"MacrosBar");
    MacrosBar->SetList(true);
    MacrosBar->SetShowCaptions(true);
    MarkersBar = makeBar(u"MarkersBar");
    MarkersBar->SetList(true);
    MarkersBar->SetShowCaptions(true);
    PluginsBar = makeBar(u"PluginsBar");
    ToolsBar = makeBar(u"ToolsBar");

    struct BandDesign {
        TToolBarEx* Bar;
        int MinHeight;
        int Width;
        bool Break;
        const char16_t* Text;
    };
    const BandDesign designs[] = {
        {MenuBar, 21, 629, true, u""},           {StandardBar, 22, 577, true, u""},
        {MacrosBar, 22, 9, false, u"マクロ"},      {MarkersBar, 22, 9, false, u"マーカー"},
        {PluginsBar, 22, 9, false, u"プラグイン"}, {ToolsBar, 22, 9, false, u"外部ツール"},
    };
    for (const BandDesign& design : designs) {
        TCoolBand& band = CoolBar->AddBand();
        band.SetControl(design.Bar);
        band.SetMinHeight(design.MinHeight);
        band.SetWidth(design.Width);
        band.SetBreak(design.Break);
        band.SetText(design.Text);
        band.SetStyle(RBBS_USECHEVRON | RBBS_GRIPPERALWAYS);
        FDesignBands.push_back(&band);
    }
    // The bands start as the default settings show them: the bar of a hidden band gets its window,
    // its buttons and images only when the band first shows (most are hidden, and the window
    // starts faster without them). The settings read at the first show may show them.
    const std::array<bool, 6> shown = DesignBandsShown();
    for (size_t i = 0; i < FDesignBands.size(); ++i)
        FDesignBands[i]->SetVisible(shown[i]);
    CoolBar->OnChange = [this](::TCoolBar&) { CoolBarChange(); };
    CoolBar->OnBandInfo = [this](TCoolBarEx&, REBARBANDINFOW*& info) {
        if (info)
            CoolBarBandInfo(*info);
    };
    CoolBar->OnChevronClick = [this](TCoolBarEx&, NMREBARCHEVRON& chevron) { CoolBarChevronClick(chevron); };

}

std::array<bool, 6> TChildForm::DesignBandsShown() const noexcept
{
    return {true, Bars.StandardBar, Bars.MacrosBar, Bars.MarkersBar, Bars.PluginsBar, Bars.ToolsBar};
}

void TChildForm::CreateMenus()
{
    // The menus of the menu bar as the action table defines them; a holder's item opens its sub-menu
    // and runs the holder's action first, which brings its items up to date.
    for (const TMainMenuNode& menu : MainMenuTree()) {
        TPopupMenu* popup = Make<TPopupMenu>();
        AddMainMenuItems(*this, *popup->Items(), menu.Items);
        TAction* header = Action(menu.Action->Name);
        popup->OnPopup = [this, header](TPopupMenu&) {
            // Items lent to the chevron menu come home before their menu shows (the bar is wide again).
            FRooms->ChevronMenus->ReturnLentDropdowns();
            header->Execute();
        };
        TToolButton* button = Make<TToolButton>();
        button->SetCaption(header->Caption());
        button->DropdownMenu = popup;
        button->SetGrouped(true);
        button->AllowAllUp = true;
        button->AutoSize = true;
        button->SetToolBar(MenuBar);
        if (header->Name == u"MacrosAction")
            FMacrosMenuButton = button;
    }
    // While a macro runs only the Macros menu opens: its stop command is the one a click may reach.
    MenuBar->MenuButtonAvailable = [this](const TToolButton& button) {
        return !FMacroRunning || &button == FMacrosMenuButton;
    };
}

void TChildForm::SetMacroRunning(bool running)
{
    if (running == FMacroRunning)
        return;
    FMacroRunning = running;
    // The stop command is there from the run's start (a stop button among the bars' buttons too), not
    // only once the next refresh of the window's commands comes.
    if (TAction* stop = Action(u"MacrosStopAction"))
        stop->SetEnabled(running && !Recording());
    if (MacroRunShownTimer) {
        MacroRunShownTimer->SetEnabled(false);
        MacroRunShownTimer->SetEnabled(running);
    }
    if (!running && FMacroRunShown) {
        FMacroRunShown = false;
        UpdateWindowCaption();
    }
}

bool TChildForm::ReachesMacroStop(const MSG& msg)
{
    // Presses, releases and double clicks carry the point in the client of msg.hwnd; wheels do not.
    if (msg.message == WM_MOUSEWHEEL || msg.message == WM_MOUSEHWHEEL)
        return false;
    const auto buttonAt = [&msg](TToolBar* bar) -> TToolButton* {
        if (!bar || !bar->HandleAllocated() || msg.hwnd != bar->Handle())
            return nullptr;
        const int index = bar->HitTest(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        return index >= 0 && index < bar->ButtonCount() ? bar->Buttons(index) : nullptr;
    };
    if (TToolButton* button = buttonAt(MenuBar))
        return button == FMacrosMenuButton;
    for (const TWindowBar kind :
         {TWindowBar::Standard, TWindowBar::Macros, TWindowBar::Markers, TWindowBar::Plugins, TWindowBar::Tools})
        if (TToolButton* button = buttonAt(ToolBar(kind)))
            return button->Action() && button->Action()->Name == u"MacrosStopAction";
    return false;
}

void TChildForm::BindActions()
{
    const auto bind = [this](const char16_t* name, std::function<void()> run) { BindAction(*ActionList, name, std::move(run)); };
    // Groups and tab moves belong to tabs: with a window per document there is nothing to move.
    const auto tabbed = [] { return !Settings() || Settings()->TabsEnabled; };
    const auto bindTabbed = [&bind, tabbed](const char16_t* name, std::function<void()> run) {
        bind(name, [tabbed, run = std::move(run)] {
            if (tabbed())
                run();
        });
    };
    bindTabbed(u"WindowMoveNextAction", [this] { MoveTabNext(GetActiveEditor()); });
    bindTabbed(u"WindowMovePrevAction", [this] { MoveTabPrev(GetActiveEditor()); });
    bindTabbed(u"WindowNewGroupAction", [this] { MoveEditorToNewWindow(TNewWindowLayout::Cascade, GetActiveEditor()); });
    bindTabbed(u"WindowNewGroupHorzAction", [this] { MoveEditorToNewWindow(TNewWindowLayout::SplitHorz, GetActiveEditor()); });
    bindTabbed(u"WindowNewGroupVertAction", [this] { MoveEditorToNewWindow(TNewWindowLayout::SplitVert, GetActiveEditor()); });
    bindTabbed(u"WindowMoveNextGroupAction", [this] { MoveEditorToNextWindow(true, GetActiveEditor()); });
    bindTabbed(u"WindowMovePrevGroupAction", [this] { MoveEditorToNextWindow(false, GetActiveEditor()); });
    // The tool bars: the check mark (toggled before this runs) is the band's visibility.
    const char16_t* const barActions[] = {u"ViewStandardBarAction", u"ViewMacrosBarAction", u"ViewMarkersBarAction",
                                          u"ViewPluginsBarAction", u"ViewToolsBarAction"};
    for (size_t i = 0; i < std::size(barActions); ++i)
        BindAction(*ActionList, barActions[i],
                   [this, band = i + 1](TAction& action) { SetToolBarShown(band, action.Checked()); });
    // Splitting: the check mark (toggled before this runs) says split or not; the other orientation
    // while split turns the split around and keeps the second pane.
    for (const auto& [name, vertical] :
         {std::pair{u"WindowSplitHorzAction", false}, std::pair{u"WindowSplitVertAction", true}})
        BindAction(*ActionList, name, [this, vertical](TAction& action) {
            SetDocumentSplit(GetActiveEditor(), action.Checked(), vertical);
        });
    // Each command family binds its own actions.

    // (key dispatch and popup menus)
    BindKeysAndMenus();

    FRooms->MakeCommands();
    // (file commands)
    FRooms->FileCommands->BindActions();

    // (edit commands)
    FRooms->EditCommands->BindActions();

    // (search commands)
    FRooms->FindDialogs->BindActions();

    // (view commands)
    FRooms->ViewCommands->Bind();
    FRooms->FontCommands->Bind();
    FRooms->SpellCommands->Bind();
    FRooms->ClipboardHistoryCommands->Bind();
    FRooms->SettingsTransferCommands->Bind();
    // (window and help commands)
    FRooms->WindowCommands->Bind();
    FRooms->ToolBarCommands->Bind();
    FRooms->MarkerCommands->Bind();
    FRooms->ToolRuns->Bind();
    FRooms->ItemActions->Bind();
    // (macro commands, above the window)
    if (IWindowMacros* macros = WindowServices().Macros)
        macros->BindCommands(*this);
    FRooms->ZenMode->Bind();
    FRooms->WindowModes->Bind();
    FRooms->MakeFrameEffect();
    // The rooms go with the window's members, before its windows: late messages find them gone.
    PageControlControl->WindowProc = [this, inherited = PageControlControl->WindowProc](TMessage& message) {
        inherited(message);
        if (message.Msg == WM_SIZE && FRooms->FrameEffect)
            FRooms->FrameEffect->PageControlResized();
    };
    WindowProc = [this, inherited = WindowProc](TMessage& message) {
        if (message.Msg == WM_ERASEBKGND && FRooms->ZenMode && FRooms->ZenMode->EraseBackground(reinterpret_cast<HDC>(message.WParam))) {
            message.Result = 1;
            return;
        }
        if (FRooms->WindowModes)
            FRooms->WindowModes->WindowMessage(message, inherited);
        else
            inherited(message);
        // The backdrop from the option when the window is made and after a change of colour scheme.
        if ((message.Msg == WM_CREATE || message.Msg == WM_THEMECHANGED) && FRooms->FrameEffect)
            if (const TProgramSettings* settings = Settings())
                FRooms->FrameEffect->SetType(settings->Options.UseMica);
    };
    ApplicationEvents->OnMessage = [this, previous = ApplicationEvents->OnMessage](MSG& msg, bool& handled) {
        if (previous)
            previous(msg, handled);
        if ((msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) && HandleAllocated() &&
            ::GetAncestor(msg.hwnd, GA_ROOT) == Handle() && FRooms->ZenMode)
            FRooms->ZenMode->TrackMouse();
        // A tab's path is the strip's hint only while the mouse is over the strip itself: the strip
        // hears no moves over the page's controls, whose hint it would otherwise stay.
        if ((msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) && PageControlControl &&
            PageControlControl->HandleAllocated() && msg.hwnd != PageControlControl->Handle() &&
            !PageControlControl->Hint.empty())
            PageControlControl->Hint.clear();
    };

    // Last, as the menu has always been arranged: the View submenus gather the actions bound above.
    FRooms->ViewCommands->ArrangeViewMenu();
}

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

void TChildForm::RecordCommand(StringView actionName)
{
    if (const TActionDef* row = FindActionDefByName(actionName); row && Recorder.Recording())
        Recorder.RecordCommand(row->CommandId, row->Hint);
}

void TChildForm::UpdateLineNumbersIntervalAction()
{
    TAction* action = Action(u"ViewLineNumbersIntervalAction");
    const TProgramSettings* settings = Settings();
    if (!action || !settings)
        return;
    const int n = std::abs(settings->NotePadOptions.LineNumbersCountBy);
    action->SetCaption(Format(LineNumbersIntervalCaptionFormat, {n}));
    action->SetHint(Format(LineNumbersIntervalHintFormat, {n, n}));
}

void TChildForm::FormCreate()
{
    // A window made after the last one closed: the program goes on, and what that close kept for the
    // exit write is written now.
    (void)FinishSettingsWrites(true);
    UpdateLineNumbersIntervalAction();
    // Chords set in code, also on a window without owner (its keys are the defaults).
    const struct {
        const char16_t* Name;
        const char16_t* Key;
    } chords[] = {{u"ViewModeSelectAction", u"M"},
                  {u"ViewZenModeAction", u"Z"},
                  {u"ToolsHTMLFormatAction", u"Ctrl+D"},
                  {u"HelpKeyboardMapAction", u"Ctrl+R"}};
    for (const auto& chord : chords) {
        TAction* action = Action(chord.Name);
        action->ChordShortCut = TextToShortCut(u"Ctrl+K");
        action->SetShortCut(TextToShortCut(chord.Key));
    }
    if (!HasOwner)
        return;

    SetCaption(u"");
    // A new window takes the place and size the system chooses for a window that leaves both to it
    // (or that the program's start asked for); the windows after it cascade from there.
    const TBounds chosen = SystemDefaultBounds();
    const int step = MulDiv(26, PixelsPerInch(), 96);
    const int n = ChildForms ? ChildForms->Count() % 8 : 0;
    SetBounds(chosen.Left + step * n, chosen.Top + step * n, chosen.Width, chosen.Height);
    Layout.RestorePos = {Left(), Top(), Width(), Height(), PixelsPerInch()};
    FRooms->WindowModes->SaveNormalPlacement();
    CtrlTabCycling = false;

    // The program's icon in the window's own image lists.
    TImageList* lists[] = {SmallImageList, MediumImageList, LargeImageList, ExtraLargeImageList};
    for (TImageList* list : lists) {
        const int size = list->Width();
        const TIconHandle icon(static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(104), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
        if (icon)
            ImageList_AddIcon(list->Handle(), icon.Get());
    }

    Initializing = true;
    ClosingByProgram = false;
    if (ChildForms)
        ChildForms->Add(this);
    if (ChildFormsByActivation)
        ChildFormsByActivation->Add(this);

    ApplyTabOptions();
    // The system fonts and the tab icons before the windows exist, so the bars and tabs are not laid
    // out again for them at the first show (which applies only what changed since, such as a new
    // DPI).
    UpdateSystemFonts();
    UpdateTabImages();
    ActionList->OnBeginChordMode = [this](TActionList&, TShortCut shortCut) {
        ChordShortCut = shortCut;
        ChordModeTimer->SetInterval(1500);
        ChordModeTimer->SetEnabled(true);
    };
    ActionList->OnEndChordMode = [this](TActionList&) {
        ChordModeTimer->SetEnabled(false);
        if (!ChordText.empty() && StatusBarControl->Panels()[0].Text() == ChordText)
            StatusBarControl->Panels()[0].SetText(u"");
        ChordText.clear();
        ChordShortCut = 0;
    };
    ReadFormSettings();
    if (const TProgramSettings* settings = Settings(); settings && settings->Options.SaveAlwaysTop)
        if (const auto ini = OpenSettingsFile())
            FRooms->WindowModes->RememberAlwaysTop(ReadAlwaysTopSetting(*ini, FRooms->WindowModes->AlwaysTop()));
    OnAfterMonitorDpiChanged = [this](::TForm&, int oldDpi, int newDpi) { FormAfterMonitorDpiChanged(oldDpi, newDpi); };
    OnAccentColorChange = [this](DarkModeClasses::TForm&) { PageControlControl->Invalidate(); };
}

TBounds TChildForm::SystemDefaultBounds() const
{
    TBounds bounds{0, 0, MulDiv(651, PixelsPerInch(), 96), MulDiv(400, PixelsPerInch(), 96)};
    // An overlapped window made for the question and gone at once: the system fills in its default
    // position and size as it would for this window.
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (!probe)
        return bounds;
    RECT r{};
    if (::GetWindowRect(probe, &r) && r.right > r.left && r.bottom > r.top)
        bounds = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    ::DestroyWindow(probe);
    return bounds;
}

void TChildForm::FormShow()
{
    if (!Initializing)
        return;
    // The application's window stays hidden; one that was never made is not made for it.
    if (Application().HandleAllocated())
        ::ShowWindow(Application().Handle(), SW_HIDE);
    // Whatever the settings hold (a monitor that is gone, hand-edited values) and wherever a cascade
    // or a dropped tab put it, the window shows inside the work area of the monitor nearest to it;
    // only the frame's invisible margins may lie outside.
    TBounds bounds = ScaledRestoreBounds(Layout.RestorePos, PixelsPerInch());
    const TMonitor monitor = Screen().MonitorFromPoint(BoundsCentre(bounds));
    const RECT margins = GetWindowFrameMargins(Handle());
    const TRect& wa = monitor.WorkareaRect;
    const TRect area{wa.Left + margins.left, wa.Top + margins.top, wa.Right + margins.right, wa.Bottom + margins.bottom};
    const TBounds fallback{0, 0, MulDiv(651, PixelsPerInch(), 96), MulDiv(400, PixelsPerInch(), 96)};
    bounds = FitIntoWorkArea(bounds, area, fallback);
    SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);

    const TProgramSettings* settings = Settings();
    if (settings && settings->TabsEnabled && settings->Options.TabRestoreWindow && Layout.RestoreMaximized)
        SetWindowState(TWindowState::wsMaximized);
    if (!FirstWindowShown) {
        FirstWindowShown = true;
        const int show = ChildFormHost ? ChildFormHost->StartShowCommand() : SW_SHOWNORMAL;
        if (show == SW_SHOWMAXIMIZED)
            SetWindowState(TWindowState::wsMaximized);
        else if (show == SW_SHOWMINNOACTIVE)
            SetWindowState(TWindowState::wsMinimized);
    }
    if (settings && settings->Options.SaveAlwaysTop && FRooms->WindowModes->AlwaysTop())
        ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    ReadBarSettings();
    BuildToolBars();
    if (IWindowMarkers* markers = WindowServices().Markers)
        markers->FillMarkersBar(*this);
    UpdateToolBarImages();
    UpdateSystemFonts();
    UpdateColors();
    NotifyPlugins(WindowEvent::HE_CREATEFRAME, 0); // the host gives each plug-in its own command id
    if (IWindowPlugins* plugins = WindowServices().Plugins)
        plugins->FrameShown(*this);
    UpdateTabImages();
    UpdateStatusBarHeight();
    FRooms->WindowDrops->Create();
    Initializing = false;
}

void TChildForm::FormActivate()
{
    if (ChildFormsByActivation && ChildFormsByActivation->IndexOf(this) >= 0)
        ChildFormsByActivation->MoveToEnd(this);
    if (Initializing)
        return;
    if (TEditorForm* document = GetActiveEditor()) {
        if (WindowDocuments)
            WindowDocuments->Post(document, VM_FILECHANGED);
        NotifyPlugins(WindowEvent::HE_SETFOCUS, 0);
        PostEventMacros(WindowEvent::HE_SETFOCUS, 0);
    }
}

void TChildForm::FormDeactivate()
{
    if (CtrlTabCycling) {
        CtrlTabCycling = false;
        MarkActiveEditorRecent();
    }
    ActionList->CancelChord();
    NotifyPlugins(WindowEvent::HE_KILLFOCUS, 0);
    PostEventMacros(WindowEvent::HE_KILLFOCUS, 0);
}

void TChildForm::FormCloseQuery(bool& canClose)
{
    if (ClosingByProgram) {
        canClose = true;
        return;
    }
    const TProgramSettings* settings = Settings();
    const TOptions options = settings ? settings->Options : TOptions{};
    const bool tabsEnabled = settings ? settings->TabsEnabled : true;
    if (tabsEnabled && options.TabCloseButton == 0) {
        // No close buttons on the tabs: the window's close button closes the active document.
        canClose = false;
        Action(u"FileCloseAction")->Execute();
        return;
    }
    canClose = true;
    const int activeIndex = PageControlControl->ActivePageIndex();
    const bool onlyWindow = !ChildForms || ChildForms->Count() <= 1;
    const bool keepWorkspace = onlyWindow && ChildFormHost && options.WorkspaceEnabled && options.WorkspaceKeepUndo &&
                               options.WorkspaceNoPromptExit;
    // Where the workspace is to keep the text it is saved before the questions; a document it did
    // not store is asked as usual, so that no text is lost when the workspace cannot keep it.
    if (keepWorkspace)
        ChildFormHost->SaveWorkspace();
    if (WindowDocuments) {
        // Asked first tab first; a document closes itself only if its own logic does so.
        for (int i = 0; i < PageCount(); ++i) {
            TEditorForm* document = DocumentAt(i);
            if (!document || (keepWorkspace && ChildFormHost->WorkspaceStoredText(document)))
                continue;
            if (!WindowDocuments->CloseQuery(document)) {
                canClose = false;
                return;
            }
        }
    }
    if (TProgramEnd* end = WindowProgramEnd(); end && onlyWindow && !options.TrayIcon)
        end->ClosingAll = true;
    Hide();
    if (activeIndex >= 0 && activeIndex < PageCount())
        PageControlControl->SetActivePageIndex(activeIndex);
    if (onlyWindow && ChildFormHost) {
        ChildFormHost->ClearSpellIgnoreList();
        if (options.WorkspaceEnabled && !keepWorkspace)
            ChildFormHost->SaveWorkspace();
    }
}

void TChildForm::FormClose(TCloseAction& action)
{
    if (ScriptRunning()) {
        StopScript();
        ScriptCloseTimer->SetEnabled(true);
        action = TCloseAction::caNone;
        return;
    }
    action = TCloseAction::caFree;
}

void TChildForm::TakePlacement()
{
    if (!HandleAllocated())
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(Handle(), &placement))
        return;
    // The normal position is in work-area coordinates: moved to the screen by the work area's offset
    // from its monitor's bounds.
    const TMonitor monitor = Screen().MonitorFromWindow(Handle());
    const int dx = monitor.WorkareaRect.Left - monitor.BoundsRect.Left;
    const int dy = monitor.WorkareaRect.Top - monitor.BoundsRect.Top;
    const RECT& r = placement.rcNormalPosition;
    Layout.RestorePos = {r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, PixelsPerInch()};
    Layout.RestoreMaximized = ::IsZoomed(Handle()) && !FRooms->WindowModes->FullScreen() && !FRooms->WindowModes->ZenMode();
}

void TChildForm::FormDestroy()
{
    if (!HasOwner)
        return;
    if (WindowDocuments)
        while (PageCount() > 0) {
            TEditorForm* document = DocumentAt(0);
            if (!document)
                break;
            WindowDocuments->Free(document);
        }
    FFileWatcher.reset(); // stopped and waited for

    TakePlacement();
    // An imported or reset settings file replaces this one after the run: nothing is written into it.
    if (const TProgramEnd* end = WindowProgramEnd(); !end || !end->SettingsReplacePending) {
        // The window's parts go into the file in one write; when the program ends with this window,
        // in the main form's exit write.
        const TSettingsWriteBatch batch;
        if (EndsProgram())
            KeepSettingsWritesForExit();
        WriteFormSettings();
        WriteBarSettings();
        WriteToolBarSettings();
        WriteStatusBarSetting();
        WriteAlwaysTopSetting();
    }
    if (IWindowPlugins* plugins = WindowServices().Plugins)
        plugins->FrameClosing(*this);
    if (HandleAllocated())
        NotifyPlugins(WindowEvent::HE_CLOSEFRAME, 0);
    if (ChildFormsByActivation)
        ChildFormsByActivation->Remove(this);
    if (ChildForms)
        ChildForms->Remove(this);
    if (ChildForms && ChildForms->Count() == 0) {
        if (EndsProgram())
            Application().Terminate();
        else
            RestartUntitledNumbers(); // the program stays in the notification area: the next new document is 1 again
    }
}

bool TChildForm::EndsProgram() const
{
    // The last window; the tray icon keeps the program running unless it is to end anyway.
    if (!ChildForms || ChildForms->Count() != (ChildForms->IndexOf(this) >= 0 ? 1 : 0))
        return false;
    const TProgramSettings* settings = Settings();
    const TProgramEnd* end = WindowProgramEnd();
    return !settings || !settings->Options.TrayIcon || (end && (end->SettingsReplacePending || end->ExitRequested));
}

void TChildForm::CloseByProgram()
{
    ClosingByProgram = true;
    try {
        Close();
    } catch (...) {
        ClosingByProgram = false;
        throw;
    }
    ClosingByProgram = false;
}

void TChildForm::FormAfterMonitorDpiChanged(int, int newDpi)
{
    UpdateTabImages();
    UpdateStatusBarHeight();
    UpdateColors();
    if (HandleAllocated())
        ::PostMessageW(Handle(), VM_NOTIFYPLUGINS, WindowEvent::HE_DPICHANGED, newDpi);
}

void TChildForm::CreateParams(TCreateParams& params)
{
    TCustomScaledForm::CreateParams(params);
    // Every editor window has its own task-bar button.
    if (BorderStyle() == TFormBorderStyle::bsSingle || BorderStyle() == TFormBorderStyle::bsSizeable) {
        params.ExStyle |= WS_EX_APPWINDOW;
        params.WndParent = nullptr;
    }
}

void TChildForm::AlignControls(TControl* control, TRect& rect)
{
    TCustomScaledForm::AlignControls(control, rect);
    if (FRooms->ZenMode)
        FRooms->ZenMode->AlignInsets();
}

void TChildForm::Paint()
{
    RECT clip{};
    ::GetClipBox(Canvas().Handle(), &clip);
    Canvas().Brush().SetColor(Color() == clDefault ? clBtnFace : Color());
    Canvas().FillRect({clip.left, clip.top, clip.right, clip.bottom});
}

int TChildForm::TabImageIndex(const String& fileName)
{
    if (!HasOwner)
        return -1;
    if (!FTabIcons) {
        for (TImageList* list : {SmallImageList, MediumImageList, LargeImageList, ExtraLargeImageList})
            FTabImages.push_back(std::make_unique<TImageListTabImages>(*list));
        FTabIcons = std::make_unique<TTabIcons>(*FTabImages[0], *FTabImages[1], *FTabImages[2], *FTabImages[3]);
    }
    return FTabIcons->ImageIndexOf(fileName);
}

void TChildForm::NotifyPlugins(uint32_t event, intptr_t param)
{
    if (ChildFormHost && HandleAllocated())
        ChildFormHost->NotifyPlugins(Handle(), event, param);
}

void TChildForm::PostEventMacros(uint32_t event, intptr_t param)
{
    const TProgramSettings* settings = Settings();
    if (settings && HandleAllocated() && EventMacrosWanted(static_cast<uint32_t>(settings->Macro.MacroEvents), event))
        ::PostMessageW(Handle(), VM_RUNEVENTMACROS, event, param);
}

TChildForm* TChildForm::NewWindow()
{
    return CreateForm<TChildForm>(&Application());
}

void TChildForm::WatchFile(const String& fileName)
{
    if (!fileName.empty() && !FFileWatcher) {
        FFileWatcher = std::make_unique<TFileWatcher>();
        FFileWatcher->OnChange = [this](TFileWatcher&, const String& path) { WatchedFileChanged(path); };
        FFileWatcher->SetPriority(TThreadPriority::tpLower);
        FFileWatcher->Start();
    }
    if (FFileWatcher)
        FFileWatcher->SetFileName(fileName);
}

void TChildForm::WatchedFileChanged(const String& fileName)
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !WindowDocuments)
        return;
    // Noticed now only while an editor of the document has the focus; otherwise the check comes
    // when the editor gets the focus or the window is activated.
    const int pane = WindowDocuments->FocusedPane(document);
    if (pane == 1 ||
        (pane == 2 && TFormList<TEditorForm>::SameFileNameAscii(WindowDocuments->FileName(document), fileName)))
        WindowDocuments->Post(document, VM_FILECHANGED);
}

TFileCommands& TChildForm::FileCommands() const { return *FRooms->FileCommands; }
TWindowPopups& TChildForm::Popups() const { return *FRooms->Popups; }
TMarkerMenu& TChildForm::MarkerMenu() const { return *FRooms->MarkerMenu; }
TOutputConsole& TChildForm::OutputConsole() const { return *FRooms->OutputConsole; }
TWindowDrops& TChildForm::Drops() const { return *FRooms->WindowDrops; }
TFindDialogs& TChildForm::FindDialogs() const { return *FRooms->FindDialogs; }
TZenMode& TChildForm::ZenMode() const { return *FRooms->ZenMode; }
TWindowModes& TChildForm::WindowModes() const { return *FRooms->WindowModes; }
TFrameEffect& TChildForm::FrameEffect() const { return *FRooms->FrameEffect; }
TChevronMenus& TChildForm::ChevronMenus() const { return *FRooms->ChevronMenus; }
TTabMenu& TChildForm::TabMenu() const { return *FRooms->TabMenu; }
TEditCommands& TChildForm::EditCommands() const { return *FRooms->EditCommands; }
TViewCommands& TChildForm::ViewCommands() const { return *FRooms->ViewCommands; }
TFontCommands& TChildForm::FontCommands() const { return *FRooms->FontCommands; }
TSpellCommands& TChildForm::SpellCommands() const { return *FRooms->SpellCommands; }
TWindowCommands& TChildForm::WindowCommands() const { return *FRooms->WindowCommands; }
TMarkerCommands& TChildForm::MarkerCommands() const { return *FRooms->MarkerCommands; }
TToolRuns& TChildForm::ToolRuns() const { return *FRooms->ToolRuns; }
TItemActions& TChildForm::ItemActions() const { return *FRooms->ItemActions; }
TCoolBandWidths& TChildForm::BandWidths() const { return *FRooms->BandWidths; }

void TChildForm::CreateTabPopupMenu() { FRooms->MakeTabMenu(); }

void TChildForm::UpdateChevronMenu() { FRooms->ChevronMenus->Update(); }

bool TChildForm::IsFadeShown() { return FRooms->ZenMode && FRooms->ZenMode->FadeState() == FadeShown; }

bool TChildForm::IsPaintBox4Visible() { return FRooms->ZenMode && FRooms->ZenMode->CounterVisible(); }

void TChildForm::SetPaintBox4Text(const String& text)
{
    if (FRooms->ZenMode)
        FRooms->ZenMode->SetCounterText(text);
}

void TChildForm::SetHideControlTimerInterval(uint32_t milliseconds)
{
    if (FRooms->ZenMode)
        FRooms->ZenMode->HideControlTimer()->SetInterval(milliseconds);
}

void TChildForm::BeginUpdate()
{
    ::SendMessageW(Panel->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TChildForm::EndUpdate()
{
    // Not nested: the end always switches redrawing on again.
    ::SendMessageW(Panel->Handle(), WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(Panel->Handle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}
