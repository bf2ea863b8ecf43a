// The start values of the settings record.
#include "ProgramSettings.h"

#include "base/Numbers.h"

TSearchSettings::TSearchSettings()
{
    FindList.SetCaseSensitive(true);
    ReplaceList.SetCaseSensitive(true);
}

TMacroSettings::TMacroSettings() { MacroList.SetCaseSensitive(true); }

TProgramSettings::TProgramSettings()
{
    FallbackFonts.SetNameValueSeparator(u'|');
    Options.FallbackFonts = &FallbackFonts;
    Options.FontFeatures = &FontFeatures;
    // The colour dialog's sixteen custom colours start white.
    for (char16_t letter = u'A'; letter <= u'P'; ++letter)
        CustomColors.Add(u"Color" + String(1, letter) + u"=FFFFFF");
}
