// Loading veskcfg.dll and the one-time report of a missing or foreign library.
#include "ConfigLibrary.h"

#include "SettingsTexts.h"
#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"

namespace {
// The static inside the function is built at the first call, so code that runs during static
// initialization can set the folder too.
String& Folder()
{
    static String folder;
    return folder;
}
bool ProblemReported = false;
} // namespace

std::function<void(const String& message)> OnConfigLibraryProblem;

void SetConfigLibraryFolder(const String& folder) { Folder() = folder; }

String ConfigLibraryFolder() { return Folder().empty() ? ProgramFolder() : Folder(); }

// Does not throw on EDLLLoadError: the pointers then stay null and the report names the expected
// path. Losing one export also triggers the report, but the others stay bound, so callers test
// each pointer they need.
TConfigLibrary::TConfigLibrary()
{
    const String folder = ConfigLibraryFolder();
    try {
        FLibrary = std::make_unique<DynamicLibrary>(folder, ConfigLibraryFileName);
    } catch (const EDLLLoadError&) {
        ReportConfigLibraryProblem(JoinPath(folder, ConfigLibraryFileName));
        return;
    }
    GetModeRec = FLibrary->FindProcAs<TGetModeRec>(GetModeRecName);
    GetWordRec = FLibrary->FindProcAs<TGetWordRec>(GetWordRecName);
    GetThemeRec = FLibrary->FindProcAs<TGetThemeRec>(GetThemeRecName);
    if (!GetModeRec || !GetWordRec || !GetThemeRec)
        ReportConfigLibraryProblem(FLibrary->Path());
}

TConfigLibrary::~TConfigLibrary() = default;

bool TConfigLibrary::Loaded() const noexcept { return FLibrary && FLibrary->Loaded(); }

void ReportConfigLibraryProblem(const String& detail)
{
    if (ProblemReported)
        return;
    // Set before the handler runs, so a further problem met while the message is showing is not
    // reported again. It is set even without a handler.
    ProblemReported = true;
    if (OnConfigLibraryProblem)
        OnConfigLibraryProblem(String(SettingsTexts::ConfigLibraryProblem) + detail);
}

void ResetConfigLibraryProblemReported() { ProblemReported = false; }
