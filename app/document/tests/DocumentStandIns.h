// Stand-ins of the editor window and the main form for a document form in real windows: a form with
// a page control, a status bar, named actions and a recording list, and the settings, the open
// dispatcher, the recent lists and the plug-in events it was handed. Tests and benchmarks use them.
#pragma once

#include "app/document/ChildFormServices.h"
#include "app/document/EditorForm.h"
#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "framework/ActnList.h"

#include <functional>
#include <map>
#include <vector>

class TPageControl;
class TStatusBar;

class FakeWindow final : public TChildFormServices {
public:
    explicit FakeWindow(TComponent* root);
    ~FakeWindow() override;

    ::TForm* Window = nullptr;
    TPageControl* Pages = nullptr;
    TStatusBar* Status = nullptr;
    std::map<String, TAction*> Actions;
    bool IsRecording = false;
    std::vector<String> Recorded; // statements, and "cmd:<action>" for window commands
    std::vector<int32_t> MacroRuns;
    int Released = 0;
    bool Tabs = true;
    // A page brought forward repaints the window at once, as the program's window does (its strip of
    // tabs and the pane's scroll bars included); off, nothing paints until the message loop runs.
    bool RepaintsOnPageChange = false;
    String CharCount;
    String CaptionSuffix; // appended to every tab caption
    std::vector<String> Panel0Texts; // every text panel 0 was given (the status bar's own messages)
    std::vector<TEditorForm*> ActionUpdates; // the documents that set the window's action states

    TForm* WindowForm() override { return Window; }
    TPageControl* PageControl() override { return Pages; }
    TStatusBar* StatusBar() override { return Status; }
    TPopupMenu* PopupMenu() override { return nullptr; }
    TPopupMenu* WindowHorzPopupMenu() override { return nullptr; }
    TPopupMenu* WindowVertPopupMenu() override { return nullptr; }
    TAction* FindAction(StringView name) override;
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void PageControlChange() override;
    TEditorForm* GetActiveEditor() override;
    void UpdateActions(TEditorForm* document) override { ActionUpdates.push_back(document); }
    bool TabsShown() override { return Tabs; }
    TTabCaption TabCaption(TEditorForm* document) override;
    bool IsFadeShown() override { return false; }
    bool IsPaintBox4Visible() override { return true; }
    void SetPaintBox4Text(const String& text) override { CharCount = text; }
    void FormResize() override {}
    void SetHideControlTimerInterval(uint32_t) override {}
    bool Recording() override { return IsRecording; }
    void RecordMacroLine(const String& line) override { Recorded.push_back(line); }
    void RecordCommand(StringView actionName) override { Recorded.push_back(u"cmd:" + String(actionName)); }
    bool ScriptRunning() override { return false; }
    void StopScript() override {}
    void RunEventMacros(int32_t events, TEditorForm*) override { MacroRuns.push_back(events); }
    void WatchFile(const String&) override {}
    std::vector<TForm*> SearchDialogs() override { return {}; }
    void Release() override { ++Released; }

private:
    TActionList* FActions = nullptr;
};

class FakeMain final : public TMainServices {
public:
    explicit FakeMain(TComponent* root) : FRoot(root) {}
    TProgramSettings Program;
    std::vector<String> Opened; // names handed to OpenFile
    std::vector<String> Recent, RecentClosed;
    std::vector<std::pair<int32_t, intptr_t>> PluginEvents;
    String OpenDir;

    TProgramSettings& Settings() override { return Program; }
    TEditorForm* OpenFile(TChildFormServices* window, const String& fileName, TFileEncoding encoding, int32_t line,
                          int32_t column, bool readOnly, const String& modeName, double fileDate,
                          const String& textFile, const String& undoFile, bool showWindow) override;
    void ProcessCommandLineArg(TChildFormServices* window, const String& arg, TFileEncoding encoding, int32_t,
                               int32_t) override
    {
        OpenFile(window, arg, encoding, -1, -1, false, {}, 0, {}, {}, true);
    }
    void AddRecentFile(const String& fileName) override { Recent.push_back(fileName); }
    void AddRecentClosedFile(const String& fileName) override { RecentClosed.push_back(fileName); }
    int32_t RecentClosedFileCount() override { return static_cast<int32_t>(RecentClosed.size()); }
    bool ExecuteColorDialog(uint32_t&, TWinControl*) override { return false; }
    String LastOpenDir() override { return OpenDir; }
    void SetLastOpenDir(const String& folder) override { OpenDir = folder; }
    void NotifyPlugins(uintptr_t, int32_t event, intptr_t lParam) override
    {
        PluginEvents.push_back({event, lParam});
        if (OnPluginEvent)
            OnPluginEvent(event);
    }
    std::function<void(int32_t event)> OnPluginEvent; // what a plug-in does when it gets the event

private:
    TComponent* FRoot;
};

