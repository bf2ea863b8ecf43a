// What one open asks for: the file, where the caret goes, how it is read and the macro text run in
// the document once it is open. The command line fills it, the open dispatcher (app/shell) carries it
// to the windows whole, so no value of it is lost between positional parameters.
#pragma once

#include "base/DateTime.h"
#include "base/String.h"
#include "engine/text/FileEncoding.h"

class TChildForm;

template <class TWindow> struct TOpenRequest {
    TWindow* Window = nullptr; // null: a new window
    String FileName;           // empty: a new untitled document
    TFileEncoding Encoding = feNone;
    int Line = -1;   // 1-based; -1 not given; 2147483647 the last
    int Column = -1; // 1-based; -1 not given
    bool ReadOnly = false;
    // Script text run in the document once it is open or found again (the command line's "/m"); an
    // engine prefix ("js:", "vbs:" ...) chooses the engine. Empty: none.
    String MacroText;
    // The request came from another process's hand-off: the macro text asks before it runs.
    bool HandedOver = false;
    TDateTime FileDate = 0;
    String TextFile;
    String UndoFile;
    bool Activate = true;
    // The document form's mode for the new document (a restored workspace names it); empty: by file name.
    String ModeName;
};

// The program's requests: its editor windows.
using TOpenFileArgs = TOpenRequest<TChildForm>;
