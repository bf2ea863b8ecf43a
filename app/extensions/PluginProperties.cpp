// HM_PROPERTY: one property of a document, of the editor window or of the program's settings per
// sub-code.
#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "app/document/MainServices.h"
#include "app/extensions/PluginEncodings.h"
#include "app/extensions/PluginMessageContext.h"
#include "app/extensions/PluginMessages.h"
#include "app/shell/MainState.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Graphics.h"
#include "framework/PageControl.h"

#include <cmath>

using namespace PluginApi;

namespace {

// The colour items in their numbering (0 General ... 58 ColorString).
using TColorMember = TColorItem TNotePadOptions::*;
// lParam of HMP_GETCOLOR and HMP_GETBKCOLOR indexes this table directly, so an entry's position is
// the number plug-ins use: 3 reads Hyperlink, 9 Keyword1, 17 CRLF. Inserting or moving an entry
// renumbers those after it.
constexpr TColorMember ColorItems[] = {
    &TNotePadOptions::General,       &TNotePadOptions::Selection,    &TNotePadOptions::CurrentLine,
    &TNotePadOptions::Hyperlink,     &TNotePadOptions::String,       &TNotePadOptions::Comment,
    &TNotePadOptions::Script,        &TNotePadOptions::Bracket,      &TNotePadOptions::Tag,
    &TNotePadOptions::Keyword1,      &TNotePadOptions::Keyword2,     &TNotePadOptions::Keyword3,
    &TNotePadOptions::Keyword4,      &TNotePadOptions::Keyword5,     &TNotePadOptions::Keyword6,
    &TNotePadOptions::Keyword7,      &TNotePadOptions::Keyword8,     &TNotePadOptions::CRLF,
    &TNotePadOptions::Wrap,          &TNotePadOptions::Tab,          &TNotePadOptions::Eof,
    &TNotePadOptions::Caret,         &TNotePadOptions::LineNumbers,  &TNotePadOptions::Ruler,
    &TNotePadOptions::VerticalLine,  &TNotePadOptions::SBAlphabetic, &TNotePadOptions::SBNumber,
    &TNotePadOptions::SBSymbol,      &TNotePadOptions::SBKatakana,   &TNotePadOptions::SBSpace,
    &TNotePadOptions::DBAlphabet,    &TNotePadOptions::DBNumber,     &TNotePadOptions::DBSymbol,
    &TNotePadOptions::DBHiragana,    &TNotePadOptions::DBKatakana,   &TNotePadOptions::DBKanji,
    &TNotePadOptions::DBSpace,       &TNotePadOptions::Bookmark,     &TNotePadOptions::SearchString,
    &TNotePadOptions::Foreign,       &TNotePadOptions::Other,        &TNotePadOptions::Control,
    &TNotePadOptions::Invalid,       &TNotePadOptions::ChangedLineNumbers, &TNotePadOptions::Spell,
    &TNotePadOptions::AutoMarker,    &TNotePadOptions::Marker1,      &TNotePadOptions::Marker2,
    &TNotePadOptions::Marker3,       &TNotePadOptions::Marker4,      &TNotePadOptions::Marker5,
    &TNotePadOptions::Marker6,       &TNotePadOptions::Marker7,      &TNotePadOptions::Marker8,
    &TNotePadOptions::IndicatorModified, &TNotePadOptions::IndicatorSaved, &TNotePadOptions::MultiSelection,
    &TNotePadOptions::IndentGuides,  &TNotePadOptions::ColorString,
};
// Catches an entry added or dropped by accident; two entries swapped would still pass, so the
// order has to be checked by eye.
static_assert(std::size(ColorItems) == 59);

LRESULT Bool(bool value) { return value ? 1 : 0; }

// Searches the EditorForms list, not one window's tabs, so the result need not belong to the
// window that got the message. Ids of zero or below match nothing, as does a list that does not
// exist yet.
TEditorForm* DocumentOfId(int32_t id)
{
    if (EditorForms && id > 0)
        for (TEditorForm* document : *EditorForms)
            if (document->EditorId() == id)
                return document;
    return nullptr;
}

// Compares by pointer, tab by tab. The -1 of a document that has no tab in this window can be
// handed straight to ActivateTab, which refuses negative indexes.
int TabOfDocument(TChildForm& window, const TEditorForm* document)
{
    for (int i = 0; i < window.PageCount(); ++i)
        if (window.DocumentAt(i) == document)
            return i;
    return -1;
}

// Answers 1 when the tab really changed, and 0 without a page control, for an index out of range
// or for the tab that is already active.
LRESULT ActivateTab(TChildForm& window, int index)
{
    TPageControl* pages = window.PageControl();
    if (!pages || index < 0 || index >= window.PageCount() || index == pages->ActivePageIndex())
        return 0;
    pages->SetActivePageIndex(index);
    // Called after the index is set, so the window's own change handling runs with the new page
    // already active.
    window.PageControlChange();
    return 1;
}

// Walks the display lines from the one after (or before) logical line's display lines to the next
// bookmarked logical line; -1 at the end or for a line outside the document.
LRESULT NextBookmark(TNotePadStrings& s, int32_t line, bool forward)
{
    // Rows are display lines: a wrapped logical line takes several, and the walk starts from its
    // first one. A negative start means the line is not in the document.
    const int32_t first = s.GetLogicalLineStart(line);
    if (first < 0)
        return -1;
    const int32_t count = s.GetCount();
    int32_t row = first;
    if (forward) {
        while (row < count && s.GetItem(row)->LogicalLine == line)
            ++row;
        for (; row < count; ++row)
            if (s.GetItem(row)->LogicalLine != line && s.IsBookmarked(s.GetItem(row)->LogicalLine))
                return s.GetItem(row)->LogicalLine;
        return -1;
    }
    // Backwards no skipping is needed, since the row before first already belongs to an earlier
    // line. A wrapped line is met at its last row first, but the answer is its logical number
    // either way.
    for (row = first - 1; row >= 0; --row)
        if (s.GetItem(row)->LogicalLine != line && s.IsBookmarked(s.GetItem(row)->LogicalLine))
            return s.GetItem(row)->LogicalLine;
    return -1;
}

bool LineExists(TNotePadStrings& s, LPARAM line)
{
    return line >= 0 && line <= s.GetItem(s.GetCount() - 1)->LogicalLine;
}

// The bookmark handlers make their change through the document's NotePad. The second pane, when
// there is one, is just invalidated so that it redraws its marks.
void RepaintSecondPane(TEditorForm& document)
{
    if (TNotePadEx* second = document.SubNotePad())
        second->Invalidate();
}

// What a handler of a property gets: the call, its target document (never null) and the program's
// settings.
struct TPropertyCall {
    // A reference to the caller's object: a TPropertyCall is valid while the message is being
    // answered and must not be kept.
    const TPluginCall& Call;
    TEditorForm* Document;
    TProgramSettings& Settings;
    // Needed by the handlers that serve two sub-codes and branch on which one came: colours, next
    // or previous bookmark, set or delete bookmark.
    uint16_t Code; // the sub-code in wParam
};

// The name goes into the plug-in's buffer, limited by FixedBufferChars, and the return value is 0
// regardless, so it tells nothing about the length.
LRESULT PropertyGetFileName(const TPropertyCall& pc)
{
    const TPluginCall& call = pc.Call;
    TEditorForm* document = pc.Document;
    CopyCut(document->FileName(), call.Buffer(), FixedBufferChars);
    return 0;
}

LRESULT PropertyGetVersionString(const TPropertyCall& pc)
{
    const TPluginCall& call = pc.Call;
    CopyCut(GetProgramVersion(), call.Buffer(), FixedBufferChars);
    return 0;
}

LRESULT PropertyGetTabsEnabled(const TPropertyCall& pc)
{
    TProgramSettings& settings = pc.Settings;
    return Bool(settings.TabsEnabled);
}

// The setting is not written here. WindowCombineAction is executed when the wanted state differs
// from the current one, so asking for the present state does nothing. Just the low byte of lParam
// counts: 1 asks for tabs, 256 has a zero low byte and asks for none.
LRESULT PropertySetTabsEnabled(const TPropertyCall& pc)
{
    TChildForm& window = pc.Call.Window;
    TProgramSettings& settings = pc.Settings;
    const LPARAM l = pc.Call.LParam;
    if ((static_cast<uint8_t>(l) != 0) != settings.TabsEnabled)
        if (TAction* action = window.Action(u"WindowCombineAction"))
            action->Execute();
    return 0;
}

LRESULT PropertyGetTabCount(const TPropertyCall& pc)
{
    TChildForm& window = pc.Call.Window;
    return window.PageCount();
}

// lParam is a tab index, checked at full width before the cast. 0 stands for "no such tab";
// DocumentOfId never matches that id, so it can be passed on harmlessly to the id-based
// properties.
LRESULT PropertyGetEditorId(const TPropertyCall& pc)
{
    TChildForm& window = pc.Call.Window;
    const LPARAM l = pc.Call.LParam;
    TEditorForm* at = l >= 0 && l < window.PageCount() ? window.DocumentAt(static_cast<int>(l)) : nullptr;
    return at ? at->EditorId() : 0;
}

// The reverse of PropertyGetEditorId: from an id to a tab index. A document that is open but not
// in this window gives -1.
LRESULT PropertyGetTabIndex(const TPropertyCall& pc)
{
    TChildForm& window = pc.Call.Window;
    const LPARAM l = pc.Call.LParam;
    return TabOfDocument(window, DocumentOfId(static_cast<int32_t>(l)));
}

// Answers -1 when the window has no page control.
LRESULT PropertyGetActiveTab(const TPropertyCall& pc)
{
    TChildForm& window = pc.Call.Window;
    return window.PageControl() ? window.PageControl()->ActivePageIndex() : -1;
}

// The range is tested before narrowing to int, so a huge lParam cannot wrap round to a valid tab.
// The 0 answer covers both a bad index and a tab that was already active.
LRESULT PropertySetActiveTab(const TPropertyCall& pc)
{
    TChildForm& window = pc.Call.Window;
    const LPARAM l = pc.Call.LParam;
    return l >= 0 && l < window.PageCount() ? ActivateTab(window, static_cast<int>(l)) : 0;
}

LRESULT PropertyGetActiveEditorId(const TPropertyCall& pc)
{
    TChildForm& window = pc.Call.Window;
    TEditorForm* active = window.GetActiveEditor();
    return active ? active->EditorId() : 0;
}

// Goes from id to document to tab index. An unknown id, or a document of another window, ends as
// -1 and ActivateTab answers 0; no other window is brought forward.
LRESULT PropertySetActiveEditor(const TPropertyCall& pc)
{
    TChildForm& window = pc.Call.Window;
    const LPARAM l = pc.Call.LParam;
    return ActivateTab(window, TabOfDocument(window, DocumentOfId(static_cast<int32_t>(l))));
}

// The answer is 0 whatever Close did, so it does not report whether the document was closed. Keep
// document untouched after the call, as closing may end its life.
LRESULT PropertyClose(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    document->Close();
    return 0;
}

LRESULT PropertySave(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    return Bool(document->Save(false));
}

// The name comes from the editor options' font object when there is one, else from the stored
// EditorFontName. PropertyGetFontHeight falls back in the same way.
LRESULT PropertyGetFontName(const TPropertyCall& pc)
{
    const TPluginCall& call = pc.Call;
    TProgramSettings& settings = pc.Settings;
    const TNotePadOptions& editorOptions = pc.Settings.NotePadOptions;
    CopyCut(editorOptions.Font ? editorOptions.Font->Name() : settings.EditorFontName, call.Buffer(),
            FixedBufferChars);
    return 0;
}

// Charset and size have no stored fallback: without a font object both answer 0.
LRESULT PropertyGetFontCharset(const TPropertyCall& pc)
{
    const TNotePadOptions& editorOptions = pc.Settings.NotePadOptions;
    return editorOptions.Font ? editorOptions.Font->Charset() : 0;
}

LRESULT PropertyGetFontSize(const TPropertyCall& pc)
{
    const TNotePadOptions& editorOptions = pc.Settings.NotePadOptions;
    return editorOptions.Font ? editorOptions.Font->Size() : 0;
}

// Without a font object the height still has an answer, the stored EditorFontHeight.
LRESULT PropertyGetFontHeight(const TPropertyCall& pc)
{
    TProgramSettings& settings = pc.Settings;
    const TNotePadOptions& editorOptions = pc.Settings.NotePadOptions;
    return editorOptions.Font ? editorOptions.Font->Height() : settings.EditorFontHeight;
}

// Serves both HMP_GETCOLOR and HMP_GETBKCOLOR; pc.Code decides between the item's text colour and
// its background.
LRESULT PropertyGetColor(const TPropertyCall& pc)
{
    const TNotePadOptions& editorOptions = pc.Settings.NotePadOptions;
    const LPARAM l = pc.Call.LParam;
    const auto code = pc.Code;
    // Guards the table lookup below: valid items are 0 to 58, and anything else answers
    // HMP_NOCOLOR.
    if (l < 0 || l >= static_cast<LPARAM>(std::size(ColorItems)))
        return HMP_NOCOLOR;
    const TColorItem& item = editorOptions.*ColorItems[l];
    const TColor color = code == HMP_GETCOLOR ? item.ForeColor : item.BackColor;
    // Going through int32_t keeps the sign of a 32-bit colour value when LRESULT is 64 bits wide:
    // 0xFF000008 is returned as -16777208, not as 4278190088.
    return static_cast<LRESULT>(static_cast<int32_t>(color));
}

LRESULT PropertyGetInvertColor(const TPropertyCall& pc)
{
    const TNotePadOptions& editorOptions = pc.Settings.NotePadOptions;
    return Bool(editorOptions.InvertColor);
}

LRESULT PropertyGetDWriteEnabled(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return Bool(options.DWriteEnabled);
}

// lParam picks the parameter. The three float settings are returned as hundredths, since the
// answer is an integer: a Gamma of 2.2 answers 220. Rounding, not truncating, keeps a product that
// lands just below a whole number from losing one.
LRESULT PropertyGetDWriteParam(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    const LPARAM l = pc.Call.LParam;
    switch (l) {
    case 256: return std::lround(options.Gamma * 100.0f);
    case 257: return std::lround(options.EnhancedContrast * 100.0f);
    case 258: return std::lround(options.ClearTypeLevel * 100.0f);
    case 259: return options.RenderingMode;
    case 260: return options.TextAntiAliasMode;
    // An unknown selector answers 0, which a plug-in cannot tell from a parameter whose value is
    // 0.
    default: return 0;
    }
}

LRESULT PropertyGetColorFontEnabled(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return Bool(options.ColorFontEnabled);
}

LRESULT PropertyGetGdiCompatible(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return Bool(options.GdiCompatible);
}

LRESULT PropertyGetVertical(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return Bool(options.Vertical);
}

LRESULT PropertyGetDWriteAutoDetect(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return Bool(options.DWriteAutoDetect);
}

// Returned as the stored number, not reduced to 0 or 1 like the neighbouring switches;
// PropertyGetUseMica does the same.
LRESULT PropertyGetDarkMode(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return options.DarkMode;
}

LRESULT PropertyGetLigaturesEnabled(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return Bool(options.LigaturesEnabled);
}

LRESULT PropertyGetHalfWidthEnabled(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return Bool(options.HalfWidthEnabled);
}

LRESULT PropertyGetUseMica(const TPropertyCall& pc)
{
    const TOptions& options = pc.Settings.Options;
    return options.UseMica;
}

// Plug-ins speak in code pages, the document in TFileEncoding values; this and PropertySetEncoding
// convert between the two.
LRESULT PropertyGetEncoding(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    return FileEncodingToCodePage(document->Encoding());
}

LRESULT PropertySetEncoding(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    const TOptions& options = pc.Settings.Options;
    const LPARAM l = pc.Call.LParam;
    TFileEncoding encoding = CodePageToFileEncoding(static_cast<int32_t>(l));
    // A code page that maps to no encoding falls back to the default encoding of the settings. The
    // bound check keeps a stored number outside the enumeration from being cast; feNone is then
    // passed on as it is.
    if (encoding == feNone && options.DefaultEncoding < FileEncodingCount)
        encoding = static_cast<TFileEncoding>(options.DefaultEncoding);
    document->SetEncoding(encoding);
    // Run after the change so that the actions are refreshed from the new encoding.
    document->UpdateChildActions();
    return 0;
}

LRESULT PropertyGetLineEnding(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    return static_cast<LRESULT>(document->LineEnding());
}

LRESULT PropertySetLineEnding(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    const LPARAM l = pc.Call.LParam;
    // Only the three line endings: any other value would be written into the next save.
    const auto ending = static_cast<uint8_t>(l);
    // Tested on the low byte of lParam. A refused value answers 0 just as an accepted one does, so
    // a plug-in has to read the property back to know.
    if (ending > leLF)
        return 0;
    document->SetLineEnding(static_cast<TLineEnding>(ending));
    document->UpdateChildActions();
    document->UpdateStatusBar();
    return 0;
}

LRESULT PropertyGetIndentStyle(const TPropertyCall& pc)
{
    TNotePadEx& editor = *pc.Document->NotePad;
    return static_cast<LRESULT>(editor.IndentStyle());
}

// Reads the low byte of lParam; a value above TIndentStyle::Spaces is ignored and both panes keep
// their style.
LRESULT PropertySetIndentStyle(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    TNotePadEx& editor = *pc.Document->NotePad;
    const LPARAM l = pc.Call.LParam;
    const auto style = static_cast<uint8_t>(l);
    if (style > static_cast<uint8_t>(TIndentStyle::Spaces))
        return 0;
    editor.SetIndentStyle(static_cast<TIndentStyle>(style));
    // Indent style is set on each pane separately, so a split document needs the second call or
    // its halves would indent differently.
    if (TNotePadEx* second = document->SubNotePad())
        second->SetIndentStyle(static_cast<TIndentStyle>(style));
    return 0;
}

LRESULT PropertyGetIndentSize(const TPropertyCall& pc)
{
    TNotePadEx& editor = *pc.Document->NotePad;
    return editor.IndentSize();
}

// As with the style, the size is given to both panes, while PropertyGetIndentSize reads it from
// the first pane alone.
LRESULT PropertySetIndentSize(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    TNotePadEx& editor = *pc.Document->NotePad;
    const LPARAM l = pc.Call.LParam;
    const auto size = static_cast<int32_t>(l);
    editor.SetIndentSize(size);
    if (TNotePadEx* second = document->SubNotePad())
        second->SetIndentSize(size);
    return 0;
}

LRESULT PropertyGetTrimTrailingWhiteSpace(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    return Bool(document->TrimTrailingWhiteSpace);
}

// Any non-zero low byte turns it on. The flag belongs to the document, so there is nothing to
// repeat for a second pane.
LRESULT PropertySetTrimTrailingWhiteSpace(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    const LPARAM l = pc.Call.LParam;
    document->TrimTrailingWhiteSpace = static_cast<uint8_t>(l) != 0;
    return 0;
}

// A number from a three-way setting, hence no Bool here: the setter accepts 0, 1 and 2.
LRESULT PropertyGetInsertFinalNewLine(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    return document->InsertFinalNewLine;
}

LRESULT PropertySetInsertFinalNewLine(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    const LPARAM l = pc.Call.LParam;
    const auto value = static_cast<uint8_t>(l);
    // Larger values are dropped and the old setting stays; the answer is 0 in both cases.
    if (value <= 2)
        document->InsertFinalNewLine = value;
    return 0;
}

LRESULT PropertyGetMaxLineLength(const TPropertyCall& pc)
{
    TNotePadEx& editor = *pc.Document->NotePad;
    return editor.FixedWrapWidth();
}

// Setting a length also switches the panes to wrapping at a column, whatever wrap mode they had
// before.
LRESULT PropertySetMaxLineLength(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    const LPARAM l = pc.Call.LParam;
    // Clamped, not cut: where LPARAM is 64 bits, 5000000000 becomes 2147483647, while a plain cast
    // would give 705032704.
    const auto columns = static_cast<int32_t>(std::clamp<LPARAM>(l, INT32_MIN, INT32_MAX));
    // SubNotePad is null when the document is not split, which the test in the loop skips.
    for (TNotePadEx* pane : {document->NotePad, document->SubNotePad()})
        if (pane) {
            pane->SetWrapMode(TWrapMode::Columns);
            pane->SetMaxLineLength(columns);
        }
    document->UpdateChildActions();
    return 0;
}

LRESULT PropertyGetReadOnly(const TPropertyCall& pc)
{
    TNotePadEx& editor = *pc.Document->NotePad;
    return Bool(editor.ReadOnly());
}

// The line in lParam is checked first, so a negative or too large one answers -1, the same as when
// no further bookmark exists. HMP_NEXTBOOKMARK searches forward, HMP_PREVBOOKMARK backwards.
LRESULT PropertyNextOrPrevBookmark(const TPropertyCall& pc)
{
    TNotePadStrings& s = pc.Document->NotePad->Strings();
    const LPARAM l = pc.Call.LParam;
    const auto code = pc.Code;
    return LineExists(s, l) ? NextBookmark(s, static_cast<int32_t>(l), code == HMP_NEXTBOOKMARK) : -1;
}

// Counts the marks that fall inside the document, not the size of the marked list. With marks on
// 2, 5 and 40 and a last line of 9, the answer is 2.
LRESULT PropertyGetBookmarkCount(const TPropertyCall& pc)
{
    TNotePadStrings& s = pc.Document->NotePad->Strings();
    const int32_t last = s.GetItem(s.GetCount() - 1)->LogicalLine;
    LRESULT count = 0;
    for (const int32_t line : s.GetMarkedLines())
        if (line >= 0 && line <= last)
            ++count;
    return count;
}

// One handler for HMP_SETBOOKMARK and HMP_DELETEBOOKMARK. The answer is 0 whether or not anything
// changed.
LRESULT PropertySetOrDeleteBookmark(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    TNotePadEx& editor = *pc.Document->NotePad;
    TNotePadStrings& s = pc.Document->NotePad->Strings();
    const LPARAM l = pc.Call.LParam;
    const auto code = pc.Code;
    // A line outside the document has no bookmark to set or remove.
    if (!LineExists(s, l))
        return 0;
    if (code == HMP_SETBOOKMARK)
        editor.AddBookmark(static_cast<int32_t>(l));
    else
        editor.RemoveBookmark(static_cast<int32_t>(l));
    // The change went through the first pane's editor; without this a split document could go on
    // showing the old marks in the other half.
    RepaintSecondPane(*document);
    return 0;
}

LRESULT PropertyClearBookmarks(const TPropertyCall& pc)
{
    TEditorForm* document = pc.Document;
    TNotePadEx& editor = *pc.Document->NotePad;
    editor.ClearBookmarks();
    RepaintSecondPane(*document);
    return 0;
}

// The properties by sub-code; any other sub-code answers 0.
struct TPropertyRow {
    uint16_t Code;
    // Handlers may rely on a non-null Document and on live settings, because AnswerProperty
    // returns before calling them otherwise.
    LRESULT (*Answer)(const TPropertyCall& call);
};

// A new property needs a handler and a row here. The table is searched from the top and the first
// match answers, so each sub-code should appear once. Handlers listed twice tell their two
// sub-codes apart by TPropertyCall::Code.
constexpr TPropertyRow Properties[] = {
    {HMP_GETFILENAME, &PropertyGetFileName},
    {HMP_GETVERSIONSTRING, &PropertyGetVersionString},
    {HMP_GETTABSENABLED, &PropertyGetTabsEnabled},
    {HMP_SETTABSENABLED, &PropertySetTabsEnabled},
    {HMP_GETTABCOUNT, &PropertyGetTabCount},
    {HMP_GETEDITORID, &PropertyGetEditorId},
    {HMP_GETTABINDEX, &PropertyGetTabIndex},
    {HMP_GETACTIVETAB, &PropertyGetActiveTab},
    {HMP_SETACTIVETAB, &PropertySetActiveTab},
    {HMP_GETACTIVEEDITORID, &PropertyGetActiveEditorId},
    {HMP_SETACTIVEEDITOR, &PropertySetActiveEditor},
    {HMP_CLOSE, &PropertyClose},
    {HMP_SAVE, &PropertySave},
    {HMP_GETFONTNAME, &PropertyGetFontName},
    {HMP_GETFONTCHARSET, &PropertyGetFontCharset},
    {HMP_GETFONTSIZE, &PropertyGetFontSize},
    {HMP_GETFONTHEIGHT, &PropertyGetFontHeight},
    {HMP_GETCOLOR, &PropertyGetColor},
    {HMP_GETBKCOLOR, &PropertyGetColor},
    {HMP_GETINVERTCOLOR, &PropertyGetInvertColor},
    {HMP_GETDWRITEENABLED, &PropertyGetDWriteEnabled},
    {HMP_GETDWRITEPARAM, &PropertyGetDWriteParam},
    {HMP_GETCOLORFONTENABLED, &PropertyGetColorFontEnabled},
    {HMP_GETGDICOMPATIBLE, &PropertyGetGdiCompatible},
    {HMP_GETVERTICAL, &PropertyGetVertical},
    {HMP_GETDWRITEAUTODETECT, &PropertyGetDWriteAutoDetect},
    {HMP_GETDARKMODE, &PropertyGetDarkMode},
    {HMP_GETLIGATURESENABLED, &PropertyGetLigaturesEnabled},
    {HMP_GETHALFWIDTHENABLED, &PropertyGetHalfWidthEnabled},
    {HMP_GETUSEMICA, &PropertyGetUseMica},
    {HMP_GETENCODING, &PropertyGetEncoding},
    {HMP_SETENCODING, &PropertySetEncoding},
    {HMP_GETLINEENDING, &PropertyGetLineEnding},
    {HMP_SETLINEENDING, &PropertySetLineEnding},
    {HMP_GETINDENTSTYLE, &PropertyGetIndentStyle},
    {HMP_SETINDENTSTYLE, &PropertySetIndentStyle},
    {HMP_GETINDENTSIZE, &PropertyGetIndentSize},
    {HMP_SETINDENTSIZE, &PropertySetIndentSize},
    {HMP_GETTRIMTRAILINGWHITESPACE, &PropertyGetTrimTrailingWhiteSpace},
    {HMP_SETTRIMTRAILINGWHITESPACE, &PropertySetTrimTrailingWhiteSpace},
    {HMP_GETINSERTFINALNEWLINE, &PropertyGetInsertFinalNewLine},
    {HMP_SETINSERTFINALNEWLINE, &PropertySetInsertFinalNewLine},
    {HMP_GETMAXLINELENGTH, &PropertyGetMaxLineLength},
    {HMP_SETMAXLINELENGTH, &PropertySetMaxLineLength},
    {HMP_GETREADONLY, &PropertyGetReadOnly},
    {HMP_NEXTBOOKMARK, &PropertyNextOrPrevBookmark},
    {HMP_PREVBOOKMARK, &PropertyNextOrPrevBookmark},
    {HMP_GETBOOKMARKCOUNT, &PropertyGetBookmarkCount},
    {HMP_SETBOOKMARK, &PropertySetOrDeleteBookmark},
    {HMP_DELETEBOOKMARK, &PropertySetOrDeleteBookmark},
    {HMP_CLEARBOOKMARKS, &PropertyClearBookmarks},
};

} // namespace

// Settles the target document, packs it with the settings and the sub-code into a TPropertyCall,
// and passes that to the matching row of Properties, whose result becomes the message's answer.
LRESULT AnswerProperty(const TPluginCall& call)
{
    TChildForm& window = call.Window;
    // The target: a valid tab selector's document, else the one being destroyed while HE_DOCCLOSE goes
    // out, else the active one.
    TEditorForm* document = nullptr;
    if (const int tab = TabOfSelector(call.WParam, window.PageCount()); tab >= 0)
        document = window.DocumentAt(tab);
    else if (ClosingEditor)
        document = ClosingEditor;
    // Reached with no document when there was neither a valid selector nor a closing editor.
    if (!document)
        document = window.GetActiveEditor();
    // Applies to every sub-code, even those that concern the window or the settings: with no
    // document at all, HMP_GETTABCOUNT too answers 0.
    if (!document || !MainState)
        return 0;
    TProgramSettings& settings = MainState->Settings;
    // Just the low 16 bits of wParam are matched against the table; the tab selector was read from
    // the whole wParam above.
    const auto code = static_cast<uint16_t>(call.WParam);
    for (const TPropertyRow& row : Properties)
        if (row.Code == code)
            return row.Answer({call, document, settings, code});
    return 0;
}
