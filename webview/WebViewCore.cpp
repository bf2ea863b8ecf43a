// WebViewCore.cpp: the window-free rules of the browser control's back end.
#include "webview/WebViewCore.h"

#include "base/Base64.h"
#include "base/String.h"

#include <array>
#include <cstring>

namespace webview {

bool MatchUriPattern(std::u16string_view pattern, std::u16string_view uri)
{
    // Greedy matching with one remembered star: linear in practice, no recursion.
    size_t p = 0, u = 0, starP = std::u16string_view::npos, starU = 0;
    while (u < uri.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == uri[u])) {
            ++p;
            ++u;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starU = u;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            u = ++starU;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> BrowserArguments(const std::string& userDataDir, bool noSandbox)
{
    // DevTools only over the pipe the launch hands over (fds 3 and 4): no port, no address.
    std::vector<std::string> arguments = {
        "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", std::string(kPipeSwitch), "--user-data-dir=" + userDataDir,
        // The address bar's pop-ups, pages of the browser's own that it loads at its start into a
        // renderer of their own although a headless browser never shows them: they cost the start
        // about a second of processor time.
        "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,PreloadTopChromeWebUI",
    };
    if (noSandbox)
        arguments.insert(arguments.begin(), "--no-sandbox");
    arguments.push_back("about:blank");
    return arguments;
}

bool IsOurBrowserCommandLine(const std::vector<std::string>& arguments, std::string_view userDataDir)
{
    const std::string profile = "--user-data-dir=" + std::string(userDataDir);
    bool pipe = false, ours = false;
    for (const auto& argument : arguments) {
        pipe = pipe || argument == kPipeSwitch;
        ours = ours || argument == profile;
    }
    return pipe && ours && !userDataDir.empty();
}

std::vector<std::string> SplitNulSeparated(std::string_view text)
{
    std::vector<std::string> parts;
    while (!text.empty()) {
        const size_t end = text.find('\0');
        parts.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

bool PipeMessageSplitter::Feed(std::string_view bytes, std::vector<std::string>& messages)
{
    while (!bytes.empty()) {
        const size_t end = bytes.find('\0');
        const std::string_view part = bytes.substr(0, end);
        if (FPartial.size() + part.size() > FLimit)
            return false;
        FPartial.append(part);
        if (end == std::string_view::npos)
            break;
        messages.push_back(std::move(FPartial));
        FPartial.clear();
        bytes.remove_prefix(end + 1);
    }
    return true;
}

std::string_view PipeLauncherScript()
{
    // $1 the folder for the three named pipes (it must not exist yet: made private here), $2 the
    // browser, the rest its arguments. The caller opens "out" for reading, "in" and "life" for writing
    // once "ready" is there, then writes the line "go"; until then this shell holds a writer of "in",
    // so the browser never reads an early end. From then on only the caller writes to the browser's
    // fd 3 and only the browser writes to fd 4: when the caller ends, for whatever reason, the browser
    // reads the end of its commands and quits. The browser's sandbox stays on unless it cannot work
    // here: as root Chromium refuses it, and without user namespaces it has none.
    // A browser that has stopped reading its commands never sees their end, so this shell stays as its
    // watchdog: the caller holds the only writer of "life", which closes when the caller stops the
    // browser, ends or is killed (the system closes it then); the browser's process group, in a
    // session of its own, is then ended: asked first, by force after 2 s.
    return "d=$1; p=$2; shift 2\n"
           "umask 077\n"
           "mkdir -m 700 -- \"$d\" && mkfifo -- \"$d/in\" \"$d/out\" \"$d/life\" || exit 1\n"
           "exec 6<>\"$d/in\" 3<\"$d/in\" 5<>\"$d/out\" 4>\"$d/out\" 5>&- 8<>\"$d/life\" 7<\"$d/life\" 8>&-\n"
           ": >\"$d/ready\"\n"
           "IFS= read -r -t 30 go <&3\n"
           "exec 6>&-\n"
           "rm -rf -- \"$d\"\n"
           "[ \"$go\" = go ] || exit 1\n"
           "if [ \"$(id -u)\" = 0 ] || ! unshare --user --pid --net --fork true >/dev/null 2>&1; then\n"
           "  set -- --no-sandbox \"$@\"\n"
           "fi\n"
           "setsid \"$p\" \"$@\" </dev/null >/dev/null 2>&1 7<&- &\n"
           "b=$!\n"
           "exec 3<&- 4>&- </dev/null >/dev/null 2>&1\n"
           "while IFS= read -r _; do :; done <&7\n"
           "exec 7<&-\n"
           "kill -TERM -- -\"$b\" 2>/dev/null || exit 0\n"
           "i=0\n"
           "while [ $i -lt 20 ] && kill -0 -- -\"$b\" 2>/dev/null; do sleep 0.1; i=$((i + 1)); done\n"
           "kill -KILL -- -\"$b\" 2>/dev/null\n"
           "exit 0\n";
}

std::vector<std::string> PipeLauncherArguments(const std::string& folder, const std::string& program,
                                               const std::vector<std::string>& arguments)
{
    std::vector<std::string> line = {"/bin/bash", "-c", std::string(PipeLauncherScript()), "vesk-browser", folder, program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

std::u16string QuoteCommandLine(const std::vector<std::u16string>& arguments)
{
    std::u16string line;
    for (const auto& argument : arguments) {
        if (!line.empty())
            line += u' ';
        if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string::npos) {
            line += argument;
            continue;
        }
        line += u'"';
        size_t backslashes = 0;
        for (const char16_t c : argument) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand as written.
            line.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, u'\\');
        line += u'"';
    }
    return line;
}

std::u16string StringPageAddress(std::u16string_view html)
{
    const std::string base64 = EncodeBase64(StringToUtf8(html));
    return u"data:text/html;charset=utf-8;base64," + std::u16string(base64.begin(), base64.end());
}

namespace {

struct ContextName {
    int Context;
    std::string_view Type;
};
constexpr ContextName kContexts[] = {
    {1, "Document"}, {2, "Stylesheet"}, {3, "Image"}, {4, "Media"}, {5, "Font"}, {6, "Script"},
    {7, "XHR"},      {8, "Fetch"},      {9, "TextTrack"}, {10, "EventSource"}, {11, "WebSocket"},
    {12, "Manifest"}, {13, "SignedExchange"}, {14, "Ping"}, {15, "CSPViolationReport"}, {16, "Other"},
};

} // namespace

std::string_view ResourceTypeForContext(int context)
{
    for (const auto& entry : kContexts)
        if (entry.Context == context)
            return entry.Type;
    return {};
}

int ContextForResourceType(std::string_view resourceType)
{
    for (const auto& entry : kContexts)
        if (entry.Type == resourceType)
            return entry.Context;
    return 16;
}

std::vector<std::pair<std::string, std::string>> ParseHeaderLines(std::string_view headers)
{
    std::vector<std::pair<std::string, std::string>> result;
    const auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
            s.remove_suffix(1);
        return s;
    };
    while (!headers.empty()) {
        const size_t end = headers.find('\n');
        const std::string_view line = headers.substr(0, end);
        headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;
        result.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
    }
    return result;
}

} // namespace webview
