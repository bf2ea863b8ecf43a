// The private messages between a document form and the editor window that shows it: one definition
// for both sides.
#pragma once

#include <cstdint>

// The private messages a document form receives (no parameters).
inline constexpr uint32_t VM_FILECHANGED = 0x8592; // check whether the file changed on disk
inline constexpr uint32_t VM_AUTOSAVE = 0x8593;    // write the auto-save copy
// Messages to the editor window.
inline constexpr uint32_t VM_RUNEVENTMACROS = 0x4496; // wParam event bits, lParam the document form's handle or 0
inline constexpr uint32_t VM_NOTIFYPLUGINS = 0x4497;  // wParam event bit, lParam value
