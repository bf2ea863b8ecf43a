// Copying the marker set into an editor control: its marker words (regular expressions that do not
// compile left out) and the automatic marker's switches.
#pragma once

#include "base/String.h"

#include <vector>

class TMarker;
class TNotePadView;

// Fills the control's marker dictionary from the set's words with a text, clears the automatic
// marker's text and takes its whole-word and match-case switches. Returns the patterns of the
// regular-expression words that were left out because they do not compile.
std::vector<String> AssignMarkersTo(const TMarker& markers, TNotePadView& editor);
// AssignMarkersTo, then the control's cached marker matches dropped and the control repainted.
std::vector<String> ApplyMarkers(const TMarker& markers, TNotePadView& editor);
