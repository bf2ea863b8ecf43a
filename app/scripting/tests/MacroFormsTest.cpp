// The macro list dialog and the events dialog driven in their modal loops: OK hands the changes back,
// Cancel (also after a reset) changes nothing.
#include "app/scripting/MacroForms.h"
#include "app/scripting/MacroList.h"
#include "app/scripting/MacroTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildFormHost.h"
#include "app/window/tests/DialogDriver.h"
#include "app/window/tests/MenuDriver.h"
#include "framework/Application.h"
#include "test/MouseInput.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

// Ticks or unticks a row's box as the user does: the row selected, then Space.
void Toggle(HWND list, int row)
{
    Select(list, row);
    ::SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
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

// The size of the state images a list shows; 0 without them.
int StateImageSize(HWND list)
{
    int cx = 0, cy = 0;
    if (HIMAGELIST images = ListView_GetImageList(list, LVSIL_STATE))
        ::ImageList_GetIconSize(images, &cx, &cy);
    return cx;
}

int StateImageCount(HWND list)
{
    HIMAGELIST images = ListView_GetImageList(list, LVSIL_STATE);
    return images ? ::ImageList_GetImageCount(images) : 0;
}

POINT RowPoint(HWND list, int row)
{
    RECT r{LVIR_LABEL, 0, 0, 0};
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 10, (r.top + r.bottom) / 2};
    ::ClientToScreen(list, &p);
    return p;
}

// Real mouse input on a list while this thread keeps its messages going (a drag needs both).
void MouseWhilePumping(const std::vector<std::pair<POINT, DWORD>>& steps)
{
    std::atomic<bool> done{false};
    std::thread input([&] {
        for (const auto& [point, flags] : steps) {
            SendMouseInput(point, flags);
            ::Sleep(30);
        }
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    input.join();
    Application().ProcessMessages();
}

// Closes the events dialog from its own modal loop, noting that it showed.
bool EventsDialogShown = false;
void CALLBACK CloseEventsDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = ::FindWindowW(nullptr, W(SMacroEventCaption));
    if (!dialog || !::IsWindowVisible(dialog))
        return;
    ::KillTimer(nullptr, id);
    EventsDialogShown = true;
    ::PostMessageW(Button(dialog, W(SCancelButton)), BM_CLICK, 0, 0);
}

// The program's settings the list dialog hands the events dialog (its delays).
class TSettingsHost final : public IChildFormHost {
public:
    TProgramSettings Program;
    TProgramSettings& Settings() override { return Program; }
    TSharedImageLists* ImageLists() override { return nullptr; }
    TEditorForm* OpenFile(TChildForm*, const String&) override { return nullptr; }
    void NotifyPlugins(HWND, uint32_t, intptr_t) override {}
    void SaveWorkspace() override {}
    void ClearSpellIgnoreList() override {}
    void OptionsApplied(bool) override {}
    bool OpenInNewWindow() override { return false; }
    int StartShowCommand() override { return SW_SHOWNORMAL; }
};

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
    LONG_PTR pathLabelEllipsis = -1;
    const std::wstring selectedPath = W(Macros.Item(1).FileName().c_str());
    DriveNextDialog(W(SMacroCustomizeCaption), [&](HWND dialog) {
        HWND list = Children(dialog, WC_LISTVIEWW).at(0);
        rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        firstRow = RowText(list, 0);
        // The label under the list names the selected macro's file, shortened in the middle.
        for (HWND label : Children(dialog, L"Static")) {
            wchar_t text[MAX_PATH] = {};
            ::GetWindowTextW(label, text, MAX_PATH);
            if (selectedPath == text)
                pathLabelEllipsis = ::GetWindowLongPtrW(label, GWL_STYLE) & SS_ELLIPSISMASK;
        }
        Select(list, 2);
        ::SendMessageW(Button(dialog, W(SMoveUpButton)), BM_CLICK, 0, 0); // c before b
        Select(list, 0);
        ::SendMessageW(Button(dialog, W(SDeleteButton)), BM_CLICK, 0, 0); // a goes
        Toggle(list, 0); // c hidden
        ::SendMessageW(Button(dialog, W(SOkButton)), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ExecuteMacroCustomizeDialog(nullptr, Macros, files, 1));
    EXPECT_TRUE(Driven);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(firstRow, L"a.js");
    EXPECT_EQ(pathLabelEllipsis, SS_PATHELLIPSIS);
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
        Toggle(list, 0);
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

// The macro list is the extended list: check boxes from the shared state images, built again for a
// new DPI; rows dragged to a new place; its own menu moves the selection to the top; a double click
// opens the events of a macro that runs on events.
TEST_F(MacroFormsTest, TheMacroListDragsRowsHasItsMenuAndOpensTheEventsOnADoubleClick)
{
    Macros.Item(2).Events = MacroEventsEnabled; // c runs on events
    TSettingsHost host;
    ChildFormHost = &host;
    struct TUnhook {
        ~TUnhook() { ChildFormHost = nullptr; }
    } unhook;
    std::vector<String> files;
    int images = 0, sizeAtShow = 0, sizeAt144 = 0;
    std::vector<std::wstring> afterDrag, afterMenu;
    bool menuChosen = false;
    EventsDialogShown = false;
    DriveNextDialog(W(SMacroCustomizeCaption), [&](HWND dialog) {
        HWND list = Children(dialog, WC_LISTVIEWW).at(0);
        images = StateImageCount(list);
        sizeAtShow = StateImageSize(list);
        ::SetForegroundWindow(dialog);
        const auto rows = [&] {
            std::vector<std::wstring> texts;
            for (int i = 0; i < 3; ++i)
                texts.push_back(RowText(list, i));
            return texts;
        };
        // Row 2 (c) held, past the drag threshold, and let go on the top half of row 0.
        Select(list, 2);
        POINT from = RowPoint(list, 2), to = RowPoint(list, 0);
        to.y -= 3;
        MouseWhilePumping({{from, MOUSEEVENTF_LEFTDOWN}, {{from.x, from.y - 6}, 0}, {{to.x, to.y + 8}, 0}, {to, 0},
                           {to, MOUSEEVENTF_LEFTUP}});
        afterDrag = rows();

        // Row 2 (b) to the top from the list's own menu.
        Select(list, 2);
        menuChosen = DriveMenus([&] { RightClickAt(RowPoint(list, 2)); },
                                [&](const std::vector<HMENU>& shown) {
                                    for (int i = 0; i < ::GetMenuItemCount(shown.front()); ++i) {
                                        MENUITEMINFOW info{};
                                        info.cbSize = sizeof info;
                                        info.fMask = MIIM_ID;
                                        ::GetMenuItemInfoW(shown.front(), static_cast<UINT>(i), TRUE, &info);
                                        const TMenuItem* item = TMenuItem::FromCommand(info.wID);
                                        RECT r{};
                                        if (item && item->Name == u"ListViewMoveToTopMenuItem" &&
                                            ::GetMenuItemRect(nullptr, shown.front(), static_cast<UINT>(i), &r)) {
                                            LeftClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                                            return true;
                                        }
                                    }
                                    return false;
                                },
                                false);
        Application().ProcessMessages();
        afterMenu = rows();

        // A double click on c's row opens its events.
        const int c = afterMenu[1] == L"c.js" ? 1 : afterMenu[0] == L"c.js" ? 0 : 2;
        Select(list, c);
        // On a loaded machine the two clicks can land further apart than the double-click time and
        // count as two single clicks; the user would click again, and so does the test.
        const UINT_PTR closer = ::SetTimer(nullptr, 0, 20, CloseEventsDialog);
        for (int attempt = 0; attempt < 3 && !EventsDialogShown; ++attempt) {
            MouseWhilePumping({{RowPoint(list, c), MOUSEEVENTF_LEFTDOWN}, {RowPoint(list, c), MOUSEEVENTF_LEFTUP},
                               {RowPoint(list, c), MOUSEEVENTF_LEFTDOWN}, {RowPoint(list, c), MOUSEEVENTF_LEFTUP}});
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
            while (!EventsDialogShown && std::chrono::steady_clock::now() < end) {
                Application().ProcessMessages();
                ::Sleep(5);
            }
            if (!EventsDialogShown)
                ::Sleep(600); // past the double-click time, so the next try starts a fresh pair
        }
        ::KillTimer(nullptr, closer);

        // The window moves to a monitor of 144 DPI: the boxes follow.
        RECT bounds{};
        ::GetWindowRect(dialog, &bounds);
        ::SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&bounds));
        sizeAt144 = StateImageSize(list);
        ::SendMessageW(Button(dialog, W(SOkButton)), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(ExecuteMacroCustomizeDialog(nullptr, Macros, files, 0));
    EXPECT_EQ(images, 3) << "an empty box twice, then a ticked one";
    EXPECT_EQ(sizeAtShow, 16);
    EXPECT_EQ(sizeAt144, 24);
    EXPECT_EQ(afterDrag, (std::vector<std::wstring>{L"c.js", L"a.js", L"b.js"}));
    EXPECT_TRUE(menuChosen);
    EXPECT_EQ(afterMenu, (std::vector<std::wstring>{L"b.js", L"c.js", L"a.js"}));
    EXPECT_TRUE(EventsDialogShown) << "the double click opened the events";
    ASSERT_EQ(Macros.Count(), 3);
    EXPECT_EQ(Name(0), u"b.js") << "the new order went back on OK";
    EXPECT_EQ(Name(2), u"a.js");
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
        Toggle(list, 5);  // off
        Toggle(list, 15); // on
        Select(list, 5);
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
        Toggle(Children(dialog, WC_LISTVIEWW).at(0), 0);
        ::SendMessageW(Button(dialog, W(SCancelButton)), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(ExecuteMacroEventDialog(nullptr, &macro, settings));
    EXPECT_EQ(macro.Events, static_cast<int32_t>(MacroEventsEnabled | 0x800 | 0x800000));
    EXPECT_FALSE(ExecuteMacroEventDialog(nullptr, nullptr, settings)) << "no macro: nothing";
}

} // namespace
