// The rooms of the editor window and the door it hands them: the window's own file, included only by
// the window's sources. A room sees the window's public face and its door, nothing private.
#pragma once

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/printing/PrintCall.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "app/window/ChevronMenus.h"
#include "app/window/ChildFormHost.h"
#include "app/window/ChildForm.h"
#include "app/window/ClipboardHistoryCommands.h"
#include "app/window/CoolBandWidths.h"
#include "app/window/EditCommands.h"
#include "app/window/FileCommands.h"
#include "app/window/FindDialogs.h"
#include "app/window/FontCommands.h"
#include "app/window/FrameEffect.h"
#include "app/window/ItemActions.h"
#include "app/window/MacroHooks.h"
#include "app/window/MarkerCommands.h"
#include "app/window/MarkerMenu.h"
#include "app/window/OutputConsole.h"
#include "app/window/PluginHooks.h"
#include "app/window/SettingsTransferCommands.h"
#include "app/window/SpellCommands.h"
#include "app/window/TabMenu.h"
#include "app/window/ToolBarLayout.h"
#include "app/window/ToolBarCommands.h"
#include "app/window/ToolRuns.h"
#include "app/window/ViewCommands.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowDoors.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowDrops.h"
#include "app/window/WindowModes.h"
#include "app/window/WindowPopups.h"
#include "app/window/ZenMode.h"
#include "ui/controls/ToolBarEx.h"

#include "editor/input/NotePadEx.h"

#include <memory>

// Every door of WindowDoors.h, answered from the window's private parts.
class TChildForm::TRoomDoor final : public IFileCommandsDoor,
                                    public IToolBarCommandsDoor,
                                    public IViewCommandsDoor,
                                    public IFontCommandsDoor,
                                    public ISettingsTransferDoor,
                                    public ITabMenuDoor,
                                    public IWindowCommandsDoor,
                                    public IMarkerCommandsDoor,
                                    public IItemActionsDoor,
                                    public IFindDialogsDoor,
                                    public IToolRunsDoor,
                                    public IWindowDropsDoor,
                                    public IWindowModesDoor,
                                    public IWindowPopupsDoor {
public:
    explicit TRoomDoor(TChildForm& window) : FWindow(window) {}
    // The door stands for exactly one window and is handed to the rooms by reference, so copying
    // and assignment are ruled out; a second door would only be another way to the same FWindow.
    TRoomDoor(const TRoomDoor&) = delete;
    TRoomDoor& operator=(const TRoomDoor&) = delete;

    // Called by class name, not through FWindow: the settings belong to the program, so each
    // window's door gives the same pointer.
    TProgramSettings* Settings() const override { return TChildForm::Settings(); }
    void NotifyPlugins(uint32_t event, intptr_t param) override { FWindow.NotifyPlugins(event, param); }
    const std::vector<TCoolBand*>& DesignBands() const override { return FWindow.FDesignBands; }
    TBarSettings& BarSettings() override { return FWindow.BarSettings(); }
    void WriteToolBarSettings() override { FWindow.WriteToolBarSettings(); }
    void UpdateToolBarImages() override { FWindow.UpdateToolBarImages(); }
    // Brings the other windows in line after this window's Standard bar was saved. This window's
    // bar is not loaded again and only gets its drop-down menus set anew; without a window list
    // the work ends there.
    void StandardBarSaved() override
    {
        FWindow.SetToolBarDropDownMenus();
        if (!ChildForms)
            return;
        for (TChildForm* window : *ChildForms) {
            if (window == &FWindow)
                continue;
            // The bar is loaded first and the drop-down menus are set afterwards, because they
            // have to be attached to the buttons that the load leaves on the bar.
            LoadToolBar(*window->Actions(), *window->ToolBar(TWindowBar::Standard));
            window->SetToolBarDropDownMenus();
        }
    }
    void WriteStatusBarSetting() override { FWindow.WriteStatusBarSetting(); }
    void UpdateEditors(bool rewrap) override { TChildForm::UpdateEditors(rewrap); }
    // Unlike StandardBarSaved(), this does not pass over the door's own window: every window in
    // the list gets its mode actions updated and the event announced.
    void ModeListChanged() override
    {
        if (!ChildForms)
            return;
        // The loop runs over a copy of the list, because the plug-ins and macros told of the event
        // run foreign code that may open a window or change the order, which would invalidate
        // iterators into ChildForms itself.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end())) {
            // The actions are updated before the event goes out, so that a plug-in reacting to it
            // already meets the new mode actions.
            window->ItemActions().UpdateModeActions();
            window->NotifyPlugins(WindowEvent::HE_MODECHANGED, 0);
            window->PostEventMacros(WindowEvent::HE_MODECHANGED, 0);
        }
    }
    void AnnounceModeChangedToAllWindows() override { TChildForm::AnnounceModeChangedToAllWindows(); }
    TChildForm* NewWindow() override { return FWindow.NewWindow(); }
    void MoveEditorToNewWindow(TNewWindowLayout layout, TEditorForm* document) override
    {
        FWindow.MoveEditorToNewWindow(layout, document);
    }
    void MoveEditorToNextWindow(bool next, TEditorForm* document) override { FWindow.MoveEditorToNextWindow(next, document); }
    void MoveTabNext(TEditorForm* document) override { FWindow.MoveTabNext(document); }
    void MoveTabPrev(TEditorForm* document) override { FWindow.MoveTabPrev(document); }
    bool ExecuteOptions(const TOptionsStart& start) override { return FWindow.ExecuteOptions(start); }
    void WriteWindowSettings() override
    {
        // The placement is taken before anything is written, so that the form settings go out with
        // the window's present position and not with an earlier one.
        FWindow.TakePlacement();
        FWindow.WriteFormSettings();
        FWindow.WriteBarSettings();
        FWindow.WriteToolBarSettings();
        FWindow.WriteStatusBarSetting();
        FWindow.WriteAlwaysTopSetting();
    }

    // The shell's main object opens the document when there is one, otherwise the host does; with
    // neither, the call does nothing. The result is dropped here, and OpenNewDocument() makes the
    // same choice for callers that need the document.
    void NewDocument() override
    {
        if (ShellMain)
            ShellMain->OpenFile(&FWindow, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
        else if (ChildFormHost)
            ChildFormHost->OpenFile(&FWindow, {});
    }
    // Only the shell's main object can do this, with no fall-back to ChildFormHost; callers must
    // be ready for null.
    TEditorForm* OpenThroughCommandLine(const String& path, TFileEncoding encoding) override
    {
        return ShellMain ? ShellMain->ProcessCommandLineArg(&FWindow, path, encoding, -1, -1) : nullptr;
    }
    TDocumentActionState DocumentActionState(TEditorForm& document) override { return FWindow.DocumentActionState(document); }
    // Saves changed documents window by window until one Save() returns false. With windows A, B
    // and C in the activation list the order is C, B, A; if a save in B fails, the rest of B and
    // all of A are left alone, while what was saved in C stays saved.
    void SaveAllWindows() override
    {
        if (!ChildFormsByActivation || !WindowDocuments)
            return;
        // A copy again, since saving can show dialogs and activate windows, which may reorder the
        // activation list during the walk.
        const std::vector<TChildForm*> windows(ChildFormsByActivation->begin(), ChildFormsByActivation->end());
        bool stopped = false;
        for (auto it = windows.rbegin(); it != windows.rend() && !stopped; ++it) {
            TChildForm* window = *it;
            // A disabled window is typically one that has a modal dialog open over it, so its
            // documents are passed over and the walk goes on with the next window.
            if (window->HandleAllocated() && !::IsWindowEnabled(window->Handle()))
                continue;
            // The page count is asked again on each round, so a count that changes during a save
            // is respected; stopped ends this loop and the outer one together.
            for (int i = 0; i < window->PageCount() && !stopped; ++i) {
                TEditorForm* document = window->DocumentAt(i);
                // Unchanged and read-only documents are skipped without counting as a failure;
                // only a Save() that returns false sets stopped.
                if (document && document->NotePad->Modified() && !document->NotePad->ReadOnly())
                    stopped = !document->Save(false);
            }
        }
    }
    // The returned function captures nothing, neither the door nor FWindow, so it may be kept and
    // called after this door is gone. It works on whichever window it is given.
    std::function<bool(::TForm& window, TPreviewBarSource& source)> PreviewWindowBars() override
    {
        return [](::TForm& window, TPreviewBarSource& source) {
            auto* child = dynamic_cast<TChildForm*>(&window);
            // A form that is not an editor window gives false and leaves source untouched.
            if (!child)
                return false;
            source.ToolBarSize = child->BarSettings().ToolBarSize;
            source.FixedSize = child->BarSettings().FixedSize;
            // Without a host the image lists are null, yet the function still returns true, so a
            // caller has to check Images separately.
            source.Images = ChildFormHost ? ChildFormHost->ImageLists() : nullptr;
            return true;
        };
    }
    int NextMarkerColor(int defaultColor) override { return FWindow.GetNextMarkerColor(defaultColor); }
    // The room brings the marker set and the door adds the window, so the room does not have to
    // hold the window itself. CustomizeMarkers() and ExecuteMacroAction() work the same way.
    void ApplyMarkers(IWindowMarkers& markers) override { markers.ApplyMarkers(FWindow); }
    bool CustomizeMarkers(IWindowMarkers& markers, int selected) override { return markers.CustomizeDialog(FWindow, selected); }

    void ExecuteMacroAction(IWindowMacros& macros, TAction& action) override { macros.ExecuteMacroAction(FWindow, action); }
    // The plug-in service is looked up at each call and not kept, so the command simply does
    // nothing while no service is set.
    void FormatHtml(bool check) override
    {
        if (IWindowPlugins* plugins = WindowServices().Plugins)
            plugins->FormatHtml(FWindow, check);
    }
    // As NewDocument(), but hands back the opened document; null when there is neither a shell
    // main object nor a host.
    TEditorForm* OpenNewDocument() override
    {
        if (ShellMain)
            return ShellMain->OpenFile(&FWindow, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
        return ChildFormHost ? ChildFormHost->OpenFile(&FWindow, {}) : nullptr;
    }

    // The result of the insertion is deliberately dropped, so the caller does not learn whether a
    // macro was inserted.
    void InsertDroppedMacro(const String& fileName, const String& before) override
    {
        if (IWindowMacros* macros = WindowServices().Macros)
            (void)macros->InsertDroppedMacro(FWindow, fileName, before);
    }
    void OpenDroppedFile(const String& fileName) override
    {
        if (ShellMain)
            ShellMain->ProcessCommandLineArg(&FWindow, fileName, feNone, -1, -1);
    }
    // Differs from OpenNewDocument() in having no fall-back to the host: without the shell's main
    // object no tab is opened and the result is null.
    TEditorForm* OpenDroppedTextTab() override
    {
        return ShellMain ? ShellMain->OpenFile(&FWindow, {}, feNone, -1, -1, false, {}, 0, {}, {}, true) : nullptr;
    }

    void UpdateColors() override { FWindow.UpdateColors(); }
    void FormEventMinimized() override { FWindow.FormEventMinimized(); }
    void FormEventRestoring() override { FWindow.FormEventRestoring(); }

    void EditToolProperties(int index) override
    {
        if (IWindowPlugins* plugins = WindowServices().Plugins)
            plugins->EditToolProperties(FWindow, index);
    }

    // The door as each room takes it (the bases share the settings and plug-in doors).
    ISettingsDoor& SettingsOnly() noexcept { return static_cast<IFileCommandsDoor&>(*this); }
    // The way through IFileCommandsDoor names one base that leads to the plug-in door. The result
    // is a view of this same object and is valid only as long as the door.
    IPluginEventsDoor& PluginEvents() noexcept { return static_cast<IFileCommandsDoor&>(*this); }

private:
    // Not owned. The window has to outlive its door.
    TChildForm& FWindow;
};

// The rooms, in the order they are made; they go in the reverse order. Each is made with what it uses
// (WindowRooms.cpp): the window's parts it touches, its door and the peer rooms it calls. The first
// seven come with the window; the others as the window reaches the stage that needs them.
struct TChildForm::TRooms {
    // Window, Parts and Door are declared ahead of the rooms and so are initialised first, which
    // lets the constructor hand them to the rooms it makes. The pointers of the later rooms stay
    // null until their Make function has run.
    explicit TRooms(TChildForm& window);

    // The zen margins and the window modes, once the cool bar is there.
    void MakeModes();
    // The chevron menu and the tab menu, among the pop-up menus.
    void MakeChevronMenus();
    void MakeTabMenu();
    // The command families, before their actions are bound.
    void MakeCommands();
    // The title bar's backdrop, once the actions are bound.
    void MakeFrameEffect();

    TChildForm& Window;
    TWindowParts& Parts;
    // Held by value and declared before the rooms: members are destroyed in reverse order, so the
    // door is still there while the rooms that refer to it are taken down.
    TRoomDoor Door;
    std::unique_ptr<TFileCommands> FileCommands;
    // Takes FileCommands directly, but reaches ItemActions and MarkerMenu through functions called
    // later, because these are made after it. Those functions dereference the pointers, so they
    // must not be called before the peers exist.
    std::unique_ptr<TWindowPopups> Popups;
    // Its callbacks lead to MarkerCommands and ChevronMenus, so enabling or disabling markers from
    // the menu needs MakeCommands() and MakeChevronMenus() to have run.
    std::unique_ptr<TMarkerMenu> MarkerMenu;
    // Asks FrameEffect for its type through a function, as the effect is made long after the
    // console.
    std::unique_ptr<TOutputConsole> OutputConsole;
    std::unique_ptr<TWindowDrops> WindowDrops;
    std::unique_ptr<TFindDialogs> FindDialogs;
    std::unique_ptr<TCoolBandWidths> BandWidths;
    std::unique_ptr<TEditCommands> EditCommands;
    std::unique_ptr<TViewCommands> ViewCommands;
    std::unique_ptr<TFontCommands> FontCommands;
    // Is given ItemActions by reference, which in turn is given ToolRuns, so these two must exist
    // before it is made.
    std::unique_ptr<TSpellCommands> SpellCommands;
    std::unique_ptr<TClipboardHistoryCommands> ClipboardHistoryCommands;
    std::unique_ptr<TSettingsTransferCommands> SettingsTransferCommands;
    std::unique_ptr<TWindowCommands> WindowCommands;
    std::unique_ptr<TToolBarCommands> ToolBarCommands;
    std::unique_ptr<TMarkerCommands> MarkerCommands;
    std::unique_ptr<TToolRuns> ToolRuns;
    std::unique_ptr<TItemActions> ItemActions;
    std::unique_ptr<TZenMode> ZenMode;
    // Is given ZenMode by reference and is itself passed to ViewCommands and WindowCommands, so
    // MakeModes() has to come before MakeCommands().
    std::unique_ptr<TWindowModes> WindowModes;
    std::unique_ptr<TFrameEffect> FrameEffect;
    std::unique_ptr<TChevronMenus> ChevronMenus;
    std::unique_ptr<TTabMenu> TabMenu;
};
