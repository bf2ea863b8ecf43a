// The option block (group sgOptions): every field of the option records, the editor options with
// their font and 70 display elements, the theme list and a few values of other parts, in one order.
#include "ProgramSettings.h"
#include "SettingsEnvironment.h"
#include "SettingsExchange.h"
#include "SettingsFile.h"
#include "SettingsParts.h"
#include "app/common/TextHelpers.h"
#include "editor/view/NotePadOptionKeys.h"

namespace {

// Passed as the last argument of the exchange calls below, so that a marked key stands out from a
// plain one. Calls that pass two numbers in that place give a lower and an upper limit instead.
constexpr bool ReadOnly = true;

// One element becomes three keys in section Display, built by putting a suffix behind its name: an
// element X gives XForeColor, XBackColor and XStyle. TTheme uses the same suffixes in its own
// sections, so both places need the same change if a suffix is ever added.
void ExchangeColorItem(TIniExchange& x, const String& name, TColorItem& item)
{
    const String display = u"Display";
    x.Int(display, name + u"ForeColor", item.ForeColor);
    x.Int(display, name + u"BackColor", item.BackColor);
    // The style is a set in memory and a number in the file, so it needs a conversion in each
    // direction instead of a plain exchange call. The present style is the default of the read, so
    // a file without the key leaves it alone.
    if (x.Reading())
        item.Style = IntToFontStyles(x.Ini().ReadInteger(display, name + u"Style", FontStylesToInt(item.Style)));
    else
        x.WritableIni().WriteInteger(display, name + u"Style", FontStylesToInt(item.Style));
}

// Comma text that replaces the whole list when read.
void ExchangeCommaList(TIniExchange& x, const String& section, const String& key, TStringList& list)
{
    // The list's own text is the default, so a missing key puts the same items back. A list read
    // from the file replaces the old items and is not merged with them.
    if (x.Reading())
        list.SetCommaText(x.Ini().ReadString(section, key, list.CommaText()));
    else
        x.WritableIni().WriteString(section, key, list.CommaText());
}

// Differs from ExchangeCommaList in two ways, both on reading: an empty text does not clear the
// list, and the text is corrected before it is split into items.
void ExchangeCustomColors(TIniExchange& x, TStringList& colors)
{
    // Written just as the list stands; the replacement below is applied only to text that comes
    // from the file.
    if (!x.Reading()) {
        x.WritableIni().WriteString(u"Display", u"CustomColors", colors.CommaText());
        return;
    }
    // The correction works on the whole text, whatever the item around the colour looks like. In
    // "A=FFFFFFFF,B=FF0000" the match is at 2, eight characters shrink to six zeros, and the
    // search goes on at 8, the comma right behind them.
    String text = x.Ini().ReadString(u"Display", u"CustomColors", colors.CommaText());
    // Covers both a key with no value and a missing key while the list itself is empty; the
    // colours in memory stay.
    if (text.empty())
        return;
    // "FFFFFFFF" is no colour to the dialog: it becomes black.
    for (size_t at = text.find(u"FFFFFFFF"); at != String::npos; at = text.find(u"FFFFFFFF", at + 6))
        text.replace(at, 8, u"000000");
    colors.SetCommaText(text);
}

} // namespace

// One function serves both directions: each call names section, key and field, and the exchange
// knows whether it reads or writes. A new plain option therefore needs one line here. Fields that
// need a conversion, or that behave differently on reading and writing, ask x.Reading()
// themselves. The section and key texts are the file format: after a rename, values in existing
// files are no longer found.
void ExchangeOptionBlock(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env)
{
    // References, not copies: a value read below lands in the caller's settings at once, and
    // nothing is rolled back if a later step raises.
    TOptions& o = s.Options;
    TNotePadOptions& n = s.NotePadOptions;
    // The section of a key does not always follow its topic or its neighbours, so take it from the
    // call and not from the lines around it. Tab options, for instance, are spread over General,
    // Window and Tab.
    const String view = u"View", general = u"General", file = u"File", window = u"Window", display = u"Display";

    // A file without InvertColor turns inversion off, whatever the value in memory.
    if (x.Reading())
        n.InvertColor = false;
    // Uses the false set above as its default when reading; the reset has to stay in front of this
    // call.
    x.Bool(view, u"InvertColor", n.InvertColor);
    // These Hide keys fill fields of their own. They are separate from the Show keys in General,
    // such as ShowLineNumbers and ShowRuler, and nothing here derives one from the other.
    x.Bool(view, u"HideLineNumbers", n.HideLineNumbers, ReadOnly);
    x.Bool(view, u"HideRuler", n.HideRuler, ReadOnly);
    x.Bool(view, u"HideMarks", n.HideMarks, ReadOnly);
    x.Bool(view, u"HideWordCount", o.HideWordCount, ReadOnly);
    x.Byte(general, u"WrapMode", o.WrapMode);
    // The two numbers are the smallest and largest margin, 10 and 8000.
    x.Int(general, u"LineMargin", o.LineMargin, 10, 8000);
    x.Byte(general, u"SyncWrap", o.SyncWrap, ReadOnly);
    x.Str(general, u"QuoteCharacter", n.QuoteCharacter);
    x.Int(general, u"LineSpace", n.LineSpace);
    x.Byte(general, u"DefaultEncoding", o.DefaultEncoding);
    x.Byte(general, u"LineEnding", o.LineEnding);
    x.Byte(file, u"CheckFileChanged", o.CheckFileChanged);
    x.Bool(file, u"UseFileWatcher", o.UseFileWatcher, ReadOnly);
    x.Str(general, u"FileFilter", o.FileFilter);
    x.Byte(general, u"DarkMode", o.DarkMode);
    // Without the backdrop on this system the value is 0, and is written so.
    if (x.Reading() && !env.IsMicaSupported())
        o.UseMica = 0;
    else
        x.Byte(window, u"UseMica", o.UseMica);
    x.Str(general, u"Untitled", o.Untitled, ReadOnly);
    // Only read here, with a default that depends on another key: a file without Untitled gives
    // true, a file that has Untitled but not UntitledSeqNum gives false. The test asks whether the
    // key is in the file, not what o.Untitled holds, and the value in memory plays no part.
    if (x.Reading())
        o.UntitledSeqNum = x.Ini().ReadBool(general, u"UntitledSeqNum", !x.Ini().ValueExists(general, u"Untitled"));
    x.Bool(general, u"ShowLineNumbers", n.ShowLineNumbers);
    x.Byte(general, u"LineNumbersType", n.LineNumbersType);
    x.Int(general, u"LineNumbersCountBy", n.LineNumbersCountBy, ReadOnly);
    x.Bool(general, u"LineColumnView", n.LineColumnView);
    x.Bool(general, u"ShowRuler", n.ShowRuler);
    x.Bool(general, u"RulerEnabled", n.RulerEnabled);
    x.Bool(general, u"UseClassicRuler", n.UseClassicRuler, ReadOnly);
    x.Bool(general, u"UseSystemCursor", n.UseSystemCursor, ReadOnly);
    x.Bool(general, u"HighlightMatchingBrackets", n.HighlightMatchingBrackets);
    x.Bool(general, u"AutoSurround", n.AutoSurround);
    x.Bool(general, u"OpenIme", o.OpenIme);
    x.Bool(general, u"ImeTrueInline", o.ImeTrueInline);
    // Stored directly in s, not in one of the two option records, as are MaxThreads, RegExMode and
    // IgnoreUpperCase further down.
    x.Bool(general, u"ImeCandidatePos", s.ImeCandidatePos, ReadOnly);
    x.Bool(general, u"LineBreak", n.LineBreak);
    x.Bool(general, u"NameUntitled", o.NameUntitled);
    x.Bool(general, u"URL", n.URL);
    x.Byte(general, u"Links", n.Links);
    x.Bool(general, u"ColorPicker", n.ColorPicker);
    x.Byte(general, u"ColorPickerClick", n.ColorPickerClick);
    x.Bool(general, u"AutoScroll", n.AutoScroll);
    x.Bool(general, u"TrayIcon", o.TrayIcon);
    x.Bool(general, u"AltTabFix", o.AltTabFix, ReadOnly);
    x.Bool(general, u"WheelFont", o.WheelFont, ReadOnly);
    x.Bool(general, u"MultiSelectEnabled", n.MultiSelectEnabled);
    x.Bool(general, u"UndoCharByChar", n.UndoCharByChar, ReadOnly);
    x.Int(general, u"MaxThreads", s.MaxThreads, ReadOnly);
    x.Int(general, u"TabColumns", n.TabColumns);
    x.Bool(general, u"AutoIndent", n.AutoIndent);
    x.Bool(general, u"InsertSpaces", n.InsertSpaces);
    x.Bool(u"Indent", u"WrapIndent", n.WrapIndent);
    x.Str(u"Indent", u"IndentChars", n.IndentChars);
    x.Bool(u"Indent", u"BulletIndent", n.BulletIndent);
    x.Bool(general, u"UseLegacyTabWidth", n.UseLegacyTabWidth, ReadOnly);

    // The theme list is declared beside the other parts of a settings run but is exchanged from
    // inside this block, so running the block covers it as well.
    ExchangeThemeList(x, s);
    ExchangeCustomColors(x, s.CustomColors);
    // The visitor hands over each colour field with its key name, and the field's type decides the
    // form: a TColorItem takes three keys, any other field one number. The choice must be made at
    // compile time, because the call for one type would not compile for the other. The reference
    // is stripped first, since decltype of an auto& parameter is a reference type and would never
    // equal TColorItem.
    VisitNotePadColors(n, [&x](const char16_t* name, auto& element) {
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(element)>, TColorItem>)
            ExchangeColorItem(x, name, element);
        else
            x.Int(u"Display", name, element);
    });

    x.Int(display, u"CharacterSpace", n.CharacterSpace);
    x.Int(display, u"CharacterMinWidth", n.CharacterMinWidth);
    // Memory holds the expanded path and the file the one relative to the program's folder where
    // possible, so a picture beside the program is still found after both have moved. With the
    // program in C:\Ed, C:\Ed\Pics\a.png is stored as Pics\a.png. The default of the read goes
    // through the expansion too.
    if (x.Reading())
        o.GraphicPath = ExpandSettingsPath(x, x.Ini().ReadString(display, u"GraphicPath", o.GraphicPath));
    else
        x.WritableIni().WriteString(display, u"GraphicPath", RelativeSettingsPath(o.GraphicPath, env));
    x.Byte(display, u"GraphicAlign", n.GraphicAlign);
    // Margins may be negative, down to -999, unlike ScrollMargin below, which starts at 0.
    x.Int(display, u"HorzMargin", n.HorzMargin, -999, 999);
    x.Int(display, u"VertMargin", n.VertMargin, -999, 999);
    // The limits 0 and 255 are the full range of one byte, though the field is exchanged as an
    // integer.
    x.Int(display, u"AlphaBlend", n.AlphaBlend, 0, 255);
    // The editor font is kept in s and not in the options record, but its keys stand in Display
    // among the record's own.
    x.Str(display, u"FontName", s.EditorFontName);
    x.Int(display, u"FontHeight", s.EditorFontHeight);
    x.Bool(display, u"DWriteEnabled", o.DWriteEnabled);
    x.Bool(display, u"DWriteAutoDetect", o.DWriteAutoDetect);
    x.Float(display, u"Gamma", o.Gamma);
    x.Float(display, u"EnhancedContrast", o.EnhancedContrast);
    x.Float(display, u"ClearTypeLevel", o.ClearTypeLevel);
    x.Int(display, u"PixelGeometry", o.PixelGeometry);
    x.Int(display, u"RenderingMode", o.RenderingMode);
    x.Int(display, u"TextAntiAliasMode", o.TextAntiAliasMode);
    // The list is held by pointer and may be null. Then the key is skipped in both directions:
    // reading creates no list, and writing does not touch what the file has under that key.
    if (o.FallbackFonts)
        ExchangeCommaList(x, display, u"FallbackFonts", *o.FallbackFonts);
    // Tested on its own, because either list can be there without the other.
    if (o.FontFeatures)
        ExchangeCommaList(x, display, u"FontFeatures", *o.FontFeatures);
    x.Bool(display, u"ColorFontEnabled", o.ColorFontEnabled);
    x.Bool(display, u"LigaturesEnabled", o.LigaturesEnabled);
    x.Bool(display, u"HalfWidthEnabled", o.HalfWidthEnabled);
    x.Bool(display, u"GdiCompatible", o.GdiCompatible);
    x.Bool(display, u"Vertical", o.Vertical);
    x.Bool(display, u"HorzInVert", n.HorzInVert);
    x.Bool(display, u"IncludeAlphaChars", n.IncludeAlphaChars);
    x.Int(display, u"RegExMode", s.RegExMode, ReadOnly);
    x.Int(display, u"TopMargin", n.TopMargin, ReadOnly);
    x.Int(display, u"LeftMargin", n.LeftMargin, ReadOnly);
    x.Int(display, u"RightMargin", n.RightMargin, ReadOnly);
    x.Int(display, u"CaretWidth", n.CaretWidth, ReadOnly);
    x.Int(display, u"CaretHeight", n.CaretHeight, ReadOnly);
    x.Int(display, u"ImeCaretWidth", n.ImeCaretWidth, ReadOnly);
    x.Int(display, u"ImeCaretHeight", n.ImeCaretHeight, ReadOnly);
    x.Bool(display, u"CursorIndicator", n.CursorIndicator, ReadOnly);

    const String marks = u"Marks", scroll = u"Scroll";
    x.Bool(marks, u"ShowCRLF", n.ShowCRLF);
    x.Bool(marks, u"ShowWrap", n.ShowWrap);
    x.Bool(marks, u"ShowEOF", n.ShowEOF);
    x.Bool(marks, u"ShowTabs", n.ShowTabs);
    x.Bool(marks, u"ShowSBSpaces", n.ShowSBSpaces);
    x.Bool(marks, u"ShowDBSpaces", n.ShowDBSpaces);
    x.Bool(marks, u"CRLFDifferent", n.CRLFDifferent);
    x.Bool(marks, u"ShowLineNumbersLine", n.ShowLineNumbersLine);
    // This key and the next belong to General although the calls around them use Marks; moving
    // them would lose the values of existing files.
    x.Bool(general, u"ShowWrapLine", n.ShowWrapLine);
    x.Bool(general, u"ShowCaretLine", n.ShowCaretLine);
    x.Bool(marks, u"ShowIndentGuides", n.ShowIndentGuides);
    x.Bool(marks, u"ShowChanged", n.ShowChanged);
    x.Byte(scroll, u"OverScroll", n.OverScroll);
    x.Int(scroll, u"ScrollMargin", n.ScrollMargin, 0, 999);
    x.Bool(scroll, u"ShowScrollBarMarkers", n.ShowScrollBarMarkers);
    // A set stored as one number, converted by hand like the style of a colour item; the present
    // set is the default.
    if (x.Reading())
        n.ScrollBarMarkers = IntToScrollBarMarkers(
            x.Ini().ReadInteger(scroll, u"ScrollBarMarkers", ScrollBarMarkersToInt(n.ScrollBarMarkers)));
    else
        x.WritableIni().WriteInteger(scroll, u"ScrollBarMarkers", ScrollBarMarkersToInt(n.ScrollBarMarkers));
    x.Bool(scroll, u"UseSystemScrollBar", o.UseSystemScrollBar, ReadOnly);
    x.Bool(scroll, u"TypewriterScroll", n.TypewriterScroll);
    x.Byte(scroll, u"TypewriterScrollPos", n.TypewriterScrollPos);
    x.Bool(scroll, u"TypewriterScrollFixed", n.TypewriterScrollFixed);
    x.Int(scroll, u"TypewriterScrollOffset", n.TypewriterScrollOffset, ReadOnly);

    x.Byte(general, u"TabStyle", o.TabStyle);
    x.Byte(general, u"TabAdjust", o.TabAdjust);
    // A different value from TabColumns above, with limits of 50 and 1000.
    x.Int(general, u"TabWidth", o.TabWidth, 50, 1000);
    x.Byte(window, u"TabClosed", o.TabClosed);
    x.Byte(window, u"OpenIn", o.OpenIn);
    x.Byte(general, u"TabCloseButton", o.TabCloseButton);
    x.Bool(u"Tab", u"DirtyIndicator", o.DirtyIndicator);
    x.Bool(window, u"TabIcon", o.TabIcon);
    x.Bool(general, u"TabAddRows", o.TabAddRows);
    x.Bool(general, u"TabRaggedRight", o.TabRaggedRight);
    x.Bool(general, u"TabWheel", o.TabWheel);
    x.Bool(window, u"ReadOnlyIcon", o.ReadOnlyIcon);
    x.Bool(u"Tab", u"HighlightActiveTab", o.HighlightActiveTab);
    x.Int(u"Tab", u"ActiveTabColor", o.ActiveTabColor);
    x.Bool(general, u"RestoreWindow", o.RestoreWindow);
    x.Bool(general, u"RestoreWindowPos", o.RestoreWindowPos);
    x.Bool(general, u"RestoreWindowSize", o.RestoreWindowSize);
    // Position and size are passed without limits. On Windows a monitor left of or above the
    // primary one has negative coordinates, so a lower limit of 0 would move such a window.
    x.Int(general, u"WindowLeft", o.WindowLeft);
    x.Int(general, u"WindowTop", o.WindowTop);
    x.Int(general, u"WindowWidth", o.WindowWidth);
    x.Int(general, u"WindowHeight", o.WindowHeight);
    x.Bool(window, u"TabRestoreWindow", o.TabRestoreWindow);
    x.Bool(window, u"ShowLastWindow", o.ShowLastWindow);
    x.Bool(general, u"SaveAlwaysTop", o.SaveAlwaysTop);
    x.Bool(general, u"AccentColors", o.AccentColors);
    x.Bool(window, u"SheetOfGlass", o.SheetOfGlass);
    x.Bool(file, u"ShowFullPath", o.ShowFullPath, ReadOnly);
    x.Bool(file, u"NoFullPathIfNotActive", o.NoFullPathIfNotActive, ReadOnly);

    const String spelling = u"Spelling";
    x.Bool(spelling, u"SpellEnabled", o.SpellEnabled);
    x.Str(spelling, u"SpellDictName", o.SpellDictName);
    // Another set kept as a number; a missing key gives the present options back.
    if (x.Reading())
        o.SpellOptions = IntToSpellOptions(x.Ini().ReadInteger(spelling, u"SpellOptions", SpellOptionsToInt(o.SpellOptions)));
    else
        x.WritableIni().WriteInteger(spelling, u"SpellOptions", SpellOptionsToInt(o.SpellOptions));
    x.Bool(spelling, u"IgnoreUpperCase", s.IgnoreUpperCase, ReadOnly);

    const String autoSave = u"AutoSave", backup = u"Backup", workspace = u"Workspace", history = u"History";
    x.Bool(autoSave, u"AutoSaveEnabled", o.AutoSaveEnabled);
    // The interval has limits, 0 to 9999, while the delay in the next line is passed without any.
    x.Int(autoSave, u"AutoSaveInterval", o.AutoSaveInterval, 0, 9999);
    x.Int(autoSave, u"AutoSaveDelay", o.AutoSaveDelay, ReadOnly);
    x.Bool(autoSave, u"AutoSaveToFolder", o.AutoSaveToFolder);
    x.Bool(autoSave, u"AutoSaveRenameIfSameNameExists", o.AutoSaveRenameIfSameNameExists);
    x.Str(autoSave, u"AutoSaveFolder", o.AutoSaveFolder);
    x.Bool(autoSave, u"AutoSaveKeepUnsavedChanges", o.AutoSaveKeepUnsavedChanges, ReadOnly);
    x.Bool(backup, u"BackupSaveToFolder", o.BackupSaveToFolder);
    x.Bool(backup, u"BackupSaveToSameFolder", o.BackupSaveToSameFolder);
    x.Bool(backup, u"BackupRenameIfSameNameExists", o.BackupRenameIfSameNameExists);
    x.Str(backup, u"BackupFolder", o.BackupFolder);
    x.Int(backup, u"BackupMaxCount", o.BackupMaxCount, ReadOnly);
    x.Bool(workspace, u"WorkspaceEnabled", o.WorkspaceEnabled);
    x.Bool(workspace, u"WorkspaceKeepUndo", o.WorkspaceKeepUndo);
    x.Bool(workspace, u"WorkspaceNoPromptExit", o.WorkspaceNoPromptExit);
    // Both upper limits are named constants, so the range accepted for these two counts follows
    // when a constant changes.
    x.Int(history, u"MaxRecentFile", o.MaxRecentFile, 0, MaxRecentFileLimit);
    x.Int(history, u"MaxFindHistory", o.MaxFindHistory, 0, HistorySlots);
    x.Bool(history, u"SaveHistory", o.SaveHistory);
    x.Bool(history, u"ClipbrdEnabled", o.ClipbrdEnabled);
    x.Int(history, u"ClipbrdDelay", o.ClipbrdDelay, ReadOnly);
    x.Int(history, u"ClipbrdMaxLength", o.ClipbrdMaxLength, ReadOnly);
    x.Bool(history, u"ClearOnClose", o.ClearOnClose);
    // From here to HistoryList the fields are switches, one for each kind of list; the entries of
    // the lists are not exchanged here.
    x.Bool(history, u"FindList", o.FindList);
    x.Bool(history, u"ReplaceList", o.ReplaceList);
    x.Bool(history, u"FindMaskList", o.FindMaskList);
    x.Bool(history, u"FindDirList", o.FindDirList);
    x.Bool(history, u"MacroList", o.MacroList);
    x.Bool(history, u"FileList", o.FileList);
    x.Bool(history, u"FontList", o.FontList);
    x.Bool(history, u"ClipbrdList", o.ClipbrdList);
    x.Bool(history, u"HistoryList", o.HistoryList);

    // Works like the colour visitor: the key comes with its field, and the field's type selects
    // the call. All keys go to section HTMLOptions.
    VisitHTMLOptionKeys(s.HTMLOptions, [&x](const char16_t* key, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        // Whatever is neither bool nor int32_t ends in the string branch, so a field of a further
        // type needs a branch of its own before it can be added to the visitor.
        if constexpr (std::is_same_v<Field, bool>)
            x.Bool(u"HTMLOptions", key, field);
        else if constexpr (std::is_same_v<Field, int32_t>)
            x.Int(u"HTMLOptions", key, field);
        else
            x.Str(u"HTMLOptions", key, field);
    });
    // The SQL options are few and listed by hand; a new one has to be added here, as no visitor
    // picks it up.
    x.Byte(u"SQLOptions", u"Capitalization", s.SQLOptions.Capitalization);
    x.Int(u"SQLOptions", u"LineBreakColumn", s.SQLOptions.LineBreakColumn);
    x.Int(u"SQLOptions", u"LineBreakByte", s.SQLOptions.LineBreakByte);
}
