// Switches, pending values, the hand-off queue and the first start's command line.
#include "CommandLineArgs.h"

#include "CommandLine.h"
#include "app/common/FileHelpers.h"
#include "app/common/ShellTexts.h"
#include "TextHelpers.h"
#include "base/Numbers.h"

#include <climits>

namespace {

bool HasWildcard(const String& text) { return text.find_first_of(u"*?") != String::npos; }

// A pending line or column: -1 the last one, a positive value itself, anything else the caller's.
int SettlePosition(int pending, int callerValue) noexcept
{
    // With a caller value of -1, a pending 12 gives 12, a pending -1 gives INT_MAX, and 0 (no
    // switch given, or a value that is not a number) gives -1.
    if (pending == -1)
        return INT_MAX;
    return pending > 0 ? pending : callerValue;
}

} // namespace

String DequoteMacroText(const String& text)
{
    if (text.empty() || text[0] != u'"')
        return text;
    String result;
    // Starts past the opening quote. For "a""b"c the pair at positions 2 and 3 adds one quote, and
    // the lone quote at 5 ends the text, so the result is a"b and the c is dropped.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] != u'"') {
            result += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'"') {
            result += u'"';
            ++i;
        } else {
            return result;
        }
    }
    return text; // no closing quote: the text as given
}

// Ends the reach of the switches: values such as line, encoding and macro file stay set from token
// to token until this runs. The open target goes with them, while the queue and its counters are
// left alone.
void TCommandLineProcessor::ResetPendingArgs()
{
    PendingActivate = false;
    PendingLineNext = false;
    PendingLine = 0;
    PendingColumnNext = false;
    PendingColumn = 0;
    PendingReadOnly = false;
    PendingTrayStart = false;
    PendingFindInFilesDialog = false;
    PendingReplaceInFilesDialog = false;
    PendingFindInFiles = false;
    PendingReplaceTextNext = false;
    PendingFindInFilesOptions = {};
    PendingMacroFileNext = false;
    PendingMacroFile.clear();
    PendingCodePageNext = false;
    PendingEncoding = feNone;
    PendingMacroTextNext = false;
    PendingMacroText.clear();
    ReplacementStart = false;
    OpenInNewWindow = false;
    TargetWindow = 0;
}

// Takes the token already lower-cased and returns false when it is no switch, so that the caller
// reads it as a value or a file. Most switches only set a flag, and the token that supplies the
// value comes later; "/ti", "/fd" and "/rd" also act on the host at once.
bool TCommandLineProcessor::ProcessSwitch(const String& lower)
{
    if (lower == u"/act")
        PendingActivate = true;
    else if (lower == u"/l")
        PendingLineNext = true;
    else if (lower == u"/cl")
        PendingColumnNext = true;
    else if (lower == u"/r")
        PendingReadOnly = true;
    else if (lower == u"/ti") {
        PendingTrayStart = true;
        FHost.ShowTrayIcon();
    } else if (lower == u"/fd") {
        PendingFindInFilesDialog = true;
        FHost.ShowFindInFilesDialog(false);
    } else if (lower == u"/rd") {
        PendingReplaceInFilesDialog = true;
        FHost.ShowFindInFilesDialog(true);
    } else if (lower == u"/mf")
        PendingMacroFileNext = true;
    else if (lower == u"/cp")
        PendingCodePageNext = true;
    else if (lower == u"/m")
        PendingMacroTextNext = true;
    else if (lower == u"/rw")
        PendingReplaceTextNext = true;
    else if (lower == u"/ff")
        PendingFindInFiles = true;
    else if (lower == u"/z")
        ReplacementStart = true;
    else
        return false;
    return true;
}

void TCommandLineProcessor::SetDialogPath(bool replace, const String& token)
{
    // The system's splitting reads a backslash before a quote as an escaped quote, so "C:\src\" in
    // quotes arrives as C:\src" and the stray quote has to go before the path is completed.
    String path = token;
    if (!path.empty() && path.back() == u'"')
        path.pop_back();
    path = FHost.Paths().FullPath(path);
    // An existing folder is passed with an empty mask, which leaves the dialog's mask as it is.
    // Anything else is split into mask and folder, so C:\src\*.cpp gives the mask *.cpp.
    if (FHost.Paths().DirectoryExists(path))
        FHost.SetFindInFilesDialogPath(replace, String(), path);
    else
        FHost.SetFindInFilesDialogPath(replace, NamePart(path), FolderPart(path));
}

// The order of the tests is the grammar: replacement text, the switches of a replacement start,
// the empty token, ordinary switches, awaited values, and last a file name. A null result is
// normal for everything but a file, so callers cannot take it as a failure.
TEditorForm* TCommandLineProcessor::ProcessCommandLineArg(TChildForm* window, const String& token, TFileEncoding encoding,
                                                          int line, int column)
{
    const IShellPaths& paths = FHost.Paths();
    // Comes before all other tests because a replacement may be empty or look like a switch: after
    // "/rw" an empty token means replacing with nothing, where it would otherwise reset the
    // pending values.
    if (PendingReplaceTextNext) {
        PendingReplaceTextNext = false;
        PendingFindInFilesOptions.ReplaceText = token;
        PendingFindInFilesOptions.Replace = true;
        return nullptr;
    }
    const String lower = LowerAscii(token);
    // These switches have a meaning only after "/z". They must be caught here, since ProcessSwitch
    // does not know them and they would go on to be read as values or file names; "/p" and "/pt"
    // are swallowed without effect.
    if (ReplacementStart) {
        if (lower == u"/a") {
            PendingEncoding = feShiftJIS;
            return nullptr;
        }
        if (lower == u"/w") {
            PendingEncoding = feUTF16LEBOM;
            return nullptr;
        }
        if (lower == u"/p" || lower == u"/pt")
            return nullptr;
    }
    if (token.empty()) {
        ResetPendingArgs();
        return nullptr;
    }
    if (ProcessSwitch(lower))
        return nullptr;
    if (PendingLineNext) {
        PendingLineNext = false;
        PendingLine = StrToIntDef(token, 0);
    } else if (PendingColumnNext) {
        PendingColumnNext = false;
        PendingColumn = StrToIntDef(token, 0);
    } else if (PendingFindInFilesDialog) {
        // The dialog flag is not cleared here, so further tokens that reach this branch set the
        // path again and do not open files.
        SetDialogPath(false, token);
    } else if (PendingReplaceInFilesDialog) {
        SetDialogPath(true, token);
    } else if (PendingMacroFileNext) {
        PendingMacroFileNext = false;
        PendingMacroFile = paths.FullPath(token);
    } else if (PendingCodePageNext) {
        PendingCodePageNext = false;
        const TFileEncoding codePageEncoding = FHost.CodePageToFileEncoding(StrToIntDef(token, 0));
        // Where the encoding goes depends on what came before: after "/ff" it belongs to the
        // search, otherwise to the files opened next. A value that is not a number is looked up as
        // code page 0.
        if (PendingFindInFiles)
            PendingFindInFilesOptions.Encoding = codePageEncoding;
        else
            PendingEncoding = codePageEncoding;
    } else if (PendingMacroTextNext) {
        PendingMacroTextNext = false;
        PendingMacroText = DequoteMacroText(token);
    } else if (PendingFindInFiles) {
        TFindInFilesOptions& options = PendingFindInFilesOptions;
        // The search is filled by position: the first token is the text to find, then one whose
        // folder exists gives mask and folder, and the rest are matched against the search's own
        // switches. Tokens that match nothing are ignored. The search itself runs in FinishBatch,
        // when all its options are in.
        if (options.FindText.empty()) {
            options.FindText = token;
        } else if (options.FileMask.empty() && options.Folder.empty() && paths.DirectoryExists(FolderPart(token))) {
            options.FileMask = NamePart(token);
            options.Folder = FolderPart(token);
        } else if (lower == u"/fm") {
            options.MatchCase = true;
        } else if (lower == u"/fr") {
            options.Recursive = true;
        } else if (lower == u"/fx") {
            options.RegEx = true;
        } else if (lower == u"/fz") {
            options.Fuzzy = true;
        } else if (lower == u"/fw") {
            options.WholeWord = true;
        } else if (lower == u"/fn") {
            options.FileNamesOnly = true;
        } else if (lower == u"/bk") {
            options.Backup = true;
        }
    } else {
        const TFileEncoding fileEncoding = PendingEncoding != feNone ? PendingEncoding : encoding;
        String path = token;
        // Must come before PrepareFileToOpen, which checks the path and may offer to create the
        // file: after "/z" a missing "notes" is then handled as "notes.txt".
        if (ReplacementStart && !paths.FileExists(path) && ExtensionPart(path).empty())
            path += u".txt";
        // A refusal opens nothing but keeps the pending values, so the next file still gets them.
        if (!FHost.PrepareFileToOpen(path, fileEncoding))
            return nullptr;
        // An empty answer keeps the path as PrepareFileToOpen left it.
        if (String exact = FHost.GetExactPathName(path); !exact.empty())
            path = std::move(exact);
        TOpenFileArgs request = Request(window, path, fileEncoding);
        request.Line = SettlePosition(PendingLine, line);
        request.Column = SettlePosition(PendingColumn, column);
        request.ReadOnly = PendingReadOnly;
        return FHost.OpenFile(request);
    }
    return nullptr;
}

bool TCommandLineProcessor::ReceiveBlock(uint32_t kind, const String* text)
{
    if (FHost.ClosingAll())
        return false;
    // A null text marks the end of a batch and queues nothing, while an empty text is queued as a
    // token of its own, asking for a new document.
    if (text)
        FQueue.push_back({*text, kind == 1});
    // Everything queued so far now belongs to finished batches. After "a", "b" and the end block
    // the count is 2; a following "c" of kind 0 leaves it at 2 until its own end arrives.
    if (kind == 1)
        FComplete = FQueue.size();
    return kind == 1;
}

void TCommandLineProcessor::SetOpenTarget(bool newWindow, uintptr_t targetWindow)
{
    if (FHolds > 0) {
        // The batch that follows waits; the one running keeps its own target.
        FHeldTarget = TOpenTarget{newWindow, targetWindow};
        return;
    }
    OpenInNewWindow = newWindow;
    TargetWindow = targetWindow;
}

void TCommandLineProcessor::TakeHeldTarget()
{
    if (!FHeldTarget)
        return;
    OpenInNewWindow = FHeldTarget->NewWindow;
    TargetWindow = FHeldTarget->Window;
    FHeldTarget.reset();
    // The sender asked for a new window on the state it saw. If windows have appeared since, one
    // on the current desktop is used, and a new window is opened only when that desktop has none.
    if (OpenInNewWindow && FHost.WindowCount() > 0) {
        TChildForm* target = FHost.WindowOnCurrentDesktop();
        OpenInNewWindow = target == nullptr;
        TargetWindow = target ? FHost.WindowHandle(target) : 0;
    }
}

void TCommandLineProcessor::RunWaitingDrain()
{
    // The flag is cleared before the drain, so a request arriving during it sets the flag again
    // and gets another pass. With an outer hold still in place nothing runs here; the end of that
    // hold takes care of it.
    while (FHolds == 0 && FDrainWaits) {
        FDrainWaits = false;
        const THold hold(FHolds);
        DrainQueue();
    }
}

void TCommandLineProcessor::RunHeld(const std::function<void()>& work)
{
    {
        // The hold must end before RunWaitingDrain, which does nothing while the count is above 0.
        const THold hold(FHolds);
        work();
    }
    RunWaitingDrain();
}

std::vector<String> TCommandLineProcessor::ExpandToken(const String& token)
{
    // A value that a switch waits for is never a file pattern: a macro text or a search text may hold
    // "*" and "?".
    const bool valuePending = PendingFindInFilesDialog || PendingReplaceInFilesDialog || PendingFindInFiles ||
                              PendingReplaceTextNext || PendingLineNext || PendingColumnNext || PendingMacroFileNext ||
                              PendingCodePageNext || PendingMacroTextNext;
    const String name = NamePart(token);
    // The pattern is looked for in the name part alone, and a token starting with "/" is kept as a
    // switch.
    if (valuePending || !HasWildcard(name) || (!token.empty() && token[0] == u'/'))
        return {token};
    String folder = FolderPart(token);
    // With no folder given, "*.txt" becomes ".\a.txt", ".\b.txt" and so on. No match gives an
    // empty list, so nothing opens, and a folder that cannot be listed brings the warning below.
    if (folder.empty())
        folder = u".\\";
    const auto matches = FHost.Paths().MatchingFiles(folder, name);
    if (!matches) {
        FHost.ShowWarning(FormatMessageText(ShellTexts::PathNotFoundWithPath, token));
        return {};
    }
    std::vector<String> texts;
    texts.reserve(matches->size());
    for (const String& match : *matches)
        texts.push_back(folder + match);
    return texts;
}

// Null means a new window. Once a document of the drain has opened with more to follow,
// batchWindow sends the rest to the last activated window, so with OpenIn 0 three files share one
// new window instead of opening three. A target window that has closed meanwhile also gives null.
TChildForm* TCommandLineProcessor::ChooseWindow(bool batchWindow, bool newDocument) const
{
    const int openIn = FHost.OpenIn();
    if (!batchWindow && (openIn == 0 || (newDocument && openIn == 2) || OpenInNewWindow))
        return nullptr;
    if (!batchWindow && TargetWindow != 0)
        return FHost.FindWindowByHandle(TargetWindow);
    return FHost.LastActivatedWindow();
}

TOpenFileArgs TCommandLineProcessor::Request(TChildForm* window, const String& fileName, TFileEncoding encoding) const
{
    TOpenFileArgs request;
    request.Window = window;
    request.FileName = fileName;
    request.Encoding = encoding;
    request.MacroText = PendingMacroText;
    return request;
}

void TCommandLineProcessor::OpenNewDocument(TChildForm* window)
{
    TEditorForm* document = FHost.OpenFile(Request(window, String(), PendingEncoding));
    if (document && !PendingMacroFile.empty()) {
        TChildForm* documentWindow = FHost.WindowOfDocument(document);
        FHost.ActivateWindow(documentWindow);
        FHost.RunMacroFile(documentWindow, PendingMacroFile);
    }
}

void TCommandLineProcessor::FinishBatch()
{
    // Copied first because the reset clears them, and reset before the search starts so that it
    // runs with no pending values left over.
    const bool findInFiles = PendingFindInFiles;
    const TFindInFilesOptions options = PendingFindInFilesOptions;
    ResetPendingArgs();
    if (!findInFiles)
        return;
    if (options.Replace)
        FHost.ReplaceInFilesFromCommandLine(options);
    else
        FHost.FindInFilesFromCommandLine(options);
}

void TCommandLineProcessor::OpenQueuedFiles()
{
    // Drains do not nest: one let in by a message box would take items from the queue while the
    // outer loop is still working through it.
    if (FHolds > 0) {
        FDrainWaits = true;
        return;
    }
    {
        const THold hold(FHolds);
        DrainQueue();
    }
    RunWaitingDrain();
}

void TCommandLineProcessor::DrainQueue()
{
    // Leaving here keeps a held target for the drain that finds a finished batch.
    if (FHost.ClosingAll() || FComplete == 0)
        return;
    TakeHeldTarget();
    // Each file's exact name is looked up here, and the document opening it asks for it again.
    const TExactPathMemo exactNames;
    // Cleared by the destructor, so the flag also falls when a host call throws; EndDraining below
    // works the same way.
    struct HandOff {
        bool& Flag;
        explicit HandOff(bool& flag) : Flag(flag) { Flag = true; }
        ~HandOff() { Flag = false; }
    } handOff(HandingOver);
    FHost.BringMainWindowToFront();
    FDraining = true;
    struct EndDraining {
        bool& Flag;
        ~EndDraining() { Flag = false; }
    } endDraining{FDraining};
    bool batchWindow = false;
    // Blocks that arrive while these open (a question box lets them in) wait for the next drain: a
    // batch whose end has not come yet is not taken apart.
    for (size_t left = FComplete; left > 0 && !FQueue.empty(); --left) {
        // The item is taken out and uncounted before it is processed, because ReceiveBlock may run
        // meanwhile and sets FComplete from the queue's size. With 3 items, a one-item batch
        // arriving during the first makes FComplete 3 again, yet left allows just the 2 old ones.
        const TFileOpenData item = std::move(FQueue.front());
        FQueue.pop_front();
        --FComplete;
        // An empty text that "/rw" waits for is a value and must reach ProcessCommandLineArg, not
        // open a new document.
        if (!item.Text.empty() || PendingReplaceTextNext) {
            // The workspace comes back before the first file so that the file can join a restored
            // window. "/ti" alone does not bring it back, but a later token of the same batch
            // does.
            if (FHost.WorkspaceEnabled() && FHost.WindowCount() == 0 && LowerAscii(item.Text) != u"/ti") {
                FHost.RestoreWorkspace();
                TChildForm* target = FHost.WindowOnCurrentDesktop();
                OpenInNewWindow = target == nullptr;
                TargetWindow = target ? FHost.WindowHandle(target) : 0;
            }
            for (const String& text : ExpandToken(item.Text)) {
                TEditorForm* document = ProcessCommandLineArg(ChooseWindow(batchWindow, false), text, feNone, -1, -1);
                if (document && !item.Last)
                    batchWindow = true;
                // With "/act" the macro runs in the last activated window as soon as its file is
                // known, without needing a document. Otherwise it waits for a token that gives
                // one.
                if (PendingActivate) {
                    if (TChildForm* window = FHost.LastActivatedWindow()) {
                        FHost.ActivateWindow(window);
                        if (!PendingMacroFile.empty())
                            FHost.RunMacroFile(window, PendingMacroFile);
                    }
                } else if (!PendingMacroFile.empty() && document) {
                    TChildForm* window = FHost.WindowOfDocument(document);
                    FHost.ActivateWindow(window);
                    FHost.RunMacroFile(window, PendingMacroFile);
                }
            }
            continue;
        }
        // An empty token: a new empty document, then the pending values end there, as an empty token
        // ends them everywhere else (the open target of the batch stays).
        TEditorForm* document = nullptr;
        if (FHost.WindowCount() == 0) {
            if (FHost.WorkspaceEnabled())
                FHost.RestoreWorkspace();
            // Counted again because the restore may have brought windows back; those then take the
            // place of the new document.
            if (FHost.WindowCount() == 0)
                document = FHost.OpenFile(Request(nullptr, String(), PendingEncoding));
        } else {
            document = FHost.OpenFile(Request(ChooseWindow(batchWindow, true), String(), PendingEncoding));
            if (document && !item.Last)
                batchWindow = true;
        }
        // This is how "/mf" with a file works on a second start: the sender adds an empty token
        // after the two, the macro file is pending by then, and it runs in the document opened
        // here.
        if (document && !PendingMacroFile.empty()) {
            TChildForm* window = FHost.WindowOfDocument(document);
            FHost.ActivateWindow(window);
            FHost.RunMacroFile(window, PendingMacroFile);
        }
        if (!PendingFindInFiles) {
            const bool newWindow = OpenInNewWindow;
            const uintptr_t target = TargetWindow;
            ResetPendingArgs();
            SetOpenTarget(newWindow, target);
        }
    }
    FinishBatch();
}

void TCommandLineProcessor::ProcessStartCommandLine(StringView commandLine, const std::vector<String>& arguments)
{
    RunHeld([&] { StartCommandLine(commandLine, arguments); });
}

void TCommandLineProcessor::StartCommandLine(StringView commandLine, const std::vector<String>& arguments)
{
    const TExactPathMemo exactNames;
    const TStartTokens start = BuildStartTokens(commandLine, arguments, FHost.Paths());
    // Done before the tokens so that files open in the restored windows. A tray start shows no
    // windows and skips it.
    if (FHost.WorkspaceEnabled() && FHost.WindowCount() == 0 && !start.TrayStart)
        FHost.RestoreWorkspace();
    for (const String& token : start.Tokens) {
        for (const String& text : ExpandToken(token)) {
            TEditorForm* document = ProcessCommandLineArg(FHost.LastActivatedWindow(), text, feNone, -1, -1);
            if (!PendingMacroFile.empty() && document) {
                TChildForm* window = FHost.WindowOfDocument(document);
                FHost.ActivateWindow(window);
                FHost.RunMacroFile(window, PendingMacroFile);
            }
        }
    }
    // These flags mean that the start needs no document of its own. They are read before
    // FinishBatch clears them.
    if (!PendingTrayStart && !PendingFindInFilesDialog && !PendingReplaceInFilesDialog && !PendingFindInFiles) {
        if (FHost.WindowCount() == 0)
            OpenNewDocument(nullptr);
        else if (FHost.WorkspaceEnabled() && start.MacroFileOnly)
            OpenNewDocument(FHost.LastActivatedWindow());
    }
    FinishBatch();
}
