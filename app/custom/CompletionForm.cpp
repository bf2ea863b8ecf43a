// The word-completion popup.
#include "app/custom/CompletionForm.h"

#include <windows.h>
// commdlg's ReplaceText macro would rename the editor's method.
#undef ReplaceText


#include "app/shell/MainState.h"
#include "base/FileAccess.h"
#include "editor/input/NotePad.h"
#include "editor/view/ColorUtils.h"
#include "engine/language/NotePadMode.h"
#include "engine/text/LoadTextFile.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/Messages.h"
#include "ui/controls/SimpleControls.h"


// The popup's list: its keys, characters and focus go through the form first.
class TCompletionListBox : public DarkModeClasses::TListBox {
public:
    TCompletionListBox(TComponent* owner, TCompletionForm& form) : DarkModeClasses::TListBox(owner), FForm(form) {}

    void WndProc(TMessage& message) override
    {
        switch (message.Msg) {
        case WM_KEYDOWN: {
            WORD key = static_cast<WORD>(message.WParam);
            // The form sets key to 0 when it has dealt with the key. Returning then keeps the list
            // box from acting on it a second time.
            FForm.ListKeyDown(key);
            if (key == 0)
                return;
            break;
        }
        case WM_CHAR: {
            WORD key = static_cast<WORD>(message.WParam);
            FForm.ListChar(key);
            if (key == 0)
                return;
            break;
        }
        // The list box's colour request, handed back to the control itself. The returned brush
        // fills the background, so it has to stay alive while the list paints; FBrush owns it.
        case CN_CTLCOLORLISTBOX: {
            HDC dc = reinterpret_cast<HDC>(message.WParam);
            ::SetTextColor(dc, FText);
            ::SetBkColor(dc, FBack);
            message.Result = reinterpret_cast<LRESULT>(FBrush.Get());
            return;
        }
        default: break;
        }
        DarkModeClasses::TListBox::WndProc(message);
        // These steps follow the base class on purpose: a double click finds the clicked item
        // already selected, and DLGC_WANTTAB is added to the result the base has set. Without that
        // flag Tab could be taken for dialog navigation and not arrive as a character.
        switch (message.Msg) {
        case WM_SETFOCUS: FForm.ListFocusChanged(true); break;
        case WM_KILLFOCUS: FForm.ListFocusChanged(false); break;
        case WM_GETDLGCODE: message.Result |= DLGC_WANTTAB; break;
        case WM_LBUTTONDBLCLK: FForm.ListDoubleClick(); break;
        default: break;
        }
    }

    void SetColors(COLORREF text, COLORREF back)
    {
        FText = text;
        FBack = back;
        FBrush.Reset(::CreateSolidBrush(back));
        // Before the window exists there is nothing to repaint; the stored colours are used at its
        // first painting.
        if (HandleAllocated())
            ::InvalidateRect(Handle(), nullptr, TRUE);
    }

private:
    TCompletionForm& FForm;
    COLORREF FText = 0, FBack = 0xFFFFFF;
    TBrushHandle FBrush;
};

namespace {

// Completion over a real editor control.
class TNotePadCompletionEditor : public TCompletionEditor {
public:
    explicit TNotePadCompletionEditor(TNotePad& editor) : FEditor(editor) {}
    StringView Text() const override
    {
        const int32_t n = FEditor.GetTextLength();
        // The view points straight at the editor's text and copies nothing, so it must not be kept
        // across a change. TCompletion asks for it anew in each step.
        return n > 0 ? StringView(FEditor.GetTextPointer(0), static_cast<size_t>(n)) : StringView();
    }
    // With a selection, its end counts as the caret.
    int32_t CaretOffset() const override { return FEditor.GetSelStart() + FEditor.GetSelLength(); }
    // The handlers are called directly, not through the message queue, so text and caret are up to
    // date when the call returns. TCompletion::KeyDown relies on this when it compares the caret
    // right after Right.
    void TypeChar(char16_t c) override { FEditor.DoChar(TMessage{WM_CHAR, c, 1, 0}); }
    void KeyDown(uint16_t key) override { FEditor.DoKeyDown(TMessage{WM_KEYDOWN, key, 1, 0}); }
    void Replace(int32_t start, int32_t length, const String& text) override { FEditor.ReplaceText(text, start, length); }

private:
    TNotePad& FEditor;
};

std::optional<String> ReadTextIfText(const String& fileName)
{
    if (!FileExistsSafe(fileName))
        return std::nullopt;
    // A word file that cannot be loaded must not stop completion; the document's own words are
    // still offered.
    try {
        TFileEncoding encoding = feNone;
        bool failed = false, nulFound = false, undecodable = false;
        String text = LoadTextFile(fileName, encoding, false, failed, nulFound, feNone, &undecodable);
        // A file that is not text, or that does not decode, offers nothing.
        if (failed || nulFound || undecodable || text.empty())
            return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

TDialogPos& CompletionFormPos()
{
    // Without MainState the size lives here until the program ends.
    static TDialogPos outsideTheProgram;
    return MainState ? MainState->Settings.Placements.CompletionFormPos : outsideTheProgram;
}

String CompletionExtension(const String& fileName)
{
    const size_t dot = fileName.rfind(u'.');
    const size_t separator = fileName.find_last_of(u"\\:");
    // A dot before the last separator belongs to a folder: "C:\a.b\readme" has no extension, while
    // "x.tar.gz" gives ".gz".
    if (dot == String::npos || (separator != String::npos && dot < separator))
        return String();
    return fileName.substr(dot);
}

std::optional<String> ReadCompletionWordFile(const String& folder, const String& extension,
                                             const std::vector<String>& modeExtensions)
{
    // Rules out an empty extension and a lone dot. The dot is cut off for the file name, so ".cpp"
    // looks for "cpp.txt".
    if (extension.size() > 1)
        if (auto text = ReadTextIfText(folder + extension.substr(1) + u".txt"))
            return text;
    // The first file that can be read wins; the files are not merged.
    for (const String& each : modeExtensions)
        if (!each.empty())
            if (auto text = ReadTextIfText(folder + each + u".txt"))
                return text;
    return std::nullopt;
}

TCompletionForm::TCompletionForm(TComponent* owner) : TCustomScaledForm(owner), FFont(std::make_unique<TFont>())
{
    SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    SetBounds(0, 0, 160, 142); // client 154 x 136 at 96 DPI
    FList = Make<TCompletionListBox>(*this);
    // The same list under its base type, for callers that need no colours; FList is kept for
    // SetColors.
    ListBox = FList;
    ListBox->SetParent(this);
    ListBox->SetAlign(TAlign::alClient);
}

TCompletionForm::~TCompletionForm() = default;

void TCompletionForm::CreateParams(TCreateParams& params)
{
    TCustomScaledForm::CreateParams(params);
    // An owner that is no window control, or has no window yet, leaves the parent chosen by the
    // base class.
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
        params.WndParent = owner->Handle();
    // A sizeable popup without caption that stays above its window.
    params.Style = WS_POPUP | WS_THICKFRAME;
}

void TCompletionForm::DoShow()
{
    TCustomScaledForm::DoShow();
    const TDialogPos& pos = CompletionFormPos();
    // A width or resolution of 0 means that no size has been stored. A stored width is scaled to
    // the present resolution: 160 at 96 DPI becomes 240 at 144.
    if (pos.Width > 0 && pos.PixelsPerInch > 0)
        SetBounds(Left(), Top(), ::MulDiv(pos.Width, PixelsPerInch(), pos.PixelsPerInch),
                  ::MulDiv(pos.Height, PixelsPerInch(), pos.PixelsPerInch));
    ApplyColors();
}

void TCompletionForm::DoClose(TCloseAction& action)
{
    TCustomScaledForm::DoClose(action);
    // Set after the base class has run, so that hiding is the final choice and the form can be
    // used again.
    action = TCloseAction::caHide;
    TDialogPos& pos = CompletionFormPos();
    pos.Width = Width();
    pos.Height = Height();
    // The size is stored with its resolution, which DoShow needs to scale it.
    pos.PixelsPerInch = PixelsPerInch();
    // Gives the keyboard back to the editor that Execute was called for.
    if (FEditor && FEditor->HandleAllocated())
        ::SetFocus(FEditor->Handle());
}

void TCompletionForm::ApplyColors()
{
    static const TNotePadOptions defaults{};
    const TNotePadOptions& options = MainState ? MainState->Settings.NotePadOptions : defaults;
    // clNone means that no colour was chosen, so the system's window colours take its place.
    TColor text = options.General.ForeColor == clNone ? clWindowText : options.General.ForeColor;
    TColor back = options.General.BackColor == clNone ? clWindow : options.General.BackColor;
    if (options.InvertColor) {
        text = InverseColor(text);
        back = InverseColor(back);
    }
    // GDI needs real RGB values, so system colours are resolved after any inversion.
    FList->SetColors(ColorToRGB(text), ColorToRGB(back));
    if (options.Font)
        FFont->Assign(*options.Font);
    // The height is scaled from the font's own resolution, or 96 if it has none, to the form's: 12
    // at 96 DPI becomes 18 at 144.
    const int sourcePpi = FFont->PixelsPerInch() > 0 ? FFont->PixelsPerInch() : 96;
    FFont->SetHeight(::MulDiv(FFont->Height(), PixelsPerInch(), sourcePpi));
    if (ListBox->HandleAllocated())
        ::SendMessageW(ListBox->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), TRUE);
}

void TCompletionForm::Execute(TNotePad& editor, const String& fileName, bool autoInsert)
{
    FEditor = &editor;
    // FCompletion keeps a bare pointer to this adapter, so the form owns it and BuildWordList
    // below has to be given the new one before any key arrives.
    FEditorAccess = std::make_unique<TNotePadCompletionEditor>(editor);
    const String folder = ProgramFolder() + u"\\Ext\\";
    // The word file is read again on each call, so changes to it take effect the next time
    // completion opens.
    const std::optional<String> file =
        ReadCompletionWordFile(folder, CompletionExtension(fileName), editor.Mode().Extensions());
    if (!FCompletion.BuildWordList(*FEditorAccess, file))
        return;
    // Inserted the only word, or nothing to show.
    if (!FCompletion.FilterWords(autoInsert))
        return;
    // Cleared before the list gets the focus; left set from the last closing, it would keep the
    // popup open when the focus goes elsewhere.
    FClosing = false;
    HandleNeeded();
    ShowItems();
    const TPoint caret = editor.GetCaretPoint();
    POINT p{caret.X, caret.Y};
    ::ClientToScreen(editor.Handle(), &p);
    // The position is set before Show, because DoShow keeps Left and Top and changes just the
    // size.
    SetBounds(p.x, p.y, Width(), Height());
    Show();
    ::SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Comes last, as gaining the focus makes ListFocusChanged call BeginCompletion on the editor.
    ListBox->SetFocus();
}

void TCompletionForm::ShowItems()
{
    ListBox->Items().BeginUpdate();
    ListBox->Items().Clear();
    for (const String& word : FCompletion.Items())
        ListBox->Items().Add(word);
    ListBox->Items().EndUpdate();
    // A first item selected at once lets Enter or Tab insert it without an arrow key.
    if (!FCompletion.Items().empty())
        ListBox->SetItemIndex(0);
}

void TCompletionForm::CloseList()
{
    // Has to be set first: the message below reaches ListFocusChanged, which would otherwise call
    // CloseList again without end.
    FClosing = true;
    // Sent by hand so that EndCompletion runs before the form is hidden and the editor gets the
    // focus back in DoClose.
    if (ListBox->HandleAllocated())
        ::SendMessageW(ListBox->Handle(), WM_KILLFOCUS, 0, 0);
    Close();
}

void TCompletionForm::Finish(TCompletion::TResult result)
{
    if (result == TCompletion::TResult::Close) {
        CloseList();
        return;
    }
    // Refill is false when a step was swallowed without a new filtering, and the user's selection
    // in the list then stays as it is.
    if (FCompletion.Refill)
        ShowItems();
}

void TCompletionForm::ListKeyDown(WORD& key)
{
    const TCompletion::TResult result = FCompletion.KeyDown(key);
    if (result == TCompletion::TResult::PassOn)
        return;
    // Tells the list box's WndProc to drop the key.
    key = 0;
    Finish(result);
}

void TCompletionForm::ListChar(WORD& key)
{
    const TCompletion::TResult result = FCompletion.Char(static_cast<char16_t>(key), ListBox->ItemIndex());
    if (result == TCompletion::TResult::PassOn)
        return;
    key = 0;
    Finish(result);
}

void TCompletionForm::ListDoubleClick()
{
    // A double click counts as Enter: VK_RETURN is 13, the character for which TCompletion::Char
    // inserts the selected word.
    WORD key = VK_RETURN;
    ListChar(key);
}

void TCompletionForm::ListFocusChanged(bool gained)
{
    if (!FEditor)
        return;
    if (gained) {
        FEditor->BeginCompletion();
        return;
    }
    FEditor->EndCompletion();
    // The focus went elsewhere while the popup was open, so it closes; during CloseList the flag
    // is already set and nothing more happens.
    if (!FClosing)
        CloseList();
}
