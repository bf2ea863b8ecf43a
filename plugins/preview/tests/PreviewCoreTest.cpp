// The preview window's behaviour over a fake page, timers and host: the update cycle, scrolling both
// ways, clicks, task lists, links, the navigation policy and the page's messages.
#include "plugins/preview/PreviewCore.h"

#include "FakeHost.h"
#include "base/Path.h"
#include "base/tests/TempFolder.h"
#include "plugins/preview/NetEncoding.h"
#include "plugins/preview/PreviewSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vistel;
using vistel::test::FakeHost;

namespace {

// Stands in for the browser: scripts are kept in the order they were sent and never run, so the
// tests compare their exact text. Address is what the core sees as the page's current location,
// which lets a test pretend that the page has gone elsewhere.
class FakePage : public IPreviewPage {
public:
    String Address;
    std::vector<String> Scripts;
    int Loads = 0;
    String Source() const override { return Address; }
    void NavigateToString(const String&) override { ++Loads; }
    void ExecuteScript(const String& script) override { Scripts.push_back(script); }
};

// Never fires by itself; a test calls the core's timer handler by hand. Restarts only grows, as
// Stop leaves it alone, so it tells how often the timer was asked for, while Enabled tells whether
// it is running now.
class FakeTimer : public IPreviewTimer {
public:
    int Restarts = 0;
    bool Enabled = false;
    void Restart() override
    {
        ++Restarts;
        Enabled = true;
    }
    void Stop() override { Enabled = false; }
};

// Plays the clock, the shell and the person at the screen. Time moves only when a test changes
// Now, and Confirm is the answer to every question, a refusal by default. The two Post methods
// just count, so a test must call ClickDone or CheckDone itself, and can look at the state in
// between.
class FakeUser : public IPreviewUser {
public:
    uint32_t Now = 1000;
    bool Confirm = false;
    std::vector<String> Opened, Asked, Warnings;
    int ClickDones = 0, CheckDones = 0;
    uint32_t TickCount() const override { return Now; }
    void ShellOpen(const String& address) override { Opened.push_back(address); }
    bool ConfirmOpen(const String& address) override
    {
        Asked.push_back(address);
        return Confirm;
    }
    void Warn(const String& text) override { Warnings.push_back(text); }
    void PostClickDone() override { ++ClickDones; }
    void PostCheckDone() override { ++CheckDones; }
    bool FileExists(const String& path) const override
    {
        return std::filesystem::is_regular_file(std::filesystem::path(path));
    }
    String BuildPage() override { return u"<html>"; }
};

// HostVersion and PreviewOptions are globals that outlive a test, so they are saved before the
// constructor body sets version 3.4.0 and put back by the destructor, even after a failed ASSERT.
// Core is built from the members above it and has to stay declared after them.
struct Fixture {
    FakeHost Host;
    FakePage Page;
    FakeTimer UpdateTimer, ViewTimer;
    FakeUser User;
    THostVersion SavedVersion = HostVersion;
    TOptions SavedOptions = PreviewOptions;
    TPreviewCore Core{Host.Sender(), Page, UpdateTimer, ViewTimer, User};
    Fixture() { HostVersion = {3, 4, 0}; }
    ~Fixture()
    {
        HostVersion = SavedVersion;
        PreviewOptions = SavedOptions;
    }
    // Matches by prefix, so "scrollTo" would count scrollToFragment calls as well.
    size_t Count(const String& prefix) const
    {
        size_t n = 0;
        for (const String& s : Page.Scripts)
            n += s.starts_with(prefix) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(PreviewCore, UpdatesAtOnceOnReloadElseAfterTheTimer)
{
    Fixture f;
    f.Host.Lines = {u"# a b"};
    // The first update after creation (FReload) sends the content at once.
    f.Core.UpdatePreview();
    ASSERT_EQ(f.Page.Scripts.size(), 2u);
    // The text travels percent-encoded: "# a b" becomes %23%20a%20b, with no line feed added after
    // a single last line.
    EXPECT_EQ(f.Page.Scripts[0], u"setContent(\"%23%20a%20b\");");
    EXPECT_EQ(f.Page.Scripts[1], u"scrollTo(0);");
    EXPECT_EQ(f.UpdateTimer.Restarts, 0);

    // A text change waits for the timer, each change restarting it.
    f.Core.FChangeCount++;
    // Two calls after one increment of FChangeCount give two restarts and no script: the text goes
    // out only when the timer handler runs.
    f.Core.UpdatePreview();
    f.Core.UpdatePreview();
    EXPECT_EQ(f.Page.Scripts.size(), 2u);
    EXPECT_EQ(f.UpdateTimer.Restarts, 2);
    // The handler stops the timer itself, which is why Enabled is false afterwards.
    f.Core.UpdatePreviewTimerTimer();
    EXPECT_FALSE(f.UpdateTimer.Enabled);
    ASSERT_EQ(f.Page.Scripts.size(), 3u); // new text in the same editor leaves the page's scrolling alone
    EXPECT_TRUE(f.Page.Scripts[2].starts_with(u"setContent("));

    // While a task toggle is being written the timer is not restarted.
    f.Core.FChecking = true;
    f.Core.UpdatePreview();
    EXPECT_EQ(f.UpdateTimer.Restarts, 2);

    // Another editor: the page scrolls to it.
    f.Core.FChecking = false;
    f.Host.EditorId = 2;
    f.Core.UpdatePreviewTimerTimer();
    EXPECT_EQ(f.Page.Scripts.back(), u"scrollTo(0);");
}

// A text longer than the page takes is not sent (the browser would stop reading its commands and the
// page would keep the last document): the page says that this document is not shown, and the next
// document that fits shows again.
TEST(PreviewCore, ATextTooLongForThePageShowsANoticeInstead)
{
    // Left without the closing quote, so that starts_with accepts whatever text follows the
    // heading.
    const String notice = u"setContent(\"" + URLEncode(u"> **プレビューできません**") ;
    const struct {
        const char* Name;
        THostVersion Version;
        size_t Length;
        bool Notice;
    } cases[] = {
        {"at the limit", {3, 4, 0}, MaxPreviewText, false},
        {"one over", {3, 4, 0}, MaxPreviewText + 1, true},
        {"far over", {3, 4, 0}, MaxPreviewText * 3, true},
        {"an older host, line by line", {2, 6, 0}, MaxPreviewText + 1, true},
    };
    for (const auto& c : cases) {
        Fixture f;
        // The line is one character shorter for version 2.6, so that line plus feed make exactly
        // Length: for one over the limit, MaxPreviewText letters and one line feed.
        HostVersion = c.Version;
        // The older host's text ends with a line feed.
        f.Host.Lines = {String(c.Version.Minor == 6 && c.Version.Major == 2 ? c.Length - 1 : c.Length, u'a')};
        f.Core.UpdatePreview();
        ASSERT_FALSE(f.Page.Scripts.empty()) << c.Name;
        const String& script = f.Page.Scripts[0];
        EXPECT_EQ(script.starts_with(notice), c.Notice) << c.Name;
        if (c.Notice) {
            // The notice must stay short however long the document is, here up to three times the
            // limit.
            EXPECT_LT(script.size(), 2000u) << c.Name;
            EXPECT_NE(script.find(URLEncode(u"(" + U(std::to_string(c.Length)) + u" 文字")), String::npos) << c.Name;
        } else {
            // An 'a' encodes to itself, so the script is the text plus 15 characters: 12 for
            // setContent(" and 3 for the closing ");
            EXPECT_EQ(script.size(), c.Length + 15) << c.Name;
        }
        // Another, small document becomes active: it shows.
        f.Host.Lines = {u"# b"};
        f.Host.EditorId = 2;
        // Forces the update to go out at once instead of waiting for the timer.
        f.Core.FReload = true;
        f.Core.UpdatePreview();
        // The last script is the scrollTo, so the content is the one before it.
        EXPECT_TRUE(f.Page.Scripts[f.Page.Scripts.size() - 2].starts_with(u"setContent(\"%23%20b")) << c.Name;
    }
}

// An empty address and about:blank, in either letter case, count as the preview's own page and
// need no load. With any other address a refresh has to load the page again.
TEST(PreviewCore, PageThatLeftIsLoadedAgain)
{
    Fixture f;
    for (const char16_t* address : {u"", u"about:blank", u"ABOUT:BLANK"}) {
        f.Page.Address = address;
        f.Core.Refresh();
    }
    EXPECT_EQ(f.Page.Loads, 0);
    f.Page.Address = u"https://example.com/";
    f.Core.Refresh();
    EXPECT_EQ(f.Page.Loads, 1);
}

// The clock runs 1000, 1010, 1020, 1070. The first scroll is sent at once, the next two fall
// within 50 milliseconds and only restart the timer, and the handler at 1070 sends the latest
// position, 60.
TEST(PreviewCore, PageFollowsTheEditorAtMostEvery50Milliseconds)
{
    Fixture f;
    f.Host.Scroll = {0, 40};
    f.Core.EditorScrolled();
    EXPECT_EQ(f.Page.Scripts.back(), u"scrollTo(40);");
    f.User.Now += 10;
    f.Host.Scroll = {0, 60};
    f.Core.EditorScrolled();
    f.User.Now += 10;
    f.Core.EditorScrolled();
    EXPECT_EQ(f.Count(u"scrollTo"), 1u);
    EXPECT_EQ(f.ViewTimer.Restarts, 2);
    f.User.Now += 50;
    f.Core.UpdateViewTimerTimer();
    EXPECT_EQ(f.Page.Scripts.back(), u"scrollTo(60);");
    EXPECT_FALSE(f.ViewTimer.Enabled);

    // Nothing while a click or a task toggle is handled, nor with the setting off.
    f.User.Now += 100;
    // The clock has moved on by 100, so the 50 millisecond limit cannot be what holds the scroll
    // back. The click flag is cleared before the option is turned off, so each condition is tested
    // alone.
    f.Core.FClicking = true;
    f.Core.EditorScrolled();
    f.Core.FClicking = false;
    PreviewOptions.ScrollPreviewWithEditor = false;
    f.Core.EditorScrolled();
    EXPECT_EQ(f.Count(u"scrollTo"), 2u);
}

// The three conditions are tried in turn on one fixture: the host version, a linked file, and the
// option. While FLinkedFile is set, the page's lines belong to another file and say nothing about
// the editor's position.
TEST(PreviewCore, EditorFollowsThePageOnlyForTheDocument)
{
    Fixture f;
    f.Core.RevealLine(25);
    EXPECT_EQ(f.Host.Scroll.y, 25);
    EXPECT_EQ(f.Core.FScrollPos.y, 25);
    HostVersion = {3, 0, 3};
    f.Core.RevealLine(25);
    EXPECT_EQ(f.Host.Scroll.y, 27); // older hosts two display lines further
    f.Core.FLinkedFile = u"other.md";
    f.Core.RevealLine(5);
    EXPECT_EQ(f.Host.Scroll.y, 27);
    f.Core.FLinkedFile.clear();
    PreviewOptions.ScrollEditorWithPreview = false;
    // FLinkedFile is empty again, so only the option can keep the editor at 27; otherwise this
    // host version would go to 5 + 2 = 7.
    f.Core.RevealLine(5);
    EXPECT_EQ(f.Host.Scroll.y, 27);
}

// A click moves the caret, activates the editor pane and leaves FClicking set until the posted
// completion arrives. The flag keeps the page from following the scrolling that the click itself
// may cause.
TEST(PreviewCore, DoubleClickPutsTheCaretOnTheLine)
{
    Fixture f;
    f.Host.Lines = {u"a", u"b", u"c"};
    f.Core.DidClick(2);
    EXPECT_EQ(f.Host.Caret.y, 2);
    EXPECT_EQ(f.Host.Commands, std::vector<int32_t>{CommandActivePane});
    EXPECT_TRUE(f.Core.FClicking);
    EXPECT_EQ(f.User.ClickDones, 1);
    // Called by hand in place of the posted message, which the fake only counts.
    f.Core.ClickDone();
    EXPECT_FALSE(f.Core.FClicking);

    PreviewOptions.DoubleClickToSwitchToEditor = false;
    f.Core.DidClick(0);
    EXPECT_EQ(f.Host.Caret.y, 2);
}

// Line numbers from the page count from zero and index the editor's lines directly. Only the
// character between the brackets changes; indent, bullet and text stay as they were.
TEST(PreviewCore, TickingATaskWritesTheMark)
{
    Fixture f;
    f.Host.Lines.assign(13, u"");
    f.Host.Lines[12] = u"  * [ ] task";
    f.Host.Lines[3] = u"- [X] upper";
    f.Core.HandleWebMessage(u"{\"type\":\"setChecked\",\"line\":12,\"checked\":true}");
    EXPECT_EQ(f.Host.Lines[12], u"  * [x] task");
    EXPECT_TRUE(f.Core.FChecking);
    // Plays the posted completion of the first toggle before the next one starts.
    f.Core.CheckDone();
    f.Core.SetChecked(12, false);
    EXPECT_EQ(f.Host.Lines[12], u"  * [ ] task");
    f.Core.SetChecked(3, false);
    EXPECT_EQ(f.Host.Lines[3], u"- [X] upper");
}

TEST(PreviewCore, TaskOfALinkedFileNeverEditsTheDocument)
{
    Fixture f;
    f.Host.Lines = {u"- [ ] document task"};
    f.Core.FLinkedFile = u"linked.md";
    f.Core.SetChecked(0, true);
    EXPECT_EQ(f.Host.Lines[0], u"- [ ] document task");
}

// Links are resolved against the folder of the host's current file, and a name without an
// extension gets .md, so "notes" finds notes.md although notes.txt lies beside it.
TEST(PreviewCore, RelativeLinksShowOrOpenTheirFiles)
{
    Fixture f;
    TempFolder folder;
    f.Host.FileName = folder / "a.md";
    const String notes = folder.Write("notes.md", "# Notes\n");
    const String text = folder.Write("notes.txt", "plain");
    const String picture = folder.Write("pic.png", "\x89PNG");

    f.Core.OpenLink(u"notes#part");
    EXPECT_EQ(f.Core.FLinkedFile, notes);
    // Content and scrolling go out as one script, so the fragment is looked for only after the new
    // content has been set.
    EXPECT_EQ(f.Page.Scripts.back(), u"setContent(\"%23%20Notes%0A\");scrollToFragment(\"part\");");

    // A fragment travels encoded: it cannot end the script's string.
    f.Core.OpenLink(u"notes#x\");alert(1);(\"");
    // The quote becomes %22, the brackets %28 and %29 and the semicolon %3B, so the whole fragment
    // stays inside the string literal.
    EXPECT_EQ(f.Page.Scripts.back(), u"setContent(\"%23%20Notes%0A\");scrollToFragment(\"x%22%29%3Balert%281%29%3B%28%22\");");

    f.Core.OpenLink(u"notes.txt");
    EXPECT_EQ(f.Core.FLinkedFile, text);
    // Without a fragment the file shows from its top, not at the document's scroll offset.
    EXPECT_EQ(f.Page.Scripts.back(), u"setContent(\"plain\");scrollTo(0);");

    f.Core.OpenLink(u"missing");
    ASSERT_EQ(f.User.Warnings.size(), 1u);
    // The warning names the full path that was tried, with the added .md, and nothing is passed to
    // the host.
    EXPECT_EQ(f.User.Warnings[0], u"指定されたファイルが見つかりません。\r\n\r\n" + (folder / "missing.md"));
    EXPECT_TRUE(f.Host.Opened.empty());

    PreviewOptions.OpenMarkdownLinks = false;
    f.Core.OpenLink(u"pic.png");
    EXPECT_EQ(f.Host.Opened, std::vector<String>{picture});
    // A missing picture is neither opened nor warned about: both counts stay at 1 from the earlier
    // links.
    f.Core.OpenLink(u"gone.png");
    EXPECT_EQ(f.Host.Opened.size(), 1u);
    EXPECT_EQ(f.User.Warnings.size(), 1u);
}

// A true result means that the browser's navigation is cancelled, and the second argument says
// whether the user started it. The preview's own data: page goes through; https goes to the shell
// without a question, while file: and ms-settings: addresses go there only after a yes.
TEST(PreviewCore, NavigationsTheShellGetsAndTheUserConfirms)
{
    Fixture f;
    EXPECT_FALSE(f.Core.NavigationStarting(u"data:text/html;charset=utf-8;base64,AAAA", false));
    EXPECT_TRUE(f.Core.NavigationStarting(u"https://example.com/", true));
    EXPECT_EQ(f.User.Opened, std::vector<String>{u"https://example.com/"});
    EXPECT_TRUE(f.User.Asked.empty());

    EXPECT_TRUE(f.Core.NavigationStarting(u"file:///C:/Windows/notepad.exe", true));
    EXPECT_EQ(f.User.Asked, std::vector<String>{u"file:///C:/Windows/notepad.exe"});
    // Confirm is still false here, so the file address was asked about but not opened.
    EXPECT_EQ(f.User.Opened.size(), 1u);
    f.User.Confirm = true;
    EXPECT_TRUE(f.Core.NavigationStarting(u"ms-settings:display", true));
    EXPECT_EQ(f.User.Opened.back(), u"ms-settings:display");
}

TEST(PreviewCore, NavigationsThePageStartsByItselfAreOnlyCancelled)
{
    Fixture f;
    // With a yes prepared, an address that wrongly reached the question would end up in Opened as
    // well.
    f.User.Confirm = true;
    for (const char16_t* uri : {u"https://example.com/refresh", u"mailto:a@example.com", u"file:///C:/Windows/notepad.exe",
                                u"ms-settings:display"})
        EXPECT_TRUE(f.Core.NavigationStarting(uri, false)) << StringToUtf8(uri);
    EXPECT_TRUE(f.User.Opened.empty()) << "nothing reached the shell";
    EXPECT_TRUE(f.User.Asked.empty()) << "nor the user";
}

TEST(PreviewCore, MessagesReachTheirHandlersAndBadOnesNothing)
{
    Fixture f;
    f.Host.Lines = {u"a"};
    int menus = 0;
    int saves = 0;
    f.Core.OnContextMenu = [&](const TWebMessage&) { ++menus; };
    f.Core.OnSaveMessage = [&](const TWebMessage&) { ++saves; };
    f.Core.HandleWebMessage(u"{\"type\":\"didEscape\"}");
    EXPECT_EQ(f.Host.Commands, std::vector<int32_t>{CommandActivePane});
    f.Core.HandleWebMessage(u"{\"type\":\"didContextMenu\",\"clientX\":1,\"clientY\":2}");
    // Picture copying shares OnSaveMessage with saving, so the handler has to tell the two apart
    // by the message.
    f.Core.HandleWebMessage(u"{\"type\":\"copyPicture\",\"data\":\"data:image/png;base64,\"}");
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(saves, 1);
    const size_t before = f.Host.Messages.size();
    for (const char16_t* json : {u"{", u"{\"type\":\"didClick\"}", u"{\"type\":\"revealLine\",\"line\":null}",
                                 u"{\"type\":\"setChecked\",\"line\":0}", u"[]"})
        f.Core.HandleWebMessage(json);
    EXPECT_EQ(f.Host.Messages.size(), before);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(saves, 1);
}

// What was hit decides the entries: the bare page, a selection or a picture. Each EXPECT_FALSE
// over an "or" demands that all the entries named in it are off.
TEST(PreviewCore, ContextMenuEntriesFollowWhatWasHit)
{
    Fixture f;
    TWebMessage plain;
    TContextMenuItems items = f.Core.ContextMenu(plain);
    EXPECT_TRUE(items.Refresh && items.TextSize && items.Import && items.Export && items.SaveAs && items.Print);
    EXPECT_FALSE(items.Copy || items.SavePicture || items.CopyPicture);

    TWebMessage selection;
    selection.Selected = true;
    items = f.Core.ContextMenu(selection);
    EXPECT_TRUE(items.Copy && items.SaveAs && items.SelectAll);
    EXPECT_FALSE(items.Refresh || items.Import);

    TWebMessage picture;
    picture.IsPicture = true;
    picture.FileName = u"flow";
    items = f.Core.ContextMenu(picture);
    EXPECT_TRUE(items.SavePicture && items.CopyPicture && items.Options && items.About);
    EXPECT_FALSE(items.SaveAs || items.Print || items.SelectAll || items.Refresh);
    // Building the menu also stores the picture's file name in the core.
    EXPECT_EQ(f.Core.FPictureName, u"flow");

    // The same picture message loses its save entry once Mermaid is off, so the option counts as
    // well as the hit.
    PreviewOptions.Mermaid = false;
    items = f.Core.ContextMenu(picture);
    EXPECT_FALSE(items.SavePicture);
}
