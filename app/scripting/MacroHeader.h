// The header pass of a macro: the lines at the top that begin with "#" ("#include", "#language",
// "#async" and any other) and the "//" comments among them are made empty, so line numbers hold;
// included files run their own pass first and come before their includer.
#pragma once

#include "app/scripting/ScriptItems.h"
#include "base/Exception.h"
#include "base/TextHelpers.h"

// A header that cannot be resolved (missing include, includes nested too deep): the run starts no
// engine and shows the message.
class EMacroHeaderError : public Exception {
public:
    using Exception::Exception;
};

// How the pass reaches files; the program's own reads them from disk (MacroFiles.h), tests give theirs.
class IMacroFileSource {
public:
    virtual ~IMacroFileSource() = default;
    virtual bool FileExists(const String& path) = 0;
    // The text of a macro file, its encoding detected (UTF-8 when undecided); failed when it cannot
    // be opened.
    virtual String ReadMacroFile(const String& path, bool& failed) = 0;
};

// The deepest nesting of includes allowed (a file that includes itself ends there).
inline constexpr int MaxIncludeDepth = 256;

class TMacroHeaderPass {
public:
    // macrosFolder: the program's "Macros" folder; mainFolder: the folder of the run's file, with its
    // trailing separator (empty for macro text).
    TMacroHeaderPass(IMacroFileSource& files, String macrosFolder, String mainFolder)
        : FFiles(files), FMacrosFolder(std::move(macrosFolder)), FMainFolder(std::move(mainFolder))
    {
    }

    // Appends the text's item (and before it those of its includes) to items. Raises
    // EMacroHeaderError. Include names are expanded against each folder explicitly: the process's
    // current folder is never changed (other threads read it meanwhile).
    void Run(const String& text, const String& fileName, int depth, TScriptItems& items);

    // "#language" as last read (empty when none), and whether an "#async" line asked for a worker.
    String Language;
    bool Async = false;

private:
    String FindInclude(const String& name, const String& includingFile);

    IMacroFileSource& FFiles;
    String FMacrosFolder;
    String FMainFolder;
};

// One pair of enclosing double quotes removed, doubled quotes inside made single; text without
// enclosing quotes comes back as it is.
String DequoteHeaderValue(StringView text);
// The platform's Boolean reading with false as the default: "true" and "false" in any case, numbers
// (non-zero is true).
bool HeaderBool(StringView text);
