// The preview window's behaviour without its window: the update cycle that keeps the page current,
// scrolling both ways, double clicks, task lists, links, the context menu's choices and the page's
// messages. The window (and tests) give it the page, two timers and the user's side.
#pragma once

#include "plugins/preview/HostEditor.h"
#include "plugins/preview/PageMessages.h"
#include "plugins/preview/PreviewHelpers.h"

#include <cstdint>

namespace vistel {

struct TOptions;

// The browser as the window drives it; results of scripts are never awaited.
class IPreviewPage {
public:
    virtual ~IPreviewPage() = default;
    virtual String Source() const = 0;
    virtual void NavigateToString(const String& html) = 0;
    virtual void ExecuteScript(const String& script) = 0;
};

// A timer of the window: Restart disables and enables it (the interval counts from now).
class IPreviewTimer {
public:
    virtual ~IPreviewTimer() = default;
    virtual void Restart() = 0;
    virtual void Stop() = 0;
};

// What the window asks of the user and the system.
class IPreviewUser {
public:
    virtual ~IPreviewUser() = default;
    virtual uint32_t TickCount() const = 0;
    // Hands an address to the shell with the verb "OPEN".
    virtual void ShellOpen(const String& address) = 0;
    // Shows the whole address and asks whether to open it.
    virtual bool ConfirmOpen(const String& address) = 0;
    // A warning box captioned Vesk.
    virtual void Warn(const String& text) = 0;
    // Posts the window's own VM_CLICKDONE or VM_CHECKDONE; ClickDone and CheckDone answer them.
    virtual void PostClickDone() = 0;
    virtual void PostCheckDone() = 0;
    virtual bool FileExists(const String& path) const = 0;
    // The page, rebuilt: the template with a fresh nonce.
    virtual String BuildPage() = 0;
};

// Which entries the context menu shows.
struct TContextMenuItems {
    bool Refresh = false, TextSize = false, Import = false, Export = false;
    bool SaveAs = false, Print = false, SelectAll = false;
    bool SavePicture = false, CopyPicture = false, Copy = false;
    bool Options = true, About = true;
};

inline constexpr char16_t FileNotFoundText[] = u"指定されたファイルが見つかりません。\r\n\r\n%s";
// The longest text the page is given, in UTF-16 units: the browser takes a script of at most 96 MB
// (one unit percent-encodes to up to 9 bytes) and renders a text this long within its script time.
inline constexpr size_t MaxPreviewText = 4u << 20;
// What the page shows instead of a longer text (Markdown; %s the text's length, then the limit).
inline constexpr char16_t TooLargeText[] =
    u"> **プレビューできません**\n>\n> この文書は大きすぎるため、プレビューに表示されません"
    u" (%s 文字。プレビューできるのは %s 文字まで)。";

class TPreviewCore {
public:
    TPreviewCore(THostSender sender, IPreviewPage& page, IPreviewTimer& updateTimer, IPreviewTimer& viewTimer,
                 IPreviewUser& user);

    const THost& Host() const noexcept { return FHost; }
    const TEditor& Editor() const noexcept { return FEditor; }

    // The update cycle.
    void UpdatePreview();
    void UpdatePreviewTimerTimer();
    void Refresh();
    void LoadPage();
    void UpdateContent();
    void NavigationCompleted();
    bool IsDocument() const noexcept { return FLinkedFile.empty(); }
    String GetFileName() const { return FHost.GetFileName(); }
    String GetText() const { return FHost.GetText(); }

    // Scrolling.
    int32_t GetTopLine() const;
    void SetTopLine(int32_t line);
    void EditorScrolled() { SyncScroll(); }
    void SyncScroll();
    void UpdateViewTimerTimer();
    void ScrollTo(int32_t line);

    // The page's messages.
    void HandleWebMessage(StringView json);
    void RevealLine(int32_t line);
    void DidClick(int32_t line);
    void OpenLink(StringView href);
    void SetChecked(int32_t line, bool checked);
    TContextMenuItems ContextMenu(const TWebMessage& message);
    void ClickDone() { FClicking = false; }
    void CheckDone() { FChecking = false; }
    // True when the navigation is to be cancelled (it has then been handed on as the policy says).
    // Only a navigation the user started (a click on a link) goes to the shell or to the user's
    // confirmation; one the page started by itself (a meta refresh, a script, a timer) is only cancelled.
    bool NavigationStarting(StringView uri, bool user);

    // Links.
    String FindFile(const String& path);
    void ShowFile(const String& path, const String& fragment);
    void OpenFile(const String& path);

    // What the frame and the window read and set (their names in the window's description).
    String FLinkedFile;
    String FPictureName;
    bool FSelected = false;
    int32_t FChangeCount = 0;
    bool FReload = true;
    bool FUpdatePending = false;
    TIntPair FLastContent{};
    uint32_t FLastTick = 0;
    Point FScrollPos{0, 0};
    bool FClicking = false;
    bool FChecking = false;
    // Context-menu and save requests the window carries out.
    std::function<void(const TWebMessage& message)> OnContextMenu;
    std::function<void(const TWebMessage& message)> OnSaveMessage;

private:
    THost FHost;
    TEditor FEditor;
    IPreviewPage& FPage;
    IPreviewTimer& FUpdateTimer;
    IPreviewTimer& FViewTimer;
    IPreviewUser& FUser;

    // The script that shows text, or the notice when it is longer than the page takes.
    static String ContentScript(const String& text, size_t length);
};

} // namespace vistel
