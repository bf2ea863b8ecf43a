// End to end under Wine: a Japanese document with line numbers, a header and a footer, printed in two
// columns to the test printer's PostScript file. The layout in printer pixels goes beside it for the
// page check that follows the rendering (PrintPagesCheckTest).
#include "PrintTestSupport.h"

#include "app/printing/PrintForm.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SpinEditEx.h"

#include <filesystem>
#include <fstream>

TEST(PrintEndToEnd, JapaneseTwoColumnsToPostScript)
{
    ASSERT_TRUE(UseTestPrinter());
    std::filesystem::create_directories("printout");
    std::filesystem::remove("printout/twocolumns.ps");
    auto window = std::make_unique<TForm>(nullptr);
    TNotePad* editor = window->Make<TNotePad>();
    editor->SetParent(window.get());
    // An editor clears its store when its first window is made; the window comes first, as in the
    // program, so the text set below is what gets printed.
    editor->HandleNeeded();
    String text;
    for (int i = 1; i <= 150; ++i)
        text += u"第" + IntToStr(i) + u"行：吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\n";
    editor->SetText(text);
    TPrintForm dialog(window.get());
    dialog.SetNotePad(*editor, {});
    dialog.SetFileName(u"C:\\文書\\猫.txt");
    dialog.FontNameComboBox->SetItemIndex(dialog.FontNameComboBox->Items().IndexOf(u"IPAGothic"));
    dialog.FontSizeComboBox->SetItemIndex(dialog.FontSizeComboBox->Items().IndexOf(u"10"));
    dialog.ColumnsSpinEdit->SetValue(2);
    dialog.ColumnSpaceSpinEdit->SetValue(10);
    dialog.IncludeLineNumbersCheckBox->SetChecked(true);
    dialog.HeaderAlignComboBox->SetItemIndex(1);
    dialog.FooterAlignComboBox->SetItemIndex(2);
    dialog.ApplySettings();
    TNotePadPrinter& printer = dialog.Printer();
    TPrinter::Current().OutputFileName = String(std::filesystem::absolute("printout/twocolumns.ps").u16string());
    const bool printed = printer.Print();
    TPrinter::Current().OutputFileName.clear();
    ASSERT_TRUE(printed);
    ASSERT_TRUE(std::filesystem::exists("printout/twocolumns.ps"));
    EXPECT_GE(printer.PageCount, 2);

    // The layout the check needs, in printer pixels from the printable area's corner.
    const TPageLayout& l = printer.Layout();
    const TRect offsets = printer.GetPrintableOffsets();
    HDC ic = TPrinter::Current().CreatePrinterDC(true);
    ASSERT_NE(ic, nullptr);
    const int dpi = ::GetDeviceCaps(ic, LOGPIXELSX);
    ::DeleteDC(ic);
    std::ofstream layout("printout/layout.txt");
    layout << printer.PageCount << ' ' << dpi << ' ' << offsets.Left << ' ' << offsets.Top << '\n';
    for (const TRect& r : {l.HeaderBand, l.FooterBand, l.First.Strip, l.First.Text})
        layout << r.Left << ' ' << r.Top << ' ' << r.Right << ' ' << r.Bottom << '\n';
    layout << l.First.Advance << '\n';
}
