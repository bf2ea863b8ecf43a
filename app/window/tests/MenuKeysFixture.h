// A shown editor window with documents of the test's own, each a page with a real editor control:
// what the key dispatch, popup-menu and chevron tests drive under Wine.
#pragma once

#include "InertDocument.h"
#include "editor/input/NotePad.h"

#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/ChildFormHost.h"
#include "app/window/DocumentCaptions.h"
#include "app/window/WindowDocuments.h"
#include "editor/input/Clipboard.h"
#include "framework/Application.h"
#include "framework/PageControl.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

// A document of the test: Form is what the window holds it by, Editor the control on its page.
struct TMenuKeysDocument {
    // Owns the form, and its address is the key by which a record is found again. The record keeps
    // the form after Free, so a lookup with that pointer still works then.
    std::unique_ptr<TEditorForm> Form;
    // Made and parented by the window, not owned here. Free sets it to null, so a null page marks
    // a document the window has given up.
    TTabSheet* Page = nullptr;
    TChildForm* Window = nullptr;
    TNotePad* Editor = nullptr;
    String FileName;
    bool Modified = false;
    bool AllowClose = true; // the answer to the close query
    // Counts the Focus calls, so a test can tell a repeated focus from a single one.
    int Focused = 0;
    // The action names passed to Execute, in call order; nothing is run for them.
    std::vector<String> Executed;
};

inline TEditorForm* AsEditorForm(TMenuKeysDocument* document) { return document->Form.get(); }

// Stands in for the program's document service. Add builds a record and registers its form, the
// window then asks about that form through the interface, and the answers come from the record's
// fields, which a test may change between calls. Calls a test wants to check leave a trace in Log,
// Focused or Executed; the remaining commands do nothing.
class TMenuKeysDocuments final : public IWindowDocuments {
public:
    // Held by pointer so that the record Add returned stays at its address when the vector grows.
    std::vector<std::unique_ptr<TMenuKeysDocument>> Documents;
    std::vector<String> Log; // close queries and frees, by file name

    // A page without an editor control is enough for the lists of the window and its menus.
    TMenuKeysDocument* Add(TChildForm& window, const String& fileName, bool withEditor = true)
    {
        auto document = std::make_unique<TMenuKeysDocument>();
        document->Form = MakeInertDocument(fileName);
        document->Window = &window;
        document->FileName = fileName;
        document->Page = window.Make<TTabSheet>();
        document->Page->SetCaption(fileName);
        document->Page->SetPageControl(window.PageControl());
        // The page becomes the active one only together with an editor. A page added without one
        // leaves the active page as the page control has it.
        if (withEditor) {
            document->Editor = window.Make<TNotePad>();
            document->Editor->SetAlign(TAlign::alClient);
            document->Editor->SetParent(document->Page);
            window.PageControl()->SetActivePage(document->Page);
        }
        // Both program lists get the bare form pointer while the record keeps ownership. Whatever
        // is entered here has to be taken out again, by Free or by the fixture's TearDown, before
        // the record dies.
        EditorForms->Add(AsEditorForm(document.get()));
        EditorFormsByActivation->Add(AsEditorForm(document.get()));
        // The move empties the local pointer, so the result has to be read back from the vector.
        Documents.push_back(std::move(document));
        return Documents.back().get();
    }

    // The record of a document the window handed back.
    TMenuKeysDocument* AsMenuKeysDocument(TEditorForm* form) const
    {
        for (const auto& document : Documents)
            if (document->Form.get() == form)
                return document.get();
        // Callers use the result without a null check, so a form passed to this service must come
        // from Add. The failure recorded here names the cause before such a call goes wrong.
        ADD_FAILURE() << "a document the test did not make";
        return nullptr;
    }

    // Finding no record is a normal answer here: null, without the test failure that
    // AsMenuKeysDocument reports.
    TEditorForm* DocumentOfPage(TTabSheet* page) override
    {
        for (const auto& document : Documents)
            if (document->Page == page)
                return AsEditorForm(document.get());
        return nullptr;
    }
    TTabSheet* PageOf(TEditorForm* document) override { return AsMenuKeysDocument(document)->Page; }
    TChildForm* WindowOf(TEditorForm* document) override { return AsMenuKeysDocument(document)->Window; }
    void MoveTo(TEditorForm*, TChildForm*) override {}
    bool CloseQuery(TEditorForm* document) override
    {
        // Logged before the answer is given, so a refused close shows up in the log as well.
        Log.push_back(u"ask " + AsMenuKeysDocument(document)->FileName);
        return AsMenuKeysDocument(document)->AllowClose;
    }
    void Close(TEditorForm*) override {}
    // Undoes what Add registered but leaves the record in Documents. A test can therefore still
    // read its file name and the log after the window has let the document go.
    void Free(TEditorForm* document) override
    {
        TMenuKeysDocument* fake = AsMenuKeysDocument(document);
        Log.push_back(u"free " + fake->FileName);
        // The page must leave the page control while the pointer is still at hand; clearing Page
        // afterwards keeps DocumentOfPage from matching the old page.
        fake->Page->SetPageControl(nullptr);
        fake->Page = nullptr;
        EditorForms->Remove(document);
        EditorFormsByActivation->Remove(document);
    }
    void Focus(TEditorForm* document) override { ++AsMenuKeysDocument(document)->Focused; }
    int FocusedPane(TEditorForm*) override { return 0; }
    TNotePad* NotePadOf(TEditorForm* document) override { return AsMenuKeysDocument(document)->Editor; }
    // The document has a single pane, so this gives the same control as NotePadOf: null when the
    // document was added without an editor.
    TNotePad* ActivePaneOf(TEditorForm* document) override { return AsMenuKeysDocument(document)->Editor; }
    String Hint(TEditorForm* document) override { return AsMenuKeysDocument(document)->FileName; }
    String FileName(TEditorForm* document) override { return AsMenuKeysDocument(document)->FileName; }
    // Built anew from the record at each call, so a test that flips Modified gets the new state
    // the next time the window asks.
    TCaptionState CaptionState(TEditorForm* document) override
    {
        TCaptionState state;
        state.FileName = AsMenuKeysDocument(document)->FileName;
        state.UntitledName = u"無題";
        state.Modified = AsMenuKeysDocument(document)->Modified;
        return state;
    }
    void UpdateIcon(TEditorForm*) override {}
    void UpdateChildActions(TEditorForm*) override {}
    void ApplyEditorOptions(TEditorForm*, bool) override {}
    void ApplyOptions(TEditorForm*, const TOptionsApplyPlan&, bool) override {}
    void Post(TEditorForm*, uint32_t) override {}
    bool Execute(TEditorForm* document, StringView actionName) override
    {
        AsMenuKeysDocument(document)->Executed.emplace_back(actionName);
        // True whatever the name is, so the caller sees the command as carried out.
        return true;
    }
};

// The least a window needs from the program: real settings it can read and change, and empty
// answers for image lists and opening files. Plugin notices and workspace saves go nowhere.
class TMenuKeysHost final : public IChildFormHost {
public:
    TProgramSettings Program;
    // Handed out by reference, so a test and the window work on the same settings object.
    TProgramSettings& Settings() override { return Program; }
    TSharedImageLists* ImageLists() override { return nullptr; }
    TEditorForm* OpenFile(TChildForm*, const String&) override { return nullptr; }
    void NotifyPlugins(HWND, uint32_t, intptr_t) override {}
    void SaveWorkspace() override {}
    void ClearSpellIgnoreList() override {}
    void OptionsApplied(bool) override {}
    bool OpenInNewWindow() override { return false; }
    int StartShowCommand() override { return SW_SHOWNORMAL; }
    // Returns a copy of Hooked, so a service installed later reaches the window only when it asks
    // again.
    TWindowServices Services() override { return Hooked; }
    TWindowServices Hooked; // the services a test installs
};

// Installs the fake host and document service as the program's globals, then takes them away
// again. A test calls NewShownWindow first and then Documents.Add with that window. TearDown
// closes the windows while the globals still point at the fakes, and only afterwards clears them.
class MenuKeysFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        Host.Program.Options.TrayIcon = true; // closing the last window does not end the test program
        // Both globals point at members of the fixture, so they must be set before a window is
        // made and reset before the fixture is destroyed.
        ChildFormHost = &Host;
        WindowDocuments = &Documents;
        SetSettingsFilePath(u""); // nothing read or written
        // A clipboard that stays busy fails the case: the warning box would wait for a click that never
        // comes.
        ClipboardWarning = [](const String& text) { ADD_FAILURE() << "clipboard warning: " << StringToUtf8(text); };
    }

    void TearDown() override
    {
        // Loops over a copy, because a window that closes leaves ChildForms and would upset an
        // iteration over the list itself.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        // Waits with the services still in place, since a closing window may call them. An EXPECT
        // rather than an ASSERT, so that the globals below are reset even when a window stays
        // open.
        EXPECT_TRUE(PumpUntil([] { return ChildForms->Count() == 0; })) << "the test's windows did not close";
        ChildFormHost = nullptr;
        WindowDocuments = nullptr;
        ClipboardWarning = nullptr;
        // Documents that never went through Free are still listed. Their forms die with the
        // Documents member, so the entries go first or the next test would find dangling pointers.
        while (EditorForms->Count() > 0)
            EditorForms->Remove(EditorForms->Get(0));
        while (EditorFormsByActivation->Count() > 0)
            EditorFormsByActivation->Remove(EditorFormsByActivation->Get(0));
    }

    // Returns once the window has finished initializing, so a test can add documents and send
    // input at once. The window belongs to the application and is closed by TearDown, not by the
    // caller.
    TChildForm* NewShownWindow()
    {
        TChildForm* window = CreateForm<TChildForm>(&Application());
        window->Show();
        EXPECT_TRUE(PumpUntil([&] { return !window->IsInitializing(); })) << "the shown window did not finish starting";
        return window;
    }

    // Both outlive TearDown, which needs them while the windows close.
    TMenuKeysHost Host;
    TMenuKeysDocuments Documents;
};
