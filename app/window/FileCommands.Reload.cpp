// TFileCommands: re-reading the active document in an encoding, the reload button, and the line ending
// the document is saved with.
#include "app/document/EditorForm.h"

#include "app/common/ShellTexts.h"
#include "app/document/ChildFormServices.h"
#include "app/window/FileCommands.h"
#include "app/window/WindowParts.h"
#include "app/window/FileCommandRules.h"
#include "app/window/FileCommandTexts.h"
#include "app/window/FileCommandsUi.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

namespace {

constexpr const char16_t* LineEndingActions[] = {u"FileLineEndingCRLFAction", u"FileLineEndingCRAction",
                                                 u"FileLineEndingLFAction"};

// Steps shared by the re-open commands and the reload button: the document has a file that exists,
// and its edits may be discarded. False stops the command.
bool MayReload(TEditorForm* document)
{
    if (!document || document->FileName().empty())
        return false;
    const String& path = document->FileName();
    if (!FileExistsSafe(path)) {
        FileCommandsUi().MessageBox(Format(ShellTexts::PathNotFoundWithPath, {path}), MB_OK | MB_ICONWARNING);
        return false;
    }
    // No is the default: Enter must not throw the edits away.
    if (document->NotePad->Modified() &&
        FileCommandsUi().MessageBox(Format(ShellTexts::DiscardChangesAndContinue, {path}),
                                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    return true;
}

} // namespace

void TFileCommands::FileReloadActionExecute()
{
    Application().ProcessMessages(); // may close or switch the active document
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    const bool named = !document->FileName().empty();
    for (const TReloadEncoding& row : ReloadEncodings())
        if (TAction* action = FParts.Action(row.ActionName))
            action->SetEnabled(named);
}

void TFileCommands::FileReloadAutoSelectActionExecute(const TAction& sender)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!MayReload(document))
        return;
    // Reload reads the whole file before it touches the document: a failed read leaves text, name,
    // modified flag and undo history as they were.
    if (document->Reload(document->FileName(), ReloadEncodingOf(sender.Name), document->GetModeName()))
        FServices.RecordCommand(sender.Name);
}

void TFileCommands::ReloadDocument()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!MayReload(document))
        return;
    (void)document->Reload(document->FileName(), document->Encoding(), document->GetModeName());
}

void TFileCommands::FileLineEndingsActionExecute()
{
    Application().ProcessMessages(); // may close or switch the active document
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    for (int i = 0; i < 3; ++i)
        if (TAction* action = FParts.Action(LineEndingActions[i])) {
            action->SetEnabled(true);
            action->SetChecked(static_cast<int>(document->LineEnding()) == i);
        }
}

void TFileCommands::SetLineEndingCommand(int lineEnding, StringView actionName)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    if (static_cast<int>(document->LineEnding()) != lineEnding) {
        document->SetLineEnding(static_cast<TLineEnding>(lineEnding));
        // The file on disk no longer matches, unless there is no line to end.
        if (document->NotePad->GetTextLength() > 0)
            document->NotePad->SetModified(true);
        document->UpdateChildActions();
    }
    FServices.RecordCommand(actionName);
    FDoor.NotifyPlugins(HostEvent::HE_CHANGED, 0);
}
