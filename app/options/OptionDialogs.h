// The small option dialogs: window position, editor font, advanced (vertical writing), theme name
// and fallback font.
#pragma once

#include "app/settings/Options.h"
#include "base/GraphicsTypes.h"
#include "base/String.h"

#include <cstdint>

class TComponent;
class TFont;
class TForm;
struct TNotePadOptions;

struct TWindowRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

bool ExecuteWindowPosDialog(TForm* owner, bool& restoreWindowPos, bool& restoreWindowSize, TWindowRect& rect);
// The font dialog: face and height (negative: character height in pixels at 96 DPI).
bool ExecuteFontCustomizeDialog(TForm* owner, const TOptions& options, TFont* font);
// The vertical-writing dialog: vertical is grayed while documents differ (VerticalChanged stays clear
// unless the user clicks it).
bool ExecuteAdvancedDialog(TForm* owner, TOptions& options, TNotePadOptions& editorOptions);
// The name a theme is saved under; returned as typed.
bool ExecuteThemeSaveDialog(TForm* owner, String& name);
// One DirectWrite family for the fallback list.
bool ExecuteFontSelectDialog(TForm* owner, String& fontName);

// A colour for a colour button: the system's colour dialog, or with asText the query dialog with the
// colour as CSS text (black when no reader accepts the answer).
bool PickColor(TForm* owner, TColor& color, bool asText);
