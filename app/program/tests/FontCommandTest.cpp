// View > Font > Customize in a real editor window: the program's answer opens the editor font dialog
// owned by the window; OK gives every document the chosen face and size and puts them at the top of
// the recent fonts, Cancel changes nothing.
#include "app/document/EditorForm.h"
#include "app/options/EditorFontDialog.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/shell/ShellGlobals.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/tests/FakeWindowServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Graphics.h"

#include "app/window/tests/DialogDriver.h"
#include "app/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FontCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        // The start made a window; freeing the last window would end the program (a quit message that
        // ends the next modal loop at once) unless the program stays in the notification area.
        MainState->Settings.Options.TrayIcon = true;
        FreeFormsAfter(Form);
        ASSERT_EQ(ChildForms->Count(), 0);
        MSG quit{};
        ASSERT_FALSE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
        ASSERT_FALSE(Application().Terminated());
        // The entry's answer to View > Font > Customize: the options component's editor font dialog.
        Program.OnExecuteFontCustomize = [](TForm& owner, TOptions& options, TFont& font) {
            return ExecuteEditorFontDialog(&owner, options, font);
        };
        Windows->SetServices({nullptr, nullptr, nullptr, &Program});
    }
    void TearDown() override
    {
        FreeFormsAfter();
        Windows.reset();
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }
    TEditorForm* Open(const char* name)
    {
        const String path = Folder.Write(name, "text\n").u16string();
        return ShellMain->OpenFile(nullptr, path, feNone, -1, -1, false, {}, 0, {}, {}, true);
    }
    // Picks an item of a list box of the dialog as a click does: the selection and its notification.
    static bool Pick(HWND list, const wchar_t* text)
    {
        const auto index = ::SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        if (index == LB_ERR)
            return false;
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
        return true;
    }
    // Runs the command; the driver answers the dialog, and a dialog it left open is cancelled so that
    // a failing step cannot leave the modal loop waiting.
    void Customize(TChildForm* window, std::function<void(HWND)> steps)
    {
        DriveNextDialog(L"フォントの設定", [steps = std::move(steps)](HWND dialog) {
            steps(dialog);
            if (::IsWindow(dialog) && ::IsWindowVisible(dialog))
                ::PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        ASSERT_TRUE(window->Action(u"ViewFontCustomizeAction")->Execute());
        EXPECT_TRUE(Driven) << "the dialog never showed";
    }

    TestFolder Folder;
    TFakeProgram Program;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
};

TEST_F(FontCommandTest, OkAppliesTheChosenFaceAndSizeToEveryDocument)
{
    TEditorForm* document = Open("a.txt");
    ASSERT_NE(document, nullptr);
    auto* window = dynamic_cast<TChildForm*>(document->GetChildForm());
    ASSERT_NE(window, nullptr);
    TFont* font = MainState->Settings.NotePadOptions.Font;
    ASSERT_NE(font, nullptr);
    font->SetName(u"IPAGothic");
    font->SetHeight(-16);
    HWND owner = nullptr;
    bool picked = false, okEnabled = false;
    // The face list shows the family's name in the system's language (IPA明朝 in Japanese).
    String mincho = u"IPAMincho";
    Customize(window, [&](HWND dialog) {
        owner = ::GetWindow(dialog, GW_OWNER);
        const std::vector<HWND> lists = Children(dialog, L"ListBox");
        ASSERT_EQ(lists.size(), 2u);
        if (Pick(lists[0], L"IPA明朝"))
            mincho = u"IPA明朝";
        picked = Pick(lists[0], reinterpret_cast<const wchar_t*>(mincho.c_str())) && Pick(lists[1], L"15");
        HWND ok = Button(dialog, L"OK");
        okEnabled = ok && ::IsWindowEnabled(ok);
        if (ok)
            ::SendMessageW(ok, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(owner, window->Handle()) << "owned by the window";
    EXPECT_TRUE(picked);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(font->Name(), mincho);
    EXPECT_EQ(font->Height(), -20) << "15 points at 96 DPI";
    EXPECT_EQ(document->NotePad->Font().Name(), mincho) << "the document shows it";
    ASSERT_GT(MainState->Settings.FontList.Count(), 0);
    EXPECT_EQ(MainState->Settings.FontList[0], mincho);
}

TEST_F(FontCommandTest, CancelLeavesTheFont)
{
    TEditorForm* document = Open("b.txt");
    ASSERT_NE(document, nullptr);
    auto* window = dynamic_cast<TChildForm*>(document->GetChildForm());
    TFont* font = MainState->Settings.NotePadOptions.Font;
    font->SetName(u"IPAGothic");
    font->SetHeight(-16);
    const int recent = MainState->Settings.FontList.Count();
    Customize(window, [&](HWND dialog) {
        const std::vector<HWND> lists = Children(dialog, L"ListBox");
        ASSERT_EQ(lists.size(), 2u);
        Pick(lists[0], L"IPAMincho");
        if (HWND cancel = Button(dialog, L"キャンセル"))
            ::SendMessageW(cancel, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(font->Name(), u"IPAGothic");
    EXPECT_EQ(font->Height(), -16);
    EXPECT_EQ(MainState->Settings.FontList.Count(), recent);
}

} // namespace
