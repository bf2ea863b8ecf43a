// What the View commands and window modes do to one document's editor controls (the main editor and,
// when split, its second pane). The window's files that only pass documents on see TEditorForm as a
// declaration, without the document form's header and the editor control's behind it; these reach
// inside.
#pragma once

#include "base/String.h"

#include <cstdint>

#include <windows.h>

class TEditorForm;
struct TNotePadOptions;

// The main editor's wrap mode (0 none, 1 by characters, 2 at the window's edge); setting it sets both panes.
int DocumentWrapMode(TEditorForm* document);
void SetDocumentWrapMode(TEditorForm* document, int mode);
bool DocumentVertical(TEditorForm* document);
void SetDocumentVertical(TEditorForm* document, bool vertical);
String DocumentModeName(TEditorForm* document);
// Loads the mode when needed, copies it into the main editor, parses the whole text, repaints the
// second pane and refreshes the window's actions.
void SetDocumentMode(TEditorForm* document, const String& modeName);
// The main editor's caret in screen pixels; false without an editor window.
bool DocumentCaretScreenPoint(TEditorForm* document, POINT& point);
// Splits the document's view in two panes, top and bottom or side by side (a second pane split the
// other way is kept and turned around), or ends the split and frees the second pane.
void SetDocumentSplit(TEditorForm* document, bool split, bool vertical);
// The document's line in the first panel of the status bar, and setting it.
String DocumentStatusMessage(TEditorForm* document);
void SetDocumentStatusMessage(TEditorForm* document, const String& text);
// Zen look: own-drawn scroll bars in the editor's colours and no border; or back to the given style
// (0 system, 2 window theme) with a border.
void SetDocumentZenLook(TEditorForm* document, bool zen, int normalScrollBarStyle);
void SetDocumentDecorations(TEditorForm* document, bool show);
// The editor options (and the font in them) again; with dwrite the DirectWrite switch first.
void ApplyDocumentFont(TEditorForm* document, const TNotePadOptions& options, bool reevaluateDWrite, bool dwriteEnabled);
// Spell checking on with the options; the main editor parses again.
void ApplyDocumentSpelling(TEditorForm* document, uint8_t spellOptions);
// One selection over the word from start, replaced by text in one undo step.
void ReplaceDocumentWord(TEditorForm* document, int32_t start, int32_t length, const String& text);
