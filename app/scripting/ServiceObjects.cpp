// The output-bar, clipboard-data, popup-menu and fuzzy-options objects.
#include "ServiceObjects.h"

#include "app/document/EditorForm.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/OutputConsole.h"
#include "framework/ActnList.h"
#include "app/window/WindowDocuments.h"
#include "editor/input/Clipboard.h"
#include "editor/input/NotePadEx.h"
#include "framework/Edit.h"

namespace {

// The clipboard-history list holds at most this many entries.
constexpr int MaxClipboardHistory = 16;

// The first three values map to the kind number stored with each history entry. Html has no kind
// of its own: KindOf gives 0 for it, the same as for Text, so code that compares kinds must rule
// Html out first.
enum class TClipFormat : uint8_t { Text, LineText, BoxText, Html };

TClipFormat ClipFormat(const String& name)
{
    // Lowers A to Z only, so the match does not depend on the user's locale: "LineText" and
    // "LINETEXT" both become "linetext".
    String lower = name;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    // An empty name counts as plain text, while an unknown name ends in the exception below
    // instead of falling back.
    if (lower.empty() || lower == u"text")
        return TClipFormat::Text;
    if (lower == u"linetext")
        return TClipFormat::LineText;
    if (lower == u"boxtext")
        return TClipFormat::BoxText;
    if (lower == u"html")
        return TClipFormat::Html;
    throw EScriptResult(ScriptInvalidCallCode);
}

// The history entry kind of a format (0 plain, 1 line, 2 box).
intptr_t KindOf(TClipFormat format) { return format == TClipFormat::LineText ? 1 : format == TClipFormat::BoxText ? 2 : 0; }

// Null when there is no MainState. The callers test for it and then do nothing or return an empty
// string.
TStringList* History() { return MainState ? &MainState->ClipbrdList : nullptr; }

// ClearData and GetData: (), (format), (index), (format, index).
void FormatAndIndex(const TDispatchArgs& args, TClipFormat& format, int32_t& index)
{
    format = TClipFormat::Text;
    // A negative index stands for the clipboard itself, and zero or more for a history entry. A
    // script that passes -1 therefore gets the same as one that passes no index.
    index = -1;
    // With a single argument its type decides: a string is a format name, anything else is read as
    // an index.
    if (args.Count() == 1) {
        if (args.IsString(0))
            format = ClipFormat(args.Str(0));
        else
            index = args.Int(0);
    } else if (args.Count() == 2) {
        format = ClipFormat(args.Str(0));
        index = args.Int(1);
    }
}

} // namespace

// Output bar ------------------------------------------------------------------------------------------

String NormalizeOutputText(StringView text)
{
    String result;
    // The extra eighth is room for line ends that grow from one character to two. It is an
    // estimate, and the string still grows if the text has more of them.
    result.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // A CR takes a following LF with it, so the pair yields one line end. For example, a,
            // CR, LF, CR, b holds one pair and one lone CR and becomes a, CR LF, CR LF, b.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += u"\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

TOutputBarObject::TOutputBarObject(std::shared_ptr<TScriptRun> run)
    : TScriptObjectOf(TScriptObjectKind::OutputBar, std::move(run))
{
}

std::span<const TMemberRow<TOutputBarObject>> TOutputBarObject::Members()
{
    // The numbers are the least and most arguments of a method. Handlers rely on them: Write reads
    // argument 0 without looking at the count, while Add below tests for its optional third.
    static const TMemberRow<TOutputBarObject> rows[] = {
        {{u"Clear", TMemberKind::Method}, &TOutputBarObject::Clear},
        {{u"SetFocus", TMemberKind::Method}, &TOutputBarObject::SetFocus},
        {{u"Visible", TMemberKind::GetPut}, &TOutputBarObject::DoVisible},
        {{u"Write", TMemberKind::Method, 1, 1}, &TOutputBarObject::Write},
        {{u"Writeln", TMemberKind::Method, 1, 1}, &TOutputBarObject::Writeln},
    };
    return rows;
}

void TOutputBarObject::Clear(TMemberCall&)
{
    if (TChildForm* window = Run()->Window(); window && window->OutputBar()) {
        window->OutputBar()->SetText(u"");
        // The console's positions refer to the text just removed, so they are reset together with
        // it.
        window->OutputConsole().SetInputStart(-1);
        window->OutputConsole().SetOutputClickPos(0);
    }
}

void TOutputBarObject::SetFocus(TMemberCall&)
{
    TChildForm* window = Run()->Window();
    if (!window || !window->OutputBar())
        return;
    TMemo& bar = *window->OutputBar();
    // Visible covers the control's own state, while IsWindowVisible also fails when a parent
    // window is hidden. The focus moves only if both hold and a window handle exists.
    if (bar.Visible() && bar.HandleAllocated() && ::IsWindowVisible(bar.Handle()))
        bar.SetFocus();
}

void TOutputBarObject::DoVisible(TMemberCall& call)
{
    TChildForm* window = Run()->Window();
    if (!call.Put) {
        call.ReturnBool(window && window->OutputBar() && window->OutputBar()->Visible());
        return;
    }
    const bool show = call.Args.Bool(0);
    // The same action serves for showing and hiding, so it must not run when the bar is already in
    // the wanted state: it would switch it the other way.
    if (!window || !window->OutputBar() || window->OutputBar()->Visible() == show)
        return;
    if (show) {
        // Shown as the View command shows it, but the focus stays where it is.
        HWND focus = ::GetFocus();
        window->Action(u"ViewOutputBarAction")->Execute();
        // The action may have destroyed the window that had the focus, so the handle is tested
        // again before use.
        if (focus && ::IsWindow(focus))
            ::SetFocus(focus);
    } else {
        // Hidden as the View command hides it: the current editor gets the focus back.
        window->Action(u"ViewOutputBarAction")->Execute();
    }
}

void TOutputBarObject::Append(const String& text)
{
    TChildForm* window = Run()->Window();
    if (!window || !window->OutputBar())
        return;
    TMemo& bar = *window->OutputBar();
    const String normal = NormalizeOutputText(text);
    // Without a window there is no selection to write through, so the stored text is replaced by
    // itself plus the addition.
    if (!bar.HandleAllocated()) {
        bar.SetText(bar.Text() + normal);
        return;
    }
    // An empty selection at the very end makes SetSelText insert there. Without this step the text
    // would land at the user's caret or replace what is selected.
    const int end = ::GetWindowTextLengthW(bar.Handle());
    bar.SetSelStart(end);
    bar.SetSelLength(0);
    bar.SetSelText(normal);
}

void TOutputBarObject::Write(TMemberCall& call) { Append(call.Args.Str(0)); }

// The line end is added before Append normalizes, so a text that ends in a lone CR yields two line
// ends: that CR becomes one and the added CR LF the other.
void TOutputBarObject::Writeln(TMemberCall& call) { Append(call.Args.Str(0) + u"\r\n"); }

// Clipboard data --------------------------------------------------------------------------------------

TClipboardDataObject::TClipboardDataObject(std::shared_ptr<TScriptRun> run)
    : TScriptObjectOf(TScriptObjectKind::ClipboardData, std::move(run))
{
}

std::span<const TMemberRow<TClipboardDataObject>> TClipboardDataObject::Members()
{
    static const TMemberRow<TClipboardDataObject> rows[] = {
        {{u"ClearData", TMemberKind::Method, 0, 2}, &TClipboardDataObject::ClearData},
        {{u"GetData", TMemberKind::Method, 0, 2}, &TClipboardDataObject::GetData},
        {{u"SetData", TMemberKind::Method, 1, 3}, &TClipboardDataObject::SetData},
    };
    return rows;
}

void TClipboardDataObject::GetData(TMemberCall& call)
{
    TClipFormat format;
    int32_t index;
    FormatAndIndex(call.Args, format, index);
    // The arguments are read before this test, so an unknown format name raises its error even
    // when the script drops the result.
    if (!call.WantsResult())
        return;
    RegisterClipboardFormats();
    String text;
    if (index < 0) {
        switch (format) {
        case TClipFormat::Text: text = GetClipboardText(); break;
        // Line and box requests are answered only if the clipboard content carries that mark.
        // Otherwise the script gets an empty string, not the plain text.
        case TClipFormat::LineText: text = ClipboardHasLine() ? GetClipboardText() : String(); break;
        case TClipFormat::BoxText: text = ClipboardHasBox() ? GetClipboardText() : String(); break;
        case TClipFormat::Html: text = ClipboardHasHtml() ? GetClipboardHtml() : String(); break;
        }
    } else if (TStringList* history = History(); history && index < history->Count()) {
        const intptr_t kind = history->Objects(index);
        // Text accepts an entry of any kind, line and box need their own kind, and Html never
        // matches. An entry of kind 2 asked for as "linetext" compares 2 with 1 and gives an empty
        // string, as does an index past the end.
        if (format == TClipFormat::Text || (format != TClipFormat::Html && kind == KindOf(format)))
            text = history->Strings(index);
    }
    call.ReturnString(text);
}

void TClipboardDataObject::SetData(TMemberCall& call)
{
    const TDispatchArgs& args = call.Args;
    TClipFormat format = TClipFormat::Text;
    String data;
    int32_t index = -1;
    if (args.Count() == 1) {
        data = args.Str(0);
    } else if (args.Count() == 2) {
        // The type of the second argument tells (format, data) from (data, index). A number passed
        // as a string is thus taken as data: ("abc", "3") treats "abc" as a format name and raises
        // an error.
        if (args.IsString(1)) {
            format = ClipFormat(args.Str(0));
            data = args.Str(1);
        } else {
            data = args.Str(0);
            index = args.Int(1);
        }
    } else {
        format = ClipFormat(args.Str(0));
        data = args.Str(1);
        index = args.Int(2);
    }
    // HTML can be read but not set. The call ends quietly here, after its arguments have been
    // checked.
    if (format == TClipFormat::Html)
        return;
    const intptr_t kind = KindOf(format);
    if (index < 0) {
        RegisterClipboardFormats();
        (void)SetClipboardText(data, kind == 1, kind == 2);
        return;
    }
    TStringList* history = History();
    if (!history)
        return;
    if (index < history->Count()) {
        // Only the entry at this very index is compared. The same text elsewhere in the list does
        // not stop the insertion.
        if (history->Strings(index) == data && history->Objects(index) == kind)
            return;
        history->InsertObject(index, data, kind);
        // An insertion pushes later entries back, so the overflow leaves at the end: with 16
        // entries, inserting at 2 makes 17 and the one at index 16 goes.
        if (history->Count() > MaxClipboardHistory)
            history->Delete(history->Count() - 1);
    } else {
        // An index at or past the count appends, however large it is: with 3 entries, index 9
        // stores the text at index 3. The duplicate test then looks at the last entry.
        const int last = history->Count() - 1;
        if (last >= 0 && history->Strings(last) == data && history->Objects(last) == kind)
            return;
        history->AddObject(data, kind);
        // Here the new entry is the last one, so the first is dropped. Deleting from the end would
        // remove what was just added.
        if (history->Count() > MaxClipboardHistory)
            history->Delete(0);
    }
}

void TClipboardDataObject::ClearData(TMemberCall& call)
{
    TClipFormat format;
    int32_t index;
    FormatAndIndex(call.Args, format, index);
    if (format == TClipFormat::Html)
        return;
    if (index < 0) {
        RegisterClipboardFormats();
        // Text empties the whole clipboard, whatever formats it holds. Line and box act only when
        // the content is of that kind, and then ask for a change to plain text instead of emptying
        // it.
        if (format == TClipFormat::Text) {
            (void)WithClipboard([] { return ::EmptyClipboard() != FALSE; });
        } else if (format == TClipFormat::LineText ? ClipboardHasLine() : ClipboardHasBox()) {
            (void)ClipboardToPlainText();
        }
        return;
    }
    TStringList* history = History();
    // The empty list must be left here, because the clamp below would turn the index into -1.
    if (!history || history->Count() == 0)
        return;
    if (index >= history->Count()) {
        // Beyond the end: the last entry.
        index = history->Count() - 1;
    }
    // Text removes the entry. Line and box keep its text and reset its kind to 0, and only if the
    // kind matches, so "boxtext" on a line entry changes nothing.
    if (format == TClipFormat::Text)
        history->Delete(index);
    else if (history->Objects(index) == KindOf(format))
        history->SetObjects(index, 0);
}

// Popup menu ------------------------------------------------------------------------------------------

TPopupMenuObject::TPopupMenuObject(std::shared_ptr<TScriptRun> run, HMENU menu)
    : TScriptObjectOf(TScriptObjectKind::PopupMenu, std::move(run)), FMenu(menu)
{
}

std::span<const TMemberRow<TPopupMenuObject>> TPopupMenuObject::Members()
{
    static const TMemberRow<TPopupMenuObject> rows[] = {
        {{u"Add", TMemberKind::Method, 2, 3}, &TPopupMenuObject::Add},
        {{u"AddPopup", TMemberKind::Method, 2, 2}, &TPopupMenuObject::AddPopup},
        {{u"GetText", TMemberKind::Method, 1, 1}, &TPopupMenuObject::GetText},
        {{u"Track", TMemberKind::Method, 1, 1}, &TPopupMenuObject::Track},
    };
    return rows;
}

void* TPopupMenuObject::PrivateInterface(REFIID riid)
{
    // The cast matters: IPopupMenuInterface is a second base with its own address inside the
    // object, and the caller receives an untyped pointer. Passing plain this would hand out the
    // wrong function table.
    return riid == IID_IPopupMenuInterface ? static_cast<IPopupMenuInterface*>(this) : nullptr;
}

void TPopupMenuObject::Add(TMemberCall& call)
{
    const String text = call.Args.Str(0);
    // Cut to 32 bits without a sign, so that -1 becomes 4294967295 and the upper half stays zero
    // where UINT_PTR has 64 bits.
    const auto id = static_cast<UINT_PTR>(static_cast<uint32_t>(call.Args.Int64Cut(1)));
    const int32_t flags = call.Args.Count() > 2 ? call.Args.Int(2) : 0;
    // The script's flags are bits and can be combined: 3 gives a checked, grayed item. With 4 the
    // item is a separator, for which Windows ignores the text and the id.
    UINT menuFlags = MF_STRING;
    if (flags & 1)
        menuFlags |= MF_CHECKED;
    if (flags & 2)
        menuFlags |= MF_GRAYED;
    if (flags & 4)
        menuFlags |= MF_SEPARATOR;
    ::AppendMenuW(FMenu, menuFlags, id, WStr(text));
}

void TPopupMenuObject::AddPopup(TMemberCall& call)
{
    const String text = call.Args.Str(0);
    TComRef<IDispatch> other = DispatchOf(call.Args.At(1));
    TComRef<IPopupMenuInterface> popup = other.As<IPopupMenuInterface>();
    // An object that does not answer the private interface leaves popup null, and the error is
    // raised before the menu is touched.
    if (!popup)
        throw EVariantTypeCastError(u"not a popup menu");
    ::AppendMenuW(FMenu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popup->GetMenu()), WStr(text));
}

void TPopupMenuObject::GetText(TMemberCall& call)
{
    // Cut to 32 bits as in Add, so an id given there finds its item here.
    const auto id = static_cast<UINT>(call.Args.Int64Cut(0));
    if (!call.WantsResult())
        return;
    constexpr int MaxText = 4000;
    // Room for 4000 characters and the terminator. A longer item text comes back cut to 4000.
    std::vector<wchar_t> buffer(MaxText + 1, L'\0');
    const int length = ::GetMenuStringW(FMenu, id, buffer.data(), MaxText + 1, MF_BYCOMMAND);
    call.ReturnString(length > 0 ? FromWStr(buffer.data(), static_cast<size_t>(length)) : String());
}

void TPopupMenuObject::Track(TMemberCall& call)
{
    const int32_t flags = call.Args.Int(0);
    TChildForm* window = Run()->Window();
    TEditorForm* document = window ? window->GetActiveEditor() : nullptr;
    // Without an active editor nothing is shown, and the script gets the same 0 as for a menu
    // closed without a choice.
    if (!document) {
        call.ReturnInt(0);
        return;
    }
    // Stays at the screen's origin if the caret is asked for but no editor control with a window
    // exists.
    POINT point{};
    if (flags & 1) {
        ::GetCursorPos(&point);
    } else if (TNotePadEx* pad = document->GetActiveNotePad(); pad && pad->HandleAllocated()) {
        // The caret point is relative to the control, while the menu is placed in screen
        // coordinates, hence the conversion.
        const TPoint caret = pad->GetCaretPoint();
        point = {caret.X, caret.Y};
        ::ClientToScreen(pad->Handle(), &point);
    }
    // The member already runs on the UI thread: the menu is shown and tracked there.
    const BOOL chosen = ::TrackPopupMenuEx(FMenu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, point.x,
                                           point.y, window->Handle(), nullptr);
    // TPM_RETURNCMD makes the call return the chosen id instead of a success flag, so an item with
    // id 0 looks like no choice. Ids above 2147483647 reach the script as negative numbers.
    call.ReturnInt(static_cast<int32_t>(chosen));
}

// Fuzzy options ---------------------------------------------------------------------------------------

TFuzzyOptionsObject::TFuzzyOptionsObject(std::shared_ptr<TScriptRun> run)
    : TScriptObjectOf(TScriptObjectKind::FuzzyOptions, std::move(run))
{
}

std::span<const TMemberRow<TFuzzyOptionsObject>> TFuzzyOptionsObject::Members()
{
    static const TMemberRow<TFuzzyOptionsObject> rows[] = {
        {{u"Flags", TMemberKind::GetPut}, &TFuzzyOptionsObject::DoFlags},
        {{u"MaxEditDistance", TMemberKind::GetPut}, &TFuzzyOptionsObject::DoMaxEditDistance},
        {{u"Percent", TMemberKind::GetPut}, &TFuzzyOptionsObject::DoPercent},
    };
    return rows;
}

namespace {

// Returns a reference into the program's settings, so a put made through it changes the search
// options for the whole program, not just for this run.
TFuzzyOptions& FuzzyOptions()
{
    if (!MainState)
        throw EObjectExpected();
    return MainState->Settings.Search.FindFuzzyOptions;
}

// A get, or a put checked against its range (E_INVALIDARG outside it, nothing changed).
void FuzzyValue(TMemberCall& call, int32_t& field, int32_t low, int32_t high)
{
    if (!call.Put) {
        call.ReturnInt(field);
        return;
    }
    const int32_t value = call.Args.Int(0);
    // Both limits are allowed values: for Percent, 50 and 100 are accepted while 49 and 101 raise
    // the error.
    if (value < low || value > high)
        throw EScriptResult(E_INVALIDARG);
    field = value;
}

} // namespace

// The range is that of the type, so no value is refused.
void TFuzzyOptionsObject::DoFlags(TMemberCall& call) { FuzzyValue(call, FuzzyOptions().Flags, INT32_MIN, INT32_MAX); }

void TFuzzyOptionsObject::DoMaxEditDistance(TMemberCall& call) { FuzzyValue(call, FuzzyOptions().MaxEditDistance, 1, 5); }

void TFuzzyOptionsObject::DoPercent(TMemberCall& call) { FuzzyValue(call, FuzzyOptions().Percent, 50, 100); }
