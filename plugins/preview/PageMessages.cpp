// The navigation policy, the page's web messages, task marks and link parts.
#include "plugins/preview/PageMessages.h"

#include "base/Path.h"
#include "base/TextHelpers.h"
#include "plugins/preview/NetEncoding.h"
#include "plugins/preview/PreviewHelpers.h"
#include "plugins/preview/PreviewRegex.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vistel {

namespace {

// Interprets what the preview page sends or asks for: addresses, JSON messages, task list lines
// and link targets. The functions do not call one another, apart from this helper of
// ParseWebMessage, and input that does not fit gives a fallback: Confirm, a message whose Type was
// not set, nullopt or empty parts. Present treats a null member like a missing one and is asked
// before value[key], because that access would insert a missing key.
bool Present(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

} // namespace

TNavigation NavigationPolicy(StringView uri)
{
    if (StartsWithAsciiText(uri, u"data:text/html;charset=utf-8;base64,"))
        return TNavigation::Allow;
    if (StartsWithAsciiText(uri, u"http:") || StartsWithAsciiText(uri, u"https:") || StartsWithAsciiText(uri, u"mailto:"))
        return TNavigation::Shell;
    // Whatever matched no prefix ends here, a "file:" address for instance.
    return TNavigation::Confirm;
}

TWebMessage ParseWebMessage(StringView json)
{
    TWebMessage message;
    // The last argument turns parse exceptions off; malformed text gives a discarded value, tested
    // next.
    nlohmann::json value = nlohmann::json::parse(StringToUtf8(json), nullptr, false);
    if (value.is_discarded() || !value.is_object() || !Present(value, "type") || !value["type"].is_string())
        return message;
    const std::string type = value["type"].get<std::string>();
    auto number = [&](const char* key, double& out) {
        if (!Present(value, key) || !value[key].is_number())
            return false;
        out = value[key].get<double>();
        return std::isfinite(out);
    };
    auto line = [&]() {
        double lineValue = 0;
        if (!number("line", lineValue) || lineValue < INT32_MIN || lineValue > INT32_MAX)
            return false;
        message.Line = static_cast<int32_t>(lineValue);
        return true;
    };
    auto text = [&](const char* key, String& out) {
        if (!Present(value, key) || !value[key].is_string())
            return false;
        out = Utf8ToString(value[key].get<std::string>());
        return true;
    };
    auto flag = [&](const char* key) { return Present(value, key) && value[key].is_boolean() && value[key].get<bool>(); };

    bool ok = false;
    if (type == "revealLine" || type == "didClick") {
        ok = line();
    } else if (type == "openLink") {
        ok = text("href", message.Href);
    } else if (type == "setChecked") {
        ok = line() && Present(value, "checked");
        message.Checked = flag("checked");
    } else if (type == "didContextMenu") {
        // The coordinates are required; the name and flags below are optional, so the result of
        // text is ignored.
        ok = number("clientX", message.ClientX) && number("clientY", message.ClientY);
        text("fileName", message.FileName);
        message.IsPicture = flag("isPicture");
        message.Selected = flag("selected");
    } else if (type == "didEscape") {
        ok = true;
    } else if (type == "saveAsHtml") {
        ok = text("html", message.Data);
    } else if (type == "copyPicture" || type == "savePictureAsSvg" || type == "savePictureAsPng") {
        ok = text("data", message.Data);
    }
    // Type is set last and marks the message as accepted, so it must be checked before other
    // fields: a setChecked without "checked" has already filled Line.
    if (ok)
        message.Type = Utf8ToString(type);
    return message;
}

std::optional<int32_t> TaskMarkColumn(StringView line)
{
    // In "  - [x] buy" the first group is "  - [", five characters long, and the mark stands at
    // column 5 counted from 0.
    static const TRegex task(u"^(\\s*([-+*]|[0-9]+[.)]) +\\[)[ x]\\]");
    const auto groups = task.Match(line);
    if (!groups)
        return std::nullopt;
    return static_cast<int32_t>((*groups)[1].Length); // the first group ends just before the mark
}

THrefParts SplitHref(StringView href, const String& documentFile)
{
    THrefParts parts;
    const size_t hash = href.find(u'#');
    // The link is cut at "#" before decoding, so an escaped one stays in the file name:
    // "a%23b.md#x" gives "a#b.md" and "x". The fragment itself is not decoded.
    const String path = URLDecode(href.substr(0, hash));
    if (hash != StringView::npos) {
        const size_t next = href.find(u'#', hash + 1);
        // A second "#" ends the fragment: "a.md#one#two" gives "one".
        parts.Fragment = String(href.substr(hash + 1, next == StringView::npos ? StringView::npos : next - hash - 1));
    }
    // A bare "#top" has no path and returns empty parts, without its fragment.
    if (path.empty())
        return {};
    const String folder = documentFile.empty() ? GetCurrentDir() : ExtractFilePath(documentFile);
    // One leading slash is dropped, so "/docs/a.md" is looked up from the document's folder. The
    // path as written is tested below as well, because dropping a slash turns "//server/share"
    // into "/server/share".
    parts.Path = ExpandFileNameFrom(folder, path.starts_with(u"/") ? path.substr(1) : path);
    // A document must not make the preview open a network share or a device.
    if (!IsLocalFilePath(path) || !IsLocalFilePath(parts.Path))
        return {};
    return parts;
}

} // namespace vistel
