// The tool-bar customise dialog: its two lists over the model and the bar rebuilt on OK.
#include "app/custom/ToolBarCustomizeForm.h"

#include "app/custom/CustomTexts.h"
#include "app/window/ToolBarLayout.h"
#include "framework/ActnList.h"
#include "framework/ListView.h"
#include "framework/ToolBar.h"
#include "ui/controls/ListView.h"
#include "ui/controls/SimpleControls.h"

#include <commctrl.h>

namespace D = DarkModeClasses;

// The constructor copies the actions and the bar's buttons into a model of indexes, then builds
// two virtual lists that store no rows and ask the model for each one. An edit button works in
// three steps: the lists' selections go into the model, the model changes, and ShowModel puts the
// result back on screen. The real bar is only read until ApplyToBar replaces its buttons.
// FActionOf and the model's actions share one order, so an index from the model leads back to its
// TAction.
TToolBarCustomizeForm::TToolBarCustomizeForm(TComponent* owner, TActionList& actions, TToolBar& bar)
    : TScaledForm(owner), FActions(actions), FBar(bar)
{
    SetCaption(u"ツール バーのカスタマイズ");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(dynamic_cast<::TForm*>(owner) ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter);
    SetBounds(0, 0, 633, 280); // client 617 x 241 at 96 DPI

    std::vector<TToolBarActionInfo> infos;
    for (int i = 0; i < actions.ActionCount(); ++i) {
        TAction* a = actions.Actions(i);
        // Both vectors grow together: ApplyToBar finds the TAction by index alone, so an action
        // skipped in one must be skipped in the other.
        FActionOf.push_back(a);
        infos.push_back({a->Name, a->Category, a->Hint(), a->ImageIndex()});
    }
    FModel = std::make_unique<TToolBarCustomizeModel>(std::move(infos));
    std::vector<int32_t> current;
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        TToolButton* button = bar.Buttons(i);
        const auto found = std::find(FActionOf.begin(), FActionOf.end(), button->Action());
        // With actions A, B, C a button for C gives 2; a button with no action, or with one
        // outside the list, gives Separator.
        current.push_back(button->Action() && found != FActionOf.end() ? static_cast<int32_t>(found - FActionOf.begin())
                                                                         : TToolBarCustomizeModel::Separator);
    }
    // The bar goes in first, because LoadAvailable leaves out the actions it finds in the current
    // list.
    FModel->LoadCurrent(current);
    FModel->LoadAvailable();

    const auto label = [&](const char16_t* caption, int l, int t) {
        auto* c = Make<D::TLabel>();
        c->SetParent(this);
        c->SetCaption(caption);
        c->SetBounds(l, t, 240, 13);
        return c;
    };
    // rows is a pointer to a member function, so each callback reads the model's present list and
    // sees every edit without being told.
    const auto list = [&](int l, const std::vector<int32_t>& (TToolBarCustomizeModel::*rows)() const) {
        auto* v = Make<D::TListView>();
        v->SetParent(this);
        v->SetBounds(l, 24, 240, 209);
        v->SetViewStyle(TViewStyle::vsReport);
        v->SetShowColumnHeaders(false);
        v->SetOwnerData(true);
        v->SetReadOnly(true);
        v->SetRowSelect(true);
        v->SetHideSelection(false);
        v->AddColumn().SetWidth(180);
        v->SetSmallImages(bar.Images());
        v->OnData = [this, rows](TListView&, TListItem& item) {
            const auto& entries = ((*FModel).*rows)();
            // The row count is set in ShowModel, after the model has changed, so a row asked for
            // in between can lie past the end of a list that has just shrunk.
            if (item.Index() < 0 || item.Index() >= static_cast<int>(entries.size()))
                return;
            const int32_t entry = entries[static_cast<size_t>(item.Index())];
            item.SetCaption(FModel->RowText(entry));
            item.ImageIndex = entry >= 0 ? FModel->Actions()[static_cast<size_t>(entry)].ImageIndex : -1;
        };
        v->OnDataFind = [this, rows](TListView&, TItemFind find, const String& text, int start, bool, int& index) {
            // Both kinds are answered with a prefix search; for other kinds index keeps the value
            // it came with.
            if (find == TItemFind::ifPartialString || find == TItemFind::ifExactString)
                index = FModel->FindRow(((*FModel).*rows)(), start, text);
        };
        v->OnSelectItem = [this](TListView&, TListItem*, bool) { UpdateButtons(); };
        v->OnClick = [this](TListView&) { UpdateButtons(); };
        return v;
    };
    const auto button = [&](const char16_t* caption, int l, int t, std::function<void()> run) {
        auto* b = Make<D::TButton>();
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetBounds(l, t, 90, 25);
        // OK and Cancel pass nullptr and get no handler here.
        if (run)
            b->OnClick = [this, run = std::move(run)](TButton&) {
                // The edits act on the model's indexes, so the rows selected on screen must be
                // copied in before run, and shown again only after it.
                TakeSelections();
                run();
                ShowModel();
            };
        return b;
    };
    AvailableLabel = label(u"利用できるツール バー ボタン(&V):", 8, 8);
    AvailableListView = list(8, &TToolBarCustomizeModel::Available);
    AvailableLabel->FocusControl = AvailableListView;
    AddButton = button(u"追加(&A) ->", 256, 60, [this] { FModel->Add(); });
    RemoveButton = button(u"<- 削除(&R)", 256, 92, [this] { FModel->Remove(); });
    SeparatorButton = button(u"区切り(&S)", 256, 140, [this] { FModel->AddSeparator(); });
    CurrentLabel = label(u"現在のツール バー ボタン(&T):", 354, 8);
    CurrentListView = list(354, &TToolBarCustomizeModel::Current);
    CurrentLabel->FocusControl = CurrentListView;
    // The buttons on the right edge, OK and Cancel at the top.
    OKButton = button(u"OK", 600 - 8, 24, nullptr);
    OKButton->SetDefault(true);
    OKButton->ModalResult = mrOk;
    // The handler rebuilds the bar and ModalResult ends the dialog; Cancel has only a ModalResult,
    // so it drops the edits with the model.
    OKButton->OnClick = [this](TButton&) { ApplyToBar(); };
    CancelButton = button(u"キャンセル", 600 - 8, 56, nullptr);
    CancelButton->SetCancel(true);
    CancelButton->ModalResult = mrCancel;
    MoveUpButton = button(u"上へ(&U)", 600 - 8, 104, [this] { FModel->MoveUp(); });
    MoveDownButton = button(u"下へ(&D)", 600 - 8, 136, [this] { FModel->MoveDown(); });
    ResetButton = button(u"リセット(&E)", 600 - 8, 208, [this] { FModel->Reset(); });
    // Room for the right-hand buttons: the form grows to hold them.
    SetBounds(0, 0, 600 + 90 + 8 + 16, 280);
    // Loading the lists leaves both indexes at -1, so the first rows are chosen here, or none
    // where a list is empty.
    OnShow = [this](::TForm&) {
        FModel->CurrentIndex = FModel->Current().empty() ? -1 : 0;
        FModel->AvailableIndex = FModel->Available().empty() ? -1 : 0;
        ShowModel();
    };
}

TToolBarCustomizeForm::~TToolBarCustomizeForm() = default;

void TToolBarCustomizeForm::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    // For a top-level window WndParent names its owner window, which keeps the dialog above it.
    // This must follow the base call, which would otherwise have the last word, and it needs an
    // owner whose handle already exists.
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
        params.WndParent = owner->Handle();
}

void TToolBarCustomizeForm::TakeSelections()
{
    // A list without a window has no selection to read, so the model's own index stays.
    FModel->AvailableIndex = AvailableListView->HandleAllocated() ? AvailableListView->ItemIndex() : FModel->AvailableIndex;
    FModel->CurrentIndex = CurrentListView->HandleAllocated() ? CurrentListView->ItemIndex() : FModel->CurrentIndex;
}

void TToolBarCustomizeForm::ShowModel()
{
    const auto show = [](D::TListView& view, int count, int selected) {
        view.HandleNeeded();
        // The count comes before the selection, since a row must exist before it can be selected.
        view.Items().SetCount(count);
        view.ClearSelection();
        if (selected >= 0 && selected < count) {
            view.SetItemIndex(selected);
            if (TListItem* item = view.Items().Item(selected)) {
                item->SetFocused(true);
                item->MakeVisible(false);
            }
        }
        // A move changes the rows but not their number, so the repaint is asked for explicitly.
        view.Invalidate();
    };
    // Setting the lists' selections reports back through OnSelectItem: keep the model's.
    const int32_t available = FModel->AvailableIndex, current = FModel->CurrentIndex;
    show(*AvailableListView, static_cast<int>(FModel->Available().size()), available);
    show(*CurrentListView, static_cast<int>(FModel->Current().size()), current);
    FModel->AvailableIndex = available;
    FModel->CurrentIndex = current;
    UpdateButtons();
}

void TToolBarCustomizeForm::UpdateButtons()
{
    // Until both lists have windows, the buttons follow the indexes already set in the model.
    if (AvailableListView->HandleAllocated() && CurrentListView->HandleAllocated())
        TakeSelections();
    AddButton->SetEnabled(FModel->CanAdd());
    RemoveButton->SetEnabled(FModel->CanRemove());
    MoveUpButton->SetEnabled(FModel->CanMoveUp());
    MoveDownButton->SetEnabled(FModel->CanMoveDown());
}

void TToolBarCustomizeForm::ApplyToBar()
{
    // Counting down keeps the indexes still to be visited valid as freed buttons leave the bar.
    for (int i = FBar.ButtonCount() - 1; i >= 0; --i) {
        TToolButton* button = FBar.Buttons(i);
        button->Owner()->FreeComponent(button);
    }
    for (int32_t entry : FModel->Current()) {
        // Separator is -1 and must be sorted out before the cast to size_t, which would turn it
        // into a huge index.
        if (entry == TToolBarCustomizeModel::Separator)
            AddToolBarSeparator(FBar);
        else
            AddToolBarActionButton(FBar, *FActionOf[static_cast<size_t>(entry)]);
    }
}

bool ExecuteToolBarCustomizeDialog(TComponent* owner, TActionList* actions, TToolBar* bar)
{
    if (!actions || !bar)
        return false;
    // The form lives only for this call; the bar has already been rebuilt when ShowModal returns
    // mrOk.
    auto form = std::make_unique<TToolBarCustomizeForm>(owner, *actions, *bar);
    return form->ShowModal() == mrOk;
}
