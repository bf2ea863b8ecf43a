// The private messages of a document form and of the editor window it reports to, and the plug-in
// event bits a document form posts with them.
#pragma once

#include <cstdint>

// Posted to a document form to defer work until the current message is done (no parameters).
inline constexpr uint32_t VM_FILECHANGED = 0x8592; // check whether the file changed on disk
inline constexpr uint32_t VM_AUTOSAVE = 0x8593;    // write the auto-save copy
inline constexpr uint32_t VM_TYPEAHEAD = 0x8594;   // type the next character typed on during a run
// Posted to the editor window.
inline constexpr uint32_t VM_RUNEVENTMACROS = 0x4496; // wParam event bits, lParam the document form's handle or 0
inline constexpr uint32_t VM_NOTIFYPLUGINS = 0x4497;  // wParam event bits, lParam parameter

// Plug-in event bits (the same bits select event macros).
namespace HostEvent {
constexpr int32_t HE_FILEOPENED = 0x40, HE_FILESAVED = 0x80, HE_MODIFIED = 0x100, HE_CARETMOVED = 0x200,
                  HE_SCROLL = 0x400, HE_SELCHANGED = 0x800, HE_CHANGED = 0x1000, HE_CHAR = 0x2000,
                  HE_MODECHANGED = 0x4000, HE_DOCCLOSE = 0x10000, HE_FILESAVING = 0x800000;
}
