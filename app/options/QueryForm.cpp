// TQueryForm: the prompt dialog, its placement, drops, pastes and the length limit.
#include "QueryForm.h"

#include "OptionsRules.h"
#include "OptionsTexts.h"
#include "base/Format.h"
#include "base/TextServices.h"
#include "framework/ActnList.h"
#include "framework/Clipboard.h"
#include "framework/Messages.h"
#include "framework/ShortCuts.h"
#include "ui/controls/DragDrop.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The client size without the window frame. It leaves 8 pixels around the controls: the edit ends
// at 8 + 321 = 329 of 337, the buttons at 64 + 25 = 89 of 97.
constexpr int QueryClientW = 337, QueryClientH = 97;
constexpr int MaxTextLength = 30000;

} // namespace

TQueryForm::TQueryForm(TComponent* owner) : TCustomFindForm(owner)
{
    // Null when the owner is no form; the dialog then has no popup parent.
    PopupParent = dynamic_cast<::TForm*>(owner);
    SetBorderIcons(BorderIcon::biSystemMenu);
    SetCaption(OptionsTexts::Product);
    SetBounds(0, 0, QueryClientW, QueryClientH);
    QueryLabel = Place<DarkModeClasses::TLabel>(8, 8, 321, 15, false, false, false);
    QueryEdit = Place<DarkModeClasses::TEdit>(8, 28, 321, 23, false, false, true);
    QueryEdit->SetMaxLength(MaxTextLength);
    // The memo takes the edit's place and grows with the dialog: laid out by Resize, not by its anchor.
    QueryMemo = Make<DarkModeClasses::TMemo>();
    QueryMemo->SetParent(this);
    QueryMemo->SetBounds(8, 28, 321, 23);
    QueryMemo->SetMaxLength(MaxTextLength);
    QueryMemo->SetScrollBars(TScrollStyle::ssVertical);
    QueryMemo->SetWordWrap(false);
    QueryMemo->WantReturns = false;
    QueryMemo->SetVisible(false);
    // The memo's paste goes through MemoWindowProc; everything else to the memo's own procedure.
    QueryMemo->WindowProc = [this, previous = QueryMemo->WindowProc](TMessage& message) {
        // A read-only memo falls through to its own procedure, so this path never writes into it.
        if (message.Msg == WM_PASTE && !QueryMemo->ReadOnly()) {
            TClipboard clipboard;
            PasteIntoMemo(clipboard.AsText());
            // Without this return the memo's own procedure would handle the paste as well and
            // insert the text a second time.
            return;
        }
        previous(message);
    };
    OKButton = Place<DarkModeClasses::TButton>(173, 64, 75, 25, true, true, false);
    OKButton->SetCaption(OptionsTexts::Ok);
    OKButton->SetDefault(true);
    OKButton->ModalResult = mrOk;
    CancelButton = Place<DarkModeClasses::TButton>(254, 64, 75, 25, true, true, false);
    CancelButton->SetCaption(OptionsTexts::Cancel);
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;
    OnShow = [this](::TForm&) { FormShow(); };
    ActionList = Make<TActionList>();
    SelectAllAction = ActionList->NewAction(u"SelectAllAction");
    SelectAllAction->Category = u"Edit";
    SelectAllAction->SetShortCut(ShortCut('A', scCtrl));
    SelectAllAction->OnExecute = [this](TAction&) { SelectAllActionExecute(); };
    // No target control is set here: UpdateLayout points it at the edit or the memo once the mode
    // is known.
    QueryDragDropTarget = Make<TDragDropTarget>();
    QueryDragDropTarget->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) { DropFiles(files); };
    QueryDragDropTarget->OnDragDropText = [this](TWinControl&, int, int, const String& text) { DropText(text); };
}

void TQueryForm::SelectAllActionExecute()
{
    const HWND focused = ::GetFocus();
    for (TCustomEdit* box : {static_cast<TCustomEdit*>(QueryEdit), static_cast<TCustomEdit*>(QueryMemo)})
        if (box->HandleAllocated() && box->Handle() == focused)
            box->SelectAll();
}

String TQueryForm::Answer() { return Multiline ? QueryMemo->Text() : QueryEdit->Text(); }

void TQueryForm::DropFiles(const TStringList& files)
{
    if (files.Count() == 0)
        return;
    // A one-line edit has room for one path, so the first file replaces the text and the others
    // are ignored.
    if (!Multiline) {
        QueryEdit->SetText(files[0]);
        return;
    }
    // Each path gets its own line break, the last one too: two files give two lines and an empty
    // third.
    String text;
    for (int i = 0; i < files.Count(); ++i)
        text += files[i] + u"\r\n";
    QueryMemo->SetText(text);
}

void TQueryForm::DropText(const String& text)
{
    // A drop replaces the whole text, unlike a paste, which replaces only the selection.
    if (Multiline)
        QueryMemo->SetText(NormalizeToCRLF(text));
    else
        QueryEdit->SetText(NormalizeToLF(text));
}

void TQueryForm::PasteIntoMemo(const String& text)
{
    // Replacing the selection with an empty text would delete it, so a clipboard without text must
    // leave the memo as it is.
    if (text.empty())
        return;
    // Held in a local because the message gets a pointer into it, which must stay valid until
    // SendMessageW returns. TRUE makes the paste undoable.
    const String normal = NormalizeToCRLF(text);
    ::SendMessageW(QueryMemo->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WStr(normal)));
}

void TQueryForm::UpdateLayout()
{
    SetExtended(Multiline);
    if (Multiline) {
        // The caller's text always arrives in the edit and moves to the memo here. The edit is
        // empty afterwards, so a second call in multi-line mode would clear the memo.
        QueryMemo->SetText(QueryEdit->Text());
        QueryEdit->SetText(String());
        QueryEdit->SetVisible(false);
        // The hidden edit keeps its place in the layout: Resize goes on reading its position and
        // width for the memo.
        QueryMemo->SetBoundsRect(QueryEdit->BoundsRect());
        QueryMemo->SetVisible(true);
        QueryLabel->FocusControl = QueryMemo;
        QueryDragDropTarget->SetTarget(QueryMemo);
        // The remembered height belongs to the DPI it was stored at. 200 at 96 DPI becomes 200 *
        // 144 / 96 = 300 at 144 DPI. A zero in either field means there is nothing to restore, and
        // a zero DPI could not be divided by.
        if (ExtendedPlacement && ExtendedPlacement->PixelsPerInch != 0 && ExtendedPlacement->Height != 0)
            SetBounds(Left(), Top(), Width(),
                      ::MulDiv(ExtendedPlacement->Height, PixelsPerInch(), ExtendedPlacement->PixelsPerInch));
        if (QueryMemo->HandleAllocated() && QueryMemo->Visible())
            QueryMemo->SetFocus();
        QueryMemo->SelectAll();
    } else {
        QueryLabel->FocusControl = QueryEdit;
        QueryDragDropTarget->SetTarget(QueryEdit);
        if (QueryEdit->HandleAllocated() && QueryEdit->Visible())
            QueryEdit->SetFocus();
        QueryEdit->SelectAll();
    }
    // Called directly because the memo needs its bounds even when the dialog's size has not
    // changed above.
    Resize();
}

void TQueryForm::FormShow()
{
    // The order matters: the normal height and the edit's bounds are recorded before UpdateLayout,
    // which may enlarge the dialog and runs Resize, where FEditShown sets the memo's height.
    RememberNormalHeight();
    RememberShownBounds();
    FEditShown = BoundsOf(*QueryEdit);
    FExtendedDelta = 40;
    UpdateLayout();
    if (!NoPlacement && Placement)
        RestorePlacement(*Placement, ExtendedPlacement ? *ExtendedPlacement : TDialogExtended{}, Multiline);
}

void TQueryForm::Resize()
{
    TCustomFindForm::Resize();
    if (!LayoutReady())
        return;
    // The edit follows the width and the buttons the bottom right corner; the memo takes the edit's
    // place with all the height the dialog has above its normal height.
    LayoutAnchored({});
    // With an edit 23 high and 100 extra pixels the memo is 123 high. If the extra height is
    // negative, the maximum keeps the memo as high as the edit.
    const int editHeight = Scaled(FEditShown.Bottom - FEditShown.Top);
    QueryMemo->SetBounds(QueryEdit->Left(), QueryEdit->Top(), QueryEdit->Width(),
                         std::max(editHeight + ExtraHeight(), editHeight));
}

void TQueryForm::DoClose(TCloseAction& action)
{
    TCustomFindForm::DoClose(action);
    // The modal result is not looked at, so the placement is stored after Cancel as well as after
    // OK.
    if (NoPlacement || !Placement)
        return;
    // Takes the extended values when the caller keeps none, since StorePlacement is given an
    // object in either case.
    TDialogExtended unused;
    StorePlacement(*Placement, ExtendedPlacement ? *ExtendedPlacement : unused, Multiline);
}

bool ExecuteQueryDialog(TComponent* owner, const String& prompt, String& text, bool multiline, bool noPlacement,
                        TDialogPos* placement, TDialogExtended* extended)
{
    const auto form = std::make_unique<TQueryForm>(owner);
    // The window must exist before the next lines measure its frame as outer size minus client
    // size. With a frame 16 wide, the dialog becomes 337 + 16 = 353 wide.
    form->HandleNeeded();
    form->SetBounds(form->Left(), form->Top(), QueryClientW + form->Width() - form->ClientWidth(),
                    QueryClientH + form->Height() - form->ClientHeight());
    form->Constraints.MinWidth = form->Width(); // never narrower than designed
    // FormShow reads the mode and the placement pointers during ShowModal, so they have to be set
    // before it. The two records must outlive the call, because DoClose writes to them.
    form->Multiline = multiline;
    form->NoPlacement = noPlacement;
    form->Placement = placement;
    form->ExtendedPlacement = extended;
    form->QueryLabel->SetCaption(prompt);
    // Every line break as CR LF: a CR LF given here must not turn into CR CR LF in the memo.
    form->QueryEdit->SetText(multiline ? NormalizeToCRLF(text) : text);
    // On any result but OK the caller's text stays untouched.
    if (form->ShowModal() != mrOk)
        return false;
    text = form->Answer();
    return true;
}
