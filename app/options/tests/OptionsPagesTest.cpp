// The options pages' rules under Wine: the spelling places' "all" box, the enabling of the auto-save,
// tab and general pages as their boxes are clicked, the folder button, clearing the histories (not
// undone by Cancel) and a picture path dropped on its box kept as dropped.
#include "OptionsDialogFixture.h"

#include "app/options/OptionsForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "engine/language/tests/TestFolder.h"
#include "ui/controls/SpinEditEx.h"

#include <gtest/gtest.h>

namespace {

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
        MainState = nullptr;
        OptionsDialogFixture::TearDown();
    }
};

void Click(TCheckBox& box)
{
    ::SendMessageW(box.Handle(), BM_CLICK, 0, 0);
    PumpMessages(3);
}

} // namespace

TEST_F(OptionsPagesTest, SpellingAllBoxFollowsThePlacesAndSetsThem)
{
    Program.Options.SpellEnabled = true;
    Program.Options.SpellOptions = 0xFF;
    std::vector<TCheckBoxState> master;
    int setAfterAll = 0;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        form.ShowPage(u"SpellingTabSheet");
        master.push_back(form.SpellAllCheckBox->State());
        Click(*form.SpellPlaceCheckBoxes[3]);
        master.push_back(form.SpellAllCheckBox->State());
        Click(*form.SpellAllCheckBox);
        master.push_back(form.SpellAllCheckBox->State());
        for (OptionCheckBox* box : form.SpellPlaceCheckBoxes)
            setAfterAll += box->Checked();
        Click(*form.SpellAllCheckBox);
        master.push_back(form.SpellAllCheckBox->State());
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
    Program.Options.AutoSaveToFolder = true;
    Program.Options.TabAdjust = 0;
    Program.Options.WrapMode = 0;
    Program.Options.SpellEnabled = false;
    bool renameOff = false, folderOff = false, renameOn = false, widthOff = false, widthOn = false;
    bool marginOff = false, marginOn = false, spellOff = false;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        renameOff = !form.AutoSaveRenameIfSameNameExistsCheckBox->Enabled();
        folderOff = !form.AutoSaveFolderEdit->Enabled() && !form.AutoSaveFolderButton->Enabled();
        form.AutoSaveEnabledCheckBox->SetChecked(true); // fires its click handler as a click does
        renameOn = form.AutoSaveRenameIfSameNameExistsCheckBox->Enabled() && form.AutoSaveFolderButton->Enabled();
        widthOff = !form.TabWidthSpinEdit->Enabled();
        form.TabAdjustComboBox->SetItemIndex(2);
        form.TabAdjustComboBox->OnChange(*form.TabAdjustComboBox);
        widthOn = form.TabWidthSpinEdit->Enabled();
        marginOff = !form.LineMarginSpinEdit->Enabled();
        form.WrapModeComboBox->SetItemIndex(1);
        form.WrapModeComboBox->OnChange(*form.WrapModeComboBox);
        marginOn = form.LineMarginSpinEdit->Enabled();
        spellOff = !form.SpellAllCheckBox->Enabled() && !form.SpellPlaceCheckBoxes[0]->Enabled();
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
    String browsedFrom = u"unset";
    EXPECT_FALSE(Run([&](TOptionsForm& form) {
        form.OnSelectFolder = [&](const String&, String& chosen) {
            browsedFrom = chosen;
            chosen = u"C:\\saves";
            return true;
        };
        form.AutoSaveFolderEdit->SetText(u"Z:\\no\\such\\folder");
        form.FolderButtonClick(true);
        folder = form.AutoSaveFolderEdit->Text();
        form.OnMessageBox = [](const String&, UINT) { return IDYES; };
        form.HistoryClearCheckBoxes[0]->SetChecked(true);
        form.HistoryClearCheckBoxes[1]->SetChecked(false);
        form.HistoryClearCheckBoxes[6]->SetChecked(true);
        form.ClearButtonClick();
        form.GraphicDropText(u"C:\\pictures\\\"a\" b.png");
        dropped = form.GraphicEdit->Text();
        TStringList files;
        files.Add(u"C:\\one.png");
        files.Add(u"C:\\two.png");
        form.GraphicDropFiles(files);
        droppedFiles = form.GraphicEdit->Text();
        form.SetModalResult(mrCancel);
    }));
    EXPECT_EQ(browsedFrom, u"") << "a folder that does not exist is not offered";
    EXPECT_EQ(folder, u"C:\\saves\\");
    EXPECT_EQ(dropped, u"C:\\pictures\\\"a\" b.png") << "kept as dropped, not escaped";
    EXPECT_EQ(droppedFiles, u"C:\\one.png");
    EXPECT_EQ(State.Settings.Search.FindList.Count(), 0) << "cleared at once, Cancel does not undo it";
    EXPECT_EQ(State.Settings.Search.FindText, u"");
    EXPECT_EQ(State.Settings.Search.ReplaceList.Count(), 1);
    EXPECT_EQ(State.Settings.FontList.Count(), 0);
}
