// A document form in real windows: an editor window stand-in (a form with a page control, a status
// bar, named actions and a recording list), a main-form stand-in (the settings, the open dispatcher,
// the recent lists and the plug-in events it was handed), and the user's answers to the form's
// questions and save dialog given in advance.
#pragma once

#include "app/document/ChildFormServices.h"
#include "app/document/EditorForm.h"
#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/FormLists.h"
#include "engine/language/tests/TestFolder.h"
#include "ui/framework/ActnList.h"
#include "ui/framework/Application.h"
#include "ui/framework/PageControl.h"
#include "ui/framework/StatusBar.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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
    String CharCount;
    std::vector<String> Panel0Texts; // every text panel 0 was given (the status bar's own messages)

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
    bool TabsShown() override { return Tabs; }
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
    void NotifyPlugins(uintptr_t, int32_t event, intptr_t lParam) override { PluginEvents.push_back({event, lParam}); }

private:
    TComponent* FRoot;
};

class DocumentFormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A document as the open dispatcher makes it, in the window.
    TEditorForm* Open(const String& fileName = {}, TFileEncoding encoding = feNone);
    // Pumps messages until done() holds; false after a generous timeout.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    static void Pump();
    String File(const std::filesystem::path& relative, std::string_view bytes) const;
    TOptions& Options() { return Main_->Program.Options; }

    TComponent Root{nullptr};
    TestFolder Folder;
    std::unique_ptr<FakeMain> Main_;
    std::unique_ptr<FakeWindow> Window;
    std::unique_ptr<TEditorFormList> Forms, FormsByActivation;
    // The user's answers, in order; a question with none left is answered Cancel (and counted).
    std::deque<int> Answers;
    std::vector<String> Questions;
    std::vector<String> Errors;
    std::deque<std::function<bool(TEditorForm&, TSaveAsChoice&)>> SaveAsAnswers;
    int SaveAsDialogs = 0;
    uint32_t Clock = 1000;
    std::vector<uint32_t> Sleeps;
};
