// The small option dialogs and the colour picker of the colour buttons.
#include "OptionDialogs.h"
#include "EditorFontDialog.h"
#include "FontSample.h"

#include "OptionsRules.h"
#include "OptionsTexts.h"
#include "QueryForm.h"
#include "app/common/CssColor.h"
#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "base/Format.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/DWriteContext.h"
#include "editor/view/FontUtils.h"
#include "editor/view/NotePadOptions.h"
#include "framework/Canvas.h"
#include "framework/Dialogs.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/PaintBox.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ScaledForm.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SpinEditEx.h"
#include "framework/PlaceControl.h"

#include <algorithm>
#include <memory>
#include <utility>

using OButton = DarkModeClasses::TButton;
using OEdit = DarkModeClasses::TEdit;
using OLabel = DarkModeClasses::TLabel;
using OListBox = DarkModeClasses::TListBox;
using Check = DarkModeClasses::TCheckBox;

namespace {

// A fixed dialog over its owner with OK and Cancel at the bottom right of a client of width x height.
class TSmallDialog : public TScaledForm {
public:
    // Width and height are meant for the client area, while SetBounds sets the outer size, so they
    // are kept for Run to correct. The buttons are placed from the right and bottom edges: with a
    // width of 297, OK spans 127 to 202 and Cancel 214 to 289, which leaves a margin of 8.
    TSmallDialog(::TForm* owner, const char16_t* caption, int width, int height) : TScaledForm(owner)
    {
        PopupParent = owner;
        SetBorderStyle(TFormBorderStyle::bsDialog);
        SetPosition(owner ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
        SetCaption(caption);
        SetBounds(0, 0, width, height);
        OKButton = Place<OButton>(width - 170, height - 33, 75, 25);
        OKButton->SetCaption(OptionsTexts::Ok);
        OKButton->SetDefault(true);
        OKButton->ModalResult = mrOk;
        CancelButton = Place<OButton>(width - 83, height - 33, 75, 25);
        CancelButton->SetCaption(OptionsTexts::Cancel);
        CancelButton->SetCancel(true);
        CancelButton->ModalResult = mrCancel;
        FClientW = width;
        FClientH = height;
    }
    // The parent is the form unless another is given; the font dialog passes its group box, so the
    // sample's position counts from the group's corner.
    template <class T> T* Place(int left, int top, int width, int height, TWinControl* parent = nullptr)
    {
        return ::Place<T>(parent ? *parent : *this, *this, left, top, width, height);
    }
    // The label is returned so that the caller can set its FocusControl, which lets the access key
    // in the text lead to the matching control.
    OLabel* Caption(const char16_t* text, int left, int top, int width)
    {
        OLabel* label = Place<OLabel>(left, top, width, 15);
        label->SetCaption(text);
        return label;
    }
    TModalResult Run()
    {
        // The frame can be measured only once the window exists. The outer size minus the client
        // size is the frame, and adding it to the wanted client size gives the final bounds: with
        // a frame 16 wide, a client width of 297 needs an outer width of 313.
        HandleNeeded();
        SetBounds(Left(), Top(), FClientW + Width() - ClientWidth(), FClientH + Height() - ClientHeight());
        return ShowModal();
    }

    OButton* OKButton = nullptr;
    OButton* CancelButton = nullptr;
    // Called from DoShow after the base class has done its part. The dialogs use it to select rows
    // and to set the first enabled state of their controls.
    std::function<void()> OnShown;

protected:
    // Makes the popup parent the owner window, so that Windows keeps the dialog above it. A parent
    // without a handle is passed over, which avoids creating its window just for this.
    void CreateParams(TCreateParams& params) override
    {
        TScaledForm::CreateParams(params);
        if (PopupParent && PopupParent->HandleAllocated())
            params.WndParent = PopupParent->Handle();
    }
    void DoShow() override
    {
        TScaledForm::DoShow();
        if (OnShown)
            OnShown();
    }

private:
    int FClientW = 0, FClientH = 0;
};

// The five dialogs, each with its caption and client size; their Execute functions fill them.
// The name under which a colour theme is saved.
class TThemeSaveForm final : public TSmallDialog {
public:
    explicit TThemeSaveForm(::TForm* owner) : TSmallDialog(owner, u"名前を付けて保存", 297, 97) {}
};
// The fixed position and size that editor windows open with.
class TWindowPosForm final : public TSmallDialog {
public:
    explicit TWindowPosForm(::TForm* owner) : TSmallDialog(owner, u"ウィンドウの位置とサイズ", 329, 201) {}
};
// Vertical writing and its two sub-options.
class TAdvancedForm final : public TSmallDialog {
public:
    explicit TAdvancedForm(::TForm* owner) : TSmallDialog(owner, u"詳細", 257, 129) {}
};
// One font family for the fallback-font list.
class TFontSelectForm final : public TSmallDialog {
public:
    explicit TFontSelectForm(::TForm* owner) : TSmallDialog(owner, u"フォントの選択", 265, 297) {}
};
// The editor font: face, character set, height, with a live sample.
class TFontCustomizeForm final : public TSmallDialog {
public:
    explicit TFontCustomizeForm(::TForm* owner) : TSmallDialog(owner, u"フォントの設定", 425, 313) {}
};

// A top byte of FF marks a system colour, with its index in the lowest byte: 0xFF000005 becomes
// GetSysColor(5). Other values come back unchanged, so callers have to deal with clNone
// themselves.
TColor ResolveSystemColor(TColor color)
{
    const auto value = static_cast<uint32_t>(color);
    if ((value & 0xFF000000u) == 0xFF000000u)
        return static_cast<TColor>(::GetSysColor(static_cast<int>(value & 0xFF)));
    return color;
}

} // namespace

// Asks for a colour either as CSS text or through the colour dialog. The caller's colour is
// written only after a confirmed choice, so false means it is unchanged.
bool PickColor(TForm* owner, TColor& color, bool asText)
{
    if (asText) {
        // No colour is shown as an empty text. A system colour is resolved first, because the CSS
        // text is made from actual colour components.
        String text = color == clNone ? String() : ColorToCssString(static_cast<uint32_t>(ResolveSystemColor(color)));
        if (!ExecuteQueryDialog(owner, String(), text, false, true))
            return false;
        color = static_cast<TColor>(CssStringToColor(LowerCase(text)));
        return true;
    }
    // The program's one colour dialog, with the custom colours the settings file keeps.
    if (!ShellMain)
        return false;
    // The colour dialog needs a real starting colour, so clNone opens it on black. The dialog
    // works on a local value, and cancelling it leaves clNone in place.
    auto value = static_cast<uint32_t>(color == clNone ? clBlack : ResolveSystemColor(color));
    if (!ShellMain->ExecuteColorDialog(value, owner))
        return false;
    color = static_cast<TColor>(value);
    return true;
}

bool ExecuteThemeSaveDialog(TForm* owner, String& name)
{
    TThemeSaveForm form(owner);
    OLabel* label = form.Caption(u"テーマ名(&T):", 8, 11, 90);
    OEdit* edit = form.Place<OEdit>(100, 8, 189, 23);
    label->FocusControl = edit;
    // Shared by the edit's change event and the first showing, so OK is disabled from the start
    // while the name is empty. The handlers capture locals by reference, which holds because Run
    // returns only when the modal dialog has closed.
    const auto update = [&] { form.OKButton->SetEnabled(!edit->Text().empty()); };
    edit->OnChange = [&](TCustomEdit&) { update(); };
    form.OnShown = update;
    if (form.Run() != mrOk)
        return false;
    name = edit->Text();
    return true;
}

bool ExecuteWindowPosDialog(TForm* owner, bool& restoreWindowPos, bool& restoreWindowSize, TWindowRect& rect)
{
    TWindowPosForm form(owner);
    Check* posBox = form.Place<Check>(8, 8, 150, 19);
    posBox->SetCaption(u"位置(&P)");
    Check* sizeBox = form.Place<Check>(168, 8, 150, 19);
    sizeBox->SetCaption(u"サイズ(&S)");
    struct TField {
        OLabel* Label;
        TSpinEditEx* Edit;
    };
    // Builds one label and number edit, the edit 62 to the right of the label. The stored value is
    // clamped before it is shown, so a saved width of -5 appears as 0, while a left position of -5
    // stays, as positions may be negative.
    const auto field = [&](const char16_t* caption, int left, int top, int minValue, int32_t value) {
        OLabel* label = form.Caption(caption, left, top + 3, 60);
        auto* edit = form.Place<TSpinEditEx>(left + 62, top, 80, 23);
        edit->MinValue = minValue;
        edit->MaxValue = 99999;
        edit->SetMaxLength(5);
        edit->SetValue(ClampToRange(value, minValue, 99999));
        label->FocusControl = edit;
        return TField{label, edit};
    };
    const TField left = field(u"左(&L):", 8, 36, -99999, rect.Left);
    const TField top = field(u"上(&T):", 8, 66, -99999, rect.Top);
    const TField width = field(u"幅(&W):", 168, 36, 0, rect.Width);
    const TField height = field(u"高さ(&H):", 168, 66, 0, rect.Height);
    OButton* current = form.Place<OButton>(8, 104, 310, 25);
    current->SetCaption(u"現在のウィンドウの位置とサイズを設定(&E)");
    posBox->SetChecked(restoreWindowPos);
    sizeBox->SetChecked(restoreWindowSize);
    // Clearing a box only disables its two fields. Their numbers stay in the edits and are still
    // stored on OK, so they are there when the box is ticked again.
    const auto update = [&] {
        for (const TField& f : {left, top}) {
            f.Label->SetEnabled(posBox->Checked());
            f.Edit->SetEnabled(posBox->Checked());
        }
        for (const TField& f : {width, height}) {
            f.Label->SetEnabled(sizeBox->Checked());
            f.Edit->SetEnabled(sizeBox->Checked());
        }
    };
    posBox->OnClick = [&](TButtonControl&) { update(); };
    sizeBox->OnClick = [&](TButtonControl&) { update(); };
    // The window the options dialog was opened from: each label takes its value from it, the button all four.
    TForm* window = owner ? dynamic_cast<::TForm*>(owner->Owner()) : nullptr;
    using TWindowValue = int (TControl::*)() const;
    // Pairs each field with the TControl getter that supplies its value, so the label clicks and
    // the button below work from the same table.
    const std::pair<TField, TWindowValue> copies[] = {
        {left, &TControl::Left}, {top, &TControl::Top}, {width, &TControl::Width}, {height, &TControl::Height}};
    // Each handler keeps its own copy of the edit and the getter, so a click on one label fills
    // that field alone. If the options dialog's owner is not a form, window is null and the click
    // does nothing.
    for (const auto& copy : copies)
        copy.first.Label->OnClick = [window, edit = copy.first.Edit, value = copy.second](::TLabel&) {
            if (window)
                edit->SetValue((window->*value)());
        };
    current->OnClick = [&](::TButton&) {
        if (!window)
            return;
        for (const auto& copy : copies)
            copy.first.Edit->SetValue((window->*copy.second)());
    };
    form.OnShown = update;
    if (form.Run() != mrOk)
        return false;
    restoreWindowPos = posBox->Checked();
    restoreWindowSize = sizeBox->Checked();
    // The numbers are read from the edits' text, with the same limits the fields were given.
    // Nothing reaches the caller's variables before this point, so Cancel keeps them all.
    rect.Left = NumberEditValue(left.Edit->Text(), -99999, 99999);
    rect.Top = NumberEditValue(top.Edit->Text(), -99999, 99999);
    rect.Width = NumberEditValue(width.Edit->Text(), 0, 99999);
    rect.Height = NumberEditValue(height.Edit->Text(), 0, 99999);
    return true;
}

bool ExecuteAdvancedDialog(TForm* owner, TOptions& options, TNotePadOptions& editorOptions)
{
    TAdvancedForm form(owner);
    Check* vertical = form.Place<Check>(8, 8, 240, 19);
    vertical->SetCaption(u"縦書き(&V)");
    Check* horzInVert = form.Place<Check>(24, 32, 224, 19);
    horzInVert->SetCaption(u"縦中横(&H)");
    Check* alpha = form.Place<Check>(40, 56, 208, 19);
    alpha->SetCaption(u"英文も含める(&I)");
    // Clicks record VerticalChanged in this copy, so the caller's options stay untouched if the
    // dialog is cancelled.
    TOptions copy = options;
    vertical->SetChecked(options.Vertical);
    // One open document whose direction differs from the option is enough to show the box as
    // grayed. With the option off, two horizontal documents and one vertical one give the mixed
    // state.
    if (EditorForms)
        for (TEditorForm* document : *EditorForms)
            if (document->NotePad && document->NotePad->Vertical() != options.Vertical) {
                vertical->AllowGrayed = true;
                vertical->SetState(TCheckBoxState::cbGrayed);
                break;
            }
    horzInVert->SetChecked(editorOptions.HorzInVert);
    alpha->SetChecked(editorOptions.IncludeAlphaChars);
    const auto update = [&] {
        // Grayed counts as on here, because some documents may be vertical. The order matters: the
        // second line reads the enabled state that the first has just set, so turning vertical
        // writing off disables both sub-options even if their boxes are ticked.
        horzInVert->SetEnabled(vertical->State() != TCheckBoxState::cbUnchecked);
        alpha->SetEnabled(horzInVert->Enabled() && horzInVert->Checked());
    };
    vertical->OnClick = [&](TButtonControl&) {
        // Any click counts as a change, even if the box ends up where it began. The grayed state
        // is then no longer offered, so further clicks switch only between on and off.
        copy.VerticalChanged = true;
        vertical->AllowGrayed = false;
        update();
    };
    horzInVert->OnClick = [&](TButtonControl&) { update(); };
    form.OnShown = update;
    if (form.Run() != mrOk)
        return false;
    // The copy goes in first because it carries VerticalChanged but still holds the old Vertical;
    // assigned later, it would undo the new direction. A box left grayed keeps the old value.
    options = copy;
    if (vertical->State() != TCheckBoxState::cbGrayed)
        options.Vertical = vertical->Checked();
    editorOptions.HorzInVert = horzInVert->Checked();
    editorOptions.IncludeAlphaChars = alpha->Checked();
    return true;
}

bool ExecuteFontSelectDialog(TForm* owner, String& fontName)
{
    TFontSelectForm form(owner);
    OLabel* label = form.Caption(u"フォント(&F):", 8, 8, 200);
    OListBox* list = form.Place<OListBox>(8, 26, 249, 223);
    label->FocusControl = list;
    // Rows are sorted as they are added, so a row number says nothing about the order of the font
    // families. The current font is therefore found by its text when the dialog is shown.
    list->SetSorted(true);
    // Without DirectWrite or its context the list stays empty, and OK remains disabled because no
    // row can be selected.
    if (IsDWriteAvailable())
        if (TDWriteContext* context = GetDWriteContext())
            for (const String& family : context->GetFontFamilies())
                list->Items().Add(family);
    const auto update = [&] { form.OKButton->SetEnabled(list->ItemIndex() >= 0); };
    list->OnClick = [&](::TListBox&) { update(); };
    // A double click confirms like OK, but only while OK is enabled, so it cannot close the dialog
    // without a selected font.
    list->OnDblClick = [&](TWinControl&) {
        if (form.OKButton->Enabled())
            form.SetModalResult(mrOk);
    };
    // The item height follows the new DPI only in a new window.
    form.OnAfterMonitorDpiChanged = [&](::TForm&, int, int) { list->RecreateWnd(); };
    // The name is compared without regard to case. If the current font is not in the list, no row
    // is selected and OK waits for a choice.
    form.OnShown = [&] {
        for (int i = 0; i < list->Count(); ++i)
            if (SameText(list->Items()[i], fontName))
                list->SetItemIndex(i);
        update();
    };
    if (form.Run() != mrOk)
        return false;
    const int index = list->ItemIndex();
    fontName = index >= 0 && index < list->Count() ? list->Items()[index] : String();
    return true;
}

namespace {

// Collects family names into the vector whose address arrives in data. Names starting with @ (the
// variants for vertical text) and symbol fonts are left out. Returning 1 in every case keeps the
// enumeration going.
int CALLBACK AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data)
{
    auto& names = *reinterpret_cast<std::vector<String>*>(data);
    if (font->lfFaceName[0] == L'@' || font->lfCharSet == SYMBOL_CHARSET)
        return 1;
    const String name = FromWStr(font->lfFaceName);
    // Windows reports a family once for each character set it supports. Comparing with the last
    // name catches repeats in a row cheaply, and the full search catches the rest, so a font
    // reported for five character sets is listed once.
    if (names.empty() || !SameText(names.back(), name))
        if (std::none_of(names.begin(), names.end(), [&](const String& n) { return SameText(n, name); }))
            names.push_back(name);
    return 1;
}

} // namespace

// The face, character set and height are held in local variables while the dialog is open, and the
// sample is drawn from them. The font is written only after OK; a null font returns false before
// anything is shown.
bool ExecuteFontCustomizeDialog(TForm* owner, const TOptions& options, TFont* font)
{
    if (!font)
        return false;
    TFontCustomizeForm form(owner);
    OLabel* nameLabel = form.Caption(u"フォント名(&F):", 8, 8, 200);
    OListBox* names = form.Place<OListBox>(8, 26, 250, 150);
    nameLabel->FocusControl = names;
    OLabel* sizeLabel = form.Caption(u"サイズ(&S):", 266, 8, 150);
    OListBox* sizes = form.Place<OListBox>(266, 26, 151, 150);
    sizeLabel->FocusControl = sizes;
    for (int i = 0; i < FontSizeEntryCount; ++i)
        sizes->Items().Add(FontSizeEntryText(i, FormatSettings.DecimalSeparator));
    auto* group = form.Place<DarkModeClasses::TGroupBox>(8, 184, 409, 88);
    group->SetCaption(u"サンプル");
    auto* sample = form.Place<TPaintBox>(10, 20, 389, 58, group);
    String faceName = font->Name();
    uint8_t charset = GetFontCharset(faceName);
    int height = font->Height();
    {
        std::vector<String> families;
        LOGFONTW query{};
        // DEFAULT_CHARSET with an empty face name asks for all families in all character sets,
        // which is why AddFamily has to filter out repeats.
        query.lfCharSet = DEFAULT_CHARSET;
        {
            const ScopedWindowDC screen(nullptr);
            ::EnumFontFamiliesExW(screen.Get(), &query, AddFamily, reinterpret_cast<LPARAM>(&families), 0);
        }
        std::sort(families.begin(), families.end(), [](const String& a, const String& b) { return CompareText(a, b) < 0; });
        for (const String& family : families)
            names->Items().Add(family);
    }
    const auto update = [&] { form.OKButton->SetEnabled(names->ItemIndex() >= 0 && sizes->ItemIndex() >= 0); };
    // The sample: in the editor's General colours, rendered with the options' settings, through
    // DirectWrite when they have it on.
    const TOptions optionsCopy = options;
    // Lives outside the paint handler so that the text chosen by a double click on the sample
    // survives the next repaint.
    TFontSample fontSample;
    sample->OnPaint = [&](TPaintBox& box) {
        // Without MainState both colours stay clNone, and the paint call below replaces clNone
        // with the system's window text and window colours.
        TColor fore = clNone, back = clNone;
        if (MainState) {
            fore = MainState->Settings.NotePadOptions.General.ForeColor;
            back = MainState->Settings.NotePadOptions.General.BackColor;
        }
        TFont sampleFont;
        sampleFont.SetName(faceName);
        sampleFont.SetCharset(charset);
        // The height is kept for 96 DPI and scaled only for the sample: -12 is drawn as -18 at 144
        // DPI. The font handed back at the end gets the unscaled height.
        sampleFont.SetHeight(::MulDiv(height, form.PixelsPerInch(), 96));
        fontSample.Paint(box.Canvas().Handle(), box.Width(), box.Height(), sampleFont.LogFont(),
                         SampleRenderingOf(optionsCopy), fore == clNone ? clWindowText : fore,
                         back == clNone ? clWindow : back);
    };
    sample->OnDblClick = [&](TPaintBox&) {
        fontSample.SwitchText();
        sample->Invalidate();
    };
    // The character set belongs to the face, so both change together before the sample is redrawn.
    names->OnClick = [&](::TListBox&) {
        if (names->ItemIndex() >= 0) {
            faceName = names->Items()[names->ItemIndex()];
            charset = GetFontCharset(faceName);
        }
        sample->Invalidate();
        update();
    };
    sizes->OnClick = [&](::TListBox&) {
        // Row 0 stands for height -8 and each further row for one more, so row 4 gives -12. A
        // negative height measures the characters without internal leading. The size texts and
        // FontSizeEntryOf must keep to the same order.
        if (sizes->ItemIndex() >= 0)
            height = -(sizes->ItemIndex() + 8);
        sample->Invalidate();
        update();
    };
    form.OnAfterMonitorDpiChanged = [&](::TForm&, int, int) {
        names->RecreateWnd();
        sizes->RecreateWnd();
    };
    // Selects the rows for the current face and size. A face that AddFamily left out, such as a
    // symbol font, has no row, so OK stays disabled until another is picked.
    form.OnShown = [&] {
        names->SetItemIndex(names->Items().IndexOf(faceName));
        sizes->SetItemIndex(FontSizeEntryOf(height));
        update();
    };
    if (form.Run() != mrOk)
        return false;
    font->SetName(faceName);
    font->SetCharset(charset);
    font->SetHeight(height);
    return true;
}

// Passes the address of a reference, so the null check cannot apply and false means that the
// dialog was cancelled.
bool ExecuteEditorFontDialog(TForm* owner, const TOptions& options, TFont& font)
{
    return ExecuteFontCustomizeDialog(owner, options, &font);
}
