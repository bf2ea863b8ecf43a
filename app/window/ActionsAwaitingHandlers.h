// The built-in actions whose part of the program is not built yet: they have no handler until that
// part binds them. The window test fails for any other action without a handler, and for a listed
// action that got one, so the list shrinks as the parts arrive.
#pragma once

inline constexpr const char16_t* ActionsAwaitingHandlers[] = {
    // Macros: the script host above the window binds them (ConnectMacroCommands); bare windows have none.
    u"MacrosAction", u"MacrosRecordAction", u"MacrosRunAction", u"MacrosRunOptionsAction", u"MacrosStopAction",
    u"MacrosSaveAction", u"MacrosEditAction", u"MacrosSelectAction", u"MacrosSelectThisAction",
    u"MacrosCustomizeAction",
    // The list placeholders: the menus put the lists' entries in their place; nothing runs them yet.
    u"FileRecentFileListAction", u"FileRecentClosedFileListAction", u"ViewModeListAction", u"ViewFontListAction",
    u"ToolsClipbrdListAction", u"EditDictsSubAction", u"EditSuggestAction",
};
