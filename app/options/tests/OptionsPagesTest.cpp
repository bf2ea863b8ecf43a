// The options pages' rules under Wine: the spelling places' "all" box, the enabling of the auto-save,
// tab and general pages as their boxes are clicked, the folder button, clearing the histories (not
// undone by Cancel), a picture path dropped on its box kept as dropped, and the colour buttons that open
// the program's one colour dialog.
#include "OptionsDialogFixture.h"

#include "app/options/OptionsForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "engine/language/tests/TestFolder.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/SpinEditEx.h"

#include <gtest/gtest.h>

namespace {

// Drives the pages of the open options dialog from inside Run's callback, by button clicks, direct
// handler calls and replaced hooks such as OnSelectFolder, and notes the state of the controls
// between steps. Run yields true when the callback sets mrOk and false for mrCancel, so the tests
// can tell settings stored by OK from effects that take place at once. Stored options are read
// from Program, while the histories live in State, which the global MainState points to during a
// test. ColourDialogMain stands in for the main form where a colour button needs one.
struct OptionsPagesTest : OptionsDialogFixture {
    TMainState State;

    void SetUp() override
    {
        OptionsDialogFixture::SetUp();
        PumpFirst = false;
        MainState = &State;
    }
    void TearDown() override
    {
        // The global must not keep pointing at State, which is destroyed together with this
        // fixture object.
        MainState = nullptr;
        OptionsDialogFixture::TearDown();
    }
};

// The main form's answers: only its colour dialog, which records how it was asked and picks a colour.
class ColourDialogMain final : public IMain {
public:
    // The overrides up to ExecuteColorDialog do nothing or return null; they exist so that the
    // class can be instantiated.
    void ReadSettings(uint8_t, const String&) override {}
    void WriteSettings(uint8_t) override {}
    TEditorForm* ProcessCommandLineArg(TChildForm*, const String&, TFileEncoding, int, int) override { return nullptr; }
    void AddRecentFont(const String&, int) override {}
    void AddRecentFile(const String&) override {}
    void AddRecentClosedFile(const String&) override {}
    TEditorForm* OpenFile(TChildForm*, const String&, TFileEncoding, int, int, bool, const String&, TDateTime,
                          const String&, const String&, bool) override
    {
        return nullptr;
    }
    TChildForm* GetFocusedChildForm() override { return nullptr; }
    TChildForm* GetCurrentChildForm() override { return nullptr; }
    TEditorForm* GetFocusedEditor() override { return nullptr; }
    TEditorForm* GetCurrentEditor() override { return nullptr; }
    void ReplaceRegExEngine() override {}
    // The colour goes both ways: it arrives as the preset and leaves as the choice, so it has to
    // be recorded before it is overwritten. Returning true stands for a dialog closed with OK.
    bool ExecuteColorDialog(uint32_t& color, TWinControl* owner) override
    {
        Presets.push_back(color);
        Owners.push_back(owner);
        color = Chosen;
        return true;
    }
    uint32_t Chosen = 0x345678;
    // Presets and Owners grow together, so the same index in both belongs to the same call.
    std::vector<uint32_t> Presets;
    std::vector<TWinControl*> Owners;
};

// BM_CLICK makes the button act as if the user had clicked it, notification included. The messages
// are pumped afterwards so that posted follow-ups are handled before the caller reads a state.
void Click(TCheckBox& box)
{
    ::SendMessageW(box.Handle(), BM_CLICK, 0, 0);
    PumpMessages(3);
}

TEST_F(OptionsPagesTest, SpellingAllBoxFollowsThePlacesAndSetsThem)
{
    Program.Options.SpellEnabled = true;
    // One bit for each of the eight places, so the page opens with them all ticked.
    Program.Options.SpellOptions = 0xFF;
    // The state of the "all" box at the start and after each of the three clicks, in that order.
    std::vector<TCheckBoxState> master;
    int setAfterAll = 0;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        form.ShowPage(u"SpellingTabSheet");
        master.push_back(controls.SpellAllCheckBox()->State());
        // Clears one place and leaves seven of eight set, which must turn the "all" box grey.
        Click(*controls.SpellPlaceCheckBoxes()[3]);
        master.push_back(controls.SpellAllCheckBox()->State());
        Click(*controls.SpellAllCheckBox());
        master.push_back(controls.SpellAllCheckBox()->State());
        for (OptionCheckBox* box : controls.SpellPlaceCheckBoxes())
            setAfterAll += box->Checked();
        // Now fully checked, the "all" box clears the places when clicked; OK then stores 0.
        Click(*controls.SpellAllCheckBox());
        master.push_back(controls.SpellAllCheckBox()->State());
        form.SetModalResult(mrOk);
    }));
    EXPECT_EQ(master, (std::vector<TCheckBoxState>{TCheckBoxState::cbChecked, TCheckBoxState::cbGrayed,
                                                    TCheckBoxState::cbChecked, TCheckBoxState::cbUnchecked}));
    EXPECT_EQ(setAfterAll, 8) << "the grayed box, clicked, checks all eight";
    EXPECT_EQ(Program.Options.SpellOptions, 0);
}

TEST_F(OptionsPagesTest, EnablingFollowsTheBoxesAsTheyAreClicked)
{
    Program.Options.AutoSaveEnabled = false;
    // The folder option is on while auto-save itself is off, so the folder controls being disabled
    // shows that the main switch wins.
    Program.Options.AutoSaveToFolder = true;
    Program.Options.TabAdjust = 0;
    Program.Options.WrapMode = 0;
    Program.Options.SpellEnabled = false;
    bool renameOff = false, folderOff = false, renameOn = false, widthOff = false, widthOn = false;
    bool marginOff = false, marginOn = false, spellOff = false;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        renameOff = !controls.AutoSaveRenameIfSameNameExistsCheckBox()->Enabled();
        folderOff = !controls.AutoSaveFolderEdit()->Enabled() && !controls.AutoSaveFolderButton()->Enabled();
        controls.AutoSaveEnabledCheckBox()->SetChecked(true); // fires its click handler as a click does
        renameOn =
            controls.AutoSaveRenameIfSameNameExistsCheckBox()->Enabled() && controls.AutoSaveFolderButton()->Enabled();
        widthOff = !controls.TabWidthSpinEdit()->Enabled();
        // Windows sends no CBN_SELCHANGE for a selection made by code, so the change handler is
        // called by hand here and for the wrap mode below.
        controls.TabAdjustComboBox()->SetItemIndex(2);
        controls.TabAdjustComboBox()->OnChange(*controls.TabAdjustComboBox());
        widthOn = controls.TabWidthSpinEdit()->Enabled();
        marginOff = !controls.LineMarginSpinEdit()->Enabled();
        controls.WrapModeComboBox()->SetItemIndex(1);
        controls.WrapModeComboBox()->OnChange(*controls.WrapModeComboBox());
        marginOn = controls.LineMarginSpinEdit()->Enabled();
        spellOff = !controls.SpellAllCheckBox()->Enabled() && !controls.SpellPlaceCheckBoxes()[0]->Enabled();
        form.SetModalResult(mrOk);
    }));
    EXPECT_TRUE(renameOff);
    EXPECT_TRUE(folderOff);
    EXPECT_TRUE(renameOn);
    EXPECT_TRUE(widthOff);
    EXPECT_TRUE(widthOn);
    EXPECT_TRUE(marginOff);
    EXPECT_TRUE(marginOn);
    EXPECT_TRUE(spellOff);
    EXPECT_TRUE(Program.Options.AutoSaveEnabled);
    EXPECT_EQ(Program.Options.TabAdjust, 2);
}

TEST_F(OptionsPagesTest, FolderButtonHistoryClearAndPictureDrop)
{
    State.Settings.Search.FindText = u"needle";
    State.Settings.Search.FindList.Add(u"needle");
    State.Settings.Search.ReplaceList.Add(u"kept");
    State.Settings.FontList.Add(u"IPAGothic");
    String folder, dropped, droppedFiles;
    // A marker that differs from the empty string, so a hook that was never called cannot pass for
    // one that was offered no folder.
    String browsedFrom = u"unset";
    EXPECT_FALSE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        form.OnSelectFolder = [&](const String&, String& chosen) {
            browsedFrom = chosen;
            chosen = u"C:\\saves";
            return true;
        };
        controls.AutoSaveFolderEdit()->SetText(u"Z:\\no\\such\\folder");
        form.FolderButtonClick(true);
        folder = controls.AutoSaveFolderEdit()->Text();
        // Answers Yes to whatever the form asks, so no real message box waits for a user.
        form.OnMessageBox = [](const String&, UINT) { return IDYES; };
        // Boxes 0 and 6 are ticked and box 1 is not: the find and font lists must be emptied while
        // the replace list keeps its entry.
        controls.HistoryClearCheckBoxes()[0]->SetChecked(true);
        controls.HistoryClearCheckBoxes()[1]->SetChecked(false);
        controls.HistoryClearCheckBoxes()[6]->SetChecked(true);
        form.ClearButtonClick();
        form.GraphicDropText(u"C:\\pictures\\\"a\" b.png");
        dropped = controls.GraphicEdit()->Text();
        // Of two dropped files the edit takes the first.
        TStringList files;
        files.Add(u"C:\\one.png");
        files.Add(u"C:\\two.png");
        form.GraphicDropFiles(files);
        droppedFiles = controls.GraphicEdit()->Text();
        form.SetModalResult(mrCancel);
    }));
    EXPECT_EQ(browsedFrom, u"") << "a folder that does not exist is not offered";
    EXPECT_EQ(folder, u"C:\\saves\\");
    EXPECT_EQ(dropped, u"C:\\pictures\\\"a\" b.png") << "kept as dropped, not escaped";
    EXPECT_EQ(droppedFiles, u"C:\\one.png");
    EXPECT_EQ(State.Settings.Search.FindList.Count(), 0) << "cleared at once, Cancel does not undo it";
    // Clearing the find history empties the current search text as well, not just the list.
    EXPECT_EQ(State.Settings.Search.FindText, u"");
    EXPECT_EQ(State.Settings.Search.ReplaceList.Count(), 1);
    EXPECT_EQ(State.Settings.FontList.Count(), 0);
}

TEST_F(OptionsPagesTest, TheColourButtonsOpenTheProgramsOneColourDialog)
{
    ColourDialogMain main;
    ShellMain = &main;
    TWinControl* form = nullptr;
    TColor foreBefore = clNone, foreAfter = clNone, tabAfter = clNone;
    EXPECT_FALSE(Run([&](TOptionsForm& f) {
        form = &f;
        // Replaces the keyboard query, so a Ctrl key held down while the tests run cannot change
        // the outcome.
        f.IsCtrlDown = [] { return false; };
        // The theme page's text colour button on the row "Comment".
        f.ShowPage(u"DisplayTabSheet");
        Controls(f).DisplayListView()->Items().Item(10)->SetSelected(true);
        // Read after the row is selected, since the selection decides the working colour, and
        // before the click replaces it.
        foreBefore = f.CurrentForeColor;
        f.ForeColorButtonClick();
        foreAfter = f.CurrentForeColor;
        // The active tab's colour button, on a system colour: the dialog opens with its value now.
        f.ActiveTabColorValue = static_cast<TColor>(0xFF000000u | COLOR_HIGHLIGHT);
        // Differs from the first choice, so the two buttons' results cannot be mistaken for each
        // other.
        main.Chosen = 0x0000FF;
        f.ActiveTabColorButtonClick();
        tabAfter = f.ActiveTabColorValue;
        f.SetModalResult(mrCancel);
    }));
    // Done before the ASSERT below, which may return early and would leave the global pointing at
    // a local object.
    ShellMain = nullptr;
    ASSERT_EQ(main.Presets.size(), 2u);
    // Works out the preset the dialog should have received. A top byte of FF marks a system colour
    // whose index is in the low byte: 0xFF00000D becomes GetSysColor(13). clNone becomes black,
    // and other values pass unchanged.
    const auto shown = [](TColor c) -> uint32_t {
        const auto v = static_cast<uint32_t>(c);
        return c == clNone ? 0u : (v & 0xFF000000u) == 0xFF000000u ? ::GetSysColor(static_cast<int>(v & 0xFF)) : v;
    };
    EXPECT_EQ(main.Presets[0], shown(foreBefore)) << "none opens as black, a system colour as its value now";
    EXPECT_EQ(main.Presets[1], ::GetSysColor(COLOR_HIGHLIGHT));
    // The form is gone by now; its address is compared but not followed.
    EXPECT_EQ(main.Owners, (std::vector<TWinControl*>{form, form})) << "owned by the options dialog";
    EXPECT_EQ(foreAfter, 0x345678);
    EXPECT_EQ(tabAfter, 0x0000FF);
}

} // namespace
