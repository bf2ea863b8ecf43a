// The macro list dialog and the events dialog driven in their modal loops: OK hands the changes back,
// Cancel (also after a reset) changes nothing.
#include "app/scripting/MacroForms.h"
#include "app/scripting/MacroList.h"
#include "app/scripting/MacroTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/tests/DialogDriver.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

const wchar_t* W(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

void Select(HWND list, int row)
{
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void Tick(HWND list, int row, bool ticked)
{
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(ticked ? 2u : 1u);
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::wstring RowText(HWND list, int row)
{
    wchar_t text[128] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 128;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

class MacroFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.js", "b.js", "c.js"}) {
            Folder.Write(name, "");
            Macros.Add().SetFileName(IncludeTrailingPathDelimiter(Folder.Name()) + U(name));
        }
    }
    String Name(int i) const { return ExtractFileName(Macros.Item(i).FileName()); }
    TestFolder Folder;
    TMacroItems Macros;
};

TEST_F(MacroFormsTest, TheListDialogAppliesOnOKAndCancelKeepsEverything)
{
    std::vector<String> files;
    std::wstring firstRow;
    int rows = 0;
    DriveNextDialog(W(SMacroCustomizeCaption), [&](HWND dialog) {
        HWND list = Children(dialog, WC_LISTVIEWW).at(0);
        rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        firstRow = RowText(list, 0);
        Select(list, 2);
        ::SendMessageW(Button(dialog, W(SMoveUpButton)), BM_CLICK, 0, 0); // c before b
        Select(list, 0);
        ::SendMessageW(Button(dialog, W(SDeleteButton)), BM_CLICK, 0, 0); // a goes
        Tick(list, 0, false); // c hidden
        ::SendMessageW(Button(dialog, W(SOkButton)), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ExecuteMacroCustomizeDialog(nullptr, Macros, files, 1));
    EXPECT_TRUE(Driven);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(firstRow, L"a.js");
    ASSERT_EQ(Macros.Count(), 2);
    EXPECT_EQ(Name(0), u"c.js");
    EXPECT_EQ(Name(1), u"b.js");
    EXPECT_FALSE(Macros.Item(0).Visible);
    EXPECT_TRUE(Macros.Item(1).Visible);

    // Cancel after a delete and a tick changes nothing.
    DriveNextDialog(W(SMacroCustomizeCaption), [&](HWND dialog) {
        HWND list = Children(dialog, WC_LISTVIEWW).at(0);
        Select(list, 1);
        ::SendMessageW(Button(dialog, W(SDeleteButton)), BM_CLICK, 0, 0);
        Tick(list, 0, true);
        ::SendMessageW(Button(dialog, W(SCancelButton)), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(ExecuteMacroCustomizeDialog(nullptr, Macros, files, 0));
    ASSERT_EQ(Macros.Count(), 2);
    EXPECT_FALSE(Macros.Item(0).Visible);

    // Edit closes with OK and hands over the selected files.
    DriveNextDialog(W(SMacroCustomizeCaption), [&](HWND dialog) {
        Select(Children(dialog, WC_LISTVIEWW).at(0), 1);
        ::SendMessageW(Button(dialog, W(SEditButton)), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ExecuteMacroCustomizeDialog(nullptr, Macros, files, 0));
    EXPECT_EQ(files, std::vector<String>{Macros.Item(1).FileName()});
}

TEST_F(MacroFormsTest, TheEventsDialogWritesBitsAndDelaysOnlyOnOK)
{
    TMacro& macro = Macros.Item(0);
    macro.Events = static_cast<int32_t>(MacroEventsEnabled | 0x200 | 0x800);
    TMacroSettings settings;
    std::wstring label;
    bool barEnabled = false, barEnabledOnFocusRow = true;
    DriveNextDialog(W(SMacroEventCaption), [&](HWND dialog) {
        HWND list = Children(dialog, WC_LISTVIEWW).at(0);
        HWND bar = Children(dialog, TRACKBAR_CLASSW).at(0);
        barEnabledOnFocusRow = ::IsWindowEnabled(bar) != FALSE; // row 0 has no delay
        Select(list, 5); // the selection's change updates the delay controls
        barEnabled = ::IsWindowEnabled(bar) != FALSE;
        Tick(list, 5, false);
        Tick(list, 15, true);
        ::SendMessageW(bar, TBM_SETPOS, TRUE, 25);
        ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 25), reinterpret_cast<LPARAM>(bar));
        for (HWND item : Children(dialog, L"Static")) {
            wchar_t text[32] = {};
            ::GetWindowTextW(item, text, 32);
            if (std::wstring(text).ends_with(L"秒"))
                label = text;
        }
        ::SendMessageW(Button(dialog, W(SOkButton)), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ExecuteMacroEventDialog(nullptr, &macro, settings));
    EXPECT_FALSE(barEnabledOnFocusRow);
    EXPECT_TRUE(barEnabled);
    EXPECT_EQ(macro.Events, static_cast<int32_t>(MacroEventsEnabled | 0x800 | 0x800000));
    EXPECT_EQ(settings.CaretMovedDelay, 2500);
    EXPECT_EQ(label, L"2.5 秒");

    DriveNextDialog(W(SMacroEventCaption), [&](HWND dialog) {
        Tick(Children(dialog, WC_LISTVIEWW).at(0), 0, true);
        ::SendMessageW(Button(dialog, W(SCancelButton)), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(ExecuteMacroEventDialog(nullptr, &macro, settings));
    EXPECT_EQ(macro.Events, static_cast<int32_t>(MacroEventsEnabled | 0x800 | 0x800000));
    EXPECT_FALSE(ExecuteMacroEventDialog(nullptr, nullptr, settings)) << "no macro: nothing";
}

} // namespace
