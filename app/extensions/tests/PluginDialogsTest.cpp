// The plug-in list and tool dialogs in real windows under Wine, run through their modal seams: the
// controls follow the models, OK applies the copy and Cancel changes nothing, and after the plug-in
// list's OK the command ids follow the new order.
#include "app/extensions/Plugin.h"
#include "app/extensions/PluginCommands.h"
#include "app/extensions/PluginHost.h"
#include "app/extensions/PluginListForm.h"
#include "app/extensions/SqlFormat.h"
#include "app/extensions/SqlFormatCommand.h"
#include "app/extensions/ToolForms.h"
#include "app/document/EditorForm.h"
#include "base/FileAccess.h"
#include "editor/input/NotePadEx.h"

#include "app/common/TextHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/ItemActions.h"
#include "app/window/DynamicActions.h"
#include "app/window/EditorWindows.h"
#include "app/window/ItemButtons.h"
#include "app/window/ToolBarLayout.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowPopups.h"
#include "base/IniFile.h"
#include "framework/ToolBar.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/ListBox.h"
#include "framework/Menus.h"
#include "ui/controls/ListViewEx.h"

#include "app/window/tests/WindowTestSupport.h"
#include "PluginTestSupport.h"

#include "framework/Bitmap.h"
#include "framework/ImageList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Captions come back in list order, so a single comparison checks which tools are there and where
// they stand.
std::vector<String> Captions(const TToolItems& items)
{
    std::vector<String> names;
    for (const auto& item : items)
        names.push_back(item->Tool.Caption);
    return names;
}

// Builds a list from captions alone and derives the file name from each: "grep" gets "grep.exe".
// The label check further down, which expects "c.exe ", depends on this.
TToolItems ToolsNamed(std::initializer_list<const char16_t*> names)
{
    TToolItems items;
    for (const char16_t* name : names) {
        TTool& tool = items.AddItem().Tool;
        tool.Caption = name;
        tool.FileName = String(name) + u".exe";
    }
    return items;
}

// Replaces the selection through the list view, as a user would, so the form has to carry it into
// its model before a command uses it. Rows count from 0: {1, 3} in a, b, c, d, e means b and d.
// The callers create the form's handle first.
void SelectRows(TListView& view, std::initializer_list<int> rows)
{
    view.ClearSelection();
    for (const int row : rows)
        view.Items().Item(row)->SetSelected(true);
}

} // namespace

// Drives one properties form through its states inside the seam, then checks what reached the
// tool. A second run that is cancelled and a call with a null tool must both answer false.
TEST(PluginDialogsTest, ToolPropertiesTitleRulesConsoleControlsAndIcons)
{
    TToolItems tools = ToolsNamed({u"grep", u"sort"});
    TTool& tool = tools.GetItem(0).Tool;
    // A start value other than 0, so that the 0 found at the end must have come from the dialog.
    tool.IconIndex = 5;
    // With the custom input already chosen, the memo can be disabled only because of the
    // output-bar box, which is the rule checked first.
    tool.DosIn = diStr;
    int runs = 0;
    // This stands in for the modal run: it receives the built form, and its result tells the
    // caller whether to apply the copy. It captures a local by reference, so it must not stay
    // installed after the test.
    RunToolPropertiesForm = [&runs](TToolPropertiesForm& form) {
        ++runs;
        form.HandleNeeded();
        form.Show();
        EXPECT_FALSE(form.DosInComboBox->Enabled()) << "console controls follow the output-bar box";
        EXPECT_FALSE(form.DosStrMemo->Enabled()) << "even with the custom input chosen";
        form.UseDosCheckBox->SetChecked(true);
        EXPECT_TRUE(form.DosInComboBox->Enabled());
        EXPECT_TRUE(form.DosStrMemo->Enabled());

        // Typed character by character: icon 0 once the path names a file.
        const String path = u"C:\\windows\\system32\\shell32.dll";
        // Without its last character the path ends in "shell32.dl" and names no file, so the icon
        // list stays disabled until the complete path is set.
        form.IconPathEdit->SetText(path.substr(0, path.size() - 1));
        EXPECT_FALSE(form.IconIndexListBox->Enabled());
        form.IconPathEdit->SetText(path);
        EXPECT_TRUE(form.IconIndexListBox->Enabled());
        EXPECT_GT(form.IconIndexListBox->Count(), 0);
        EXPECT_EQ(form.IconIndexListBox->ItemIndex(), 0);
        // The icons fill eight columns across the list, each column top to bottom, then scroll sideways.
        const HWND icons = form.IconIndexListBox->Handle();
        EXPECT_TRUE(::GetWindowLongPtrW(icons, GWL_STYLE) & LBS_MULTICOLUMN);
        RECT client{}, first{};
        ::GetClientRect(icons, &client);
        ::SendMessageW(icons, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        // Integer division on both sides: a client width of 330 would give columns of 330 / 8 = 41
        // pixels.
        EXPECT_EQ(first.right - first.left, client.right / 8);
        // The number of whole items in one column: a height of 100 with items 32 high gives 3. The
        // inner max prevents a division by zero if the item rectangle is empty, the outer one
        // keeps at least one row.
        const int rows = std::max<int>(1, client.bottom / std::max<LONG>(1, first.bottom - first.top));
        EXPECT_GT(form.IconIndexListBox->Count(), rows) << "shell32 has icons enough for a second column";
        RECT next{};
        ::SendMessageW(icons, LB_GETITEMRECT, static_cast<WPARAM>(rows), reinterpret_cast<LPARAM>(&next));
        // Items count from 0, so item number "rows" is the first of the second column: level with
        // item 0 and starting where that one ends.
        EXPECT_EQ(next.top, first.top);
        EXPECT_EQ(next.left, first.right);

        // "sort" is the caption of the other tool in the list. The duplicate is found when OK is
        // clicked, while an empty caption already disables the button.
        form.CaptionEdit->SetText(u"sort");
        form.OKClick();
        EXPECT_EQ(form.ModalResult(), mrNone) << "another tool's title: OK does nothing";
        form.CaptionEdit->SetText(u"");
        EXPECT_FALSE(form.OKButton->Enabled());
        form.CaptionEdit->SetText(u"grep2");
        form.ParametersEdit->SetText(u"-n ");
        // The text "-n " has three characters, so position 3 is its end and the variable goes
        // there, giving "-n $(SelText)".
        form.ParametersEdit->SetSelStart(3);
        form.InsertVariable(8, *form.ParametersButton);
        form.OKClick();
        EXPECT_EQ(form.ModalResult(), mrOk);
        form.Hide();
        // True only if OKClick accepted the input, so a refused OK also fails the assertion on the
        // dialog's result.
        return form.ModalResult() == mrOk;
    };
    // The pointer is to the item in the list itself. The list goes along so that the form can
    // compare captions with the other tools.
    ASSERT_TRUE(ExecuteToolPropertiesDialog(nullptr, &tool, &tools));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tool.Caption, u"grep2");
    EXPECT_EQ(tool.Parameters, u"-n $(SelText)");
    EXPECT_TRUE(tool.UseDos);
    EXPECT_EQ(tool.IconPath, u"C:\\windows\\system32\\shell32.dll");
    EXPECT_EQ(tool.IconIndex, 0);

    // The form is edited but never accepted, so the new caption must stay in the form's copy.
    RunToolPropertiesForm = [](TToolPropertiesForm& form) {
        form.CaptionEdit->SetText(u"changed");
        return false;
    };
    EXPECT_FALSE(ExecuteToolPropertiesDialog(nullptr, &tool, &tools));
    EXPECT_EQ(tool.Caption, u"grep2") << "Cancel leaves the tool alone";
    EXPECT_FALSE(ExecuteToolPropertiesDialog(nullptr, nullptr, &tools));
    // The seam is a global, so it is cleared to keep this form handler out of the tests that
    // follow.
    RunToolPropertiesForm = nullptr;
}

// Runs the list dialog four times over the same tools, each run starting from what the one before
// left: a cancelled edit, an applied move, mouse presses on the rows, then the keyboard and a
// double click.
TEST(PluginDialogsTest, ToolListEditsACopyUntilOK)
{
    // The defaults share no caption with the live tools, so a reset shows clearly in the list.
    DefaultToolItems() = ToolsNamed({u"x", u"y"});
    TToolItems live = ToolsNamed({u"a", u"b", u"c", u"d", u"e"});
    // The properties dialog answers Cancel, so adding a tool must leave the count at five.
    RunToolPropertiesForm = [](TToolPropertiesForm&) { return false; };
    RunToolCustomizeForm = [](TToolCustomizeForm& form) {
        form.HandleNeeded();
        form.Show();
        EXPECT_EQ(form.Model().Selection(), std::vector<int>{2}) << "the row asked for";
        form.AddTool(); // cancelled in the properties dialog
        EXPECT_EQ(form.Model().Count(), 5);
        // Rows 1 and 3 are b and d. Once they are gone the selection falls on index 1, where the
        // first deleted row stood, and that is now c.
        SelectRows(*form.ListView, {1, 3});
        form.DeleteTools();
        EXPECT_EQ(Captions(form.Model().Tools()), (std::vector<String>{u"a", u"c", u"e"}));
        EXPECT_EQ(form.Model().Selection(), std::vector<int>{1});
        EXPECT_FALSE(form.ListView->Items().Item(0)->Selected());
        EXPECT_TRUE(form.ListView->Items().Item(1)->Selected()) << "the view shows the model's selection";
        // The label ends in a space because the parameters would follow the file name, and
        // ToolsNamed sets none.
        EXPECT_EQ(form.CaptionLabel->Caption(), u"c.exe ");
        // Answers the reset question with yes. The later run answers no, and there the moved order
        // must survive the reset.
        ConfirmToolReset = [] { return true; };
        form.ResetTools();
        EXPECT_EQ(Captions(form.Model().Tools()), (std::vector<String>{u"x", u"y"}));
        form.Hide();
        return false; // Cancel after a reset
    };
    EXPECT_FALSE(ExecuteToolCustomizeDialog(nullptr, &live, 2));
    EXPECT_EQ(Captions(live), (std::vector<String>{u"a", u"b", u"c", u"d", u"e"})) << "Cancel changes nothing, even after a reset";

    RunToolCustomizeForm = [](TToolCustomizeForm& form) {
        form.HandleNeeded();
        SelectRows(*form.ListView, {2, 4});
        // With true the selected rows move together until the first one reaches the top, keeping
        // the gap between them: c goes from 2 to 0 and e from 4 to 2, while a, b and d fill the
        // places left. The button is then disabled, as nothing can go higher.
        form.MoveUp(true);
        EXPECT_FALSE(form.MoveUpButton->Enabled());
        ConfirmToolReset = [] { return false; };
        form.ResetTools();
        return true;
    };
    // Index 9 lies beyond the five rows and must do no harm; the run makes its own selection
    // before moving.
    EXPECT_TRUE(ExecuteToolCustomizeDialog(nullptr, &live, 9));
    EXPECT_EQ(Captions(live), (std::vector<String>{u"c", u"a", u"e", u"b", u"d"}));

    // The rows carry check boxes: an empty and a ticked one; a press on a row's box toggles that tool.
    RunToolCustomizeForm = [](TToolCustomizeForm& form) {
        form.HandleNeeded();
        form.Show();
        const HWND list = form.ListView->Handle();
        // A list view counts state images from one, because state 0 means no image. State 2
        // therefore shows image 1, the empty box, and state 3 shows image 2, the ticked one. Image
        // 0 looks the same as the empty box.
        EXPECT_EQ(form.StateImages->Count(), 3);
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(list, LVM_GETIMAGELIST, LVSIL_STATE, 0)),
                  form.StateImages->Handle());
        // Draws one state image into a 32-bit bitmap and returns its pixels row by row. The mask
        // drops the top byte, so the comparison is about colour and not about alpha.
        const auto pixels = [&form](int index) {
            TBitmap picture;
            picture.SetPixelFormat(TPixelFormat::pf32bit);
            picture.SetSize(form.StateImages->Width(), form.StateImages->Height());
            // GDI may hold drawing calls back in a batch, so it is flushed before the bitmap's
            // memory is read directly.
            form.StateImages->Draw(picture.Canvas(), 0, 0, index);
            ::GdiFlush();
            std::vector<uint32_t> all;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    all.push_back(static_cast<const uint32_t*>(picture.ScanLine(y))[x] & 0xFFFFFF);
            return all;
        };
        EXPECT_EQ(pixels(0), pixels(1));
        EXPECT_NE(pixels(1), pixels(2)) << "the ticked box differs from the empty one";
        // Each row shows its tool's box: the list asks the rows' data for it.
        EXPECT_EQ(::SendMessageW(list, LVM_GETCALLBACKMASK, 0, 0) & LVIS_STATEIMAGEMASK, LVIS_STATEIMAGEMASK);
        // The macro shifts the number into the state-image bits: 3 becomes 0x3000.
        EXPECT_EQ(::SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(3))
            << "a visible tool: the ticked box, image 2";
        // LVM_GETITEMRECT reads from the left field which part of the item is wanted, so that
        // field carries LVIR_BOUNDS on the way in and a coordinate on the way out.
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        ::SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        LVHITTESTINFO hit{};
        // Half an image width from the row's left edge and halfway down: a box 16 pixels wide is
        // pressed 8 pixels in.
        hit.pt = {r.left + form.StateImages->Width() / 2, (r.top + r.bottom) / 2};
        ::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // Confirms that the point lies on the box of row 1 before the press is sent there;
        // otherwise the visibility check after the dialog could pass or fail for another reason.
        EXPECT_EQ(hit.iItem, 1);
        EXPECT_TRUE(hit.flags & LVHT_ONITEMSTATEICON);
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
        ::SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
        // On the caption the press only selects.
        RECT label{LVIR_LABEL, 0, 0, 0};
        ::SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&label));
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2));
        ::SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2));
        form.Hide();
        return true;
    };
    EXPECT_TRUE(ExecuteToolCustomizeDialog(nullptr, &live, 0));
    EXPECT_FALSE(live.GetItem(1).Tool.Visible) << "the pressed box";
    EXPECT_TRUE(live.GetItem(2).Tool.Visible) << "the pressed caption";
    // Undoes the toggle, so the next run starts with the first three tools visible and its result
    // can be read directly.
    live.GetItem(1).Tool.Visible = true;

    // Space toggles every selected tool's visibility; a double click opens the selected tool's properties.
    static String edited;
    // The recorded caption is static, so a lambda without captures can write it. Returning false
    // keeps the properties dialog from changing the tool.
    RunToolPropertiesForm = [](TToolPropertiesForm& form) {
        edited = form.Model().Caption;
        return false;
    };
    RunToolCustomizeForm = [](TToolCustomizeForm& form) {
        form.HandleNeeded();
        form.Show();
        // Space acts on rows 0 and 2 together. Row 1 is then selected alone for the double click,
        // so it must keep its visibility.
        SelectRows(*form.ListView, {0, 2});
        ::SendMessageW(form.ListView->Handle(), WM_KEYDOWN, VK_SPACE, 0);
        SelectRows(*form.ListView, {1});
        RECT r{LVIR_LABEL, 0, 0, 0};
        ::SendMessageW(form.ListView->Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        ::SendMessageW(form.ListView->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2));
        form.Hide();
        return true;
    };
    EXPECT_TRUE(ExecuteToolCustomizeDialog(nullptr, &live, 0));
    const std::vector<bool> visible = {live.GetItem(0).Tool.Visible, live.GetItem(1).Tool.Visible, live.GetItem(2).Tool.Visible};
    // All three began visible, and rows 0 and 2 were toggled once.
    EXPECT_EQ(visible, (std::vector<bool>{false, true, false}));
    // The earlier move left the order c, a, e, b, d, so row 1 is a.
    EXPECT_EQ(edited, u"a") << "the double-clicked row's tool";
    RunToolCustomizeForm = nullptr;
    RunToolPropertiesForm = nullptr;
    ConfirmToolReset = nullptr;
}

// Sets up a small running program around each test: two test plug-ins, one open editor window, and
// a main state owned by the fixture. Helpers look actions up by name or caption each time, because
// the dialogs under test can rebuild or free them.
class PluginListDialogTest : public ::testing::Test {
protected:
    // The order matters: the main state and the host exist before the plug-ins start, and the
    // editor window opens last, when the plug-ins are there for it to turn into actions.
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u"");
        // The global points at this fixture's member, so TearDown must clear it before the object
        // goes.
        MainState = &State;
        State.Settings.Options.TrayIcon = true;
        Host = std::make_unique<TPluginHost>();
        LogPath = FreshTempFile(u"VeskPluginList.log");
        // Set before the plug-ins are started, so that the log path is in place for their first
        // call.
        SetEnv(L"VESK_TESTPLUGIN_LOG", LogPath);
        // The order of these two lines fixes the command ids that the tests expect: TestPlugin
        // gets 7168 and TestPluginNoDark gets 7169.
        PluginItems->Add(TestPluginPath(u"TestPlugin.dll"));
        PluginItems->Add(TestPluginPath(u"TestPluginNoDark.dll"));
        StartPlugins(nullptr, false, Application().Handle());
        Windows = std::make_unique<TEditorWindows>();
        Windows->SetServices({Host.get()});
        TEditorForm* doc =
            Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        // A fatal failure here skips the test body, but TearDown still runs, so TearDown has to
        // cope with a half-built fixture.
        ASSERT_NE(doc, nullptr);
        Window = Windows->WindowOfDocument(doc);
        // The window finishes its start-up through messages, so they are pumped until it says it
        // is ready.
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
    }
    // Takes things down in the reverse order: windows, then plug-ins, then the host they were
    // started with.
    void TearDown() override
    {
        // The handlers may hold references to locals of the finished test, so they go before
        // anything here can run a dialog.
        RunPluginCustomizeForm = nullptr;
        RunToolCustomizeForm = nullptr;
        RunToolPropertiesForm = nullptr;
        // Works on a copy, because closing a window can change the list of open windows while the
        // loop goes through it.
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        // Closing completes while messages are pumped. The window manager must not be destroyed
        // before the last window has gone.
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        ClosePlugins(Application().Handle());
        Host.reset();
        MainState = nullptr;
        // The path is set by UseTools, so tests that don't call it have no file to delete.
        if (!SettingsPath.empty()) {
            SetSettingsFilePath(u"");
            ::DeleteFileW(reinterpret_cast<const wchar_t*>(SettingsPath.c_str()));
        }
    }
    // Reads the program's own plug-in list and not the dialog's copy, so it shows whether a change
    // was really applied.
    std::vector<String> Order() const
    {
        std::vector<String> names;
        for (int i = 0; i < PluginItems->Count(); ++i)
            names.push_back(PluginDisplayName(PluginItems->GetItem(i)->FileName()));
        return names;
    }
    // The command id is kept in the action's HelpContext. The result is -1 if no action of the
    // window belongs to that plug-in.
    int CommandIdOf(const char16_t* file)
    {
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TPluginAction*>(Window->Actions()->Actions(i));
                action && PluginDisplayName(action->FileName) == file)
                return action->HelpContext;
        return -1;
    }

    // Null if no action belongs to the plug-in. The action remains the window's property.
    TPluginAction* PluginActionOf(const char16_t* file)
    {
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TPluginAction*>(Window->Actions()->Actions(i));
                action && PluginDisplayName(action->FileName) == file)
                return action;
        return nullptr;
    }
    // Matches the current caption, so a renamed or removed tool gives null under its old name.
    // Callers ask again after a dialog has run, since an earlier pointer may be to a freed action.
    TToolAction* ToolActionOf(const char16_t* caption)
    {
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TToolAction*>(Window->Actions()->Actions(i)); action && action->Caption() == caption)
                return action;
        return nullptr;
    }
    // The program's tools become these, the window's actions and Tools bar follow, and a settings
    // file of the test's own takes what is stored.
    void UseTools(std::initializer_list<const char16_t*> names)
    {
        ToolItems() = ToolsNamed(names);
        // Each with a picture of its own, as the icons loaded at start give them.
        for (int i = 0; i < ToolItems().Count(); ++i)
            ToolItems().GetItem(i).Tool.ImageIndex = 1 + i;
        // The settings must point at the same list that was just filled, so that what is stored
        // and what is shown come from one place.
        State.Settings.Tools = &ToolItems();
        SettingsPath = FreshTempFile(u"VeskToolEdits.ini");
        WriteUtf8(SettingsPath, "");
        SetSettingsFilePath(SettingsPath);
        // Actions come first, because the buttons of the bar are built from them.
        Window->ItemActions().UpdateToolActions();
        Window->BuildToolsBar();
    }
    // Buttons without an action are passed over, so the result lists just the commands of the bar,
    // from first to last.
    std::vector<String> ToolsBarCaptions() const
    {
        std::vector<String> captions;
        TToolBar& bar = *Window->ToolBar(TWindowBar::Tools);
        for (int i = 0; i < bar.ButtonCount(); ++i)
            if (const TAction* action = bar.Buttons(i)->Action())
                captions.push_back(action->Caption());
        return captions;
    }
    // Writes a window handle the way the test plug-ins log it: upper-case hexadecimal without
    // prefix or leading zeros, so 0x1a2b becomes "1A2B".
    static std::string Hex(HWND window)
    {
        char text[32];
        snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
        return text;
    }

    TMainState State;
    String SettingsPath;
    std::unique_ptr<TPluginHost> Host;
    std::unique_ptr<TEditorWindows> Windows;
    // Not owned: the window belongs to the window manager above and is gone once TearDown has
    // closed it.
    TChildForm* Window = nullptr;
    String LogPath;
};

// First checks that a cancelled move leaves the program's list alone. Then it applies the same
// move and follows its effect on the list, the command ids and the windows of the plug-ins.
TEST_F(PluginListDialogTest, CancelKeepsTheOrderAndOkReordersWithTheCommandIds)
{
    RunPluginCustomizeForm = [](TPluginCustomizeForm& form) {
        form.HandleNeeded();
        form.Show();
        EXPECT_EQ(form.Model().Current(), 0) << "an index beyond the list selects the first";
        EXPECT_FALSE(form.PropertiesButton->Enabled()) << "the test plug-in answers 2, not 1";
        EXPECT_EQ(form.CaptionLabel->Caption(), u"Test plug-in 1.2");
        SelectRows(*form.ListView, {1});
        form.MoveUp(false);
        EXPECT_EQ(form.Model().Order().size(), 2u);
        form.Hide();
        return false;
    };
    // Index 7 is beyond the two plug-ins, which is why the form above expects the first one to be
    // current.
    EXPECT_FALSE(ExecutePluginCustomizeDialog(nullptr, Window->Handle(), PluginItems, 7));
    EXPECT_EQ(Order(), (std::vector<String>{u"TestPlugin", u"TestPluginNoDark"})) << "Cancel after moves";
    EXPECT_FALSE(ExecutePluginCustomizeDialog(nullptr, Window->Handle(), nullptr, 0));

    // Ids are 7168 plus the place in the list, so the second plug-in has 7169 until the move.
    EXPECT_EQ(CommandIdOf(u"TestPluginNoDark"), 7168 + 1);
    RunPluginCustomizeForm = [](TPluginCustomizeForm& form) {
        form.HandleNeeded();
        SelectRows(*form.ListView, {1});
        form.MoveUp(true);
        return true;
    };
    ::DeleteFileW(reinterpret_cast<const wchar_t*>(LogPath.c_str()));
    // The log is deleted just before this call, so the lines read afterwards belong to this
    // reordering and not to the start. The -1 asks for no particular plug-in.
    ASSERT_TRUE(CustomizePlugins(*Window, -1));
    EXPECT_EQ(Order(), (std::vector<String>{u"TestPluginNoDark", u"TestPlugin"}));
    EXPECT_EQ(CommandIdOf(u"TestPluginNoDark"), 7168);
    EXPECT_EQ(CommandIdOf(u"TestPlugin"), 7169) << "the command ids follow the order";
    // The plug-ins' windows restart: the frame closes, then opens with each one's new id.
    std::vector<std::string> frames;
    // Keeps the lines for events 8 and 4 and drops the rest. The spaces around the number stop a
    // longer one such as 84 from matching.
    for (const std::string& line : ReadLines(LogPath))
        if (line.find(" E 8 ") != std::string::npos || line.find(" E 4 ") != std::string::npos)
            frames.push_back(line);
    // NoDark comes first in the closing pass as well as in the opening one, so both already follow
    // the new order.
    const std::vector<std::string> expected = {"NoDark E 8 0", "Full E 8 0", "NoDark E 4 7168", "Full E 4 7169"};
    EXPECT_EQ(frames, expected);
}

// A plug-in's properties opened from the list: its own dialog, owned by the editor window, enables that
// window when it ends; the list is still modal, so the window stays disabled (else the user could go on
// working and close it under the list).
TEST_F(PluginListDialogTest, APluginsPropertiesLeaveTheEditorWindowDisabledWhileTheListIsOpen)
{
    // Starts as true, so the last check fails if the form handler never runs.
    bool enabledAfter = true;
    std::string shownWith;
    RunPluginCustomizeForm = [&](TPluginCustomizeForm& form) {
        form.HandleNeeded();
        form.Show();
        ::EnableWindow(Window->Handle(), FALSE); // as the modal run does
        // Row 1 is TestPluginNoDark, the plug-in that does have properties. The log is then
        // emptied, so its last line comes from this request.
        SelectRows(*form.ListView, {1});
        ::DeleteFileW(reinterpret_cast<const wchar_t*>(LogPath.c_str()));
        form.ShowProperties();
        const std::vector<std::string> lines = ReadLines(LogPath);
        shownWith = lines.empty() ? std::string() : lines.back();
        // Read before the handler enables the window again itself; afterwards the answer would
        // mean nothing.
        enabledAfter = ::IsWindowEnabled(Window->Handle()) != FALSE;
        ::EnableWindow(Window->Handle(), TRUE);
        form.Hide();
        return false;
    };
    EXPECT_FALSE(ExecutePluginCustomizeDialog(nullptr, Window->Handle(), PluginItems, 0));
    EXPECT_EQ(shownWith, "NoDark S " + Hex(Window->Handle())) << "the properties of the selected plug-in, for the window";
    EXPECT_FALSE(enabledAfter) << "the editor window came back enabled under the modal list";
}

// The item menu of a plug-in: its properties entry is enabled exactly when the plug-in answers 1 to
// PP_HASPROPERTIES for the window, and it opens the plug-in's dialog after the menu loop; its customise
// entry selects that plug-in in the list.
TEST_F(PluginListDialogTest, APluginsItemMenuOpensItsPropertiesAndSelectsItInTheList)
{
    TWindowPopups& popups = Window->Popups();
    const TWindowPopups::TItemMenuItems& items = popups.ItemMenuItems();
    // Does what a right click would do without showing a menu: it names the action clicked on,
    // then runs the handler that sets up the entries. The result is the state of the properties
    // entry.
    const auto openOn = [&](const char16_t* file) {
        popups.PopupMenu2()->SetPopupComponent(PluginActionOf(file));
        popups.PopupMenu2Popup();
        return items.ToolsPluginPropPopupMenuItem->Enabled();
    };
    EXPECT_FALSE(openOn(u"TestPlugin")) << "it answers 2, not 1";
    EXPECT_TRUE(openOn(u"TestPluginNoDark"));

    ::DeleteFileW(reinterpret_cast<const wchar_t*>(LogPath.c_str()));
    items.ToolsPluginPropPopupMenuItem->Click();
    const std::string shown = "NoDark S " + Hex(Window->Handle());
    // The click only queues the dialog, so messages are pumped until the line appears. The whole
    // log is searched because other calls may be logged around it.
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<std::string> lines = ReadLines(LogPath);
        return std::find(lines.begin(), lines.end(), shown) != lines.end();
    })) << "PP_SHOWPROPERTIES with the window";
    // "Full S " is seven characters long, so the start of each line is compared with exactly that.
    for (const std::string& line : ReadLines(LogPath))
        EXPECT_NE(line.substr(0, 7), "Full S ") << "only the plug-in the menu was opened on";

    // Customise from the item menu selects the plug-in (its command id less 7168); from the Tools menu
    // none.
    std::vector<int> selected;
    RunPluginCustomizeForm = [&selected](TPluginCustomizeForm& form) {
        selected.push_back(form.Model().Current());
        return false;
    };
    items.ToolsPluginCustomizePopupMenuItem->Click();
    ASSERT_TRUE(PumpUntil([&] { return selected.size() == 1; }));
    // From the menu bar the dialog runs inside the call, so the count can be checked at once
    // without pumping.
    Window->ItemActions().MenuBarItemOf(Window->Action(u"ToolsPluginCustomizeAction"))->Click();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected, (std::vector<int>{1, 0})) << "NoDark is second; none selected shows the first";
}

// A tool's properties from its item menu: a changed tool is shown at once (its action, bar button and
// the settings); an unchanged or cancelled one changes nothing. Its customise entry selects that tool.
TEST_F(PluginListDialogTest, AToolsItemMenuEditsItsPropertiesAndSelectsItInTheList)
{
    UseTools({u"first", u"second"});
    TWindowPopups& popups = Window->Popups();
    const TWindowPopups::TItemMenuItems& items = popups.ItemMenuItems();
    // Installs the handler, opens the item menu on the tool and clicks its properties entry. The
    // dialog comes later, from the message loop, so each caller waits for its run counter.
    const auto properties = [&](const char16_t* tool, std::function<bool(TToolPropertiesForm&)> run) {
        RunToolPropertiesForm = std::move(run);
        popups.PopupMenu2()->SetPopupComponent(ToolActionOf(tool));
        popups.PopupMenu2Popup();
        EXPECT_TRUE(items.ToolsToolPropPopupMenuItem->Visible());
        items.ToolsToolPropPopupMenuItem->Click();
    };
    int runs = 0;
    properties(u"second", [&runs](TToolPropertiesForm& form) {
        ++runs;
        EXPECT_EQ(form.Model().Caption, u"second") << "the tool the menu was opened on";
        form.CaptionEdit->SetText(u"renamed");
        form.OKClick();
        return form.ModalResult() == mrOk;
    });
    ASSERT_TRUE(PumpUntil([&] { return runs == 1; }));
    EXPECT_EQ(ToolItems().GetItem(1).Tool.Caption, u"renamed");
    // The action is found under its new caption and no longer under the old one, so the rename did
    // not leave a second action behind.
    ASSERT_NE(ToolActionOf(u"renamed"), nullptr) << "the tool's action follows the new caption";
    EXPECT_EQ(ToolActionOf(u"second"), nullptr);
    EXPECT_EQ(ToolsBarCaptions(), (std::vector<String>{u"first", u"renamed"}));

    // The edit box is changed but the dialog is cancelled, so the list and the action must keep
    // "renamed".
    properties(u"renamed", [&runs](TToolPropertiesForm& form) {
        ++runs;
        form.CaptionEdit->SetText(u"cancelled");
        return false;
    });
    ASSERT_TRUE(PumpUntil([&] { return runs == 2; }));
    EXPECT_EQ(ToolItems().GetItem(1).Tool.Caption, u"renamed");
    EXPECT_NE(ToolActionOf(u"renamed"), nullptr);

    std::vector<std::vector<int>> selected;
    RunToolCustomizeForm = [&selected](TToolCustomizeForm& form) {
        selected.push_back(form.Model().Selection());
        return false;
    };
    // Looked up again under the new caption, since the rename may have replaced the action.
    popups.PopupMenu2()->SetPopupComponent(ToolActionOf(u"renamed"));
    popups.PopupMenu2Popup();
    items.ToolsToolCustomizePopupMenuItem->Click();
    ASSERT_TRUE(PumpUntil([&] { return selected.size() == 1; }));
    Window->ItemActions().MenuBarItemOf(Window->Action(u"ToolsToolCustomizeAction"))->Click();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], std::vector<int>{1}) << "the tool the menu was opened on";
    EXPECT_EQ(selected[1], std::vector<int>{0}) << "from the Tools menu: the first row";
}

// A tool removed in the list dialog takes its Standard-bar button and its context-menu items with it in
// every window, and the Standard bar is stored without it.
TEST_F(PluginListDialogTest, RemovingAToolTakesItsButtonAndMenuItemsAndStoresTheBar)
{
    UseTools({u"kept", u"gone"});
    TToolBar& standard = *Window->ToolBar(TWindowBar::Standard);
    // The counts are taken before anything is added, so they also serve as the index of the first
    // added button and, below, of the first added menu item.
    const int buttons = standard.ButtonCount();
    AddToolBarActionButton(standard, *ToolActionOf(u"kept"));
    AddToolBarActionButton(standard, *ToolActionOf(u"gone"));
    TMenuItem* menu = Window->PopupMenu()->Items();
    const int entries = menu->Count();
    AddMenuItem(*Window, menu, u"", ToolActionOf(u"kept"));
    AddMenuItem(*Window, menu, u"", ToolActionOf(u"gone"));

    RunToolCustomizeForm = [](TToolCustomizeForm& form) {
        form.HandleNeeded();
        SelectRows(*form.ListView, {1});
        form.DeleteTools();
        return true;
    };
    // An empty third argument and -1 ask for no particular tool. The handler selects row 1, which
    // is "gone", and deletes it.
    ASSERT_TRUE(CustomizeTools(*Window, -1, {}));
    EXPECT_EQ(ToolActionOf(u"gone"), nullptr);
    // Two buttons were added and one was removed. The one at the old count must be the kept
    // tool's, which shows that the right button went.
    ASSERT_EQ(standard.ButtonCount(), buttons + 1) << "the removed tool's button goes";
    EXPECT_EQ(standard.Buttons(buttons)->Action(), ToolActionOf(u"kept"));
    ASSERT_EQ(menu->Count(), entries + 1) << "and its context-menu item";
    EXPECT_EQ(menu->Items(entries)->Action(), ToolActionOf(u"kept"));
    const auto ini = OpenSettingsFile();
    ASSERT_NE(ini, nullptr);
    const std::vector<String> stored = ReadToolBarLayout(*ini, StandardBarName);
    ASSERT_FALSE(stored.empty()) << "the bar is stored as it now is";
    // The kept button was added at the end of the bar, so its action's name must be the last one
    // stored.
    EXPECT_EQ(stored.back(), ToolActionOf(u"kept")->Name);
}

// A tool removed through the customise entry of its own item menu: the menu no longer holds the freed
// action, so its later entries (the properties of "that" tool) find nothing to act on.
TEST_F(PluginListDialogTest, RemovingAToolFromItsOwnItemMenuLeavesTheMenuNoFreedAction)
{
    UseTools({u"kept", u"gone"});
    TWindowPopups& popups = Window->Popups();
    const TWindowPopups::TItemMenuItems& items = popups.ItemMenuItems();
    // The menu now refers to the very action that the dialog is about to free.
    popups.PopupMenu2()->SetPopupComponent(ToolActionOf(u"gone"));
    popups.PopupMenu2Popup();
    int customized = 0;
    RunToolCustomizeForm = [&customized](TToolCustomizeForm& form) {
        form.HandleNeeded();
        EXPECT_EQ(form.Model().Selection(), std::vector<int>{1}) << "the tool the menu was opened on";
        SelectRows(*form.ListView, {1});
        form.DeleteTools();
        ++customized;
        return true;
    };
    items.ToolsToolCustomizePopupMenuItem->Click();
    ASSERT_TRUE(PumpUntil([&] { return customized == 1; }));
    ASSERT_EQ(ToolActionOf(u"gone"), nullptr);
    EXPECT_EQ(popups.PopupMenu2()->PopupComponent(), nullptr) << "the menu still points at the freed action";

    int shown = 0;
    // Counts the call and answers Cancel, so any dialog that does open is noticed.
    RunToolPropertiesForm = [&shown](TToolPropertiesForm&) { return ++shown, false; };
    // Runs the command directly, as a late click would, then opens the menu again. With no
    // component neither may reach a tool, so the count stays 0 and the entry is hidden.
    popups.RunItemCommand(TPopupItemCommand::ToolProperties);
    popups.PopupMenu2Popup();
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(items.ToolsToolPropPopupMenuItem->Visible());
}

// Goes through the life of the dictionary actions: created from the files in a folder, used to
// switch spelling, then removed once the files are gone.
TEST_F(PluginListDialogTest, DictionariesAreListedAsActionsAndChoosingOneSwitchesSpelling)
{
    const String dicts = TestFolder() + u"Dicts\\";
    ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(dicts.c_str()), nullptr);
    // Two complete pairs, one with an upper-case extension and an ampersand in its name, and one
    // dictionary without its partner, which must be left out.
    const char16_t* files[] = {u"EN_us.dic", u"EN_us.aff", u"R&D.DIC", u"R&D.aff", u"lonely.dic"};
    for (const char16_t* file : files)
        WriteUtf8(dicts + file, "x");
    State.Settings.Options.SpellEnabled = false;
    State.Settings.Options.SpellDictName = u"R&D";
    State.HunspellAvailable = true; // the commands of spelling are offered only with the library
    Window->UpdateActions(Window->GetActiveEditor());

    // Running the parent entry, as opening its submenu does, builds the actions from the folder's
    // present contents.
    Window->Action(u"EditDictsAction")->Execute();
    std::map<String, TDictAction*> byName;
    for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TDictAction*>(Window->Actions()->Actions(i)))
            byName[action->ItemName] = action;
    ASSERT_EQ(byName.size(), 2u) << "a .dic without its .aff is not listed";
    TDictAction* en = byName.at(u"EN_us");
    TDictAction* rd = byName.at(u"R&D");
    // "EN_us" is hashed as "EN_US", so the action's name does not change with the letter case of
    // the file.
    EXPECT_EQ(en->Name, u"Dicts" + GetMD5IdString(u"EN_US")) << "the name is upper-cased before hashing";
    EXPECT_EQ(en->Category, u"_Dicts");
    // The smaller and the larger id are compared because the test does not depend on which file
    // the folder lists first.
    EXPECT_EQ(std::min(en->HelpContext, rd->HelpContext), 4096);
    EXPECT_EQ(std::max(en->HelpContext, rd->HelpContext), 4097);
    EXPECT_TRUE(rd->Checked()) << "the current dictionary";
    EXPECT_FALSE(en->Checked());
    EXPECT_FALSE(Window->Action(u"EditDictsSubAction")->Visible()) << "the fixed entry shows only without dictionaries";

    en->Execute();
    // Choosing a dictionary also turns spelling on, which was off at the start.
    EXPECT_EQ(State.Settings.Options.SpellDictName, u"EN_us");
    EXPECT_TRUE(State.Settings.Options.SpellEnabled);

    for (const char16_t* file : files)
        ::DeleteFileW(reinterpret_cast<const wchar_t*>((dicts + file).c_str()));
    // The actions are not expected to notice deleted files by themselves; the entry is run again
    // to rebuild them. The folder can be removed at the end because it is empty by then.
    Window->Action(u"EditDictsAction")->Execute();
    for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
        EXPECT_EQ(dynamic_cast<TDictAction*>(Window->Actions()->Actions(i)), nullptr) << "the actions of gone dictionaries go";
    EXPECT_TRUE(Window->Action(u"EditDictsSubAction")->Visible());
    ::RemoveDirectoryW(reinterpret_cast<const wchar_t*>(dicts.c_str()));
}

TEST_F(PluginListDialogTest, PluginsSubmenuListsThePluginsAboveItsCustomiseEntry)
{
    for (int opening = 0; opening < 2; ++opening) // a second opening replaces the first one's entries
        Window->Action(u"ToolsPluginsAction")->Execute();
    TMenuItem* menu = Window->ItemActions().MenuBarItemOf(Window->Action(u"ToolsPluginsAction"));
    ASSERT_NE(menu, nullptr);
    // Two plug-ins, a separator and the customise entry make four. If the second opening had added
    // its plug-ins to the first one's, there would be six.
    ASSERT_EQ(menu->Count(), 4);
    // The entries are numbered from 1, with the digit as the access key.
    EXPECT_EQ(menu->Items(0)->Caption().substr(0, 3), u"&1 ");
    EXPECT_EQ(menu->Items(1)->Caption().substr(0, 3), u"&2 ");
    EXPECT_EQ(menu->Items(2)->Caption(), u"-");
    EXPECT_EQ(menu->Items(3)->Action(), Window->Action(u"ToolsPluginCustomizeAction"));
    const TAction* first = menu->Items(0)->Action();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Enabled());
    EXPECT_TRUE(first->Checked()) << "the test plug-in reports itself checked";
}

// Runs the command three times: with the library on plain text, on text it cannot take, and with a
// folder that holds no library. The messages pile up in one list, so their count also shows that
// the first run was silent.
TEST_F(PluginListDialogTest, SqlFormatCommandReplacesTheSelectionOrSaysItCannot)
{
    std::vector<String> messages;
    ShowSqlFormatMessage = [&messages](const String& text) { messages.push_back(text); };
    TNotePadEx& pad = *Window->GetActiveEditor()->NotePad;
    State.Settings.SQLOptions.Capitalization = 1;
    // With spaces for tabs and two columns, the continued line is indented by two spaces.
    State.Settings.NotePadOptions.InsertSpaces = true;
    State.Settings.NotePadOptions.TabColumns = 2;

    SetSqlFormatFolder(ProgramFolder() + u"\\sqlfmt");
    pad.LoadText(u"select a, b from t");
    pad.SelectAll();
    RunSqlFormatCommand(*Window);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pad.GetTextLF(), u"SELECT a,\n  b FROM t") << "formatted with the options' indent, keywords re-cased";
    // A single undo brings back the original text, so the replacement must be one edit and not a
    // deletion followed by an insertion.
    pad.Undo();
    EXPECT_EQ(pad.GetTextLF(), u"select a, b from t") << "one undo step";

    pad.LoadText(u"select '😀', x");
    pad.SelectAll();
    RunSqlFormatCommand(*Window);
    EXPECT_EQ(messages, std::vector<String>{u"文書を整形できませんでした。"});
    EXPECT_EQ(pad.GetTextLF(), u"select '😀', x") << "text the ANSI code page cannot carry is left alone";

    // Naming another folder is enough for the command to stop finding the library, even though it
    // worked just before.
    SetSqlFormatFolder(ProgramFolder() + u"\\no-sqlfmt-here");
    pad.LoadText(u"select a, b");
    pad.SelectAll();
    RunSqlFormatCommand(*Window);
    ASSERT_EQ(messages.size(), 2u) << "without the library the command says so";
    EXPECT_EQ(pad.GetTextLF(), u"select a, b");

    // Unloads the library, then puts back the folder and the message hook, which refers to a local
    // list of this test.
    UnloadSQLFormatLibrary();
    SetSqlFormatFolder(String());
    ShowSqlFormatMessage = nullptr;
}
