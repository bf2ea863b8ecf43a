// The SQL-format command.
#include "app/extensions/SqlFormatCommand.h"

#include "app/document/EditorForm.h"
#include "app/extensions/SqlFormat.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "editor/input/NotePadEx.h"
#include "framework/Application.h"

#include <functional>

// Replaces the editor's selection with its formatted SQL, or shows one warning for whatever went
// wrong. The settings are copied into a TSQLFormat, whose result decides between the two: empty
// means failure. The command is recorded at the end on both paths.
std::function<void(const String& text)> ShowSqlFormatMessage;

void RunSqlFormatCommand(TChildForm& window)
{
    TEditorForm* document = window.GetActiveEditor();
    if (!document || !document->NotePad || document->NotePad->ReadOnly())
        return;
    TNotePadEx& pad = *document->NotePad;
    if (!pad.GetBoxSelection() && !pad.IsMultiCursor()) {
        String result;
        try {
            // The constructor loads the library and the destructor frees it at the end of the try
            // block, also when Format throws. Without MainState the defaults of TSQLFormat apply.
            TSQLFormat format;
            if (MainState) {
                const TProgramSettings& settings = MainState->Settings;
                format.Capitalization = static_cast<uint8_t>(settings.SQLOptions.Capitalization);
                format.LineBreakColumn = settings.SQLOptions.LineBreakColumn;
                format.LineBreakByte = settings.SQLOptions.LineBreakByte;
                // At least one space: a TabColumns of 0 gives one, 4 gives four.
                format.Indent = settings.NotePadOptions.InsertSpaces
                                    ? String(static_cast<size_t>(std::max(settings.NotePadOptions.TabColumns, 1)), u' ')
                                    : String(u"\t");
            }
            result = format.Format(pad.GetSelText());
        } catch (...) {
            result.clear(); // a missing library says the same as a failing one
        }
        if (result.empty()) {
            if (ShowSqlFormatMessage)
                ShowSqlFormatMessage(SqlFormatFailedText);
            else
                Application().MessageBox(SqlFormatFailedText, u"Vesk", MB_OK | MB_ICONWARNING);
        } else {
            pad.SetSelText(result);
        }
    }
    window.RecordCommand(u"ToolsSQLFormatAction");
}
