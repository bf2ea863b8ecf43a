// The plug-in messages of find and replace, regular expressions, commands, the status and output bars,
// the version, redrawing and the run-macro message.
#include "app/extensions/PluginMessages.h"

#include "app/common/FileHelpers.h"
#include "app/extensions/Plugin.h"
#include "app/extensions/PluginMessageContext.h"
#include "app/shell/MainState.h"
#include "app/window/DynamicActions.h"
#include "app/window/OutputConsole.h"
#include "app/window/WindowActions.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/Path.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/OnigRegEx.h"
#include "engine/language/OnigmoRegEx.h"
#include "engine/text/UndoList.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/StatusBar.h"

#include <map>
#include <memory>

// The settings record's fields, not the system's dialog functions.
#undef FindText
#undef ReplaceText

using namespace PluginApi;

namespace {

// One window's regular-expression engine, made at the first use and kept with the window.
std::map<HWND, std::unique_ptr<TCustomOnigRegEx>>& RegexEngines()
{
    // The map is built at the first call. An entry stays until ForgetPluginWindow erases its
    // handle.
    static std::map<HWND, std::unique_ptr<TCustomOnigRegEx>> engines;
    return engines;
}

// Looking up an unknown handle adds an empty entry, which is filled here at once. FindOnig is read
// just at that moment, so a later change of the setting does not reach a window that already has
// its engine. Without MainState the window gets the Onigmo engine.
TCustomOnigRegEx& WindowRegex(TChildForm& window)
{
    auto& engine = RegexEngines()[window.Handle()];
    if (!engine) {
        if (MainState && MainState->Settings.Search.FindOnig)
            engine = std::make_unique<TOnigRegEx>();
        else
            engine = std::make_unique<TOnigmoRegEx>();
    }
    return *engine;
}

// Compiles pattern unless the engine holds it compiled with the same case option; then one forward
// search over the whole subject. True on a match.
bool RegexSearch(TChildForm& window, int32_t flags, const char16_t* pattern, const char16_t* subject,
                 TCustomOnigRegEx*& used)
{
    // On this early way out the caller's engine pointer stays as it was, so callers use it only
    // after a true result.
    if (!pattern || !subject)
        return false;
    TCustomOnigRegEx& regex = WindowRegex(window);
    used = &regex;
    const bool matchCase = flags == static_cast<int32_t>(HMF_MATCHCASE);
    const String text(pattern);
    // Both the text and the case option must agree before the compiled pattern is reused. A
    // plug-in that walks through a text with one pattern thus has it compiled once, while a change
    // of case alone compiles it again.
    if (!(regex.GetCompiled() && regex.GetPattern() == text && regex.GetIgnoreCase() == !matchCase))
        regex.Compile(text, matchCase);
    if (!regex.GetCompiled())
        return false;
    regex.SetSubject(subject);
    const auto length = static_cast<int>(std::char_traits<char16_t>::length(subject));
    // The engine counts positions from 1, so the search starts at 1 and the callers subtract 1
    // from GetMatchPos() to get an index.
    return regex.Search(1, length, length, true, false, {});
}

// The options of an HM_FIND or HM_REPLACE call: the program-wide ones with the call's texts and bits (the
// direction only when asked). Without HMF_RESTOREOPTIONS they become the program-wide ones.
TSearchCall SearchCall(TMainState& state, const String& findText, const String* replaceText, uint32_t flags,
                       bool direction)
{
    TSearchCall call = TSearchCall::Take(state);
    TSearchSettings& s = call.Search;
    s.FindText = findText;
    // A find passes null here and keeps the program's replacement text. An empty replacement is
    // not null and does overwrite it.
    if (replaceText)
        s.ReplaceText = *replaceText;
    // A replace leaves the direction as taken from the program; a find without HMF_NEXT sets it to
    // 0.
    if (direction)
        call.Direction = (flags & HMF_NEXT) ? 1 : 0;
    // From here on a missing bit switches its option off; it does not mean "leave as set in the
    // program".
    s.FindMatchCase = (flags & HMF_MATCHCASE) != 0;
    s.FindWholeWord = (flags & HMF_WHOLEWORD) != 0;
    s.FindAround = (flags & HMF_AROUND) != 0;
    s.FindRegEx = (flags & HMF_REGEX) != 0;
    s.FindMigemo = (flags & HMF_MIGEMO) != 0;
    s.FindFuzzy = (flags & HMF_FUZZY) != 0;
    call.SelOnly = (flags & HMF_SELONLY) != 0;
    s.OnigOptionNotBOL = (flags & HMF_NOTBOL) != 0;
    s.OnigOptionNotEOL = (flags & HMF_NOTEOL) != 0;
    // Put comes after the last option is set, so that the program receives the complete set of
    // this call.
    if (!(flags & HMF_RESTOREOPTIONS))
        call.Put(state);
    return call;
}

LRESULT AnswerFind(const TPluginCall& call)
{
    TEditorForm* document = call.ActiveDocument();
    if (!document || !MainState)
        return 0;
    const auto flags = static_cast<uint32_t>(call.WParam);
    TSearchCall search = SearchCall(*MainState, call.TextParam(call.LParam), nullptr, flags, true);
    return (flags & HMF_FINDALL) ? document->FindAll(search) : (document->Find(search, false, false) ? 1 : 0);
}

LRESULT AnswerReplace(const TPluginCall& call)
{
    BeginUndoGroup();
    TEditorForm* document = call.ActiveDocument();
    if (!document || !MainState)
        return 0;
    String findText, replaceText;
    // lParam holds two texts back to back, each with its own terminating zero. For "abc", zero,
    // "xy", zero the find text has size 3 and the replacement starts at texts + 4. With an empty
    // find text the second one is not read, and a null address leaves both empty.
    if (const auto* texts = reinterpret_cast<const char16_t*>(call.LParam)) {
        findText = texts;
        if (!findText.empty())
            replaceText = texts + findText.size() + 1;
    }
    // This test stands before SearchCall, so a replace refused on a read-only document does not
    // change the program-wide search options either.
    if (document->NotePad->ReadOnly())
        return 0;
    const auto flags = static_cast<uint32_t>(call.WParam);
    TSearchCall search = SearchCall(*MainState, findText, &replaceText, flags, false);
    return (flags & HMF_REPLACEALL) ? document->ReplaceAll(search) : (document->Replace(search) ? 1 : 0);
}

LRESULT AnswerRegexMatch(const TPluginCall& call)
{
    auto* info = call.Pointer<TRegexMatchInfo>(call.LParam);
    if (!info)
        return 0;
    TCustomOnigRegEx* regex = nullptr;
    const WideChar* start = nullptr;
    const WideChar* end = nullptr;
    LRESULT result = 0;
    try {
        const auto* subject = reinterpret_cast<const char16_t*>(info->pszSubject);
        if (RegexSearch(call.Window, info->nFlags, reinterpret_cast<const char16_t*>(info->pszPattern), subject, regex)) {
            // The addresses handed back point into the plug-in's own subject. With subject "xxab"
            // and pattern "ab" the match position is 3 and its length 2, so start is subject + 2
            // and end is subject + 4.
            start = info->pszSubject + (regex->GetMatchPos() - 1);
            end = start + regex->GetMatchLength();
            result = 1;
        }
    } catch (...) {
        // Errors of the engine end the message with what it has.
    }
    // The addresses are written after a failed search too, as null, so the plug-in does not keep
    // those of an earlier match. Each of the three may be left out by passing null.
    if (info->ppszStart)
        *info->ppszStart = start;
    if (info->ppszEnd)
        *info->ppszEnd = end;
    // Next is the same as end. After an empty match it therefore equals start, and a plug-in that
    // loops has to step on by itself.
    if (info->ppszNext)
        *info->ppszNext = end;
    return result;
}

// The match is looked for in pszSubject, but the replacement is made at the same position in the
// text already standing in pszOutput. The two are expected to hold the same text when the plug-in
// calls.
LRESULT AnswerRegexReplace(const TPluginCall& call)
{
    auto* info = call.Pointer<TRegexReplaceInfo>(call.LParam);
    if (!info)
        return 0;
    try {
        TCustomOnigRegEx* regex = nullptr;
        if (!RegexSearch(call.Window, info->nFlags, reinterpret_cast<const char16_t*>(info->pszPattern),
                         reinterpret_cast<const char16_t*>(info->pszSubject), regex))
            return 0;
        if (!info->pszReplace || !*info->pszReplace)
            return 1;
        if (!info->pszOutput || info->cchOutput < 1)
            return 1;
        const String expansion = regex->Expand(TOnigRegEx::ConvertReplaceText(reinterpret_cast<const char16_t*>(info->pszReplace)));
        // The output buffer is read no further than its size says, even when its text is unterminated.
        String output;
        for (int32_t i = 0; i < info->cchOutput && info->pszOutput[i]; ++i)
            output += static_cast<char16_t>(info->pszOutput[i]);
        // With "a12b", a match on "12" and the expansion "#", the position is 1 and the length 2;
        // erasing and inserting there gives "a#b". A position behind the end of the output leaves
        // it as it is, and the erased length is cut to what the output holds.
        const auto position = static_cast<size_t>(regex->GetMatchPos() - 1);
        if (position <= output.size()) {
            output.erase(position, std::min(static_cast<size_t>(regex->GetMatchLength()), output.size() - position));
            output.insert(position, expansion);
        }
        CopyCut(output, info->pszOutput, info->cchOutput);
        return 1;
    } catch (...) {
        // The plug-in learns of the failure from the result; no exception goes back into it.
        return 0;
    }
}

// A module handle leads to its plug-in, and the plug-in's DLL path to the TPluginAction in this
// window's list. 0 means that no command was found: unknown module, no action list or no matching
// action.
int32_t PluginCommandId(TChildForm& window, HMODULE module)
{
    const TPlugin* plugin = PluginItems ? PluginItems->FindByModule(module) : nullptr;
    if (!plugin || !window.Actions())
        return 0;
    TActionList& list = *window.Actions();
    for (int i = 0; i < list.ActionCount(); ++i)
        if (auto* action = dynamic_cast<TPluginAction*>(list.Actions(i)); action && SameText(action->FileName, plugin->FileName()))
            return action->HelpContext;
    return 0;
}

LRESULT AnswerRunMacro(const TPluginCall& call)
{
    auto* info = call.Pointer<TRunMacroInfo>(call.LParam);
    if (!info)
        return 0;
    TPluginMacroRunner& runner = PluginMacroRunner();
    TPluginMacroRun run;
    run.FromText = (info->nFlags & 1) != 0;
    run.Async = (info->nFlags & 0x200) != 0;
    if (run.FromText) {
        run.Text = info->pszText ? String(reinterpret_cast<const char16_t*>(info->pszText)) : String();
        if (run.Text.empty())
            return 0;
        // nLang is translated into the engine number of the run. A value without a case of its
        // own, 2 among them, takes engine 1. A run from a file does not come here and keeps the
        // default engine of TPluginMacroRun.
        switch (info->nLang) {
        case 0: run.Engine = 3; break;
        case 1: run.Engine = 8; break;
        case 3: run.Engine = 2; break;
        default: run.Engine = 1; break;
        }
    } else {
        const String name = info->pszFileName ? String(reinterpret_cast<const char16_t*>(info->pszFileName)) : String();
        // The runner's callbacks may be unset, so each is tested before its call. Without a macro
        // folder the name is used as the plug-in gave it.
        const String folder = runner.MacrosFolder ? runner.MacrosFolder() : String();
        // Relative names are taken from the macro folder; the current folder is not changed for it.
        run.FileName = name.empty() || folder.empty() ? name : ExpandFileNameFrom(folder, name);
        if (run.FileName.empty() || !FileExistsSafe(run.FileName)) {
            const String text = Format(MacroPathNotFoundText, {run.FileName});
            if (runner.ShowWarning)
                runner.ShowWarning(text);
            else
                Application().MessageBox(text, u"Vesk", MB_OK | MB_ICONWARNING);
            return 0;
        }
    }
    TPluginMacroResult outcome;
    // The mark has to be taken back on both ways out, or the window would stay marked as running a
    // macro. The exception is passed on to HandlePluginMessage, which turns it into the error
    // result.
    call.Window.SetMacroRunning(true);
    try {
        if (runner.Run)
            outcome = runner.Run(call.Window, run);
    } catch (...) {
        call.Window.SetMacroRunning(false);
        throw;
    }
    call.Window.SetMacroRunning(false);
    // The error position goes back before the result is judged, so the plug-in gets it for a run
    // that did not take place as well. The column is the x part, the line the y part.
    if (run.FromText)
        info->ptError = {outcome.ErrorColumn, outcome.ErrorLine};
    // The step through int32_t makes the value negative, so it is sign-extended where LRESULT has
    // 64 bits.
    if (!outcome.Ran)
        return static_cast<LRESULT>(static_cast<int32_t>(0x80004005)); // no engine took the run
    // The active document is asked for after the run, because the macro may have closed or changed
    // it.
    TEditorForm* document = call.ActiveDocument();
    if (!document)
        return static_cast<LRESULT>(static_cast<int32_t>(0x80004005));
    document->NotePad->Invalidate();
    document->UpdateChildActions();
    document->UpdateStatusBar();
    return 0;
}

} // namespace

// This must be called when a window goes away. Windows can give the same handle to a later window,
// which would otherwise inherit the old engine. A handle without an entry is ignored.
void ForgetPluginWindow(HWND window) { RegexEngines().erase(window); }

namespace {

LRESULT AnswerGetCmdId(const TPluginCall& call)
{
    return PluginCommandId(call.Window, reinterpret_cast<HMODULE>(call.LParam));
}

TAction* ActionOfCommandId(TChildForm& window, WPARAM id)
{
    return window.Actions() ? FindActionByCommandId(*window.Actions(), static_cast<int32_t>(id)) : nullptr;
}

LRESULT AnswerQueryStatus(const TPluginCall& call)
{
    TAction* action = ActionOfCommandId(call.Window, call.WParam);
    if (!action)
        return 0;
    // The check state is written as -1 or 0 and is optional; the enabled state is the result. An
    // unknown id returns above and leaves the caller's variable untouched.
    if (auto* checked = call.Pointer<Bool32>(call.LParam))
        *checked = action->Checked() ? -1 : 0;
    return action->Enabled() ? 1 : 0;
}

LRESULT AnswerExecCommand(const TPluginCall& call)
{
    TChildForm& window = call.Window;
    BeginUndoGroup();
    if (TAction* action = ActionOfCommandId(window, call.WParam)) {
        // The command does not come from a popup menu here, so the component remembered from an
        // earlier popup is cleared before the action can look at it.
        if (TPopupMenu* menu = window.WindowVertPopupMenu())
            menu->SetPopupComponent(nullptr);
        if (TPopupMenu* menu = window.WindowHorzPopupMenu())
            menu->SetPopupComponent(nullptr);
        action->Execute();
    }
    return 0;
}

LRESULT AnswerSetStatus(const TPluginCall& call)
{
    if (TStatusBar* bar = call.Window.StatusBar(); bar && bar->Panels().Count() > 0)
        bar->Panels()[0].SetText(call.TextParam(call.LParam));
    return 0;
}

LRESULT AnswerGetStatus(const TPluginCall& call)
{
    TStatusBar* bar = call.Window.StatusBar();
    const String text = bar && bar->Panels().Count() > 0 ? bar->Panels()[0].Text() : String();
    return AnswerText(text, BufferSize(call.WParam), call.Buffer());
}

// The text is appended first, then the bits act in the order 1 show, 2 hide, 4 focus, 8 clear.
// With 1 and 4 together the bar is visible by the time the focus is asked for; with 8 the text
// just appended is cleared too.
LRESULT AnswerOutput(const TPluginCall& call)
{
    TChildForm& window = call.Window;
    const WPARAM w = call.WParam;
    TMemo* memo = window.OutputBar();
    if (!memo)
        return 1;
    const String text = call.TextParam(call.LParam);
    if (!text.empty()) {
        const int end = static_cast<int>(memo->Text().size());
        // An empty selection at the end makes SetSelText append instead of replacing what the user
        // has selected.
        memo->SetSelStart(end);
        memo->SetSelLength(0);
        memo->SetSelText(text);
    }
    // The bar is shown and hidden directly, not through the View command, which a macro being
    // recorded would take down as a line of its own.
    if (w & 1)
        window.OutputConsole().ShowOutputBar(true);
    if (w & 2)
        window.OutputConsole().HideOutputBar();
    if ((w & 4) && memo->Visible() && memo->HandleAllocated())
        memo->SetFocus();
    if (w & 8) {
        memo->SetText({});
        // The start of the input is reset with the text, since the old position would point into
        // text that is gone.
        window.OutputConsole().SetInputStart(-1);
    }
    return 1;
}

LRESULT AnswerGetOutput(const TPluginCall& call)
{
    TMemo* memo = call.Window.OutputBar();
    const String text = memo ? memo->Text() : String();
    return text.empty() ? 0 : AnswerText(text, BufferSize(call.WParam), call.Buffer());
}

LRESULT AnswerGetVersion(const TPluginCall&) { return VersionNumber(GetProgramVersion()); }

LRESULT AnswerSetRedraw(const TPluginCall& call)
{
    if (call.WParam == 0)
        call.Window.BeginUpdate();
    else
        call.Window.EndUpdate();
    return 0;
}

LRESULT AnswerProcessMessages(const TPluginCall&)
{
    try {
        // An exception from the idle work is reported here, so the waiting messages are still
        // served afterwards. Serving them can bring further plug-in messages into
        // HandlePluginMessage before this one has returned.
        Application().Idle();
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    Application().ProcessMessages();
    return 0;
}

// The messages of this file and their answers.
struct TCommandMessage {
    UINT Msg;
    LRESULT (*Answer)(const TPluginCall& call);
};

// A new message needs its row here. If it carries no address it also belongs in
// PluginMessageCarriesPointer, whose default is to assume one.
constexpr TCommandMessage CommandMessages[] = {
    {HM_FIND, &AnswerFind},
    {HM_REPLACE, &AnswerReplace},
    {HM_REGEXMATCH, &AnswerRegexMatch},
    {HM_REGEXREPLACE, &AnswerRegexReplace},
    {HM_GETCMDID, &AnswerGetCmdId},
    {HM_QUERYSTATUS, &AnswerQueryStatus},
    {HM_EXECCOMMAND, &AnswerExecCommand},
    {HM_SETSTATUS, &AnswerSetStatus},
    {HM_GETSTATUS, &AnswerGetStatus},
    {HM_OUTPUT, &AnswerOutput},
    {HM_GETOUTPUT, &AnswerGetOutput},
    {HM_GETVERSION, &AnswerGetVersion},
    {HM_SETREDRAW, &AnswerSetRedraw},
    {HM_PROCESSMESSAGES, &AnswerProcessMessages},
    {HM_RUNMACRO, &AnswerRunMacro},
};

} // namespace

bool AnswerCommandMessage(const TPluginCall& call, LRESULT& result)
{
    result = 0;
    for (const TCommandMessage& row : CommandMessages)
        if (row.Msg == call.Msg) {
            result = row.Answer(call);
            return true;
        }
    return false;
}
