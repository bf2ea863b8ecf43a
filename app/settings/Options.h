// The program-wide option records that belong to no single editor: TOptions, THTMLOptions, TSQLOptions.
#pragma once

#include "base/String.h"
#include "base/GraphicsTypes.h"

#include <cstdint>

class TStringList;

// General program options. A plain value: a copy shares the two string lists (FallbackFonts,
// FontFeatures), which the main form owns. A value-initialised record holds the defaults, except the
// two DirectWrite ones that depend on the system (see SetDefault).
struct TOptions {
    uint8_t WrapMode = 0;    // new documents: 0 none, 1 at LineMargin columns, 2 at the window's edge
    int32_t LineMargin = 80; // columns
    uint8_t SyncWrap = 0;    // 0 active document, 2 every document; other values: active and the default
    uint8_t DefaultEncoding = 9; // feUTF8NoBOM
    uint8_t LineEnding = 0;      // CR+LF
    uint8_t CheckFileChanged = 1; // 0 nothing, 1 ask, 2 lock the file, 3 reload unmodified documents
    bool UseFileWatcher = false;
    String FileFilter = u"*.txt;*.htm;*.html;*.xml;*.css;*.js";
    uint8_t DarkMode = 0; // 0 light, 1 dark, 2 as the system
    uint8_t UseMica = 0;  // 0 none, 1 Mica, 2 Mica Alt, 3 Acrylic
    String Untitled;      // empty: the built-in name
    bool UntitledSeqNum = true;
    bool NameUntitled = true;
    bool ShowFullPath = true;
    bool NoFullPathIfNotActive = true;
    bool OpenIme = false;
    bool ImeTrueInline = false;
    bool TrayIcon = false;
    String GraphicPath; // full path
    bool DWriteEnabled = false;
    bool DWriteAutoDetect = false;
    // The six DirectWrite rendering parameters, handed to the renderer as one group.
    float Gamma = 1.8f;
    float EnhancedContrast = 0.5f;
    float ClearTypeLevel = 1.0f;
    int32_t PixelGeometry = 1;
    int32_t RenderingMode = 0;
    int32_t TextAntiAliasMode = 0;
    TStringList* FallbackFonts = nullptr; // not owned; name-value separator "|"
    TStringList* FontFeatures = nullptr;  // not owned; "tag=value" lines
    bool ColorFontEnabled = false;
    bool LigaturesEnabled = false;
    bool HalfWidthEnabled = false;
    bool GdiCompatible = false;
    bool Vertical = false;
    bool VerticalChanged = false; // not stored
    bool UseSystemScrollBar = false;
    uint8_t TabStyle = 0;  // 0 tabs, 1 buttons, 2 flat buttons
    uint8_t TabAdjust = 0; // 0 fit, 1 fixed at TabWidth, 2 cut at TabWidth
    int32_t TabWidth = 160; // pixels
    uint8_t TabClosed = 0;  // 0 last used, 1 left, 2 right
    uint8_t OpenIn = 1;     // 0 new window, 1 new tab, 2 new files in a new window
    uint8_t TabCloseButton = 2; // a TCloseButtonPosition: 0 none, 1 window's right, 2 active tab, 3 every tab
    bool DirtyIndicator = false;
    bool TabIcon = true;
    bool TabAddRows = true;
    bool TabRaggedRight = false;
    bool TabWheel = true;
    bool ReadOnlyIcon = true;
    bool HighlightActiveTab = false;
    TColor ActiveTabColor = 0xFF8000;
    bool RestoreWindow = false;
    bool RestoreWindowPos = false;
    bool RestoreWindowSize = false;
    int32_t WindowLeft = 0;
    int32_t WindowTop = 0;
    int32_t WindowWidth = 0;
    int32_t WindowHeight = 0;
    bool TabRestoreWindow = true;
    bool ShowLastWindow = false;
    bool SaveAlwaysTop = false;
    bool AccentColors = false;
    bool SheetOfGlass = false;
    bool SpellEnabled = false;
    String SpellDictName = u"en_US";
    uint8_t SpellOptions = 0x87; // eight token kinds as bits
    bool AutoSaveEnabled = false;
    int32_t AutoSaveInterval = 5;  // minutes
    int32_t AutoSaveDelay = 1000;  // milliseconds
    bool AutoSaveRenameIfSameNameExists = false;
    bool AutoSaveToFolder = false;
    String AutoSaveFolder;
    bool AutoSaveKeepUnsavedChanges = true;
    bool BackupSaveToFolder = false;
    bool BackupSaveToSameFolder = false;
    bool BackupRenameIfSameNameExists = false;
    String BackupFolder;
    int32_t BackupMaxCount = 0;
    bool WorkspaceEnabled = false;
    bool WorkspaceKeepUndo = false;
    bool WorkspaceNoPromptExit = false;
    int32_t MaxRecentFile = 16;
    int32_t MaxFindHistory = 30;
    bool SaveHistory = true;
    bool ClipbrdEnabled = false;
    int32_t ClipbrdDelay = 200;   // milliseconds
    int32_t ClipbrdMaxLength = 0; // 0: no limit
    bool ClearOnClose = false;
    // Which histories ClearOnClose (and the options dialog's clear button) empties.
    bool FindList = true;
    bool ReplaceList = true;
    bool FindMaskList = true;
    bool FindDirList = true;
    bool MacroList = true;
    bool FileList = true;
    bool FontList = true;
    bool ClipbrdList = true;
    bool HistoryList = true;
    bool HideWordCount = true;
    bool AltTabFix = false;
    bool WheelFont = true;

    // Every field to its default; the two list references cleared (the caller sets them). Colour fonts
    // need Windows 8.1, ligatures DirectWrite: the caller says what the system offers.
    static TOptions& SetDefault(TOptions& options, bool colorFontSupported, bool dwriteAvailable);
};

// The HTML-format command's options, handed to HTML Tidy.
struct THTMLOptions {
    bool ReplaceTagsByStyles = false;
    bool DiscardEmptyParaTags = true;
    bool SourceDocIsWord2000 = false;
    bool FixBadComments = true;
    bool ReplaceSlashInURLs = true;
    bool ReplaceIbyEMandBbySTRONG = false;
    bool ReplaceColorValues = false;
    bool ShowWarnings = true;
    bool IndentAttrs = false;
    int32_t IndentBlockLevelTags = -1; // < 0 yes, 0 no, > 0 automatic (times IndentSpaces for Tidy)
    int32_t IndentSpaces = 2;
    bool WrapAttrValues = false;
    bool WrapStringLiteralsInScriptAttrs = false;
    bool WrapLinesInASPElements = true;
    bool WrapLinesInJSTEElements = true;
    bool WrapLinesInPHPInstructions = true;
    bool BreakBeforeBR = false;
    bool LiteralAttrs = false;
    int32_t WrapMargin = 80;
    bool UppercaseTags = false;
    bool UppercaseAttrs = false;
    int32_t LayoutTabSize = 4;
    bool LayoutWrapSection = true;
    bool PreserveEntities = true;
    bool OutputNumCharEntities = false;
    bool OutputQuoteCharAsEntity = false;
    bool OutputNonBreakingSpaceAsEntity = true;
    bool OutputAbandonedAMPasEntity = true;
    bool AsciiChars = false;
    bool SuppressOptionalEndTags = false;
    bool EncloseTextInBlocksWithinP = false;
    bool AddTidyMetaElement = false;
    bool EncloseTextInBODYwithinP = false;
    int32_t DuplicateAttributes = 1; // 0 keep the first, 1 keep the last
    bool DropProprietaryAttrs = false;
    bool FixURI = true;
    bool JoinStyles = true;
    bool JoinClasses = false;
    bool NCR = true;
    int32_t MarkupDocType = 2; // 0 HTML5, 1 none, 2 automatic, 3 strict, 4 transitional
    bool MarkupBodyOnly = false;
    bool MarkupHideComments = false;
    bool MarkupIndentCData = false;
    bool MarkupEscapeCData = false;
    bool MarkupMakeBare = false;
    bool InputIsXML = false;
    bool AddXMLDecl = false;
    bool AssumeXMLProcessing = false;
    bool AddxmlspaceAttr = false;
    int32_t OutputType = 0; // 0 HTML, 1 XHTML, 2 XML
    String NewBlockLevelTags;
    String NewEmptyTags; // stored under the key "NewEmtpyTags"
    String NewInlineTags;
    String NewPreTags;

    static THTMLOptions& SetDefault(THTMLOptions& options);
};

// The SQL-format command's options.
struct TSQLOptions {
    uint8_t Capitalization = 0; // 0 as written, 1/2 reserved words upper/lower, 3/4 everything upper/lower
    int32_t LineBreakColumn = 16; // items inside parentheses before a break
    int32_t LineBreakByte = 80;   // bytes inside parentheses before a break

    static TSQLOptions& SetDefault(TSQLOptions& options);
};

// Calls visit(key, field) for every field of THTMLOptions in declaration order, under its settings key
// in [HTMLOptions]; field is a bool&, int32_t& or String&.
template <class Options, class Visitor> void VisitHTMLOptionKeys(Options& o, Visitor&& visit)
{
    visit(u"ReplaceTagsByStyles", o.ReplaceTagsByStyles);
    visit(u"DiscardEmptyParaTags", o.DiscardEmptyParaTags);
    visit(u"SourceDocIsWord2000", o.SourceDocIsWord2000);
    visit(u"FixBadComments", o.FixBadComments);
    visit(u"ReplaceSlashInURLs", o.ReplaceSlashInURLs);
    visit(u"ReplaceIbyEMandBbySTRONG", o.ReplaceIbyEMandBbySTRONG);
    visit(u"ReplaceColorValues", o.ReplaceColorValues);
    visit(u"ShowWarnings", o.ShowWarnings);
    visit(u"IndentAttrs", o.IndentAttrs);
    visit(u"IndentBlockLevelTags", o.IndentBlockLevelTags);
    visit(u"IndentSpaces", o.IndentSpaces);
    visit(u"WrapAttrValues", o.WrapAttrValues);
    visit(u"WrapStringLiteralsInScriptAttrs", o.WrapStringLiteralsInScriptAttrs);
    visit(u"WrapLinesInASPElements", o.WrapLinesInASPElements);
    visit(u"WrapLinesInJSTEElements", o.WrapLinesInJSTEElements);
    visit(u"WrapLinesInPHPInstructions", o.WrapLinesInPHPInstructions);
    visit(u"BreakBeforeBR", o.BreakBeforeBR);
    visit(u"LiteralAttrs", o.LiteralAttrs);
    visit(u"WrapMargin", o.WrapMargin);
    visit(u"UppercaseTags", o.UppercaseTags);
    visit(u"UppercaseAttrs", o.UppercaseAttrs);
    visit(u"LayoutTabSize", o.LayoutTabSize);
    visit(u"LayoutWrapSection", o.LayoutWrapSection);
    visit(u"PreserveEntities", o.PreserveEntities);
    visit(u"OutputNumCharEntities", o.OutputNumCharEntities);
    visit(u"OutputQuoteCharAsEntity", o.OutputQuoteCharAsEntity);
    visit(u"OutputNonBreakingSpaceAsEntity", o.OutputNonBreakingSpaceAsEntity);
    visit(u"OutputAbandonedAMPasEntity", o.OutputAbandonedAMPasEntity);
    visit(u"AsciiChars", o.AsciiChars);
    visit(u"SuppressOptionalEndTags", o.SuppressOptionalEndTags);
    visit(u"EncloseTextInBlocksWithinP", o.EncloseTextInBlocksWithinP);
    visit(u"AddTidyMetaElement", o.AddTidyMetaElement);
    visit(u"EncloseTextInBODYwithinP", o.EncloseTextInBODYwithinP);
    visit(u"DuplicateAttributes", o.DuplicateAttributes);
    visit(u"DropProprietaryAttrs", o.DropProprietaryAttrs);
    visit(u"FixURI", o.FixURI);
    visit(u"JoinStyles", o.JoinStyles);
    visit(u"JoinClasses", o.JoinClasses);
    visit(u"NCR", o.NCR);
    visit(u"MarkupDocType", o.MarkupDocType);
    visit(u"MarkupBodyOnly", o.MarkupBodyOnly);
    visit(u"MarkupHideComments", o.MarkupHideComments);
    visit(u"MarkupIndentCData", o.MarkupIndentCData);
    visit(u"MarkupEscapeCData", o.MarkupEscapeCData);
    visit(u"MarkupMakeBare", o.MarkupMakeBare);
    visit(u"InputIsXML", o.InputIsXML);
    visit(u"AddXMLDecl", o.AddXMLDecl);
    visit(u"AssumeXMLProcessing", o.AssumeXMLProcessing);
    visit(u"AddxmlspaceAttr", o.AddxmlspaceAttr);
    visit(u"OutputType", o.OutputType);
    visit(u"NewBlockLevelTags", o.NewBlockLevelTags);
    visit(u"NewEmtpyTags", o.NewEmptyTags); // the stored key is spelt this way
    visit(u"NewInlineTags", o.NewInlineTags);
    visit(u"NewPreTags", o.NewPreTags);
}
