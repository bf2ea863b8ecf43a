// The tool list and tool properties dialogs' models.
#include "app/extensions/ToolDialogModels.h"

#include "app/common/TextHelpers.h"
#include "app/extensions/PluginListModel.h"
#include "app/extensions/RowMoves.h"
#include "app/common/ToolCommandLine.h"
#include "base/StringList.h"

#include <algorithm>

// Holds the state behind the two tool dialogs, apart from their controls. The list model edits its
// own copy of the tools and passes its selection through Select after additions, deletions and
// moves. The properties model loads one tool's fields, lets the dialog change them and puts them
// into a tool in WriteTo. Small helpers at the end build and take apart the texts for dropped
// files and variables.
TToolListModel::TToolListModel(const TToolItems& tools, int index) : FTools(tools)
{
    if (Count() > 0)
        Select({index >= 0 && index < Count() ? index : 0});
}

// Keeps FSelection sorted, unique and in range, so that front() is the lowest row and back() the
// highest, as the other methods expect. With 5 rows, {3, 1, 3, 9} becomes {1, 3}.
void TToolListModel::Select(std::vector<int> rows)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= Count(); }), rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    FSelection = std::move(rows);
}

// The new item is already in the list while it is being edited, so EndAdd must follow, also on
// cancel.
TToolItem& TToolListModel::BeginAdd() { return FTools.AddItem(); }

void TToolListModel::EndAdd(bool accepted)
{
    if (!accepted) {
        // The rejected item is taken to be the last one, so nothing may be added or moved between
        // BeginAdd and EndAdd. The old selection still fits, as the rows before it did not shift.
        FTools.Delete(Count() - 1);
        return;
    }
    Select({Count() - 1});
}

void TToolListModel::Delete()
{
    if (FSelection.empty())
        return;
    const int kept = FSelection.front();
    // From the last row back, so that a deletion does not shift the rows still to go. Deleting {3,
    // 4} of 5 leaves 3 rows; row 3 is gone, so row 2 is selected.
    for (auto it = FSelection.rbegin(); it != FSelection.rend(); ++it)
        FTools.Delete(*it);
    if (Count() == 0)
        FSelection.clear();
    else
        Select({kept < Count() ? kept : Count() - 1});
}

void TToolListModel::MoveUp(bool toTop)
{
    if (SelectedIndex() < 1)
        return;
    // Rows {2, 4} sent to the top both move by 2, and the selection becomes {0, 2}.
    Select(MoveRowsUp(Count(), FSelection, toTop, [this](int from, int to) { FTools.Move(from, to); }));
}

void TToolListModel::MoveDown(bool toBottom)
{
    if (!MoveDownEnabled())
        return;
    // Rows {1, 2} of 5 sent to the bottom move by 5 - 2 - 1 = 2, the lower one first: 2 to 4, then
    // 1 to 3.
    Select(MoveRowsDown(Count(), FSelection, toBottom, [this](int from, int to) { FTools.Move(from, to); }));
}

void TToolListModel::DragMove(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    FTools.Move(from, to);
    Select({to});
}

bool TToolListModel::MoveDownEnabled() const noexcept
{
    // The empty test comes first because back() needs an element. The highest selected row must
    // have a row below it.
    return !FSelection.empty() && FSelection.back() >= 0 && FSelection.back() <= Count() - 2;
}

void TToolListModel::ToggleSelectedVisible()
{
    for (const int row : FSelection)
        ToggleVisible(row);
}

void TToolListModel::ToggleVisible(int row)
{
    if (row >= 0 && row < Count()) {
        TTool& tool = FTools.GetItem(row).Tool;
        tool.Visible = !tool.Visible;
    }
}

void TToolListModel::Reset(const TToolItems& defaults)
{
    FTools.Assign(defaults);
    // Cleared here because an empty default list skips Select and would leave rows that no longer
    // exist.
    FSelection.clear();
    if (Count() > 0)
        Select({0});
}

// Finds the next caption beginning with text, ignoring the case of a to z. It does not wrap
// around, a negative start counts as 0, and an empty text matches the first row looked at.
int TToolListModel::FindRow(StringView text, int start) const
{
    const auto upper = [](StringView s) {
        String r(s);
        for (char16_t& c : r)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
        return r;
    };
    const String wanted = upper(text);
    for (int row = std::max(start, 0); row < Count(); ++row)
        if (upper(FTools.GetItem(row).Tool.Caption).starts_with(wanted))
            return row;
    return -1;
}

String TToolListModel::CaptionText() const
{
    if (FSelection.size() != 1)
        return String();
    const TTool& tool = FTools.GetItem(FSelection.front()).Tool;
    return EscapeMenuCaption(tool.FileName + u" " + tool.Parameters);
}

// The position in this table is the row number kept in EncodingRow. ToolEncodingRow reads it one
// way and WriteTo the other, so a reordering changes both together.
const std::array<TFileEncoding, 21> ToolEncodings = {
    feNone,       feUTF16LE, feUTF16BE, feUTF8,       feUTF7, feArabic, feBaltic, feCentralEuropean,
    feChineseSimplified, feChineseTraditional, feCyrillic, feGreek, feHebrew, feEUC,  feJIS,
    feShiftJIS,   feKorean,  feThai,    feTurkish,    feVietnamese, feWesternEuropean,
};

int ToolEncodingRow(uint8_t encoding)
{
    for (size_t i = 0; i < ToolEncodings.size(); ++i)
        if (ToolEncodings[i] == encoding)
            return static_cast<int>(i);
    return -1;
}

TToolPropertiesModel::TToolPropertiesModel(const TTool& tool, const TToolItems& tools) : FTool(tool), FTools(tools)
{
    Caption = tool.Caption;
    FileName = tool.FileName;
    Parameters = tool.Parameters;
    WorkingDir = tool.WorkingDir;
    IconPath = tool.IconPath;
    FIconIndex = tool.IconIndex;
    IconRow = tool.IconIndex;
    SaveFile = tool.SaveFile;
    UseDos = tool.UseDos;
    DosClose = tool.DosClose;
    DosEof = tool.DosEof;
    DosInRow = tool.DosIn;
    DosOutRow = tool.DosOut;
    EncodingRow = ToolEncodingRow(tool.DosEncoding);
    DosStrText = tool.DosStr.Text();
    // A list's text ends with a line break; the memo shows the lines without it.
    if (DosStrText.ends_with(u"\r\n"))
        DosStrText.resize(DosStrText.size() - 2);
}

bool TToolPropertiesModel::OKCloses() const
{
    if (!OKEnabled())
        return false;
    // The tool's own caption is found in the list too, so an unchanged caption is accepted before
    // the search.
    return Caption == FTool.Caption || !const_cast<TToolItems&>(FTools).Find(Caption);
}

// FIconIndex remembers the wanted icon apart from the row shown. With index 5, a file of 3 icons
// gives row -1, and a later one of 8 gives row 5 again. A negative count resets the index to 0.
void TToolPropertiesModel::IconFileChanged(int iconCount)
{
    if (iconCount < 0) {
        FIconIndex = 0;
        IconRow = -1;
        return;
    }
    IconRow = FIconIndex >= 0 && FIconIndex < iconCount ? FIconIndex : -1;
}

void TToolPropertiesModel::WriteTo(TTool& tool) const
{
    tool.Caption = Caption;
    tool.FileName = FileName;
    tool.Parameters = Parameters;
    tool.WorkingDir = WorkingDir;
    tool.IconPath = IconPath;
    tool.IconIndex = IconRow;
    tool.SaveFile = SaveFile;
    tool.UseDos = UseDos;
    tool.DosClose = DosClose;
    tool.DosEof = DosEof;
    // These two rows are stored as they are, while the encoding row goes through the table.
    tool.DosIn = static_cast<uint8_t>(DosInRow);
    tool.DosOut = static_cast<uint8_t>(DosOutRow);
    // A row of -1, as for an encoding missing from the table, leaves the target's DosEncoding
    // untouched.
    if (EncodingRow >= 0 && EncodingRow < static_cast<int>(ToolEncodings.size()))
        tool.DosEncoding = ToolEncodings[static_cast<size_t>(EncodingRow)];
    tool.DosStr.SetText(DosStrText);
}

String ToolDropText(StringView text) { return EscapeScriptString(text); }

String ToolDropTitle(const String& firstFile) { return PluginDisplayName(firstFile); }

String ToolVariableCaption(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(ToolVariables)))
        return String();
    return String(ToolVariables[index].Name) + u"\t" + ToolVariables[index].Description;
}

String ToolVariableInsertText(StringView caption)
{
    // Undoes ToolVariableCaption: the text before the tab is the variable's name. A caption
    // without a tab is returned whole.
    const size_t tab = caption.find(u'\t');
    return String(tab == StringView::npos ? caption : caption.substr(0, tab));
}
