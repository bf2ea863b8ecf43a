// The built-in actions whose part of the program is not built yet: they have no handler until that
// part binds them. The window test fails for any other action without a handler, and for a listed
// action that got one, so the list shrinks as the parts arrive.
#pragma once

inline constexpr const char16_t* ActionsAwaitingHandlers[] = {
    // The spell checker's commands (the dictionary and suggestion entries have theirs).
    u"EditSpellAction", u"EditToggleSpellAction", u"EditSpellInAction", u"EditSpellAllAction",
    u"EditSpellSingleQuotesAction", u"EditSpellDoubleQuotesAction", u"EditSpellCommentsAction",
    u"EditSpellScriptAction", u"EditSpellTagsAction", u"EditSpellHighlightAction", u"EditSpellHyperlinkAction",
    u"EditSpellOtherAction", u"EditDictsSubAction", u"EditNextSpellAction",
    u"EditPrevSpellAction", u"EditSuggestAction", u"EditSpellIgnoreAction", u"EditSpellAddAction",
    // The tool-bar commands of the window's cool bar.
    u"ViewToolBarsAction", u"ViewToolBarTitlesAction", u"ViewLockToolBarsAction",
    u"ViewMacrosBarLabelsAction", u"ViewMarkersBarTextAction", u"ViewSmallIconsAction", u"ViewMediumIconsAction",
    u"ViewLargeIconsAction", u"ViewExtraLargeIconsAction", u"ViewToolBarCustomizeAction",
    // The marker list and its dialog.
    u"ViewMarkersAction", u"ViewAddRemoveMarkerAction", u"ViewMarkerEnableAllAction", u"ViewMarkerDisableAllAction",
    u"ViewMarkerDeleteAllAction", u"ViewToggleAutoMarkerAction", u"ViewMarkerCustomizeAction",
    // Macros (the script host).
    u"MacrosAction", u"MacrosRecordAction", u"MacrosRunAction", u"MacrosRunOptionsAction", u"MacrosStopAction",
    u"MacrosSaveAction", u"MacrosEditAction", u"MacrosSelectAction", u"MacrosSelectThisAction",
    u"MacrosCustomizeAction",
    // The options dialog, its customise pages and the settings management.
    u"ToolsPopupMenuCustomizeAction", u"ToolsManageSettingsAction",
    u"ToolsImportSettingsAction", u"ToolsExportSettingsAction", u"ToolsResetSettingsAction",
    // The Tools menu's own commands: completion, the outside formatters and the clipboard history.
    u"ToolsAction", u"ToolsCompletionAction", u"ToolsHTMLTidyAction", u"ToolsHTMLFormatAction",
    u"ToolsHTMLCheckErrorsAction", u"ToolsClipbrdAction", u"ToolsClipbrd1Action",
    u"ToolsClipbrd2Action", u"ToolsClipbrd3Action", u"ToolsClipbrd4Action", u"ToolsClipbrd5Action",
    u"ToolsClipbrd6Action", u"ToolsClipbrd7Action", u"ToolsClipbrd8Action", u"ToolsClipbrd9Action",
    u"ToolsClipbrd10Action", u"ToolsClipbrd11Action", u"ToolsClipbrd12Action", u"ToolsClipbrd13Action",
    u"ToolsClipbrd14Action", u"ToolsClipbrd15Action", u"ToolsClipbrd16Action",
    // Outside tools (the tool runner).
    u"ToolsTerminateToolAction",
    // The list placeholders: the menus put the lists' entries in their place; nothing runs them yet.
    u"FileRecentFileListAction", u"FileRecentClosedFileListAction", u"ViewModeListAction", u"ViewFontListAction",
    u"ToolsClipbrdListAction",
};
