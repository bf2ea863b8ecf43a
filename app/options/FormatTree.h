// The HTML and SQL format options as the "整形" page's tree shows them: the nodes in tree order with
// their state images (1 unchecked, 2 checked, 3 radio off, 4 radio on, 0 none) and texts, filled from
// the option records and read back into them, and the toggle of a state image.
#pragma once

#include "app/settings/Options.h"
#include "base/String.h"

#include <vector>

struct TFormatNode {
    String Text;
    int Parent = -1; // index of the parent node, -1 for a top-level node
    int State = 0;
    // The in-place editor: only editable nodes open it; an emptied text falls back to DefaultText.
    bool Editable = false;
    String DefaultText;
    int MaxLength = 0; // characters; 0: no limit
    bool NumbersOnly = false;
};

// The number of nodes: 88, or 76 without the SQL formatter (its group is the tail of the tree).
int FormatNodeCount(bool sqlAvailable) noexcept;
// The text of the new-tag nodes that stands for "none".
inline constexpr const char16_t* FormatUndefinedText = u"未定義";

std::vector<TFormatNode> FormatTreeNodes(const THTMLOptions& html, const TSQLOptions& sql, bool sqlAvailable);
// Reads the states and texts back; a value node whose text is no number leaves its field unchanged.
void StoreFormatTree(const std::vector<TFormatNode>& nodes, THTMLOptions& html, TSQLOptions& sql, bool sqlAvailable);

// A click on a state image or Space: a check box flips; an unselected radio button becomes the selected
// one of its siblings; anything else stays. states holds the node and its siblings, index the node.
void ToggleFormatState(std::vector<int>& states, int index);

// The text an edit leaves in a node: the default when it is empty once trimmed, else as typed.
String EditedFormatText(const TFormatNode& node, const String& text);
