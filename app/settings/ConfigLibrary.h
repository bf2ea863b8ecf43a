// Loading veskcfg.dll from the program's folder around each read of a built-in theme or mode.
#pragma once

#include "base/String.h"
#include "veskcfg/ConfigRecords.h"

#include <functional>
#include <memory>

class DynamicLibrary;

// One load of the library, freed when the object goes. Exports that do not bind stay null; callers
// test them before calling and fall back to built-in defaults.
class TConfigLibrary {
public:
    TConfigLibrary();
    ~TConfigLibrary();
    TConfigLibrary(const TConfigLibrary&) = delete;
    TConfigLibrary& operator=(const TConfigLibrary&) = delete;

    bool Loaded() const noexcept;
    TGetModeRec GetModeRec = nullptr;
    TGetWordRec GetWordRec = nullptr;
    TGetThemeRec GetThemeRec = nullptr;

private:
    std::unique_ptr<DynamicLibrary> FLibrary;
};

// The library's folder (default: the running program's folder); tests point it elsewhere.
void SetConfigLibraryFolder(const String& folder);
String ConfigLibraryFolder();

// Told once per run when the library is missing or lacks an export the caller needs; the shell
// shows it in a message box. The text names the file.
extern std::function<void(const String& message)> OnConfigLibraryProblem;
// Reports a missing library or export (only the first report of a run goes out).
void ReportConfigLibraryProblem(const String& detail);
// Allows the next problem to be reported again (for tests).
void ResetConfigLibraryProblemReported();
