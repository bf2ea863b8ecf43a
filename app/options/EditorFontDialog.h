// The font dialog under a name of its own, for code that also sees the editor window's font hook
// (which has the dialog's name).
#pragma once

class TFont;
class TForm;
struct TOptions;

// The font dialog: on OK the chosen face and height are copied into font.
bool ExecuteEditorFontDialog(TForm* owner, const TOptions& options, TFont& font);
