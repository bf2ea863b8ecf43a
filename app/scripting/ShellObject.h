// TShellObject: operating-system services for macros: file and folder tests, creating and deleting,
// attributes (links followed), environment variables, key state, starting programs, and the
// keep-running switch of the browser engine. Relative paths name entries in the program's folder.
#pragma once

#include "app/scripting/ScriptObject.h"

class TShellObject final : public TScriptObjectOf<TShellObject> {
public:
    explicit TShellObject(std::shared_ptr<TScriptRun> run);
    static std::span<const TMemberRow<TShellObject>> Members();

private:
    void DoKeepRunning(TMemberCall& call);
    void CreateFolder(TMemberCall& call);
    void DeleteFile(TMemberCall& call);
    void DeleteFolder(TMemberCall& call);
    void FileExists(TMemberCall& call);
    void FolderExists(TMemberCall& call);
    void GetFileAttributes(TMemberCall& call);
    void SetFileAttributes(TMemberCall& call);
    void GetEnv(TMemberCall& call);
    void GetKeyState(TMemberCall& call);
    void Run(TMemberCall& call);
};

// The folder relative paths of the shell object are taken in (the program's; tests may point it
// elsewhere). Empty: the program's folder.
extern String ShellProgramFolder;
