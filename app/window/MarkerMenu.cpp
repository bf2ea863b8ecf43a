// The Markers bar's button menu: its items, their states as it opens and what they do to the button.
#include "app/window/MarkerMenu.h"

#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/document/ChildFormServices.h"
#include "app/window/ItemButtons.h"
#include "app/window/PopupRules.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowParts.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include <memory>
#include <span>

// Builds the marker buttons' pop-up menu and carries out its items on the button the menu opened
// on, which PopupMarkerButton looks up afresh for each click. Create must run before anything
// else, since the other methods use the menu and items it makes. On opening, the items take their
// check marks from the button's flags; a click writes the flags back and calls OnMarkersChanged so
// that the owner can pass the change on. Searches and the commands for all markers go out through
// callbacks instead, and deleting all or opening the dialog is posted to run after the menu has
// closed.
void TMarkerMenu::Create()
{
    FViewMarkersBarPopupMenu = FParts.Form->Make<TPopupMenu>();
    FViewMarkersBarPopupMenu->Name = u"ViewMarkersBarPopupMenu";
    FViewMarkersBarPopupMenu->OnPopup = [this](TPopupMenu&) { ViewMarkersBarPopupMenuPopup(); };
    TMenuItem* root = FViewMarkersBarPopupMenu->Items();
    const auto add = [&](const char16_t* caption, std::function<void()> click, bool autoCheck = false) {
        TMenuItem* item = AddMenuItem(*FParts.Form, root, caption);
        item->AutoCheck = autoCheck;
        // A null click leaves OnClick unset, as for separators and for the two items below that
        // install their own handler.
        if (click)
            item->OnClick = [click = std::move(click)](TMenuItem&) { click(); };
        return item;
    };
    // With AutoCheck the check mark has already flipped when the click handler runs, so the
    // handler reads Checked() as the wanted state.
    FItems.MarkerEnableItem = add(u"有効(&E)", [this] { MarkerEnableClick(); }, true);
    add(u"-", nullptr);
    // Run from here, they are not recorded as the commands.
    add(u"すべて有効(&A)", [this] { FLater.SetAllMarkersEnabled(true); });
    add(u"すべて無効(&D)", [this] { FLater.SetAllMarkersEnabled(false); });
    add(u"-", nullptr);
    FItems.MarkerEnableGroupItem = add(u"グループを有効(&G)", [this] { MarkerGroupClick(true); });
    FItems.MarkerDisableGroupItem = add(u"グループを無効(&O)", [this] { MarkerGroupClick(false); });
    add(u"-", nullptr);
    add(u"削除(&L)", [this] { MarkerDeleteClick(); });
    TMenuItem* deleteAll = add(u"すべて削除(&T)", nullptr);
    // Posted because the command asks a question and frees buttons, among them the one this menu
    // is open on.
    deleteAll->OnClick = [this](TMenuItem&) { FPostItemCommand(TPopupItemCommand::MarkerDeleteAll); };
    add(u"-", nullptr);
    // The lambda reads the item from FItems when clicked, by which time the assignment on this
    // line is done; capturing the pointer itself would capture null.
    FItems.MarkerWholeWordItem = add(u"単語のみ一致(&W)", [this] { MarkerFlagClick(FItems.MarkerWholeWordItem, MarkerFlag::WholeWord); }, true);
    FItems.MarkerMatchCaseItem = add(u"大文字小文字を区別(&M)", [this] { MarkerFlagClick(FItems.MarkerMatchCaseItem, MarkerFlag::MatchCase); }, true);
    FItems.MarkerRegExItem = add(u"正規表現(&X)", [this] { MarkerFlagClick(FItems.MarkerRegExItem, MarkerFlag::RegEx); }, true);
    // Has no AutoCheck: the click flips the stored value, and the check mark is taken from it the
    // next time the menu opens.
    FItems.MarkerAroundItem = add(u"折り返しあり(&U)", [this] { SetMarkerWrapAround(!MarkerWrapAround()); });
    add(u"-", nullptr);
    add(u"前を検索(&P)", [this] { MarkerFindClick(TMarkerFind::Previous); });
    add(u"次を検索(&N)", [this] { MarkerFindClick(TMarkerFind::Next); });
    FItems.MarkerFindAllItem = add(u"すべて検索(&F)", [this] { MarkerFindClick(TMarkerFind::All); });
    add(u"置換(&R)...", [this] { MarkerFindClick(TMarkerFind::Replace); });
    add(u"-", nullptr);
    TMenuItem* customize = add(u"マーカーの設定(&C)...", nullptr);
    customize->OnClick = [this](TMenuItem& sender) {
        // Has to be set before the command is posted. ViewMarkerCustomizeActionExecute sees a menu
        // item there and opens the dialog on this menu's marker.
        if (TAction* action = FParts.Action(u"ViewMarkerCustomizeAction"))
            action->ActionComponent = &sender;
        FPostItemCommand(TPopupItemCommand::MarkerCustomize);
    };
}

// Also null when the menu opened on something other than a marker button, so callers have to test
// the result.
TMarkerToolButton* TMarkerMenu::PopupMarkerButton() const
{
    return dynamic_cast<TMarkerToolButton*>(FViewMarkersBarPopupMenu->PopupComponent());
}

void TMarkerMenu::ViewMarkersBarPopupMenuPopup()
{
    TMenuItem* root = FViewMarkersBarPopupMenu->Items();
    // Starts from everything shown, so an item hidden at an earlier opening comes back when its
    // condition holds again.
    for (int i = 0; i < root->Count(); ++i)
        root->Items(i)->SetVisible(true);
    FItems.MarkerEnableGroupItem->SetVisible(FMarkersHaveGroups);
    FItems.MarkerDisableGroupItem->SetVisible(FMarkersHaveGroups);
    const TProgramSettings* settings = FDoor.Settings();
    // Finding all needs multiple selections; without settings to ask, the item stays visible.
    FItems.MarkerFindAllItem->SetVisible(!settings || settings->NotePadOptions.MultiSelectEnabled);
    const TMarkerToolButton* button = PopupMarkerButton();
    // Without a marker button no flag is set and the four flag items are unchecked. A marker fresh
    // from AddMarker shows Enabled and match case checked, whole word and regular expression not.
    const uint8_t flags = button ? button->Flags : 0;
    FItems.MarkerEnableItem->SetChecked((flags & MarkerFlag::Enabled) != 0);
    FItems.MarkerWholeWordItem->SetChecked((flags & MarkerFlag::WholeWord) != 0);
    FItems.MarkerMatchCaseItem->SetChecked((flags & MarkerFlag::MatchCase) != 0);
    FItems.MarkerRegExItem->SetChecked((flags & MarkerFlag::RegEx) != 0);
    FItems.MarkerAroundItem->SetChecked(MarkerWrapAround());
}

// The main state's value wins while it exists; the member is the fallback.
bool TMarkerMenu::MarkerWrapAround() const noexcept
{
    return MainState ? MainState->MarkerWrapAround : FMarkerWrapAround;
}

void TMarkerMenu::SetMarkerWrapAround(bool value) noexcept
{
    // The searches read the program-wide value; this one stands in outside the main form's life.
    FMarkerWrapAround = value;
    if (MainState)
        MainState->MarkerWrapAround = value;
}

// Call it after the button's flags are written, because the owner rebuilds its list from the
// buttons.
void TMarkerMenu::ApplyMarkerChange()
{
    if (OnMarkersChanged)
        OnMarkersChanged();
}

void TMarkerMenu::SetMarkerEnabled(TMarkerToolButton& button, bool enabled)
{
    button.Flags = static_cast<uint8_t>(enabled ? button.Flags | MarkerFlag::Enabled : button.Flags & ~MarkerFlag::Enabled);
    // A disabled marker shows image 8, the one after the colours 0 to 7; Kind is kept for enabling
    // it again.
    button.SetImageIndex(enabled ? button.Kind : 8);
}

void TMarkerMenu::MarkerEnableClick()
{
    TMarkerToolButton* button = PopupMarkerButton();
    if (!button)
        return;
    SetMarkerEnabled(*button, FItems.MarkerEnableItem->Checked());
    ApplyMarkerChange();
    FLater.UpdateChevronMenu();
}

void TMarkerMenu::MarkerGroupClick(bool enable)
{
    TMarkerToolButton* button = PopupMarkerButton();
    // The button's index is used below as a place on the Markers bar, so a button on another bar
    // must not get through.
    if (!button || button->ToolBar() != FParts.ToolBar(TWindowBar::Markers))
        return;
    // A plain bool array, because std::vector<bool> packs its bits and cannot be viewed as a span
    // of bool. For marker, marker, separator, marker it holds false, false, true, false.
    std::unique_ptr<bool[]> separators = std::make_unique<bool[]>(static_cast<size_t>(FParts.ToolBar(TWindowBar::Markers)->ButtonCount()));
    for (int i = 0; i < FParts.ToolBar(TWindowBar::Markers)->ButtonCount(); ++i)
        separators[static_cast<size_t>(i)] = FParts.ToolBar(TWindowBar::Markers)->Buttons(i)->Style() == TToolButtonStyle::tbsSeparator;
    const TButtonRun group = MarkerGroupRun(
        std::span<const bool>(separators.get(), static_cast<size_t>(FParts.ToolBar(TWindowBar::Markers)->ButtonCount())), button->Index());
    // Last belongs to the group, hence the <= in the loop.
    for (int i = group.First; i <= group.Last; ++i)
        if (auto* marker = dynamic_cast<TMarkerToolButton*>(FParts.ToolBar(TWindowBar::Markers)->Buttons(i)))
            SetMarkerEnabled(*marker, enable);
    ApplyMarkerChange();
    FLater.UpdateChevronMenu();
}

void TMarkerMenu::MarkerDeleteClick()
{
    // Fetched before the menu is closed. Closing it and letting the pending messages run comes
    // next, so that the button is not freed under an open menu.
    TMarkerToolButton* button = PopupMarkerButton();
    ::EndMenu();
    Application().ProcessMessages();
    if (button && button->Owner())
        button->Owner()->FreeComponent(button);
    ApplyMarkerChange();
}

void TMarkerMenu::MarkerFlagClick(TMenuItem* item, uint8_t flag)
{
    TMarkerToolButton* button = PopupMarkerButton();
    if (!button)
        return;
    // Touches the one given bit: clearing match case on an enabled marker leaves it enabled.
    button->Flags = static_cast<uint8_t>(item->Checked() ? button->Flags | flag : button->Flags & ~flag);
    ApplyMarkerChange();
}

void TMarkerMenu::MarkerFindClick(TMarkerFind find)
{
    const TMarkerToolButton* button = PopupMarkerButton();
    TEditorForm* document = FServices.GetActiveEditor();
    // The search works on the active document and does nothing without a marker button, a document
    // or a handler.
    if (button && document && OnFindMarker)
        OnFindMarker(document, *button, find);
}
