// The options dialog over an in-memory template: every page's controls are made at once and shown
// for the tree node selected; the values live in TOptionsModel until OK.
#include "plugins/preview/PropForm.h"

#include "base/FileAccess.h"
#include "base/Path.h"
#include "framework/ListView.h"
#include "framework/UserHandle.h"
#include "plugins/preview/DialogTemplate.h"
#include "plugins/preview/FileDialog.h"
#include "plugins/preview/OptionsModel.h"
#include "plugins/preview/VistelTexts.h"
#include "ui/controls/ControlsTexts.h"

#include <commctrl.h>

#include <algorithm>

namespace vistel {

namespace {

// Builds and runs a modal options dialog that edits a working copy of the settings.
// ExecuteOptionsDialog loads a TPropState, creates the tree and the Controls table in one
// template, and stores the model back only when the dialog ends with IDOK. PropDialogProc finds
// that state through the window's user data and passes messages on: tree selections to
// NodeSelected, buttons and edits to Command, script list keys and right clicks to ListKey and
// ListMenu, which end in Command too. Handlers change the model first, refill the affected
// controls, then call UpdateControls to refresh enabled states and derived texts.
constexpr int PageCount = 7;
// One page serves all export formats: its controls are refilled by FillFormat whenever another
// format node is selected. Pages 0 to 5 each have a root node of their own, while the format nodes
// hang under page 5.
constexpr int ExportFormatPage = 6;
// A tree node's data is either a page number or this base plus a format index, so 3 means page 3
// and 102 means format 2. The base has to stay above every page number for NodeSelected to tell
// the two apart.
constexpr LPARAM FormatNodeBase = 100;
// Labels without an id in the table are numbered from here by table index, so no other control's
// id may fall into the range from 1000 to 1000 plus the table's length.
constexpr WORD FirstLabelId = 1000;
// The script list's edit menu beside the buttons' own ids.
constexpr WORD IdMoveToTop = 900, IdMoveToBottom = 901, IdSelectAll = 902;

// One row of the table the dialog is built from. Position and size are in dialog units, and Page
// decides when ShowPage makes the control visible. The order of rows matters, because it is the
// order of creation and therefore the tab order: a label's mnemonic moves the focus to the next
// control that can take it, so a label has to stand directly before the control it names.
struct TControl {
    int Page;
    const wchar_t* Class;
    const char16_t* Text;
    WORD Id; // 0: a label given an id of its own
    DWORD Style;
    short X, Y, W, H;
};

constexpr DWORD Check = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD Edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD DropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD Push = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD Label = SS_LEFT;

// The pages' controls in dialog units; the pages share the area right of the tree.
const TControl Controls[] = {
    {0, L"STATIC", u"バーの位置(&P):", 0, Label, 120, 9, 80, 9},
    {0, L"COMBOBOX", u"", IdBarPosComboBox, DropList, 205, 7, 80, 80},
    {0, L"BUTTON", u"選択された編集モードで自動的に表示(&A)", IdAutoDisplayCheckBox, Check, 120, 26, 260, 10},
    {0, WC_LISTVIEWW, u"", IdModeListView, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 120, 40, 270, 176},

    {1, L"STATIC", u"テーマ(&T):", 0, Label, 120, 9, 100, 9},
    {1, L"COMBOBOX", u"", IdThemeComboBox, DropList, 225, 7, 100, 60},
    {1, L"STATIC", u"追加のスタイル シート(&S):", 0, Label, 120, 27, 100, 9},
    {1, L"EDIT", u"", IdStylePathEdit, Edit, 225, 25, 145, 12},
    {1, L"BUTTON", u"...", IdStylePathButton, Push, 373, 25, 17, 12},
    {1, L"STATIC", u"フォント ファミリ(&F):", 0, Label, 120, 45, 100, 9},
    {1, L"EDIT", u"", IdFontFamilyEdit, Edit, 225, 43, 165, 12},
    {1, L"STATIC", u"フォント サイズ(&O):", 0, Label, 120, 63, 100, 9},
    {1, L"EDIT", u"", IdFontSizeEdit, Edit, 225, 61, 60, 12},
    {1, L"STATIC", u"行の高さ(&H):", 0, Label, 120, 81, 100, 9},
    {1, L"EDIT", u"", IdLineHeightEdit, Edit, 225, 79, 60, 12},
    {1, L"BUTTON", u"エディターのスクロールでプレビューを更新する(&P)", IdScrollPreviewWithEditorCheckBox, Check, 120, 100, 270, 10},
    {1, L"BUTTON", u"プレビューのスクロールでエディターを更新する(&E)", IdScrollEditorWithPreviewCheckBox, Check, 120, 114, 270, 10},
    {1, L"BUTTON", u"ダブルクリックでエディターに切り替える(&D)", IdDoubleClickToSwitchToEditorCheckBox, Check, 120, 128, 270, 10},
    {1, L"BUTTON", u"プレビューで Markdown ファイルへのリンクを開く(&L)", IdOpenMarkdownLinksCheckBox, Check, 120, 142, 270, 10},

    {2, L"BUTTON", u"先頭と末尾の空白を削除する(&W)", IdTrimWhitespaceCheckBox, Check, 120, 7, 270, 10},
    {2, L"BUTTON", u"改行に対して <br> を作成する(&R)", IdBreaksCheckBox, Check, 120, 21, 270, 10},
    {2, L"BUTTON", u"URL 形式のテキストをリンクに変換する(&L)", IdLinkifyCheckBox, Check, 120, 35, 270, 10},
    {2, L"BUTTON", u"タイポグラファーを有効にする(&T)", IdTypographerCheckBox, Check, 120, 49, 270, 10},
    {2, L"BUTTON", u"ハイライト == を有効にする(&H)", IdMarkCheckBox, Check, 120, 63, 270, 10},
    {2, L"BUTTON", u"数式を有効にする(&K)", IdKatexCheckBox, Check, 120, 77, 270, 10},
    {2, L"BUTTON", u"ダイアグラムとチャートを有効にする(&M)", IdMermaidCheckBox, Check, 120, 91, 270, 10},
    {2, L"STATIC", u"テーマ(&E):", IdMermaidThemeLabel, Label, 132, 107, 80, 9},
    {2, L"COMBOBOX", u"", IdMermaidThemeComboBox, DropList, 215, 105, 100, 80},
    {2, L"STATIC", u"テーマ変数(&V):", IdMermaidThemeVariablesLabel, Label, 132, 124, 80, 9},
    {2, L"EDIT", u"", IdMermaidThemeVariablesEdit, Edit, 215, 122, 175, 12},
    {2, L"BUTTON", u"分かち書きを有効にする(&B)", IdBudouxCheckBox, Check, 120, 141, 270, 10},
    {2, L"BUTTON", u"HTML 形式で保存時に画像のパスを絶対パスに変換する(&A)", IdAbsoluteImgPathCheckBox, Check, 120, 155, 270, 10},
    {2, L"BUTTON", u"HTML 形式で保存時に画像を Base64 に変換する(&I)", IdImgToBase64CheckBox, Check, 120, 169, 270, 10},

    {3, L"STATIC", u"テーマ(&T):", 0, Label, 120, 9, 100, 9},
    {3, L"COMBOBOX", u"", IdPrintThemeComboBox, DropList, 225, 7, 100, 60},
    {3, L"STATIC", u"追加のスタイル シート(&S):", 0, Label, 120, 27, 100, 9},
    {3, L"EDIT", u"", IdPrintStylePathEdit, Edit, 225, 25, 145, 12},
    {3, L"BUTTON", u"...", IdPrintStylePathButton, Push, 373, 25, 17, 12},
    {3, L"STATIC", u"フォント ファミリ(&F):", 0, Label, 120, 45, 100, 9},
    {3, L"EDIT", u"", IdPrintFontFamilyEdit, Edit, 225, 43, 165, 12},
    {3, L"STATIC", u"フォント サイズ(&O):", 0, Label, 120, 63, 100, 9},
    {3, L"EDIT", u"", IdPrintFontSizeEdit, Edit, 225, 61, 60, 12},
    {3, L"STATIC", u"行の高さ(&H):", 0, Label, 120, 81, 100, 9},
    {3, L"EDIT", u"", IdPrintLineHeightEdit, Edit, 225, 79, 60, 12},

    {4, WC_LISTVIEWW, u"", IdPluginsListView, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 120, 7, 215, 186},
    {4, L"STATIC", u"u&se(", 0, Label, 120, 200, 18, 9},
    {4, L"EDIT", u"", IdUseEdit, Edit, 140, 198, 188, 12},
    {4, L"STATIC", u")", 0, Label, 330, 200, 5, 9},
    {4, L"BUTTON", u"追加(&A)", IdAddButton, Push, 340, 7, 50, 14},
    {4, L"BUTTON", u"削除(&L)", IdDeleteButton, Push, 340, 25, 50, 14},
    {4, L"BUTTON", u"上へ(&U)", IdMoveUpButton, Push, 340, 43, 50, 14},
    {4, L"BUTTON", u"下へ(&D)", IdMoveDownButton, Push, 340, 61, 50, 14},

    {5, L"STATIC", u"Pandoc のパス(&P):", 0, Label, 120, 9, 80, 9},
    {5, L"EDIT", u"", IdPandocPathEdit, Edit, 205, 7, 165, 12},
    {5, L"BUTTON", u"...", IdPandocPathButton, Push, 373, 7, 17, 12},
    {5, L"BUTTON", u"完了時にフォルダーを開く(&O)", IdOpenFolderCheckBox, Check, 120, 26, 270, 10},

    {6, L"STATIC", u"引数(&A):", 0, Label, 120, 9, 80, 9},
    {6, L"EDIT", u"", IdArgumentsEdit, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 205, 7, 185, 12},
    {6, L"STATIC", u"追加の引数(&E):", 0, Label, 120, 27, 80, 9},
    {6, L"EDIT", u"", IdExtraArgumentsEdit, Edit, 205, 25, 185, 12},
    {6, L"STATIC", u"", IdExtraArguments2Label, Label, 120, 45, 84, 9},
    {6, L"EDIT", u"", IdExtraArguments2Edit, Edit, 205, 43, 165, 12},
    {6, L"BUTTON", u"...", IdExtraArguments2Button, Push, 373, 43, 17, 12},
    {6, L"STATIC", u"", IdExtraArguments3Label, Label, 120, 63, 84, 9},
    {6, L"COMBOBOX", u"", IdExtraArguments3ComboBox, DropList, 205, 61, 60, 80},
};

// ShowPage looks controls up by id, so even plain labels need distinct ones, or GetDlgItem would
// find only the first of them. The label at index 0 gets 1000 and the theme label at index 4 gets
// 1004. Inserting a row shifts these ids, so code that needs a particular label must give it a
// fixed id, as the mermaid labels have.
WORD ControlId(size_t index) { return Controls[index].Id ? Controls[index].Id : static_cast<WORD>(FirstLabelId + index); }

String TextOf(HWND dialog, int id)
{
    // Also used on the drop-down lists, whose window text is the caption of the selected item, or
    // empty when nothing is selected.
    HWND control = ::GetDlgItem(dialog, id);
    const int length = ::GetWindowTextLengthW(control);
    // One more than the length, for the terminator. The reported length can be larger than the
    // text really copied, so the result is taken up to the terminator and not by the buffer's
    // size.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(control, text.data(), length + 1);
    return FromWStr(text.c_str());
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// CheckDlgButton sends no BN_CLICKED, so setting a box from code does not reach Command. Whatever
// depends on the box needs an explicit UpdateControls afterwards.
void SetChecked(HWND dialog, int id, bool on) { ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The state of one dialog run. It lives on the stack of ExecuteOptionsDialog, and the dialog holds
// only a pointer to it.
struct TPropState {
    TOptionsModel Model;
    int Page = 0;
    int Format = -1; // the export format shown, -1 when none
    // A plain flag, not a counter: each function that sets it clears it at its end. The filling
    // functions must therefore run one after another, since a nested one would switch the handlers
    // back on while the outer one is still writing.
    bool Filling = false; // set while controls are filled: their change handlers do nothing
    int32_t DragFrom = -1; // the script row being dragged, -1 when none
};

// Valid only once WM_INITDIALOG has stored the pointer; before that the user data is zero.
TPropState& State(HWND dialog) { return *reinterpret_cast<TPropState*>(::GetWindowLongPtrW(dialog, GWLP_USERDATA)); }

// The current row is the one with the focus, which is not the same as the selected rows: with
// several selected there is still one current row. Searching from -1 starts before the first row,
// and the result is -1 when no row has the focus.
int32_t CurrentRow(HWND list)
{
    return static_cast<int32_t>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// Changes only the state bits named in mask and leaves the others alone, so focus, selection and
// check box can be set separately. Row -1 applies the change to all rows, which is how select all
// works.
void SetRowState(HWND list, int row, UINT state, UINT mask)
{
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Inserts at column index 0, which suits lists with a single column. A list in report view shows
// no rows until it has a column.
void AddColumn(HWND list, const wchar_t* caption, int width)
{
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(caption);
    column.cx = width;
    ::SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

void InsertRow(HWND list, int row, const String& text)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    // The structure wants a writable pointer because it also serves for reading text back; on
    // insertion the control only reads from it.
    item.pszText = const_cast<wchar_t*>(WStr(text));
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void UpdateControls(HWND dialog);

// The script list from the model, with the given rows selected and the first of them current.
void FillPlugins(HWND dialog, const std::vector<int32_t>& selected)
{
    TPropState& s = State(dialog);
    HWND list = ::GetDlgItem(dialog, IdPluginsListView);
    // Deleting, inserting and selecting rows each send LVN_ITEMCHANGED, and UpdateControls would
    // then run on a half-filled list. Callers refresh the controls themselves once the list is
    // complete.
    s.Filling = true;
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // Rows are inserted in model order, so a row number is also the script's index in Plugins. The
    // selection, move, delete and drag code all rely on this.
    for (int i = 0; i < s.Model.Plugins.Count(); ++i)
        InsertRow(list, i, ExtractFileName(s.Model.Plugins.Items(i).FileName()));
    for (const int32_t row : selected)
        SetRowState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    if (!selected.empty()) {
        SetRowState(list, selected.front(), LVIS_FOCUSED, LVIS_FOCUSED);
        ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected.front()), FALSE);
    }
    s.Filling = false;
}

// Goes through the whole table and shows or hides each control by its page. The tree and the OK
// and cancel buttons are not in the table and so stay as they are.
void ShowPage(HWND dialog, int page)
{
    State(dialog).Page = page;
    for (size_t i = 0; i < std::size(Controls); ++i)
        ::ShowWindow(::GetDlgItem(dialog, ControlId(i)), Controls[i].Page == page ? SW_SHOW : SW_HIDE);
}

// The export-format page from the format, without firing the change handlers.
void FillFormat(HWND dialog, int format)
{
    TPropState& s = State(dialog);
    s.Format = format;
    const TExportFormat& f = s.Model.Formats[static_cast<size_t>(format)];
    s.Filling = true;
    ::SetDlgItemTextW(dialog, IdExtraArgumentsEdit, WStr(f.ExtraArguments));
    // Element 2 of ExtraArguments2 is the label and element 0 the value. An empty label means the
    // format has no such argument, so label, edit and browse button are hidden together. They are
    // filled all the same, because UpdateControls reads the edit even when it is hidden and would
    // otherwise pick up the previous format's value.
    const bool second = !f.ExtraArguments2[2].empty();
    ::SetDlgItemTextW(dialog, IdExtraArguments2Label, WStr(f.ExtraArguments2[2]));
    ::SetDlgItemTextW(dialog, IdExtraArguments2Edit, WStr(f.ExtraArguments2[0]));
    for (const int id : {IdExtraArguments2Label, IdExtraArguments2Edit, IdExtraArguments2Button})
        ::ShowWindow(::GetDlgItem(dialog, id), second ? SW_SHOW : SW_HIDE);
    // The same scheme for the drop-down list: element 2 is the label, element 0 the chosen value,
    // and element 3 holds the choices, one to a line. With the lines "a", "b" and "c" and the
    // value "b", item 1 is selected.
    const bool third = !f.ExtraArguments3[2].empty();
    ::SetDlgItemTextW(dialog, IdExtraArguments3Label, WStr(f.ExtraArguments3[2]));
    HWND choices = ::GetDlgItem(dialog, IdExtraArguments3ComboBox);
    ::SendMessageW(choices, CB_RESETCONTENT, 0, 0);
    TStringList lines;
    lines.SetText(f.ExtraArguments3[3]);
    for (int i = 0; i < lines.Count(); ++i)
        ::SendMessageW(choices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WStr(lines[i])));
    ::SendMessageW(choices, CB_SETCURSEL, static_cast<WPARAM>(lines.IndexOf(f.ExtraArguments3[0])), 0);
    for (const int id : {IdExtraArguments3Label, IdExtraArguments3ComboBox})
        ::ShowWindow(::GetDlgItem(dialog, id), third ? SW_SHOW : SW_HIDE);
    s.Filling = false;
}

// Derives everything that depends on other controls: enabled states, the resulting arguments and
// the text of the use edit. It can be called after any change, because it computes all of this
// afresh from the controls and the model.
void UpdateControls(HWND dialog)
{
    TPropState& s = State(dialog);
    // Setting the text of the use edit below sends EN_CHANGE. Without the flag, Command would take
    // it for typing, write it back with SetUse and call this function again.
    s.Filling = true;
    ::EnableWindow(::GetDlgItem(dialog, IdModeListView), Checked(dialog, IdAutoDisplayCheckBox));
    const bool mermaid = Checked(dialog, IdMermaidCheckBox);
    const String theme = TextOf(dialog, IdMermaidThemeComboBox);
    for (const int id : {IdMermaidThemeComboBox, IdMermaidThemeLabel})
        ::EnableWindow(::GetDlgItem(dialog, id), TOptionsModel::MermaidThemeEnabled(mermaid));
    for (const int id : {IdMermaidThemeVariablesEdit, IdMermaidThemeVariablesLabel})
        ::EnableWindow(::GetDlgItem(dialog, id), TOptionsModel::MermaidThemeVariablesEnabled(mermaid, theme));
    // The format index is -1 on the other pages, so the check also keeps ArgumentsPreview from
    // being asked about a format that is not there.
    if (s.Page == ExportFormatPage && s.Format >= 0)
        ::SetDlgItemTextW(dialog, IdArgumentsEdit,
                          WStr(s.Model.ArgumentsPreview(s.Format, TextOf(dialog, IdExtraArguments2Edit),
                                                        TextOf(dialog, IdExtraArguments3ComboBox))));
    HWND list = ::GetDlgItem(dialog, IdPluginsListView);
    // Deleting and moving up depend on the current row, moving down on the last selected row. The
    // use edit is filled from all selected rows, but is enabled only while there is a current row.
    const int32_t current = CurrentRow(list);
    const std::vector<int32_t> selected = ListViewSelectedRows(list);
    ::EnableWindow(::GetDlgItem(dialog, IdDeleteButton), s.Model.CanDelete(current));
    ::EnableWindow(::GetDlgItem(dialog, IdMoveUpButton), TOptionsModel::CanMoveUp(current));
    ::EnableWindow(::GetDlgItem(dialog, IdMoveDownButton), s.Model.CanMoveDown(selected.empty() ? -1 : selected.back()));
    ::EnableWindow(::GetDlgItem(dialog, IdUseEdit), current >= 0);
    ::SetDlgItemTextW(dialog, IdUseEdit, current >= 0 ? WStr(s.Model.UseOf(selected)) : L"");
    s.Filling = false;
}

HTREEITEM AddNode(HWND tree, HTREEITEM parent, const String& text, LPARAM data)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(WStr(text));
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Returns the number AddNode attached to the node. The item starts zeroed, so a failed query
// yields 0, which is the first page.
LPARAM NodeData(HWND tree, HTREEITEM node)
{
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = node;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

// Turns a node's data into a page. With three formats, 100 to 102 show the export page for formats
// 0 to 2, and 4 shows page 4.
void NodeSelected(HWND dialog, LPARAM data)
{
    TPropState& s = State(dialog);
    if (data >= FormatNodeBase && data - FormatNodeBase < static_cast<LPARAM>(s.Model.Formats.size())) {
        ShowPage(dialog, ExportFormatPage);
        FillFormat(dialog, static_cast<int>(data - FormatNodeBase));
    } else {
        // Cleared on ordinary pages so that the format handlers in Command do nothing and
        // RememberPlace records no format node.
        s.Format = -1;
        ShowPage(dialog, static_cast<int>(data));
    }
    UpdateControls(dialog);
}

// Adds the captions in order and attaches the stored number to each as item data, so the position
// in the list and the number saved in the options can differ. There must be no more captions than
// entries in ThemeNumbers.
void FillTheme(HWND box, const std::initializer_list<const wchar_t*> captions, uint8_t number)
{
    int i = 0;
    for (const wchar_t* caption : captions) {
        ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption));
        ::SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(i), ThemeNumbers[i]);
        ++i;
    }
    ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(ThemeItem(number)), 0);
}

// A stored number other than the three selects nothing; OK then keeps that number.
uint8_t ThemeOf(HWND box, uint8_t stored)
{
    // CB_GETCURSEL gives a negative result when nothing is selected.
    const LRESULT item = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
    return item < 0 ? stored : static_cast<uint8_t>(::SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
}

// Fills all controls from the model once. The table's controls already exist at this point,
// whatever page they are on, so the order of the pages does not matter here.
void Initialize(HWND dialog, TPropState& s)
{
    const TOptions& o = s.Model.Options;
    HWND bar = ::GetDlgItem(dialog, IdBarPosComboBox);
    // The order of the captions gives BarPos its meaning, as the selected index is stored
    // unchanged: 0 is left, 1 top, 2 right and 3 bottom.
    for (const wchar_t* side : {L"左", L"上", L"右", L"下"})
        ::SendMessageW(bar, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(side));
    ::SendMessageW(bar, CB_SETCURSEL, static_cast<WPARAM>(s.Model.BarPos), 0);
    SetChecked(dialog, IdAutoDisplayCheckBox, s.Model.AutoDisplay);
    HWND modes = ::GetDlgItem(dialog, IdModeListView);
    ::SendMessageW(modes, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    AddColumn(modes, L"編集モード", 300);
    for (size_t i = 0; i < s.Model.Modes.size(); ++i) {
        InsertRow(modes, static_cast<int>(i), s.Model.Modes[i].Name);
        // With LVS_EX_CHECKBOXES the check is held as a state image index, 1 for unchecked and 2
        // for checked, shifted into bits 12 to 15. A checked row therefore gets 0x2000. The style
        // is set before the rows are added, so that the images are there to refer to.
        SetRowState(modes, static_cast<int>(i), INDEXTOSTATEIMAGEMASK(s.Model.Modes[i].Checked ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    FillTheme(::GetDlgItem(dialog, IdThemeComboBox), {L"ライト", L"ダーク", L"カスタム"}, o.Theme);
    FillTheme(::GetDlgItem(dialog, IdPrintThemeComboBox), {L"カラー", L"モノクロ", L"カスタム"}, o.PrintTheme);
    HWND mermaidTheme = ::GetDlgItem(dialog, IdMermaidThemeComboBox);
    // Stays -1 when the stored theme is not in the list, which leaves the box without a selection.
    int selected = -1, i = 0;
    for (const char16_t* theme : MermaidThemes) {
        ::SendMessageW(mermaidTheme, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(reinterpret_cast<const wchar_t*>(theme)));
        if (o.MermaidTheme == theme)
            selected = i;
        ++i;
    }
    ::SendMessageW(mermaidTheme, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // The same pairs of control and option appear in StoreControls. A new text option has to be
    // added to both lists, or it is shown but not saved, or overwritten with an empty text; the
    // same goes for the check boxes below.
    const std::pair<int, const String*> texts[] = {
        {IdStylePathEdit, &o.StylePath}, {IdFontFamilyEdit, &o.FontFamily}, {IdFontSizeEdit, &o.FontSize},
        {IdLineHeightEdit, &o.LineHeight}, {IdMermaidThemeVariablesEdit, &o.MermaidThemeVariables},
        {IdPrintStylePathEdit, &o.PrintStylePath}, {IdPrintFontFamilyEdit, &o.PrintFontFamily},
        {IdPrintFontSizeEdit, &o.PrintFontSize}, {IdPrintLineHeightEdit, &o.PrintLineHeight},
        {IdPandocPathEdit, &o.PandocPath}};
    for (const auto& [id, text] : texts)
        ::SetDlgItemTextW(dialog, id, WStr(*text));
    const std::pair<int, bool> flags[] = {
        {IdScrollPreviewWithEditorCheckBox, o.ScrollPreviewWithEditor}, {IdScrollEditorWithPreviewCheckBox, o.ScrollEditorWithPreview},
        {IdDoubleClickToSwitchToEditorCheckBox, o.DoubleClickToSwitchToEditor}, {IdOpenMarkdownLinksCheckBox, o.OpenMarkdownLinks},
        {IdTrimWhitespaceCheckBox, o.TrimWhitespace}, {IdBreaksCheckBox, o.Breaks}, {IdLinkifyCheckBox, o.Linkify},
        {IdTypographerCheckBox, o.Typographer}, {IdMarkCheckBox, o.Mark}, {IdKatexCheckBox, o.Katex},
        {IdMermaidCheckBox, o.Mermaid}, {IdBudouxCheckBox, o.Budoux}, {IdAbsoluteImgPathCheckBox, o.AbsoluteImgPath},
        {IdImgToBase64CheckBox, o.ImgToBase64}, {IdOpenFolderCheckBox, o.OpenFolder}};
    for (const auto& [id, on] : flags)
        SetChecked(dialog, id, on);
    HWND plugins = ::GetDlgItem(dialog, IdPluginsListView);
    ::SendMessageW(plugins, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    AddColumn(plugins, L"プラグイン", 300);
    // Starts on the first script, if there is one, so that the use edit and the buttons have a row
    // to work on.
    FillPlugins(dialog, s.Model.Plugins.Count() > 0 ? std::vector<int32_t>{0} : std::vector<int32_t>{});

    // The tree; the node to show is the one the dialog was closed on.
    HWND tree = ::GetDlgItem(dialog, IdOptionsTree);
    std::vector<HTREEITEM> pages;
    for (int page = 0; page < 6; ++page)
        pages.push_back(AddNode(tree, TVI_ROOT, OptionsPageCaptions[page], page));
    // The first page is the fallback when the remembered page or format matches nothing, for
    // example when the remembered format index is beyond the present formats.
    HTREEITEM show = pages[0];
    for (size_t f = 0; f < s.Model.Formats.size(); ++f) {
        HTREEITEM node = AddNode(tree, pages[5], s.Model.Formats[f].Name, FormatNodeBase + static_cast<LPARAM>(f));
        // All formats share one page name, so the node index is needed as well to tell which of
        // them was open.
        if (LastOptionsPage == OptionsPageNames[ExportFormatPage] && LastOptionsNode == static_cast<int32_t>(f))
            show = node;
    }
    for (int page = 0; page < 6; ++page) {
        if (LastOptionsPage == OptionsPageNames[page])
            show = pages[static_cast<size_t>(page)];
    }
    ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(pages[5]));
    ShowPage(dialog, 0);
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(show));
    ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(show));
    // Called directly so that page and controls match the node whether or not selecting it sent a
    // notification. It also makes the first UpdateControls call, which the values set above depend
    // on.
    NodeSelected(dialog, NodeData(tree, show));
}

// Reads the controls into the working model, on OK only. The scripts and the export formats are
// not read here, because Command has already written each change to them into the model.
void StoreControls(HWND dialog, TPropState& s)
{
    TOptions& o = s.Model.Options;
    s.Model.BarPos = static_cast<int32_t>(::SendDlgItemMessageW(dialog, IdBarPosComboBox, CB_GETCURSEL, 0, 0));
    s.Model.AutoDisplay = Checked(dialog, IdAutoDisplayCheckBox);
    HWND modes = ::GetDlgItem(dialog, IdModeListView);
    // Reverses the state image encoding: 0x2000 shifted right by 12 is 2, a checked row, and
    // 0x1000 gives 1, an unchecked one.
    for (size_t i = 0; i < s.Model.Modes.size(); ++i)
        s.Model.Modes[i].Checked =
            ((::SendMessageW(modes, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2;
    o.Theme = ThemeOf(::GetDlgItem(dialog, IdThemeComboBox), o.Theme);
    o.PrintTheme = ThemeOf(::GetDlgItem(dialog, IdPrintThemeComboBox), o.PrintTheme);
    o.MermaidTheme = TextOf(dialog, IdMermaidThemeComboBox);
    const std::pair<int, String*> texts[] = {
        {IdStylePathEdit, &o.StylePath}, {IdFontFamilyEdit, &o.FontFamily}, {IdFontSizeEdit, &o.FontSize},
        {IdLineHeightEdit, &o.LineHeight}, {IdMermaidThemeVariablesEdit, &o.MermaidThemeVariables},
        {IdPrintStylePathEdit, &o.PrintStylePath}, {IdPrintFontFamilyEdit, &o.PrintFontFamily},
        {IdPrintFontSizeEdit, &o.PrintFontSize}, {IdPrintLineHeightEdit, &o.PrintLineHeight},
        {IdPandocPathEdit, &o.PandocPath}};
    for (const auto& [id, text] : texts)
        *text = TextOf(dialog, id);
    const std::pair<int, bool*> flags[] = {
        {IdScrollPreviewWithEditorCheckBox, &o.ScrollPreviewWithEditor}, {IdScrollEditorWithPreviewCheckBox, &o.ScrollEditorWithPreview},
        {IdDoubleClickToSwitchToEditorCheckBox, &o.DoubleClickToSwitchToEditor}, {IdOpenMarkdownLinksCheckBox, &o.OpenMarkdownLinks},
        {IdTrimWhitespaceCheckBox, &o.TrimWhitespace}, {IdBreaksCheckBox, &o.Breaks}, {IdLinkifyCheckBox, &o.Linkify},
        {IdTypographerCheckBox, &o.Typographer}, {IdMarkCheckBox, &o.Mark}, {IdKatexCheckBox, &o.Katex},
        {IdMermaidCheckBox, &o.Mermaid}, {IdBudouxCheckBox, &o.Budoux}, {IdAbsoluteImgPathCheckBox, &o.AbsoluteImgPath},
        {IdImgToBase64CheckBox, &o.ImgToBase64}, {IdOpenFolderCheckBox, &o.OpenFolder}};
    for (const auto& [id, flag] : flags)
        *flag = Checked(dialog, id);
}

// Puts the chosen path into the edit and leaves it untouched when the dialog is cancelled. Setting
// the text sends EN_CHANGE with Filling off, so for the extra argument edit Command stores the
// path in the format just as if it had been typed.
void BrowseInto(HWND dialog, int edit, const String& filter, const String& name)
{
    TFileDialogRequest request;
    request.Save = false;
    request.Filter = filter;
    request.FileName = name;
    if (RunFileDialog(dialog, request))
        ::SetDlgItemTextW(dialog, edit, WStr(request.FileName));
}

// The common end of buttons, edits, list keys and the list menu. Keys and menu pass 0 as code,
// which suffices because the commands they use do not look at it.
void Command(HWND dialog, WORD id, WORD code)
{
    TPropState& s = State(dialog);
    HWND list = ::GetDlgItem(dialog, IdPluginsListView);
    const String allFiles = u"すべてのファイル (*.*)|*.*";
    switch (id) {
    case IdAutoDisplayCheckBox:
    case IdMermaidCheckBox:
    case IdOpenFolderCheckBox:
        UpdateControls(dialog);
        break;
    case IdThemeComboBox:
    case IdPrintThemeComboBox:
    case IdMermaidThemeComboBox:
        if (code == CBN_SELCHANGE)
            UpdateControls(dialog);
        break;
    case IdStylePathButton:
    case IdPrintStylePathButton:
        BrowseInto(dialog, id == IdStylePathButton ? IdStylePathEdit : IdPrintStylePathEdit, u"CSS ファイル (*.css)|*.css|" + allFiles, {});
        break;
    case IdPandocPathButton: BrowseInto(dialog, IdPandocPathEdit, u"実行ファイル (*.exe)|*.exe", u"pandoc.exe"); break;
    case IdExtraArguments2Button:
        // Element 3 of ExtraArguments2 holds the format's own file filter as a caption and pattern
        // pair without a closing bar, so a bar is added before the general filter.
        if (s.Format >= 0)
            BrowseInto(dialog, IdExtraArguments2Edit, s.Model.Formats[static_cast<size_t>(s.Format)].ExtraArguments2[3] + u"|" + allFiles, {});
        break;
    case IdExtraArgumentsEdit:
    case IdExtraArguments2Edit:
        // EN_CHANGE also arrives when FillFormat sets the text. Without the check on Filling,
        // values being loaded for one format would be treated as user input.
        if (code == EN_CHANGE && !s.Filling && s.Format >= 0) {
            // Stored before UpdateControls runs, so that the resulting arguments are worked out
            // from the new value.
            TExportFormat& f = s.Model.Formats[static_cast<size_t>(s.Format)];
            (id == IdExtraArgumentsEdit ? f.ExtraArguments : f.ExtraArguments2[0]) = TextOf(dialog, id);
            UpdateControls(dialog);
        }
        break;
    case IdExtraArguments3ComboBox:
        if (code == CBN_SELCHANGE && !s.Filling && s.Format >= 0) {
            s.Model.Formats[static_cast<size_t>(s.Format)].ExtraArguments3[0] = TextOf(dialog, id);
            UpdateControls(dialog);
        }
        break;
    case IdUseEdit:
        if (code == EN_CHANGE && !s.Filling) {
            // The text goes to all selected scripts at once, not just to the current one.
            s.Model.SetUse(ListViewSelectedRows(list), TextOf(dialog, IdUseEdit));
            UpdateControls(dialog);
        }
        break;
    case IdAddButton: {
        TFileDialogRequest request;
        request.Save = false;
        request.MultiSelect = true;
        request.Filter = u"JavaScript ファイル (*.js)|*.js|" + allFiles;
        if (!RunFileDialog(dialog, request))
            break;
        bool added = false;
        for (const String& file : request.Files) {
            try {
                // The call stands to the left of the operator on purpose: with added first, the
                // short circuit would skip every script after the first one accepted.
                added = s.Model.AddScript(file, [](const String& path) { return FileExistsSafe(path); }) || added;
            } catch (...) {
                // A script that cannot be read is left out, like one that does not exist.
            }
        }
        // Only the last row is selected, however many scripts were added. When none was added the
        // list keeps its rows and selection.
        if (added)
            FillPlugins(dialog, {s.Model.Plugins.Count() - 1});
        UpdateControls(dialog);
        break;
    }
    case IdDeleteButton: {
        // The Delete key arrives here without regard to the button's enabled state, so the
        // condition is tested again.
        if (CurrentRow(list) < 0)
            break;
        // The model returns the row to make current after the deletion; a negative value means
        // there is none, and the list is then filled without a selection.
        const int32_t current = s.Model.DeleteScripts(ListViewSelectedRows(list));
        FillPlugins(dialog, current >= 0 ? std::vector<int32_t>{current} : std::vector<int32_t>{});
        UpdateControls(dialog);
        break;
    }
    case IdMoveUpButton:
    case IdMoveDownButton:
    case IdMoveToTop:
    case IdMoveToBottom: {
        const std::vector<int32_t> selected = ListViewSelectedRows(list);
        const bool up = id == IdMoveUpButton || id == IdMoveToTop;
        // Repeats the tests behind the enabled buttons, since the keys bypass them. Moving down is
        // judged by the last selected row, which relies on the rows being listed in ascending
        // order; -1 stands for an empty selection.
        if (up ? !TOptionsModel::CanMoveUp(CurrentRow(list)) : !s.Model.CanMoveDown(selected.empty() ? -1 : selected.back()))
            break;
        // The model returns the rows where the moved scripts now are, so the same scripts stay
        // selected and the command can be repeated.
        FillPlugins(dialog, up ? s.Model.MoveScriptsUp(selected, id == IdMoveToTop)
                               : s.Model.MoveScriptsDown(selected, id == IdMoveToBottom));
        UpdateControls(dialog);
        break;
    }
    case IdSelectAll:
        SetRowState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
        UpdateControls(dialog);
        break;
    case IDOK:
        // Has to come before EndDialog, while the controls can still be read; ExecuteOptionsDialog
        // then copies the model out.
        StoreControls(dialog, s);
        ::EndDialog(dialog, IDOK);
        break;
    case IDCANCEL: ::EndDialog(dialog, IDCANCEL); break;
    default: break;
    }
}

// The list's keys: Delete, and with Ctrl: A all, U and D one up and down, T and B to top and bottom.
void ListKey(HWND dialog, WORD key)
{
    // The high bit of the key state tells that the key is down; the low bit is only its toggle
    // state.
    const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    WORD command = 0;
    if (key == VK_DELETE)
        command = IdDeleteButton;
    else if (control && key == 'A')
        command = IdSelectAll;
    else if (control && key == 'U')
        command = IdMoveUpButton;
    else if (control && key == 'D')
        command = IdMoveDownButton;
    else if (control && key == 'T')
        command = IdMoveToTop;
    else if (control && key == 'B')
        command = IdMoveToBottom;
    if (command)
        Command(dialog, command, 0);
}

// The list's edit menu at the mouse: delete, select all and the four moves.
void ListMenu(HWND dialog)
{
    TPropState& s = State(dialog);
    HWND list = ::GetDlgItem(dialog, IdPluginsListView);
    const int32_t current = CurrentRow(list);
    const std::vector<int32_t> selected = ListViewSelectedRows(list);
    const bool up = TOptionsModel::CanMoveUp(current);
    const bool down = s.Model.CanMoveDown(selected.empty() ? -1 : selected.back());
    const TMenuHandle popup(::CreatePopupMenu());
    HMENU menu = popup.Get();
    // The menu items carry the same ids as the buttons, so both run the same branch of Command.
    auto add = [&](WORD id, const char16_t* text, bool enabled) {
        ::AppendMenuW(menu, MF_STRING | (enabled ? 0 : MF_GRAYED), id, reinterpret_cast<const wchar_t*>(text));
    };
    add(IdDeleteButton, ListViewText::Delete, s.Model.CanDelete(current));
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(IdSelectAll, ListViewText::SelectAll, s.Model.Plugins.Count() > 0);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(IdMoveUpButton, ListViewText::MoveUp, up);
    add(IdMoveDownButton, ListViewText::MoveDown, down);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(IdMoveToTop, ListViewText::MoveToTop, up);
    add(IdMoveToBottom, ListViewText::MoveToBottom, down);
    POINT at{};
    ::GetCursorPos(&at);
    // With TPM_RETURNCMD the chosen id is returned instead of being sent as WM_COMMAND, so Command
    // is called here. Closing the menu without a choice returns 0.
    const auto chosen = static_cast<WORD>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr));
    if (chosen)
        Command(dialog, chosen, 0);
}

// Runs on WM_DESTROY and so after cancelling as well as after OK. On an ordinary page the node is
// stored as -1, and Initialize then goes by the page name alone.
void RememberPlace(HWND dialog)
{
    const TPropState& s = State(dialog);
    LastOptionsPage = OptionsPageNames[s.Page];
    LastOptionsNode = s.Format;
}

INT_PTR CALLBACK PropDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        switch (message) {
        // The pointer is stored before Initialize runs, because filling the edits already sends
        // notifications whose handlers call State.
        case WM_INITDIALOG:
            ::SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
            Initialize(dialog, *reinterpret_cast<TPropState*>(lParam));
            CenterOnOwner(dialog, ::GetWindow(dialog, GW_OWNER));
            return TRUE;
        case WM_COMMAND:
            Command(dialog, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        // While Filling is set, changes in the script list are ignored here. A drag only notes its
        // row and captures the mouse, so that the button's release reaches the dialog wherever the
        // pointer is.
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == IdOptionsTree && header->code == TVN_SELCHANGEDW)
                NodeSelected(dialog, reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemNew.lParam);
            else if (header->idFrom == IdPluginsListView && header->code == LVN_ITEMCHANGED && !State(dialog).Filling)
                UpdateControls(dialog);
            else if (header->idFrom == IdPluginsListView && header->code == LVN_KEYDOWN)
                ListKey(dialog, reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
            else if (header->idFrom == IdPluginsListView && header->code == NM_RCLICK)
                ListMenu(dialog);
            else if (header->idFrom == IdPluginsListView && header->code == LVN_BEGINDRAG) {
                // A row dragged within the list moves its script where it is dropped.
                State(dialog).DragFrom = reinterpret_cast<const NMLISTVIEW*>(lParam)->iItem;
                ::SetCapture(dialog);
            }
            return TRUE;
        }
        case WM_LBUTTONUP: {
            TPropState& s = State(dialog);
            // Copied before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, whose
            // handler sets DragFrom to -1.
            const int32_t from = s.DragFrom;
            if (from < 0)
                return FALSE;
            s.DragFrom = -1;
            ::ReleaseCapture();
            HWND list = ::GetDlgItem(dialog, IdPluginsListView);
            LVHITTESTINFO hit{};
            // The position is relative to the dialog and can be negative when the mouse is
            // released to the left of it or above it. The cast to short keeps the sign: 0xFFF6
            // becomes -10 and not 65526. The point is then converted to the list's own coordinates
            // for the hit test.
            hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::MapWindowPoints(dialog, list, &hit.pt, 1);
            // The row under the mouse, or -1 when it was released outside the rows. The list is
            // refilled only if MoveScript reports a move.
            const auto to = static_cast<int32_t>(::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            if (s.Model.MoveScript(from, to)) {
                FillPlugins(dialog, {to});
                UpdateControls(dialog);
            }
            return TRUE;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture for another reason, such as a switch to another window, abandons
            // the drag. The message can also come before the state is attached, hence the test.
            if (::GetWindowLongPtrW(dialog, GWLP_USERDATA))
                State(dialog).DragFrom = -1;
            return FALSE;
        // A read-only edit asks for its colours with this message, as labels do, and not with
        // WM_CTLCOLOREDIT.
        case WM_CTLCOLORSTATIC:
            // The resulting arguments are shown on the button face: they are read, not typed.
            if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IdArgumentsEdit) {
                ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
                // This message takes its result directly as the procedure's return value. The
                // brush belongs to the system and must not be deleted.
                return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
            }
            return FALSE;
        case WM_DESTROY:
            RememberPlace(dialog);
            return FALSE;
        default: return FALSE;
        }
    } catch (...) {
        return FALSE; // nothing crosses the dialog procedure
    }
}

} // namespace

// Returns true only after OK. Otherwise the arguments and PreviewOptions are not written, since
// the dialog has worked on its own model throughout.
bool ExecuteOptionsDialog(HWND owner, int32_t& barPos, bool& autoDisplay, TStringList& modeList,
                          const std::vector<String>& modes, TPluginItems& plugins, TExportFormatItems& formats)
{
    // Registers the list view and tree view classes, which must exist before the dialog creates
    // controls of them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    TPropState state;
    state.Model.Load(barPos, autoDisplay, modeList, modes, plugins, formats, PreviewOptions);
    // The size in dialog units leaves room for the table's positions: the tree ends at x 112 and
    // the pages start at 120, the widest controls end at 390, and the tallest list ends at y 216,
    // above the buttons at 224.
    TDialogTemplate t(FromWStr(DisplayName), 398, 244);
    t.Add(WC_TREEVIEWW, u"", IdOptionsTree,
          TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 105, 210);
    // The index passed to ControlId has to be the one ShowPage uses, as the ids of plain labels
    // are derived from it.
    for (size_t i = 0; i < std::size(Controls); ++i) {
        const TControl& c = Controls[i];
        t.Add(c.Class, c.Text, ControlId(i), c.Style, c.X, c.Y, c.W, c.H);
    }
    t.Add(L"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 286, 224, 50, 14);
    t.Add(L"BUTTON", u"キャンセル", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 341, 224, 50, 14);
    // The state's address reaches WM_INITDIALOG as its lParam. Run returns the dialog's result, so
    // anything but IDOK counts as cancelled.
    if (t.Run(owner, &PropDialogProc, reinterpret_cast<LPARAM>(&state)) != IDOK)
        return false;
    state.Model.Store(barPos, autoDisplay, modeList, plugins, formats, PreviewOptions);
    return true;
}

} // namespace vistel
