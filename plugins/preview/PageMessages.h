// What the preview window decides about its page without a window: the navigation policy, the web
// messages of the page script, the task-list mark of a source line and the parts of a link.
#pragma once

#include "base/String.h"

#include <optional>

namespace vistel {

// What happens to a navigation the page starts.
enum class TNavigation {
    Allow,   // the page loaded from a string
    Shell,   // http, https and mailto: cancelled and handed to the shell
    Confirm, // any other scheme: cancelled, handed to the shell only once the user confirms the address
};
TNavigation NavigationPolicy(StringView uri);

// One message of the page script; Type is empty for a message that is ignored.
struct TWebMessage {
    String Type;
    int32_t Line = 0;
    bool Checked = false;
    String Href;
    double ClientX = 0;
    double ClientY = 0;
    String FileName;
    bool IsPicture = false;
    bool Selected = false;
    String Data; // "html" of saveAsHtml, "data" of the picture messages
};
// Reads the JSON text of a message. Not an object, no type, an unknown type or a known type without
// the fields it needs: an empty type.
TWebMessage ParseWebMessage(StringView json);

// The column of the mark of a task-list line ("- [ ] x", "10) [x] y"), or nothing when the line is not
// one. Only a space or a lower-case x is a mark.
std::optional<int32_t> TaskMarkColumn(StringView line);

// A link split at "#": the path decoded and made absolute against the document's folder ("/" at the
// start meaning that folder), the fragment as written. Both empty for an empty path.
struct THrefParts {
    String Path;
    String Fragment;
};
THrefParts SplitHref(StringView href, const String& documentFile);

} // namespace vistel
