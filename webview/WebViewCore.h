// WebViewCore.h: the window-free rules of the browser control's back end (address patterns, the
// DevTools pipe's messages, the browser's command line and launcher, the string page's address).
// Portable: built and tested in both trees.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace webview {

// The WebView2 resource filter pattern: "*" any run of characters, "?" exactly one; whole text, case-sensitive.
bool MatchUriPattern(std::u16string_view pattern, std::u16string_view uri);

// The switch that makes the browser speak DevTools over fds 3 (commands in) and 4 (answers and events
// out), each message ended by a NUL byte.
inline constexpr std::string_view kPipeSwitch = "--remote-debugging-pipe";

// The command-line arguments the browser is started with (without the program).
std::vector<std::string> BrowserArguments(const std::string& userDataDir, bool noSandbox);
// Whether a process's arguments are those of a browser we started on this user-data folder: the pipe
// switch and exactly this folder. A browser of the user's own, even the same program, has neither.
bool IsOurBrowserCommandLine(const std::vector<std::string>& arguments, std::string_view userDataDir);
// The parts of a text split at NUL bytes (a Linux process's /proc/<id>/cmdline).
std::vector<std::string> SplitNulSeparated(std::string_view text);

// Cuts the bytes read from the browser's pipe into its NUL-ended messages.
class PipeMessageSplitter {
public:
    explicit PipeMessageSplitter(size_t limit = 256u << 20) : FLimit(limit) {}
    // Appends the messages the bytes complete; false once a message grows over the limit.
    bool Feed(std::string_view bytes, std::vector<std::string>& messages);

private:
    std::string FPartial;
    size_t FLimit;
};

// Under Wine the browser is a Linux program that a Windows process cannot hand descriptors to: a shell
// makes named pipes in a new private folder, opens two as the browser's fds 3 and 4 and starts the
// browser once the caller holds the other ends; it stays to end the browser when the caller's end of
// the third ("life") closes. The shell's text, and its whole argument list.
std::string_view PipeLauncherScript();
std::vector<std::string> PipeLauncherArguments(const std::string& folder, const std::string& program,
                                               const std::vector<std::string>& arguments);
// One command line for CreateProcessW: each argument quoted where needed, by the Windows rules.
std::u16string QuoteCommandLine(const std::vector<std::u16string>& arguments);

// The address a page loaded from a string reports while it starts: its UTF-8 text as a data address.
std::u16string StringPageAddress(std::u16string_view html);

// The DevTools resource type for a resource context of the filter (empty for all).
std::string_view ResourceTypeForContext(int context);
// The resource context of a DevTools resource type (16, other, for one we do not know).
int ContextForResourceType(std::string_view resourceType);

// "Name: value" lines joined by CR LF (or LF) into pairs; lines without a colon are skipped.
std::vector<std::pair<std::string, std::string>> ParseHeaderLines(std::string_view headers);

} // namespace webview
