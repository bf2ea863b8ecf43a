// TChildForm: applying changed options to every window and document.
#include "app/window/ChildForm.h"

#include "app/options/OptionsForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/window/ChildFormHost.h"
#include "app/window/FrameEffect.h"
#include "app/window/ProgramEngines.h"
#include "app/window/ActionTable.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowTexts.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "base/StringList.h"
#include "engine/language/HunSpell.h"
#include "engine/language/RegExEngine.h"
#include "editor/view/DWriteContext.h"
#include "editor/view/SharedEngines.h"
#include "ui/controls/AccentColor.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/SystemApi.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Screen.h"

#include <utility>


// Compares a snapshot of the options taken before a change with the options afterwards, and lets
// the resulting plan decide which of the costlier steps run. Shared services come first (accent
// colour, dark mode, regex engine, DirectWrite, dictionary), then the windows, then the documents,
// so the later steps already meet the new services. The change comes either from a dialog or from
// a script that has already edited the options; key assignments are handed out and saved only in
// the dialog case. ShowOptionsDialog, when set, stands in for the built-in dialog.
std::function<bool(TChildForm& window, TShortCutMap& keys, const TOptionsStart& start)> ShowOptionsDialog;
// The page, and on the keyboard page the command, that the window's popup commands ask for.

namespace {

// A copy, so the loops that use it do not walk ChildForms itself and BeginUpdate and EndUpdate
// reach the same windows. It is empty when ChildForms is null.
std::vector<TChildForm*> AllWindows()
{
    std::vector<TChildForm*> windows;
    if (ChildForms)
        windows.assign(ChildForms->begin(), ChildForms->end());
    return windows;
}

// A folder of that name counts as missing, and so does a path whose attributes cannot be read.
bool FileExistsAt(const String& path)
{
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The options dialog over the window with the program's records, theme list and this key map.
bool RunOptionsDialog(TChildForm& window, TProgramSettings& settings, TShortCutMap& keys, const TOptionsStart& start)
{
    // Gives the dialog the default keys of a command as text; an unknown name gives an empty
    // string.
    const auto builtInKeys = [](const String& actionName) {
        const TActionDef* action = FindActionDefByName(actionName);
        return action ? GetShortCutsText(DefaultActionKeys(*action, ClassLibraryShortCuts()), ClassLibraryShortCuts())
                      : String();
    };
    return ExecuteOptionsDialog(&window, settings.Options, settings.HTMLOptions, settings.SQLOptions,
                                settings.NotePadOptions, settings.ThemeName, ThemeItems(), keys,
                                settings.Search.FindOnig, builtInKeys, start);
}

} // namespace

// Returns false without settings or when the dialog is cancelled. A non-null scriptBefore means
// the options are already changed and holds their old state.
bool TChildForm::ExecuteOptions(const TOptionsStart& start, const TOptionsSnapshot* scriptBefore)
{
    TProgramSettings* settings = Settings();
    if (!settings)
        return false;
    TOptions& options = settings->Options;
    const bool fromScript = scriptBefore != nullptr;
    // Must precede the dialog, which edits the options in place; taken later, both snapshots would
    // agree and the plan would find no change.
    const TOptionsSnapshot before = fromScript ? *scriptBefore : TakeOptionsSnapshot(options, settings->Search.FindOnig);
    TShortCutMap keys;
    if (!fromScript)
        keys = GetShortCutList(*ActionList);
    options.VerticalChanged = false;
    if (!fromScript && !(ShowOptionsDialog ? ShowOptionsDialog(*this, keys, start) : RunOptionsDialog(*this, *settings, keys, start))) {
        UpdateEditors(false); // the dialog previewed its edits in the documents
        return false;
    }
    const TOptionsApplyPlan plan = PlanOptionsApply(before, TakeOptionsSnapshot(options, settings->Search.FindOnig));

    SystemAccentColor().SetEnabled(options.AccentColors);
    // The first argument is 18362 for that Windows build or a later one, and 0 for an older one.
    if (plan.DarkModeChanged && AppliesDarkModeChange(WindowsBuildAtLeast(18362) ? 18362u : 0u, IsDarkModeSupported())) {
        if (!DarkModeAvailable())
            InitDarkMode();
        if (DarkModeAvailable()) {
            // 2 allows dark mode without forcing it; otherwise it is forced on for 1 and off for
            // the rest.
            if (options.DarkMode == 2)
                AllowAppDarkMode(true);
            else
                ForceAppDarkMode(options.DarkMode == 1);
            ::SendMessageW(Application().Handle(), WM_THEMECHANGED, 0, 0);
            for (int i = 0; i < Screen().FormCount(); ++i) {
                ::TForm* form = Screen().Forms(i);
                if (!form->HandleAllocated())
                    continue;
                ::SendMessageW(form->Handle(), WM_THEMECHANGED, 0, 0);
                // The opposite state goes first and the real one last, so the title bar is redrawn
                // and ends as it was: the active form gets FALSE, then TRUE.
                const bool active = form == Screen().ActiveForm();
                ::SendMessageW(form->Handle(), WM_NCACTIVATE, active ? FALSE : TRUE, 0);
                ::SendMessageW(form->Handle(), WM_NCACTIVATE, active ? TRUE : FALSE, 0);
            }
        }
    }
    if (plan.SwapRegexEngine) {
        // ReplaceRegExEngine takes no argument, so the choice is stored beforehand.
        FindOnig = settings->Search.FindOnig;
        ReplaceRegExEngine();
    }
    if (ChildFormHost)
        ChildFormHost->ApplyMainFormOptions();
    if (options.DWriteEnabled && IsDWriteAvailable())
        if (TDWriteContext* context = GetDWriteContext()) {
            TDWriteParams params{options.Gamma,         options.EnhancedContrast, options.ClearTypeLevel,
                                 options.PixelGeometry, options.RenderingMode,    options.TextAntiAliasMode};
            // With automatic detection a null pointer is passed and the values gathered above go
            // unused.
            context->SetRenderingParams(options.DWriteAutoDetect ? nullptr : &params);
            std::vector<String> features;
            if (options.FontFeatures)
                for (int i = 0; i < options.FontFeatures->Count(); ++i)
                    features.push_back((*options.FontFeatures)[i]);
            context->SetFontFeatures(options.LigaturesEnabled, &features);
            context->HalfWidth = options.HalfWidthEnabled;
            // Without clearing, each run would add the same fonts again.
            context->ClearFallbackFonts();
            if (options.FallbackFonts)
                for (int i = 0; i < options.FallbackFonts->Count(); ++i)
                    context->AddFallbackFont((*options.FallbackFonts)[i]);
        }
    if (plan.LoadDictionary) {
        const String base = IncludeTrailingPathDelimiter(ProgramFolder()) + u"Dicts\\" + options.SpellDictName;
        const String dic = base + u".dic";
        const String aff = base + u".aff";
        // The .dic is tested first, so it alone is named when both files are missing.
        const String missing = !FileExistsAt(dic) ? dic : !FileExistsAt(aff) ? aff : String();
        if (missing.empty()) {
            if (SpellChecker)
                SpellChecker->LoadDictionary(options.SpellDictName);
        } else {
            Application().MessageBox(Format(DictionaryMissingFormat, {missing}), ProductName, MB_OK | MB_ICONWARNING);
            // Set before the documents are updated below, so ApplyOptions runs with spelling
            // already off.
            options.SpellEnabled = false;
        }
    }

    const std::vector<TChildForm*> windows = AllWindows();
    for (TChildForm* window : windows)
        window->BeginUpdate();
    try {
        for (TChildForm* window : windows) {
            window->ApplyTabOptions();
            window->UpdateLineNumbersIntervalAction();
            // After a script the key map is empty and would wipe the windows' shortcuts.
            if (!fromScript)
                SetShortCutList(*window->ActionList, keys);
            if (plan.WrapModeChanged) {
                // The order follows WrapMode: 1 checks ViewWrapByCharAction and unchecks the other
                // two.
                const char16_t* names[] = {u"ViewWrapNoneAction", u"ViewWrapByCharAction", u"ViewWrapByWindowAction"};
                for (int i = 0; i < 3; ++i)
                    if (TAction* action = window->Action(names[i]))
                        action->SetChecked(options.WrapMode == i);
            }
            window->UpdateTabImages();
        }
        if (WindowDocuments && EditorForms)
            for (TEditorForm* document : *EditorForms)
                WindowDocuments->ApplyOptions(document, plan, fromScript);
        for (TChildForm* window : windows) {
            window->UpdateColors();
            TFrameEffect& frame = window->FrameEffect();
            frame.SetType(options.UseMica);
            if (frame.Type() != 0)
                frame.Update();
        }
    } catch (...) {
        // Ends the update before passing the exception on, or the windows would stay locked.
        for (TChildForm* window : windows)
            window->EndUpdate();
        throw;
    }
    for (TChildForm* window : windows)
        window->EndUpdate();

    // Any window's list would do here, since the loop above gave them the same keys.
    if (!fromScript)
        ChangeSettingsFile([this](TMemIniFile& ini) { WriteKeyboardSettings(*ActionList, ini); });
    if (ChildFormHost)
        ChildFormHost->OptionsApplied(fromScript);
    // Comes last, so plug-ins and macros see windows whose update has ended.
    for (TChildForm* window : windows) {
        window->NotifyPlugins(WindowEvent::HE_MODECHANGED, 0);
        window->PostEventMacros(WindowEvent::HE_MODECHANGED, 0);
    }
    return true;
}
