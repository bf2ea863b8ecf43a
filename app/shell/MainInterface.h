// IMain: what every other part of the program asks of the hidden main form (settings, the command
// line, the recent lists, opening files, the window and document the user works in), held
// program-wide as ShellMain. (The document form does not call it: it asks app/document's
// TMainServices, which the editor windows implement and pass on to this.)
#pragma once

#include "base/String.h"
#include "base/DateTime.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>

class TChildForm;  // an editor window
class TEditorForm; // a document
class TWinControl;

class IMain {
public:
    virtual ~IMain() = default;
    // group: 0 everything, 1 to 6 one group; importPath empty for the settings file.
    virtual void ReadSettings(uint8_t group, const String& importPath) = 0;
    virtual void WriteSettings(uint8_t group) = 0;
    // One command-line token for window (null: as the rules choose); the document a file token opened.
    virtual TEditorForm* ProcessCommandLineArg(TChildForm* window, const String& token, TFileEncoding encoding,
                                               int line, int column) = 0;
    virtual void AddRecentFont(const String& name, int height) = 0;
    virtual void AddRecentFile(const String& fileName) = 0;
    virtual void AddRecentClosedFile(const String& fileName) = 0;
    // The one dispatcher of every open: window null opens in a new window; fileName empty makes an
    // untitled document; line and column 1-based, -1 not given; fileDate 0 none; textFile and undoFile
    // the side files of a restored workspace document; activate shows the window and brings it forward.
    virtual TEditorForm* OpenFile(TChildForm* window, const String& fileName, TFileEncoding encoding, int line,
                                  int column, bool readOnly, const String& macroText, TDateTime fileDate,
                                  const String& textFile, const String& undoFile, bool activate) = 0;
    virtual TChildForm* GetFocusedChildForm() = 0;
    virtual TChildForm* GetCurrentChildForm() = 0;
    virtual TEditorForm* GetFocusedEditor() = 0;
    virtual TEditorForm* GetCurrentEditor() = 0;
    // Frees the program-wide regular-expression engine (RegExEngine) and makes one of the kind the
    // option FindOnig now asks for; the editor controls never see a freed engine.
    virtual void ReplaceRegExEngine() = 0;
    // The program's one colour dialog (full open), preset with color (a colour reference) and owned by
    // owner (null: the active window); it shows the custom colours the settings file keeps and gives
    // back the ones the user changed. True with the chosen colour on OK.
    virtual bool ExecuteColorDialog(uint32_t& color, TWinControl* owner) = 0;
};

// The main form while it lives; null before its creation and after its end. Not owned: the main form
// sets it to itself.
extern IMain* ShellMain;
