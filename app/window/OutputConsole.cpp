// The output bar's context menu and the console input typed or pasted into the bar.
#include "app/window/OutputConsole.h"

#include "app/document/ChildFormServices.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowSettings.h"
#include "app/window/WindowDocuments.h"
#include "app/window/ItemButtons.h"
#include "app/window/PopupRules.h"
#include "editor/input/Clipboard.h"
#include "editor/input/FocusedNotePad.h"
#include "editor/input/NotePad.h"
#include "editor/view/FileReference.h"
#include "ui/controls/PopupMenuEx.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/Graphics.h"
#include "framework/Messages.h"
#include "framework/Panel.h"
#include "framework/Splitter.h"
#include "framework/Menus.h"
#include "framework/ShortCuts.h"

#include <algorithm>

// Runs the output bar as a console between the user and a child process. Process output enters
// through ShowOutput, which rewrites only the tail of the text; keys reach MemoKeyPress by way of
// MemoWindowProc, and pastes go through OutputBarPaste. Both input paths hand finished lines to
// OnConsoleInput and share FInputStart, FInputText, FOutputStart and FOutputPendingLength, so a
// change to one path must keep these agreeing for the others. CreatePopupMenu hooks the memo and
// the splitter; until it has run, no key, click or height change is seen here.
void TOutputConsole::CreatePopupMenu()
{
    FViewOutputBarPopupMenu = FParts.Form->Make<TPopupMenuEx>();
    FViewOutputBarPopupMenu->Name = u"ViewOutputBarPopupMenu";
    TMenuItem* root = FViewOutputBarPopupMenu->Items();
    const auto add = [this, root](const char16_t* caption) { return AddMenuItem(*FParts.Form, root, caption); };
    // The editing items of an edit box: those the output bar does not offer stay hidden.
    const struct {
        const char16_t* Caption;
        const char16_t* Key;
        bool Visible;
    } outputItems[] = {{u"元に戻す(&U)", u"Ctrl+Z", false}, {u"やり直し(&R)", u"Ctrl+Y", false}, {u"-", u"", false},
                       {u"切り取り(&T)", u"Ctrl+X", false}, {u"コピー(&C)", u"Ctrl+C", true},
                       {u"貼り付け(&P)", u"Ctrl+V", true}, {u"削除(&D)", u"Del", false}};
    for (const auto& o : outputItems) {
        TMenuItem* item = add(o.Caption);
        item->SetShortCut(TextToShortCut(o.Key));
        item->SetVisible(o.Visible);
    }
    // Items are addressed by position in outputItems: 4 is copy, 5 is paste, with the separator
    // counted as 2. A row inserted above them shifts both handlers.
    root->Items(4)->OnClick = [this](TMenuItem&) { FParts.Memo->CopyToClipboard(); };
    root->Items(5)->OnClick = [this](TMenuItem&) { OutputBarPaste(); };
    add(u"-");
    add(u"すべてクリア(&L)")->OnClick = [this](TMenuItem&) { ClearOutputBar(); };
    add(u"-");
    TMenuItem* selectAll = add(u"すべて選択(&A)");
    selectAll->SetShortCut(TextToShortCut(u"Ctrl+A"));
    selectAll->OnClick = [this](TMenuItem&) { FParts.Memo->SelectAll(); };
    add(u"-");
    add(u"ファイルへ移動(&G)")->OnClick = [this](TMenuItem&) { ViewOutputBarGoToFilePopupMenuItemClick(); };
    FParts.Memo->PopupMenu = FViewOutputBarPopupMenu;

    TMemo& memo = *FParts.Memo;
    // The memo's present procedure is copied into the lambda before the assignment replaces it, so
    // unhandled messages still reach it.
    memo.WindowProc = [this, inherited = memo.WindowProc](TMessage& message) { MemoWindowProc(message, inherited); };
    // Each splitter move stores the height that ShowOutputBar applies the next time the bar is
    // shown.
    FParts.Splitter->OnMoved = [this](TSplitter&) { FLayout.OutputBarHeight = FParts.Memo->Height(); };
}

void TOutputConsole::ShowOutputBar(bool focus)
{
    TMemo& memo = *FParts.Memo;
    if (memo.Visible())
        return;
    TSplitter& splitter = *FParts.Splitter;
    // BeginUpdate needs its EndUpdate on every way out, hence the catch that ends the update and
    // rethrows.
    FServices.BeginUpdate();
    try {
        memo.SetVisible(true);
        if (memo.HandleAllocated()) {
            // A single value sets evenly spaced tab stops, one every 16 units.
            UINT tabStop = 16; // dialog units
            ::SendMessageW(memo.Handle(), EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
        }
        memo.SetBounds(memo.Left(), memo.Top(), memo.Width(), FLayout.OutputBarHeight);
        splitter.SetVisible(true);
        // Below everything, so that bottom alignment stacks the splitter right above the bar.
        const int bottom = FParts.Panel->Height();
        memo.SetBounds(memo.Left(), bottom, memo.Width(), memo.Height());
        splitter.SetBounds(splitter.Left(), bottom - splitter.MinSize, splitter.Width(), splitter.Height());
        FParts.Panel->Realign();
    } catch (...) {
        FServices.EndUpdate();
        throw;
    }
    FServices.EndUpdate();
    // Waits for EndUpdate, and asks Windows rather than the memo: IsWindowVisible is also false
    // when a parent is hidden, even though the memo itself is marked visible.
    if (focus && memo.HandleAllocated() && ::IsWindowVisible(memo.Handle()))
        memo.SetFocus();
}

void TOutputConsole::HideOutputBar()
{
    TMemo& memo = *FParts.Memo;
    if (!memo.Visible())
        return;
    FServices.BeginUpdate();
    try {
        FParts.Splitter->SetVisible(false);
        memo.SetVisible(false);
    } catch (...) {
        FServices.EndUpdate();
        throw;
    }
    FServices.EndUpdate();
    // The focus was in the bar when no editor has it: it goes to the active document rather than
    // staying on a hidden window.
    if (FocusedNotePad && FocusedNotePad->HandleAllocated() && ::IsWindowVisible(FocusedNotePad->Handle()))
        FocusedNotePad->SetFocus();
    else if (TEditorForm* document = FServices.GetActiveEditor(); document && WindowDocuments)
        WindowDocuments->Focus(document);
}

void TOutputConsole::ClearOutputBar()
{
    FParts.Memo->SetText({});
    // With the text gone, the old floor would lie beyond the end. The pending length may stay, as
    // ShowOutput clamps it: with 5 pending and an empty bar, start is max(-5, 0) = 0 and the
    // selection is 0 long.
    FOutputStart = 0;
    FInputStart = -1;
    FInputText.clear();
}

// Touches the positions only; text already in the bar stays.
void TOutputConsole::ResetConsoleState()
{
    FOutputPendingLength = 0;
    FOutputStart = 0;
    FInputStart = -1;
    FInputText.clear();
}

void TOutputConsole::ShowOutput(const String& newText, const String& partialLine)
{
    TMemo& memo = *FParts.Memo;
    const auto length = static_cast<int32_t>(memo.Text().size());
    const auto pasted = static_cast<int32_t>(FInputText.size());
    // The tail to replace is the old partial line plus the pasted input. With 100 units of text, 6
    // pending and 4 pasted, start is 90 and 10 units are replaced. If FOutputStart is 95, start
    // rises to 95 and only the last 5 go.
    const int32_t start = std::max(length - FOutputPendingLength - pasted, FOutputStart);
    memo.SetSelStart(start);
    memo.SetSelLength(std::max(std::min(FOutputPendingLength + pasted, length - start), 0));
    memo.SetSelText(newText + partialLine + FInputText);
    // Counts the partial line alone; the pasted text behind it is measured from FInputText on the
    // next call.
    FOutputPendingLength = static_cast<int32_t>(partialLine.size());
}

void TOutputConsole::MemoKeyPress(char16_t& key)
{
    TMemo& memo = *FParts.Memo;
    const auto length = static_cast<int32_t>(memo.Text().size());
    // The first key of a new input fixes where it starts, ahead of pasted text already waiting:
    // with 50 units of text and 4 pasted, that is 46.
    if (FInputStart == -1)
        FInputStart = length - static_cast<int32_t>(FInputText.size());
    if (key == u'\r') {
        // Enter ends the process's partial line, such as a prompt, so the next output no longer
        // replaces it.
        FOutputPendingLength = 0;
        // Typed input goes only to the process this window started; without one it stays in the bar.
        if (ProcessRunning() && FInputStart >= 0 && FInputStart <= length) {
            // The input is selected, read and then removed from the bar before it is sent.
            memo.SetSelStart(FInputStart);
            memo.SetSelLength(length - FInputStart);
            const String line = memo.SelText();
            memo.SetSelText({});
            OnConsoleInput(line + u"\r\n");
        }
        // The next key opens a new input at the end of the text, so a line left in the bar without
        // a process is not sent later.
        FInputStart = -1;
        FInputText.clear();
        key = 0;
        return;
    }
    // Typing always appends; Backspace never reaches into the output.
    memo.SetSelStart(length);
    // Dropping the selection keeps the key from overwriting selected output.
    memo.SetSelLength(0);
    if (key == u'\b' && length <= FInputStart)
        key = 0;
}

void TOutputConsole::MemoWindowProc(TMessage& message, const std::function<void(TMessage&)>& inherited)
{
    TMemo& memo = *FParts.Memo;
    switch (message.Msg) {
    case WM_CHAR: {
        auto key = static_cast<char16_t>(message.WParam);
        MemoKeyPress(key);
        // A zero key was swallowed and must not reach the edit control, which would insert it.
        if (key == 0) {
            message.Result = 0;
            return;
        }
        message.WParam = key;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The edit control handles the click first, so that SelStart is read after any caret move.
        inherited(message);
        FOutputClickPos = memo.SelStart();
        return;
    case WM_LBUTTONDBLCLK:
        // The position used is the one stored by the button-down message that precedes a
        // double-click.
        inherited(message);
        ViewOutputBarGoToFilePopupMenuItemClick();
        return;
    case CN_CTLCOLOREDIT:
        // Over a frame effect the bar takes the window's colours.
        if (FFrameEffectType() != 0) {
            auto* dc = reinterpret_cast<HDC>(message.WParam);
            const COLORREF back = ColorToRGB(FParts.Form->Color());
            ::SetTextColor(dc, ColorToRGB(FParts.Form->Font().Color()));
            ::SetBkColor(dc, back);
            // The brush is still used after the message returns, so it is a member, and it is made
            // again only when the colour differs.
            if (!FFrameBrush || FFrameBrushColor != back) {
                FFrameBrush.Reset(::CreateSolidBrush(back));
                FFrameBrushColor = back;
            }
            message.Result = reinterpret_cast<LRESULT>(FFrameBrush.Get());
            return;
        }
        break;
    default: break;
    }
    inherited(message);
}

void TOutputConsole::OutputBarPaste()
{
    TMemo& memo = *FParts.Memo;
    // Everything in the bar before the paste becomes fixed: later output cannot replace it.
    FOutputStart = static_cast<int32_t>(memo.Text().size());
    if (FInputStart == -1)
        FInputStart = FOutputStart;
    const String text = GetClipboardText();
    if (text.empty())
        return;
    FOutputPendingLength = 0;
    const TConsoleInput input = SplitConsoleInput(text);
    // Pasting "dir", a line break and "cd" sends "dir" and keeps "cd" in FInputText.
    for (const String& line : input.Lines) {
        if (ProcessRunning())
            OnConsoleInput(line + u"\r\n");
        FInputStart = -1;
    }
    // After a sent line FInputStart is -1, and the rest appears only when ShowOutput writes it
    // behind the next output. Without a line break FInputStart is still set, and the text goes
    // into the bar at once.
    FInputText = input.Rest;
    if (FInputStart >= 0)
        memo.SetSelText(input.Rest);
}

void TOutputConsole::ViewOutputBarGoToFilePopupMenuItemClick()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    TMemo& memo = *FParts.Memo;
    const String text = memo.Text();
    // The text may have become shorter since the click, for instance by ClearOutputBar, so the
    // position is clamped.
    const size_t at = std::min(static_cast<size_t>(std::max(FOutputClickPos, 0)), text.size());
    // Widens the position to its whole line without the break: in "a", CR LF, "foo", position 4
    // gives start 3 and end 6.
    size_t start = at;
    while (start > 0 && text[start - 1] != u'\r' && text[start - 1] != u'\n')
        --start;
    size_t end = at;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    String fileName;
    int32_t line = -1, column = -1;
    ExtractFileReference(text.substr(start, end - start), fileName, line, column);
    if (fileName.empty())
        return;
    // On a double-click the button is still down; a capture left in place would let mouse moves
    // change the selection set below.
    if (::GetCapture())
        ::ReleaseCapture();
    memo.SetSelStart(static_cast<int>(start));
    memo.SetSelLength(static_cast<int>(end - start));
    if (OnOpenFoundFile)
        OnOpenFoundFile(document, fileName, line, column);
}
