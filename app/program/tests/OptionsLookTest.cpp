// The options dialog's look settings reach the documents as a user sets them: a dark theme chosen on
// the 表示 page, then DirectWrite switched on on its own page, each confirmed with OK; the view paints
// its ruler in the theme's colours after each, through GDI and through DirectWrite.
#include "app/document/EditorForm.h"
#include "app/options/OptionsForm.h"
#include "app/program/OptionHooks.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/shell/ShellGlobals.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

#include "app/options/tests/OptionsFormAccess.h"
#include "app/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs steps on the options dialog from a timer inside its modal loop, once the dialog shows. Its
// first opening may take seconds on a loaded machine: the timer waits up to a minute for it.
std::function<void(TOptionsForm&)> Steps;
int Tries = 0;
bool Reached = false;

TOptionsForm* ShownOptionsDialog()
{
    TOptionsForm* found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM result) {
            auto* form = dynamic_cast<TOptionsForm*>(TWinControl::FromHandle(window));
            if (form && ::IsWindowVisible(window)) {
                *reinterpret_cast<TOptionsForm**>(result) = form;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    if (TOptionsForm* form = ShownOptionsDialog()) {
        ::KillTimer(nullptr, id);
        Reached = true;
        const HWND dialog = form->Handle();
        Steps(*form);
        if (::IsWindow(dialog) && ::IsWindowVisible(dialog))
            ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    } else if (++Tries > 3000) {
        ::KillTimer(nullptr, id);
    }
}

// A pixel of the view's back buffer as $00BBGGRR.
TColor BackPixel(const TNotePadView& view, int x, int y)
{
    const TBitmap& buffer = view.BackBuffer();
    if (x < 0 || y < 0 || x >= buffer.Width() || y >= buffer.Height())
        return clNone;
    auto* p = static_cast<const uint8_t*>(buffer.ScanLine(y)) + 3 * x;
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

class OptionsLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        // Freeing the start's window would end the program (a quit message that ends the dialog's
        // modal loop at once) unless the program stays in the notification area.
        MainState->Settings.Options.TrayIcon = true;
        FreeFormsAfter(Form);
        InstallOptionHooks();
        MainState->Settings.Options.DWriteEnabled = false;
        const String path = Folder.Write("a.cpp", "int main() {\n    return 0;\n}\n").u16string();
        Document = ShellMain->OpenFile(nullptr, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
        ASSERT_NE(Document, nullptr);
        Window = dynamic_cast<TChildForm*>(Document->GetChildForm());
        ASSERT_NE(Window, nullptr);
    }
    void TearDown() override
    {
        FreeFormsAfter();
        Windows.reset();
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }

    // The options dialog with the user's steps on it, then OK clicked.
    void OptionsWith(std::function<void(TOptionsForm&)> steps)
    {
        Steps = [steps = std::move(steps)](TOptionsForm& form) {
            steps(form);
            Application().ProcessMessages();
            ::SendMessageW(Controls(form).OKButton()->Handle(), BM_CLICK, 0, 0);
        };
        Tries = 0;
        Reached = false;
        ::SetTimer(nullptr, 0, 20, Tick);
        Window->Action(u"ToolsOptionsAction")->Execute();
        ASSERT_TRUE(Reached) << "the options dialog never showed";
        Application().ProcessMessages();
    }

    // The share of the ruler band's pixels in the colour, as the view paints it now.
    double RulerShareOf(TColor colour)
    {
        TNotePadView& view = *Document->NotePad;
        view.Invalidate();
        for (int i = 0; i < 10 && ::GetUpdateRect(view.Handle(), nullptr, FALSE); ++i)
            ::UpdateWindow(view.Handle());
        ::GdiFlush();
        int total = 0, same = 0;
        for (int y = 0; y < view.GetRulerHeight(); ++y)
            for (int x = 0; x < view.ClientWidth(); ++x, ++total)
                same += BackPixel(view, x, y) == colour;
        return total ? static_cast<double>(same) / total : 0;
    }

    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
    TChildForm* Window = nullptr;
    TEditorForm* Document = nullptr;
};

TEST_F(OptionsLookTest, TheRulerTakesTheDarkThemeAndKeepsItWhenDirectWriteIsSwitchedOn)
{
    ASSERT_TRUE(MainState->Settings.NotePadOptions.ShowRuler);
    OptionsWith([](TOptionsForm& form) {
        const auto controls = Controls(form);
        const int index = controls.ThemeComboBox()->Items().IndexOf(u"Monokai Dark");
        ASSERT_GE(index, 0);
        controls.ThemeComboBox()->SetItemIndex(index);
        form.ThemeComboBoxChange();
    });
    const TColor back = MainState->Settings.NotePadOptions.General.BackColor;
    ASSERT_EQ(back, TColor(0x1C1F1E)) << "Monokai Dark's background";
    ASSERT_FALSE(Document->NotePad->IsDWriteActive());
    EXPECT_GT(RulerShareOf(back), 0.5) << "through GDI";

    OptionsWith([](TOptionsForm& form) {
        const auto controls = Controls(form);
        ASSERT_FALSE(controls.DWriteEnabledCheckBox()->Checked());
        ::SendMessageW(controls.DWriteEnabledCheckBox()->Handle(), BM_CLICK, 0, 0);
        ASSERT_TRUE(controls.DWriteEnabledCheckBox()->Checked());
    });
    ASSERT_TRUE(Document->NotePad->IsDWriteActive());
    EXPECT_GT(RulerShareOf(back), 0.5) << "through DirectWrite";
    EXPECT_EQ(RulerShareOf(clWhite), 0);
}

} // namespace
