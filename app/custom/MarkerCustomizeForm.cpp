// The marker dialog: the list of marker words over the model, its switches and edit menu, the
// options page, and the set taken back on OK.
#include "app/custom/MarkerCustomizeForm.h"

#include "app/custom/CustomTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/MainState.h"
#include "base/Stream.h"
#include "editor/input/Clipboard.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ColorBox.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/ThemeStyle.h"
#include "framework/PlaceControl.h"

#include <commctrl.h>

#include <array>
#include <cmath>

namespace D = DarkModeClasses;

// When set, this runs in place of ShowModal in ExecuteMarkerCustomizeDialog, and a true result
// counts as OK.
std::function<bool(TMarkerCustomizeForm& form)> RunMarkerCustomizeForm;

namespace {

constexpr TColor AutoColorValue = 0x1FFFFFFF;

// Without a main state the defaults serve instead. They are static so that the returned reference
// stays valid after the call.
const TNotePadOptions& EditorOptions()
{
    static const TNotePadOptions defaults{};
    return MainState ? MainState->Settings.NotePadOptions : defaults;
}

// kind is zero-based and must lie in 0 to 7; it is used as an array index directly. The loops that
// call this stop at 8.
const TColorItem& MarkerItem(const TNotePadOptions& o, int kind)
{
    const std::array<const TColorItem*, 8> items{&o.Marker1, &o.Marker2, &o.Marker3, &o.Marker4,
                                                 &o.Marker5, &o.Marker6, &o.Marker7, &o.Marker8};
    return *items[static_cast<size_t>(kind)];
}

// A marker's background, falling back to the general background and then the window colour.
TColor MarkerBackColor(const TNotePadOptions& o, int kind)
{
    TColor color = MarkerItem(o, kind).BackColor;
    if (color == clNone)
        color = o.General.BackColor;
    return color == clNone ? clWindow : color;
}

// The same chain as for the background: the marker's own colour, then the general one, then
// clWindowText. Each colour falls back by itself, so a marker may set one and inherit the other.
TColor MarkerForeColor(const TNotePadOptions& o, int kind)
{
    TColor color = MarkerItem(o, kind).ForeColor;
    if (color == clNone)
        color = o.General.ForeColor;
    return color == clNone ? clWindowText : color;
}

// Writes text as UTF-8 with a byte-order mark. The file is replaced whole once the new one is
// complete; when it cannot be, the old file stays and EFCreateError says why.
void WriteUtf8File(const String& fileName, const String& text)
{
    const std::string bytes = "\xEF\xBB\xBF" + StringToUtf8(text);
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SaveToFile(fileName);
}

String ReadUtf8File(const String& fileName)
{
    std::string bytes = ReadFileBytes(fileName);
    // The byte-order mark is optional on reading. If it stayed, it would become part of the first
    // line's text.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    return Utf8ToString(bytes);
}

} // namespace

// The dialog edits the model it builds from marker. The parameter is const, and the result reaches
// the caller's set only through the Assign in ExecuteMarkerCustomizeDialog. The constructor sets
// the options page and the model's first selection; state images and rows wait for DoShow, when
// the list has a window.
TMarkerCustomizeForm::TMarkerCustomizeForm(TComponent* owner, const TMarker& marker, int index)
    : TScaledForm(owner), FModel(std::make_unique<TMarkerCustomizeModel>(marker)), FIndex(index)
{
    SetCaption(u"マーカーの設定");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(dynamic_cast<::TForm*>(owner) ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetBounds(0, 0, 464, 392);

    PageControl = Place<D::TPageControl>(*this, *this, 8, 8, 432, 302);
    MarkerPage = Make<D::TTabSheet>();
    MarkerPage->SetCaption(u"マーカー");
    MarkerPage->SetPageControl(PageControl);
    OptionsPage = Make<D::TTabSheet>();
    OptionsPage->SetCaption(u"オプション");
    OptionsPage->SetPageControl(PageControl);
    PageControl->SetActivePage(MarkerPage);

    ImageList = Make<TImageList>();
    MarkerListView = Place<TListViewEx>(*MarkerPage, *this, 8, 8, 256, 258);
    MarkerListView->SetViewStyle(TViewStyle::vsReport);
    MarkerListView->AddColumn().SetCaption(u"マーカー");
    MarkerListView->Columns(0).SetWidth(240);
    MarkerListView->SetMultiSelect(true);
    MarkerListView->SetRowSelect(true);
    MarkerListView->SetHideSelection(false);
    // The list keeps no texts of its own. OnData reads each row from the model, so a change to a
    // word needs a repaint, while a change in their number needs ShowRows to set the count.
    MarkerListView->SetOwnerData(true);
    MarkerListView->SetStateImages(ImageList);
    MarkerListView->DragEnabled = true;
    MarkerListView->OnData = [this](TListView&, TListItem& item) {
        if (item.Index() < 0 || item.Index() >= FModel->Count())
            return;
        item.SetCaption(FModel->Word(item.Index()).Text());
        // State image indexes in a list view start at 1, and 0 means no image, so the model's
        // image 0 is passed as 1.
        item.SetStateIndex(FModel->StateImage(item.Index()) + 1);
    };
    // An owner data list cannot search texts it does not hold, so typing to find a row ends up
    // here. Partial and exact searches both compare beginnings and ignore the case of a to z only:
    // typing ERR finds a word "error log".
    MarkerListView->OnDataFind = [this](TListView&, TItemFind find, const String& text, int start, bool, int& found) {
        if (find != TItemFind::ifPartialString && find != TItemFind::ifExactString)
            return;
        const auto upper = [](String s) {
            for (char16_t& c : s)
                if (c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - 32);
            return s;
        };
        const String typed = upper(text);
        // The search runs from start to the last row without wrapping round; when nothing matches,
        // found is left as it came.
        for (int i = std::max(start, 0); i < FModel->Count(); ++i)
            if (upper(FModel->Word(i).Text()).starts_with(typed)) {
                found = i;
                return;
            }
    };
    // ShowRows selects rows by code and sets FShowing meanwhile. Without this check those changes
    // would be read back into the model while ShowRows is still walking the model's selection.
    MarkerListView->OnSelectItem = [this](TListView&, TListItem*, bool) {
        if (!FShowing) {
            TakeSelection();
            UpdateControls();
        }
    };
    // An owner data list can report a change over a range of rows, such as a Shift selection, as
    // one state change instead of one per item, so the same work is done here.
    MarkerListView->OnDataStateChange = [this](TListView&, int, int, TItemStates, TItemStates) {
        if (!FShowing) {
            TakeSelection();
            UpdateControls();
        }
    };
    MarkerListView->OnClick = [this](TListView&) {
        TakeSelection();
        UpdateControls();
    };
    // The Add button is off while a caption is being edited, since AddMarker rebuilds the
    // selection and starts an edit itself. OnEndEdit turns it on again.
    MarkerListView->OnEditing = [this](TListView&, TListItem&, bool&) { MarkerAddButton->SetEnabled(false); };
    MarkerListView->OnEndEdit = [this](TListViewEx&) { MarkerAddButton->SetEnabled(true); };
    // The model holds the text, so the edited caption has to be stored there; OnData then shows it
    // from the model.
    MarkerListView->OnEdited = [this](TListView&, TListItem& item, String& s) {
        FModel->SetText(item.Index(), s);
        UpdateControls();
    };
    // Space changes the colour of the selected words, and Ctrl is handed on as the flag to
    // CycleColor. During a caption edit the key is left alone so that a blank can be typed.
    MarkerListView->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState shift) {
        if (key != VK_SPACE || MarkerListView->IsEditing())
            return;
        // The key is used up even when no row is selected.
        key = 0;
        TakeSelection();
        if (FModel->Selection().empty())
            return;
        FModel->CycleColor((shift & Shift::ssCtrl) != 0);
        MarkerListView->Invalidate();
    };
    // A left click counts only on the state image in front of the text; clicks on the text or the
    // empty area are left to normal selection. The hit row is passed to the model directly, so it
    // need not be selected.
    MarkerListView->OnMouseDown = [this](TWinControl&, TMouseButton button, TShiftState shift, int x, int y) {
        if (button != TMouseButton::mbLeft)
            return;
        LVHITTESTINFO hit{};
        hit.pt = {x, y};
        if (::SendMessageW(MarkerListView->Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0 ||
            !(hit.flags & LVHT_ONITEMSTATEICON))
            return;
        FModel->StateImageClick(hit.iItem, (shift & Shift::ssCtrl) != 0);
        MarkerListView->Invalidate();
        UpdateControls();
    };
    // The model follows the moves of the drag as they are reported, while the selection and the
    // buttons are brought up to date once, when the drag ends.
    MarkerListView->OnItemMove = [this](TListViewEx&, int from, int to) { FModel->DragMove(from, to); };
    MarkerListView->OnEndItemMove = [this](TListViewEx&) {
        TakeSelection();
        UpdateControls();
    };
    MarkerListView->OnCutMenuItemClick = [this](TMenuItem&) { CopySelected(true); };
    MarkerListView->OnCopyMenuItemClick = [this](TMenuItem&) { CopySelected(false); };
    MarkerListView->OnPasteMenuItemClick = [this](TMenuItem&) { Paste(); };
    MarkerListView->OnDeleteMenuItemClick = [this](TMenuItem&) { DeleteMarkers(); };
    MarkerListView->OnMoveUpMenuItemClick = [this](TMenuItem&) { MoveUp(false); };
    MarkerListView->OnMoveToTopMenuItemClick = [this](TMenuItem&) { MoveUp(true); };
    MarkerListView->OnMoveDownMenuItemClick = [this](TMenuItem&) { MoveDown(false); };
    MarkerListView->OnMoveToBottomMenuItemClick = [this](TMenuItem&) { MoveDown(true); };
    MarkerListView->OnExportMenuItemClick = [this](TMenuItem&) {
        TSaveDialog dialog(nullptr);
        dialog.DefaultExt = u"tsv";
        dialog.Filter = u"TSV ファイル (*.tsv)|*.tsv|テキスト ファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*";
        // The flags are added to the dialog's own defaults. ofNoChangeDir keeps browsing from
        // changing the program's current folder.
        dialog.Options |= OpenOption::ofOverwritePrompt | OpenOption::ofNoChangeDir;
        if (dialog.Execute(Handle()) && !dialog.Files.empty())
            ExportTo(dialog.Files.front());
    };
    MarkerListView->OnImportMenuItemClick = [this](TMenuItem&) {
        TOpenDialog dialog(nullptr);
        dialog.Filter = u"TSV ファイル (*.tsv)|*.tsv|テキスト ファイル (*.txt)|*.txt";
        dialog.Options |= OpenOption::ofFileMustExist | OpenOption::ofNoChangeDir;
        if (dialog.Execute(Handle()) && !dialog.Files.empty())
            ImportFrom(dialog.Files.front());
    };
    MarkerListView->SetPopupMenuEnabled(true);

    // Places a check box on a page while the form stays its owner; the height is the same for all
    // of them.
    const auto check = [this](TWinControl& parent, const char16_t* caption, int left, int top, int width) {
        auto* box = Place<D::TCheckBox>(parent, *this, left, top, width, 17);
        box->SetCaption(caption);
        return box;
    };
    WholeWordCheckBox = check(*MarkerPage, u"単語のみ(&W)", 276, 8, 144);
    MatchCaseCheckBox = check(*MarkerPage, u"大文字小文字を区別(&C)", 276, 30, 144);
    RegExCheckBox = check(*MarkerPage, u"正規表現(&R)", 276, 52, 144);
    EnabledCheckBox = check(*MarkerPage, u"有効(&E)", 276, 74, 144);
    TitledCheckBox = check(*MarkerPage, u"タイトル(&T):", 276, 96, 144);
    TitleEdit = Place<D::TEdit>(*MarkerPage, *this, 276, 116, 140, 21);
    WholeWordCheckBox->OnClick = [this](TButtonControl&) { SwitchClick(*WholeWordCheckBox, WordFlag::WholeWord); };
    MatchCaseCheckBox->OnClick = [this](TButtonControl&) { SwitchClick(*MatchCaseCheckBox, WordFlag::MatchCase); };
    RegExCheckBox->OnClick = [this](TButtonControl&) { SwitchClick(*RegExCheckBox, WordFlag::RegEx); };
    EnabledCheckBox->OnClick = [this](TButtonControl&) { SwitchClick(*EnabledCheckBox, WordFlag::Enabled); };
    // The title field follows its switch at once; UpdateControls sets the same state again when
    // the selection changes.
    TitledCheckBox->OnClick = [this](TButtonControl&) {
        SwitchClick(*TitledCheckBox, WordFlag::Titled);
        TitleEdit->SetEnabled(TitledCheckBox->Checked());
    };
    // Typing writes the title to the model as it changes. UpdateControls takes this handler off
    // while it fills the field itself.
    TitleEdit->OnChange = [this](TCustomEdit&) {
        FModel->SetTitle(TitleEdit->Text());
        MarkerListView->Invalidate();
    };

    const auto button = [this](TWinControl& parent, const char16_t* caption, int left, int top) {
        auto* b = Place<D::TButton>(parent, *this, left, top, 90, 25);
        b->SetCaption(caption);
        return b;
    };
    MarkerAddButton = button(*MarkerPage, u"追加(&A)", 276, 150);
    MarkerAddButton->OnClick = [this](TButton&) { AddMarker(); };
    MarkerDeleteButton = button(*MarkerPage, u"削除(&L)", 276, 180);
    MarkerDeleteButton->OnClick = [this](TButton&) { DeleteMarkers(); };
    MarkerMoveUpButton = button(*MarkerPage, u"上へ(&U)", 276, 210);
    MarkerMoveUpButton->OnClick = [this](TButton&) { MoveUp(false); };
    MarkerMoveDownButton = button(*MarkerPage, u"下へ(&D)", 276, 240);
    MarkerMoveDownButton->OnClick = [this](TButton&) { MoveDown(false); };

    DefaultColorLabel = Place<D::TLabel>(*OptionsPage, *this, 8, 12, 80, 13);
    DefaultColorLabel->SetCaption(u"既定色(&D):");
    DefaultColorBox = Place<D::TColorBox>(*OptionsPage, *this, 96, 8, 140, 22);
    DefaultColorBox->SetDropDownCount(32);
    DefaultColorLabel->FocusControl = DefaultColorBox;
    // The automatic entry comes first, so the marker numbers match the item indexes: index 0 is
    // automatic and index 3 is the marker shown as 3. TakeOptions and the constructor use the
    // index as DefaultColor, so entries must not be reordered.
    DefaultColorBox->AddColor(u"自動", AutoColorValue);
    for (int kind = 0; kind < 8; ++kind)
        DefaultColorBox->AddColor(String(1, static_cast<char16_t>(u'1' + kind)), MarkerBackColor(EditorOptions(), kind));
    AutoMarkerCheckBox = check(*OptionsPage, u"自動マーカーを有効にする(&E)", 8, 44, 300);
    AutoMarkerCheckBox->OnClick = [this](TButtonControl&) { UpdateAutoMarkerControls(); };
    MarkerRetrieveWordCheckBox = check(*OptionsPage, u"カーソル位置の単語を取得する(&W)", 24, 68, 300);
    MarkerWholeWordCheckBox = check(*OptionsPage, u"単語のみ(&O)", 24, 92, 300);
    MarkerMatchCaseCheckBox = check(*OptionsPage, u"大文字と小文字を区別(&C)", 24, 116, 300);
    MarkerAlphaNumericCheckBox = check(*OptionsPage, u"半角英数字のみ(&N)", 24, 140, 300);

    OKButton = button(*this, u"OK", 254, 320);
    OKButton->SetDefault(true);
    OKButton->ModalResult = mrOk;
    // Moves the options page into the model's set. ExecuteMarkerCustomizeDialog does it again
    // after the dialog, which just stores the same values.
    OKButton->OnClick = [this](TButton&) { TakeOptions(); };
    CancelButton = button(*this, u"キャンセル", 350, 320);
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;

    const TMarker& set = FModel->Marker();
    // A stored default colour outside 0 to 8 is shown as automatic.
    DefaultColorBox->SetItemIndex(set.DefaultColor >= 0 && set.DefaultColor <= 8 ? set.DefaultColor : 0);
    // Set without raising OnClick; the dependent boxes are brought in line by the call at the end
    // of the constructor.
    SetCheckedSilently(*AutoMarkerCheckBox, set.AutoMarker);
    MarkerRetrieveWordCheckBox->SetChecked(set.RetrieveWord);
    MarkerWholeWordCheckBox->SetChecked(set.WholeWord);
    MarkerMatchCaseCheckBox->SetChecked(set.MatchCase);
    MarkerAlphaNumericCheckBox->SetChecked(set.AlphaNumeric);
    // With five words an index of 2 selects row 2, while -1 or 7 falls back to row 0. With no
    // words the row is -1 and the selection stays empty.
    const int row = FModel->Count() == 0 ? -1 : FIndex >= 0 && FIndex < FModel->Count() ? FIndex : 0;
    FModel->Select(row >= 0 ? std::vector<int>{row} : std::vector<int>{}, row);
    UpdateAutoMarkerControls();
}

TMarkerCustomizeForm::~TMarkerCustomizeForm() = default;

// Ties the dialog's window to the owner's window, so it stays above that window. An owner that is
// no control or has no window yet leaves the base class's choice.
void TMarkerCustomizeForm::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
        params.WndParent = owner->Handle();
}

// The order matters: the list needs its window before the state images can be attached, and the
// rows are selected before UpdateControls reads the resulting state. Focus is set only on a
// visible list.
void TMarkerCustomizeForm::DoShow()
{
    TScaledForm::DoShow();
    MarkerListView->HandleNeeded();
    BuildStateImages();
    ShowRows();
    UpdateControls();
    if (MarkerListView->HandleAllocated() && ::IsWindowVisible(MarkerListView->Handle()))
        MarkerListView->SetFocus();
}

// Draws the state images in the order of the model's image numbers: 0 to 7 are the markers in
// their own colours with the digits 1 to 8, and from 8 up to DisabledImage comes a white box with
// a red stroke. The 16-pixel size is scaled, for example to 24 at 144 DPI.
void TMarkerCustomizeForm::BuildStateImages()
{
    HWND window = HandleAllocated() ? Handle() : nullptr;
    const int dpi = window ? GetWindowDpi(window) : 96;
    const int size = ::MulDiv(16, dpi, 96);
    // Images are appended below, so the old ones must go first or a second showing would leave the
    // new images at the wrong numbers.
    ImageList->Clear();
    ImageList->SetSize(size, size);
    const TNotePadOptions& options = EditorOptions();
    const ScopedWindowDC screen(nullptr);
    const ScopedMemoryDC memory(screen.Get());
    HDC dc = memory.Get();
    TFont font;
    font.Assign(DialogFont());
    // The font height is converted from the font's own resolution to the window's: -12 at 96 DPI
    // becomes -18 at 144 DPI. A resolution of 0 would divide by zero, so 96 stands in for it.
    font.SetHeight(::MulDiv(DialogFont().Height(), dpi, DialogFont().PixelsPerInch() > 0 ? DialogFont().PixelsPerInch() : 96));
    for (int image = 0; image <= TMarkerCustomizeModel::DisabledImage; ++image) {
        const TBitmapHandle bitmap(::CreateCompatibleBitmap(screen.Get(), size, size));
        const TBitmapHandle mask(::CreateBitmap(size, size, 1, 1, nullptr));
        {
            // The block ends the selection of the bitmap before ImageList->Add, because an image
            // list cannot take a bitmap that is still selected into a device context. The mask
            // gets a block of its own below for the same reason.
            const ScopedSelectObject selectBitmap(dc, bitmap.Get());
            const RECT r{0, 0, size, size};
            if (image < 8) {
                ::FillRect(dc, &r, TBrushHandle(::CreateSolidBrush(ColorToRGB(MarkerBackColor(options, image)))).Get());
                // Of the marker's style, only bold, italic and underline are shown in the image.
                font.SetStyle(MarkerItem(options, image).Style &
                              (FontStyle::Bold | FontStyle::Italic | FontStyle::Underline));
                const ScopedSelectObject selectFont(dc, font.Handle());
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, ColorToRGB(MarkerForeColor(options, image)));
                RECT text = r;
                const wchar_t digit[2] = {static_cast<wchar_t>(L'1' + image), 0};
                ::DrawTextW(dc, digit, 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            } else {
                ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
                {
                    // Declared before the selection, the pen is destroyed after it, so it is no
                    // longer selected in the device context when it is deleted.
                    const TPenHandle red(::CreatePen(PS_SOLID, 2, RGB(255, 0, 0)));
                    const ScopedSelectObject selectPen(dc, red.Get());
                    ::MoveToEx(dc, r.right - 3, r.top + 2, nullptr);
                    ::LineTo(dc, r.left + 2, r.bottom - 3);
                }
                ::FrameRect(dc, &r, TBrushHandle(::CreateSolidBrush(RGB(128, 128, 128))).Get());
            }
        }
        {
            // An all-black mask: every pixel of the image shows.
            const ScopedMemoryDC maskDc(screen.Get());
            const ScopedSelectObject selectMask(maskDc.Get(), mask.Get());
            ::PatBlt(maskDc.Get(), 0, 0, size, size, BLACKNESS);
        }
        ImageList->Add(bitmap.Get(), mask.Get());
    }
    if (MarkerListView->HandleAllocated()) {
        // Owner data: the list asks for each row's state image.
        ::SendMessageW(MarkerListView->Handle(), LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
        MarkerListView->SetStateImages(nullptr);
        MarkerListView->SetStateImages(ImageList);
    }
}

// Copies the list's selection into the model, with the first selected row as the current one, or
// -1 for none. The editing commands call this first. Before the list has a window it does nothing,
// so the row chosen in the constructor survives.
void TMarkerCustomizeForm::TakeSelection()
{
    if (!MarkerListView->HandleAllocated())
        return;
    const std::vector<int> rows = MarkerListView->SelectedRows();
    FModel->Select(rows, rows.empty() ? -1 : rows.front());
}

// The opposite way to TakeSelection: the model's count, selection and current row are put into the
// list. It runs after changes that add, remove or move words, since the model then holds the new
// selection.
void TMarkerCustomizeForm::ShowRows()
{
    MarkerListView->Items().SetCount(FModel->Count());
    if (!MarkerListView->HandleAllocated())
        return;
    // Clearing the selection already raises the list's handlers. With the flag set they return at
    // once, and the model's selection stays intact for the loop below.
    FShowing = true;
    MarkerListView->ClearSelection();
    for (const int row : FModel->Selection())
        if (TListItem* item = MarkerListView->Items().Item(row))
            item->SetSelected(true);
    if (FModel->Current() >= 0)
        if (TListItem* item = MarkerListView->Items().Item(FModel->Current())) {
            item->SetFocused(true);
            item->MakeVisible(false);
        }
    FShowing = false;
    ::InvalidateRect(MarkerListView->Handle(), nullptr, TRUE);
}

// Brings the buttons, switches and title field in line with the model. It changes nothing in the
// model, so it can be called after any change of words or selection.
void TMarkerCustomizeForm::UpdateControls()
{
    MarkerAddButton->SetEnabled(!MarkerListView->IsEditing());
    MarkerDeleteButton->SetEnabled(FModel->CanDelete());
    MarkerMoveUpButton->SetEnabled(FModel->CanMoveUp());
    MarkerMoveDownButton->SetEnabled(FModel->CanMoveDown());
    const std::pair<D::TCheckBox*, TWordFlags> switches[] = {{WholeWordCheckBox, WordFlag::WholeWord},
                                                             {MatchCaseCheckBox, WordFlag::MatchCase},
                                                             {RegExCheckBox, WordFlag::RegEx},
                                                             {EnabledCheckBox, WordFlag::Enabled},
                                                             {TitledCheckBox, WordFlag::Titled}};
    // Without a current word the switches are disabled and unchecked and the title is blank.
    const bool any = FModel->Count() > 0 && FModel->Current() >= 0;
    // Filling the field would raise OnChange and write the shown title back into the model. The
    // handler is therefore put aside here and restored at the end; an early return in between
    // would lose it.
    const auto change = TitleEdit->OnChange;
    TitleEdit->OnChange = nullptr;
    for (const auto& [box, flag] : switches) {
        box->SetEnabled(any);
        const TMarkerSwitchState state = any ? FModel->SwitchState(flag) : TMarkerSwitchState::Unchecked;
        // The grey state is allowed only while the selected words differ in this switch, so a
        // uniform selection toggles between on and off.
        box->AllowGrayed = state == TMarkerSwitchState::Mixed;
        SetStateSilently(*box, state == TMarkerSwitchState::Mixed     ? TCheckBoxState::cbGrayed
                               : state == TMarkerSwitchState::Checked ? TCheckBoxState::cbChecked
                                                                      : TCheckBoxState::cbUnchecked);
    }
    // The title can be typed when the switch is on or mixed, that is, when at least some of the
    // selection is titled.
    TitleEdit->SetEnabled(any && TitledCheckBox->State() != TCheckBoxState::cbUnchecked);
    TitleEdit->SetText(any ? FModel->SelectedTitle() : String());
    TitleEdit->OnChange = change;
}

// The four detail switches apply only with the automatic marker on. They are just disabled, so
// their checks are kept and still stored by TakeOptions.
void TMarkerCustomizeForm::UpdateAutoMarkerControls()
{
    const bool on = AutoMarkerCheckBox->Checked();
    for (D::TCheckBox* box : {MarkerRetrieveWordCheckBox, MarkerWholeWordCheckBox, MarkerMatchCaseCheckBox,
                              MarkerAlphaNumericCheckBox})
        box->SetEnabled(on);
}

// Turns a user's click into one definite value for the selection. A click that lands on grey
// counts as checked, and the box no longer offers grey afterwards. The state is corrected
// silently, because a normal change would call this method again.
void TMarkerCustomizeForm::SwitchClick(D::TCheckBox& box, TWordFlags flag)
{
    box.AllowGrayed = false;
    if (box.State() == TCheckBoxState::cbGrayed)
        SetStateSilently(box, TCheckBoxState::cbChecked);
    TakeSelection();
    FModel->SetSwitch(flag, box.Checked());
    MarkerListView->Invalidate();
}

// Copies the options page into the model's set; the marker words are already there, since they are
// changed as the user works. With no colour chosen the item index is -1 and is stored as 0, the
// automatic colour.
void TMarkerCustomizeForm::TakeOptions()
{
    TMarker& set = FModel->Marker();
    set.DefaultColor = std::max(DefaultColorBox->ItemIndex(), 0);
    set.AutoMarker = AutoMarkerCheckBox->Checked();
    set.RetrieveWord = MarkerRetrieveWordCheckBox->Checked();
    set.WholeWord = MarkerWholeWordCheckBox->Checked();
    set.MatchCase = MarkerMatchCaseCheckBox->Checked();
    set.AlphaNumeric = MarkerAlphaNumericCheckBox->Checked();
}

// Adds a word with a placeholder text and opens its caption for editing. ShowRows has to come
// first, because the list must know the new row before it can be edited.
void TMarkerCustomizeForm::AddMarker()
{
    TakeSelection();
    const int row = FModel->Add(u"新しい強調文字列");
    ShowRows();
    UpdateControls();
    if (MarkerListView->HandleAllocated()) {
        MarkerListView->SetFocus();
        if (TListItem* item = MarkerListView->Items().Item(row))
            (void)item->EditCaption();
    }
}

// The pattern of the editing commands: read the list's selection into the model, change the model,
// then show its rows and selection again. Skipping the first step would act on an outdated
// selection.
void TMarkerCustomizeForm::DeleteMarkers()
{
    TakeSelection();
    FModel->Delete();
    ShowRows();
    UpdateControls();
}

// Moves the selected words by one step or, with toTop, to the top. The model works out the new
// selection and ShowRows displays it.
void TMarkerCustomizeForm::MoveUp(bool toTop)
{
    TakeSelection();
    FModel->MoveUp(toTop);
    ShowRows();
    UpdateControls();
}

void TMarkerCustomizeForm::MoveDown(bool toBottom)
{
    TakeSelection();
    FModel->MoveDown(toBottom);
    ShowRows();
    UpdateControls();
}

// Does nothing during a caption edit or without selected rows. For a cut the lines are taken to
// the clipboard before DeleteMarkers removes the words they come from.
void TMarkerCustomizeForm::CopySelected(bool cut)
{
    if (MarkerListView->IsEditing())
        return;
    TakeSelection();
    if (FModel->Selection().empty())
        return;
    if (const String text = FModel->SelectedLines(); !text.empty())
        (void)SetClipboardText(text, false, false);
    if (cut)
        DeleteMarkers();
}

// The selection is handed to the model before the text. If the clipboard has no text or the model
// takes nothing from it, the list is left as it is.
void TMarkerCustomizeForm::Paste()
{
    if (MarkerListView->IsEditing())
        return;
    TakeSelection();
    const String text = ReadClipboardText(HandleAllocated() ? Handle() : nullptr);
    if (text.empty() || !FModel->Paste(text))
        return;
    ShowRows();
    UpdateControls();
}

// Exports all the words, not just the selected ones. A failed write is reported in a message box
// and the dialog stays open.
void TMarkerCustomizeForm::ExportTo(const String& fileName)
{
    try {
        WriteUtf8File(fileName, FModel->AllLines());
    } catch (const std::exception& e) {
        Application().MessageBox(Utf8ToString(e.what()), u"Vesk", MB_OK | MB_ICONERROR);
    }
}

// Asks first when words are present: Yes replaces them, No keeps them and adds the file's words,
// Cancel stops. An empty list is not asked about and replace stays false. AskImportReplace, when
// set, gives the answer in place of the message box, with the same ID values.
void TMarkerCustomizeForm::ImportFrom(const String& fileName)
{
    bool replace = false;
    if (FModel->Count() > 0) {
        const int answer = AskImportReplace ? AskImportReplace()
                                            : Application().MessageBox(u"現在の項目を上書きしますか?\r\n"
                                                                       u"上書きする場合は [はい] を、追加する場合は [いいえ] を選択してください。",
                                                                       u"Vesk", MB_YESNOCANCEL | MB_ICONWARNING);
        if (answer == IDCANCEL)
            return;
        replace = answer == IDYES;
    }
    // The file is read completely before the model is touched, so a failed read leaves the words
    // as they were.
    String text;
    try {
        text = ReadUtf8File(fileName);
    } catch (const std::exception& e) {
        Application().MessageBox(Utf8ToString(e.what()), u"Vesk", MB_OK | MB_ICONERROR);
        return;
    }
    FModel->Import(text, replace);
    ShowRows();
    UpdateControls();
}

// Returns true only when the dialog was confirmed and marker has taken the new set. A null marker
// or a cancelled dialog gives false, and a set that was passed in is then not written to.
bool ExecuteMarkerCustomizeDialog(TComponent* owner, TMarker* marker, int index)
{
    if (!marker)
        return false;
    TMarkerCustomizeForm form(owner, *marker, index);
    const bool ok = RunMarkerCustomizeForm ? RunMarkerCustomizeForm(form) : form.ShowModal() == mrOk;
    if (!ok)
        return false;
    // Needed besides the OK button's own call, because RunMarkerCustomizeForm may report success
    // without that button having been clicked.
    form.TakeOptions();
    marker->Assign(form.Model().Marker());
    return true;
}
