// The print dialog and the preview in real windows: the settings round trip, a selection as a line
// range, refused and failed prints, the token menu, and the preview's zoom steps and navigation.
#include "PrintTestSupport.h"

#include "app/printing/PrintForm.h"
#include "app/printing/PreviewPages.h"
#include "app/printing/PrintPreviewForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/IniFile.h"
#include "engine/language/tests/TestFolder.h"
#include "engine/text/NotePadStrings.h"
#include "framework/CheckBox.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SpinEditEx.h"

class PrintFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseTestPrinter());
        Ini = Folder.Path() / "Vesk.ini";
        SetSettingsFilePath(String(Ini.u16string()));
        IniWriteFailed = false;
        Window = std::make_unique<TForm>(nullptr);
        Editor = Window->Make<TNotePad>();
        Editor->SetParent(Window.get());
        Editor->SetBounds(0, 0, 400, 300);
        // An editor clears its store when its first window is made: the window comes first.
        Editor->HandleNeeded();
        Editor->SetText(u"一行目\n二行目\n三行目は長い行\n四行目\n五行目\n六行目\n七行目\n八行目");
    }
    void TearDown() override
    {
        TPrintForm::ShowError = nullptr;
        Window.reset();
        SetSettingsFilePath(String());
    }
    std::unique_ptr<TPrintForm> Dialog()
    {
        auto dialog = std::make_unique<TPrintForm>(Window.get());
        dialog->SetNotePad(*Editor, {});
        dialog->SetFileName(u"C:\\memo.txt");
        return dialog;
    }

    TestFolder Folder;
    std::filesystem::path Ini;
    std::unique_ptr<TForm> Window;
    TNotePad* Editor = nullptr;
};

TEST_F(PrintFormTest, SettingsRoundTripAndDefaults)
{
    String chosenFace;
    {
        auto d = Dialog();
        // The defaults: ＭＳ 明朝 (the test prefix maps it to IPAMincho), size 8, the default texts.
        ASSERT_GE(d->FontNameComboBox->ItemIndex(), 0);
        EXPECT_EQ(d->FontNameComboBox->Items()[d->FontNameComboBox->ItemIndex()], u"ＭＳ 明朝");
        EXPECT_EQ(d->FontSizeComboBox->Items()[d->FontSizeComboBox->ItemIndex()], u"8");
        EXPECT_EQ(d->HeaderEdit->Text(), u"&f");
        EXPECT_EQ(d->FooterEdit->Text(), u"&p/&a ページ");
        EXPECT_EQ(d->MarginTopSpinEdit->Value(), 25);
        EXPECT_EQ(d->PrinterLabel->Caption(), TestPrinterName);
        // Another face, under the name the list gives it: the system lists a face under its name in
        // the user's language (IPAGothic is "IPAゴシック" in a Japanese locale).
        const int other = d->FontNameComboBox->ItemIndex() == 0 ? 1 : 0;
        ASSERT_GT(d->FontNameComboBox->Items().Count(), other);
        chosenFace = d->FontNameComboBox->Items()[other];
        d->FontNameComboBox->SetItemIndex(other);
        d->FontSizeComboBox->SetItemIndex(d->FontSizeComboBox->Items().IndexOf(u"11"));
        d->LineSpaceSpinEdit->SetValue(3);
        d->CharacterSpaceSpinEdit->SetValue(-2);
        d->ColumnsSpinEdit->SetValue(2);
        d->ColumnSpaceSpinEdit->SetValue(7);
        d->HeaderEdit->SetText(u"&n");
        d->HeaderAlignComboBox->SetItemIndex(3);
        d->FooterAlignComboBox->SetItemIndex(2);
        d->IncludeLineNumbersCheckBox->SetChecked(true);
        d->IgnoreColorStylesCheckBox->SetChecked(true);
        d->MarginLeftSpinEdit->SetValue(12);
        d->MarginBottomSpinEdit->SetValue(999);
        d->CloseActionExecute();
    }
    {
        auto d = Dialog();
        ASSERT_GE(d->FontNameComboBox->ItemIndex(), 0);
        EXPECT_EQ(d->FontNameComboBox->Items()[d->FontNameComboBox->ItemIndex()], chosenFace);
        EXPECT_EQ(d->FontSizeComboBox->Items()[d->FontSizeComboBox->ItemIndex()], u"11");
        EXPECT_EQ(d->LineSpaceSpinEdit->Value(), 3);
        EXPECT_EQ(d->CharacterSpaceSpinEdit->Value(), -2);
        EXPECT_EQ(d->ColumnsSpinEdit->Value(), 2);
        EXPECT_EQ(d->ColumnSpaceSpinEdit->Value(), 7);
        EXPECT_EQ(d->HeaderEdit->Text(), u"&n");
        EXPECT_EQ(d->HeaderAlignComboBox->ItemIndex(), 3);
        EXPECT_EQ(d->FooterAlignComboBox->ItemIndex(), 2);
        EXPECT_TRUE(d->IncludeLineNumbersCheckBox->Checked());
        EXPECT_TRUE(d->IgnoreColorStylesCheckBox->Checked());
        EXPECT_EQ(d->MarginLeftSpinEdit->Value(), 12);
        EXPECT_EQ(d->MarginBottomSpinEdit->Value(), 999);
        d->ApplySettings();
        TNotePadPrinter& p = d->Printer();
        EXPECT_EQ(p.Font().Name(), chosenFace);
        EXPECT_EQ(p.Font().Size(), 11);
        EXPECT_EQ(p.Columns(), 2);
        EXPECT_EQ(p.HeaderAlign, 3);
        EXPECT_FALSE(p.UseColors);
        EXPECT_EQ(p.MarginBottom(), 999);
    }
    // Values out of range are clamped by the edits; an alignment outside the list selects nothing and
    // draws left-aligned.
    ChangeSettingsFile([](TMemIniFile& ini) {
        ini.WriteInteger(u"PrintForm", u"Columns", 9);
        ini.WriteInteger(u"PrintForm", u"HeaderAlign", 7);
        ini.WriteString(u"PrintForm", u"FontName", u"No Such Face");
    });
    auto d = Dialog();
    EXPECT_EQ(d->ColumnsSpinEdit->Value(), 3);
    EXPECT_EQ(d->HeaderAlignComboBox->ItemIndex(), -1);
    EXPECT_EQ(d->FontNameComboBox->ItemIndex(), -1);
    d->ApplySettings();
    EXPECT_EQ(d->Printer().HeaderAlign, 1);
    EXPECT_EQ(d->Printer().Font().Name(), u"ＭＳ ゴシック") << "the printer keeps its own default face";
}

TEST_F(PrintFormTest, SelectionBecomesALineRangeAndPagesFollowEachOther)
{
    // Line 3 column 5 to line 7 column 0: lines 3 to 6, numbered from 3.
    TNotePadStrings& s = Editor->Strings();
    s.BeginUpdate();
    s.SetAnchorOffset(13); // "三行目は長" and the caret after it
    s.SetCaretOffset(28);  // the start of "七行目"
    s.EndUpdate();
    auto d = Dialog();
    d->RangeSelectionRadioButton->SetChecked(true);
    d->ApplySettings();
    EXPECT_TRUE(d->Printer().SelectionOnly);
    EXPECT_EQ(d->Printer().FirstLine(), 3);
    EXPECT_EQ(d->Printer().LastLine(), 6);
    EXPECT_EQ(d->Printer().FirstLineNumber(), 3);
    d->RangeAllRadioButton->SetChecked(true);
    d->ApplySettings();
    EXPECT_FALSE(d->Printer().SelectionOnly);
    EXPECT_EQ(d->Printer().ToPage(), 999999);
    // Typing 40 as the start page while the end page is 20 moves the end page to 40, and back.
    d->RangeToSpinEdit->SetValue(20);
    d->RangeFromSpinEdit->SetValue(40);
    EXPECT_EQ(d->RangeToSpinEdit->Value(), 40);
    d->RangeToSpinEdit->SetValue(10);
    EXPECT_EQ(d->RangeFromSpinEdit->Value(), 10);
    // The token menu's items append their token and move the caret to the end.
    d->AddToken(false, u"&&t\t時刻(&T)");
    EXPECT_EQ(d->FooterEdit->Text(), u"&p/&a ページ&t");
}

TEST_F(PrintFormTest, NoPrinterAndFailedPrintsAreReportedAndTheDialogStays)
{
    std::vector<String> errors;
    TPrintForm::ShowError = [&](TPrintForm&, const String& text) { errors.push_back(text); };
    auto d = Dialog();
    d->Show();
    TPrinter::Current().SetPrinterIndex(-1);
    d->PrintActionExecute();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(d->Visible());
    EXPECT_EQ(d->ModalResult(), mrNone);
    // A print whose document cannot be written: reported, the dialog comes back with its settings.
    ASSERT_TRUE(UseTestPrinter());
    TPrinter::Current().OutputFileName = String((Folder.Path() / "no such folder" / "x.ps").u16string());
    d->ColumnsSpinEdit->SetValue(2);
    d->PrintActionExecute();
    TPrinter::Current().OutputFileName.clear();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(d->Visible());
    EXPECT_EQ(d->ModalResult(), mrNone);
    EXPECT_EQ(d->ColumnsSpinEdit->Value(), 2);
    d->Hide();
}

TEST_F(PrintFormTest, PreviewZoomsThroughItsStepsAndNavigates)
{
    String text;
    for (int i = 0; i < 3; ++i)
        text += u"ページ" + IntToStr(i + 1) + u"\f\n";
    Editor->SetText(text);
    auto d = Dialog();
    d->ApplySettings();
    TPreviewPages pages(d->Printer());
    ASSERT_TRUE(pages.Begin());
    ASSERT_EQ(pages.Count(), 4);
    TPrintPreviewForm preview(d.get(), d->Printer(), pages);
    preview.Show();
    preview.UpdateZoom(1);
    const int whole = preview.Zoom;
    EXPECT_GT(whole, 0);
    EXPECT_LT(whole, 100);
    // From the whole page up through the listed levels to 500, which stays.
    std::vector<int> in, out;
    for (int i = 0; i < 9; ++i) {
        preview.ZoomIn();
        in.push_back(preview.Zoom);
    }
    std::vector<int> steps;
    for (int level : {25, 50, 75, 100, 150, 200, 500})
        if (level > whole)
            steps.push_back(level);
    steps.resize(9, 500);
    EXPECT_EQ(in, steps) << "from " << whole;
    for (int i = 0; i < 8; ++i) {
        preview.ZoomOut();
        out.push_back(preview.Zoom);
    }
    EXPECT_EQ(out, (std::vector<int>{200, 150, 100, 75, 50, 25, 25, 25}));
    // 100 % is the paper's real size on the screen.
    preview.Zoom = 100;
    preview.UpdateZoom(0);
    EXPECT_EQ(preview.PictureSize().cx, MulDiv(210, 96 * 100, 2540) + (preview.PictureSize().cx > 794 ? 1 : 0));
    // Navigation: first and previous are off on the first page, next and last on the last.
    preview.UpdateZoom(1);
    EXPECT_FALSE(preview.ViewPrevPageAction->Enabled());
    EXPECT_TRUE(preview.ViewNextPageAction->Enabled());
    preview.ViewLastPageAction->Execute();
    EXPECT_EQ(preview.PageIndex, 3);
    EXPECT_FALSE(preview.ViewNextPageAction->Enabled());
    EXPECT_FALSE(preview.ViewLastPageAction->Enabled());
    preview.ViewPrevPageAction->Execute();
    EXPECT_EQ(preview.PageIndex, 2);
    preview.ViewFirstPageAction->Execute();
    EXPECT_EQ(preview.PageIndex, 0);
    EXPECT_FALSE(preview.ViewFirstPageAction->Enabled());
    preview.Hide();
}
