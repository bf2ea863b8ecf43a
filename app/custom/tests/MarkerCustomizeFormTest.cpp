// The marker dialog in a real window: the switches over the list's selection (grey when the rows
// differ), the state images, the clipboard and TSV files, and OK against Cancel.
#include "app/custom/MarkerCustomizeForm.h"

#include "app/shell/ControlHelpers.h"
#include "app/shell/tests/DialogPresser.h"
#include "base/Stream.h"
#include "editor/input/Clipboard.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Form.h"
#include "framework/ImageList.h"
#include "framework/ListView.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ColorBox.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/SimpleControls.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

// A click as the user makes it: the button's own notification.
void UserClick(TWinControl& box) { ::SendMessageW(box.Handle(), BM_CLICK, 0, 0); }

void SelectRows(TListView& list, std::initializer_list<int> rows)
{
    list.ClearSelection();
    for (int row : rows)
        list.Items().Item(row)->SetSelected(true);
}

// A pixel of one image of the list, drawn onto a white bitmap.
COLORREF ImagePixel(TImageList& images, int index, int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, images.Width(), images.Height());
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT r{0, 0, images.Width(), images.Height()};
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::ImageList_Draw(images.Handle(), index, dc, 0, 0, ILD_NORMAL);
    const COLORREF pixel = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixel;
}

class MarkerCustomizeFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<TForm>(nullptr);
        Window->SetBounds(0, 0, 600, 400);
        Window->Show();
        Set.WordList.Add(std::make_unique<TWord>(u"alpha", 0, WordFlag::Enabled | WordFlag::WholeWord, u"A"));
        Set.WordList.Add(std::make_unique<TWord>(u"beta", 4, WordFlag::Enabled, u"A"));
        Set.WordList.Add(std::make_unique<TWord>(u"gam+a", 7, WordFlag::RegEx));
        Set.DefaultColor = 3;
        Set.AutoMarker = true;
    }
    void TearDown() override
    {
        RunMarkerCustomizeForm = nullptr;
        Window.reset();
    }

    std::unique_ptr<TForm> Window;
    TMarker Set;
};

TEST_F(MarkerCustomizeFormTest, SwitchesFollowTheSelection)
{
    TMarkerCustomizeForm form(Window.get(), Set, 1);
    form.Show();
    TListView& list = *form.MarkerListView;
    ASSERT_EQ(list.Items().Count(), 3);
    EXPECT_EQ(list.ItemIndex(), 1) << "the row asked for is selected";
    EXPECT_EQ(form.DefaultColorBox->ItemIndex(), 3);
    EXPECT_TRUE(form.MarkerRetrieveWordCheckBox->Enabled()) << "the automatic marker is on";

    SelectRows(list, {0, 1});
    form.TakeSelection();
    form.UpdateControls();
    EXPECT_EQ(form.WholeWordCheckBox->State(), TCheckBoxState::cbGrayed);
    EXPECT_EQ(form.EnabledCheckBox->State(), TCheckBoxState::cbChecked);
    EXPECT_EQ(form.TitleEdit->Text(), u"A");
    EXPECT_FALSE(form.TitleEdit->Enabled()) << "untitled words";
    // A click on the grey box sets the switch on both words.
    UserClick(*form.WholeWordCheckBox);
    EXPECT_EQ(form.WholeWordCheckBox->State(), TCheckBoxState::cbChecked);
    EXPECT_TRUE(form.Model().Word(1).Flags() & WordFlag::WholeWord);
    UserClick(*form.WholeWordCheckBox);
    EXPECT_EQ(form.WholeWordCheckBox->State(), TCheckBoxState::cbUnchecked) << "no grey state any more";
    EXPECT_FALSE(form.Model().Word(0).Flags() & WordFlag::WholeWord);

    // The title goes to every selected word once titled.
    UserClick(*form.TitledCheckBox);
    EXPECT_TRUE(form.TitleEdit->Enabled());
    form.TitleEdit->SetText(u"見出し");
    EXPECT_EQ(form.Model().Word(0).Title(), u"見出し");
    EXPECT_EQ(form.Model().Word(1).Title(), u"見出し");
    EXPECT_EQ(form.Model().Word(2).Title(), u"");

    // Space on the list: the next colour for the selection.
    WORD key = VK_SPACE;
    list.OnKeyDown(list, key, 0);
    EXPECT_EQ(key, 0) << "consumed";
    EXPECT_EQ(form.Model().Word(1).Kind(), 5);

    // The buttons follow the selection; the program's set is untouched.
    SelectRows(list, {2});
    form.TakeSelection();
    form.UpdateControls();
    EXPECT_FALSE(form.MarkerMoveDownButton->Enabled());
    EXPECT_TRUE(form.MarkerMoveUpButton->Enabled());
    form.MarkerDeleteButton->Click();
    EXPECT_EQ(list.Items().Count(), 2);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(Set.WordList.Count(), 3);
    EXPECT_EQ(Set.WordList.Items(1)->Kind(), 4);
}

TEST_F(MarkerCustomizeFormTest, StateImagesShowColourAndDisabledMark)
{
    Set.WordList.Items(1)->SetFlags(0);
    Set.WordList.Items(2)->SetFlags(WordFlag::Enabled | WordFlag::RegEx);
    TMarkerCustomizeForm form(Window.get(), Set, 0);
    form.Show();
    TImageList& images = *form.ImageList;
    ASSERT_EQ(images.Count(), 9);
    // Marker 1's background behind its digit; the disabled image white with a red stroke.
    EXPECT_EQ(ImagePixel(images, 0, 1, 1), ColorToRGB(0xB8B9FE));
    EXPECT_EQ(ImagePixel(images, 7, 1, 1), ColorToRGB(0xCADEED));
    EXPECT_EQ(ImagePixel(images, 8, 4, 4), RGB(255, 255, 255));
    const int w = images.Width();
    EXPECT_EQ(ImagePixel(images, 8, w / 2, w / 2 - 1), RGB(255, 0, 0));
    // Rows show their colour, a disabled word the disabled image.
    EXPECT_EQ(form.MarkerListView->Items().Item(0)->StateIndex(), 1);
    EXPECT_EQ(form.MarkerListView->Items().Item(1)->StateIndex(), 9);
    EXPECT_EQ(form.MarkerListView->Items().Item(2)->StateIndex(), 8);
}

TEST_F(MarkerCustomizeFormTest, ClipboardAndFilesRoundTrip)
{
    TestFolder folder;
    const String file = folder.Name() + u"\\markers.tsv";
    TMarkerCustomizeForm form(Window.get(), Set, 0);
    form.Show();
    form.ExportTo(file);
    const std::string bytes = ReadFileBytes(file);
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF" "on\talpha\tA\t1\tW\r\n")) << bytes;

    // Copy two rows, paste them before the first: four rows then, the pasted ones selected.
    SelectRows(*form.MarkerListView, {1, 2});
    form.CopySelected(false);
    EXPECT_EQ(ReadClipboardText(nullptr), u"on\tbeta\tA\t5\t\r\noff\tgam+a\t\t8\tR\r\n");
    SelectRows(*form.MarkerListView, {0});
    form.Paste();
    ASSERT_EQ(form.Model().Count(), 5);
    EXPECT_EQ(form.Model().Word(0).Text(), u"beta");
    EXPECT_EQ(form.Model().Word(1).Text(), u"gam+a");
    EXPECT_EQ(form.MarkerListView->SelCount(), 2);

    // Import: Cancel changes nothing, No appends, Yes replaces with the exported words.
    int answer = IDCANCEL;
    form.AskImportReplace = [&answer] { return answer; };
    form.ImportFrom(file);
    EXPECT_EQ(form.Model().Count(), 5);
    answer = IDNO;
    form.ImportFrom(file);
    EXPECT_EQ(form.Model().Count(), 8);
    answer = IDYES;
    form.ImportFrom(file);
    ASSERT_EQ(form.Model().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form.Model().Word(i).Text(), Set.WordList.Items(i)->Text());
        EXPECT_EQ(form.Model().Word(i).Kind(), Set.WordList.Items(i)->Kind());
        EXPECT_EQ(form.Model().Word(i).Flags(), Set.WordList.Items(i)->Flags());
        EXPECT_EQ(form.Model().Word(i).Title(), Set.WordList.Items(i)->Title());
    }
    EXPECT_EQ(form.MarkerListView->ItemIndex(), 0);
}

// The export replaces the file only once the new one is complete: a file another program holds open
// (reading, letting others write but not delete) cannot be replaced, so the export says so and the
// old list stays as it was, with no file of the export's own left beside it.
TEST_F(MarkerCustomizeFormTest, AnExportThatCannotReplaceTheFileKeepsTheOldOne)
{
    TestFolder folder;
    const std::string before = "\xEF\xBB\xBF" "on\told\t\t1\t\r\n";
    folder.Write("markers.tsv", before);
    const String file = folder.Name() + u"\\markers.tsv";
    HANDLE holder = ::CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    TMarkerCustomizeForm form(Window.get(), Set, 0);
    form.Show();
    {
        DialogPresser box(L"#32770", WM_COMMAND, IDOK);
        form.ExportTo(file);
        ::CloseHandle(holder);
        EXPECT_TRUE(box.Found) << "the failure is told";
        EXPECT_NE(box.Text.find(file), String::npos) << StringToUtf8(box.Text);
    }
    EXPECT_EQ(ReadFileBytes(file), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no file of the export's own is left";

    // Once the file is free, the same export replaces it.
    form.ExportTo(file);
    EXPECT_TRUE(ReadFileBytes(file).starts_with("\xEF\xBB\xBF" "on\talpha\tA\t1\tW\r\n"));
}

TEST_F(MarkerCustomizeFormTest, OkTakesTheCopyCancelLeavesTheSet)
{
    RunMarkerCustomizeForm = [](TMarkerCustomizeForm& form) {
        form.Show();
        form.MarkerAddButton->Click();
        form.DefaultColorBox->SetItemIndex(0);
        UserClick(*form.AutoMarkerCheckBox);
        return false;
    };
    EXPECT_FALSE(ExecuteMarkerCustomizeDialog(Window.get(), &Set, 0));
    EXPECT_EQ(Set.WordList.Count(), 3);
    EXPECT_EQ(Set.DefaultColor, 3);
    EXPECT_TRUE(Set.AutoMarker);

    RunMarkerCustomizeForm = [](TMarkerCustomizeForm& form) {
        form.Show();
        form.MarkerAddButton->Click();
        form.DefaultColorBox->SetItemIndex(0);
        UserClick(*form.AutoMarkerCheckBox);
        return true;
    };
    EXPECT_TRUE(ExecuteMarkerCustomizeDialog(Window.get(), &Set, 0));
    ASSERT_EQ(Set.WordList.Count(), 4);
    EXPECT_EQ(Set.WordList.Items(3)->Text(), u"新しい強調文字列");
    EXPECT_EQ(Set.WordList.Items(3)->Kind(), 1) << "the first colour no word carries";
    EXPECT_EQ(Set.DefaultColor, 0);
    EXPECT_FALSE(Set.AutoMarker);
    EXPECT_FALSE(ExecuteMarkerCustomizeDialog(Window.get(), nullptr, 0));
}

} // namespace
