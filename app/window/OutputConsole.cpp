// The output bar's context menu and the console input typed or pasted into the bar.
#include "app/window/OutputConsole.h"

#include "app/window/ChildForm.h"
#include "app/window/ItemButtons.h"
#include "app/window/PopupRules.h"
#include "editor/input/Clipboard.h"
#include "editor/view/FileReference.h"
#include "ui/controls/PopupMenuEx.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/ShortCuts.h"

#include <algorithm>

void TOutputConsole::CreatePopupMenu()
{
    FViewOutputBarPopupMenu = FWindow.Make<TPopupMenuEx>();
    FViewOutputBarPopupMenu->Name = u"ViewOutputBarPopupMenu";
    TMenuItem* root = FViewOutputBarPopupMenu->Items();
    const auto add = [this, root](const char16_t* caption) { return AddMenuItem(FWindow, root, caption); };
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
    root->Items(4)->OnClick = [this](TMenuItem&) { FWindow.Memo->CopyToClipboard(); };
    root->Items(5)->OnClick = [this](TMenuItem&) { OutputBarPaste(); };
    add(u"-");
    add(u"すべてクリア(&L)")->OnClick = [this](TMenuItem&) { FWindow.Memo->SetText(u""); };
    add(u"-");
    TMenuItem* selectAll = add(u"すべて選択(&A)");
    selectAll->SetShortCut(TextToShortCut(u"Ctrl+A"));
    selectAll->OnClick = [this](TMenuItem&) { FWindow.Memo->SelectAll(); };
    add(u"-");
    add(u"ファイルへ移動(&G)")->OnClick = [this](TMenuItem&) { ViewOutputBarGoToFilePopupMenuItemClick(); };
    FWindow.Memo->PopupMenu = FViewOutputBarPopupMenu;
}

void TOutputConsole::OutputBarPaste()
{
    TMemo& memo = *FWindow.Memo;
    FOutputStart = static_cast<int32_t>(memo.Text().size());
    if (FInputStart == -1)
        FInputStart = FOutputStart;
    const String text = GetClipboardText();
    if (text.empty())
        return;
    FOutputPendingLength = 0;
    const TConsoleInput input = SplitConsoleInput(text);
    for (const String& line : input.Lines) {
        if (OnConsoleInput)
            OnConsoleInput(line + u"\r\n");
        FInputStart = -1;
    }
    FInputText = input.Rest;
    if (FInputStart >= 0)
        memo.SetSelText(input.Rest);
}

void TOutputConsole::ViewOutputBarGoToFilePopupMenuItemClick()
{
    TEditorForm* document = FWindow.GetActiveEditor();
    if (!document)
        return;
    TMemo& memo = *FWindow.Memo;
    const String text = memo.Text();
    const size_t at = std::min(static_cast<size_t>(std::max(FOutputClickPos, 0)), text.size());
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
    if (::GetCapture())
        ::ReleaseCapture();
    memo.SetSelStart(static_cast<int>(start));
    memo.SetSelLength(static_cast<int>(end - start));
    if (OnOpenFoundFile)
        OnOpenFoundFile(document, fileName, line, column);
}
