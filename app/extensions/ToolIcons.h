// The external tools' pictures in the shared tool-bar image lists.
#pragma once

#include <vector>

class TSharedImageLists;
class TToolItems;

// Every tool's icon file in list order, appended to the lists; a tool without a usable icon takes the
// built-in tool picture.
void LoadToolIcons(TToolItems& items, TSharedImageLists& images);
// The tools' own pictures (not the built-in ones) out of the lists, the highest index first.
void FreeToolIcons(std::vector<int> indexes, TSharedImageLists& images);
// The pictures the tools of the list hold now.
std::vector<int> ToolImageIndexes(const TToolItems& items);
