// TChildForm: the door the window hands its rooms (WindowDoors.h), answered from the window's private
// parts; with what walks the window list for the Window commands (tabs on and off, the neighbouring
// window, the Window menu's documents).
#include "app/window/ChildForm.h"

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/printing/PrintPreviewForm.h"
#include "app/shell/MainInterface.h"
#include "app/window/ChildFormHost.h"
#include "app/window/ContextMenuLayout.h"
#include "app/window/ItemActions.h"
#include "app/window/MacroHooks.h"
#include "app/window/MarkerCommands.h"
#include "app/window/PluginHooks.h"
#include "app/window/TabRules.h"
#include "app/window/ToolBarLayout.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowDoors.h"
#include "app/window/WindowMessages.h"
#include "editor/input/NotePadEx.h"
#include "framework/Menus.h"
#include "ui/controls/ToolBarEx.h"

#include <map>
#include <memory>

// Every door of WindowDoors.h, answered from the window's private parts.
class TChildForm::TRoomDoor final : public IWindowRoomDoors {
public:
    // Being nested in TChildForm, the door may call the window's private members, while the rooms
    // see no more than IWindowRoomDoors.
    explicit TRoomDoor(TChildForm& window) : FWindow(window) {}
    TRoomDoor(const TRoomDoor&) = delete;
    TRoomDoor& operator=(const TRoomDoor&) = delete;

    TProgramSettings* Settings() const override { return TChildForm::Settings(); }
    void NotifyPlugins(uint32_t event, intptr_t param) override { FWindow.NotifyPlugins(event, param); }
    const std::vector<TCoolBand*>& DesignBands() const override { return FWindow.FDesignBands; }
    TBarSettings& BarSettings() override { return FWindow.BarSettings(); }
    void WriteToolBarSettings() override { FWindow.WriteToolBarSettings(); }
    void UpdateToolBarImages() override { FWindow.UpdateToolBarImages(); }
    // This window needs just its drop-down menus set again, while the other windows still show the
    // former bar and must load it first. The menus are set after the load, so that they go to the
    // buttons it leaves on the bar.
    void StandardBarSaved() override
    {
        FWindow.SetToolBarDropDownMenus();
        if (!ChildForms)
            return;
        for (TChildForm* window : *ChildForms) {
            if (window == &FWindow)
                continue;
            LoadToolBar(*window->Actions(), *window->ToolBar(TWindowBar::Standard));
            window->SetToolBarDropDownMenus();
        }
    }
    void WriteStatusBarSetting() override { FWindow.WriteStatusBarSetting(); }
    void UpdateEditors(bool rewrap) override { TChildForm::UpdateEditors(rewrap); }
    void ModeListChanged() override
    {
        if (!ChildForms)
            return;
        // Walks a copy of the list, since the plugins and macros called inside could open or close
        // windows and so upset iterators into ChildForms.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end())) {
            // The mode actions are renewed before the event goes out, so plugins and macros that
            // answer it find this window's new actions.
            window->ItemActions().UpdateModeActions();
            window->NotifyPlugins(WindowEvent::HE_MODECHANGED, 0);
            window->PostEventMacros(WindowEvent::HE_MODECHANGED, 0);
        }
    }
    void AnnounceModeChangedToAllWindows() override { TChildForm::AnnounceModeChangedToAllWindows(); }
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
        // The current placement is taken over before the first write; the writes then store the
        // window's settings group by group.
        FWindow.TakePlacement();
        FWindow.WriteFormSettings();
        FWindow.WriteBarSettings();
        FWindow.WriteToolBarSettings();
        FWindow.WriteStatusBarSetting();
        FWindow.WriteAlwaysTopSetting();
    }

    // The shell opens the empty document when there is one; the host does it otherwise. With
    // neither, the command does nothing.
    void NewDocument() override
    {
        if (ShellMain)
            ShellMain->OpenFile(&FWindow, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
        else if (ChildFormHost)
            ChildFormHost->OpenFile(&FWindow, {});
    }
    // Gives null when there is no shell, so the caller must be ready for no document.
    TEditorForm* OpenThroughCommandLine(const String& path, TFileEncoding encoding) override
    {
        return ShellMain ? ShellMain->ProcessCommandLineArg(&FWindow, path, encoding, -1, -1) : nullptr;
    }
    TDocumentActionState DocumentActionState(TEditorForm& document) override { return FWindow.DocumentActionState(document); }
    void SaveAllWindows() override
    {
        if (!ChildFormsByActivation || !WindowDocuments)
            return;
        // A copy, because saving can show dialogs and run other code while the windows are being
        // walked.
        const std::vector<TChildForm*> windows(ChildFormsByActivation->begin(), ChildFormsByActivation->end());
        bool stopped = false;
        // Goes from the end of the activation list to its start. One failed or refused save sets
        // stopped, which ends both loops and leaves the remaining documents unsaved.
        for (auto it = windows.rbegin(); it != windows.rend() && !stopped; ++it) {
            TChildForm* window = *it;
            // A disabled window is passed over with its documents, as a window is while a modal
            // dialog holds it. One without a handle cannot be asked and is not skipped.
            if (window->HandleAllocated() && !::IsWindowEnabled(window->Handle()))
                continue;
            for (int i = 0; i < window->PageCount() && !stopped; ++i) {
                TEditorForm* document = window->DocumentAt(i);
                // Unmodified documents need no save, and read-only ones are left out even when
                // modified.
                if (document && document->NotePad->Modified() && !document->NotePad->ReadOnly())
                    stopped = !document->Save(false);
            }
        }
    }
    std::function<bool(::TForm& window, TPreviewBarSource& source)> PreviewWindowBars() override
    {
        // The function captures nothing: it works on the window it is given, so it can serve
        // windows other than this one and outlive the door. For a window that is no TChildForm it
        // returns false and leaves source untouched.
        return [](::TForm& window, TPreviewBarSource& source) {
            auto* child = dynamic_cast<TChildForm*>(&window);
            if (!child)
                return false;
            source.ToolBarSize = child->BarSettings().ToolBarSize;
            source.FixedSize = child->BarSettings().FixedSize;
            // Images is null when there is no host, even though the function then still returns
            // true.
            source.Images = ChildFormHost ? ChildFormHost->ImageLists() : nullptr;
            return true;
        };
    }
    int NextMarkerColor(int defaultColor) override { return FWindow.GetNextMarkerColor(defaultColor); }
    // Here and in the similar calls below the room brings the service and the door adds the
    // window, so the room needs no TChildForm of its own.
    void ApplyMarkers(IWindowMarkers& markers) override { markers.ApplyMarkers(FWindow); }
    bool CustomizeMarkers(IWindowMarkers& markers, int selected) override { return markers.CustomizeDialog(FWindow, selected); }

    void ExecuteMacroAction(IWindowMacros& macros, TAction& action) override { macros.ExecuteMacroAction(FWindow, action); }
    void FormatHtml(bool check) override
    {
        if (IWindowPlugins* plugins = WindowServices().Plugins)
            plugins->FormatHtml(FWindow, check);
    }
    // Takes the same way as NewDocument but hands the document back; null when neither shell nor
    // host exists.
    TEditorForm* OpenNewDocument() override
    {
        if (ShellMain)
            return ShellMain->OpenFile(&FWindow, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
        return ChildFormHost ? ChildFormHost->OpenFile(&FWindow, {}) : nullptr;
    }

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
    // Unlike OpenNewDocument this has no fallback to the host: without a shell the result is null.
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

    // The Window and Help commands.
    void SetCtrlTabCycling(bool cycling) override { FWindow.SetCtrlTabCycling(cycling); }
    void ShowAboutBox(IWindowProgram& program) override { program.ShowAboutBox(FWindow); }
    void ExecuteKeyMapDialog(IWindowProgram& program, TShortCutMap& keys) override { program.ExecuteKeyMapDialog(FWindow, keys); }
    bool ExecutePopupMenuCustomize(IWindowProgram& program, TShortCutMap& keys, TPopupMenu& menu) override
    {
        return program.ExecutePopupMenuCustomize(FWindow, keys, menu);
    }
    void ExecuteWordCompletion(IWindowProgram& program, TNotePad& editor, const String& fileName) override
    {
        program.ExecuteWordCompletion(FWindow, editor, fileName);
    }
    void CustomizePlugins(IWindowPlugins& plugins, int index) override { plugins.CustomizePlugins(FWindow, index); }
    void CustomizeTools(IWindowPlugins& plugins, int index) override { plugins.CustomizeTools(FWindow, index); }
    void FormatSql(IWindowPlugins& plugins) override { plugins.FormatSql(FWindow); }
    // Also false when there is no document registry to ask.
    bool HoldsDocument(TEditorForm* document) override
    {
        return WindowDocuments && WindowDocuments->WindowOf(document) == &FWindow;
    }
    std::vector<TEditorForm*> DocumentsOfAllWindows() override;
    void ShowDocument(TEditorForm* document) override;
    void ShowNeighbourWindow(bool byActivation, bool next) override;
    std::vector<HWND> WindowHandles() override;
    void CombineWindows() override;
    void SeparateWindows() override;
    void PopupMenuSaved() override;

private:
    // Not owned; the window must outlive its door.
    TChildForm& FWindow;
};

namespace {

// The bounds each document's window had when tabs were last switched on: switching them off gives
// every document its window back where it was.
struct TRememberedBounds {
    // -1 means not set. SeparateWindows applies the bounds when none of the four is negative.
    int Left = -1, Top = -1, Width = -1, Height = -1;
};
std::map<const TEditorForm*, TRememberedBounds>& RememberedBounds()
{
    // One map for the doors of all windows, so tabs can be switched off from another window than
    // the one that switched them on. It lasts until the program ends, but not beyond it.
    static std::map<const TEditorForm*, TRememberedBounds> bounds;
    return bounds;
}

} // namespace

// Every call makes a new door bound to this window, and the caller owns it.
std::unique_ptr<IWindowRoomDoors> TChildForm::MakeRoomDoor() { return std::make_unique<TRoomDoor>(*this); }

// The order is that of the window list and, within a window, of its pages; pages without a
// document are left out.
std::vector<TEditorForm*> TChildForm::TRoomDoor::DocumentsOfAllWindows()
{
    std::vector<TEditorForm*> documents;
    if (!ChildForms)
        return documents;
    for (TChildForm* window : *ChildForms)
        for (int page = 0; page < window->PageCount(); ++page)
            if (TEditorForm* document = window->DocumentAt(page))
                documents.push_back(document);
    return documents;
}

void TChildForm::TRoomDoor::ShowDocument(TEditorForm* document)
{
    if (!WindowDocuments)
        return;
    // A document that no window holds is silently ignored. Otherwise its page is activated first,
    // so the window comes forward with the right document on view.
    if (TChildForm* owner = WindowDocuments->WindowOf(document)) {
        owner->ActivateEditor(document);
        // Restoring is kept to minimized windows, because SW_RESTORE would also shrink a maximized
        // one to its normal size.
        if (::IsIconic(owner->Handle()))
            ::ShowWindow(owner->Handle(), SW_RESTORE);
        ::SetForegroundWindow(owner->Handle());
    }
}

// The neighbour is looked up in one of two lists, by activation or by the plain window order. The
// index and the count must come from the same list, as the result is used as an index into it.
void TChildForm::TRoomDoor::ShowNeighbourWindow(bool byActivation, bool next)
{
    const TChildFormList* list = byActivation ? ChildFormsByActivation : ChildForms;
    if (!list || !WindowDocuments)
        return;
    const int target = MoveTargetWindowIndex(byActivation, next, list->IndexOf(&FWindow), list->Count());
    // A negative index means there is no window to go to, and the current one stays in front.
    if (target < 0)
        return;
    TChildForm* window = list->Get(target);
    TEditorForm* document = window->GetActiveEditor();
    // A neighbour with no active document is not brought forward.
    if (!document)
        return;
    if (::IsIconic(window->Handle()))
        ::ShowWindow(window->Handle(), SW_RESTORE);
    // The document gets the focus before its window is brought to the front.
    WindowDocuments->Focus(document);
    ::SetForegroundWindow(window->Handle());
}

std::vector<HWND> TChildForm::TRoomDoor::WindowHandles()
{
    std::vector<HWND> handles;
    if (ChildForms)
        for (TChildForm* window : *ChildForms)
            if (window->HandleAllocated())
                handles.push_back(window->Handle());
    return handles;
}

// Gathers the documents of all windows in this one. The bounds are noted first, then the documents
// move, then the windows left over are closed, and the focus comes last.
void TChildForm::TRoomDoor::CombineWindows()
{
    if (!EditorForms || !ChildForms || !WindowDocuments)
        return;
    auto& remembered = RememberedBounds();
    // Drops the entries of documents no longer open. The stored pointer is just compared with the
    // list and not dereferenced, so a stale one does no harm here.
    std::erase_if(remembered, [](const auto& entry) { return EditorForms->IndexOf(entry.first) < 0; });
    // A copy, so that moving documents between windows cannot disturb the loop.
    const std::vector<TEditorForm*> documents(EditorForms->begin(), EditorForms->end());
    for (TEditorForm* document : documents) {
        TChildForm* window = WindowDocuments->WindowOf(document);
        if (!window)
            continue;
        // Must come before the move, which can empty the window and close it. Documents already in
        // this window are noted too, and those that share a window get the same bounds.
        remembered[document] = {window->Left(), window->Top(), window->Width(), window->Height()};
        if (window != &FWindow)
            FWindow.MoveEditorTo(document, &FWindow);
    }
    // Windows that held no document: nothing else will close them.
    const std::vector<TChildForm*> windows(ChildForms->begin(), ChildForms->end());
    // The copy may hold windows that have closed meanwhile, so IndexOf must confirm each pointer
    // before Visible is called on it.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        // A window emptied by a move is hidden and closing already.
        if (*it != &FWindow && ChildForms->IndexOf(*it) >= 0 && (*it)->Visible()) {
            (*it)->Hide();
            (*it)->CloseByProgram();
        }
    // The moves and closings may have shifted the focus, so it is set once more at the end.
    if (TEditorForm* active = FWindow.GetActiveEditor())
        WindowDocuments->Focus(active);
}

// Deals the documents out one to a window, in the order of EditorForms, and gives back the bounds
// noted by CombineWindows.
void TChildForm::TRoomDoor::SeparateWindows()
{
    if (!EditorForms || !ChildForms || !WindowDocuments)
        return;
    auto& remembered = RememberedBounds();
    // A document closed since then may have left its address to a new one.
    std::erase_if(remembered, [](const auto& entry) { return EditorForms->IndexOf(entry.first) < 0; });
    const std::vector<TEditorForm*> documents(EditorForms->begin(), EditorForms->end());
    for (size_t i = 0; i < documents.size(); ++i) {
        TEditorForm* document = documents[i];
        // Document i goes to window i, and a new window is made when the list is too short. With
        // three documents in one window, the first stays and the other two get new windows. The
        // count is read anew on each pass, as the list can change on the way.
        TChildForm* window = i < static_cast<size_t>(ChildForms->Count()) ? ChildForms->Get(static_cast<int>(i)) : FWindow.NewWindow();
        // A document that is already in its window is not moved.
        if (WindowDocuments->WindowOf(document) != window)
            FWindow.MoveEditorTo(document, window);
        window->ActivateEditor(document);
        // After showing: a window shown for the first time takes its saved placement.
        window->Show();
        // A document opened after the tabs were switched on has no entry, and its window keeps the
        // placement it got when shown.
        if (const auto found = remembered.find(document); found != remembered.end()) {
            const TRememberedBounds& b = found->second;
            if (b.Left >= 0 && b.Top >= 0 && b.Width >= 0 && b.Height >= 0)
                window->SetBounds(b.Left, b.Top, b.Width, b.Height);
        }
        ::UpdateWindow(window->Handle());
        // Each document takes the focus in turn, so the last one in the list ends up with it.
        WindowDocuments->Focus(document);
    }
}

// Loads the saved popup menu into the other windows; this one is skipped. A window without a popup
// menu or actions is passed over, and without a window list the loop does not start.
void TChildForm::TRoomDoor::PopupMenuSaved()
{
    for (int i = 0; ChildForms && i < ChildForms->Count(); ++i)
        if (TChildForm* other = ChildForms->Get(i); other && other != &FWindow && other->PopupMenu() && other->Actions())
            LoadPopupMenu(*other->Actions(), *other->PopupMenu(), *other);
}
