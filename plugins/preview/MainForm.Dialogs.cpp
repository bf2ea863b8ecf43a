// The preview window's dialogs: the options opened on the export page, and the About box.
#include "plugins/preview/MainForm.h"

#include "plugins/preview/AboutForm.h"
#include "plugins/preview/OptionsModel.h"

namespace vistel {

void TMainForm::FileExportCustomizeActionExecute()
{
    if (FBusy)
        return;
    LastOptionsPage = u"ExportTabSheet";
    ShowOptions();
}

void TMainForm::HelpAboutActionExecute()
{
    if (!FBusy)
        ShowAboutDialog(FHandle);
}

} // namespace vistel
