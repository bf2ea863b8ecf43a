// The built-in actions a bare editor window leaves without a handler, on purpose: the list
// placeholders, which only mark where menus put a list's entries, and the Macros commands, which the
// script host one layer up binds to every window (TMacroHost). No other part of the program
// is missing here. The window test fails for any other action without a handler, and for a listed
// action that got one.
#pragma once

inline constexpr const char16_t* ActionsAwaitingHandlers[] = {
    // Macros: the script host above the window binds them (TMacroHost); bare windows have none.
    u"MacrosAction", u"MacrosRecordAction", u"MacrosRunAction", u"MacrosRunOptionsAction", u"MacrosStopAction",
    u"MacrosSaveAction", u"MacrosEditAction", u"MacrosSelectAction", u"MacrosSelectThisAction",
    u"MacrosCustomizeAction",
    // The list placeholders: the menus put the lists' entries in their place; nothing runs them.
    u"FileRecentFileListAction", u"FileRecentClosedFileListAction", u"ViewModeListAction", u"ViewFontListAction",
    u"ToolsClipbrdListAction", u"EditDictsSubAction", u"EditSuggestAction",
};
