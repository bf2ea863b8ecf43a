// Test stand-ins for the services above the editor window (TWindowServices): each answer is a function
// a test sets; an unset one answers as a window without that service would.
#pragma once

#include "app/window/MacroHooks.h"
#include "app/window/MarkerCommands.h"
#include "app/window/PluginHooks.h"
#include "app/window/WindowCommands.h"

#include <functional>
#include <vector>

// Most overrides forward to the std::function member of the matching name, and each call is
// guarded because invoking an empty std::function throws std::bad_function_call. Overrides without
// such a member ignore their arguments and give a fixed answer, so a test cannot observe those
// calls until a member is added. The classes below follow the same scheme. The functions run
// synchronously inside the window's call, so whatever a lambda captures by reference must live as
// long as the fake is installed.
class TFakePlugins final : public IWindowPlugins {
public:
    std::function<std::vector<TPluginActionItem>()> OnItems;
    std::function<void(HWND window, uint32_t event, intptr_t param)> OnNotify;
    std::function<bool(TChildForm& window, TMessage& message)> OnWindowMessage;
    std::function<void(TChildForm& window, bool check)> OnFormatHtml;
    std::function<bool(int index, HWND window)> OnHasProperties;
    std::function<void(int index, HWND window)> OnShowProperties;
    std::function<void(TChildForm& window, int index)> OnCustomizePlugins, OnCustomizeTools, OnEditToolProperties;

    std::vector<TPluginActionItem> Items() override { return OnItems ? OnItems() : std::vector<TPluginActionItem>{}; }
    void Execute(int, HWND) override {}
    // checked is written even though the answer is false, so a caller that reads it anyway gets a
    // defined value.
    bool QueryStatus(int, HWND, bool& checked) override
    {
        checked = false;
        return false;
    }
    // The && doubles as the guard: with nothing set it yields false before the call is reached.
    bool HasProperties(int index, HWND window) override { return OnHasProperties && OnHasProperties(index, window); }
    void ShowProperties(int index, HWND window) override
    {
        if (OnShowProperties)
            OnShowProperties(index, window);
    }
    void Notify(HWND window, uint32_t event, intptr_t param) override
    {
        if (OnNotify)
            OnNotify(window, event, param);
    }
    // message is passed on by reference, so a test function can change it for the caller as well
    // as choose the result.
    bool WindowMessage(TChildForm& window, TMessage& message) override
    {
        return OnWindowMessage && OnWindowMessage(window, message);
    }
    bool PreTranslate(HWND, MSG&) override { return false; }
    void FrameShown(TChildForm&) override {}
    void FrameClosing(TChildForm&) override {}
    void CustomizePlugins(TChildForm& window, int index) override
    {
        if (OnCustomizePlugins)
            OnCustomizePlugins(window, index);
    }
    void CustomizeTools(TChildForm& window, int index) override
    {
        if (OnCustomizeTools)
            OnCustomizeTools(window, index);
    }
    void EditToolProperties(TChildForm& window, int index) override
    {
        if (OnEditToolProperties)
            OnEditToolProperties(window, index);
    }
    void FormatSql(TChildForm&) override {}
    void FormatHtml(TChildForm& window, bool check) override
    {
        if (OnFormatHtml)
            OnFormatHtml(window, check);
    }
};

class TFakeMarkers final : public IWindowMarkers {
public:
    std::function<int()> OnDefaultColor;
    std::function<bool()> OnAutoMarker;
    // Not linked to OnAutoMarker: setting the flag does not change what AutoMarker answers. A test
    // that wants to read back what was set lets both functions share one variable.
    std::function<void(bool on)> OnSetAutoMarker;
    std::function<void(TChildForm& window)> OnApplyMarkers;
    std::function<bool(int selected)> OnCustomizeDialog;

    int DefaultColor() override { return OnDefaultColor ? OnDefaultColor() : 0; }
    bool AutoMarker() override { return OnAutoMarker && OnAutoMarker(); }
    void SetAutoMarker(bool on) override
    {
        if (OnSetAutoMarker)
            OnSetAutoMarker(on);
    }
    void ApplyMarkers(TChildForm& window) override
    {
        if (OnApplyMarkers)
            OnApplyMarkers(window);
    }
    // The window is dropped here, so a test function sees the selected index but not which window
    // asked.
    bool CustomizeDialog(TChildForm&, int selected) override { return OnCustomizeDialog && OnCustomizeDialog(selected); }
    void FillMarkersBar(TChildForm&) override {}
    bool RefreshAutoMarker(TEditorForm&) override { return false; } // the window's own word
    void DocumentCreated(TEditorForm&) override {}
};

// Works in two ways: Items and RunEventMacros go to functions a test sets, while StopMacro and
// RunCommandLineMacro need no setup and append to Log and LogWindows for the test to compare
// afterwards.
class TFakeMacros final : public IWindowMacros {
public:
    std::function<std::vector<TMacroActionItem>()> OnItems;
    std::function<void(TChildForm& window, int32_t events)> OnRunEventMacros;

    std::vector<TMacroActionItem> Items() override { return OnItems ? OnItems() : std::vector<TMacroActionItem>{}; }
    void BindCommands(TChildForm&) override {}
    void ExecuteMacroAction(TChildForm&, TAction&) override {}
    void RunEventMacros(TChildForm& window, int32_t events) override
    {
        if (OnRunEventMacros)
            OnRunEventMacros(window, events);
    }
    bool InsertDroppedMacro(TChildForm&, const String&, const String&) override { return false; }
    void RunMacroText(TChildForm&, const String&, bool) override {}
    // Both lists grow together, so entry i of LogWindows is the window of entry i of Log. Keep the
    // two pushes paired when adding another logged call.
    void StopMacro(TChildForm& window) override
    {
        Log.push_back(u"stop");
        LogWindows.push_back(&window);
    }
    // The prefix keeps the two kinds of run apart in the log: C:\m.js gives "run C:\m.js", and
    // "handed over C:\m.js" when handedOver is true.
    void RunCommandLineMacro(TChildForm& window, const String& fileName, bool handedOver) override
    {
        Log.push_back(String(handedOver ? u"handed over " : u"run ") + fileName);
        LogWindows.push_back(&window);
    }
    // The stops and command-line runs asked for, in order, and the window of each.
    std::vector<String> Log;
    // Borrowed pointers, meant for comparing identities. An entry dangles once its window is
    // freed, so do not dereference it after a close.
    std::vector<TChildForm*> LogWindows;
};

class TFakeProgram final : public IWindowProgram {
public:
    std::function<bool(StringView actionName)> OnRunMainFormAction;
    std::function<void(TChildForm& window)> OnShowAboutBox;
    std::function<void(TChildForm& window, TShortCutMap& keys)> OnExecuteKeyMapDialog;
    // keys and menu arrive as non-const references, so a test function can play the user's edits
    // on the caller's own objects before it returns its verdict.
    std::function<bool(TChildForm& window, TShortCutMap& keys, TPopupMenu& menu)> OnExecutePopupMenuCustomize;
    std::function<void(TChildForm& window, TNotePad& editor, const String& fileName)> OnExecuteWordCompletion;
    std::function<bool(TForm& owner, TOptions& options, TFont& font)> OnExecuteFontCustomize;
    std::function<bool(TForm& owner, TActionList& actions, TToolBar& bar)> OnExecuteToolBarCustomize;

    void ArrangeWindows(TWindowArrangement) override {}
    // False while nothing is set, which tells the window that no main form ran the command. The
    // save-and-close-all test in FileCommandsTest switches between the two paths by setting and
    // clearing this function.
    bool RunMainFormAction(StringView actionName) override
    {
        return OnRunMainFormAction && OnRunMainFormAction(actionName);
    }
    void ShowAboutBox(TChildForm& window) override
    {
        if (OnShowAboutBox)
            OnShowAboutBox(window);
    }
    void ExecuteKeyMapDialog(TChildForm& window, TShortCutMap& keys) override
    {
        if (OnExecuteKeyMapDialog)
            OnExecuteKeyMapDialog(window, keys);
    }
    bool ExecutePopupMenuCustomize(TChildForm& window, TShortCutMap& keys, TPopupMenu& menu) override
    {
        return OnExecutePopupMenuCustomize && OnExecutePopupMenuCustomize(window, keys, menu);
    }
    void ExecuteWordCompletion(TChildForm& window, TNotePad& editor, const String& fileName) override
    {
        if (OnExecuteWordCompletion)
            OnExecuteWordCompletion(window, editor, fileName);
    }
    bool ExecuteFontCustomize(TForm& owner, TOptions& options, TFont& font) override
    {
        return OnExecuteFontCustomize && OnExecuteFontCustomize(owner, options, font);
    }
    bool ExecuteToolBarCustomize(TForm& owner, TActionList& actions, TToolBar& bar) override
    {
        return OnExecuteToolBarCustomize && OnExecuteToolBarCustomize(owner, actions, bar);
    }
};
