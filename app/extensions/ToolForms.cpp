// The tool properties and tool list dialogs.
#include "app/extensions/ToolForms.h"

#include "app/common/FileHelpers.h"
#include "app/common/ToolCommandLine.h"
#include "base/Numbers.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Dialogs.h"
#include "base/StringList.h"
#include "ui/controls/ButtonStateImages.h"
#include "ui/controls/DragDrop.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Edit.h"
#include "framework/GdiHandle.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/Menus.h"
#include "framework/ImageList.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/SystemApi.h"
#include "ui/controls/ThemeStyle.h"
#include "framework/PlaceControl.h"
#include <vssym32.h>
#include <cmath>

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

// Builds the two modal tool dialogs in code and carries values between their controls and their
// models. The properties form shows its model once while it is constructed; after that, values
// flow back through TakeControls, and UpdateControls derives the enabled states from the model.
// The list form keeps no row data in its list view: rows are drawn from the model, and a command
// reads the selection, changes the model, then refreshes rows and buttons. The two Execute
// functions at the end create a form, run it modally or through a hook set below, and write to the
// caller's data only when it was accepted.
std::function<bool(TToolPropertiesForm& form)> RunToolPropertiesForm;
std::function<bool(TToolCustomizeForm& form)> RunToolCustomizeForm;
std::function<bool()> ConfirmToolReset;

namespace {

TLabel* PlaceLabel(TForm& form, int left, int top, const char16_t* caption)
{
    return Place<TLabel>(form, left, top, 120, 13, caption);
}

void SetUpDialog(TForm& form, TComponent* owner, const char16_t* caption, int width, int height)
{
    // Null when the owner is missing or is not a form; the dialog is then centred on the screen.
    // It has to be set before the position is chosen, and CreateParams reads it again when the
    // window is made.
    form.PopupParent = dynamic_cast<TForm*>(owner);
    form.SetBorderStyle(TFormBorderStyle::bsDialog);
    form.SetPosition(form.PopupParent ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    form.SetCaption(caption);
    form.SetBounds(0, 0, width, height);
}

void SizeClient(TForm& form, int width, int height)
{
    // The frame's size can only be measured on a real window, so the handle comes first. Outer
    // minus client size is the frame, which is added to the wanted client size: if an outer width
    // of 593 leaves 577 for the client, the new outer width is 593 + 593 - 577 = 609.
    form.HandleNeeded();
    form.SetBounds(form.Left(), form.Top(), width + form.Width() - form.ClientWidth(),
                   height + form.Height() - form.ClientHeight());
}

// The row number is the stored value: the model compares DosInRow with diStr to find the custom
// input, so entries must not be reordered on their own. The output list below is used by row
// number in the same way.
const char16_t* const DosInItems[] = {u"無し", u"選択テキスト", u"文書", u"カスタム"};
const char16_t* const DosOutItems[] = {u"破棄", u"選択範囲と置換", u"文書と置換", u"選択範囲の前に挿入", u"選択範囲の後に挿入",
                                       u"新規文書の作成"};

// The icon file as the dialog resolves it: references expanded, a relative path against the
// program's folder.
String IconFile(const String& path)
{
    String file = ExpandEnvironmentVariables(path);
    // A colon in second place ("C:\a.ico") or two leading backslashes mark a full path. Anything
    // else, such as "icons\a.ico", is put under the program's folder. The size test keeps a
    // one-character path from being read past its end, and an empty path stays empty.
    if (!file.empty() && !(file.size() > 1 && (file[1] == u':' || (file[0] == u'\\' && file[1] == u'\\'))))
        file = ProgramFolder() + u"\\" + file;
    return file;
}

} // namespace

TToolPropertiesForm::TToolPropertiesForm(TComponent* owner, const TTool& tool, const TToolItems& tools)
    : TScaledForm(owner), FModel(tool, tools)
{
    SetUpDialog(*this, owner, u"外部ツールのプロパティ", 593, 369);
    // Left column.
    PlaceLabel(*this, 8, 8, u"タイトル(&T):");
    CaptionEdit = Place<TEdit>(*this, 8, 24, 281, 21);
    PlaceLabel(*this, 8, 52, u"コマンド(&C):");
    FileNameEdit = Place<TEdit>(*this, 8, 68, 249, 21);
    FileNameButton = Place<TButton>(*this, 264, 66, 25, 25, u"...");
    PlaceLabel(*this, 8, 96, u"引数(&A):");
    ParametersEdit = Place<TEdit>(*this, 8, 112, 249, 21);
    ParametersButton = Place<TButton>(*this, 264, 110, 25, 25, u">");
    ParametersButton->SetTabStop(false);
    PlaceLabel(*this, 8, 140, u"作業フォルダー(&S):");
    WorkingDirEdit = Place<TEdit>(*this, 8, 156, 249, 21);
    WorkingDirButton = Place<TButton>(*this, 264, 154, 25, 25, u">");
    WorkingDirButton->SetTabStop(false);
    PlaceLabel(*this, 8, 184, u"アイコン(&I):");
    IconPathEdit = Place<TEdit>(*this, 8, 200, 249, 21);
    IconPathButton = Place<TButton>(*this, 264, 198, 25, 25, u"...");
    IconIndexListBox = Place<TListBox>(*this, 8, 228, 281, 57);
    // The rows' own texts are just index numbers; what the user sees is drawn by OnDrawItem from
    // FIcons, so row n of the list must belong to FIcons[n].
    IconIndexListBox->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    IconIndexListBox->SetColumns(8);
    SaveFileCheckBox = Place<TCheckBox>(*this, 8, 296, 281, 17);
    SaveFileCheckBox->SetCaption(u"ファイルを保存する(&F)");
    // Right column.
    UseDosCheckBox = Place<TCheckBox>(*this, 304, 8, 281, 17);
    UseDosCheckBox->SetCaption(u"アウトプット バーを使用する(&B)");
    DosCloseCheckBox = Place<TCheckBox>(*this, 304, 32, 281, 17);
    DosCloseCheckBox->SetCaption(u"終了時に閉じる(&X)");
    // The order in which labels are pushed matters: UpdateControls treats index 1, the custom
    // input's label, differently from the others.
    ConsoleLabels.push_back(PlaceLabel(*this, 304, 60, u"入力(&N):"));
    DosInComboBox = Place<TComboBox>(*this, 400, 56, 185, 21);
    DosInComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char16_t* item : DosInItems)
        DosInComboBox->Items().Add(item);
    ConsoleLabels.push_back(PlaceLabel(*this, 304, 88, u"カスタム(&M):"));
    DosStrMemo = Place<TMemo>(*this, 304, 104, 249, 97);
    DosStrMemo->SetScrollBars(TScrollStyle::ssBoth);
    DosStrMemo->SetWordWrap(false);
    DosStrButton = Place<TButton>(*this, 560, 102, 25, 25, u">");
    DosStrButton->SetTabStop(false);
    DosEofCheckBox = Place<TCheckBox>(*this, 304, 208, 281, 17);
    DosEofCheckBox->SetCaption(u"EOF を追加(&D)");
    ConsoleLabels.push_back(PlaceLabel(*this, 304, 236, u"出力(&O):"));
    DosOutComboBox = Place<TComboBox>(*this, 400, 232, 185, 21);
    DosOutComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char16_t* item : DosOutItems)
        DosOutComboBox->Items().Add(item);
    ConsoleLabels.push_back(PlaceLabel(*this, 304, 264, u"エンコード(&E):"));
    DosEncodingComboBox = Place<TComboBox>(*this, 400, 260, 185, 21);
    DosEncodingComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    // Rows are added in the order of ToolEncodings, so the combo box's index can be used directly
    // as the model's EncodingRow.
    for (const TFileEncoding encoding : ToolEncodings)
        DosEncodingComboBox->Items().Add(String(EncodingNames[encoding]));
    OKButton = Place<TButton>(*this, 416, 336, 81, 25, u"OK");
    OKButton->SetDefault(true);
    // OK gets no ModalResult, unlike Cancel, because OKClick must check the title before the
    // dialog may close.
    OKButton->OnClick = [this](TButton&) { OKClick(); };
    CancelButton = Place<TButton>(*this, 504, 336, 81, 25, u"キャンセル");
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;
    FVariableMenu = Make<TPopupMenu>();

    // The tool's fields into the controls, before the change handlers are bound.
    CaptionEdit->SetText(FModel.Caption);
    FileNameEdit->SetText(FModel.FileName);
    ParametersEdit->SetText(FModel.Parameters);
    WorkingDirEdit->SetText(FModel.WorkingDir);
    IconPathEdit->SetText(FModel.IconPath);
    SaveFileCheckBox->SetChecked(FModel.SaveFile);
    UseDosCheckBox->SetChecked(FModel.UseDos);
    DosCloseCheckBox->SetChecked(FModel.DosClose);
    DosEofCheckBox->SetChecked(FModel.DosEof);
    DosInComboBox->SetItemIndex(FModel.DosInRow);
    DosOutComboBox->SetItemIndex(FModel.DosOutRow);
    // A row of -1 leaves the box without a selection. TakeControls reads that -1 back unless the
    // user picks a row, and WriteTo then keeps the tool's encoding.
    DosEncodingComboBox->SetItemIndex(FModel.EncodingRow);
    DosStrMemo->SetText(FModel.DosStrText);

    // TakeControls reads all the controls at once. Were this bound before the fill above, a change
    // raised by the first field could overwrite model values whose controls were not filled yet.
    const auto changed = [this](TCustomEdit&) {
        TakeControls();
        UpdateControls();
    };
    CaptionEdit->OnChange = changed;
    FileNameEdit->OnChange = changed;
    // The icon path needs neither TakeControls nor UpdateControls: IconPathChanged stores the path
    // itself, and no enabled state handled by UpdateControls depends on it.
    IconPathEdit->OnChange = [this](TCustomEdit&) { IconPathChanged(); };
    UseDosCheckBox->OnClick = [this](TButtonControl&) {
        TakeControls();
        UpdateControls();
    };
    DosInComboBox->OnChange = [this](TComboBox&) {
        TakeControls();
        UpdateControls();
    };
    ParametersButton->OnClick = [this](TButton& b) { InsertVariable(-1, b); };
    WorkingDirButton->OnClick = [this](TButton& b) { InsertVariable(-1, b); };
    DosStrButton->OnClick = [this](TButton& b) { InsertVariable(-1, b); };
    // "..." beside the command and the icon: an open dialog whose file replaces the text.
    const auto browse = [this](TEdit* edit, const char16_t* filter) {
        TOpenDialog dialog(nullptr);
        dialog.Filter = filter;
        dialog.Options = OpenOption::ofHideReadOnly | OpenOption::ofEnableSizing | OpenOption::ofFileMustExist |
                         OpenOption::ofNoChangeDir;
        if (dialog.Execute(Handle()))
            edit->SetText(dialog.FileName);
    };
    FileNameButton->OnClick = [this, browse](TButton&) {
        browse(FileNameEdit, u"実行ファイル (*.exe;*.com;*.pif;*.bat;*.cmd)|*.exe;*.com;*.pif;*.bat;*.cmd|すべてのファイル (*.*)|*.*");
    };
    IconPathButton->OnClick = [this, browse](TButton&) {
        browse(IconPathEdit, u"リソース ファイル (*.ico;*.exe;*.dll)|*.ico;*.exe;*.dll|すべてのファイル (*.*)|*.*");
    };
    IconIndexListBox->OnDrawItem = [this](TListBox& box, int index, const TRect& rect, UINT) {
        const ScopedWindowDC windowDc(box.Handle());
        HDC dc = windowDc.Get();
        RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOW));
        // Rows without an icon are left as plain background. ClearIcons empties FIcons before it
        // empties the list, so a row can briefly have no icon behind it.
        if (index >= 0 && static_cast<size_t>(index) < FIcons.size()) {
            // The icon size grows with the form's pixels per inch: a metric of 32 at 144 gives 32
            // * 144 / 96 = 48. Multiplying first avoids losing the fraction of 144 / 96.
            const int size = ::GetSystemMetrics(SM_CYICON) * PixelsPerInch() / 96;
            ::DrawIconEx(dc, rect.Left + (rect.Width() - size) / 2, rect.Top + (rect.Height() - size) / 2,
                         FIcons[static_cast<size_t>(index)].Get(), size, size, 0, nullptr, DI_NORMAL);
        }
    };
}

// The body runs before the base class is destroyed, while the list box that ClearIcons empties
// still exists.
TToolPropertiesForm::~TToolPropertiesForm() { ClearIcons(); }

void TToolPropertiesForm::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    // Makes the parent form the owner window, which keeps the dialog above it. The handle is used
    // only if it already exists, so creating this window does not force the parent's window into
    // being.
    if (PopupParent && PopupParent->HandleAllocated())
        params.WndParent = PopupParent->Handle();
}

void TToolPropertiesForm::WatchDrops()
{
    // Showing the form again must not register a second set of targets. If no field could be
    // registered the list is still empty, and the next show tries again.
    if (!FDropTargets.empty())
        return;
    // Files: the title takes the first one's name, the command, folder and icon its path, the
    // parameters and the custom input get its path in place of their selection. Text arrives escaped
    // as in a script string and goes the same ways.
    const auto watch = [this](TCustomEdit* edit, bool replaceSelection, bool title) {
        // The try block is inside the helper, so a failure on one field does not stop the others
        // from being registered.
        try {
            auto* target = Make<TDragDropTarget>();
            target->OnDragDropFiles = [edit, replaceSelection, title](TWinControl&, int, int, TStringList& files) {
                if (files.Count() == 0)
                    return;
                // Only the first of several dropped files counts. A file dropped on the title is
                // cut to its bare name, while dropped text is merely escaped, even on the title.
                const String text = title ? ToolDropTitle(files[0]) : files[0];
                replaceSelection ? edit->SetSelText(text) : edit->SetText(text);
            };
            target->OnDragDropText = [edit, replaceSelection](TWinControl&, int, int, const String& text) {
                const String escaped = ToolDropText(text);
                replaceSelection ? edit->SetSelText(escaped) : edit->SetText(escaped);
            };
            target->SetTarget(edit);
            FDropTargets.push_back(target);
        } catch (...) {
            // Without OLE the fields take no drops.
        }
    };
    // The first flag makes a drop replace just the selection instead of the whole text; the
    // second, set for this field alone, asks for the title form of a file name.
    watch(CaptionEdit, false, true);
    watch(FileNameEdit, false, false);
    watch(ParametersEdit, true, false);
    watch(WorkingDirEdit, false, false);
    watch(IconPathEdit, false, false);
    watch(DosStrMemo, true, false);
}

void TToolPropertiesForm::DoShow()
{
    TScaledForm::DoShow();
    WatchDrops();
    // The constructor filled the path before binding its handler, so the icons are first listed
    // here. The enabled states are likewise first worked out by the next call.
    IconPathChanged();
    UpdateControls();
}

// Must run before the model is read for a decision or written out. Parameters, working folder,
// custom input, output, encoding, icon choice and the save, close and EOF boxes have no change
// handler of their own, so the model learns of edits to them only here.
void TToolPropertiesForm::TakeControls()
{
    FModel.Caption = CaptionEdit->Text();
    FModel.FileName = FileNameEdit->Text();
    FModel.Parameters = ParametersEdit->Text();
    FModel.WorkingDir = WorkingDirEdit->Text();
    FModel.IconPath = IconPathEdit->Text();
    FModel.SaveFile = SaveFileCheckBox->Checked();
    FModel.UseDos = UseDosCheckBox->Checked();
    FModel.DosClose = DosCloseCheckBox->Checked();
    FModel.DosEof = DosEofCheckBox->Checked();
    // A combo box without a selection reports -1; it is taken as row 0, since these two settings
    // have no "none". The encoding row below keeps its -1 on purpose.
    FModel.DosInRow = std::max(DosInComboBox->ItemIndex(), 0);
    FModel.DosOutRow = std::max(DosOutComboBox->ItemIndex(), 0);
    FModel.EncodingRow = DosEncodingComboBox->ItemIndex();
    FModel.DosStrText = DosStrMemo->Text();
    // An empty list has no selection to offer. Skipping it keeps the model's icon row from being
    // replaced by -1 just because no icons are listed at the moment.
    if (IconIndexListBox->Count() > 0)
        FModel.IconRow = IconIndexListBox->ItemIndex();
}

// Works from the model alone, so after a change in the controls TakeControls has to come first.
void TToolPropertiesForm::UpdateControls()
{
    OKButton->SetEnabled(FModel.OKEnabled());
    const bool console = FModel.ConsoleEnabled();
    for (TControl* control : {static_cast<TControl*>(DosCloseCheckBox), static_cast<TControl*>(DosInComboBox),
                              static_cast<TControl*>(DosEofCheckBox), static_cast<TControl*>(DosOutComboBox),
                              static_cast<TControl*>(DosEncodingComboBox)})
        control->SetEnabled(console);
    // With the output bar on and the input at row 2, all labels are enabled except index 1;
    // choosing the custom row enables that one too, together with the memo and its button.
    for (size_t i = 0; i < ConsoleLabels.size(); ++i)
        ConsoleLabels[i]->SetEnabled(i == 1 ? FModel.CustomInputEnabled() : console);
    DosStrMemo->SetEnabled(FModel.CustomInputEnabled());
    DosStrButton->SetEnabled(FModel.CustomInputEnabled());
}

void TToolPropertiesForm::ClearIcons()
{
    FIcons.clear();
    if (IconIndexListBox)
        IconIndexListBox->Clear();
}

void TToolPropertiesForm::IconPathChanged()
{
    FModel.IconPath = IconPathEdit->Text();
    const String file = IconFile(FModel.IconPath);
    // Cleared before the file is checked, so a path that names no file does not go on showing the
    // previous file's icons.
    ClearIcons();
    if (FModel.IconPath.empty() || !FileExistsSafe(file)) {
        FModel.IconFileChanged(-1);
        IconIndexListBox->SetEnabled(false);
        return;
    }
    // The Windows call wants wchar_t, which is 16 bits wide there like char16_t. The pointer
    // belongs to the local string, which must stay unchanged until the loop is done.
    const auto* path = reinterpret_cast<const wchar_t*>(file.c_str());
    // With an index of UINT_MAX, ExtractIconW returns the number of icons in the file in place of
    // a handle, hence the cast to a number.
    const UINT count = static_cast<UINT>(reinterpret_cast<uintptr_t>(::ExtractIconW(::GetModuleHandleW(nullptr), path, UINT_MAX)));
    for (UINT i = 0; i < count; ++i)
        if (HICON icon = ::ExtractIconW(::GetModuleHandleW(nullptr), path, i)) {
            // An index that yields no handle gets neither an icon nor a row, so list rows and
            // FIcons stay in step.
            FIcons.emplace_back(icon);
            IconIndexListBox->Items().Add(IntToStr(static_cast<int>(i)));
        }
    // The number of icons really listed is passed, not the count the file reported. Zero means a
    // file without usable icons, unlike the -1 above for no file. The model must hear this before
    // its IconRow is used for the list.
    FModel.IconFileChanged(static_cast<int>(FIcons.size()));
    IconIndexListBox->SetEnabled(true);
    IconIndexListBox->SetItemIndex(FModel.IconRow);
}

// Works in two passes. A button calls it with -1, which opens the menu; the chosen entry calls it
// again with its own index and the same button, which inserts the text. The button decides the
// target, with the parameters edit as the fallback.
void TToolPropertiesForm::InsertVariable(int index, TButton& beside)
{
    TCustomEdit* target = &beside == WorkingDirButton ? static_cast<TCustomEdit*>(WorkingDirEdit)
                          : &beside == DosStrButton   ? static_cast<TCustomEdit*>(DosStrMemo)
                                                      : static_cast<TCustomEdit*>(ParametersEdit);
    if (index >= 0) {
        target->SetSelText(ToolVariableInsertText(ToolVariableCaption(index)));
        // The parameters and folder edits and the memo have no change handler, so the model is
        // brought up to date here.
        TakeControls();
        return;
    }
    // The menu object is reused, so without this each opening would add the whole set of variables
    // again.
    FVariableMenu->Items()->Clear();
    for (int i = 0; i < static_cast<int>(std::size(ToolVariables)); ++i) {
        TMenuItem* item = Make<TMenuItem>();
        item->SetCaption(ToolVariableCaption(i));
        // The index is captured by value because the loop moves on; the button is captured by
        // reference and lives as long as the form that owns the menu.
        item->OnClick = [this, i, &beside](TMenuItem&) { InsertVariable(i, beside); };
        FVariableMenu->Items()->Add(item);
    }
    // One pixel above the top-right corner of the button.
    RECT r{};
    ::GetWindowRect(beside.Handle(), &r);
    FVariableMenu->Popup(r.right, r.top - 1);
}

void TToolPropertiesForm::OKClick()
{
    TakeControls();
    // When another tool already has the title, no modal result is set and the dialog simply stays
    // open.
    if (FModel.OKCloses())
        SetModalResult(mrOk);
}

TToolCustomizeForm::TToolCustomizeForm(TComponent* owner, const TToolItems& tools, int index)
    : TScaledForm(owner), FModel(tools, index)
{
    SetUpDialog(*this, owner, u"外部ツールの設定", 353, 289);
    ListView = Place<TListViewEx>(*this, 8, 8, 249, 217);
    ListView->SetViewStyle(TViewStyle::vsReport);
    ListView->AddColumn().SetCaption(u"外部ツール");
    ListView->Columns(0).SetWidth(220);
    ListView->SetMultiSelect(true);
    ListView->SetRowSelect(true);
    ListView->SetReadOnly(true);
    ListView->SetHideSelection(false);
    // The list stores only a row count and asks OnData for each row it shows. A change in the
    // model is therefore visible only after a repaint, and after a new SetCount when rows come or
    // go.
    ListView->SetOwnerData(true);
    ListView->DragEnabled = true;
    ListView->OnData = [this](TListView&, TListItem& item) {
        // The list's count is set separately from the model, so it may ask for a row the model no
        // longer has, for instance between a deletion and ShowRows.
        if (item.Index() < 0 || item.Index() >= FModel.Count())
            return;
        const TTool& tool = FModel.Tools().GetItem(item.Index()).Tool;
        item.SetCaption(tool.Caption);
        // The list's state numbers count from 1: image 2 (the ticked box) or image 1 (an empty one).
        item.SetStateIndex(tool.Visible ? 3 : 2);
    };
    ListView->OnSelectItem = [this](TListView&, TListItem*, bool) {
        TakeSelection();
        UpdateButtons();
    };
    // Space toggles the visibility of every selected tool; a double click edits the tool.
    ListView->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState) {
        if (key != VK_SPACE)
            return;
        key = 0;
        TakeSelection();
        FModel.ToggleSelectedVisible();
        ListView->Invalidate();
    };
    ListView->OnDblClick = [this](TWinControl&) { EditProperties(); };
    // Each move reported during a drag goes straight into the model; rows and buttons are
    // refreshed once, when the drag ends.
    ListView->OnItemMove = [this](TListViewEx&, int from, int to) { FModel.DragMove(from, to); };
    ListView->OnEndItemMove = [this](TListViewEx&) {
        ShowRows();
        UpdateButtons();
    };
    ListView->OnDeleteMenuItemClick = [this](TMenuItem&) { DeleteTools(); };
    ListView->OnMoveUpMenuItemClick = [this](TMenuItem&) { MoveUp(false); };
    ListView->OnMoveToTopMenuItemClick = [this](TMenuItem&) { MoveUp(true); };
    ListView->OnMoveDownMenuItemClick = [this](TMenuItem&) { MoveDown(false); };
    ListView->OnMoveToBottomMenuItemClick = [this](TMenuItem&) { MoveDown(true); };
    ListView->SetPopupMenuEnabled(true);
    // Still empty at this point; BuildStateImages fills it when the form is shown.
    StateImages = Make<TImageList>();
    ListView->SetStateImages(StateImages);
    // A left-button press on a row's check box toggles that tool.
    ListView->HandleNeeded();
    // The previous procedure is kept and called for all messages, including a press on a check
    // box, so selecting and dragging go on working.
    const auto listProc = ListView->WindowProc;
    ListView->WindowProc = [this, listProc](TMessage& message) {
        if (message.Msg == WM_LBUTTONDOWN) {
            LVHITTESTINFO hit{};
            hit.pt = {GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            const auto row = static_cast<int>(::SendMessageW(ListView->Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            // Both conditions are needed: LVHT_ONITEMSTATEICON has the same bit value as
            // LVHT_ABOVE, so only a row of 0 or more tells a check box from a point above the
            // list.
            if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) {
                FModel.ToggleVisible(row);
                ListView->Invalidate();
            }
        }
        listProc(message);
    };

    AddButton = Place<TButton>(*this, 264, 8, 81, 25, u"追加(&A)");
    AddButton->OnClick = [this](TButton&) { AddTool(); };
    DeleteButton = Place<TButton>(*this, 264, 40, 81, 25, u"削除(&L)");
    DeleteButton->OnClick = [this](TButton&) { DeleteTools(); };
    MoveUpButton = Place<TButton>(*this, 264, 80, 81, 25, u"上へ(&U)");
    MoveUpButton->OnClick = [this](TButton&) { MoveUp(false); };
    MoveDownButton = Place<TButton>(*this, 264, 112, 81, 25, u"下へ(&D)");
    MoveDownButton->OnClick = [this](TButton&) { MoveDown(false); };
    PropertiesButton = Place<TButton>(*this, 264, 152, 81, 25, u"プロパティ(&P)");
    PropertiesButton->OnClick = [this](TButton&) { EditProperties(); };
    ResetButton = Place<TButton>(*this, 264, 184, 81, 25, u"リセット(&R)");
    ResetButton->OnClick = [this](TButton&) { ResetTools(); };
    CaptionLabel = Place<TLabel>(*this, 8, 232, 337, 13);
    CaptionLabel->SetAutoSize(false);
    CaptionLabel->SetEllipsisPosition(TEllipsisPosition::epPathEllipsis);
    OKButton = Place<TButton>(*this, 176, 256, 81, 25, u"OK");
    OKButton->SetDefault(true);
    // Nothing needs checking here, so the button closes the dialog by itself;
    // ExecuteToolCustomizeDialog then hands the list back.
    OKButton->ModalResult = mrOk;
    CancelButton = Place<TButton>(*this, 264, 256, 81, 25, u"キャンセル");
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;
    ShowRows();
}

// Same ownership rule as in the properties form. That form is opened with this one as its owner,
// so the windows stack in order.
void TToolCustomizeForm::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    if (PopupParent && PopupParent->HandleAllocated())
        params.WndParent = PopupParent->Handle();
}

void TToolCustomizeForm::BuildStateImages()
{
    FillCheckBoxStateImages(*StateImages, HandleAllocated() ? Handle() : nullptr, ColorToRGB(ListView->Color()));
    if (ListView->HandleAllocated()) {
        // The rows' data gives their boxes: the list asks for the state image of every row it draws.
        ::SendMessageW(ListView->Handle(), LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
        ListView->Invalidate();
    }
}

void TToolCustomizeForm::DoShow()
{
    // The images are made before the base class shows the form, so the check boxes are ready for
    // the first paint.
    BuildStateImages();
    TScaledForm::DoShow();
    ShowRows();
    UpdateButtons();
}

// Replaces the model's selection with the rows selected in the list now. Commands call it first,
// so they do not depend on which selection events arrived earlier. Without a window the model's
// selection is kept.
void TToolCustomizeForm::TakeSelection()
{
    if (!ListView->HandleAllocated())
        return;
    FModel.Select(ListView->SelectedRows());
}

void TToolCustomizeForm::ShowRows()
{
    // The count comes first, because rows added to the model cannot be selected until the list
    // knows of them.
    ListView->Items().SetCount(FModel.Count());
    if (!ListView->HandleAllocated())
        return;
    // The handler is taken off while rows are selected. It would call TakeSelection, which
    // replaces the very selection the loop below is walking through, and would leave the model
    // with a half-restored one.
    const auto select = ListView->OnSelectItem;
    ListView->OnSelectItem = nullptr;
    ListView->ClearSelection();
    for (const int row : FModel.Selection())
        if (TListItem* item = ListView->Items().Item(row))
            item->SetSelected(true);
    // Focus goes to the first selected row, which is also scrolled into view; with no selection
    // the focus is left alone.
    if (FModel.SelectedIndex() >= 0)
        if (TListItem* item = ListView->Items().Item(FModel.SelectedIndex())) {
            item->SetFocused(true);
            item->MakeVisible(false);
        }
    ListView->OnSelectItem = select;
    ::InvalidateRect(ListView->Handle(), nullptr, TRUE);
}

void TToolCustomizeForm::UpdateButtons()
{
    DeleteButton->SetEnabled(FModel.DeleteEnabled());
    MoveUpButton->SetEnabled(FModel.MoveUpEnabled());
    MoveDownButton->SetEnabled(FModel.MoveDownEnabled());
    PropertiesButton->SetEnabled(FModel.PropertiesEnabled());
    CaptionLabel->SetCaption(FModel.CaptionText());
}

void TToolCustomizeForm::AddTool()
{
    TToolItem& item = FModel.BeginAdd();
    // The dialog edits a separate copy while the new default tool already sits at the end of the
    // model's list. The list view is not told about that row until ShowRows.
    TTool edited = item.Tool;
    const bool ok = ExecuteToolPropertiesDialog(this, &edited, &FModel.Tools());
    if (ok)
        FModel.Tools().GetItem(FModel.Count() - 1).Tool = edited;
    // Has to follow the store above, which finds the new tool as the last one. With three tools,
    // BeginAdd makes four and row 3 receives the edit; after Cancel there are three again.
    FModel.EndAdd(ok);
    ShowRows();
    UpdateButtons();
}

// Shared by the button and the popup menu. The selection must be read before the deletion, since
// its row numbers refer to the old list; afterwards ShowRows imposes the model's selection on the
// view, not the other way round.
void TToolCustomizeForm::DeleteTools()
{
    TakeSelection();
    FModel.Delete();
    ShowRows();
    UpdateButtons();
}

// The button moves by one step; toTop comes from the popup menu's command.
void TToolCustomizeForm::MoveUp(bool toTop)
{
    TakeSelection();
    FModel.MoveUp(toTop);
    ShowRows();
    UpdateButtons();
}

void TToolCustomizeForm::MoveDown(bool toBottom)
{
    TakeSelection();
    FModel.MoveDown(toBottom);
    ShowRows();
    UpdateButtons();
}

void TToolCustomizeForm::EditProperties()
{
    TakeSelection();
    // A double click gets here even when the button is disabled, so the need for exactly one
    // selected tool is tested again.
    if (!FModel.PropertiesEnabled())
        return;
    // Points straight into the model's copy. That is enough because the properties dialog writes
    // to it only on OK, and the caller's list is untouched until this dialog is accepted too.
    TTool& tool = FModel.Tools().GetItem(FModel.SelectedIndex()).Tool;
    if (ExecuteToolPropertiesDialog(this, &tool, &FModel.Tools())) {
        ShowRows();
        UpdateButtons();
    }
}

void TToolCustomizeForm::ResetTools()
{
    const bool yes = ConfirmToolReset ? ConfirmToolReset()
                                      : Application().MessageBox(u"すべての項目をリセットしてもよろしいですか?", u"Vesk",
                                                                 MB_YESNO | MB_ICONWARNING) == IDYES;
    if (!yes)
        return;
    // Only the dialog's copy is replaced, so Cancel still discards the reset.
    FModel.Reset(DefaultToolItems());
    ShowRows();
    UpdateButtons();
}

bool ExecuteToolPropertiesDialog(TForm* owner, TTool* tool, TToolItems* tools)
{
    if (!tool || !tools)
        return false;
    // The form's model keeps references to both arguments, so they must outlive it. Missing
    // pointers were turned away above with the same result as Cancel.
    TToolPropertiesForm form(owner, *tool, *tools);
    SizeClient(form, 593, 369);
    const bool ok = RunToolPropertiesForm ? RunToolPropertiesForm(form) : form.ShowModal() == mrOk;
    if (!ok)
        return false;
    // A run through the hook may return true without OKClick having run, so the controls are read
    // once more before the tool is written.
    form.TakeControls();
    form.Model().WriteTo(*tool);
    return true;
}

bool ExecuteToolCustomizeDialog(TForm* owner, TToolItems* tools, int index)
{
    if (!tools)
        return false;
    TToolCustomizeForm form(owner, *tools, index);
    SizeClient(form, 353, 289);
    const bool ok = RunToolCustomizeForm ? RunToolCustomizeForm(form) : form.ShowModal() == mrOk;
    // The form worked on its own copy, so this is the one place where the caller's list changes.
    // The result is true for OK even if nothing was edited.
    if (ok)
        tools->Assign(form.Model().Tools());
    return ok;
}
