// TNotePadOptions: the defaults.
#include "NotePadOptions.h"

// Assigns a value-initialised record over the old one, carrying Font across.
void InitNotePadOptions(TNotePadOptions& options)
{
    TFont* font = options.Font;
    options = TNotePadOptions{};
    options.Font = font;
}
