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
static_assert(std::size(ColorItems) == 59);

LRESULT Bool(bool value) { return value ? 1 : 0; }

TEditorForm* DocumentOfId(int32_t id)
{
    if (EditorForms && id > 0)
        for (TEditorForm* document : *EditorForms)
            if (document->EditorId() == id)
                return document;
    return nullptr;
}

int TabOfDocument(TChildForm& window, const TEditorForm* document)
{
    for (int i = 0; i < window.PageCount(); ++i)
        if (window.DocumentAt(i) == document)
            return i;
    return -1;
}

LRESULT ActivateTab(TChildForm& window, int index)
{
    TPageControl* pages = window.PageControl();
    if (!pages || index < 0 || index >= window.PageCount() || index == pages->ActivePageIndex())
        return 0;
    pages->SetActivePageIndex(index);
    window.PageControlChange();
    return 1;
}

// Walks the display lines from the one after (or before) logical line's display lines to the next
// bookmarked logical line; -1 at the end or for a line outside the document.
LRESULT NextBookmark(TNotePadStrings& s, int32_t line, bool forward)
{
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
    for (row = first - 1; row >= 0; --row)
        if (s.GetItem(row)->LogicalLine != line && s.IsBookmarked(s.GetItem(row)->LogicalLine))
            return s.GetItem(row)->LogicalLine;
    return -1;
}

bool LineExists(TNotePadStrings& s, LPARAM line)
{
    return line >= 0 && line <= s.GetItem(s.GetCount() - 1)->LogicalLine;
}

void RepaintSecondPane(TEditorForm& document)
{
    if (TNotePadEx* second = document.SubNotePad())
        second->Invalidate();
}

} // namespace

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
    if (!document)
        document = window.GetActiveEditor();
    if (!document || !MainState)
        return 0;
    TProgramSettings& settings = MainState->Settings;
    const TOptions& options = settings.Options;
    const TNotePadOptions& editorOptions = settings.NotePadOptions;
    TNotePadEx& editor = *document->NotePad;
    TNotePadStrings& s = editor.Strings();
    const LPARAM l = call.LParam;
    const auto code = static_cast<uint16_t>(call.WParam);
    switch (code) {
    case HMP_GETFILENAME:
        CopyCut(document->FileName(), call.Buffer(), FixedBufferChars);
        return 0;
    case HMP_GETVERSIONSTRING:
        CopyCut(GetProgramVersion(), call.Buffer(), FixedBufferChars);
        return 0;
    case HMP_GETTABSENABLED:
        return Bool(settings.TabsEnabled);
    case HMP_SETTABSENABLED:
        if ((static_cast<uint8_t>(l) != 0) != settings.TabsEnabled)
            if (TAction* action = window.Action(u"WindowCombineAction"))
                action->Execute();
        return 0;
    case HMP_GETTABCOUNT:
        return window.PageCount();
    case HMP_GETEDITORID: {
        TEditorForm* at = l >= 0 && l < window.PageCount() ? window.DocumentAt(static_cast<int>(l)) : nullptr;
        return at ? at->EditorId() : 0;
    }
    case HMP_GETTABINDEX:
        return TabOfDocument(window, DocumentOfId(static_cast<int32_t>(l)));
    case HMP_GETACTIVETAB:
        return window.PageControl() ? window.PageControl()->ActivePageIndex() : -1;
    case HMP_SETACTIVETAB:
        return l >= 0 && l < window.PageCount() ? ActivateTab(window, static_cast<int>(l)) : 0;
    case HMP_GETACTIVEEDITORID: {
        TEditorForm* active = window.GetActiveEditor();
        return active ? active->EditorId() : 0;
    }
    case HMP_SETACTIVEEDITOR:
        return ActivateTab(window, TabOfDocument(window, DocumentOfId(static_cast<int32_t>(l))));
    case HMP_CLOSE:
        document->Close();
        return 0;
    case HMP_SAVE:
        return Bool(document->Save(false));
    case HMP_GETFONTNAME:
        CopyCut(editorOptions.Font ? editorOptions.Font->Name() : settings.EditorFontName, call.Buffer(),
                FixedBufferChars);
        return 0;
    case HMP_GETFONTCHARSET:
        return editorOptions.Font ? editorOptions.Font->Charset() : 0;
    case HMP_GETFONTSIZE:
        return editorOptions.Font ? editorOptions.Font->Size() : 0;
    case HMP_GETFONTHEIGHT:
        return editorOptions.Font ? editorOptions.Font->Height() : settings.EditorFontHeight;
    case HMP_GETCOLOR:
    case HMP_GETBKCOLOR: {
        if (l < 0 || l >= static_cast<LPARAM>(std::size(ColorItems)))
            return HMP_NOCOLOR;
        const TColorItem& item = editorOptions.*ColorItems[l];
        const TColor color = code == HMP_GETCOLOR ? item.ForeColor : item.BackColor;
        return static_cast<LRESULT>(static_cast<int32_t>(color));
    }
    case HMP_GETINVERTCOLOR:
        return Bool(editorOptions.InvertColor);
    case HMP_GETDWRITEENABLED:
        return Bool(options.DWriteEnabled);
    case HMP_GETDWRITEPARAM:
        switch (l) {
        case 256: return std::lround(options.Gamma * 100.0f);
        case 257: return std::lround(options.EnhancedContrast * 100.0f);
        case 258: return std::lround(options.ClearTypeLevel * 100.0f);
        case 259: return options.RenderingMode;
        case 260: return options.TextAntiAliasMode;
        default: return 0;
        }
    case HMP_GETCOLORFONTENABLED:
        return Bool(options.ColorFontEnabled);
    case HMP_GETGDICOMPATIBLE:
        return Bool(options.GdiCompatible);
    case HMP_GETVERTICAL:
        return Bool(options.Vertical);
    case HMP_GETDWRITEAUTODETECT:
        return Bool(options.DWriteAutoDetect);
    case HMP_GETDARKMODE:
        return options.DarkMode;
    case HMP_GETLIGATURESENABLED:
        return Bool(options.LigaturesEnabled);
    case HMP_GETHALFWIDTHENABLED:
        return Bool(options.HalfWidthEnabled);
    case HMP_GETUSEMICA:
        return options.UseMica;
    case HMP_GETENCODING:
        return FileEncodingToCodePage(document->Encoding());
    case HMP_SETENCODING: {
        TFileEncoding encoding = CodePageToFileEncoding(static_cast<int32_t>(l));
        if (encoding == feNone && options.DefaultEncoding < FileEncodingCount)
            encoding = static_cast<TFileEncoding>(options.DefaultEncoding);
        document->SetEncoding(encoding);
        document->UpdateChildActions();
        return 0;
    }
    case HMP_GETLINEENDING:
        return static_cast<LRESULT>(document->LineEnding());
    case HMP_SETLINEENDING: {
        // Only the three line endings: any other value would be written into the next save.
        const auto ending = static_cast<uint8_t>(l);
        if (ending > leLF)
            return 0;
        document->SetLineEnding(static_cast<TLineEnding>(ending));
        document->UpdateChildActions();
        document->UpdateStatusBar();
        return 0;
    }
    case HMP_GETINDENTSTYLE:
        return static_cast<LRESULT>(editor.IndentStyle());
    case HMP_SETINDENTSTYLE: {
        const auto style = static_cast<uint8_t>(l);
        if (style > static_cast<uint8_t>(TIndentStyle::Spaces))
            return 0;
        editor.SetIndentStyle(static_cast<TIndentStyle>(style));
        if (TNotePadEx* second = document->SubNotePad())
            second->SetIndentStyle(static_cast<TIndentStyle>(style));
        return 0;
    }
    case HMP_GETINDENTSIZE:
        return editor.IndentSize();
    case HMP_SETINDENTSIZE: {
        const auto size = static_cast<int32_t>(l);
        editor.SetIndentSize(size);
        if (TNotePadEx* second = document->SubNotePad())
            second->SetIndentSize(size);
        return 0;
    }
    case HMP_GETTRIMTRAILINGWHITESPACE:
        return Bool(document->TrimTrailingWhiteSpace);
    case HMP_SETTRIMTRAILINGWHITESPACE:
        document->TrimTrailingWhiteSpace = static_cast<uint8_t>(l) != 0;
        return 0;
    case HMP_GETINSERTFINALNEWLINE:
        return document->InsertFinalNewLine;
    case HMP_SETINSERTFINALNEWLINE: {
        const auto value = static_cast<uint8_t>(l);
        if (value <= 2)
            document->InsertFinalNewLine = value;
        return 0;
    }
    case HMP_GETMAXLINELENGTH:
        return editor.FixedWrapWidth();
    case HMP_SETMAXLINELENGTH: {
        const auto columns = static_cast<int32_t>(std::clamp<LPARAM>(l, INT32_MIN, INT32_MAX));
        for (TNotePadEx* pane : {document->NotePad, document->SubNotePad()})
            if (pane) {
                pane->SetWrapMode(TWrapMode::Columns);
                pane->SetMaxLineLength(columns);
            }
        document->UpdateChildActions();
        return 0;
    }
    case HMP_GETREADONLY:
        return Bool(editor.ReadOnly());
    case HMP_NEXTBOOKMARK:
    case HMP_PREVBOOKMARK:
        return LineExists(s, l) ? NextBookmark(s, static_cast<int32_t>(l), code == HMP_NEXTBOOKMARK) : -1;
    case HMP_GETBOOKMARKCOUNT: {
        const int32_t last = s.GetItem(s.GetCount() - 1)->LogicalLine;
        LRESULT count = 0;
        for (const int32_t line : s.GetMarkedLines())
            if (line >= 0 && line <= last)
                ++count;
        return count;
    }
    case HMP_SETBOOKMARK:
    case HMP_DELETEBOOKMARK:
        // A line outside the document has no bookmark to set or remove.
        if (!LineExists(s, l))
            return 0;
        if (code == HMP_SETBOOKMARK)
            editor.AddBookmark(static_cast<int32_t>(l));
        else
            editor.RemoveBookmark(static_cast<int32_t>(l));
        RepaintSecondPane(*document);
        return 0;
    case HMP_CLEARBOOKMARKS:
        editor.ClearBookmarks();
        RepaintSecondPane(*document);
        return 0;
    default:
        return 0;
    }
}
