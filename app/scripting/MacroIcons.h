// The macros' pictures in the program's shared image lists: each macro's "#icon" (or, with the dark
// pictures, its "#icondark" when it names one), the default macro picture when it names none or its
// file is missing or cannot be read as an icon.
#pragma once

class TMacro;
class TMacroItems;
class TSharedImageLists;

// Loads the picture of every macro of the list and stores its index in the macro (ImageIndex).
void LoadMacroIcons(TMacroItems& items, TSharedImageLists& images, bool dark);
// Loads the picture of one macro.
void LoadMacroIcon(TMacro& macro, TSharedImageLists& images, bool dark);
// Frees the pictures of the list's macros, the highest index first so that the lower ones keep their
// places; every ImageIndex becomes -1. A macro's own pictures lie after every other item icon (they
// are loaded last at start and again after each change), so no other item's index moves.
void FreeMacroIcons(TMacroItems& items, TSharedImageLists& images);
