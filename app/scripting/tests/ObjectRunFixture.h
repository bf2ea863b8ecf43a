// What the object-model tests share: a real editor window with a real document, macros run in it
// through the window's runner with the program's own root object, and the runner's boxes recorded.
#pragma once

#include "RunnerMacros.h"

#include "app/document/EditorForm.h"
#include "app/scripting/MacroRun.h"
#include "app/scripting/WindowObject.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/tests/WindowTestSupport.h"
#include "editor/input/NotePadEx.h"
#include "framework/StatusBar.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <memory>
#include <string>

// A run's error for test output: message and code.
inline std::string Describe(const TMacroRunResult& result)
{
    char code[16];
    std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(result.ErrorCode));
    return StringToUtf8(result.ErrorMessage) + " (" + code + ") line " + std::to_string(result.ErrorLine);
}

class ObjectRunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        UseProgramLists();
        SetSettingsFilePath(u"");
        MainState = &State;
        State.Settings.Options.TrayIcon = true; // the last window closing does not end the program
        Windows = std::make_unique<TEditorWindows>();
        Doc = NewDocumentWindow();
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        Pad = Doc->NotePad;
        ConnectMacros();
        ConnectScriptObjects();
        ScriptMessageBox = [this](const String& text, UINT flags) {
            Boxes.push_back(text);
            BoxFlags.push_back(flags);
            return BoxAnswer;
        };
    }
    void TearDown() override
    {
        ScriptMessageBox = [](const String&, UINT) { return IDOK; };
        CreateWindowObject = nullptr;
        ScriptMemberCalled = nullptr;
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        MainState = nullptr;
        ::CoUninitialize();
    }

    // A new window with an empty document; its document.
    TEditorForm* NewDocumentWindow()
    {
        TEditorForm* doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        if (doc) {
            TChildForm* window = Windows->WindowOfDocument(doc);
            EXPECT_TRUE(PumpUntil([window] { return !window->IsInitializing(); }));
        }
        return doc;
    }

    TMacroRunResult Run(const String& text, uint8_t engine = ecJScript, TChildForm* window = nullptr, bool async = false)
    {
        TMacroRunRequest request;
        request.Text = text;
        request.EngineCode = engine;
        request.Async = async;
        request.ShowError = false;
        return RunWindowMacro(window ? *window : *Window, request);
    }
    // The windows reach the runner (stop, Alt+F4 after stopping, a window closed while its macro runs)
    // through the service handed to them, as in the program.
    void ConnectMacros() { Windows->SetServices({nullptr, &RunnerMacros}); }
    String Status(TChildForm* window = nullptr) { return (window ? window : Window)->StatusBar()->Panels()[0].Text(); }

    TMainState State;
    TRunnerMacros RunnerMacros;
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TNotePadEx* Pad = nullptr;
    std::vector<String> Boxes;
    std::vector<UINT> BoxFlags;
    int BoxAnswer = IDOK;
};
