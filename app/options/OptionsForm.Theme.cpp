// TOptionsForm: the "表示" page: themes and their commands, the 70 element rows with their colour and
// style controls, live preview in the open editors, and the background picture.
#include "OptionsForm.h"
#include "framework/PaintBox.h"

#include <commctrl.h>

#include "OptionDialogs.h"
#include "OptionsRules.h"
#include "OptionsTexts.h"
#include "QueryForm.h"
#include "ThemeFile.h"
#include "app/common/CssColor.h"
#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/TextServices.h"
#include "base/IniFile.h"
#include "editor/input/NotePadEx.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/SpinEditEx.h"

namespace {

// The item order must match TColorEntry: UpdateColorControls sets the index from its values, and
// the two change handlers compare ItemIndex with them and cast it back. Inserting or sorting items
// would make one choice act as another.
OptionComboBox* ColorBox(TOptionsForm& form, TWinControl& page, int left, int top)
{
    OptionComboBox* box = PlaceOn<OptionComboBox>(form, page, left, top, 100, 23);
    box->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char16_t* item : {OptionsTexts::ColorCustom, OptionsTexts::ColorDefault, OptionsTexts::ColorTransparent})
        box->Items().Add(item);
    return box;
}

bool CtrlDown() { return ::GetKeyState(VK_CONTROL) < 0; }

} // namespace

// Builds the page and wires each control to its handler. The rows and the colour controls have no
// binding, because their handlers write straight into NotePadOptionsCopy; the picture, alignment,
// opacity and spacing controls go through FBindings and reach the options only when StoreControls
// runs.
void TOptionsForm::CreateDisplayPage(TTabSheet& page)
{
    OptionComboBox* box = nullptr;
    OptionLabel* label = LabelOn(*this, page, u"テーマ(&T):", 8, 11, 70);
    ThemeComboBox = PlaceOn<OptionComboBox>(*this, page, 80, 8, 280, 23);
    ThemeComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    ThemeComboBox->SetDropDownCount(24);
    label->FocusControl = ThemeComboBox;
    ThemeComboBox->OnChange = [this](::TComboBox&) { ThemeComboBoxChange(); };
    ThemeButton = PlaceOn<OptionButton>(*this, page, 366, 7, 32, 25);
    ThemeButton->SetCaption(u">");

    ThemePopupMenu = Make<TPopupMenu>();
    ThemePopupMenu->AutoPopup = false;
    const auto item = [this](const char16_t* caption, std::function<void()> click) {
        TMenuItem* menuItem = ThemePopupMenu->Items()->NewSubItem(caption);
        if (click)
            menuItem->OnClick = [click](TMenuItem&) { click(); };
        return menuItem;
    };
    SavePopupMenuItem = item(u"上書き保存(&S)", [this] { SavePopupMenuItemClick(); });
    SaveAsPopupMenuItem = item(u"名前を付けて保存(&A)", [this] { SaveAsPopupMenuItemClick(); });
    DeletePopupMenuItem = item(u"削除(&D)", [this] { DeletePopupMenuItemClick(); });
    item(u"-", nullptr);
    ImportPopupMenuItem = item(u"インポート(&I)...", [this] { ImportPopupMenuItemClick(); });
    ExportPopupMenuItem = item(u"エクスポート(&E)...", [this] { ExportPopupMenuItemClick(); });
    item(u"-", nullptr);
    ResetPopupMenuItem = item(u"すべてリセット(&R)", [this] { ResetPopupMenuItemClick(); });
    ThemePopupMenu->OnPopup = [this](TPopupMenu&) { ThemePopupMenuPopup(); };
    ThemeButton->OnClick = [this](::TButton&) {
        POINT p{ThemeButton->Width(), -1};
        ::ClientToScreen(ThemeButton->Handle(), &p);
        ThemePopupMenu->Popup(p.x, p.y);
    };

    DisplayListView = PlaceOn<TListViewEx>(*this, page, 8, 40, 190, 250);
    DisplayListView->SetViewStyle(TViewStyle::vsReport);
    DisplayListView->SetReadOnly(true);
    DisplayListView->SetMultiSelect(true);
    DisplayListView->SetHideSelection(false);
    DisplayListView->SetRowSelect(true);
    TListColumn& column = DisplayListView->AddColumn();
    column.SetCaption(u"表示項目");
    column.SetWidth(166);
    // The list keeps the order of ColorRows, because the row numbers from SelectedRows are handed
    // on unchanged to the functions that read and write the colours.
    for (const TColorRow& row : ColorRows)
        DisplayListView->Items().Add()->SetCaption(row.Caption);
    // Moving from one row to another reports a deselection and a selection; ignoring the first
    // avoids a refresh with a half-changed selection. While the list holds the mouse capture,
    // deselections count too, so that the controls stay in step with a drag.
    DisplayListView->OnSelectItem = [this](::TListView&, TListItem*, bool selected) {
        if (selected || ::GetCapture() == DisplayListView->Handle())
            UpdateColorControls();
    };
    DisplayListView->OnClick = [this](::TListView&) { UpdateColorControls(); };

    LabelOn(*this, page, u"文字色(&X):", 208, 44, 90);
    ForeColorComboBox = ColorBox(*this, page, 208, 62);
    ForeColorComboBox->OnChange = [this](::TComboBox&) { ForeColorComboBoxChange(); };
    ForeColorButton = PlaceOn<OptionButton>(*this, page, 312, 61, 32, 25);
    ForeColorButton->SetCaption(u"...");
    ForeColorButton->OnClick = [this](::TButton&) { ForeColorButtonClick(); };
    LabelOn(*this, page, u"背景色(&B):", 208, 92, 90);
    BackColorComboBox = ColorBox(*this, page, 208, 110);
    BackColorComboBox->OnChange = [this](::TComboBox&) { BackColorComboBoxChange(); };
    BackColorButton = PlaceOn<OptionButton>(*this, page, 312, 109, 32, 25);
    BackColorButton->SetCaption(u"...");
    BackColorButton->OnClick = [this](::TButton&) { BackColorButtonClick(); };
    const char16_t* styles[] = {u"太字(&O)", u"斜体(&I)", u"下線(&U)", OptionsTexts::StrikeOutWavy};
    // The loop index is at once the style's bit number, the place in StyleCheckBoxes and the
    // argument of StyleCheckBoxClick, so the captions must stay in bit order. The tops are 144,
    // 166, 188 and 210.
    for (int bit = 0; bit < 4; ++bit) {
        OptionCheckBox* check = PlaceOn<OptionCheckBox>(*this, page, 208, 144 + 22 * bit, 190, 19);
        check->SetCaption(styles[bit]);
        check->OnClick = [this, bit](TButtonControl&) { StyleCheckBoxClick(bit); };
        StyleCheckBoxes[static_cast<size_t>(bit)] = check;
    }

    // The background group and the spacing.
    int y = 300;
    LabelOn(*this, page, u"背景画像(&G):", 8, y + 3, 90);
    GraphicEdit = PlaceOn<OptionEdit>(*this, page, 100, y, 260, 23);
    GraphicButton = PlaceOn<OptionButton>(*this, page, 366, y - 1, 32, 25);
    GraphicButton->SetCaption(u"...");
    GraphicButton->OnClick = [this](::TButton&) {
        String name;
        if (ChooseFile(false, OptionsTexts::PictureFilter, String(), name))
            GraphicEdit->SetText(name);
    };
    // The file is looked up in both directions: a stored path whose file is gone shows as an empty
    // box, and a path that names no file is stored as empty.
    FBindings.push_back({[this] {
                             GraphicEdit->SetText(FileExistsSafe(OptionsCopy.GraphicPath) ? OptionsCopy.GraphicPath
                                                                                         : String());
                         },
                         [this](TOptions& o, TNotePadOptions&) {
                             o.GraphicPath = FileExistsSafe(GraphicEdit->Text()) ? GraphicEdit->Text() : String();
                         }});
    y += 30;
    LabelOn(*this, page, u"配置(&L):", 8, y + 3, 90);
    box = PlaceOn<OptionComboBox>(*this, page, 100, y, 140, 23);
    box->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char16_t* text : {u"左上", u"右上", u"中央", u"左下", u"右下", u"並べて表示", u"幅に合わせる",
                                 u"サイズに合わせる", u"拡大して表示"})
        box->Items().Add(text);
    // The item position is the stored value: 左上 is 0 and 拡大して表示 is 8. A new item belongs at the
    // end, or saved settings would change their meaning.
    BindIndex(box, &TNotePadOptions::GraphicAlign);
    LabelOn(*this, page, u"不透明度 (%)(&P):", 250, y + 3, 100);
    AlphaBlendSpinEdit = PlaceOn<TSpinEditEx>(*this, page, 350, y, 50, 23);
    AlphaBlendSpinEdit->MinValue = 0;
    AlphaBlendSpinEdit->MaxValue = 100;
    FBindings.push_back(
        {[this] { AlphaBlendSpinEdit->SetValue(AlphaBlendToPercent(NotePadOptionsCopy.AlphaBlend)); },
         [this](TOptions&, TNotePadOptions& n) {
             n.AlphaBlend = PercentToAlphaBlend(NumberEditValue(AlphaBlendSpinEdit->Text(), 0, 100));
         }});
    y += 30;
    // Captures y by reference, so each call uses the row that is current at that moment. The two
    // margin calls share a row: left 8 and 200 put their edits at 120 and 312.
    const auto spin = [&](const char16_t* caption, int left, int min, int max, int32_t TNotePadOptions::*field) {
        LabelOn(*this, page, caption, left, y + 3, 110);
        auto* edit = PlaceOn<TSpinEditEx>(*this, page, left + 112, y, 60, 23);
        edit->MinValue = min;
        edit->MaxValue = max;
        BindNumber(edit, field);
        return edit;
    };
    spin(u"左右の余白(&H):", 8, -999, 999, &TNotePadOptions::HorzMargin);
    spin(u"上下の余白(&V):", 200, -999, 999, &TNotePadOptions::VertMargin);
    y += 30;
    CharacterSpaceSpinEdit = spin(u"文字間隔(&C):", 8, -2, 30, &TNotePadOptions::CharacterSpace);
    // The sample shows the spacing as it is typed.
    CharacterSpaceSpinEdit->OnChange = [this](TCustomEdit&) {
        if (FontPaintBox)
            FontPaintBox->Invalidate();
    };
}

// ---- Rows and colour controls ---------------------------------------------------------------------

TThemeRec& TOptionsForm::ColorBlock() { return *reinterpret_cast<TThemeRec*>(&NotePadOptionsCopy.General); }

std::vector<int> TOptionsForm::SelectedRows()
{
    return DisplayListView->SelectedRows();
}

void TOptionsForm::UpdateColorControls()
{
    if (FontPaintBox)
        FontPaintBox->Invalidate();
    const std::vector<int> rows = SelectedRows();
    // ColorBlock() views the memory of NotePadOptionsCopy from its General member on as a
    // TThemeRec, so the fields there must keep the order and types of that record.
    const TColorControls c = ColorControlsFor(ColorBlock(), rows);
    // While this is set, the combo box and check box handlers return at once; otherwise filling
    // the controls could pass for an edit and mark the theme as modified.
    FUpdatingColors = true;
    ForeColorComboBox->SetItemIndex(c.ForeEntry);
    ForeColorComboBox->SetEnabled(c.ForeBoxEnabled);
    ForeColorButton->SetEnabled(c.ForeButtonEnabled);
    CurrentForeColor = c.CurrentForeColor;
    BackColorComboBox->SetItemIndex(c.BackEntry);
    BackColorComboBox->SetEnabled(c.BackBoxEnabled);
    BackColorButton->SetEnabled(c.BackButtonEnabled);
    CurrentBackColor = c.CurrentBackColor;
    for (size_t bit = 0; bit < 4; ++bit) {
        OptionCheckBox* box = StyleCheckBoxes[bit];
        // Setting a state can raise OnClick, so the handler is taken off first and put back at the
        // end. The explicit nullptr matters because a moved-from std::function is not guaranteed
        // to be empty.
        const auto handler = std::move(box->OnClick);
        box->OnClick = nullptr;
        // The grey state is allowed only while the selected rows differ, and it has to be allowed
        // before SetState asks for it.
        box->AllowGrayed = c.Styles[bit] == sbMixed;
        box->SetState(c.Styles[bit] == sbMixed ? TCheckBoxState::cbGrayed
                      : c.Styles[bit] == sbOn  ? TCheckBoxState::cbChecked
                                               : TCheckBoxState::cbUnchecked);
        box->SetEnabled(c.StylesEnabled);
        box->OnClick = handler;
    }
    StyleCheckBoxes[3]->SetCaption(c.FourthIsOpaque ? OptionsTexts::StrikeOutOpaque : OptionsTexts::StrikeOutWavy);
    FUpdatingColors = false;
}

void TOptionsForm::StyleCheckBoxClick(int bit)
{
    const std::vector<int> rows = SelectedRows();
    if (FUpdatingColors || rows.empty())
        return;
    OptionCheckBox* box = StyleCheckBoxes[static_cast<size_t>(bit)];
    // One click settles a mixed selection: all selected rows get the same value, and from here on
    // the box only switches between on and off. UpdateColorControls allows grey again when a later
    // selection is mixed.
    box->AllowGrayed = false;
    SetStyleBitOfRows(ColorBlock(), rows, bit, box->State() == TCheckBoxState::cbChecked);
    MarkThemeModified();
    PreviewEditorOptions();
}

// Default and transparent are applied at once, while custom needs a colour first and goes through
// the button's dialog. That branch returns early because ApplyNewColor has already marked the
// theme and updated the preview; a cancelled dialog changes no row.
void TOptionsForm::ForeColorComboBoxChange()
{
    const std::vector<int> rows = SelectedRows();
    if (FUpdatingColors || rows.empty())
        return;
    const int entry = ForeColorComboBox->ItemIndex();
    if (entry == ceCustom) {
        ForeColorButton->SetEnabled(true);
        ForeColorButtonClick();
        return;
    }
    if (entry != ceDefault && entry != ceTransparent)
        return;
    ForeColorButton->SetEnabled(false);
    // The returned colour becomes the one the picker starts with next time.
    CurrentForeColor = ApplyForeEntry(ColorBlock(), rows, static_cast<TColorEntry>(entry));
    MarkThemeModified();
    PreviewEditorOptions();
}

// Background twin of ForeColorComboBoxChange, working through ApplyBackEntry and CurrentBackColor;
// a change to the steps of one usually belongs in the other too.
void TOptionsForm::BackColorComboBoxChange()
{
    const std::vector<int> rows = SelectedRows();
    if (FUpdatingColors || rows.empty())
        return;
    const int entry = BackColorComboBox->ItemIndex();
    if (entry == ceCustom) {
        BackColorButton->SetEnabled(true);
        BackColorButtonClick();
        return;
    }
    if (entry != ceDefault && entry != ceTransparent)
        return;
    BackColorButton->SetEnabled(false);
    CurrentBackColor = ApplyBackEntry(ColorBlock(), rows, static_cast<TColorEntry>(entry));
    MarkThemeModified();
    PreviewEditorOptions();
}

void TOptionsForm::ForeColorButtonClick()
{
    TColor color = CurrentForeColor;
    if (SelectedRows().empty())
        return;
    // The key is read before the dialog opens, so the state at the click counts, not what is held
    // while the dialog is up. OnPickColor, when set, replaces PickColor; both get the current
    // colour and hand the chosen one back in the same variable.
    const bool asText = CtrlDown();
    if (OnPickColor ? OnPickColor(color, asText) : PickColor(this, color, asText))
        ApplyNewColor(true, color);
}

void TOptionsForm::BackColorButtonClick()
{
    TColor color = CurrentBackColor;
    if (SelectedRows().empty())
        return;
    const bool asText = CtrlDown();
    if (OnPickColor ? OnPickColor(color, asText) : PickColor(this, color, asText))
        ApplyNewColor(false, color);
}

void TOptionsForm::ApplyNewColor(bool fore, TColor color)
{
    const std::vector<int> rows = SelectedRows();
    if (fore) {
        CurrentForeColor = color;
        SetForeColorOfRows(ColorBlock(), rows, color);
    } else {
        CurrentBackColor = color;
        SetBackColorOfRows(ColorBlock(), rows, color);
    }
    MarkThemeModified();
    PreviewEditorOptions();
}

// Hands the whole working copy to both views of each open document; the second view can be
// missing. Values still waiting in bound controls are not part of that copy, so they do not show
// here.
void TOptionsForm::PreviewEditorOptions()
{
    if (FontPaintBox)
        FontPaintBox->Invalidate();
    if (!EditorForms)
        return;
    for (TEditorForm* document : *EditorForms) {
        for (TNotePadEx* editor : {document->NotePad, document->SubNotePad()})
            if (editor)
                editor->SetOptions(NotePadOptionsCopy);
    }
}

// ---- Theme entries and commands --------------------------------------------------------------------

TThemeItem* TOptionsForm::ThemeOfEntry(int index)
{
    // An entry's object is the address of its TThemeItem kept as an integer, or 0 for a
    // modified-theme entry. The result is therefore null both for an index out of range and for a
    // modified entry; IsModifiedThemeEntry tells the two apart.
    if (index < 0 || index >= ThemeComboBox->Items().Count())
        return nullptr;
    return reinterpret_cast<TThemeItem*>(ThemeComboBox->Items().Objects(index));
}

bool TOptionsForm::IsModifiedThemeEntry(int index)
{
    return index >= 0 && index < ThemeComboBox->Items().Count() && !ThemeOfEntry(index);
}

void TOptionsForm::MarkThemeModified()
{
    const int selected = ThemeComboBox->ItemIndex();
    // One mark is enough: after the first edit entry 0 has no theme, so later edits stop here.
    // Without a selected entry there is no name to mark.
    if (selected < 0 || !ThemeOfEntry(0))
        return;
    // The text is made before the insertion moves the entries down. With A and B listed and B
    // selected, the box ends as modified B, A, B with entry 0 selected, and B itself stays as the
    // stored theme.
    const String text = Format(OptionsTexts::ModifiedThemeFormat, {ThemeComboBox->Items()[selected]});
    ThemeComboBox->Items().InsertObject(0, text, 0);
    ThemeComboBox->SetItemIndex(0);
}

namespace {

void RemoveModifiedEntries(OptionComboBox& box)
{
    // Runs from the end, because Delete moves the following entries up and a forward loop would
    // skip the one after each deletion.
    for (int i = box.Items().Count() - 1; i >= 0; --i)
        if (!box.Items().Objects(i))
            box.Items().Delete(i);
}

} // namespace

void TOptionsForm::ThemeComboBoxChange()
{
    const int selected = ThemeComboBox->ItemIndex();
    // The theme is fetched before the modified entries go, because removing one above it shifts
    // its index. Afterwards its entry is found again by address, not by number.
    TThemeItem* item = ThemeOfEntry(selected);
    RemoveModifiedEntries(*ThemeComboBox);
    if (!item)
        return;
    ThemeComboBox->SetItemIndex(ThemeComboBox->Items().IndexOfObject(reinterpret_cast<intptr_t>(item)));
    // Reads the stored colours again first, so choosing a theme replaces unsaved colour edits in
    // the working copy. The controls and the preview come last because both read that copy.
    item->Theme().LoadFromIni();
    item->Theme().SaveToOptions(NotePadOptionsCopy);
    UpdateColorControls();
    PreviewEditorOptions();
}

void TOptionsForm::ThemePopupMenuPopup()
{
    const int selected = ThemeComboBox->ItemIndex();
    SavePopupMenuItem->SetEnabled(IsModifiedThemeEntry(selected));
    ExportPopupMenuItem->SetEnabled(ThemeOfEntry(selected) != nullptr);
}

int TOptionsForm::Ask(const String& text, UINT flags)
{
    if (OnMessageBox)
        return OnMessageBox(text, flags);
    return Application().MessageBox(text, OptionsTexts::Product, flags);
}

bool TOptionsForm::ChooseFile(bool save, const String& filter, const String& defaultExt, String& fileName)
{
    if (OnFileDialog)
        return OnFileDialog(save, filter, defaultExt, fileName);
    std::unique_ptr<TOpenDialog> dialog = save ? std::make_unique<TSaveDialog>(nullptr) : std::make_unique<TOpenDialog>(nullptr);
    dialog->Filter = filter;
    dialog->DefaultExt = defaultExt;
    dialog->Options = OpenOption::ofHideReadOnly | OpenOption::ofNoChangeDir | OpenOption::ofEnableSizing | (save ? OpenOption::ofOverwritePrompt : OpenOption::ofFileMustExist);
    if (!dialog->Execute(Handle()))
        return false;
    fileName = dialog->FileName;
    return true;
}

void TOptionsForm::SavePopupMenuItemClick()
{
    const int selected = ThemeComboBox->ItemIndex();
    if (!IsModifiedThemeEntry(selected))
        return;
    const String text = ThemeComboBox->Items()[selected];
    // The last five characters are cut off as the modified mark, so ModifiedThemeFormat has to
    // append exactly that many to the name. An entry text of nine characters leaves a name of
    // four; the check keeps the size subtraction from wrapping around on shorter texts.
    if (text.size() < 5)
        return;
    const String name = text.substr(0, text.size() - 5);
    for (int i = 0; i < ThemeComboBox->Items().Count(); ++i) {
        TThemeItem* item = ThemeOfEntry(i);
        if (!item || !SameText(ThemeComboBox->Items()[i], name))
            continue;
        item->Theme().LoadFromOptions(NotePadOptionsCopy);
        item->Theme().SaveToIni();
        RemoveModifiedEntries(*ThemeComboBox);
        ThemeComboBox->SetItemIndex(ThemeComboBox->Items().IndexOfObject(reinterpret_cast<intptr_t>(item)));
        // The theme is already written to the ini at this point. The flag makes
        // ExecuteOptionsDialog hand the themes back to its caller even after Cancel.
        ThemesChanged = true;
        return;
    }
}

void TOptionsForm::SaveAsPopupMenuItemClick()
{
    String name;
    if (!(OnThemeName ? OnThemeName(name) : ExecuteThemeSaveDialog(this, name)))
        return;
    if (!IsValidThemeName(name)) {
        Ask(OptionsTexts::InvalidThemeName, MB_OK | MB_ICONWARNING);
        return;
    }
    name = MakeUniqueThemeName(ThemeItemsCopy, name);
    TThemeItem* item = ThemeItemsCopy.Add();
    item->Theme().SetCaption(name);
    item->Theme().LoadFromOptions(NotePadOptionsCopy);
    item->Theme().SaveToIni();
    // The box holds only the address, and the theme belongs to ThemeItemsCopy, so an entry has to
    // go whenever its theme goes.
    ThemeComboBox->Items().AddObject(name, reinterpret_cast<intptr_t>(item));
    RemoveModifiedEntries(*ThemeComboBox);
    ThemeComboBox->SetItemIndex(ThemeComboBox->Items().IndexOfObject(reinterpret_cast<intptr_t>(item)));
    ThemesChanged = true;
}

void TOptionsForm::DeletePopupMenuItemClick()
{
    const int selected = ThemeComboBox->ItemIndex();
    if (selected >= 0) {
        // A modified entry has no theme behind it and goes without a question. For a theme, the
        // item is removed first and its entry directly after, so that no address of a removed item
        // stays in the box. The working colours remain as they are.
        if (TThemeItem* item = ThemeOfEntry(selected)) {
            if (Ask(Format(OptionsTexts::DeleteThemeFormat, {item->Theme().Caption()}),
                    MB_YESNO | MB_ICONWARNING) != IDYES)
                return;
            ThemeItemsCopy.Delete(ThemeItemsCopy.IndexOf(item));
        }
        ThemeComboBox->Items().Delete(selected);
        ThemeComboBox->SetItemIndex(-1);
    }
    ThemesChanged = true;
}

void TOptionsForm::ImportPopupMenuItemClick()
{
    String fileName;
    if (!ChooseFile(false, OptionsTexts::ThemeFilter, String(), fileName))
        return;
    ImportThemes(fileName);
    ThemesChanged = true;
}

void TOptionsForm::ExportPopupMenuItemClick()
{
    String fileName;
    if (!ChooseFile(true, OptionsTexts::ThemeFilter, u"vetheme", fileName))
        return;
    ExportTheme(fileName);
}

void TOptionsForm::ImportThemes(const String& fileName)
{
    std::vector<TThemeItem*> added;
    {
        const TMemIniFile ini(fileName);
        added = ImportThemeFile(ini, ThemeItemsCopy);
    }
    // The entries are appended and the selection is left alone, so an import does not touch the
    // working colours.
    for (TThemeItem* item : added)
        ThemeComboBox->Items().AddObject(item->Theme().Caption(), reinterpret_cast<intptr_t>(item));
    for (TThemeItem* item : added)
        item->Theme().SaveToIni();
}

void TOptionsForm::ExportTheme(const String& fileName)
{
    TThemeItem* item = ThemeOfEntry(ThemeComboBox->ItemIndex());
    if (!item)
        return;
    // Reloads the theme so that the file gets it as stored; colour edits made since then are only
    // in NotePadOptionsCopy. The section is put together in memory, and only the finished lines
    // are written.
    item->Theme().LoadFromIni();
    TMemIniFile ini{String()};
    WriteThemeSection(ini, item->Theme().Caption(), item->Theme().Colors());
    TStringList lines;
    ini.GetStrings(lines);
    lines.SaveToFile(fileName); // raises when the file cannot be written
}

void TOptionsForm::ResetPopupMenuItemClick()
{
    if (Ask(OptionsTexts::ResetThemesQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Erasing needs the items, so it comes before Clear. Clear makes the addresses in the box
    // stale, which is why the box is emptied and rebuilt from the default set.
    for (int i = 0; i < ThemeItemsCopy.Count(); ++i)
        ThemeItemsCopy.GetItem(i)->Theme().EraseFromIni();
    ThemeItemsCopy.Clear();
    ThemeItemsCopy.Assign(DefaultThemeItems());
    ThemeComboBox->Items().Clear();
    for (int i = 0; i < ThemeItemsCopy.Count(); ++i)
        ThemeComboBox->Items().AddObject(ThemeItemsCopy.GetItem(i)->Theme().Caption(),
                                         reinterpret_cast<intptr_t>(ThemeItemsCopy.GetItem(i)));
    ThemeComboBox->SetItemIndex(ThemeComboBox->Items().IndexOf(OptionsTexts::WindowsClassic));
    ThemeComboBox->Invalidate();
    // Setting the index in code does not raise OnChange, so the handler is called directly to load
    // the colours. If the default set has no theme of that name, the index is -1 and the handler
    // returns without changing them.
    ThemeComboBoxChange();
    ThemesChanged = true;
}
