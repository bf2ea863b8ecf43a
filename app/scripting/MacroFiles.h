// Macro files on disk as the header pass and the runner read them, and the program's macros folder.
#pragma once

#include "app/scripting/MacroHeader.h"

class TDiskMacroFiles final : public IMacroFileSource {
public:
    bool FileExists(const String& path) override;
    String ReadMacroFile(const String& path, bool& failed) override;
};

// The program's folder followed by "Macros", without a trailing separator; empty until set.
const String& GetMacrosFolder();
void SetMacrosFolder(const String& folder);
