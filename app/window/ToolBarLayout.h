// A tool bar's buttons as the settings file keeps them: the section named after the bar, keys
// "Button0", "Button1" ..., each "-" (a separator) or an action's component name, up to the first
// missing or empty key. Only the Standard bar is kept this way; it has a built-in default.
// The window-free part: the default, the button styles and the section; the routines over a real bar
// are Windows-only (below).
#pragma once

#include "base/String.h"

#include <span>
#include <vector>

class TMemIniFile;

inline constexpr const char16_t* StandardBarName = u"StandardBar";

// The 29 slots of the Standard bar when the settings file has no section for it.
std::span<const String> DefaultToolBarButtons();

enum class TToolBarButtonKind { Button, Check, DropDown };
// The style of the button made for the action of that name.
TToolBarButtonKind ToolBarButtonKindOf(StringView actionName);

// The bar's slots from its section; the default slots for the Standard bar when the file has no
// section "StandardBar".
std::vector<String> ReadToolBarLayout(const TMemIniFile& ini, StringView barName);
// Replaces the bar's section with these slots.
void WriteToolBarLayout(TMemIniFile& ini, StringView barName, std::span<const String> slots);
// Writes the default slots when the file has no section "StandardBar"; true when it wrote them.
bool WriteDefaultToolBar(TMemIniFile& ini);

#ifdef _WIN32
class TAction;
class TActionList;
class TToolBar;
class TToolButton;

// The first action of the list with exactly this component name (case counts), or null.
TAction* FindToolBarAction(TActionList& actions, StringView name);
void SetToolButtonStyle(const TAction& action, TToolButton& button);
// A button for the action, or a separator of 8 pixels, owned by the bar and appended to it.
TToolButton* AddToolBarActionButton(TToolBar& bar, TAction& action);
TToolButton* AddToolBarSeparator(TToolBar& bar);
// Frees the bar's buttons and builds them from the settings file or the default; stays empty while
// no settings path is known.
void LoadToolBar(TActionList& actions, TToolBar& bar);
// Writes the bar's buttons into its section.
void SaveToolBar(TToolBar& bar);
// Writes the Standard bar's default when the settings file has none (at start-up, before settings
// are read).
void SaveDefaultToolBar();
// The widths of the bar's visible buttons added up.
int GetToolBarButtonsWidth(TToolBar& bar);
#endif
