// The program's one marker set: read from the settings file when first needed, written back when it
// changes, shown on every window's Markers bar and copied into every editor.
#pragma once

#include "base/String.h"

#include <functional>
#include <vector>

class TEditorForm;
class TMarker;
class TNotePadView;

// The set (the settings read on the first call).
TMarker& ProgramMarkers();
// The set written to the settings file's "Markers" section.
void SaveProgramMarkers();
// The set copied into every document's editor and the editors repainted. Regular expressions that do
// not compile are left out; each such pattern is told once per run through tell (tests replace it;
// unset, a message box).
void ApplyProgramMarkers();
extern std::function<void(const std::vector<String>& patterns)> TellSkippedMarkers;
// The automatic marker's word from source's selection or caret word (source: the pane of document
// whose caret moved), given with the set's whole-word and match-case switches to the document's main
// pane and, in a split view, its second pane; none while the automatic marker is off.
void RefreshAutoMarker(TEditorForm& document, TNotePadView& source);
