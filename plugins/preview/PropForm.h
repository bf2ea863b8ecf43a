// TPropForm: the plug-in's options dialog: a tree of pages (全般, プレビュー, Markdown, 印刷, プラグイン,
// エクスポート and one node per export format) over working copies of every setting; OK writes them
// back, Cancel changes nothing. It opens on the page it was closed on.
#pragma once

#include "plugins/preview/ExportFormats.h"
#include "plugins/preview/UserScripts.h"
#include "base/StringList.h"

#include <windows.h>

#include <vector>

namespace vistel {

// Control ids (tests find the controls by them).
enum : WORD {
    IdOptionsTree = 300,
    IdBarPosComboBox, IdAutoDisplayCheckBox, IdModeListView,
    IdThemeComboBox, IdStylePathEdit, IdStylePathButton, IdFontFamilyEdit, IdFontSizeEdit, IdLineHeightEdit,
    IdScrollPreviewWithEditorCheckBox, IdScrollEditorWithPreviewCheckBox, IdDoubleClickToSwitchToEditorCheckBox,
    IdOpenMarkdownLinksCheckBox,
    IdTrimWhitespaceCheckBox, IdBreaksCheckBox, IdLinkifyCheckBox, IdTypographerCheckBox, IdMarkCheckBox,
    IdKatexCheckBox, IdMermaidCheckBox, IdMermaidThemeComboBox, IdMermaidThemeVariablesEdit, IdBudouxCheckBox,
    IdAbsoluteImgPathCheckBox, IdImgToBase64CheckBox,
    IdPrintThemeComboBox, IdPrintStylePathEdit, IdPrintStylePathButton, IdPrintFontFamilyEdit, IdPrintFontSizeEdit,
    IdPrintLineHeightEdit,
    IdPluginsListView, IdUseEdit, IdAddButton, IdDeleteButton, IdMoveUpButton, IdMoveDownButton,
    IdPandocPathEdit, IdPandocPathButton, IdOpenFolderCheckBox,
    IdArgumentsEdit, IdExtraArgumentsEdit, IdExtraArguments2Label, IdExtraArguments2Edit, IdExtraArguments2Button,
    IdExtraArguments3Label, IdExtraArguments3ComboBox,
    IdMermaidThemeLabel, IdMermaidThemeVariablesLabel,
};

// The dialog over owner. PreviewOptions is read and, on OK, written directly; the other values are
// written back only on OK. True when the user chose OK.
bool ExecuteOptionsDialog(HWND owner, int32_t& barPos, bool& autoDisplay, TStringList& modeList,
                          const std::vector<String>& modes, TPluginItems& plugins, TExportFormatItems& formats);

} // namespace vistel
