// TPrintForm: the PDF dialog "PDF 形式で保存" (paper, orientation, margins in millimetres, header and
// footer, backgrounds, selection only), centred on its owner.
#pragma once

#include "plugins/preview/PdfSettings.h"

#include <windows.h>

namespace vistel {

// Control ids (tests find the controls by them).
enum : WORD {
    IdPageSizeComboBox = 101,
    IdPortraitRadioButton,
    IdLandscapeRadioButton,
    IdMarginTopSpinEdit,
    IdMarginBottomSpinEdit,
    IdMarginLeftSpinEdit,
    IdMarginRightSpinEdit,
    IdHeaderAndFooterCheckBox,
    IdBackgroundsCheckBox,
    IdSelectionOnlyCheckBox,
};

// Shows the dialog modally over owner with settings; OK stores the choices back and returns true,
// Cancel changes nothing.
bool ShowPdfDialog(HWND owner, TPdfSettings& settings);

} // namespace vistel
