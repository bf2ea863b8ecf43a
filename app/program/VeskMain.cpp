// Vesk.exe: the program's entry point.
#include "Entry.h"
#include "app/custom/CustomHooks.h"
#include "app/custom/KeyMapForm.h"
#include "app/custom/ToolBarCustomizeForm.h"
#include "app/extensions/Plugin.h"
#include "app/extensions/PluginHost.h"
#include "app/extensions/PluginMessages.h"
#include "app/extensions/ToolIcons.h"
#include "app/extensions/ToolItems.h"
#include "app/options/EditorFontDialog.h"
#include "app/shell/AboutForm.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/shell/ImageLists.h"
#include "app/shell/HostedItems.h"
#include "app/shell/ProgramEnd.h"
#include "app/common/FileHelpers.h"
#include "app/scripting/BrowserEngine.h"
#include "app/scripting/MacroCommands.h"
#include "app/scripting/MacroFiles.h"
#include "app/scripting/MacroIcons.h"
#include "app/scripting/MacroList.h"
#include "app/scripting/MacroRun.h"
#include "app/scripting/WindowObject.h"
#include "base/Path.h"
#include "app/window/ChildForm.h"
#include "app/window/ContextMenuLayout.h"
#include "app/window/EditorWindows.h"
#include "app/window/MainInFilesDialogs.h"
#include "app/window/TabIcons.h"
#include "app/window/ToolBarLayout.h"
#include "app/window/WindowCommands.h"
#include "editor/input/NotePad.h"
#include "framework/Application.h"

#include <shellapi.h>

#include <memory>

namespace {

// The plug-ins, macros and tools as the main form reaches them. The plug-ins' icons come first, then
// the tools', then the macros' (which then lie after every other item icon: a change of the macro
// list frees and loads only those).
class TProgramItems final : public IHostedItems {
public:
    TProgramItems(TPluginHost& plugins, IMacroList& macros) : FPlugins(plugins), FMacros(macros) {}

    IPluginList* Plugins() override { return &FPlugins.Plugins(); }
    IMacroList* Macros() override { return &FMacros; }
    IToolList* Tools() override { return &FPlugins.Tools(); }
    void PluginsLoaded(TSharedImageLists& images) override
    {
        StartPlugins(&images, images.DarkIcons, Application().Handle());
        LoadToolIcons(ToolItems(), images);
        LoadMacroIcons(MacroItems(), images, images.DarkIcons);
    }
    void ItemIconsChanged(TSharedImageLists& images) override { ReloadMacroIcons(images); }

    // After an edit of the tool list the macros' pictures go with the old tools' and come back after
    // the new ones.
    static void ToolIconsChanged(TSharedImageLists& images, const std::vector<int>& oldToolImages)
    {
        FreeMacroIcons(MacroItems(), images);
        FreeToolIcons(oldToolImages, images);
        LoadToolIcons(ToolItems(), images);
        ReloadMacroIcons(images);
    }

private:
    TPluginHost& FPlugins;
    IMacroList& FMacros;
};

// What the windows' commands ask of the program: save all, the close-all family and arranging are
// the main form's program-wide commands; the About box lists the plug-ins; the customisation dialogs
// are app/custom's, the editor font dialog app/options'.
class TProgramCommands final : public IWindowProgram {
public:
    explicit TProgramCommands(TEditorWindows& windows) : FWindows(windows) {}

    void ArrangeWindows(TWindowArrangement arrangement) override
    {
        switch (arrangement) {
        case TWindowArrangement::Cascade: (void)RunMainFormAction(u"WindowCascadeAction"); break;
        case TWindowArrangement::TileHorz: (void)RunMainFormAction(u"WindowTileHorzAction"); break;
        case TWindowArrangement::TileVert: (void)RunMainFormAction(u"WindowTileVertAction"); break;
        case TWindowArrangement::MinimizeAll: (void)RunMainFormAction(u"WindowMinimizeAllAction"); break;
        }
    }
    bool RunMainFormAction(StringView name) override { return FWindows.MainForm && FWindows.MainForm->RunAction(name); }
    void ShowAboutBox(TChildForm& window) override
    {
        std::vector<TAboutPlugin> plugins;
        for (int i = 0; PluginItems && i < PluginItems->Count(); ++i) {
            TPlugin* plugin = PluginItems->GetItem(i);
            plugins.push_back({plugin->FileName(), [plugin](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
                                   return plugin->PluginProc(hwnd, message, wParam, lParam);
                               }});
        }
        ShowAboutForm(&window, plugins);
    }
    void ExecuteKeyMapDialog(TChildForm& window, TShortCutMap& keys) override { (void)ShowKeyMapDialog(window, keys); }
    bool ExecutePopupMenuCustomize(TChildForm& window, TShortCutMap& keys, TPopupMenu& menu) override
    {
        return ExecuteWindowPopupMenuCustomize(window, keys, menu);
    }
    void ExecuteWordCompletion(TChildForm& window, TNotePad& editor, const String& fileName) override
    {
        ExecuteWindowWordCompletion(window, editor, fileName);
    }
    bool ExecuteFontCustomize(TForm& owner, TOptions& options, TFont& font) override
    {
        return ExecuteEditorFontDialog(&owner, options, font);
    }
    // The window's command then stores the bar and loads it into every other window.
    bool ExecuteToolBarCustomize(TForm& owner, TActionList& actions, TToolBar& bar) override
    {
        return ExecuteToolBarCustomizeDialog(&owner, &actions, &bar);
    }

private:
    TEditorWindows& FWindows;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // No library is looked for in whatever folder is current: plug-ins and outside libraries load by
    // full path or from the program's folder.
    ::SetDllDirectoryW(L"");
    int exitCode = 1;
    // How the run ends (closing all, Exit, a settings file to put in place), shared by the windows and
    // the main form.
    TProgramEnd programEnd;
    // The editor windows and their documents as the main form reaches them; it outlives every form.
    TEditorWindows windows(&programEnd);
    // The main form's find-in-files dialogs, handed to the main form as it is made.
    TMainInFilesDialogs inFilesDialogs(windows);
    // Macros run in the editor windows through the runner (TMacroHost); their folder lies beside the
    // program.
    ConnectScriptObjects();
    SetMacrosFolder(ExtractFilePath(ProgramFilePath()) + u"Macros");
    // The macro list starts as the built-in macros that exist; the settings replace it when they
    // hold a list of their own.
    MacroPlace().ProgramFileName = ProgramFilePath();
    LoadDefaultMacros(DefaultMacroItems(), GetMacrosFolder());
    MacroItems().Assign(DefaultMacroItems());
    TMacroListSettings macroList(MacroItems());
    // Engine code 2 runs macros in a hidden browser through the browser control beside the program.
    ConnectBrowserEngine();
    // The plug-in host: the main form fills its list from the settings and the Plugins folder, then
    // the plug-ins get their icons and HE_CREATE.
    auto pluginHost = std::make_unique<TPluginHost>(&TProgramItems::ToolIconsChanged);
    TProgramItems programItems(*pluginHost, macroList);
    // The macro list and the Macros commands, and the program-wide marker set.
    TMacroHost macroHost;
    TMarkerHost markerHost;
    // The main form's commands, the About box and the customisation dialogs.
    TProgramCommands programCommands(windows);
    // The windows reach the layers above them only through these.
    windows.SetServices({pluginHost.get(), &macroHost, &markerHost, &programCommands});
    // A plug-in's run-macro message runs through the same runner as the Macros commands; a text run
    // reports its error position back to the plug-in instead of showing a box.
    PluginMacroRunner().MacrosFolder = [] { return GetMacrosFolder(); };
    PluginMacroRunner().Run = [](TChildForm& window, const TPluginMacroRun& run) {
        TMacroRunRequest request;
        request.IsFile = !run.FromText;
        request.Text = run.Text;
        request.FileName = run.FileName;
        request.EngineCode = static_cast<uint8_t>(run.Engine);
        request.Async = run.Async;
        request.ShowError = !run.FromText;
        const TMacroRunResult result = RunWindowMacro(window, request);
        TPluginMacroResult outcome;
        outcome.Ran = result.Started;
        if (result.HasError) {
            outcome.ErrorLine = result.ErrorLine;
            outcome.ErrorColumn = result.ErrorPos;
        }
        return outcome;
    };
    InstallCustomHooks();
    // The shell's icons of the command line's files, looked up beside the start (see TabIcons.h).
    std::unique_ptr<TShellIconWarmUp> iconWarmUp;
    try {
        exitCode = RunVesk([&windows, &inFilesDialogs, &programItems, &iconWarmUp] {
            // A new settings file carries the context menu's and the Standard bar's layouts from the
            // start, written before the main form reads the settings.
            SaveDefaultPopupMenu();
            SaveDefaultToolBar();
            // The hidden main form, the only form the entry makes; never shown.
            const String commandLine = FromWStr(::GetCommandLineW());
            const std::vector<String> arguments = SystemArguments(commandLine);
            iconWarmUp = std::make_unique<TShellIconWarmUp>(ShellIconWarmUpNames(arguments));
            // The editors of the start take drops from the first idle on, after the window has painted.
            TNotePad::DeferDropTargets();
            Application().OnIdle = [](bool&) { TNotePad::RegisterDeferredDropTargets(); };
            windows.MainForm = Application().CreateForm<TVeskForm>(
                TMainFormStart{commandLine, arguments, &inFilesDialogs, &programItems}, &windows);
            inFilesDialogs.Owner = windows.MainForm;
        });
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    // The forms go now, the last made first, while every program-wide object they use still lives.
    try {
        TApplication& application = Application();
        while (application.ComponentCount() > 0)
            application.FreeComponent(application.Components(application.ComponentCount() - 1));
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    // The plug-ins' end, after every window's HE_CLOSEFRAME; the DLLs are unloaded with the list.
    try {
        ClosePlugins(Application().Handle());
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    windows.SetServices({});
    pluginHost.reset();
    ReleaseScriptTagDictionary();
    // An imported or reset settings file takes effect in a new run.
    if (programEnd.SettingsReplacePending)
        ::ShellExecuteW(nullptr, L"OPEN", WStr(ProgramFilePath()), nullptr, nullptr, SW_SHOWNORMAL);
    return exitCode;
}
