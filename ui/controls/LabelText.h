// The text of a disabled word-wrapped label whose end or word ellipsis the system cannot place
// itself: words go from the end, with "..." after what is left, until the text fits its height.
#pragma once

#include "base/String.h"

#include <functional>

// measureHeight answers the height the text takes in the label's box (its width less that of
// "..."); the words go while it is above both clientHeight and minHeight (one line's height). An
// empty result draws nothing.
String FitWrappedLabelText(const String& text, int clientHeight, int minHeight,
                           const std::function<int(const String&)>& measureHeight);
