// The tool list dialog and the tool properties dialog without their forms. The list dialog edits a
// copy of the tools and hands it back only on OK; the properties dialog writes into its tool only on
// OK.
#pragma once

#include "app/extensions/ToolItems.h"
#include "engine/text/FileEncoding.h"

#include <array>
#include <vector>

class TToolListModel {
public:
    // A copy of tools; row index selected first (row 0 when out of range and there are rows).
    TToolListModel(const TToolItems& tools, int index);

    TToolItems& Tools() noexcept { return FTools; }
    int Count() const noexcept { return FTools.Count(); }
    const std::vector<int>& Selection() const noexcept { return FSelection; }
    // The first selected row, -1 without a selection.
    int SelectedIndex() const noexcept { return FSelection.empty() ? -1 : FSelection.front(); }
    void Select(std::vector<int> rows);

    // Add: a new default tool at the end that the properties dialog fills; Cancel takes it away
    // again, OK selects it.
    TToolItem& BeginAdd();
    void EndAdd(bool accepted);
    // Deletes the selected tools; the first selected row stays selected (the last row when it is gone).
    void Delete();
    void MoveUp(bool toTop);
    void MoveDown(bool toBottom);
    void DragMove(int from, int to);
    // Space: every selected tool's visibility flips; a click on a row's check box: that tool's.
    void ToggleSelectedVisible();
    void ToggleVisible(int row);
    // The built-in tools in place of the copy; row 0 selected.
    void Reset(const TToolItems& defaults);
    // The first row from start on whose caption begins with text, ignoring case; -1 when none.
    int FindRow(StringView text, int start) const;

    bool DeleteEnabled() const noexcept { return Count() > 0 && !FSelection.empty(); }
    bool MoveUpEnabled() const noexcept { return SelectedIndex() > 0; }
    bool MoveDownEnabled() const noexcept;
    bool PropertiesEnabled() const noexcept { return FSelection.size() == 1; }
    // The one selected tool's command and parameters, "&" doubled; empty otherwise.
    String CaptionText() const;

private:
    TToolItems FTools;
    std::vector<int> FSelection;
};

// The encodings the console options offer, in their order: feNone (the document's) first.
extern const std::array<TFileEncoding, 21> ToolEncodings;
// The row of an encoding in that list; -1 for one it does not offer.
int ToolEncodingRow(uint8_t encoding);

class TToolPropertiesModel {
public:
    // Loads the fields of tool; tools is the list a changed title must not collide with.
    TToolPropertiesModel(const TTool& tool, const TToolItems& tools);

    String Caption, FileName, Parameters, WorkingDir, IconPath;
    int IconRow = -1; // the selected icon of IconPath's file; -1 none
    bool SaveFile = false, UseDos = false, DosClose = false, DosEof = false;
    int DosInRow = 0, DosOutRow = 0;
    int EncodingRow = -1; // -1: the tool's encoding is not offered
    String DosStrText;    // the custom input's lines, CR LF between them

    // OK can be pressed: both the title and the command are given.
    bool OKEnabled() const noexcept { return !Caption.empty() && !FileName.empty(); }
    // Pressing OK closes the dialog: the title is the tool's own or no other tool's.
    bool OKCloses() const;
    // The console controls follow the output-bar check box; the custom input also needs "カスタム".
    bool ConsoleEnabled() const noexcept { return UseDos; }
    bool CustomInputEnabled() const noexcept { return UseDos && DosInRow == diStr; }
    // The icon file changed: iconCount icons in it (negative: the path names no file). A path that
    // names no file selects the first icon once it does.
    void IconFileChanged(int iconCount);
    // The icon row the list selects after a refill.
    int PendingIconRow() const noexcept { return FIconIndex; }

    // Writes every field into tool (OK). An encoding row of -1 keeps the tool's encoding.
    void WriteTo(TTool& tool) const;

private:
    const TTool& FTool;
    const TToolItems& FTools;
    int FIconIndex = -1;
};

// Text dropped on a field: escaped as in a script string ("C:\a" becomes "C:\\a").
String ToolDropText(StringView text);
// Files dropped on the title: the first file's name without folder and extension.
String ToolDropTitle(const String& firstFile);
// The variable menu item's caption, "$(Path)\tファイルパス", and the text it inserts, "$(Path)".
String ToolVariableCaption(int index);
String ToolVariableInsertText(StringView caption);
