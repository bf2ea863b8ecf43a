// Reading macro files: encoding detection, UTF-8 when undecided.
#include "MacroFiles.h"

#include "base/FileAccess.h"
#include "engine/text/LoadTextFile.h"

namespace {
// One folder string serves the whole process; the two accessors below read and replace it.
String MacrosFolder;
}

bool TDiskMacroFiles::FileExists(const String& path) { return FileExistsSafe(path); }

// failed is cleared before the load, so a caller's old value does not linger; the encoding and NUL
// results end here.
String TDiskMacroFiles::ReadMacroFile(const String& path, bool& failed)
{
    TFileEncoding encoding = feNone;
    bool nulFound = false;
    failed = false;
    return LoadTextFile(path, encoding, true, failed, nulFound, feUTF8NoBOM);
}

const String& GetMacrosFolder() { return MacrosFolder; }
void SetMacrosFolder(const String& folder) { MacrosFolder = folder; }
