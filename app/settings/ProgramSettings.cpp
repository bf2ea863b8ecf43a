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

void SetProgramDefaults(TProgramSettings& settings, bool colorFontSupported, bool dwriteAvailable,
                        const String& editorFontName, int32_t editorFontHeight)
{
    TOptions::SetDefault(settings.Options, colorFontSupported, dwriteAvailable);
    settings.FallbackFonts.Clear();
    settings.FontFeatures.Clear();
    settings.Options.FallbackFonts = &settings.FallbackFonts;
    settings.Options.FontFeatures = &settings.FontFeatures;
    THTMLOptions::SetDefault(settings.HTMLOptions);
    TSQLOptions::SetDefault(settings.SQLOptions);
    InitNotePadOptions(settings.NotePadOptions);
    settings.EditorFontName = editorFontName;
    settings.EditorFontHeight = editorFontHeight;
    settings.DefaultFontHeight = editorFontHeight;
}
