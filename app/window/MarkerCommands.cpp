// The View > Markers commands of an editor window.
#include "app/window/MarkerCommands.h"
#include "base/TextHelpers.h"

#include "app/window/ChildFormHost.h"
#include "app/common/TextHelpers.h"
#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/window/DocumentCaptions.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/ItemButtons.h"
#include "app/window/MarkerMenu.h"
#include "app/window/WindowDoors.h"
#include "app/window/WindowParts.h"
#include "base/Format.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/ToolBarEx.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// Runs the marker commands against one window's Markers bar, whose TMarkerToolButton objects are
// themselves the marker list. Commands that add, remove, enable, disable or delete markers edit
// the buttons first and then call MarkersChanged, which renumbers them, resizes the band and hands
// the bar to the program-wide set. SetMarkers goes the other way: it fills the bar from a list and
// leaves that set alone. The automatic marker does not use the bar and works on the open editors
// directly. The set may be null, so its users here check for it.
constexpr char16_t DeleteAllQuestion[] = u"すべてのマーカーを削除してもよろしいですか?";
// Colour indexes run from 0 to 7, so 8 is the first image after them.
// TMarkerMenu::SetMarkerEnabled uses the same number as a literal; the two must change together.
constexpr int DisabledMarkerImage = 8;

// A button goes through its owner (the bar, or the window for buttons made elsewhere).
void FreeButton(TToolButton* button)
{
    // Either branch takes the button off its bar, which the loops that clear the bar rely on.
    if (TComponent* owner = button->Owner())
        owner->FreeComponent(button);
    else
        button->SetToolBar(nullptr);
}

// The program-wide marker set, when the program has one.
IWindowMarkers* MarkerSet() { return WindowServices().Markers; }

} // namespace

// The handlers capture this, so the object has to outlive any run of the actions. Enable all and
// disable all pass true here because a run through the action is recorded; the button menu reaches
// the same methods without recording.
void TMarkerCommands::Bind()
{
    const TActionList& list = *FParts.ActionList;
    BindAction(list, u"ViewMarkersAction", [this] { ViewMarkersActionExecute(); });
    BindAction(list, u"ViewAddRemoveMarkerAction", [this] { ViewAddRemoveMarkerActionExecute(); });
    BindAction(list, u"ViewMarkerEnableAllAction", [this] { ViewMarkerEnableAllActionExecute(true); });
    BindAction(list, u"ViewMarkerDisableAllAction", [this] { ViewMarkerDisableAllActionExecute(true); });
    BindAction(list, u"ViewMarkerDeleteAllAction", [this] { ViewMarkerDeleteAllActionExecute(); });
    BindAction(list, u"ViewToggleAutoMarkerAction", [this] { ViewToggleAutoMarkerActionExecute(); });
    BindAction(list, u"ViewMarkerCustomizeAction", [this] { ViewMarkerCustomizeActionExecute(); });
}

void TMarkerCommands::ViewMarkersActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document || !document->NotePad)
        return;
    Application().ProcessMessages();
    // Adding a marker needs text to take it from, so this action alone depends on the document's
    // length; the others are enabled whenever there is an editor.
    FParts.Action(u"ViewAddRemoveMarkerAction")->SetEnabled(document->NotePad->GetTextLength() > 0);
    for (const char16_t* name : {u"ViewMarkerEnableAllAction", u"ViewMarkerDisableAllAction", u"ViewMarkerDeleteAllAction",
                                 u"ViewToggleAutoMarkerAction", u"ViewMarkerCustomizeAction"})
        FParts.Action(name)->SetEnabled(true);
    FParts.Action(u"ViewToggleAutoMarkerAction")->SetChecked(MarkerSet() && MarkerSet()->AutoMarker());
}

// The comparison is exact, so case and blanks count: "Foo" does not find "foo". The cast skips
// separators, and the first match in bar order wins.
TMarkerToolButton* TMarkerCommands::FindMarker(const String& text) const
{
    TToolBarEx& bar = *FParts.ToolBar(TWindowBar::Markers);
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (auto* button = dynamic_cast<TMarkerToolButton*>(bar.Buttons(i)); button && button->Text == text)
            return button;
    return nullptr;
}

// Puts the button on the bar but neither numbers it nor informs the marker set. Callers finish
// with NumberMarkerButtons or MarkersChanged once their buttons are all in place.
TMarkerToolButton* TMarkerCommands::AddButton(const TMarkerEntry& entry)
{
    auto* button = FParts.ToolBar(TWindowBar::Markers)->Make<TMarkerToolButton>();
    button->Text = entry.Text;
    button->Kind = entry.Kind;
    button->Flags = entry.Flags;
    button->Title = entry.Title;
    String caption = entry.Text;
    // A leading bar character in the title is not shown: "|Total" gives the caption "Total".
    // Without the Titled flag, or with an empty title, the marked text is the caption.
    if ((entry.Flags & MarkerFlag::Titled) && !entry.Title.empty())
        caption = entry.Title[0] == u'|' ? entry.Title.substr(1) : entry.Title;
    // Cutting comes first, so the limit of 20 applies to the plain text and cannot split something
    // the escaping has added.
    button->SetCaption(ReplaceTabsWithSpaces(EscapeMenuCaption(TruncateWithEllipsis(caption, 20))));
    button->AutoSize = true;
    // The hint carries the whole marked text, which the caption may have shortened or replaced by
    // a title.
    button->Hint = Format(u"%s|", {ReplaceTabsWithSpaces(entry.Text)});
    // Kind stays on the button while it is disabled, so enabling it later brings its colour image
    // back.
    button->SetImageIndex((entry.Flags & MarkerFlag::Enabled) ? entry.Kind : DisabledMarkerImage);
    button->PopupMenu = FMenu.PopupMenu();
    button->SetToolBar(FParts.ToolBar(TWindowBar::Markers));
    return button;
}

TMarkerToolButton* TMarkerCommands::AddMarker(const String& text, int index)
{
    // 0 asks for an automatic colour, which is also what a program without a marker set gets.
    const int defaultColor = MarkerSet() ? MarkerSet()->DefaultColor() : 0;
    TMarkerToolButton* button =
        AddButton({text, FDoor.NextMarkerColor(defaultColor), MarkerFlag::Enabled | MarkerFlag::MatchCase, {}});
    if (index >= 0)
        button->SetIndex(index);
    return button;
}

std::vector<TMarkerEntry> TMarkerCommands::Markers() const
{
    std::vector<TMarkerEntry> markers;
    const TToolBarEx& bar = *FParts.ToolBar(TWindowBar::Markers);
    // Separators are left out, so positions in the result match the Tag numbers and not the bar
    // indexes.
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (const auto* button = dynamic_cast<const TMarkerToolButton*>(bar.Buttons(i)))
            markers.push_back({button->Text, button->Kind, button->Flags, button->Title});
    return markers;
}

// Does not call MarkersChanged: the list given here is taken as it is and is not sent back to the
// marker set.
void TMarkerCommands::SetMarkers(const std::vector<TMarkerEntry>& markers)
{
    TToolBarEx& bar = *FParts.ToolBar(TWindowBar::Markers);
    // Runs from the end because each removal shortens the bar; the indexes still to visit stay
    // valid. Separators go as well, and the entries bring none back.
    for (int i = bar.ButtonCount() - 1; i >= 0; --i)
        FreeButton(bar.Buttons(i));
    for (const TMarkerEntry& entry : markers)
        AddButton(entry);
    NumberMarkerButtons();
    // Assigning the style it already has makes the band measure the bar again after the buttons
    // have changed.
    if (TCoolBand* band = FParts.CoolBar->FindBand(FParts.ToolBar(TWindowBar::Markers)))
        band->SetStyle(band->Style());
}

void TMarkerCommands::NumberMarkerButtons()
{
    const TToolBarEx& bar = *FParts.ToolBar(TWindowBar::Markers);
    int position = 0;
    // Counts marker buttons, not bar places: for marker, separator, marker the Tags are 0 and 1
    // although the second marker has bar index 2. The marker dialog is opened with this number.
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (auto* button = dynamic_cast<TMarkerToolButton*>(bar.Buttons(i)))
            button->Tag = position++;
}

// Call it once after a batch of button changes. The set rebuilds the windows' bars in turn, so a
// button pointer taken before the call must not be used after it.
void TMarkerCommands::MarkersChanged()
{
    // Markers() lists the buttons in bar order: that is the order of the rebuilt marker set.
    NumberMarkerButtons();
    // The band follows the buttons' sizes.
    if (TCoolBand* band = FParts.CoolBar->FindBand(FParts.ToolBar(TWindowBar::Markers)))
        band->SetStyle(band->Style());
    if (IWindowMarkers* markers = MarkerSet())
        FDoor.ApplyMarkers(*markers);
}

void TMarkerCommands::ViewAddRemoveMarkerActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document || !document->NotePad)
        return;
    TNotePadEx& editor = *document->NotePad;
    // Declared outside the callback so that it spans all selections. It also covers repeats within
    // one: the selected lines a, b, a toggle a and b once each, where a second pass over a would
    // undo the first.
    std::vector<String> handled;
    // Once per selection; a word selected by two cursors toggles once.
    editor.DoSelectionCommand(
        [&] {
            // Selected text is used as it stands, blanks included; only the word at the caret is
            // trimmed.
            const String text = editor.GetSelLength() != 0 ? editor.GetSelText() : TrimBlanks(editor.GetCurrentWord());
            if (text.empty())
                return;
            for (const String& line : SplitLines(text)) {
                if (line.empty() || std::find(handled.begin(), handled.end(), line) != handled.end())
                    continue;
                if (TMarkerToolButton* marker = FindMarker(line))
                    FreeButton(marker);
                else
                    AddMarker(line);
                handled.push_back(line);
            }
        },
        false, TMergeMode::Newest, true);
    // Waits until the last selection is done, because rebuilding the bars in between would replace
    // the buttons that FindMarker searches.
    MarkersChanged();
    FServices.RecordCommand(u"ViewAddRemoveMarkerAction");
}

void TMarkerCommands::SetAllEnabled(bool enabled)
{
    TToolBarEx& bar = *FParts.ToolBar(TWindowBar::Markers);
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (auto* button = dynamic_cast<TMarkerToolButton*>(bar.Buttons(i))) {
            // Only the Enabled bit changes; whole word, match case and the other flags survive.
            // The casts are needed because the bit operations yield int.
            if (enabled)
                button->Flags = static_cast<uint8_t>(button->Flags | MarkerFlag::Enabled);
            else
                button->Flags = static_cast<uint8_t>(button->Flags & ~MarkerFlag::Enabled);
            button->SetImageIndex(enabled ? button->Kind : DisabledMarkerImage);
        }
    MarkersChanged();
}

void TMarkerCommands::ViewMarkerEnableAllActionExecute(bool record)
{
    SetAllEnabled(true);
    if (record)
        FServices.RecordCommand(u"ViewMarkerEnableAllAction");
}

void TMarkerCommands::ViewMarkerDisableAllActionExecute(bool record)
{
    SetAllEnabled(false);
    if (record)
        FServices.RecordCommand(u"ViewMarkerDisableAllAction");
}

void TMarkerCommands::ViewMarkerDeleteAllActionExecute()
{
    TToolBarEx& bar = *FParts.ToolBar(TWindowBar::Markers);
    if (bar.ButtonCount() > 0) {
        // AskDeleteAll, when set, replaces the message box and has to return IDYES for the
        // deletion to go ahead.
        const int answer = AskDeleteAll ? AskDeleteAll(DeleteAllQuestion)
                                        : Application().MessageBox(DeleteAllQuestion, u"Vesk", MB_ICONWARNING | MB_YESNO);
        if (answer == IDYES) {
            for (int i = bar.ButtonCount() - 1; i >= 0; --i)
                FreeButton(bar.Buttons(i));
            MarkersChanged();
        }
    }
    FServices.RecordCommand(u"ViewMarkerDeleteAllAction");
}

void TMarkerCommands::ViewToggleAutoMarkerActionExecute()
{
    if (!FServices.GetActiveEditor())
        return;
    IWindowMarkers* markers = MarkerSet();
    if (markers)
        markers->SetAutoMarker(!markers->AutoMarker());
    // Read back from the set after the switch. Without a set it is false, so the loop below just
    // clears the editors' words.
    const bool on = markers && markers->AutoMarker();
    // Every editor of the program drops its automatic word and, with the marker on, takes the one at
    // its selection or caret again.
    if (EditorForms)
        for (TEditorForm* document : *EditorForms) {
            // Asked once per document, since a true result means that both panes already have
            // their word and need only repainting.
            const bool refreshed = markers && markers->RefreshAutoMarker(*document);
            for (TNotePadEx* editor : {document->NotePad, document->SubNotePad()}) {
                if (!editor)
                    continue;
                if (refreshed) {
                    editor->InvalidatePanes();
                    continue;
                }
                // Cleared first, so a pane keeps no old word when the marker has been switched
                // off.
                editor->SetAutoMarkerText(String());
                if (on) {
                    const bool hasSelection = editor->GetSelLength() != 0;
                    const String selected = hasSelection ? editor->GetSelText() : String();
                    editor->SetAutoMarkerText(AutoMarkerWord(hasSelection && editor->SelectionIsOneLine(), hasSelection,
                                                             selected, true, editor->GetCurrentWord(), false));
                }
                editor->InvalidatePanes();
            }
        }
    FServices.RecordCommand(u"ViewToggleAutoMarkerAction");
}

void TMarkerCommands::ViewMarkerCustomizeActionExecute()
{
    // From a marker button's menu the dialog opens on that marker.
    int selected = -1;
    // The button menu's item stores itself in ActionComponent before posting the command; that is
    // how this run knows it came from a menu.
    if (TAction* action = FParts.Action(u"ViewMarkerCustomizeAction"); action && action->ActionComponent) {
        if (dynamic_cast<TMenuItem*>(action->ActionComponent))
            if (const TMarkerToolButton* button = FMenu.PopupMarkerButton())
                selected = button->Tag;
        // Reset so that a later run started another way does not take this menu item for its
        // source.
        action->ActionComponent = nullptr;
    }
    IWindowMarkers* markers = MarkerSet();
    // A cancelled dialog ends here and nothing is applied.
    if (!markers || !FDoor.CustomizeMarkers(*markers, selected))
        return;
    if (FServices.GetActiveEditor())
        FDoor.ApplyMarkers(*markers);
}
