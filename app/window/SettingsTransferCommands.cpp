// Settings import, export and reset from an editor window.
#include "app/window/SettingsTransferCommands.h"

#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainInterface.h"
#include "app/shell/MainState.h"
#include "app/shell/ProgramEnd.h"
#include "app/shell/SettingsReplace.h"
#include "app/window/ActionBinding.h"
#include "app/window/ChildFormHost.h"
#include "app/window/FileCommandsUi.h"
#include "app/window/WindowProgram.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowTexts.h"
#include "base/Format.h"
#include "base/IniFile.h"
#include "framework/ActnList.h"
#include "ui/controls/Form.h"

#include <windows.h>

namespace {

// Lets the user pick an INI file, checks and confirms the choice, and then either hands a settings
// replacement to the program's end state or writes a copy of the current settings. Bind ties the
// four actions to their methods. Import and reset both finish in CloseAllForReplace, which leaves
// the request in TProgramEnd and starts the close-all; export has the current values written out
// first and then merges the settings file into the chosen one. File dialogs go through
// SettingsTransferUi and message boxes through FileCommandsUi.
constexpr const char16_t* IniFilter = u"INI ファイル (*.ini)|*.ini|すべてのファイル (*.*)|*.*";
constexpr const char16_t* ImportQuestion =
    u"現在の設定は選択された設定に置き換えられます。続行しますか?\r\n\r\n[はい] を選択すると Vesk が再起動します。";
constexpr const char16_t* ResetQuestion =
    u"現在の設定は既定値にリセットされます。続行しますか?\r\n\r\n[はい] を選択すると Vesk が再起動します。";
// Continues ImportQuestion when the file brings plug-ins, event macros or external tools that the
// current settings lack; the names follow, one to a line.
constexpr const char16_t* ImportedCode =
    u"\r\n\r\nこのファイルには現在の設定にない次のプラグイン、イベント マクロ、外部ツールが含まれています"
    u" (新しいイベント マクロは無効のまま取り込まれます):";
constexpr const char16_t* NotSettingsFile = u"選択されたファイルは Vesk の設定ファイルではありません。\r\n\r\n%s";
constexpr const char16_t* NewerSettingsFile =
    u"選択された設定ファイルはこのバージョンの Vesk では読み込めません。\r\n\r\n%s";
constexpr const char16_t* Exported = u"設定は正常にエクスポートされました。\r\n\r\n%s";
constexpr const char16_t* ExportFailed = u"設定をエクスポートできませんでした。";

int Message(const String& text, unsigned flags) { return FileCommandsUi().MessageBox(text, flags); }

bool RunIniDialog(::TForm& window, String& fileName, bool save)
{
    using namespace OpenOption;
    // In both branches a cancelled dialog returns before fileName is written, so the caller's
    // value stays.
    if (save) {
        VeskClasses::TSaveDialog dialog(&window);
        dialog.Filter = IniFilter;
        dialog.DefaultExt = u"ini";
        // Only the save dialog starts from the incoming name; the open dialog just returns one.
        dialog.FileName = fileName;
        dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
        if (!dialog.Execute(window.Handle()))
            return false;
        fileName = dialog.FileName;
        return true;
    }
    VeskClasses::TOpenDialog dialog(&window);
    dialog.Filter = IniFilter;
    dialog.Options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
    if (!dialog.Execute(window.Handle()))
        return false;
    fileName = dialog.FileName;
    return true;
}

// The program's close-all, after which the main form replaces the settings by importFile (empty: the
// defaults). A save question cancelled during the close-all, or a close-all that could not be asked
// for, keeps everything as it was.
void CloseAllForReplace(TProgramEnd& end, const String& importFile)
{
    // Both fields are set before the action runs, because the close-all may look at the request,
    // or withdraw it, before RunMainFormAction returns.
    end.SettingsReplacePending = true;
    end.SettingsImportFile = importFile;
    // False means that the close-all was not started; a flag left set would outlive this request.
    if (!RunMainFormAction(u"FileCloseAllAction"))
        end.SettingsReplacePending = false;
    // Tests the flag again because it may have been cleared just above or during the close-all.
    // While it is still set, the file name must stay for the main form.
    if (!end.SettingsReplacePending)
        end.SettingsImportFile.clear();
}

} // namespace

TSettingsTransferUi& SettingsTransferUi()
{
    // One instance for the whole program, returned by reference: a member assigned by a caller
    // stays in force for later commands of every window.
    static TSettingsTransferUi ui{[](::TForm& window, String& fileName) { return RunIniDialog(window, fileName, false); },
                                  [](::TForm& window, String& fileName) { return RunIniDialog(window, fileName, true); },
                                  [] { return Now(); }};
    return ui;
}

String SettingsExportName(TDateTime now)
{
    // "nn" stands for the minutes, as "mm" is the month: at 09:07 the name ends in "-0907.ini".
    // There are no seconds, so a second export within the same minute proposes the same name and
    // leaves the decision to the overwrite prompt.
    return Format(u"%s-%s.ini", {String(ProductName), FormatDateTime(u"yyyy-mm-dd-hhnn", now)});
}

void TSettingsTransferCommands::Bind()
{
    // The handlers capture this, so the object has to live as long as the actions can run.
    const auto bind = [this](const char16_t* name, std::function<void()> run) {
        BindAction(*FParts.ActionList, name, std::move(run));
    };
    bind(u"ToolsManageSettingsAction", [this] { ToolsManageSettingsActionExecute(); });
    bind(u"ToolsImportSettingsAction", [this] { ToolsImportSettingsActionExecute(); });
    bind(u"ToolsExportSettingsAction", [this] { ToolsExportSettingsActionExecute(); });
    bind(u"ToolsResetSettingsAction", [this] { ToolsResetSettingsActionExecute(); });
}

// Enables the three commands of the submenu; a name that the window has no action for is skipped.
void TSettingsTransferCommands::ToolsManageSettingsActionExecute()
{
    for (const char16_t* name : {u"ToolsImportSettingsAction", u"ToolsExportSettingsAction", u"ToolsResetSettingsAction"})
        if (TAction* action = FParts.Action(name))
            action->SetEnabled(true);
}

// Nothing is changed before the last step: choosing a file, checking it and asking can each end
// the command without effect.
void TSettingsTransferCommands::ToolsImportSettingsActionExecute()
{
    String fileName;
    if (!SettingsTransferUi().OpenIniDialog(*FParts.Form, fileName))
        return;
    // A file that is no settings file of this program is refused before anything closes.
    const TImportFileCheck check = CheckImportFile(fileName, SettingsFilePath());
    switch (check.Kind) {
    case TImportFileKind::Settings: break;
    case TImportFileKind::Newer: Message(Format(NewerSettingsFile, {fileName}), MB_OK | MB_ICONWARNING); return;
    default: Message(Format(NotSettingsFile, {fileName}), MB_OK | MB_ICONWARNING); return;
    }
    String question = ImportQuestion;
    if (!check.CodeItems.empty()) {
        question += ImportedCode;
        for (const String& name : check.CodeItems)
            question += u"\r\n    " + name;
    }
    if (Message(question, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    if (TProgramEnd* end = WindowProgramEnd())
        CloseAllForReplace(*end, fileName);
}

void TSettingsTransferCommands::ToolsResetSettingsActionExecute()
{
    if (Message(ResetQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    if (TProgramEnd* end = WindowProgramEnd())
        CloseAllForReplace(*end, {});
}

void TSettingsTransferCommands::ToolsExportSettingsActionExecute()
{
    // The variable carries the proposed name into the dialog and the chosen path out of it.
    String fileName = SettingsExportName(SettingsTransferUi().Now());
    if (!SettingsTransferUi().SaveIniDialog(*FParts.Form, fileName))
        return;
    // The settings file first holds everything as it is now: this window's geometry and bars too.
    FDoor.WriteWindowSettings();
    // Without a main form only the window's own values are brought up to date.
    if (ShellMain)
        ShellMain->WriteSettings(0);
    const String& settings = SettingsFilePath();
    // Without a settings file that could be written there is nothing current to export: say so.
    bool exported = false;
    // After a failed write the file on disk may hold older values, so it is not passed off as the
    // current settings.
    if (!IniWriteFailed && !settings.empty()) {
        try {
            const TMemIniFile source(settings);
            TMemIniFile target(fileName);
            // The order matters: the merge works in memory and UpdateFile writes to disk, so a
            // merge that fails leaves the chosen file unwritten.
            exported = MergeIniFile(source, target) && target.UpdateFile();
        } catch (const std::exception&) {
            exported = false; // told below
        }
    }
    if (exported)
        Message(Format(Exported, {fileName}), MB_OK | MB_ICONINFORMATION);
    else
        Message(ExportFailed, MB_OK | MB_ICONWARNING);
}
