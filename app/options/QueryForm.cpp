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

constexpr int ClientW = 337, ClientH = 97;
constexpr int MaxTextLength = 30000;

} // namespace

TQueryForm::TQueryForm(TComponent* owner) : TScaledForm(owner)
{
    PopupParent = dynamic_cast<::TForm*>(owner);
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBorderIcons(BorderIcon::biSystemMenu);
    SetPosition(PopupParent ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetCaption(OptionsTexts::Product);
    SetBounds(0, 0, ClientW, ClientH);
    QueryLabel = Make<DarkModeClasses::TLabel>();
    QueryLabel->SetParent(this);
    QueryLabel->SetBounds(8, 8, 321, 15);
    QueryEdit = Make<DarkModeClasses::TEdit>();
    QueryEdit->SetParent(this);
    QueryEdit->SetBounds(8, 28, 321, 23);
    QueryEdit->SetMaxLength(MaxTextLength);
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
        if (message.Msg == WM_PASTE && !QueryMemo->ReadOnly()) {
            TClipboard clipboard;
            PasteIntoMemo(clipboard.AsText());
            return;
        }
        previous(message);
    };
    OKButton = Make<DarkModeClasses::TButton>();
    OKButton->SetParent(this);
    OKButton->SetBounds(173, 64, 75, 25);
    OKButton->SetCaption(OptionsTexts::Ok);
    OKButton->SetDefault(true);
    OKButton->ModalResult = mrOk;
    CancelButton = Make<DarkModeClasses::TButton>();
    CancelButton->SetParent(this);
    CancelButton->SetBounds(254, 64, 75, 25);
    CancelButton->SetCaption(OptionsTexts::Cancel);
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;
    ActionList = Make<TActionList>();
    SelectAllAction = ActionList->NewAction(u"SelectAllAction");
    SelectAllAction->Category = u"Edit";
    SelectAllAction->SetShortCut(ShortCut('A', scCtrl));
    SelectAllAction->OnExecute = [this](TAction&) { SelectAllActionExecute(); };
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
    if (!Multiline) {
        QueryEdit->SetText(files[0]);
        return;
    }
    String text;
    for (int i = 0; i < files.Count(); ++i)
        text += files[i] + u"\r\n";
    QueryMemo->SetText(text);
}

void TQueryForm::DropText(const String& text)
{
    if (Multiline)
        QueryMemo->SetText(NormalizeToCRLF(text));
    else
        QueryEdit->SetText(NormalizeToLF(text));
}

void TQueryForm::PasteIntoMemo(const String& text)
{
    if (text.empty())
        return;
    const String normal = NormalizeToCRLF(text);
    ::SendMessageW(QueryMemo->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WStr(normal)));
}

void TQueryForm::UpdateLayout()
{
    const int ppi = PixelsPerInch();
    if (Multiline) {
        FExtra = ::MulDiv(40, ppi, 96);
        SetBounds(Left(), Top(), Width(), Height() + FExtra);
        QueryMemo->SetText(QueryEdit->Text());
        QueryEdit->SetText(String());
        QueryEdit->SetVisible(false);
        QueryMemo->SetBoundsRect(QueryEdit->BoundsRect());
        QueryMemo->SetVisible(true);
        QueryLabel->FocusControl = QueryMemo;
        QueryDragDropTarget->SetTarget(QueryMemo);
        if (ExtendedPlacement && ExtendedPlacement->PixelsPerInch != 0 && ExtendedPlacement->Height != 0)
            SetBounds(Left(), Top(), Width(), ::MulDiv(ExtendedPlacement->Height, ppi, ExtendedPlacement->PixelsPerInch));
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
    Resize();
}

void TQueryForm::DoShow()
{
    TScaledForm::DoShow();
    FNormalHeight = Height();
    FNormalPpi = PixelsPerInch();
    FEditHeight = QueryEdit->Height();
    UpdateLayout();
    auto* owner = dynamic_cast<::TForm*>(Owner());
    if (!NoPlacement && Placement && Placement->Width > 0 && owner && owner != this) {
        const int ppi = PixelsPerInch();
        const int width = ::MulDiv(Placement->Width, ppi, Placement->PixelsPerInch > 0 ? Placement->PixelsPerInch : 96);
        int height = Height();
        if (Multiline && ExtendedPlacement && ExtendedPlacement->PixelsPerInch != 0 && ExtendedPlacement->Height != 0)
            height = ::MulDiv(ExtendedPlacement->Height, ppi, ExtendedPlacement->PixelsPerInch);
        RECT r{owner->Left() + Placement->Left, owner->Top() + Placement->Top, 0, 0};
        r.right = r.left + width;
        r.bottom = r.top + height;
        // Inside the work area of the monitor the dialog lands on.
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) {
            const RECT& work = info.rcWork;
            if (r.right > work.right)
                ::OffsetRect(&r, work.right - r.right, 0);
            if (r.bottom > work.bottom)
                ::OffsetRect(&r, 0, work.bottom - r.bottom);
            if (r.left < work.left)
                ::OffsetRect(&r, work.left - r.left, 0);
            if (r.top < work.top)
                ::OffsetRect(&r, 0, work.top - r.top);
        }
        SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

void TQueryForm::Resize()
{
    TScaledForm::Resize();
    if (!CancelButton)
        return;
    // The edit and the memo follow the width; the buttons keep to the bottom right corner.
    const int ppi = PixelsPerInch();
    const int margin = ::MulDiv(8, ppi, 96);
    const int gap = ::MulDiv(6, ppi, 96);
    for (TControl* box : {static_cast<TControl*>(QueryEdit), static_cast<TControl*>(QueryMemo)})
        box->SetBounds(box->Left(), box->Top(), ClientWidth() - 2 * margin, box->Height());
    CancelButton->SetBounds(ClientWidth() - margin - CancelButton->Width(), ClientHeight() - margin - CancelButton->Height(),
                            CancelButton->Width(), CancelButton->Height());
    OKButton->SetBounds(CancelButton->Left() - gap - OKButton->Width(), CancelButton->Top(), OKButton->Width(),
                        OKButton->Height());
    if (FNormalHeight == 0 || FNormalPpi == 0)
        return;
    const int height = Height() + ::MulDiv(FEditHeight, ppi, FNormalPpi) - ::MulDiv(FNormalHeight, ppi, FNormalPpi);
    if (Multiline)
        QueryMemo->SetBounds(QueryMemo->Left(), QueryMemo->Top(), QueryMemo->Width(), std::max(height, FEditHeight));
}

void TQueryForm::DoClose(TCloseAction& action)
{
    TScaledForm::DoClose(action);
    auto* owner = dynamic_cast<::TForm*>(Owner());
    if (NoPlacement || !owner || owner == this)
        return;
    if (Placement)
        *Placement = TDialogPos{Left() - owner->Left(), Top() - owner->Top(), Width(), Height(), PixelsPerInch()};
    if (Multiline && ExtendedPlacement)
        *ExtendedPlacement = TDialogExtended{PixelsPerInch(), Height()};
}

bool ExecuteQueryDialog(TComponent* owner, const String& prompt, String& text, bool multiline, bool noPlacement,
                        TDialogPos* placement, TDialogExtended* extended)
{
    const auto form = std::make_unique<TQueryForm>(owner);
    form->HandleNeeded();
    form->SetBounds(form->Left(), form->Top(), ClientW + form->Width() - form->ClientWidth(),
                    ClientH + form->Height() - form->ClientHeight());
    form->Multiline = multiline;
    form->NoPlacement = noPlacement;
    form->Placement = placement;
    form->ExtendedPlacement = extended;
    form->QueryLabel->SetCaption(prompt);
    // Every line break as CR LF: a CR LF given here must not turn into CR CR LF in the memo.
    form->QueryEdit->SetText(multiline ? NormalizeToCRLF(text) : text);
    if (form->ShowModal() != mrOk)
        return false;
    text = form->Answer();
    return true;
}
