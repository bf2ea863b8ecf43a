// The preview window's behaviour without its window.
#include "plugins/preview/PreviewCore.h"

#include "base/Path.h"
#include "plugins/preview/NetEncoding.h"
#include "plugins/preview/PreviewSettings.h"

namespace vistel {

using namespace PluginApi;

namespace {

// Keeps the page in step with the editor and carries out what the page asks for. A change reaches
// Refresh at once or through the update timer; Refresh then either reloads the whole page, whose
// text follows in NavigationCompleted, or just replaces the content by script. FLinkedFile tells
// whether the page shows the editor's document or a linked file, and several actions depend on it.
// FClicking and FChecking hold back scroll syncing while the core itself changes the editor, until
// ClickDone or CheckDone clears them.
bool IsBlankAddress(StringView address)
{
    if (address.empty())
        return true;
    static constexpr StringView blank = u"about:blank";
    if (address.size() != blank.size())
        return false;
    for (size_t i = 0; i < blank.size(); ++i) {
        // Folds ASCII capitals by hand, so the comparison does not depend on the locale.
        const char16_t c = address[i] >= u'A' && address[i] <= u'Z' ? static_cast<char16_t>(address[i] + 32) : address[i];
        if (c != blank[i])
            return false;
    }
    return true;
}

String Decimal(int64_t value) { return U(std::to_string(value)); }

} // namespace

// The page, timers and user side are kept as references, so they must outlive this object.
TPreviewCore::TPreviewCore(THostSender sender, IPreviewPage& page, IPreviewTimer& updateTimer,
                           IPreviewTimer& viewTimer, IPreviewUser& user)
    : FHost(sender), FEditor(THost(sender)), FPage(page), FUpdateTimer(updateTimer), FViewTimer(viewTimer), FUser(user)
{
}

// FReload is cleared after Refresh because UpdateContent reads it to decide whether to scroll.
// While FChecking is set, the change came from a click on a task box in the page, so no update is
// scheduled.
void TPreviewCore::UpdatePreview()
{
    if (FReload)
        Refresh();
    else if (!FChecking)
        FUpdateTimer.Restart();
    FReload = false;
}

void TPreviewCore::UpdatePreviewTimerTimer()
{
    FUpdateTimer.Stop();
    Refresh();
}

void TPreviewCore::Refresh()
{
    if (!IsBlankAddress(FPage.Source()))
        LoadPage();
    else
        UpdateContent();
}

void TPreviewCore::LoadPage() { FPage.NavigateToString(FUser.BuildPage()); }

void TPreviewCore::UpdateContent()
{
    const auto editorId = static_cast<int32_t>(FHost.Property(HMP_GETACTIVEEDITORID, 0));
    const TIntPair content = MakeIntPair(editorId, FChangeCount);
    // A text too long for the page is not fetched: the page says so instead of keeping what it showed.
    const Param size = HostVersionAtLeast(2, 6, 10) ? FHost.Send(HM_GETTEXT, 0, 0) : 0;
    // One is taken off for the terminating null. An older host leaves this at 0; the text is then
    // fetched, and ContentScript checks its real length.
    const size_t known = size > 0 ? static_cast<size_t>(size - 1) : 0;
    if (known > MaxPreviewText)
        FPage.ExecuteScript(ContentScript({}, known));
    else {
        const String text = GetText();
        FPage.ExecuteScript(ContentScript(text, text.size()));
    }
    // Scrolls after a reload request, for unchanged content or for another editor; an edit in the
    // same editor leaves the page where it is. This test must come before FLinkedFile is cleared
    // below, as IsDocument depends on it.
    if (IsDocument() && (FReload || SameIntPair(content, FLastContent) || editorId != FLastContent.A))
        ScrollTo(GetTopLine());
    FLastContent = content;
    FLinkedFile.clear();
}

// The length is passed separately so that the caller can leave text empty when it is too long to
// fetch.
String TPreviewCore::ContentScript(const String& text, size_t length)
{
    if (length <= MaxPreviewText)
        return u"setContent(\"" + URLEncode(text) + u"\");";
    String notice = TooLargeText;
    // The first replacement puts digits in place of the first %s, so the second search finds the
    // limit's %s.
    notice.replace(notice.find(u"%s"), 2, Decimal(static_cast<int64_t>(length)));
    notice.replace(notice.find(u"%s"), 2, Decimal(static_cast<int64_t>(MaxPreviewText)));
    return u"setContent(\"" + URLEncode(notice) + u"\");";
}

void TPreviewCore::NavigationCompleted()
{
    UpdateContent();
    // A freshly loaded page has no scroll position yet, and UpdateContent does not scroll in every
    // case.
    ScrollTo(GetTopLine());
}

int32_t TPreviewCore::GetTopLine() const
{
    Point scroll{};
    FHost.GetScrollPos(scroll);
    Point logical{};
    if (HostVersionAtLeast(3, 3, 2)) {
        FHost.ViewToLogical(scroll, logical);
        return logical.y;
    }
    // Older hosts need two steps: the character offset of the top view line, then that character's
    // logical position.
    const Param offset = FHost.Send(HM_LINEINDEX, 0, scroll.y);
    FHost.Send(HM_POSFROMCHAR, static_cast<UParam>(offset), reinterpret_cast<Param>(&logical));
    return logical.y;
}

void TPreviewCore::SetTopLine(int32_t line)
{
    Point view{};
    FHost.LogicalToView({0, line}, view);
    if (!HostVersionAtLeast(3, 0, 4))
        view.y += 2;
    FHost.SetScrollPos(view);
    FScrollPos = view;
}

void TPreviewCore::SyncScroll()
{
    if (FClicking || FChecking)
        return;
    const uint32_t now = FUser.TickCount();
    // Scrolls at most about every 50 ms. The unsigned difference stays right when the tick counter
    // wraps: from 0xFFFFFFF0 to 0x10 is 32. Zero means no scroll has been made yet. A skipped call
    // restarts the view timer, so the final position still reaches the page.
    if (FLastTick != 0 && now - FLastTick < 50) {
        FViewTimer.Restart();
        return;
    }
    FLastTick = now;
    ScrollTo(GetTopLine());
}

void TPreviewCore::UpdateViewTimerTimer()
{
    FViewTimer.Stop();
    // A linked file has no relation to the editor's lines, so the page must not follow them.
    if (IsDocument()) {
        FLastTick = FUser.TickCount();
        ScrollTo(GetTopLine());
    }
}

void TPreviewCore::ScrollTo(int32_t line)
{
    if (PreviewOptions.ScrollPreviewWithEditor)
        FPage.ExecuteScript(u"scrollTo(" + Decimal(line) + u");");
}

void TPreviewCore::HandleWebMessage(StringView json)
{
    const TWebMessage message = ParseWebMessage(json);
    const String& type = message.Type;
    if (type == u"revealLine")
        RevealLine(message.Line);
    else if (type == u"didClick")
        DidClick(message.Line);
    else if (type == u"openLink")
        OpenLink(message.Href);
    else if (type == u"setChecked")
        SetChecked(message.Line, message.Checked);
    else if (type == u"didContextMenu") {
        if (OnContextMenu)
            OnContextMenu(message);
    } else if (type == u"didEscape")
        FHost.ExecCommand(CommandActivePane);
    else if (!type.empty() && OnSaveMessage)
        OnSaveMessage(message);
}

void TPreviewCore::RevealLine(int32_t line)
{
    if (PreviewOptions.ScrollEditorWithPreview && IsDocument())
        SetTopLine(line);
}

void TPreviewCore::DidClick(int32_t line)
{
    if (!PreviewOptions.DoubleClickToSwitchToEditor)
        return;
    // Set before the calls that can scroll the editor, so that SyncScroll ignores them. The flag
    // is cleared by a posted message, not here.
    FClicking = true;
    // The linked file is opened first so that the caret is then set in it and not in the document
    // that linked to it.
    if (!IsDocument() && FUser.FileExists(FLinkedFile))
        OpenFile(FLinkedFile);
    FHost.SetCaretPos(1, {0, line});
    FHost.ExecCommand(CommandActivePane);
    FUser.PostClickDone();
}

void TPreviewCore::OpenLink(StringView href)
{
    const THrefParts parts = SplitHref(href, GetFileName());
    if (parts.Path.empty())
        return;
    if (PreviewOptions.OpenMarkdownLinks) {
        const String found = FindFile(parts.Path);
        if (!found.empty())
            ShowFile(found, parts.Fragment);
        else
            OpenFile(parts.Path);
    } else {
        OpenFile(parts.Path);
    }
}

void TPreviewCore::SetChecked(int32_t line, bool checked)
{
    // A linked file shown in the page is not the editor's document: its lines must not be edited.
    if (!IsDocument())
        return;
    // Set before the edit so that UpdatePreview and SyncScroll ignore the change it causes.
    FChecking = true;
    const auto column = TaskMarkColumn(FEditor.GetLine(line));
    // In "- [ ] x" the mark is at column 3, and the range from 3 to 4 replaces that one character,
    // so the line keeps its length.
    if (column)
        FEditor.ReplaceRange({{*column, line}, {*column + 1, line}}, checked ? u"x" : u" ");
    // Posted even when the line has no mark; otherwise FChecking would stay set and block later
    // updates.
    FUser.PostCheckDone();
}

TContextMenuItems TPreviewCore::ContextMenu(const TWebMessage& message)
{
    // The picture's name and the selection state are kept for the menu command chosen later.
    FPictureName = message.FileName;
    const bool picture = PreviewOptions.Mermaid && message.IsPicture;
    FSelected = message.Selected;
    TContextMenuItems items;
    // Refresh, text size, import and export show when neither a selection nor a picture was
    // clicked. Copy depends on the selection alone and can stand beside the picture entries.
    const bool plain = !FSelected && !picture;
    items.Refresh = items.TextSize = items.Import = items.Export = plain;
    items.SaveAs = items.Print = items.SelectAll = !picture;
    items.SavePicture = items.CopyPicture = picture;
    items.Copy = FSelected;
    return items;
}

bool TPreviewCore::NavigationStarting(StringView uri, bool user)
{
    const TNavigation policy = NavigationPolicy(uri);
    if (policy != TNavigation::Allow && !user)
        return true;
    switch (policy) {
    case TNavigation::Allow:
        return false;
    case TNavigation::Shell:
        FUser.ShellOpen(String(uri));
        return true;
    case TNavigation::Confirm:
        if (FUser.ConfirmOpen(String(uri)))
            FUser.ShellOpen(String(uri));
        return true;
    }
    return true;
}

String TPreviewCore::FindFile(const String& path)
{
    String found = path;
    // "notes" is tried as "notes.md", but a path that exists or already has an extension is kept.
    // The warning shows the name tried last.
    if (!FUser.FileExists(found) && ExtractFileExt(found).empty())
        found += u".md";
    if (!FUser.FileExists(found)) {
        String text = FileNotFoundText;
        text.replace(text.find(u"%s"), 2, found);
        FUser.Warn(text);
        return {};
    }
    return found;
}

void TPreviewCore::ShowFile(const String& path, const String& fragment)
{
    if (!FUser.FileExists(path))
        return;
    const String text = ReadTextFileIfText(path);
    String script = ContentScript(text, text.size());
    // Without a fragment the file shows from its top: the page would otherwise keep the document's
    // scroll offset, past the end of a shorter file, and show nothing.
    if (!fragment.empty())
        script += u"scrollToFragment(\"" + URLEncode(fragment) + u"\");";
    else
        script += u"scrollTo(0);";
    FPage.ExecuteScript(script);
    // From here IsDocument is false, so RevealLine and SetChecked leave the editor alone until
    // UpdateContent clears the name.
    FLinkedFile = path;
}

void TPreviewCore::OpenFile(const String& path)
{
    if (FUser.FileExists(path))
        FHost.OpenFile(true, path);
}

} // namespace vistel
