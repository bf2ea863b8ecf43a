// TOptionsForm: the frame, the pages' controls at 96 DPI, filling and storing the working copies, page
// navigation, and ExecuteOptionsDialog.
#include "OptionsForm.h"

#include "OptionsRules.h"
#include "OptionsTexts.h"
#include "app/common/FileHelpers.h"
#include "engine/text/FileEncoding.h"
#include "engine/text/Line.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/TreeView.h"
#include "editor/view/DWriteContext.h"
#include "framework/Graphics.h"
#include "base/TextServices.h"
#include "ui/controls/CaptionFit.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/DarkModeLack.h"
#include "ui/controls/SystemApi.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/SpinEditEx.h"
#include "framework/PlaceControl.h"

#include <memory>

// Name of the page the dialog opens on. ExecuteOptionsDialog sets it from the caller's start page
// and, once the dialog has closed, from the page last shown, so the next dialog returns there. A
// name that fits no page makes ShowPage take the first one.
String OptionsPageName;

namespace {

// Sizes at 96 DPI that hang together: the page control ends at 161 + 416 = 577 and the Cancel
// button at 502 + 75 = 577, which leaves a margin of 8 to the client width of 585. PageW less 16
// gives the default check box width of 392.
constexpr int ClientW = 585, ClientH = 481;
constexpr int PageW = 408;

// Places controls on a page from the top down: a label with its control, check boxes in a column.
class TPageLayout {
public:
    // The layout works as a cursor. FLeft and FY name the place of the next control; Check moves
    // down by 20 and the labelled controls by 25, while Place, Label and Button take explicit
    // coordinates and leave the cursor alone. It keeps only references, so it must not outlive the
    // form and the page.
    TPageLayout(TOptionsForm& form, TWinControl& page) : FForm(form), FPage(page) {}

    template <class T> T* Place(int left, int top, int width, int height)
    {
        return ::Place<T>(FPage, FForm, left, top, width, height);
    }
    // LastLabel is overwritten by the next label, so a page that needs a label later has to take
    // it right after the call that made it.
    OptionLabel* Label(const char16_t* caption, int left, int top, int width = 160)
    {
        OptionLabel* label = Place<OptionLabel>(left, top, width, 15);
        label->SetCaption(caption);
        LastLabel = label;
        return label;
    }
    OptionCheckBox* Check(const char16_t* caption, int width = PageW - 16)
    {
        OptionCheckBox* box = Place<OptionCheckBox>(FLeft, FY, width, 19);
        box->SetCaption(caption);
        FY += 20;
        return box;
    }
    // The label sits 3 lower than the box so that the two texts line up, and the box starts 184 to
    // the right of the column. FocusControl makes the label's access key lead to the box. Where
    // the box goes to BindIndex, the order of the items defines the stored values.
    OptionComboBox* Combo(const char16_t* caption, std::initializer_list<const char16_t*> items, int width = 200)
    {
        OptionLabel* label = Label(caption, FLeft, FY + 3, 180);
        OptionComboBox* box = Place<OptionComboBox>(FLeft + 184, FY, width, 23);
        box->SetStyle(TComboBoxStyle::csDropDownList);
        for (const char16_t* item : items)
            box->Items().Add(item);
        label->FocusControl = box;
        FY += 25;
        return box;
    }
    TSpinEditEx* Spin(const char16_t* caption, int minValue, int maxValue)
    {
        OptionLabel* label = Label(caption, FLeft, FY + 3, 180);
        auto* edit = Place<TSpinEditEx>(FLeft + 184, FY, 80, 23);
        edit->MinValue = minValue;
        edit->MaxValue = maxValue;
        label->FocusControl = edit;
        FY += 25;
        return edit;
    }
    OptionEdit* Edit(const char16_t* caption, int width = 200)
    {
        OptionLabel* label = Label(caption, FLeft, FY + 3, 180);
        OptionEdit* edit = Place<OptionEdit>(FLeft + 184, FY, width, 23);
        label->FocusControl = edit;
        FY += 25;
        return edit;
    }
    void Skip(int pixels) { FY += pixels; }
    // Moves the cursor: a larger left indents a group of dependent boxes, and a smaller top starts
    // a second column beside rows already placed.
    void Column(int left, int top)
    {
        FLeft = left;
        FY = top;
    }
    // Top of the next row. A control that belongs beside the check box just placed goes to Y() -
    // 22, which is 2 above that box's top, because a check row is 20 high.
    int Y() const noexcept { return FY; }
    OptionButton* Button(const char16_t* caption, int left, int top, int width = 75)
    {
        OptionButton* button = Place<OptionButton>(left, top, width, 23);
        button->SetCaption(caption);
        return button;
    }
    OptionLabel* LastLabel = nullptr; // the label of the last labelled control

private:
    TOptionsForm& FForm;
    TWinControl& FPage;
    int FLeft = 8;
    int FY = 8;
};

} // namespace

TOptionsForm::TOptionsForm(TComponent* owner) : TScaledForm(owner)
{
    // Null when there is no owner or the owner is not a form; the dialog is then centred on the
    // screen instead of on its owner.
    PopupParent = dynamic_cast<::TForm*>(owner);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(PopupParent ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetCaption(OptionsTexts::Caption);
    SetBounds(0, 0, ClientW, ClientH);
    Name = u"OptionsForm";

    TreeView = Make<TTreeView>();
    TreeView->SetParent(this);
    TreeView->SetBounds(8, 8, 145, 433);
    TreeView->SetReadOnly(true);
    TreeView->SetShowLines(false);
    TreeView->SetShowRoot(false);
    TreeView->SetShowButtons(false);
    TreeView->SetHideSelection(false);
    PageControl = Make<DarkModeClasses::TPageControl>();
    PageControl->SetParent(this);
    PageControl->SetBounds(161, 8, 416, 433);
    OKButton = Make<OptionButton>();
    OKButton->SetParent(this);
    OKButton->SetBounds(416, 449, 75, 25);
    OKButton->SetCaption(OptionsTexts::Ok);
    OKButton->SetDefault(true);
    // A modal result on a button closes the dialog with that result; ExecuteOptionsDialog compares
    // it with mrOk to decide whether the controls are stored.
    OKButton->ModalResult = mrOk;
    CancelButton = Make<OptionButton>();
    CancelButton->SetParent(this);
    CancelButton->SetBounds(502, 449, 75, 25);
    CancelButton->SetCaption(OptionsTexts::Cancel);
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;

    ActionList = Make<TActionList>();
    TAction* next = ActionList->Make<TAction>();
    next->Name = u"NextPageAction";
    next->SetActionList(ActionList);
    // The tabs themselves are hidden, so Ctrl+Tab and Ctrl+Shift+Tab are given to actions that
    // step through the tree and wrap around at its ends.
    next->SetShortCut(ShortCut(VK_TAB, scCtrl));
    next->OnExecute = [this](TAction&) { NextPage(); };
    TAction* prev = ActionList->Make<TAction>();
    prev->Name = u"PrevPageAction";
    prev->SetActionList(ActionList);
    prev->SetShortCut(ShortCut(VK_TAB, scCtrl | scShift));
    prev->OnExecute = [this](TAction&) { PrevPage(); };

    FallbackFontList.SetNameValueSeparator(u'|');
    CreatePages();
    // The format tree's check boxes and radio buttons are drawn for the window's DPI and theme; the
    // keyboard page's lists measure their items only when their windows are made.
    OnBeforeMonitorDpiChanged = [this](::TForm&, int, int) { BuildStateImages(); };
    OnAfterMonitorDpiChanged = [this](::TForm&, int, int) {
        CommandListBox->RecreateWnd();
        CurrentKeyListBox->RecreateWnd();
    };
    OnDarkModeChange = [this](DarkModeClasses::TForm&) {
        if (DarkModeAvailable())
            BuildStateImages();
    };
    // A page's node carries its tab sheet in Data, so selecting the node turns the page; a node
    // without Data leaves the page as it is. The handler is attached after CreatePages, when nodes
    // and pages exist.
    TreeView->OnChange = [this](TTreeView&, TTreeNode* node) {
        if (node && node->Data)
            PageControl->SetActivePage(static_cast<TTabSheet*>(node->Data));
    };
}

TOptionsForm::~TOptionsForm() = default;

// Makes the sheets and their tree nodes first, then fills the pages. The position in Pages ties
// together the page's name, its caption and the Create call with the same number, so a new page
// has to go in at the same place in all three.
void TOptionsForm::CreatePages()
{
    for (size_t i = 0; i < Pages.size(); ++i) {
        TTabSheet* page = Make<DarkModeClasses::TTabSheet>();
        page->Name = OptionsTexts::PageNames[i];
        page->SetCaption(OptionsTexts::PageCaptions[i]);
        page->SetPageControl(PageControl);
        page->SetTabVisible(false);
        // The windows of a page are made when it first shows, so until then its controls have no
        // handles. PageWindowMade does the work that had to wait for them.
        page->WindowWhenShown = true;
        page->OnWindowMade = [this](TTabSheet& sheet) { PageWindowMade(sheet); };
        Pages[i] = page;
    }
    PageControl->SetActivePage(Pages[0]);
    for (TTabSheet* page : Pages)
        TreeView->Items().AddObject(nullptr, page->Caption(), page);
    CreateGeneralPage(*Pages[0]);
    CreateIndentPage(*Pages[1]);
    CreateDisplayPage(*Pages[2]);
    CreateDirectWritePage(*Pages[3]);
    // These controls sit on the display page but are made after the DirectWrite page, so their
    // place in the creation order differs from their place on screen. The display page's own code
    // checks FontPaintBox before using it.
    CreateFontControls(*Pages[2]);
    CreateMarksPage(*Pages[4]);
    CreateScrollPage(*Pages[5]);
    CreateTabPage(*Pages[6]);
    CreateWindowPage(*Pages[7]);
    CreateKeyboardPage(*Pages[8]);
    CreateSpellingPage(*Pages[9]);
    CreateAutoSavePage(*Pages[10]);
    CreateHistoryPage(*Pages[11]);
    CreateFormatPage(*Pages[12]);
    // Called last, so that it finds the controls of all pages.
    WirePageRules();
}

// ---- Bindings ----------------------------------------------------------------------------------

void TOptionsForm::BindCheck(OptionCheckBox* box, bool TOptions::*field)
{
    // Each binding is a pair. Fill copies a field of the form's working copy into the control;
    // Store writes the control into the options passed to it, not into the working copy, so a tick
    // changes no setting until StoreControls runs. The overloads differ only in which option
    // structure holds the field.
    FBindings.push_back({[this, box, field] { box->SetChecked(OptionsCopy.*field); },
                         [box, field](TOptions& o, TNotePadOptions&) { o.*field = box->Checked(); }});
}

void TOptionsForm::BindCheck(OptionCheckBox* box, bool TNotePadOptions::*field)
{
    FBindings.push_back({[this, box, field] { box->SetChecked(NotePadOptionsCopy.*field); },
                         [box, field](TOptions&, TNotePadOptions& n) { n.*field = box->Checked(); }});
}

template <class Field> void TOptionsForm::BindIndex(OptionComboBox* box, Field TOptions::*field)
{
    FBindings.push_back(
        {[this, box, field] {
             // A stored value without an entry shows as no selection instead of as a wrong entry,
             // and Store then leaves the field alone. With three items, a stored 7 gives index -1
             // and is still 7 after OK.
             const int value = static_cast<int>(OptionsCopy.*field);
             box->SetItemIndex(value >= 0 && value < box->Items().Count() ? value : -1);
         },
         [box, field](TOptions& o, TNotePadOptions&) {
             const int index = box->ItemIndex();
             if (index >= 0) // no entry: the field keeps what it held
                 o.*field = static_cast<Field>(index);
         }});
}

template <class Field> void TOptionsForm::BindIndex(OptionComboBox* box, Field TNotePadOptions::*field)
{
    FBindings.push_back(
        {[this, box, field] {
             // Same rule for the editor options: the item position is the value, and the check in
             // Store keeps -1 from reaching the field through the cast.
             const int value = static_cast<int>(NotePadOptionsCopy.*field);
             box->SetItemIndex(value >= 0 && value < box->Items().Count() ? value : -1);
         },
         [box, field](TOptions&, TNotePadOptions& n) {
             const int index = box->ItemIndex();
             if (index >= 0)
                 n.*field = static_cast<Field>(index);
         }});
}

void TOptionsForm::BindNumber(TSpinEditEx* edit, int32_t TOptions::*field)
{
    FBindings.push_back({[this, edit, field] { edit->SetValue(OptionsCopy.*field); },
                         [edit, field](TOptions& o, TNotePadOptions&) {
                             // Reads the text, not the edit's value, and takes the limits from the
                             // edit at the time of storing, so the MinValue and MaxValue in force
                             // at that moment apply.
                             o.*field = NumberEditValue(edit->Text(), edit->MinValue, edit->MaxValue);
                         }});
}

void TOptionsForm::BindNumber(TSpinEditEx* edit, int32_t TNotePadOptions::*field)
{
    FBindings.push_back({[this, edit, field] { edit->SetValue(NotePadOptionsCopy.*field); },
                         [edit, field](TOptions&, TNotePadOptions& n) {
                             n.*field = NumberEditValue(edit->Text(), edit->MinValue, edit->MaxValue);
                         }});
}

void TOptionsForm::BindText(OptionEdit* edit, String TOptions::*field)
{
    FBindings.push_back({[this, edit, field] { edit->SetText(OptionsCopy.*field); },
                         [edit, field](TOptions& o, TNotePadOptions&) { o.*field = edit->Text(); }});
}

void TOptionsForm::BindText(OptionEdit* edit, String TNotePadOptions::*field)
{
    FBindings.push_back({[this, edit, field] { edit->SetText(NotePadOptionsCopy.*field); },
                         [edit, field](TOptions&, TNotePadOptions& n) { n.*field = edit->Text(); }});
}

void TOptionsForm::BindFlags(const std::vector<OptionCheckBox*>& boxes, uint8_t TOptions::*field)
{
    // The position of a box in the list is the number of its flag. The list is captured by value,
    // so the caller's vector may go out of scope, but the boxes themselves must live as long as
    // the bindings.
    FBindings.push_back({[this, boxes, field] {
                             for (size_t i = 0; i < boxes.size(); ++i)
                                 boxes[i]->SetChecked(FlagOf(OptionsCopy.*field, static_cast<int>(i)));
                         },
                         [boxes, field](TOptions& o, TNotePadOptions&) {
                             std::vector<bool> checks;
                             for (OptionCheckBox* box : boxes)
                                 checks.push_back(box->Checked());
                             // The byte is built anew from the boxes alone, so flags beyond the
                             // last box are not carried over. A uint8_t field has room for eight
                             // boxes.
                             o.*field = static_cast<uint8_t>(FlagsOf(checks));
                         }});
}

void TOptionsForm::BindFlags(const std::vector<OptionCheckBox*>& boxes, uint8_t TNotePadOptions::*field)
{
    FBindings.push_back({[this, boxes, field] {
                             for (size_t i = 0; i < boxes.size(); ++i)
                                 boxes[i]->SetChecked(FlagOf(NotePadOptionsCopy.*field, static_cast<int>(i)));
                         },
                         [boxes, field](TOptions&, TNotePadOptions& n) {
                             std::vector<bool> checks;
                             for (OptionCheckBox* box : boxes)
                                 checks.push_back(box->Checked());
                             n.*field = static_cast<uint8_t>(FlagsOf(checks));
                         }});
}

// ---- Pages -------------------------------------------------------------------------------------

namespace {

// The text in place of the application-theme box; null when the system gives the dark theme.
const char16_t* DarkModeLackText(TDarkModeLack lack)
{
    // A value added to TDarkModeLack without a case here gives null, which CreateGeneralPage takes
    // to mean that the dark theme is available.
    switch (lack) {
    case TDarkModeLack::OldSystem: return OptionsTexts::DarkModeNeedsWindows10;
    case TDarkModeLack::NoEntryPoints: return OptionsTexts::DarkModeNotOnThisSystem;
    case TDarkModeLack::None: break;
    }
    return nullptr;
}

} // namespace

// Lays out nine labelled rows across the page and then two columns of check boxes. Where the item
// position is not the stored value, the box gets a binding of its own that translates between the
// two.
void TOptionsForm::CreateGeneralPage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    WrapModeComboBox = l.Combo(u"折り返し(&W):", {u"折り返さない", u"指定文字数で折り返し", u"ウィンドウの右端で折り返し"});
    BindIndex(WrapModeComboBox, &TOptions::WrapMode);
    LineMarginSpinEdit = l.Spin(u"折り返し文字数(&M):", 10, 8000);
    BindNumber(LineMarginSpinEdit, &TOptions::LineMargin);
    QuoteCharacterEdit = l.Edit(u"引用符(&Q):", 80);
    BindText(QuoteCharacterEdit, &TNotePadOptions::QuoteCharacter);
    LineSpaceSpinEdit = l.Spin(u"行間(&L):", -2, 30);
    BindNumber(LineSpaceSpinEdit, &TNotePadOptions::LineSpace);

    EncodingComboBox = l.Combo(u"既定のエンコード(&E):", {});
    // OfferedEncodings gives values, and each value indexes EncodingNames. The position in the box
    // is only a position in that list, so Fill looks up where the stored value stands and Store
    // turns the position back into a value, handing over the present one as well for when nothing
    // is selected.
    for (int32_t e : OfferedEncodings())
        EncodingComboBox->Items().Add(String(EncodingNames[static_cast<size_t>(e)]));
    FBindings.push_back({[this] {
                             EncodingComboBox->SetItemIndex(IndexOfListValue(OfferedEncodings(), OptionsCopy.DefaultEncoding));
                         },
                         [this](TOptions& o, TNotePadOptions&) {
                             o.DefaultEncoding = static_cast<uint8_t>(
                                 ListValueOf(OfferedEncodings(), EncodingComboBox->ItemIndex(), o.DefaultEncoding));
                         }});
    LineEndingComboBox = l.Combo(u"既定の改行コード(&R):", {LineEndingNames[0], LineEndingNames[1], LineEndingNames[2]});
    FBindings.push_back({[this] {
                             LineEndingComboBox->SetItemIndex(IndexOfListValue(LineEndingValues(), OptionsCopy.LineEnding));
                         },
                         [this](TOptions& o, TNotePadOptions&) {
                             o.LineEnding = static_cast<uint8_t>(
                                 ListValueOf(LineEndingValues(), LineEndingComboBox->ItemIndex(), o.LineEnding));
                         }});
    CheckFileChangedComboBox = l.Combo(u"外部での変更(&C):", {});
    // The loop runs over the values, so CheckFileChangedItems must have a text for each of them,
    // in the same order.
    for (size_t i = 0; i < CheckFileChangedValues().size(); ++i)
        CheckFileChangedComboBox->Items().AddObject(OptionsTexts::CheckFileChangedItems[i], CheckFileChangedValues()[i]);
    FBindings.push_back({[this] {
                             CheckFileChangedComboBox->SetItemIndex(
                                 IndexOfListValue(CheckFileChangedValues(), OptionsCopy.CheckFileChanged));
                         },
                         [this](TOptions& o, TNotePadOptions&) {
                             o.CheckFileChanged = static_cast<uint8_t>(ListValueOf(
                                 CheckFileChangedValues(), CheckFileChangedComboBox->ItemIndex(), o.CheckFileChanged));
                         }});
    FileFilterEdit = l.Edit(u"ファイル フィルター(&F):");
    BindText(FileFilterEdit, &TOptions::FileFilter);

    const bool supported = IsDarkModeSupported();
    // Only two thresholds matter, so the build is rounded down to one of them: 19045 becomes
    // 18362, 18000 becomes 17763 and 17000 becomes 0.
    const uint32_t build = WindowsBuildAtLeast(18362) ? 18362u : WindowsBuildAtLeast(17763) ? 17763u : 0u;
    DarkModeComboBox = l.Combo(DarkModeNeedsRestart(supported, build) ? OptionsTexts::DarkModeRestartLabel
                                                                      : OptionsTexts::DarkModeLabel,
                               {});
    DarkModeLabel = l.LastLabel;
    for (const TDarkModeChoice& choice : DarkModeChoices(supported, build, IsMicaSupported()))
        DarkModeComboBox->Items().AddObject(choice.Text, choice.Value);
    // Where the system cannot give the dark theme, the row says why in place of a choice that would
    // change nothing (the stored setting is kept as it is).
    DarkModeNoteLabel = l.Place<OptionLabel>(DarkModeComboBox->Left(), DarkModeComboBox->Top() + 3,
                                             DarkModeComboBox->Width(), 15);
    // The box is only hidden behind the note: it keeps its entries, and its binding still runs.
    // The label loses its FocusControl because its access key would otherwise point to a hidden
    // control.
    if (const char16_t* reason = DarkModeLackText(DarkModeLack())) {
        DarkModeNoteLabel->SetCaption(reason);
        DarkModeComboBox->SetVisible(false);
        DarkModeLabel->FocusControl = nullptr;
    } else {
        DarkModeNoteLabel->SetVisible(false);
    }
    FBindings.push_back({[this] {
                             // Two settings share this box. PackDarkMode joins them into the
                             // number kept with each entry, and Store splits the chosen number
                             // again with DarkModeOf and UseMicaOf. A combination that is not in
                             // the list gives index -1.
                             DarkModeComboBox->SetItemIndex(DarkModeComboBox->Items().IndexOfObject(
                                 PackDarkMode(OptionsCopy.DarkMode, OptionsCopy.UseMica)));
                         },
                         [this](TOptions& o, TNotePadOptions&) {
                             const int index = DarkModeComboBox->ItemIndex();
                             if (index < 0)
                                 return; // a choice this system does not offer stays as it was
                             const auto value = static_cast<int32_t>(DarkModeComboBox->Items().Objects(index));
                             o.DarkMode = DarkModeOf(value);
                             o.UseMica = UseMicaOf(value);
                         }});

    ShowLineNumbersCheckBox = l.Check(u"行番号を表示する(&N)", 190);
    BindCheck(ShowLineNumbersCheckBox, &TNotePadOptions::ShowLineNumbers);
    // Nine rows of 25 below the start at 8 put the check box at 233 and Y() at 253, so this box
    // lands at 231, on the same row and just right of the check box, which ends at 198.
    LineNumbersTypeComboBox = l.Place<OptionComboBox>(200, l.Y() - 22, 120, 23);
    LineNumbersTypeComboBox->SetStyle(TComboBoxStyle::csDropDownList);
    FBindings.push_back({[this] {
                             // The items are rebuilt at each fill because the third text depends
                             // on LineNumbersCountBy, which is known only once the working copy is
                             // loaded.
                             TItemStrings& items = LineNumbersTypeComboBox->Items();
                             items.Clear();
                             items.Add(OptionsTexts::LineNumbersAbsolute);
                             items.Add(OptionsTexts::LineNumbersRelative);
                             items.Add(LineNumbersEveryText(NotePadOptionsCopy.LineNumbersCountBy));
                             const int value = NotePadOptionsCopy.LineNumbersType;
                             LineNumbersTypeComboBox->SetItemIndex(value < 3 ? value : -1);
                         },
                         [this](TOptions&, TNotePadOptions& n) {
                             if (LineNumbersTypeComboBox->ItemIndex() >= 0)
                                 n.LineNumbersType = static_cast<uint8_t>(LineNumbersTypeComboBox->ItemIndex());
                         }});
    l.Column(8, l.Y());
    struct { const char16_t* caption; bool TNotePadOptions::*field; } editorChecks[] = {
        {u"ルーラーを表示する(&U)", &TNotePadOptions::ShowRuler},
        {u"ルーラーをクリックで選択(&E)", &TNotePadOptions::RulerEnabled},
        {u"対応する括弧を強調表示する(&B)", &TNotePadOptions::HighlightMatchingBrackets},
        {u"括弧や引用符で囲む(&S)", &TNotePadOptions::AutoSurround},
        {u"禁則処理を行う(&K)", &TNotePadOptions::LineBreak},
        {u"URL を強調表示する(&H)", &TNotePadOptions::URL},
        {u"カラー ピッカーを使用する(&P)", &TNotePadOptions::ColorPicker},
        {u"複数選択を有効にする(&T)", &TNotePadOptions::MultiSelectEnabled}};
    std::vector<OptionCheckBox*> editorBoxes;
    for (const auto& c : editorChecks) {
        editorBoxes.push_back(l.Check(c.caption, 200));
        BindCheck(editorBoxes.back(), c.field);
    }
    // These positions follow the order of editorChecks. A row inserted above one of them shifts
    // the numbers, and the members would then point to the wrong boxes.
    ShowRulerCheckBox = editorBoxes[0];
    RulerEnabledCheckBox = editorBoxes[1];
    URLCheckBox = editorBoxes[5];
    ColorPickerCheckBox = editorBoxes[6];
    // Goes back up over the eight rows of 20 just placed, so that the second column starts level
    // with the ruler box: Y() is 413 by now, and 413 - 160 = 253.
    l.Column(212, l.Y() - 20 * 8);
    LineColumnViewCheckBox = l.Check(u"論理行で表示する(&D)", 190);
    // The check box says the opposite of the field: ticked means that LineColumnView is false.
    // Both directions have to negate, so a plain BindCheck would turn the setting round.
    FBindings.push_back({[this] { LineColumnViewCheckBox->SetChecked(!NotePadOptionsCopy.LineColumnView); },
                         [this](TOptions&, TNotePadOptions& n) { n.LineColumnView = !LineColumnViewCheckBox->Checked(); }});
    struct { const char16_t* caption; bool TOptions::*field; } programChecks[] = {
        {u"IME をオンにする(&I)", &TOptions::OpenIme},
        {u"IME のインライン入力(&J)", &TOptions::ImeTrueInline},
        {u"無題に名前を付ける(&G)", &TOptions::NameUntitled},
        {u"タスク トレイに表示する(&Y)", &TOptions::TrayIcon}};
    for (const auto& c : programChecks)
        BindCheck(l.Check(c.caption, 190), c.field);
    OptionComboBox* links = l.Combo(u"リンク:", {u"ダブルクリック", u"Ctrl + クリック"}, 0);
    // Combo puts its box 184 right of the column, here at 396, which leaves no room on the page.
    // The box is therefore made with width 0 and moved to 290, where it ends at 400.
    links->SetBounds(290, links->Top(), 110, 23);
    BindIndex(links, &TNotePadOptions::Links);
    LinksComboBox = links;
    OptionComboBox* picker = l.Combo(u"ピッカー:", {u"ダブルクリック", u"Ctrl + クリック"}, 0);
    picker->SetBounds(290, picker->Top(), 110, 23);
    BindIndex(picker, &TNotePadOptions::ColorPickerClick);
    ColorPickerClickComboBox = picker;
    // Has no binding, because this setting lies outside both option structures; FillControls and
    // StoreControls carry it separately.
    FindOnigCheckBox = l.Check(u"Oniguruma を使用する(&O)", 190);
}

void TOptionsForm::CreateIndentPage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    BindNumber(l.Spin(u"タブの文字数(&T):", 1, 255), &TNotePadOptions::TabColumns);
    IndentCharsEdit = l.Edit(u"インデント文字(&I):", 80);
    IndentCharsLabel = l.LastLabel;
    BindText(IndentCharsEdit, &TNotePadOptions::IndentChars);
    BindCheck(l.Check(u"自動インデント(&A)"), &TNotePadOptions::AutoIndent);
    BindCheck(l.Check(u"タブの代わりに空白を挿入する(&S)"), &TNotePadOptions::InsertSpaces);
    WrapIndentCheckBox = l.Check(u"折り返した行をインデントする(&W)");
    BindCheck(WrapIndentCheckBox, &TNotePadOptions::WrapIndent);
    BulletIndentCheckBox = l.Check(u"箇条書きをインデントする(&B)");
    BindCheck(BulletIndentCheckBox, &TNotePadOptions::BulletIndent);
}

void TOptionsForm::CreateMarksPage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    // One table row makes both the box and its binding. This method refers to none of the boxes by
    // position, so the order here decides only the order on the page.
    struct { const char16_t* caption; bool TNotePadOptions::*field; } checks[] = {
        {u"改行(&R)", &TNotePadOptions::ShowCRLF},
        {u"折り返し(&W)", &TNotePadOptions::ShowWrap},
        {u"EOF(&E)", &TNotePadOptions::ShowEOF},
        {u"タブ(&T)", &TNotePadOptions::ShowTabs},
        {u"半角空白(&S)", &TNotePadOptions::ShowSBSpaces},
        {u"全角空白(&D)", &TNotePadOptions::ShowDBSpaces},
        {u"CR と LF を区別する(&C)", &TNotePadOptions::CRLFDifferent},
        {u"行番号の線(&L)", &TNotePadOptions::ShowLineNumbersLine},
        {u"折り返し線(&P)", &TNotePadOptions::ShowWrapLine},
        {u"インデント ガイド(&I)", &TNotePadOptions::ShowIndentGuides},
        {u"カーソルのある行(&U)", &TNotePadOptions::ShowCaretLine},
        {u"変更行(&H)", &TNotePadOptions::ShowChanged}};
    for (const auto& c : checks)
        BindCheck(l.Check(c.caption), c.field);
}

void TOptionsForm::CreateScrollPage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    BindIndex(l.Combo(u"最終行以降のスクロール(&O):", {u"なし", u"半ページ", u"1 ページ"}), &TNotePadOptions::OverScroll);
    BindNumber(l.Spin(u"スクロールの余白(&M):", 0, 999), &TNotePadOptions::ScrollMargin);
    ShowScrollBarMarkersCheckBox = l.Check(u"スクロール バーにマーカーを表示する(&S)");
    BindCheck(ShowScrollBarMarkersCheckBox, &TNotePadOptions::ShowScrollBarMarkers);
    l.Column(24, l.Y());
    std::vector<OptionCheckBox*> markers;
    // The caption order fixes the flag numbers: 変更行 is flag 0 and カーソル位置 is flag 3. The four boxes
    // are indented to show that they belong to the box above, and the column returns to 8 after
    // them.
    for (const char16_t* caption : {u"変更行(&C)", u"ブックマーク(&B)", u"検索(&F)", u"カーソル位置(&P)"})
        markers.push_back(l.Check(caption, 300));
    BindFlags(markers, &TNotePadOptions::ScrollBarMarkers);
    ScrollBarMarkerCheckBoxes = markers;
    l.Column(8, l.Y());
    TypewriterScrollCheckBox = l.Check(u"タイプライター スクロール(&T)");
    BindCheck(TypewriterScrollCheckBox, &TNotePadOptions::TypewriterScroll);
    TypewriterScrollPosComboBox =
        l.Combo(u"位置(&N):", {u"上 4 分の 1", u"上 3 分の 1", u"中間", u"下 3 分の 1", u"下 4 分の 1", u"可変"});
    TypewriterScrollPosLabel = l.LastLabel;
    BindIndex(TypewriterScrollPosComboBox, &TNotePadOptions::TypewriterScrollPos);
    TypewriterScrollFixedCheckBox = l.Check(u"位置を固定する(&X)");
    BindCheck(TypewriterScrollFixedCheckBox, &TNotePadOptions::TypewriterScrollFixed);
    BindCheck(l.Check(u"自動スクロール(&A)"), &TNotePadOptions::AutoScroll);
}

void TOptionsForm::CreateTabPage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    BindIndex(l.Combo(u"スタイル(&S):", {u"タブ", u"ボタン", u"フラット ボタン"}), &TOptions::TabStyle);
    TabAdjustComboBox =
        l.Combo(u"タブの幅(&A):", {u"ファイル名に合わせる", u"指定した幅に固定する", u"指定した幅より長い場合は切り詰める"});
    BindIndex(TabAdjustComboBox, &TOptions::TabAdjust);
    TabWidthSpinEdit = l.Spin(u"幅(&W):", 50, 1000);
    BindNumber(TabWidthSpinEdit, &TOptions::TabWidth);
    // Just right of the edit: the column at 8, the label part of 184, the edit's width of 80 and a
    // gap of 4 give 276.
    TabWidthLabel = l.Label(u"px", 8 + 184 + 84, TabWidthSpinEdit->Top() + 3, 30);
    BindIndex(l.Combo(u"タブを閉じたとき(&C):",
                      {u"最後に使用したタブをアクティブにする", u"左のタブをアクティブにする", u"右のタブをアクティブにする"}),
              &TOptions::TabClosed);
    BindIndex(l.Combo(u"ファイルを開く場所(&O):",
                      {u"新しいウィンドウ", u"最近使ったウィンドウの新しいタブ", u"新規ファイルは新しいウィンドウ、その他は新しいタブ"}),
              &TOptions::OpenIn);
    BindIndex(l.Combo(u"閉じるボタン(&B):", {u"無し", u"ウィンドウの右端", u"アクティブなタブの上", u"すべてのタブの上"}),
              &TOptions::TabCloseButton);
    struct { const char16_t* caption; bool TOptions::*field; } checks[] = {
        {u"変更マークを表示する(&D)", &TOptions::DirtyIndicator},
        {u"マウス ホイールでタブを切り替える(&H)", &TOptions::TabWheel},
        {u"アイコンを表示する(&I)", &TOptions::TabIcon},
        {u"複数行に表示する(&M)", &TOptions::TabAddRows},
        {u"タブを引き伸ばさない(&R)", &TOptions::TabRaggedRight},
        {u"読み取り専用アイコンを表示する(&E)", &TOptions::ReadOnlyIcon},
        {u"アクティブなタブを強調表示する(&L)", &TOptions::HighlightActiveTab}};
    // Each turn assigns the new box to HighlightActiveTabCheckBox, so after the loop the member
    // holds the last one. The row for HighlightActiveTab must therefore stay last, which also
    // keeps the colour button below on its row.
    for (const auto& c : checks)
        BindCheck(HighlightActiveTabCheckBox = l.Check(c.caption, 300), c.field);
    ActiveTabColorButton = l.Button(u"色(&O)...", 312, l.Y() - 22);
    ActiveTabColorButton->OnClick = [this](TButton&) { ActiveTabColorButtonClick(); };
    // No control on the page holds the colour, so it waits in ActiveTabColorValue between Fill and
    // Store.
    FBindings.push_back({[this] { ActiveTabColorValue = OptionsCopy.ActiveTabColor; },
                         [this](TOptions& o, TNotePadOptions&) { o.ActiveTabColor = ActiveTabColorValue; }});
}

void TOptionsForm::CreateWindowPage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    struct { const char16_t* caption; bool TOptions::*field; } checks[] = {
        {u"ウィンドウの位置とサイズを復元する(&R)", &TOptions::RestoreWindow},
        {u"タブのウィンドウの位置を復元する(&T)", &TOptions::TabRestoreWindow},
        {u"最後のウィンドウを表示する(&L)", &TOptions::ShowLastWindow},
        {u"常に手前に表示を保存する(&A)", &TOptions::SaveAlwaysTop},
        {u"アクセント カラーを使用する(&C)", &TOptions::AccentColors},
        {u"ガラス効果(&G)", &TOptions::SheetOfGlass}};
    std::vector<OptionCheckBox*> boxes;
    for (const auto& c : checks) {
        boxes.push_back(l.Check(c.caption, 300));
        BindCheck(boxes.back(), c.field);
    }
    // Positions in the table above: a row inserted before one of them has to be matched by a new
    // number here.
    RestoreWindowCheckBox = boxes[0];
    AccentColorsCheckBox = boxes[4];
    SheetOfGlassCheckBox = boxes[5];
    RestoreWindowButton = l.Button(u"詳細(&D)...", 312, RestoreWindowCheckBox->Top());
    RestoreWindowButton->OnClick = [this](TButton&) { RestoreWindowButtonClick(); };
    FBindings.push_back({[this] {
                             // These six values have no controls on the page and wait in
                             // WindowPosCopy. The braces fill it by position, so their order must
                             // follow its members: the two flags, then left, top, width and
                             // height.
                             WindowPosCopy = {OptionsCopy.RestoreWindowPos, OptionsCopy.RestoreWindowSize,
                                              OptionsCopy.WindowLeft, OptionsCopy.WindowTop, OptionsCopy.WindowWidth,
                                              OptionsCopy.WindowHeight};
                         },
                         [this](TOptions& o, TNotePadOptions&) {
                             o.RestoreWindowPos = WindowPosCopy.RestoreWindowPos;
                             o.RestoreWindowSize = WindowPosCopy.RestoreWindowSize;
                             o.WindowLeft = WindowPosCopy.Left;
                             o.WindowTop = WindowPosCopy.Top;
                             o.WindowWidth = WindowPosCopy.Width;
                             o.WindowHeight = WindowPosCopy.Height;
                         }});
}

void TOptionsForm::CreateSpellingPage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    SpellCheckBox = l.Check(u"スペル チェックを有効にする(&E)");
    BindCheck(SpellCheckBox, &TOptions::SpellEnabled);
    l.Column(24, l.Y() + 6);
    // Has no binding, so its own tick is not stored; what is kept are the places below it.
    SpellAllCheckBox = l.Check(u"すべて(&A)", 300);
    l.Column(40, l.Y());
    std::vector<OptionCheckBox*> places;
    // The eight captions use up the eight bits of SpellOptions, in this order. A ninth place would
    // need a wider field.
    for (const char16_t* caption : {u"1 重引用符で囲まれた文字列(&S)", u"2 重引用符で囲まれた文字列(&D)", u"コメント(&O)",
                                    u"スクリプト(&R)", u"タグ(&T)", u"強調文字列(&H)", u"ハイパーリンク(&Y)", u"その他(&E)"})
        places.push_back(l.Check(caption, 300));
    BindFlags(places, &TOptions::SpellOptions);
    SpellPlaceCheckBoxes = places;
}

void TOptionsForm::CreateAutoSavePage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    BindCheck(AutoSaveEnabledCheckBox = l.Check(u"自動保存を有効にする(&E)"), &TOptions::AutoSaveEnabled);
    BindNumber(AutoSaveIntervalSpinEdit = l.Spin(u"間隔 (分)(&I):", 0, 9999), &TOptions::AutoSaveInterval);
    AutoSaveIntervalLabel = l.LastLabel;
    BindCheck(AutoSaveToFolderCheckBox = l.Check(u"自動保存フォルダーに保存する(&S)"), &TOptions::AutoSaveToFolder);
    BindText(AutoSaveFolderEdit = l.Edit(u"保存先(&P):", 140), &TOptions::AutoSaveFolder);
    AutoSaveFolderLabel = l.LastLabel;
    // The edit starts at 8 + 184 = 192 and is 140 wide, so a button at 336 leaves a gap of 4 and
    // ends at 400.
    AutoSaveFolderButton = l.Button(u"参照...", 336, AutoSaveFolderEdit->Top(), 64);
    // Both folder buttons share one handler; true stands for the automatic save folder and false
    // for the backup folder.
    AutoSaveFolderButton->OnClick = [this](TButton&) { FolderButtonClick(true); };
    BindCheck(AutoSaveRenameIfSameNameExistsCheckBox = l.Check(u"同名のファイルがあれば名前を変える(&N)"),
              &TOptions::AutoSaveRenameIfSameNameExists);
    BindCheck(BackupSaveToFolderCheckBox = l.Check(u"バックアップをフォルダーに保存する(&B)"), &TOptions::BackupSaveToFolder);
    BindCheck(BackupSaveToSameFolderCheckBox = l.Check(u"同じフォルダーに保存する(&M)"), &TOptions::BackupSaveToSameFolder);
    BindText(BackupFolderEdit = l.Edit(u"バックアップ先(&K):", 140), &TOptions::BackupFolder);
    BackupFolderLabel = l.LastLabel;
    BackupFolderButton = l.Button(u"参照...", 336, BackupFolderEdit->Top(), 64);
    BackupFolderButton->OnClick = [this](TButton&) { FolderButtonClick(false); };
    BindCheck(BackupRenameIfSameNameExistsCheckBox = l.Check(u"同名のバックアップがあれば名前を変える(&R)"),
              &TOptions::BackupRenameIfSameNameExists);
    BindCheck(WorkspaceEnabledCheckBox = l.Check(u"ワークスペースを有効にする(&W)"), &TOptions::WorkspaceEnabled);
    BindCheck(WorkspaceKeepUndoCheckBox = l.Check(u"元に戻す情報を保存する(&U)"), &TOptions::WorkspaceKeepUndo);
    BindCheck(WorkspaceNoPromptExitCheckBox = l.Check(u"終了時に確認しない(&X)"), &TOptions::WorkspaceNoPromptExit);
}

void TOptionsForm::CreateHistoryPage(TTabSheet& page)
{
    TPageLayout l(*this, page);
    BindNumber(l.Spin(u"最近使ったファイル(&R):", 0, 256), &TOptions::MaxRecentFile);
    BindNumber(l.Spin(u"検索履歴(&F):", 0, 32), &TOptions::MaxFindHistory);
    BindCheck(l.Check(u"履歴を保存する(&S)"), &TOptions::SaveHistory);
    BindCheck(l.Check(u"クリップボード履歴を有効にする(&C)"), &TOptions::ClipbrdEnabled);
    BindCheck(l.Check(u"終了時に履歴を消去する(&E)"), &TOptions::ClearOnClose);
    l.Label(u"履歴の消去", 8, l.Y() + 4);
    l.Column(24, l.Y() + 24);
    struct { const char16_t* caption; bool TOptions::*field; } checks[] = {
        {u"検索文字列(&F)", &TOptions::FindList},
        {u"置換文字列(&R)", &TOptions::ReplaceList},
        {u"ファイルの種類(&T)", &TOptions::FindMaskList},
        {u"検索するフォルダー(&I)", &TOptions::FindDirList},
        {u"マクロ(&M)", &TOptions::MacroList},
        {u"最近使ったファイルの一覧(&E)", &TOptions::FileList},
        {u"最近使ったフォントの一覧(&O)", &TOptions::FontList},
        {u"クリップボードの履歴(&C)", &TOptions::ClipbrdList},
        {u"カーソル位置とブックマーク(&B)", &TOptions::HistoryList}};
    for (const auto& c : checks) {
        // The boxes are bound as settings and also collected here, in table order.
        HistoryClearCheckBoxes.push_back(l.Check(c.caption, 300));
        BindCheck(HistoryClearCheckBoxes.back(), c.field);
    }
    ClearButton = l.Button(u"消去(&L)", 24, l.Y() + 4);
    ClearButton->OnClick = [this](TButton&) { ClearButtonClick(); };
}

// ---- Filling, storing, navigation -------------------------------------------------------------

void TOptionsForm::FillControls(const String& themeName, bool findOnig)
{
    // Needs the working copies, ThemeItemsCopy, KeyMapCopy and FallbackFontList in place, because
    // the controls take their contents from them; ExecuteOptionsDialog copies all of these before
    // the call.
    for (const TBinding& binding : FBindings)
        binding.Fill();
    FindOnigCheckBox->SetChecked(findOnig);
    // The theme box: one entry per theme; a name no theme has is a modified-theme entry on top.
    ThemeComboBox->Items().Clear();
    for (int i = 0; i < ThemeItemsCopy.Count(); ++i)
        ThemeComboBox->Items().AddObject(ThemeItemsCopy.GetItem(i)->Theme().Caption(),
                                         reinterpret_cast<intptr_t>(ThemeItemsCopy.GetItem(i)));
    int selected = -1;
    // The first entry with the name is taken, and case does not matter.
    for (int i = 0; i < ThemeComboBox->Items().Count() && selected < 0; ++i)
        if (SameText(ThemeComboBox->Items()[i], themeName))
            selected = i;
    // A dialog closed with OK on a modified theme returns the marked text as the theme name,
    // through SelectedThemeName. No theme has that name the next time, so it comes back here as an
    // entry with object 0, the form that IsModifiedThemeEntry recognises.
    if (selected < 0) {
        ThemeComboBox->Items().InsertObject(0, themeName, 0);
        selected = 0;
    }
    ThemeComboBox->SetItemIndex(selected);
    CategoryComboBox->Items().Clear();
    for (const TShortCutItem& category : KeyMapCopy)
        CategoryComboBox->Items().Add(category.Caption);
    FillFormatTree();
    FallbackFontsListView->Items().SetCount(FallbackFontList.Count());
    // The dialog works on EditFont, and ExecuteOptionsDialog copies name, charset and height into
    // the options' font only after OK. Without a font in the options nothing is filled here.
    if (NotePadOptionsCopy.Font) {
        EditFont->SetName(NotePadOptionsCopy.Font->Name());
        EditFont->SetCharset(NotePadOptionsCopy.Font->Charset());
        EditFont->SetHeight(NotePadOptionsCopy.Font->Height());
        SampleFontName = NotePadOptionsCopy.Font->Name();
        SampleFontHeight = NotePadOptionsCopy.Font->Height();
    }
}

void TOptionsForm::StoreControls(TOptions& options, TNotePadOptions& editor, bool& findOnig)
{
    // The caller must have put the working copies into both structures first. A binding without a
    // valid choice writes nothing, so its field keeps what the structure held before.
    for (const TBinding& binding : FBindings)
        binding.Store(options, editor);
    findOnig = FindOnigCheckBox->Checked();
}

String TOptionsForm::SelectedThemeName() const
{
    // For a modified entry this is the marked text, not the name of the theme it came from. It is
    // empty when nothing is selected, for instance after a theme was deleted.
    const int index = ThemeComboBox->ItemIndex();
    return index >= 0 ? ThemeComboBox->Items()[index] : String();
}

void TOptionsForm::SelectNode(TTreeNode* node)
{
    if (!node)
        return;
    TreeView->SetSelected(node);
    node->MakeVisible();
    // Turns the page directly as well, since selecting the node that is already selected need not
    // report a change.
    if (node->Data)
        PageControl->SetActivePage(static_cast<TTabSheet*>(node->Data));
}

void TOptionsForm::NextPage()
{
    TTreeNode* node = TreeView->Selected();
    if (!node)
        return;
    TTreeNode* next = node->GetNextVisible();
    // GetNextVisible gives null after the last node, and the first node then takes its place.
    SelectNode(next ? next : TreeView->Items().GetFirstNode());
}

void TOptionsForm::PrevPage()
{
    TTreeNode* node = TreeView->Selected();
    if (!node)
        return;
    TTreeNode* prev = node->GetPrevVisible();
    if (!prev) {
        // The first node has no previous one, so the walk goes through to the end, and the last
        // visible node is what remains in prev.
        for (TTreeNode* n = TreeView->Items().GetFirstNode(); n; n = n->GetNextVisible())
            prev = n;
    }
    SelectNode(prev);
}

void TOptionsForm::ShowPage(const String& pageName)
{
    // The first node is the default, so an unknown page name still opens a page.
    TTreeNode* target = TreeView->Items().GetFirstNode();
    for (TTreeNode* n = target; n; n = n->GetNext())
        if (n->Data && static_cast<TTabSheet*>(n->Data)->Name == pageName)
            target = n;
    SelectNode(target);
}

String TOptionsForm::ActivePageName() const
{
    return PageControl->ActivePage() ? PageControl->ActivePage()->Name : String();
}

void TOptionsForm::DoShow()
{
    TScaledForm::DoShow();
    // Set before ShowPage, because turning to a page can make its window and call PageWindowMade,
    // which has to do the fitting from now on.
    FCaptionsFitted = true;
    ShowPage(OptionsPageName);
    PreparePageWindows();
    // An index set in code does not raise OnChange, so the handler is called directly to bring the
    // rest of the keyboard page in line with the category.
    if (CategoryComboBox->Items().Count() > 0) {
        CategoryComboBox->SetItemIndex(0);
        CategoryComboBoxChange();
    }
    UpdateKeyboardPage();
    // Comes after the default choice so that the category and command asked for by the caller win.
    if (!KeyStartCategory.empty())
        SelectKeyTarget(KeyStartCategory, KeyStartCommand);
    // The argument true opens the nodes below as well, so the loop needs to visit only the top
    // level.
    for (TTreeNode* node = FormatTreeView->Items().GetFirstNode(); node; node = node->getNextSibling())
        node->Expand(true);
    FormatTreeView->SetSelected(FormatTreeView->Items().GetFirstNode());
    UpdateAllPages();
    UpdateDirectWritePage();
    BuildStateImages();
    // Comes at the end, because it may shrink the form and shift its controls, while the steps
    // before it still work on the full layout.
    FitToWorkArea();
}

void TOptionsForm::PageWindowMade(TTabSheet& page)
{
    // Before the form shows, its own fitting and DoShow do this for every page made by then.
    if (!FCaptionsFitted)
        return;
    // A page whose window is made after the dialog has shown missed the fitting done for the
    // others, so it is fitted here at the form's present DPI.
    FitCaptions(page, PixelsPerInch());
    PreparePageWindows();
}

// What needs windows of a page, once they exist (when the dialog shows on the page, or when the user
// first turns to it): the two lists that keep their selection in their windows start with their first
// row selected; the picture box takes dropped files.
void TOptionsForm::PreparePageWindows()
{
    // HandleAllocated only asks, whereas reading Handle would make the window too early. This step
    // has no flag of its own, so BindGraphicDrop runs on each call that finds a window and has to
    // bear repetition.
    if (GraphicEdit->HandleAllocated())
        BindGraphicDrop();
    // The flag is needed because this method runs again whenever another page gets its window;
    // without it, turning to that page would put the user's selection here back to the first row.
    if (!FDisplayListPrepared && DisplayListView->HandleAllocated()) {
        FDisplayListPrepared = true;
        if (DisplayListView->Items().Count() > 0) {
            DisplayListView->ClearSelection();
            DisplayListView->Items().Item(0)->SetSelected(true);
            DisplayListView->Items().Item(0)->SetFocused(true);
        }
        // Refreshes explicitly, so that the colour controls are set even when the list has no rows
        // and reports no selection.
        UpdateColorControls();
    }
    if (!FFallbackListPrepared && FallbackFontsListView->HandleAllocated()) {
        FFallbackListPrepared = true;
        if (FallbackFontsListView->Items().Count() > 0)
            FallbackFontsListView->Items().Item(0)->SetSelected(true);
        UpdateDirectWritePage();
    }
}

// ---- Fitting a form larger than its monitor's work area --------------------------------------------

std::function<TRect(HWND wnd)> TOptionsForm::MonitorWorkArea;

// Shrinks the form to its monitor's work area and gives it scroll bars when it does not fit; a
// form that fits is left untouched. MonitorWorkArea, when set, supplies the area in place of the
// system call, and if that call fails the form keeps its size.
void TOptionsForm::FitToWorkArea()
{
    TRect work;
    if (MonitorWorkArea) {
        work = MonitorWorkArea(Handle());
    } else {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!::GetMonitorInfoW(::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &info))
            return;
        work = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    }
    const bool tooHigh = Height() > work.Height(), tooWide = Width() > work.Width();
    if (!tooHigh && !tooWide)
        return;
    // The whole designed client area stays reachable through the form's own scroll bars.
    if (FScrollExtent.cx == 0) {
        // A cx of 0 means that scrolling is not set up yet. The client size is taken now, before
        // SetBounds makes the form smaller, because it is the full extent to scroll through. A
        // later call keeps it and adds no second hook.
        FScrollExtent = {ClientWidth(), ClientHeight()};
        AddWindowProcHook([this](TMessage& message, const std::function<void(TMessage&)>& next) {
            switch (message.Msg) {
            case WM_VSCROLL: ScrollClient(true, LOWORD(message.WParam)); message.Result = 0; return;
            case WM_HSCROLL: ScrollClient(false, LOWORD(message.WParam)); message.Result = 0; return;
            case WM_SIZE:
                // The form handles its new size first, so that the client area measured afterwards
                // is the new one.
                next(message);
                UpdateClientScrollBars();
                return;
            default: next(message); return;
            }
        });
    }
    // The side that fits grows by the other bar's width where the work area has room, so that the
    // one bar needed does not call for the other.
    const int width = tooWide ? work.Width() : std::min(Width() + GetScaledSystemMetrics(SM_CXVSCROLL), work.Width());
    const int height = tooHigh ? work.Height() : std::min(Height() + GetScaledSystemMetrics(SM_CYHSCROLL), work.Height());
    // The right and bottom edges are pulled in first and the left and top edges applied last, so
    // these win if both cannot hold. With a width of 618 and a work area ending at 1024, a left of
    // 500 becomes 406.
    SetBounds(std::max(work.Left, std::min(Left(), work.Right - width)),
              std::max(work.Top, std::min(Top(), work.Bottom - height)), width, height);
    UpdateClientScrollBars();
}

void TOptionsForm::UpdateClientScrollBars()
{
    // Does nothing until FitToWorkArea has recorded an extent, or while there is no window to
    // measure.
    if (FScrollExtent.cx == 0 || !HandleAllocated())
        return;
    // Showing one bar narrows the client area, which can call for the other: twice settles it.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{};
        ::GetClientRect(Handle(), &client);
        const int pages[2] = {client.right, client.bottom};
        const int extents[2] = {FScrollExtent.cx, FScrollExtent.cy};
        for (int bar = 0; bar < 2; ++bar) {
            // A client area that grew back scrolls the content back into it.
            const int maxPosition = std::max(0, extents[bar] - pages[bar]);
            // A client area 441 high in an extent of 481 allows positions 0 to 40. If it grows to
            // 471 the limit falls to 10, and content scrolled by 40 moves back by 30.
            if (FScrollPosition[bar] > maxPosition)
                ScrollClientTo(bar == 1, maxPosition);
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            // nMax is the last position itself, hence the - 1. Windows hides the bar when nPage
            // covers the whole range, so a side that fits needs no branch of its own.
            info.nMax = extents[bar] - 1;
            info.nPage = static_cast<UINT>(std::max(pages[bar], 0));
            info.nPos = FScrollPosition[bar];
            ::SetScrollInfo(Handle(), bar == 1 ? SB_VERT : SB_HORZ, &info, TRUE);
        }
    }
}

void TOptionsForm::ScrollClient(bool vertical, int code)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // SIF_ALL includes nTrackPos, the thumb position during a drag in full 32 bits, while the
    // scroll message carries only 16.
    info.fMask = SIF_ALL;
    ::GetScrollInfo(Handle(), vertical ? SB_VERT : SB_HORZ, &info);
    // A line step is 8 pixels at 96 DPI and grows with the form's scale, to 12 at 144.
    const int line = ::MulDiv(8, PixelsPerInch(), 96);
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = 0; break;
    // nMax lies beyond the last position that can be reached; the clamp below brings it back.
    case SB_BOTTOM: position = info.nMax; break;
    // Codes that ask for no movement, such as SB_ENDSCROLL, leave the position alone.
    default: return;
    }
    // With nMax 480 and nPage 441 the limit is 480 + 1 - 441 = 40. The inner max keeps the upper
    // bound from falling below 0, since std::clamp requires ordered bounds.
    position = std::clamp(position, 0, std::max(0, info.nMax + 1 - static_cast<int>(info.nPage)));
    ScrollClientTo(vertical, position);
    ::SetScrollPos(Handle(), vertical ? SB_VERT : SB_HORZ, position, TRUE);
}

void TOptionsForm::ScrollClientTo(bool vertical, int position)
{
    // Controls are moved by the difference, not placed from a base position, so FScrollPosition
    // must be exactly what has been applied so far. Going from 0 to 40 takes a control at top 8 to
    // -32, and going back to 0 returns it to 8.
    const int delta = position - FScrollPosition[vertical ? 1 : 0];
    if (delta == 0)
        return;
    FScrollPosition[vertical ? 1 : 0] = position;
    // Only direct children are moved; the controls inside them travel with their parent.
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        control->SetBounds(control->Left() - (vertical ? 0 : delta), control->Top() - (vertical ? delta : 0),
                           control->Width(), control->Height());
    }
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

// ---- The function -------------------------------------------------------------------------------

bool ExecuteOptionsDialog(TForm* owner, TOptions& options, THTMLOptions& htmlOptions, TSQLOptions& sqlOptions,
                          TNotePadOptions& notePadOptions, String& themeName, TThemeItems& themes,
                          TShortCutMap& keyMap, bool& findOnig, const std::function<String(const String&)>& defaultKeysOf,
                          const TOptionsStart& start)
{
    // A requested start page replaces the remembered one; otherwise the page from last time stays.
    if (!start.Page.empty())
        OptionsPageName = start.Page;
    const auto form = std::make_unique<TOptionsForm>(owner);
    form->KeyStartCategory = start.KeyCategory;
    form->KeyStartCommand = start.KeyCommand;
    // The window is made first, because the frame around the client area can be measured only
    // then. Width() - ClientWidth() is that frame: if it is 16, the form becomes 585 + 16 = 601
    // wide and the client area gets its designed size.
    form->HandleNeeded();
    form->SetBounds(form->Left(), form->Top(), ClientW + form->Width() - form->ClientWidth(),
                    ClientH + form->Height() - form->ClientHeight());
    // The dialog works on these copies, so that Cancel can simply skip copying them back. They
    // must be complete before FillControls reads them.
    form->OptionsCopy = options;
    form->HTMLOptionsCopy = htmlOptions;
    form->SQLOptionsCopy = sqlOptions;
    form->NotePadOptionsCopy = notePadOptions;
    form->ThemeItemsCopy.Assign(themes);
    form->KeyMapCopy = keyMap;
    form->DefaultKeysOf = defaultKeysOf;
    // The two lists are reached through pointers that may be null, so the form works with lists of
    // its own and takes over only the contents.
    if (options.FallbackFonts)
        form->FallbackFontList.Assign(*options.FallbackFonts);
    if (options.FontFeatures)
        form->FontFeatureList.Assign(*options.FontFeatures);
    form->FillControls(themeName, findOnig);
    const TModalResult result = form->ShowModal();
    // Read before the result is looked at, so that Cancel remembers the page too, and while the
    // form still exists.
    OptionsPageName = form->ActivePageName();
    if (result != mrOk) {
        // The theme commands write to the ini at once, and Cancel does not undo that. The caller's
        // list has to follow, or it would differ from what is stored.
        if (form->ThemesChanged)
            themes.Assign(form->ThemeItemsCopy);
        return false;
    }
    // Assigning OptionsCopy below overwrites these two pointer fields. They are kept here and put
    // back afterwards, so that the caller's own list objects stay in use and receive the new
    // contents.
    TStringList* fallbackFonts = options.FallbackFonts;
    TStringList* fontFeatures = options.FontFeatures;
    // The whole copies come first, because they hold what handlers wrote directly, such as the
    // colours; StoreFormatTree and StoreControls then write their values over them. In the reverse
    // order the copies would undo the controls.
    options = form->OptionsCopy;
    htmlOptions = form->HTMLOptionsCopy;
    sqlOptions = form->SQLOptionsCopy;
    form->StoreFormatTree(htmlOptions, sqlOptions);
    notePadOptions = form->NotePadOptionsCopy;
    themeName = form->SelectedThemeName();
    themes.Assign(form->ThemeItemsCopy);
    keyMap = form->KeyMapCopy;
    form->StoreControls(options, notePadOptions, findOnig);
    // FillControls sets SampleFontName together with EditFont, so an empty name means that
    // EditFont was not filled there, and the font in the options is left alone.
    if (notePadOptions.Font && !form->SampleFontName.empty()) {
        notePadOptions.Font->SetName(form->EditFont->Name());
        notePadOptions.Font->SetCharset(form->EditFont->Charset());
        notePadOptions.Font->SetHeight(form->EditFont->Height());
    }
    options.FallbackFonts = fallbackFonts;
    options.FontFeatures = fontFeatures;
    if (fallbackFonts)
        fallbackFonts->Assign(form->FallbackFontList);
    if (fontFeatures)
        fontFeatures->Assign(form->FontFeatureList);
    return true;
}
