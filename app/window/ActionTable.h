// The built-in actions of an editor window as data: one row per action in action-list order, the
// command-identifier space and the category titles.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <span>

// The nine categories in menu order; the value is the category's group index.
enum class TActionCategory : uint8_t { File, Edit, EditMove, Search, View, Macros, Tools, Window, Help };
inline constexpr int ActionCategoryCount = 9;

namespace ActionFlag {
inline constexpr uint8_t AutoCheck = 1;  // toggles its own check mark when executed
inline constexpr uint8_t Checked = 2;    // checked at start
inline constexpr uint8_t Disabled = 4;   // not enabled at start
inline constexpr uint8_t RecordById = 8; // records the generic ExecuteCommandByID line in a macro
} // namespace ActionFlag

struct TActionDef {
    const char16_t* Name;              // component name, the key in the section "Keyboard"
    TActionCategory Category;
    int32_t CommandId;                 // the action's HelpContext; 0 = none
    const char16_t* Caption;           // menu text with its "&" accelerator; empty for slots filled later
    const char16_t* Hint;              // short hint "|" status-bar hint
    uint16_t ShortCut;                 // primary key (the second key of a chord): virtual-key code in
                                       // the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 = none
    uint16_t ChordShortCut;            // first key of a two-key chord; 0 = none
    const char16_t* SecondaryShortCut; // stored as its text ("Ctrl+W", "Ctrl+K, Ctrl+U"); empty = none
    int32_t ImageIndex;                // tool-bar picture; -1 = none
    int32_t Tag;                       // slot number of the font and clipboard slots
    uint8_t Flags;                     // ActionFlag bits

    bool AutoCheck() const noexcept { return (Flags & ActionFlag::AutoCheck) != 0; }
    bool RecordsById() const noexcept { return (Flags & ActionFlag::RecordById) != 0; }
};

inline constexpr int BuiltInActionCount = 367;

// The built-in actions in action-list order (the order decides which of two actions sharing a key
// wins, and the order of the keyboard map).
std::span<const TActionDef> BuiltInActions() noexcept;

// Index into BuiltInActions(), or -1. Names match without regard to ASCII case, as component names do.
int IndexOfActionDef(StringView name) noexcept;
const TActionDef* FindActionDefByName(StringView name) noexcept;
// The first built-in action whose command identifier is id; nullptr for 0 and unknown identifiers.
const TActionDef* FindActionDefByCommandId(int32_t id) noexcept;

// "File", "Edit" ... as actions carry them; the dynamic categories ("_Modes" ...) are not among them.
String ActionCategoryName(TActionCategory category);
// The category of a name ("File" ...) with its group index 0 to 8; -1 for any other name.
int ActionCategoryIndex(StringView categoryName) noexcept;
// The category title: the short hint of the category's header action ("ファイル" ...).
String ActionCategoryTitle(TActionCategory category);
// The title and group index of an action's category; empty and -1 for any other category.
String GetCategoryTitle(StringView categoryName, int& index);
// The group index of a dynamic category: "_Modes" to View, "_Macros" to Macros, "_Plugins" and
// "_Tools" to Tools; -1 otherwise.
int DynamicCategoryGroupIndex(StringView categoryName) noexcept;

// The short hint: the hint up to its first "|", or the whole hint without one.
String GetShortHint(StringView hint);

// Command identifiers of the lists and items (fixed: plug-ins and scripts use the numbers).
inline constexpr int32_t CMDID_RECENTFILES = 2275;       // + entry of the recent-file list
inline constexpr int32_t CMDID_PINNEDFILES = 2531;       // + entry of the pinned-file list
inline constexpr int32_t CMDID_RECENTCLOSEDFILES = 2849; // + entry of the recently-closed-file list
inline constexpr int32_t CMDID_FILELISTSIZE = 256;       // entries addressable in each file list
inline constexpr int32_t CMDID_DICTS = 4096;
inline constexpr int32_t CMDID_MODES = 5120;
inline constexpr int32_t CMDID_MACROS = 6144;
inline constexpr int32_t CMDID_PLUGINS = 7168;
inline constexpr int32_t CMDID_TOOLS = 8192;
inline constexpr int32_t CMDID_SUGGESTS = 9216;

enum class TFileListKind : uint8_t { None, Recent, Pinned, RecentClosed };
// Which file list an identifier opens an entry of, and the entry's index; None (index -1) for
// every other identifier.
TFileListKind FileListOfCommandId(int32_t id, int32_t& index) noexcept;
// 2048 to 4095: built-in commands; 5120 to 9215: item commands (modes, macros, plug-ins, tools).
bool IsBuiltInCommandId(int32_t id) noexcept;
bool IsItemCommandId(int32_t id) noexcept;

// The caption and the hint that the line-number interval action gets when a window is made, for the
// editor option LineNumbersCountBy (its absolute value is shown).
String LineNumbersIntervalCaption(int32_t countBy);
String LineNumbersIntervalHint(int32_t countBy);
