// The options dialog on a fresh settings file, driven under Wine by a test's steps once it shows:
// the fixture of the tests that open it on a page of their own.
#pragma once

#include "DialogDriver.h"

#include "OptionsFormAccess.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

struct OptionsDialogFixture : testing::Test {
    TestFolder Folder;
    TProgramSettings Program;
    TThemeItems Themes;
    TShortCutMap Keys;
    String ThemeName = u"Monokai";
    bool FindOnig = false;
    // Before the steps: the dialog's pending messages handled, the dialog brought to the front.
    bool PumpFirst = true;
    bool BringToFront = false;

    void SetUp() override
    {
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        Themes.Assign(DefaultThemeItems());
    }
    void TearDown() override
    {
        SetSettingsFilePath(String());
        OptionsPageName.clear();
    }
    // Shows the dialog and runs steps in it; a dialog the steps left open is cancelled. What the
    // dialog returned (true: OK).
    bool Run(std::function<void(TOptionsForm&)> steps)
    {
        DriveDialog(L"オプション", [this, steps = std::move(steps)](HWND dialog) {
            auto* form = DialogObject<TOptionsForm>(dialog);
            ASSERT_NE(form, nullptr);
            if (BringToFront)
                ::SetForegroundWindow(dialog);
            if (PumpFirst)
                PumpMessages();
            steps(*form);
            if (form->ModalResult() == mrNone) // a failed step: close anyway
                form->SetModalResult(mrCancel);
        });
        const bool ok = ExecuteOptionsDialog(nullptr, Program.Options, Program.HTMLOptions, Program.SQLOptions,
                                             Program.NotePadOptions, ThemeName, Themes, Keys, FindOnig);
        EXPECT_TRUE(DialogDriven()) << "the dialog never showed";
        return ok;
    }
};
