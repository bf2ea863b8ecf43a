// TChildForm: the View > Font submenu. The editor font is part of the shared editor options, so every
// font command changes every editor of every window.
#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/window/ChildForm.h"
#include "app/window/ViewDialogs.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/ViewRules.h"
#include "base/Numbers.h"
#include "editor/view/FontUtils.h"
#include "ui/controls/StatusBar.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Graphics.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"

// Runs the font commands on the one TFont held in the program settings. Commands that alter the
// font change that object in place, then call ApplyEditorFont to pass it to the editors and
// announce the change; those that choose a font also add it to the recent fonts.
// ViewFontActionExecute refreshes the submenu, whose slots are positions in that recent list. The
// customize dialog is reached through the function variable below, and while it is empty that
// command does nothing.
std::function<bool(TChildForm& window, TOptions& options, TFont& font)> ExecuteFontCustomizeDialog;

namespace {

// An action must exist for every slot, because ViewFontActionExecute uses the result of each
// lookup without a test.
constexpr int RecentFontSlots = 16;

// Slots count from 0 but names from 1: slot 0 is "ViewFont1Action" and slot 15 is
// "ViewFont16Action".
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

void TChildForm::BindFontCommands()
{
    const auto bind = [this](const String& name, std::function<void(TAction&)> run) { BindAction(*ActionList, name, std::move(run)); };
    bind(u"ViewFontAction", [this](TAction&) { ViewFontActionExecute(); });
    // All slots share one handler, which tells them apart by the sender's Tag; the Tag must
    // therefore hold the slot counted from 0, not the number in the name.
    for (int slot = 0; slot < RecentFontSlots; ++slot)
        bind(FontActionName(slot), [this](TAction& sender) { ViewFont1ActionExecute(sender); });
    bind(u"ViewIncFontSizeAction", [this](TAction&) { ViewIncFontSizeActionExecute(); });
    bind(u"ViewDecFontSizeAction", [this](TAction&) { ViewDecFontSizeActionExecute(); });
    bind(u"ViewResetFontSizeAction", [this](TAction&) { ViewResetFontSizeActionExecute(); });
    bind(u"ViewSetDefaultFontSizeAction", [this](TAction&) { ViewSetDefaultFontSizeActionExecute(); });
    bind(u"ViewFontCustomizeAction", [this](TAction&) { ViewFontCustomizeActionExecute(); });
}

// Hands out the settings' own font, not a copy, so a change through the pointer is a change to the
// setting. Null when there are no settings, which callers test for.
TFont* TChildForm::EditorFont()
{
    TProgramSettings* settings = Settings();
    return settings ? settings->NotePadOptions.Font : nullptr;
}

// Callers pass true when the typeface may have changed (a recent font or the dialog) and false
// when only the height did. The announcement goes out even if there is no list of editors.
void TChildForm::ApplyEditorFont(bool reevaluateDWrite)
{
    const TProgramSettings* settings = Settings();
    if (!settings)
        return;
    if (EditorForms)
        for (TEditorForm* document : *EditorForms)
            ApplyDocumentFont(document, settings->NotePadOptions, reevaluateDWrite, settings->Options.DWriteEnabled);
    AnnounceModeChangedToAllWindows();
}

void TChildForm::ViewFontActionExecute()
{
    TProgramSettings* settings = Settings();
    TFont* font = EditorFont();
    if (!settings || !font)
        return;
    Application().ProcessMessages();
    // The current font is always the first entry.
    AddRecentFont(*settings, font->Name(), font->Height());
    for (int slot = 0; slot < RecentFontSlots; ++slot)
        Action(FontActionName(slot))->SetEnabled(true);
    for (const char16_t* name : {u"ViewResetFontSizeAction", u"ViewSetDefaultFontSizeAction", u"ViewFontCustomizeAction"})
        Action(name)->SetEnabled(true);
    // At the size limits the matching command is greyed; this is worked out anew each time the
    // submenu is refreshed.
    Action(u"ViewIncFontSizeAction")->SetEnabled(CanEnlargeFont(font->Height()));
    Action(u"ViewDecFontSizeAction")->SetEnabled(CanShrinkFont(font->Height()));
    const TStringList& fonts = settings->FontList;
    for (int slot = 0; slot < RecentFontSlots; ++slot) {
        TAction* action = Action(FontActionName(slot));
        if (slot < fonts.Count()) {
            // The list keeps each height as an integer in the entry's object slot. The first entry
            // is the current font, so its height is read from the font itself.
            const int height = slot == 0 ? font->Height() : static_cast<int>(fonts.Objects(slot));
            action->SetVisible(true);
            action->SetHint(fonts[slot]);
            action->SetCaption(RecentFontCaption(slot, fonts[slot], height));
        } else {
            // With three recent fonts, slots 3 to 15 are hidden and lose the texts of an earlier,
            // longer list.
            action->SetVisible(false);
            action->SetHint(u"");
            action->SetCaption(u"");
        }
    }
}

void TChildForm::ViewFont1ActionExecute(TAction& sender)
{
    TProgramSettings* settings = Settings();
    TFont* font = EditorFont();
    if (!settings || !font || settings->FontList.Count() == 0)
        return;
    const int slot = sender.Tag;
    // The list may be shorter than the number of slots, so the Tag is checked against its present
    // length.
    if (slot < 0 || slot >= settings->FontList.Count())
        return;
    const String name = settings->FontList[slot];
    const int height = static_cast<int>(settings->FontList.Objects(slot));
    font->SetName(name);
    font->SetCharset(GetFontCharset(name));
    // A stored height of 0 means none is known: the typeface changes and the current size stays.
    if (height != 0)
        font->SetHeight(height);
    ApplyEditorFont(true);
    // Reorders the recent list, so slot numbers shift and the captions are stale until
    // ViewFontActionExecute runs again.
    AddRecentFont(*settings, font->Name(), font->Height());
}

void TChildForm::ShowFontSizeStatus()
{
    const TProgramSettings* settings = Settings();
    TFont* font = EditorFont();
    if (!settings || !font)
        return;
    // The window's passing status text: the hide timer clears it from the first panel.
    ChordText = FontSizeStatusText(font->Name(), font->Height(), settings->DefaultFontHeight);
    if (StatusBarControl->Panels().Count() > 0)
        StatusBarControl->Panels()[0].SetText(ChordText);
    // Switching the timer off and on restarts its interval, so during repeated steps the text
    // stays until a full interval after the last one.
    HideStatusTextTimer->SetEnabled(false);
    HideStatusTextTimer->SetEnabled(true);
}

void TChildForm::StepFontSize(bool larger)
{
    if (TFont* font = EditorFont()) {
        font->SetHeight(larger ? LargerFontHeight(font->Height()) : SmallerFontHeight(font->Height()));
        ApplyEditorFont(false);
        ShowFontSizeStatus();
    }
    // Recorded under the action's own name, even when there was no font to change.
    RecordCommand(larger ? u"ViewIncFontSizeAction" : u"ViewDecFontSizeAction");
}

void TChildForm::ViewIncFontSizeActionExecute() { StepFontSize(true); }

void TChildForm::ViewDecFontSizeActionExecute() { StepFontSize(false); }

void TChildForm::ViewResetFontSizeActionExecute()
{
    const TProgramSettings* settings = Settings();
    if (TFont* font = EditorFont(); font && settings) {
        font->SetHeight(settings->DefaultFontHeight);
        // The typeface is untouched, so no DirectWrite re-evaluation is asked for; unlike a size
        // step, a reset shows no status text.
        ApplyEditorFont(false);
    }
    RecordCommand(u"ViewResetFontSizeAction");
}

void TChildForm::ViewSetDefaultFontSizeActionExecute()
{
    TProgramSettings* settings = Settings();
    // Only the reference height moves. The editors keep their font, so nothing is applied or
    // announced; later resets and the size status text use the new value.
    if (TFont* font = EditorFont(); font && settings)
        settings->DefaultFontHeight = font->Height();
    RecordCommand(u"ViewSetDefaultFontSizeAction");
}

void TChildForm::ViewFontCustomizeActionExecute()
{
    TProgramSettings* settings = Settings();
    TFont* font = EditorFont();
    // The tests run left to right: the function variable is checked before the call, since calling
    // an empty std::function throws. The dialog gets the live options and font, and a false result
    // skips applying, the recent list and saving.
    if (!settings || !font || !ExecuteFontCustomizeDialog || !ExecuteFontCustomizeDialog(*this, settings->Options, *font))
        return;
    ApplyEditorFont(true);
    AddRecentFont(*settings, font->Name(), font->Height());
    if (ShellMain)
        ShellMain->WriteSettings(1); // the fonts
}
