// The editor window's private messages, posted to its own handle to defer work until the current
// message is done, and the commands a context menu defers through VM_POPUPITEMCOMMAND.
#pragma once

// VM_RUNEVENTMACROS, VM_NOTIFYPLUGINS and VM_FILECHANGED, which the document forms share.
#include "app/document/DocumentMessages.h"

#include <cstdint>

inline constexpr uint32_t VM_CLOSEALL = 0x4498;         // runs File > Close All
inline constexpr uint32_t VM_REPAINTEDITOR = 0x4499;    // merges the selections and repaints the editor
inline constexpr uint32_t VM_RELEASECAPTURE = 0x449A;   // lets go of the mouse capture
inline constexpr uint32_t VM_POPUPITEMCOMMAND = 0x449B; // wParam a TPopupItemCommand
inline constexpr uint32_t VM_POPUPEDITORMENU = 0x449C;  // re-opens the editor context menu

// Plug-in events of the window.
namespace WindowEvent {
inline constexpr uint32_t HE_CREATEFRAME = 0x4;
inline constexpr uint32_t HE_CLOSEFRAME = 0x8;
inline constexpr uint32_t HE_SETFOCUS = 0x10;
inline constexpr uint32_t HE_KILLFOCUS = 0x20;
using HostEvent::HE_MODECHANGED; // a document form reports the same event
inline constexpr uint32_t HE_DOCSELCHANGED = 0x8000;
inline constexpr uint32_t HE_TABMOVED = 0x20000;
inline constexpr uint32_t HE_IDLE = 0x400000;
inline constexpr uint32_t HE_DPICHANGED = 0x1000000;
inline constexpr uint32_t HE_ICONSIZECHANGED = 0x2000000;
inline constexpr uint32_t HE_DARKMODECHANGED = 0x4000000;
inline constexpr uint32_t HE_CUSTOMBARDROPTEXT = 0x8000000; // text dropped on a plug-in side bar
inline constexpr uint32_t HE_TOOLBARDROPTEXT = 0x10000000;  // text dropped on a plug-in band
} // namespace WindowEvent

// Whether the event macros of an event run: some event macro is on (bit 31) and the event's bit is set.
constexpr bool EventMacrosWanted(uint32_t macroEvents, uint32_t event) noexcept
{
    return (macroEvents & 0x80000000u) != 0 && (macroEvents & event) != 0;
}

// The messages before which the window commits an inline input-method composition, so that what a
// plug-in or an event macro reads or changes includes the text being composed: the plug-in messages
// that open, save, move the caret or scroll, select, replace the selection, find, replace or convert,
// and the event-macro run.
constexpr bool CommitsCompositionFirst(uint32_t message) noexcept
{
    switch (message) {
    case 0x800: // HM_NEWFILE
    case 0x80A: // HM_OPENFILE
    case 0x80D: // HM_SAVEFILE
    case 0x80F: // HM_SETCARETPOS
    case 0x810: // HM_SETSCROLLPOS
    case 0x817: // HM_SETSELLENGTH
    case 0x81B: // HM_SETSELTEXT
    case 0x81C: // HM_SETSEL
    case 0x81D: // HM_FIND
    case 0x81E: // HM_REPLACE
    case 0x820: // HM_CONVERT
    case VM_RUNEVENTMACROS: return true;
    default: return false;
    }
}

// The commands of VM_POPUPITEMCOMMAND; any other number does nothing.
enum class TPopupItemCommand : uint8_t {
    None = 0,
    MacrosEdit = 1,
    MacrosCustomize = 2,
    PluginProperties = 3,
    PluginsCustomize = 4,
    ToolProperties = 5,
    ToolsCustomize = 6,
    AssignKeyboardShortcut = 7,
    FileOpen = 8,
    FileOpenFromThisFolder = 9,
    FileOpenInExplorer = 10,
    MarkerDeleteAll = 11,
    MarkerCustomize = 12,
};
constexpr TPopupItemCommand PopupItemCommandOf(uintptr_t wParam) noexcept
{
    return wParam >= 1 && wParam <= 12 ? static_cast<TPopupItemCommand>(wParam) : TPopupItemCommand::None;
}
