// The windows' macro service as the runner alone gives it (stop, and the command line's macro file;
// no macro list, no Macros commands), and a bare host that hands it to windows made without one.
#pragma once

#include "app/scripting/MacroRun.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildFormHost.h"
#include "app/window/MacroHooks.h"

class TRunnerMacros final : public IWindowMacros {
public:
    std::vector<TMacroActionItem> Items() override { return {}; }
    void BindCommands(TChildForm&) override {}
    void ExecuteMacroAction(TChildForm&, TAction&) override {}
    void RunEventMacros(TChildForm&, int32_t) override {}
    void RunMacroText(TChildForm&, const String&, bool) override {}
    bool InsertDroppedMacro(TChildForm&, const String&, const String&) override { return false; }
    void StopMacro(TChildForm& window) override { StopWindowMacro(window); }
    void RunCommandLineMacro(TChildForm& window, const String& fileName, bool handedOver) override
    {
        TMacroRunRequest request;
        request.IsFile = true;
        request.FileName = fileName;
        request.EditOnError = true;
        request.Origin = handedOver ? TMacroOrigin::HandOff : TMacroOrigin::StartCommandLine;
        (void)RunWindowMacro(window, request);
    }
};

class TRunnerHost final : public IChildFormHost {
public:
    TProgramSettings Program;
    TRunnerMacros Macros;
    TProgramSettings& Settings() override { return Program; }
    TSharedImageLists* ImageLists() override { return nullptr; }
    TEditorForm* OpenFile(TChildForm*, const String&) override { return nullptr; }
    void NotifyPlugins(HWND, uint32_t, intptr_t) override {}
    void SaveWorkspace() override {}
    void ClearSpellIgnoreList() override {}
    void OptionsApplied(bool) override {}
    bool OpenInNewWindow() override { return false; }
    int StartShowCommand() override { return SW_HIDE; }
    TWindowServices Services() override { return {nullptr, &Macros}; }
};
