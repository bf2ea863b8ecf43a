// TFileCommands: the Convert submenu of the Edit menu - its refresh, the conversions of the selection,
// and Base64 decoding to a file and encoding from one.
#include "app/document/EditorForm.h"

#include "app/window/ActionBinding.h"
#include "app/window/ActionTable.h"
#include "app/document/ChildFormServices.h"
#include "app/window/FileCommands.h"
#include "app/window/WindowParts.h"
#include "app/window/FileCommandRules.h"
#include "app/window/FileCommandTexts.h"
#include "app/window/FileCommandsUi.h"
#include "base/Stream.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

#include <algorithm>

namespace {

// The editor control's command behind each conversion action.
struct TConvertOperation {
    // Key that BindConvertCommands compares with each command's ActionName. A command with no row
    // in Operations is passed over there and gets no binding from that loop.
    const char16_t* ActionName;
    // Pointer to an editor method without arguments. It is called on the active document's NotePad
    // when the action runs, so one row serves whichever document is active then.
    void (TNotePad::*Run)();
};
constexpr TConvertOperation Operations[] = {
    {u"EditInsertNewLinesAction", &TNotePad::InsertNewLines}, {u"EditRemoveNewLinesAction", &TNotePad::RemoveNewLines},
    {u"EditSplitLinesAction", &TNotePad::SplitLines},         {u"EditJoinLinesAction", &TNotePad::JoinLines},
    {u"EditUpperCaseAction", &TNotePad::UpperCase},           {u"EditLowerCaseAction", &TNotePad::LowerCase},
    {u"EditCapitalizeAction", &TNotePad::Capitalize},         {u"EditHalfWidthAction", &TNotePad::HalfWidth},
    {u"EditFullWidthAction", &TNotePad::FullWidth},           {u"EditTabifyAction", &TNotePad::Tabify},
    {u"EditUntabifyAction", &TNotePad::Untabify},             {u"EditIndentAction", &TNotePad::Indent},
    {u"EditUnindentAction", &TNotePad::Unindent},             {u"EditReconvertAction", &TNotePad::Reconvert},
    {u"EditToggleCharacterCodeAction", &TNotePad::ToggleCharacterCode},
};

// The text in the system's ANSI code page; characters it lacks become its default character.
std::string ToAnsi(const String& text)
{
    // WideCharToMultiByte treats a length of zero as an error, so empty text is answered before
    // the call.
    if (text.empty())
        return {};
    // On Windows wchar_t is 16 bits wide like char16_t, so the cast reads the same UTF-16 units.
    const auto* wide = reinterpret_cast<const wchar_t*>(text.c_str());
    const int length = static_cast<int>(text.size());
    // The call without a buffer only returns the number of bytes needed. The length is passed
    // explicitly, so no terminator is counted: the four characters "QUJD" give 4.
    const int size = ::WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    // A failed size query returns 0, which leaves the result empty and skips the second call.
    std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_ACP, 0, wide, length, out.data(), size, nullptr, nullptr);
    return out;
}

void Warn(const String& text) { FileCommandsUi().MessageBox(text, MB_OK | MB_ICONWARNING); }

} // namespace

void TFileCommands::EditConvertActionExecute()
{
    Application().ProcessMessages(); // may close or switch the active document
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    // The submenu's actions take their rows of the action-state table.
    const auto commands = ConvertCommands();
    // The lambda only picks rows by name. The enabled values themselves come from
    // ComputeActionStates inside RefreshEnabledStates.
    RefreshEnabledStates(*document, [&commands](const TActionDef& row) {
        const StringView name = row.Name;
        return name == u"EditBase64DecodeAction" || name == u"EditBase64EncodeAction" ||
               std::any_of(commands.begin(), commands.end(),
                           [&](const TConvertCommand& command) { return name == command.ActionName; });
    });
}

void TFileCommands::EditBase64DecodeActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    TNotePad& editor = *document->NotePad;
    // A box selection or an empty one skips the decoding without a message.
    if (!editor.GetBoxSelection() && editor.GetSelLength() != 0) {
        std::string bytes;
        // The text is decoded before a file name is asked for, so bad input gives its warning and
        // no dialog appears.
        switch (DecodeBase64Text(ToAnsi(editor.GetSelText()), bytes)) {
        case TBase64Result::InvalidCharacter: Warn(FileCommandTexts::Base64InvalidCharacters); break;
        case TBase64Result::Unrecognised: Warn(FileCommandTexts::Base64Unrecognised); break;
        case TBase64Result::Ok: {
            String fileName;
            if (!FileCommandsUi().Base64FileDialog(*FParts.Form, true, fileName))
                break;
            // An exception from filling the stream or writing the file is shown as a warning and
            // goes no further than this command.
            try {
                TMemoryStream stream;
                stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
                stream.SaveToFile(fileName);
            } catch (...) {
                Warn(ExceptionMessage(std::current_exception()));
            }
            break;
        }
        }
    }
    // Reached after each outcome of the decoding, including a cancelled dialog or a failed write.
    // Only a missing document returns before it.
    FServices.RecordCommand(u"EditBase64DecodeAction");
}

void TFileCommands::EditBase64EncodeActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    // Encoding writes into the document, so a read-only one is turned away before the dialog.
    // Decoding only reads the selection and has no such check.
    if (!document || document->NotePad->ReadOnly())
        return;
    String fileName;
    if (!FileCommandsUi().Base64FileDialog(*FParts.Form, false, fileName))
        return;
    TMemoryStream stream;
    // The whole file is in memory before the editor is touched. A failed read therefore leaves the
    // text and the selection as they were, and nothing is recorded.
    try {
        stream.LoadFromFile(fileName);
    } catch (...) {
        Warn(ExceptionMessage(std::current_exception()));
        return;
    }
    TNotePad& editor = *document->NotePad;
    if (editor.IsMultiCursor())
        editor.SetMultiSelect(false);
    // Base64 text is plain ASCII, so widening it byte by byte on the next line gives the same
    // characters.
    const std::string text = EncodeBase64Lines(stream.Bytes());
    editor.SetSelText(String(text.begin(), text.end()));
    FServices.RecordCommand(u"EditBase64EncodeAction");
}

// Binds the conversions: each runs its editor command on a writable document, refreshes the actions
// and records its statement.
void TFileCommands::BindConvertCommands()
{
    // The lambdas hold this reference and not the TFileCommands object, so the services must
    // outlive the bound actions.
    TChildFormServices& window = FServices;
    for (const TConvertCommand& command : ConvertCommands()) {
        const auto* operation = std::find_if(std::begin(Operations), std::end(Operations),
                                             [&](const TConvertOperation& o) { return StringView(o.ActionName) == command.ActionName; });
        if (operation == std::end(Operations))
            continue;
        // The method pointer and the statement pointer are copied into the lambda because the loop
        // variables are gone when the action runs. Only the pointer to the statement is kept, so
        // its text must live as long as the binding.
        BindAction(*FParts.ActionList, command.ActionName, [&window, run = operation->Run, statement = command.Statement] {
            // The document is looked up on each run, not at binding time, since the active tab
            // changes in between.
            TEditorForm* document = window.GetActiveEditor();
            if (!document || document->NotePad->ReadOnly())
                return;
            (document->NotePad->*run)();
            document->UpdateChildActions();
            // A command whose statement is an empty string still converts the text but leaves no
            // macro line.
            if (*statement)
                window.RecordMacroLine(statement);
        });
    }
}
