// What a tool run and the HTML commands decide without a window: the $(...) values of a document,
// the program-folder rule, the console command line, the text a tool gets on its input, the HTML
// check's report lines and the spaces-to-tabs pass over a formatted page.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <vector>

struct TToolRefusal;

// The active document as the eleven variables see it (its main editor pane).
struct TToolDocumentState {
    String Path;     // full file name, or the untitled caption
    String LineText; // the caret's logical line
    String WordText; // the word at the caret
    String DocText;  // lines separated by LF
    String SelText;  // lines separated by LF
    int32_t CurLine = 1; // the caret's logical line, from 1
};

// The value of the variable named name ("Path", not "$(Path)"); false for a name that is not one of
// the eleven.
bool ToolVariableValue(const TToolDocumentState& state, StringView name, String& value);

// What the program lookup asks of the file system.
struct TToolLookup {
    std::function<bool(const String& folder)> DirectoryExists;
    std::function<bool(const String& file)> FileExists;
    // Where a bare name is looked for after the program's folder, in order (the system's folders, then
    // those of PATH), as the system looks for a program it starts.
    std::vector<String> SearchFolders;
};

// The program to run: command as it stands when its folder part is an existing folder. A bare name
// (no folder part) is the first of the program's folder and the search folders that holds it, with
// ".exe" added when the name has no extension, as the system starts it. Anything else, and a bare name
// found nowhere, is the program's folder joined with command.
String ToolProgramPath(const String& command, const String& programFolder, const TToolLookup& lookup);

// The console command line: the program's path in quotes (a path with blanks runs that program, never
// a prefix of it), then the arguments after one blank when there are any.
String ToolConsoleCommandLine(const String& program, const String& arguments);

// The message of a tool refused before it ran: which value could not go to the command interpreter
// and why, then command (the tool's program and parameters as configured).
String ToolRefusedText(const TToolRefusal& refused, const String& command);

// What goes to the tool's standard input for a DosIn value (TDosIn: 0 none, 1 selection, 2 document,
// 3 the custom lines): line ends as CR LF, the custom lines each ended by CR LF, and 0x1A after the
// text when eof is set. Empty: nothing is sent and the input stays open.
String ToolInputText(uint8_t dosIn, const String& selText, const String& docText, const String& customLines, bool eof);

// Whether a console tool's output goes into its document as DosOut says (1 the selection, 2 the whole
// document; the other values add text or leave the document alone). A tool that wrote nothing never
// replaces the whole document, and replaces the selection only when it succeeded (exit code 0): a
// tool that failed or was not there must not take the user's text away.
bool ToolOutputApplies(uint8_t dosOut, bool outputEmpty, uint32_t exitCode);

// The output-bar line of one HTML Tidy report, or empty for levels that are not written (the
// information level 350 and below).
String TidyReportLine(int32_t level, const String& name, int32_t line, int32_t column, const String& message);

// Runs of spaces in a formatted page that reach a tab stop (tabWidth columns apart, the columns
// counted by display width with ambiguous characters wide) and are at least two spaces long, or one
// space next to another, become one tab each.
String SpacesToTabs(StringView text, int32_t tabWidth);
