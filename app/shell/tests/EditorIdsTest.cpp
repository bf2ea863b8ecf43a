// The ids of editor windows and documents do not mix: a window where a document is expected, or a
// plain integer where either is, fails to compile.
#include "app/shell/EditorIds.h"
#include "app/shell/ProgramCommands.h"
#include "app/shell/Workspace.h"

#include <cstdint>
#include <type_traits>

static_assert(!std::is_convertible_v<TWindowId, TDocumentId>, "a window passed as a document");
static_assert(!std::is_convertible_v<TDocumentId, TWindowId>, "a document passed as a window");
static_assert(!std::is_constructible_v<TDocumentId, TWindowId>, "a document made from a window");
static_assert(!std::is_constructible_v<TWindowId, TDocumentId>, "a window made from a document");
static_assert(!std::is_assignable_v<TDocumentId&, TWindowId>, "a window stored as a document");
static_assert(!std::is_convertible_v<intptr_t, TWindowId> && !std::is_convertible_v<intptr_t, TDocumentId>,
              "an integer taken silently as an id");
static_assert(!std::is_convertible_v<TWindowId, intptr_t> && !std::is_convertible_v<TDocumentId, bool>,
              "an id read silently as an integer");
static_assert(std::is_constructible_v<TWindowId, intptr_t> && TWindowId(7).Value() == 7 && !TDocumentId(),
              "the editor windows make ids from values and read them back");

// The rules' interfaces take each kind where it belongs.
static_assert(!std::is_invocable_v<decltype(&ICloseAllHost::Modified), ICloseAllHost&, TWindowId>);
static_assert(!std::is_invocable_v<decltype(&ICloseAllHost::Hide), ICloseAllHost&, TDocumentId>);
static_assert(!std::is_invocable_v<decltype(&IWorkspaceWindows::CurrentWindow), IWorkspaceWindows&, TDocumentId>);
static_assert(!std::is_invocable_v<decltype(&IWorkspaceWindows::ApplyDocument), IWorkspaceWindows&, TWindowId,
                                   const TWorkspaceDocument&, bool>);
static_assert(std::is_invocable_v<decltype(&IWorkspaceWindows::ApplyDocument), IWorkspaceWindows&, TDocumentId,
                                  const TWorkspaceDocument&, bool>);
