// The print dialog: its controls at 96 DPI, [PrintForm] in the settings file, the settings handed to the
// printer, printing and the preview, and the window's print commands.
#include "app/printing/PrintForm.h"

#include "app/printing/NotePadPrinter.h"
#include "app/printing/PrintRules.h"
#include "app/printing/PrintTexts.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/IniFile.h"
#include "base/Numbers.h"
#include "engine/text/NotePadStrings.h"
#include "framework/ActnList.h"
#include "framework/Graphics.h"
#include "framework/SystemMemory.h"
#include "framework/Menus.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SpinEditEx.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <set>

namespace {

// Builds the print dialog in code and carries its values between the controls, the settings file
// and the printer object. The constructor fills the lists and defaults first and then reads the
// saved settings over them. Printing and previewing both go through ApplySettings, which copies
// the controls into FPrinter; WriteSettings runs after a successful print or when the dialog is
// closed by its button. ExecutePrintCommand is the entry point: it creates a dialog for one
// command, hands it the editor and file name, and either shows it modally or runs the preview
// alone.
constexpr const char16_t* Section = u"PrintForm";
// The order matters: the item's index is saved as HeaderAlign or FooterAlign and handed to the
// printer as the alignment number, so left is 1 and right is 3. Reordering the items would change
// what saved settings mean.
const char16_t* const AlignItems[] = {u"(なし)", u"左", u"中央", u"右"};

// Travels through the enumeration's LPARAM: the set collects the accepted names, and Screen is the
// device context each candidate font is tried on. The context must stay valid until the
// enumeration ends.
struct TFontNames {
    std::set<String> Names;
    HDC Screen;
};

// Returns 1 on every path, because 0 would stop the enumeration. Names beginning with @ are the
// rotated variants for vertical text, and a face is reported once per character set, so names
// already taken are skipped before the costlier font probe.
int CALLBACK AddFontName(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param)
{
    auto& names = *reinterpret_cast<TFontNames*>(param);
    const String name(reinterpret_cast<const char16_t*>(lf->lfFaceName));
    if (name.empty() || name[0] == u'@' || names.Names.count(name))
        return 1;
    // A face that comes out as a symbol font with the default character set is no text face.
    LOGFONTW probe{};
    // The probe starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
    // terminated even at full length.
    wcsncpy(probe.lfFaceName, lf->lfFaceName, LF_FACESIZE - 1);
    probe.lfCharSet = DEFAULT_CHARSET;
    TEXTMETRICW tm{};
    {
        // The font is declared before the selection, so the selection ends first when the block
        // closes and the font is not deleted while still selected.
        const TFontHandle font(::CreateFontIndirectW(&probe));
        const ScopedSelectObject select(names.Screen, font.Get());
        ::GetTextMetricsW(names.Screen, &tm);
    }
    if (tm.tmCharSet != SYMBOL_CHARSET)
        names.Names.insert(name);
    return 1;
}

} // namespace

TPrintForm::TPrintForm(TComponent* owner) : TScaledForm(owner)
{
    namespace D = DarkModeClasses;
    // An owner that is not a form leaves this null; the dialog is then centred on the screen, and
    // CreateParams keeps the inherited parent window.
    PopupParent = dynamic_cast<::TForm*>(owner);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(PopupParent ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetCaption(u"印刷");
    SetBounds(0, 0, 568, 413);

    // The printer object has to exist before ShowPrinter runs further down, since that reads the
    // printer and paper names from it.
    FPrinter = Make<TNotePadPrinter>();
    ActionList = Make<TActionList>();
    const auto action = [&](const char16_t* name, const char16_t* caption, std::function<void()> run,
                            TShortCut key = 0) {
        TAction* a = ActionList->NewAction(name, caption, key);
        // The dialog's commands wait while pages are rendered.
        a->OnExecute = [run = std::move(run)](TAction&) {
            // Checked at each execution, not when the action is made. A command that arrives
            // during rendering is dropped, not queued.
            if (!TNotePadPrinter::Rendering())
                run();
        };
        return a;
    };
    PrinterAction = action(u"PrinterAction", u"プリンター(&R)...", [this] {
        // PrintDlgW with PD_PRINTSETUP takes and returns its settings in movable global memory, so
        // the current DEVMODE is copied into such a block. Without a stored mode, or when the
        // allocation fails, the handle stays null and the dialog starts from the default printer.
        PRINTDLGW pd{};
        pd.lStructSize = sizeof(pd);
        pd.hwndOwner = Handle();
        pd.Flags = PD_PRINTSETUP;
        TPrinter& printer = TPrinter::Current();
        if (!printer.DevMode().empty()) {
            pd.hDevMode = ::GlobalAlloc(GMEM_MOVEABLE, printer.DevMode().size());
            if (pd.hDevMode) {
                memcpy(::GlobalLock(pd.hDevMode), printer.DevMode().data(), printer.DevMode().size());
                ::GlobalUnlock(pd.hDevMode);
            }
        }
        // FALSE stands for a cancel as well as for a failure. CommDlgExtendedError tells them
        // apart below: 0 is a cancel and passes silently, and a missing default printer shows no
        // message here either.
        const bool chosen = ::PrintDlgW(&pd) != FALSE;
        // What the record holds now (the dialog may have put new blocks in place of ours) is freed here.
        const TGlobalMemory devMode(pd.hDevMode), devNames(pd.hDevNames);
        if (chosen) {
            if (pd.hDevNames) {
                const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(pd.hDevNames));
                // The offsets in DEVNAMES count characters from the start of the block, hence the
                // cast to wchar_t before adding. The name is copied into a String while the block
                // is still locked.
                const String device(reinterpret_cast<const char16_t*>(reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset));
                ::GlobalUnlock(pd.hDevNames);
                const auto& list = printer.Printers();
                // The printer is switched before the new DEVMODE is applied below, so the mode
                // meets the device it was made for. A device that is not in the list leaves the
                // current printer in place.
                const auto it = std::find(list.begin(), list.end(), device);
                if (it != list.end() && static_cast<int>(it - list.begin()) != printer.PrinterIndex())
                    printer.SetPrinterIndex(static_cast<int>(it - list.begin()));
            }
            if (pd.hDevMode) {
                const void* mode = ::GlobalLock(pd.hDevMode);
                printer.SetDevMode(mode, ::GlobalSize(pd.hDevMode));
                ::GlobalUnlock(pd.hDevMode);
            }
            ShowPrinter();
        } else if (const DWORD error = ::CommDlgExtendedError(); error != 0 && error != PDERR_NODEFAULTPRN) {
            ::MessageBoxW(Handle(), WStr(String(PrintTexts::PrintFailed)), WStr(String(PrintTexts::ProgramCaption)),
                          MB_OK | MB_ICONWARNING);
        }
    });
    HeaderAction = action(u"HeaderAction", u">", [this] { PopupTokens(true); });
    FooterAction = action(u"FooterAction", u">", [this] { PopupTokens(false); });
    PrintAction = action(u"PrintAction", u"印刷(&P)", [this] { PrintActionExecute(); });
    PreviewAction = action(u"PreviewAction", u"プレビュー(&V)...", [this] { ExecutePreview(); });
    CloseAction = action(u"CloseAction", u"閉じる", [this] { CloseActionExecute(); });
    // Acts on whichever control has the focus, and only if its window class is Edit. A longer
    // class name is cut to 15 characters by the buffer and so can't match by accident.
    SelectAllAction = action(u"EditSelectAll", u"すべて選択(&A)", [] {
        wchar_t name[16] = {};
        HWND focus = ::GetFocus();
        if (focus && ::GetClassNameW(focus, name, 16) && _wcsicmp(name, L"Edit") == 0)
            ::SendMessageW(focus, EM_SETSEL, 0, -1);
    }, ShortCut('A', scCtrl));
    SelectAllAction->Category = u"Edit";
    TokenMenu = Make<TPopupMenu>();
    // The menu opens only through PopupTokens, which fills it for the header or the footer first.
    TokenMenu->AutoPopup = false;

    // The boxes are siblings of the controls they frame, not their parents, so positions are all
    // relative to the form. FGroups remembers them for DoShow, which puts them at the bottom of
    // the stacking order.
    const auto group = [&](const char16_t* caption, int l, int t, int w, int h) {
        auto* g = Make<D::TGroupBox>();
        FGroups.push_back(g);
        g->SetParent(this);
        g->SetCaption(caption);
        g->SetBounds(l, t, w, h);
    };
    const auto label = [&](const char16_t* caption, int l, int t, int w = 76) {
        auto* c = Make<D::TLabel>();
        c->SetParent(this);
        c->SetCaption(caption);
        c->SetBounds(l, t, w, 13);
        return c;
    };
    const auto spin = [&](D::TLabel* caption, int l, int t, int low, int high, int value, int w = 57) {
        auto* s = Make<TSpinEditEx>();
        s->SetParent(this);
        s->MinValue = low;
        s->MaxValue = high;
        s->SetBounds(l, t, w, 21);
        s->SetValue(value);
        // Links the caption's & letter to the edit: the label takes no input itself, so Alt with
        // that letter moves the focus to this control.
        caption->FocusControl = s;
        return s;
    };
    const auto combo = [&](D::TLabel* caption, int l, int t, int w) {
        auto* c = Make<D::TComboBox>();
        c->SetParent(this);
        c->SetStyle(TComboBoxStyle::csDropDownList);
        c->SetBounds(l, t, w, 21);
        // The alignment lists of the header and footer have no label of their own and pass
        // nullptr.
        if (caption)
            caption->FocusControl = c;
        return c;
    };
    const auto check = [&](const char16_t* caption, int l, int t, int w) {
        auto* c = Make<D::TCheckBox>();
        c->SetParent(this);
        c->SetCaption(caption);
        c->SetBounds(l, t, w, 17);
        return c;
    };
    const auto button = [&](TAction* a, int l, int t, int w, int h = 25) {
        auto* b = Make<D::TButton>();
        b->SetParent(this);
        b->SetBounds(l, t, w, h);
        b->SetAction(a);
        return b;
    };

    // Left column.
    group(u"プリンター", 8, 4, 272, 85);
    PrinterNameLabel = label(u"プリンター名:", 16, 24, 84);
    PrinterLabel = label(u"", 104, 24, 168);
    PaperSizeLabel = label(u"用紙:", 16, 42, 84);
    PaperLabel = label(u"", 104, 42, 168);
    PrinterButton = button(PrinterAction, 16, 58, 105);
    group(u"フォント", 8, 94, 272, 101);
    FontNameComboBox = combo(label(u"フォント名(&N):", 16, 116), 96, 112, 176);
    FontNameComboBox->SetDropDownCount(32);
    FontSizeComboBox = combo(label(u"サイズ(&Z):", 16, 142), 96, 138, 65);
    CharacterSpaceSpinEdit = spin(label(u"文字間(&I):", 16, 168), 96, 164, -2, 30, 0);
    group(u"ヘッダーとフッター", 8, 200, 272, 81);
    auto* headerLabel = label(u"ヘッダー(&H):", 16, 222, 72);
    HeaderEdit = Make<D::TEdit>();
    HeaderEdit->SetParent(this);
    HeaderEdit->SetBounds(92, 218, 90, 21);
    headerLabel->FocusControl = HeaderEdit;
    HeaderButton = button(HeaderAction, 184, 218, 21, 21);
    HeaderButton->SetTabStop(false);
    HeaderAlignComboBox = combo(nullptr, 208, 218, 64);
    auto* footerLabel = label(u"フッター(&F):", 16, 252, 72);
    FooterEdit = Make<D::TEdit>();
    FooterEdit->SetParent(this);
    FooterEdit->SetBounds(92, 248, 90, 21);
    footerLabel->FocusControl = FooterEdit;
    FooterButton = button(FooterAction, 184, 248, 21, 21);
    FooterButton->SetTabStop(false);
    FooterAlignComboBox = combo(nullptr, 208, 248, 64);
    for (const char16_t* item : AlignItems) {
        HeaderAlignComboBox->Items().Add(item);
        FooterAlignComboBox->Items().Add(item);
    }
    // This choice also serves as the fallback in ReadSettings, which passes the current index as
    // the default for a missing key.
    HeaderAlignComboBox->SetItemIndex(0);
    FooterAlignComboBox->SetItemIndex(0);
    group(u"印刷対象", 8, 286, 272, 69);
    IncludeLineNumbersCheckBox = check(u"行番号を入れる(&D)", 16, 306, 256);
    IgnoreColorStylesCheckBox = check(u"色とスタイルを無効にする(&Y)", 16, 330, 256);

    // Right column.
    group(u"段組", 288, 4, 272, 53);
    ColumnsSpinEdit = spin(label(u"段数(&U):", 296, 28, 56), 356, 24, 1, 3, 1, 49);
    ColumnSpaceSpinEdit = spin(label(u"間隔(&S):", 416, 28, 56), 476, 24, 0, 100, 0, 49);
    group(u"余白 (mm)", 288, 62, 272, 77);
    MarginTopSpinEdit = spin(label(u"上(&T):", 296, 86, 56), 356, 82, 0, 999, 25, 49);
    MarginBottomSpinEdit = spin(label(u"下(&B):", 416, 86, 56), 476, 82, 0, 999, 25, 49);
    MarginLeftSpinEdit = spin(label(u"左(&L):", 296, 112, 56), 356, 108, 0, 999, 25, 49);
    MarginRightSpinEdit = spin(label(u"右(&R):", 416, 112, 56), 476, 108, 0, 999, 25, 49);
    group(u"ページ範囲", 288, 144, 272, 109);
    const auto radio = [&](const char16_t* caption, int t) {
        auto* r = Make<D::TRadioButton>();
        r->SetParent(this);
        r->SetCaption(caption);
        r->SetBounds(296, t, 180, 17);
        return r;
    };
    RangeAllRadioButton = radio(u"すべて(&A)", 164);
    RangePagesRadioButton = radio(u"ページ指定(&G)", 186);
    RangeSelectionRadioButton = radio(u"選択した部分(&E)", 230);
    // Checked before the click handlers are attached below, so UpdateRangeEdits does not run from
    // here; DoShow sets the range edits' first state.
    RangeAllRadioButton->SetChecked(true);
    RangeFromLabel = label(u"開始(&M):", 312, 212, 44);
    RangeFromSpinEdit = spin(RangeFromLabel, 356, 208, 1, 9999, 1, 57);
    RangeToLabel = label(u"終了(&O):", 424, 212, 44);
    RangeToSpinEdit = spin(RangeToLabel, 468, 208, 1, 9999, 1, 57);
    group(u"ページ設定", 288, 258, 272, 97);
    VerticalCheckBox = check(u"縦書き(&X)", 296, 278, 256);
    LineSpaceSpinEdit = spin(label(u"行間(&J):", 296, 304, 56), 356, 300, -2, 30, 0, 49);
    CopiesSpinEdit = spin(label(u"部数(&C):", 296, 330, 56), 356, 326, 1, 9999, 1, 57);

    PrintButton = button(PrintAction, 304, 368, 81);
    PrintButton->SetDefault(true);
    PreviewButton = button(PreviewAction, 392, 368, 81);
    CloseButton = button(CloseAction, 480, 368, 81);
    CloseButton->SetCancel(true);

    RangeAllRadioButton->OnClick = [this](TButtonControl&) { UpdateRangeEdits(false); };
    RangeSelectionRadioButton->OnClick = [this](TButtonControl&) { UpdateRangeEdits(false); };
    RangePagesRadioButton->OnClick = [this](TButtonControl&) { UpdateRangeEdits(RangePagesRadioButton->Checked()); };
    // FromPageChanged may adjust the other end of the range through its second argument. The edit
    // is written only when the value really differs, which keeps this handler and the one for the
    // last page from triggering each other endlessly.
    RangeFromSpinEdit->OnChange = [this](TCustomEdit&) {
        int to = RangeToSpinEdit->Value();
        FromPageChanged(RangeFromSpinEdit->Value(), to);
        if (to != RangeToSpinEdit->Value())
            RangeToSpinEdit->SetValue(to);
    };
    RangeToSpinEdit->OnChange = [this](TCustomEdit&) {
        int from = RangeFromSpinEdit->Value();
        ToPageChanged(from, RangeToSpinEdit->Value());
        if (from != RangeFromSpinEdit->Value())
            RangeFromSpinEdit->SetValue(from);
    };

    // The font names and sizes must be in their lists before ReadSettings runs, because it selects
    // the saved entries by searching for their text.
    FillFontNames();
    for (int size = 6; size <= 30; ++size)
        FontSizeComboBox->Items().Add(IntToStr(size));
    HeaderEdit->SetText(PrintTexts::DefaultHeader);
    FooterEdit->SetText(PrintTexts::DefaultFooter);
    ShowPrinter();
    ReadSettings();
    // The client area is 568 x 401 at 96 DPI: the borders come on top.
    HandleNeeded();
    // Adds the difference between window and client size to the wanted client size. If a window
    // 568 wide has a client width of 552, the new width is 568 + 568 - 552 = 584. The handle must
    // exist by now, as the borders are measured on the real window.
    SetBounds(Left(), Top(), 568 + Width() - ClientWidth(), 401 + Height() - ClientHeight());
}

TPrintForm::~TPrintForm() = default;

void TPrintForm::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    // The group boxes paint only their frames: the form paints what lies inside them.
    params.Style &= ~WS_CLIPCHILDREN;
    // Uses the owner's window only if it already exists, so creating this dialog does not force
    // the owner's window into being.
    if (PopupParent && PopupParent->HandleAllocated())
        params.WndParent = PopupParent->Handle();
}

void TPrintForm::FillFontNames()
{
    TFontNames names;
    {
        // The screen context outlives the enumeration because AddFontName tries every candidate on
        // it, even when the names come from the printer.
        const ScopedWindowDC screen(nullptr);
        names.Screen = screen.Get();
        // Enumerating on the printer's context lists the fonts it can print; without one the
        // screen's fonts are listed instead.
        const TDCHandle printer(TPrinter::Current().CreatePrinterDC(true));
        LOGFONTW lf{};
        // With an empty face name, the default character set makes Windows report every face in
        // every character set, which is where the duplicates come from.
        lf.lfCharSet = DEFAULT_CHARSET;
        ::EnumFontFamiliesExW(printer ? printer.Get() : names.Screen, &lf, AddFontName,
                              reinterpret_cast<LPARAM>(&names), 0);
    }
    for (const String& name : names.Names) // a set: sorted, no duplicates
        FontNameComboBox->Items().Add(name);
}

void TPrintForm::ShowPrinter()
{
    TPrinterInfo& info = FPrinter->PrinterInfo();
    PrinterLabel->SetCaption(info.GetPrinterName());
    PaperLabel->SetCaption(info.GetPaperName() + u" " +
                           (TPrinter::Current().Landscape() ? PrintTexts::Landscape : PrintTexts::Portrait));
}

void TPrintForm::ReadSettings()
{
    // Without a settings file the constructor's values stay, and neither font list has a
    // selection.
    const std::unique_ptr<TMemIniFile> ini = OpenSettingsFile();
    if (!ini)
        return;
    // A text that is not in the list gives index -1 and so clears the selection. ApplySettings
    // then leaves that part of the printer's font as it was.
    const auto select = [](DarkModeClasses::TComboBox& box, const String& text) {
        box.SetItemIndex(box.Items().IndexOf(text));
    };
    select(*FontNameComboBox, ini->ReadString(Section, u"FontName", u"ＭＳ 明朝"));
    select(*FontSizeComboBox, ini->ReadString(Section, u"FontSize", u"8"));
    // The edit's present value is the default, so a missing key keeps what the constructor set.
    // CheckValue sees the stored number first, since the file can hold anything.
    const auto number = [&](TSpinEditEx& edit, const char16_t* key) {
        edit.SetValue(edit.CheckValue(ini->ReadInteger(Section, key, edit.Value())));
    };
    number(*LineSpaceSpinEdit, u"LineSpace");
    number(*CharacterSpaceSpinEdit, u"CharacterSpace");
    number(*ColumnsSpinEdit, u"Columns");
    number(*ColumnSpaceSpinEdit, u"ColumnSpace");
    HeaderEdit->SetText(ini->ReadString(Section, u"Header", HeaderEdit->Text()));
    FooterEdit->SetText(ini->ReadString(Section, u"Footer", FooterEdit->Text()));
    // An index outside the list selects nothing (and the band is then drawn left-aligned).
    const auto align = [&](DarkModeClasses::TComboBox& box, const char16_t* key) {
        const int index = ini->ReadInteger(Section, key, box.ItemIndex());
        box.SetItemIndex(index >= 0 && index < box.Items().Count() ? index : -1);
    };
    align(*HeaderAlignComboBox, u"HeaderAlign");
    align(*FooterAlignComboBox, u"FooterAlign");
    IncludeLineNumbersCheckBox->SetChecked(ini->ReadBool(Section, u"IncludeLineNumbers", false));
    IgnoreColorStylesCheckBox->SetChecked(ini->ReadBool(Section, u"IgnoreColorStyles", false));
    number(*MarginLeftSpinEdit, u"MarginLeft");
    number(*MarginRightSpinEdit, u"MarginRight");
    number(*MarginTopSpinEdit, u"MarginTop");
    number(*MarginBottomSpinEdit, u"MarginBottom");
}

// The page range, the number of copies and vertical writing are neither saved nor read back, so
// they start afresh with each dialog.
void TPrintForm::WriteSettings()
{
    if (IniWriteFailed)
        return;
    ChangeSettingsFile([this](TMemIniFile& ini) {
        // With nothing selected the key is not touched, so a saved font that the present printer
        // lacks is still there when another printer offers it.
        if (FontNameComboBox->ItemIndex() >= 0)
            ini.WriteString(Section, u"FontName", FontNameComboBox->Items()[FontNameComboBox->ItemIndex()]);
        if (FontSizeComboBox->ItemIndex() >= 0)
            ini.WriteString(Section, u"FontSize", FontSizeComboBox->Items()[FontSizeComboBox->ItemIndex()]);
        ini.WriteInteger(Section, u"LineSpace", LineSpaceSpinEdit->Value());
        ini.WriteInteger(Section, u"CharacterSpace", CharacterSpaceSpinEdit->Value());
        ini.WriteInteger(Section, u"Columns", ColumnsSpinEdit->Value());
        ini.WriteInteger(Section, u"ColumnSpace", ColumnSpaceSpinEdit->Value());
        ini.WriteString(Section, u"Header", HeaderEdit->Text());
        // An index of -1 is saved as it is, and ReadSettings turns it back into no selection.
        ini.WriteInteger(Section, u"HeaderAlign", HeaderAlignComboBox->ItemIndex());
        ini.WriteString(Section, u"Footer", FooterEdit->Text());
        ini.WriteInteger(Section, u"FooterAlign", FooterAlignComboBox->ItemIndex());
        ini.WriteBool(Section, u"IncludeLineNumbers", IncludeLineNumbersCheckBox->Checked());
        ini.WriteBool(Section, u"IgnoreColorStyles", IgnoreColorStylesCheckBox->Checked());
        ini.WriteInteger(Section, u"MarginLeft", MarginLeftSpinEdit->Value());
        ini.WriteInteger(Section, u"MarginRight", MarginRightSpinEdit->Value());
        ini.WriteInteger(Section, u"MarginTop", MarginTopSpinEdit->Value());
        ini.WriteInteger(Section, u"MarginBottom", MarginBottomSpinEdit->Value());
    });
}

void TPrintForm::SetNotePad(TNotePad& editor, TPrintCall call)
{
    // Only the address is kept, and ApplySettings reads the selection through it later, so the
    // editor must outlive the dialog's use. The call's hooks are stored before the printer gets
    // the editor, so they are already in place during SetNotePad.
    FEditor = &editor;
    FPrinter->Call = std::move(call);
    FPrinter->SetNotePad(editor);
}

void TPrintForm::SetFileName(const String& path)
{
    FPrinter->FileName = path;
}

// Runs before every print and preview and sets the range fields anew each time, since the same
// printer object may have been used with another choice before. Page numbers are not set for a
// selection; the preview shows all pages of one.
void TPrintForm::ApplySettings()
{
    TNotePadPrinter& p = *FPrinter;
    if (FontNameComboBox->ItemIndex() >= 0)
        p.Font().SetName(FontNameComboBox->Items()[FontNameComboBox->ItemIndex()]);
    if (FontSizeComboBox->ItemIndex() >= 0)
        p.Font().SetSize(StrToIntDef(FontSizeComboBox->Items()[FontSizeComboBox->ItemIndex()], 8));
    p.SetLineSpace(LineSpaceSpinEdit->Value());
    p.SetCharacterSpace(CharacterSpaceSpinEdit->Value());
    p.SetColumns(ColumnsSpinEdit->Value());
    p.SetColumnSpace(ColumnSpaceSpinEdit->Value());
    p.Header = HeaderEdit->Text();
    // No selection gives -1, which is raised to 0 before the cast, as -1 would become 255 in a
    // uint8_t. The checks below then turn that 0 into 1 when there is text to draw.
    p.HeaderAlign = static_cast<uint8_t>(std::max(0, HeaderAlignComboBox->ItemIndex()));
    p.Footer = FooterEdit->Text();
    p.FooterAlign = static_cast<uint8_t>(std::max(0, FooterAlignComboBox->ItemIndex()));
    // No alignment chosen draws the band left-aligned, as an unknown alignment does.
    if (HeaderAlignComboBox->ItemIndex() < 0 && !p.Header.empty())
        p.HeaderAlign = 1;
    if (FooterAlignComboBox->ItemIndex() < 0 && !p.Footer.empty())
        p.FooterAlign = 1;
    p.IncludeLineNumbers = IncludeLineNumbersCheckBox->Checked();
    p.UseColors = !IgnoreColorStylesCheckBox->Checked();
    p.SetMarginLeft(MarginLeftSpinEdit->Value());
    p.SetMarginRight(MarginRightSpinEdit->Value());
    p.SetMarginTop(MarginTopSpinEdit->Value());
    p.SetMarginBottom(MarginBottomSpinEdit->Value());
    if (RangePagesRadioButton->Checked()) {
        p.SelectionOnly = false;
        p.PageRangeOnly = true;
        p.SetFromPage(RangeFromSpinEdit->Value());
        p.SetToPage(RangeToSpinEdit->Value());
        p.SetFirstLineNumber(1);
    } else if (RangeSelectionRadioButton->Checked() && FEditor) {
        p.SelectionOnly = true;
        p.PageRangeOnly = false;
        TNotePadStrings& s = FEditor->Strings();
        // Both ends are converted to logical positions first, because the range is meant in the
        // text's own lines and not in the display's.
        const TPoint anchor = s.ToLogicalPoint(s.Anchor().X, s.Anchor().Y);
        const TPoint caret = s.ToLogicalPoint(s.Caret().X, s.Caret().Y);
        const TLineRange range = SelectionLineRange(anchor, caret, p.Options().LineColumnView);
        p.SetFirstLine(range.FirstLine);
        p.SetLastLine(range.LastLine);
        // Numbering starts where the range says, while the other two choices start at 1.
        p.SetFirstLineNumber(range.FirstLineNumber);
    } else {
        p.SelectionOnly = false;
        p.PageRangeOnly = false;
        p.SetFromPage(1);
        // Serves as an open end: the preview takes the smaller of this and the real page count, so
        // a document of 12 pages ends at 12. It lies well above the 9999 the range edits allow.
        p.SetToPage(999999);
        p.SetFirstLineNumber(1);
    }
    p.Copies = CopiesSpinEdit->Value();
    p.SetVertical(VerticalCheckBox->Checked());
}

void TPrintForm::PrintActionExecute()
{
    // ShowError, when set, takes the place of the message box. Without a window handle the box has
    // no owner.
    const auto fail = [this](const String& text) {
        if (ShowError)
            ShowError(*this, text);
        else
            ::MessageBoxW(HandleAllocated() ? Handle() : nullptr, WStr(text), WStr(String(PrintTexts::ProgramCaption)),
                          MB_OK | MB_ICONWARNING);
    };
    // Without a printer nothing is hidden or closed: the user is told and the dialog stays.
    if (TPrinter::Current().PrinterIndex() < 0) {
        fail(PrintTexts::NoPrinter);
        return;
    }
    // Remembered because the dialog may print without having been shown; only a dialog that was
    // visible is hidden here and brought back after a failure.
    const bool wasVisible = Visible();
    if (wasVisible)
        Hide();
    ApplySettings();
    try {
        FPrinter->Print();
    } catch (const std::exception&) {
        // A failed print is reported and the dialog comes back with its settings.
        if (wasVisible)
            Show();
        fail(PrintTexts::PrintFailed);
        return;
    }
    // Reached only after a successful print: a failed one returns above, so its settings are not
    // saved and the modal result stays unset.
    WriteSettings();
    SetModalResult(mrOk);
    // The modal result ends a running ShowModal by itself. A dialog that was not visible has no
    // such loop to end and is closed directly.
    if (!wasVisible)
        Close();
}

void TPrintForm::CloseActionExecute()
{
    // Closing saves the settings too: mrCancel means that nothing was printed, not that the
    // changes are thrown away.
    WriteSettings();
    SetModalResult(mrCancel);
    Close();
}

void TPrintForm::ExecutePreview()
{
    ApplySettings();
    const bool print = FPrinter->Preview();
    // A true result brings up the dialog if it is not already on screen, as when the preview was
    // started on its own. Otherwise the user is simply back in it.
    if (print && !Visible())
        ShowModal();
}

void TPrintForm::DoShow()
{
    // The group boxes lie under the controls they frame (the controls are the form's own children).
    for (TWinControl* group : FGroups) {
        // SetWindowPos needs a real window, so the handle is created if it is missing. The flags
        // restrict the call to the stacking order.
        group->HandleNeeded();
        ::SetWindowPos(group->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    TScaledForm::DoShow();
    // Brings the edits in line with the radio button, which may have been set before any click
    // handler could do so.
    UpdateRangeEdits(RangePagesRadioButton->Checked());
}

void TPrintForm::UpdateRangeEdits(bool enabled)
{
    RangeFromSpinEdit->SetEnabled(enabled);
    RangeToSpinEdit->SetEnabled(enabled);
    RangeFromLabel->SetEnabled(enabled);
    RangeToLabel->SetEnabled(enabled);
}

void TPrintForm::AddToken(bool header, const String& caption)
{
    DarkModeClasses::TEdit& edit = header ? *HeaderEdit : *FooterEdit;
    // The token goes to the end of the text, wherever the caret stood.
    edit.SetText(edit.Text() + TokenOfMenuCaption(caption));
    // Focus is moved only to an edit that is on screen, as a hidden window can't take it.
    if (edit.HandleAllocated() && ::IsWindowVisible(edit.Handle()))
        edit.SetFocus();
    // Comes after the focus change, so the caret ends up behind the new token whatever focusing
    // did to the selection.
    edit.SetSelStart(static_cast<int>(edit.Text().size()));
}

void TPrintForm::PopupTokens(bool header)
{
    // Rebuilt on each opening, because the items' handlers carry the header or footer choice they
    // were made with.
    TokenMenu->Items()->Clear();
    for (const char16_t* caption : HeaderFooterTokenItems) {
        TMenuItem* item = TokenMenu->Make<TMenuItem>();
        // An empty entry in the table stands for a separator, which a menu item shows when its
        // caption is a single dash. It gets no click handler.
        item->SetCaption(caption[0] ? String(caption) : String(u"-"));
        if (caption[0])
            item->OnClick = [this, header, text = String(caption)](TMenuItem&) { AddToken(header, text); };
        TokenMenu->Items()->Add(item);
    }
    DarkModeClasses::TButton& button = header ? *HeaderButton : *FooterButton;
    // A point at the button's right edge, one pixel above its top, so the menu opens beside the
    // button. Popup wants screen coordinates, hence the conversion.
    POINT at{button.Width(), -1};
    ::ClientToScreen(button.Handle(), &at);
    TokenMenu->Popup(at.x, at.y);
}

void ExecutePrintCommand(::TForm& window, TNotePad& editor, const String& fileName, bool preview, TPrintCall call)
{
    // The dialog lives for this one command. In the preview branch it is declared before the
    // waiting record, so the other windows are enabled again before the dialog is destroyed.
    auto dialog = std::make_unique<TPrintForm>(&window);
    dialog->SetNotePad(editor, std::move(call));
    dialog->SetFileName(fileName);
    // The selection choice is offered only when something is selected, and is then also the preset
    // one.
    const bool selection = editor.Strings().GetSelLength() != 0;
    dialog->RangeSelectionRadioButton->SetEnabled(selection);
    if (selection)
        dialog->RangeSelectionRadioButton->SetChecked(true);
    dialog->VerticalCheckBox->SetChecked(editor.Vertical());
    if (!preview) {
        dialog->ShowModal();
        return;
    }
    // The preview alone: the program's other windows wait as under a modal dialog.
    struct TWaiting {
        std::vector<HWND> Disabled;
        // Taken when the record is created, before any window is disabled, since disabling may
        // change which one is active.
        HWND Active = ::GetActiveWindow();
        ~TWaiting()
        {
            for (HWND w : Disabled)
                ::EnableWindow(w, TRUE);
            // The preview belongs to the print dialog, which never showed: closed while the windows were
            // still disabled, it handed the activation to none of them, and the keys went nowhere.
            if (Active && ::IsWindow(Active) && ::IsWindowVisible(Active) && ::IsWindowEnabled(Active) &&
                ::GetActiveWindow() != Active)
                ::SetActiveWindow(Active);
        }
    } waiting;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            // Only windows disabled here are recorded, so one that was already disabled stays so
            // afterwards. The print dialog has a window by now but is still hidden, so it is
            // passed over and can be used if it is shown later.
            if (::IsWindowVisible(w) && ::IsWindowEnabled(w)) {
                ::EnableWindow(w, FALSE);
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&waiting.Disabled));
    // The other windows stay disabled until this returns, including any time the print dialog is
    // shown after the preview. The record's destructor also restores them if an exception leaves
    // the function.
    dialog->ExecutePreview();
}
