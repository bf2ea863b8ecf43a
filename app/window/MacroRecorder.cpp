// Recording an editor window's commands as script statements.
#include "app/window/MacroRecorder.h"

#include "app/window/ActionTable.h"

#include <string>

// Gathers script statements in order between Start and Stop, which joins them into one macro text;
// statements offered outside a recording are dropped. Command 12 is recorded as a call with 12,
// its short hint behind it.
String FormatRecordedCommand(int32_t commandId, StringView hint) {
    return u"editor.ExecuteCommandByID(" + U(std::to_string(commandId)) + u"); // " + GetShortHint(hint);
}

void TMacroRecorder::RecordMacroLine(const String& text) {
    if (FRecording) FRecordedLines.push_back(text);
}

void TMacroRecorder::RecordCommand(int32_t commandId, StringView hint) {
    if (FRecording) FRecordedLines.push_back(FormatRecordedCommand(commandId, hint));
}

void TMacroRecorder::Start() {
    // Starting again during a recording discards the lines gathered so far.
    FRecordedLines.clear();
    FRecording = true;
}

void TMacroRecorder::Stop(String& quickMacro, String& macroFileName) {
    if (!FRecordedLines.empty()) {
        String text;
        // The last line gets its CR LF too.
        for (const String& line : FRecordedLines) text += line + u"\r\n";
        quickMacro = std::move(text);
        macroFileName.clear();
    }
    FRecordedLines.clear();
    FRecording = false;
}

void TMacroRecorder::Abandon() noexcept {
    FRecordedLines.clear();
    FRecording = false;
}
