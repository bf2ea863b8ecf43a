// An editor window's macro recording: whether it records, the statements recorded so far and the
// generic statement of a command that has no script statement of its own.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

// "editor.ExecuteCommandByID(<id>); // <short hint>": replays a command by its identifier; the
// comment only documents the line.
String FormatRecordedCommand(int32_t commandId, StringView hint);

class TMacroRecorder {
public:
    bool Recording() const noexcept { return FRecording; }
    // One complete statement per entry, in the order the commands ran; the document form appends
    // its keystroke statements here too.
    std::vector<String>& RecordedLines() noexcept { return FRecordedLines; }
    const std::vector<String>& RecordedLines() const noexcept { return FRecordedLines; }

    // Appends a finished statement while recording; otherwise does nothing.
    void RecordMacroLine(const String& text);
    // Appends the generic statement of a command while recording.
    void RecordCommand(int32_t commandId, StringView hint);

    // Starts a recording with no lines.
    void Start();
    // Ends the recording. When something was recorded, the lines, each followed by CR LF, become
    // quickMacro and macroFileName is cleared; otherwise both stay as they were. The lines are emptied.
    void Stop(String& quickMacro, String& macroFileName);
    // Ends the recording without keeping its lines (the window closes).
    void Abandon() noexcept;

private:
    bool FRecording = false;
    std::vector<String> FRecordedLines;
};
