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
    // Japanese text in a font without Japanese glyphs falls back to a Japanese face: the first of
    // these that the system has (BIZ UDGothic and Yu Gothic on Windows, IPAGothic under Wine).
    for (const char16_t* face : {u"BIZ UDGothic", u"Yu Gothic", u"IPAGothic"})
        settings.FallbackFonts.Add(face);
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
