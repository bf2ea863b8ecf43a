// The key map list in a real window: the rows through owner data, the header arrows of the sort, the
// copy of the selected rows to the clipboard, and the placement kept from one opening to the next.
#include "app/custom/KeyMapForm.h"

#include "editor/input/Clipboard.h"
#include "framework/Form.h"
#include "framework/ListView.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

TShortCutMap Keys()
{
    TShortCutMap map;
    map[0] = {u"ファイル", {{u"開く", u"Ctrl+O", u"FileOpenAction", u"ファイルを開きます。"},
                           {u"保存", u"Ctrl+S", u"FileSaveAction", u"上書き保存します。"}}};
    map[1] = {u"編集", {{u"コピー", u"Ctrl+C,Ctrl+Ins", u"EditCopyAction", u"コピーします。"},
                       {u"検索", u"\"Ctrl+K, Ctrl+F\"", u"SearchFindAction", u"検索します。"},
                       {u"置換", u"", u"SearchReplaceAction", u"置換します。"}}};
    return map;
}

int HeaderFormat(TListView& list, int column)
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list.Handle(), LVM_GETHEADER, 0, 0));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

void Select(TListView& list, int row)
{
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED;
    ::SendMessageW(list.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

} // namespace

TEST(KeyMapFormTest, RowsSortArrowsCopyAndPlacement)
{
    TKeyMapForm::KeyMapFormPos = {};
    TForm owner(nullptr);
    owner.SetBounds(100, 80, 600, 400);
    owner.Show();
    {
        TKeyMapForm form(&owner, Keys());
        form.Show();
        TListView& list = *reinterpret_cast<TListView*>(form.ListView);
        ASSERT_EQ(list.Items().Count(), 5);
        EXPECT_EQ(list.Items().Item(3)->Caption(), u"編集");
        EXPECT_EQ(list.Items().Item(3)->SubItems[1], u"\"Ctrl+K, Ctrl+F\"");
        EXPECT_EQ(list.ItemIndex(), 0) << "the first row is selected at show";

        // The command column three times: up, down, none; another column takes the arrow.
        form.ColumnClick(1);
        EXPECT_EQ(HeaderFormat(list, 1), HDF_SORTUP);
        EXPECT_EQ(list.Items().Item(0)->SubItems[0], u"コピー");
        form.ColumnClick(1);
        EXPECT_EQ(HeaderFormat(list, 1), HDF_SORTDOWN);
        form.ColumnClick(2);
        EXPECT_EQ(HeaderFormat(list, 1), 0);
        EXPECT_EQ(HeaderFormat(list, 2), HDF_SORTUP);
        form.ColumnClick(2);
        form.ColumnClick(2);
        EXPECT_EQ(HeaderFormat(list, 2), 0);
        EXPECT_EQ(list.Items().Item(4)->SubItems[0], u"置換") << "back in key map order";

        // Rows 2 and 5 (1 and 4) copied: two lines of four fields, on the clipboard as plain text.
        list.ClearSelection();
        Select(list, 4);
        Select(list, 1);
        const String copied = form.EditCopyActionExecute();
        EXPECT_EQ(copied, u"ファイル\t保存\tCtrl+S\t上書き保存します。\r\n編集\t置換\t\t置換します。\r\n");
        EXPECT_EQ(GetClipboardText(), copied);
        // Options from a dialog whose owner is no editor window does nothing.
        form.ToolsOptionsActionExecute();

        form.SetBounds(owner.Left() + 30, owner.Top() + 20, 700, 350);
        form.Close();
    }
    EXPECT_EQ(TKeyMapForm::KeyMapFormPos.Left, 30);
    EXPECT_EQ(TKeyMapForm::KeyMapFormPos.Top, 20);
    // Opened again after the owner moved: the same offset from it, the same size.
    owner.SetBounds(200, 150, 600, 400);
    TKeyMapForm again(&owner, Keys());
    again.Show();
    EXPECT_EQ(again.Left(), 230);
    EXPECT_EQ(again.Top(), 170);
    EXPECT_EQ(again.Width(), 700);
    again.Close();
    TKeyMapForm::KeyMapFormPos = {};
}
