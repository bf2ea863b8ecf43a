// The defaults of the option records.
#include "Options.h"

// Each SetDefault overwrites the whole record with a value-initialised one, so the header's member
// initialisers are the defaults; only TOptions then takes two flags from its caller.
TOptions& TOptions::SetDefault(TOptions& options, bool colorFontSupported, bool dwriteAvailable)
{
    options = TOptions{};
    options.ColorFontEnabled = colorFontSupported;
    options.LigaturesEnabled = dwriteAvailable;
    return options;
}

THTMLOptions& THTMLOptions::SetDefault(THTMLOptions& options)
{
    options = THTMLOptions{};
    return options;
}

TSQLOptions& TSQLOptions::SetDefault(TSQLOptions& options)
{
    options = TSQLOptions{};
    return options;
}
