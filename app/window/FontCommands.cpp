// The View > Font submenu: its refresh, the recent fonts, the size steps and the font dialog.
#include "app/window/FontCommands.h"

#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/ChildFormHost.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/ViewRules.h"
#include "app/window/WindowCommands.h"
#include "app/window/WindowParts.h"
#include "base/Numbers.h"
#include "editor/view/FontUtils.h"
#include "ui/controls/StatusBar.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Graphics.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"


namespace {

// Bind and ViewFontActionExecute both run over this many slots, so the action list needs an action
// for each of them; entries of FontList past the sixteenth get no menu item.
constexpr int RecentFontSlots = 16;

// Slots count from zero and action names from one: slot 0 gives ViewFont1Action, slot 15 gives
// ViewFont16Action.
String FontActionName(int slot) { return u"ViewFont" + IntToStr(slot + 1) + u"Action"; }

// The font at the top of the recent fonts, through the main form when there is one.
void AddRecentFont(TProgramSettings& settings, const String& name, int height)
{
    if (ShellMain)
        ShellMain->AddRecentFont(name, height);
    else
        AddRecentFontTo(settings.FontList, name, height);
}

} // namespace

void TFontCommands::Bind()
{
    const auto bind = [this](const String& name, std::function<void(TAction&)> run) { BindAction(*FParts.ActionList, name, std::move(run)); };
    bind(u"ViewFontAction", [this](TAction&) { ViewFontActionExecute(); });
    // One handler serves all the slots and tells them apart by the sender's Tag, not by its name,
    // so each action's Tag has to hold its zero-based slot.
    for (int slot = 0; slot < RecentFontSlots; ++slot)
        bind(FontActionName(slot), [this](TAction& sender) { ViewFont1ActionExecute(sender); });
    bind(u"ViewIncFontSizeAction", [this](TAction&) { ViewIncFontSizeActionExecute(); });
    bind(u"ViewDecFontSizeAction", [this](TAction&) { ViewDecFontSizeActionExecute(); });
    bind(u"ViewResetFontSizeAction", [this](TAction&) { ViewResetFontSizeActionExecute(); });
    bind(u"ViewSetDefaultFontSizeAction", [this](TAction&) { ViewSetDefaultFontSizeActionExecute(); });
    bind(u"ViewFontCustomizeAction", [this](TAction&) { ViewFontCustomizeActionExecute(); });
}

// Hands out the settings' own font object, not a copy: a change made through the pointer is
// already a change of the setting. Null when there are no settings.
TFont* TFontCommands::EditorFont()
{
    TProgramSettings* settings = FDoor.Settings();
    return settings ? settings->NotePadOptions.Font : nullptr;
}

// Pushes the settings' font to the open documents, so callers change the font first and call this
// afterwards. They pass true when the face may have changed and false when only the height did.
void TFontCommands::ApplyEditorFont(bool reevaluateDWrite)
{
    const TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return;
    if (EditorForms)
        for (TEditorForm* document : *EditorForms)
            ApplyDocumentFont(document, settings->NotePadOptions, reevaluateDWrite, settings->Options.DWriteEnabled);
    FDoor.AnnounceModeChangedToAllWindows();
}

void TFontCommands::ViewFontActionExecute()
{
    TProgramSettings* settings = FDoor.Settings();
    TFont* font = EditorFont();
    if (!settings || !font)
        return;
    Application().ProcessMessages();
    // The current font is always the first entry.
    AddRecentFont(*settings, font->Name(), font->Height());
    // Slots without an entry are enabled too; the loop below hides them, so visibility alone
    // decides what the menu offers.
    for (int slot = 0; slot < RecentFontSlots; ++slot)
        FParts.Action(FontActionName(slot))->SetEnabled(true);
    for (const char16_t* name : {u"ViewResetFontSizeAction", u"ViewSetDefaultFontSizeAction", u"ViewFontCustomizeAction"})
        FParts.Action(name)->SetEnabled(true);
    FParts.Action(u"ViewIncFontSizeAction")->SetEnabled(CanEnlargeFont(font->Height()));
    FParts.Action(u"ViewDecFontSizeAction")->SetEnabled(CanShrinkFont(font->Height()));
    const TStringList& fonts = settings->FontList;
    for (int slot = 0; slot < RecentFontSlots; ++slot) {
        TAction* action = FParts.Action(FontActionName(slot));
        if (slot < fonts.Count()) {
            // The list keeps each entry's height as an integer in its object slot. Slot 0 takes
            // the height from the live font instead, since it stands for the current one.
            const int height = slot == 0 ? font->Height() : static_cast<int>(fonts.Objects(slot));
            action->SetVisible(true);
            action->SetHint(fonts[slot]);
            action->SetCaption(RecentFontCaption(slot, fonts[slot], height));
        } else {
            // With three recent fonts, slots 3 to 15 end up here and lose the hint and caption of
            // an earlier, longer list.
            action->SetVisible(false);
            action->SetHint(u"");
            action->SetCaption(u"");
        }
    }
}

void TFontCommands::ViewFont1ActionExecute(TAction& sender)
{
    TProgramSettings* settings = FDoor.Settings();
    TFont* font = EditorFont();
    if (!settings || !font || settings->FontList.Count() == 0)
        return;
    const int slot = sender.Tag;
    // The list may be shorter than the number of slots, so the Tag is checked against its present
    // count before it is used as an index.
    if (slot < 0 || slot >= settings->FontList.Count())
        return;
    // Name and height are read out before AddRecentFont below changes the list, after which the
    // same slot may hold another font.
    const String name = settings->FontList[slot];
    const int height = static_cast<int>(settings->FontList.Objects(slot));
    font->SetName(name);
    // The character set depends on the face, so it is looked up again whenever the name changes.
    font->SetCharset(GetFontCharset(name));
    // A stored height of 0 means none was recorded: the font keeps its current size and only the
    // face changes.
    if (height != 0)
        font->SetHeight(height);
    ApplyEditorFont(true);
    // Records the font's resulting values, not the entry's, so an entry with height 0 is added
    // with the height really in use.
    AddRecentFont(*settings, font->Name(), font->Height());
}

void TFontCommands::ShowFontSizeStatus()
{
    const TProgramSettings* settings = FDoor.Settings();
    TFont* font = EditorFont();
    if (!settings || !font)
        return;
    // The window's passing status text: the hide timer clears it from the first panel.
    const String text = FontSizeStatusText(font->Name(), font->Height(), settings->DefaultFontHeight);
    if (FParts.StatusBarControl->Panels().Count() > 0)
        FParts.StatusBarControl->Panels()[0].SetText(text);
    FServices.StatusMessageShown(text);
}

void TFontCommands::StepFontSize(bool larger)
{
    if (TFont* font = EditorFont()) {
        font->SetHeight(larger ? LargerFontHeight(font->Height()) : SmallerFontHeight(font->Height()));
        ApplyEditorFont(false);
        ShowFontSizeStatus();
    }
    // Stands outside the condition, so the command is recorded even when there is no font to
    // change.
    FServices.RecordCommand(larger ? u"ViewIncFontSizeAction" : u"ViewDecFontSizeAction");
}

void TFontCommands::ViewIncFontSizeActionExecute() { StepFontSize(true); }

void TFontCommands::ViewDecFontSizeActionExecute() { StepFontSize(false); }

void TFontCommands::ViewResetFontSizeActionExecute()
{
    const TProgramSettings* settings = FDoor.Settings();
    if (TFont* font = EditorFont(); font && settings) {
        font->SetHeight(settings->DefaultFontHeight);
        ApplyEditorFont(false);
    }
    FServices.RecordCommand(u"ViewResetFontSizeAction");
}

void TFontCommands::ViewSetDefaultFontSizeActionExecute()
{
    TProgramSettings* settings = FDoor.Settings();
    // Only the default moves; the font itself stays as it is, so nothing has to be applied to the
    // documents. A later reset returns to this height.
    if (TFont* font = EditorFont(); font && settings)
        settings->DefaultFontHeight = font->Height();
    FServices.RecordCommand(u"ViewSetDefaultFontSizeAction");
}

void TFontCommands::ViewFontCustomizeActionExecute()
{
    TProgramSettings* settings = FDoor.Settings();
    TFont* font = EditorFont();
    IWindowProgram* program = WindowServices().Program;
    // The tests run left to right, so the dialog opens only once settings, font and program are
    // known to exist; a false result ends the command with nothing applied, listed or written.
    if (!settings || !font || !program || !program->ExecuteFontCustomize(*FParts.Form, settings->Options, *font))
        return;
    ApplyEditorFont(true);
    AddRecentFont(*settings, font->Name(), font->Height());
    // Comes after AddRecentFont so that the new entry is already in the list when the settings are
    // written.
    if (ShellMain)
        ShellMain->WriteSettings(1); // the fonts
}
