// The virtual host's answers: which of the plug-in's resources, user scripts or image files a filtered
// request of the page gets, and with which headers. Window-free: the window reads the answer and
// builds the response.
#pragma once

#include "base/String.h"

#include <cstdint>

namespace vistel {

class TPluginItems;

// The resource contexts the window filters.
inline constexpr int ContextStylesheet = 2;
inline constexpr int ContextImage = 3;
inline constexpr int ContextFont = 5;
inline constexpr int ContextScript = 6;

// Resource ids of the plug-in module by file name (case-sensitive); 0 when the name is not one.
int StyleResourceId(StringView name);
int FontResourceId(StringView name);
int ScriptResourceId(StringView name);

struct TResourceAnswer {
    enum class TKind { None, Resource, File } Kind = TKind::None;
    int ResourceId = 0;   // Kind Resource
    String Path;          // Kind File
    bool ShareWrite = false; // images are opened with no sharing restriction; user scripts deny writing
    String Headers;       // for a file whose content type is still to be sniffed: empty
    bool SniffContentType = false;
};

// The answer to a request of context for address uri. documentFile is the document's file name (empty
// when untitled); scripts the user's scripts; fileExists the drive-safe test.
TResourceAnswer AnswerResourceRequest(int context, StringView uri, const String& documentFile,
                                      const TPluginItems& scripts, bool (*fileExists)(const String& path));

} // namespace vistel
