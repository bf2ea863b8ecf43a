// The one place where editor windows and documents become the ids of the window-free rules
// (close-all, save-all, the workspace) and where those ids become windows and documents again.
#pragma once

#include "app/shell/EditorIds.h"

class TChildForm;
class TEditorForm;

// An id is the object's address; only objects the editor windows handed out come back.
inline TWindowId IdOf(const TChildForm* window) noexcept { return TWindowId(reinterpret_cast<intptr_t>(window)); }
inline TDocumentId IdOf(const TEditorForm* document) noexcept
{
    return TDocumentId(reinterpret_cast<intptr_t>(document));
}
inline TChildForm* WindowFromId(TWindowId id) noexcept { return reinterpret_cast<TChildForm*>(id.Value()); }
inline TEditorForm* DocumentFromId(TDocumentId id) noexcept { return reinterpret_cast<TEditorForm*>(id.Value()); }
