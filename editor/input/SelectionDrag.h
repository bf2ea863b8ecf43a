// The program's own drag of a selection: which view it comes from and whether it is a box (the drop
// target reads both), and the drag loop that carries it out.
#pragma once

#include "base/String.h"

#include <functional>

class TNotePad;

// Set while a drag started by an editor control runs; not owned.
extern TNotePad* DragSourceView;
extern bool DragIsBox;
// Runs the drag of text (with the document's line ending) until drop or cancel: OleSelectionDrag
// unless replaced; with none, a drag that passes the threshold moves nothing.
extern std::function<void(TNotePad& source, const String& text)> DoSelectionDrag;
// The OLE drag: the text as a data object (CF_TEXT, CF_UNICODETEXT) with a drop source, moved or
// copied, until the drop or Escape; the source's OwnDropString and OwnDropSource are set meanwhile.
void OleSelectionDrag(TNotePad& source, const String& text);
